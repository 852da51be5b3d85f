// SPDX-License-Identifier: GPL-3.0-or-later

// The scan for line ends inside one read of a data file, in three kernels:
// byte by byte, and in vector steps of SSE2 or AVX2 where the machine has
// them. The readers take the fastest; the tests and the benchmark name each
// one, so that every kernel the machine can run is held to the same rules.
//
// A line end is an LF, or a CR not followed by an LF. A CR in the last byte
// of p[0, n) is settled by p[n] when more is true (the caller guarantees the
// byte is there), and is not taken as an end otherwise.
#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QtGlobal>

namespace Vellicor {

enum class ScanKernel : quint8
{
    Scalar,
    Sse2,
    Avx2,
};

// The kernels this machine runs, the plain one first and the fastest last.
const QList<ScanKernel> &scanKernels();
ScanKernel fastestScanKernel();
QLatin1StringView scanKernelName(ScanKernel kernel);

// The line ends in p[0, n).
qsizetype countLineEnds(ScanKernel kernel, const char *p, qsizetype n, bool more);

// The *wanted-th line end (*wanted >= 1) in p[0, n), or null when there are
// fewer; *wanted is then lowered by the number found.
const char *findLineEnd(ScanKernel kernel, const char *p, qsizetype n, qsizetype *wanted,
                        bool more);

} // namespace Vellicor
