#pragma once

#include "heldsurfaces.h"

#include <domainGeometry3D/surface.h>

#include <geometry/str.h>

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace datamodelZri {

// The surface blocks of a binary object data section, read on several threads. The section
// reader finds where each block ends and adds it with its bytes; flush then reads the blocks
// added since the last flush on all cores into their surfaces, whose render data stay held
// (the render arrays are made when the held surfaces are released), and gives the surfaces their boxes (and, with a transformation,
// moves them) here, in the order the blocks came: the model is the one that reading the blocks
// one after the other makes.
class BinarySurfaceReads
{
public:
    // Each surface is moved by the transformation after its block, when one is given.
    BinarySurfaceReads(HeldSurfaces& held, int threads,
        std::optional<geometry3D::STR> transformation = std::nullopt);

    // Whether the surface waits for a flush: a later block of it must wait for that.
    bool waiting(const domainGeometry3D::Surface* surface) const
    {
        return m_waiting.contains(surface);
    }
    // The bytes must stay readable until the flush.
    void add(domainGeometry3D::Surface* surface, const QString& id, const char* data, qint64 bytes);
    qint64 waitingBytes() const { return m_waitingBytes; }

    // Reads the blocks added. Done is called with the identifier of each surface read, in
    // order, up to the first block that does not read, whose identifier is returned then; an
    // empty text when all were read.
    template <typename Done> QString flush(Done done)
    {
        readAll();
        QString failed;
        for (Block& block : m_blocks) {
            if (!failed.isEmpty())
                continue;
            if (!block.read) {
                failed = block.id;
                continue;
            }
            block.surface->setStreamBoxes(block.boxes);
            if (m_transformation)
                block.surface->transformBoxes(*m_transformation);
            done(block.id);
        }
        m_blocks.clear();
        m_waiting.clear();
        m_waitingBytes = 0;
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
    };

    void readAll();

    HeldSurfaces& m_held;
    int m_threads;
    std::optional<geometry3D::STR> m_transformation;
    std::vector<Block> m_blocks;
    QSet<const domainGeometry3D::Surface*> m_waiting;
    qint64 m_waitingBytes = 0;
};

} // namespace datamodelZri
