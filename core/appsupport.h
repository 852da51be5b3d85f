// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QCoreApplication;

namespace Vellicor {

// Qt's own texts (button captions, command-line help) in Russian, where the
// system has Qt's translations; English otherwise.
void installRussianQtTranslation(QCoreApplication &app);

} // namespace Vellicor
