// SPDX-License-Identifier: GPL-3.0-or-later

// Vellicor: the window. The data lie beside the program, and so do the poems
// it saves.
#include "mainwindow.h"
#include "randomsource.h"
#include "startup.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Without a display Qt would abort with a toolkit message; say it plainly.
bool displayMissing(int argc, char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0)
            return false;
    }
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    Vellicor::ignoreFileSizeSignal();
    if (displayMissing(argc, argv)) {
        std::fprintf(stderr,
                     "vellicor: нет дисплея для окна (не заданы DISPLAY и WAYLAND_DISPLAY).\n"
                     "Запустите его на виртуальном дисплее: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }

    QApplication app(argc, argv);
    Vellicor::setUpApplication(app);
    Vellicor::RandomSource random(Vellicor::RandomSource::secondsSinceMidnight());
    const auto window = Vellicor::loadMainWindow(QCoreApplication::applicationDirPath(), random);
    if (!window)
        return 1;
    window->show();
    return app.exec();
}
