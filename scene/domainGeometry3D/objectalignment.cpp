/*
 * Turns imported, copied or listed data into vertices, polyline, segments and stations that fit
 * together, and answers station queries on them. Each way of filling clears the old geometry,
 * installs the new vertex array and only then builds segments, because segments point straight
 * into that array while polyline and joints refer to it by index. computeStations adds a table
 * parallel to the polyline, which the queries search edge by edge. setSegments and buildFromLists
 * count segment stations up from the station start, so it must be set before the segments are
 * made.
 */
#include "objectalignment.h"

#include <geometry/pointlist.h>

#include <xqtglData/rendermaterials.h>

#include <cmath>
#include <functional>
#include <memory>

namespace domainGeometry3D {

namespace {

// Points of the segment records closer than this (metres) become one vertex.
constexpr double mergeTolerance = 0.00001;
// Stations (metres) this close count as equal; directions this short count as zero.
constexpr double stationTolerance = 0.00001;

using geometry3D::Point;

// The unit vector of p; p itself when it has no length.
Point unit(const Point& p)
{
    // The test keeps coincident points and cancelling directions from dividing by zero; callers
    // get a zero vector back and pass it on.
    const double length = p.length();
    return length > 0.0 ? p / length : p;
}

double planDistance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point rightOf(const Point& direction)
{
    // Travel along +y, (0, 1, 0), gives (1, 0, 0), and travel along +x gives (0, -1, 0). The
    // height part is dropped, so sideways shifts stay level.
    return Point(direction.y, -direction.x, 0.0);
}

int segmentTypeOfName(const QString& name)
{
    if (name.compare(QLatin1String("line"), Qt::CaseInsensitive) == 0)
        return geometry3D::Segment::TypeLine;
    if (name.compare(QLatin1String("curve"), Qt::CaseInsensitive) == 0)
        return geometry3D::Segment::TypeCurve;
    if (name.compare(QLatin1String("spiral"), Qt::CaseInsensitive) == 0)
        return geometry3D::Segment::TypeSpiral;
    // An unknown name still yields a segment in buildFromLists, and its length counts towards the
    // alignment and the stations after it.
    return geometry3D::Segment::TypeUndefined;
}

} // namespace

ObjectAlignment::ObjectAlignment(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricElement(parent, id, name)
{
}

ObjectAlignment::~ObjectAlignment()
{
    // The loop visits the values of the map, the material numbers; the colours are its keys.
    for (int material : qAsConst(m_regionMaterials))
        xqtgl::RenderMaterials::instance().releaseMaterial(material);
}

void ObjectAlignment::setSegments(int version, int alignmentType,
    const QVector<AlignmentSegment>& records, double stationStart, double totalLength)
{
    m_version = version;
    m_alignmentType = alignmentType;
    // A station at the lowest finite double counts as not given, and the argument then stands.
    if (!records.isEmpty() && records.first().station > -std::numeric_limits<double>::max())
        stationStart = records.first().station;

    // Per record the item numbers of start, centre, intersection and end (-1 for none).
    struct Items
    {
        int start = -1;
        int center = -1;
        int intersection = -1;
        int end = -1;
    };
    // The numbers from add are provisional: points that lie close together collapse in merge, so
    // each number must go through mergedIndex before it can address a vertex.
    geometry3D::PointList points;
    QVector<Items> items;
    QVector<int> polylineItems;
    double lengthSum = 0.0;
    for (int r = 0; r < records.size(); ++r) {
        const AlignmentSegment& record = records.at(r);
        Items item;
        item.start = points.add(record.startPoint);
        if (record.type == geometry3D::Segment::TypeCurve)
            item.center = points.add(record.centrePoint);
        if (record.type == geometry3D::Segment::TypeSpiral && record.hasIntersectionPoint)
            item.intersection = points.add(record.intersectionPoint);
        item.end = points.add(record.endPoint);
        if (record.type == geometry3D::Segment::TypeCurve && record.hasIntersectionPoint)
            item.intersection = points.add(record.intersectionPoint);
        for (const Point& sample : record.samplePoints)
            polylineItems.append(points.add(sample));
        if (r == records.size() - 1 && record.samplePoints.size() > 1)
            polylineItems.append(points.add(record.samplePoints.last()));
        items.append(item);
        lengthSum += record.length;
    }

    // Old segments point into the old vertex array, so they have to go before setVertices replaces
    // it. This also zeroes m_length, which the segment loop below sums up again.
    clearGeometry();
    int count = 0;
    std::unique_ptr<Point[]> merged(points.merge(count, mergeTolerance));
    setVertices(std::move(merged), count);
    m_stationStart = stationStart;
    m_totalLength = totalLength > 0.0 ? totalLength : lengthSum;

    for (int item : qAsConst(polylineItems)) {
        const int index = points.mergedIndex(item);
        if (index < 0 || index >= getVertexCount())
            continue;
        // Neighbouring samples that merged into one vertex, such as the end of one record and the
        // start of the next, enter the polyline once. Only direct neighbours are compared, so a
        // closed alignment can still end on its first vertex.
        if (!m_polyline.isEmpty() && m_polyline.last() == quint32(index))
            continue;
        m_polyline.append(quint32(index));
    }
    computeStations();

    // Segment stations add up the record lengths, not the polyline edges. With a start of 100 and
    // lengths 50 and 30, the segments begin at 100 and 150 and m_length becomes 80.
    double station = m_stationStart;
    for (int r = 0; r < records.size(); ++r) {
        const AlignmentSegment& record = records.at(r);
        // The reference lies inside m_segments and holds only until the next append, so each
        // segment is filled completely within its own pass.
        geometry3D::Segment& segment = appendSegment();
        segment.type = record.type;
        segment.start = getVertex(points.mergedIndex(items.at(r).start));
        segment.end = getVertex(points.mergedIndex(items.at(r).end));
        segment.center = getVertex(points.mergedIndex(items.at(r).center));
        segment.intersection = getVertex(points.mergedIndex(items.at(r).intersection));
        segment.stationStart = station;
        segment.length = record.length;
        segment.radius = record.radius;
        segment.radiusEnd = record.endRadius;
        for (const Point* joint : {segment.start, segment.end}) {
            if (joint)
                m_segmentJoints.insert(vertexIndex(joint));
        }
        m_length += record.length;
        station += record.length;
    }
    // Comes last because the meshes are drawn from the polyline, stations and segments set above.
    rebuildRenderData();
}

void ObjectAlignment::copyFrom(const ObjectAlignment& other)
{
    // Without this test a self-copy would clear its own vertices before reading them.
    if (&other == this)
        return;
    m_stationStart = other.m_stationStart;
    m_totalLength = other.m_totalLength;
    m_version = other.m_version;
    m_alignmentType = other.m_alignmentType;
    m_prefix = other.getPrefix();

    clearGeometry();
    const int count = other.getVertexCount();
    std::unique_ptr<Point[]> vertices(count > 0 ? new Point[count] : nullptr);
    for (int i = 0; i < count; ++i)
        vertices[i] = *other.getVertex(i);
    setVertices(std::move(vertices), count);
    m_polyline = other.m_polyline;

    for (const geometry3D::Segment& source : other.m_segments) {
        geometry3D::Segment& segment = appendSegment();
        segment.type = source.type;
        segment.stationStart = source.stationStart;
        segment.length = source.length;
        segment.radius = source.radius;
        segment.radiusEnd = source.radiusEnd;
        // The source's pointers lead into the other alignment's array. Each is turned into an
        // index there and looked up in this array, which has the same order; copying the pointer
        // itself would tie this segment to the other object's lifetime.
        segment.start = getVertex(other.vertexIndex(source.start));
        segment.end = getVertex(other.vertexIndex(source.end));
        segment.center = getVertex(other.vertexIndex(source.center));
        segment.intersection = getVertex(other.vertexIndex(source.intersection));
        for (const Point* joint : {segment.start, segment.end}) {
            if (joint)
                m_segmentJoints.insert(vertexIndex(joint));
        }
        m_length += source.length;
    }
    computeStations();
    // The polyline mesh waits for the next rebuildRenderData.
    for (geometry3D::Segment& segment : m_segments)
        buildSegmentMarkers(segment);
    // Called directly because rebuildRenderData, which otherwise reports the change, does not run
    // here.
    notifyGeometryChanged();
}

void ObjectAlignment::buildFromLists(geometry3D::PointList& points, const QVector<int>& numbers,
    const QVector<AlignmentSegmentRecord>& records)
{
    clearGeometry();
    int count = 0;
    std::unique_ptr<Point[]> merged(points.merge(count, mergeTolerance));
    setVertices(std::move(merged), count);
    // Repeated neighbours stay in the polyline here, unlike in setSegments. An edge between them
    // has length 0, a zero direction and equal stations at both ends.
    for (int number : numbers) {
        const int index = points.mergedIndex(number);
        if (index >= 0 && index < getVertexCount())
            m_polyline.append(quint32(index));
    }

    // m_stationStart is read, not set, so the caller has to store it beforehand. m_totalLength is
    // left alone as well.
    double station = m_stationStart;
    for (const AlignmentSegmentRecord& record : records) {
        geometry3D::Segment& segment = appendSegment();
        segment.type = segmentTypeOfName(record.type);
        segment.start = getVertex(points.mergedIndex(record.start));
        segment.end = getVertex(points.mergedIndex(record.end));
        segment.center = getVertex(points.mergedIndex(record.center));
        segment.intersection = getVertex(points.mergedIndex(record.intersect));
        segment.stationStart = station;
        segment.length = record.length;
        segment.radius = record.radius;
        segment.radiusEnd = record.radiusEnd;
        for (const Point* joint : {segment.start, segment.end}) {
            if (joint)
                m_segmentJoints.insert(vertexIndex(joint));
        }
        m_length += record.length;
        station += record.length;
    }
    computeStations();
    rebuildRenderData();
}

geometry3D::Segment& ObjectAlignment::appendSegment()
{
    m_segments.append(geometry3D::Segment());
    return m_segments.last();
}

void ObjectAlignment::computeStations()
{
    if (m_polyline.isEmpty())
        return;
    // The table must match m_polyline position for position, so any change to the polyline or to
    // plan coordinates needs a new run. Vertices (0, 0, 0), (3, 4, 10) and (3, 4, 20) give 0, 5
    // and 5, as height does not count.
    m_positionStations.clear();
    m_positionStations.reserve(m_polyline.size());
    m_positionStations.append(0.0);
    double sum = 0.0;
    for (int j = 1; j < m_polyline.size(); ++j) {
        sum += planDistance(polylineVertex(j - 1), polylineVertex(j));
        m_positionStations.append(sum);
    }
}

QString ObjectAlignment::getPrefix() const
{
    return m_prefix.isEmpty() ? getName() : m_prefix;
}

bool ObjectAlignment::isSegmentJoint(const geometry3D::Point* vertex) const
{
    return m_segmentJoints.contains(vertexIndex(vertex));
}

geometry3D::Point ObjectAlignment::getPointAtStation(double station) const
{
    const int n = m_polyline.size();
    if (n == 0)
        return Point();
    if (station <= m_stationStart)
        return polylineVertex(0);
    // The end comes from the segment lengths, while the table below comes from the polyline edges;
    // the two need not agree exactly.
    if (station >= m_stationStart + m_length)
        return polylineVertex(n - 1);
    if (n == 1)
        return polylineVertex(0);
    for (int i = 1; i < n; ++i) {
        const double e = tableStation(i);
        if (station < m_stationStart + e) {
            const double f = tableStation(i - 1);
            // Equal stations (a vertical edge) cannot hold the station; guard all the same.
            if (e == f)
                return polylineVertex(i);
            // With a start of 100 and table 0, 10, 30, station 115 falls on the second edge: t =
            // (115 - 100 - 10) / 20 = 0.25, a quarter of the way along. Height is interpolated
            // with the same t.
            const double t = (station - m_stationStart - f) / (e - f);
            return polylineVertex(i - 1) + (polylineVertex(i) - polylineVertex(i - 1)) * t;
        }
    }
    // Reached when the segment lengths add up to more than the polyline, as chords are shorter
    // than their arc; stations in that remainder give the last vertex.
    return polylineVertex(n - 1);
}

geometry3D::Point ObjectAlignment::getDirectionAtStation(double station) const
{
    const int n = m_polyline.size();
    if (n <= 1)
        return Point();
    if (station < m_stationStart + stationTolerance)
        return edgeDirection(0);
    if (station > m_stationStart + m_length - stationTolerance)
        return edgeDirection(n - 2);
    for (int j = 1; j < n - 1; ++j) {
        const double vertexStation = m_stationStart + tableStation(j);
        // This test has to precede the one for the edge, or a station a hair below the vertex
        // would get the incoming edge instead of the bisector. Edges along (1, 0, 0) and (0, 1, 0)
        // give about (0.71, 0.71, 0).
        if (std::fabs(station - vertexStation) < stationTolerance)
            return unit(edgeDirection(j - 1) + edgeDirection(j));
        if (station < vertexStation)
            return edgeDirection(j - 1);
    }
    return edgeDirection(n - 2);
}

geometry3D::Point ObjectAlignment::getNormalAtStation(double station) const
{
    const Point direction = getDirectionAtStation(station);
    if (direction.isNear(Point(), stationTolerance))
        return Point();
    return rightOf(direction);
}

double ObjectAlignment::getStationOfVertex(
    const geometry3D::Point* vertex, bool withStationStart) const
{
    // The first position of the vertex: the start of a closed alignment is at station 0.
    const int index = vertexIndex(vertex);
    const int position = index < 0 ? -1 : m_polyline.indexOf(quint32(index));
    if (position < 0)
        return 0.0;
    const double station = tableStation(position);
    return withStationStart ? station + m_stationStart : station;
}

int ObjectAlignment::getPolylinePositionAtStation(double station, int fromPosition) const
{
    // With table 0, 10, 30 and a start of 100, station 110 gives position 1 and 110.5 gives 2. The
    // polyline must not be empty, or the result is no usable position; getPolylineBetweenStations
    // checks that first.
    const int n = m_polyline.size();
    if (station < m_stationStart)
        return 0;
    if (station >= m_stationStart + m_length)
        return n - 1;
    const int first = qMax(fromPosition, 0);
    if (first >= n)
        return n - 1;
    for (int i = first; i < n; ++i) {
        if (station <= m_stationStart + tableStation(i))
            return i;
    }
    return n - 1;
}

QVector<quint32> ObjectAlignment::getSegmentVertexIndices(int segmentIndex) const
{
    if (segmentIndex < 0 || segmentIndex >= m_segments.size())
        return QVector<quint32>();
    const geometry3D::Segment& segment = m_segments.at(segmentIndex);
    const int first = polylinePositionOfVertex(segment.start);
    const int last = polylinePositionOfVertex(segment.end);
    if (first < 0 || last < first)
        return QVector<quint32>();
    // Both ends are included: positions 2 to 5 give four entries.
    return m_polyline.mid(first, last - first + 1);
}

QVector<geometry3D::Point> ObjectAlignment::getPolylineBetweenStations(
    double from, double to, double offset) const
{
    const int n = m_polyline.size();
    if (n == 0 || from > to || to < m_stationStart || from > m_stationStart + m_length)
        return QVector<Point>();
    from = qMax(from, m_stationStart);
    to = qMin(to, m_stationStart + m_length);
    const int a = getPolylinePositionAtStation(from, 0);
    // Since to is not below from, the search can go on from a.
    const int b = getPolylinePositionAtStation(to, a);

    // The end points turn with the edge they lie on; a chain that starts on a vertex
    // turns with the edge it leaves along.
    const int firstEdge = from >= m_stationStart + tableStation(a) && a < n - 1 ? a : a - 1;
    // Points and directions grow in step, one direction per point. With table 0, 10, 30, a start
    // of 100 and a length of 30, the run from 105 to 120 holds the point at 105 with edge 0, the
    // vertex at 110 with the bisector, and the point at 120 with edge 1.
    QVector<Point> points {getPointAtStation(from)};
    QVector<Point> directions {edgeDirectionOrZero(firstEdge)};
    for (int i = a; i <= b; ++i) {
        const double vertexStation = m_stationStart + tableStation(i);
        // Strict comparisons keep a vertex lying exactly on from or to from appearing twice, as
        // both end points are added separately.
        if (from < vertexStation && vertexStation < to) {
            points.append(polylineVertex(i));
            directions.append(shiftDirectionAtVertex(i));
        }
    }
    points.append(getPointAtStation(to));
    directions.append(edgeDirectionOrZero(b - 1));

    if (offset != 0.0) {
        for (int i = 0; i < points.size(); ++i)
            points[i] += rightOf(directions.at(i)) * offset;
    }
    return points;
}

int ObjectAlignment::polylinePositionOfVertex(const geometry3D::Point* vertex) const
{
    const int index = vertexIndex(vertex);
    return index < 0 ? -1 : m_polyline.indexOf(quint32(index));
}

void ObjectAlignment::computeBoundingBox()
{
    // Curve centres and intersection points share the vertex array but would stretch the box far
    // beyond the drawn line, so the loop follows the polyline instead.
    geometry3D::BoundingBox& box = resetBoundingBox();
    for (int i = 0; i < m_polyline.size(); ++i)
        box.extend(polylineVertex(i));
}

void ObjectAlignment::transform(const geometry3D::STR& str)
{
    GeometricElement::transform(str);
    rebuildRenderData();
}

bool ObjectAlignment::isCompositePart() const
{
    return isAlignmentChild(this);
}

bool ObjectAlignment::hasCompositeParts() const
{
    const model::IContainerObject* child = nullptr;
    // childAt ends the loop with null; only direct children are looked at.
    for (int i = 0; (child = childAt(i)) != nullptr; ++i) {
        if (dynamic_cast<const ObjectAlignment*>(child))
            return true;
    }
    return false;
}

int ObjectAlignment::getLineCount() const
{
    return m_polyline.size() >= 2 ? m_polyline.size() - 1 : 0;
}

void ObjectAlignment::clearGeometry()
{
    // The mesh handles of the markers and labels live in the segments, so they are released before
    // the segments are dropped. Regions, station start and declared total length survive.
    releaseMesh(m_polylineMesh);
    for (geometry3D::Segment& segment : m_segments) {
        releaseMesh(segment.stationLabelMesh);
        releaseMesh(segment.radiusMarkerMesh);
        releaseMesh(segment.tangentMarkerMesh);
    }
    m_segments.clear();
    m_polyline.clear();
    m_positionStations.clear();
    m_segmentJoints.clear();
    m_length = 0.0;
    setVertices(nullptr, 0);
}

int ObjectAlignment::vertexIndex(const geometry3D::Point* vertex) const
{
    const Point* first = getVertex(0);
    if (!vertex || !first)
        return -1;
    // std::less orders pointers even when they belong to different arrays, which the plain
    // operator does not promise. The subtraction below is defined only once the pointer is known
    // to lie in this array.
    const std::less<const Point*> before;
    if (before(vertex, first) || !before(vertex, first + getVertexCount()))
        return -1;
    return int(vertex - first);
}

const geometry3D::Point& ObjectAlignment::polylineVertex(int position) const
{
    // Unchecked: the position must lie in the polyline and its entry must be a valid vertex index.
    return *getVertex(int(m_polyline.at(position)));
}

double ObjectAlignment::tableStation(int position) const
{
    return m_positionStations.value(position, 0.0);
}

geometry3D::Point ObjectAlignment::shiftDirectionAtVertex(int position) const
{
    const int n = m_polyline.size();
    if (n < 2)
        return Point();
    if (position == 0)
        return edgeDirection(0);
    if (position == n - 1)
        return edgeDirection(n - 2);
    // Edges that run exactly back on themselves cancel out, and the vertex then gets a zero
    // direction and no shift.
    return unit(edgeDirection(position - 1) + edgeDirection(position));
}

geometry3D::Point ObjectAlignment::edgeDirectionOrZero(int k) const
{
    const int n = m_polyline.size();
    // The clamp serves getPolylineBetweenStations, which asks for edge -1 when a run ends on the
    // first vertex and gets edge 0.
    return n < 2 ? Point() : edgeDirection(qBound(0, k, n - 2));
}

geometry3D::Point ObjectAlignment::edgeDirection(int k) const
{
    return unit(polylineVertex(k + 1) - polylineVertex(k));
}

ObjectAlignment* getParentAlignment(const GeometricElement* element)
{
    model::IContainer* parent = element ? element->getParent() : nullptr;
    // A parent that is no alignment makes the cast give null, so it counts the same as having no
    // parent.
    return parent ? dynamic_cast<ObjectAlignment*>(parent->getObject()) : nullptr;
}

bool isAlignmentChild(const GeometricElement* element)
{
    return getParentAlignment(element) != nullptr;
}

} // namespace domainGeometry3D
