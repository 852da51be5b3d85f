// SPDX-License-Identifier: GPL-3.0-or-later

// The exit codes of vellicor-cli, as its help and man page list them.
#pragma once

namespace Vellicor {

enum class ExitCode
{
    Ok = 0,
    GaveUp = 1, // generation: the poems asked for were not found; check: the base has faults
    Usage = 2,
    Data = 3,
    Output = 4, // standard output could not be written
};

} // namespace Vellicor
