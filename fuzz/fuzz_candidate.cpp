// SPDX-License-Identifier: GPL-3.0-or-later

// Candidate building from any template with any phrase files, in memory.
// Input: separator byte, then template text (Windows-1251), then phrase files,
// cut at the separator. A slot name picks a file by the sum of its characters;
// a name that starts with "!" stands for a file that cannot be read.
#include "candidate.h"
#include "codepage.h"
#include "fuzzcheck.h"
#include "linesoracle.h"

#include <QString>

#include <utility>

using namespace Vellicor;

namespace {

struct Draw
{
    QString name;
    QString phrase;
};

bool failsToRead(const QString &name)
{
    return name.startsWith(u'!');
}

class Drawer
{
public:
    explicit Drawer(QList<QByteArrayView> files) : m_files(std::move(files)) {}

    bool draw(const QString &name, QString *phrase)
    {
        m_draws.append({name, {}});
        if (failsToRead(name))
            return false;
        if (!m_files.isEmpty()) {
            size_t sum = 0;
            for (QChar c : name)
                sum += c.unicode();
            const QByteArrayView file = m_files[qsizetype(sum % size_t(m_files.size()))];
            const qsizetype count = countLines(file);
            // Any line, but the same one for the same input.
            const qsizetype k =
                count == 0 ? 1 : qsizetype(size_t(m_draws.size()) * 7919 % size_t(count)) + 1;
            const QByteArrayView line = lineAt(file, k);
            *phrase = line.isNull() ? QString() : fromWindows1251(line);
        } else {
            phrase->clear();
        }
        m_draws.back().phrase = *phrase;
        return true;
    }

    const QList<Draw> &draws() const { return m_draws; }

private:
    QList<QByteArrayView> m_files;
    QList<Draw> m_draws;
};

// The candidate as the template's rules describe it, with the phrases that
// were drawn; false at the first slot that fails.
bool expectedCandidate(QStringView text, const QList<Draw> &draws, QString *candidate)
{
    QString result;
    QString name;
    qsizetype drawn = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{') {
            qsizetype close = i + 1;
            while (close < text.size() && text[close] != u'}')
                ++close;
            if (close < text.size())
                name = text.mid(i + 1, close - i - 1).toString();
            FUZZ_CHECK(drawn < draws.size());
            FUZZ_CHECK(draws[drawn].name == name);
            if (failsToRead(name)) {
                FUZZ_CHECK(drawn == draws.size() - 1); // nothing drawn after a failure
                return false;
            }
            result += draws[drawn++].phrase;
        } else if (c == u' ') {
            result += u' ';
        } else if (c == u'/') {
            result += u"\r\n";
        } else if (c == u'.') {
            result += u'.';
        }
    }
    FUZZ_CHECK(drawn == draws.size());
    *candidate = result.toLower() + u"\r\n";
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArrayView> parts = Fuzz::splitInput(Fuzz::bytesOf(data, size));
    if (parts.isEmpty())
        return 0;
    const QString templateText = fromWindows1251(parts.takeFirst());

    Drawer drawer(parts);
    const QString untouched = QStringLiteral("untouched");
    QString candidate = untouched;
    const bool built = expandTemplate(
        templateText,
        [&](const QString &name, QString *phrase) { return drawer.draw(name, phrase); },
        &candidate);

    QString expected = untouched;
    FUZZ_CHECK(expectedCandidate(templateText, drawer.draws(), &expected) == built);
    FUZZ_CHECK(candidate == expected); // and a failed build leaves the candidate alone
    return 0;
}
