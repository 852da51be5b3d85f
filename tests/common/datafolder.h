// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A throw-away data folder: Templates.txt and DBFiles/ written byte for byte.
class DataFolder
{
public:
    DataFolder() { QDir(m_dir.path()).mkdir(QStringLiteral("DBFiles")); }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(filePath(relative));
        QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                 qPrintable(file.errorString()));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    void writeTemplates(const QByteArray &bytes) const
    {
        write(QStringLiteral("Templates.txt"), bytes);
    }
    void writePhrases(const QString &name, const QByteArray &bytes) const
    {
        write(QStringLiteral("DBFiles/") + name + QStringLiteral(".txt"), bytes);
    }
    // Lines given in Unicode, stored as Windows-1251 with CR LF after each.
    void writePhraseLines(const QString &name, const QStringList &lines) const
    {
        writePhrases(name, cp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    static QByteArray cp1251(const QString &text) { return Vellicor::toWindows1251(text); }

private:
    QTemporaryDir m_dir;
};
