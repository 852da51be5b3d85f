// SPDX-License-Identifier: GPL-3.0-or-later

#include "startup.h"

#include "appsupport.h"
#include "mainwindow.h"

#include <QApplication>
#include <QIcon>

#include <csignal>

namespace Vellicor {

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    // Ignoring is process-wide, so it covers Qt's own writes too; where the platform lacks this
    // signal, the function does nothing.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void setUpApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("Vellicor"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vellicor.Vellicor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vellicor/vellicor.png")));
    installRussianQtTranslation(app);
}

std::unique_ptr<frm_Vellicor> loadMainWindow(const QString &programDir, RandomSource &random)
{
    auto window = std::make_unique<frm_Vellicor>(programDir, random);
    // Loading can fail after construction, so it reports through its result; on false, the early
    // return destroys the window and the caller gets null.
    if (!window->Form_Load())
        return nullptr;
    return window;
}

} // namespace Vellicor
