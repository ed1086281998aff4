#pragma once

#include <xqtgl/xqglcamera.h>
#include <xqtglData/clippingoptions.h>
#include <xqtglData/rendercommands.h>
#include <xqtglData/workingplaneoptions.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <geometry/boundingbox.h>
#include <geometry/plane.h>
#include <geometry/point3d.h>

#include <QElapsedTimer>
#include <QGLFunctions>
#include <QGLPixelBuffer>
#include <QGLWidget>
#include <QImage>
#include <QList>
#include <QOffscreenSurface>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVector>

#include <map>
#include <memory>

class QPainter;
class QPixmap;

namespace xqtgl {

class IPainter;
class ISceneGraph;
class MeasureItemsPainter;
class RenderBackend;
class xQGLAnimation;
class xQGLDelegate;
class xQGLLocation;
class xQGLPainter;
class xQGLView;
class xQGLViewModel;
class xQGLWidgetHandler;
class xQGLWidget_MeasureHandler;

// The interactive OpenGL view of the scene graph. It draws one frame whenever something
// marked it as needing a repaint and the application's tick reaches it, and on Qt's own
// repaints. A frame collects the 3D content as draw commands in the view's record and has the
// process-wide render back end draw them; the post painters then paint 2D overlays with a
// QPainter. The active interaction mode watches the view's input (xQGLWidgetHandler).
//
// A view draws its record only right after its own beginFrame, never a record kept from an
// earlier frame: the back end's immediate arrays are shared by every view and move when a
// frame makes them grow, so after another view's frame a kept record may point into freed
// memory.
class xQGLWidget : public QGLWidget, public QGLFunctions
{
    Q_OBJECT

public:
    explicit xQGLWidget(QWidget* parent = nullptr);
    ~xQGLWidget() override;

    xQGLCamera& getCamera() { return m_camera; }
    const xQGLCamera& getCamera() const { return m_camera; }
    xQGLWidgetOptions& getOptions() { return m_options; }
    // Reacts to the camera's changes; its busy switch holds the reaction back.
    xQGLDelegate* getDelegate() const { return m_delegate.get(); }
    ClippingOptions& getClippingOptions() { return m_clippingOptions; }
    WorkingPlaneOptions& getWorkingPlaneOptions() { return m_workingPlaneOptions; }
    xQGLWidgetHandler* getWidgetHandler() const { return m_handler; }

    // The view starts on a single-sampled context: a multisampled one costs some 15 MB (its
    // buffers and the driver's code for them) that a window showing no scene does not need.
    // takeMultisampleFormat moves the view to a multisampled context, once; later calls change
    // nothing. The new context shares the old one's objects, and the meshes' buffers are made
    // again in it at the next frame.
    void takeMultisampleFormat();
    bool hasTakenMultisampleFormat() const { return m_multisampleFormatTaken; }

    // Builds and draws one frame into the current back buffer; nothing while painting is
    // suppressed or without a render back end.
    void renderFrame();
    // The view and projection matrices of the camera, as every frame of the view uses them.
    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;

    // The scene's box; for an empty scene or without a scene graph [-2, 2] × [-2, 2] × [0, 2].
    geometry3D::BoundingBox getBoundingBox() const;
    // The boxes of the selected and of the visible items of the models, as the scene graph
    // answers them (empty without a scene graph).
    geometry3D::BoundingBox getSelectedBoundingBox() const;
    geometry3D::BoundingBox getVisibleBoundingBox() const;
    // Whether an ordinary geometric item is selected.
    bool hasSelectedObjects() const;

    // Appends the painter unless it is listed; the view deletes painters still listed when it
    // is destroyed, and forgets one that is deleted elsewhere.
    void addPainter(xQGLPainter* painter);
    // Takes the painter out of the list and disconnects its signals from the view; it is not
    // deleted.
    void removePainter(xQGLPainter* painter);
    const QList<xQGLPainter*>& getPainters() const { return m_painters; }

    // Set by the modes while the user drags, again with every move: the grid is left out and,
    // when the options allow it, the 3D painters use their fast pass and the frame keeps only
    // the meshes largest on screen. Switching it off schedules the full frame. A drag whose
    // camera rests for RestMilliseconds (no further setFastPaint(true)) gets the full frame as
    // well: fastPaintChanged(false) is emitted while isFastPaint stays true, and the next
    // setFastPaint(true) returns to fast frames with fastPaintChanged(true).
    static constexpr int RestMilliseconds = 300;
    void setFastPaint(bool on);
    bool isFastPaint() const { return m_fastPaint; }
    // While set, paint events and frames draw nothing and the view shows its last image; set
    // while a project closes.
    void setPaintingSuppressed(bool suppressed) { m_paintingSuppressed = suppressed; }
    bool isPaintingSuppressed() const { return m_paintingSuppressed; }
    bool isRepaintPending() const { return m_repaintPending; }

    // Scene-graph callbacks: the scene changed, and its box changed.
    void markRepaintPending();
    void onSceneBoundingBoxChanged();

public:
    // Decorations and overlays. The origin axes, the scene box and the ground grid add line
    // batches to the frame being built; the axis tripod paints over the drawn frame, the
    // frame-rate and "Clipping" labels over the finished paint event.
    void drawOrigin();
    void drawBoundingBox();
    // The grid in the plane z = 0 under the scene box widened by a margin; none for a scene
    // wider than 1e10. Each family of lines is limited to 1000 lines: a spacing that would give
    // more is made ten times coarser until it fits.
    void drawGrid();
    // Adds the lines of one spacing to the open batch.
    void drawGridLines(double spacing);
    void drawOverlayOrigin();
    // The labels and the box behind them do nothing without a painter.
    void drawFrameRate(QPainter* painter, double framesPerSecond);
    void drawClippingLabel(QPainter* painter);
    void drawLabelBox(QPainter* painter, const QRect& rect, int pointSize, const QString& text,
        const QColor& top, const QColor& bottom);
    // A box above right of pos with the text's lines and the point's model, global and
    // geographic coordinates, as the options ask for them (the last two need a location).
    // Nothing when there is no line to show.
    void paintLocationOverlay(
        QPainter* painter, const QPoint& pos, const geometry3D::Point& point, const QString& text);
    // Paints the pixmap on the view at its natural size, from the top left; false when no
    // painter could begin on the view. Modes that draw over a still frame use it.
    bool drawBackdrop(const QPixmap& pixmap);
    // The geographic location of the model; not owned, null by default and again once the
    // location is destroyed.
    void setLocation(xqtgl::xQGLLocation* location);
    xqtgl::xQGLLocation* getLocation() const;

private:
    void paintLabels();

    QPointer<xQGLLocation> m_location;

signals:
    void selectionFinished();
    void visibilityChangeFinished();
    void eyePositionChanged(geometry3D::Point eye);
    void navigationModeChanged(QString mode);
    void animationCreated(xqtgl::xQGLAnimation* animation);
    void animationRemoved(xqtgl::xQGLAnimation* animation);
    void boundingBoxChanged(geometry3D::BoundingBox box);
    void viewpointActivated(xqtgl::xQGLView* viewpoint);
    void fastPaintChanged(bool on);
    void widgetResized();
    void clippingProgressValue(double value);

public:
    // The state of the clipping calculation that the view shows progress of.
    bool isClippingCalculationRunning() const { return m_clippingCalculationRunning; }
    double getClippingProgress() const { return m_clippingProgress; }

public slots:
    // The view's commands, in the order callers that connect by index rely on.
    // The camera's defaults, without its history.
    void resetCameraPlanesAndAngle();
    // Saves the current view as a new viewpoint of the viewpoint model and shows it. Without
    // a name the user is asked for one and for what to keep, and may choose to overwrite the
    // viewpoint of the name entered, which is then returned without being shown. Null when the
    // user cancelled or the view has no viewpoint model. The model owns the viewpoint.
    xqtgl::xQGLView* saveViewpointGui(bool writeImageFile, QString name);
    xqtgl::xQGLView* saveViewpointGui(bool writeImageFile);

    // Camera animations and screenshots.
    // Asks for a name and adds a new empty animation under it, made unique with "~(2)", ...
    void createAnimation();
    // Announces every animation with animationRemoved, then deletes them all.
    void deleteAllAnimations();
    // Asks for a file and saves a freshly drawn frame in the format of its suffix, else as
    // PNG with ".png" added; tells the user when neither could be written.
    void savePixmap();
    // A freshly drawn frame as PNG in Base64.
    QString getViewAsBase64();
    // The current frame in the format of the name's suffix; false when it could not be written.
    bool savePixmap(QString fileName);
    // The current frame on a one-page PDF. A view without a frame (no size) writes nothing
    // and leaves the clipboard as it is.
    void saveScreenshotAsPdf(QString fileName);
    void copyToClippboard();
    // The folder in which the file dialog opens.
    QString getScreenshotLastPath() const;
    void setScreenshotLastPath(QString path);

    // Standard views and zoom commands. The fits look along the current view direction and
    // place the eye where the box (capped to 20000 in x and y, less a 5 % margin) fills the
    // vertical field of view; an orthographic view takes the box's half height. Boxes that are
    // not valid are not fitted.
    // Horizontal views along an axis from the scene centre, keeping the viewing distance.
    void view_X();
    void view_negX();
    void view_Y();
    void view_negY();
    // Views from 10 beyond a top corner of the scene box onto its centre; viewXY then fits
    // the scene.
    void viewXY();
    void view_XY();
    void view_X_Y();
    void viewX_Y();
    void zoomIn();
    void zoomOut();
    void zoomToSelected();
    void zoomToSelected(QString tag);
    void zoomToVisible();
    void zoomToVisible(QString tag);
    void zoomAll();
    // Looks straight down (or up, when the view looked up), then fits the selection, or the
    // visible items when nothing is selected.
    void zoomTopView();
    // From one box extent beyond the corner (min x, min y, max z) onto the scene centre.
    void zoomHome();

    // Interaction modes; each mode slot does nothing while its mode is the current one.
    void set_mode_zoom();
    void set_mode_select();
    void set_mode_orbit();
    void set_mode_walk();
    void set_mode_pan();
    void set_mode_lookaround();
    // The redlining mode: markup drawn over the view into its redlining viewpoint.
    void setModeRedlining();
    // Installs and owns the mode: the previous one is deleted, the cursor and mouse tracking
    // follow the new one and navigationModeChanged announces it. The current mode and null
    // change nothing.
    void setWidgetHandler(xqtgl::xQGLWidgetHandler* handler);
    xqtgl::xQGLWidgetHandler* currentHandler() const { return m_handler; }
    // The current mode's name.
    QString navigationMode() const;

    // Selection and visibility. They act on the items of the scene graph's tag 0, or of the
    // tag of the given text (groupTag); without a scene graph they do nothing. The graph
    // reports their effect on its next tick as selectionFinished and visibilityChangeFinished.
    void selectAll();
    void selectAll(QString tag);
    void selectVisible();
    void selectVisibleGeometric();
    void selectVisibleGeometric(QString tag);
    void selectVisible(QString tag);
    void unselectAll();
    void unselectAll(QString tag);
    void toggleSelectionAll();
    void toggleSelectionVisible();
    void emitSelectionChanged();
    void emitVisibilityChanged();
    // Hides the selection on the first call in the process, shows it on the second, and so on,
    // alike for every view.
    void showHideSelected();
    void hideSelected();
    void hideSelected(QString tag);
    void showSelected();
    void showSelected(QString tag);
    void showOnlySelected();
    void showAll();
    void showAll(QString tag);
    void hideAll();
    void hideAll(QString tag);
    void toggleVisibility();

    // Automatic buffer swapping; a paint event switches it on again at its end.
    void autoSwap(bool on);
    bool autoSwap() const;
    // Kept for callers; the frame does not draw them. Not owned; a painter may be listed more
    // than once and removing it removes every occurrence.
    void addPrePainter(xqtgl::IPainter* painter);
    void removePrePainter(xqtgl::IPainter* painter);
    // Appends the painter, also when it is listed already. Not owned.
    void addPostPainter(xqtgl::IPainter* painter);
    // Removes every occurrence.
    void removePostPainter(xqtgl::IPainter* painter);
    QList<xqtgl::IPainter*>& getPrePainterList() { return m_prePainters; }
    QList<xqtgl::IPainter*>& getPostPainterList() { return m_postPainters; }
    // Registers the view's callbacks with the graph (and takes them out of the previous one).
    void setSceneGraph(xqtgl::ISceneGraph* graph);
    xqtgl::ISceneGraph* getSceneGraph() const { return m_sceneGraph; }
    xqtgl::RenderCommands* getRenderCommands() const { return m_renderCommands.get(); }
    void onClippingProgressValueChanged(double value);
    void onClippingDataCalculationStarted();
    void onClippingDataCalculationFinished();
    // Passes the time to the mode, then repaints when something is pending.
    virtual void updateTick(double seconds);

private slots:
    // Called by the delegate on every camera change: drops the redlining viewpoint.
    void cameraChanged();
    // A viewpoint named "home" (any letter case) only drops the current one; null clears it.
    void setAsRedliningVp(xqtgl::xQGLView* viewpoint);
    // Drops the viewpoint when it is the redlining viewpoint.
    void removeAsRedliningVp(xqtgl::xQGLView* viewpoint);
    void removeAsRedliningVp_cast(QObject* object);
    // Repaints now and every 16 ms from then on; reached only through the meta-object system.
    void invalidateWidget();

public:
    // The current frame on a one-page PDF, as saveScreenshotAsPdf writes it, answering whether
    // the file was written whole. Not a slot: the slots' order is the view's interface.
    bool writeScreenshotPdf(const QString& fileName);
    // Fits the box as the zoom commands do; a point (a box the eye would reach the centre of)
    // is seen from the distance that shows a half height of 1.
    void zoomBoundingBox(const geometry3D::BoundingBox& box);

private:
    // Fits the box when it is valid; tells whether it did.
    bool fitValidBox(const geometry3D::BoundingBox& box);
    // eyeSide is the unit axis from the scene centre towards the eye.
    void viewAlongAxis(const geometry3D::Point& eyeSide);
    void viewFromCorner(const geometry3D::Point& eye);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the view's context current, bound anew when the window's size or the window
    // itself changed since the last frame.
    void bindToCurrentWindowSize();
    void addLights();
    void addClipPlanes();
    void paintPostPainters();
    // The drag's camera rests: the full frame follows.
    void showRestingFrame();
    // Frames are drawn fast: a drag goes on and its camera has not rested.
    bool isMoving() const { return m_fastPaint && !m_resting; }

    QList<xQGLPainter*> m_painters;
    QList<IPainter*> m_postPainters;
    xQGLCamera m_camera;
    xQGLWidgetOptions m_options;
    ClippingOptions m_clippingOptions;
    WorkingPlaneOptions m_workingPlaneOptions;
    xQGLWidgetHandler* m_handler = nullptr;
    QElapsedTimer m_frameTimer;
    bool m_fastPaint = false;
    bool m_resting = false;
    bool m_lastFrameFast = false;
    QTimer m_restTimer;
    double m_orbitStep = 2.0;
    std::unique_ptr<xQGLDelegate> m_delegate;
    bool m_paintingSuppressed = false;
    bool m_repaintPending = false;
    bool m_multisampleFormatTaken = false;
    QSize m_boundSize;
    std::unique_ptr<QOffscreenSurface> m_rebindSurface;
    WId m_boundWindow = 0;
    RenderBackend* m_renderBackend = nullptr;
    std::unique_ptr<RenderCommands> m_renderCommands;
    ISceneGraph* m_sceneGraph = nullptr;
    QList<IPainter*> m_prePainters;
    bool m_clippingCalculationRunning = false;
    double m_clippingProgress = 0.0;

    // Picking and screen mapping. View pixels have their origin at the top left, y down;
    // window depth runs from 0 at the near plane to 1 at the far plane. The mapping uses the
    // matrices of the view's last frame or pick.
public:
    // The normal of a selected surface at p, facing the eye; the zero vector when none.
    virtual geometry3D::Point getSurfaceNormalAt(const geometry3D::Point& p) const;
    // Selects by identifier the items visible in the pixel rectangle. Mode 0 replaces the
    // selection, 1 toggles, any other adds; shift selects the items themselves rather than
    // their groups. The post painters are offered the rectangle first and may take it.
    virtual void selectAt(int x, int y, int width, int height, int mode, bool shift, bool single);
    // Selects the items wholly inside the pyramid of the pixel rectangle.
    virtual void selectInFrustum(int x, int y, int width, int height, int mode, bool shift);
    // Selects the item hit by the ray from the eye towards the surface point under the pixel.
    virtual void selectAtDepthPoint(int x, int y, int mode, bool shift);

    // Pixels of the view (the widget pixels of mouse positions and of every call here) differ
    // from framebuffer pixels on a scaled screen: the frame, the pick buffer and the depth and
    // colour reads have the widget's size times its device pixel ratio.
    QSize framebufferSize() const;
    // The framebuffer pixels that cover the rectangle of view pixels, top-left origin.
    QRect framebufferRect(const QRect& viewRect) const;

    // Draws the identifier frame of the given size into the current context; x and y are
    // ignored.
    void renderIds(int x, int y, int width, int height);
    // The world point under the pixel from the current depth buffer; on the background the
    // point at depth 0.995 on the pixel's ray, with hit false.
    geometry3D::Point getWorldPointAt(int x, int y, bool* hit);
    geometry3D::Point unproject(int x, int y, double depth) const;
    // Points beside or behind the eye give meaningless pixels, kept within ±1e8.
    QPoint worldToScreen(const geometry3D::Point& p) const;
    // inFront tells whether p lies on the visible side of the near plane.
    QPoint worldToScreenClipped(const geometry3D::Point& p, bool* inFront) const;
    // False, leaving pa and pb as they are, when both ends lie behind the near plane.
    bool segmentToScreen(
        const geometry3D::Point& a, const geometry3D::Point& b, QPoint* pa, QPoint* pb) const;
    // Whether an active clip plane removes p.
    bool isPointClipped(const geometry3D::Point& p) const;
    // Appends the side planes of the pyramid of a pixel rectangle (and, in an orthographic
    // view, the plane through the eye facing back).
    void getRectangleFrustum(
        QList<geometry3D::Plane>& planes, int x, int y, int width, int height) const;
    // As getRectangleFrustum, followed by the active clip planes reversed when asked for.
    void getSelectionFrustum(QList<geometry3D::Plane>& planes, int x, int y, int width, int height,
        bool withClipPlanes) const;
    // Above 1 the picking buffer gets an alpha channel; the main window sets 3.
    static void setApplicationMode(int mode);
    // The plane across the view direction at the near distance in front of the eye; points
    // in front of it lie above it.
    geometry3D::Plane nearPlane() const;

private:
    // Decoded identifiers of the pixel rectangle, each once, in buffer order.
    QVector<quint32> readPickIds(int x, int y, int width, int height);

    // The off-screen target of the identifier frame, made for the view's current size.
    std::unique_ptr<QGLPixelBuffer> m_pickingBuffer;

    // Camera animations, the redlining viewpoint and screenshots. The view owns its animations,
    // keyed by integers; keys of created animations come from one counter for the whole
    // program. The redlining viewpoint (not owned) is a post painter that draws its markup
    // until the camera moves, another viewpoint takes its place or it is destroyed.
    // Screenshots are taken from the view's frame buffer, without alpha.
public:
    // The animation of that name (the one with the lowest key when several share it), or null.
    xQGLAnimation* getAnimation(QString name) const;
    // Every animation in the order of its key.
    QList<const xQGLAnimation*> getAnimations() const;
    // Adds a copy under the first free key at or above the given one and returns that key.
    int addAnimation(int key, const xQGLAnimation& animation);
    // The key of the animation created last.
    int getAnimationCounter() const { return m_animationCounter; }
    xQGLView* getRedliningViewpoint() const { return m_redliningViewpoint; }
    // The viewpoint that markup drawn now goes into: the redlining viewpoint, unless it is one
    // of the viewpoint list that drawing did not make (a saved viewpoint brought back, which
    // changes only when the user saves it again); else a new "RedLining ..." viewpoint of the
    // current view, made the redlining viewpoint, that starts with the markup shown. Null when
    // there is no viewpoint list to save it in.
    xQGLView* takeDrawingViewpoint();
    // Whether markup drawn now goes into the viewpoint without making a new one.
    bool isDrawingViewpoint(const xQGLView* viewpoint) const;
    // Where a screenshot of that size is drawn on a PDF page of that resolution (dots per
    // inch): 15 cm wide, its aspect kept, 2.5 cm from the left and 5 cm from the top.
    static QRect screenshotPdfRect(const QSize& imageSize, int resolution);

private:
    friend class xQGLDelegate;

    void forgetRedliningViewpoint();
    QImage grabCurrentFrame();
    // Repaints and processes pending events first.
    QImage grabFreshFrame();

    std::map<int, std::unique_ptr<xQGLAnimation>> m_animations;
    int m_animationCounter = 0;
    xQGLView* m_redliningViewpoint = nullptr;
    // The redlining viewpoint's QObject and painter parts, taken while it is whole: its
    // destruction signal comes when only the QObject part is left.
    QObject* m_redliningObject = nullptr;
    IPainter* m_redliningPainter = nullptr;
    // The redlining viewpoint when drawing made it; compared only while it is that viewpoint.
    const xQGLView* m_drawingViewpoint = nullptr;
    QString m_screenshotPath;
    // Measuring: the view's current measurements, drawn over every frame after the post
    // painters. Viewpoints and scripts replace them by copying theirs in.
public:
    MeasureItemsPainter* getMeasureItemsPainter() const { return m_measureItemsPainter.get(); }

private:
    std::unique_ptr<MeasureItemsPainter> m_measureItemsPainter;

    // Viewpoints: saving the current view into a viewpoint of the viewpoint model and bringing
    // a viewpoint back. A viewpoint takes the camera, the clip planes, the clipping options and
    // pictures of the last frame; the model records its element sets, the measuring tool its
    // measurements, and it copies the markup of the redlining viewpoint.
public:
    // Not owned; forgotten when the model is destroyed.
    void setViewpointModel(xqtgl::xQGLViewModel* model);
    xqtgl::xQGLViewModel* getViewpointModel() const;
    // Camera, clip planes, clipping options and the thumbnails of the last frame; with
    // storeImage the model also stores the whole frame under the viewpoint's identifier.
    void updateViewpoint(xqtgl::xQGLView* viewpoint, bool storeImage);
    // updateViewpoint, then the measuring tool's items (withMeasureItems), the element sets
    // and, with copyRedlining, copies of the redlining viewpoint's markup in place of its own.
    void captureViewpoint(
        xqtgl::xQGLView* viewpoint, bool storeImage, bool copyRedlining, bool withMeasureItems);
    // Makes it the redlining viewpoint and takes over its camera (fitted to the view's aspect),
    // clip planes and clipping options, without repainting.
    void applyViewpoint(xqtgl::xQGLView* viewpoint);
    // applyViewpoint, viewpointActivated, pending events and one repaint; null does nothing.
    void activateViewpoint(xqtgl::xQGLView* viewpoint);
    // A new viewpoint of the current view, named "Viewpoint" when the name is empty and made
    // unique with ~(1), ~(2), ...; the view does not change. Null without a viewpoint model.
    xqtgl::xQGLView* createViewpoint(const QString& name, bool saveVisible, bool saveSelected,
        bool copyRedlining, bool withMeasureItems);

private:
    // A viewpoint of the view's size with a new identifier, stamped with the user and the time.
    xQGLView* newViewpoint(bool saveVisible, bool saveSelected) const;
    // The current mode when it is a measuring tool holding measurements.
    xQGLWidget_MeasureHandler* measureHandlerWithItems() const;

    QPointer<xQGLViewModel> m_viewpointModel;
};

// Moves the widget to the centre of the default screen, not beyond its top left corner.
void centerWidgetOnScreen(QWidget* widget);

} // namespace xqtgl
