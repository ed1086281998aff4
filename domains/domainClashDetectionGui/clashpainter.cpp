/*
 * Collects drawable geometry from clash results and sends it to the render backend as batches of
 * lines and triangles. addResult copies the lines, boxes, contact triangles and clearance boxes of
 * a result into the painter's containers, and paintGL only reads those containers. The colour is
 * taken from the result's status while adding, so a later change of status shows only after reset
 * and a new addResult. Lines and boxes are grouped by colour, which lets each colour be drawn as
 * one batch.
 */
#include "clashpainter.h"

#include <domainClashDetection/clashdetectionelements.h>

#include <domainQA/resultstatus.h>

#include <xqtglData/renderbackend.h>

#include <basic/color.h>

#include <QColor>

namespace domainClashDetectionGL {

namespace {

using domainClashDetection::ClashDetectionResultItem;
using geometry3D::Point;

void addPoint(xqtgl::RenderBackend& backend, xqtgl::RenderCommands& commands, const Point& p)
{
    backend.addVertex(
        commands, {float(p.x), float(p.y), float(p.z)}, {0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
}

void addEdge(
    xqtgl::RenderBackend& backend, xqtgl::RenderCommands& commands, const Point& a, const Point& b)
{
    addPoint(backend, commands, a);
    addPoint(backend, commands, b);
}

// The twelve edges of a box whose corners run 0..3 at the bottom and 4..7 above them.
template <class Corners>
void addBoxEdges(
    xqtgl::RenderBackend& backend, xqtgl::RenderCommands& commands, const Corners& corners)
{
    // The loop below indexes corners 0 to 7, so a box with another number of corners is not drawn.
    if (corners.size() != 8)
        return;
    // Each round adds a bottom edge, the top edge above it and the upright between them. For i = 3
    // the modulo closes the rings: 3-0, 7-4 and 3-7. Four rounds of three make the twelve edges.
    for (int i = 0; i < 4; ++i) {
        addEdge(backend, commands, corners[i], corners[(i + 1) % 4]);
        addEdge(backend, commands, corners[i + 4], corners[(i + 1) % 4 + 4]);
        addEdge(backend, commands, corners[i], corners[i + 4]);
    }
}

basic::Color4 toColour(const QString& name, float alpha)
{
    const QColor colour(name);
    return basic::Color4(
        float(colour.redF()), float(colour.greenF()), float(colour.blueF()), alpha);
}

} // namespace

// The hashes hold plain pointers to lists the painter allocated, and QHash does not delete what
// its pointers refer to.
Painter::~Painter()
{
    clearGeometry();
}

void Painter::addResult(ClashDetectionResultItem* result)
{
    // Since clearGeometry leaves m_results as it is, a result added again after it is still turned
    // away here; only reset makes it addable again.
    if (!result || m_results.contains(result))
        return;
    m_results.insert(result);
    const QList<geometry3D::Line>& lines = result->getLines();
    if (!lines.isEmpty()) {
        const QString colour = domainQA::getResultStatusColor(result->status).name();
        // A colour not met before gets a null entry from operator[]. The reference to the pointer
        // then puts the new list into the hash itself.
        QList<geometry3D::Line>*& list = m_lines[colour];
        if (!list)
            list = new QList<geometry3D::Line>;
        list->append(lines);
        geometry3D::BoundingBox box = geometry3D::BoundingBox::fromSegments(
            QVector<geometry3D::Line>(lines.begin(), lines.end()));
        box.enlarge(0.25);
        QList<geometry3D::BoundingBox>*& boxes = m_boxes[colour];
        if (!boxes)
            boxes = new QList<geometry3D::BoundingBox>;
        boxes->append(box);
    }
    const geometry3D::Mesh& faces = result->getContactFaces();
    for (const geometry3D::IndexTriangle& triangle : faces.triangles) {
        const int count = faces.points.size();
        // A triangle with an index outside the point list is skipped and the others are kept: with
        // 4 points, valid indices are 0 to 3.
        if (triangle.a < 0 || triangle.b < 0 || triangle.c < 0 || triangle.a >= count
            || triangle.b >= count || triangle.c >= count)
            continue;
        m_contactTriangles.append({faces.points.at(triangle.a), faces.points.at(triangle.b),
            faces.points.at(triangle.c)});
    }
    // Contact faces and clearance boxes are taken even when the result has no intersection lines.
    m_clearanceBoxes.append(result->getClearanceSpaces());
}

void Painter::clearGeometry()
{
    // qDeleteAll frees the lists but leaves the dangling pointers in the hash, so clear has to
    // follow at once.
    qDeleteAll(m_lines);
    m_lines.clear();
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_contactTriangles.clear();
    m_clearanceBoxes.clear();
}

void Painter::reset()
{
    m_results.clear();
    clearGeometry();
}

void Painter::paintGL(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions*)
{
    xqtgl::RenderBackend* backend = xqtgl::RenderBackend::instance();
    if (!commands || !backend)
        return;
    for (auto it = m_lines.cbegin(); it != m_lines.cend(); ++it) {
        backend->beginLines(*commands, toColour(it.key(), 1.0f), 4.0f);
        for (const geometry3D::Line& line : qAsConst(*it.value()))
            addEdge(*backend, *commands, line.p1, line.p2);
        backend->endBatch(*commands);
    }
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        backend->beginLines(*commands, toColour(it.key(), 1.0f), 1.0f);
        for (const geometry3D::BoundingBox& box : qAsConst(*it.value()))
            addBoxEdges(*backend, *commands, box.corners());
        backend->endBatch(*commands);
    }
    if (!m_contactTriangles.isEmpty()) {
        backend->beginTriangles(*commands, basic::Color4(1.0f, 0.0f, 1.0f, 0.6f));
        for (const Triangle& triangle : qAsConst(m_contactTriangles)) {
            for (const Point& corner : triangle)
                addPoint(*backend, *commands, corner);
        }
        backend->endBatch(*commands);
    }
    if (!m_clearanceBoxes.isEmpty()) {
        backend->beginLines(*commands, basic::Color4(0.0f, 0.8f, 0.2f, 1.0f), 2.0f);
        for (const geometry3D::OBB& box : qAsConst(m_clearanceBoxes))
            addBoxEdges(*backend, *commands, box.corners());
        backend->endBatch(*commands);
    }
}

void Painter::paintGLFast(xqtgl::RenderCommands* commands, xqtgl::xQGLWidgetOptions* options)
{
    paintGL(commands, options);
}

} // namespace domainClashDetectionGL
