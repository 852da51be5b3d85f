// SPDX-License-Identifier: GPL-3.0-or-later

// What an edit of the phrase base changed: both bases through the same
// checker, and per phrase file the phrases that came and went.
#pragma once

#include "basereport.h"

#include <QList>
#include <QString>

namespace Vellicor {

struct PhraseChange
{
    qsizetype line = 0; // 1-based, in the base that has it
    QString text;
};

struct FileChanges
{
    QString name; // the slot name
    bool inBefore = false;
    bool inAfter = false;
    // Distinct lines, compared as written: those only the new base has, and
    // those only the old one had. Empty when either file cannot be read.
    QList<PhraseChange> added;
    QList<PhraseChange> removed;
};

struct BaseComparison
{
    BaseReport before;
    BaseReport after;
    QList<FileChanges> files; // by name, over the files of both; empty when either base fails
};

BaseComparison compareBases(const QString &beforeDir, const QString &afterDir);

} // namespace Vellicor
