// SPDX-License-Identifier: GPL-3.0-or-later

#include "rate.h"

#include "commands.h"
#include "layout.h"
#include "poemsource.h"
#include "ratings.h"
#include "ratingsreport.h"
#include "report.h"
#include "terminal.h"
#include "wording.h"

#include <QCommandLineParser>
#include <QDir>

#include <csignal>
#include <memory>
#include <variant>

namespace Vellicor {

namespace {

// Collects judgments of poems into a ratings file. readSettings turns the arguments into
// RateSettings or an exit code, and runRate then chooses import(), which adds a whole file of
// judgments, or judge(), the interactive loop. In the loop PoemQueue supplies poems, actionOf
// turns keys into actions, and RatingsWriter stores a judgment before the screen confirms it. Both
// ways check the existing ratings file before opening the writer. Failures travel up as exit
// codes; a failed writeOut leaves its message to finishOutput.
struct RateOptions
{
    QCommandLineOption data = dataFolderOption();
    QCommandLineOption templateNo{
        {QStringLiteral("t"), QStringLiteral("template")},
        QStringLiteral("Номер шаблона, от 1 до %1 (по умолчанию шаблоны идут по очереди).")
            .arg(kTemplateCount),
        QStringLiteral("N")};
    QCommandLineOption ratings = ratingsOption(
        QStringLiteral("Файл оценок, куда дописывается каждая оценка (по умолчанию %1 в папке "
                       "данных).")
            .arg(kRatingsFile));
    QCommandLineOption import{
        QStringLiteral("import"),
        QStringLiteral("Дописать в файл оценок оценки, написанные от руки: вывод --explain со "
                       "строкой «= ОЦЕНКА ШАБЛОН» перед каждым хокку. Терминал не нужен."),
        QStringLiteral("файл")};

    // As for generation: the seed, and the exact draw.
    static QCommandLineOption generation(const QString &name)
    {
        // Taken from the generating command's own list, so that names, descriptions and value
        // names are the same in both commands.
        for (const QCommandLineOption &option : generateOptions()) {
            if (option.names().contains(name))
                return option;
        }
        // Used when no option has this name. It is a bare flag that takes no value, so seed in
        // particular depends on the name being found above.
        return QCommandLineOption(name);
    }
    QCommandLineOption seed = generation(QStringLiteral("seed"));
    QCommandLineOption showSeed = generation(QStringLiteral("show-seed"));
    QCommandLineOption exact = generation(QStringLiteral("exact"));

    // Both this command's parser and rateOptions() use this list, so a new option has to be added
    // here to be known at all.
    QList<QCommandLineOption> all() const
    {
        return {data, templateNo, seed, showSeed, exact, ratings, import};
    }
};

struct RateSettings
{
    QString dataDir;
    int templateNo = 0; // 0: every template in turn
    quint64 seed = 0;
    bool showSeed = false;
    bool exact = false;
    QString ratingsPath;
    // Empty unless --import is given; runRate chooses between import() and judge() by this.
    QString importPath;
};

std::variant<RateSettings, ExitCode> readSettings(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Показывает хокку по одному и принимает оценку одной клавишей, без Enter:\n"
        "1 — удачное, 2 — плоское, 3 — нелепое, 4 — ошибка грамматики; пробел — пропустить,\n"
        "Backspace — отменить последнюю оценку, q — выйти. Каждая оценка сразу дописывается\n"
        "в файл оценок; что они говорят о фразах: vellicor-cli check --ratings ФАЙЛ.\n\n"
        "Код выхода: 0 — готово; 1 — шаблон не сложил хокку; 2 — ошибка в командной строке,\n"
        "стандартный ввод не терминал или файл оценок не годится; 3 — не читаются данные;\n"
        "4 — оценку не удалось записать."));
    const RateOptions options;
    parser.addOptions(options.all());
    parser.addPositionalArgument(QStringLiteral("rate"), QStringLiteral("Оценивать хокку."));
    if (const std::optional<ExitCode> done = parseArguments(parser, arguments))
        return *done;
    // The first is the command itself.
    if (const std::optional<ExitCode> extra = refuseExtraArguments(parser, 1))
        return *extra;
    RateSettings settings;
    if (parser.isSet(options.templateNo)) {
        const auto templateNo =
            numberOption(parser, options.templateNo, QStringLiteral("номер шаблона должен быть"), 1,
                         kTemplateCount);
        if (!templateNo)
            return ExitCode::Usage;
        settings.templateNo = int(*templateNo);
    }
    const auto seed = seedOption(parser, options.seed);
    if (!seed)
        return ExitCode::Usage;
    settings.seed = *seed;
    settings.showSeed = parser.isSet(options.showSeed);
    settings.exact = parser.isSet(options.exact);
    settings.dataDir = dataFolder(parser, options.data);
    // A relative --ratings is taken from the current directory, not from the data folder. The
    // default follows --data, which is why dataDir is settled first.
    settings.ratingsPath = parser.isSet(options.ratings)
                               ? QDir(parser.value(options.ratings)).absolutePath()
                               : settings.dataDir + u'/' + kRatingsFile;
    if (parser.isSet(options.import))
        settings.importPath = QDir(parser.value(options.import)).absolutePath();
    return settings;
}

// The judgments already in the file must be sound before more are added;
// a file that is not there yet is simply empty.
bool ratingsFileUsable(const QString &path, qsizetype *judgments)
{
    // *judgments is set just when the result is true; after false the problem has already been
    // reported.
    const RatingsRead read = readRatings(path);
    if (read.error.kind == DataError::Kind::FileMissing) {
        *judgments = 0;
        return true;
    }
    if (!read.ok()) {
        writeError(ratingsProblem(path, read));
        return false;
    }
    *judgments = read.judgments.size();
    return true;
}

QString judgmentsCount(qsizetype n)
{
    // The forms stand in the order one, few, many: 1 оценка, 2 оценки, 5 оценок.
    return QStringLiteral("%1 %2").arg(n).arg(
        plural(n, QStringLiteral("оценка"), QStringLiteral("оценки"), QStringLiteral("оценок")));
}

// Reads both files in full before opening the writer, so a reading error in either one ends the
// import with nothing added.
ExitCode import(const RateSettings &settings)
{
    qsizetype already = 0;
    if (!ratingsFileUsable(settings.ratingsPath, &already))
        return ExitCode::Usage;
    const RatingsRead read = readExplainedRatings(settings.importPath);
    if (!read.ok()) {
        writeError(ratingsProblem(settings.importPath, read));
        return ExitCode::Usage;
    }
    // The judgments go into one append, so there is a single outcome to report for the whole
    // batch.
    QByteArray lines;
    for (const Judgment &judgment : read.judgments)
        lines += formatJudgment(judgment);
    RatingsWriter writer(settings.ratingsPath);
    DataError error;
    if (!writer.open(error)) {
        writeError(error.message());
        return ExitCode::Usage;
    }
    // A file that cannot be opened counts as unusable, but a failed append means judgments were
    // not stored, hence the different exit code, as the help text distinguishes them.
    if (!writer.append(lines, error)) {
        writeError(QStringLiteral("не удалось дописать %1 из %2: %3")
                       .arg(judgmentsCount(read.judgments.size()),
                            QDir::toNativeSeparators(settings.importPath), error.message()));
        return ExitCode::Output;
    }
    // The old count was taken before the append, so the sum is the new total: 10 already there and
    // 3 added give 13.
    writeOut(QStringLiteral("Добавлено: %1, в %2 теперь %3.\n")
                 .arg(judgmentsCount(read.judgments.size()),
                      QDir::toNativeSeparators(settings.ratingsPath),
                      judgmentsCount(already + read.judgments.size())));
    return ExitCode::Ok;
}

// None stands for a key without a meaning; judge() keeps reading until another action comes.
enum class Action
{
    Judge,
    Skip,
    Undo,
    Quit,
    None,
};

struct KeyAction
{
    Action action = Action::None;
    // Has a meaning only with Action::Judge; the other actions leave the default here.
    Mark mark = Mark::Flat;
};

// The key is a byte string because й takes two bytes in UTF-8. Esc must be the whole key to quit,
// so a longer sequence that begins with it gives None.
KeyAction actionOf(const QByteArray &key)
{
    // Digits map to marks by position: with four marks the upper bound is '5', and '3' gives
    // kMarks[2].
    if (key.size() == 1 && key[0] >= '1' && key[0] < char('1' + kMarks.size()))
        return {Action::Judge, kMarks[size_t(key[0] - '1')]};
    if (key == " ")
        return {Action::Skip};
    // Terminals differ in what Backspace sends, DEL or BS, so both are accepted.
    if (key == "\x7f" || key == "\b")
        return {Action::Undo};
    // q on either keyboard layout, Esc alone, Ctrl-D, or a closed terminal.
    if (key.isEmpty() || key == "q" || key == "Q" || key == "\x1b" || key == "\x04" || key == "й" ||
        key == "Й")
        return {Action::Quit};
    return {};
}

// Two lines under every poem, each well within 80 columns with the answer
// after the second.
QString keysLine()
{
    QStringList marks;
    // The labels use the same order as actionOf, counted from 1: index 2 is shown as 3, and key 3
    // picks index 2. Reordering kMarks changes both together.
    for (qsizetype i = 0; i < qsizetype(kMarks.size()); ++i)
        marks.append(QStringLiteral("%1 %2").arg(i + 1).arg(markWord(kMarks[size_t(i)])));
    return marks.join(QStringLiteral(" · ")) +
           QStringLiteral("\nпробел — пропустить · Backspace — отменить · q — выйти > ");
}

// Keeps the template number beside the poem, which does not carry it, so that undo can show the
// same poem again and judge it afresh.
struct Shown
{
    int templateNo = 0;
    Poem poem;
};

Judgment judgmentOf(const Shown &shown, Mark mark)
{
    // The draws tie the mark to the phrases used, by file, line and text, in the order they were
    // drawn into the poem.
    Judgment judgment{mark, shown.templateNo, {}};
    for (const SlotDraw &draw : shown.poem.draws)
        judgment.phrases.append({draw.name, draw.line, draw.phrase});
    return judgment;
}

// "«нелепое» хокку по шаблону 3 (KAK.txt:12, ON.txt:40)"
QString describeJudgment(const Judgment &judgment)
{
    QStringList sources;
    for (const RatedPhrase &phrase : judgment.phrases)
        sources.append(phrase.file + kPhraseSuffix + u':' + QString::number(phrase.line));
    return QStringLiteral("%1 хокку по шаблону %2 (%3)")
        .arg(quoted(markWord(judgment.mark)))
        .arg(judgment.templateNo)
        .arg(sources.join(QStringLiteral(", ")));
}

// The poems to judge: one template, or all in turn, skipping those that
// cannot make a poem.
class PoemQueue
{
public:
    // The sources share one RandomSource, so the order of turns is part of what a seed reproduces.
    // Settings and random are kept by reference and must outlive the queue.
    PoemQueue(const RateSettings &settings, RandomSource &random) : m_settings(settings)
    {
        // A chosen template makes both ends equal, so 5 gives the range 5 to 5 and one source; 0
        // gives 1 to kTemplateCount.
        const int first = settings.templateNo > 0 ? settings.templateNo : 1;
        const int last = settings.templateNo > 0 ? settings.templateNo : kTemplateCount;
        for (int n = first; n <= last; ++n) {
            PoemRecipe recipe;
            recipe.dataDir = settings.dataDir;
            recipe.templateNo = n;
            recipe.exact = settings.exact;
            m_sources.push_back({n, std::make_unique<PoemSource>(recipe, random)});
        }
    }

    // Reads the templates; an exit code when none is left to draw from.
    std::optional<ExitCode> load()
    {
        for (auto it = m_sources.begin(); it != m_sources.end();) {
            DataError error;
            bool found = false;
            if (!it->source->load(error, &found)) {
                writeError(error.message());
                return ExitCode::Data;
            }
            if (found) {
                ++it;
                continue;
            }
            // A missing template is an error when it was asked for by number; when all take turns
            // it is quietly dropped.
            if (m_settings.templateNo > 0) {
                writeError(QStringLiteral("%1: нет шаблона с номером %2")
                               .arg(QDir::toNativeSeparators(templatesPath(m_settings.dataDir)))
                               .arg(it->number));
                return ExitCode::Data;
            }
            it = m_sources.erase(it);
        }
        return std::nullopt;
    }

    // The next poem; an exit code when there is none.
    std::variant<Shown, ExitCode> next()
    {
        while (!m_sources.empty()) {
            // Wraps round after the last template and also after an erase: with three sources and
            // turn 2, erasing that source leaves two, and 2 % 2 goes back to 0.
            m_turn %= qsizetype(m_sources.size());
            Entry &entry = m_sources[size_t(m_turn)];
            Poem poem = entry.source->next();
            if (poem.status == Poem::Status::Ready) {
                ++m_turn;
                return Shown{entry.number, std::move(poem)};
            }
            // A data error ends the run, whereas a template that gave up or never passes only
            // leaves the rotation.
            if (poem.status == Poem::Status::Failed) {
                writeError(poem.error.message());
                return ExitCode::Data;
            }
            writeError(whyNot(entry.number, poem));
            // m_turn stays as it is, because the next source has moved into this place.
            m_sources.erase(m_sources.begin() + m_turn);
        }
        // With a single chosen template, whyNot has already given the reason.
        if (m_settings.templateNo == 0)
            writeError(QStringLiteral("ни один шаблон не складывает хокку: оценивать нечего"));
        return ExitCode::GaveUp;
    }

private:
    struct Entry
    {
        int number = 0;
        // Held by pointer because PoemSource has a reference member and cannot be assigned, while
        // erasing from the vector moves later entries by assignment.
        std::unique_ptr<PoemSource> source;
    };

    static QString whyNot(int number, const Poem &poem)
    {
        // kAskEvery is the true count because the constructor leaves PoemRecipe::attempts at its
        // default; if it is set there, this message must change too. After «после» the genitive is
        // needed, so the few and many forms coincide.
        if (poem.status == Poem::Status::GaveUp)
            return QStringLiteral("шаблон %1: хокку не сложилось и после %2 %3")
                .arg(number)
                .arg(kAskEvery)
                .arg(plural(kAskEvery, QStringLiteral("кандидата"), QStringLiteral("кандидатов"),
                            QStringLiteral("кандидатов")));
        QStringList reasons;
        for (const TemplateReason &reason : poem.reasons)
            reasons.append(describeReason(reason));
        return QStringLiteral("шаблон %1 не сложит хокку: %2")
            .arg(number)
            .arg(reasons.join(QStringLiteral("; ")));
    }

    const RateSettings &m_settings;
    std::vector<Entry> m_sources;
    qsizetype m_turn = 0;
};

QString screen(const Shown &shown)
{
    // Nothing is put between the poem and the keys, so the poem's own final line end is what
    // starts the key line.
    return QStringLiteral("шаблон %1\n").arg(shown.templateNo) + shown.poem.text + keysLine();
}

ExitCode judge(const RateSettings &settings)
{
    qsizetype already = 0;
    if (!ratingsFileUsable(settings.ratingsPath, &already))
        return ExitCode::Usage;
    if (!KeyTerminal::available()) {
        writeError(QStringLiteral("стандартный ввод — не терминал, а rate ждёт оценок по одной "
                                  "клавише; оценки, написанные от руки, добавляет rate --import "
                                  "ФАЙЛ"));
        return ExitCode::Usage;
    }
    RatingsWriter writer(settings.ratingsPath);
    DataError error;
    if (!writer.open(error)) {
        writeError(error.message());
        return ExitCode::Usage;
    }
    // Goes to standard error, which keeps it apart from the poems.
    if (settings.showSeed)
        writeError(QStringLiteral("начальное число %1").arg(settings.seed));
    RandomSource random(settings.seed);
    PoemQueue queue(settings, random);
    if (const std::optional<ExitCode> failed = queue.load())
        return *failed;

    // Created once the files and templates are in order, so the returns above happen before the
    // terminal's mode is touched.
    KeyTerminal terminal;
    if (!terminal.isReady()) {
        writeError(QStringLiteral("не удалось перевести терминал в режим одной клавиши"));
        return ExitCode::Usage;
    }
    if (!writeOut(
            QStringLiteral("Оценки пишутся в %1 (в нём %2). Клавиши — без Enter.\n\n")
                .arg(QDir::toNativeSeparators(settings.ratingsPath), judgmentsCount(already))))
        return ExitCode::Output;

    QList<Shown> judged;  // of this run, for undo
    QList<Shown> pending; // poems put back by undo, the last one next
    qsizetype written = 0;
    for (;;) {
        Shown shown;
        // Poems put back by undo come before new ones and draw no random numbers, so undoing does
        // not alter what the seed yields next.
        if (!pending.isEmpty()) {
            shown = pending.takeLast();
        } else {
            std::variant<Shown, ExitCode> next = queue.next();
            if (const ExitCode *failed = std::get_if<ExitCode>(&next))
                return *failed;
            shown = std::move(std::get<Shown>(next));
        }
        if (!writeOut(screen(shown)))
            return ExitCode::Output;
        KeyAction key;
        // Keys without a meaning are swallowed here, without showing the poem again.
        while ((key = actionOf(terminal.readKey())).action == Action::None) {
        }
        switch (key.action) {
        case Action::Judge: {
            const Judgment judgment = judgmentOf(shown, key.mark);
            // The judgment is stored before the count, the undo list and the answer change, so
            // those reflect only judgments the writer accepted.
            if (!writer.append(formatJudgment(judgment), error)) {
                writeOut(QStringLiteral("\n"));
                writeError(QStringLiteral("не удалось записать оценку %1: %2")
                               .arg(describeJudgment(judgment), error.message()));
                return ExitCode::Output;
            }
            ++written;
            judged.append(shown);
            writeOut(QStringLiteral("→ %1\n\n").arg(markWord(key.mark)));
            break;
        }
        // A skipped poem is not remembered: a later Backspace takes back the last judgment, not
        // the skip.
        case Action::Skip:
            writeOut(QStringLiteral("→ пропущено\n\n"));
            break;
        case Action::Undo:
            // Protects judgments from earlier runs: the writer is asked to undo no more often than
            // this run has appended.
            if (judged.isEmpty()) {
                writeOut(QStringLiteral("→ отменять нечего\n\n"));
                // Put back so that the same poem is shown again rather than a new one.
                pending.append(shown);
                break;
            }
            if (!writer.undo(error)) {
                writeOut(QStringLiteral("\n"));
                writeError(QStringLiteral("не удалось отменить оценку: %1").arg(error.message()));
                return ExitCode::Output;
            }
            --written;
            // The order matters, since the last one is taken first. If A was judged and B is on
            // screen, pending becomes B, A: A is shown again, then B.
            pending.append(shown);
            pending.append(judged.takeLast());
            writeOut(QStringLiteral("→ отменено, это хокку снова:\n\n"));
            break;
        case Action::Quit:
        // The reading loop lets no None through; it is listed so that the switch covers the whole
        // enum.
        case Action::None:
            // Undone judgments are already subtracted: three given and one undone print 2.
            writeOut(
                QStringLiteral("→ выход\nЗаписано в этот раз: %1.\n").arg(judgmentsCount(written)));
            return ExitCode::Ok;
        }
    }
}

} // namespace

QList<QCommandLineOption> rateOptions()
{
    return RateOptions().all();
}

ExitCode runRate(const QStringList &arguments)
{
    // A file size limit then fails the write, which is reported, instead of
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::variant<RateSettings, ExitCode> settings = readSettings(arguments);
    if (const ExitCode *done = std::get_if<ExitCode>(&settings))
        return *done;
    // Refers into the local variant, which lives until import() or judge() returns, as the queue's
    // stored reference needs.
    const RateSettings &s = std::get<RateSettings>(settings);
    if (!s.importPath.isEmpty())
        return import(s);
    return judge(s);
}

} // namespace Vellicor
