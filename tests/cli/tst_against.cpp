// SPDX-License-Identifier: GPL-3.0-or-later

// vellicor-cli check --against DIR: what an edit of the base changed.

#include "clirun.h"
#include "datafolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {

// Every template is {F}/{S}/{F}. Before: F has one phrase of 5 vowels in
// two, S one of 7 in two, so p = 1/2 · 1/2 · 1/2 and one draw passes.
void writeBefore(const DataFolder &data)
{
    // Seven templates numbered 1 to 7 and alike in everything else, so knownFigures can hold every
    // entry of the report to the same figures in one loop. The number stands straight before the
    // template's text.
    QByteArray templates;
    for (int n = 1; n <= 7; ++n)
        templates += QByteArray::number(n) + "{F}/{S}/{F}.\r\n";
    data.writeTemplates(templates);
    // снег has 1 vowel and листья has 2, so neither fits a line of 5 or 7 and each line passes for
    // one phrase in two. No template names OLD: it is there to vanish in writeAfter without
    // touching a probability.
    data.writePhraseLines(QStringLiteral("F"),
                          {QStringLiteral("осенний туман"), QStringLiteral("снег")});
    data.writePhraseLines(QStringLiteral("S"),
                          {QStringLiteral("ветер качает сосну"), QStringLiteral("листья")});
    data.writePhraseLines(QStringLiteral("OLD"), {QStringLiteral("старое")});
}

// After: F gains a 5, S trades «листья» for a 7, OLD is gone and NEW is new:
// p = 2/3 · 1 · 2/3 and 2 · 2 · 2 draws pass.
void writeAfter(const DataFolder &data)
{
    // Starting from the old base keeps the templates the same, so each difference in the report
    // comes from the phrase files. Files written again below are given in full, kept phrases
    // included.
    writeBefore(data);
    data.writePhraseLines(
        QStringLiteral("F"),
        {QStringLiteral("осенний туман"), QStringLiteral("снег"), QStringLiteral("тихий вечерок")});
    data.writePhraseLines(QStringLiteral("S"), {QStringLiteral("кот на заборе сидит"),
                                                QStringLiteral("ветер качает сосну")});
    // On failure QVERIFY records it and returns from this helper alone; the calling test goes on,
    // with NEW not written.
    QVERIFY(QFile::remove(data.filePath(QStringLiteral("DBFiles/OLD.txt"))));
    data.writePhraseLines(QStringLiteral("NEW"), {QStringLiteral("новое")});
}

// The edited base goes to --data and the old one to --against, so the newer folder comes first in
// the arguments here.
CliRun against(const QString &after, const QString &before, const QStringList &more = {})
{
    return runCli(QStringList{QStringLiteral("check"), QStringLiteral("--data"), after,
                              QStringLiteral("--against"), before} +
                  more);
}

// Takes "added" or "removed" as the key. A missing key also gives an empty array, so a caller that
// expects entries has to compare the size or the contents.
QJsonArray changes(const QJsonObject &file, const char *which)
{
    return file[QLatin1StringView(which)].toArray();
}

} // namespace

// The tests build throwaway bases, run the program through against() and judge it by its exit
// code, its report and its error text. The expected figures are worked out by hand from the two
// writers above.
class TestAgainst : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownFigures()
    {
        DataFolder before;
        DataFolder after;
        writeBefore(before);
        writeAfter(after);
        const CliRun run = against(after.path(), before.path(), {QStringLiteral("--json")});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray templates = root[QStringLiteral("templates")].toArray();
        QCOMPARE(templates.size(), 7);
        for (const QJsonValue &value : templates) {
            const QJsonObject old = value[QStringLiteral("before")].toObject();
            const QJsonObject now = value[QStringLiteral("after")].toObject();
            // 1/2 · 1/2 · 1/2 = 0.125 before and 2/3 · 1 · 2/3 = 4/9 after. QCOMPARE compares
            // doubles approximately, so 4/9 need not agree to the last bit.
            QCOMPARE(old[QStringLiteral("probability")].toDouble(), 0.125);
            QCOMPARE(now[QStringLiteral("probability")].toDouble(), 4.0 / 9.0);
            // The counts are strings in the JSON; toString() on a number would give an empty
            // string.
            QCOMPARE(old[QStringLiteral("combinations")].toString(), QStringLiteral("1"));
            QCOMPARE(now[QStringLiteral("combinations")].toString(), QStringLiteral("8"));
            // The outer array has one entry per line of the poem, the inner one an entry per slot
            // in that line. The outer parentheses keep the commas in the braces from splitting the
            // macro's arguments.
            QCOMPARE(old[QStringLiteral("phrasesPerPlace")].toArray(),
                     (QJsonArray{QJsonArray{1}, QJsonArray{1}, QJsonArray{1}}));
            QCOMPARE(now[QStringLiteral("phrasesPerPlace")].toArray(),
                     (QJsonArray{QJsonArray{2}, QJsonArray{2}, QJsonArray{2}}));
        }
        const QJsonArray files = root[QStringLiteral("files")].toArray();
        QCOMPARE(files.size(), 4); // F, NEW, OLD, S
        // Keyed by name, so that the checks below do not depend on the order of the files.
        QJsonObject byName;
        for (const QJsonValue &file : files)
            byName.insert(file[QStringLiteral("name")].toString(), file);
        const QJsonObject f = byName[QStringLiteral("F")].toObject();
        QCOMPARE(
            changes(f, "added"),
            (QJsonArray{QJsonObject{{QStringLiteral("line"), 3},
                                    {QStringLiteral("text"), QStringLiteral("тихий вечерок")}}}));
        QVERIFY(changes(f, "removed").isEmpty());
        const QJsonObject s = byName[QStringLiteral("S")].toObject();
        // An added phrase carries its line in the new file, a removed one its line in the old
        // file: hence 1 here and 2 for листья.
        QCOMPARE(changes(s, "added")[0][QStringLiteral("line")].toInt(), 1);
        QCOMPARE(changes(s, "removed"),
                 (QJsonArray{QJsonObject{{QStringLiteral("line"), 2},
                                         {QStringLiteral("text"), QStringLiteral("листья")}}}));
        // The default of true makes a missing key fail the check instead of passing for false.
        QCOMPARE(byName[QStringLiteral("OLD")][QStringLiteral("inAfter")].toBool(true), false);
        QCOMPARE(changes(byName[QStringLiteral("OLD")].toObject(), "removed").size(), 1);
        QCOMPARE(changes(byName[QStringLiteral("NEW")].toObject(), "added").size(), 1);

        // The text shows the same figures as check words them.
        const CliRun text = against(after.path(), before.path());
        QCOMPARE(text.exitCode, 0);
        const QString out = QString::fromUtf8(text.out);
        // " +" takes whatever padding the columns have, and the line breaks at both ends make the
        // pattern cover the whole row of template 1.
        const QRegularExpression row(
            QStringLiteral("\\n1 +12,50 % → 44,44 % +1 → 8 +1 / 1 / 1 → 2 / 2 / 2\\n"));
        QVERIFY2(out.contains(row), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("S.txt: добавлено 1, убрано 1\n"
                                            "  + S.txt:1 «кот на заборе сидит»\n"
                                            "  - S.txt:2 «листья»\n")));
        QVERIFY(out.contains(QStringLiteral("OLD.txt (файла больше нет): добавлено 0, убрано 1")));
        // Against itself nothing changed.
        const QString same = QString::fromUtf8(against(after.path(), after.path()).out);
        // With equal figures on both sides a row shows each one once, without an arrow.
        QVERIFY2(same.contains(QStringLiteral("Фразы те же.")), qPrintable(same));
        QVERIFY(
            same.contains(QRegularExpression(QStringLiteral("\\n7 +44,44 % +8 +2 / 2 / 2\\n"))));
    }

    // The checker's own message, and which of the two bases it is about.
    void baseThatCannotBeRead_data()
    {
        QTest::addColumn<bool>("oldIsBad");
        QTest::addColumn<QString>("which");
        QTest::newRow("the old one") << true << QStringLiteral("база до правки");
        QTest::newRow("the new one") << false << QStringLiteral("база после правки");
    }
    void baseThatCannotBeRead()
    {
        QFETCH(bool, oldIsBad);
        QFETCH(QString, which);
        DataFolder good;
        DataFolder bad;
        writeBefore(good);
        writeBefore(bad);
        // Templates.txt stays, so the fault reported is the missing folder.
        QVERIFY(QDir(bad.filePath(QStringLiteral("DBFiles"))).removeRecursively());
        const CliRun run =
            oldIsBad ? against(good.path(), bad.path()) : against(bad.path(), good.path());
        QCOMPARE(run.exitCode, 3);
        QVERIFY(run.out.isEmpty());
        // Both values go into one arg() call, so a percent sign in the path is not taken for a
        // placeholder; %2 is filled in twice.
        QVERIFY2(
            run.err.contains(
                QStringLiteral("%1 (%2): %2/DBFiles: папка не найдена").arg(which, bad.path())),
            qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestAgainst)
#include "tst_against.moc"
