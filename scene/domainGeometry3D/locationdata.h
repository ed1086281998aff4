#pragma once

#include <xqtglData/xqgllocation.h>

#include <basic/serializable.h>
#include <geometry/boundingbox.h>
#include <geometry/point3d.h>
#include <geometry/polygon2d.h>

namespace basic {
class IProgress;
} // namespace basic

namespace domainGeometry {

// The project's place on the earth. A pair of reference points ties model coordinates
// (metres) to Gauss-Krueger coordinates (the global ones: easting with the leading zone digit,
// northing, height); the two frames differ only by the offset globalRefPoint - modelRefPoint.
// The WGS84 conversions go through Gauss-Krueger with the datum set "Deutschland 2001" at
// height 0. The north rotation takes part in no conversion.
//
// Every setter emits locationdataChanged() once when it changed something. The box and the
// outline are plain values that change silently.
class LocationData : public xqtgl::xQGLLocation, public basic::ISerializable
{
    Q_OBJECT

public:
    // All values 0, the box empty, no outline.
    LocationData();
    // Copies every value, outline included; the copy has no parent.
    LocationData(const LocationData& other);
    // Copies every value, outline included; emits locationdataChanged() once when the two
    // were unequal before.
    LocationData& operator=(const LocationData& other);
    ~LocationData() override;

    // Exact comparison of the box, the rotation, the position, the three reference points and
    // the flag; the outline is not compared. An object is always equal to itself.
    bool operator==(const LocationData& other) const;
    bool operator!=(const LocationData& other) const { return !(*this == other); }

    geometry2D::Point geographicToModel(double latitude, double longitude) const override;
    basic::GeoLocation modelToGeographic(double x, double y) const override;
    geometry2D::Point geographicToGlobal(double latitude, double longitude) const override;
    geometry3D::Point globalToModel(double x, double y, double z) const override;
    geometry3D::Point modelToGlobal(double x, double y, double z) const override;

    double rotation() const { return m_rotation; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    const geometry3D::Point& modelRefPoint() const { return m_modelRefPoint; }
    const geometry3D::Point& globalRefPoint() const { return m_globalRefPoint; }
    const geometry3D::Point& projectRefPoint() const { return m_projectRefPoint; }
    // Whether the global reference point was last set with x and y both off zero.
    bool globalRefPointSet() const { return m_globalRefPointSet; }

    // Degrees; any difference counts, and a NaN on either side is one.
    void setRotation(double rotation);
    // Each value is taken when it differs by more than 1e-12.
    void setGpsPosition(double latitude, double longitude);
    // Each coordinate is taken when it differs by more than 1e-6.
    void setModelRefPoint(double x, double y, double z);
    void setProjectRefPoint(double x, double y, double z);
    // Sets the flag from x and y first (the flag alone emits nothing), then takes each
    // coordinate that differs by more than 1e-6.
    void setGlobalRefPoint(double x, double y, double z);
    // All values 0, the box empty, no outline; always emits.
    void reset();

    // Whether the position, converted to model coordinates, lies inside the outline.
    bool outlineContains(double latitude, double longitude) const;
    // The distance in metres from the converted position to the outline's nearest edge.
    double outlineDistance(double latitude, double longitude) const;

    // "lat", "lon", "rotation" and the lists of three numbers "modelRefPoint",
    // "globalRefPoint" and "projectRefPoint"; with a project reference point east and north of
    // zero also its WGS84 position "projectRefPointLat" and "projectRefPointLon".
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Takes the position only when both "lat" and "lon" are there, and a reference point only
    // from a list of exactly three numbers. A value that is no number reads as 0; the position,
    // the rotation or a reference point with a value that is "nan", endless or beyond any real
    // site is left out. The WGS84 position of the project reference point is never read.
    // Whether anything was taken.
    bool fromVariantMap(const QVariantMap& map) override;

    // The location file beside a project file: its complete base name with ".location.xml".
    static QString filePath(const QString& projectFilePath);
    // Writes the location file whole; false, with the former file left as it was, when it
    // could not be written.
    static bool writeFile(const QString& path, const LocationData& location);
    // Reads the location file into the location: 1 read, -1 no such file, -2 not well-formed
    // XML (a truncated file among them) or a number that is "nan", endless or beyond any real
    // site (a missing or unreadable one reads as 0), -3 cannot be opened; a box with such a
    // number reads as the empty box, as which the empty box is written. Only a file read whole
    // changes the location. The progress (may be null) gets a line naming the file.
    static int readFile(const QString& path, LocationData& location, basic::IProgress* progress);

    // Model coordinates; empty after construction and reset.
    geometry3D::BoundingBox bbox;
    geometry2D::Polygon modelRange;

private:
    void copyValues(const LocationData& other);
    // The global offset globalRefPoint - modelRefPoint.
    geometry3D::Point offset() const;
    // A position in the Gauss-Krueger zone of the global point, so that a position beyond the
    // zone's border keeps to the project's frame; without a global point in the zones 2 to 5,
    // in the zone that holds the position.
    geometry3D::Point toGlobalZone(double latitude, double longitude) const;

    double m_rotation = 0.0;
    double m_latitude = 0.0;
    double m_longitude = 0.0;
    geometry3D::Point m_modelRefPoint;
    geometry3D::Point m_globalRefPoint;
    geometry3D::Point m_projectRefPoint;
    bool m_globalRefPointSet = false;
};

} // namespace domainGeometry
