// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>

#include <cstring>

// How far the peak resident size grows over a piece of work, from a fresh
// high-water mark (which works under ASan too). Linux only, through /proc.
class PeakMemory
{
public:
    // Resets the mark; false when /proc does not allow it.
    bool start()
    {
        QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
        if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
            return false;
        clearRefs.close();
        m_before = statusKib("VmRSS:");
        return m_before > 0;
    }

    // KiB above the resident size at start().
    qint64 grownKib() const { return statusKib("VmHWM:") - m_before; }

private:
    static qint64 statusKib(const char *field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qsizetype(std::strlen(field)))
                    .trimmed()
                    .split(' ')
                    .front()
                    .toLongLong();
        }
        return -1;
    }

    qint64 m_before = -1;
};
