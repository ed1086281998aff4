#include "dataifc.h"

#include "factory.h"
#include "ifchelper.h"

#include <basic/identifiers.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>
#include <model/element.h>
#include <model/model.h>
#include <model/repository.h>

#include <ifcparse/entity.h>
#include <ifcparse/exception.h>
#include <ifcparse/ifc4x1types.h>

#include <QDebug>

namespace datamodelIFC {

namespace Type = Ifc4x1::Type;
using domainGeometry3D::GeometricContainer;
using IfcParse::IfcEntity;
using IfcParse::IfcException;

bool DataIFC::checkForSolidRepresentations(const IfcEntity* product) const
{
    if (!product || !product->isSet("Representation"))
        return false;
    std::vector<IfcEntity*> representations;
    try {
        representations = product->getEntity("Representation")->getEntities("Representations");
    } catch (const IfcException&) {
        return false;
    }
    for (const IfcEntity* representation : representations) {
        try {
            std::string label;
            if (representation->isSet("RepresentationIdentifier"))
                label = representation->getString("RepresentationIdentifier");
            else if (representation->isSet("RepresentationType"))
                label = representation->getString("RepresentationType");
            else
                continue;
            if ((label == "Body" || label == "Facetation")
                && !representation->getEntities("Items").empty())
                return true;
        } catch (const IfcException&) {
            qDebug() << Q_FUNC_INFO << "*** ERROR *** Failed to get items from IfcRepresentation";
        }
    }
    return false;
}

namespace {

// The object made for the entity of that number, through the entity map and the model.
model::Element* importedObject(const QHash<unsigned int, QString>& importedEntities,
    const Factory* factory, const IfcEntity* entity)
{
    if (!entity || !factory->model)
        return nullptr;
    return factory->model->getRepository()->getObject(importedEntities.value(entity->id()));
}

GeometricContainer* holderOf(model::Element* object)
{
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    return node ? domainGeometry3D::getParentGeometricContainer(node) : nullptr;
}

} // namespace

GeometricContainer* DataIFC::getContainerOfUnreferencedEntity(const IfcEntity* product)
{
    if (!factory || !product)
        return nullptr;
    GeometricContainer* container = nullptr;
    try {
        if (product->is(Type::IfcElement)) {
            const std::vector<IfcEntity*> fills = product->getInverse("FillsVoids");
            if (!fills.empty()) {
                model::Element* opening = importedObject(
                    importedEntities, factory, fills.front()->getEntity("RelatingOpeningElement"));
                if (dynamic_cast<domainGeometry3D::Surface*>(opening))
                    container = holderOf(opening);
            }
        } else if (product->is(Type::IfcDistributionPort)) {
            const std::vector<IfcEntity*> hosts = product->getInverse("ContainedIn");
            if (!hosts.empty()) {
                container = holderOf(importedObject(
                    importedEntities, factory, hosts.front()->getEntity("RelatedElement")));
            }
        }
    } catch (const IfcException&) {
        container = nullptr;
    }
    if (container)
        return container;

    QString name;
    try {
        if (product->isSet("Name"))
            name = IfcHelper::decodeStepString(product->getString("Name"));
    } catch (const IfcException&) {
    }
    progressMessage(tr("WARNING: entity #%1 %2('%3') not assigned to any spatial structure element!")
                        .arg(product->id())
                        .arg(QString::fromStdString(product->typeName()), name));

    const QString unreferenced = tr("Unreferenced Objects");
    model::IContainer* projectContainer = factory->projectContainer;
    if (projectContainer) {
        for (int i = 0; i < projectContainer->childCount(); ++i) {
            auto* child = dynamic_cast<GeometricContainer*>(projectContainer->childAt(i));
            if (child && child->getName() == unreferenced)
                return child;
        }
    }
    return factory->createContainer(projectContainer, basic::createId(), unreferenced, false);
}

} // namespace datamodelIFC
