#include "binarysurfacereads.h"

#include <basic/parallel.h>

#include <system_error>

namespace datamodelZri {

BinarySurfaceReads::BinarySurfaceReads(
    HeldSurfaces& held, int threads, qint64 runBytes, std::optional<geometry3D::STR> transformation)
    : m_held(held)
    , m_threads(threads)
    , m_runBytes(runBytes)
    , m_transformation(std::move(transformation))
{
}

BinarySurfaceReads::~BinarySurfaceReads()
{
    join();
}

void BinarySurfaceReads::join()
{
    if (m_run.joinable())
        m_run.join();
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
    const auto work = [this] {
        basic::forEachOnThreads(m_runBlocks.size(), 1, m_threads,
            [this](size_t i) { readBlock(*m_runBlocks[i]); });
    };
    if (!background) {
        work();
        return;
    }
    try {
        m_run = std::thread(work);
    } catch (const std::system_error&) {
        work();
    }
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
