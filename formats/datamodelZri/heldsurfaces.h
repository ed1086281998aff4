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

    // Builds the held render data; every surface held must still exist. Arrays a surface has
    // made already are kept.
    void release()
    {
        basic::forEachOnThreads(m_surfaces.size(), 1, m_threads, [this](size_t i) {
            if (!m_surfaces[i]->heldRenderDataPrepared())
                m_surfaces[i]->prepareHeldRenderData();
        });
        for (domainGeometry3D::Surface* surface : m_surfaces)
            surface->releaseRenderData();
        m_surfaces.clear();
    }

private:
    int m_threads;
    std::vector<domainGeometry3D::Surface*> m_surfaces;
};

} // namespace datamodelZri
