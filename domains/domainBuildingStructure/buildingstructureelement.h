#pragma once

#include <geometry/boundingbox.h>
#include <geometry/line.h>
#include <geometry/plane.h>
#include <geometry/point3d.h>
#include <geometry/polygon3d.h>

#include <model/containerutils.h>
#include <model/propertytype.h>

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace basic {
class GeoLocation;
} // namespace basic
namespace domainGeometry {
class LocationData;
} // namespace domainGeometry
namespace domainGeometry3D {
class ObjectAlignment;
} // namespace domainGeometry3D

namespace domainBuildingStructure {

// The domain bit of the building structure.
constexpr int DomainBit = 8;

// The kinds of building-structure elements.
enum BsType : int {
    typeBsUnknown = 0,
    typeBsContainer = 1,
    typeBsSection = 2,
    typeBsSite = 3,
    typeBsBuilding = 4,
    typeBsBuildingStorey = 5,
    typeBsLevel = 6,
    typeBsUnit = 7,
    typeBsSpace = 8,
    typeBsLocation = 9,
    typeBsAlignment = 10,
    typeBsStation = 11,
    typeBsSegment = 12,
    typeBsTakt = 13
};

// "typeBsContainer" ... "typeBsTakt"; "typeBsUnknown" for any other number.
QString getTypeKey(int type);
// The number of a key text ("typeBsStorey" also reads as a building storey); 0 for any other.
int typeFromKey(const QString& key);

class BuildingStructureElement;
// The element itself when it has the type, else its nearest enclosing element of the type;
// null when there is none.
BuildingStructureElement* findAncestorOfType(BuildingStructureElement* element, int type);
// "geometryBsNoGeometry" ... "geometryBsStation" for the answers of getGeometryKind; the
// first for any other number.
QString getGeometryKindKey(int kind);

// Every node of the building-structure tree: sites, buildings, storeys, spaces, alignments,
// stations and the rest differ by their type number. An element may carry simple geometry of
// its own (a box, a plane, a point, a line, a polyline, a face, an alignment), stations along
// an alignment and a reference point. It owns its geometry; its children belong to the model.
//
// Giving the element a new geometry part forgets both stations and the reference point, which
// is computed again from the geometry on the next request.
class BuildingStructureElement : public model::Container
{
public:
    // Joins the parent, when given, as a counted child.
    BuildingStructureElement(
        int type, model::IContainer* parent, const QString& id, const QString& name);
    ~BuildingStructureElement() override;

    // The domain bit.
    int getType() const override { return DomainBit; }

    // The element's keys with "ElementType" "section", then "Prefix", "Comment", "Type" and,
    // when set, "BoundingBox", "Plane", "RefLocationFrom" and "RefLocationTo"; the excluded keys
    // are left out.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Takes the box and the plane first, so that stations of the same map stay; a station that
    // is no number or lies beyond any real site is not taken. True when one of the keys was
    // found. Identifier and name are not read.
    bool fromVariantMap(const QVariantMap& map) override;

    int getBsType() const { return m_type; }
    void setBsType(int type) { m_type = type; }
    // Empty for the key "."; the name for an empty key; otherwise the key.
    QString getKey() const;
    // The names of the enclosing structure elements and this one's, outermost first, joined
    // by "." ("Site.Building.Level 1").
    QString getFullName() const;
    void setKey(const QString& key) { m_key = key; }
    // The position below the enclosing elements, counted from 1 ("1.2.3"); empty for the
    // element whose parent is not a building-structure element.
    QString getOrdinalNumber() const;
    // The keys of the enclosing elements and this one's, outermost first, joined by ":";
    // empty keys contribute nothing.
    QString getKeyPath() const;

    const QString& getComment() const { return m_comment; }
    void setComment(const QString& comment) { m_comment = comment; }
    // The element's own prefix of the names of properties that linked objects get from it.
    const QString& getPrefix() const { return m_prefix; }
    void setPrefix(const QString& prefix) { m_prefix = prefix; }
    // The own prefix; with `inherit`, when it is empty, that of the nearest enclosing element
    // that has one, with `inherited` (may be null) set. Empty when none has one.
    QString getPrefix(bool inherit, bool* inherited) const;
    // Adds the own prefix, when there is one, then those of the elements below, depth first.
    void collectPrefixes(QSet<QString>& prefixes) const;
    // The identifier of the element this one was copied from.
    const QString& getSourceId() const { return m_sourceId; }
    void setSourceId(const QString& id) { m_sourceId = id; }

    // --- Takt keys: keys of geometry properties that schedule tasks are built from.
    QList<model::PropertyTypeKey> getTaktKeys() const { return m_taktKeys; }
    void setTaktKeys(const QList<model::PropertyTypeKey>& keys) { m_taktKeys = keys; }
    // "[[<key>##geometry]];" for each takt key, in list order.
    QString getTaktText() const;
    // Replaces the takt keys by those of the text: each non-empty item between ";" loses "[[",
    // "##geometry" and "]]" and is kept when it reads as a key with a name and a known datatype.
    void setTaktText(const QString& text);

    // --- Geometry: each getter answers null when the part is missing; a setter given null
    // removes the part.
    const geometry3D::BoundingBox* getBoundingBox() const { return ptr(m_box); }
    void setBoundingBox(const geometry3D::BoundingBox* box);
    const geometry3D::Plane* getPlane() const { return ptr(m_plane); }
    void setPlane(const geometry3D::Plane* plane);
    const geometry3D::Point* getPoint() const { return ptr(m_point); }
    void setPoint(const geometry3D::Point* point);
    const geometry3D::Line* getLine() const { return ptr(m_line); }
    // Removing the line also forgets the stations and the reference point.
    void setLine(const geometry3D::Line* line);
    const geometry3D::Polyline* getPolyline() const { return ptr(m_polyline); }
    void setPolyline(const geometry3D::Polyline* polyline);
    const geometry3D::Mesh* getFace() const { return ptr(m_face); }
    void setFace(const geometry3D::Mesh* face);
    const domainGeometry3D::ObjectAlignment* getAlignment() const { return m_alignment.get(); }
    // A copy without parent named "Alignment", whose identifier is the element's followed by
    // "alignment".
    void setAlignment(const domainGeometry3D::ObjectAlignment* alignment);

    // The latitude and longitude of the point at the station of the alignment that stands
    // for the element: its own when it is an alignment, else that of the nearest ancestor that
    // is an alignment with geometry. Status 1 found; -2 the station is exactly 0; -3 the
    // alignment (the element itself, or the last alignment ancestor passed) has no geometry;
    // -4 no alignment stands above the element. The zero position unless found.
    basic::GeoLocation getPointAtStation(
        double station, const domainGeometry::LocationData& location, int& status) const;

    // --- Stations along an alignment, in metres.
    void setReferenceLocationFrom(double station) { m_locationFrom = station; }
    void setReferenceLocationTo(double station) { m_locationTo = station; }
    bool hasReferenceLocationFrom() const { return m_locationFrom.has_value(); }
    bool hasReferenceLocationTo() const { return m_locationTo.has_value(); }
    // 0 when not set.
    double getReferenceLocationFrom() const { return m_locationFrom.value_or(0.0); }
    // The "from" station when not set; 0 when neither is.
    double getReferenceLocationTo() const;

    // "%1+%2": whole kilometres, then the rest in metres ("1+234.5").
    static QString stationText(double station);
    // The station text of the own value; empty when that value is not set.
    QString getReferenceLocationFromText() const;
    QString getReferenceLocationToText() const;

    // 8 alignment, 9 "from" reference location, 5 face, 4 plane, 2 line, 3 polyline, 1 point,
    // 6 box, by this precedence; 0 without geometry.
    int getGeometryKind() const;
    // A point, a line, a polyline or a face.
    bool hasShapeGeometry() const;

    // --- Reference point: an explicit one, or the one computed from the first geometry
    // part present (point, line midpoint, box centre, plane origin, polyline mean, face mean).
    void setReferencePoint(const geometry3D::Point& point) { m_referencePoint = point; }
    bool hasReferencePoint() const { return m_referencePoint.has_value(); }
    // Null when the element has neither an explicit point nor geometry to compute one from.
    const geometry3D::Point* getReferencePoint();

    // --- The lines of the plan underlay.
    const QList<geometry3D::Line>& getLineList() const { return m_lineList; }
    void setLineList(const QList<geometry3D::Line>& lines) { m_lineList = lines; }
    const QList<geometry3D::Line>& getBoundingLineList() const { return m_boundingLineList; }
    void setBoundingLineList(const QList<geometry3D::Line>& lines) { m_boundingLineList = lines; }

private:
    template <class T> static const T* ptr(const std::optional<T>& part)
    {
        return part ? &*part : nullptr;
    }
    // A part replaced by a value invalidates the stations and the reference point.
    template <class T> void replacePart(std::optional<T>& part, const T* value)
    {
        if (!value) {
            part.reset();
            return;
        }
        part = *value;
        forgetDerivedPlacement();
    }
    void forgetDerivedPlacement();
    std::optional<geometry3D::Point> computeReferencePoint() const;

    QString m_key;
    QString m_comment;
    QString m_prefix;
    QString m_sourceId;
    QList<model::PropertyTypeKey> m_taktKeys;
    int m_type;
    std::optional<geometry3D::BoundingBox> m_box;
    std::optional<geometry3D::Plane> m_plane;
    std::optional<geometry3D::Point> m_point;
    std::optional<geometry3D::Line> m_line;
    std::optional<geometry3D::Polyline> m_polyline;
    std::optional<geometry3D::Mesh> m_face;
    std::unique_ptr<domainGeometry3D::ObjectAlignment> m_alignment;
    std::optional<double> m_locationFrom;
    std::optional<double> m_locationTo;
    QList<geometry3D::Line> m_lineList;
    QList<geometry3D::Line> m_boundingLineList;
    std::optional<geometry3D::Point> m_referencePoint;
};

} // namespace domainBuildingStructure
