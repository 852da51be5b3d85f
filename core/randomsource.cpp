// SPDX-License-Identifier: GPL-3.0-or-later

#include "randomsource.h"

#include <QTime>

namespace Vellicor {

quint64 RandomSource::secondsSinceMidnight()
{
    return quint64(QTime::currentTime().msecsSinceStartOfDay() / 1000);
}

} // namespace Vellicor
