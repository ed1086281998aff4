/*
 * Turns positions into text or JSON and back, and directions into variant maps and back. Reading
 * never reports a bad position as an error: fromString and fromJson fall back to a default or zero
 * position, so a caller tells a usable one by isValid afterwards. fromVariantMap returns whether
 * it found a key, not whether the value was good. The key constants are shared by writing and
 * reading, so a changed key leaves data stored under the old one unread.
 */
#include "geovalues.h"

#include "filenumbers.h"
#include "textutils.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace basic {
namespace {

const QString latitudeKey = QStringLiteral("Latitude");
const QString longitudeKey = QStringLiteral("Longitude");
const QString altitudeKey = QStringLiteral("Altitude");
const QString directionKey = QStringLiteral("Direction");
const QString referenceKey = QStringLiteral("Reference");

constexpr double noPositionTolerance = 1e-5;
constexpr double largestDirection = 359.9999;

QString referenceText(int reference)
{
    switch (reference) {
    case GpsDirection::TrueNorth:
        return QStringLiteral("True North");
    case GpsDirection::MagneticNorth:
        return QStringLiteral("Magnetic North");
    default:
        return QStringLiteral("unspecified");
    }
}

// Case and outer blanks do not matter: " True NORTH " is TrueNorth. Other text, including the
// "unspecified" that referenceText writes, ends as Unspecified, so the two functions must change
// together.
int referenceFromText(const QString& text)
{
    const QString normalized = text.toLower().trimmed();
    if (normalized == QLatin1String("true north"))
        return GpsDirection::TrueNorth;
    if (normalized == QLatin1String("magnetic north"))
        return GpsDirection::MagneticNorth;
    return GpsDirection::Unspecified;
}

// A coordinate with a decimal comma or point; "nan" and "inf" read as no number.
double coordinate(const QString& text, bool* ok)
{
    // ok must not be null, since it is written here when the number is not finite.
    const double value = toDoubleGermanFirst(text, ok);
    if (!std::isfinite(value))
        *ok = false;
    return value;
}

} // namespace

GeoLocation::GeoLocation(double latitude, double longitude)
    : latitude(latitude)
    , longitude(longitude)
{
}

bool GeoLocation::isValid() const
{
    // Both values must be near zero to count as no position: 0.000001;0.000002 is refused, 0;10 is
    // accepted.
    if (std::fabs(latitude) < noPositionTolerance && std::fabs(longitude) < noPositionTolerance)
        return false;
    // A NaN fails these comparisons, so it is invalid too.
    return latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0;
}

QString GeoLocation::toString() const
{
    // QString::number ignores the locale, so the text always has a decimal point.
    const QString position = QStringLiteral("%1;%2").arg(
        QString::number(latitude, 'f', 12), QString::number(longitude, 'f', 12));
    if (!hasAltitude)
        return position;
    return position + QLatin1Char(';') + QString::number(altitude, 'f', 6);
}

GeoLocation GeoLocation::fromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    GeoLocation location;
    bool ok = true;
    if (!parts.isEmpty())
        location.latitude = coordinate(parts.at(0), &ok);
    if (ok && parts.size() > 1)
        location.longitude = coordinate(parts.at(1), &ok);
    // A bad latitude or longitude discards the whole position, while a bad altitude is only left
    // out: "52.5;13.4;abc" keeps 52.5 and 13.4 with no altitude.
    if (!ok)
        return GeoLocation();
    if (parts.size() > 2) {
        const double altitude = coordinate(parts.at(2), &ok);
        if (ok) {
            location.altitude = altitude;
            location.hasAltitude = true;
        }
    }
    return location;
}

QString GeoLocation::toJson(bool indented) const
{
    QJsonObject object;
    object.insert(latitudeKey, latitude);
    object.insert(longitudeKey, longitude);
    if (hasAltitude)
        object.insert(altitudeKey, altitude);
    return QString::fromUtf8(
        QJsonDocument(object).toJson(indented ? QJsonDocument::Indented : QJsonDocument::Compact));
}

GeoLocation GeoLocation::fromJson(const QString& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isNull())
        return GeoLocation();
    // A document that is an array gives an empty object here, so both coordinates become 0, which
    // isValid refuses.
    const QJsonObject object = document.object();
    GeoLocation location(basic::plainNumber(object.value(latitudeKey)),
        basic::plainNumber(object.value(longitudeKey)));
    if (object.contains(altitudeKey)) {
        location.altitude = basic::plainNumber(object.value(altitudeKey));
        location.hasAltitude = true;
    }
    return location;
}

GpsDirection::GpsDirection(double direction, int reference)
    : direction(direction)
    , reference(reference)
{
}

bool GpsDirection::isValid() const
{
    // Zero stands for no direction, so the 0 that fromVariantMap stores for an out-of-range value
    // is invalid whatever the reference.
    return direction != 0.0 && reference != Unspecified;
}

QVariantMap GpsDirection::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    map.insert(directionKey, direction);
    map.insert(referenceKey, referenceText(reference));
    removeKeys(map, excludeKeys);
    return map;
}

bool GpsDirection::fromVariantMap(const QVariantMap& map)
{
    const bool hasDirection = map.contains(directionKey);
    const bool hasReference = map.contains(referenceKey);
    if (hasDirection) {
        // From 0 to 359.9999 is kept; 360 and -1 both become 0. Without the key the field keeps
        // its earlier value.
        const double value = basic::plainNumber(map.value(directionKey));
        // Written this way round so that a NaN falls back to 0 as well.
        direction = (value >= 0.0 && value <= largestDirection) ? value : 0.0;
    }
    if (hasReference)
        reference = referenceFromText(map.value(referenceKey).toString());
    return hasDirection || hasReference;
}

} // namespace basic
