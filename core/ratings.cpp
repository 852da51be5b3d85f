// SPDX-License-Identifier: GPL-3.0-or-later

#include "ratings.h"

#include "datafile.h"
#include "layout.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vellicor {

namespace {

// Stores, reads and takes back judgments of poems in a tab-parted text file, and imports
// hand-written ones. formatJudgment joins escaped fields into a line; parseJudgment splits such a
// line, then unescapes and checks the fields. readRatings needs no memory between lines, while
// ExplainedReader does, since there a judgment spans a mark line and the explanations after it.
// Both readers stop at the first fault and give its line in RatingsRead. RatingsWriter keeps one
// descriptor: open must succeed before append, and undo goes back over the sizes append
// remembered.
constexpr std::array<QLatin1StringView, 4> kMarkNames = {
    QLatin1StringView("keeper"), QLatin1StringView("flat"), QLatin1StringView("absurd"),
    QLatin1StringView("grammar")};

// Keeps tabs and line ends out of a field, so that splitting by line and then by tab finds the
// true borders. The backslash is doubled so that a backslash followed by n in the text does not
// come back as an LF.
QString escaped(const QString &field)
{
    QString out;
    out.reserve(field.size());
    for (QChar c : field) {
        switch (c.unicode()) {
        case u'\\':
            out += QLatin1StringView("\\\\");
            break;
        case u'\t':
            out += QLatin1StringView("\\t");
            break;
        case u'\n':
            out += QLatin1StringView("\\n");
            break;
        case u'\r':
            out += QLatin1StringView("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Takes escapes as pairs from the left, so two backslashes and an n give one backslash and an n. A
// backslash at the end or before any other character gives false, with out filled up to that
// point.
bool unescape(QStringView field, QString *out)
{
    out->clear();
    out->reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            *out += field[i];
            continue;
        }
        if (++i == field.size())
            return false;
        switch (field[i].unicode()) {
        case u'\\':
            *out += u'\\';
            break;
        case u't':
            *out += u'\t';
            break;
        case u'n':
            *out += u'\n';
            break;
        case u'r':
            *out += u'\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

QString source(const RatedPhrase &phrase)
{
    return phrase.file + kPhraseSuffix + u':' + QString::number(phrase.line);
}

// "NAME.txt:LINE" into its name and line.
bool parseSource(const QString &field, RatedPhrase *phrase)
{
    // The last colon parts name and line, so a name may hold colons: a:b.txt:12 gives a:b and 12.
    const qsizetype colon = field.lastIndexOf(u':');
    if (colon < 0 || !field.first(colon).endsWith(kPhraseSuffix))
        return false;
    const QString digits = field.sliced(colon + 1);
    bool ok = false;
    const qlonglong line = digits.toLongLong(&ok);
    // toLongLong would accept a sign, so the first character must be a digit: "+5" and "-3" are
    // refused. 0 passes, as the line number for an empty file.
    if (!ok || digits.isEmpty() || !digits.front().isDigit() || line > kMaxPhraseLines)
        return false;
    phrase->file = field.first(colon - kPhraseSuffix.size());
    phrase->line = qsizetype(line);
    return true;
}

bool decode(QByteArrayView bytes, QString *text)
{
    // Each call gets a whole line, so a UTF-8 sequence cut short at its end must be an error;
    // Stateless keeps the decoder from waiting for the rest.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    *text = decoder(bytes);
    return !decoder.hasError();
}

bool isForPeople(QByteArrayView line)
{
    return line.isEmpty() || line.front() == '#';
}

// The line number stays 0 here; readRatings, which counts the lines, fills it in.
RatingsFault fault(RatingsFault::Kind kind, QString text = {})
{
    return RatingsFault{kind, 0, std::move(text)};
}

} // namespace

QLatin1StringView markName(Mark mark)
{
    // The mark's value is the index, so kMarkNames must keep the order of the enum.
    return kMarkNames[size_t(mark)];
}

std::optional<Mark> markFromName(QStringView name)
{
    for (Mark mark : kMarks) {
        if (name == markName(mark))
            return mark;
    }
    return std::nullopt;
}

QByteArray formatJudgment(const Judgment &judgment)
{
    QString line = markName(judgment.mark) + u'\t' + QString::number(judgment.templateNo);
    for (const RatedPhrase &phrase : judgment.phrases)
        line += u'\t' + escaped(source(phrase)) + u'\t' + escaped(phrase.text);
    return (line + u'\n').toUtf8();
}

// Clears *problem first, so false with no fault means a line to pass over. *judgment is touched
// only once the whole line has passed.
bool parseJudgment(QByteArrayView bytes, Judgment *judgment, RatingsFault *problem)
{
    *problem = {};
    if (isForPeople(bytes))
        return false;
    QString line;
    if (!decode(bytes, &line)) {
        *problem = fault(RatingsFault::Kind::NotUtf8);
        return false;
    }
    // split gives at least one field, so fields[0] exists; a mark alone falls to the size check
    // after it.
    const QList<QStringView> fields = QStringView(line).split(u'\t');
    const std::optional<Mark> mark = markFromName(fields[0]);
    if (!mark) {
        *problem = fault(RatingsFault::Kind::UnknownMark, fields[0].toString());
        return false;
    }
    if (fields.size() < 2) {
        *problem = fault(RatingsFault::Kind::BadTemplate);
        return false;
    }
    bool ok = false;
    const int templateNo = fields[1].toInt(&ok);
    // An empty field fails toInt, which ends the test before front() is called on it.
    if (!ok || templateNo < 1 || templateNo > kTemplateCount || !fields[1].front().isDigit()) {
        *problem = fault(RatingsFault::Kind::BadTemplate, fields[1].toString());
        return false;
    }
    if (fields.size() < 4) {
        *problem = fields.size() == 3 ? fault(RatingsFault::Kind::MissingText, fields[2].toString())
                                      : fault(RatingsFault::Kind::NoPhrases);
        return false;
    }
    Judgment parsed{*mark, templateNo, {}};
    // Fields 2 and 3 are the first phrase, 4 and 5 the second. With five fields, field 4 is a
    // source with no text after it and ends in MissingText.
    for (qsizetype i = 2; i < fields.size(); i += 2) {
        if (i + 1 == fields.size()) {
            *problem = fault(RatingsFault::Kind::MissingText, fields[i].toString());
            return false;
        }
        RatedPhrase phrase;
        QString where;
        for (qsizetype f : {i, i + 1}) {
            if (!unescape(fields[f], f == i ? &where : &phrase.text)) {
                *problem = fault(RatingsFault::Kind::BadEscape, fields[f].toString());
                return false;
            }
        }
        if (!parseSource(where, &phrase)) {
            *problem = fault(RatingsFault::Kind::BadSource, fields[i].toString());
            return false;
        }
        parsed.phrases.append(std::move(phrase));
    }
    *judgment = std::move(parsed);
    return true;
}

RatingsRead readRatings(const QString &path)
{
    RatingsRead read;
    qsizetype number = 0;
    forEachLineOfFile(
        path,
        [&](QByteArrayView line, LineEnd) {
            ++number;
            Judgment judgment;
            if (parseJudgment(line, &judgment, &read.fault)) {
                read.judgments.append(std::move(judgment));
                return true;
            }
            // Passed-over lines come here too and leave a line number behind, but their kind stays
            // None, which is all that isSet looks at.
            read.fault.line = number;
            return !read.fault.isSet();
        },
        read.error);
    return read;
}

namespace {

// Reads the file of hand-written judgments line by line; the first fault stops it.
class ExplainedReader
{
public:
    explicit ExplainedReader(RatingsRead *read) : m_read(read) {}

    bool line(qsizetype number, QByteArrayView bytes)
    {
        m_number = number;
        QString text;
        if (!decode(bytes, &text))
            return stop(RatingsFault::Kind::NotUtf8);
        if (text.endsWith(u'\r'))
            text.chop(1);
        if (text.startsWith(u'='))
            return markLine(text);
        // This test must come before the one for a bare "#", which would pass over the
        // explanations as remarks.
        if (text.startsWith(QLatin1StringView("# ")))
            return explanation(text);
        if (text.trimmed().isEmpty() || text.startsWith(u'#'))
            return true;
        // A line of the poem itself, which needs a mark before it, and one
        // of its own: a second poem under the same mark is a mistake.
        if (!m_open || !m_current.phrases.isEmpty())
            return stop(RatingsFault::Kind::NoMark, text);
        return true;
    }

    // Stores the open judgment. markLine calls it before starting the next one, and
    // readExplainedRatings once after the last line, since nothing in the file closes the last
    // poem. A mark left without phrases is reported at its own line, as m_number has moved on by
    // then.
    bool finish()
    {
        if (m_open && m_current.phrases.isEmpty())
            return stop(RatingsFault::Kind::NoSource, {}, m_markLine);
        if (m_open)
            m_read->judgments.append(m_current);
        return true;
    }

private:
    bool markLine(const QString &text)
    {
        if (!finish())
            return false;
        static const QRegularExpression form(QStringLiteral("^=\\s*(\\S+)\\s+(\\d+)\\s*$"));
        const QRegularExpressionMatch match = form.match(text);
        const std::optional<Mark> mark =
            match.hasMatch() ? markFromName(match.capturedView(1)) : std::nullopt;
        // A number too large for int comes back as 0 and is refused by the range check, like a
        // line that did not match.
        const int templateNo = match.hasMatch() ? match.capturedView(2).toInt() : 0;
        if (!mark || templateNo < 1 || templateNo > kTemplateCount)
            return stop(RatingsFault::Kind::BadMarkLine, text);
        m_current = Judgment{*mark, templateNo, {}};
        m_open = true;
        m_markLine = m_number;
        return true;
    }

    // "# 1: 5 гласных  A.txt:12 «Тихо дремлет»  B.txt:3 «кот»"
    bool explanation(const QString &text)
    {
        if (!m_open)
            return stop(RatingsFault::Kind::NoMark, text);
        static const QRegularExpression head(
            QStringLiteral("^# \\d+: \\d+ [^\\s,]+(?:, нужно \\d+|, лишняя строка)?"));
        // \G ties each match to the end of the one before, so stray text between phrases is a
        // fault and is not skipped. The look-ahead lets a text hold a closing quote: in «a» b» the
        // first » is followed by neither another source nor the end of the line, so the text is a»
        // b.
        static const QRegularExpression phrase(
            QStringLiteral("\\G  (.+?\\.txt:\\d+) «(.*?)»(?=  .+?\\.txt:\\d+ «|$)"));
        const QRegularExpressionMatch start = head.match(text);
        if (!start.hasMatch())
            return stop(RatingsFault::Kind::BadSource, text);
        qsizetype at = start.capturedEnd();
        // A line that has only its head adds no phrase and passes; finish catches a poem left with
        // none.
        while (at < text.size()) {
            const QRegularExpressionMatch match = phrase.match(text, at);
            RatedPhrase rated;
            if (!match.hasMatch() || !parseSource(match.captured(1), &rated))
                return stop(RatingsFault::Kind::BadSource, text.sliced(at).trimmed());
            rated.text = match.captured(2);
            m_current.phrases.append(rated);
            at = match.capturedEnd();
        }
        return true;
    }

    bool stop(RatingsFault::Kind kind, const QString &text = {}, qsizetype line = 0)
    {
        m_read->fault = RatingsFault{kind, line > 0 ? line : m_number, text};
        return false;
    }

    RatingsRead *m_read;
    qsizetype m_number = 0;
    qsizetype m_markLine = 0;
    bool m_open = false; // a mark line was read, its judgment not yet stored
    Judgment m_current;
};

} // namespace

RatingsRead readExplainedRatings(const QString &path)
{
    RatingsRead read;
    ExplainedReader reader(&read);
    qsizetype number = 0;
    const bool whole = forEachLineOfFile(
        path, [&](QByteArrayView line, LineEnd) { return reader.line(++number, line); },
        read.error);
    // finish must not run after a fault. On a bad mark line the judgment before it is already
    // stored while m_open is still true, so a second call would store it twice.
    if (whole && read.ok())
        reader.finish();
    return read;
}

RatingsWriter::RatingsWriter(const QString &path) : m_path(path) {}

RatingsWriter::~RatingsWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

DataError RatingsWriter::failure(int errorNumber) const
{
    return fromErrno(m_path, errorNumber, FileOperation::Writing);
}

bool RatingsWriter::open(DataError &error)
{
    const QByteArray name = QFile::encodeName(m_path);
    // The system call reads the name up to the first NUL and would open a different, shorter name.
    if (name.contains('\0')) {
        error = DataError{DataError::Kind::BadName, m_path, {}};
        return false;
    }
    // Without a reader a FIFO would block the open; O_NONBLOCK makes it fail
    // instead, and anything that opens is looked at before it is written.
    m_fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (m_fd < 0) {
        error = failure(errno);
        return false;
    }
    struct stat info;
    const bool known = ::fstat(m_fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // errno means something only if fstat failed, and is read before close can change it.
        error = known ? DataError{DataError::Kind::NotRegularFile, m_path, {}} : failure(errno);
        ::close(m_fd);
        // Keeps the destructor from closing the same number again, which may by then belong to
        // another file.
        m_fd = -1;
        return false;
    }
    ::fcntl(m_fd, F_SETFL, O_WRONLY | O_APPEND);
    return true;
}

// A failed append may have left part of a line; cutting it off needs no room.
void RatingsWriter::cutBackTo(qint64 size) const
{
    // No seek is needed after the cut: O_APPEND sends the next write to the new end of the file.
    while (::ftruncate(m_fd, size) != 0 && errno == EINTR) {
    }
}

bool RatingsWriter::append(const QByteArray &lines, DataError &error)
{
    struct stat info;
    if (::fstat(m_fd, &info) != 0) {
        error = failure(errno);
        return false;
    }
    const qint64 before = qint64(info.st_size);
    // write may take only part of the data: if it takes 60 of 100 bytes, the next round offers the
    // 40 from offset 60. A call broken off by a signal is tried again.
    for (qsizetype done = 0; done < lines.size();) {
        const ssize_t n = ::write(m_fd, lines.constData() + done, size_t(lines.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO is given for it. The error is built before
            // cutBackTo, which may change errno.
            error = failure(n < 0 ? errno : EIO);
            cutBackTo(before);
            return false;
        }
        done += n;
    }
    // EINVAL says that this file does not support syncing; the lines are written, so it does not
    // count as a failure.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL) {
        error = failure(errno);
        cutBackTo(before);
        return false;
    }
    // Remembered only after success, so undo has no entry for a failed append.
    m_sizes.append(before);
    return true;
}

bool RatingsWriter::undo(DataError &error)
{
    if (m_sizes.isEmpty())
        return false;
    // Appends of 120 and 80 bytes to an empty file leave 0 and 120 in m_sizes: the first undo cuts
    // to 120, the second to 0. The size is dropped only after both calls succeed, so a failed undo
    // can be repeated.
    if (::ftruncate(m_fd, m_sizes.back()) != 0 || ::fdatasync(m_fd) != 0) {
        error = failure(errno);
        return false;
    }
    m_sizes.removeLast();
    return true;
}

} // namespace Vellicor
