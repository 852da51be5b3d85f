// The generation core on the shipped base: the cost of one candidate against
// its floor (the same files read as often, with plain reads and nothing else),
// and the time to one accepted poem.
#include "candidate.h"
#include "composer.h"

#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

using namespace Vellicor;

namespace {

constexpr double kTargetRatio = 1.5;
// A poem needs a few hundred candidates at most on a base that fits its
// templates; past this many questions the base is taken not to fit.
constexpr int kMaxQuestions = 20;
// Poems per template, each with its own seed, so that every run measures
// the same poems.
constexpr benchmark::IterationCount kPoems = 200;

QString shippedData()
{
    return QStringLiteral(VELLICOR_SHIPPED_DATA);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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

// What a candidate cannot do without: every slot's file opened and read to its
// end twice.
void readPlainly(const QStringList &paths)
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
    if (!composer.LoadTemplate(n, &error, &found) || !found) {
        state.SkipWithError(error.isSet() ? qPrintable(error.message())
                                          : "Templates.txt has no such template");
        return false;
    }
    return true;
}

// Candidate and floor alternate within each iteration, so that both see the
// same caches and clock; the iteration time is the candidate's.
void BM_Candidate(benchmark::State &state)
{
    const int n = int(state.range(0));
    RandomSource random(n);
    Composer composer(shippedData(), random);
    if (!loadTemplate(state, composer, n))
        return;
    const QStringList paths = slotPaths(composer);

    double candidateSeconds = 0;
    double floorSeconds = 0;
    QString candidate;
    DataError error;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const bool built = composer.drawCandidate(&candidate, &error);
        const double builtSeconds = secondsSince(start);
        benchmark::DoNotOptimize(candidate.constData());

        const Clock::time_point floorStart = Clock::now();
        readPlainly(paths);
        const double plainSeconds = secondsSince(floorStart);

        if (!built) {
            state.SkipWithError(qPrintable(error.message()));
            break;
        }
        state.SetIterationTime(builtSeconds);
        candidateSeconds += builtSeconds;
        floorSeconds += plainSeconds;
    }
    if (floorSeconds > 0) {
        state.counters["floor_us"] =
            benchmark::Counter(floorSeconds * 1e6, benchmark::Counter::kAvgIterations);
        state.counters["ratio"] = candidateSeconds / floorSeconds;
    }
    state.counters["reads"] = double(2 * paths.size());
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

BENCHMARK(BM_Candidate)
    ->DenseRange(1, kTemplateCount)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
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
        double candidateUs = 0;
        double floorUs = 0;
        double ratio = 0;
        double poemMs = 0;
        double candidates = 0;
        std::string error;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            Row &row = m_rows[int(run.run_name.args.empty() ? 0 : std::stoi(run.run_name.args))];
            const auto counter = [&](const char *name) {
                const auto it = run.counters.find(name);
                return it == run.counters.end() ? 0.0 : double(it->second);
            };
            if (run.error_occurred)
                row.error = run.error_message;
            else if (run.run_name.function_name == "BM_Candidate") {
                row.candidateUs = run.GetAdjustedRealTime();
                row.floorUs = counter("floor_us");
                row.ratio = counter("ratio");
            } else {
                row.poemMs = run.GetAdjustedRealTime();
                row.candidates = counter("candidates");
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the table; false when a ratio misses its target or a run failed.
    bool printTable() const
    {
        bool met = true;
        std::printf("\n%-8s %12s %10s %7s %8s %10s %12s\n", "template", "candidate_us", "floor_us",
                    "ratio", "target", "poem_ms", "candidates");
        for (const auto &[n, row] : m_rows) {
            if (!row.error.empty()) {
                std::printf("%-8d failed: %s\n", n, row.error.c_str());
                met = false;
                continue;
            }
            const bool ok = row.ratio > 0 && row.ratio <= kTargetRatio;
            met = met && ok;
            std::printf("%-8d %12.1f %10.1f %7.2f %8s %10.2f %12.1f\n", n, row.candidateUs,
                        row.floorUs, row.ratio, ok ? "<= 1.5" : "MISSED", row.poemMs,
                        row.candidates);
        }
        return met;
    }

private:
    std::map<int, Row> m_rows;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printTable() ? 0 : 1;
}
