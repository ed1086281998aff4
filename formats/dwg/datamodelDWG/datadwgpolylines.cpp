/*
 * Converts drawing entities into plain line segments and triangles by exploding them and
 * dispatching on the type of each piece. Lines and arcs end up in EntityLines records, faces and
 * meshes in EntitySolid records, and a dimension collects several records in one EntityComposite.
 * Polylines can also be sampled directly along their curve parameter when exploding gives nothing.
 * Meshes are passed down to the face code, which splits quads and decides the winding. Pieces of
 * other types are logged and dropped, so a partly understood entity still yields the geometry that
 * was recognised.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <model/propertytype.h>

#include <QDebug>

#include <cmath>

namespace datamodelDWG {

namespace {

// The drawing layer's equal-point tolerance.
const double equalPoint = 1e-10;

// Compares by distance, so points exactly 1e-10 apart still count as equal.
bool differs(const geometry3D::Point& a, const geometry3D::Point& b)
{
    return (b - a).length() > equalPoint;
}

using Parts = std::vector<std::unique_ptr<drawing::Entity>>;

} // namespace

// Tries the exploded pieces first and falls back to samplePolyline when the explode fails or adds
// no segment, for example when it yields only Solid pieces. The record comes from groupRecord,
// which also receives the merged flag to report through.
Entity* DataDWG::processGeometryPolyline(const drawing::Entity& entity, bool& merged, Block* block)
{
    static const char* const signature = "processGeometryPolyline";
    auto* lines
        = static_cast<EntityLines*>(groupRecord(entity, GroupLwPolylines, merged, block, false));
    // The count is taken before anything is appended, so the later comparison detects new segments
    // even if the record already holds some from elsewhere.
    const int before = lines->segments.size();
    // Parts owns the exploded pieces and frees them on return, so a reference to a piece must not
    // be kept in a record.
    Parts parts;
    const int result = entity.explode(parts);
    if (result != drawing::eOk) {
        qDebug("failed to explode AcDbPolyline, result = %d.", result);
    } else {
        const int k = int(parts.size());
        for (int i = 0; i < k; ++i) {
            const drawing::Entity& piece = *parts[size_t(i)];
            if (piece.type == drawing::EntityType::Line)
                appendLineSegment(piece, lines);
            else if (piece.type == drawing::EntityType::Arc)
                tessellateArc(piece, lines);
            else if (piece.type == drawing::EntityType::Solid)
                qDebug("<%s> (%d/%d) type %s todo (thick lines)!", signature, i, k,
                    qPrintable(piece.className));
            else
                qDebug("<%s> (%d/%d) type %s not handled!", signature, i, k,
                    qPrintable(piece.className));
        }
        if (lines->segments.size() != before)
            return lines;
    }
    samplePolyline(entity, lines);
    return lines;
}

// Builds segments from vertices and bulges without exploding. Straight pieces join their vertices
// directly, and pieces with a bulge are sampled through getPointAtParam, where piece i covers the
// parameters i to i + 1.
void DataDWG::samplePolyline(const drawing::Entity& entity, EntityLines* lines)
{
    const int c = int(entity.points.size());
    const double s = entity.getStartParam();
    const double e = entity.getEndParam();
    // Equal start and end parameters mean a curve without extent, so nothing is appended and the
    // record stays as it was.
    if (e - s >= -1e-10 && e - s <= 1e-10) {
        qDebug() << "Skip empty polyline.";
        return;
    }
    // Stored vertices are in the entity's own coordinate system and need its normal to reach world
    // coordinates. Points from getPointAtParam are used as they come.
    const auto vertex
        = [&](int i) { return drawing::ocsToWcs(entity.points[size_t(i)], entity.normal); };
    // An empty bulge list leaves this true, so a polyline without bulges takes the simple path.
    bool onlyLines = true;
    for (double bulge : entity.bulges)
        onlyLines = onlyLines && bulge == 0.0;
    if (onlyLines) {
        for (int i = 0; i + 1 < c; ++i)
            lines->segments.append(Segment {vertex(i), vertex(i + 1)});
    } else {
        for (int i = 0; i < c; ++i) {
            const bool closing = i + 1 == c;
            // The last vertex starts a piece only in a closed polyline, where it leads back to
            // vertex 0.
            if (closing && !entity.closed)
                break;
            // The bulge list may be shorter than the vertex list; a missing entry counts as
            // straight.
            const double bulge = size_t(i) < entity.bulges.size() ? entity.bulges[size_t(i)] : 0.0;
            const geometry3D::Point a = vertex(i);
            const geometry3D::Point b = vertex(closing ? 0 : i + 1);
            if (bulge == 0.0) {
                lines->segments.append(Segment {a, b});
                continue;
            }
            // A bulged piece whose ends lie within 0.01 of each other is left out instead of being
            // sampled.
            if ((b - a).length() <= 0.01)
                continue;
            double pA = double(i);
            double pB = closing ? s : double(i + 1);
            // The closing piece ends at the start parameter, which lies behind pA, so its end is
            // moved to the end parameter. With four vertices, s = 0 and e = 4, the last piece has
            // pA = 3 and pB = 0, and pB becomes 4. Other ranges that run backwards or are nearly
            // empty are skipped, which also keeps g positive for the loop below.
            if (std::fabs(pB - s) < 0.001 && pA - pB > 1.01)
                pB = e;
            else if (pA > pB || std::fabs(pA - pB) < 0.01)
                continue;
            const double g = (pB - pA) / 4.0;
            QVector<geometry3D::Point> points {a};
            // Adds the three inner points of four chords. For pA = 1 and pB = 2, g is 0.25 and h
            // takes 1.25, 1.5 and 1.75. The margin of g / 10 stops h = 2 from being added through
            // rounding, because the exact vertex b is appended afterwards and lets the arc meet
            // its neighbour.
            for (double h = pA + g; pB - g / 10.0 > h; h += g)
                points.append(entity.getPointAtParam(h));
            points.append(b);
            for (int k = 0; k + 1 < points.size(); ++k)
                lines->segments.append(Segment {points[k], points[k + 1]});
        }
    }
    if (entity.closed && c > 1 && differs(vertex(c - 1), vertex(0)))
        lines->segments.append(Segment {vertex(c - 1), vertex(0)});
}

// Samples the curve from start to end parameter and joins the points in order. A record that is
// not an EntityLines is left untouched without a message.
void DataDWG::tessellate2dPolyline(const drawing::Entity& polyline, Entity* record)
{
    auto* lines = dynamic_cast<EntityLines*>(record);
    if (!lines)
        return;
    const double s = polyline.getStartParam();
    const double e = polyline.getEndParam();
    if (e - s >= -1e-10 && e - s <= 1e-10) {
        qDebug() << "Skip empty 2d polyline.";
        return;
    }
    // Kind 0 is sampled at whole parameters, one per vertex, and other kinds at half steps. Both
    // steps are exact in binary, so t gathers no rounding error of its own and the t <= e test can
    // still reach the last point.
    const double step = polyline.curveKind == 0 ? 1.0 : 0.5;
    QVector<geometry3D::Point> points;
    for (double t = s; t <= e; t += step) {
        // A bulge of a simple polyline follows its arc in four chords, not one.
        const size_t vertex = size_t(t - s);
        // The piece ending at t belongs to the bulge of the vertex before it. With s = 0 and t = 2
        // that is bulges[1], and the extra points lie at 1.25, 1.5 and 1.75. Testing t > s first
        // matters, since vertex - 1 would wrap around at the first vertex.
        const bool bulged = polyline.curveKind == 0 && t > s && vertex - 1 < polyline.bulges.size()
            && polyline.bulges[vertex - 1] != 0.0;
        for (int quarter = 1; bulged && quarter < 4; ++quarter)
            points.append(polyline.getPointAtParam(t - step + step * quarter / 4.0));
        points.append(polyline.getPointAtParam(t));
    }
    for (int k = 0; k + 1 < points.size(); ++k)
        lines->segments.append(Segment {points[k], points[k + 1]});
    if (polyline.closed && points.size() > 2)
        lines->segments.append(Segment {points.last(), points.first()});
}

// The record is fetched before exploding, so a failure returns it without new segments and never a
// null pointer.
Entity* DataDWG::processGeometry3dPolyline(
    const drawing::Entity& entity, const QString& identifier, bool& merged, Block* block)
{
    Q_UNUSED(identifier);
    static const char* const signature = "processGeometry3dPolyline";
    Entity* lines = groupRecord(entity, Group3dPolylines, merged, block, false);
    Parts parts;
    const int result = entity.explode(parts);
    if (result != drawing::eOk) {
        qDebug("OdDb3dPolyline sub-explode fails, result = %d", result);
        return lines;
    }
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::Line)
            appendLineSegment(piece, lines);
        else
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
    }
    return lines;
}

// Explodes before asking for a group, unlike the polyline methods. A failure therefore returns a
// fresh empty record and leaves both the group and merged untouched.
Entity* DataDWG::processGeometryMline(const drawing::Entity& entity, bool& merged, Block* block)
{
    static const char* const signature = "processGeometryMline";
    Parts parts;
    const int result = entity.explode(parts);
    if (result != drawing::eOk) {
        qDebug("<%s> explode fails (code %d)!", signature, result);
        return new EntityLines;
    }
    Entity* lines = groupRecord(entity, GroupLines, merged, block, false);
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::Line)
            appendLineSegment(piece, lines);
        else
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
    }
    return lines;
}

// With a block and grouping enabled, the group's record replaces the solid passed in, so callers
// must use the returned pointer. The mesh methods pass a null block, which keeps the faces in
// their own solid and lets them ignore the result.
EntitySolid* DataDWG::processGeometryFace(
    const drawing::Entity& face, EntitySolid* solid, bool& merged, Block* block, bool orient)
{
    if (block && factory->options.groupObjects)
        solid = static_cast<EntitySolid*>(groupRecord(face, GroupFaces, merged, block, true));
    if (!solid)
        solid = new EntitySolid;
    if (face.points.size() < 3)
        return solid;
    // A face with three points passes its third point again as the fourth, which
    // appendFaceTriangles recognises as a triangle.
    const geometry3D::Point& c = face.points[2];
    appendFaceTriangles(solid, face.points[0], face.points[1], c,
        face.points.size() > 3 ? face.points[3] : c, orient);
    return solid;
}

// Splits the quad a, b, c, d along the diagonal a-c, or adds one triangle when c and d coincide.
// With orient set, a face whose normal points down is reversed.
void DataDWG::appendFaceTriangles(EntitySolid* solid, const geometry3D::Point& a,
    const geometry3D::Point& b, const geometry3D::Point& c, const geometry3D::Point& d,
    bool orient)
{
    bool flip = false;
    // Only the sign of the normal's z matters. For a = (0,0,0), b = (0,1,0), c = (1,0,0) it is -1,
    // so the triangle is stored as a, c, b. A vertical face gives 0 and keeps its order. The
    // second triangle reuses the decision, so both halves of a quad wind the same way.
    if (orient)
        flip = (b - a).cross(c - a).z < 0.0;
    solid->triangles.append(flip ? Triangle {{a, c, b}} : Triangle {{a, b, c}});
    if (differs(c, d))
        solid->triangles.append(flip ? Triangle {{a, d, c}} : Triangle {{a, c, d}});
}

// Appends to the given solid, so several meshes can be gathered in one record; a null solid gets a
// new one. A failed explode returns the solid unchanged and without a message.
EntitySolid* DataDWG::processGeometryPolyFaceMesh(
    const drawing::Entity& mesh, EntitySolid* solid, bool orient)
{
    static const char* const signature = "processGeometryPolyFaceMesh";
    if (!solid)
        solid = new EntitySolid;
    Parts parts;
    if (mesh.explode(parts) != drawing::eOk)
        return solid;
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::Face) {
            bool discarded = false;
            processGeometryFace(piece, solid, discarded, nullptr, orient);
        } else {
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
        }
    }
    return solid;
}

// Reads the vertices as a grid of m rows by n columns and makes two triangles per cell. An open 3
// x 3 grid has four cells and gives eight triangles.
EntitySolid* DataDWG::processGeometryPolygonMesh(const drawing::Entity& mesh, EntitySolid* solid)
{
    qDebug("<%s>", "processGeometryPolygonMesh");
    if (!solid)
        solid = new EntitySolid;
    const int m = mesh.meshM;
    const int n = mesh.meshN;
    qDebug(mesh.closedM ? "row vertices: %d (closed)" : "row vertices: %d (not closed)", m);
    qDebug(mesh.closedN ? "col vertices: %d (closed)" : "col vertices: %d (not closed)", n);
    const std::vector<geometry3D::Point>& points = mesh.points;
    // The product is formed in 64 bits, so large counts cannot overflow int and match by accident.
    if (qint64(m) * qint64(n) != qint64(points.size())) {
        // Without the full grid the triangles would reach beyond the vertices read.
        qDebug("Error: Vertex size mismatch!");
        return solid;
    }
    // Vertices are stored row by row: with n = 4, p(1, 2) is points[6].
    const auto p = [&](int r, int c) { return points[size_t(r) * size_t(n) + size_t(c)]; };
    for (int r = 0; r + 1 < m; ++r) {
        for (int c = 0; c + 1 < n; ++c) {
            // Both triangles share the diagonal from p(r + 1, c) to p(r, c + 1) and run along it
            // in opposite directions, which gives the cell one consistent winding.
            solid->triangles.append(Triangle {{p(r, c), p(r + 1, c), p(r, c + 1)}});
            solid->triangles.append(Triangle {{p(r, c + 1), p(r + 1, c), p(r + 1, c + 1)}});
        }
    }
    // Joins the last row to row 0 with the same pattern, row 0 standing in for r + 1. The size
    // checks avoid joining a single row to itself.
    if (mesh.closedM && n > 1 && m > 1) {
        for (int c = 0; c + 1 < n; ++c) {
            solid->triangles.append(Triangle {{p(m - 1, c), p(0, c), p(m - 1, c + 1)}});
            solid->triangles.append(Triangle {{p(m - 1, c + 1), p(0, c), p(0, c + 1)}});
        }
    }
    if (mesh.closedN && m > 1 && n > 1) {
        for (int r = 0; r + 1 < m; ++r) {
            solid->triangles.append(Triangle {{p(r, n - 1), p(r + 1, n - 1), p(r, 0)}});
            solid->triangles.append(Triangle {{p(r, 0), p(r + 1, n - 1), p(r + 1, 0)}});
        }
    }
    return solid;
}

// Accepts both meshes and single faces and turns them upwards. Dimensions use it for their Solid
// pieces too. A failed explode gives an empty solid, not null.
EntitySolid* DataDWG::processGeometrySolid(const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    static const char* const signature = "processGeometrySolid";
    auto* solid = new EntitySolid;
    Parts parts;
    if (entity.explode(parts) != drawing::eOk)
        return solid;
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::PolyFaceMesh) {
            qDebug("PolyFaceMesh");
            processGeometryPolyFaceMesh(piece, solid, true);
        } else if (piece.type == drawing::EntityType::Face) {
            bool discarded = false;
            processGeometryFace(piece, solid, discarded, nullptr, true);
        } else {
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
        }
    }
    return solid;
}

// Shared by the surface, mesh and region methods, which differ in orientation and in whether a
// failed explode is logged. The result is a new solid even on failure, so an empty triangle list
// is the caller's only sign that nothing was created.
EntitySolid* DataDWG::explodeToMeshes(
    const drawing::Entity& entity, const char* signature, bool orient, bool traceFailure)
{
    auto* solid = new EntitySolid;
    Parts parts;
    const int result = entity.explode(parts);
    if (result != drawing::eOk) {
        if (traceFailure)
            qDebug("<%s> Exploding failed with error %d!", signature, result);
        return solid;
    }
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::PolyFaceMesh)
            processGeometryPolyFaceMesh(piece, solid, orient);
        else
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
    }
    return solid;
}

// The only caller of explodeToMeshes that orients its faces upwards.
EntitySolid* DataDWG::processGeometryPlaneSurface(const drawing::Entity& entity)
{
    return explodeToMeshes(entity, "processGeometryPlaneSurface", true, false);
}

EntitySolid* DataDWG::processGeometrySurface(
    const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    return explodeToMeshes(entity, "processGeometrySurface", false, false);
}

EntitySolid* DataDWG::processGeometrySubDMesh(
    const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    return explodeToMeshes(entity, "processGeometrySubDMesh", false, false);
}

// Logs a failed explode, unlike the other callers of explodeToMeshes. It also serves the regions
// found inside dimensions.
EntitySolid* DataDWG::processGeometryRegion(
    const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    return explodeToMeshes(entity, "processGeometryRegion", false, true);
}

EntitySolid* DataDWG::processGeometry3dSolid(
    const drawing::Entity& entity, const QString& identifier)
{
    static const char* const signature = "processGeometry3dSolid";
    auto* solid = new EntitySolid;
    Parts parts;
    const int result = entity.explode(parts);
    if (result != drawing::eOk) {
        qDebug("<%s> ERROR %d exploding geometry (result=%d) of entity ID [%s]", signature, result,
            result, qPrintable(identifier));
        // The failure is also passed to progressError with the entity's handle, while the caller
        // still receives a usable, empty solid.
        progressError(tr("Failed to create geometry for AcDb3dSolid [%1]!").arg(entity.handle));
        return solid;
    }
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        // The winding is kept as delivered: orienting upwards would reverse the faces on the
        // underside of a closed solid.
        if (piece.type == drawing::EntityType::PolyFaceMesh)
            processGeometryPolyFaceMesh(piece, solid, false);
        else
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
    }
    return solid;
}

// Can return null, unlike the other solid methods: when the explode fails, when it yields no
// pieces, or when no mesh was found and no segments came out. Callers must check the result, which
// may be either EntityLines or EntitySolid.
Entity* DataDWG::processGeometryBody(const drawing::Entity& entity, const QString& identifier)
{
    Q_UNUSED(identifier);
    static const char* const signature = "processGeometryBody";
    Parts parts;
    if (entity.explode(parts) != drawing::eOk || parts.empty())
        return nullptr;
    EntitySolid* solid = nullptr;
    EntityLines* lines = nullptr;
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::PolyFaceMesh) {
            if (!solid)
                solid = new EntitySolid;
            processGeometryPolyFaceMesh(piece, solid, false);
        } else if (piece.type == drawing::EntityType::Polyline2d) {
            if (!lines)
                lines = new EntityLines;
            tessellate2dPolyline(piece, lines);
        } else {
            qDebug(
                "<%s> (%d/%d) type %s not handled!", signature, i, k, qPrintable(piece.className));
        }
    }
    // One record is returned, so segments take precedence and triangles gathered alongside them
    // are discarded. Whichever record is not returned is deleted here; deleting a null pointer has
    // no effect.
    if (lines && !lines->segments.isEmpty()) {
        if (solid && !solid->triangles.isEmpty())
            qDebug("<%s> WARNING, AcDbBody with different entity types!", signature);
        delete solid;
        return lines;
    }
    delete lines;
    return solid;
}

// Gathers the exploded parts of a dimension in a composite, each record named after the
// dimension's handle. All lines share one record, while arcs, ellipses, texts and solids get one
// each. A failed explode returns the composite empty.
EntityComposite* DataDWG::processGeometryDimension(
    const drawing::Entity& dimension, const QString& identifier)
{
    Q_UNUSED(identifier);
    auto* composite = new EntityComposite;
    Parts parts;
    if (dimension.explode(parts, m_database) != drawing::eOk)
        return composite;
    const QString& h = dimension.handle;
    // The first part of a kind gets the bare name and later ones a number from 1. For handle 2A,
    // three arcs become 2A-arc, 2A-arc-1 and 2A-arc-2.
    const auto name = [&](const char* suffix, int& counter) {
        const QString base = h + QLatin1String(suffix);
        return counter++ == 0 ? base : base + QLatin1Char('-') + QString::number(counter - 1);
    };
    // Gives a part its identity; the model name goes into the id alone, so handle and AcHandle
    // stay the same with or without one.
    const auto identify = [&](Entity* part, const QString& partName, const QString& className) {
        part->handle = partName;
        part->id = modelName.isEmpty() ? partName : modelName + QStringLiteral("::") + partName;
        part->className = className;
        part->setProperty(QStringLiteral("AcHandle"), model::DataTypeString, partName);
    };
    EntityLines* lines = nullptr;
    int arcs = 0;
    int ellipses = 0;
    int texts = 0;
    int solids = 0;
    const int k = int(parts.size());
    for (int i = 0; i < k; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        switch (piece.type) {
        case drawing::EntityType::Line:
            // The record is created at the first line, so a dimension without lines gets no empty
            // one. It keeps the class name of that first piece.
            if (!lines) {
                lines = new EntityLines;
                identify(lines, h + QStringLiteral("-line"), piece.className);
                composite->lines.append(lines);
            }
            appendLineSegment(piece, lines);
            break;
        case drawing::EntityType::Arc: {
            auto* arc = new EntityLines;
            identify(arc, name("-arc", arcs), piece.className);
            tessellateArc(piece, arc);
            composite->lines.append(arc);
            break;
        }
        case drawing::EntityType::Ellipse: {
            auto* ellipse = static_cast<EntityLines*>(processGeometryEllipse(piece, QString()));
            identify(ellipse, name("-ellipse", ellipses), piece.className);
            composite->lines.append(ellipse);
            break;
        }
        case drawing::EntityType::MText:
        case drawing::EntityType::Text: {
            EntityText* text = piece.type == drawing::EntityType::MText
                ? processGeometryMText(piece)
                : processGeometryText(piece, nullptr);
            identify(text, name("-text", texts), piece.className);
            composite->texts.append(text);
            break;
        }
        case drawing::EntityType::Solid: {
            EntitySolid* solid = processGeometrySolid(piece, QString());
            // Solids have no suffix, so the first takes the dimension's own handle and the next
            // adds -1. Regions must use the same counter, or a solid and a region would receive
            // equal names.
            identify(solid, name("", solids), piece.className);
            composite->solids.append(solid);
            break;
        }
        default:
            // Regions are recognised by class name within the default case; the break leaves the
            // switch before the message about unhandled types.
            if (piece.className == QLatin1String("AcDbRegion")) {
                EntitySolid* region = processGeometryRegion(piece, QString());
                identify(region, name("", solids), piece.className);
                composite->solids.append(region);
                break;
            }
            qDebug("<%s> (%d/%d) type %s not handled!", "processGeometryDimension", i, k,
                qPrintable(piece.className));
            break;
        }
    }
    return composite;
}

} // namespace datamodelDWG
