// SPDX-License-Identifier: GPL-3.0-or-later

// The line rules, pinned on the oracle that the readers are compared with,
// and the code page both ways.
#include "codepage.h"
#include "linesoracle.h"

#include <QTest>

using namespace Vellicor;

class TestLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QByteArray>>("lines");
        using L = QList<QByteArray>;
        QTest::newRow("zero bytes") << QByteArray() << L{};
        QTest::newRow("one line, no terminator") << QByteArray("a") << L{"a"};
        QTest::newRow("one line, CR LF") << QByteArray("a\r\n") << L{"a"};
        QTest::newRow("last line unterminated") << QByteArray("a\r\nb") << L{"a", "b"};
        QTest::newRow("empty lines are lines") << QByteArray("\r\n\r\n") << L{"", ""};
        QTest::newRow("empty line inside") << QByteArray("a\r\n\r\nb\r\n") << L{"a", "", "b"};
        QTest::newRow("nothing trimmed") << QByteArray(" a \r\n\t") << L{" a ", "\t"};
        QTest::newRow("lone LF ends a line") << QByteArray("a\nb\n") << L{"a", "b"};
        QTest::newRow("lone CR ends a line") << QByteArray("a\rb\r") << L{"a", "b"};
        QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << L{"a", "", "b"};
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << L{"a", "", "b"};
        QTest::newRow("lone CR last") << QByteArray("\r") << L{""};
        QTest::newRow("NUL is a character") << QByteArray("a\0b", 3) << L{QByteArray("a\0b", 3)};
    }
    void split()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QByteArray>, lines);

        QList<QByteArray> got;
        for (QByteArrayView line : splitLines(bytes))
            got.append(line.toByteArray());
        QCOMPARE(got, lines);
        QCOMPARE(countLines(bytes), lines.size());
        for (qsizetype k = 1; k <= lines.size(); ++k) {
            const QByteArrayView line = lineAt(bytes, k);
            QVERIFY(!line.isNull()); // an empty line is still a line
            QCOMPARE(line.toByteArray(), lines[k - 1]);
        }
        QVERIFY(lineAt(bytes, 0).isNull());
        QVERIFY(lineAt(bytes, lines.size() + 1).isNull());
    }

    void windows1251()
    {
        // "Ёлка ё" and the two letters that sit apart from the main block.
        const QByteArray bytes("\xa8\xeb\xea\xe0 \xb8");
        QCOMPARE(fromWindows1251(bytes), QStringLiteral("Ёлка ё"));
        bool ok = false;
        QCOMPARE(toWindows1251(QStringLiteral("Ёлка ё"), &ok), bytes);
        QVERIFY(ok);
        toWindows1251(QStringLiteral("☺"), &ok);
        QVERIFY(!ok);
        QVERIFY(toWindows1251(QStringLiteral("а"), &ok) == "\xe0" && ok); // state is not sticky
    }
};

QTEST_GUILESS_MAIN(TestLines)
#include "tst_lines.moc"
