// SPDX-License-Identifier: GPL-3.0-or-later

// The checker's report on any base, held against what the program itself
// does with that base, and the exact sampler against both. Input: separator
// byte, then Templates.txt and DBFiles/A.txt, B.txt, ... cut at the
// separator; a part that is a lone "/" puts a folder where its file would be.
// A phrase part that starts with byte 1, 2 or 3 is the rest taken as
// Windows-1251 and written in UTF-8, in UTF-8 after its byte-order mark, or in
// UTF-16LE after its mark: random bytes seldom make such files by themselves,
// and they take the checker's paths for files that are not Windows-1251.
#include "basereport.h"
#include "candidate.h"
#include "codepage.h"
#include "composer.h"
#include "exactdraw.h"
#include "fuzzcheck.h"
#include "linesoracle.h"
#include "meter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringEncoder>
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

// What a phrase part stands for; *mark is the encoding its byte-order mark announces.
QByteArray phraseBytes(QByteArrayView part, QString *mark)
{
    mark->clear();
    if (part.isEmpty() || part.front() < 1 || part.front() > 3)
        return part.toByteArray();
    const QString text = fromWindows1251(part.sliced(1));
    switch (part.front()) {
    case 1:
        return text.toUtf8();
    case 2:
        *mark = QStringLiteral("UTF-8");
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    default: {
        *mark = QStringLiteral("UTF-16LE");
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder(text));
    }
    }
}

// The exact sampler agrees with the report on every template it finds.
void checkExact(const TemplateReport &t, const QString &dataDir, RandomSource &random)
{
    if (!t.found)
        return;
    const ExactDraw drawn = drawExact(dataDir, t.text, random);
    bool unreadable = false;
    for (const TemplateReason &reason : t.reasons)
        unreadable = unreadable || reason.kind == TemplateReason::Kind::SlotFileUnreadable;
    if (unreadable) {
        FUZZ_CHECK(drawn.status == ExactDraw::Status::Failed);
        FUZZ_CHECK(drawn.error.isSet());
        return;
    }
    FUZZ_CHECK(drawn.passing.value == t.combinations.value);
    if (!t.canPass()) {
        FUZZ_CHECK(drawn.status == ExactDraw::Status::NeverPasses);
        FUZZ_CHECK(drawn.reasons.size() == t.reasons.size());
        return;
    }
    FUZZ_CHECK(drawn.status == ExactDraw::Status::Accepted);
    FUZZ_CHECK(CheckHokku(drawn.poem));
    FUZZ_CHECK(drawn.draws.size() == t.slotNames.size());
    // The poem is the candidate the program builds from those phrases.
    qsizetype next = 0;
    QString rebuilt;
    FUZZ_CHECK(expandTemplate(
        t.text,
        [&](const QString &name, QString *phrase) {
            FUZZ_CHECK(drawn.draws[next].name == name);
            *phrase = drawn.draws[next++].phrase;
            return true;
        },
        &rebuilt));
    FUZZ_CHECK(rebuilt == drawn.poem);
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
    FUZZ_CHECK(composer.LoadTemplate(t.number, error, &found));
    FUZZ_CHECK(found == t.found);
    if (!found)
        return;
    FUZZ_CHECK(composer.TemplateText() == t.text);
    const bool allPass = t.combinations.value == t.total.value && !t.total.isSaturated();
    for (int i = 0; i < kTries; ++i) {
        QString candidate;
        if (!composer.drawCandidate(&candidate, error)) {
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
    QHash<QString, QString> marks;
    for (int i = 0; i < kMaxPhraseFiles && i + 1 < parts.size(); ++i) {
        const QString name = QChar(u'A' + i);
        const QString path = phrases.filePath(name + QStringLiteral(".txt"));
        if (parts[i + 1] == "/")
            FUZZ_CHECK(QDir().mkdir(path));
        else
            writeFile(path, phraseBytes(parts[i + 1], &marks[name]));
    }

    const BaseReport report = checkBase(dir.path());
    FUZZ_CHECK(!report.error.isSet());
    FUZZ_CHECK(report.templates.size() == kTemplateCount);

    RandomSource random(size);
    Composer composer(dir.path(), random);
    for (int n = 1; n <= kTemplateCount; ++n) {
        FUZZ_CHECK(report.templates[n - 1].number == n);
        checkTemplate(report.templates[n - 1], composer);
        checkExact(report.templates[n - 1], dir.path(), random);
    }

    bool anyFault = false;
    for (const PhraseFileReport &file : report.files) {
        FUZZ_CHECK(file.path == composer.phrasePath(file.name));
        anyFault = anyFault || file.isFault();
        QFile read(file.path);
        if (file.error.isSet() || !read.open(QIODevice::ReadOnly))
            continue;
        FUZZ_CHECK(file.lines == countLines(read.readAll()));
        qsizetype counted = 0;
        for (qsizetype lines : file.vowels)
            counted += lines;
        FUZZ_CHECK(counted == file.lines);
        // A mark the input put there is found, and named.
        const FileFinding *bom = file.finding(FindingKind::ByteOrderMark);
        const QString mark = marks.value(file.name);
        if (!mark.isEmpty())
            FUZZ_CHECK(bom && bom->detail == mark);
        for (const FileFinding &f : file.findings) {
            FUZZ_CHECK(f.notes.size() <= std::min(f.count, FileFinding::kMaxNotes) ||
                       f.kind == FindingKind::TooManyLines);
            for (const LineNote &note : f.notes)
                FUZZ_CHECK(note.line >= 1 && note.line <= file.lines);
        }
    }
    for (const TemplateReport &t : report.templates) {
        for (const TemplateLine &line : t.lines) {
            FUZZ_CHECK(line.variety.isEmpty() || line.variety.size() == line.slotNames.size());
            for (const SlotVariety &place : line.variety)
                FUZZ_CHECK(place.phrases >= 0 && WideCount(place.phrases) <= line.total.value);
        }
    }
    if (report.isGood())
        FUZZ_CHECK(!anyFault);
    return 0;
}
