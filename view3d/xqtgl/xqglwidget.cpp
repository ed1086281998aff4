#include "xqglwidget.h"

#include "measureitemspainter.h"
#include "xqglanimation.h"
#include "xqgldelegate.h"
#include "xqglpainter.h"
#include "xqglwidget_orbithandler.h"
#include "xqglwidgethandler.h"

#include <xqtglData/renderbackend.h>
#include <xqtglData/scenegraphinterface.h>
#include <xqtglData/xqgllight.h>

#include <basic/color.h>

#include <QApplication>
#include <QDesktopWidget>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace xqtgl {

namespace {

// The frame's tick; the view repaints at most this often on its own.
constexpr int tickMilliseconds = 16;

// The frame takes the first six of the options' lights.
constexpr int framedLightCount = 6;

// Half the side of the box an empty scene stands for.
constexpr double emptySceneMargin = 2.0;

QGLFormat multisampleFormat()
{
    return QGLFormat(QGL::SampleBuffers);
}

basic::Color4 colourOf(const QColor& colour)
{
    return basic::Color4(float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
        float(colour.alphaF()));
}

Vec3f floatsOf(const geometry3D::Point& point)
{
    return {float(point.x), float(point.y), float(point.z)};
}

void sceneChanged(void* receiver)
{
    static_cast<xQGLWidget*>(receiver)->markRepaintPending();
}

void sceneBoxChanged(void* receiver, const float*, const float*)
{
    static_cast<xQGLWidget*>(receiver)->onSceneBoundingBoxChanged();
}

void selectionChanged(void* receiver)
{
    static_cast<xQGLWidget*>(receiver)->emitSelectionChanged();
}

void visibilityChanged(void* receiver)
{
    static_cast<xQGLWidget*>(receiver)->emitVisibilityChanged();
}

} // namespace

xQGLWidget::xQGLWidget(QWidget* parent)
    : QGLWidget(QGLFormat(), parent)
{
    makeCurrent();
    m_renderBackend = RenderBackend::instance();
    m_renderCommands = std::make_unique<RenderCommands>();

    m_handler = new xQGLWidget_OrbitHandler(this, m_orbitStep);

    m_camera.setHistoryEnabled(true);
    m_delegate = std::make_unique<xQGLDelegate>(this, &m_camera);
    m_measureItemsPainter = std::make_unique<MeasureItemsPainter>();

    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);

    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(RestMilliseconds);
    connect(&m_restTimer, &QTimer::timeout, this, &xQGLWidget::showRestingFrame);
}

xQGLWidget::~xQGLWidget()
{
    delete m_handler;
    m_handler = nullptr;
    // The scene graph outlives the view; it must not call a view that is gone.
    if (m_sceneGraph)
        m_sceneGraph->removeCallbacks(this);
    m_renderCommands.reset();
    while (!m_painters.isEmpty())
        delete m_painters.takeLast();
    m_delegate.reset();
    m_measureItemsPainter.reset();
}

void xQGLWidget::takeMultisampleFormat()
{
    if (m_multisampleFormatTaken)
        return;
    m_multisampleFormatTaken = true;
    // The new context takes a window of its own, which Qt makes hidden.
    const bool visible = isVisible();
    setFormat(multisampleFormat());
    if (visible && !isVisible())
        show();
    makeCurrent();
    markRepaintPending();
}

void xQGLWidget::initializeGL()
{
    initializeGLFunctions(context());
    if (m_renderBackend)
        m_renderBackend->initialize();
}

void xQGLWidget::resizeGL(int width, int height)
{
    // A collapsed view (no width or no height) keeps the last ratio: the frame's projection
    // divides by it, and the camera needs a finite one. The new ratio is no move of the user's:
    // the markup of the redlining viewpoint keeps its place over the resized view, and the
    // frame that follows the resize shows the new ratio.
    if (width > 0 && height > 0) {
        const bool busy = m_delegate->isBusy();
        m_delegate->setBusy(true);
        m_camera.setAspectRatio(double(width) / double(height));
        m_delegate->setBusy(busy);
    }
    emit widgetResized();
}

void xQGLWidget::paintGL()
{
    renderFrame();
    m_repaintPending = false;
}

void xQGLWidget::paintEvent(QPaintEvent* event)
{
    if (m_paintingSuppressed)
        return;
    m_frameTimer.restart();
    setAutoBufferSwap(false);
    QGLWidget::paintEvent(event);
    paintLabels();
    swapBuffers();
    setAutoBufferSwap(true);
    // The time until a fast frame is shown steers how much the next one draws.
    if (m_lastFrameFast && m_renderBackend)
        m_renderBackend->adaptFastFrameBudget(double(m_frameTimer.nsecsElapsed()) / 1e6);
}

void xQGLWidget::mousePressEvent(QMouseEvent* event)
{
    QGLWidget::mousePressEvent(event);
}

void xQGLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QGLWidget::mouseReleaseEvent(event);
}

void xQGLWidget::mouseMoveEvent(QMouseEvent* event)
{
    QGLWidget::mouseMoveEvent(event);
}

void xQGLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGLWidget::mouseDoubleClickEvent(event);
}

void xQGLWidget::moveEvent(QMoveEvent* event)
{
    QGLWidget::moveEvent(event);
}

void xQGLWidget::resizeEvent(QResizeEvent* event)
{
    QGLWidget::resizeEvent(event);
}

void xQGLWidget::bindToCurrentWindowSize()
{
    // A software GL library reads a window's size only when its context is bound to another
    // surface and back, or after a swap: the first frame after a resize, or in the window
    // that a new format made at an older size, would fill the old size and leave black bands
    // and bare window beside it. Binding to a surface of our own and back makes the library
    // read the window's size anew, with nothing shown.
    const QSize frame = framebufferSize();
    const WId window = winId();
    QOpenGLContext* glContext = context() ? context()->contextHandle() : nullptr;
    if ((frame != m_boundSize || window != m_boundWindow) && glContext) {
        if (!m_rebindSurface) {
            m_rebindSurface = std::make_unique<QOffscreenSurface>();
            m_rebindSurface->setFormat(glContext->format());
            m_rebindSurface->create();
        }
        glContext->makeCurrent(m_rebindSurface.get());
        m_boundSize = frame;
        m_boundWindow = window;
    }
    makeCurrent();
}

QSize xQGLWidget::framebufferSize() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qRound(width() * ratio), qRound(height() * ratio));
}

QRect xQGLWidget::framebufferRect(const QRect& viewRect) const
{
    const qreal ratio = devicePixelRatioF();
    const QPoint topLeft(
        int(std::floor(viewRect.x() * ratio)), int(std::floor(viewRect.y() * ratio)));
    const QPoint end(int(std::ceil((viewRect.x() + viewRect.width()) * ratio)),
        int(std::ceil((viewRect.y() + viewRect.height()) * ratio)));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

Matrix4 xQGLWidget::viewMatrix() const
{
    const geometry3D::Point& eye = m_camera.getEye();
    const geometry3D::Point& poi = m_camera.getPointOfInterest();
    const geometry3D::Point& up = m_camera.getUp();
    return lookAtMatrix(float(eye.x), float(eye.y), float(eye.z), float(poi.x), float(poi.y),
        float(poi.z), float(up.x), float(up.y), float(up.z));
}

Matrix4 xQGLWidget::projectionMatrix() const
{
    Matrix4 m {};
    const double ratio = m_camera.getAspectRatio();
    const double farPlane = m_camera.getFar();
    if (m_camera.isOrthographic()) {
        const double halfHeight = m_camera.getOrthoHeight();
        const double halfWidth = halfHeight * ratio;
        m[0] = float(1.0 / halfWidth);
        m[5] = float(1.0 / halfHeight);
        m[10] = float(-2.0 / farPlane);
        m[14] = -1.0f;
        m[15] = 1.0f;
        return m;
    }
    const double nearPlane = m_camera.getNear();
    const double focal = 1.0 / std::tan(m_camera.getAngle() / 180.0 * M_PI * 0.5);
    m[0] = float(focal / ratio);
    m[5] = float(focal);
    m[10] = float(-(farPlane + nearPlane) / (farPlane - nearPlane));
    m[11] = -1.0f;
    m[14] = float(-2.0 * farPlane * nearPlane / (farPlane - nearPlane));
    return m;
}

void xQGLWidget::renderFrame()
{
    if (m_paintingSuppressed || !m_renderBackend)
        return;
    bindToCurrentWindowSize();
    m_renderBackend->setMultisample(m_options.multisampling());
    emit eyePositionChanged(m_camera.getEye());

    RenderCommands& commands = *m_renderCommands;
    const QSize frame = framebufferSize();
    m_renderBackend->beginFrame(
        commands, frame.width(), frame.height(), viewMatrix(), projectionMatrix());
    const bool moving = isMoving();
    const bool fastPass = m_options.enableFastPaint() && moving;
    commands.fastFrame = fastPass;
    m_lastFrameFast = fastPass;
    addLights();
    addClipPlanes();
    if (m_options.drawOrigin())
        drawOrigin();
    if (m_options.drawBoundingBox())
        drawBoundingBox();
    if (m_options.drawGrid() && !moving)
        drawGrid();
    if (m_sceneGraph)
        m_sceneGraph->draw(commands);
    for (xQGLPainter* painter : qAsConst(m_painters)) {
        if (fastPass)
            painter->paintGLFast(&commands, &m_options);
        else
            painter->paintGL(&commands, &m_options);
    }
    m_renderBackend->sort(commands);
    const basic::Color3& background = m_options.bgColor();
    m_renderBackend->drawFrame(
        commands, basic::Color4(background.r, background.g, background.b, 0.0f));
    if (m_options.drawOverlayOrigin())
        drawOverlayOrigin();
    paintPostPainters();
}

void xQGLWidget::addLights()
{
    for (int i = 0; i < framedLightCount; ++i) {
        const xQGLLight* light = m_options.light(i);
        if (!light || !light->isEnabled())
            continue;
        m_renderBackend->addLight(*m_renderCommands, colourOf(light->getAmbient()),
            colourOf(light->getDiffuse()), colourOf(light->getSpecular()),
            floatsOf(light->position()));
    }
}

void xQGLWidget::addClipPlanes()
{
    for (int i = 0; i < xQGLWidgetOptions::ClipPlaneCount; ++i) {
        if (!m_options.clipPlaneActive(i))
            continue;
        const geometry3D::Plane plane = m_options.clipPlane(i);
        m_renderBackend->addClipPlane(*m_renderCommands,
            {float(plane.normal.x), float(plane.normal.y), float(plane.normal.z), float(-plane.d)});
    }
}

void xQGLWidget::paintPostPainters()
{
    // A painter costs a switch of OpenGL state; a frame without overlays opens none.
    if (m_postPainters.isEmpty() && m_measureItemsPainter->items().isEmpty())
        return;
    QPainter painter(this);
    for (IPainter* postPainter : qAsConst(m_postPainters))
        postPainter->paint(this, &painter);
    m_measureItemsPainter->paint(this, &painter);
    painter.end();
}

void xQGLWidget::updateTick(double seconds)
{
    if (m_handler)
        m_handler->updateTick(seconds);
    if (m_repaintPending)
        repaint();
}

void xQGLWidget::markRepaintPending()
{
    m_repaintPending = true;
}

void xQGLWidget::onSceneBoundingBoxChanged()
{
    emit boundingBoxChanged(getBoundingBox());
    m_repaintPending = true;
}

// Calls itself again through a timer of the event loop, not nested.
// NOLINTNEXTLINE(misc-no-recursion)
void xQGLWidget::invalidateWidget()
{
    repaint();
    QTimer::singleShot(tickMilliseconds, this, &xQGLWidget::invalidateWidget);
}

void xQGLWidget::setFastPaint(bool on)
{
    const bool wasMoving = isMoving();
    if (on)
        m_restTimer.start();
    else
        m_restTimer.stop();
    m_fastPaint = on;
    m_resting = false;
    if (on == wasMoving)
        return;
    emit fastPaintChanged(on);
    // A fast frame leaves out what is small on screen: the full frame follows when it ends.
    if (!on)
        update();
}

void xQGLWidget::showRestingFrame()
{
    if (!isMoving())
        return;
    m_resting = true;
    emit fastPaintChanged(false);
    update();
}

void xQGLWidget::setSceneGraph(ISceneGraph* graph)
{
    if (m_sceneGraph && m_sceneGraph != graph)
        m_sceneGraph->removeCallbacks(this);
    m_sceneGraph = graph;
    if (!graph)
        return;
    graph->addCallback(ISceneGraph::VisibilityChanged, this, &visibilityChanged);
    graph->addCallback(ISceneGraph::SelectionChanged, this, &selectionChanged);
    graph->addCallback(this, &sceneBoxChanged);
    graph->addCallback(ISceneGraph::SceneChanged, this, &sceneChanged);
}

void xQGLWidget::emitSelectionChanged()
{
    emit selectionFinished();
}

void xQGLWidget::emitVisibilityChanged()
{
    emit visibilityChangeFinished();
}

geometry3D::BoundingBox xQGLWidget::getBoundingBox() const
{
    geometry3D::BoundingBox box;
    if (m_sceneGraph)
        box = m_sceneGraph->getBoundingBox();
    if (!box.isValid()) {
        box.enlarge(emptySceneMargin);
        box.minZ = 0.0;
    }
    return box;
}

geometry3D::BoundingBox xQGLWidget::getSelectedBoundingBox() const
{
    return m_sceneGraph ? m_sceneGraph->getSelectedBoundingBox(0) : geometry3D::BoundingBox();
}

geometry3D::BoundingBox xQGLWidget::getVisibleBoundingBox() const
{
    return m_sceneGraph ? m_sceneGraph->getVisibleBoundingBox(0) : geometry3D::BoundingBox();
}

bool xQGLWidget::hasSelectedObjects() const
{
    return m_sceneGraph && m_sceneGraph->getSelectionStatistics(0).selectedElements > 0;
}

void xQGLWidget::addPainter(xQGLPainter* painter)
{
    if (!painter || m_painters.contains(painter))
        return;
    m_painters.append(painter);
    // A painter its owner deletes first leaves the list; the pointer is only compared then.
    connect(painter, &QObject::destroyed, this, [this, painter] { m_painters.removeAll(painter); });
}

void xQGLWidget::removePainter(xQGLPainter* painter)
{
    if (!painter)
        return;
    m_painters.removeAll(painter);
    disconnect(painter, nullptr, this, nullptr);
}

void xQGLWidget::setWidgetHandler(xQGLWidgetHandler* handler)
{
    if (!handler || handler == m_handler)
        return;
    delete m_handler;
    m_handler = handler;
    setCursor(handler->getCursor());
    setMouseTracking(handler->wantsMouseTracking());
    emit navigationModeChanged(handler->modeName());
}

QString xQGLWidget::navigationMode() const
{
    return m_handler ? m_handler->modeName() : QString();
}

void centerWidgetOnScreen(QWidget* widget)
{
    const QRect screen = QApplication::desktop()->screenGeometry(-1);
    const int x = int((screen.width() - widget->width()) * 0.5);
    const int y = int((screen.height() - widget->height()) * 0.5);
    widget->move(qMax(x, 0), qMax(y, 0));
}

} // namespace xqtgl
