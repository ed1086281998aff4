#include "surfacemerge.h"

#include <domainGeometry3D/surface.h>

#include <geometry/pointlist.h>

#include <algorithm>

namespace datamodelOBJ {

SurfaceMergeQueue::SurfaceMergeQueue(double tolerance)
    : m_tolerance(tolerance)
{
}

SurfaceMergeQueue::~SurfaceMergeQueue()
{
    stopWorkers();
}

void SurfaceMergeQueue::add(domainGeometry3D::Surface* surface, QVector<geometry3D::Point> points,
    QVector<quint32> indices, QVector<basic::TriangleUV> uvs)
{
    // What is merged already goes to the render registry first, so that its arrays are freed
    // while the file is read on.
    releaseMerged();
    auto item = std::make_unique<Item>();
    // Its render arrays are made by the worker too; the registry takes them on this thread.
    surface->holdRenderData();
    m_unannounced += std::size_t(indices.size()) + 1;
    item->surface = surface;
    item->points = std::move(points);
    item->indices = std::move(indices);
    item->uvs = std::move(uvs);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    if (m_workers.empty()) {
        const int threads = std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 7);
        m_closed = false;
        for (int t = 0; t < threads; ++t)
            m_workers.emplace_back([this] { work(); });
    }
    // A worker woken takes every item queued: small surfaces wake one for a batch of them, as
    // a wake for each would cost more than its merge.
    if (m_unannounced >= WakeBatch) {
        m_unannounced = 0;
        m_ready.notify_one();
    }
}

void SurfaceMergeQueue::work()
{
    for (;;) {
        Item* item = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return m_closed || m_next < m_items.size(); });
            if (m_next >= m_items.size())
                return;
            item = m_items[m_next++].get();
        }
        merge(*item);
    }
}

void SurfaceMergeQueue::merge(Item& item) const
{
    // With a positive tolerance a point collected again merges wherever its first use merges
    // (PointList::merge), so each point is collected once, at its first use: the same vertices
    // and triangles from a sixth of the items for a closed mesh.
    const bool once = m_tolerance > 0.0;
    geometry3D::PointList collected;
    collected.reserve(once ? qMin(item.indices.size(), item.points.size()) : item.indices.size());
    std::vector<int> latestUse(std::size_t(item.points.size()), -1);
    for (const quint32 index : qAsConst(item.indices)) {
        if (!once || latestUse[index] < 0)
            latestUse[index] = collected.add(item.points.at(int(index)));
    }
    item.vertices.reset(collected.merge(item.vertexCount, m_tolerance));
    item.triangles.reserve(item.indices.size());
    for (const quint32 index : qAsConst(item.indices))
        item.triangles.append(quint32(collected.mergedIndex(latestUse[index])));
    item.points = QVector<geometry3D::Point>();
    item.indices = QVector<quint32>();
    const int given = item.triangles.size() / 3;
    item.surface->setMergedTriangles(
        std::move(item.vertices), item.vertexCount, item.triangles, item.uvs);
    m_dropped += given - item.surface->getTriangleCount();
    item.triangles = QVector<quint32>();
    item.uvs = QVector<basic::TriangleUV>();
    item.surface->prepareHeldRenderData();
    item.merged.store(true, std::memory_order_release);
}

void SurfaceMergeQueue::releaseMerged()
{
    // Only this thread changes the list; the workers are done with a merged item.
    while (m_released < m_items.size()
        && m_items[m_released]->merged.load(std::memory_order_acquire)) {
        m_items[m_released]->surface->releaseRenderData();
        m_items[m_released].reset();
        ++m_released;
    }
}

void SurfaceMergeQueue::stopWorkers()
{
    m_unannounced = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_ready.notify_all();
    for (std::thread& worker : m_workers)
        worker.join();
    m_workers.clear();
}

int SurfaceMergeQueue::finish()
{
    // The workers leave once the queue is drained; what they did not reach is merged here.
    stopWorkers();
    for (; m_next < m_items.size(); ++m_next)
        merge(*m_items[m_next]);
    releaseMerged();
    m_items.clear();
    m_next = 0;
    m_released = 0;
    return m_dropped.exchange(0);
}

} // namespace datamodelOBJ
