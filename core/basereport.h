// SPDX-License-Identifier: GPL-3.0-or-later

// How well the templates fit the phrase base, computed exactly from the files.
//
// For each template 1 to 7: its lines and slots as candidate building sees
// them, the chance that one random candidate passes the meter check, the
// number of phrase combinations that pass, and how many phrases each place
// can take. For each phrase file: the faults that an editor of the base
// should mend. Everything is a value; nothing is worded or printed here.
//
// The scan of one phrase file lives in phrasescan.h, the fit of one template
// to its files in templatefit.h; checkBase runs both over the whole base.
#pragma once

#include "dataerror.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Vellicor {

// 128 bits hold the combinations of eight slots of 32767 phrases each.
__extension__ typedef unsigned __int128 WideCount;

// A count of phrase combinations. Past the largest WideCount it stays there
// (saturated, meaning "at least this many") instead of wrapping.
struct Combinations
{
    WideCount value = 0;

    bool isSaturated() const { return value == ~WideCount(0); }
    QString toString() const; // decimal digits
};

// One place of a meter line: what its slot can bring to a passing poem.
struct SlotVariety
{
    QList<qsizetype> vowels; // vowel counts of its phrases that some passing poem takes here
    // Distinct phrases of the file (lines compared after lower-casing, an
    // empty line being one of them) with one of those vowel counts.
    qsizetype phrases = 0;
};

struct TemplateLine
{
    static constexpr qsizetype kReachTop = 63;

    QStringList slotNames;      // in the order they are drawn
    qsizetype target = -1;      // vowels the meter asks for; -1 past the third line
    QList<qsizetype> reachable; // vowel counts the line can have, up to kReachTop
    bool reachesAbove = false;  // and some above kReachTop
    Combinations ways;          // phrase combinations that give the target
    Combinations total;         // all phrase combinations of the line
    // Of each slot, for the three meter lines; all empty when the template
    // cannot pass, since then no poem takes anything.
    QList<SlotVariety> variety;
};

// Why a template can never pass, as a kind and its figures.
struct TemplateReason
{
    enum class Kind
    {
        NotInFile,          // count: the number, which no line of Templates.txt has
        WrongLineCount,     // count: the lines of its candidates, never 3
        LineCannotReach,    // line, reachable, above, target
        EmptySlotFile,      // slot: its file is empty and brings nothing to that line
        SlotFileUnreadable, // slot, error
        MoreUnreadable,     // count: further slots whose files cannot be read
    };

    Kind kind = Kind::NotInFile;
    int line = 0;               // 1-based
    QList<qsizetype> reachable; // vowel counts the line can have, up to kReachTop
    bool above = false;         // and some above kReachTop
    qsizetype target = 0;       // vowels the meter asks of the line
    QString slot;               // the slot name
    DataError error;            // why the slot's file cannot be read
    qsizetype count = 0;
};

struct TemplateReport
{
    int number = 0;
    bool found = false; // Templates.txt has a line with this number
    QString text;
    QStringList slotNames; // every draw, in order
    QList<TemplateLine> lines;
    Combinations combinations;     // phrase combinations that pass the meter check
    Combinations total;            // all phrase combinations
    double probability = 0;        // that one random candidate passes
    double expectedCandidates = 0; // per poem, 1 / probability; infinite at 0
    // That the first 1000 candidates fail, so that the run builds the 1001st
    // and asks whether to go on.
    double questionProbability = 1;
    QList<TemplateReason> reasons; // why it can never pass; empty when it can

    bool canPass() const { return combinations.value > 0; }
};

enum class FindingKind
{
    Unreadable,    // missing, a folder, no access: the slot cannot be drawn (the file's error)
    Empty,         // no lines at all
    ByteOrderMark, // detail: the encoding it announces
    Utf8,          // lines that read as UTF-8 Cyrillic: the file wants converting
    ForeignInWord, // Latin (or non-Russian) letters inside a Russian word
    Latin,         // words in Latin letters
    NoVowel,       // a non-empty phrase without a vowel
    EmptyLine,
    Duplicate,    // the same as an earlier line after lower-casing
    SpacesAtEnds, // white space at the start or the end of a line
    LeadingHash,  // a phrase that begins with "#", as the lines --explain adds do
    LoneCr,       // a line ended by CR alone
    LoneLf,       // a line ended by LF alone
    TooManyLines, // more than 32767
    NeverInPoem,  // its vowel count fits no template that can pass
    UnusedFile,   // no template names this slot
};

struct LineNote
{
    qsizetype line = 0;  // 1-based
    QString text;        // the phrase, or the word at fault
    QString letters;     // ForeignInWord: the letters at fault
    qsizetype other = 0; // Duplicate: the earlier line; NeverInPoem: the vowel count
};

struct FileFinding
{
    static constexpr qsizetype kMaxNotes = 100;

    FindingKind kind = FindingKind::Empty;
    qsizetype count = 0;   // lines concerned; for TooManyLines the lines of the file
    QList<LineNote> notes; // the first kMaxNotes of them
    QString detail;        // ByteOrderMark: the encoding the mark announces, e.g. "UTF-16LE"
};

struct PhraseFileReport
{
    QString name; // the slot name; the file is name + ".txt"
    QString path; // full path, as the program builds it
    DataError error;
    qsizetype lines = 0;
    QMap<qsizetype, qsizetype> vowels; // vowel count (after lower-casing) -> lines
    QList<int> usedBy;                 // template numbers
    QList<FileFinding> findings;

    const FileFinding *finding(FindingKind kind) const;
    // A slot that a template draws from but that gives no phrase.
    bool isFault() const;
};

// A file in DBFiles whose name is no UTF-8, so that no slot name leads to it.
struct MisnamedFile
{
    QByteArray name;       // as the folder holds it
    QString asWindows1251; // the same bytes read as Windows-1251
};

struct BaseReport
{
    QString dataDir;
    // Templates.txt or the folder DBFiles cannot be read; nothing else is set.
    DataError error;
    QList<TemplateReport> templates; // 1 to 7
    QList<PhraseFileReport> files;   // by name: the templates' slots and the rest of DBFiles
    QList<MisnamedFile> misnamed;    // NAME.txt files that files cannot hold, by their bytes

    // Every template can pass and every slot file is there and not empty.
    bool isGood() const;
};

BaseReport checkBase(const QString &dataDir);

} // namespace Vellicor
