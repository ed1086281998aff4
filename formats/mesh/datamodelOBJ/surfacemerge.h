#pragma once

#include <basic/triangleuv.h>

#include <geometry/point3d.h>

#include <QVector>

#include <atomic>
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
// become degenerate dropped). A worker gives the surface its mesh and makes its render arrays,
// which the calling thread hands to the render registry in the order queued, at a later add()
// or at the end. Until then a queued surface is touched by the workers only.
class SurfaceMergeQueue
{
public:
    explicit SurfaceMergeQueue(double tolerance);
    ~SurfaceMergeQueue();
    SurfaceMergeQueue(const SurfaceMergeQueue&) = delete;
    SurfaceMergeQueue& operator=(const SurfaceMergeQueue&) = delete;

    // Queues the surface with its points, triangle indices (three per triangle, into the
    // points) and texture coordinates (one entry per triangle, or none); the workers start with
    // the first, each woken once a batch of work waits.
    void add(domainGeometry3D::Surface* surface, QVector<geometry3D::Point> points,
        QVector<quint32> indices, QVector<basic::TriangleUV> uvs = {});
    // Waits for the workers and builds every queued surface's render data, in the order queued;
    // the queue is empty afterwards. Answers how many of the triangles queued since the last
    // finish became degenerate and were dropped.
    int finish();

private:
    struct Item
    {
        domainGeometry3D::Surface* surface = nullptr;
        QVector<geometry3D::Point> points;
        QVector<quint32> indices;
        QVector<basic::TriangleUV> uvs;
        std::unique_ptr<geometry3D::Point[]> vertices;
        int vertexCount = 0;
        QVector<quint32> triangles;
        std::atomic<bool> merged {false};
    };

    void work();
    void merge(Item& item) const;
    void stopWorkers();
    // Hands the render arrays of the merged items at the front of the queue to the registry.
    void releaseMerged();

    // The triangle indices (and one for each surface) queued since a worker was last woken,
    // and how many wake the next one.
    static constexpr std::size_t WakeBatch = 8192;
    std::size_t m_unannounced = 0;
    const double m_tolerance;
    mutable std::atomic<int> m_dropped {0};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::unique_ptr<Item>> m_items;
    std::size_t m_next = 0;
    std::size_t m_released = 0;
    bool m_closed = false;
    std::vector<std::thread> m_workers;
};

} // namespace datamodelOBJ
