#include "datadwg.h"
#include "factorybase.h"

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objecttext.h>

#include <model/repository.h>

#include <QDebug>

namespace datamodelDWG {

namespace {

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
    for (model::Element* object : objects) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        if (!element)
            continue;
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
        if (raised)
            text->rebuildRenderData();
    }
}

} // namespace datamodelDWG
