// SPDX-License-Identifier: GPL-3.0-or-later

// The generation core: the cost of one candidate against its floor (the same
// files read as often, with plain reads and nothing else), on the shipped base
// and on generated ones of 1,000 and 30,000 lines and 100 MB per phrase file;
// and, on the shipped base, the time to one accepted poem; the spelling check
// of a phrase file that is one long "word".
#include "candidate.h"
#include "composer.h"
#include "datafile.h"
#include "exactdraw.h"
#include "layout.h"
#include "linescan.h"
#include "linesoracle.h"
#include "peakmemory.h"
#include "spelling.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Vellicor;

namespace {

constexpr double kTargetRatio = 1.2;
// A poem needs a few hundred candidates at most on a base that fits its
// templates; past this many questions the base is taken not to fit.
constexpr int kMaxQuestions = 20;
// Poems per template, each with its own seed, so that every run measures
// the same poems.
constexpr benchmark::IterationCount kPoems = 200;
// The generated bases fill the slots of this template.
constexpr int kGeneratedTemplate = 1;

QString shippedData()
{
    return QStringLiteral(VELLICOR_SHIPPED_DATA);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A phrase base to measure on: the shipped one, or one generated from it.
struct Base
{
    std::string name;
    QString dir;
    qsizetype lines = 0;  // lines per phrase file; 0: as shipped
    qint64 bytes = 0;     // or bytes per phrase file, at least
    QList<int> templates; // the templates measured on it
    bool ready = false;   // generated, or shipped
};

// The phrase files one candidate of the current template reads, in order, as
// the core itself finds them.
QStringList slotPaths(const Composer &composer)
{
    QStringList paths;
    QString candidate;
    expandTemplate(
        composer.TemplateText(),
        [&](const QString &name, QString *) {
            paths.append(composer.phrasePath(name));
            return true;
        },
        &candidate);
    return paths;
}

// The floor: what a candidate cannot do without. Every slot's file opened,
// read to its end (until a read returns nothing) and closed, twice, with the
// reader's buffer size, the names already encoded, and nothing else. It
// does not fstat: that the reader does so is counted against it.
void readWithPosix(const std::vector<QByteArray> &names, char *buffer)
{
    for (const QByteArray &name : names) {
        for (int pass = 0; pass < 2; ++pass) {
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            ssize_t n = 0;
            while ((n = ::read(fd, buffer, size_t(kReadBufferSize))) > 0)
                benchmark::DoNotOptimize(buffer);
            ::close(fd);
        }
    }
}

// The floor as it was measured before: QFile and readAll.
void readWithQFile(const QStringList &paths)
{
    for (const QString &path : paths) {
        for (int pass = 0; pass < 2; ++pass) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = file.readAll();
            benchmark::DoNotOptimize(bytes.constData());
        }
    }
}

bool loadTemplate(benchmark::State &state, Composer &composer, int n)
{
    DataError error;
    bool found = false;
    if (!composer.LoadTemplate(n, error, &found) || !found) {
        state.SkipWithError(error.isSet() ? qPrintable(error.message())
                                          : "Templates.txt has no such template");
        return false;
    }
    return true;
}

// A base of the shipped templates whose phrase files hold the shipped lines
// over and over, CR LF after each, to the given number of lines or bytes.
bool generateBase(const Base &base)
{
    if (!QDir().mkpath(base.dir + u'/' + kPhraseFolder) ||
        !QFile::copy(templatesPath(shippedData()), templatesPath(base.dir)))
        return false;
    RandomSource random(0);
    for (int n : base.templates) {
        Composer composer(shippedData(), random);
        DataError error;
        if (!composer.LoadTemplate(n, error))
            return false;
        for (const QString &from : slotPaths(composer)) {
            const QString to = base.dir + from.sliced(shippedData().size());
            if (QFile::exists(to))
                continue;
            QFile source(from);
            if (!source.open(QIODevice::ReadOnly))
                return false;
            const QList<QByteArrayView> lines = splitLines(source.readAll());
            QByteArray block;
            QFile target(to);
            if (lines.isEmpty() || !target.open(QIODevice::WriteOnly))
                return false;
            qsizetype written = 0;
            qint64 size = 0;
            while (base.lines ? written < base.lines : size < base.bytes) {
                block += lines[written % lines.size()];
                block += "\r\n";
                ++written;
                if (block.size() >= (1 << 20) || written == base.lines) {
                    size += block.size();
                    if (target.write(block) != block.size())
                        return false;
                    block.clear();
                }
            }
            if (target.write(block) != block.size())
                return false;
        }
    }
    return true;
}

// The base generated at the first run that needs it, so that a filter
// spares the others, and template n loaded from it.
bool prepare(benchmark::State &state, Base *base, Composer &composer, int n)
{
    if (!base->ready) {
        if (!generateBase(*base)) {
            state.SkipWithError("cannot generate the base");
            return false;
        }
        base->ready = true;
    }
    return loadTemplate(state, composer, n);
}

// Candidate and both floors take turns within each iteration, so that all
// see the same caches and clock; the iteration time is the candidate's.
void BM_Candidate(benchmark::State &state, Base *base, int n)
{
    RandomSource random(n);
    Composer composer(base->dir, random);
    if (!prepare(state, base, composer, n))
        return;
    const QStringList paths = slotPaths(composer);
    std::vector<QByteArray> names;
    for (const QString &path : paths)
        names.push_back(QFile::encodeName(path));
    const std::unique_ptr<char[]> buffer(new char[kReadBufferSize]);

    double candidateSeconds = 0;
    double posixSeconds = 0;
    double qfileSeconds = 0;
    QString candidate;
    DataError error;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool built = composer.drawCandidate(&candidate, error);
        const double builtSeconds = secondsSince(start);
        benchmark::DoNotOptimize(candidate.constData());

        const Clock::time_point posixStart = Clock::now();
        readWithPosix(names, buffer.get());
        posixSeconds += secondsSince(posixStart);

        const Clock::time_point qfileStart = Clock::now();
        readWithQFile(paths);
        qfileSeconds += secondsSince(qfileStart);

        if (!built) {
            state.SkipWithError(qPrintable(error.message()));
            break;
        }
        state.SetIterationTime(builtSeconds);
        candidateSeconds += builtSeconds;
    }
    if (posixSeconds > 0 && qfileSeconds > 0) {
        state.counters["floor_us"] =
            benchmark::Counter(posixSeconds * 1e6, benchmark::Counter::kAvgIterations);
        state.counters["qfile_us"] =
            benchmark::Counter(qfileSeconds * 1e6, benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = candidateSeconds / posixSeconds;
        state.counters["qfile_ratio"] = candidateSeconds / qfileSeconds;
    }
    state.counters["reads"] = double(2 * paths.size());
}

// One exact draw of template n (the companion's --exact), which reads each
// slot file twice; counter peak_kib: how far the peak resident size grew over
// all the draws, which must not follow the size of the files.
void BM_Exact(benchmark::State &state, Base *base, int n)
{
    RandomSource random(n);
    Composer composer(base->dir, random);
    if (!prepare(state, base, composer, n))
        return;
    PeakMemory peak;
    const bool measured = peak.start();
    for (auto _ : state) {
        const ExactDraw drawn = drawExact(base->dir, composer.TemplateText(), random);
        if (drawn.status != ExactDraw::Status::Accepted) {
            state.SkipWithError(drawn.status == ExactDraw::Status::Failed
                                    ? qPrintable(drawn.error.message())
                                    : "the template never passes");
            break;
        }
        benchmark::DoNotOptimize(drawn.poem.constData());
    }
    if (measured)
        state.counters["peak_kib"] = double(peak.grownKib());
}

void BM_Poem(benchmark::State &state)
{
    const int n = int(state.range(0));
    quint64 seed = 0;
    qint64 candidates = 0;
    for (auto _ : state) {
        RandomSource random(++seed);
        Composer composer(shippedData(), random);
        if (!loadTemplate(state, composer, n))
            return;
        int questions = 0;
        const GenerationResult result =
            composer.Generate(true, [&] { return ++questions < kMaxQuestions; });
        if (result.status != GenerationResult::Status::Accepted) {
            state.SkipWithError(result.status == GenerationResult::Status::Failed
                                    ? qPrintable(result.error.message())
                                    : "no poem passed the meter check");
            return;
        }
        benchmark::DoNotOptimize(result.poem.constData());
        candidates += result.candidates;
    }
    state.counters["candidates"] =
        benchmark::Counter(double(candidates), benchmark::Counter::kAvgIterations);
}

// The line-end count alone, on one read buffer of shipped phrases held in
// memory, by each scan kernel the machine has: what the reader adds per byte
// to the reading itself.
void BM_CountLineEnds(benchmark::State &state)
{
    const QList<ScanKernel> &kernels = scanKernels();
    if (state.range(0) >= kernels.size()) {
        state.SkipWithError("the machine lacks this kernel");
        return;
    }
    const ScanKernel kernel = kernels[state.range(0)];
    state.SetLabel(scanKernelName(kernel).data());
    QFile source(phrasePath(shippedData(), QStringLiteral("KAK")));
    if (!source.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no shipped phrase file");
        return;
    }
    const QByteArray lines = source.readAll();
    QByteArray buffer;
    while (buffer.size() < kReadBufferSize)
        buffer += lines;
    buffer.truncate(kReadBufferSize);
    for (auto _ : state)
        benchmark::DoNotOptimize(countLineEnds(kernel, buffer.constData(), buffer.size(), false));
    state.SetBytesProcessed(state.iterations() * buffer.size());
}

// checkSpelling on a phrase file of one line of N letters «е» and nothing
// else, with the system's dictionary: the cost of a word too long to be one.
void BM_SpellingLongWord(benchmark::State &state)
{
    const Dictionary dictionary;
    if (dictionary.status() != Dictionary::Status::Loaded) {
        state.SkipWithError("no Hunspell dictionary");
        return;
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(kPhraseFolder);
    QFile file(phrasePath(dir.path(), QStringLiteral("ON")));
    const QByteArray line = QByteArray(state.range(0), '\xE5') + "\r\n"; // е in Windows-1251
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size()) {
        state.SkipWithError("cannot write the phrase file");
        return;
    }
    file.close();
    for (auto _ : state) {
        const SpellingReport report = checkSpelling(dir.path(), {QStringLiteral("ON")}, dictionary);
        benchmark::DoNotOptimize(report.tooLongCount);
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}

BENCHMARK(BM_CountLineEnds)->DenseRange(0, 2); // scalar, SSE2, AVX2
BENCHMARK(BM_SpellingLongWord)
    ->Arg(40'000)
    ->Arg(200'000)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Poem)
    ->DenseRange(1, kTemplateCount)
    ->Iterations(kPoems)
    ->Unit(benchmark::kMillisecond);

// Passes everything on to the console and keeps what the table needs.
class TableReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that the output can go into a file.
    TableReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    struct Row
    {
        std::string base;
        int templateNo = 0;
        double candidateUs = 0;
        double floorUs = 0;
        double qfileUs = 0;
        double ratio = 0;
        double qfileRatio = 0;
        double poemMs = -1;
        double candidates = 0;
        std::string error;
        bool ran = false;
    };

    // Rows in the order of the table; a candidate's benchmark is named
    // BM_Candidate/<base>/<template>, a poem's BM_Poem/<template>.
    void addRow(const std::string &base, int n)
    {
        Row row;
        row.base = base;
        row.templateNo = n;
        m_rows.push_back(row);
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            // Without what Google Benchmark adds: /manual_time, /iterations:N.
            std::string name = run.benchmark_name();
            for (const char *suffix : {"/manual_time", "/iterations:"}) {
                if (const size_t at = name.find(suffix); at != std::string::npos)
                    name.erase(at);
            }
            const bool poem = name.rfind("BM_Poem/", 0) == 0;
            if (!poem && name.rfind("BM_Candidate/", 0) != 0)
                continue; // not in the table
            Row *row = find(poem ? "shipped/" + name.substr(8) : name.substr(13));
            if (!row)
                continue;
            const auto counter = [&](const char *key) {
                const auto it = run.counters.find(key);
                return it == run.counters.end() ? 0.0 : double(it->second);
            };
            if (run.error_occurred) {
                row->error = run.error_message;
            } else if (poem) {
                row->poemMs = run.GetAdjustedRealTime();
                row->candidates = counter("candidates");
            } else {
                row->ran = true;
                row->candidateUs = run.GetAdjustedRealTime();
                row->floorUs = counter("floor_us");
                row->qfileUs = counter("qfile_us");
                row->ratio = counter("ratio");
                row->qfileRatio = counter("qfile_ratio");
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the table; false when a ratio misses its target or a run failed.
    bool printTable() const
    {
        bool met = true;
        std::printf("\n%-12s %3s %13s %11s %6s %7s %11s %6s %8s %10s\n", "base", "tpl",
                    "candidate_us", "floor_us", "ratio", "target", "qfile_us", "ratio", "poem_ms",
                    "candidates");
        for (const Row &row : m_rows) {
            if (!row.error.empty()) {
                std::printf("%-12s %3d failed: %s\n", row.base.c_str(), row.templateNo,
                            row.error.c_str());
                met = false;
                continue;
            }
            if (!row.ran)
                continue; // filtered out
            const bool ok = row.ratio > 0 && row.ratio <= kTargetRatio;
            met = met && ok;
            char poem[32] = "";
            if (row.poemMs >= 0)
                std::snprintf(poem, sizeof poem, "%8.2f %10.1f", row.poemMs, row.candidates);
            std::printf("%-12s %3d %13.1f %11.1f %6.2f %7s %11.1f %6.2f %s\n", row.base.c_str(),
                        row.templateNo, row.candidateUs, row.floorUs, row.ratio,
                        ok ? "<= 1.2" : "MISSED", row.qfileUs, row.qfileRatio, poem);
        }
        std::printf("(floor: open, read to the end, close, twice per slot; qfile: the same "
                    "with QFile::readAll)\n");
        return met;
    }

private:
    Row *find(const std::string &key)
    {
        for (Row &row : m_rows) {
            if (row.base + '/' + std::to_string(row.templateNo) == key)
                return &row;
        }
        return nullptr;
    }

    std::vector<Row> m_rows;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;

    // The generated bases live only as long as the run.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no temporary folder for the generated bases\n");
        return 1;
    }
    QList<int> all;
    for (int n = 1; n <= kTemplateCount; ++n)
        all.append(n);
    const QList<int> one{kGeneratedTemplate};
    std::vector<Base> bases = {
        {"shipped", shippedData(), 0, 0, all, true},
        {"1000-lines", scratch.filePath(QStringLiteral("lines1000")), 1000, 0, one},
        {"30000-lines", scratch.filePath(QStringLiteral("lines30000")), 30000, 0, one},
        {"100MB", scratch.filePath(QStringLiteral("mb100")), 0, 100'000'000, one},
    };

    TableReporter reporter;
    for (Base &base : bases) {
        for (int n : base.templates) {
            reporter.addRow(base.name, n);
            const std::string name = "BM_Candidate/" + base.name + '/' + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), BM_Candidate, &base, n)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
            const std::string exact = "BM_Exact/" + base.name + '/' + std::to_string(n);
            benchmark::RegisterBenchmark(exact.c_str(), BM_Exact, &base, n)
                ->Iterations(base.bytes > 0 ? 3 : 50)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printTable() ? 0 : 1;
}
