/*
 * Breaks a drawing entity into simpler ones and turns the "%%" codes of drawing texts into
 * characters. Entity::explode chooses by kind and hands over to a helper, which appends its
 * results to the caller's list. New entities start from part(), which copies identity and look but
 * no geometry, so each helper fills the fields of its kind and, where it has one, the shape. Lines
 * and 3D faces hold world coordinates, while arcs and 2D solids hold object coordinates with their
 * normal; the shape is in world coordinates for all of them. Dimensions and leaders also need the
 * database, from which the blocks that draw them are placed recursively.
 */
#include "drawingdatabase.h"
#include "drawinghatch.h"
#include "drawingproxy.h"

#include <basic/filenumbers.h>

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace drawing {

namespace {

// Starts a part with the handle, owner, layer, colour, transparency and visibility of the whole.
// All parts of one entity therefore share its handle, which cannot tell them apart. The normal is
// not copied and stays (0, 0, 1): a caller that stores object coordinates must set it, and one
// that stores world coordinates must leave it, since along that normal both systems agree.
std::unique_ptr<Entity> part(
    const Entity& whole, EntityType type, const char* dxfName, const char* className)
{
    auto result = std::make_unique<Entity>();
    result->type = type;
    result->dxfName = QLatin1String(dxfName);
    result->className = QLatin1String(className);
    result->handle = whole.handle;
    result->ownerHandle = whole.ownerHandle;
    result->layerHandle = whole.layerHandle;
    result->color = whole.color;
    result->transparency = whole.transparency;
    result->visible = whole.visible;
    return result;
}

// Both ends must already be in world coordinates, because the same two points serve as the
// geometry and as the shape from which extents are taken.
std::unique_ptr<Entity> linePart(const Entity& whole, const Point& a, const Point& b)
{
    auto line = part(whole, EntityType::Line, "LINE", "AcDbLine");
    line->points = {a, b};
    line->shape.points = line->points;
    return line;
}

// Takes world corners in order around the outline, and at least one of them, as the last is
// repeated until there are four. A triangle A, B, C becomes A, B, C, C.
std::unique_ptr<Entity> facePart(const Entity& whole, const std::vector<Point>& corners)
{
    auto face = part(whole, EntityType::Face, "3DFACE", "AcDbFace");
    face->points = corners;
    while (face->points.size() < 4)
        face->points.push_back(face->points.back());
    face->shape.points = face->points;
    return face;
}

// The segments of a polyline: a line for a straight one, an arc (counter-clockwise, in the
// polyline's object coordinates) for one with a bulge.
void explodePolyline(const Entity& polyline, std::vector<std::unique_ptr<Entity>>& parts)
{
    const size_t count = polyline.points.size();
    const bool world = polyline.type == EntityType::Polyline3d;
    // The count is unsigned, so an empty open polyline has to be caught before one is subtracted.
    // Four vertices give three segments when open and four when closed, the last running from
    // vertex 3 to (3 + 1) % 4 = 0. The loop's test for more than one vertex keeps a closed
    // polyline of a single vertex from yielding a segment onto itself.
    const size_t segments = polyline.closed ? count : (count > 0 ? count - 1 : 0);
    for (size_t i = 0; i < segments && count > 1; ++i) {
        const Point& a = polyline.points[i];
        const Point& b = polyline.points[(i + 1) % count];
        // The list of bulges may be empty or shorter than the vertices; a missing bulge means a
        // straight segment. A 3D polyline is straight throughout, whatever bulges it carries.
        const double bulge = world || i >= polyline.bulges.size() ? 0.0 : polyline.bulges[i];
        // A bulge describes an arc over the chord from a to b, so ends that coincide in the plane
        // define no circle. Such a segment, like one with an infinite or NaN bulge, goes on as a
        // line.
        if (bulge != 0.0 && std::isfinite(bulge) && (a.x != b.x || a.y != b.y)) {
            const EllipseArc piece = bulgeArc(a, b, bulge);
            auto arc = part(polyline, EntityType::Arc, "ARC", "AcDbArc");
            arc->center = piece.center;
            arc->radius = piece.major.length();
            arc->startAngle = piece.start;
            arc->endAngle = piece.end;
            arc->normal = polyline.normal;
            // The arc entity keeps its centre in object coordinates beside the normal, but its
            // shape needs world coordinates. The centre is a position and takes the whole map; the
            // two axes are directions and take its linear part alone.
            EllipseArc shapeArc = piece;
            const Affine toWorld = Affine::fromOcs(polyline.normal);
            shapeArc.center = toWorld.apply(piece.center);
            shapeArc.major = toWorld.applyLinear(piece.major);
            shapeArc.minor = toWorld.applyLinear(piece.minor);
            arc->shape.arcs.push_back(shapeArc);
            parts.push_back(std::move(arc));
            continue;
        }
        if (world)
            parts.push_back(linePart(polyline, a, b));
        else
            parts.push_back(
                linePart(polyline, ocsToWcs(a, polyline.normal), ocsToWcs(b, polyline.normal)));
    }
}

// The vertices are handed on unconverted, as meshes hold world coordinates. Face indices count
// from 0, and one that points outside the vertex list is dropped while the rest of its face is
// kept.
void explodePolyFaceMesh(const Entity& mesh, std::vector<std::unique_ptr<Entity>>& parts)
{
    for (const std::vector<int>& face : mesh.faces) {
        std::vector<Point> corners;
        for (int index : face) {
            if (index >= 0 && size_t(index) < mesh.points.size())
                corners.push_back(mesh.points[size_t(index)]);
        }
        // Dropped indices can leave fewer than three corners, which span no area, so that face
        // yields nothing.
        if (corners.size() < 3)
            continue;
        // Three or four corners fit one 3D face. Five corners c0 to c4 become the triangles (c0,
        // c1, c2), (c0, c2, c3) and (c0, c3, c4), all sharing the first corner.
        if (corners.size() <= 4) {
            parts.push_back(facePart(mesh, corners));
            continue;
        }
        // A larger face as a fan of triangles.
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            parts.push_back(facePart(mesh, {corners[0], corners[k], corners[k + 1]}));
    }
}

// Emits the lines element by element, each along the whole multiline. An open multiline of three
// vertices and two elements gives four lines, a closed one six.
void explodeMline(const Entity& mline, std::vector<std::unique_ptr<Entity>>& parts)
{
    const size_t count = mline.points.size();
    // The miters and offsets are read by vertex index, so all three lists must be equally long;
    // otherwise nothing is appended, though explode still reports eOk.
    if (count < 2 || mline.miters.size() != count || mline.elementOffsets.size() != count)
        return;
    // Vertices may carry different numbers of offsets. Taking the smallest number keeps every
    // lookup in range and draws just the elements that all vertices have.
    size_t elements = mline.elementOffsets.front().size();
    for (const std::vector<double>& offsets : mline.elementOffsets)
        elements = std::min(elements, offsets.size());
    // An element passes each vertex at the vertex plus its miter direction times the element's
    // offset there, so neighbouring segments meet exactly at the corner.
    const auto at = [&](size_t vertex, size_t element) {
        return mline.points[vertex] + mline.miters[vertex] * mline.elementOffsets[vertex][element];
    };
    const size_t segments = mline.closed ? count : count - 1;
    for (size_t element = 0; element < elements; ++element) {
        for (size_t i = 0; i < segments; ++i)
            parts.push_back(linePart(mline, at(i, element), at((i + 1) % count, element)));
    }
}

// The lines of a multi-line text without its formatting: \P (paragraph), \N (column) and \X
// (the break of a dimension text) end a line; \f, \H, \C, \T, \Q, \W, \A and \p codes run to
// their semicolon; \L, \l, \O, \o, \K, \k and braces only switch formatting; \~ is a space;
// \\, \{ and \} stand for themselves; \S stacks the fraction a^b (shown a/b) up to its
// semicolon; the special characters ("%%d", ...) are those of single-line texts.
QStringList mtextLines(const QString& formatted)
{
    // The result has at least one line, even for an empty text, because the last line is appended
    // after the loop whatever it holds. explodeMText relies on this when it subtracts one from the
    // number of lines.
    QStringList lines;
    QString line;
    const int size = formatted.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = formatted.at(i);
        // Only bare braces arrive here. An escaped one is consumed together with its backslash
        // further down and stays in the text.
        if (c == QLatin1Char('{') || c == QLatin1Char('}'))
            continue;
        if (c == QLatin1Char('%')) {
            const int used = decodeSpecialCharacter(formatted, i, line);
            if (used > 0) {
                // The loop itself steps one character on, so one less is added: "%%d" uses three
                // characters and i moves by two here. When nothing is decoded, the percent sign
                // falls through and is kept as an ordinary character.
                i += used - 1;
                continue;
            }
        }
        // A backslash that ends the text has no code after it and is kept as a character.
        if (c != QLatin1Char('\\') || i + 1 >= size) {
            line += c;
            continue;
        }
        const QChar code = formatted.at(++i);
        switch (code.toLatin1()) {
        case 'P':
        case 'N':
        case 'X':
            // Each line keeps no more room than its characters take: it becomes the text of an
            // element, and a drawing may hold very many.
            line.squeeze();
            lines << line;
            line.clear();
            break;
        case '~':
            line += QLatin1Char(' ');
            break;
        case '\\':
        case '{':
        case '}':
            line += code;
            break;
        case 'L':
        case 'l':
        case 'O':
        case 'o':
        case 'K':
        case 'k':
            break;
        case 'S': {
            // Without a semicolon the fraction takes the rest of the text, and setting i to the
            // size ends the loop. With one, i rests on the semicolon and the loop steps past it:
            // "\S1^2;in" gives "1/2in". The content is copied as it stands, so codes inside it are
            // not interpreted.
            const int end = formatted.indexOf(QLatin1Char(';'), i + 1);
            QString fraction = formatted.mid(i + 1, end < 0 ? -1 : end - i - 1);
            fraction.replace(QLatin1Char('^'), QLatin1Char('/'));
            fraction.replace(QLatin1Char('#'), QLatin1Char('/'));
            line += fraction;
            i = end < 0 ? size : end;
            break;
        }
        case 'f':
        case 'F':
        case 'H':
        case 'C':
        case 'c':
        case 'T':
        case 'Q':
        case 'W':
        case 'A':
        case 'p': {
            // A code without its semicolon swallows the rest of the text, as its argument has no
            // other end.
            const int end = formatted.indexOf(QLatin1Char(';'), i + 1);
            i = end < 0 ? size : end;
            break;
        }
        default:
            // An unknown code stays visible with its backslash, so no text is lost.
            line += QLatin1Char('\\');
            line += code;
            break;
        }
    }
    line.squeeze();
    lines << line;
    return lines;
}

// One text per line of a multi-line text, on baselines one line spacing (5/3 of the height
// times the factor) apart, the block of lines placed at its attachment point.
void explodeMText(const Entity& mtext, std::vector<std::unique_ptr<Entity>>& parts)
{
    const QStringList lines = mtextLines(mtext.text);
    const double spacing
        = mtext.height * 5.0 / 3.0 * (mtext.lineSpacing > 0.0 ? mtext.lineSpacing : 1.0);
    // The height of the whole block, from the top of the first line to the last baseline. With
    // height 3, factor 1 and three lines, the spacing is 5 and the total 3 + 2 * 5 = 13.
    const double total = mtext.height + spacing * double(lines.size() - 1);
    // Attachments 1 to 3 give row 0 (top), 4 to 6 row 1 (middle) and 7 to 9 row 2 (bottom); values
    // outside 1 to 9 are clamped first. For the total of 13 above, the middle row starts at 3 -
    // 6.5 = -3.5, so the baselines lie at -3.5, 1.5 and 6.5 below the point, and the block reaches
    // equally far to both sides.
    const int row = (std::min(std::max(mtext.attachment, 1), 9) - 1) / 3;
    // The first baseline below the attachment point.
    const double first
        = row == 0 ? mtext.height : (row == 1 ? mtext.height - total / 2.0 : mtext.height - total);
    Point ax;
    Point ay;
    Point az;
    ocsAxes(mtext.normal, ax, ay, az);
    // The normal crossed with the line direction points up the text, and its negative points down.
    // The direction is not normalised here, so it has to be of unit length for the line distance
    // to come out right.
    const Point down = az.cross(mtext.direction) * -1.0;
    for (int k = 0; k < lines.size(); ++k) {
        // A blank line yields no entity, but k still counts it, so the lines below keep their
        // place.
        if (lines.at(k).trimmed().isEmpty())
            continue;
        auto text = part(mtext, EntityType::Text, "TEXT", "AcDbText");
        text->text = lines.at(k);
        text->height = mtext.height;
        text->rotation = mtext.rotation;
        text->normal = mtext.normal;
        text->insertion = mtext.insertion + down * (first + spacing * double(k));
        parts.push_back(std::move(text));
    }
}

// A copy of a simple piece of a picture block, moved by the vector; null for other kinds.
std::unique_ptr<Entity> movedPiece(const Entity& piece, const Point& by)
{
    switch (piece.type) {
    case EntityType::Line:
    case EntityType::Arc:
    case EntityType::Ellipse:
    case EntityType::Text:
    case EntityType::MText:
    case EntityType::Solid:
        break;
    default:
        return nullptr;
    }
    // part() takes plain character strings, so the two names are left empty here and copied from
    // the piece right after.
    auto copy = part(piece, piece.type, "", "");
    copy->dxfName = piece.dxfName;
    copy->className = piece.className;
    copy->normal = piece.normal;
    copy->thickness = piece.thickness;
    copy->center = piece.center;
    copy->radius = piece.radius;
    copy->startAngle = piece.startAngle;
    copy->endAngle = piece.endAngle;
    copy->majorAxis = piece.majorAxis;
    copy->ratio = piece.ratio;
    copy->startParameter = piece.startParameter;
    copy->endParameter = piece.endParameter;
    copy->text = piece.text;
    copy->height = piece.height;
    copy->rotation = piece.rotation;
    copy->attachment = piece.attachment;
    copy->direction = piece.direction;
    copy->lineSpacing = piece.lineSpacing;
    copy->insertion = piece.insertion + by;
    copy->points = piece.points;
    // Object coordinates (arcs, solids) move by the vector seen in them.
    Point ax;
    Point ay;
    Point az;
    ocsAxes(piece.normal, ax, ay, az);
    // Projecting the world vector on the object axes gives the same move in object coordinates.
    // For a normal of (0, 0, -1) the object x axis is (-1, 0, 0), so a move by (10, 0, 0) becomes
    // (-10, 0, 0).
    const Point ocsBy(ax.dot(by), ay.dot(by), az.dot(by));
    const bool objectCoordinates = piece.type == EntityType::Arc || piece.type == EntityType::Solid;
    for (Point& p : copy->points)
        p = p + (objectCoordinates ? ocsBy : by);
    copy->center = piece.center + (objectCoordinates ? ocsBy : by);
    // The shape is in world coordinates for every kind, so it moves by the plain vector. The axes
    // of its arcs are directions and stay as they are.
    copy->shape = piece.shape;
    for (Point& p : copy->shape.points)
        p = p + by;
    for (EllipseArc& arc : copy->shape.arcs)
        arc.center = arc.center + by;
    return copy;
}

// Blocks inside the picture of an annotation are followed so deep (arrowheads drawn as blocks
// that insert further blocks).
const int maxPictureNesting = 8;
// The chords of a full turn of an arc or ellipse placed from a block.
const int chordsPerTurn = 32;

// Declared ahead because pieces and blocks call each other. The parts take layer and colour from
// the piece inside the block, not from the reference that places it.
void appendPlacedBlock(const BlockRecord& block, const Affine& map, const Database* database,
    int depth, std::vector<std::unique_ptr<Entity>>& parts);

// A piece of a block placed by the map, in world coordinates as lines and 2D solids (of normal
// z, their corners in world coordinates): lines, 2D solids, traces and 3D faces, arcs,
// circles and ellipses in chords, polylines by their segments, further blocks placed in turn.
// Other kinds leave nothing.
// NOLINTNEXTLINE(misc-no-recursion): blocks below maxPictureNesting, segments call no further
void appendPlacedPiece(const Entity& piece, const Affine& map, const Database* database, int depth,
    std::vector<std::unique_ptr<Entity>>& parts)
{
    switch (piece.type) {
    case EntityType::Line:
        if (piece.points.size() >= 2)
            parts.push_back(
                linePart(piece, map.apply(piece.points[0]), map.apply(piece.points[1])));
        break;
    case EntityType::Solid:
    case EntityType::Trace:
    case EntityType::Face: {
        if (piece.points.size() < 3)
            break;
        std::vector<Point> corners;
        for (const Point& p : piece.points)
            corners.push_back(
                map.apply(piece.type == EntityType::Face ? p : ocsToWcs(p, piece.normal)));
        // A 3D face runs around its outline, a 2D solid 1, 2, 4, 3.
        if (piece.type == EntityType::Face && corners.size() == 4)
            std::swap(corners[2], corners[3]);
        // A 2D solid has four corners, so a triangle repeats its last one.
        while (corners.size() < 4)
            corners.push_back(corners.back());
        auto solid = part(piece, EntityType::Solid, "SOLID", "AcDbSolid");
        solid->points = corners;
        solid->shape.points = corners;
        parts.push_back(std::move(solid));
        break;
    }
    case EntityType::Arc:
    case EntityType::Circle:
    case EntityType::Ellipse: {
        const double start = piece.getStartParam();
        double end = piece.getEndParam();
        // An arc may run through angle zero: from 350 to 10 degrees the end becomes 370 and the
        // sweep 20, instead of -340.
        if (end < start)
            end += 2.0 * M_PI;
        const double sweep = end - start;
        // Written as a negation so that a NaN sweep is rejected along with zero. An infinite one
        // has to go as well, since it would give points without a place.
        if (!(sweep > 0.0) || !std::isfinite(sweep))
            break;
        // A quarter turn takes 32 / 4 = 8 chords and a full one 32, while a very short arc still
        // gets two. Mapping the points one by one also holds for maps that scale unevenly, under
        // which a circle does not stay a circle.
        const int chords = std::max(
            2, int(std::ceil(chordsPerTurn * std::min(sweep, 2.0 * M_PI) / (2.0 * M_PI))));
        Point previous = map.apply(piece.getPointAtParam(start));
        for (int k = 1; k <= chords; ++k) {
            const Point next = map.apply(piece.getPointAtParam(start + sweep * k / chords));
            parts.push_back(linePart(piece, previous, next));
            previous = next;
        }
        break;
    }
    case EntityType::LwPolyline:
    case EntityType::Polyline2d:
    case EntityType::Polyline3d: {
        // The segments are lines and arcs only, so this goes one call deeper and no further, and
        // the nesting depth is passed on unchanged.
        std::vector<std::unique_ptr<Entity>> segments;
        explodePolyline(piece, segments);
        for (const std::unique_ptr<Entity>& segment : segments)
            appendPlacedPiece(*segment, map, database, depth, parts);
        break;
    }
    case EntityType::BlockReference: {
        // The depth limit ends the recursion for blocks that insert themselves, directly or
        // through others. Beyond it, without a database or for an unknown name, the reference
        // leaves nothing.
        const BlockRecord* block = database && depth < maxPictureNesting
            ? database->findBlockByName(piece.blockName)
            : nullptr;
        // The reference's own map applies first, from its block into the enclosing one, and then
        // the map of the enclosing block.
        if (block)
            appendPlacedBlock(*block, map * piece.blockTransform(block->origin, 0, 0), database,
                depth + 1, parts);
        break;
    }
    default:
        break;
    }
}

void appendPlacedBlock(const BlockRecord& block, const Affine& map, const Database* database,
    int depth, std::vector<std::unique_ptr<Entity>>& parts)
{
    for (const std::unique_ptr<Entity>& piece : block.entities)
        appendPlacedPiece(*piece, map, database, depth, parts);
}

// A filled hatch as 2D solids of three corners, a pattern hatch as the lines of its pattern.
int explodeHatch(const Entity& hatch, std::vector<std::unique_ptr<Entity>>& parts)
{
    if (hatch.hatch.solidFill) {
        std::vector<Point> points;
        std::vector<std::vector<int>> triangles;
        // Nothing has been appended at this point, so a failure leaves the caller's list
        // unchanged.
        if (!meshFill(hatch.hatch, points, triangles))
            return eNotApplicable;
        for (const std::vector<int>& t : triangles) {
            auto solid = part(hatch, EntityType::Solid, "SOLID", "AcDbSolid");
            solid->normal = hatch.normal;
            // The mesh points are in the hatch's object coordinates and are stored so beside its
            // normal; only the shape is converted. The third corner is repeated because a 2D solid
            // stores four.
            solid->points = {points[size_t(t[0])], points[size_t(t[1])], points[size_t(t[2])],
                points[size_t(t[2])]};
            for (const Point& p : solid->points)
                solid->shape.points.push_back(ocsToWcs(p, hatch.normal));
            parts.push_back(std::move(solid));
        }
        return eOk;
    }
    // A hatch that has pattern lines returns eOk even when clipping leaves no segment of them.
    if (hatch.hatch.pattern.empty())
        return eNotApplicable;
    std::vector<std::pair<Point, Point>> segments;
    patternSegments(hatch.hatch, segments);
    for (const auto& [a, b] : segments)
        parts.push_back(linePart(hatch, ocsToWcs(a, hatch.normal), ocsToWcs(b, hatch.normal)));
    return eOk;
}

// A 2D polyline per loop and, for a filled multi-polygon, one polyface mesh of its fill.
int explodeMPolygon(const Entity& polygon, std::vector<std::unique_ptr<Entity>>& parts)
{
    for (const HatchLoop& loop : polygon.hatch.loops) {
        std::vector<Point> vertices = loop.vertices;
        std::vector<double> bulges = loop.bulges;
        // An edge loop is flattened to chords by ring(), so its bulges are all zero. A polyline
        // loop keeps its bulges and with them its true arcs.
        if (!loop.isPolyline()) {
            vertices = loop.ring();
            bulges.assign(vertices.size(), 0.0);
        }
        if (vertices.size() < 2)
            continue;
        auto polyline = part(polygon, EntityType::Polyline2d, "POLYLINE", "AcDb2dPolyline");
        polyline->normal = polygon.normal;
        polyline->points = vertices;
        polyline->bulges = bulges;
        polyline->closed = true;
        polyline->shape.addPolyline(vertices, bulges, true, polygon.normal);
        parts.push_back(std::move(polyline));
    }
    if (!polygon.hatch.solidFill)
        return eOk;
    std::vector<Point> points;
    std::vector<std::vector<int>> triangles;
    // The outlines are already in the list, so a fill that cannot be meshed is left out and the
    // result is still eOk, unlike for a hatch.
    if (!meshFill(polygon.hatch, points, triangles))
        return eOk;
    // The triangles index the mesh points directly, so the points must be converted one for one
    // and in the same order. They are stored in world coordinates, and the normal stays at its
    // default.
    auto mesh = part(polygon, EntityType::PolyFaceMesh, "POLYLINE", "AcDbPolyFaceMesh");
    for (const Point& p : points)
        mesh->points.push_back(ocsToWcs(p, polygon.normal));
    mesh->faces = triangles;
    mesh->shape.points = mesh->points;
    parts.push_back(std::move(mesh));
    return eOk;
}

// The 2D solid of an arrowhead's three corners.
std::unique_ptr<Entity> arrowheadPart(const Entity& whole, const std::vector<Point>& corners)
{
    auto solid = part(whole, EntityType::Solid, "SOLID", "AcDbSolid");
    solid->normal = whole.normal;
    solid->points = corners;
    solid->points.push_back(corners.back());
    for (const Point& p : solid->points)
        solid->shape.points.push_back(ocsToWcs(p, whole.normal));
    return solid;
}

// The arrowheads of a leader or multileader drawn by a block of their own, one at the tip of
// each leader line.
void appendArrowBlocks(
    const Entity& leader, const Database* database, std::vector<std::unique_ptr<Entity>>& parts)
{
    // Arrow blocks are referenced by handle, unlike the blocks of dimensions and block references,
    // which are found by name. Without a database, a handle or a matching block nothing is added,
    // and the leader still explodes into its other parts.
    const BlockRecord* arrow = database && !leader.arrowBlockHandle.isEmpty()
        ? database->findBlock(leader.arrowBlockHandle)
        : nullptr;
    if (!arrow)
        return;
    for (const auto& [tip, from] : leader.arrowTips())
        appendPlacedBlock(
            *arrow, leader.arrowBlockTransform(arrow->origin, tip, from), database, 0, parts);
}

void explodeLeader(
    const Entity& leader, const Database* database, std::vector<std::unique_ptr<Entity>>& parts)
{
    // Comparing i + 1 with the size, rather than i with the size less one, keeps the unsigned
    // arithmetic right for a leader without points.
    for (size_t i = 0; i + 1 < leader.points.size(); ++i)
        parts.push_back(linePart(leader, leader.points[i], leader.points[i + 1]));
    for (const std::vector<Point>& corners : leader.arrowheads)
        parts.push_back(arrowheadPart(leader, corners));
    appendArrowBlocks(leader, database, parts);
}

void explodeMLeader(
    const Entity& leader, const Database* database, std::vector<std::unique_ptr<Entity>>& parts)
{
    for (const std::vector<Point>& line : leader.leaderLines) {
        auto polyline = part(leader, EntityType::Polyline2d, "POLYLINE", "AcDb2dPolyline");
        // The vertices go in as world coordinates, which suits the default normal that part()
        // leaves; setting the leader's normal here would have them converted a second time.
        polyline->points = line;
        polyline->bulges.assign(line.size(), 0.0);
        polyline->shape.points = line;
        parts.push_back(std::move(polyline));
    }
    // The landings are a flat list of start and end pairs, hence the step of two; a point left
    // over at the end is ignored.
    for (size_t i = 0; i + 1 < leader.landings.size(); i += 2)
        parts.push_back(linePart(leader, leader.landings[i], leader.landings[i + 1]));
    if (!leader.text.isEmpty()) {
        // The text stays one multi-line text with its formatting codes, which a further explode
        // splits into single lines.
        auto text = part(leader, EntityType::MText, "MTEXT", "AcDbMText");
        text->text = leader.text;
        text->insertion = leader.insertion;
        text->height = leader.height;
        text->rotation = leader.rotation;
        text->direction = leader.direction;
        text->attachment = leader.attachment;
        text->normal = leader.normal;
        parts.push_back(std::move(text));
    }
    for (const std::vector<Point>& corners : leader.arrowheads)
        parts.push_back(arrowheadPart(leader, corners));
    appendArrowBlocks(leader, database, parts);
}

} // namespace

// The return value alone tells whether a code was found. Underline and its like return 3 with
// nothing appended, whereas 0 means that the caller must keep the percent sign itself.
int decodeSpecialCharacter(const QString& text, int at, QString& decoded)
{
    if (at + 2 >= text.size() || text.at(at) != QLatin1Char('%')
        || text.at(at + 1) != QLatin1Char('%'))
        return 0;
    const QChar code = text.at(at + 2).toLower();
    switch (code.toLatin1()) {
    case 'd':
        decoded += QChar(0x00b0);
        return 3;
    case 'c':
        decoded += QChar(0x00d8);
        return 3;
    case 'p':
        decoded += QChar(0x00b1);
        return 3;
    case '%':
        decoded += QLatin1Char('%');
        return 3;
    case 'u':
    case 'o':
    case 'k':
        return 3;
    default:
        break;
    }
    // "%%065" gives the character of code 65, "A", and uses five characters. "%%000" is not
    // decoded and stays in the text, so that no null character gets into the string.
    if (at + 4 < text.size() && code.isDigit() && text.at(at + 3).isDigit()
        && text.at(at + 4).isDigit()) {
        const int value = basic::plainInteger(text.midRef(at + 2, 3));
        if (value > 0) {
            decoded += QChar(value);
            return 5;
        }
    }
    return 0;
}

QString decodeSpecialCharacters(const QString& text)
{
    if (!text.contains(QLatin1String("%%")))
        return text;
    QString decoded;
    // No code decodes to more than one character, so the result never outgrows the source and this
    // room suffices.
    decoded.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const int used = decodeSpecialCharacter(text, i, decoded);
        // In "45%%d" the code starts at 2 and uses 3, so i becomes 4 and the loop ends with the
        // degree sign appended after "45".
        if (used > 0)
            i += used - 1;
        else
            decoded += text.at(i);
    }
    return decoded;
}

// Parts are appended and the list is never cleared, so a caller may gather several entities in one
// list. The kinds that need blocks get the database passed on.
int Entity::explode(std::vector<std::unique_ptr<Entity>>& parts, const Database* database) const
{
    switch (type) {
    case EntityType::Dimension: {
        // A dimension has no other source of geometry than its picture block, so without a
        // database or the block it cannot be exploded.
        const BlockRecord* block = database ? database->findBlockByName(blockName) : nullptr;
        if (!block)
            return eNotApplicable;
        // Arrowheads drawn as blocks come as the lines and solids of their blocks.
        for (const std::unique_ptr<Entity>& piece : block->entities) {
            // Simple pieces are copied whole, so arcs and texts survive as such; only block
            // references are flattened into lines and solids. Pieces of other kinds are left out.
            if (std::unique_ptr<Entity> moved = movedPiece(*piece, insertion))
                parts.push_back(std::move(moved));
            else if (piece->type == EntityType::BlockReference)
                appendPlacedPiece(*piece, Affine::translation(insertion), database, 0, parts);
        }
        return eOk;
    }
    case EntityType::LwPolyline:
    case EntityType::Polyline2d:
    case EntityType::Polyline3d:
        explodePolyline(*this, parts);
        return eOk;
    case EntityType::PolyFaceMesh:
        explodePolyFaceMesh(*this, parts);
        return eOk;
    case EntityType::Mline:
        explodeMline(*this, parts);
        return eOk;
    case EntityType::Solid:
    case EntityType::Trace: {
        // The corners of a 2D solid run 1, 2, 4, 3 around its outline.
        if (points.size() < 3)
            return eNotApplicable;
        std::vector<Point> corners;
        for (const Point& p : points)
            corners.push_back(ocsToWcs(p, normal));
        // Swapping the last two turns 1, 2, 4, 3 into the order around the outline that a 3D face
        // expects; without it the face would cross itself like a bow tie. Three corners need no
        // swap, and facePart adds the fourth.
        if (corners.size() == 4)
            std::swap(corners[2], corners[3]);
        parts.push_back(facePart(*this, corners));
        return eOk;
    }
    case EntityType::MText:
        explodeMText(*this, parts);
        return eOk;
    case EntityType::Hatch:
        return explodeHatch(*this, parts);
    case EntityType::Leader:
        explodeLeader(*this, database, parts);
        return eOk;
    case EntityType::MLeader:
        explodeMLeader(*this, database, parts);
        return eOk;
    case EntityType::MPolygon:
        return explodeMPolygon(*this, parts);
    case EntityType::Proxy:
        return explodeProxy(*this, database, parts);
    case EntityType::SubDMesh: {
        auto mesh = part(*this, EntityType::PolyFaceMesh, "POLYLINE", "AcDbPolyFaceMesh");
        // The faces hold indices into the points, so both are copied together and in unchanged
        // order.
        mesh->points = points;
        mesh->faces = faces;
        mesh->shape.points = points;
        parts.push_back(std::move(mesh));
        return eOk;
    }
    default:
        return eNotApplicable;
    }
}

} // namespace drawing
