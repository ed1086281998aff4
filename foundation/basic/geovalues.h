#pragma once

#include <basic/serializable.h>

#include <QString>

namespace basic {

// A GPS position in degrees with an optional altitude in metres. Property values keep it as
// the text "lat;lon[;alt]" or as a JSON object.
class GeoLocation
{
public:
    GeoLocation() = default;
    GeoLocation(double latitude, double longitude);

    // The zero position counts as no position; the limits +-90 and +-180 themselves are valid.
    bool isValid() const;

    // "lat;lon" or "lat;lon;alt", always with a decimal point.
    QString toString() const;
    // Numbers with a decimal comma or point; the zero position when latitude or longitude
    // cannot be read or is not finite. An altitude that cannot be read or is not finite is
    // left out.
    static GeoLocation fromString(const QString& text);

    // {"Altitude", "Latitude", "Longitude"}; "Altitude" only when the position has one.
    QString toJson(bool indented) const;
    // The zero position when the text is no JSON document.
    static GeoLocation fromJson(const QString& text);

    double latitude = 0.0;
    double longitude = 0.0;
    double altitude = 0.0;
    bool hasAltitude = false;
};

// A compass direction in degrees clockwise from its north reference.
class GpsDirection : public ISerializable
{
public:
    enum Reference { MagneticNorth = 0, TrueNorth = 1, Unspecified = 2 };

    GpsDirection() = default;
    GpsDirection(double direction, int reference);

    // A direction of exactly 0 or an unspecified reference is no direction.
    bool isValid() const;

    // "Direction" (a number) and "Reference" ("True North", "Magnetic North" or "unspecified").
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // A direction outside 0 to 359.9999 reads as 0; an unknown reference text as unspecified.
    bool fromVariantMap(const QVariantMap& map) override;

    double direction = 0.0;
    int reference = Unspecified;
};

} // namespace basic
