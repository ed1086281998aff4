#include "binarysurfacereads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace datamodelZri {

BinarySurfaceReads::BinarySurfaceReads(HeldSurfaces& held, int threads, qint64 runBytes,
    std::optional<geometry3D::STR> transformation, bool releaseAsRead)
    : m_held(held)
    , m_threads(threads)
    , m_runBytes(runBytes)
    , m_transformation(std::move(transformation))
    , m_releaseAsRead(releaseAsRead)
{
}

BinarySurfaceReads::~BinarySurfaceReads()
{
    join();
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
    for (size_t i = m_next++; i < m_runBlocks.size(); i = m_next++)
        readBlock(*m_runBlocks[i]);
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
    for (size_t i = first; i < m_running; ++i)
        m_runBlocks.push_back(&m_blocks[i]);
    m_next = 0;
    // In the background every worker is one of the pool's; else this thread is one of them.
    const int threads = m_threads > 0 ? m_threads : QThread::idealThreadCount();
    m_workers = int(std::min<size_t>(size_t(std::max(1, threads - (background ? 0 : 1))),
        m_runBlocks.size()));
    for (int k = 0; k < m_workers; ++k) {
        readerPool().start([this] {
            readTaken();
            m_workersDone.release();
        });
    }
    if (!background)
        join();
}

void BinarySurfaceReads::readBlock(Block& block) const
{
    block.read = block.surface->readBinaryMesh(block.data, block.bytes, block.boxes);
    if (!block.read)
        return;
    if (m_transformation)
        block.surface->transformMesh(*m_transformation);
    block.surface->prepareHeldRenderData();
}

} // namespace datamodelZri
