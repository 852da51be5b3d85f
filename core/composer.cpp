// SPDX-License-Identifier: GPL-3.0-or-later

#include "composer.h"

#include "candidate.h"
#include "codepage.h"
#include "datafile.h"
#include "layout.h"
#include "meter.h"

#include <algorithm>
#include <cmath>

namespace Vellicor {

DataError slotNameError(const QString &dataDir, const QString &name)
{
    // The name is taken as the template spells it, but a NUL would cut it
    // short and silently open another file.
    if (name.contains(QChar(0)))
        return DataError{DataError::Kind::BadName, Vellicor::phrasePath(dataDir, name), {}};
    return {};
}

int templateNumber(QByteArrayView line)
{
    // Only the first character counts; trimmed of spaces it is either a digit
    // or nothing, which reads as 0. Digits are ASCII in Windows-1251.
    if (line.isEmpty())
        return 0;
    const char c = line.front();
    return (c >= '0' && c <= '9') ? c - '0' : 0;
}

qsizetype drawLineNumber(qsizetype count, RandomSource &random)
{
    if (count <= kMaxPhraseLines) {
        // The window's draw, k = int(N * r + 1) for a single-precision r:
        // exact in double, and every line equally likely at this size.
        const float r = random.next();
        return std::min(qsizetype(std::floor(double(count) * double(r) + 1.0)),
                        std::max(count, qsizetype(1)));
    }
    // Past that a float's 24 bits leave lines out (in 2^25 lines every even
    // one), so the same one value is taken whole: 64 bits scaled to N, which
    // puts each line's chance within N / 2^64 of 1 / N.
    __extension__ using Product = unsigned __int128;
    return qsizetype((Product(random.nextBits()) * Product(count)) >> 64) + 1;
}

bool readDrawnLine(const DataFile &file, const QString &name, qsizetype count, qsizetype k,
                   SlotDraw *draw, DataError &error)
{
    QByteArray line;
    bool found = false;
    if (!file.lineAt(k, &line, &found, error))
        return false;
    *draw = SlotDraw{name, found ? k : 0, found ? fromWindows1251(line) : QString(),
                     !found && count > 0 ? k : 0};
    return true;
}

Composer::Composer(const QString &dataDir, RandomSource &random)
    : m_dataDir(dataDir), m_random(random)
{}

QString Composer::templatesPath() const
{
    return Vellicor::templatesPath(m_dataDir);
}

QString Composer::phrasePath(const QString &name) const
{
    return Vellicor::phrasePath(m_dataDir, name);
}

FoundTemplate loadTemplate(const QString &dataDir, int n)
{
    // Only the line that wins is decoded; its number byte is ASCII either way.
    FoundTemplate result;
    QByteArray last;
    const bool read = forEachLineOfFile(
        templatesPath(dataDir),
        [&](QByteArrayView line, LineEnd) {
            if (templateNumber(line) == n) {
                last = line.size() > 1 ? line.sliced(1).toByteArray() : QByteArray();
                result.found = true;
            }
            return true;
        },
        result.error);
    if (!read)
        result.found = false;
    else if (result.found)
        result.text = fromWindows1251(last);
    return result;
}

bool Composer::LoadTemplate(int n, DataError &error, bool *found)
{
    const FoundTemplate loaded = loadTemplate(m_dataDir, n);
    if (loaded.error.isSet()) {
        error = loaded.error;
        return false;
    }
    if (loaded.found)
        m_templateText = loaded.text;
    if (found)
        *found = loaded.found;
    return true;
}

bool Composer::GetPhrase(const QString &name, QString *phrase, DataError &error)
{
    const QString path = phrasePath(name);
    if (const DataError bad = slotNameError(m_dataDir, name); bad.isSet()) {
        error = bad;
        return false;
    }

    // Two reads, each opening the file anew: count, then fetch line k.
    const DataFile file(path);
    qsizetype count = 0;
    if (!file.countLines(&count, error))
        return false;

    const qsizetype k = drawLineNumber(count, m_random);
    SlotDraw draw;
    if (!readDrawnLine(file, name, count, k, &draw, error))
        return false;
    *phrase = draw.phrase;
    m_draws.append(draw);
    return true;
}

bool Composer::drawCandidate(QString *candidate, DataError &error)
{
    m_draws.clear();
    return expandTemplate(
        m_templateText,
        [&](const QString &name, QString *phrase) { return GetPhrase(name, phrase, error); },
        candidate);
}

GenerationResult Composer::Generate(bool checkMeter, const AskToContinue &askToContinue,
                                    int askEvery)
{
    GenerationResult result;
    QString candidate;
    int attempts = 0;
    while (!CheckHokku(candidate)) {
        ++attempts;
        if (!drawCandidate(&candidate, result.error)) {
            result.status = GenerationResult::Status::Failed;
            return result;
        }
        ++result.candidates;
        if (!checkMeter)
            break;
        if (attempts >= askEvery) {
            if (!askToContinue()) {
                result.status = GenerationResult::Status::Stopped;
                return result;
            }
            attempts = 0;
        }
    }
    result.status = GenerationResult::Status::Accepted;
    result.poem = candidate;
    return result;
}

} // namespace Vellicor
