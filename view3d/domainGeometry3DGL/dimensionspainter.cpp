/*
 * Measures the boxes around the selected geometry and draws their edge lengths over the view.
 * Measuring and drawing are separate: onSelectionChanged() collects the vertices and stores the
 * boxes, while paint() asks dimensions() to derive the lines from the stored boxes and projects
 * them to the screen on every call. Camera changes therefore need no new measurement, and a
 * changed vertex shows only after the next selection signal.
 */
#include "dimensionspainter.h"

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <geometry/planetests.h>

#include <QApplication>
#include <QPainter>
#include <QSet>

#include <algorithm>

namespace domainGeometry3DGL {

namespace {

// The unit vector of v, or the zero vector for a zero v.
geometry3D::Point unitOrZero(const geometry3D::Point& v)
{
    const double length = v.length();
    // Coinciding corners, as in a flat box, would otherwise divide by zero. The zero vector means
    // no push in that direction, and ticks of no length.
    return length > 0.0 ? v / length : geometry3D::Point();
}

// The dimension of the edge from p to q, pushed away from r and from s.
DimensionsPainter::Dimension makeDimension(geometry3D::Point p, geometry3D::Point q,
    const geometry3D::Point& r, const geometry3D::Point& s)
{
    // For p (0,0,0), q (4,0,0), r (0,3,0) and s (0,0,2) the pushes are (0,-1,0) and (0,0,-1). The
    // ends move to (0,-1,-1) and (4,-1,-1), and the line runs from x = -0.2 to 4.2, while the
    // length stays 4. Both pushes must be computed before p is moved.
    DimensionsPainter::Dimension dimension;
    dimension.length = (q - p).length();
    const geometry3D::Point u = unitOrZero(p - r);
    const geometry3D::Point v = unitOrZero(p - s);
    p = p + u + v;
    q = q + u + v;
    for (const geometry3D::Point& end : {p, q}) {
        dimension.ticks.append({end + u * 0.2, end - u * 0.2});
        dimension.ticks.append({end + v * 0.2, end - v * 0.2});
    }
    const geometry3D::Point overshoot = (q - p) * 0.05;
    dimension.from = p - overshoot;
    dimension.to = q + overshoot;
    return dimension;
}

// The x, y and z dimensions of a box with the corners numbered as BoundingBox::corner.
void appendBoxDimensions(
    const QVector<geometry3D::Point>& c, QList<DimensionsPainter::Dimension>& dimensions)
{
    if (c.size() < 8)
        return;
    // The first two corners are the measured edge, the last two are neighbours of its first corner
    // from which the line is pushed away. Edge 0-1, for example, moves off corners 3 and 4.
    dimensions.append(makeDimension(c[0], c[1], c[3], c[4]));
    dimensions.append(makeDimension(c[3], c[0], c[2], c[7]));
    dimensions.append(makeDimension(c[3], c[7], c[2], c[0]));
}

} // namespace

DimensionsPainter::DimensionsPainter(
    domainGeometry3D::Project* project, bool showBox, bool showOrientedBox, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_showBox(showBox)
    , m_showOrientedBox(showOrientedBox)
{
    // Without a view at this moment no connection is made, and the boxes stay as measured below.
    if (xqtgl::xQGLWidget* view = m_project ? m_project->getView() : nullptr)
        connect(view, &xqtgl::xQGLWidget::selectionFinished, this,
            &DimensionsPainter::onSelectionChanged);
    // The signal tells only of later changes, so a selection that already exists is measured here.
    onSelectionChanged();
}

DimensionsPainter::~DimensionsPainter() = default;

void DimensionsPainter::onSelectionChanged()
{
    if (!m_project)
        return;
    QSet<model::Element*> selected;
    m_project->getSelectedObjects(selected);
    if (selected.isEmpty())
        return;
    // By identifier, so that the oriented-box search sees the points in a fixed order.
    QList<model::Element*> elements = selected.values();
    std::sort(elements.begin(), elements.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });

    // A container contributes the vertices collected from it; an element of neither kind adds
    // nothing.
    QList<geometry3D::Point*> vertices;
    for (model::Element* element : qAsConst(elements)) {
        if (auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element))
            vertices.append(geometric->getVertexList());
        else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(element))
            domainGeometry3D::collectVertices(container, vertices);
    }
    QVector<geometry3D::Point> points;
    points.reserve(vertices.size());
    for (const geometry3D::Point* vertex : qAsConst(vertices))
        points.append(*vertex);

    if (m_showBox) {
        // extend() only enlarges the box, so without the reset it would still span the earlier
        // selection.
        m_box.reset();
        for (const geometry3D::Point& point : qAsConst(points))
            m_box.extend(point);
    }
    if (m_showOrientedBox)
        m_orientedBox = geometry3D::OBB::fromPoints(points, m_tolerance);
}

QList<DimensionsPainter::Dimension> DimensionsPainter::dimensions() const
{
    QList<Dimension> dimensions;
    if (m_showBox && m_box.isValid()) {
        QVector<geometry3D::Point> corners;
        for (int i = 0; i < 8; ++i)
            corners.append(m_box.corner(i));
        appendBoxDimensions(corners, dimensions);
    }
    // The edges are picked by corner index, so both kinds of box must number their corners alike.
    if (m_showOrientedBox && m_orientedBox.isValid())
        appendBoxDimensions(m_orientedBox.corners(), dimensions);
    return dimensions;
}

QString DimensionsPainter::labelText(double length, int decimals)
{
    // Trailing zeros are kept: 2.5 with two decimals gives 2.50.
    return QStringLiteral("%1").arg(length, 0, 'f', decimals);
}

void DimensionsPainter::paint(xqtgl::xQGLWidget* widget, QPainter* painter)
{
    if (!widget || !painter)
        return;
    const int decimals = widget->getOptions().decimalPlaces();
    QFont font = QApplication::font();
    font.setPointSize(14);
    for (const Dimension& dimension : dimensions()) {
        painter->setPen(QPen(Qt::black, 2));
        for (const auto& tick : dimension.ticks)
            painter->drawLine(
                widget->worldToScreen(tick.first), widget->worldToScreen(tick.second));
        const QPoint a = widget->worldToScreen(dimension.from);
        const QPoint b = widget->worldToScreen(dimension.to);
        painter->drawLine(a, b);

        // The shift and rotation serve this label only. Without the restore below, the next
        // dimension would be drawn in the turned coordinates.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        const geometry2D::LineSegment segment(
            geometry2D::Point(a.x(), a.y()), geometry2D::Point(b.x(), b.y()));
        // The label is centred over the projected line, so this is its length in pixels: from
        // (100, 100) to (160, 180) it is 100. The text rectangle starts at the line's first end
        // and is 30 pixels high.
        const int length = int(QLineF(a, b).length());
        painter->translate(a);
        painter->rotate(segment.angleDegrees());
        painter->setFont(font);
        painter->drawText(QRect(0, -30, length, 30), Qt::AlignHCenter | Qt::AlignTop,
            labelText(dimension.length, decimals));
        painter->restore();
    }
}

} // namespace domainGeometry3DGL
