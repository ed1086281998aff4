#include "beyondsite.h"

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/repository.h>

#include <geometry/sitelimits.h>

#include <QCoreApplication>

namespace domainGeometry3D {

QList<GeometricElement*> elementsBeyondSite(Model& model)
{
    QList<GeometricElement*> beyond;
    for (model::Element* object : model.getRepository()->getObjects()) {
        auto* element = dynamic_cast<GeometricElement*>(object);
        if (!element || !element->getParent() || !element->getChildren().isEmpty())
            continue;
        const int count = element->getVertexCount();
        for (int i = 0; i < count; ++i) {
            const geometry3D::Point* vertex = element->getVertex(i);
            if (vertex && !geometry3D::withinSite(*vertex)) {
                beyond.append(element);
                break;
            }
        }
    }
    return beyond;
}

int leaveOutBeyondSite(Model& model)
{
    const QList<GeometricElement*> beyond = elementsBeyondSite(model);
    if (beyond.isEmpty())
        return 0;
    model::Repository* repository = model.getRepository();
    for (GeometricElement* element : beyond) {
        element->getParent()->removeChild(element);
        if (repository->getObject(element->getID()) == element)
            repository->removeObject(element);
        delete element;
    }
    model.updateBoundingBoxes();
    return beyond.size();
}

QString beyondSiteMessage(int count)
{
    return QCoreApplication::translate("FactoryGeometry",
        "WARNING: %1 object(s) with coordinates beyond any real site (more than %L2 from the "
        "origin) or that are no number were left out.")
        .arg(count)
        .arg(geometry3D::maxSiteCoordinate, 0, 'g', 3);
}

} // namespace domainGeometry3D
