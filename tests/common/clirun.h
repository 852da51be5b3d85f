// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <unistd.h>

// One run of vellicor-cli (path in VELLICOR_CLI): exit code -1 when it crashed or hung.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Where the program's standard output goes.
enum class CliOutput
{
    Captured,
    DevFull,    // every write fails with ENOSPC
    ClosedPipe, // a pipe whose read end is closed, with SIGPIPE ignored: writes fail with EPIPE
};

inline CliRun runCli(const QStringList &arguments, CliOutput output = CliOutput::Captured)
{
    QProcess process;
    if (output == CliOutput::DevFull)
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    if (output == CliOutput::ClosedPipe) {
        // In the child, before exec: only async-signal-safe calls.
        process.setChildProcessModifier([] {
            struct sigaction ignore = {};
            ignore.sa_handler = SIG_IGN;
            sigaction(SIGPIPE, &ignore, nullptr);
            int fds[2];
            if (pipe(fds) == 0) {
                close(fds[0]);
                dup2(fds[1], STDOUT_FILENO);
                close(fds[1]);
            }
        });
    }
    process.start(QStringLiteral(VELLICOR_CLI), arguments);
    process.closeWriteChannel();
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
