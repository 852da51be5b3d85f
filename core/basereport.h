// How well the templates fit the phrase base, computed exactly from the files.
//
// For each template 1 to 7: its lines and slots as candidate building sees
// them, the chance that one random candidate passes the meter check, and the
// number of phrase combinations that pass. For each phrase file: the faults
// that an editor of the base should mend. Nothing is printed here.
#pragma once

#include "dataerror.h"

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

struct TemplateLine
{
    static constexpr qsizetype kReachTop = 63;

    QStringList slotNames;      // in the order they are drawn
    qsizetype target = -1;      // vowels the meter asks for; -1 past the third line
    QList<qsizetype> reachable; // vowel counts the line can have, up to kReachTop
    bool reachesAbove = false;  // and some above kReachTop
    Combinations ways;          // phrase combinations that give the target
    Combinations total;         // all phrase combinations of the line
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
    QStringList reasons; // why it can never pass, in Russian; empty when it can

    bool canPass() const { return combinations.value > 0; }
};

enum class FindingKind
{
    Unreadable,    // missing, a folder, no access: the slot cannot be drawn
    Empty,         // no lines at all
    ByteOrderMark, // detail: the encoding it announces
    Utf8,          // lines that read as UTF-8 Cyrillic
    ForeignInWord, // Latin (or non-Russian) letters inside a Russian word
    Latin,         // words in Latin letters
    NoVowel,       // a non-empty phrase without a vowel
    EmptyLine,
    Duplicate,    // the same as an earlier line after lower-casing
    SpacesAtEnds, // white space at the start or the end of a line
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
    QString detail;        // Unreadable: the reason; ByteOrderMark: the encoding
    QString command;       // ByteOrderMark, Utf8: the iconv command that converts the file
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

struct BaseReport
{
    QString dataDir;
    // Templates.txt or the folder DBFiles cannot be read; nothing else is set.
    DataError error;
    QList<TemplateReport> templates; // 1 to 7
    QList<PhraseFileReport> files;   // by name: the templates' slots and the rest of DBFiles

    // Every template can pass and every slot file is there and not empty.
    bool isGood() const;
};

BaseReport checkBase(const QString &dataDir);

} // namespace Vellicor
