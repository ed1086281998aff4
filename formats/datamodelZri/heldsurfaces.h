#pragma once

#include <domainGeometry3D/surface.h>

#include <basic/parallel.h>

#include <vector>

namespace datamodelZri {

// The surfaces of a read whose render data wait until they are all read: then the arrays are
// made on all cores and handed to the render registry in the order the surfaces were read, as
// one thread would have made them.
class HeldSurfaces
{
public:
    // threads: how many at once; 0 for one per core.
    explicit HeldSurfaces(int threads)
        : m_threads(threads)
    {
    }

    // Holds the surface's render data, once however often it is given.
    void hold(domainGeometry3D::Surface* surface)
    {
        if (surface->renderDataHeld())
            return;
        surface->holdRenderData();
        m_surfaces.push_back(surface);
    }

    // Hands the render data of the surface to the registry now, while its arrays were made
    // and it is the first of those held that wait (so that the registry takes them in the
    // order the surfaces were held); true when it did.
    bool releaseNext(domainGeometry3D::Surface* surface)
    {
        if (m_released >= m_surfaces.size() || m_surfaces[m_released] != surface
            || !surface->heldRenderDataPrepared()) {
            return false;
        }
        surface->releaseRenderData();
        ++m_released;
        return true;
    }

    // Builds the held render data of those that wait; every one of them must still exist.
    // Arrays a surface has made already are kept.
    void release()
    {
        const size_t first = m_released;
        basic::forEachOnThreads(m_surfaces.size() - first, 1, m_threads, [this, first](size_t i) {
            if (!m_surfaces[first + i]->heldRenderDataPrepared())
                m_surfaces[first + i]->prepareHeldRenderData();
        });
        for (size_t i = first; i < m_surfaces.size(); ++i)
            m_surfaces[i]->releaseRenderData();
        m_surfaces.clear();
        m_released = 0;
    }

private:
    int m_threads;
    std::vector<domainGeometry3D::Surface*> m_surfaces;
    // Those before it were handed to the registry by releaseNext.
    size_t m_released = 0;
};

} // namespace datamodelZri
