// SPDX-License-Identifier: GPL-3.0-or-later
// Rounding rules of the pixel arithmetic, the phi constant, the rescale width, and the agreement
// of the native long double and the exact integer implementations.

#include "designs/Arithmetic.h"

#include <QTest>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>

using namespace qm::arith;

class TestArithmetic : public QObject {
    Q_OBJECT

private slots:
    void centredHalvesEachSideOnItsOwn_data();
    void centredHalvesEachSideOnItsOwn();
    void roundRatioRoundsHalvesToEven_data();
    void roundRatioRoundsHalvesToEven();
    void phiIsTheDecimalAtExtendedPrecision();
    void phiProductsAndQuotients_data();
    void phiProductsAndQuotients();
    void atLeastTimesPhiThreshold_data();
    void atLeastTimesPhiThreshold();
    void phiResultsMatchDoublePrecisionOverScreenRange();
    void scaledWidthCases_data();
    void scaledWidthCases();
    void nativeAndExactAgreeOnPhi();
    void nativeAndExactAgreeOnScaleFactor();
    void nativeAndExactAgreeOnScaledWidth();
    void scaledWidthDependsOnlyOnBaseAndPosition();
};

void TestArithmetic::centredHalvesEachSideOnItsOwn_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<int>("start");
    QTest::newRow("even in even") << 768 << 500 << 134;
    QTest::newRow("odd in odd: both halves truncate") << 767 << 501 << 133;
    QTest::newRow("even in odd: the odd pixel goes to the end") << 1365 << 500 << 432;
    QTest::newRow("odd in even: not (outer - inner) div 2") << 10 << 3 << 4;
    QTest::newRow("larger than the outer") << 100 << 301 << -100;
    QTest::newRow("negative outer truncates toward zero") << -7 << 2 << -4;
}

void TestArithmetic::centredHalvesEachSideOnItsOwn() {
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(int, start);
    QCOMPARE(qm::arith::centred(outer, inner), start);
}

void TestArithmetic::roundRatioRoundsHalvesToEven_data() {
    QTest::addColumn<qint64>("num");
    QTest::addColumn<qint64>("den");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("2.5 -> 2") << qint64(5) << qint64(2) << qint64(2);
    QTest::newRow("3.5 -> 4") << qint64(7) << qint64(2) << qint64(4);
    QTest::newRow("112.5 -> 112") << qint64(225) << qint64(2) << qint64(112);
    QTest::newRow("67.5 -> 68") << qint64(135) << qint64(2) << qint64(68);
    QTest::newRow("168.75 -> 169") << qint64(1350) << qint64(8) << qint64(169);
    QTest::newRow("40.5 -> 40") << qint64(405) << qint64(10) << qint64(40);
    QTest::newRow("49.5 -> 50") << qint64(495) << qint64(10) << qint64(50);
    QTest::newRow("exact") << qint64(4050) << qint64(10) << qint64(405);
    QTest::newRow("zero") << qint64(0) << qint64(7) << qint64(0);
    QTest::newRow("2/3 -> 1") << qint64(2) << qint64(3) << qint64(1);
    QTest::newRow("1/3 -> 0") << qint64(1) << qint64(3) << qint64(0);
    // Negative numerators: truncating division would round these from the wrong side.
    QTest::newRow("-2.5 -> -2") << qint64(-5) << qint64(2) << qint64(-2);
    QTest::newRow("-3.5 -> -4") << qint64(-7) << qint64(2) << qint64(-4);
    QTest::newRow("-1.5 -> -2") << qint64(-3) << qint64(2) << qint64(-2);
    QTest::newRow("-1/3 -> 0") << qint64(-1) << qint64(3) << qint64(0);
    QTest::newRow("-2/3 -> -1") << qint64(-2) << qint64(3) << qint64(-1);
    QTest::newRow("-0.5 -> 0") << qint64(-1) << qint64(2) << qint64(0);
    // Extremes: no intermediate may overflow.
    QTest::newRow("max / 2 -> 2^62") << qint64(INT64_MAX) << qint64(2) << (qint64(1) << 62);
    QTest::newRow("(min + 1) / 2 -> -2^62")
        << qint64(INT64_MIN + 1) << qint64(2) << -(qint64(1) << 62);
    QTest::newRow("min / 2") << qint64(INT64_MIN) << qint64(2) << -(qint64(1) << 62);
    QTest::newRow("max / max") << qint64(INT64_MAX) << qint64(INT64_MAX) << qint64(1);
    QTest::newRow("(max - 1) / max -> 1")
        << qint64(INT64_MAX - 1) << qint64(INT64_MAX) << qint64(1);
}

void TestArithmetic::roundRatioRoundsHalvesToEven() {
    QFETCH(qint64, num);
    QFETCH(qint64, den);
    QFETCH(qint64, expected);
    QCOMPARE(roundRatio(num, den), expected);
}

void TestArithmetic::phiIsTheDecimalAtExtendedPrecision() {
    const std::uint64_t m = detail::kPhiSignificand;
    // Close to the decimal at double precision (a gross check that holds on every machine)...
    QVERIFY(std::fabs(std::ldexp(double(m), -63) - 1.6180339887) < 1e-15);
    // ...and below the true golden ratio, which differs from it in the eleventh decimal.
    QVERIFY(std::ldexp(double(m), -63) < (1.0 + std::sqrt(5.0)) / 2.0);
#if QM_ARITH_HAVE_NATIVE
    // Where long double is the extended format the compiler's own reading of the decimal must
    // give the same significand, bit for bit.
    QCOMPARE(std::ldexp(static_cast<long double>(m), -63), 1.6180339887L);
#endif
}

void TestArithmetic::phiProductsAndQuotients_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("timesPhi");
    QTest::addColumn<int>("divPhi");

    // Sizes that the golden-mean designs derive: 200 * phi = 323.61, 200 / phi = 123.61 ...
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("1") << 1 << 2 << 1;
    QTest::newRow("100") << 100 << 162 << 62;
    QTest::newRow("124") << 124 << 201 << 77;
    QTest::newRow("161") << 161 << 261 << 100;
    QTest::newRow("200") << 200 << 324 << 124;
    QTest::newRow("240") << 240 << 388 << 148;
    QTest::newRow("320") << 320 << 518 << 198;
    QTest::newRow("400") << 400 << 647 << 247;
    // Signs are symmetric: the rounding to nearest treats both directions alike.
    QTest::newRow("-200") << -200 << -324 << -124;
    // The quotient of the most negative int still fits.
    QTest::newRow("int min / phi") << INT_MIN << 0 << -1327217885;
}

void TestArithmetic::phiProductsAndQuotients() {
    QFETCH(int, x);
    QFETCH(int, timesPhi);
    QFETCH(int, divPhi);
    if (x != INT_MIN) { // the product would not fit
        QCOMPARE(roundTimesPhi(x), timesPhi);
    }
    QCOMPARE(roundDivPhi(x), divPhi);
}

void TestArithmetic::atLeastTimesPhiThreshold_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("expected");

    QTest::newRow("400 >= 200 phi (323.61)") << 400 << 200 << true;
    QTest::newRow("320 < 240 phi (388.33)") << 320 << 240 << false;
    QTest::newRow("240 < 320 phi (517.77)") << 240 << 320 << false;
    QTest::newRow("162 >= 100 phi (161.80)") << 162 << 100 << true;
    QTest::newRow("161 < 100 phi (161.80)") << 161 << 100 << false;
    // 0 * phi is the one product that is an integer: equality counts.
    QTest::newRow("0 >= 0 phi") << 0 << 0 << true;
    QTest::newRow("300 >= 0 phi") << 300 << 0 << true;
    QTest::newRow("0 < 1 phi") << 0 << 1 << false;
    QTest::newRow("-2 >= -1 phi (-1.618)") << -2 << -1 << false;
    QTest::newRow("-1 >= -1 phi (-1.618)") << -1 << -1 << true;
}

void TestArithmetic::atLeastTimesPhiThreshold() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, expected);
    QCOMPARE(atLeastTimesPhi(a, b), expected);
}

// Over every size a screen can hold, no product or quotient lies near a rounding boundary, so a
// plain double calculation is an independent oracle. The golden-mean designs also rely on the
// second square R(x / phi) meeting the golden rectangle's end R(x * phi) - x.
void TestArithmetic::phiResultsMatchDoublePrecisionOverScreenRange() {
    const double phi = 1.6180339887;
    for (int x = 0; x <= 20000; ++x) {
        const int times = roundTimesPhi(x);
        const int quotient = roundDivPhi(x);
        QCOMPARE(times, int(std::lround(x * phi)));
        QCOMPARE(quotient, int(std::lround(x / phi)));
        QCOMPARE(quotient, times - x);
        // The threshold test on both sides of x * phi.
        const double threshold = x * phi;
        for (int a = times - 1; a <= times + 1; ++a) {
            QCOMPARE(atLeastTimesPhi(a, x), a >= threshold);
        }
    }
}

void TestArithmetic::scaledWidthCases_data() {
    QTest::addColumn<int>("baseWidth");
    QTest::addColumn<int>("baseHeight");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");

    QTest::newRow("tie 250.5 -> 250") << 501 << 500 << 250 << 250;
    QTest::newRow("tie 251.5 -> 252") << 503 << 500 << 250 << 252;
    // The double factor for 1/10 lies just above 0.1: 5 * r is just above the half.
    QTest::newRow("5 * (1/10) -> 1") << 5 << 10 << 1 << 1;
    // The double factor for 1/6 lies just below 1/6: 9 * r is just below 1.5. A double product
    // would round both of these rows the other way (0 and 2).
    QTest::newRow("9 * (1/6) -> 1") << 9 << 6 << 1 << 1;
    QTest::newRow("1080 square to 1000") << 1080 << 1080 << 1000 << 1000;
    QTest::newRow("500x400 base, slider 250") << 400 << 500 << 250 << 200;
    QTest::newRow("500x400 base, slider back to 500") << 400 << 500 << 500 << 400;
    QTest::newRow("slider at base height gives base width") << 541 << 540 << 540 << 541;
    QTest::newRow("base width 0 stays 0") << 0 << 500 << 250 << 0;
    QTest::newRow("slider 0") << 400 << 500 << 0 << 0;
}

void TestArithmetic::scaledWidthCases() {
    QFETCH(int, baseWidth);
    QFETCH(int, baseHeight);
    QFETCH(int, position);
    QFETCH(int, expected);
    QCOMPARE(scaledWidth(baseWidth, baseHeight, position), expected);
}

#if QM_ARITH_HAVE_NATIVE && QM_ARITH_HAVE_EXACT
namespace {

// Descriptions of where the two methods part, empty where they agree.
QString phiMismatch(int x, bool withProduct) {
    if (detail::roundDivPhiExact(x) != detail::roundDivPhiNative(x)) {
        return QStringLiteral("R(%1 / phi)").arg(x);
    }
    if (!withProduct) {
        return {};
    }
    const int product = detail::roundTimesPhiNative(x);
    if (detail::roundTimesPhiExact(x) != product) {
        return QStringLiteral("R(%1 * phi)").arg(x);
    }
    for (int a = product - 1; a <= product + 1; ++a) {
        if (detail::atLeastTimesPhiExact(a, x) != detail::atLeastTimesPhiNative(a, x)) {
            return QStringLiteral("%1 >= %2 * phi").arg(a).arg(x);
        }
    }
    return {};
}

QString factorMismatch(int p, int baseHeight) {
    const double exact = detail::scaleFactorExact(p, baseHeight);
    const double native = detail::scaleFactorNative(p, baseHeight);
    // Bit for bit: a fuzzy comparison would hide exactly the last-place errors that matter.
    if (std::bit_cast<std::uint64_t>(exact) == std::bit_cast<std::uint64_t>(native)) {
        return {};
    }
    char text[128];
    std::snprintf(text, sizeof text, "%d / %d: exact %a, native %a", p, baseHeight, exact, native);
    return QString::fromLatin1(text);
}

QString widthMismatch(int baseWidth, int baseHeight, int p) {
    const int exact = detail::scaledWidthExact(baseWidth, baseHeight, p);
    const int native = detail::scaledWidthNative(baseWidth, baseHeight, p);
    if (exact == native) {
        return {};
    }
    return QStringLiteral("%1 * (%2 / %3): exact %4, native %5")
        .arg(baseWidth)
        .arg(p)
        .arg(baseHeight)
        .arg(exact)
        .arg(native);
}

} // namespace
#endif

// On a machine with both methods the hardware checks the integer emulation, which is what other
// machines rely on.
void TestArithmetic::nativeAndExactAgreeOnPhi() {
#if QM_ARITH_HAVE_NATIVE && QM_ARITH_HAVE_EXACT
    const int productLimit = 1'300'000'000; // |x * phi| must fit in an int
    const auto check = [&](int x) {
        return phiMismatch(x, x >= -productLimit && x <= productLimit);
    };
    for (int x = -20000; x <= 20000; ++x) {
        if (const QString why = check(x); !why.isEmpty()) {
            QFAIL(qPrintable(why));
        }
    }
    // Far outside the screen range, and the extremes.
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> anyInt(INT_MIN, INT_MAX);
    for (int i = 0; i < 200000; ++i) {
        if (const QString why = check(anyInt(rng)); !why.isEmpty()) {
            QFAIL(qPrintable(why));
        }
    }
    for (int x : {INT_MIN, INT_MIN + 1, INT_MAX, -productLimit, productLimit}) {
        if (const QString why = check(x); !why.isEmpty()) {
            QFAIL(qPrintable(why));
        }
    }
#else
    QSKIP("needs both an x87 long double and __int128");
#endif
}

// The factor is where the emulation's rounding shows: two roundings in a row, and with a large
// divisor only a few bits beyond the significand, so the remainder decides many halfway cases.
void TestArithmetic::nativeAndExactAgreeOnScaleFactor() {
#if QM_ARITH_HAVE_NATIVE && QM_ARITH_HAVE_EXACT
    for (int baseHeight = 1; baseHeight <= 1000; ++baseHeight) {
        for (int p = 0; p <= 1000; ++p) {
            if (const QString why = factorMismatch(p, baseHeight); !why.isEmpty()) {
                QFAIL(qPrintable(why));
            }
        }
    }
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> anyInt(INT_MIN, INT_MAX);
    std::uniform_int_distribution<int> smallInt(-1000, 1000);
    for (int i = 0; i < 500000; ++i) {
        const int baseHeight = anyInt(rng);
        if (baseHeight == 0) {
            continue;
        }
        for (int p : {anyInt(rng), smallInt(rng)}) {
            if (const QString why = factorMismatch(p, baseHeight); !why.isEmpty()) {
                QFAIL(qPrintable(why));
            }
        }
    }
    // A small numerator over a huge divisor leaves only two to five bits beyond the 64-bit
    // significand, so the remainder often turns an apparent tie; about one such case in two
    // thousand also lands on a tie of the second rounding, where an error becomes visible.
    std::uniform_int_distribution<int> tiny(1, 7);
    std::uniform_int_distribution<int> huge(1 << 30, INT_MAX);
    for (int i = 0; i < 1000000; ++i) {
        if (const QString why = factorMismatch(tiny(rng), huge(rng)); !why.isEmpty()) {
            QFAIL(qPrintable(why));
        }
    }
    for (int p : {INT_MIN, INT_MAX, 1, -1}) {
        for (int baseHeight : {INT_MIN, INT_MAX, 1, -1, 3}) {
            if (const QString why = factorMismatch(p, baseHeight); !why.isEmpty()) {
                QFAIL(qPrintable(why));
            }
        }
    }
#else
    QSKIP("needs both an x87 long double and __int128");
#endif
}

void TestArithmetic::nativeAndExactAgreeOnScaledWidth() {
#if QM_ARITH_HAVE_NATIVE && QM_ARITH_HAVE_EXACT
    // Small bases exhaustively against every slider position (near-ties like 9 * (1/6) live
    // there), larger ones sampled.
    for (int baseHeight = 1; baseHeight <= 20; ++baseHeight) {
        for (int baseWidth = 0; baseWidth <= 20; ++baseWidth) {
            for (int p = 0; p <= 1000; ++p) {
                if (const QString why = widthMismatch(baseWidth, baseHeight, p); !why.isEmpty()) {
                    QFAIL(qPrintable(why));
                }
            }
        }
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> side(1, 8000);
    std::uniform_int_distribution<int> slider(0, 1000);
    std::uniform_int_distribution<int> wide(-1'000'000, 1'000'000);
    for (int i = 0; i < 100000; ++i) {
        if (const QString why = widthMismatch(side(rng), side(rng), slider(rng)); !why.isEmpty()) {
            QFAIL(qPrintable(why));
        }
        // Signs and sizes well beyond a screen: the emulation has no range of its own.
        const int baseHeight = wide(rng);
        if (baseHeight == 0) {
            continue;
        }
        if (const QString why = widthMismatch(wide(rng), baseHeight, slider(rng) - 500);
            !why.isEmpty()) {
            QFAIL(qPrintable(why));
        }
    }
#else
    QSKIP("needs both an x87 long double and __int128");
#endif
}

// Moving the slider away and back restores the width that position gave before, the base height
// gives back the base width, widths never shrink as the slider rises, and apart from near-ties
// the width is the exactly rounded proportion.
void TestArithmetic::scaledWidthDependsOnlyOnBaseAndPosition() {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> side(1, 4000);
    std::uniform_int_distribution<int> slider(0, 1000);
    for (int run = 0; run < 2000; ++run) {
        const int baseWidth = side(rng);
        const int baseHeight = side(rng);
        QCOMPARE(scaledWidth(baseWidth, baseHeight, baseHeight), baseWidth);

        std::map<int, int> seen;
        for (int step = 0; step < 100; ++step) {
            const int p = slider(rng);
            const int w = scaledWidth(baseWidth, baseHeight, p);
            const auto [it, fresh] = seen.emplace(p, w);
            QCOMPARE(w, it->second);
#if QM_ARITH_HAVE_NATIVE && QM_ARITH_HAVE_EXACT
            QCOMPARE(detail::scaledWidthExact(baseWidth, baseHeight, p), w);
#endif
            // Distance of baseWidth * p / baseHeight from the nearest half, scaled by
            // 2 * baseHeight; the two roundings cost far less than a millionth of a pixel.
            const std::int64_t num = std::int64_t(baseWidth) * p;
            const std::int64_t offHalf = std::llabs(2 * (num % baseHeight) - baseHeight);
            if (offHalf * 1'000'000 > 2 * std::int64_t(baseHeight)) {
                QCOMPARE(std::int64_t(w), roundRatio(num, baseHeight));
            }
        }
        int previous = -1;
        for (const auto& [p, w] : seen) {
            QVERIFY2(w >= previous, "a higher slider position gave a narrower frame");
            previous = w;
        }
        if (QTest::currentTestFailed()) {
            return;
        }
    }
}

QTEST_APPLESS_MAIN(TestArithmetic)
#include "tst_arithmetic.moc"
