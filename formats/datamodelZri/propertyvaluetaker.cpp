#include "propertyvaluetaker.h"

#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

namespace datamodelZri {

PropertyValueTaker::PropertyValueTaker(
    domainBim::FactoryGeometry& factory, const QVector<PropertyTypeRecord>& types)
    : m_factory(factory)
    , m_types(types)
    , m_kinds(types.size())
{
}

void PropertyValueTaker::take(
    int position, qint32 objectIndex, const QString& objectId, const QVariant& value)
{
    const PropertyTypeRecord& record = m_types.at(position);
    if (record.dataType == model::DataTypeUnknown || !m_factory.model) {
        m_factory.createProperty(record.propertyData(objectId, value));
        // The factory may have registered any type anew.
        m_registeredBy.clear();
        return;
    }
    Kind& kind = m_kinds[position];
    if (!kind.type || m_registeredBy.value(kind.type, -1) != position) {
        kind.type = model::PropertyType::registerType(
            record.name, record.dataType, model::DomainGeometry, record.unit, true, QString());
        m_registeredBy.insert(kind.type, position);
    }
    // A value of another kind is made first: where none comes of it, nothing is registered.
    const bool plain = model::ValueSlot::holdsPlainly(*kind.type, value);
    model::IProperty* property = plain ? nullptr : kind.type->createProperty(value);
    if (!plain && !property)
        return;
    model::Repository* repository = m_factory.model->getRepository();
    if (kind.typeIndex < 0)
        kind.typeIndex = repository->getPropertyTypeIndex(kind.type->getKeyString());
    if (objectIndex != m_lastObject || m_lastObjectIndex < 0) {
        m_lastObjectIndex = repository->getObjectIndex(objectId, true);
        m_lastObject = objectIndex;
    }
    if (plain)
        repository->setValueAt(m_lastObjectIndex, kind.typeIndex, kind.type, value);
    else
        repository->setPropertyAt(m_lastObjectIndex, kind.typeIndex, property);
}

} // namespace datamodelZri
