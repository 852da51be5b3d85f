// SPDX-License-Identifier: GPL-3.0-or-later

#include "basereport.h"
#include "candidate.h"
#include "codepage.h"
#include "datafolder.h"
#include "exactdraw.h"
#include "layout.h"
#include "linesoracle.h"
#include "meter.h"
#include "templatefit.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <cmath>

using namespace Vellicor;

namespace {

// What the shipped base must reach for every template.
constexpr double kShippedMinProbability = 0.05;
// Templates 2 and 6 end on «KAKIE ONI» without fillers, which only the few
// 2-vowel bird plurals complete, while ONI also carries template 7's long
// middle lines: their pass rate gives way (docs/phrase-base.md), but a poem
// still takes well under a hundred candidates.
constexpr double kShippedMinProbabilityOfKakieOni = 0.02;
constexpr WideCount kShippedMinCombinations = 1000000;
// Different phrases that can fill each place of a line in a passing poem: a
// line that is one slot alone needs enough of them that it seldom comes back
// within a few poems; a slot that shares its line varies with its partner.
constexpr qsizetype kShippedMinVarietyAlone = 100;
constexpr qsizetype kShippedMinVarietyShared = 15;

// Vowels: тихо 2, дремлет 2, спит 1 | кот 1, старый пёс 3, лис 1 |
// ветер качает сосну 7, листья 2 | осенний туман 5, снег 1, вечер 2.
void writeMeterBase(const DataFolder &data)
{
    data.writeTemplates(DataFolder::cp1251(QStringLiteral("1{A} {B}/{C}/{D}.\r\n"
                                                          "2{A}/{C}.\r\n"
                                                          "3{A}/{C}/{GONE}.\r\n"
                                                          "4{A}/{A}/{A}\r\n"
                                                          "5{B} {B} {B}/{C}/{D}.\r\n"
                                                          "7{E} {D}/{C}/{D}.\r\n")));
    data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("Тихо"), QStringLiteral("дремлет"),
                                                QStringLiteral("спит")});
    data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кот"), QStringLiteral("Старый пёс"),
                                                QStringLiteral("лис")});
    data.writePhraseLines(QStringLiteral("C"),
                          {QStringLiteral("Ветер качает сосну"), QStringLiteral("листья")});
    data.writePhraseLines(QStringLiteral("D"), {QStringLiteral("осенний туман"),
                                                QStringLiteral("снег"), QStringLiteral("вечер")});
    data.writePhrases(QStringLiteral("E"), {});
}

const PhraseFileReport *fileNamed(const BaseReport &report, const QString &name)
{
    for (const PhraseFileReport &file : report.files) {
        if (file.name == name)
            return &file;
    }
    return nullptr;
}

QString histogram(const PhraseFileReport &file)
{
    QStringList parts;
    for (auto it = file.vowels.cbegin(); it != file.vowels.cend(); ++it)
        parts.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    return parts.join(u' ');
}

// A reason's kind and figures in a few characters, for comparing in tables.
QString key(const TemplateReason &r)
{
    QStringList reach;
    for (qsizetype v : r.reachable)
        reach.append(QString::number(v));
    if (r.above)
        reach.append(QStringLiteral("+"));
    switch (r.kind) {
    case TemplateReason::Kind::NotInFile:
        return QStringLiteral("missing %1").arg(r.count);
    case TemplateReason::Kind::WrongLineCount:
        return QStringLiteral("lines %1").arg(r.count);
    case TemplateReason::Kind::LineCannotReach:
        return QStringLiteral("line %1 [%2] %3").arg(r.line).arg(reach.join(u' ')).arg(r.target);
    case TemplateReason::Kind::EmptySlotFile:
        return QStringLiteral("empty %1").arg(r.slot);
    case TemplateReason::Kind::SlotFileUnreadable:
        return QStringLiteral("unreadable %1 %2").arg(r.slot).arg(int(r.error.kind));
    case TemplateReason::Kind::MoreUnreadable:
        return QStringLiteral("more %1").arg(r.count);
    }
    return {};
}

QStringList keys(const QList<TemplateReason> &reasons)
{
    QStringList list;
    for (const TemplateReason &r : reasons)
        list.append(key(r));
    return list;
}

QList<int> kindsOf(const PhraseFileReport &file)
{
    QList<int> kinds;
    for (const FileFinding &f : file.findings) {
        if (f.kind != FindingKind::UnusedFile)
            kinds.append(int(f.kind));
    }
    return kinds;
}

// Every draw of a template tried in turn, each candidate built by the core and
// put to the meter check: what the report must agree with.
struct Enumerated
{
    WideCount passing = 0;
    WideCount total = 0;
    QList<WideCount> lineMeetsMeter;  // of the first three lines: draws where it has its vowels
    QList<QSet<QString>> usedPhrases; // of each draw: its lower-cased phrases in passing poems
};

Enumerated enumerate(const DataFolder &data, const QString &text)
{
    const QStringList names = templateShape(text).slots;
    QList<QStringList> choices;
    QList<bool> empty;
    for (const QString &name : std::as_const(names)) {
        QFile file(data.filePath(QStringLiteral("DBFiles/") + name + QStringLiteral(".txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        QStringList lines;
        for (QByteArrayView line : splitLines(bytes))
            lines.append(fromWindows1251(line));
        choices.append(lines.isEmpty() ? QStringList{QString()} : lines);
        empty.append(lines.isEmpty());
    }
    Enumerated result;
    result.lineMeetsMeter.fill(0, 3);
    result.usedPhrases.resize(names.size());
    QList<qsizetype> pick(names.size(), 0);
    for (;;) {
        qsizetype draw = 0;
        QString candidate;
        expandTemplate(
            text,
            [&](const QString &, QString *phrase) {
                *phrase = choices[draw][pick[draw]];
                ++draw;
                return true;
            },
            &candidate);
        ++result.total;
        const bool passes = CheckHokku(candidate);
        result.passing += passes;
        const QList<qsizetype> vowels = lineVowelCounts(candidate);
        for (qsizetype line = 0; line < 3 && line < vowels.size(); ++line)
            result.lineMeetsMeter[line] += vowels[line] == kMeter[line];
        for (qsizetype d = 0; passes && d < pick.size(); ++d) {
            if (!empty[d])
                result.usedPhrases[d].insert(choices[d][pick[d]].toLower());
        }
        qsizetype i = 0;
        while (i < pick.size() && ++pick[i] == choices[i].size())
            pick[i++] = 0;
        if (i == pick.size())
            return result;
    }
}

QByteArray randomPhrases(QRandomGenerator &random)
{
    // Vowels of both cases among consonants, Latin look-alikes and spaces, with
    // all three line ends; the vowel counts stay small so that poems happen.
    static const QString vowels = QStringLiteral("аоуыэяеёюиАОЁИ");
    static const QString others = QStringLiteral("бвкмнйь  oaeK");
    static const char *const ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    QByteArray bytes;
    const int lines = random.bounded(10) == 0 ? 0 : 2 + random.bounded(3);
    for (int i = 0; i < lines; ++i) {
        QString line;
        for (int v = 1 + random.bounded(5); v > 0; --v) {
            line += vowels[random.bounded(int(vowels.size()))];
            line += others[random.bounded(int(others.size()))];
        }
        bytes += DataFolder::cp1251(line);
        if (i + 1 < lines || random.bounded(2))
            bytes += ends[random.bounded(5)];
    }
    return bytes;
}

} // namespace

class TestBaseReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("combinations");
        QTest::addColumn<QString>("total");
        QTest::addColumn<double>("probability");
        QTest::addColumn<QString>("reachable");   // of each line, lines parted by "|"
        QTest::addColumn<QStringList>("reasons"); // as key() gives them
        const QString missing = QString::number(int(DataError::Kind::FileMissing));
        // Line 1 gives 5 only for тихо or дремлет with старый пёс: 2 of 9.
        QTest::newRow("1: fits") << 1 << QStringLiteral("2") << QStringLiteral("54") << 1.0 / 27
                                 << QStringLiteral("2 3 4 5|2 7|1 2 5") << QStringList{};
        QTest::newRow("2: two lines")
            << 2 << QStringLiteral("0") << QStringLiteral("6") << 0.0 << QStringLiteral("1 2|2 7")
            << QStringList{QStringLiteral("lines 2")};
        QTest::newRow("3: slot without a file")
            << 3 << QStringLiteral("0") << QStringLiteral("0") << 0.0 << QStringLiteral("1 2|2 7|")
            << QStringList{QStringLiteral("unreadable GONE ") + missing,
                           QStringLiteral("line 1 [1 2] 5")};
        QTest::newRow("4: never passes")
            << 4 << QStringLiteral("0") << QStringLiteral("27") << 0.0
            << QStringLiteral("1 2|1 2|1 2")
            << QStringList{QStringLiteral("line 1 [1 2] 5"), QStringLiteral("line 2 [1 2] 7"),
                           QStringLiteral("line 3 [1 2] 5")};
        // One старый пёс and two one-vowel phrases: 3 places x 1 x 2 x 2.
        QTest::newRow("5: one slot three times")
            << 5 << QStringLiteral("12") << QStringLiteral("162") << 2.0 / 27
            << QStringLiteral("3 5 7 9|2 7|1 2 5") << QStringList{};
        QTest::newRow("6: not in Templates.txt")
            << 6 << QStringLiteral("0") << QStringLiteral("0") << 0.0 << QString()
            << QStringList{QStringLiteral("missing 6")};
        // The empty file gives one "nothing": a factor of 1.
        QTest::newRow("7: empty file")
            << 7 << QStringLiteral("1") << QStringLiteral("18") << 1.0 / 18
            << QStringLiteral("1 2 5|2 7|1 2 5") << QStringList{};
    }
    void figures()
    {
        QFETCH(int, number);
        QFETCH(QString, combinations);
        QFETCH(QString, total);
        QFETCH(double, probability);
        QFETCH(QString, reachable);
        QFETCH(QStringList, reasons);
        DataFolder data;
        writeMeterBase(data);
        const BaseReport report = checkBase(data.path());
        QVERIFY(!report.error.isSet());
        QCOMPARE(report.templates.size(), 7);
        const TemplateReport &t = report.templates[number - 1];
        QCOMPARE(t.number, number);
        QCOMPARE(t.combinations.toString(), combinations);
        QCOMPARE(t.total.toString(), total);
        QCOMPARE(t.canPass(), probability > 0);
        QVERIFY2(std::abs(t.probability - probability) < 1e-15,
                 qPrintable(QString::number(t.probability)));
        if (probability > 0) {
            QVERIFY(std::abs(t.expectedCandidates - 1 / probability) < 1e-9);
            // The question comes when the first 1000 candidates all fail.
            QVERIFY(std::abs(t.questionProbability / std::pow(1 - probability, 1000) - 1) < 1e-9);
        } else {
            QVERIFY(std::isinf(t.expectedCandidates));
            QCOMPARE(t.questionProbability, 1.0);
        }
        QStringList lines;
        for (const TemplateLine &line : t.lines) {
            QStringList values;
            for (qsizetype v : line.reachable)
                values.append(QString::number(v));
            lines.append(values.join(u' '));
        }
        QCOMPARE(lines.join(u'|'), reachable);
        QCOMPARE(keys(t.reasons), reasons);
        if (t.number == 3)
            QVERIFY(t.reasons.front().error.path.endsWith(QStringLiteral("DBFiles/GONE.txt")));
        QVERIFY(!report.isGood());
    }

    void lineFigures()
    {
        DataFolder data;
        writeMeterBase(data);
        const TemplateReport t = checkBase(data.path()).templates[0];
        QCOMPARE(t.slotNames, (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                           QStringLiteral("C"), QStringLiteral("D")}));
        QCOMPARE(t.lines.size(), 3);
        QCOMPARE(t.lines[0].target, 5);
        QCOMPARE(t.lines[1].target, 7);
        QCOMPARE(t.lines[2].target, 5);
        QCOMPARE(t.lines[0].ways.toString(), QStringLiteral("2"));
        QCOMPARE(t.lines[0].total.toString(), QStringLiteral("9"));
        QCOMPARE(t.lines[2].ways.toString(), QStringLiteral("1"));
        QCOMPARE(t.lines[2].total.toString(), QStringLiteral("3"));
    }

    // The shape comes from the core's own candidate building.
    void shape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lines");
        QTest::newRow("plain") << QStringLiteral("{A} {B}/{C}/{D}.")
                               << QStringLiteral("{A}{B}|{C}|{D}");
        QTest::newRow("empty template") << QString() << QString();
        QTest::newRow("no slots") << QStringLiteral("a/b/c") << QStringLiteral("||");
        QTest::newRow("slash inside braces breaks after the phrase")
            << QStringLiteral("{A/}{B}") << QStringLiteral("{A/}|{B}");
        QTest::newRow("unclosed brace draws the last closed name")
            << QStringLiteral("{A}/{B") << QStringLiteral("{A}|{A}");
        QTest::newRow("unclosed brace first draws the empty name")
            << QStringLiteral("{B") << QStringLiteral("{}");
        QTest::newRow("inner brace draws its own slot")
            << QStringLiteral("{A{B}") << QStringLiteral("{A{B}{B}");
        QTest::newRow("stray closing brace") << QStringLiteral("}{A}}") << QStringLiteral("{A}");
        QTest::newRow("four lines")
            << QStringLiteral("{A}/{B}/{C}/") << QStringLiteral("{A}|{B}|{C}|");
    }
    void shape()
    {
        QFETCH(QString, text);
        QFETCH(QString, lines);
        DataFolder data;
        data.writeTemplates(DataFolder::cp1251(QStringLiteral("1") + text));
        const TemplateReport t = checkBase(data.path()).templates[0];
        QVERIFY(t.found);
        QCOMPARE(t.text, text);
        QStringList shape;
        for (const TemplateLine &line : t.lines) {
            QString slots;
            for (const QString &name : line.slotNames)
                slots += u'{' + name + u'}';
            shape.append(slots);
        }
        QCOMPARE(shape.join(u'|'), lines);
    }

    void reasonValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<QStringList>("reasons"); // as key() gives them
        QTest::newRow("a range") << QStringLiteral("{Z}/{Z}/{Z}")
                                 << QStringList{QStringLiteral("кт"), QStringLiteral("кот"),
                                                QStringLiteral("коты"), QStringLiteral("котята")}
                                 << QStringList{QStringLiteral("line 1 [0 1 2 3] 5"),
                                                QStringLiteral("line 2 [0 1 2 3] 7"),
                                                QStringLiteral("line 3 [0 1 2 3] 5")};
        QTest::newRow("past the top")
            << QStringLiteral("{Z}/{Z}/{Z}")
            << QStringList{QStringLiteral("кот"), QString(70, u'а')}
            << QStringList{QStringLiteral("line 1 [1 +] 5"), QStringLiteral("line 2 [1 +] 7"),
                           QStringLiteral("line 3 [1 +] 5")};
        QTest::newRow("one line") << QStringLiteral("{Z}") << QStringList{QStringLiteral("кот")}
                                  << QStringList{QStringLiteral("lines 1")};
        QTest::newRow("four lines, the first three fitting")
            << QStringLiteral("{Z}/{Z} {Z}/{Z}/") << QStringList{QStringLiteral("осенний туман")}
            << QStringList{QStringLiteral("lines 4")};
        // The empty file is named once, though it stands on every line.
        QTest::newRow("empty file")
            << QStringLiteral("{Z}/{Z}/{Z}") << QStringList{}
            << QStringList{QStringLiteral("line 1 [0] 5"), QStringLiteral("empty Z"),
                           QStringLiteral("line 2 [0] 7"), QStringLiteral("line 3 [0] 5")};
        QTest::newRow("six missing files, five named")
            << QStringLiteral("{M1}{M2}{M3}/{M4}{M5}/{M6}{Z}") << QStringList{QStringLiteral("кот")}
            << QStringList{QStringLiteral("unreadable M1 1"), QStringLiteral("unreadable M2 1"),
                           QStringLiteral("unreadable M3 1"), QStringLiteral("unreadable M4 1"),
                           QStringLiteral("unreadable M5 1"), QStringLiteral("more 1")};
        // The "/" of the name breaks the line after its phrase.
        const QString withNul = QStringLiteral("Z") + QChar(0) + u'/';
        QTest::newRow("a name with a NUL")
            << QStringLiteral("{%1}{Z}/{Z}").arg(withNul) << QStringList{QStringLiteral("кот")}
            << QStringList{QStringLiteral("unreadable %1 %2")
                               .arg(withNul)
                               .arg(int(DataError::Kind::BadName)),
                           QStringLiteral("line 2 [1] 7"), QStringLiteral("line 3 [1] 5")};
    }
    void reasonValues()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, phrases);
        QFETCH(QStringList, reasons);
        DataFolder data;
        data.writeTemplates(DataFolder::cp1251(QStringLiteral("1") + text));
        if (phrases.isEmpty())
            data.writePhrases(QStringLiteral("Z"), {});
        else
            data.writePhraseLines(QStringLiteral("Z"), phrases);
        // A file beside DBFiles, which a good draw never reaches.
        data.writePhraseLines(QStringLiteral("../Z"), phrases);
        const TemplateReport t = checkBase(data.path()).templates[0];
        QVERIFY(!t.canPass());
        QCOMPARE(keys(t.reasons), reasons);
    }

    // A draw per slot: a template of hundreds of slots overflows any count.
    void manySlotsSaturate()
    {
        DataFolder data;
        QString line;
        for (int i = 0; i < 200; ++i)
            line += QStringLiteral("{Z}");
        data.writeTemplates(
            DataFolder::cp1251(QStringLiteral("1") + line + QStringLiteral("{F}/{S}/{F}")));
        data.writePhraseLines(QStringLiteral("Z"),
                              {QString(), QStringLiteral("б"), QStringLiteral("а")});
        data.writePhraseLines(QStringLiteral("F"), {QStringLiteral("осенний туман")});
        data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("ветер качает сосну")});
        const TemplateReport t = checkBase(data.path()).templates[0];
        QVERIFY(t.combinations.isSaturated());
        QVERIFY(t.total.isSaturated());
        QVERIFY(t.canPass());
        // Line 1 has 5 vowels only when no Z brings its а.
        const double expected = std::pow(2.0 / 3, 200);
        QVERIFY2(std::abs(t.probability / expected - 1) < 1e-9,
                 qPrintable(QString::number(t.probability)));
        QCOMPARE(t.lines[0].reachable.first(), 5);
        QVERIFY(t.lines[0].reachesAbove);
    }

    // On bases that no one worked out by hand, the figures are those of trying
    // every draw through the core.
    void agreesWithEveryDraw()
    {
        // Mostly shapes that can pass, with the odd rules of braces; some that cannot.
        static const QStringList shapes = {QStringLiteral("{A} {B}/{C} {A}/{B} {C}."),
                                           QStringLiteral("{A}{B}/{C}{A}{B}/{C}{A}"),
                                           QStringLiteral("{A} {B}/{C} {A{B}/{C} {"),
                                           QStringLiteral("{} {A}/{B} {C}/{A}{}"),
                                           QStringLiteral("{A} }{B}/{C}{A}/{B}{C"),
                                           QStringLiteral("{C}/{A{B} {C}/{C}"),
                                           QStringLiteral("{A}/{B}"),
                                           QStringLiteral("{A}/{B}/{C}/"),
                                           QStringLiteral("{A}/{B} {C")};
        QRandomGenerator random(20240501);
        int passingTemplates = 0;
        for (int base = 0; base < 20; ++base) {
            DataFolder data;
            QByteArray templates;
            for (int n = 1; n <= 7; ++n)
                templates += QByteArray::number(n) +
                             DataFolder::cp1251(shapes[random.bounded(int(shapes.size()))]) +
                             "\r\n";
            data.writeTemplates(templates);
            for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"),
                                        QStringLiteral("C"), QStringLiteral("A{B"), QString()})
                data.writePhrases(name, randomPhrases(random));
            const BaseReport report = checkBase(data.path());
            QVERIFY(!report.error.isSet());
            for (const TemplateReport &t : report.templates) {
                const Enumerated all = enumerate(data, t.text);
                QVERIFY(all.total > 0);
                QCOMPARE(t.combinations.toString(), Combinations{all.passing}.toString());
                QCOMPARE(t.total.toString(), Combinations{all.total}.toString());
                const double p = double(all.passing) / double(all.total);
                QVERIFY2(std::abs(t.probability - p) < 1e-12, qPrintable(t.text));
                passingTemplates += all.passing > 0;
                // Each line's own count: the draws that meet it, over those of the other lines.
                for (qsizetype i = 0; i < t.lines.size() && i < 3; ++i) {
                    const WideCount others = all.total / t.lines[i].total.value;
                    QCOMPARE(t.lines[i].ways.toString(),
                             Combinations{all.lineMeetsMeter[i] / others}.toString());
                }
                // The phrases each place takes in some passing poem.
                qsizetype draw = 0;
                for (const TemplateLine &line : t.lines) {
                    QCOMPARE(line.variety.size(), all.passing > 0 ? line.slotNames.size() : 0);
                    for (qsizetype j = 0; j < line.slotNames.size(); ++j, ++draw) {
                        if (all.passing > 0)
                            QCOMPARE(line.variety[j].phrases, all.usedPhrases[draw].size());
                    }
                }
                QCOMPARE(draw, t.slotNames.size());
                // The exact sampler works from the same counts.
                RandomSource source(quint64(base) * 7 + quint64(t.number));
                const ExactDraw exact = drawExact(data.path(), t.text, source);
                QCOMPARE(exact.passing.toString(), t.combinations.toString());
                QCOMPARE(exact.status, all.passing > 0 ? ExactDraw::Status::Accepted
                                                       : ExactDraw::Status::NeverPasses);
                if (all.passing > 0)
                    QVERIFY2(CheckHokku(exact.poem), qPrintable(exact.poem));
                else
                    QCOMPARE(keys(exact.reasons), keys(t.reasons));
            }
        }
        // The bases must also hold templates that pass, or little was compared.
        QVERIFY(passingTemplates >= 20);
    }

    void findings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("kinds");
        // The first of the kinds in detail:
        QTest::addColumn<qsizetype>("count");
        QTest::addColumn<qsizetype>("line");
        QTest::addColumn<QString>("text"); // the note's text, or the finding's detail
        QTest::addColumn<QString>("letters");
        QTest::addColumn<qsizetype>("other");
        QTest::addColumn<QString>("vowels"); // histogram, when given
        const auto k = [](FindingKind kind) { return int(kind); };
        const auto cp = [](const char16_t *text) {
            return DataFolder::cp1251(QStringView(text).toString());
        };

        // Рё is D0 B8, a UTF-8 и, but the line as a whole is no UTF-8.
        QTest::newRow("clean Windows-1251")
            << cp(u"Тихо дремлет кот\r\nРёв медведя, «Ёлка» — №5\r\n") << QList<int>{}
            << qsizetype(0) << qsizetype(0) << QString() << QString() << qsizetype(0)
            << QStringLiteral("5:1 6:1");
        QTest::newRow("Latin look-alike in a word")
            << cp(u"Сoбака\r\n") << QList<int>{k(FindingKind::ForeignInWord)} << qsizetype(1)
            << qsizetype(1) << QStringLiteral("Сoбака") << QStringLiteral("o") << qsizetype(0)
            << QStringLiteral("2:1");
        QTest::newRow("capital look-alike, then a zero for an о")
            << cp(u"тихо Kот и к0шка\r\n") << QList<int>{k(FindingKind::ForeignInWord)}
            << qsizetype(1) << qsizetype(1) << QStringLiteral("Kот") << QStringLiteral("K")
            << qsizetype(0) << QString();
        QTest::newRow("look-alike leaves no vowel")
            << cp(u"кoт\r\n") << QList<int>{k(FindingKind::ForeignInWord), k(FindingKind::NoVowel)}
            << qsizetype(1) << qsizetype(1) << QStringLiteral("кoт") << QStringLiteral("o")
            << qsizetype(0) << QStringLiteral("0:1");
        QTest::newRow("Ukrainian і in a Russian word")
            << cp(u"кіт спит\r\n") << QList<int>{k(FindingKind::ForeignInWord)} << qsizetype(1)
            << qsizetype(1) << QStringLiteral("кіт") << QStringLiteral("і") << qsizetype(0)
            << QString();
        QTest::newRow("Latin word")
            << cp(u"тихо\r\ncat спит\r\n") << QList<int>{k(FindingKind::Latin)} << qsizetype(1)
            << qsizetype(2) << QStringLiteral("cat") << QString() << qsizetype(0) << QString();
        QTest::newRow("UTF-8") << QStringLiteral("тихо кот\r\nспит\r\n").toUtf8()
                               << QList<int>{k(FindingKind::Utf8)} << qsizetype(2) << qsizetype(1)
                               << QString() << QString() << qsizetype(0) << QString();
        QTest::newRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("кот\r\n").toUtf8()
            << QList<int>{k(FindingKind::ByteOrderMark), k(FindingKind::Utf8)} << qsizetype(0)
            << qsizetype(0) << QStringLiteral("UTF-8") << QString() << qsizetype(0) << QString();
        QTest::newRow("byte-order mark on Windows-1251")
            << QByteArray("\xEF\xBB\xBF") + cp(u"тихо\r\n")
            << QList<int>{k(FindingKind::ByteOrderMark), k(FindingKind::ForeignInWord)}
            << qsizetype(0) << qsizetype(0) << QStringLiteral("UTF-8") << QString() << qsizetype(0)
            << QString();
        QTest::newRow("UTF-16 with a byte-order mark")
            << QByteArray("\xFF\xFE:\x04>\x04\r\0\n\0", 10)
            << QList<int>{k(FindingKind::ByteOrderMark), k(FindingKind::NoVowel),
                          k(FindingKind::Duplicate), k(FindingKind::LoneCr), k(FindingKind::LoneLf)}
            << qsizetype(0) << qsizetype(0) << QStringLiteral("UTF-16LE") << QString()
            << qsizetype(0) << QString();
        QTest::newRow("lone CR") << cp(u"тихо\rкот\r\n") << QList<int>{k(FindingKind::LoneCr)}
                                 << qsizetype(1) << qsizetype(1) << QString() << QString()
                                 << qsizetype(0) << QStringLiteral("1:1 2:1");
        QTest::newRow("lone LF, and a last line without a line end")
            << cp(u"тихо\nкот") << QList<int>{k(FindingKind::LoneLf)} << qsizetype(1)
            << qsizetype(1) << QString() << QString() << qsizetype(0) << QStringLiteral("1:1 2:1");
        QTest::newRow("CR LF, and a last line without one")
            << cp(u"тихо\r\nкот") << QList<int>{} << qsizetype(0) << qsizetype(0) << QString()
            << QString() << qsizetype(0) << QStringLiteral("1:1 2:1");
        QTest::newRow("duplicate after lower-casing")
            << cp(u"Кот\r\nтихо\r\nкот\r\n") << QList<int>{k(FindingKind::Duplicate)}
            << qsizetype(1) << qsizetype(3) << QStringLiteral("кот") << QString() << qsizetype(1)
            << QStringLiteral("1:2 2:1");
        QTest::newRow("spaces at the ends")
            << cp(u"кот \r\n тихо\r\n\tспит\r\nвечер\r\n")
            << QList<int>{k(FindingKind::SpacesAtEnds)} << qsizetype(3) << qsizetype(1)
            << QStringLiteral("кот ") << QString() << qsizetype(0) << QString();
        QTest::newRow("begins with a hash")
            << cp(u"кот\r\n#тихо кот\r\nкот #5\r\n#5 котов\r\n")
            << QList<int>{k(FindingKind::LeadingHash)} << qsizetype(2) << qsizetype(2)
            << QStringLiteral("#тихо кот") << QString() << qsizetype(0) << QString();
        QTest::newRow("no vowel") << cp(u"тсс\r\n") << QList<int>{k(FindingKind::NoVowel)}
                                  << qsizetype(1) << qsizetype(1) << QStringLiteral("тсс")
                                  << QString() << qsizetype(0) << QStringLiteral("0:1");
        QTest::newRow("upper-case vowels count")
            << cp(u"ТИХО ЁЛКА\r\n") << QList<int>{} << qsizetype(0) << qsizetype(0) << QString()
            << QString() << qsizetype(0) << QStringLiteral("4:1");
        QTest::newRow("empty line")
            << cp(u"кот\r\n\r\nтихо\r\n") << QList<int>{k(FindingKind::EmptyLine)} << qsizetype(1)
            << qsizetype(2) << QString() << QString() << qsizetype(0)
            << QStringLiteral("0:1 1:1 2:1");
        QTest::newRow("empty file")
            << QByteArray() << QList<int>{k(FindingKind::Empty)} << qsizetype(0) << qsizetype(0)
            << QString() << QString() << qsizetype(0) << QString();
        QTest::newRow("32767 lines")
            << cp(u"а\r\n").repeated(32767) << QList<int>{k(FindingKind::Duplicate)}
            << qsizetype(32766) << qsizetype(2) << QStringLiteral("а") << QString() << qsizetype(1)
            << QStringLiteral("1:32767");
        QTest::newRow("32768 lines")
            << cp(u"а\r\n").repeated(32768)
            << QList<int>{k(FindingKind::Duplicate), k(FindingKind::TooManyLines)}
            << qsizetype(32767) << qsizetype(2) << QStringLiteral("а") << QString() << qsizetype(1)
            << QStringLiteral("1:32768");
    }
    void findings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, kinds);
        QFETCH(qsizetype, count);
        QFETCH(qsizetype, line);
        QFETCH(QString, text);
        QFETCH(QString, letters);
        QFETCH(qsizetype, other);
        QFETCH(QString, vowels);
        DataFolder data;
        data.writeTemplates("1{A}/{B}/{C}.");
        data.writePhrases(QStringLiteral("T"), bytes);
        const BaseReport report = checkBase(data.path());
        const PhraseFileReport *file = fileNamed(report, QStringLiteral("T"));
        QVERIFY(file);
        QVERIFY(file->usedBy.isEmpty());
        QVERIFY(file->finding(FindingKind::UnusedFile));
        QCOMPARE(kindsOf(*file), kinds);
        if (!vowels.isNull())
            QCOMPARE(histogram(*file), vowels);
        if (kinds.isEmpty())
            return;
        const FileFinding &first = file->findings.front();
        QCOMPARE(first.count, count);
        QCOMPARE(first.notes.size(), std::min(count, FileFinding::kMaxNotes));
        if (first.kind == FindingKind::ByteOrderMark) {
            QCOMPARE(first.detail, text);
            return;
        }
        if (line == 0)
            return;
        const LineNote &note = first.notes.front();
        QCOMPARE(note.line, line);
        QCOMPARE(note.text, text);
        QCOMPARE(note.letters, letters);
        QCOMPARE(note.other, other);
    }

    // A file whose name is no UTF-8 is never a slot's, and Qt does not list
    // it; the report does, with the name read as Windows-1251.
    void misnamedFiles_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("listedAs"); // null: not listed
        const QByteArray on = DataFolder::cp1251(QStringLiteral("ОН.txt"));
        QTest::newRow("Windows-1251 name") << on << false << QStringLiteral("ОН.txt");
        QTest::newRow("Latin-1 name")
            << QByteArray("caf\xE9.txt") << false << QStringLiteral("cafй.txt");
        QTest::newRow("UTF-8 name") << QStringLiteral("ОН.txt").toUtf8() << false << QString();
        QTest::newRow("not a phrase file")
            << DataFolder::cp1251(QStringLiteral("ОН.dat")) << false << QString();
        QTest::newRow("a folder") << on << true << QString();
    }
    void misnamedFiles()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, folder);
        QFETCH(QString, listedAs);
        DataFolder data;
        data.writeTemplates("1{A}/{A}/{A}");
        data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("кот")});
        if (folder)
            data.makeRawFolder(name);
        else
            data.writeRawPhraseFile(name, DataFolder::cp1251(QStringLiteral("кот\r\n")));
        const BaseReport report = checkBase(data.path());
        QVERIFY(!report.error.isSet());
        QStringList listed;
        for (const MisnamedFile &file : report.misnamed) {
            QCOMPARE(file.name, name);
            listed.append(file.asWindows1251);
        }
        QCOMPARE(listed, listedAs.isNull() ? QStringList() : QStringList{listedAs});
    }

    void filesOfTheTemplates()
    {
        DataFolder data;
        data.writeTemplates("1{A}/{B}/{GONE}.\r\n2{A}/{B}/{DIR}.\r\n3{A}/{E}/{B}");
        data.writePhraseLines(QStringLiteral("A"), {QStringLiteral("тихо")});
        data.writePhraseLines(QStringLiteral("B"), {QStringLiteral("кот")});
        data.writePhraseLines(QStringLiteral("EXTRA"), {QStringLiteral("кот")});
        data.writePhrases(QStringLiteral("E"), {});
        QVERIFY(QDir(data.filePath(QStringLiteral("DBFiles"))).mkdir(QStringLiteral("DIR.txt")));
        const BaseReport report = checkBase(data.path());
        QVERIFY(!report.error.isSet());

        QStringList names;
        for (const PhraseFileReport &file : report.files)
            names.append(file.name);
        QCOMPARE(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"),
                                     QStringLiteral("DIR"), QStringLiteral("E"),
                                     QStringLiteral("EXTRA"), QStringLiteral("GONE")}));

        const PhraseFileReport *a = fileNamed(report, QStringLiteral("A"));
        QCOMPARE(a->usedBy, (QList<int>{1, 2, 3}));
        QVERIFY(!a->isFault());
        QCOMPARE(a->path, data.filePath(QStringLiteral("DBFiles/A.txt")));

        const PhraseFileReport *gone = fileNamed(report, QStringLiteral("GONE"));
        QCOMPARE(gone->error.kind, DataError::Kind::FileMissing);
        QVERIFY(gone->finding(FindingKind::Unreadable));
        QVERIFY(gone->isFault());
        const PhraseFileReport *dir = fileNamed(report, QStringLiteral("DIR"));
        QCOMPARE(dir->error.kind, DataError::Kind::IsFolder);
        QVERIFY(dir->isFault());
        QCOMPARE(report.templates[1].reasons.front().kind,
                 TemplateReason::Kind::SlotFileUnreadable);
        QCOMPARE(report.templates[1].reasons.front().slot, QStringLiteral("DIR"));
        QCOMPARE(report.templates[1].reasons.front().error.kind, DataError::Kind::IsFolder);

        const PhraseFileReport *empty = fileNamed(report, QStringLiteral("E"));
        QVERIFY(empty->finding(FindingKind::Empty));
        QVERIFY(empty->isFault());

        const PhraseFileReport *extra = fileNamed(report, QStringLiteral("EXTRA"));
        QVERIFY(extra->usedBy.isEmpty());
        QVERIFY(extra->finding(FindingKind::UnusedFile));
        QVERIFY(!extra->isFault());
    }

    void phrasesThatNeverFit()
    {
        DataFolder data;
        // A fits with 5 vowels in template 1 and with 3 beside T in template 2;
        // Q is used only by a template that cannot pass.
        data.writeTemplates("1{A}/{S}/{F}\r\n2{A} {T}/{S}/{F}\r\n3{Q}/{Q}");
        data.writePhraseLines(QStringLiteral("A"),
                              {QStringLiteral("осенний туман"), QStringLiteral("тихо"),
                               QStringLiteral("дремлет кот")});
        data.writePhraseLines(QStringLiteral("T"), {QStringLiteral("тихо")});
        data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("ветер качает сосну")});
        data.writePhraseLines(QStringLiteral("F"),
                              {QStringLiteral("осенний туман"), QStringLiteral("аааааааа")});
        data.writePhraseLines(QStringLiteral("Q"), {QStringLiteral("кот")});
        const BaseReport report = checkBase(data.path());

        const FileFinding *a =
            fileNamed(report, QStringLiteral("A"))->finding(FindingKind::NeverInPoem);
        QVERIFY(a);
        QCOMPARE(a->count, 1);
        QCOMPARE(a->notes.front().line, 2);
        QCOMPARE(a->notes.front().text, QStringLiteral("тихо"));
        QCOMPARE(a->notes.front().other, 2);
        const FileFinding *f =
            fileNamed(report, QStringLiteral("F"))->finding(FindingKind::NeverInPoem);
        QVERIFY(f);
        QCOMPARE(f->notes.front().line, 2);
        QCOMPARE(f->notes.front().other, 8);
        QVERIFY(!fileNamed(report, QStringLiteral("S"))->finding(FindingKind::NeverInPoem));
        QVERIFY(!fileNamed(report, QStringLiteral("T"))->finding(FindingKind::NeverInPoem));
        QVERIFY(!fileNamed(report, QStringLiteral("Q"))->finding(FindingKind::NeverInPoem));
    }

    void goodBase_data()
    {
        QTest::addColumn<bool>("withUnusedFile");
        QTest::addColumn<bool>("withEmptySlot");
        QTest::addColumn<bool>("good");
        QTest::newRow("fitting") << false << false << true;
        QTest::newRow("an unused file does no harm") << true << false << true;
        QTest::newRow("an empty slot file is a fault, though it passes") << false << true << false;
    }
    void goodBase()
    {
        QFETCH(bool, withUnusedFile);
        QFETCH(bool, withEmptySlot);
        QFETCH(bool, good);
        DataFolder data;
        QByteArray templates;
        for (int n = 1; n <= 7; ++n)
            templates += QByteArray::number(n) + (withEmptySlot ? "{E}" : "") + "{F}/{S}/{F}.\r\n";
        data.writeTemplates(templates);
        data.writePhraseLines(QStringLiteral("F"), {QStringLiteral("осенний туман")});
        data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("ветер качает сосну")});
        if (withEmptySlot)
            data.writePhrases(QStringLiteral("E"), {});
        if (withUnusedFile)
            data.writePhraseLines(QStringLiteral("OLD"), {QStringLiteral("кот")});
        const BaseReport report = checkBase(data.path());
        for (const TemplateReport &t : report.templates) {
            QCOMPARE(t.probability, 1.0);
            QCOMPARE(t.questionProbability, 0.0);
            QCOMPARE(t.expectedCandidates, 1.0);
        }
        QCOMPARE(report.isGood(), good);
    }

    // The file is read line by line through a buffer of 64 KiB: a CR LF split
    // between two reads, a line longer than the buffer and tens of thousands
    // of lines must all come out as in a small file.
    void bigFileAcrossTheBuffer()
    {
        const QByteArray first = DataFolder::cp1251(QStringLiteral("осенний туман\r\n"));
        // Line 2 ends with its CR as the last byte of the first read.
        const QByteArray second = DataFolder::cp1251(QStringLiteral("а ")) +
                                  QByteArray(65535 - first.size() - 2, 'b') + "\r\n";
        QCOMPARE(first.size() + second.size(), 65537);
        // Line 3, of 140 005 bytes, spans three reads and ends with a lone LF.
        const QByteArray third = QByteArray(70000, 'b') +
                                 DataFolder::cp1251(QStringLiteral(" ааа ")) +
                                 QByteArray(70000, 'b') + "\n";
        constexpr qsizetype kRepeats = 40000;
        const QByteArray bytes = first + second + third + first.repeated(kRepeats) +
                                 DataFolder::cp1251(QStringLiteral("тсс"));
        DataFolder data;
        data.writeTemplates("1{F}/{S}/{F}");
        data.writePhrases(QStringLiteral("F"), bytes);
        data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("ветер качает сосну")});
        const BaseReport report = checkBase(data.path());
        const PhraseFileReport *file = fileNamed(report, QStringLiteral("F"));
        QVERIFY(file);
        const qsizetype lines = 3 + kRepeats + 1;
        QCOMPARE(file->lines, lines);
        QCOMPARE(histogram(*file), QStringLiteral("0:1 1:1 3:1 5:%1").arg(kRepeats + 1));
        QCOMPARE(kindsOf(*file),
                 (QList<int>{int(FindingKind::Latin), int(FindingKind::NoVowel),
                             int(FindingKind::Duplicate), int(FindingKind::LoneLf),
                             int(FindingKind::TooManyLines), int(FindingKind::NeverInPoem)}));
        const FileFinding *latin = file->finding(FindingKind::Latin);
        QCOMPARE(latin->count, 2);
        QCOMPARE(latin->notes[1].text.size(), 70000);
        QCOMPARE(file->finding(FindingKind::NoVowel)->notes.front().line, lines);
        const FileFinding *duplicate = file->finding(FindingKind::Duplicate);
        QCOMPARE(duplicate->count, kRepeats);
        QCOMPARE(duplicate->notes.front().line, 4);
        QCOMPARE(duplicate->notes.front().other, 1);
        QCOMPARE(duplicate->notes.size(), FileFinding::kMaxNotes);
        const FileFinding *lf = file->finding(FindingKind::LoneLf);
        QCOMPARE(lf->count, 1);
        QCOMPARE(lf->notes.front().line, 3);
        QCOMPARE(file->finding(FindingKind::TooManyLines)->count, lines);
        const FileFinding *never = file->finding(FindingKind::NeverInPoem);
        QCOMPARE(never->count, 3);
        QCOMPARE(never->notes.size(), 3);
        QCOMPARE(never->notes[0].line, 2);
        QCOMPARE(never->notes[0].other, 1);
        QCOMPARE(never->notes[1].line, 3);
        QCOMPARE(never->notes[1].other, 3);
        QCOMPARE(never->notes[1].text.size(), 140005);
        QCOMPARE(never->notes[2].line, lines);
        QCOMPARE(never->notes[2].other, 0);

        const TemplateReport &t = report.templates[0];
        const WideCount fives = kRepeats + 1;
        QCOMPARE(t.combinations.toString(), Combinations{fives * fives}.toString());
        QCOMPARE(t.total.toString(), Combinations{WideCount(lines) * WideCount(lines)}.toString());
        // Only осенний туман fits a first line, however often it stands there.
        QCOMPARE(t.lines[0].variety.front().phrases, 1);
        QCOMPARE(t.lines[0].variety.front().vowels, QList<qsizetype>{5});
    }

    // The NeverInPoem notes are the first lines of the file, whatever their counts.
    void neverInPoemNotesInFileOrder()
    {
        QStringList phrases = {QStringLiteral("осенний туман")};
        for (int i = 0; i < 150; ++i) {
            // 8, 1 and 3 vowels in turn: none fits beside the five.
            phrases.append(QStringLiteral("аааааааа %1").arg(i));
            phrases.append(QStringLiteral("кот %1").arg(i));
            phrases.append(QStringLiteral("старый пёс %1").arg(i));
        }
        DataFolder data;
        data.writeTemplates("1{F}/{S}/{F}");
        data.writePhraseLines(QStringLiteral("F"), phrases);
        data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("ветер качает сосну")});
        const BaseReport report = checkBase(data.path());
        const FileFinding *never =
            fileNamed(report, QStringLiteral("F"))->finding(FindingKind::NeverInPoem);
        QVERIFY(never);
        QCOMPARE(never->count, 450);
        QCOMPARE(never->notes.size(), FileFinding::kMaxNotes);
        for (qsizetype i = 0; i < never->notes.size(); ++i) {
            QCOMPARE(never->notes[i].line, i + 2);
            QCOMPARE(never->notes[i].text, phrases[i + 1]);
            QCOMPARE(never->notes[i].other, QList<qsizetype>({8, 1, 3})[i % 3]);
        }
    }

    void folderThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QString>("path");
        QTest::newRow("no data folder") << QString() << QStringLiteral("Templates.txt");
        QTest::newRow("no Templates.txt")
            << QStringLiteral("Templates.txt") << QStringLiteral("Templates.txt");
        QTest::newRow("no DBFiles") << QStringLiteral("DBFiles") << QStringLiteral("DBFiles");
    }
    void folderThatCannotBeRead()
    {
        QFETCH(QString, remove);
        QFETCH(QString, path);
        DataFolder data;
        data.writeTemplates("1{A}/{A}/{A}");
        QString dir = data.path();
        if (remove.isEmpty())
            dir += QStringLiteral("/nowhere");
        else if (!QFile::remove(data.filePath(remove)))
            QVERIFY(QDir(data.filePath(remove)).removeRecursively());
        const BaseReport report = checkBase(dir);
        QVERIFY(report.error.isSet());
        QVERIFY2(report.error.path.endsWith(path), qPrintable(report.error.path));
        QVERIFY(report.templates.isEmpty());
        QVERIFY(report.files.isEmpty());
        QVERIFY(!report.isGood());
    }

    // The base as it ships must meet the thresholds for every template.
    void shippedBaseMeetsThresholds()
    {
        const BaseReport report = checkBase(QStringLiteral(VELLICOR_SHIPPED_DATA));
        QVERIFY2(!report.error.isSet(), qPrintable(report.error.message()));
        QCOMPARE(report.templates.size(), 7);
        for (const TemplateReport &t : report.templates) {
            const QString what = QStringLiteral("template %1: %2 %, %3 combinations")
                                     .arg(t.number)
                                     .arg(t.probability * 100)
                                     .arg(t.combinations.toString());
            const bool kakieOni = t.number == 2 || t.number == 6;
            QVERIFY2(t.probability >=
                         (kakieOni ? kShippedMinProbabilityOfKakieOni : kShippedMinProbability),
                     qPrintable(what));
            QVERIFY2(t.combinations.value >= kShippedMinCombinations, qPrintable(what));
            for (qsizetype i = 0; i < t.lines.size(); ++i) {
                const TemplateLine &line = t.lines[i];
                QCOMPARE(line.variety.size(), line.slotNames.size());
                const qsizetype least =
                    line.variety.size() == 1 ? kShippedMinVarietyAlone : kShippedMinVarietyShared;
                for (qsizetype j = 0; j < line.variety.size(); ++j)
                    QVERIFY2(line.variety[j].phrases >= least,
                             qPrintable(QStringLiteral("template %1, line %2, {%3}: %4 phrases")
                                            .arg(t.number)
                                            .arg(i + 1)
                                            .arg(line.slotNames[j])
                                            .arg(line.variety[j].phrases)));
            }
        }
        QVERIFY(report.isGood());
    }

    // And leave the checker nothing to say: Cyrillic, Windows-1251, CR LF,
    // no repeats, no phrase that can never be in a poem.
    void shippedBaseIsClean()
    {
        const BaseReport report = checkBase(QStringLiteral(VELLICOR_SHIPPED_DATA));
        QCOMPARE(report.files.size(), 13);
        for (const PhraseFileReport &file : report.files) {
            const FileFinding *first = file.findings.isEmpty() ? nullptr : &file.findings.front();
            QVERIFY2(!first, qPrintable(QStringLiteral("%1.txt: finding %2, line %3")
                                            .arg(file.name)
                                            .arg(first ? int(first->kind) : 0)
                                            .arg(first ? first->notes.value(0).line : 0)));
        }
    }
};

QTEST_GUILESS_MAIN(TestBaseReport)
#include "tst_basereport.moc"
