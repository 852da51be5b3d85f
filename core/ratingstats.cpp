// SPDX-License-Identifier: GPL-3.0-or-later

#include "ratingstats.h"

#include "layout.h"
#include "phrasescan.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Vellicor {

namespace {

// The prior acts as kPriorPoems extra poems at the given rate. With a file rate of 0.3, two marked
// poems of two give (2 + 3) / 12, about 0.42, while forty of forty give 43 / 50 = 0.86. A phrase
// with no poems gets the rate itself, and the divisor never drops below the prior's weight.
double shrunk(qsizetype marked, qsizetype poems, double rate)
{
    return (double(marked) + kPriorPoems * rate) / (double(poems) + kPriorPoems);
}

// Where each phrase of the base stands: text -> index, per file.
using PhraseHome = QHash<QString, QHash<QString, qsizetype>>;

// Fills the phrase list and the text index side by side: the position stored in home is where the
// phrase is about to be appended, so the two have to change together.
FileRatings readFile(const QString &dataDir, const QString &name, QHash<QString, qsizetype> *home)
{
    FileRatings file;
    file.name = name;
    forEachPhrase(
        phrasePath(dataDir, name),
        [&](const PhraseLine &line) {
            // A repeated line adds nothing, so the phrase keeps the number of its first line.
            if (!home->contains(line.text)) {
                home->insert(line.text, file.phrases.size());
                file.phrases.append(PhraseRating{line.number, line.text, 0, {}, 0, 0});
            }
            return true;
        },
        file.error);
    // A read that failed halfway must not leave half a file, against which intact phrases would
    // look as if they were gone.
    if (file.error.isSet()) {
        file.phrases.clear();
        home->clear();
    }
    return file;
}

// The phrases of a judgment as indices, each once; false when one is gone.
bool findPhrases(const Judgment &judgment, const QStringList &names, const PhraseHome &homes,
                 QList<PhraseIndex> *found, QSet<QPair<QString, QString>> *gone)
{
    found->clear();
    bool whole = true;
    for (const RatedPhrase &phrase : judgment.phrases) {
        if (phrase.line == 0)
            continue; // an empty file gave nothing, which is no phrase to blame
        const auto file = homes.constFind(phrase.file);
        // The default iterator is only a placeholder. The test below looks at the file first and
        // never compares it.
        const auto at = file == homes.constEnd() ? QHash<QString, qsizetype>::const_iterator()
                                                 : file->constFind(phrase.text);
        if (file == homes.constEnd() || at == file->constEnd()) {
            // The loop goes on after a missing phrase, so that the caller's set collects every one
            // of this judgment.
            gone->insert({phrase.file, phrase.text});
            whole = false;
            continue;
        }
        // names has an entry for unreadable files too, so a position in it is also the position in
        // summary.files.
        const PhraseIndex index{names.indexOf(phrase.file), at.value()};
        // A phrase that stood twice in one poem counts once, which keeps poems a count of poems.
        const bool again = std::any_of(found->cbegin(), found->cend(), [&](PhraseIndex i) {
            return i.file == index.file && i.phrase == index.phrase;
        });
        if (!again)
            found->append(index);
    }
    return whole;
}

QList<PhraseIndex> ranked(const RatingsSummary &summary, qsizetype (*marked)(const PhraseRating &),
                          double PhraseRating::*score)
{
    // The list is built in file order, then phrase order, and the stable sort needs that for its
    // last tie-break.
    QList<PhraseIndex> list;
    for (qsizetype f = 0; f < summary.files.size(); ++f) {
        for (qsizetype p = 0; p < summary.files[f].phrases.size(); ++p) {
            if (marked(summary.files[f].phrases[p]) > 0)
                list.append({f, p});
        }
    }
    // Ties go to the phrase seen more often, then to the order of the base.
    std::stable_sort(list.begin(), list.end(), [&](PhraseIndex a, PhraseIndex b) {
        const PhraseRating &x = summary.at(a);
        const PhraseRating &y = summary.at(b);
        if (x.*score != y.*score)
            return x.*score > y.*score;
        return x.poems > y.poems;
    });
    return list;
}

} // namespace

qsizetype PhraseRating::bad() const
{
    return marks[size_t(Mark::Absurd)] + marks[size_t(Mark::Grammar)];
}

RatingsSummary summarizeRatings(const BaseReport &base, const QList<Judgment> &judgments)
{
    RatingsSummary summary;
    PhraseHome homes;
    QStringList names;
    for (const PhraseFileReport &file : base.files) {
        const QString &name = file.name;
        names.append(name);
        QHash<QString, qsizetype> home;
        summary.files.append(readFile(base.dataDir, name, &home));
        if (!summary.files.back().error.isSet())
            homes.insert(name, home);
    }

    QSet<QPair<QString, QString>> gone;
    QList<PhraseIndex> found;
    for (const Judgment &judgment : judgments) {
        ++summary.judgments;
        ++summary.marks[size_t(judgment.mark)];
        // A stale judgment is already in the overall counts, but adds to no phrase and so to no
        // file rate.
        if (!findPhrases(judgment, names, homes, &found, &gone)) {
            ++summary.stale;
            continue;
        }
        for (PhraseIndex i : std::as_const(found)) {
            PhraseRating &phrase = summary.files[i.file].phrases[i.phrase];
            ++phrase.poems;
            ++phrase.marks[size_t(judgment.mark)];
        }
    }
    summary.stalePhrases = gone.size();

    for (FileRatings &file : summary.files) {
        qsizetype bad = 0;
        qsizetype keepers = 0;
        // The rates need the whole file, so the scores wait for a second pass. With A bad in 2 of
        // 3 poems and B in 0 of 1, the file rate is 2 / 4 = 0.5, and the scores are 7 / 13 for A
        // and 5 / 11 for B.
        for (const PhraseRating &phrase : std::as_const(file.phrases)) {
            file.poems += phrase.poems;
            bad += phrase.bad();
            keepers += phrase.marks[size_t(Mark::Keeper)];
            if (phrase.poems > 0)
                ++file.judged;
        }
        summary.neverJudged += file.phrases.size() - file.judged;
        if (file.poems > 0) {
            file.badRate = double(bad) / double(file.poems);
            file.keeperRate = double(keepers) / double(file.poems);
        }
        for (PhraseRating &phrase : file.phrases) {
            phrase.badScore = shrunk(phrase.bad(), phrase.poems, file.badRate);
            phrase.keeperScore =
                shrunk(phrase.marks[size_t(Mark::Keeper)], phrase.poems, file.keeperRate);
        }
    }
    summary.blamed = ranked(
        summary, [](const PhraseRating &p) { return p.bad(); }, &PhraseRating::badScore);
    summary.kept = ranked(
        summary, [](const PhraseRating &p) { return p.marks[size_t(Mark::Keeper)]; },
        &PhraseRating::keeperScore);
    return summary;
}

} // namespace Vellicor
