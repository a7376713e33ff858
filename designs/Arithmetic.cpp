// SPDX-License-Identifier: GPL-3.0-or-later
#include "designs/Arithmetic.h"

#include <cassert>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "the rescale factor is specified as an IEEE double");

namespace qm::arith {

std::int64_t roundRatio(std::int64_t num, std::int64_t den) {
    // Floor first so that the remainder is non-negative; C++ division truncates toward zero,
    // which would round -2.5 and 2.5 from different sides.
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    if (r < 0) {
        --q;
        r += den;
    }
    const std::int64_t rest = den - r; // distance up to the next integer, in units of 1/den
    if (r > rest || (r == rest && (q & 1) != 0)) {
        ++q;
    }
    return q;
}

namespace detail {

#if QM_ARITH_HAVE_NATIVE

static_assert(std::numeric_limits<long double>::digits == 64);

namespace {

// The literal is rounded to the nearest long double, which is the phi of the golden-mean designs; a
// test checks that it equals kPhiSignificand * 2^-63.
constexpr long double kPhi = 1.6180339887L;

// R for a long double. Written out instead of nearbyint so that it does not depend on the
// floating-point environment's rounding mode. v - floor(v) is exact: the fraction is just the
// low bits of v's significand.
long double nearestEven(long double v) {
    long double whole = std::floor(v);
    const long double fraction = v - whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0.0L)) {
        whole += 1.0L;
    }
    return whole;
}

} // namespace

int roundTimesPhiNative(int x) {
    return int(nearestEven(static_cast<long double>(x) * kPhi));
}

int roundDivPhiNative(int x) {
    return int(nearestEven(static_cast<long double>(x) / kPhi));
}

bool atLeastTimesPhiNative(int a, int b) {
    return static_cast<long double>(a) >= static_cast<long double>(b) * kPhi;
}

double scaleFactorNative(int p, int baseHeight) {
    const long double r = static_cast<long double>(p) / static_cast<long double>(baseHeight);
    // volatile makes the compiler really store a 53-bit double even where it would otherwise keep
    // the value in an 80-bit x87 register; the second rounding is part of the result.
    const volatile double factor = static_cast<double>(r);
    return factor;
}

int scaledWidthNative(int baseWidth, int baseHeight, int p) {
    const double factor = scaleFactorNative(p, baseHeight);
    return int(nearestEven(static_cast<long double>(baseWidth) * factor));
}

#endif // QM_ARITH_HAVE_NATIVE

#if QM_ARITH_HAVE_EXACT

namespace {

__extension__ typedef unsigned __int128 u128;
__extension__ typedef __int128 i128;

// A non-negative binary floating-point value sig * 2^exp with an unbounded exponent.
struct Binary {
    u128 sig;
    int exp;
};

int bitLength(u128 v) {
    int n = 0;
    for (; v != 0; v >>= 1) {
        ++n;
    }
    return n;
}

// v / 2^drop rounded to the nearest integer, ties to even. sticky says that the true value lies
// a little above v (bits below v that are not all zero), which breaks what would look like a tie.
u128 shiftRightRounded(u128 v, int drop, bool sticky) {
    if (drop <= 0) {
        return v << -drop;
    }
    if (drop > 127) { // the value is below 1/2
        return 0;
    }
    const u128 low = v & ((u128(1) << drop) - 1);
    const u128 half = u128(1) << (drop - 1);
    u128 kept = v >> drop;
    if (low > half || (low == half && (sticky || (kept & 1) != 0))) {
        ++kept;
    }
    return kept;
}

// Rounds sig * 2^exp (plus a sliver when sticky) to `bits` significant bits, to nearest, ties to
// even, as the FPU does after every operation. A carry may leave bits + 1 bits in the result;
// that value is a power of two and so still representable.
Binary roundToBits(u128 sig, int exp, bool sticky, int bits) {
    const int drop = bitLength(sig) - bits;
    // Callers keep at least one bit beyond the target precision whenever sticky can be set, so
    // the sliver is never lost below the last bit we look at.
    assert(drop > 0 || !sticky);
    if (drop <= 0) {
        return {sig, exp};
    }
    return {shiftRightRounded(sig, drop, sticky), exp + drop};
}

// R of an exactly known binary value.
std::int64_t roundToInteger(Binary b) {
    return std::int64_t(shiftRightRounded(b.sig, -b.exp, false));
}

struct Quotient {
    u128 q;
    bool inexact;
};

// floor(a * 2^k / d) and whether anything was left over. The caller keeps the quotient below
// 2^128; the remainder stays below 2^64, so shifting it by 32 bits per round cannot overflow.
Quotient divideShifted(u128 a, std::uint64_t d, int k) {
    u128 q = a / d;
    u128 r = a % d;
    while (k > 0) {
        const int step = k < 32 ? k : 32;
        r <<= step;
        q = (q << step) | (r / d);
        r %= d;
        k -= step;
    }
    return {q, r != 0};
}

u128 magnitude(int v) {
    return v < 0 ? u128(-std::int64_t(v)) : u128(v);
}

// |x| * phi at 64-bit precision. |x| <= 2^31, so the product stays below 2^96.
Binary timesPhi(int x) {
    return roundToBits(magnitude(x) * kPhiSignificand, -63, false, 64);
}

// |x| / phi at 64-bit precision: |x| * 2^63 / kPhiSignificand. Taking 96 bits beyond the binary
// point gives a quotient of at least 96 bits for |x| >= 1 (ample guard bits) and at most 2^127.
Binary divPhi(int x) {
    const Quotient qr = divideShifted(magnitude(x), kPhiSignificand, 63 + 96);
    return roundToBits(qr.q, -96, qr.inexact, 64);
}

int withSign(std::int64_t magnitudeResult, bool negative) {
    return int(negative ? -magnitudeResult : magnitudeResult);
}

} // namespace

int roundTimesPhiExact(int x) {
    return withSign(roundToInteger(timesPhi(x)), x < 0);
}

int roundDivPhiExact(int x) {
    return withSign(roundToInteger(divPhi(x)), x < 0);
}

bool atLeastTimesPhiExact(int a, int b) {
    const Binary product = timesPhi(b);
    // exp lies in [-63, -31] for any int b, so both sides fit comfortably in 128 bits.
    assert(product.exp <= 0 && product.exp >= -64);
    const i128 lhs = i128(a) * (i128(1) << -product.exp);
    const i128 rhs = b < 0 ? -i128(product.sig) : i128(product.sig);
    return lhs >= rhs;
}

double scaleFactorExact(int p, int baseHeight) {
    // |p| / |baseHeight| with 96 bits after the point: at least 65 bits for |p| >= 1, so the
    // 64-bit rounding always has a guard bit and the remainder as its sticky bit.
    const Quotient qr = divideShifted(magnitude(p), std::uint64_t(magnitude(baseHeight)), 96);
    const Binary r = roundToBits(qr.q, -96, qr.inexact, 64);
    // Converting the extended value to double rounds a second time, from the 64-bit result.
    const Binary factor = roundToBits(r.sig, r.exp, false, 53);
    // At most 2^53 and far from double's exponent limits: both conversions are exact.
    const double m = std::ldexp(static_cast<double>(std::uint64_t(factor.sig)), factor.exp);
    return (p < 0) != (baseHeight < 0) ? -m : m;
}

int scaledWidthExact(int baseWidth, int baseHeight, int p) {
    const double factor = scaleFactorExact(p, baseHeight);
    // Take the double apart again into an integer significand and an exponent; exact.
    int exp = 0;
    const double fraction = std::frexp(std::fabs(factor), &exp);
    const u128 sig = u128(std::ldexp(fraction, 53));
    // |baseWidth| <= 2^31 and sig < 2^53: the product is exact in 128 bits.
    const Binary width = roundToBits(magnitude(baseWidth) * sig, exp - 53, false, 64);
    return withSign(roundToInteger(width), (baseWidth < 0) != (factor < 0));
}

#endif // QM_ARITH_HAVE_EXACT

} // namespace detail

int roundTimesPhi(int x) {
#if QM_ARITH_HAVE_NATIVE
    return detail::roundTimesPhiNative(x);
#else
    return detail::roundTimesPhiExact(x);
#endif
}

int roundDivPhi(int x) {
#if QM_ARITH_HAVE_NATIVE
    return detail::roundDivPhiNative(x);
#else
    return detail::roundDivPhiExact(x);
#endif
}

bool atLeastTimesPhi(int a, int b) {
#if QM_ARITH_HAVE_NATIVE
    return detail::atLeastTimesPhiNative(a, b);
#else
    return detail::atLeastTimesPhiExact(a, b);
#endif
}

int scaledWidth(int baseWidth, int baseHeight, int p) {
#if QM_ARITH_HAVE_NATIVE
    return detail::scaledWidthNative(baseWidth, baseHeight, p);
#else
    return detail::scaledWidthExact(baseWidth, baseHeight, p);
#endif
}

} // namespace qm::arith
