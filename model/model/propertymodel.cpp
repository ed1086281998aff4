#include "propertymodel.h"

#include "property.h"

namespace model {

// --- PropertyRecord ------------------------------------------------------------------------

PropertyRecord::PropertyRecord(
    const QString& name, int dataType, int domainMask, const QVariant& value, const QString& unit)
    : m_created(QDateTime::currentDateTime())
{
    PropertyType* type = PropertyType::lookupByName(name, dataType);
    if (!type)
        type = PropertyType::registerType(name, dataType, domainMask, unit, false, QString());
    m_value = type->createProperty(value);
}

PropertyRecord::~PropertyRecord()
{
    delete m_value;
}

QString PropertyRecord::getKeyString() const
{
    return m_value ? m_value->getKeyString() : QString();
}

// --- PropertyModel -------------------------------------------------------------------------

PropertyModel::PropertyModel(IGlobalProject* globalProject, QObject* parent)
    : basic::TableModel(parent)
    , m_globalProject(globalProject)
{
}

PropertyModel::~PropertyModel()
{
    qDeleteAll(m_records);
}

PropertyRecord* PropertyModel::findRecord(const QString& name, int dataType) const
{
    return m_index.value(PropertyTypeKey::makeKeyString(name, dataType));
}

IProperty* PropertyModel::findValue(const QString& name, int dataType) const
{
    const PropertyRecord* record = findRecord(name, dataType);
    return record ? record->getValue() : nullptr;
}

QList<PropertyTypeKey> PropertyModel::getPropertyKeys() const
{
    QList<PropertyTypeKey> keys;
    for (const PropertyRecord* record : m_index)
        keys.append(record->getValue()->getPropertyTypeKey());
    return keys;
}

void PropertyModel::addRecord(PropertyRecord* record)
{
    if (!record)
        return;
    if (!record->getValue()) {
        delete record;
        return;
    }
    m_records.append(record);
    m_index.insert(record->getKeyString(), record);
    resetModel();
}

void PropertyModel::clearRecords()
{
    qDeleteAll(m_records);
    m_records.clear();
    m_index.clear();
    resetModel();
}

PropertyRecord* PropertyModel::recordAt(int row) const
{
    return row >= 0 && row < m_records.size() ? m_records.at(row) : nullptr;
}

QVariant PropertyModel::data(const QModelIndex& index, int role) const
{
    const PropertyRecord* record = recordAt(index.row());
    if (!record || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const IProperty* value = record->getValue();
    switch (index.column()) {
    case 0:
        return value->getPropertyTypeKey().getName();
    case 1:
        return dataTypeToString(value->getDataType());
    case 2:
        return value->getValue();
    case 3:
        return value->getUnit();
    case 4:
        return record->getDescription();
    default:
        return QVariant();
    }
}

const QStringList& PropertyModel::headerLabels() const
{
    static const QStringList labels
        = {tr("Name"), tr("Datatype"), tr("Value"), tr("Unit"), tr("Description")};
    return labels;
}

void PropertyModel::swapItems(int i, int j)
{
    if (recordAt(i) && recordAt(j))
        m_records.swapItemsAt(i, j);
}

QString PropertyModel::itemText(int i) const
{
    const PropertyRecord* record = recordAt(i);
    if (!record)
        return QString();
    return record->getKeyString() + record->getValue()->getUnit() + record->getDescription();
}

} // namespace model
