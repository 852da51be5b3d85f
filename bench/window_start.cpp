// SPDX-License-Identifier: GPL-3.0-or-later

// The program's window started as the program starts it, on the shipped base;
// ends at its first frame (see firstframe.h). The window-start benchmark runs
// it against bare_start.
#include "firstframe.h"
#include "mainwindow.h"
#include "randomsource.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Vellicor::setUpApplication(app);
    Vellicor::RandomSource random(Vellicor::RandomSource::secondsSinceMidnight());
    const auto window = Vellicor::loadMainWindow(QStringLiteral(VELLICOR_SHIPPED_DATA), random);
    if (!window)
        return 1;
    Vellicor::FirstFrameProbe probe(window.get());
    window->show();
    return app.exec();
}
