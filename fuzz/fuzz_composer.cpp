// SPDX-License-Identifier: GPL-3.0-or-later

// The whole run on a real folder: any Templates.txt and any phrase files.
// Input: separator byte, control byte, then Templates.txt and DBFiles/A.txt,
// B.txt, ... cut at the separator. The control byte picks the template
// number, the meter switch, how often the run asks to go on, and whether the
// first question is answered Yes (then the second one No) or No.
#include "composer.h"
#include "fuzzcheck.h"
#include "meter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Vellicor;

namespace {

constexpr int kMaxPhraseFiles = 8;
// Every slot reads its file twice per candidate; longer inputs only slow the
// search down without reaching anything new.
constexpr size_t kMaxInput = 2048;

void writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

QString phraseFile(int i)
{
    return QStringLiteral("DBFiles/") + QChar(u'A' + i) + QStringLiteral(".txt");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    QList<QByteArrayView> parts = Fuzz::splitInput(Fuzz::bytesOf(data, size));
    if (parts.isEmpty() || parts.front().isEmpty())
        return 0;
    const uchar control = uchar(parts.front().front());
    parts.front() = parts.front().sliced(1);

    const QTemporaryDir &dir = Fuzz::dataFolder();
    writeFile(dir.filePath(QStringLiteral("Templates.txt")), parts.front());
    for (int i = 0; i < kMaxPhraseFiles; ++i) {
        const QString path = dir.filePath(phraseFile(i));
        if (i + 1 < parts.size())
            writeFile(path, parts[i + 1]);
        else
            QFile::remove(path);
    }

    const int n = (control & 0x0F) % 10;
    const bool checkMeter = control & 0x10;
    const int askEvery = 1 + (control >> 5) % 4;
    const int yes = control >> 7; // Yes answers before the first No

    RandomSource random(control);
    Composer composer(dir.path(), random);
    DataError error;
    bool found = false;
    FUZZ_CHECK(composer.LoadTemplate(n, error, &found));
    FUZZ_CHECK(!error.isSet());
    if (!found)
        FUZZ_CHECK(composer.TemplateText().isEmpty());

    int questions = 0;
    const GenerationResult result = composer.Generate(
        checkMeter, [&] { return ++questions <= yes; }, askEvery);
    // A failed candidate is not counted: a run that fails at once built none.
    FUZZ_CHECK(result.candidates >= (result.status == GenerationResult::Status::Failed ? 0 : 1));
    FUZZ_CHECK(result.candidates <= (yes + 1) * askEvery);
    FUZZ_CHECK(questions <= yes + 1);
    switch (result.status) {
    case GenerationResult::Status::Accepted:
        FUZZ_CHECK(result.poem.endsWith(u"\r\n"));
        FUZZ_CHECK(!checkMeter || CheckHokku(result.poem));
        FUZZ_CHECK(!result.error.isSet());
        FUZZ_CHECK(checkMeter || result.candidates == 1); // the first one, unchecked
        break;
    case GenerationResult::Status::Stopped:
        // Unchecked, the first candidate is taken, unless it is itself the
        // one the question comes after.
        FUZZ_CHECK(checkMeter || (askEvery == 1 && yes == 0));
        FUZZ_CHECK(questions == yes + 1 && result.candidates == (yes + 1) * askEvery);
        break;
    case GenerationResult::Status::Failed:
        FUZZ_CHECK(result.error.isSet() && !result.error.message().isEmpty());
        FUZZ_CHECK(result.error.path.startsWith(dir.path()));
        break;
    }
    return 0;
}
