#pragma once

#include <geometry/point3d.h>

#include <QVector>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace domainGeometry3D {
class Surface;
} // namespace domainGeometry3D

namespace datamodelOBJ {

// Merges the points of surfaces on worker threads while the reader goes on with the file, in
// the way Surface::setTriangles merges them (every use of a point collected, an index used
// again standing for its latest use, points closer than the tolerance merged, triangles that
// become degenerate dropped), and gives each surface its mesh on the calling thread at the end.
// Only the workers touch a queued mesh until finish(); the surfaces are touched by the calling
// thread only.
class SurfaceMergeQueue
{
public:
    explicit SurfaceMergeQueue(double tolerance);
    ~SurfaceMergeQueue();
    SurfaceMergeQueue(const SurfaceMergeQueue&) = delete;
    SurfaceMergeQueue& operator=(const SurfaceMergeQueue&) = delete;

    // Queues the surface with its points and triangle indices (three per triangle, into the
    // points); the workers start with the first.
    void add(domainGeometry3D::Surface* surface, QVector<geometry3D::Point> points,
        QVector<quint32> indices);
    // Waits for the workers and sets every queued surface's mesh, in the order queued; the
    // queue is empty afterwards.
    void finish();

private:
    struct Item
    {
        domainGeometry3D::Surface* surface = nullptr;
        QVector<geometry3D::Point> points;
        QVector<quint32> indices;
        std::unique_ptr<geometry3D::Point[]> vertices;
        int vertexCount = 0;
        QVector<quint32> triangles;
    };

    void work();
    void merge(Item& item) const;
    void stopWorkers();

    const double m_tolerance;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<Item>> m_items;
    std::size_t m_next = 0;
    bool m_closed = false;
    std::vector<std::thread> m_workers;
};

} // namespace datamodelOBJ
