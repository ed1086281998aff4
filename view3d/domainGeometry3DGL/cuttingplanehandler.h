#pragma once

#include <QPointer>

#include "cuttingplanehandlerthread.h"

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidgetoverlayhandler.h>

#include <geometry/line.h>
#include <geometry/point3d.h>

#include <basic/progress.h>

#include <QList>
#include <QPoint>
#include <QSet>

#include <memory>

namespace domainGeometry3D {
class CuttingLine;
class CuttingObjectsModel;
class GeometricContainer;
class Project;
class Surface;
} // namespace domainGeometry3D

namespace domainGeometry3DGL {

// The interaction mode "cutting" of the 3D view: the user picks the objects to cut, then the
// start and the end point of a cutting line on their edges, then (horizontal and
// perpendicular cuts) drags the point the cutting plane passes through along the line. Return
// accepts the line, Escape rejects it, Backspace takes the last point back. The tool shows the
// objects, points, line, plane and the section lines over the frame, and hover feedback over a
// still image of it. Its prompts go to the current progress object. The view owns the tool;
// the project and the cutting-objects model are borrowed; the search thread is stopped and
// joined before the tool goes.
class CuttingPlaneHandler : public xqtgl::xQGLWidgetOverlayHandler,
                            public xqtgl::IPainter,
                            public basic::IProgressDelegate
{
    Q_OBJECT

public:
    CuttingPlaneHandler(xqtgl::xQGLWidget* widget, domainGeometry3D::Project* project,
        domainGeometry3D::CuttingObjectsModel* cuttingObjects);
    ~CuttingPlaneHandler() override;

    QString modeName() const override;
    QCursor getCursor() const override;
    bool isCancelKey(QKeyEvent* event) const override;
    bool wantsMouseTracking() const override;
    void resetTool() override;

    // Sets the progress object and writes the first prompt.
    void setProgress(basic::IProgress* progress) override;

    void reset();
    // The reset after the project deleted objects or was reset: the line and the objects the
    // tool held are forgotten without being touched.
    void releaseObjects();
    // 0 horizontal, 1 vertical, 2 perpendicular.
    void setCuttingMode(int mode);
    int cuttingMode() const { return m_cuttingMode; }
    // 0 point, 1 line.
    void setSnapMode(int mode);
    int snapMode() const { return m_snapMode; }
    void setObjects(const QSet<model::Element*>& objects);
    const QSet<model::Element*>& objects() const { return m_objects; }
    // The line to define; editing tells that it came from the list of existing lines.
    void setCuttingLine(domainGeometry3D::CuttingLine* line, bool editing);
    domainGeometry3D::CuttingLine* cuttingLine() const { return m_cuttingLine; }
    const QList<geometry3D::Point>& points() const { return m_points; }
    const geometry3D::Point* throughPoint() const { return m_throughPoint.get(); }
    const QList<geometry3D::Line>& sectionLines() const { return m_sectionLines; }
    model::Element* hoveredObject() const { return m_hoveredObject; }
    model::Element* currentElement() const { return m_currentElement; }
    CuttingPlaneHandlerThread* worker() const { return m_worker.get(); }

    void writeCuttingLine();
    void updateSection();
    void startSearchAtCursor();

    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;

signals:
    void startSearch(int mode);
    void stopSearch();
    void createCuttingLine();
    void cuttingLineUpdated(domainGeometry3D::CuttingLine* line);
    void acceptCut(domainGeometry3D::CuttingLine* line);
    void rejectCut(domainGeometry3D::CuttingLine* line, bool editing);

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void mouse_dblclicked(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;
    void onCuttingLineUpdated(domainGeometry3D::CuttingLine* line);
    void onFoundPoint(model::Element* element, geometry3D::Point point);
    void onFoundPointOnEdge(model::Element* element, geometry3D::Point point, int edge,
        domainGeometry3DGL::ePointType type);
    void onFoundObject(domainGeometry3D::Surface* surface);

private:
    void handleLeftClick();
    void handleBackspace();
    void handleReturn();
    void dragThroughPoint(const QPoint& cursor);
    void lockPerpendicular();
    bool edgeEnds(
        model::Element* element, int edge, geometry3D::Point& a, geometry3D::Point& b) const;
    void placeThroughPointAtMiddle();
    void drawOutlines(QPainter& painter, bool all) const;
    void drawCross(QPainter& painter, const geometry3D::Point& p, const QString& label) const;
    void drawPlane(QPainter& painter) const;
    QString distanceLabel(double a, double b) const;
    QPoint cursorPosition() const;

    double m_panDistance = 0.0;
    model::Element* m_currentElement = nullptr;
    geometry3D::Point m_currentPoint;
    int m_currentEdge = -1;
    model::Element* m_hoveredObject = nullptr;
    bool m_buttonDown = false;
    bool m_moveInProgress = false;
    QPoint m_cursorPosition;
    QPoint m_lastSearchPosition;
    xqtgl::xQGLCamera m_pressCamera;
    bool m_moved = false;
    QList<geometry3D::Point> m_points;
    std::unique_ptr<geometry3D::Point> m_throughPoint;
    QList<geometry3D::Line> m_sectionLines;
    QSet<model::Element*> m_objects;
    int m_cuttingMode = 2;
    int m_snapMode = 1;
    bool m_perpendicularLock = false;
    bool m_draggingThroughPoint = false;
    domainGeometry3D::CuttingLine* m_cuttingLine = nullptr;
    bool m_editing = false;
    domainGeometry3D::Project* m_project;
    // The project whose deletions reach releaseObjects, while it lives.
    QPointer<domainGeometry3D::Project> m_releaseSource;
    std::unique_ptr<CuttingPlaneHandlerThread> m_worker;
    bool m_grabbing = false;
};

} // namespace domainGeometry3DGL
