#include "xqglwidget.h"

#include <xqtglData/scenegraphinterface.h>

#include <QDebug>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace xqtgl {

namespace {

using geometry3D::BoundingBox;
using geometry3D::Point;

constexpr double zoomInFactor = 0.3;
constexpr double orthographicZoomOutFactor = 1.0 / zoomInFactor;
// Moves the eye back to 1.42857 times its distance, undoing a zoom in to five digits.
constexpr double perspectiveZoomOutFactor = -0.42857;
// Boxes wider than this in x or y are cut to it before they are fitted.
constexpr double largestFittedExtent = 20000.0;
// The fitted corners lie this share of the box's extent inside the box.
constexpr double fitMargin = 0.05;
constexpr double smallestFittedOrthoHeight = 1.0;
// The camera takes no eye closer than this to its point of interest.
constexpr double closestEyeDistance = 0.01;
// The distance of the diagonal views' eyes beyond the corners of the scene box.
constexpr double diagonalViewOffset = 10.0;
// How far zoomTopView places the point of interest below (or above) the eye.
constexpr double topViewDistance = 10.0;

// The corners of the box moved inwards by the margin, z low before z high, then x, then y.
QVector<Point> shrunkCorners(const BoundingBox& box)
{
    const Point low = box.minPoint();
    const Point extent = Point(box.maxX, box.maxY, box.maxZ) - low;
    const Point inner = low + extent * fitMargin;
    const Point outer = low + extent * (1.0 - fitMargin);
    QVector<Point> corners;
    for (const double z : {inner.z, outer.z})
        for (const double x : {inner.x, outer.x})
            for (const double y : {inner.y, outer.y})
                corners.append(Point(x, y, z));
    return corners;
}

} // namespace

void xQGLWidget::zoomBoundingBox(const geometry3D::BoundingBox& box)
{
    BoundingBox capped = box;
    if (capped.maxX - capped.minX > largestFittedExtent
        || capped.maxY - capped.minY > largestFittedExtent) {
        qDebug("<%s> Large extends!", Q_FUNC_INFO);
        capped.maxX = capped.minX + std::min(capped.maxX - capped.minX, largestFittedExtent);
        capped.maxY = capped.minY + std::min(capped.maxY - capped.minY, largestFittedExtent);
    }
    const Point centre = capped.center();

    xQGLCamera camera(m_camera);
    const Point view = camera.getDirection();
    const Point unitView = view / view.length();
    const Point start = centre - view;
    const double tangent = std::tan(camera.getAngle() * M_PI / 360.0);

    const QVector<Point> corners = shrunkCorners(capped);
    Point eye;
    double farthestBack = 0.0;
    double orthoHeight = smallestFittedOrthoHeight;
    for (int i = 0; i < corners.size(); ++i) {
        const Point foot = geometry3D::closestPointOnLine(corners.at(i), start, centre);
        const double offset = (corners.at(i) - foot).length();
        const Point candidate = foot - unitView * (offset / tangent);
        const double back = (candidate - start).dot(unitView);
        if (i == 0 || back < farthestBack) {
            farthestBack = back;
            eye = candidate;
        }
        orthoHeight = std::max(orthoHeight, corners.at(i).distanceToLine(start, centre));
    }

    // A box that would bring the eye onto its centre (a point) is seen from where the least
    // orthographic height would show it: the camera would keep its former point of interest
    // and look back at it from the box.
    if ((eye - centre).length() < closestEyeDistance)
        eye = centre - unitView * (smallestFittedOrthoHeight / tangent);
    camera.setEye(eye);
    camera.setPointOfInterest(centre);
    if (camera.isOrthographic())
        camera.setOrthoHeight(orthoHeight);
    m_camera = camera;
}

void xQGLWidget::view_X()
{
    viewAlongAxis(Point(-1.0, 0.0, 0.0));
}

void xQGLWidget::view_negX()
{
    viewAlongAxis(Point(1.0, 0.0, 0.0));
}

void xQGLWidget::view_Y()
{
    viewAlongAxis(Point(0.0, -1.0, 0.0));
}

void xQGLWidget::view_negY()
{
    viewAlongAxis(Point(0.0, 1.0, 0.0));
}

void xQGLWidget::viewXY()
{
    const BoundingBox box = getBoundingBox();
    {
        const QSignalBlocker blocker(&m_camera);
        m_camera.setEye(Point(box.minX - diagonalViewOffset, box.minY - diagonalViewOffset,
            box.maxZ + diagonalViewOffset));
        m_camera.setPointOfInterest(box.center());
        // A collapsed view keeps its last ratio, as on resizing.
        if (width() > 0 && height() > 0)
            m_camera.setAspectRatio(double(width()) / double(height()));
    }
    if (!fitValidBox(m_sceneGraph ? m_sceneGraph->getBoundingBox() : BoundingBox()))
        emit m_camera.changed(&m_camera);
}

void xQGLWidget::view_XY()
{
    const BoundingBox box = getBoundingBox();
    viewFromCorner(Point(box.maxX + diagonalViewOffset, box.minY - diagonalViewOffset,
        box.maxZ + diagonalViewOffset));
}

void xQGLWidget::view_X_Y()
{
    const BoundingBox box = getBoundingBox();
    viewFromCorner(Point(box.maxX + diagonalViewOffset, box.maxY + diagonalViewOffset,
        box.maxZ + diagonalViewOffset));
}

void xQGLWidget::viewX_Y()
{
    const BoundingBox box = getBoundingBox();
    viewFromCorner(Point(box.minX - diagonalViewOffset, box.maxY + diagonalViewOffset,
        box.maxZ + diagonalViewOffset));
}

void xQGLWidget::zoomIn()
{
    m_camera.zoom(zoomInFactor);
}

void xQGLWidget::zoomOut()
{
    m_camera.zoom(m_camera.isOrthographic() ? orthographicZoomOutFactor : perspectiveZoomOutFactor);
}

void xQGLWidget::zoomToSelected()
{
    fitValidBox(getSelectedBoundingBox());
}

void xQGLWidget::zoomToSelected(QString tag)
{
    if (m_sceneGraph)
        fitValidBox(m_sceneGraph->getSelectedBoundingBox(groupTag(tag)));
}

void xQGLWidget::zoomToVisible()
{
    fitValidBox(getVisibleBoundingBox());
}

void xQGLWidget::zoomToVisible(QString tag)
{
    if (m_sceneGraph)
        fitValidBox(m_sceneGraph->getVisibleBoundingBox(groupTag(tag)));
}

void xQGLWidget::zoomAll()
{
    if (m_sceneGraph)
        fitValidBox(m_sceneGraph->getBoundingBox());
}

void xQGLWidget::zoomTopView()
{
    {
        const QSignalBlocker blocker(&m_camera);
        const double step = m_camera.getDirection().z <= 0.0 ? -topViewDistance : topViewDistance;
        m_camera.setPointOfInterest(m_camera.getEye() + Point(0.0, 0.0, step));
    }
    const bool fitted
        = fitValidBox(hasSelectedObjects() ? getSelectedBoundingBox() : getVisibleBoundingBox());
    // Without a box to fit the view still turned; it has to show that.
    if (!fitted)
        emit m_camera.changed(&m_camera);
}

void xQGLWidget::zoomHome()
{
    const BoundingBox box = getBoundingBox();
    xQGLCamera camera(m_camera);
    camera.setEye(
        Point(2.0 * box.minX - box.maxX, 2.0 * box.minY - box.maxY, 2.0 * box.maxZ - box.minZ));
    camera.setPointOfInterest(box.center());
    m_camera = camera;
    repaint();
}

bool xQGLWidget::fitValidBox(const geometry3D::BoundingBox& box)
{
    if (!box.isValid())
        return false;
    zoomBoundingBox(box);
    return true;
}

void xQGLWidget::viewAlongAxis(const geometry3D::Point& eyeSide)
{
    xQGLCamera camera(m_camera);
    const double distance = camera.getDirection().length();
    const Point centre = getBoundingBox().center();
    camera.setPointOfInterest(centre);
    camera.setEye(centre + eyeSide * distance);
    m_camera = camera;
}

void xQGLWidget::viewFromCorner(const geometry3D::Point& eye)
{
    m_camera.setEye(eye);
    m_camera.setPointOfInterest(getBoundingBox().center());
    repaint();
}

} // namespace xqtgl
