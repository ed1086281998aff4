/*
 * Turns IFC faces, shells and face sets into points and triangle indices that are appended to the
 * caller's lists, so that one mesh can collect the output of many calls. Breps and surface models
 * are broken down into single faces; each face gathers its transformed loop points into rings and
 * hands them to the mesh generator. Triangulated face sets copy their triangles directly, while
 * polygonal ones resolve their indices into rings and use the generator too. Since the lists may
 * already hold other geometry, indices are offset by the number of points present before the new
 * ones go in.
 */
#include "dataifc.h"

#include "factory.h"
#include "materialmesh.h"

#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>

#include <ifcparse/argument.h>
#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>

#include <QDebug>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using geometry3D::IndexTriangle;
using geometry3D::Point;
using geometry3D::Polygon;
using IfcParse::Argument;
using IfcParse::ArgumentSpan;
using IfcParse::IfcEntity;

namespace {

// Points of a loop closer than this many metres are one point.
const double pointToleranceInMetres = 1e-5;

// The point tolerance in the file's length unit.
double pointTolerance(const Factory* factory)
{
    // The factor is metres per file unit, so dividing converts the tolerance: for a file in
    // millimetres (0.001) it becomes 0.01 units. Without a factory the coordinates count as
    // metres.
    return pointToleranceInMetres / (factory ? factory->lengthUnitFactor() : 1.0);
}

// Takes the point by value because transformPoint changes its argument in place; the caller's
// point stays as it was.
Point transformed(Point point, const vmp::Matrix& matrix)
{
    transformPoint(point, matrix);
    return point;
}

// Appends each triangle as three vertices of its own.
void appendTriangles(const QVector<IndexTriangle>& triangles, const QVector<Point>& vertices,
    QVector<Point>& points, QVector<quint32>& indices)
{
    for (const IndexTriangle& triangle : triangles) {
        // Read before the three points go in, so v is the index the first of them gets. Corners
        // shared by neighbours are written again for each triangle: two triangles over four
        // vertices add six points.
        const auto v = static_cast<quint32>(points.size());
        points << vertices.at(triangle.a) << vertices.at(triangle.b) << vertices.at(triangle.c);
        indices << v << v + 1 << v + 2;
    }
}

// The triangles of the outer ring minus the holes, each with vertices of its own; false when
// the triangulator gives none.
bool appendTriangulation(const Polygon& outer, const QVector<Polygon>& holes,
    QVector<Point>& points, QVector<quint32>& indices)
{
    geometry3D::MeshGenerator generator;
    QVector<IndexTriangle> triangles;
    QVector<Point> vertices;
    // The triangles index the vertex list that the generator returns, not the rings passed to it,
    // so the two results have to be used together.
    generator.triangulateWithHoles(outer, holes.constData(), holes.size(), triangles, vertices);
    appendTriangles(triangles, vertices, points, indices);
    // With an empty list nothing has been appended either, so a caller can try again with another
    // ring on the same points and indices.
    return !triangles.isEmpty();
}

// Adds the points of a poly loop to the ring: at the end when the bound runs forward, at the
// front when it runs backwards, so that the ring follows the bound. A point equal to the
// newest one is dropped; a point equal to the one before the newest takes the newest away (a
// spike A, B, A becomes A). A closing point equal to the first is dropped at the end.
void addLoopPoints(const DataIFC& data, const std::vector<IfcEntity*>& loopPoints, bool forward,
    const vmp::Matrix& itemMatrix, double tolerance, Polygon& ring)
{
    // The ring need not be empty: with several outer bounds it already holds the points of the
    // earlier ones, and the comparisons below take those in as well.
    QVector<Point>& ringPoints = ring.points;
    for (const IfcEntity* entity : loopPoints) {
        const Point p = transformed(data.getPointFromIfcCartesianPoint(entity), itemMatrix);
        const int n = ringPoints.size();
        // For a backward bound A, B, C the ring grows as A, then B A, then C B A. The newest point
        // is then the first one and the point before it stands at index 1.
        if (n >= 1 && p.isEqual(forward ? ringPoints.last() : ringPoints.first(), tolerance)) {
            qDebug("Warning, equal IfcCartesianPoint #%u skipped!", entity->id());
            continue;
        }
        if (n >= 2 && p.isEqual(forward ? ringPoints.at(n - 2) : ringPoints.at(1), tolerance)) {
            qDebug(
                "Warning, equal edge constructed by IfcCartesianPoint #%u, removed!", entity->id());
            if (forward)
                ring.removeLastPoint();
            else
                ring.removeFirstPoint();
            // The point itself is not added: its equal is still in the ring and becomes the newest
            // one again once the spike's tip is gone.
            continue;
        }
        if (forward)
            ringPoints.append(p);
        else
            ringPoints.prepend(p);
    }
    // The test compares the two ends of the ring and so serves both directions: A, B, C, A ends as
    // A, B, C.
    if (ringPoints.size() > 2 && ringPoints.first().isEqual(ringPoints.last(), tolerance))
        ring.removeLastPoint();
}

// Reports a vertex or edge loop bound; true when the loop is a poly loop.
bool isPolyLoop(const DataIFC& data, const IfcEntity* loop, const IfcEntity* face)
{
    if (loop->is(Type::IfcPolyLoop))
        return true;
    if (loop->is(Type::IfcVertexLoop)) {
        data.progressMessage(
            DataIFC::tr("Warning, unsupported face bound (IfcVertexLoop) for face #%1.")
                .arg(face->id()));
    } else if (loop->is(Type::IfcEdgeLoop)) {
        data.progressMessage(
            DataIFC::tr("Warning, unsupported face bound (IfcEdgeLoop) for face #%1.")
                .arg(face->id()));
    }
    // Loops of a type other than the three tested are turned down as well, but without a message.
    return false;
}

// A face of a single bound.
void tessellateOneBound(const DataIFC& data, const IfcEntity* face, const IfcEntity* bound,
    QVector<Point>& points, QVector<quint32>& indices, const vmp::Matrix& itemMatrix)
{
    const IfcEntity* loop = bound->getEntity("Bound");
    if (!isPolyLoop(data, loop, face))
        return;
    const bool forward = bound->getBool("Orientation");
    const std::vector<IfcEntity*> loopPoints = loop->getEntities("Polygon");
    const int n = static_cast<int>(loopPoints.size());
    if (n < 3) {
        data.progressError(
            DataIFC::tr("Warning, found IfcPolyLoop #%1 with too few points.").arg(loop->id()));
        return;
    }
    // A triangle needs no triangulator. Its points go in in file order, and a backward bound only
    // swaps the last two indices, so that 0, 1, 2 becomes 0, 2, 1. The point tolerance plays no
    // part on this path.
    if (n == 3) {
        const auto b = static_cast<quint32>(points.size());
        for (const IfcEntity* entity : loopPoints)
            points << transformed(data.getPointFromIfcCartesianPoint(entity), itemMatrix);
        if (forward)
            indices << b << b + 1 << b + 2;
        else
            indices << b << b + 2 << b + 1;
        return;
    }
    Polygon ring;
    addLoopPoints(data, loopPoints, forward, itemMatrix, pointTolerance(data.factory), ring);
    if (appendTriangulation(ring, {}, points, indices))
        return;
    // A second attempt with the points in the opposite order. The first one appended nothing, so
    // no triangle can be there twice.
    ring.reverse();
    // The count n in the trace is that of the loop in the file, before equal points were dropped
    // from the ring.
    if (!appendTriangulation(ring, {}, points, indices))
        qDebug("*** Failed to tesselate face #%u (with %d points)! ***", face->id(), n);
}

// A face of no or several bounds: the outer bounds make one ring, every other poly loop a hole.
void tessellateBounds(const DataIFC& data, const IfcEntity* face,
    const std::vector<IfcEntity*>& bounds, QVector<Point>& points, QVector<quint32>& indices,
    const vmp::Matrix& itemMatrix)
{
    const double tolerance = pointTolerance(data.factory);
    Polygon outer;
    QVector<Polygon> holes;
    for (const IfcEntity* bound : bounds) {
        const IfcEntity* loop = bound->getEntity("Bound");
        if (!isPolyLoop(data, loop, face))
            continue;
        const std::vector<IfcEntity*> loopPoints = loop->getEntities("Polygon");
        // A short loop is passed over without a message here, whereas a face of one bound reports
        // it as an error.
        if (loopPoints.size() < 3)
            continue;
        const bool forward = bound->getBool("Orientation");
        if (bound->is(Type::IfcFaceOuterBound)) {
            addLoopPoints(data, loopPoints, forward, itemMatrix, tolerance, outer);
        } else {
            // The empty polygon goes into the list first and is filled there, so the finished ring
            // need not be copied.
            holes.append(Polygon());
            addLoopPoints(data, loopPoints, forward, itemMatrix, tolerance, holes.last());
        }
    }
    appendTriangulation(outer, holes, points, indices);
}

// The coordinates of a face set's point list, transformed; missing coordinates are 0.
QVector<Point> faceSetCoordinates(const IfcEntity* faceSet, const vmp::Matrix& itemMatrix)
{
    QVector<Point> coordinates;
    const Argument& list = faceSet->getEntity("Coordinates")->get("CoordList");
    coordinates.reserve(static_cast<int>(list.items().size()));
    for (const Argument& entry : list.items()) {
        const ArgumentSpan c = entry.items();
        double xyz[3] = {0.0, 0.0, 0.0};
        // Values after the third are ignored. A short entry still yields a point, which keeps
        // entry k of the list at position k - 1 of the result, as the one-based indices of the
        // faces require.
        for (size_t i = 0; i < c.size() && i < 3; ++i)
            xyz[i] = c[i].toDouble();
        // The placement is applied here once per coordinate, so the face set methods work with
        // finished points and must not transform them again.
        coordinates << transformed(Point(xyz[0], xyz[1], xyz[2]), itemMatrix);
    }
    return coordinates;
}

// The one-based index into the coordinates that a face set's index k stands for: k itself, or
// entry k of PnIndex when the set has one; 0 when either lies outside its list.
class CoordinateIndex
{
public:
    CoordinateIndex(const IfcEntity* faceSet, int coordinateCount)
        : m_coordinateCount(coordinateCount)
    {
        if (!faceSet->isSet("PnIndex"))
            return;
        // A flag of its own, because a PnIndex that is set but empty has to make every index
        // invalid; the empty list alone could not be told from a missing one.
        m_hasPnIndex = true;
        for (const Argument& entry : faceSet->get("PnIndex").items())
            m_pnIndex.append(entry.toInt());
    }

    long long resolve(long long k) const
    {
        // With PnIndex (7, 3, 9) and nine coordinates, k = 2 becomes 3, while k = 4 lies outside
        // the list and becomes 0.
        if (m_hasPnIndex)
            k = (k >= 1 && k <= m_pnIndex.size()) ? m_pnIndex.at(static_cast<int>(k - 1)) : 0;
        // A 0 from the step above fails this test too, and so does a PnIndex entry beyond the
        // coordinates. Callers therefore have a single value to check before they subtract 1.
        return (k >= 1 && k <= m_coordinateCount) ? k : 0;
    }

private:
    int m_coordinateCount;
    bool m_hasPnIndex = false;
    QVector<long long> m_pnIndex;
};

// Fills the ring with the coordinates of a face's index list; an index that stands for no
// coordinate is reported with the message and left out.
void fillIndexedRing(const DataIFC& data, const Argument& indexList,
    const CoordinateIndex& resolver, const QVector<Point>& coordinates, const QString& message,
    Polygon& ring)
{
    for (const Argument& entry : indexList.items()) {
        const long long k = entry.toInt();
        const long long resolved = resolver.resolve(k);
        if (resolved == 0) {
            // The caller has already put the face number into the message, so %2 is the lowest
            // placeholder left and arg puts k there. The k reported is the one in the file, before
            // PnIndex is applied.
            data.progressError(message.arg(k));
            continue;
        }
        ring.points << coordinates.at(static_cast<int>(resolved - 1));
    }
}

} // namespace

// The number of bounds decides the path. A single bound is taken as the outline whatever its type,
// and a triangle then skips the triangulator; with several bounds the type separates the outline
// from the holes.
void DataIFC::getTessellationFromIfcFace(const IfcEntity* face, QVector<Point>& points,
    QVector<quint32>& indices, const vmp::Matrix& itemMatrix) const
{
    const std::vector<IfcEntity*> bounds = face->getEntities("Bounds");
    if (bounds.size() == 1)
        tessellateOneBound(*this, face, bounds.front(), points, indices, itemMatrix);
    else
        tessellateBounds(*this, face, bounds, points, indices, itemMatrix);
}

// Reads the shell under Outer and appends all its faces to the same lists; no other attribute of
// the brep is looked at.
void DataIFC::getTessellationFromIfcFacetedBrep(const IfcEntity* brep, QVector<Point>& points,
    QVector<quint32>& indices, const vmp::Matrix& itemMatrix) const
{
    for (const IfcEntity* face : brep->getEntity("Outer")->getEntities("CfsFaces"))
        getTessellationFromIfcFace(face, points, indices, itemMatrix);
}

// The faces of all face sets end up in one mesh, unlike the shell based model, where each shell
// chooses its mesh by material.
void DataIFC::getTessellationFromIfcFaceBasedSurfaceModel(const IfcEntity* surfaceModel,
    QVector<Point>& points, QVector<quint32>& indices, const vmp::Matrix& itemMatrix) const
{
    for (const IfcEntity* faceSet : surfaceModel->getEntities("FbsmFaces")) {
        for (const IfcEntity* face : faceSet->getEntities("CfsFaces"))
            getTessellationFromIfcFace(face, points, indices, itemMatrix);
    }
}

void DataIFC::getTessellationFromIfcShellBasedSurfaceModel(const IfcEntity* surfaceModel,
    domainGeometry3D::Material* defaultMaterial, MaterialMeshMap& meshes,
    const vmp::Matrix& itemMatrix) const
{
    for (const IfcEntity* shell : surfaceModel->getEntities("SbsmBoundary")) {
        // Boundary items of other types are passed over without a message.
        if (!shell->is(Type::IfcClosedShell) && !shell->is(Type::IfcOpenShell))
            continue;
        domainGeometry3D::Material* material = nullptr;
        // Only the first style counts. A shell without a style, or with one that gives no
        // material, goes to the mesh of the default material.
        const std::vector<IfcEntity*> styles = shell->getInverse("StyledByItem");
        if (!styles.empty())
            material = getMaterialFromIfcStyles(styles.front());
        MaterialMesh* mesh = materialMesh(meshes, material ? material : defaultMaterial);
        for (const IfcEntity* face : shell->getEntities("CfsFaces"))
            getTessellationFromIfcFace(face, mesh->points, mesh->indices, itemMatrix);
    }
}

// Appends the whole coordinate list once, used or not, and lets the triangles share its points.
// With 100 points already present, the triangle (1, 2, 3) is written as 100, 101, 102.
void DataIFC::getTessellationFromIfcTriangulatedFaceSet(const IfcEntity* faceSet,
    QVector<Point>& points, QVector<quint32>& indices, const vmp::Matrix& itemMatrix) const
{
    const QVector<Point> coordinates = faceSetCoordinates(faceSet, itemMatrix);
    const CoordinateIndex resolver(faceSet, coordinates.size());
    // Must be read before the coordinates are appended, since it is the index that the first of
    // them gets.
    const auto b = static_cast<quint32>(points.size());
    points << coordinates;
    for (const Argument& triangle : faceSet->get("CoordIndex").items()) {
        const ArgumentSpan corners = triangle.items();
        quint32 resolved[3] = {0, 0, 0};
        bool valid = corners.size() >= 3;
        // The loop ends at the first illegal index, so a triangle is reported at most once. An
        // entry of fewer than three indices never enters it and is dropped without a message.
        for (size_t i = 0; valid && i < 3; ++i) {
            const long long k = corners[i].toInt();
            const long long r = resolver.resolve(k);
            if (r == 0) {
                progressError(tr("IfcTriangulatedFaceSet #%1 with illegal point index %2 detected!")
                                  .arg(faceSet->id())
                                  .arg(k));
                valid = false;
            }
            // For r = 0 this unsigned value wraps round, but valid is false by then and the three
            // values are not written.
            resolved[i] = b + static_cast<quint32>(r - 1);
        }
        if (valid)
            indices << resolved[0] << resolved[1] << resolved[2];
    }
}

// Each face is triangulated on its own. The coordinates stay in a local list and only the vertices
// returned by the triangulator reach the caller, so no index offset is needed here.
void DataIFC::getTessellationFromIfcPolygonalFaceSet(const IfcEntity* faceSet,
    QVector<Point>& points, QVector<quint32>& indices, const vmp::Matrix& itemMatrix) const
{
    const QVector<Point> coordinates = faceSetCoordinates(faceSet, itemMatrix);
    const CoordinateIndex resolver(faceSet, coordinates.size());
    for (const IfcEntity* face : faceSet->getEntities("Faces")) {
        const Argument& coordIndex = face->get("CoordIndex");
        // Counts the indices as listed in the file, before those that stand for no coordinate are
        // left out of the ring.
        if (coordIndex.items().size() < 3) {
            progressError(
                tr("IfcPolygonFace #%1 with too few point indices detected!").arg(face->id()));
            continue;
        }
        Polygon outer;
        fillIndexedRing(*this, coordIndex, resolver, coordinates,
            tr("IfcIndexedPolygonalFace #%1 with illegal point index %2 detected!").arg(face->id()),
            outer);
        QVector<Polygon> holes;
        if (face->is(Type::IfcIndexedPolygonalFaceWithVoids)) {
            // Only the face number is filled in; %2 stays open for fillIndexedRing, which uses the
            // same text for each void of this face.
            const QString message
                = tr("IfcIndexedPolygonalFaceWithVoids #%1 with illegal point index %2 detected!")
                      .arg(face->id());
            for (const Argument& inner : face->get("InnerCoordIndices").items()) {
                holes.append(Polygon());
                fillIndexedRing(*this, inner, resolver, coordinates, message, holes.last());
            }
        }
        appendTriangulation(outer, holes, points, indices);
    }
}

// qDeleteAll frees the meshes but leaves the entries in the map, so the map must be cleared or
// dropped before anything reads it again.
void DataIFC::deleteMaterialMeshes(MaterialMeshMap& meshes)
{
    qDeleteAll(meshes);
}

} // namespace datamodelIFC
