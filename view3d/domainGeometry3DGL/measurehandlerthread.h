#pragma once

#include <domainGeometry3D/geometryproject.h>

#include <geometry/point3d.h>

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QThread>

#include <mutex>

namespace model {
class Element;
} // namespace model

namespace xqtgl {
class xQGLWidget;
} // namespace xqtgl

namespace domainGeometry3DGL {

// The kind of a snapped point.
enum ePointType {
    ptNone = 0,
    ptVertex = 1,
    ptEdgeMidpoint = 2,
    ptOnEdge = 4,
    ptOnFace = 5,
    ptOnAlignment = 6,
    ptAlignmentKeyPoint = 7
};

// What the measuring tool snaps to and how it refines and shows the points it finds. The
// values are fixed defaults; nothing changes them at run time.
class MeasureHandlerOptions : public QObject
{
    Q_OBJECT

public:
    explicit MeasureHandlerOptions(QObject* parent = nullptr);

    // The search bits of the three snap switches: 1 vertices, 2 edges, 4 faces.
    int searchBits() const;

    bool snapToVertices = true;
    bool snapToEdges = true;
    bool snapToFaces = true;
    // Points on edges snap to a grid of edgeGridStep metres along the edge.
    bool edgeGrid = true;
    double edgeGridStep = 0.1;
    // Points on alignments snap to stations that are multiples of stationGridStep metres.
    bool stationGrid = true;
    double stationGridStep = 5.0;
    // The summary table of areas and lengths is drawn.
    bool showSummary = true;

signals:
    void changed(domainGeometry3DGL::MeasureHandlerOptions* options);
};

// The ray of a search: from the eye (or, for the snap search in an orthographic view, from the
// cursor on the near plane) through the world point under the cursor, and the view's active
// clip planes as (a, b, c, -d) quadruples.
struct SearchRay
{
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float clipPlanes[24] = {};
    quint32 clipPlaneCount = 0;
};
SearchRay makeSearchRay(
    xqtgl::xQGLWidget* view, const geometry3D::Point& origin, const geometry3D::Point& through);

// The snap search of the measuring tool. The object lives on the GUI thread: the tool's
// connections call startSearch directly and the results come back before the call returns.
// Its own thread only runs an idle event loop from the tool's construction to its
// destruction. A search processes pending events after each result; a request that arrives
// meanwhile finds the search busy and is dropped. A request after the project went, or while
// the project has no view, answers nothing.
class MeasureHandlerThread : public QThread
{
    Q_OBJECT

public:
    explicit MeasureHandlerThread(QObject* parent = nullptr);
    ~MeasureHandlerThread() override;

    void setProject(domainGeometry3D::Project* project);
    domainGeometry3D::Project* getProject() const { return m_project; }
    // The request: the world point under the cursor and the cursor in view pixels.
    void setRequest(const geometry3D::Point& cursorWorldPoint, const QPoint& cursorPos);
    // The search bits (1 vertices, 2 edges, 4 faces); forgets the last result.
    void setSearchMode(int bits);
    int getSearchMode() const;
    bool isBusy() const { return m_busy; }
    // Whether the event loop has started.
    bool isRunning() const;

    // Quits the event loop and waits for the thread; nothing when it does not run.
    void stop();

public slots:
    // Runs the face pick when facesOnly is set, else the snap search; dropped while busy.
    void startSearch(bool nothingUnderCursor, bool facesOnly);

signals:
    void sigFoundPoint(model::Element* element, int faceIndex, int triangleIndex, int lineIndex,
        geometry3D::Point point, domainGeometry3DGL::ePointType type, double station,
        int segmentEnd);
    void sigFoundFace(model::Element* element, int faceIndex, int polygonIndex, int triangleIndex);
    void sigFoundNothing();

protected:
    void run() override;

private:
    void facePick(xqtgl::xQGLWidget* view, const geometry3D::Point& world);
    void snapSearch(
        xqtgl::xQGLWidget* view, const geometry3D::Point& world, const QPoint& cursor, int bits);

    QPointer<domainGeometry3D::Project> m_project;
    geometry3D::Point m_cursorWorldPoint;
    QPoint m_cursorPos;
    // Whether a project was set, for the thread's own start; the project pointer itself is
    // read on the GUI thread only.
    bool m_hasProject = false;
    bool m_running = false;
    int m_searchMode = 1;
    bool m_busy = false;
    // A standard mutex, whose locking thread checkers see.
    mutable std::mutex m_mutex;
    geometry3D::Point m_foundPoint;
    int m_lineIndex = -1;
    int m_faceIndex = -1;
    int m_polygonIndex = -1;
    int m_triangleIndex = -1;
    model::Element* m_foundElement = nullptr;
};

// The snap tolerance of a view distance |point of interest - eye|, in metres.
double snapTolerance(double viewDistance);

} // namespace domainGeometry3DGL

Q_DECLARE_METATYPE(domainGeometry3DGL::ePointType)
