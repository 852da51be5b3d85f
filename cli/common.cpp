#include "commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

void writeOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void writeError(const QString &line)
{
    const QByteArray bytes =
        (QCoreApplication::applicationName() + QLatin1StringView(": ") + line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

QCommandLineOption dataFolderOption()
{
    return QCommandLineOption(
        QStringLiteral("data"),
        QStringLiteral("Папка с Templates.txt и DBFiles (по умолчанию папка программы)."),
        QStringLiteral("папка"));
}

QString dataFolder(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    return parser.isSet(option) ? QDir(parser.value(option)).absolutePath()
                                : QCoreApplication::applicationDirPath();
}

std::optional<int> parseArguments(QCommandLineParser &parser, const QStringList &arguments)
{
    const QCommandLineOption helpOption = parser.addHelpOption();
    if (!parser.parse(arguments)) {
        writeError(parser.errorText());
        return ExitUsage;
    }
    if (parser.isSet(helpOption)) {
        writeOut(parser.helpText());
        return ExitOk;
    }
    return std::nullopt;
}
