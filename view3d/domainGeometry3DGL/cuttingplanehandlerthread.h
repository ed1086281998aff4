#pragma once

#include "measurehandlerthread.h"

#include <geometry/point3d.h>

#include <QPointer>
#include <QThread>

#include <mutex>

namespace model {
class Element;
} // namespace model

namespace domainGeometry3D {
class Project;
class Surface;
} // namespace domainGeometry3D

namespace domainGeometry3DGL {

// The picking of the cutting-line tool: for the world point under the cursor it casts a ray
// from the eye into the scene and reports the surface hit (surface search, mode 1) or a point
// snapped to an edge of the hit face, to a hit line element or the face point itself (point
// search, mode 0). Like the measure search it lives on the GUI thread, answers within the
// request and keeps its own thread on an idle event loop; a request while busy, after the
// project went or while the project has no view is dropped.
class CuttingPlaneHandlerThread : public QThread
{
    Q_OBJECT

public:
    CuttingPlaneHandlerThread();
    ~CuttingPlaneHandlerThread() override;

    void setOwner(domainGeometry3D::Project* project);
    domainGeometry3D::Project* owner() const { return m_owner; }
    void setRequestPoint(const geometry3D::Point& point);
    // 0 point, 1 line (edges).
    void setSnapMode(int mode);
    int snapMode() const;
    double step() const { return m_step; }
    bool isBusy() const { return m_busy; }
    // Quits the event loop and waits for the thread; nothing when it does not run.
    void stop();

public slots:
    void onStartSearch(int mode);
    void onStopSearch();

signals:
    void sigFoundPoint(model::Element* element, geometry3D::Point point);
    void sigFoundPointOnEdge(model::Element* element, geometry3D::Point point, int edge,
        domainGeometry3DGL::ePointType type);
    void sigFoundSurface(domainGeometry3D::Surface* surface);

protected:
    void run() override;

private:
    bool beginSearch(geometry3D::Point& request);
    void searchSurface(const geometry3D::Point& request);
    void searchPoint(const geometry3D::Point& request);

    QPointer<domainGeometry3D::Project> m_owner;
    geometry3D::Point m_requestPoint;
    // A standard mutex, whose locking thread checkers see.
    mutable std::mutex m_lock;
    // Whether an owner was set, for the thread's own start; the owner pointer itself is read
    // on the GUI thread only.
    bool m_hasOwner = false;
    bool m_stopRequest = false;
    bool m_busy = false;
    int m_snapMode = 1;
    double m_step = 0.1;
};

} // namespace domainGeometry3DGL
