// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

// A throw-away data folder: Templates.txt and DBFiles/ written byte for byte.
class DataFolder
{
public:
    DataFolder() { QDir(m_dir.path()).mkdir(QStringLiteral("DBFiles")); }
    ~DataFolder()
    {
        // Qt cannot remove what it cannot list.
        for (const QByteArray &path : std::as_const(m_rawFiles))
            unlink(path.constData());
        for (const QByteArray &path : std::as_const(m_rawFolders))
            rmdir(path.constData());
    }
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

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

    // A file or an empty folder in DBFiles whose name is given as bytes, in
    // whatever encoding: one that Qt cannot name.
    void writeRawPhraseFile(const QByteArray &name, const QByteArray &bytes)
    {
        const QByteArray path = rawPath(name);
        std::FILE *file = std::fopen(path.constData(), "wb");
        QVERIFY(file);
        m_rawFiles.append(path);
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file),
                 size_t(bytes.size()));
        QCOMPARE(std::fclose(file), 0);
    }
    void makeRawFolder(const QByteArray &name)
    {
        const QByteArray path = rawPath(name);
        QCOMPARE(mkdir(path.constData(), 0700), 0);
        m_rawFolders.append(path);
    }

    static QByteArray cp1251(const QString &text) { return Vellicor::toWindows1251(text); }

private:
    QByteArray rawPath(const QByteArray &name) const
    {
        return QFile::encodeName(filePath(QStringLiteral("DBFiles"))) + '/' + name;
    }

    QTemporaryDir m_dir;
    QList<QByteArray> m_rawFiles;
    QList<QByteArray> m_rawFolders;
};
