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

// The drawn line number is 16-bit: a phrase file may hold this many lines.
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
