// SPDX-License-Identifier: GPL-3.0-or-later

// The ratings file and the hand-written judgments on any bytes: every line
// either is a judgment or says why not, and a judgment written out reads
// back as it was, on one line; the import reader never takes a poem without
// its mark.
#include "fuzzcheck.h"
#include "ratings.h"

#include <QFile>

using namespace Vellicor;

namespace {

void checkRoundTrip(const Judgment &judgment)
{
    const QByteArray line = formatJudgment(judgment);
    FUZZ_CHECK(line.endsWith('\n') && line.count('\n') == 1);
    Judgment back;
    RatingsFault fault;
    FUZZ_CHECK(parseJudgment(line.chopped(1), &back, &fault));
    FUZZ_CHECK(back == judgment);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes = Fuzz::bytesOf(data, size);
    for (const QByteArray &line : bytes.toByteArray().split('\n')) {
        Judgment judgment;
        RatingsFault fault;
        const bool parsed = parseJudgment(line, &judgment, &fault);
        FUZZ_CHECK(!(parsed && fault.isSet()));
        if (parsed) {
            FUZZ_CHECK(!judgment.phrases.isEmpty());
            checkRoundTrip(judgment);
        }
    }

    const QString path = Fuzz::dataFolder().filePath(QStringLiteral("poems.txt"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
    }
    const RatingsRead read = readExplainedRatings(path);
    FUZZ_CHECK(!read.error.isSet());
    if (read.fault.isSet())
        FUZZ_CHECK(read.fault.line >= 1);
    for (const Judgment &judgment : read.judgments) {
        FUZZ_CHECK(!judgment.phrases.isEmpty());
        checkRoundTrip(judgment);
    }
    return 0;
}
