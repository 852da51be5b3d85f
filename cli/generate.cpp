#include "commands.h"

#include "composer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <limits>

using namespace Vellicor;

namespace {

// Reads a whole number in [low, high]; false for anything else.
template <typename T> bool parseNumber(const QString &text, T low, T high, T *value)
{
    bool ok = false;
    const qulonglong number = text.toULongLong(&ok, 10);
    // toULongLong accepts a sign and blanks; a count or seed has neither.
    if (!ok || text.isEmpty() || !text.front().isDigit() || !text.back().isDigit())
        return false;
    if (number < qulonglong(low) || number > qulonglong(high))
        return false;
    *value = T(number);
    return true;
}

} // namespace

int runGenerate(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Сочиняет хокку — нерифмованные трёхстишья в 5, 7 и 5 слогов —\n"
                       "по шаблону из Templates.txt и фразам из папки DBFiles.\n\n"
                       "Проверить, как шаблоны подходят к базе фраз: vellicor-cli check --help"));
    const QCommandLineOption dataOption = dataFolderOption();
    const QCommandLineOption templateOption(
        {QStringLiteral("t"), QStringLiteral("template")},
        QStringLiteral("Номер шаблона, от 1 до 7 (по умолчанию 1)."), QStringLiteral("N"),
        QStringLiteral("1"));
    const QCommandLineOption countOption({QStringLiteral("n"), QStringLiteral("count")},
                                         QStringLiteral("Сколько хокку сложить (по умолчанию 1)."),
                                         QStringLiteral("K"), QStringLiteral("1"));
    const QCommandLineOption seedOption(
        {QStringLiteral("s"), QStringLiteral("seed")},
        QStringLiteral("Начальное число случайного ряда; одно и то же число на тех же данных "
                       "даёт те же хокку (по умолчанию секунды с полуночи)."),
        QStringLiteral("S"));
    const QCommandLineOption noCheckOption(
        QStringLiteral("no-check"),
        QStringLiteral("Не проверять размерность: каждое хокку — первый же кандидат."));
    const QCommandLineOption attemptsOption(
        QStringLiteral("attempts"),
        QStringLiteral("Сдаться после A кандидатов для одного хокку, как при ответе «Нет» "
                       "в окне: последний из них уже не проверяется (по умолчанию 1001)."),
        QStringLiteral("A"), QString::number(kAskEvery));
    parser.addOptions(
        {dataOption, templateOption, countOption, seedOption, noCheckOption, attemptsOption});
    const QCommandLineOption versionOption = parser.addVersionOption();
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    if (parser.isSet(versionOption)) {
        writeOut(QCoreApplication::applicationName() + u' ' +
                 QCoreApplication::applicationVersion() + u'\n');
        return ExitOk;
    }
    if (!parser.positionalArguments().isEmpty()) {
        writeError(QStringLiteral("лишний аргумент: %1").arg(parser.positionalArguments().front()));
        return ExitUsage;
    }

    int templateNo = 1;
    if (!parseNumber(parser.value(templateOption), 1, 7, &templateNo)) {
        writeError(QStringLiteral("номер шаблона должен быть числом от 1 до 7: %1")
                       .arg(parser.value(templateOption)));
        return ExitUsage;
    }
    qint64 count = 1;
    if (!parseNumber(parser.value(countOption), qint64(1), std::numeric_limits<qint64>::max(),
                     &count)) {
        writeError(QStringLiteral("число хокку должно быть целым числом не меньше 1: %1")
                       .arg(parser.value(countOption)));
        return ExitUsage;
    }
    quint64 seed = RandomSource::secondsSinceMidnight();
    if (parser.isSet(seedOption) && !parseNumber(parser.value(seedOption), quint64(0),
                                                 std::numeric_limits<quint64>::max(), &seed)) {
        writeError(QStringLiteral("начальное число должно быть целым числом от 0 до %1: %2")
                       .arg(std::numeric_limits<quint64>::max())
                       .arg(parser.value(seedOption)));
        return ExitUsage;
    }
    int attempts = kAskEvery;
    if (!parseNumber(parser.value(attemptsOption), 1, std::numeric_limits<int>::max(), &attempts)) {
        writeError(QStringLiteral("число кандидатов должно быть целым числом не меньше 1: %1")
                       .arg(parser.value(attemptsOption)));
        return ExitUsage;
    }
    const QString dataDir = dataFolder(parser, dataOption);

    RandomSource random(seed);
    Composer composer(dataDir, random);
    DataError error;
    bool found = false;
    if (!composer.LoadTemplate(templateNo, &error, &found)) {
        writeError(error.message());
        return ExitData;
    }
    if (!found) {
        writeError(QStringLiteral("%1: нет шаблона с номером %2")
                       .arg(QDir::toNativeSeparators(composer.templatesPath()))
                       .arg(templateNo));
        return ExitData;
    }

    const bool checkMeter = !parser.isSet(noCheckOption);
    for (qint64 i = 0; i < count; ++i) {
        const GenerationResult result = composer.Generate(
            checkMeter, [] { return false; }, attempts);
        switch (result.status) {
        case GenerationResult::Status::Accepted: {
            QString poem = result.poem;
            poem.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
            writeOut(i == 0 ? poem : u'\n' + poem);
            std::fflush(stdout);
            break;
        }
        case GenerationResult::Status::Stopped:
            writeError(QStringLiteral("хокку в размере 5-7-5 не сложилось за %1 кандидатов; "
                                      "смените шаблон или дополните базу фраз")
                           .arg(attempts));
            return ExitGaveUp;
        case GenerationResult::Status::Failed:
            writeError(result.error.message());
            return ExitData;
        }
    }
    return ExitOk;
}
