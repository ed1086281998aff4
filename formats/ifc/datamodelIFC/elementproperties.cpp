/*
 * Looks up the identifier under which an entity was imported and writes properties to the
 * repository under it. The repository is fetched once, in the constructor, so a model created
 * later is not noticed. The map of imported entities is held by reference: the importer must
 * outlive this object, and entries it adds later are seen.
 */
#include "elementproperties.h"

#include "dataifc.h"
#include "factory.h"

#include <domainGeometry3D/geometrymodel.h>

#include <ifcparse/entity.h>

#include <model/property.h>
#include <model/repository.h>

#include <QtDebug>

namespace datamodelIFC {

ElementProperties::ElementProperties(const DataIFC& importer, const char* operation)
    : m_imported(importer.importedEntities)
    , m_operation(operation)
{
    if (importer.factory && importer.factory->model)
        m_repository = importer.factory->model->getRepository();
}

QString ElementProperties::elementId(const IfcParse::IfcEntity* entity) const
{
    // A null entity gives an empty identifier too, but without the trace.
    const QString id = entity ? m_imported.value(entity->id()) : QString();
    if (id.isEmpty() && entity)
        qDebug("<%s> NO PROCESSED GUID FOUND FOR OBJECT #%u.", m_operation, entity->id());
    return id;
}

void ElementProperties::distribute(const QVector<model::IProperty*>& properties,
    const std::vector<IfcParse::IfcEntity*>& related, bool keepExisting) const
{
    if (!m_repository || properties.isEmpty())
        return;
    for (const IfcParse::IfcEntity* object : related) {
        const QString id = elementId(object);
        if (id.isEmpty())
            continue;
        for (const model::IProperty* property : properties) {
            if (keepExisting
                && m_repository->getProperty(
                    id, property->getPropertyTypeKey().getName(), property->getDataType()))
                continue;
            // Each element gets a clone of its own, so the originals stay with the caller, who can
            // pass them on to further elements.
            m_repository->setProperty(id, property->clone());
        }
    }
}

void ElementProperties::store(const QString& id, model::IProperty* property) const
{
    if (!property)
        return;
    // Ownership has already passed to this method, so the property is deleted here instead of
    // leaking.
    if (!m_repository) {
        delete property;
        return;
    }
    m_repository->setProperty(id, property);
}

QString ElementProperties::text(const QString& id, const QString& name, int dataType) const
{
    const model::IProperty* property
        = m_repository ? m_repository->getProperty(id, name, dataType) : nullptr;
    return property ? property->getValue().toString() : QString();
}

} // namespace datamodelIFC
