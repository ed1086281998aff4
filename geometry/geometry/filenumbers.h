#pragma once

#include <basic/filenumbers.h>

#include <geometry/sitelimits.h>

#include <QByteArray>
#include <QDataStream>
#include <QStringView>

#include <optional>
#include <type_traits>

namespace geometry3D {

// The site numbers of the parser of file numbers (basic/filenumbers.h): coordinates, lengths,
// scales and stations within the site limit.

// A coordinate, length, scale or station a file gives, made only by siteNumber: a number
// within the site limit.
class SiteNumber
{
public:
    double value() const { return m_value; }

private:
    explicit SiteNumber(double value)
        : m_value(value)
    {
    }
    double m_value;

    friend std::optional<SiteNumber> siteNumber(QStringView text);
    friend std::optional<SiteNumber> siteNumber(const QByteArray& text);
    template <typename T> friend bool readSite(QDataStream& stream, T& value);
};

// The number written as text (blanks around it allowed) when it is within the site limit.
inline std::optional<SiteNumber> siteNumber(QStringView text)
{
    double value = 0.0;
    if (!readSiteNumber(text, value))
        return std::nullopt;
    return SiteNumber(value);
}

inline std::optional<SiteNumber> siteNumber(const QByteArray& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !withinSite(value))
        return std::nullopt;
    return SiteNumber(value);
}

// A binary coordinate, length, scale or station: false, and the value left as it was, when the
// stream has no more or the number is beyond the site limit (or no number).
template <typename T> bool readSite(QDataStream& stream, T& value)
{
    static_assert(std::is_floating_point_v<T>, "readSite reads floating point numbers");
    T read {};
    stream >> read;
    if (stream.status() != QDataStream::Ok || !withinSite(double(read)))
        return false;
    value = read;
    return true;
}

} // namespace geometry3D
