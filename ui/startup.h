// SPDX-License-Identifier: GPL-3.0-or-later

// The program's start-up up to the shown window, shared with the window-start
// benchmark so that it measures what the program really does.
#pragma once

#include <memory>

class QApplication;
class QString;

namespace Vellicor {

class RandomSource;
class frm_Vellicor;

// Before anything else: past a file size limit (ulimit -f) a write then
// fails with EFBIG, which a save reports, instead of SIGXFSZ ending the
// program; Qt itself may write a cache file while it starts.
void ignoreFileSizeSignal();

// The application's name, desktop entry, icon and Qt's Russian texts.
void setUpApplication(QApplication &app);

// The main window on programDir, after its Load; null when Form_Load failed
// (the user has then been told why). The caller shows it.
std::unique_ptr<frm_Vellicor> loadMainWindow(const QString &programDir, RandomSource &random);

} // namespace Vellicor
