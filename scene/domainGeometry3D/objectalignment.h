#pragma once

#include <domainGeometry3D/alignmentregion.h>
#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/geometricelement.h>

#include <geometry/alignment.h>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>

class QDataStream;
class QXmlStreamReader;
class QXmlStreamWriter;

namespace geometry3D {
class PointList;
} // namespace geometry3D

namespace model {
class IdIndexMapper;
} // namespace model

namespace domainGeometry3D {

// A road or rail alignment: a chain of design segments (lines, curves, spirals) over the
// element's vertices, the polyline drawn and measured along it, and the station (chainage)
// of every polyline vertex. Stations are plan lengths (x and y only) from the first polyline
// vertex, shifted by the station start; positive sideways offsets lie to the right of the
// travel direction. The segments' own lengths give the alignment's length, to which the
// station queries clamp; the polyline gives only the shape. The alignment also keeps its
// regions, coloured station ranges.
//
// An alignment is filled once after construction, by setSegments, copyFrom or
// buildFromLists; each of them replaces the vertices and everything that refers to them.
class ObjectAlignment : public GeometricElement
{
public:
    ObjectAlignment(model::IContainer* parent, const QString& id, const QString& name);
    ~ObjectAlignment() override;

    // Building ---------------------------------------------------------------------------

    // Builds the alignment from importer records: their points are merged (1e-5) into the
    // vertices, their samples form the polyline. The first record's station, when given,
    // replaces stationStart; a totalLength that is not positive becomes the sum of the
    // record lengths.
    void setSegments(int version, int alignmentType, const QVector<AlignmentSegment>& records,
        double stationStart, double totalLength);
    // Takes over the other alignment's vertices, polyline, segments and numbers; its prefix
    // (or name, when it has none) becomes this one's prefix. Regions are not copied.
    void copyFrom(const ObjectAlignment& other);
    // The common end of the exchange readers: merges the points (1e-5) into the vertices,
    // makes the polyline of the numbered points and the segments of the records, with
    // stations running from stationStart.
    void buildFromLists(geometry3D::PointList& points, const QVector<int>& numbers,
        const QVector<AlignmentSegmentRecord>& records);
    // Appends an empty segment and returns it for filling.
    geometry3D::Segment& appendSegment();
    // Rebuilds the plan length of every polyline vertex; nothing without a polyline.
    void computeStations();

    // The station prefix, or the element's name when the prefix is empty.
    QString getPrefix() const;
    void setPrefix(const QString& prefix) { m_prefix = prefix; }

    double getStationStart() const { return m_stationStart; }
    // The sum of the segment lengths.
    double getLength() const { return m_length; }
    // The declared total length, stored and exchanged only.
    double getTotalLength() const { return m_totalLength; }
    // 1: the alignment draws its own segment markers and labels; otherwise station parts
    // stand for its segments.
    int getVersion() const { return m_version; }
    int getAlignmentType() const { return m_alignmentType; }
    const QVector<quint32>& getPolyline() const { return m_polyline; }
    const QVector<geometry3D::Segment>& getSegments() const { return m_segments; }
    // Whether a segment starts or ends at the vertex.
    bool isSegmentJoint(const geometry3D::Point* vertex) const;

    // Station queries (absolute stations) ---------------------------------------------------

    // The polyline point at the station, clamped to the first and last vertex; the zero
    // point without a polyline.
    geometry3D::Point getPointAtStation(double station) const;
    // The unit travel direction at the station: the edge's, or the bisector of both edges at
    // a vertex; zero with fewer than two polyline vertices.
    geometry3D::Point getDirectionAtStation(double station) const;
    // (d.y, -d.x, 0) of the direction d, pointing to the right; zero for a zero direction.
    geometry3D::Point getNormalAtStation(double station) const;
    // The station of a polyline vertex; 0 for any other vertex, also with withStationStart.
    double getStationOfVertex(const geometry3D::Point* vertex, bool withStationStart) const;
    // The station of the vertex at a polyline position; the station start (or 0) outside.
    double getStationAtPosition(int position, bool withStationStart) const
    {
        return tableStation(position) + (withStationStart ? m_stationStart : 0.0);
    }
    // The first polyline position from fromPosition on whose station is not below the
    // station; 0 before the start, the last position at or after the end.
    int getPolylinePositionAtStation(double station, int fromPosition) const;
    // The polyline entries from the segment's start vertex to its end vertex; empty for a
    // bad index, a missing vertex or an end before the start.
    QVector<quint32> getSegmentVertexIndices(int segmentIndex) const;
    // The run of the alignment from one station to the other: the points at both stations
    // and the polyline vertices strictly between them, shifted sideways by the offset
    // (positive to the right). Empty when the polyline is empty, from > to, or the stations
    // lie wholly outside the alignment.
    QVector<geometry3D::Point> getPolylineBetweenStations(
        double from, double to, double offset) const;
    // The first polyline position of the vertex; -1 for none or a vertex off the polyline.
    int polylinePositionOfVertex(const geometry3D::Point* vertex) const;

    // Regions -------------------------------------------------------------------------------

    bool hasRegion(const QString& id) const;
    // The first region with the identifier, or null.
    AlignmentRegion* findRegion(const QString& id);
    // Appends a region with the identifier and the name; the pointer holds until the next
    // region is added.
    AlignmentRegion* addRegion(const QString& id, const QString& name);
    void removeAllRegions();
    // A new region under a new identifier with one range, clamped to the alignment; returns
    // the identifier.
    QString addRegionWithRange(const QString& name, const QColor& color, double from, double to,
        double offset, double offsetZ, double width, double value);
    // The region's range operations; nothing (and 0) for an unknown identifier.
    void addRangeToRegion(const QString& id, double from, double to);
    void removeRangeFromRegion(const QString& id, double from, double to);
    int removeAllRangesFromRegion(const QString& id);
    const QVector<AlignmentRegion>& getRegions() const { return m_regions; }
    // Writes the "alignment" element with the "regionList" of every region.
    void writeRegionsXml(QXmlStreamWriter& writer) const;
    // Appends the regions of the "regionList" element the reader stands on and leaves it on
    // its end element; false when the document ends first. A region whose offset or width is
    // "nan", endless or beyond any real site is left out, and so is a range with such a bound;
    // beyondSite (may be null) is increased by how many were left out.
    bool readRegionsXml(QXmlStreamReader& reader, int* beyondSite = nullptr);

    // Element operations ----------------------------------------------------------------------

    // Over the polyline vertices only.
    void computeBoundingBox() override;
    // Moves the vertices; stations and lengths stay.
    void transform(const geometry3D::STR& str) override;
    void rebuildRenderData() override;
    // Whether the alignment is a station part of another alignment.
    bool isCompositePart() const override;
    // Whether an alignment hangs below this one.
    bool hasCompositeParts() const override;
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override;
    // Shows the material on the polyline and the station labels.
    void onMaterialChanged(Material* material) override;

    // Exchange forms ---------------------------------------------------------------------------

    // The element's keys with "ElementType" "alignment", "TotalLength" and, when above 0,
    // "StationStart"; the excluded keys are left out.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Takes "TotalLength" and "StationStart" when present and rebuilds nothing; true when
    // either was there.
    bool fromVariantMap(const QVariantMap& map) override;
    // "vertexList" (x, y, z per vertex), "polylineList" (vertex indices) and "segmentList"
    // (one map per line, curve or spiral; point references as vertex indices, -1 for none).
    QVariantMap geometryToVariantMap() const override;
    // Rebuilds the alignment from such a map (buildFromLists); values that do not convert
    // give 0, references to no point are dropped. False, changing nothing, without
    // "vertexList" or with a vertex entry of fewer than three values.
    bool geometryFromVariantMap(const QVariantMap& map) override;
    // The "dataAlignment" element: "refID" (the element's number in the mapper), one "p" per
    // vertex, the polyline "pl" and one "seg" per segment.
    void writeXml(QXmlStreamWriter& writer, model::IdIndexMapper& mapper) const;
    // Reads the "dataAlignment" element the reader stands on and rebuilds the alignment from
    // it (buildFromLists), leaving the reader past its end element. False, building nothing,
    // when the document ends first. A coordinate, length or radius that is no number or lies
    // beyond any real site builds nothing either and clears withinSite: the element is
    // damaged, and the caller leaves it out.
    bool readXml(QXmlStreamReader& reader, bool* withinSite = nullptr);
    // Reads the alignment section of the binary model format (vertices, polyline, segments)
    // in the stream's byte order and replaces the geometry with it; vertex indices are kept
    // as they stand. A wrong tag, a segment type outside 0 to 3, a count beyond the stream or
    // a short stream give false and change nothing. The stream's settings are kept.
    bool readBinary(QDataStream& stream);

    // Render data ------------------------------------------------------------------------------
    //
    // An alignment of version 1, and a station part of another alignment, draws its polyline,
    // the radius and tangent lines of its segments and the station label at each segment
    // start; any other alignment leaves these to its station parts. Regions are drawn always:
    // one coloured band per region with the region's name at the start of each range. Every
    // rebuild replaces the meshes it made before and then tells the geometry-changed callback.

    // The label scale of the painter options that the scene holds; 2 without a scene.
    static double labelScale();

    void rebuildPolylineMesh();
    void rebuildSegmentMarkers(geometry3D::Segment& segment);
    void rebuildStationLabel(geometry3D::Segment& segment, double scale);
    void rebuildStationLabels(double scale);
    void rebuildRegionMesh(AlignmentRegion& region);
    void clearRegionMeshes(AlignmentRegion& region);
    quint32 polylineMesh() const { return m_polylineMesh; }
    // The flat render materials of the region bands by the RGB value of their colour.
    const QMap<QRgb, int>& regionMaterials() const { return m_regionMaterials; }

private:
    // Whether the alignment draws its polyline, markers and station labels itself.
    bool drawsItself() const;
    void buildPolylineMesh();
    void buildSegmentMarkers(geometry3D::Segment& segment);
    void buildStationLabel(geometry3D::Segment& segment, double scale);
    void buildRegionMesh(AlignmentRegion& region);
    void releaseMesh(quint32& mesh);
    void releaseMesh(int& mesh);
    // The flat render material of the colour's RGB value, made on first use.
    int regionMaterial(const QColor& color);
    // Forgets vertices, polyline, stations, joints, segments and the length.
    void clearGeometry();
    // The position of the vertex in the vertex array, -1 for none.
    int vertexIndex(const geometry3D::Point* vertex) const;
    // The vertex at a polyline position.
    const geometry3D::Point& polylineVertex(int position) const;
    // The plan length from the first polyline vertex to the one at a position; 0 outside.
    double tableStation(int position) const;
    // The unit direction of the polyline at a position for a sideways shift: the edge's at
    // the ends, the bisector inside.
    geometry3D::Point shiftDirectionAtVertex(int position) const;
    // The unit direction of the edge from position k to k + 1.
    geometry3D::Point edgeDirection(int k) const;
    // The same with k clamped to the edges; zero with fewer than two polyline vertices.
    geometry3D::Point edgeDirectionOrZero(int k) const;

    QVector<quint32> m_polyline;
    QVector<geometry3D::Segment> m_segments;
    // Per polyline position, the plan length from the first polyline vertex. Kept by position,
    // not by vertex: the ends of a closed alignment share one vertex.
    QVector<double> m_positionStations;
    // Indices of the vertices where segments begin or end.
    QSet<int> m_segmentJoints;
    QString m_prefix;
    double m_stationStart = 0.0;
    double m_length = 0.0;
    double m_totalLength = 0.0;
    int m_version = 1;
    int m_alignmentType = 1;
    // Colour (QColor::rgb) to flat render material of region bands.
    QMap<QRgb, int> m_regionMaterials;
    QVector<AlignmentRegion> m_regions;
    quint32 m_polylineMesh = 0;
};

// The alignment the element hangs directly below (a station part); null for none.
ObjectAlignment* getParentAlignment(const GeometricElement* element);
// Whether the element hangs directly below an alignment.
bool isAlignmentChild(const GeometricElement* element);

} // namespace domainGeometry3D
