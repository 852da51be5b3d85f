// SPDX-License-Identifier: GPL-3.0-or-later

// vellicor-cli without a command: poems on standard output.
//
// The options are read into Settings; a PoemSource then gives one poem after
// another, and the loop prints them, skipping repeats under --distinct and
// stopping at the first write that fails.
#include "commands.h"

#include "basereport.h"
#include "explain.h"
#include "layout.h"
#include "poemsource.h"
#include "report.h"
#include "wording.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSet>

#include <limits>
#include <variant>

namespace Vellicor {

namespace {

// --distinct gives up after this many poems in a row that were printed before.
// A repeat is a search that found nothing new, as a failed candidate is one
// that found nothing fitting: the run is as patient as the window is before
// it asks whether to go on.
constexpr int kDistinctRepeats = kAskEvery;

struct Options
{
    QCommandLineOption data = dataFolderOption();
    QCommandLineOption templateNo{
        {QStringLiteral("t"), QStringLiteral("template")},
        QStringLiteral("Номер шаблона, от 1 до %1 (по умолчанию 1).").arg(kTemplateCount),
        QStringLiteral("N"),
        QStringLiteral("1")};
    QCommandLineOption count{{QStringLiteral("n"), QStringLiteral("count")},
                             QStringLiteral("Сколько хокку сложить (по умолчанию 1)."),
                             QStringLiteral("K"),
                             QStringLiteral("1")};
    QCommandLineOption seed{
        {QStringLiteral("s"), QStringLiteral("seed")},
        QStringLiteral("Начальное число случайного ряда; одно и то же число на тех же данных "
                       "даёт те же хокку (по умолчанию новое при каждом запуске)."),
        QStringLiteral("S")};
    QCommandLineOption showSeed{
        QStringLiteral("show-seed"),
        QStringLiteral("Написать начальное число в поток ошибок, чтобы повторить эти хокку.")};
    QCommandLineOption noCheck{
        QStringLiteral("no-check"),
        QStringLiteral("Не проверять размерность: каждое хокку — первый же кандидат.")};
    QCommandLineOption attempts{
        QStringLiteral("attempts"),
        QStringLiteral("Сдаться после A кандидатов для одного хокку, как при ответе «Нет» "
                       "в окне: последний из них уже не проверяется (по умолчанию %1).")
            .arg(kAskEvery),
        QStringLiteral("A"), QString::number(kAskEvery)};
    QCommandLineOption exact{
        QStringLiteral("exact"),
        QStringLiteral("Брать фразы сразу из сочетаний в размере %1: первый же кандидат "
                       "проходит проверку, а шаблон, который не сложится никогда, сразу "
                       "называет причину.")
            .arg(meterText())};
    QCommandLineOption distinct{
        QStringLiteral("distinct"),
        QStringLiteral("Все K хокку разные; если шаблон столько не даёт, сказать об этом "
                       "и ничего не печатать.")};
    QCommandLineOption explain{
        QStringLiteral("explain"),
        QStringLiteral("После каждого хокку строки «# » с числом гласных в каждой строке и "
                       "источником каждой фразы (ФАЙЛ%1:строка).")
            .arg(kPhraseSuffix)};

    QList<QCommandLineOption> all() const
    {
        return {data,    templateNo, count, seed,     showSeed,
                noCheck, attempts,   exact, distinct, explain};
    }
};

struct Settings : PoemRecipe
{
    qint64 count = 1;
    quint64 seed = 0;
    bool showSeed = false;
    bool distinct = false;
    bool explain = false;
};

// The settings, or the exit code when the run is over already.
std::variant<Settings, ExitCode> readSettings(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Сочиняет хокку — нерифмованные трёхстишья в %1 слогов —\n"
                       "по шаблону из %2 и фразам из папки %3.\n\n"
                       "Код выхода: 0 — все хокку напечатаны; 1 — столько хокку не сложилось;\n"
                       "2 — ошибка в командной строке; 3 — не читаются данные;\n"
                       "4 — не удалось вывести результат.\n\n"
                       "Проверить, как шаблоны подходят к базе фраз: vellicor-cli check --help\n"
                       "Оценивать хокку одно за другим: vellicor-cli rate --help")
            .arg(meterInWords(), kTemplatesFile, kPhraseFolder));
    const Options options;
    parser.addOptions(options.all());
    const QCommandLineOption versionOption = parser.addVersionOption();
    if (const std::optional<ExitCode> done = parseArguments(parser, arguments))
        return *done;
    if (parser.isSet(versionOption)) {
        writeOut(QCoreApplication::applicationName() + u' ' +
                 QCoreApplication::applicationVersion() + u'\n');
        return ExitCode::Ok;
    }
    if (const std::optional<ExitCode> extra = refuseExtraArguments(parser, 0))
        return *extra;

    Settings settings;
    const auto templateNo = numberOption(
        parser, options.templateNo, QStringLiteral("номер шаблона должен быть"), 1, kTemplateCount);
    if (!templateNo)
        return ExitCode::Usage;
    settings.templateNo = int(*templateNo);
    const auto count =
        numberOption(parser, options.count, QStringLiteral("число хокку должно быть"), 1,
                     std::numeric_limits<qint64>::max());
    if (!count)
        return ExitCode::Usage;
    settings.count = qint64(*count);
    const auto seed = seedOption(parser, options.seed);
    if (!seed)
        return ExitCode::Usage;
    settings.seed = *seed;
    const auto attempts =
        numberOption(parser, options.attempts, QStringLiteral("число кандидатов должно быть"), 1,
                     std::numeric_limits<int>::max());
    if (!attempts)
        return ExitCode::Usage;
    settings.attempts = int(*attempts);
    settings.showSeed = parser.isSet(options.showSeed);
    settings.checkMeter = !parser.isSet(options.noCheck);
    settings.exact = parser.isSet(options.exact);
    if (settings.exact && !settings.checkMeter) {
        // --exact draws only what passes the check, so there is nothing to turn off.
        writeError(QStringLiteral("--exact и --no-check не сочетаются"));
        return ExitCode::Usage;
    }
    settings.distinct = parser.isSet(options.distinct);
    settings.explain = parser.isSet(options.explain);
    settings.dataDir = dataFolder(parser, options.data);
    return settings;
}

// A count of draws and its noun: "1 сочетание", "3 сочетания", "≈ 1,23·10^20 сочетаний".
QString combinations(const Combinations &c)
{
    const QString many = QStringLiteral("сочетаний");
    const QString shown = count(c);
    // A count shown as a power of ten reads as "many", whatever its last digits.
    if (shown.contains(QStringLiteral("·10^")))
        return shown + u' ' + many;
    return shown + u' ' +
           plural(qsizetype(c.value % 100), QStringLiteral("сочетание"),
                  QStringLiteral("сочетания"), many);
}

// "1 различное хокку", "5 различных хокку": the noun does not change, its adjective does.
QString distinctPoems(qint64 n)
{
    return QStringLiteral("%1 %2 хокку")
        .arg(n)
        .arg(plural(n, QStringLiteral("различное"), QStringLiteral("различных"),
                    QStringLiteral("различных")));
}

// Under --distinct, before anything is printed: an exit code when the
// template has fewer draws than poems are asked for.
std::optional<ExitCode> checkEnoughDraws(const Settings &settings, const Combinations &draws)
{
    if (draws.value >= WideCount(settings.count))
        return std::nullopt;
    writeError(QStringLiteral("нужно %1, а у шаблона %2 всего %3")
                   .arg(distinctPoems(settings.count))
                   .arg(settings.templateNo)
                   .arg(combinations(draws) +
                        (settings.checkMeter ? QStringLiteral(" фраз в размере %1").arg(meterText())
                                             : QStringLiteral(" фраз"))));
    return ExitCode::GaveUp;
}

// The same from the whole base, for the checked and the unchecked run: with
// the check, the passing draws; without it, all draws of the template.
std::optional<ExitCode> checkEnoughDraws(const Settings &settings)
{
    const BaseReport report = checkBase(settings.dataDir);
    if (report.error.isSet()) {
        writeError(report.error.message());
        return ExitCode::Data;
    }
    const TemplateReport &t = report.templates[settings.templateNo - 1];
    for (const PhraseFileReport &file : report.files) {
        if (file.error.isSet() && t.slotNames.contains(file.name)) {
            writeError(file.error.message());
            return ExitCode::Data;
        }
    }
    return checkEnoughDraws(settings, settings.checkMeter ? t.combinations : t.total);
}

ExitCode generate(const Settings &settings)
{
    if (settings.showSeed)
        writeError(QStringLiteral("начальное число %1").arg(settings.seed));

    RandomSource random(settings.seed);
    PoemSource source(settings, random);
    DataError error;
    bool found = false;
    if (!source.load(error, &found)) {
        writeError(error.message());
        return ExitCode::Data;
    }
    if (!found) {
        writeError(QStringLiteral("%1: нет шаблона с номером %2")
                       .arg(QDir::toNativeSeparators(templatesPath(settings.dataDir)))
                       .arg(settings.templateNo));
        return ExitCode::Data;
    }
    // --exact counts the passing draws with the first poem, and says so then.
    if (settings.distinct && !settings.exact) {
        if (const std::optional<ExitCode> short_ = checkEnoughDraws(settings))
            return *short_;
    }

    QSet<QString> printed;
    int repeats = 0;
    for (qint64 done = 0; done < settings.count;) {
        const Poem poem = source.next();
        switch (poem.status) {
        case Poem::Status::Ready:
            break;
        case Poem::Status::GaveUp:
            writeError(
                QStringLiteral("хокку в размере %1 не сложилось и после %2 %3; "
                               "смените шаблон или дополните базу фраз")
                    .arg(meterText())
                    .arg(settings.attempts)
                    .arg(plural(settings.attempts, QStringLiteral("кандидата"),
                                QStringLiteral("кандидатов"), QStringLiteral("кандидатов"))));
            return ExitCode::GaveUp;
        case Poem::Status::NeverPasses: {
            QStringList reasons;
            for (const TemplateReason &reason : poem.reasons)
                reasons.append(describeReason(reason));
            writeError(QStringLiteral("шаблон %1 не сложит хокку в размере %2: %3")
                           .arg(settings.templateNo)
                           .arg(meterText(), reasons.join(QStringLiteral("; "))));
            return ExitCode::GaveUp;
        }
        case Poem::Status::Failed:
            writeError(poem.error.message());
            return ExitCode::Data;
        }
        if (settings.distinct && done == 0 && poem.passing) {
            if (const std::optional<ExitCode> short_ = checkEnoughDraws(settings, *poem.passing))
                return *short_;
        }
        if (settings.distinct) {
            if (printed.contains(poem.text)) {
                if (++repeats < kDistinctRepeats)
                    continue;
                writeError(QStringLiteral("нужно %1, а сложилось только %2: "
                                          "%3 хокку подряд повторили уже напечатанные")
                               .arg(distinctPoems(settings.count))
                               .arg(done)
                               .arg(kDistinctRepeats));
                return ExitCode::GaveUp;
            }
            printed.insert(poem.text);
            repeats = 0;
        }
        for (const QString &warning : lostLineWarnings(settings.dataDir, poem.draws))
            writeError(QStringLiteral("предупреждение: ") + warning);
        QString text = done == 0 ? poem.text : u'\n' + poem.text;
        if (settings.explain)
            text += explainPoem(source.templateText(), poem.text, poem.draws).join(u'\n') + u'\n';
        if (!writeOut(text))
            return ExitCode::Output;
        ++done;
    }
    return ExitCode::Ok;
}

} // namespace

QList<QCommandLineOption> generateOptions()
{
    return Options().all();
}

ExitCode runGenerate(const QStringList &arguments)
{
    const std::variant<Settings, ExitCode> settings = readSettings(arguments);
    if (const ExitCode *done = std::get_if<ExitCode>(&settings))
        return *done;
    return generate(std::get<Settings>(settings));
}

} // namespace Vellicor
