// SPDX-License-Identifier: GPL-3.0-or-later

#include "appsupport.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Vellicor {

// Loads Qt's Russian qtbase catalogue and installs it; app owns the translator, which must outlive
// this call, and one that fails to load is deleted at once.
void installRussianQtTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace Vellicor
