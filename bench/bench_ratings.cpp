// SPDX-License-Identifier: GPL-3.0-or-later

// check --ratings on 10,000 judgments of the shipped base: reading the
// ratings file, checking the base, setting the judgments against every
// phrase and wording the report, as the command does before it prints.
#include "basereport.h"
#include "composer.h"
#include "layout.h"
#include "ratings.h"
#include "ratingsreport.h"
#include "ratingstats.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace Vellicor;

namespace {

constexpr int kJudgments = 10000;
// One judgment in this many names a phrase the base no longer has.
constexpr int kStaleEvery = 20;

QString shippedData()
{
    return QStringLiteral(VELLICOR_SHIPPED_DATA);
}

// Judgments of unchecked candidates, templates in turn, marks drawn too:
// what is measured is the bookkeeping, not whether the poems were good.
bool writeJudgments(const QString &path)
{
    RandomSource random(1);
    QByteArray lines;
    for (int i = 0; i < kJudgments; ++i) {
        Composer composer(shippedData(), random);
        DataError error;
        QString candidate;
        if (!composer.LoadTemplate(i % kTemplateCount + 1, error) ||
            !composer.drawCandidate(&candidate, error))
            return false;
        Judgment judgment{
            kMarks[size_t(random.next() * float(kMarks.size()))], i % kTemplateCount + 1, {}};
        for (const SlotDraw &draw : composer.lastDraws())
            judgment.phrases.append({draw.name, draw.line, draw.phrase});
        if (i % kStaleEvery == 0)
            judgment.phrases.back().text += QStringLiteral(" (правлено)");
        lines += formatJudgment(judgment);
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(lines) == lines.size();
}

QString g_ratings;

void BM_CheckRatings(benchmark::State &state)
{
    qsizetype judged = 0;
    for (auto _ : state) {
        const RatingsRead read = readRatings(g_ratings);
        const BaseReport base = checkBase(shippedData());
        const RatingsSummary summary = summarizeRatings(base, read.judgments);
        const QString text = ratingsText(g_ratings, shippedData(), summary);
        benchmark::DoNotOptimize(text.size());
        judged = summary.judgments;
    }
    state.counters["judgments"] = double(judged);
}
BENCHMARK(BM_CheckRatings)->Unit(benchmark::kMillisecond);

void BM_CheckRatingsJson(benchmark::State &state)
{
    for (auto _ : state) {
        const RatingsRead read = readRatings(g_ratings);
        const RatingsSummary summary = summarizeRatings(checkBase(shippedData()), read.judgments);
        benchmark::DoNotOptimize(ratingsJson(g_ratings, shippedData(), summary).size());
    }
}
BENCHMARK(BM_CheckRatingsJson)->Unit(benchmark::kMillisecond);

// The parts: reading the file alone, and the base's own check alone.
void BM_ReadRatings(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readRatings(g_ratings).judgments.size());
}
BENCHMARK(BM_ReadRatings)->Unit(benchmark::kMillisecond);

void BM_CheckBase(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(checkBase(shippedData()).files.size());
}
BENCHMARK(BM_CheckBase)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    QTemporaryDir scratch;
    g_ratings = scratch.filePath(QStringLiteral("ratings.txt"));
    if (!scratch.isValid() || !writeJudgments(g_ratings)) {
        std::fprintf(stderr, "could not write the judgments to measure\n");
        return 1;
    }
    const RatingsRead read = readRatings(g_ratings);
    if (!read.ok() || read.judgments.size() != kJudgments) {
        std::fprintf(stderr, "the judgments written do not read back\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
