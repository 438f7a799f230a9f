// Sine, cosine, arc tangent and hypotenuse of floats that come out bit for bit the same on every
// platform. The C libraries' own (glibc on the desktop, musl in the browser build) differ in the
// last bit now and then, and over a battle one such bit moves a monster and then the whole game:
// a recording would replay elsewhere to another end. These use only the operations IEEE 754
// rounds exactly (+, -, *, /, sqrt, rounding to a whole number), in double precision, and round
// once to float at the end, so they are also as close to the true value as a float gets.
#pragma once

#include <cmath>
#include <limits>

namespace engine {

namespace stable_detail {

constexpr double kPiOver2 = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;
// pi/2 in three parts for the reduction (Cody and Waite): the first two hold 33 bits each, so
// k * part is exact for |k| below 2^20.
constexpr double kPiOver2Hi = 1.5707963267341256;
constexpr double kPiOver2Mid = 6.07710050630396597660e-11;
constexpr double kPiOver2Lo = 2.02226624879595063154e-21;

// sin and cos of |r| <= pi/4 (Taylor series to the 17th and 16th power: the next term is below
// 2^-60 of the result).
inline double sin_kernel(double r) {
    const double z = r * r;
    double p = 1.0 / 355687428096000.0;  // 1/17!
    p = p * z - 1.0 / 1307674368000.0;
    p = p * z + 1.0 / 6227020800.0;
    p = p * z - 1.0 / 39916800.0;
    p = p * z + 1.0 / 362880.0;
    p = p * z - 1.0 / 5040.0;
    p = p * z + 1.0 / 120.0;
    p = p * z - 1.0 / 6.0;
    return r + r * z * p;
}

inline double cos_kernel(double r) {
    const double z = r * r;
    double p = 1.0 / 20922789888000.0;  // 1/16!
    p = p * z - 1.0 / 87178291200.0;
    p = p * z + 1.0 / 479001600.0;
    p = p * z - 1.0 / 3628800.0;
    p = p * z + 1.0 / 40320.0;
    p = p * z - 1.0 / 720.0;
    p = p * z + 1.0 / 24.0;
    p = p * z - 0.5;
    return 1.0 + z * p;
}

// x = k * pi/2 + r with |r| <= about pi/4; the quadrant k mod 4. Angles beyond 2^19 (no game
// angle comes near) are first brought into one turn with fmod, which is exact.
inline double reduce(double x, int& quadrant) {
    if (std::fabs(x) > 524288.0) x = std::fmod(x, 4.0 * kPiOver2Hi);
    const double k = std::nearbyint(x * (1.0 / kPiOver2));
    quadrant = static_cast<int>(static_cast<long long>(k) & 3);
    return ((x - k * kPiOver2Hi) - k * kPiOver2Mid) - k * kPiOver2Lo;
}

// atan of 0 <= t <= 1: tan(pi/12) splits it, above it atan t = pi/6 + atan((t*sqrt3 - 1)/(sqrt3 + t)),
// below it the series (to the 29th power for |u| <= 0.268).
inline double atan_unit(double t) {
    constexpr double kSqrt3 = 1.7320508075688772;
    constexpr double kTanPiOver12 = 0.2679491924311227;
    double base = 0;
    if (t > kTanPiOver12) {
        t = (t * kSqrt3 - 1.0) / (kSqrt3 + t);
        base = kPi / 6.0;
    }
    const double z = t * t;
    double p = 1.0 / 29.0;
    for (int n = 27; n >= 1; n -= 2) p = 1.0 / n - z * p;
    return base + t * p;
}

}  // namespace stable_detail

inline float stable_sin(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    int q = 0;
    const double r = stable_detail::reduce(x, q);
    const double s = (q & 1) ? stable_detail::cos_kernel(r) : stable_detail::sin_kernel(r);
    return static_cast<float>(q & 2 ? -s : s);
}

inline float stable_cos(float x) {
    if (!std::isfinite(x)) return std::numeric_limits<float>::quiet_NaN();
    int q = 0;
    const double r = stable_detail::reduce(x, q);
    const double c = (q & 1) ? stable_detail::sin_kernel(r) : stable_detail::cos_kernel(r);
    return static_cast<float>(((q + 1) & 2) ? -c : c);
}

// The angle of (x, y) in (-pi, pi], as std::atan2(y, x), signed zeros included.
inline float stable_atan2(float y, float x) {
    using stable_detail::kPi;
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
    if (y == 0) return std::signbit(x) ? std::copysign(static_cast<float>(kPi), y) : y;
    if (std::isinf(x) || std::isinf(y)) return std::atan2(y, x);  // the exact corner cases
    const double ax = std::fabs(static_cast<double>(x)), ay = std::fabs(static_cast<double>(y));
    double a = ay <= ax ? stable_detail::atan_unit(ay / ax)
                        : stable_detail::kPiOver2 - stable_detail::atan_unit(ax / ay);
    if (x < 0) a = kPi - a;
    return static_cast<float>(y < 0 ? -a : a);
}

// sqrt(a^2 + b^2): the squares of floats are exact in double, and so is the one rounding after.
inline float stable_hypot(float a, float b) {
    if (std::isinf(a) || std::isinf(b)) return std::numeric_limits<float>::infinity();
    const double da = a, db = b;
    return static_cast<float>(std::sqrt(da * da + db * db));
}

}  // namespace engine
