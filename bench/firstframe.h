// SPDX-License-Identifier: GPL-3.0-or-later

// The moment a started window has its first frame on the screen, for the
// window-start benchmark.
//
// On X11 the first expose of a widget window paints every widget into the
// backing store and flushes it to the window before it returns; the top-level
// widget's first paint event happens inside that. A call queued from there
// therefore runs once the flush has been sent, and a round trip to the server
// (QGuiApplication::sync) then means it has drawn it. At that point the
// program prints its peak resident memory and ends at once: what it does
// afterwards is no part of its start.
#pragma once

#include "firstframeline.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace Vellicor {

class FirstFrameProbe : public QObject
{
public:
    explicit FirstFrameProbe(QWidget *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(this, &frameShown, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void frameShown()
    {
        QGuiApplication::sync();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in kibibytes on Linux, the same as VmHWM.
        std::printf("%s peak_rss_kb=%ld\n", kFirstFrameLine, usage.ru_maxrss);
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool m_seen = false;
};

} // namespace Vellicor
