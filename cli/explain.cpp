// SPDX-License-Identifier: GPL-3.0-or-later

#include "explain.h"

#include "candidate.h"
#include "layout.h"
#include "meter.h"
#include "wording.h"

#include <QDir>

namespace Vellicor {

namespace {

// Which poem line (0-based) each draw lands on. The core's own expansion is run
// with a mark in place of every phrase, so the lines are counted exactly as
// they were built; phrases never hold a line end, only the template's "/" does.
QList<qsizetype> lineOfEachDraw(const QString &templateText)
{
    // The expansion keeps only spaces, "/" and "." of the template's own text,
    // so a private-use character (which toLower leaves alone) is surely ours.
    constexpr QChar mark(0xE000);
    QString marked;
    expandTemplate(
        templateText,
        [&](const QString &, QString *phrase) {
            *phrase = QString(mark);
            return true;
        },
        &marked);
    QList<qsizetype> lines;
    qsizetype line = 0;
    for (QChar c : std::as_const(marked)) {
        if (c == mark)
            lines.append(line);
        else if (c == u'\n')
            ++line;
    }
    return lines;
}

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

QStringList explainPoem(const QString &templateText, const QString &poem,
                        const QList<SlotDraw> &draws)
{
    const QList<qsizetype> counts = lineVowelCounts(poem);
    QStringList lines;
    for (qsizetype i = 0; i < counts.size(); ++i) {
        QString line = QStringLiteral("# %1: ").arg(i + 1) + vowels(counts[i]);
        if (i >= qsizetype(kMeter.size()))
            line += QStringLiteral(", лишняя строка");
        else if (counts[i] != kMeter[i])
            line += QStringLiteral(", нужно %1").arg(kMeter[i]);
        lines.append(line);
    }
    const QList<qsizetype> drawLines = lineOfEachDraw(templateText);
    for (qsizetype d = 0; d < draws.size() && d < drawLines.size(); ++d) {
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
