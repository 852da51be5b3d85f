// SPDX-License-Identifier: GPL-3.0-or-later

// CheckHokku on any text, against the count list written out in full: a space
// and the vowel count at every LF, trimmed, compared with "5 7 5".
#include "codepage.h"
#include "fuzzcheck.h"
#include "meter.h"

#include <QString>

#include <cstring>

using namespace Vellicor;

namespace {

const QString kVowels = QStringLiteral("аэоуыяеёюи");

struct CountList
{
    QString text;
    QList<qsizetype> counts;
    qsizetype vowels = 0;
};

CountList countList(QStringView hokku)
{
    CountList list;
    qsizetype count = 0;
    for (QChar c : hokku) {
        if (kVowels.contains(c)) {
            ++count;
            ++list.vowels;
        }
        if (c == u'\n') {
            list.text += u' ' + QString::number(count);
            list.counts.append(count);
            count = 0;
        }
    }
    return list;
}

// The first byte picks how the rest becomes text: Windows-1251 reaches the
// vowels in one byte each, UTF-8 and raw UTF-16 reach everything else.
QString textOf(QByteArrayView input)
{
    if (input.isEmpty())
        return {};
    const QByteArrayView rest = input.sliced(1);
    switch (uchar(input.front()) % 3) {
    case 0:
        return fromWindows1251(rest);
    case 1:
        return QString::fromUtf8(rest);
    default: {
        QString text(rest.size() / 2, Qt::Uninitialized);
        std::memcpy(text.data(), rest.data(), size_t(text.size()) * sizeof(QChar));
        return text;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = textOf(Fuzz::bytesOf(data, size));
    const CountList list = countList(text);
    FUZZ_CHECK(CheckHokku(text) == (list.text.trimmed() == QLatin1StringView("5 7 5")));
    FUZZ_CHECK(lineVowelCounts(text) == list.counts);
    FUZZ_CHECK(countVowels(text) == list.vowels);
    for (QChar c : text)
        FUZZ_CHECK(isVowel(c) == kVowels.contains(c));
    return 0;
}
