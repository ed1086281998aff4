#include "dataproviderrest.h"

#include "bimproject.h"

#include <model/property.h>

namespace domainBim {

DataProviderREST::DataProviderREST(BimProject* project)
    : QObject(project)
    , m_project(project)
{
}

DataProviderREST::~DataProviderREST() = default;

basic::ErrorCode DataProviderREST::clear()
{
    basic::ErrorCode result;
    m_repository.clear(true);
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    result.code = 1;
    return result;
}

void DataProviderREST::close()
{
    m_repository.close();
}

QString DataProviderREST::getProviderName() const
{
    return QStringLiteral("VELMAR CLOUD (REST API)");
}

model::IProperty* DataProviderREST::getProperty(model::IContainerObject* node, const QString& name,
    int dataType, bool inherited, bool* foundInherited)
{
    if (!m_repository.hasPropertyType(model::PropertyTypeKey::makeKeyString(name, dataType)))
        return nullptr;
    return m_repository.getProperty(node, name, dataType, inherited, foundInherited);
}

int DataProviderREST::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    const model::PropertyTypeKey key(name, dataType);
    if (!m_repository.hasPropertyType(key.toString()))
        return ValueNotHandled;
    const bool empty = value.toString().isEmpty();
    model::PropertyType* type = nullptr;
    if (model::IProperty* current = m_repository.getProperty(objectId, name, dataType)) {
        if (empty) {
            m_repository.removeProperty(objectId, key);
            return ValueSet;
        }
        if (!model::isNumericDataType(current->getPropertyTypeKey().getDataType())) {
            current->setValue(value);
            return ValueSet;
        }
        type = current->getPropertyType();
        m_repository.removeProperty(objectId, key);
    } else {
        if (empty)
            return ValueSet;
        type = model::PropertyType::lookupByKey(key);
        if (!type)
            return ValueNotHandled;
    }
    m_repository.setProperty(objectId, type->createProperty(value));
    return ValueSet;
}

void DataProviderREST::getPropertyTypes(int, QHash<QString, model::PropertyTypeKey>& types)
{
    m_repository.getPropertyTypes(types);
}

int DataProviderREST::deletePropertyType(
    basic::ErrorCode&, const model::PropertyTypeKey&, int, int& deletedCount)
{
    deletedCount = 0;
    return ValueNotHandled;
}

void DataProviderREST::getPropertyTypesOfObject(
    const QString& objectId, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    m_repository.getPropertyTypesOfObject(objectId, domainMask, types);
}

} // namespace domainBim
