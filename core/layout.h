// SPDX-License-Identifier: GPL-3.0-or-later

// The facts of the data layout and of the poem, in one place: where the
// files lie beside the program, how many templates the window offers, and
// the meter every poem must have.
#pragma once

#include <QLatin1StringView>
#include <QString>

#include <array>

namespace Vellicor {

inline constexpr QLatin1StringView kTemplatesFile("Templates.txt");
inline constexpr QLatin1StringView kPhraseFolder("DBFiles");
inline constexpr QLatin1StringView kPhraseSuffix(".txt");
// Right words the spelling dictionary lacks, one per line, beside the base.
inline constexpr QLatin1StringView kSpellingFile("Spelling.txt");
// Where `vellicor-cli rate` writes its judgments unless told otherwise, beside
// the base they judge.
inline constexpr QLatin1StringView kRatingsFile("ratings.txt");

// Templates 1 to kTemplateCount are offered; other numbers are never used.
inline constexpr int kTemplateCount = 7;

// Vowels of the three lines of a hokku.
inline constexpr std::array<qsizetype, 3> kMeter = {5, 7, 5};

// A run asks whether to go on after every kAskEvery candidates.
inline constexpr int kAskEvery = 1001;

// The window's definition keeps a drawn line number within 16 bits, so a
// phrase file is meant to hold at most this many lines. Draws reach past it
// all the same (the number is not narrowed); the check reports such a file.
inline constexpr qsizetype kMaxPhraseLines = 32767;

inline QString templatesPath(const QString &dataDir)
{
    return dataDir + u'/' + kTemplatesFile;
}

inline QString phraseFolderPath(const QString &dataDir)
{
    return dataDir + u'/' + kPhraseFolder;
}

// NAME is taken character for character from the template.
inline QString phrasePath(const QString &dataDir, const QString &name)
{
    return phraseFolderPath(dataDir) + u'/' + name + kPhraseSuffix;
}

} // namespace Vellicor
