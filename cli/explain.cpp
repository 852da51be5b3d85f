// SPDX-License-Identifier: GPL-3.0-or-later

#include "explain.h"

#include "layout.h"
#include "meter.h"
#include "templatefit.h"
#include "wording.h"

#include <QDir>

namespace Vellicor {

namespace {

// Which poem line (0-based) each draw lands on, from the template's shape,
// which follows candidate building to the letter.
QList<qsizetype> lineOfEachDraw(const QString &templateText)
{
    // Turns the shape round: it lists the draws of each line, and the result gives the line of
    // each draw. Lines {0, 1} and {2} become 0, 0, 1.
    const TemplateShape shape = templateShape(templateText);
    QList<qsizetype> lines(shape.slots.size(), 0);
    for (qsizetype line = 0; line < shape.lines.size(); ++line) {
        for (qsizetype draw : shape.lines[line])
            lines[draw] = line;
    }
    return lines;
}

// Shared by the "#" lines and the warnings on standard error, so both word the same event alike.
QString lostLineText(qsizetype line)
{
    return QStringLiteral("файл изменился между двумя чтениями: строки %1 в нём уже нет").arg(line);
}

QString vowels(qsizetype n)
{
    return QStringLiteral("%1 %2").arg(n).arg(
        plural(n, QStringLiteral("гласная"), QStringLiteral("гласные"), QStringLiteral("гласных")));
}

} // namespace

// Makes the "#" line with the vowel count for each poem line first, then appends each draw to the
// line it landed on.
QStringList explainPoem(const QString &templateText, const QString &poem,
                        const QList<SlotDraw> &draws)
{
    const QList<qsizetype> counts = lineVowelCounts(poem);
    QStringList lines;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        QString line = QStringLiteral("# %1: ").arg(i + 1) + vowels(counts[i]);
        // This test has to come first: kMeter[i] in the next one would read past the end for a
        // surplus line.
        if (i >= qsizetype(kMeter.size()))
            line += QStringLiteral(", лишняя строка");
        else if (counts[i] != kMeter[i])
            line += QStringLiteral(", нужно %1").arg(kMeter[i]);
        lines.append(line);
    }
    const QList<qsizetype> drawLines = lineOfEachDraw(templateText);
    // Draws and slots are matched by index, and the loop stops at the shorter list.
    for (qsizetype d = 0; d < draws.size() && d < drawLines.size(); ++d) {
        // The line number comes from the template but the list from the poem's text, so a draw
        // whose line the poem does not have is passed over.
        if (drawLines[d] >= lines.size())
            continue;
        const SlotDraw &draw = draws[d];
        if (draw.lostLine > 0) {
            // NAME.txt:0 would read as an empty file, and NAME.txt:k as a line that is there.
            lines[drawLines[d]] +=
                QStringLiteral("  %1%2:— %3 (%4)")
                    .arg(draw.name, kPhraseSuffix, quoted(QString()), lostLineText(draw.lostLine));
            continue;
        }
        lines[drawLines[d]] +=
            QStringLiteral("  %1%2:%3 ").arg(draw.name, kPhraseSuffix).arg(draw.line) +
            quoted(draw.phrase);
    }
    return lines;
}

// The caller decides what to do with these; generate() writes them out and still prints the poem,
// with the empty phrase in it.
QStringList lostLineWarnings(const QString &dataDir, const QList<SlotDraw> &draws)
{
    QStringList warnings;
    for (const SlotDraw &draw : draws) {
        if (draw.lostLine > 0)
            warnings.append(QStringLiteral("%1: %2, и фраза пуста")
                                .arg(QDir::toNativeSeparators(phrasePath(dataDir, draw.name)),
                                     lostLineText(draw.lostLine)));
    }
    return warnings;
}

} // namespace Vellicor
