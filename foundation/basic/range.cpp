/*
 * Interval operations on two doubles that callers may also write directly. The two-value
 * constructor orders its arguments, while the default one builds the inverted pair that extend()
 * grows from and intersection() returns when nothing is shared.
 */
#include "range.h"

#include <cfloat>

namespace basic {

RangeD::RangeD()
    : min(DBL_MAX)
    , max(-DBL_MAX)
{
}

RangeD::RangeD(double a, double b)
    : min(a < b ? a : b)
    , max(a < b ? b : a)
{
}

bool RangeD::isValid() const
{
    return max >= min;
}

bool RangeD::operator==(const RangeD& other) const
{
    return this == &other || (min == other.min && max == other.max);
}

bool RangeD::operator<(const RangeD& other) const
{
    return min < other.min || (min == other.min && max < other.max);
}

bool RangeD::contains(double x, bool strict) const
{
    return strict ? (min < x && x < max) : (min <= x && x <= max);
}

bool RangeD::containsRange(const RangeD& other, bool strict) const
{
    return strict ? (min < other.min && other.max < max) : (min <= other.min && other.max <= max);
}

bool RangeD::overlaps(const RangeD& other, bool inclusive) const
{
    return inclusive ? (min <= other.max && other.min <= max)
                     : (min < other.max && other.min < max);
}

void RangeD::extend(double x)
{
    // Two separate tests, since the first value put into an empty range must replace both bounds:
    // extending by 5 gives [5;5].
    if (x < min)
        min = x;
    if (x > max)
        max = x;
}

RangeD RangeD::intersection(const RangeD& other) const
{
    // Touching ranges share a point: [1;3] and [3;5] give [3;3]. Without this test the ordering
    // constructor would turn the disjoint [1;2] and [4;5] into a valid [2;4].
    if (min > other.max || other.min > max)
        return RangeD();
    return RangeD(qMax(min, other.min), qMin(max, other.max));
}

QString RangeD::toString(int decimals) const
{
    if (!isValid())
        return QString();
    const int precision = decimals < 0 ? 6 : decimals;
    return QStringLiteral("[%L1;%L2]").arg(min, 0, 'f', precision).arg(max, 0, 'f', precision);
}

void MinMaxD::set(double min, double max)
{
    m_min = min;
    m_max = max;
}

} // namespace basic
