// SPDX-License-Identifier: GPL-3.0-or-later

#include "candidate.h"

namespace Vellicor {

// Builds the candidate in a local string and hands it over only at the end, so a failed draw
// leaves the caller's text unchanged.
bool expandTemplate(QStringView templateText, const PhraseDrawer &draw, QString *candidate)
{
    QString result;
    QString name;
    QString phrase;
    const qsizetype len = templateText.size();
    for (qsizetype i = 0; i < len; ++i) {
        switch (templateText[i].unicode()) {
        case u'{': {
            const qsizetype close = templateText.indexOf(u'}', i);
            // In "{A} {B" the second brace finds no close, so name still holds "A" and A is drawn
            // twice.
            if (close >= 0)
                name = templateText.sliced(i + 1, close - i - 1).toString();
            if (!draw(name, &phrase))
                return false;
            result += phrase;
            break;
        }
        case u' ':
            result += u' ';
            break;
        case u'/':
            result += QLatin1StringView("\r\n");
            break;
        case u'.':
            result += u'.';
            break;
        default:
            break;
        }
    }
    *candidate = result.toLower() + QLatin1StringView("\r\n");
    return true;
}

} // namespace Vellicor
