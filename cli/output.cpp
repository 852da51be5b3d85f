// SPDX-License-Identifier: GPL-3.0-or-later

#include "output.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Vellicor {

namespace {

// errno of the first failed write, 0 while all went well.
int g_outputErrno = 0;

bool noteFailure()
{
    if (g_outputErrno == 0)
        g_outputErrno = errno != 0 ? errno : EIO;
    return false;
}

void reportFailure()
{
    writeError(QStringLiteral("не удалось вывести результат: %1")
                   .arg(QString::fromLocal8Bit(std::strerror(g_outputErrno))));
}

} // namespace

bool writeOut(const QString &text)
{
    if (g_outputErrno != 0)
        return false;
    const QByteArray bytes = text.toUtf8();
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        return noteFailure();
    if (std::fflush(stdout) != 0)
        return noteFailure();
    return true;
}

void writeError(const QString &line)
{
    const QByteArray bytes =
        (QCoreApplication::applicationName() + QLatin1StringView(": ") + line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

ExitCode finishOutput(ExitCode exitCode)
{
    errno = 0;
    if (g_outputErrno == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        noteFailure();
    if (g_outputErrno == 0)
        return exitCode;
    reportFailure();
    return ExitCode::Output;
}

} // namespace Vellicor
