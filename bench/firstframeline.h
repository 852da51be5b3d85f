// SPDX-License-Identifier: GPL-3.0-or-later

// The line a program of the window-start benchmark prints at its first frame,
// "first-frame peak_rss_kb=N", and the runner waits for.
#pragma once

namespace Vellicor {

inline constexpr char kFirstFrameLine[] = "first-frame";

} // namespace Vellicor
