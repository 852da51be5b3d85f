// SPDX-License-Identifier: GPL-3.0-or-later

#include "candidate.h"
#include "codepage.h"
#include "composer.h"
#include "datafolder.h"
#include "exactdraw.h"
#include "linesoracle.h"
#include "meter.h"
#include "peakmemory.h"
#include "templatefit.h"

#include <QHash>
#include <QTest>

#include <cmath>

using namespace Vellicor;

namespace {

// Vowels: A тихо 2, дремлет 2, спит 1, Старый пёс 3; B кот 1, лис 1, осень 2, ёж 1, тсс 0,
// старый дом 3; C ветер качает сосну 7, листья 2, падает лист 3, листья падают в реку 7;
// D осенний туман 5, снег 1, вечер 2, роса на траве 5. E is empty.
void writeBase(const DataFolder &data)
{
    data.writePhraseLines(QStringLiteral("A"),
                          {QStringLiteral("Тихо"), QStringLiteral("дремлет"),
                           QStringLiteral("спит"), QStringLiteral("Старый пёс")});
    data.writePhraseLines(QStringLiteral("B"),
                          {QStringLiteral("кот"), QStringLiteral("лис"), QStringLiteral("осень"),
                           QStringLiteral("ёж"), QStringLiteral("тсс"),
                           QStringLiteral("старый дом")});
    data.writePhraseLines(QStringLiteral("C"),
                          {QStringLiteral("ветер качает сосну"), QStringLiteral("листья"),
                           QStringLiteral("падает лист"), QStringLiteral("листья падают в реку")});
    data.writePhraseLines(QStringLiteral("D"),
                          {QStringLiteral("осенний туман"), QStringLiteral("снег"),
                           QStringLiteral("вечер"), QStringLiteral("роса на траве")});
    data.writePhrases(QStringLiteral("E"), {});
}

QStringList linesOf(const DataFolder &data, const QString &name)
{
    QFile file(data.filePath(QStringLiteral("DBFiles/") + name + QStringLiteral(".txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringList lines;
    for (QByteArrayView line : splitLines(bytes))
        lines.append(fromWindows1251(line));
    return lines;
}

// A draw as the line numbers of its slots, "2 1 3 1"; 0 for an empty file.
QString keyOf(const QList<SlotDraw> &draws)
{
    QStringList numbers;
    for (const SlotDraw &draw : draws)
        numbers.append(QString::number(draw.line));
    return numbers.join(u' ');
}

// Every passing draw of the template, tried through the core: its poem by its key.
QHash<QString, QString> passingDraws(const DataFolder &data, const QString &text)
{
    const QStringList names = templateShape(text).slots;
    QList<QStringList> choices;
    for (const QString &name : names)
        choices.append(linesOf(data, name));
    QHash<QString, QString> passing;
    QList<qsizetype> pick(names.size(), 0);
    for (;;) {
        qsizetype draw = 0;
        QList<SlotDraw> draws;
        QString candidate;
        expandTemplate(
            text,
            [&](const QString &name, QString *phrase) {
                const QStringList &lines = choices[draw];
                *phrase = lines.isEmpty() ? QString() : lines[pick[draw]];
                draws.append({name, lines.isEmpty() ? 0 : pick[draw] + 1, *phrase});
                ++draw;
                return true;
            },
            &candidate);
        if (CheckHokku(candidate))
            passing.insert(keyOf(draws), candidate);
        qsizetype i = 0;
        while (i < pick.size() && ++pick[i] >= choices[i].size())
            pick[i++] = 0;
        if (i == pick.size())
            return passing;
    }
}

// The chi-square value past which a fit is refused at significance 0.001
// (Wilson and Hilferty's approximation, within a few per cent here).
double criticalChiSquare(int freedom)
{
    const double z = 3.090; // the normal quantile of 0.999
    const double k = freedom;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}

} // namespace

class TestExactDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Drawn poems against every passing draw counted by brute force: each must
    // come up equally often, and each poem is the one the core builds from its draw.
    void everyPassingDrawEquallyLikely_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("size"); // passing draws: line by line
        QTest::newRow("one slot a line and two")
            << QStringLiteral("{A} {B}/{C}/{D}.") << qsizetype(3 * 2 * 2);
        QTest::newRow("a file named twice, drawn each time")
            << QStringLiteral("{A} {B}/{C} {B}/{D} {B}") << qsizetype(3 * 3 * 3);
        QTest::newRow("an empty file in the line")
            << QStringLiteral("{B} {A} {E}/{C}/{D}.") << qsizetype(3 * 2 * 2);
    }
    void everyPassingDrawEquallyLikely()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, size);
        DataFolder data;
        writeBase(data);
        const QHash<QString, QString> passing = passingDraws(data, text);
        QCOMPARE(passing.size(), size);

        constexpr int kPoems = 6000;
        RandomSource random(20261223);
        QHash<QString, int> seen;
        for (int i = 0; i < kPoems; ++i) {
            const ExactDraw drawn = drawExact(data.path(), text, random);
            QCOMPARE(drawn.status, ExactDraw::Status::Accepted);
            QCOMPARE(drawn.passing.value, WideCount(passing.size()));
            const QString key = keyOf(drawn.draws);
            // The first candidate always passes, and it is the core's own poem for that draw.
            QVERIFY2(passing.contains(key), qPrintable(key));
            QCOMPARE(drawn.poem, passing.value(key));
            ++seen[key];
        }
        const double expected = double(kPoems) / double(passing.size());
        double chi = 0;
        for (const QString &key : passing.keys())
            chi += std::pow(seen.value(key) - expected, 2) / expected;
        const double critical = criticalChiSquare(int(passing.size()) - 1);
        QVERIFY2(chi < critical, qPrintable(QStringLiteral("chi-square %1 over %2 draws, limit %3")
                                                .arg(chi)
                                                .arg(passing.size())
                                                .arg(critical)));
    }

    // The same against the poems of the checked run itself (two samples).
    void agreesWithTheCheckedRun()
    {
        const QString text = QStringLiteral("{A} {B}/{C}/{D}.");
        DataFolder data;
        writeBase(data);
        data.writeTemplates(DataFolder::cp1251(QStringLiteral("1") + text));
        const QHash<QString, QString> passing = passingDraws(data, text);

        constexpr int kPoems = 1000;
        RandomSource runRandom(7);
        Composer composer(data.path(), runRandom);
        DataError error;
        QVERIFY(composer.LoadTemplate(1, error));
        RandomSource exactRandom(11);
        QHash<QString, int> run;
        QHash<QString, int> exact;
        for (int i = 0; i < kPoems; ++i) {
            const GenerationResult result = composer.Generate(true, [] { return true; });
            QCOMPARE(result.status, GenerationResult::Status::Accepted);
            ++run[keyOf(composer.lastDraws())];
            ++exact[keyOf(drawExact(data.path(), text, exactRandom).draws)];
        }
        // Equal sample sizes: the sum of (a - b)^2 / (a + b) is chi-square.
        double chi = 0;
        for (const QString &key : passing.keys()) {
            const double a = run.value(key);
            const double b = exact.value(key);
            if (a + b > 0)
                chi += (a - b) * (a - b) / (a + b);
        }
        QVERIFY(run.size() <= passing.size());
        const double critical = criticalChiSquare(int(passing.size()) - 1);
        QVERIFY2(chi < critical,
                 qPrintable(QStringLiteral("chi-square %1, limit %2").arg(chi).arg(critical)));
    }

    void sameSeedSamePoems()
    {
        DataFolder data;
        writeBase(data);
        const QString text = QStringLiteral("{A} {B}/{C}/{D}.");
        RandomSource first(42);
        RandomSource second(42);
        QStringList a;
        QStringList b;
        for (int i = 0; i < 50; ++i) {
            a.append(drawExact(data.path(), text, first).poem);
            b.append(drawExact(data.path(), text, second).poem);
        }
        QCOMPARE(a, b);
        QVERIFY(QSet<QString>(a.begin(), a.end()).size() > 1);
    }

    void draws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("draws"); // name:line of every slot
        // Line 2 makes 7 of тсс and a seven, or of старый дом and падает лист.
        QTest::newRow("only lines of fitting counts")
            << QStringLiteral("{D}/{B} {C}/{D}.")
            << QStringLiteral("D:1 B:5 C:1 D:1|D:1 B:5 C:1 D:4|D:4 B:5 C:1 D:1|D:4 B:5 C:1 D:4|"
                              "D:1 B:5 C:4 D:1|D:1 B:5 C:4 D:4|D:4 B:5 C:4 D:1|D:4 B:5 C:4 D:4|"
                              "D:1 B:6 C:3 D:1|D:1 B:6 C:3 D:4|D:4 B:6 C:3 D:1|D:4 B:6 C:3 D:4");
        QTest::newRow("an empty file gives line 0")
            << QStringLiteral("{E}{D}/{C}/{E}{D}")
            << QStringLiteral("E:0 D:1 C:1 E:0 D:1|E:0 D:1 C:1 E:0 D:4|"
                              "E:0 D:4 C:1 E:0 D:1|E:0 D:4 C:1 E:0 D:4|"
                              "E:0 D:1 C:4 E:0 D:1|E:0 D:1 C:4 E:0 D:4|"
                              "E:0 D:4 C:4 E:0 D:1|E:0 D:4 C:4 E:0 D:4");
    }
    void draws()
    {
        QFETCH(QString, text);
        QFETCH(QString, draws);
        DataFolder data;
        writeBase(data);
        const QStringList allowed = draws.split(u'|');
        RandomSource random(3);
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const ExactDraw drawn = drawExact(data.path(), text, random);
            QCOMPARE(drawn.status, ExactDraw::Status::Accepted);
            QStringList parts;
            for (const SlotDraw &draw : drawn.draws) {
                parts.append(QStringLiteral("%1:%2").arg(draw.name).arg(draw.line));
                const QStringList lines = linesOf(data, draw.name);
                QCOMPARE(draw.phrase, draw.line == 0 ? QString() : lines[draw.line - 1]);
            }
            const QString key = parts.join(u' ');
            QVERIFY2(allowed.contains(key), qPrintable(key));
            seen.insert(key);
        }
        QCOMPARE(seen.size(), allowed.size());
    }

    void neverPasses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("line"); // of the first reason
        const auto k = [](TemplateReason::Kind kind) { return int(kind); };
        QTest::newRow("a line that cannot reach")
            << QStringLiteral("{A}/{C}/{D}") << QList<int>{k(TemplateReason::Kind::LineCannotReach)}
            << 1;
        QTest::newRow("two lines") << QStringLiteral("{D}/{C}")
                                   << QList<int>{k(TemplateReason::Kind::WrongLineCount)} << 0;
        QTest::newRow("only the empty file") << QStringLiteral("{D}/{E}/{D}")
                                             << QList<int>{k(TemplateReason::Kind::LineCannotReach),
                                                           k(TemplateReason::Kind::EmptySlotFile)}
                                             << 2;
    }
    void neverPasses()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, kinds);
        QFETCH(int, line);
        DataFolder data;
        writeBase(data);
        RandomSource random(1);
        const ExactDraw drawn = drawExact(data.path(), text, random);
        QCOMPARE(drawn.status, ExactDraw::Status::NeverPasses);
        QCOMPARE(drawn.passing.value, WideCount(0));
        QVERIFY(drawn.poem.isEmpty());
        QList<int> got;
        for (const TemplateReason &reason : drawn.reasons)
            got.append(int(reason.kind));
        QCOMPARE(got, kinds);
        QCOMPARE(drawn.reasons.front().line, line);
    }

    void failsOnAFileItCannotRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("missing") << QStringLiteral("{A}/{GONE}/{D}")
                                 << QStringLiteral("DBFiles/GONE.txt")
                                 << int(DataError::Kind::FileMissing);
        // The first that a draw reaches is named, as the checked run would.
        QTest::newRow("two missing, the first named")
            << QStringLiteral("{A}/{C} {FIRST}/{SECOND}") << QStringLiteral("DBFiles/FIRST.txt")
            << int(DataError::Kind::FileMissing);
        QTest::newRow("a folder") << QStringLiteral("{DIR}/{C}/{D}")
                                  << QStringLiteral("DBFiles/DIR.txt")
                                  << int(DataError::Kind::IsFolder);
        QTest::newRow("a name with a NUL, even with no passing line")
            << QStringLiteral("{A") + QChar(0) + u'}'
            << QStringLiteral("DBFiles/A") + QChar(0) + QStringLiteral(".txt")
            << int(DataError::Kind::BadName);
    }
    void failsOnAFileItCannotRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(int, kind);
        DataFolder data;
        writeBase(data);
        data.writePhraseLines(QStringLiteral("../A"), {QStringLiteral("кот")});
        QVERIFY(QDir(data.filePath(QStringLiteral("DBFiles"))).mkdir(QStringLiteral("DIR.txt")));
        RandomSource random(1);
        const ExactDraw drawn = drawExact(data.path(), text, random);
        QCOMPARE(drawn.status, ExactDraw::Status::Failed);
        QCOMPARE(int(drawn.error.kind), kind);
        QCOMPARE(drawn.error.path, data.filePath(path));
        QVERIFY(drawn.poem.isEmpty());
    }

    void memoryDoesNotGrowWithTheFile()
    {
        // Four million empty lines: what is kept of a file for the second
        // reading must not be a byte a line.
        constexpr qsizetype kLines = 4'000'000;
        DataFolder data;
        writeBase(data);
        data.writePhrases(QStringLiteral("HUGE"), QByteArray(kLines, '\n'));
        const QString text = QStringLiteral("{HUGE}{D}/{C}/{D}");
        RandomSource random(9);
        PeakMemory peak;
        QVERIFY2(peak.start(), "resetting the peak resident size needs /proc/self/clear_refs");
        const ExactDraw drawn = drawExact(data.path(), text, random);
        const qint64 grown = peak.grownKib();
        QCOMPARE(drawn.status, ExactDraw::Status::Accepted);
        QVERIFY(drawn.draws[0].line >= 1 && drawn.draws[0].line <= kLines);
        QVERIFY2(grown < 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    }

    // Counts past 128 bits: the choice falls back to chances, and still passes.
    void saturatedCountsStillPass()
    {
        DataFolder data;
        QString line;
        for (int i = 0; i < 200; ++i)
            line += QStringLiteral("{Z}");
        data.writePhraseLines(QStringLiteral("Z"),
                              {QString(), QStringLiteral("б"), QStringLiteral("а")});
        writeBase(data);
        const QString text = line + QStringLiteral("{D}/{C}/{D}");
        RandomSource random(5);
        for (int i = 0; i < 20; ++i) {
            const ExactDraw drawn = drawExact(data.path(), text, random);
            QCOMPARE(drawn.status, ExactDraw::Status::Accepted);
            QVERIFY(drawn.passing.isSaturated());
            QVERIFY2(CheckHokku(drawn.poem), qPrintable(drawn.poem));
            QCOMPARE(drawn.draws.size(), 203);
        }
    }
};

QTEST_GUILESS_MAIN(TestExactDraw)
#include "tst_exactdraw.moc"
