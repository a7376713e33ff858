// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pixel arithmetic shared by the designs and the rescale controls. Results must be identical on
// every compiler: real quotients and products are formed with a 64-bit significand and turned
// into pixels by rounding to nearest, ties to even.

#include <cfloat>
#include <cstdint>

// Two ways to get those results. Where long double is the x87 extended format the hardware does
// the rounding for us ("native"); with a 128-bit integer type we can emulate it bit for bit
// ("exact"). Where long double is wider or narrower only the exact method gives the same pixels,
// so a build with neither must stop here instead of silently losing precision.
#if LDBL_MANT_DIG == 64
#define QM_ARITH_HAVE_NATIVE 1
#else
#define QM_ARITH_HAVE_NATIVE 0
#endif
#if defined(__SIZEOF_INT128__)
#define QM_ARITH_HAVE_EXACT 1
#else
#define QM_ARITH_HAVE_EXACT 0
#endif
#if !QM_ARITH_HAVE_NATIVE && !QM_ARITH_HAVE_EXACT
#error "Needs a 64-bit-significand long double or unsigned __int128 for 64-bit-significand maths"
#endif

namespace qm::arith {

// a div b: the integer quotient truncated toward zero (b != 0).
constexpr int div(int a, int b) {
    return a / b;
}

// Where a length inner starts so that it lies centred in a length outer that starts at 0:
// outer div 2 - inner div 2, each halved on its own, so an odd pixel goes to the right or bottom.
constexpr int centred(int outer, int inner) {
    return div(outer, 2) - div(inner, 2);
}

// R(num / den): the exact rational num / den rounded to the nearest integer, ties to even.
// den > 0.
std::int64_t roundRatio(std::int64_t num, std::int64_t den);

// R(x * phi) and R(x / phi) with phi = 1.6180339887 held at 64-bit significand precision and the
// product or quotient rounded to that precision before R. The result must fit in an int.
int roundTimesPhi(int x);
int roundDivPhi(int x);

// Whether a >= b * phi, with b * phi formed at 64-bit significand precision (a exact).
bool atLeastTimesPhi(int a, int b);

// The rescaled frame width: r = p / baseHeight at 64-bit significand precision, converted to
// double; then baseWidth * r at 64-bit significand precision, rounded to nearest, ties to even.
// baseHeight must not be 0.
int scaledWidth(int baseWidth, int baseHeight, int p);

namespace detail {

// phi as held in the 64-bit significand: phi == kPhiSignificand * 2^-63. This is the decimal
// 1.6180339887 rounded to nearest, which lies below the true golden ratio; building it from the
// decimal by integer long division keeps it independent of how a compiler parses float literals.
constexpr std::uint64_t phiSignificand() {
    // 16180339887 * 2^63 / 10^10 == 16180339887 * 2^53 / 5^10; divide in 64-bit chunks.
    constexpr std::uint64_t den = 9765625; // 5^10
    std::uint64_t q = 16180339887u / den;
    std::uint64_t r = 16180339887u % den;
    for (int bits = 53; bits > 0;) {
        const int step = bits < 26 ? bits : 26; // r < 2^24, so r << 26 cannot overflow
        r <<= step;
        q = (q << step) | (r / den);
        r %= den;
        bits -= step;
    }
    // 5^10 is odd, so the remainder is never exactly half of it: no tie to resolve.
    return 2 * r > den ? q + 1 : q;
}
inline constexpr std::uint64_t kPhiSignificand = phiSignificand();
static_assert(kPhiSignificand >> 63 == 1, "phi lies in [1, 2), so the top bit must be set");

// The two implementations behind the functions above, exposed so that a test can hold them
// against each other on a machine that has both.
//
// The rescale factor p / baseHeight as scaledWidth uses it: rounded to 64 bits, then to double.
// The double carries it exactly between the two steps on either method.
#if QM_ARITH_HAVE_NATIVE
double scaleFactorNative(int p, int baseHeight);
int roundTimesPhiNative(int x);
int roundDivPhiNative(int x);
bool atLeastTimesPhiNative(int a, int b);
int scaledWidthNative(int baseWidth, int baseHeight, int p);
#endif
#if QM_ARITH_HAVE_EXACT
double scaleFactorExact(int p, int baseHeight);
int roundTimesPhiExact(int x);
int roundDivPhiExact(int x);
bool atLeastTimesPhiExact(int a, int b);
int scaledWidthExact(int baseWidth, int baseHeight, int p);
#endif

} // namespace detail

} // namespace qm::arith
