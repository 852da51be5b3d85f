// SPDX-License-Identifier: GPL-3.0-or-later

#include "basecompare.h"

#include "layout.h"
#include "phrasescan.h"

#include <QHash>
#include <QMap>

namespace Vellicor {

namespace {

// Compares two phrase bases by the text of their lines, file by file. compareBases() checks both
// first and stops with the two reports alone if either fails as a whole. phrases() then reads each
// file again, into a list that keeps file order and a hash for lookup, and notIn() holds each list
// against the other side's hash.
const PhraseFileReport *fileOf(const BaseReport &report, const QString &name)
{
    for (const PhraseFileReport &file : report.files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

// Distinct lines of the file with their first line; false when it cannot be read.
bool phrases(const BaseReport &report, const QString &name, QList<PhraseChange> *list,
             QHash<QString, qsizetype> *seen)
{
    const PhraseFileReport *file = fileOf(report, name);
    // A file this base lacks counts as read and empty, so all phrases of a new file come out as
    // added.
    if (!file)
        return true;
    if (file->error.isSet())
        return false;
    DataError error;
    return forEachPhrase(
        file->path,
        [&](const PhraseLine &line) {
            // A line repeated at 3 and 8 is kept once, with number 3.
            if (!seen->contains(line.text)) {
                seen->insert(line.text, line.number);
                list->append({line.number, line.text});
            }
            return true;
        },
        error);
}

QList<PhraseChange> notIn(const QList<PhraseChange> &list, const QHash<QString, qsizetype> &other)
{
    QList<PhraseChange> out;
    for (const PhraseChange &phrase : list) {
        if (!other.contains(phrase.text))
            out.append(phrase);
    }
    return out;
}

} // namespace

BaseComparison compareBases(const QString &beforeDir, const QString &afterDir)
{
    BaseComparison comparison;
    comparison.before = checkBase(beforeDir);
    comparison.after = checkBase(afterDir);
    if (comparison.before.error.isSet() || comparison.after.error.isSet())
        return comparison;
    // The map gives one entry per name, in name order, whichever base has the file.
    QMap<QString, FileChanges> byName;
    for (const PhraseFileReport &file : comparison.before.files)
        byName[file.name].inBefore = true;
    for (const PhraseFileReport &file : comparison.after.files)
        byName[file.name].inAfter = true;
    for (auto it = byName.begin(); it != byName.end(); ++it) {
        FileChanges &changes = it.value();
        changes.name = it.key();
        QList<PhraseChange> old, now;
        QHash<QString, qsizetype> oldSeen, nowSeen;
        // Both sides must be read in full before either difference is taken; otherwise an
        // unreadable new file would show every old phrase as removed.
        if (phrases(comparison.before, changes.name, &old, &oldSeen) &&
            phrases(comparison.after, changes.name, &now, &nowSeen)) {
            changes.added = notIn(now, oldSeen);
            changes.removed = notIn(old, nowSeen);
        }
        comparison.files.append(changes);
    }
    return comparison;
}

} // namespace Vellicor
