#include "xqglpainter.h"
#include "xqglwidget.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/scenegraphinterface.h>

#include <basic/color.h>

#include <QGLPixelBuffer>
#include <QImage>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <vector>

namespace xqtgl {

namespace {

// The selection operation that clears the selection of every tag.
constexpr int clearWholeSelection = 6;

// Points this close to a plane count as on its kept side.
constexpr double planeTolerance = 0.00001;

// The depth that stands for the background where a caller still wants a point on the ray.
constexpr float backgroundDepth = 0.995f;

// Above 1 the picking buffer carries an alpha channel.
int applicationMode = 1;

// Used only where the platform has no pixel buffers; a hidden child of the view that needed
// it, so it goes with that view and the next pick makes a new one.
QPointer<QGLWidget> pickingFallbackWidget;

quint32 decodeId(int red, int green, int blue)
{
    return quint32(red) | quint32(green) << 8 | quint32(blue) << 16;
}

void collectId(quint32 id, QSet<quint32>& seen, QVector<quint32>& ids)
{
    if (id == 0 || seen.contains(id))
        return;
    seen.insert(id);
    ids.append(id);
}

bool isBehind(const geometry3D::Plane& plane, const geometry3D::Point& p)
{
    return plane.signedDistance(p) < -planeTolerance;
}

// Pixels are kept within this distance of the origin. A point beside or at the eye projects to
// no finite pixel, and callers add and subtract the pixels they get.
constexpr float farthestPixel = 1e8f;

int toPixel(float value)
{
    if (std::isnan(value))
        return 0;
    return int(std::trunc(std::clamp(value, -farthestPixel, farthestPixel)));
}

// The column-major matrix times the homogeneous point (x, y, z, 1), divided by its w.
geometry3D::Point transformPoint(const Matrix4& m, float x, float y, float z)
{
    float q[4];
    for (int r = 0; r < 4; ++r)
        q[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
    return geometry3D::Point(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
}

} // namespace

void xQGLWidget::setApplicationMode(int mode)
{
    applicationMode = mode;
}

geometry3D::Point xQGLWidget::getSurfaceNormalAt(const geometry3D::Point& p) const
{
    if (!m_sceneGraph)
        return {};
    const vmp::Vector normal = m_sceneGraph->getNormalAtPoint(p, m_camera.getEye());
    if (normal.size() < 3)
        return {};
    return geometry3D::Point(normal[0], normal[1], normal[2]);
}

void xQGLWidget::selectAt(int x, int y, int width, int height, int mode, bool shift, bool single)
{
    int result = 1;
    for (IPainter* painter : qAsConst(m_postPainters)) {
        painter->clickAt(result, x, y, width, height, mode, shift, single);
        if (result < 0)
            return;
    }
    // A single pick names one object: the one under the middle of the square, else what the
    // square hits (a thin line beside the pointer).
    QVector<quint32> ids;
    if (single && (width > 1 || height > 1))
        ids = readPickIds(x + width / 2, y + height / 2, 1, 1);
    if (ids.isEmpty())
        ids = readPickIds(x, y, width, height);
    if (m_sceneGraph) {
        // A click picks the product it hits; a second one on the selected product picks the
        // part under the pointer.
        const bool part = single && mode == 0 && !shift
            && m_sceneGraph->holdsSelectedComposite(ids.constData(), quint32(ids.size()));
        if (mode == 0)
            m_sceneGraph->applySelectionOperation(clearWholeSelection, 0);
        m_sceneGraph->selectByIds(ids.constData(), quint32(ids.size()), mode, !shift && !part);
    }
    makeCurrent();
}

QVector<quint32> xQGLWidget::readPickIds(int x, int y, int width, int height)
{
    QSet<quint32> seen;
    QVector<quint32> ids;
    // The identifier frame has the size of the shown frame, in framebuffer pixels. Pixels
    // outside the view hold no defined identifiers.
    const QSize frame = framebufferSize();
    const QRect area
        = framebufferRect(QRect(x, y, width, height)).intersected(QRect(QPoint(0, 0), frame));
    // Without OpenGL (a platform that offers none) there is no frame to pick in.
    if (area.isEmpty() || !isValid())
        return ids;
    doneCurrent();
    if (QGLPixelBuffer::hasOpenGLPbuffers()) {
        if (!m_pickingBuffer || m_pickingBuffer->size() != frame) {
            m_pickingBuffer.reset();
            QGLFormat format = QGLFormat::defaultFormat();
            if (applicationMode > 1)
                format.setAlphaBufferSize(8);
            format.setDoubleBuffer(false);
            m_pickingBuffer = std::make_unique<QGLPixelBuffer>(frame, format, this);
        }
        m_pickingBuffer->makeCurrent();
        const int bufferHeight = m_pickingBuffer->height();
        renderIds(0, 0, m_pickingBuffer->width(), bufferHeight);
        std::vector<uchar> bytes(size_t(area.width()) * size_t(area.height()) * 4);
        if (m_renderBackend) {
            m_renderBackend->readPixels(area.x(), bufferHeight - area.y() - area.height(),
                area.width(), area.height(), bytes.data());
        }
        for (size_t i = 0; i < bytes.size(); i += 4)
            collectId(decodeId(bytes[i], bytes[i + 1], bytes[i + 2]), seen, ids);
        m_pickingBuffer->doneCurrent();
        return ids;
    }
    if (!pickingFallbackWidget) {
        QGLFormat fallbackFormat = format();
        fallbackFormat.setDoubleBuffer(true);
        pickingFallbackWidget = new QGLWidget(fallbackFormat, this);
    }
    pickingFallbackWidget->makeCurrent();
    if (pickingFallbackWidget->size() != size())
        pickingFallbackWidget->resize(size());
    pickingFallbackWidget->show();
    renderIds(0, 0, frame.width(), frame.height());
    const QImage image = pickingFallbackWidget->grabFrameBuffer(false);
    const QRect read = area.intersected(image.rect());
    for (int row = read.top(); row <= read.bottom(); ++row) {
        for (int column = read.left(); column <= read.right(); ++column) {
            const QRgb pixel = image.pixel(column, row);
            collectId(decodeId(qRed(pixel), qGreen(pixel), qBlue(pixel)), seen, ids);
        }
    }
    pickingFallbackWidget->hide();
    return ids;
}

void xQGLWidget::renderIds(int, int, int width, int height)
{
    if (!m_renderBackend)
        return;
    RenderCommands& commands = *m_renderCommands;
    m_renderBackend->beginFrame(commands, width, height, viewMatrix(), projectionMatrix());
    addClipPlanes();
    if (m_sceneGraph)
        m_sceneGraph->drawPickIds(commands);
    m_renderBackend->sort(commands);
    m_renderBackend->drawFrame(commands, basic::Color4(0.0f, 0.0f, 0.0f, 0.0f));
}

void xQGLWidget::selectInFrustum(int x, int y, int width, int height, int mode, bool shift)
{
    if (!m_sceneGraph || width <= 0 || height <= 0)
        return;
    std::vector<float> clipPlanes;
    for (int i = 0; i < xQGLWidgetOptions::ClipPlaneCount; ++i) {
        if (!m_options.clipPlaneActive(i))
            continue;
        const geometry3D::Plane plane = m_options.clipPlane(i);
        clipPlanes.insert(clipPlanes.end(),
            {float(plane.normal.x), float(plane.normal.y), float(plane.normal.z), float(-plane.d)});
    }
    if (mode == 0)
        m_sceneGraph->applySelectionOperation(clearWholeSelection, 0);

    const int viewWidth = this->width();
    const int viewHeight = this->height();
    // The pick matrix of the rectangle's centre in window coordinates.
    Matrix4 pick = identityMatrix();
    pick[0] = float(double(viewWidth) / width);
    pick[5] = float(double(viewHeight) / height);
    pick[12] = float((viewWidth - 2.0 * (width / 2 + x)) / width);
    pick[13] = float((viewHeight - 2.0 * (viewHeight - height / 2 - y)) / height);
    const Matrix4 combined = multiplyMatrix(viewMatrix(), multiplyMatrix(projectionMatrix(), pick));
    const Frustum frustum = frustumPlanes(combined);
    m_sceneGraph->selectInRegion(&frustum.planes[0][0],
        clipPlanes.empty() ? nullptr : clipPlanes.data(), quint32(clipPlanes.size() / 4), !shift);
}

void xQGLWidget::selectAtDepthPoint(int x, int y, int mode, bool shift)
{
    if (!m_sceneGraph)
        return;
    if (mode == 0)
        m_sceneGraph->applySelectionOperation(clearWholeSelection, 0);
    bool hit = false;
    const geometry3D::Point point = getWorldPointAt(x, y, &hit);
    if (!hit)
        return;
    const geometry3D::Point& eye = m_camera.getEye();
    float direction[3] = {float(point.x - eye.x), float(point.y - eye.y), float(point.z - eye.z)};
    const float length = std::sqrt(
        direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (length > 0.0f) {
        for (float& component : direction)
            component /= length;
    }
    const float origin[3] = {float(eye.x), float(eye.y), float(eye.z)};
    m_sceneGraph->selectByRay(origin, direction, !shift);
}

geometry3D::Point xQGLWidget::getWorldPointAt(int x, int y, bool* hit)
{
    // The framebuffer pixel under the middle of the view pixel; none outside the frame.
    float depth = 1.0f;
    const qreal ratio = devicePixelRatioF();
    const QSize frame = framebufferSize();
    const QPoint pixel(int(std::floor((x + 0.5) * ratio)), int(std::floor((y + 0.5) * ratio)));
    if (m_renderBackend && isValid() && QRect(QPoint(0, 0), frame).contains(pixel))
        m_renderBackend->readDepth(pixel.x(), frame.height() - 1 - pixel.y(), 1, 1, &depth);
    if (hit) {
        *hit = double(depth) > 1e-12 && depth < 1.0f;
        if (!*hit)
            depth = backgroundDepth;
    }
    return unproject(x, y, depth);
}

geometry3D::Point xQGLWidget::unproject(int x, int y, double depth) const
{
    return transformPoint(m_renderCommands->inverseViewProjection,
        float(x) / float(width()) * 2.0f - 1.0f, (1.0f - float(y) / float(height())) * 2.0f - 1.0f,
        float(depth) * 2.0f - 1.0f);
}

QPoint xQGLWidget::worldToScreen(const geometry3D::Point& p) const
{
    const geometry3D::Point c
        = transformPoint(m_renderCommands->viewProjection, float(p.x), float(p.y), float(p.z));
    const float sx = float(width()) * ((float(c.x) + 1.0f) * 0.5f);
    const float sy = float(height()) * (1.0f - (float(c.y) + 1.0f) * 0.5f);
    return QPoint(toPixel(sx), toPixel(sy));
}

geometry3D::Plane xQGLWidget::nearPlane() const
{
    const geometry3D::Point& eye = m_camera.getEye();
    const geometry3D::Point normal = (m_camera.getPointOfInterest() - eye).normalized();
    return geometry3D::Plane(normal, normal.dot(eye) + m_camera.getNear());
}

QPoint xQGLWidget::worldToScreenClipped(const geometry3D::Point& p, bool* inFront) const
{
    if (inFront)
        *inFront = !isBehind(nearPlane(), p);
    return worldToScreen(p);
}

bool xQGLWidget::segmentToScreen(
    const geometry3D::Point& a, const geometry3D::Point& b, QPoint* pa, QPoint* pb) const
{
    const geometry3D::Plane plane = nearPlane();
    if (isBehind(plane, a) && isBehind(plane, b))
        return false;
    if (pa)
        *pa = worldToScreen(a);
    if (pb)
        *pb = worldToScreen(b);
    return true;
}

bool xQGLWidget::isPointClipped(const geometry3D::Point& p) const
{
    for (int i = 0; i < xQGLWidgetOptions::ClipPlaneCount; ++i) {
        if (m_options.clipPlaneActive(i) && isBehind(m_options.clipPlane(i), p))
            return true;
    }
    return false;
}

void xQGLWidget::getRectangleFrustum(
    QList<geometry3D::Plane>& planes, int x, int y, int width, int height) const
{
    const QPoint corners[4] = {{x, y + height}, {x + width, y + height}, {x + width, y}, {x, y}};
    geometry3D::Point farPoints[4];
    geometry3D::Point nearPoints[4];
    for (int i = 0; i < 4; ++i) {
        farPoints[i] = unproject(corners[i].x(), corners[i].y(), 1.0);
        nearPoints[i] = unproject(corners[i].x(), corners[i].y(), -1.0);
    }
    const geometry3D::Point& eye = m_camera.getEye();
    if (!m_camera.isOrthographic()) {
        for (int i = 0; i < 4; ++i)
            planes.append(geometry3D::Plane(eye, farPoints[i], farPoints[(i + 1) % 4]));
        return;
    }
    for (int i = 0; i < 4; ++i)
        planes.append(geometry3D::Plane(nearPoints[i], farPoints[i], farPoints[(i + 1) % 4]));
    planes.append(geometry3D::Plane(eye, (eye - m_camera.getPointOfInterest()).normalized()));
}

void xQGLWidget::getSelectionFrustum(QList<geometry3D::Plane>& planes, int x, int y, int width,
    int height, bool withClipPlanes) const
{
    getRectangleFrustum(planes, x, y, width, height);
    if (!withClipPlanes)
        return;
    for (int i = 0; i < xQGLWidgetOptions::ClipPlaneCount; ++i) {
        if (!m_options.clipPlaneActive(i))
            continue;
        const geometry3D::Plane plane = m_options.clipPlane(i);
        planes.append(geometry3D::Plane(plane.normal * -1.0, -plane.d));
    }
}

} // namespace xqtgl
