#include "binarysurfacereads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace datamodelZri {

namespace {

// Whether the transformation maps every point whose coordinates are finite and no negative
// zero onto itself, bit for bit (a negative zero it turns into a positive one, and an infinite
// coordinate makes the others undefined).
bool keepsPlainPoints(const geometry3D::STR& str)
{
    const auto zero
        = [](const geometry3D::Point& p) { return p.x == 0.0 && p.y == 0.0 && p.z == 0.0; };
    if (str.scale.x != 1.0 || str.scale.y != 1.0 || str.scale.z != 1.0 || !zero(str.translation)
        || !zero(str.center)) {
        return false;
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (str.rotation.at(row, column) != (row == column ? 1.0 : 0.0))
                return false;
        }
    }
    return true;
}

bool plainVertices(const domainGeometry3D::Surface& surface)
{
    for (int i = 0; i < surface.getVertexCount(); ++i) {
        const geometry3D::Point& p = *surface.getVertex(i);
        for (const double value : {p.x, p.y, p.z}) {
            if (!std::isfinite(value) || (value == 0.0 && std::signbit(value)))
                return false;
        }
    }
    return true;
}

} // namespace

BinarySurfaceReads::BinarySurfaceReads(HeldSurfaces& held, int threads, qint64 runBytes,
    std::optional<geometry3D::STR> transformation, bool releaseAsRead)
    : m_held(held)
    , m_threads(threads)
    , m_runBytes(runBytes)
    , m_transformation(std::move(transformation))
    , m_keepsPlainPoints(m_transformation && keepsPlainPoints(*m_transformation))
    , m_releaseAsRead(releaseAsRead)
{
}

BinarySurfaceReads::~BinarySurfaceReads()
{
    join();
    xqtgl::RenderObjects::instance().endReservation(m_meshIds);
}

namespace {

QThreadPool& readerPool()
{
    static QThreadPool pool;
    return pool;
}

} // namespace

void BinarySurfaceReads::readTaken()
{
    const size_t count = m_runBlocks.size();
    for (size_t first = m_next.fetch_add(m_takenAtOnce); first < count;
         first = m_next.fetch_add(m_takenAtOnce)) {
        for (size_t i = first; i < std::min(count, first + m_takenAtOnce); ++i)
            readBlock(*m_runBlocks[i]);
    }
}

void BinarySurfaceReads::join()
{
    readTaken();
    m_workersDone.acquire(m_workers);
    m_workers = 0;
}

void BinarySurfaceReads::startRun(bool background)
{
    const size_t first = m_running;
    m_running = m_blocks.size();
    m_newBytes = 0;
    if (first == m_running)
        return;
    m_runBlocks.clear();
    for (size_t i = first; i < m_running; ++i) {
        m_blocks[i].slot = 2 * (i - first);
        m_runBlocks.push_back(&m_blocks[i]);
    }
    m_meshIds = xqtgl::RenderObjects::instance().reserveMeshes(2 * m_runBlocks.size());
    m_next = 0;
    // In the background every worker is one of the pool's; else this thread is one of them.
    const int threads = m_threads > 0 ? m_threads : QThread::idealThreadCount();
    m_workers = int(std::min<size_t>(size_t(std::max(1, threads - (background ? 0 : 1))),
        m_runBlocks.size()));
    // Neighbouring blocks write neighbouring records of the render registry: a thread takes a
    // few at once where there are many, so that threads seldom write the same cache lines.
    m_takenAtOnce = std::clamp<size_t>(m_runBlocks.size() / (size_t(threads) * 8), 1, 16);
    for (int k = 0; k < m_workers; ++k) {
        readerPool().start([this] {
            readTaken();
            m_workersDone.release();
        });
    }
    if (!background)
        join();
}

void BinarySurfaceReads::readBlock(Block& block)
{
    block.read = block.surface->readBinaryMesh(block.data, block.bytes, block.boxes);
    if (!block.read)
        return;
    // The block has just made the surface's normals and box of its vertices: a transformation
    // that keeps the vertices as they are changes nothing.
    if (m_transformation && !(m_keepsPlainPoints && plainVertices(*block.surface)))
        block.surface->transformMesh(*m_transformation);
    // The boxes' outlines come before the meshes, on the thread that gives the boxes.
    if (block.boxes.obb || block.boxes.obb2D)
        block.surface->prepareHeldRenderData();
    else
        block.surface->prepareHeldRenderData(m_meshIds, block.slot);
}

} // namespace datamodelZri
