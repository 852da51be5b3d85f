// SPDX-License-Identifier: GPL-3.0-or-later

// Naming: a name the window's definition gives keeps it; all that the core adds is camelCase.

// The generation core: template store, phrase drawing and the generation run.
//
// A poem is made by loading a numbered template (LoadTemplate), filling its
// slots with phrases drawn at random from the phrase base (GetPhrase), and
// repeating until the meter check passes (Generate). Every draw reads its
// phrase file afresh, so edits to the base take effect at once. Failures are
// returned as DataError values; what the user sees is the caller's business.
//
// The names so kept: LoadTemplate, TemplateText, GetPhrase and Generate here,
// CheckHokku in meter.h; ui/ gives the window's controls theirs (frm_Vellicor,
// btn_Generate and the rest) as objectNames.
#pragma once

#include "dataerror.h"
#include "layout.h"
#include "randomsource.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

namespace Vellicor {

class DataFile;

// Asked after every askEvery candidates of a run: true goes on.
using AskToContinue = std::function<bool()>;

// One draw of a candidate: which line of which file filled a slot.
struct SlotDraw
{
    QString name;       // the slot name; the file is DBFiles/name.txt
    qsizetype line = 0; // 1-based; 0 when the file gave nothing
    QString phrase;     // as in the file, before lower-casing
    // The line drawn from the count of the first reading when the second
    // found no such line: the file changed between them. 0 otherwise, and
    // for an empty file, which has no line to draw.
    qsizetype lostLine = 0;
};

struct GenerationResult
{
    enum class Status
    {
        Accepted, // poem holds the candidate
        Stopped,  // the question was answered No
        Failed,   // error says which file failed
    };

    Status status = Status::Stopped;
    QString poem;
    DataError error;
    qint64 candidates = 0; // built during the run, for reports
};

class Composer
{
public:
    // dataDir holds Templates.txt and the folder DBFiles.
    Composer(const QString &dataDir, RandomSource &random);

    QString templatesPath() const;
    QString phrasePath(const QString &name) const;

    // Sets TemplateText to the text of the last line numbered n. Keeps it when
    // no line is (then *found is false), or when the file fails (then the
    // result is false and error is set).
    bool LoadTemplate(int n, DataError &error, bool *found = nullptr);
    const QString &TemplateText() const { return m_templateText; }

    // The draws of the candidate built last, in the order of the slots.
    const QList<SlotDraw> &lastDraws() const { return m_draws; }

    // One random line of DBFiles/name.txt; an empty file gives an empty phrase.
    bool GetPhrase(const QString &name, QString *phrase, DataError &error);

    // One candidate from TemplateText, every slot drawn from its file.
    bool drawCandidate(QString *candidate, DataError &error);

    // Builds candidates until one passes. After every askEvery (at least 1)
    // candidates askToContinue is asked before the last of them is checked;
    // No drops it and ends with nothing. With checkMeter off the first
    // candidate is the poem, and nothing is asked.
    GenerationResult Generate(bool checkMeter, const AskToContinue &askToContinue,
                              int askEvery = kAskEvery);

private:
    QString m_dataDir;
    RandomSource &m_random;
    QString m_templateText;
    QList<SlotDraw> m_draws;
};

// The line (1-based) that a draw takes from a file of count lines, from one
// value of random; 1 for an empty file, which has no such line.
qsizetype drawLineNumber(qsizetype count, RandomSource &random);

// The second reading of a draw: line k of the file, whose first reading
// counted count lines. When the line is gone (the file changed between the
// readings) the phrase is empty, as for any k that no line has, and
// draw->lostLine says so.
bool readDrawnLine(const DataFile &file, const QString &name, qsizetype count, qsizetype k,
                   SlotDraw *draw, DataError &error);

// Template n as Templates.txt in dataDir holds it: the text of its last line
// numbered n, without the number.
struct FoundTemplate
{
    DataError error;    // set when the file cannot be read
    bool found = false; // some line is numbered n
    QString text;
};
FoundTemplate loadTemplate(const QString &dataDir, int n);

// The number of a template line: its first character as a decimal digit,
// 0 for anything else (a space, a letter, an empty line).
int templateNumber(QByteArrayView line);

// The error every reader of a slot's file gives for a name that cannot be
// one (it holds a NUL); not set for a good name.
DataError slotNameError(const QString &dataDir, const QString &name);

} // namespace Vellicor
