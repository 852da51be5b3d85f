// SPDX-License-Identifier: GPL-3.0-or-later

#include "datafolder.h"
#include "layout.h"
#include "spelling.h"
#include "spellingreport.h"

#include <QDir>
#include <QJsonArray>
#include <QStringEncoder>
#include <QTest>

using namespace Vellicor;

namespace {

// A small Hunspell dictionary of its own, so that the rules are tested on
// words chosen here and not on whatever the system's dictionary holds.
class TestDictionary
{
public:
    // encoding as the SET line names it; qtName for writing the words.
    TestDictionary(const QStringList &words, const QByteArray &encoding = "UTF-8",
                   QByteArray qtName = {})
    {
        QStringEncoder encoder(qtName.isEmpty() ? encoding.constData() : qtName.constData());
        QVERIFY(encoder.isValid());
        QByteArray dic = QByteArray::number(words.size()) + '\n';
        for (const QString &word : words)
            dic += QByteArray(encoder.encode(word)) + '\n';
        write(QStringLiteral("test.aff"), "# made by tst_spelling\nSET " + encoding + '\n');
        write(QStringLiteral("test.dic"), dic);
    }
    // An .aff that starts with a UTF-8 byte order mark, which Hunspell allows.
    void markAff() const { write(QStringLiteral("test.aff"), "\xEF\xBB\xBFSET UTF-8\r\n"); }

    QString folder() const { return m_dir.path(); }

private:
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    QTemporaryDir m_dir;
};

const QStringList kWords = {
    QStringLiteral("тихо"),  QStringLiteral("кот"),   QStringLiteral("спит"),
    QStringLiteral("ёлка"),  QStringLiteral("берег"), QStringLiteral("чуть"),
    QStringLiteral("из-за"), QStringLiteral("реки"),  QStringLiteral("Москва"),
    QStringLiteral("серый"), QStringLiteral("пёс"),
};

// "ON.txt:2:кто;…", as the report lists them.
QString listed(const SpellingReport &report)
{
    QStringList parts;
    for (const UnknownWord &w : report.unknown)
        parts.append(QStringLiteral("%1:%2:%3").arg(w.file).arg(w.line).arg(w.word));
    return parts.join(u';');
}

// ON.txt and ONI.txt of these lines (and a word list, unless none) checked
// with kWords, together with a slot whose file is missing.
SpellingReport checkLines(const DataFolder &data, const QStringList &on, const QStringList &oni,
                          const QStringList &wordList)
{
    const TestDictionary words(kWords);
    const Dictionary dictionary(words.folder(), QStringLiteral("test"));
    data.writePhraseLines(QStringLiteral("ON"), on);
    data.writePhraseLines(QStringLiteral("ONI"), oni);
    if (!wordList.isEmpty())
        data.write(
            QStringLiteral("Spelling.txt"),
            DataFolder::cp1251(wordList.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return checkSpelling(data.path(),
                         {QStringLiteral("ON"), QStringLiteral("ONI"), QStringLiteral("GONE")},
                         dictionary);
}

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << QStringLiteral("тихо дремлет")
                               << QStringList{QStringLiteral("тихо"), QStringLiteral("дремлет")};
        QTest::newRow("punctuation") << QStringLiteral("«кот», пёс!")
                                     << QStringList{QStringLiteral("кот"), QStringLiteral("пёс")};
        QTest::newRow("hyphen joins")
            << QStringLiteral("соловей из-за реки")
            << QStringList{QStringLiteral("соловей"), QStringLiteral("из-за"),
                           QStringLiteral("реки")};
        QTest::newRow("two hyphens") << QStringLiteral("серо-буро-малиновый")
                                     << QStringList{QStringLiteral("серо-буро-малиновый")};
        QTest::newRow("dash between words")
            << QStringLiteral("кот - пёс")
            << QStringList{QStringLiteral("кот"), QStringLiteral("пёс")};
        QTest::newRow("hyphens at ends")
            << QStringLiteral("-кот- -") << QStringList{QStringLiteral("кот")};
        QTest::newRow("double hyphen splits")
            << QStringLiteral("кот--пёс")
            << QStringList{QStringLiteral("кот"), QStringLiteral("пёс")};
        QTest::newRow("digits split")
            << QStringLiteral("2кота3") << QStringList{QStringLiteral("кота")};
        QTest::newRow("latin word skipped")
            << QStringLiteral("old кот") << QStringList{QStringLiteral("кот")};
        // A Latin o inside: still a Russian word, and so looked up.
        QTest::newRow("mixed letters")
            << QStringLiteral("к\u006Fт") << QStringList{QStringLiteral("к\u006Fт")};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("spaces only") << QStringLiteral("  \t ") << QStringList{};
    }
    void words()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, words);
        QCOMPARE(spellingWords(line), words);
    }

    void knows_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        QTest::newRow("as written") << QStringLiteral("тихо") << true;
        QTest::newRow("capitalised") << QStringLiteral("Тихо") << true;
        QTest::newRow("upper case") << QStringLiteral("ТИХО") << true;
        QTest::newRow("misspelt") << QStringLiteral("тиха") << false;
        QTest::newRow("name as written") << QStringLiteral("Москва") << true;
        QTest::newRow("name in lower case") << QStringLiteral("москва") << false;
        QTest::newRow("ё as listed") << QStringLiteral("ёлка") << true;
        QTest::newRow("е for a listed ё, one е tried as ё") << QStringLiteral("елка") << true;
        QTest::newRow("Е for a listed ё") << QStringLiteral("Елка") << true;
        QTest::newRow("ё for a listed е, all ё tried as е") << QStringLiteral("бёрег") << true;
        QTest::newRow("ё in the wrong place") << QStringLiteral("ёлкё") << false;
        QTest::newRow("е for a listed ё, пёс") << QStringLiteral("пес") << true;
        QTest::newRow("hyphenated entry") << QStringLiteral("из-за") << true;
        QTest::newRow("empty") << QString() << false;
    }
    void knows()
    {
        QFETCH(QString, word);
        QFETCH(bool, known);
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        QCOMPARE(dictionary.status(), Dictionary::Status::Loaded);
        QCOMPARE(dictionary.encoding(), QStringLiteral("UTF-8"));
        QCOMPARE(dictionary.knows(word), known);
    }

    void affWithByteOrderMark()
    {
        const TestDictionary words(kWords);
        words.markAff();
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        QCOMPARE(dictionary.encoding(), QStringLiteral("UTF-8"));
        QVERIFY(dictionary.knows(QStringLiteral("ёлка")));
    }

    // The SET line decides how words reach Hunspell.
    void dictionaryInItsOwnEncoding_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("qtName");
        QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QByteArray();
        // Hunspell's own name, which Qt does not know.
        QTest::newRow("microsoft-cp1251")
            << QByteArray("microsoft-cp1251") << QByteArray("windows-1251");
        QTest::newRow("ISO8859-5") << QByteArray("ISO8859-5") << QByteArray();
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray();
    }
    void dictionaryInItsOwnEncoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, qtName);
        const TestDictionary words(kWords, encoding, qtName);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        QCOMPARE(dictionary.status(), Dictionary::Status::Loaded);
        QCOMPARE(dictionary.encoding(), QString::fromLatin1(encoding));
        QVERIFY(dictionary.knows(QStringLiteral("ёлка")));
        QVERIFY(dictionary.knows(QStringLiteral("елка")));
        QVERIFY(!dictionary.knows(QStringLiteral("кит")));
    }

    void check_data()
    {
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("oni");
        QTest::addColumn<QStringList>("wordList"); // none: no Spelling.txt
        QTest::addColumn<QString>("unknown");
        const QStringList none;
        const auto l = [](std::initializer_list<const char16_t *> lines) {
            QStringList list;
            for (const char16_t *line : lines)
                list.append(QString::fromUtf16(line));
            return list;
        };
        QTest::newRow("all known")
            << l({u"тихо спит кот", u"серый пёс"}) << l({u"реки"}) << none << QString();
        QTest::newRow("misspelt word with file and line")
            << l({u"тихо", u"спит кит"}) << l({u"реки", u"", u"барсучок"}) << none
            << QStringLiteral("ON.txt:2:кит;ONI.txt:3:барсучок");
        QTest::newRow("word list lets it pass") << l({u"тихо", u"спит кит"}) << l({u"барсучок"})
                                                << l({u"барсучок", u"кит"}) << QString();
        QTest::newRow("word list in any case, ё as е") << l({u"Барсучок", u"тихо зеленка"}) << none
                                                       << l({u"БАРСУЧОК", u"зелёнка"}) << QString();
        QTest::newRow("word list line with two words counts both")
            << l({u"кит сныть"}) << none << l({u"кит сныть"}) << QString();
        QTest::newRow("once per line, again on another line")
            << l({u"кит кит", u"кит"}) << none << none
            << QStringLiteral("ON.txt:1:кит;ON.txt:2:кит");
        QTest::newRow("hyphenated word known whole")
            << l({u"из-за реки"}) << none << none << QString();
        QTest::newRow("hyphenated word known by its parts")
            << l({u"тихо-тихо", u"чуть-чуть", u"кот-барсучок"}) << none << l({u"барсучок"})
            << QString();
        QTest::newRow("hyphenated word with an unknown part is reported whole")
            << l({u"серо-буро", u"кот-кит"}) << none << none
            << QStringLiteral("ON.txt:1:серо-буро;ON.txt:2:кот-кит");
        QTest::newRow("hyphenated word in the list")
            << l({u"серо-буро"}) << none << l({u"серо-буро"}) << QString();
        QTest::newRow("latin words are left to the base checker")
            << l({u"old кот", u"к\u006Fт"}) << none << none << QStringLiteral("ON.txt:2:к\u006Fт");
        QTest::newRow("proper name in lower case")
            << l({u"москва", u"Москва"}) << none << none << QStringLiteral("ON.txt:1:москва");
    }
    void check()
    {
        QFETCH(QStringList, on);
        QFETCH(QStringList, oni);
        QFETCH(QStringList, wordList);
        QFETCH(QString, unknown);
        DataFolder data;
        const SpellingReport report = checkLines(data, on, oni, wordList);
        QCOMPARE(report.status, SpellingReport::Status::Checked);
        QVERIFY(report.package.isEmpty());
        QCOMPARE(listed(report), unknown);
        QCOMPARE(report.unknownCount, report.unknown.size());
        QCOMPARE(report.wordListPath, data.path() + QStringLiteral("/Spelling.txt"));
        QCOMPARE(report.wordListPresent, !wordList.isEmpty());
        QVERIFY(!report.wordListError.isSet());
        QCOMPARE(report.isClean(), unknown.isEmpty());
    }

    void wordList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("words"); // -1: the count of misread pieces does not matter
        QTest::addColumn<bool>("utf8");
        // барсучок, сныть
        QTest::newRow("CR LF")
            << QByteArray("\xE1\xE0\xF0\xF1\xF3\xF7\xEE\xEA\r\n\xF1\xED\xFB\xF2\xFC\r\n") << 2
            << false;
        QTest::newRow("LF, no end, blank lines")
            << QByteArray("\xE1\xE0\xF0\xF1\xF3\xF7\xEE\xEA\n\n  \n\xF1\xED\xFB\xF2\xFC") << 2
            << false;
        QTest::newRow("same word twice, once with upper case")
            << QByteArray("\xF1\xED\xFB\xF2\xFC\r\n\xD1\xED\xFB\xF2\xFC\r\n") << 1 << false;
        // Сёмга: С and ё are a valid UTF-8 pair, the rest is not.
        QTest::newRow("Windows-1251 that starts like UTF-8")
            << QByteArray("\xD1\xB8\xEC\xE3\xE0\r\n\xF1\xED\xFB\xF2\xFC\r\n") << 2 << false;
        QTest::newRow("UTF-8") << QByteArray("\xD1\x81\xD0\xBD\xD1\x8B\xD1\x82\xD1\x8C\r\n") << -1
                               << true;
        QTest::newRow("empty file") << QByteArray() << 0 << false;
    }
    void wordList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, words);
        QFETCH(bool, utf8);
        DataFolder data;
        data.write(QStringLiteral("Spelling.txt"), bytes);
        const WordList list = loadWordList(spellingPath(data.path()));
        QVERIFY(list.present);
        QVERIFY(!list.error.isSet());
        if (words >= 0)
            QCOMPARE(list.words.size(), words);
        QCOMPARE(list.utf8, utf8);
        if (words > 0 && !utf8)
            QVERIFY(list.words.contains(QStringLiteral("сныть")));
    }

    void wordListMissingIsFine()
    {
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"), {QStringLiteral("тихо")});
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        QCOMPARE(report.status, SpellingReport::Status::Checked);
        QVERIFY(!report.wordListPresent);
        QVERIFY(!report.wordListError.isSet());
        QCOMPARE(report.wordListWords, 0);
        QVERIFY(report.isClean());
    }

    void wordListUnreadableIsReported()
    {
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        DataFolder data;
        QVERIFY(QDir(data.path()).mkdir(QStringLiteral("Spelling.txt")));
        data.writePhraseLines(QStringLiteral("ON"), {QStringLiteral("кит")});
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        QCOMPARE(report.status, SpellingReport::Status::Checked);
        QVERIFY(report.wordListPresent);
        QCOMPARE(report.wordListError.kind, DataError::Kind::IsFolder);
        QCOMPARE(listed(report), QStringLiteral("ON.txt:1:кит"));
    }

    // Saved by an editor in UTF-8, the list matches nothing: say so, and how to mend it.
    void wordListInUtf8IsReported()
    {
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"), {QStringLiteral("барсучок")});
        data.write(QStringLiteral("Spelling.txt"), QStringLiteral("барсучок\r\n").toUtf8());
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        QVERIFY(report.wordListUtf8);
        QCOMPARE(listed(report), QStringLiteral("ON.txt:1:барсучок"));
        const QString path = QDir::toNativeSeparators(spellingPath(data.path()));
        const QString text = spellingText(report);
        QVERIFY2(
            text.contains(QStringLiteral("iconv -f utf-8 -t cp1251 '%1' > '%1.new'").arg(path)),
            qPrintable(text));
        QCOMPARE(spellingJson(report)
                     .value(QStringLiteral("wordList"))
                     .toObject()
                     .value(QStringLiteral("utf8"))
                     .toBool(),
                 true);
    }

    void missingDictionary_data()
    {
        QTest::addColumn<bool>("aff");
        QTest::addColumn<bool>("dic");
        QTest::newRow("empty folder") << false << false;
        QTest::newRow("only .aff") << true << false;
        QTest::newRow("only .dic") << false << true;
    }
    void missingDictionary()
    {
        QFETCH(bool, aff);
        QFETCH(bool, dic);
        const TestDictionary words(kWords);
        if (!aff)
            QVERIFY(QFile::remove(words.folder() + QStringLiteral("/test.aff")));
        if (!dic)
            QVERIFY(QFile::remove(words.folder() + QStringLiteral("/test.dic")));
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        QCOMPARE(dictionary.status(), Dictionary::Status::NoDictionary);
        QVERIFY(!dictionary.knows(QStringLiteral("тихо")));

        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"), {QStringLiteral("кит")});
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        QCOMPARE(report.status, SpellingReport::Status::NoDictionary);
        QCOMPARE(report.package, QStringLiteral("hunspell-ru"));
        QVERIFY(report.unknown.isEmpty());
        QVERIFY(!report.isClean());
    }

    void missingDictionaryFolder()
    {
        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"), {QStringLiteral("кит")});
        const SpellingReport report = checkSpelling(data.path(), {QStringLiteral("ON")},
                                                    data.filePath(QStringLiteral("none")));
        QCOMPARE(report.status, SpellingReport::Status::NoDictionary);
        QCOMPARE(report.package, QStringLiteral("hunspell-ru"));
        QCOMPARE(report.dictionaryPath, data.filePath(QStringLiteral("none/ru_RU.dic")));
        QVERIFY(report.unknown.isEmpty());
        const QString text = spellingText(report);
        QCOMPARE(text.count(u'\n'), 1);
        QVERIFY2(text.contains(QStringLiteral("установите пакет hunspell-ru")), qPrintable(text));
    }

    void missingLibrary()
    {
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"),
                                    {{QStringLiteral("vellicor-no-such-library"), 7}});
        QCOMPARE(dictionary.status(), Dictionary::Status::NoLibrary);
        QVERIFY(!dictionary.knows(QStringLiteral("тихо")));
        DataFolder data;
        const SpellingReport report = checkSpelling(data.path(), {}, dictionary);
        QCOMPARE(report.status, SpellingReport::Status::NoLibrary);
        QCOMPARE(report.package, QStringLiteral("libhunspell-1.7-0"));
        const QString text = spellingText(report);
        QCOMPARE(text.count(u'\n'), 1);
        QVERIFY2(text.contains(QStringLiteral("установите пакет libhunspell-1.7-0")),
                 qPrintable(text));
        QCOMPARE(spellingJson(report).value(QStringLiteral("status")).toString(),
                 QStringLiteral("noLibrary"));
    }

    // A run of letters past the dictionary's limit is not looked up but
    // reported on its own, with its length; the word list still counts.
    void tooLongWords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("wordList");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<qsizetype>("letters"); // of the one long word; 0: none
        const qsizetype limit = Dictionary::kMaxLetters;
        const QString e(limit + 1, u'е');
        QTest::newRow("at the limit, looked up")
            << QString(limit, u'е') << QStringList() << QStringLiteral("ON.txt:1:") + e.left(limit)
            << qsizetype(0);
        QTest::newRow("past the limit") << e << QStringList() << QString() << limit + 1;
        QTest::newRow("a megabyte of е")
            << QString(1 << 20, u'е') << QStringList() << QString() << qsizetype(1 << 20);
        QTest::newRow("in the word list") << e << QStringList{e} << QString() << qsizetype(0);
        QTest::newRow("a long part of a hyphenated word")
            << QStringLiteral("кот-") + e << QStringList() << QString() << limit + 1;
        QStringList quiet(limit, QStringLiteral("тихо"));
        QTest::newRow("long, but of known parts")
            << quiet.join(u'-') << QStringList() << QString() << qsizetype(0);
        quiet.append(QStringLiteral("кит"));
        QTest::newRow("long, one part unknown")
            << quiet.join(u'-') << QStringList() << QStringLiteral("ON.txt:1:") + quiet.join(u'-')
            << qsizetype(0);
    }
    void tooLongWords()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, wordList);
        QFETCH(QString, unknown);
        QFETCH(qsizetype, letters);
        DataFolder data;
        const SpellingReport report = checkLines(data, {line}, {}, wordList);
        QCOMPARE(listed(report), unknown);
        QCOMPARE(report.tooLongCount, letters > 0 ? 1 : 0);
        QCOMPARE(report.isClean(), unknown.isEmpty() && letters == 0);
        if (letters == 0)
            return;
        const LongWord &w = report.tooLong.value(0);
        QCOMPARE(w.file, QStringLiteral("ON.txt"));
        QCOMPARE(w.line, 1);
        QCOMPARE(w.letters, letters);
        QCOMPARE(w.start, line.left(LongWord::kShownLetters));
        const QString text = spellingText(report);
        QVERIFY2(text.contains(QStringLiteral("ON.txt:1: %1… (").arg(w.start)), qPrintable(text));
        const QJsonObject json = spellingJson(report);
        QCOMPARE(json.value(QStringLiteral("tooLongCount")).toInt(), 1);
        QCOMPARE(json.value(QStringLiteral("tooLong"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("letters"))
                     .toInteger(),
                 letters);
    }

    // Past the cap the words are still counted.
    void manyUnknownWords()
    {
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        const qsizetype lines = SpellingReport::kMaxUnknown + 20;
        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"), QStringList(lines, QStringLiteral("кит ёж")));
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        QCOMPARE(report.unknown.size(), SpellingReport::kMaxUnknown);
        QCOMPARE(report.unknownCount, 2 * lines);
        QCOMPARE(report.unknown.last().line, SpellingReport::kMaxUnknown / 2);
        QVERIFY2(spellingText(report).contains(
                     QStringLiteral("и ещё %1").arg(2 * lines - report.unknown.size())),
                 qPrintable(spellingText(report).right(300)));
    }

    void text()
    {
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"),
                              {QStringLiteral("тихо"), QStringLiteral("спит барсучок")});
        data.write(QStringLiteral("Spelling.txt"), DataFolder::cp1251(QStringLiteral("сныть\r\n")));
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        const QString text = spellingText(report);
        QVERIFY2(text.startsWith(QStringLiteral("Орфография: словарь не знает 1 слово:\n"
                                                "ON.txt:2: барсучок\n")),
                 qPrintable(text));
        QVERIFY2(
            text.contains(QDir::toNativeSeparators(data.path() + QStringLiteral("/Spelling.txt"))),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Windows-1251")), qPrintable(text));

        const QJsonObject json = spellingJson(report);
        QCOMPARE(json.value(QStringLiteral("status")).toString(), QStringLiteral("checked"));
        QCOMPARE(json.value(QStringLiteral("unknownCount")).toInt(), 1);
        const QJsonObject word = json.value(QStringLiteral("unknown")).toArray().at(0).toObject();
        QCOMPARE(word.value(QStringLiteral("file")).toString(), QStringLiteral("ON.txt"));
        QCOMPARE(word.value(QStringLiteral("line")).toInt(), 2);
        QCOMPARE(word.value(QStringLiteral("word")).toString(), QStringLiteral("барсучок"));
        const QJsonObject list = json.value(QStringLiteral("wordList")).toObject();
        QCOMPARE(list.value(QStringLiteral("present")).toBool(), true);
        QCOMPARE(list.value(QStringLiteral("words")).toInt(), 1);
    }

    // A clean base gets one line; the hint how to add a word only comes with
    // a word to add.
    void textWhenClean_data()
    {
        QTest::addColumn<int>("wordList"); // 0 none, 1 a file, 2 a folder in its place
        QTest::addColumn<QString>("expected");
        QTest::newRow("no word list")
            << 0 << QStringLiteral("Орфография: все слова знакомы словарю.\n");
        QTest::newRow("word list")
            << 1
            << QStringLiteral("Орфография: все слова знакомы словарю или списку %1 (2 слова).\n");
        QTest::newRow("word list unreadable")
            << 2
            << QStringLiteral("Орфография: все слова знакомы словарю.\n"
                              "список слов не прочитан: %1: ");
    }
    void textWhenClean()
    {
        QFETCH(int, wordList);
        QFETCH(QString, expected);
        const TestDictionary words(kWords);
        const Dictionary dictionary(words.folder(), QStringLiteral("test"));
        DataFolder data;
        data.writePhraseLines(QStringLiteral("ON"), {QStringLiteral("тихо спит кот")});
        if (wordList == 1)
            data.write(QStringLiteral("Spelling.txt"),
                       DataFolder::cp1251(QStringLiteral("сныть\r\nбарсучок\r\n")));
        if (wordList == 2)
            QVERIFY(QDir(data.path()).mkdir(QStringLiteral("Spelling.txt")));
        const SpellingReport report =
            checkSpelling(data.path(), {QStringLiteral("ON")}, dictionary);
        const QString text = spellingText(report);
        const QString path = QDir::toNativeSeparators(spellingPath(data.path()));
        QVERIFY2(text.startsWith(expected.contains(u'%') ? expected.arg(path) : expected),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("добавьте")), qPrintable(text));
        QCOMPARE(text.endsWith(u'\n'), true);
    }

    void wordCountsInRussian_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("words");
        QTest::newRow("1") << 1 << QStringLiteral("1 слово:");
        QTest::newRow("3") << 3 << QStringLiteral("3 слова:");
        QTest::newRow("5") << 5 << QStringLiteral("5 слов:");
        QTest::newRow("11") << 11 << QStringLiteral("11 слов:");
        QTest::newRow("12") << 12 << QStringLiteral("12 слов:");
        QTest::newRow("21") << 21 << QStringLiteral("21 слово:");
        QTest::newRow("104") << 104 << QStringLiteral("104 слова:");
        QTest::newRow("111") << 111 << QStringLiteral("111 слов:");
    }
    void wordCountsInRussian()
    {
        QFETCH(int, count);
        QFETCH(QString, words);
        SpellingReport report;
        report.unknownCount = count;
        QVERIFY2(spellingText(report).contains(words), qPrintable(spellingText(report)));
    }

    // What the system's ru_RU does with ordinary words of the base, which is
    // why the rules are as they are. Needs hunspell-ru (scripts/deps.sh).
    void systemDictionary_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("known");
        QTest::newRow("lower case") << QStringLiteral("дремлет") << true;
        QTest::newRow("capitalised") << QStringLiteral("Дремлет") << true;
        QTest::newRow("ё") << QStringLiteral("плывёт") << true;
        QTest::newRow("е for ё") << QStringLiteral("плывет") << true;
        QTest::newRow("hyphenated") << QStringLiteral("серо-зелёный") << true;
        QTest::newRow("particle") << QStringLiteral("кто-то") << true;
        QTest::newRow("particle run together") << QStringLiteral("ктото") << false;
        QTest::newRow("misspelt") << QStringLiteral("дремлед") << false;
        QTest::newRow("lacking: барсучок") << QStringLiteral("барсучок") << false;
    }
    void systemDictionary()
    {
        QFETCH(QString, word);
        QFETCH(bool, known);
        static const Dictionary dictionary; // loaded once for all rows
        QVERIFY2(dictionary.status() == Dictionary::Status::Loaded,
                 "the Russian dictionary is missing: install hunspell-ru");
        QCOMPARE(dictionary.knows(word), known);
    }

    // Every word of the base as it ships is known to the dictionary or listed
    // in its Spelling.txt.
    void shippedBaseIsSpelledRight()
    {
        const QString dataDir = QStringLiteral(VELLICOR_SHIPPED_DATA);
        QStringList names;
        const QFileInfoList files =
            QDir(phraseFolderPath(dataDir))
                .entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files)
            names.append(file.completeBaseName());
        QVERIFY(!names.isEmpty());
        const SpellingReport report = checkSpelling(dataDir, names);
        QVERIFY2(report.status == SpellingReport::Status::Checked,
                 qPrintable(spellingText(report)));
        QVERIFY2(report.unknownCount == 0, qPrintable(spellingText(report)));
    }
};

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
