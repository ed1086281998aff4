/*
 * Turns leaders, multileaders, hatches and multi-polygons into the import's records by taking each
 * entity apart and rebuilding its pieces. The readers explode the entity against the open
 * database, walk the pieces in order and pass each to the line, text, solid, mesh or polyline
 * reader of the same importer. Leaders and multi-polygons always yield a composite, empty when the
 * explode fails, and name its parts through a shared helper. A hatch may instead yield a single
 * unnamed part or null, and a solid fill is meshed directly rather than exploded.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>
#include <drawing/drawinggeometry.h>
#include <drawing/drawinghatch.h>

#include <model/propertytype.h>

#include <basic/namenumbers.h>

#include <QDebug>
#include <QSet>

namespace datamodelDWG {

namespace {

using Parts = std::vector<std::unique_ptr<drawing::Entity>>;

// The parts of a composite read from the pieces of one entity, named after the entity's
// handle: the first part of a counted kind takes the handle and the kind's suffix, the
// further ones the suffix, "-" and their number.
class PartNames
{
public:
    PartNames(const QString& handle, const QString& modelName)
        : m_handle(handle)
        , m_modelName(modelName)
    {
    }

    // The caller keeps one counter per kind of part, starting at 0, and each call advances it.
    // With handle 2F and suffix "-text" the calls give 2F-text, 2F-text-1, 2F-text-2. The
    // increment takes effect before the number is formed, hence the subtraction of 1.
    QString next(const char* suffix, int& counter) const
    {
        const QString base = m_handle + QLatin1String(suffix);
        return counter++ == 0 ? base : base + QLatin1Char('-') + QString::number(counter - 1);
    }

    // Handle text, identifier, class name and the "AcHandle" entry of a part.
    void identify(Entity* part, const QString& name, const QString& className,
        const QString& handleValue = QString()) const
    {
        part->handle = name;
        // The model name keeps the ids of different models apart: part 2F-line in model Plan gets
        // the id Plan::2F-line, while the handle stays 2F-line.
        part->id = m_modelName.isEmpty() ? name : m_modelName + QStringLiteral("::") + name;
        part->className = className;
        // Without a separate handle value the entry repeats the part's name, suffix included, and
        // not the bare handle of the entity.
        part->setProperty(QStringLiteral("AcHandle"), model::DataTypeString,
            handleValue.isEmpty() ? name : handleValue);
    }

private:
    QString m_handle;
    QString m_modelName;
};

// Reports a piece that no reader takes; the piece is then left out of the result and the walk goes
// on. The index i counts from 0, so the last of three pieces shows as 2/3.
void notHandled(const char* signature, int i, int n, const drawing::Entity& piece)
{
    qDebug("<%s> (%d/%d) type %s not handled!", signature, i, n, qPrintable(piece.className));
}

} // namespace

EntityComposite* DataDWG::processGeometryLeader(
    const drawing::Entity& leader, const QString& identifier)
{
    Q_UNUSED(identifier);
    static const char* const signature
        = "datamodelDWG::EntityComposite* datamodelDWG::DataDWG::processGeometryLeader("
          "OdDbLeaderPtr, const QString&)";
    // The composite exists before the explode is tried, so a failure returns it with its class
    // name and no parts, never null.
    auto* composite = new EntityComposite;
    composite->className = leader.className;
    // Owns the pieces and destroys them on return, so the references taken in the loop must not
    // outlive this call.
    Parts parts;
    if (leader.explode(parts, m_database) != drawing::eOk)
        return composite;
    const PartNames names(leader.handle, modelName);
    EntityLines* lines = nullptr;
    int texts = 0;
    int solids = 0;
    const int n = int(parts.size());
    for (int i = 0; i < n; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        switch (piece.type) {
        case drawing::EntityType::Line:
            // Made on the first line piece, so a leader without lines gets no empty lines part.
            // Later lines join the same record, which keeps the class name of the first.
            if (!lines) {
                lines = new EntityLines;
                names.identify(lines, leader.handle + QStringLiteral("-line"), piece.className);
                composite->lines.append(lines);
            }
            appendLineSegment(piece, lines);
            break;
        case drawing::EntityType::MText: {
            EntityText* text = processGeometryMText(piece);
            names.identify(text, names.next("-text", texts), piece.className);
            composite->texts.append(text);
            break;
        }
        case drawing::EntityType::Solid: {
            EntitySolid* solid = processGeometrySolid(piece, QString());
            // With an empty suffix the first arrowhead takes the leader's handle alone, say 2F,
            // and the next ones 2F-1 and 2F-2.
            names.identify(solid, names.next("", solids), piece.className);
            composite->solids.append(solid);
            break;
        }
        default:
            notHandled(signature, i, n, piece);
            break;
        }
    }
    return composite;
}

// Works like the reader of plain leaders, with the same result on a failed explode, but also takes
// 2D polylines. Each of those becomes a lines part of its own, while loose line pieces are still
// gathered in one.
EntityComposite* DataDWG::processGeometryMLeader(
    const drawing::Entity& leader, const QString& identifier)
{
    Q_UNUSED(identifier);
    static const char* const signature
        = "datamodelDWG::EntityComposite* datamodelDWG::DataDWG::processGeometryMLeader("
          "OdDbMLeaderPtr, const QString&)";
    auto* composite = new EntityComposite;
    composite->className = leader.className;
    Parts parts;
    if (leader.explode(parts, m_database) != drawing::eOk)
        return composite;
    const PartNames names(leader.handle, modelName);
    EntityLines* lines = nullptr;
    int texts = 0;
    // Counted apart from the texts and solids, so that each kind starts with its unnumbered name.
    int polylines = 0;
    int solids = 0;
    const int n = int(parts.size());
    for (int i = 0; i < n; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        switch (piece.type) {
        case drawing::EntityType::Line:
            if (!lines) {
                lines = new EntityLines;
                names.identify(lines, leader.handle + QStringLiteral("-line"), piece.className);
                composite->lines.append(lines);
            }
            appendLineSegment(piece, lines);
            break;
        case drawing::EntityType::MText: {
            EntityText* text = processGeometryMText(piece);
            names.identify(text, names.next("-text", texts), piece.className);
            composite->texts.append(text);
            break;
        }
        case drawing::EntityType::Polyline2d: {
            auto* polyline = new EntityLines;
            tessellate2dPolyline(piece, polyline);
            names.identify(polyline, names.next("-polyline", polylines), piece.className);
            // Set on polyline parts only; the gathered lines part does not carry this entry.
            polyline->setProperty(QStringLiteral("AcType"), model::DataTypeString, piece.className);
            composite->lines.append(polyline);
            break;
        }
        case drawing::EntityType::Solid: {
            EntitySolid* solid = processGeometrySolid(piece, QString());
            names.identify(solid, names.next("", solids), piece.className);
            composite->solids.append(solid);
            break;
        }
        default:
            notHandled(signature, i, n, piece);
            break;
        }
    }
    return composite;
}

// Tries one of two ways to the fill: a mesh for a solid fill, an explode for any other. If the
// chosen one fails, the outline of the first loop stands in. One that succeeds but yields nothing
// gives null, without falling back to the outline. The parts are not given names or handles here.
Entity* DataDWG::processGeometryHatch(const drawing::Entity& hatch, const QString& identifier)
{
    Q_UNUSED(identifier);
    static const char* const signature
        = "datamodelDWG::Entity* datamodelDWG::DataDWG::processGeometryHatch(OdDbHatchPtr, "
          "const QString&)";
    EntityLines* lines = nullptr;
    EntitySolid* solid = nullptr;
    EntityText* text = nullptr;
    Parts parts;
    bool exploded = false;
    if (hatch.hatch.solidFill) {
        // The triangles of the fill in world coordinates, each turned to face upwards as the
        // three-cornered solids of the hatch's explosion give them, without making those.
        std::vector<geometry3D::Point> points;
        std::vector<std::vector<int>> triangles;
        // When this returns false the block is left with exploded still unset, which leads to the
        // outline below.
        if (drawing::meshFill(hatch.hatch, points, triangles)) {
            if (triangles.empty())
                return nullptr;
            // Done before the triangles are built, because turning a face upwards has to be judged
            // in world coordinates. Points shared by several triangles are converted just once.
            for (geometry3D::Point& p : points)
                p = drawing::ocsToWcs(p, hatch.normal);
            solid = new EntitySolid;
            solid->triangles.reserve(int(triangles.size()));
            for (const std::vector<int>& t : triangles) {
                const geometry3D::Point& c = points[size_t(t[2])];
                // Passing c twice marks a face of three corners, so one triangle is added and not
                // two.
                appendFaceTriangles(
                    solid, points[size_t(t[0])], points[size_t(t[1])], c, c, true);
            }
            return solid;
        }
    } else if (hatch.explode(parts, m_database) == drawing::eOk) {
        if (parts.empty())
            return nullptr;
        // Set even if every piece turns out to be unhandled; the result is then null and not the
        // outline.
        exploded = true;
        const int n = int(parts.size());
        for (int i = 0; i < n; ++i) {
            const drawing::Entity& piece = *parts[size_t(i)];
            switch (piece.type) {
            case drawing::EntityType::Line:
                if (!lines)
                    lines = new EntityLines;
                appendLineSegment(piece, lines);
                break;
            case drawing::EntityType::Solid: {
                if (!solid)
                    solid = new EntitySolid;
                // This reader makes a new record for each piece, so its triangles are moved over
                // to the common solid and the temporary record is deleted.
                EntitySolid* piecesSolid = processGeometrySolid(piece, QString());
                solid->triangles.append(piecesSolid->triangles);
                delete piecesSolid;
                break;
            }
            case drawing::EntityType::PolyFaceMesh:
                // Appends to the solid given, or makes one when it is still null, so the result
                // has to be assigned back. The text reader below works the same way.
                solid = processGeometryPolyFaceMesh(piece, solid, true);
                break;
            case drawing::EntityType::Text:
                text = processGeometryText(piece, text);
                break;
            case drawing::EntityType::MText: {
                EntityText* own = processGeometryMText(piece);
                // The first multi-line text donates its record; a later one only adds its items to
                // the record in use, which may also stem from a single-line text.
                if (!text) {
                    text = own;
                } else {
                    text->textItems.append(own->textItems);
                    delete own;
                }
                break;
            }
            default:
                notHandled(signature, i, n, piece);
                break;
            }
        }
    }
    if (!exploded) {
        // The outline of the first loop, its sides as chords.
        const std::vector<drawing::HatchLoop>& loops = hatch.hatch.loops;
        if (loops.empty())
            return nullptr;
        const drawing::HatchLoop& loop = loops.front();
        lines = new EntityLines;
        const auto world
            = [&](const geometry3D::Point& p) { return drawing::ocsToWcs(p, hatch.normal); };
        if (loop.isPolyline()) {
            const size_t m = loop.vertices.size();
            // The modulo closes the ring: four vertices give the sides 0-1, 1-2, 2-3 and 3-0.
            for (size_t i = 0; i < m; ++i)
                lines->segments.append(
                    Segment {world(loop.vertices[i]), world(loop.vertices[(i + 1) % m])});
        } else {
            for (const drawing::HatchEdge& edge : loop.edges) {
                // An edge of kind 4 needs a valid spline for its end points. The first without one
                // ends the outline there, and the sides already added are kept.
                if (edge.kind == 4 && !edge.spline.isValid()) {
                    qDebug("Error getting loops/edges");
                    break;
                }
                lines->segments.append(Segment {world(edge.startPoint()), world(edge.endPoint())});
            }
        }
    }
    // Only the exploded pieces can give more than one part, since the outline consists of lines
    // alone.
    const int count = (lines ? 1 : 0) + (solid ? 1 : 0) + (text ? 1 : 0);
    if (count == 0)
        return nullptr;
    if (count == 1)
        return lines ? static_cast<Entity*>(lines)
                     : (solid ? static_cast<Entity*>(solid) : static_cast<Entity*>(text));
    auto* composite = new EntityComposite;
    if (lines)
        composite->lines.append(lines);
    if (solid)
        composite->solids.append(solid);
    if (text)
        composite->texts.append(text);
    return composite;
}

EntityComposite* DataDWG::processGeometryMPolygon(
    const drawing::Entity& polygon, const QString& identifier)
{
    Q_UNUSED(identifier);
    static const char* const signature
        = "datamodelDWG::EntityComposite* datamodelDWG::DataDWG::processGeometryMPolygon("
          "OdDbMPolygonPtr, const QString&)";
    auto* composite = new EntityComposite;
    composite->className = polygon.className;
    Parts parts;
    if (polygon.explode(parts, m_database) != drawing::eOk)
        return composite;
    // Supplies just the model name and the identification here; the names are built from the
    // handles of the pieces, not by counting from the polygon's handle.
    const PartNames names(polygon.handle, modelName);
    // The pieces share the handle of their multi-polygon: a name that repeats is numbered.
    QSet<QString> used;
    basic::NameNumbers numbers;
    // Loops and meshes draw on one set of used names, and each result is recorded so that later
    // pieces avoid it too.
    const auto unique = [&](const QString& name) {
        const QString result = numbers.unique(
            name, [&](const QString& known) { return used.contains(known); },
            QStringLiteral("-"));
        used.insert(result);
        return result;
    };
    const int n = int(parts.size());
    for (int i = 0; i < n; ++i) {
        const drawing::Entity& piece = *parts[size_t(i)];
        if (piece.type == drawing::EntityType::Polyline2d) {
            auto* lines = new EntityLines;
            tessellate2dPolyline(piece, lines);
            names.identify(lines, unique(piece.handle + QStringLiteral("-line")), piece.className);
            composite->lines.append(lines);
        } else if (piece.type == drawing::EntityType::PolyFaceMesh) {
            // Null asks for a new record, so each mesh stays a part of its own instead of being
            // merged as in a hatch.
            EntitySolid* solid = processGeometryPolyFaceMesh(piece, nullptr, true);
            names.identify(solid, unique(piece.handle), piece.className);
            composite->solids.append(solid);
        } else {
            notHandled(signature, i, n, piece);
        }
    }
    return composite;
}

} // namespace datamodelDWG
