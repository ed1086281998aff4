/*
 * Small helpers for comparing, rounding and angles; only random() depends on state, the runtime's
 * generator.
 */
#include "mathutils.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace basic {

bool isEqual(double a, double b, double epsilon)
{
    return std::fabs(a - b) < epsilon;
}

double roundToStep(double value, double step)
{
    // Written as a negation so that a NaN step also returns the value unchanged.
    if (!(step > 0.0))
        return value;
    const double q = value / step;
    return (q >= 0.0 ? std::floor(q + 0.5) : std::ceil(q - 0.5)) * step;
}

double roundDecimals(double value, int n)
{
    double p = 1.0;
    double base = 10.0;
    // Raises 10 to |n| by squaring: n = 5 (binary 101) multiplies p by 10 and by 10000.
    for (unsigned e = unsigned(n < 0 ? -n : n); e != 0; e >>= 1) {
        if (e & 1u)
            p *= base;
        base *= base;
    }
    // For n = -2 p is 0.01, so 1234 becomes 12.34, then 12, then 1200.
    if (n < 0)
        p = 1.0 / p;
    const double y = value * p;
    return (y >= 0.0 ? std::floor(y + 0.5) : std::ceil(y - 0.5)) / p;
}

int sign(double x)
{
    if (x > 0.0)
        return 1;
    if (x < 0.0)
        return -1;
    return 0;
}

int factorial(int n)
{
    // Unsigned, so that an argument above 12 wraps like the 32-bit original instead of
    // overflowing a signed int.
    unsigned result = 1;
    for (int i = 2; i <= n; ++i)
        result *= unsigned(i);
    return int(result);
}

double random()
{
    static const bool seeded = [] {
        std::srand(unsigned(std::time(nullptr)));
        return true;
    }();
    (void)seeded;
    return double(std::rand() % 32768) / 32768.0;
}

double radToDeg(double x)
{
    return x * 57.29577951308232;
}

double degToRad(double x)
{
    return x * 0.017453292519943295;
}

double gonToRad(double x)
{
    return x * 0.015707963267948967;
}

double angleFromSinCos(double cosine, double sine)
{
    // asin() covers the right half of the circle; in the left half acos() gives the size and the
    // sine the sign, so (-1, 0) gives -pi.
    if (cosine > 0.0)
        return std::asin(sine);
    if (sine > 0.0)
        return std::acos(cosine);
    return -std::acos(cosine);
}

} // namespace basic
