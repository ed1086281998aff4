#pragma once

#include <QString>
#include <QVector>

#include <geometry/point3d.h>

namespace datamodelCityGML {

// What the coordinates of a city model measure: a linear unit (metres of a projected or local
// system) or, for a geographic reference system, degrees of latitude and longitude with heights
// in metres. It is known from the first "srsName" of the file, or, without one, from where the
// coordinates lie. Tolerances for vertices follow the unit, and polygons of geographic
// coordinates are meshed in a frame scaled to metres.
class CoordinateReference
{
public:
    enum class Source { Unknown, Name, Range };
    enum class Kind { Unknown, Linear, Geographic };

    // The name PROJ knows a reference system name by: "EPSG:" and the name's first EPSG code
    // in the forms "EPSG:4326", "urn:ogc:def:crs:EPSG::6697", "urn:ogc:def:crs:EPSG:6.6:4326",
    // "http://www.opengis.net/def/crs/EPSG/0/4979", "urn:ogc:def:crs,crs:EPSG::6668,crs:EPSG::6695"
    // and "EPSG:4326+5773" (the first code names the horizontal part), "OGC:CRS84" for CRS84,
    // the code of the German surveying authorities' Gauss-Krueger and UTM names
    // ("urn:adv:crs:DE_DHDN_3GK3*DE_DHHN92_NH" is "EPSG:31467", "urn:adv:crs:ETRS89_UTM32" is
    // "EPSG:25832"); empty for names without one.
    static QString projName(const QString& srsName);
    // What PROJ says of the system: Geographic for geographic 2D and 3D systems and compound
    // ones whose horizontal part is geographic, Linear for projected, geocentric and local
    // ones; Unknown for names without a code and codes PROJ does not know.
    static Kind kindOfName(const QString& srsName);
    // A point of the system, in the order of axes that files write (easting first for a
    // projected system, a geographic system's own order), as WGS 84 latitude and longitude in
    // degrees, by PROJ; false when there is no code, no transformation or no finite result.
    static bool toWgs84(
        const QString& srsName, double x, double y, double& latitude, double& longitude);
    // True when the points lie within the ranges of latitude and longitude (either order) and
    // span less than a degree across: a city model in metres does not fit in such a square.
    static bool looksGeographic(double minX, double minY, double maxX, double maxY);

    // The Gauss-Krueger system (DHDN, "EPSG:31466" to "EPSG:31469") of an easting whose leading
    // digit names one of the zones 2 to 5; empty for any other easting.
    static QString gaussKruegerSystemOf(double easting);
    // The system in metres that holds a position best: its Gauss-Krueger zone 2 to 5 where
    // the German zones hold it, else its WGS 84 UTM zone.
    static QString metricSystemAt(double latitude, double longitude);
    // Whether the Gauss-Krueger zones 2 to 5 (the 6, 9, 12 and 15 degree meridians) hold a
    // position.
    static bool withinGaussKruegerZones(double latitude, double longitude);

    void reset();
    bool isKnown() const { return m_source != Source::Unknown; }
    Source source() const { return m_source; }
    bool isGeographic() const { return m_geographic; }
    // The name that decided, or the last one met while none did.
    const QString& srsName() const { return m_srsName; }
    // The first name that tells the kind decides; later ones change nothing.
    void setFromName(const QString& srsName);
    // Decides from the coordinates' extent when no name has decided.
    void setFromRange(double minX, double minY, double maxX, double maxY);
    // The coordinates are read into a system in metres: linear from now on, the name kept.
    void carriedIntoMetres() { m_geographic = false; }

    // The distance under which two vertices are one: 1e-5 in a linear unit, the angle of
    // 1e-5 metres on the earth for degrees.
    double vertexTolerance() const;
    // The factor that takes x and y to metres for meshing: 1, or the metres of one degree of
    // latitude.
    double meshScale() const;

private:
    Source m_source = Source::Unknown;
    bool m_geographic = false;
    QString m_srsName;
};

// Carries points of one reference system into another through PROJ: x and y in the order of
// axes that files write (easting first for a projected system, whatever the authority's
// order; a geographic system's own order) to easting and northing of the second; heights stay
// as they are. One object serves one import.
class ReferenceCarrier
{
public:
    ReferenceCarrier() = default;
    ~ReferenceCarrier();
    ReferenceCarrier(const ReferenceCarrier&) = delete;
    ReferenceCarrier& operator=(const ReferenceCarrier&) = delete;

    // From the system a file names ("srsName") to one named as PROJ names it ("EPSG:31468");
    // false when either has no code or PROJ knows no way between them.
    bool open(const QString& srsName, const QString& projName);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    // False when a point has no finite result; that point stays as it was.
    bool carry(double& x, double& y) const;
    bool carry(QVector<geometry3D::Point>& points) const;

private:
    void* m_handle = nullptr;
};

} // namespace datamodelCityGML
