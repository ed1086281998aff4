#pragma once

#include <QString>

namespace basic {

// A closed interval of doubles. The empty range (DBL_MAX, -DBL_MAX) is invalid and takes any
// value it is extended by as both bounds.
class RangeD
{
public:
    RangeD();
    // The two values in either order.
    RangeD(double a, double b);
    RangeD(const RangeD& other) = default;
    RangeD& operator=(const RangeD& other) = default;
    virtual ~RangeD() = default;

    // max >= min.
    bool isValid() const;
    bool operator==(const RangeD& other) const;
    // By min, then by max.
    bool operator<(const RangeD& other) const;

    // strict excludes the end points.
    bool contains(double x, bool strict) const;
    bool containsRange(const RangeD& other, bool strict) const;
    // inclusive counts ranges that only meet at an end point.
    bool overlaps(const RangeD& other, bool inclusive) const;

    void extend(double x);
    // The common part; the empty range when there is none.
    RangeD intersection(const RangeD& other) const;

    // "[min;max]" in the default locale's number format; empty for an invalid range.
    // A negative decimals count means 6.
    QString toString(int decimals) const;

    double min;
    double max;
};

// A smallest and a largest value as found, without ordering or empty state; (0, 0) until set.
class MinMaxD
{
public:
    MinMaxD() = default;
    MinMaxD(const MinMaxD& other) = default;
    MinMaxD& operator=(const MinMaxD& other) = default;
    virtual ~MinMaxD() = default;

    void set(double min, double max);
    double min() const { return m_min; }
    double max() const { return m_max; }

private:
    double m_min = 0.0;
    double m_max = 0.0;
};

} // namespace basic
