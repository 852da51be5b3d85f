// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <random>

namespace Vellicor {

// The one source of chance: uniform single-precision values in [0, 1).
// The same seed gives the same values on every platform, since both the
// engine and the conversion below are fixed (no std:: distribution is used,
// as those differ between standard libraries).
class RandomSource
{
public:
    explicit RandomSource(quint64 seed) : m_engine(seed) {}

    float next()
    {
        // The top 24 bits fill a float's mantissa exactly, so 1.0 never comes.
        return float(m_engine() >> 40) * 0x1p-24f;
    }

    // All 64 bits of the engine's next value, taken in place of one next():
    // for choices too fine for 24 bits to make evenly.
    quint64 nextBits() { return m_engine(); }

    // The program's default seed: whole seconds since local midnight.
    static quint64 secondsSinceMidnight();

private:
    std::mt19937_64 m_engine;
};

} // namespace Vellicor
