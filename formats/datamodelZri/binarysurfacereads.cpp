#include "binarysurfacereads.h"

#include <basic/parallel.h>

namespace datamodelZri {

BinarySurfaceReads::BinarySurfaceReads(
    HeldSurfaces& held, int threads, std::optional<geometry3D::STR> transformation)
    : m_held(held)
    , m_threads(threads)
    , m_transformation(std::move(transformation))
{
}

void BinarySurfaceReads::add(
    domainGeometry3D::Surface* surface, const QString& id, const char* data, qint64 bytes)
{
    m_held.hold(surface);
    m_blocks.push_back(Block {surface, id, data, bytes, {}, false});
    m_waiting.insert(surface);
    m_waitingBytes += bytes;
}

void BinarySurfaceReads::readAll()
{
    basic::forEachOnThreads(m_blocks.size(), 1, m_threads, [this](size_t i) {
        Block& block = m_blocks[i];
        block.read = block.surface->readBinaryMesh(block.data, block.bytes, block.boxes);
        if (block.read && m_transformation)
            block.surface->transformMesh(*m_transformation);
    });
}

} // namespace datamodelZri
