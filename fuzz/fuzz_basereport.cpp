// The checker's report on any base, held against what the program itself
// does with that base. Input: separator byte, then Templates.txt and
// DBFiles/A.txt, B.txt, ... cut at the separator; a part that is a lone "/"
// puts a folder where its file would be.
#include "basereport.h"
#include "composer.h"
#include "fuzzcheck.h"
#include "lines.h"
#include "meter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Vellicor;

namespace {

constexpr int kMaxPhraseFiles = 8;
constexpr size_t kMaxInput = 2048;
// Candidates built for each template to compare with the report.
constexpr int kTries = 4;

void clearPath(const QString &path)
{
    QDir(path).removeRecursively();
    QFile::remove(path);
}

void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

void checkTemplate(const TemplateReport &t, Composer &composer)
{
    FUZZ_CHECK(t.probability >= 0 && t.probability <= 1);
    FUZZ_CHECK(t.questionProbability >= 0 && t.questionProbability <= 1);
    FUZZ_CHECK(t.combinations.value <= t.total.value);
    FUZZ_CHECK(t.canPass() == t.reasons.isEmpty());
    if (!t.canPass())
        FUZZ_CHECK(t.probability == 0);

    DataError error;
    bool found = false;
    FUZZ_CHECK(composer.LoadTemplate(t.number, &error, &found));
    FUZZ_CHECK(found == t.found);
    if (!found)
        return;
    FUZZ_CHECK(composer.TemplateText() == t.text);
    const bool allPass = t.combinations.value == t.total.value && !t.total.isSaturated();
    for (int i = 0; i < kTries; ++i) {
        QString candidate;
        if (!composer.drawCandidate(&candidate, &error)) {
            FUZZ_CHECK(!t.canPass()); // a slot that cannot be drawn
            return;
        }
        const bool passes = CheckHokku(candidate);
        if (passes)
            FUZZ_CHECK(t.canPass());
        if (allPass)
            FUZZ_CHECK(passes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const QList<QByteArrayView> parts = Fuzz::splitInput(Fuzz::bytesOf(data, size));
    if (parts.isEmpty())
        return 0;

    const QTemporaryDir &dir = Fuzz::dataFolder();
    writeFile(dir.filePath(QStringLiteral("Templates.txt")), parts.front());
    // Whatever an earlier input left in DBFiles goes first.
    const QDir phrases(dir.filePath(QStringLiteral("DBFiles")));
    for (const QString &entry : phrases.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        clearPath(phrases.filePath(entry));
    for (int i = 0; i < kMaxPhraseFiles && i + 1 < parts.size(); ++i) {
        const QString path = phrases.filePath(QChar(u'A' + i) + QStringLiteral(".txt"));
        if (parts[i + 1] == "/")
            FUZZ_CHECK(QDir().mkdir(path));
        else
            writeFile(path, parts[i + 1]);
    }

    const BaseReport report = checkBase(dir.path());
    FUZZ_CHECK(!report.error.isSet());
    FUZZ_CHECK(report.templates.size() == kTemplateCount);

    RandomSource random(size);
    Composer composer(dir.path(), random);
    for (int n = 1; n <= kTemplateCount; ++n) {
        FUZZ_CHECK(report.templates[n - 1].number == n);
        checkTemplate(report.templates[n - 1], composer);
    }

    bool anyFault = false;
    for (const PhraseFileReport &file : report.files) {
        FUZZ_CHECK(file.path == composer.phrasePath(file.name));
        anyFault = anyFault || file.isFault();
        QByteArray bytes;
        DataError error;
        if (file.error.isSet() || !readDataFile(file.path, &bytes, &error))
            continue;
        FUZZ_CHECK(file.lines == countLines(bytes));
        qsizetype counted = 0;
        for (qsizetype lines : file.vowels)
            counted += lines;
        FUZZ_CHECK(counted == file.lines);
    }
    if (report.isGood())
        FUZZ_CHECK(!anyFault);
    return 0;
}
