#pragma once

#include "measureevaluation.h"
#include "measurehandlerthread.h"

#include <xqtgl/measuredimension.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget_measurehandler.h>

#include <geometry/point3d.h>
#include <geometry/polygon3d.h>
#include <geometry/triangle.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;

namespace domainGeometry3D {
class Project;
class Surface;
} // namespace domainGeometry3D

namespace domainGeometry3DGL {

struct MeasurePointItem
{
    geometry3D::Point point;
    QString elementId;
};

struct MeasureLineItem
{
    geometry3D::Point start;
    geometry3D::Point end;
    QString startElementId;
    QString endElementId;
};

// An entry with triangles is a closed polygon with an area; one without an open polyline.
struct MeasurePolylineItem
{
    geometry3D::Polygon polygon;
    QStringList elementIds;
};

// The measuring mode "measure3DGL" of the 3D view: points, lines, polylines, polygons, faces
// and shortest distances between picked points, edges and faces, snapped by the search on
// every move. It previews the next step over a still image of the view, keeps its
// measurements in lists that clicks and keys edit, and paints them with a summary of areas and
// lengths after every frame. The view owns the handler; the project is borrowed. The search
// thread is stopped and joined before the handler goes.
class MeasureHandler : public xqtgl::xQGLWidget_MeasureHandler, public xqtgl::IPainter
{
    Q_OBJECT

public:
    enum Mode { Points = 1, Lines = 2, Polylines = 3, Polygons = 4, Faces = 5, Distance = 6 };

    MeasureHandler(xqtgl::xQGLWidget* widget, QObject* project);
    ~MeasureHandler() override;

    QString modeName() const override;
    bool isCancelKey(QKeyEvent* event) const override;
    bool wantsMouseTracking() const override;
    void resetTool() override;

    // The mode word of the script interface ("points" ... "distance"); empty for anything
    // else.
    static QString wordOfMode(int mode);

    void setMeasureMode(int mode);
    int measureMode() const { return m_mode; }
    void clearMeasurement();
    bool hasMeasureItems() override;
    void storeMeasureItems(xqtgl::xQGLView* viewpoint) override;

    const QList<MeasurePointItem>& pointItems() const { return m_points; }
    const QList<MeasureLineItem>& lineItems() const { return m_lines; }
    const QList<MeasurePolylineItem>& polylineItems() const { return m_polylines; }
    const QList<geometry3D::Mesh*>& faceItems() const { return m_faces; }
    int pendingTriangleCount() const { return m_pendingTriangles.size(); }
    // Null before the first accepted click.
    const geometry3D::Point* lastClickedPoint() const { return m_lastClickedPoint.get(); }
    const geometry3D::Point& foundPoint() const { return m_foundPoint; }
    ePointType foundPointType() const { return m_foundPointType; }
    model::Element* foundElement() const { return m_foundElement; }
    MeasureHandlerOptions& options() { return m_options; }
    MeasureHandlerThread* searchThread() const { return m_searchThread.get(); }
    // The sums of the summary table.
    MeasureSums sums() const;

    // Editing ----------------------------------------------------------------------------
    // The click action of the mode at the found point; true when anything changed.
    bool clickAction();
    // Return (with Control: polylines close); true on a change.
    bool finishCurrent(bool control);
    // Backspace; true on a change.
    bool undoLast();

    void paint(xqtgl::xQGLWidget* widget, QPainter* painter) override;

signals:
    void startSearch(bool nothingUnderCursor, bool facesOnly);

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;
    void onFoundPoint(model::Element* element, int faceIndex, int triangleIndex, int lineIndex,
        geometry3D::Point point, domainGeometry3DGL::ePointType type, double station,
        int segmentEnd);
    void onFoundFace(model::Element* element, int faceIndex, int polygonIndex, int triangleIndex);
    void onFoundNothing();

private:
    struct MeasurePick;
    MeasurePick makePick(model::Element* element, int face, int triangle, int line,
        const geometry3D::Point& point) const;
    int searchBits() const;
    void dropFirstPick();
    void commitPendingTriangles();
    bool addPendingTriangle(domainGeometry3D::Surface* surface, int triangle);
    bool addWholeFace(domainGeometry3D::Surface* surface, int face);
    void finishPolylineEntry(bool closeIt);
    QString foundElementId() const;

    void previewLines(QPainter& painter, const MeasurePick& current);
    void previewPolyline(QPainter& painter, bool polygonsMode);
    bool previewDistance(QPainter& painter, const MeasurePick& current, const MeasurePick& first);
    void drawMarker(QPainter& painter, const MeasurePick& current);
    void drawEdgeGuide(QPainter& painter, const geometry3D::Point& start,
        const geometry3D::Point& end, const geometry3D::Point& point);
    void drawGridTicks(QPainter& painter, const geometry3D::Point& a, const geometry3D::Point& b,
        double step, const QColor& colour);
    void drawRightAngle(QPainter& painter, const geometry3D::Point& a,
        const geometry3D::Point& foot, const geometry3D::Point& c, double size);
    void drawFaceSquare(QPainter& painter, const geometry3D::Point& point,
        const geometry3D::Point& normal, const QColor& colour);
    void drawDashedSegment(QPainter& painter, const geometry3D::Point& a,
        const geometry3D::Point& b, const QColor& colour);
    void drawFaceOfSurface(QPainter& painter, domainGeometry3D::Surface* surface, int face,
        const QColor& fill, const QColor& outline, int width);
    void drawTriangles(QPainter& painter, const QVector<geometry3D::Point>& points,
        const QVector<geometry3D::IndexTriangle>& triangles, const QColor& fill);
    void drawSegment(
        QPainter& painter, const geometry3D::Point& a, const geometry3D::Point& b, const QPen& pen);
    void drawLengthLabel(QPainter& painter, const geometry3D::Point& a, const geometry3D::Point& b,
        const QColor& colour, bool longForm);
    void showPreview(const std::function<bool(QPainter&)>& draw);

    bool m_buttonDown = false;
    bool m_inMouseMove = false;
    std::unique_ptr<MeasureHandlerThread> m_searchThread;
    model::Element* m_foundElement = nullptr;
    geometry3D::Point m_foundPoint;
    int m_foundFaceIndex = -1;
    int m_foundPolygonIndex = -1;
    int m_foundTriangleIndex = -1;
    int m_foundLineIndex = -1;
    ePointType m_foundPointType = ptNone;
    int m_foundSegmentIndex = -1;
    double m_foundStation = 0.0;
    bool m_foundValid = true;
    std::unique_ptr<geometry3D::Point> m_lastClickedPoint;
    model::Element* m_firstElement = nullptr;
    geometry3D::Point m_firstPoint;
    std::unique_ptr<geometry3D::Point> m_closestOnFirst;
    int m_firstLineIndex = -1;
    int m_firstFaceIndex = -1;
    int m_firstTriangleIndex = -1;
    QList<xqtgl::MeasureDimension> m_dimensions;
    QList<MeasurePointItem> m_points;
    QList<MeasureLineItem> m_lines;
    QList<geometry3D::Mesh*> m_faces;
    QList<MeasurePolylineItem> m_polylines;
    QVector<geometry3D::IndexTriangle> m_pendingTriangles;
    QVector<geometry3D::Point> m_pendingPoints;
    QString m_pendingElementId;
    bool m_ctrlHeld = false;
    int m_mode = Lines;
    xqtgl::MeasureDimension m_currentDimension;
    // Keys are (element, face), (element, polygon) and (element, triangle).
    using ElementPart = QPair<const model::Element*, int>;
    QHash<ElementPart, geometry3D::Mesh*> m_pickedFaces;
    QHash<const geometry3D::Mesh*, QString> m_faceElementIds;
    QHash<ElementPart, geometry3D::Mesh*> m_pickedPolygons;
    QHash<ElementPart, int> m_pendingTriangleIndex;
    MeasureHandlerOptions m_options;
    domainGeometry3D::Project* m_project = nullptr;
    bool m_overlayPainting = false;
};

} // namespace domainGeometry3DGL
