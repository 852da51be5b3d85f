// SPDX-License-Identifier: GPL-3.0-or-later

#include "meter.h"

#include "layout.h"

namespace Vellicor {

bool isVowel(QChar c)
{
    switch (c.unicode()) {
    case u'а':
    case u'э':
    case u'о':
    case u'у':
    case u'ы':
    case u'я':
    case u'е':
    case u'ё':
    case u'ю':
    case u'и':
        return true;
    default:
        return false;
    }
}

qsizetype countVowels(QStringView text)
{
    qsizetype count = 0;
    for (QChar c : text)
        count += isVowel(c);
    return count;
}

QList<qsizetype> lineVowelCounts(QStringView text)
{
    QList<qsizetype> counts;
    qsizetype count = 0;
    for (QChar c : text) {
        if (isVowel(c)) {
            ++count;
        } else if (c == u'\n') {
            counts.append(count);
            count = 0;
        }
    }
    return counts;
}

bool CheckHokku(QStringView hokku)
{
    // Stops as soon as the answer is known, so a long text costs little.
    qsizetype line = 0;
    qsizetype count = 0;
    for (QChar c : hokku) {
        if (isVowel(c)) {
            ++count;
        } else if (c == u'\n') {
            if (line == qsizetype(kMeter.size()) || count != kMeter[line])
                return false;
            ++line;
            count = 0;
        }
    }
    return line == qsizetype(kMeter.size());
}

} // namespace Vellicor
