#pragma once

#include "heldsurfaces.h"

#include <domainGeometry3D/surface.h>

#include <xqtglData/renderobjects.h>

#include <geometry/str.h>

#include <QSemaphore>
#include <QSet>
#include <QString>

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>
#include <vector>

namespace datamodelZri {

// The surface blocks of a binary object data section, read on several threads. The section
// reader finds where each block ends and adds it with its bytes; the blocks are read in runs
// of some megabytes, each on the threads of a pool that outlives the reads (so that what a
// thread frees serves its next blocks) while the reader goes on, into their surfaces, whose
// render data stay held (their arrays made with them) until the held surfaces are released.
// The mesh ids of a run are taken before it starts, so that the reading threads make the meshes
// of a surface without boxes in the render registry themselves.
// The surfaces' boxes are given (and, with a transformation, moved) on this thread, in the
// order the blocks came: the model is the one that reading the blocks one after the other
// makes.
class BinarySurfaceReads
{
public:
    // The blocks are read in runs of about runBytes. Each surface is moved by the
    // transformation after its block, when one is given. With releaseAsRead, the render data
    // of each surface read go to the registry once it has its boxes, where the held surfaces
    // allow (HeldSurfaces::releaseNext), while the memory its block was read into is still
    // near.
    BinarySurfaceReads(HeldSurfaces& held, int threads, qint64 runBytes,
        std::optional<geometry3D::STR> transformation = std::nullopt,
        bool releaseAsRead = false);
    ~BinarySurfaceReads();
    BinarySurfaceReads(const BinarySurfaceReads&) = delete;
    BinarySurfaceReads& operator=(const BinarySurfaceReads&) = delete;

    // Whether a block of the surface is not finished yet: a later block of it must wait for a
    // flush.
    bool waiting(const domainGeometry3D::Surface* surface) const
    {
        return m_waiting.contains(surface);
    }
    // The bytes must stay readable until the flush. Done is called as for flush when a run
    // read before is finished here; the identifier of the first block that did not read is
    // returned then (no later block is given its boxes), else an empty text.
    template <typename Done>
    QString add(domainGeometry3D::Surface* surface, const QString& id, const char* data,
        qint64 bytes, Done done)
    {
        m_held.hold(surface);
        m_blocks.push_back(Block {surface, id, data, bytes, {}, false, 0});
        m_waiting.insert(surface);
        m_newBytes += bytes;
        if (m_newBytes < m_runBytes)
            return QString();
        const QString failed = finishRun(done);
        if (failed.isEmpty())
            startRun(true);
        return failed;
    }
    // The bytes before the first block whose run is not finished here; null when none waits.
    const char* firstWaiting() const
    {
        return m_finished < m_blocks.size() ? m_blocks[m_finished].data : nullptr;
    }

    // Reads the blocks added. Done is called with the identifier of each surface read, in
    // order, up to the first block that does not read, whose identifier is returned then; an
    // empty text when all were read.
    template <typename Done> QString flush(Done done)
    {
        QString failed = finishRun(done);
        if (failed.isEmpty()) {
            // Nothing goes on meanwhile: the last run is read on this thread and others.
            startRun(false);
            failed = finishRun(done);
        }
        m_blocks.clear();
        m_finished = 0;
        m_running = 0;
        m_waiting.clear();
        m_newBytes = 0;
        return failed;
    }

private:
    struct Block
    {
        domainGeometry3D::Surface* surface;
        QString id;
        const char* data;
        qint64 bytes;
        domainGeometry3D::Surface::StreamBoxes boxes;
        bool read;
        // The first of its two slots in the run's mesh ids.
        size_t slot;
    };

    // Reads the blocks added since the last run: in the background, or before it returns.
    void startRun(bool background);
    // Reads what the pool has not taken yet of the run here, then waits for the rest.
    void join();
    void readTaken();
    // Waits for the running run, and gives its surfaces their boxes.
    template <typename Done> QString finishRun(Done done)
    {
        join();
        xqtgl::RenderObjects::instance().endReservation(m_meshIds);
        QString failed;
        for (size_t ahead = m_finished; ahead < std::min(m_running, m_finished + prefetchAhead);
             ++ahead) {
            prefetchBlock(m_blocks[ahead]);
        }
        for (; m_finished < m_running; ++m_finished) {
            if (m_finished + prefetchAhead < m_running)
                prefetchBlock(m_blocks[m_finished + prefetchAhead]);
            Block& block = m_blocks[m_finished];
            if (!block.read) {
                failed = block.id;
                break;
            }
            block.surface->setStreamBoxes(block.boxes);
            if (m_transformation)
                block.surface->transformBoxes(*m_transformation);
            done(block.id);
            if (m_releaseAsRead)
                m_held.releaseNext(block.surface);
        }
        // What is done is dropped, the later blocks keep their places.
        for (; m_finished > 0; --m_finished) {
            m_waiting.remove(m_blocks.front().surface);
            m_blocks.pop_front();
            --m_running;
        }
        return failed;
    }
    void readBlock(Block& block);
    // The reading threads wrote the surfaces and their boxes: what this thread reads of them
    // is fetched into its cache that many blocks ahead of their turn.
    static constexpr size_t prefetchAhead = 4;
    static void prefetchBlock(const Block& block)
    {
        const char* surface = reinterpret_cast<const char*>(block.surface);
        for (size_t offset = 0; offset < sizeof(domainGeometry3D::Surface); offset += 64)
            __builtin_prefetch(surface + offset);
        const char* boxes = reinterpret_cast<const char*>(&block.boxes);
        for (size_t offset = 0; offset < sizeof(block.boxes); offset += 64)
            __builtin_prefetch(boxes + offset);
    }

    HeldSurfaces& m_held;
    int m_threads;
    qint64 m_runBytes;
    std::optional<geometry3D::STR> m_transformation;
    // The transformation keeps points of finite coordinates without a negative zero as they are.
    bool m_keepsPlainPoints = false;
    bool m_releaseAsRead;
    // A block keeps its place while later ones are added.
    std::deque<Block> m_blocks;
    // The blocks before m_finished have their boxes; those up to m_running are read by the run
    // (none is running while the ones done are dropped).
    size_t m_finished = 0;
    size_t m_running = 0;
    std::vector<Block*> m_runBlocks;
    // Two for each block of the run: its triangle and edge meshes.
    xqtgl::MeshReservation m_meshIds;
    std::atomic<size_t> m_next {0};
    size_t m_takenAtOnce = 1;
    // Each worker of the run releases it once when it is done.
    QSemaphore m_workersDone;
    int m_workers = 0;
    QSet<const domainGeometry3D::Surface*> m_waiting;
    qint64 m_newBytes = 0;
};

} // namespace datamodelZri
