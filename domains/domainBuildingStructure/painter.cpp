/*
 * Turns the geometry of a project's visible building-structure elements into batches of coloured
 * points, lines and triangles for the render backend. Both painters take a sorted list from
 * visibleElements() on each paint and keep no geometry between frames, so every paint reads the
 * project anew. Painter gathers vertices by kind into two GeometryLists, one for selected and one
 * for other elements, and emits one batch per kind and list. PainterUnderlay ignores the selection
 * and emits separate batches for each element. Both end in emitBatch().
 */
#include "painter.h"

#include "buildingstructureelement.h"
#include "buildingstructureproject.h"

#include <domainGeometry3D/objectalignment.h>

#include <xqtglData/renderbackend.h>

#include <basic/color.h>

#include <algorithm>

namespace domainBuildingStructureGL {

namespace {

using domainBuildingStructure::BuildingStructureElement;
using geometry3D::Point;

// The vertices of one frame's geometry, by kind.
struct GeometryLists
{
    // The lists for lines, polylines, boxes and alignments hold two entries per segment, so a
    // corner shared by two segments is stored twice. The faces list holds three entries per
    // triangle, the two point lists one entry per point.
    QVector<Point> lines;
    QVector<Point> points;
    QVector<Point> faces;
    QVector<Point> polylines;
    QVector<Point> referencePoints;
    QVector<Point> boxes;
    QVector<Point> alignments;
};

// The visible building-structure elements of the project, by identifier so that the batches
// come out the same in every frame.
QList<BuildingStructureElement*> visibleElements(
    domainBuildingStructure::BuildingStructureProject& project)
{
    QSet<model::Element*> visible;
    project.getVisibleObjects(visible);
    QList<BuildingStructureElement*> elements;
    for (model::Element* object : qAsConst(visible)) {
        // Visible objects of other classes fail the cast and are left out.
        if (auto* element = dynamic_cast<BuildingStructureElement*>(object))
            elements.append(element);
    }
    std::sort(elements.begin(), elements.end(),
        [](const BuildingStructureElement* a, const BuildingStructureElement* b) {
            return a->getID() < b->getID();
        });
    return elements;
}

void appendSegment(QVector<Point>& vertices, const Point& from, const Point& to)
{
    vertices.append(from);
    vertices.append(to);
}

// Adds the 12 edges of the box as 24 vertices: four around the bottom, four around the top and
// four uprights. The corners must stay in order around the rectangle, because neighbours in the
// array are joined by an edge.
void appendBox(QVector<Point>& vertices, const geometry3D::BoundingBox& box)
{
    const Point corners[4] = {{box.minX, box.minY, 0.0}, {box.maxX, box.minY, 0.0},
        {box.maxX, box.maxY, 0.0}, {box.minX, box.maxY, 0.0}};
    // Takes only x and y from the corner; the 0.0 stored there as height is not used.
    auto at = [&](int corner, double z) { return Point(corners[corner].x, corners[corner].y, z); };
    for (double z : {box.minZ, box.maxZ}) {
        // The modulo closes the ring: for i = 3 the segment runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i)
            appendSegment(vertices, at(i, z), at((i + 1) % 4, z));
    }
    for (int i = 0; i < 4; ++i)
        appendSegment(vertices, at(i, box.minZ), at(i, box.maxZ));
}

// The polyline is a list of indices into the alignment's vertices: 4, 7, 9 gives the segments 4 to
// 7 and 7 to 9. If vertex 7 is missing, both segments are dropped and the gap is not bridged.
// Fewer than two indices give nothing.
void appendAlignment(QVector<Point>& vertices, const domainGeometry3D::ObjectAlignment& alignment)
{
    const QVector<quint32>& indices = alignment.getPolyline();
    for (int i = 0; i + 1 < indices.size(); ++i) {
        const Point* from = alignment.getVertex(int(indices[i]));
        const Point* to = alignment.getVertex(int(indices[i + 1]));
        if (from && to)
            appendSegment(vertices, *from, *to);
    }
}

// The checks are independent of each other, so one element can add to several lists, and a kind it
// answers null for adds nothing.
void collectGeometry(BuildingStructureElement& element, GeometryLists& lists)
{
    if (const Point* reference = element.getReferencePoint())
        lists.referencePoints.append(*reference);
    if (const geometry3D::Line* line = element.getLine())
        appendSegment(lists.lines, line->p1, line->p2);
    if (const Point* point = element.getPoint())
        lists.points.append(*point);
    if (const geometry3D::Mesh* face = element.getFace()) {
        for (const geometry3D::IndexTriangle& triangle : face->triangles) {
            // Triangles are written out in full, so two that share an edge repeat its points. An
            // index outside the list yields a default point from value(), which keeps three
            // vertices per triangle.
            for (int index : {triangle.a, triangle.b, triangle.c})
                lists.faces.append(face->points.value(index));
        }
    }
    if (const geometry3D::Polyline* polyline = element.getPolyline()) {
        // The polyline stays open: four points give three segments, and the last point is not
        // joined to the first.
        for (int i = 0; i + 1 < polyline->points.size(); ++i)
            appendSegment(lists.polylines, polyline->points[i], polyline->points[i + 1]);
    }
    if (const geometry3D::BoundingBox* box = element.getBoundingBox())
        appendBox(lists.boxes, *box);
    if (const domainGeometry3D::ObjectAlignment* alignment = element.getAlignment())
        appendAlignment(lists.alignments, *alignment);
}

enum class Primitive { Points, Lines, Triangles };

// Opens one batch and closes it again, also for an empty vertex list. The size reaches points and
// lines only; for triangles it is ignored, and the callers pass 0.0.
void emitBatch(xqtgl::RenderBackend& backend, xqtgl::RenderCommands& commands, Primitive primitive,
    const basic::Color4& colour, float size, const QVector<Point>& vertices)
{
    switch (primitive) {
    case Primitive::Points:
        backend.beginPoints(commands, colour, size);
        break;
    case Primitive::Lines:
        backend.beginLines(commands, colour, size);
        break;
    case Primitive::Triangles:
        backend.beginTriangles(commands, colour);
        break;
    }
    for (const Point& vertex : vertices) {
        // The double coordinates are narrowed to float only here; the collecting steps keep full
        // precision.
        backend.addVertex(commands, {float(vertex.x), float(vertex.y), float(vertex.z)},
            {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    }
    backend.endBatch(commands);
}

} // namespace

ProjectPainter::~ProjectPainter() = default;

void ProjectPainter::paintGLFast(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options)
{
    paintGL(commands, options);
}

Painter::~Painter() = default;

void Painter::paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions*)
{
    xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
    if (!getProject() || !commands || !backend)
        return;
    GeometryLists plain;
    GeometryLists selected;
    // A positive answer of isSelected() sends all geometry of the element to the selected lists,
    // so no element is split between its normal colours and yellow.
    for (BuildingStructureElement* element : visibleElements(*getProject()))
        collectGeometry(*element, getProject()->isSelected(element) > 0 ? selected : plain);

    auto batch = [&](Primitive primitive, const basic::Color4& colour, float size,
                     const QVector<Point>& vertices) {
        emitBatch(*backend, *commands, primitive, colour, size, vertices);
    };
    batch(Primitive::Lines, {0.78f, 0.39f, 0.78f, 1.0f}, 5.0f, plain.lines);
    batch(Primitive::Points, {0.0f, 0.0f, 0.78f, 1.0f}, 10.0f, plain.points);
    batch(Primitive::Triangles, {0.0f, 0.0f, 0.78f, 1.0f}, 0.0f, plain.faces);
    batch(Primitive::Lines, {0.78f, 0.39f, 0.39f, 1.0f}, 5.0f, plain.polylines);
    batch(Primitive::Points, {0.04f, 0.66f, 1.0f, 1.0f}, 10.0f, plain.referencePoints);
    batch(Primitive::Lines, {0.29f, 0.66f, 0.29f, 1.0f}, 3.0f, plain.boxes);
    batch(Primitive::Lines, {0.68f, 0.66f, 0.29f, 1.0f}, 3.0f, plain.alignments);
    const basic::Color4 yellow(1.0f, 1.0f, 0.0f, 1.0f);
    // The selected batches follow all plain ones in the command list. Selected lines and polylines
    // get size 3 instead of 5, while points keep 10.
    batch(Primitive::Points, yellow, 10.0f, selected.referencePoints);
    batch(Primitive::Points, yellow, 10.0f, selected.points);
    batch(Primitive::Lines, yellow, 3.0f, selected.lines);
    batch(Primitive::Triangles, yellow, 0.0f, selected.faces);
    batch(Primitive::Lines, yellow, 3.0f, selected.polylines);
    batch(Primitive::Lines, yellow, 3.0f, selected.boxes);
    batch(Primitive::Lines, yellow, 3.0f, selected.alignments);
}

PainterUnderlay::~PainterUnderlay() = default;

void PainterUnderlay::paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions*)
{
    xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
    if (!getProject() || !commands || !backend)
        return;
    const QList<BuildingStructureElement*> elements = visibleElements(*getProject());
    auto emitLines = [&](const basic::Color4& colour, const QList<geometry3D::Line>& lines) {
        QVector<Point> vertices;
        for (const geometry3D::Line& line : lines)
            appendSegment(vertices, line.p1, line.p2);
        emitBatch(*backend, *commands, Primitive::Lines, colour, 1.0f, vertices);
    };
    // Two loops rather than one, so that the plan lines of an element also come after the bounding
    // lines of its neighbours.
    for (BuildingStructureElement* element : elements)
        emitLines({0.31f, 0.47f, 1.0f, 1.0f}, element->getBoundingLineList());
    for (BuildingStructureElement* element : elements)
        emitLines({0.78f, 0.78f, 0.78f, 1.0f}, element->getLineList());
}

} // namespace domainBuildingStructureGL
