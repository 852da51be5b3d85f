// SPDX-License-Identifier: GPL-3.0-or-later

#include "datafolder.h"
#include "ratings.h"
#include "ratingstats.h"

#include <QTest>

#include <sys/stat.h>

using namespace Vellicor;

// Checks the ratings log from its text form up to the scores worked out of it. Judgments are
// formatted, parsed back, read from files, appended and undone, and also imported from poems with
// their explanation lines. The later tests build a small phrase base on disk, check it, and
// summarize a list of judgments against it, comparing the counts, stale entries and ranking with
// figures worked out by hand. Tests that need files make their own temporary folder, so none
// depends on what another left behind.
Q_DECLARE_METATYPE(Vellicor::Judgment)
Q_DECLARE_METATYPE(Vellicor::RatingsFault::Kind)

namespace {

RatedPhrase phrase(const QString &file, qsizetype line, const QString &text)
{
    return RatedPhrase{file, line, text};
}

Judgment judgment(Mark mark, int templateNo, const QList<RatedPhrase> &phrases)
{
    return Judgment{mark, templateNo, phrases};
}

// A failed check in here returns from this helper alone: the test is marked as failed, but the
// caller goes on. The file is closed when the QFile goes out of scope, so the bytes are on hand
// for whoever opens the path next.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Opens the path afresh, so it sees what a writer that is still open has already passed on to the
// file. A file that can't be opened gives the same empty result as an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A and B of ten phrases each, a0..a9 and b0..b9, on lines 1 to 10.
void writeTwoFiles(const DataFolder &data)
{
    // A fills two places of the template, which is why a poem can hold the same phrase of A twice.
    data.writeTemplates("1{A}/{B}/{A}.\r\n");
    for (const QString &name : {QStringLiteral("A"), QStringLiteral("B")}) {
        QStringList lines;
        for (int i = 0; i < 10; ++i)
            lines.append(name.toLower() + QString::number(i));
        data.writePhraseLines(name, lines);
    }
}

RatedPhrase a(int i)
{
    return phrase(QStringLiteral("A"), i + 1, QStringLiteral("a%1").arg(i));
}
RatedPhrase b(int i)
{
    return phrase(QStringLiteral("B"), i + 1, QStringLiteral("b%1").arg(i));
}

// Gives the place in the order, 0 for the top, or -1 when the phrase isn't ranked. Zero is a real
// rank, so test the result against -1 and not as true or false.
qsizetype rankOf(const RatingsSummary &summary, const QList<PhraseIndex> &order,
                 const QString &text)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (summary.at(order[i]).text == text)
            return i;
    }
    return -1;
}

// The first exact match, case included, or null. The pointer leads into the summary, which has to
// outlive it and stay unchanged.
const PhraseRating *find(const RatingsSummary &summary, const QString &text)
{
    for (const FileRatings &file : summary.files)
        for (const PhraseRating &p : file.phrases)
            if (p.text == text)
                return &p;
    return nullptr;
}

} // namespace

class TestRatings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<Judgment>("judgment");
        QTest::newRow("plain") << judgment(
            Mark::Absurd, 3,
            {phrase(QStringLiteral("KAK"), 12, QStringLiteral("под смех")),
             phrase(QStringLiteral("ON"), 40, QStringLiteral("старый соловей"))});
        QTest::newRow("every mark: keeper")
            << judgment(Mark::Keeper, 1, {phrase(QStringLiteral("A"), 1, QStringLiteral("x"))});
        QTest::newRow("every mark: grammar")
            << judgment(Mark::Grammar, 7, {phrase(QStringLiteral("A"), 1, QStringLiteral("x"))});
        // Tab parts the fields and LF ends the line, so both must be escaped in names as well as
        // texts. The text also has a backslash followed by the letter t, which must come back as
        // two characters and not as a tab, and it ends in a backslash. 32767 is the highest line
        // number taken; badLines has 32768 refused.
        QTest::newRow("tab, backslash, CR and LF in text and name") << judgment(
            Mark::Flat, 2,
            {phrase(QStringLiteral("su\tb/N\\A"), 32767, QStringLiteral("a\tb\\c\\t\rd\ne\\")),
             phrase(QStringLiteral("B"), 2, QStringLiteral("#not a comment"))});
        QTest::newRow("an empty file's draw and an empty phrase")
            << judgment(Mark::Flat, 5,
                        {phrase(QStringLiteral("EMPTY"), 0, QString()),
                         phrase(QStringLiteral("B"), 3, QString())});
        // Written like A.txt:1, this source is a:b.txt:3.txt:9, so the name can't be cut off at
        // the first colon or the first ".txt:".
        QTest::newRow("a colon in the slot name") << judgment(
            Mark::Absurd, 4, {phrase(QStringLiteral("a:b.txt:3"), 9, QStringLiteral("z"))});
    }
    void roundTrip()
    {
        QFETCH(Judgment, judgment);
        const QByteArray line = formatJudgment(judgment);
        QVERIFY(line.endsWith('\n'));
        // One LF in all, the last byte, shows that line breaks inside a text were escaped; a raw
        // one would split the judgment in two when the file is read.
        QCOMPARE(line.count('\n'), 1);
        Judgment back;
        RatingsFault fault;
        // The parser takes a line without its terminator, so the LF is cut off first.
        QVERIFY(parseJudgment(line.chopped(1), &back, &fault));
        QVERIFY(!fault.isSet());
        QCOMPARE(back, judgment);

        // And through a file, among lines left for people.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ratings.txt"));
        writeFile(path, "# judged by hand\n\n" + line + line);
        const RatingsRead read = readRatings(path);
        QVERIFY(read.ok());
        // The same line twice gives two judgments, as repeats are not merged. The extra
        // parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(read.judgments, (QList<Judgment>{judgment, judgment}));
    }

    // A line is a mark, a template number and then pairs of source and text, all parted by tabs.
    // The text column is the field the fault should quote, empty where the field is absent or
    // can't be decoded.
    void badLines_data()
    {
        using Kind = RatingsFault::Kind;
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown mark")
            << QByteArray("good\t1\tA.txt:1\tx") << Kind::UnknownMark << QStringLiteral("good");
        QTest::newRow("a mark in capitals")
            << QByteArray("Absurd\t1\tA.txt:1\tx") << Kind::UnknownMark << QStringLiteral("Absurd");
        QTest::newRow("a mark alone") << QByteArray("absurd") << Kind::BadTemplate << QString();
        QTest::newRow("template 0")
            << QByteArray("flat\t0\tA.txt:1\tx") << Kind::BadTemplate << QStringLiteral("0");
        // 0 and 8 lie just outside the range; the grammar row of roundTrip has 7 accepted.
        QTest::newRow("template past the last")
            << QByteArray("flat\t8\tA.txt:1\tx") << Kind::BadTemplate << QStringLiteral("8");
        // QString::toInt would read this as 1, so the sign has to be refused separately.
        QTest::newRow("template with a sign")
            << QByteArray("flat\t+1\tA.txt:1\tx") << Kind::BadTemplate << QStringLiteral("+1");
        QTest::newRow("no phrase") << QByteArray("flat\t1") << Kind::NoPhrases << QString();
        // Five fields leave the second source without its pair, and the fault quotes that source,
        // not the complete pair before it.
        QTest::newRow("a source without text") << QByteArray("flat\t1\tA.txt:1\tx\tB.txt:2")
                                               << Kind::MissingText << QStringLiteral("B.txt:2");
        QTest::newRow("not a source")
            << QByteArray("flat\t1\tA:1\tx") << Kind::BadSource << QStringLiteral("A:1");
        QTest::newRow("no line number")
            << QByteArray("flat\t1\tA.txt\tx") << Kind::BadSource << QStringLiteral("A.txt");
        QTest::newRow("a line past the limit") << QByteArray("flat\t1\tA.txt:32768\tx")
                                               << Kind::BadSource << QStringLiteral("A.txt:32768");
        QTest::newRow("a negative line")
            << QByteArray("flat\t1\tA.txt:-1\tx") << Kind::BadSource << QStringLiteral("A.txt:-1");
        QTest::newRow("an unknown escape")
            << QByteArray("flat\t1\tA.txt:1\tx\\q") << Kind::BadEscape << QStringLiteral("x\\q");
        QTest::newRow("a backslash at the end")
            << QByteArray("flat\t1\tA.txt:1\tx\\") << Kind::BadEscape << QStringLiteral("x\\");
        // 0xEA opens a three-byte sequence in UTF-8, but 0xEE is no continuation byte, so decoding
        // fails at once.
        QTest::newRow("Windows-1251, not UTF-8")
            << QByteArray("flat\t1\tA.txt:1\t\xea\xee\xf2") << Kind::NotUtf8 << QString();
    }
    void badLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(RatingsFault::Kind, kind);
        QFETCH(QString, text);
        Judgment judgment;
        RatingsFault fault;
        QVERIFY(!parseJudgment(line, &judgment, &fault));
        QCOMPARE(fault.kind, kind);
        QCOMPARE(fault.text, text);

        // In a file, the line is named, counting the lines for people too.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ratings.txt"));
        writeFile(path, "# header\n" + formatJudgment(::judgment(Mark::Flat, 1, {a(1)})) + "\n" +
                            line + "\n" + formatJudgment(::judgment(Mark::Flat, 1, {a(2)})));
        const RatingsRead read = readRatings(path);
        QCOMPARE(read.fault.kind, kind);
        QCOMPARE(read.fault.line, 4);
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("kind");
        QTest::newRow("missing") << QStringLiteral("missing") << int(DataError::Kind::FileMissing);
        QTest::newRow("a folder") << QStringLiteral("folder") << int(DataError::Kind::IsFolder);
        // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody
        // does here, so a reader that didn't look at the file type first would hang the test.
        QTest::newRow("a FIFO, not waited for")
            << QStringLiteral("fifo") << int(DataError::Kind::NotRegularFile);
    }
    void unreadableFiles()
    {
        QFETCH(QString, what);
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ratings.txt"));
        if (what == QLatin1StringView("folder"))
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ratings.txt")));
        if (what == QLatin1StringView("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(int(readRatings(path).error.kind), kind);
        if (what == QLatin1StringView("missing"))
            return; // the writer makes it
        // For a folder or a FIFO the writer must give the same kind of error as the reader did.
        RatingsWriter writer(path);
        DataError error;
        QVERIFY(!writer.open(error));
        QCOMPARE(int(error.kind), kind);
    }

    // The file starts with a comment and a judgment from before, so opening must keep what is
    // there. Undo then takes back the newest append first, and stops at the point where this
    // writer began.
    void writerAppendsAndUndoes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ratings.txt"));
        const QByteArray earlier =
            "# from before\n" + formatJudgment(judgment(Mark::Flat, 1, {a(0)}));
        writeFile(path, earlier);
        RatingsWriter writer(path);
        DataError error;
        QVERIFY(writer.open(error));
        const QByteArray first = formatJudgment(judgment(Mark::Absurd, 1, {a(1), b(1)}));
        const QByteArray second = formatJudgment(judgment(Mark::Keeper, 1, {a(2), b(2)}));
        QVERIFY(writer.append(first, error));
        QCOMPARE(readFile(path), earlier + first); // at once, not at the end of the run
        QVERIFY(writer.append(second, error));
        QVERIFY(writer.undo(error));
        QCOMPARE(readFile(path), earlier + first);
        QVERIFY(writer.undo(error));
        QCOMPARE(readFile(path), earlier);
        // Only this run's judgments are taken back.
        QVERIFY(!writer.undo(error));
        // False with no error set means there was nothing left to undo, which a caller can tell
        // from an undo that failed.
        QVERIFY(!error.isSet());
        QCOMPARE(readFile(path), earlier);
    }

    void explainedImport_data()
    {
        using Kind = RatingsFault::Kind;
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<Judgment>>("judgments");
        QTest::addColumn<Kind>("fault");
        QTest::addColumn<int>("line");
        // The poem takes six lines, three of verse and three of explanation, which the fault lines
        // below rely on. Phrases come from the explanation, as the capital in «Тихо» shows. The
        // inner marks of «Ветер «качает» сосну» belong to the phrase, so its first » must not end
        // it, while on the line above the first » does, with another source after it.
        const QByteArray poem =
            QStringLiteral("тихо дремлет кот\n"
                           "ветер качает сосну\n"
                           "осенний туман.\n"
                           "# 1: 5 гласных  A.txt:12 «Тихо дремлет»  B.txt:3 «кот»\n"
                           "# 2: 6 гласных, нужно 7  C.txt:1 «Ветер «качает» сосну»\n"
                           "# 3: 5 гласных  D.txt:0 «»\n")
                .toUtf8();
        const QList<RatedPhrase> phrases = {
            phrase(QStringLiteral("A"), 12, QStringLiteral("Тихо дремлет")),
            phrase(QStringLiteral("B"), 3, QStringLiteral("кот")),
            phrase(QStringLiteral("C"), 1, QStringLiteral("Ветер «качает» сосну")),
            phrase(QStringLiteral("D"), 0, QString())};
        // The mark line may end in CR LF and may lack the space after the equals sign. The sources
        // of all three explanation lines join into one judgment: two, one and one make four
        // phrases.
        QTest::newRow("two poems, blank lines and CR LF")
            << "= absurd 3\r\n" + poem + "\n\n=keeper 1\n" + poem
            << QList<Judgment>{judgment(Mark::Absurd, 3, phrases),
                               judgment(Mark::Keeper, 1, phrases)}
            << Kind::None << 0;
        QTest::newRow("a poem without a mark") << poem << QList<Judgment>{} << Kind::NoMark << 1;
        QTest::newRow("two poems under one mark")
            << "= flat 2\n" + poem + poem << QList<Judgment>{} << Kind::NoMark << 8;
        QTest::newRow("an unknown mark")
            << "= nice 2\n" + poem << QList<Judgment>{} << Kind::BadMarkLine << 1;
        QTest::newRow("no template")
            << "= flat\n" + poem << QList<Judgment>{} << Kind::BadMarkLine << 1;
        QTest::newRow("a mark with no explanation") << "= flat 2\n" + poem + "= flat 2\nтихо\n"
                                                    << QList<Judgment>{} << Kind::NoSource << 8;
        QTest::newRow("an explanation line that is not one")
            << "= flat 2\n" + poem + "= flat 2\n# 1: 5 гласных  A.txt «x»\n"
            << QList<Judgment>{} << Kind::BadSource << 9;
    }
    void explainedImport()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<Judgment>, judgments);
        QFETCH(RatingsFault::Kind, fault);
        QFETCH(int, line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("poems.txt"));
        writeFile(path, text);
        const RatingsRead read = readExplainedRatings(path);
        QCOMPARE(read.fault.kind, fault);
        QCOMPARE(read.fault.line, qsizetype(line));
        // What a failed read leaves in judgments is not pinned down.
        if (fault == RatingsFault::Kind::None)
            QCOMPARE(read.judgments, judgments);
    }

    // The base has moved, lost or kept each judged phrase.
    void judgmentsAgainstAnEditedBase_data()
    {
        QTest::addColumn<QStringList>("aLines"); // A.txt after the edit
        QTest::addColumn<qsizetype>("stale");
        QTest::addColumn<qsizetype>("stalePhrases");
        QTest::addColumn<qsizetype>("a1Line"); // where «a1» is now, 0 when gone
        QTest::addColumn<qsizetype>("a1Poems");
        QTest::addColumn<qsizetype>("b1Poems");
        QTest::addColumn<qsizetype>("neverJudged");
        const QStringList same = {QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("a2")};
        QTest::newRow("unchanged") << same << qsizetype(0) << qsizetype(0) << qsizetype(2)
                                   << qsizetype(2) << qsizetype(3) << qsizetype(0 + 9);
        QTest::newRow("a moved line, and a repeat that is the same phrase")
            << QStringList{QStringLiteral("new"), QStringLiteral("a2"), QStringLiteral("a0"),
                           QStringLiteral("a1"), QStringLiteral("a1")}
            << qsizetype(0) << qsizetype(0) << qsizetype(4) << qsizetype(2) << qsizetype(3)
            << qsizetype(1 + 9);
        // Two of the three poems held a1, so two judgments are stale over one phrase. Stale poems
        // drop out of the other phrases' counts too: b1 falls from 3 poems to 1, and a0, judged in
        // a stale poem alone, counts as never judged again.
        QTest::newRow("a removed phrase makes its judgments stale")
            << QStringList{QStringLiteral("a0"), QStringLiteral("a2")} << qsizetype(2)
            << qsizetype(1) << qsizetype(0) << qsizetype(0) << qsizetype(1) << qsizetype(1 + 9);
        QTest::newRow("a phrase changed in case is another phrase")
            << QStringList{QStringLiteral("a0"), QStringLiteral("A1"), QStringLiteral("a2")}
            << qsizetype(2) << qsizetype(1) << qsizetype(0) << qsizetype(0) << qsizetype(1)
            << qsizetype(2 + 9);
    }
    void judgmentsAgainstAnEditedBase()
    {
        QFETCH(QStringList, aLines);
        QFETCH(qsizetype, stale);
        QFETCH(qsizetype, stalePhrases);
        QFETCH(qsizetype, a1Line);
        QFETCH(qsizetype, a1Poems);
        QFETCH(qsizetype, b1Poems);
        QFETCH(qsizetype, neverJudged);
        DataFolder data;
        writeTwoFiles(data);
        // Replaces the ten lines of A, while B keeps all of its own.
        data.writePhraseLines(QStringLiteral("A"), aLines);
        // Judged when A was a0, a1, a2: a1 twice (once twice in one poem), b1 three times.
        const QList<Judgment> judgments = {
            judgment(Mark::Absurd, 1, {a(1), b(1), a(1)}),
            judgment(Mark::Flat, 1, {a(1), b(1), a(0)}),
            judgment(Mark::Keeper, 1, {a(2), b(1), phrase(QStringLiteral("EMPTY"), 0, {})}),
        };
        const RatingsSummary summary = summarizeRatings(checkBase(data.path()), judgments);
        QCOMPARE(summary.judgments, 3);
        // The totals stay the same in every row, so stale judgments are counted here as well.
        // Together with the check of a1 below, this fixes the order as keeper, absurd, flat,
        // grammar, or with the middle two swapped.
        QCOMPARE(summary.marks, (MarkCounts{1, 1, 1, 0}));
        QCOMPARE(summary.stale, stale);
        QCOMPARE(summary.stalePhrases, stalePhrases);
        QCOMPARE(summary.neverJudged, neverJudged);
        const PhraseRating *a1 = find(summary, QStringLiteral("a1"));
        QCOMPARE(a1 ? a1->line : 0, a1Line);
        QCOMPARE(a1 ? a1->poems : 0, a1Poems);
        QCOMPARE(find(summary, QStringLiteral("b1"))->poems, b1Poems);
        // The absurd poem holds a1 twice but adds one to its marks, as a phrase counts once a
        // poem.
        if (a1)
            QCOMPARE(a1->marks, (MarkCounts{0, 1, 1, 0}));
    }

    void ranking_data()
    {
        QTest::addColumn<bool>("keepers"); // the same with keepers for absurd poems
        QTest::newRow("bad poems") << false;
        QTest::newRow("keepers") << true;
    }
    void ranking()
    {
        QFETCH(bool, keepers);
        const Mark marked = keepers ? Mark::Keeper : Mark::Absurd;
        DataFolder data;
        writeTwoFiles(data);
        // b9 stands in all 21 marked poems, b0..b8 only in flat ones; a0..a8
        // are in both alike, a9 in one marked poem only.
        QList<Judgment> judgments;
        // Each step puts the same phrase of A into one marked and one flat poem, so a0 to a8 gain
        // no lean either way. With the extra poem below, both files have 21 marked places of 41.
        for (int i = 0; i < 20; ++i) {
            judgments.append(judgment(marked, 1, {a(i % 9), b(9)}));
            judgments.append(judgment(Mark::Flat, 1, {a(i % 9), b(i % 9)}));
        }
        judgments.append(judgment(marked, 1, {a(9), b(9)}));
        const RatingsSummary summary = summarizeRatings(checkBase(data.path()), judgments);
        const QList<PhraseIndex> &order = keepers ? summary.kept : summary.blamed;
        // A pointer to member lets the same checks run on either score, matching the list chosen
        // above.
        double PhraseRating::*score =
            keepers ? &PhraseRating::keeperScore : &PhraseRating::badScore;

        QCOMPARE(summary.at(order.front()).text, QStringLiteral("b9"));
        // Seen once in a marked poem, a9 has the top raw rate of its file
        // but stays near the file's rate, below b9.
        const PhraseRating *a9 = find(summary, QStringLiteral("a9"));
        QCOMPARE(a9->poems, 1);
        // More than 0 also rules out -1, so a9 must be ranked, only not first.
        QVERIFY(rankOf(summary, order, QStringLiteral("a9")) > 0);
        QVERIFY(a9->*score < summary.at(order.front()).*score);
        // The beta mean at the file's rate, 21 marked of 41 places for A.
        const double rateA = 21.0 / 41.0;
        // Keeper and flat poems add nothing to the bad rate, so it is zero in the keepers row.
        QCOMPARE(summary.files[0].badRate, keepers ? 0.0 : rateA);
        // The score acts as if kPriorPoems more poems had been seen at the file's rate. If that
        // were 4, a9 would get (1 + 2.05) / 5, about 0.61, and b9 (21 + 2.05) / 25, about 0.92,
        // though both have a raw rate of 1.
        QCOMPARE(a9->*score, (1 + kPriorPoems * rateA) / (1 + kPriorPoems));
        const PhraseRating *b9 = find(summary, QStringLiteral("b9"));
        QCOMPARE(b9->*score, (21 + kPriorPoems * 21.0 / 41.0) / (21 + kPriorPoems));
        // Phrases in no marked poem are not ranked at all.
        QCOMPARE(rankOf(summary, order, QStringLiteral("b0")), -1);
        // All ten phrases of A were in a marked poem, and of B just b9.
        QCOMPARE(order.size(), 11);
    }
};

QTEST_GUILESS_MAIN(TestRatings)
#include "tst_ratings.moc"
