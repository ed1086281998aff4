#pragma once

#include <geometry/point3d.h>

#include <QStringView>
#include <QVariant>
#include <QtGlobal>

#include <cmath>

namespace geometry3D {

// The one check every number a reader takes from a file or a script passes: coordinates,
// lengths and scales stay within the site limit, counts within the bytes that could hold them.

// No real site reaches this far from the origin on any axis, in any length unit a file uses:
// national grid coordinates in millimetres stay below it. A coordinate, size or scale that
// takes a model further, or that is no number, comes from a damaged or forged file.
constexpr double maxSiteCoordinate = 1e10;

// Whether the value is a number within the site limit (NaN is not).
inline bool withinSite(double value)
{
    return std::fabs(value) <= maxSiteCoordinate;
}

inline bool withinSite(const Point& p)
{
    return withinSite(p.x) && withinSite(p.y) && withinSite(p.z);
}

// Whether the scale is a number from smallest up to the site limit (NaN is not).
inline bool withinSiteScale(double scale, double smallest)
{
    return scale >= smallest && scale <= maxSiteCoordinate;
}

// A coordinate, length or scale written as text: true and the value when the text (blanks
// around it aside) is a number within the site limit; false, and the value left as it was,
// for anything else ("nan", "inf", 1e300, an empty or cut text).
inline bool readSiteNumber(QStringView text, double& value)
{
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    if (!ok || !withinSite(read))
        return false;
    value = read;
    return true;
}

// A coordinate, length or scale a map or a script holds, as a number or as its text: true and
// the value when it is a number within the site limit; false, and the value left as it was, for
// anything else.
inline bool readSiteValue(const QVariant& variant, double& value)
{
    bool ok = false;
    const double read = variant.toDouble(&ok);
    if (!ok || !withinSite(read))
        return false;
    value = read;
    return true;
}

// The same for a reader that reads what is no number as 0: a missing, blank or malformed text
// gives 0 and true; a number that is "nan", endless or beyond the site limit (1e300, and 1e400,
// which overflows) gives false and leaves the value as it was.
inline bool readOptionalSiteNumber(QStringView text, double& value)
{
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    if (!ok && !std::isinf(read)) {
        value = 0.0;
        return true;
    }
    if (!withinSite(read))
        return false;
    value = read;
    return true;
}

// Whether a count a file declares fits in the bytes left of it, each item taking at least
// bytesEach: held against them before anything is allocated for the items.
inline bool countFitsBytes(qint64 count, qint64 bytesEach, qint64 bytesLeft)
{
    return count >= 0 && bytesEach > 0 && bytesLeft >= 0 && count <= bytesLeft / bytesEach;
}

// The same for items a file holds compressed, at most itemsPerByte of them coming out of one
// of its bytes.
inline bool countFitsCompressed(qint64 count, qint64 itemsPerByte, qint64 bytesLeft)
{
    return count >= 0 && itemsPerByte > 0 && bytesLeft >= 0 && count / itemsPerByte <= bytesLeft;
}

// The most pixels one byte of an image file can give: eight one-bit pixels for each of the 4096
// bytes the longest LZW code stands for; deflate, run lengths and JPEG give fewer.
constexpr qint64 maxPixelsPerImageByte = 8 * 4096;

} // namespace geometry3D
