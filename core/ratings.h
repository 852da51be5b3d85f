// SPDX-License-Identifier: GPL-3.0-or-later

// Judged poems: the ratings file that `vellicor-cli rate` appends to.
//
// One judgment a line, in UTF-8, fields parted by a tab:
//
//   absurd<TAB>3<TAB>KAK.txt:12<TAB>под смех<TAB>ON.txt:40<TAB>старый соловей ...
//
// the mark, the template's number, then for every phrase of the poem, in the
// order of its slots, its source (NAME.txt:LINE) and its text as the file had
// it. A phrase is known again by its file and its text, so the record
// survives edits that move lines; the line number only says where it stood.
// In a field, a backslash, tab, LF and CR are written \\ \t \n \r. Empty lines
// and lines starting with "#" are left for people.
#pragma once

#include "dataerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Vellicor {

enum class Mark
{
    Keeper,  // a poem worth keeping
    Flat,    // correct, but says nothing
    Absurd,  // the phrases do not go together
    Grammar, // a grammar or agreement error
};
inline constexpr std::array<Mark, 4> kMarks = {Mark::Keeper, Mark::Flat, Mark::Absurd,
                                               Mark::Grammar};

// The mark as the file writes it: "keeper", "flat", "absurd", "grammar".
QLatin1StringView markName(Mark mark);
std::optional<Mark> markFromName(QStringView name);

struct RatedPhrase
{
    QString file;       // the slot name; the file is DBFiles/file.txt
    qsizetype line = 0; // 1-based where it stood; 0 when the file was empty
    QString text;       // as in the file, before lower-casing

    bool operator==(const RatedPhrase &) const = default;
};

struct Judgment
{
    Mark mark = Mark::Flat;
    int templateNo = 0;
    QList<RatedPhrase> phrases; // in the order of the slots

    bool operator==(const Judgment &) const = default;
};

// The line of the file that holds judgment, ended by LF.
QByteArray formatJudgment(const Judgment &judgment);

// Why a line is not a judgment.
struct RatingsFault
{
    enum class Kind
    {
        None,
        NotUtf8,
        UnknownMark, // text: the mark
        BadTemplate, // text: the field
        NoPhrases,   // a mark and a template, but no phrase
        MissingText, // text: the source without a phrase after it
        BadSource,   // text: the field, which is not NAME.txt:LINE
        BadEscape,   // text: the field
        NoMark,      // import: a poem with no mark line before it
        NoSource,    // import: a mark line with no explained poem after it
        BadMarkLine, // import: text: the line
    };
    Kind kind = Kind::None;
    qsizetype line = 0; // 1-based
    QString text;

    bool isSet() const { return kind != Kind::None; }
};

// One line of the file (without its end) as a judgment; false and *fault
// (without its line number) when it is not one. Empty and "#" lines give
// false with no fault.
bool parseJudgment(QByteArrayView line, Judgment *judgment, RatingsFault *fault);

struct RatingsRead
{
    DataError error;    // the file could not be read
    RatingsFault fault; // the first line that is no judgment
    QList<Judgment> judgments;

    bool ok() const { return !error.isSet() && !fault.isSet(); }
};

// Every judgment of the file; it must be a regular file.
RatingsRead readRatings(const QString &path);

// Judgments written by hand, as `vellicor-cli --explain` prints poems, with
// a mark line before each poem:
//
//   = absurd 3
//   тихо дремлет кот
//   ...
//   # 1: 5 гласных  A.txt:12 «Тихо дремлет»  B.txt:3 «кот»
//   # 2: ...
//
// The mark is one of the names above; the number is the template's. The
// poem's own lines are not read, its "# " lines give the phrases.
RatingsRead readExplainedRatings(const QString &path);

// Appends judgments to the ratings file, each written at once; the
// judgments of this run can be taken back, the last first.
class RatingsWriter
{
public:
    explicit RatingsWriter(const QString &path);
    ~RatingsWriter();
    RatingsWriter(const RatingsWriter &) = delete;
    RatingsWriter &operator=(const RatingsWriter &) = delete;

    // Creates the file when it is missing; refuses anything but a regular file.
    bool open(DataError &error);
    // Writes the lines and waits for the disk; on failure the file is cut
    // back to what it was, so no half line is left.
    bool append(const QByteArray &lines, DataError &error);
    // Takes back the last append of this run; false with no error when there is none.
    bool undo(DataError &error);
    qsizetype undoable() const { return m_sizes.size(); }

private:
    DataError failure(int errorNumber) const;
    void cutBackTo(qint64 size) const;

    QString m_path;
    int m_fd = -1;
    QList<qint64> m_sizes; // the file's size before each append
};

} // namespace Vellicor
