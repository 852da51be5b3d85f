// SPDX-License-Identifier: GPL-3.0-or-later

// Where the companion's poems come from: the Composer's checked run, as the
// window makes them, or under --exact one draw from the passing combinations.
// Both give the poem as printed and its draws, for --explain.
#pragma once

#include "basereport.h"
#include "composer.h"
#include "layout.h"

#include <QList>
#include <QString>

#include <optional>

namespace Vellicor {

// What a poem is made of and how.
struct PoemRecipe
{
    QString dataDir;
    int templateNo = 1;
    bool checkMeter = true;
    int attempts = kAskEvery; // candidates before the checked run gives up
    bool exact = false;
};

struct Poem
{
    enum class Status
    {
        Ready,
        GaveUp,      // the candidates ran out (attempts)
        NeverPasses, // exact: no draw of the template passes; reasons say why
        Failed,      // error says which file
    };
    Status status = Status::Failed;
    QString text; // as printed: lines ended by LF
    QList<SlotDraw> draws;
    DataError error;
    QList<TemplateReason> reasons;
    std::optional<Combinations> passing; // exact: the template's passing draws
};

class PoemSource
{
public:
    PoemSource(const PoemRecipe &recipe, RandomSource &random);

    // Reads the template; *found is false when Templates.txt has no line of its number.
    bool load(DataError &error, bool *found);
    const QString &templateText() const { return m_composer.TemplateText(); }

    Poem next();

private:
    Poem exact();
    Poem checked();

    PoemRecipe m_recipe;
    RandomSource &m_random;
    Composer m_composer;
};

} // namespace Vellicor
