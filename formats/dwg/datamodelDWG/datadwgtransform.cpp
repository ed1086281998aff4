/*
 * Applies the user's transformation from the import options to all geometric elements of the
 * finished model. Surfaces are set aside and moved in parallel afterwards; other elements are
 * transformed one by one, and texts that end up too small are raised to a minimum height.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <basic/parallel.h>

#include <QDebug>

#include <algorithm>
#include <vector>

namespace datamodelDWG {

namespace {

// Compared with the height after the transformation, so scaling down cannot take an item below it.
const double minimumTextHeight = 0.005;

} // namespace

void DataDWG::applyUserTransformation()
{
    if (!factory || !factory->model)
        return;
    const geometry3D::STR transformation = factory->options.getTransformation();
    if (transformation.isIdentity(1e-6)) {
        qDebug("<%s> Identity!", Q_FUNC_INFO);
        return;
    }
    const QList<model::Element*> objects = factory->model->getRepository()->getObjects();
    std::vector<domainGeometry3D::Surface*> surfaces;
    for (model::Element* object : objects) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        if (!element)
            continue;
        // Surfaces must skip the transform below, as the block loop moves them and they would
        // otherwise be moved twice.
        if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element)) {
            surfaces.push_back(surface);
            continue;
        }
        element->transform(transformation);
        auto* text = dynamic_cast<domainGeometry3D::ObjectText*>(element);
        if (!text)
            continue;
        bool raised = false;
        const int count = text->getItems().size();
        for (int i = 0; i < count; ++i) {
            if (text->getItems()[i].height < minimumTextHeight) {
                text->setItemHeight(i, minimumTextHeight);
                raised = true;
            }
        }
        // Rebuilt once per text after all its items are done, and only if a height changed.
        if (raised)
            text->rebuildRenderData();
    }
    // The surfaces move on all cores with their render data held, a block at a time, and hand
    // their new meshes to the render registry on this thread, in the order of the objects.
    constexpr size_t block = 1024;
    for (size_t first = 0; first < surfaces.size(); first += block) {
        // The last block may be short: 2500 surfaces go as 1024, 1024 and 452. Taking blocks
        // limits how many surfaces hold render data at once.
        const size_t count = std::min(block, surfaces.size() - first);
        domainGeometry3D::Surface* const* part = surfaces.data() + first;
        for (size_t k = 0; k < count; ++k)
            part[k]->holdRenderData();
        // Each call works on its own surface k, so the threads share only the transformation,
        // which they read.
        basic::forEachOnThreads(count, 16, 0, [&](size_t k) {
            part[k]->transformMesh(transformation);
            part[k]->prepareHeldRenderData();
        });
        for (size_t k = 0; k < count; ++k) {
            part[k]->transformBoxes(transformation);
            part[k]->releaseRenderData();
        }
    }
}

} // namespace datamodelDWG
