// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick of the window-start benchmark: a bare Qt window with the
// program's client size, started and timed the same way as window_start.
#include "firstframe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(352, 207);
    Vellicor::FirstFrameProbe probe(&window);
    window.show();
    return app.exec();
}
