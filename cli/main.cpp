// SPDX-License-Identifier: GPL-3.0-or-later

#include "appsupport.h"
#include "commands.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vellicor-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLICOR_VERSION));
    Vellicor::installRussianQtTranslation(app);
    return int(Vellicor::runCommand(QCoreApplication::arguments()));
}
