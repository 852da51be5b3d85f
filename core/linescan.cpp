// SPDX-License-Identifier: GPL-3.0-or-later

#include "linescan.h"

#include <algorithm>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELLICOR_X86_SIMD 1
#endif

namespace Vellicor {

namespace {

// Ends at positions [from, n) of p, byte by byte.
qsizetype countScalar(const char *p, qsizetype from, qsizetype n, bool more)
{
    qsizetype count = 0;
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] == '\n')
            ++count;
        else if (p[i] == '\r' && (i + 1 < n || more) && p[i + 1] != '\n')
            ++count;
    }
    return count;
}

const char *findScalar(const char *p, qsizetype from, qsizetype n, qsizetype *wanted, bool more)
{
    for (qsizetype i = from; i < n; ++i) {
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 < n || more) && p[i + 1] != '\n')) {
            if (--*wanted == 0)
                return p + i;
        }
    }
    return nullptr;
}

// The vector steps look at a CR together with the byte after it (a second
// load, one byte on), so a step over p[i, i + W) also reads p[i + W]: the
// steps stop where that byte is not there to read, and bytes go on one by
// one from there.
#ifdef VELLICOR_X86_SIMD
// The offset of the *wanted-th end in the lane mask of one step, or -1 when
// the step holds fewer (*wanted is then lowered by those it holds).
inline qsizetype endInStep(quint32 ends, qsizetype *wanted)
{
    const qsizetype found = __builtin_popcount(ends);
    if (found < *wanted) {
        *wanted -= found;
        return -1;
    }
    while (--*wanted > 0)
        ends &= ends - 1;
    return __builtin_ctz(ends);
}

// The ends of one step of 32 bytes, as 0xFF in their lanes.
__attribute__((target("avx2"))) inline __m256i endsAvx2(const char *p)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 1));
    const __m256i loneCr = _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf),
                                               _mm256_cmpeq_epi8(here, _mm256_set1_epi8('\r')));
    return _mm256_or_si256(_mm256_cmpeq_epi8(here, lf), loneCr);
}

// Each lane of a sum gains 0 or 1 per step, so 255 steps fit a byte; two
// sums take turns, so that the steps do not wait on each other.
__attribute__((target("avx2"))) qsizetype countAvx2(const char *p, qsizetype n, bool more)
{
    const qsizetype limit = more ? n : n - 1; // the last byte a step may read, exclusive
    qsizetype count = 0;
    qsizetype i = 0;
    while (limit - i >= 64) {
        const qsizetype pairs = std::min<qsizetype>((limit - i) / 64, 255);
        __m256i a = _mm256_setzero_si256();
        __m256i b = _mm256_setzero_si256();
        for (qsizetype s = 0; s < pairs; ++s, i += 64) {
            a = _mm256_sub_epi8(a, endsAvx2(p + i));
            b = _mm256_sub_epi8(b, endsAvx2(p + i + 32));
        }
        const __m256i wide = _mm256_add_epi64(_mm256_sad_epu8(a, _mm256_setzero_si256()),
                                              _mm256_sad_epu8(b, _mm256_setzero_si256()));
        count += _mm256_extract_epi64(wide, 0) + _mm256_extract_epi64(wide, 1) +
                 _mm256_extract_epi64(wide, 2) + _mm256_extract_epi64(wide, 3);
    }
    if (limit - i >= 32) {
        count += __builtin_popcount(quint32(_mm256_movemask_epi8(endsAvx2(p + i))));
        i += 32;
    }
    // The rest in one step that ends where the steps may read, its lanes
    // already counted dropped.
    if (const qsizetype rest = limit - i; rest > 0 && limit >= 32) {
        const quint32 ends = quint32(_mm256_movemask_epi8(endsAvx2(p + limit - 32)));
        count += __builtin_popcount(ends >> (32 - rest));
        i = limit;
    }
    return count + countScalar(p, i, n, more);
}

__attribute__((target("avx2,popcnt"))) const char *findAvx2(const char *p, qsizetype n,
                                                            qsizetype *wanted, bool more)
{
    const qsizetype limit = more ? n : n - 1;
    qsizetype i = 0;
    for (; limit - i >= 32; i += 32) {
        const qsizetype at = endInStep(quint32(_mm256_movemask_epi8(endsAvx2(p + i))), wanted);
        if (at >= 0)
            return p + i + at;
    }
    return findScalar(p, i, n, wanted, more);
}

// The ends of one step of 16 bytes, as 0xFF in their lanes.
inline __m128i endsSse2(const char *p)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1));
    const __m128i loneCr =
        _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, _mm_set1_epi8('\r')));
    return _mm_or_si128(_mm_cmpeq_epi8(here, lf), loneCr);
}

qsizetype countSse2(const char *p, qsizetype n, bool more)
{
    const qsizetype limit = more ? n : n - 1;
    qsizetype count = 0;
    qsizetype i = 0;
    while (limit - i >= 16) {
        const qsizetype steps = std::min<qsizetype>((limit - i) / 16, 255);
        __m128i sum = _mm_setzero_si128();
        for (qsizetype s = 0; s < steps; ++s, i += 16)
            sum = _mm_sub_epi8(sum, endsSse2(p + i));
        const __m128i wide = _mm_sad_epu8(sum, _mm_setzero_si128());
        count += _mm_cvtsi128_si64(wide) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(wide, wide));
    }
    return count + countScalar(p, i, n, more);
}

const char *findSse2(const char *p, qsizetype n, qsizetype *wanted, bool more)
{
    const qsizetype limit = more ? n : n - 1;
    qsizetype i = 0;
    for (; limit - i >= 16; i += 16) {
        const qsizetype at = endInStep(quint32(_mm_movemask_epi8(endsSse2(p + i))), wanted);
        if (at >= 0)
            return p + i + at;
    }
    return findScalar(p, i, n, wanted, more);
}

bool hasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}
#endif

} // namespace

const QList<ScanKernel> &scanKernels()
{
    static const QList<ScanKernel> kernels = [] {
        QList<ScanKernel> found{ScanKernel::Scalar};
#ifdef VELLICOR_X86_SIMD
        found.append(ScanKernel::Sse2); // every x86-64 has it
        if (hasAvx2())
            found.append(ScanKernel::Avx2);
#endif
        return found;
    }();
    return kernels;
}

ScanKernel fastestScanKernel()
{
    static const ScanKernel fastest = scanKernels().back();
    return fastest;
}

QLatin1StringView scanKernelName(ScanKernel kernel)
{
    switch (kernel) {
    case ScanKernel::Scalar:
        return QLatin1StringView("scalar");
    case ScanKernel::Sse2:
        return QLatin1StringView("SSE2");
    case ScanKernel::Avx2:
        return QLatin1StringView("AVX2");
    }
    return {};
}

qsizetype countLineEnds(ScanKernel kernel, const char *p, qsizetype n, bool more)
{
    switch (kernel) {
#ifdef VELLICOR_X86_SIMD
    case ScanKernel::Sse2:
        return countSse2(p, n, more);
    case ScanKernel::Avx2:
        return countAvx2(p, n, more);
#endif
    default:
        return countScalar(p, 0, n, more);
    }
}

const char *findLineEnd(ScanKernel kernel, const char *p, qsizetype n, qsizetype *wanted, bool more)
{
    switch (kernel) {
#ifdef VELLICOR_X86_SIMD
    case ScanKernel::Sse2:
        return findSse2(p, n, wanted, more);
    case ScanKernel::Avx2:
        return findAvx2(p, n, wanted, more);
#endif
    default:
        return findScalar(p, 0, n, wanted, more);
    }
}

} // namespace Vellicor
