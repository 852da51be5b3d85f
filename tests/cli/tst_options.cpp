// SPDX-License-Identifier: GPL-3.0-or-later

#include "commands.h"
#include "options.h"

#include <QTest>

#include <limits>

using namespace Vellicor;

class TestOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The command word is the first positional argument; values of options are not.
    void findCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("check");
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("the word alone") << QStringList{QStringLiteral("check")} << true;
        QTest::newRow("after a folder")
            << QStringList{QStringLiteral("--data"), QStringLiteral("d"), QStringLiteral("check")}
            << true;
        QTest::newRow("a folder named check")
            << QStringList{QStringLiteral("--data"), QStringLiteral("check")} << false;
        QTest::newRow("joined folder named check")
            << QStringList{QStringLiteral("--data=check")} << false;
        QTest::newRow("a seed's value")
            << QStringList{QStringLiteral("-s"), QStringLiteral("check")} << false;
        QTest::newRow("after a flag of the checker")
            << QStringList{QStringLiteral("--json"), QStringLiteral("check")} << true;
        QTest::newRow("after an unknown option")
            << QStringList{QStringLiteral("--bogus"), QStringLiteral("check")} << true;
        QTest::newRow("second word")
            << QStringList{QStringLiteral("poem"), QStringLiteral("check")} << false;
        QTest::newRow("after --") << QStringList{QStringLiteral("--"), QStringLiteral("check")}
                                  << true;
        QTest::newRow("other case") << QStringList{QStringLiteral("Check")} << false;
    }
    void findCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, check);
        arguments.prepend(QStringLiteral("vellicor-cli"));
        QCOMPARE(Vellicor::findCommand(arguments, generateOptions()) == Command::Check, check);
    }

    void parseWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("low");
        QTest::addColumn<quint64>("high");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("value");
        const quint64 top = std::numeric_limits<quint64>::max();
        QTest::newRow("low end") << QStringLiteral("1") << 1ULL << 7ULL << true << 1ULL;
        QTest::newRow("high end") << QStringLiteral("7") << 1ULL << 7ULL << true << 7ULL;
        QTest::newRow("below") << QStringLiteral("0") << 1ULL << 7ULL << false << 0ULL;
        QTest::newRow("above") << QStringLiteral("8") << 1ULL << 7ULL << false << 0ULL;
        QTest::newRow("leading zeros") << QStringLiteral("007") << 1ULL << 7ULL << true << 7ULL;
        QTest::newRow("largest") << QStringLiteral("18446744073709551615") << 0ULL << top << true
                                 << top;
        QTest::newRow("past the largest")
            << QStringLiteral("18446744073709551616") << 0ULL << top << false << 0ULL;
        for (const char *bad : {"", "+1", "-1", " 1", "1 ", "1.0", "0x1", "1e3", "١"})
            QTest::addRow("not digits '%s'", bad)
                << QString::fromUtf8(bad) << 0ULL << top << false << 0ULL;
    }
    void parseWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(quint64, low);
        QFETCH(quint64, high);
        QFETCH(bool, valid);
        QFETCH(quint64, value);
        const std::optional<quint64> number = Vellicor::parseWholeNumber(text, low, high);
        QCOMPARE(number.has_value(), valid);
        if (valid)
            QCOMPARE(*number, value);
    }
};

QTEST_GUILESS_MAIN(TestOptions)
#include "tst_options.moc"
