// SPDX-License-Identifier: GPL-3.0-or-later

#include "spelling.h"

#include "codepage.h"
#include "datafile.h"
#include "layout.h"
#include "utf8guess.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QStringEncoder>

#include <algorithm>

namespace Vellicor {

namespace {

// The C API of hunspell/hunspell.h, resolved at run time.
struct Hunhandle;
using CreateFunction = Hunhandle *(*)(const char *affPath, const char *dicPath);
using DestroyFunction = void (*)(Hunhandle *);
using SpellFunction = int (*)(Hunhandle *, const char *word);

// ё and Ё belong to this script as well, though they lie outside the run from а to я.
bool isCyrillic(QChar c)
{
    return c.script() == QChar::Script_Cyrillic;
}

// The SET line of an .aff file; Hunspell reads ISO8859-1 without one.
QString affEncoding(const QString &affPath, DataError &error)
{
    // Stays in force when the file ends without a SET line.
    QString encoding = QStringLiteral("ISO8859-1");
    forEachLineOfFile(
        affPath,
        [&](QByteArrayView line, LineEnd) {
            QByteArrayView trimmed = line.trimmed();
            if (trimmed.startsWith("\xEF\xBB\xBF")) // Hunspell allows a UTF-8 mark
                trimmed = trimmed.sliced(3);
            // The size test comes first, so that index 3 exists. A blank or tab is required after
            // the keyword, so a longer word that merely begins with SET is passed over.
            if (!trimmed.startsWith("SET") || trimmed.size() < 4 ||
                (trimmed[3] != ' ' && trimmed[3] != '\t'))
                return true;
            encoding = QString::fromLatin1(trimmed.sliced(4).trimmed());
            // Stops the reading: the first SET line decides.
            return false;
        },
        error);
    return encoding;
}

// Qt's name for an encoding that Hunspell spells its own way.
QByteArray converterName(const QString &hunspellName)
{
    // Only the names listed here are translated. Any other goes to Qt as it stands, and the
    // Dictionary constructor tests whether Qt has a converter for it.
    if (hunspellName.compare(QLatin1StringView("microsoft-cp1251"), Qt::CaseInsensitive) == 0)
        return "windows-1251";
    if (hunspellName.compare(QLatin1StringView("TIS620-2533"), Qt::CaseInsensitive) == 0)
        return "TIS-620";
    return hunspellName.toLatin1();
}

} // namespace

// The scan takes a run of letters, steps over a hyphen only if a letter follows, and repeats.
// "чуть-чуть да" gives "чуть-чуть" and "да", while a double hyphen parts two words and a trailing
// one is left out. One Cyrillic letter anywhere keeps the whole word, its Latin parts included.
QStringList spellingWords(QStringView line)
{
    QStringList words;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        if (!line[i].isLetter()) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool cyrillic = false;
        for (;;) {
            for (; i < n && line[i].isLetter(); ++i) {
                if (isCyrillic(line[i]))
                    cyrillic = true;
            }
            // The bound is tested before the two look-ups, since the run may have ended at the end
            // of the line.
            if (i + 1 < n && line[i] == u'-' && line[i + 1].isLetter())
                ++i;
            else
                break;
        }
        if (cyrillic)
            words.append(line.sliced(start, i - start).toString());
    }
    return words;
}

// Lower case comes first, so that Ё has become ё when the replacement runs: "Ёлка" gives "елка".
// The word list is stored in this form, so whatever is looked up in it must be folded here too.
QString foldedWord(QStringView word)
{
    return word.toString().toLower().replace(u'ё', u'е');
}

QList<LibraryName> defaultHunspellLibraries()
{
    // Debian 12 ships libhunspell-1.7.so.0; the bare name is the -dev link
    // or another system's choice.
    return {{QStringLiteral("hunspell-1.7"), 0}, {QStringLiteral("hunspell"), -1}};
}

struct Dictionary::Private
{
    // The constructor moves this on step by step, so an early return leaves the reason for the
    // failure in place. handle is set only when the status reaches Loaded.
    Status status = Status::NoLibrary;
    QString dicPath;
    QString encoding;
    QByteArray converter;
    bool utf8 = false;
    Hunhandle *handle = nullptr;
    DestroyFunction destroy = nullptr;
    SpellFunction spell = nullptr;

    // Needs a loaded dictionary, as it calls through spell and handle unchecked. The word is
    // passed in the encoding the .aff file names, since Hunspell compares bytes in that encoding.
    bool spells(QStringView word) const
    {
        QByteArray bytes;
        if (utf8) {
            bytes = word.toUtf8();
        } else {
            // A fresh encoder for each word: resetState() does not clear an
            // ICU error, and a word the encoding lacks is simply unknown.
            QStringEncoder encoder(converter.constData(), QStringConverter::Flag::Stateless);
            // The conversion happens in this assignment, so hasError() can only be asked after it.
            bytes = encoder.encode(word);
            if (encoder.hasError())
                return false;
        }
        return spell(handle, bytes.constData()) != 0;
    }
};

Dictionary::Dictionary(const QString &folder, const QString &language,
                       const QList<LibraryName> &libraries)
    : d(std::make_unique<Private>())
{
    // The library stays loaded for the rest of the run: unloading it buys
    // nothing, and a leak report would lose its names.
    CreateFunction create = nullptr;
    for (const LibraryName &name : libraries) {
        // Destroying a QLibrary does not unload the library, so the functions resolved here
        // outlive this local object.
        QLibrary library(name.name, name.version);
        if (!library.load())
            continue;
        create = reinterpret_cast<CreateFunction>(library.resolve("Hunspell_create"));
        d->destroy = reinterpret_cast<DestroyFunction>(library.resolve("Hunspell_destroy"));
        d->spell = reinterpret_cast<SpellFunction>(library.resolve("Hunspell_spell"));
        // A library counts only with all three functions. Otherwise create is cleared, and a later
        // name may still succeed; the test after the loop looks at create alone.
        if (create && d->destroy && d->spell)
            break;
        create = nullptr;
    }
    const QString base = folder + u'/' + language;
    // Set before the first return, so that path() can name the file looked for even when there is
    // no library.
    d->dicPath = base + QStringLiteral(".dic");
    if (!create)
        return;

    // From here on the library is there, and each early return below leaves the dictionary as the
    // thing that failed.
    d->status = Status::NoDictionary;
    const QString affPath = base + QStringLiteral(".aff");
    const QString &dicPath = d->dicPath;
    // Hunspell would take a missing file for an empty dictionary that knows
    // nothing, so both must be readable files before it sees them.
    if (!QFileInfo(affPath).isFile() || !QFileInfo(dicPath).isFile() ||
        !QFileInfo(affPath).isReadable() || !QFileInfo(dicPath).isReadable())
        return;
    DataError error;
    d->encoding = affEncoding(affPath, error);
    if (error.isSet())
        return;
    d->utf8 = d->encoding.compare(QLatin1StringView("UTF-8"), Qt::CaseInsensitive) == 0;
    d->converter = converterName(d->encoding);
    // Without a converter no word could be put into the dictionary's encoding, so such a
    // dictionary is refused here. UTF-8 needs none, as spells() handles it directly.
    if (!d->utf8 && !QStringEncoder(d->converter.constData()).isValid())
        return;
    // The encoded paths are temporaries that live until the end of this statement, long enough for
    // the call.
    d->handle =
        create(QFile::encodeName(affPath).constData(), QFile::encodeName(dicPath).constData());
    if (d->handle)
        d->status = Status::Loaded;
}

Dictionary::~Dictionary()
{
    // A handle exists only if the constructor found all three functions, so destroy is set
    // whenever this test passes.
    if (d->handle)
        d->destroy(d->handle);
}

Dictionary::Status Dictionary::status() const
{
    return d->status;
}

QString Dictionary::path() const
{
    return d->dicPath;
}

QString Dictionary::encoding() const
{
    return d->encoding;
}

// Tries the word as written, then with every ё as е, then with one е at a time as ё. The length
// limit bounds the cost: a word of 64 letters leads to 66 look-ups at most.
bool Dictionary::knows(QStringView word) const
{
    if (d->status != Status::Loaded || word.isEmpty() || word.size() > kMaxLetters)
        return false;
    if (d->spells(word))
        return true;
    QString plain = word.toString();
    // Without a ё the plain form equals the word just tried, and asking again would be wasted.
    if (plain.contains(u'ё') || plain.contains(u'Ё')) {
        plain.replace(u'ё', u'е').replace(u'Ё', u'Е');
        if (d->spells(plain))
            return true;
    }
    // The other way round a word has at most one ё, so one е at a time.
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c != u'е' && c != u'Е')
            continue;
        // Each trial starts from the form without ё, so a misplaced ё can be mended as well: "ёще"
        // becomes "еще", and the trial at its last letter finds "ещё".
        QString dotted = plain;
        dotted[i] = c == u'е' ? u'ё' : u'Ё';
        if (d->spells(dotted))
            return true;
    }
    return false;
}

WordList loadWordList(const QString &path)
{
    WordList list;
    DataError failure;
    const bool ok = forEachLineOfFile(
        path,
        [&](QByteArrayView line, LineEnd) {
            // One such line settles the flag, so later lines are not examined. The words are still
            // read as Windows-1251 and stored.
            if (!list.utf8 && looksLikeUtf8(line))
                list.utf8 = true;
            // One word a line is the rule; a line with several still counts
            // each of them rather than none.
            for (const QString &word : spellingWords(fromWindows1251(line)))
                list.words.insert(foldedWord(word));
            return true;
        },
        failure);
    // A missing file leaves present false and error unset. Any other failure counts as a file that
    // is there: its error is kept, together with the words read before it.
    if (!ok && failure.kind == DataError::Kind::FileMissing)
        return list;
    list.present = true;
    if (!ok)
        list.error = failure;
    return list;
}

namespace {

// Known outranks the other two, and TooLong outranks Unknown.
enum class Verdict
{
    Known,
    Unknown,
    TooLong, // a part longer than the dictionary is asked for
};

// Words and parts already looked up, so that a line of one word over and
// over (or a hyphenated chain of it) asks the dictionary once.
class Judge
{
public:
    // Both arguments are held by reference and must outlive the judge.
    Judge(const Dictionary &dictionary, const QSet<QString> &list)
        : m_dictionary(dictionary), m_list(list)
    {}

    // The whole word is tried first, then its parts. Two joined parts of 40 letters make 81
    // characters, too long to look up whole, yet each part is asked for, so a failure there is
    // Unknown and not TooLong.
    Verdict verdict(const QString &word)
    {
        // The list is asked before any length is looked at, which is how a listed word passes
        // however long it is.
        if (m_list.contains(foldedWord(word)) || knows(word))
            return Verdict::Known;
        const QStringList parts = word.split(u'-');
        // A word without a hyphen is its own single part and has just failed, so it must not be
        // tried again.
        bool known = parts.size() > 1;
        bool tooLong = false;
        // The loop runs to the last part even after one has failed, because a later part may still
        // be too long. The failed part only ends the look-ups.
        for (const QString &part : parts) {
            tooLong = tooLong || part.size() > Dictionary::kMaxLetters;
            known = known && (m_list.contains(foldedWord(part)) || knows(part));
        }
        return known ? Verdict::Known : tooLong ? Verdict::TooLong : Verdict::Unknown;
    }

private:
    bool knows(const QString &word)
    {
        if (word.size() > Dictionary::kMaxLetters)
            return false;
        // The key is the word as written, not folded, since the dictionary's answer depends on
        // case.
        const auto it = m_known.constFind(word);
        if (it != m_known.constEnd())
            return it.value();
        return m_known[word] = m_dictionary.knows(word);
    }

    const Dictionary &m_dictionary;
    const QSet<QString> &m_list;
    QHash<QString, bool> m_known;
};

// Hyphens are not counted: parts of 70 and 3 letters give 70.
qsizetype longestPart(const QString &word)
{
    qsizetype longest = 0;
    for (const QStringView part : QStringView(word).split(u'-'))
        longest = std::max(longest, part.size());
    return longest;
}

SpellingReport::Status reportStatus(Dictionary::Status status)
{
    switch (status) {
    case Dictionary::Status::Loaded:
        return SpellingReport::Status::Checked;
    case Dictionary::Status::NoLibrary:
        return SpellingReport::Status::NoLibrary;
    case Dictionary::Status::NoDictionary:
        break;
    }
    return SpellingReport::Status::NoDictionary;
}

} // namespace

SpellingReport checkSpelling(const QString &dataDir, const QStringList &slotNames,
                             const Dictionary &dictionary)
{
    SpellingReport report;
    report.wordListPath = spellingPath(dataDir);
    report.dictionaryPath = dictionary.path();
    // Read before the dictionary's status is looked at, so that the report describes the word list
    // even when no check can run.
    const WordList wordList = loadWordList(report.wordListPath);
    const QSet<QString> &list = wordList.words;
    report.wordListPresent = wordList.present;
    report.wordListError = wordList.error;
    report.wordListWords = list.size();
    report.wordListUtf8 = wordList.utf8;

    report.status = reportStatus(dictionary.status());
    if (report.status == SpellingReport::Status::NoLibrary)
        report.package = kLibraryPackage;
    if (report.status == SpellingReport::Status::NoDictionary)
        report.package = kDictionaryPackage;
    if (report.status != SpellingReport::Status::Checked)
        return report;

    // One judge serves all the files, so a word met in one is not asked for again in the next.
    Judge judge(dictionary, list);
    for (const QString &name : slotNames) {
        const QString file = name + kPhraseSuffix;
        qsizetype number = 0;
        DataError ignored;
        forEachLineOfFile(
            phrasePath(dataDir, name),
            [&](QByteArrayView line, LineEnd) {
                // Counted before anything else, so that numbers start at 1 and lines without words
                // count too.
                ++number;
                // Reset for each line: a word unknown on two lines is reported twice, but once for
                // each line however often it stands there.
                QSet<QString> seen; // unknown words of this line
                for (const QString &word : spellingWords(fromWindows1251(line))) {
                    if (seen.contains(word))
                        continue;
                    const Verdict verdict = judge.verdict(word);
                    if (verdict == Verdict::Known)
                        continue;
                    seen.insert(word);
                    if (verdict == Verdict::TooLong) {
                        // The cap holds for the list only. With 620 such words the list stops at
                        // 500, and the count still reaches 620.
                        if (report.tooLong.size() < SpellingReport::kMaxUnknown)
                            report.tooLong.append({file, number, word.left(LongWord::kShownLetters),
                                                   longestPart(word)});
                        ++report.tooLongCount;
                        continue;
                    }
                    if (report.unknown.size() < SpellingReport::kMaxUnknown)
                        report.unknown.append({file, number, word});
                    ++report.unknownCount;
                }
                return true;
            },
            ignored);
    }
    return report;
}

SpellingReport checkSpelling(const QString &dataDir, const QStringList &slotNames,
                             const QString &dictionaryFolder)
{
    // Loaded anew at each call, so a caller with several checks to run does better to keep a
    // Dictionary and use the other overload.
    const Dictionary dictionary(dictionaryFolder);
    return checkSpelling(dataDir, slotNames, dictionary);
}

} // namespace Vellicor
