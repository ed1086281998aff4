#include "propertymodel.h"

#include "globalproject.h"
#include "property.h"

#include <basic/platform.h>
#include <basic/unitcatalog.h>

#include <algorithm>

namespace model {

namespace {

constexpr int AllDomains = 0xffffff;

// Whether the new value still says what the old one said: a text that is no number does not
// become 0, and a text that is no date does not become an empty date.
bool keepsValue(const IProperty& old, const IProperty& converted)
{
    const QString text = old.toString();
    if (text.isEmpty())
        return true;
    const int dataType = converted.getDataType();
    if (isNumericDataType(dataType))
        return text.startsWith(QLatin1Char('=')) || isNumber(old.getValue());
    if (dataType == DataTypeDate || dataType == DataTypeDateTime)
        return converted.getValue().toDateTime().isValid();
    return true;
}

// A value of the type made from the old one; null when the type cannot hold it.
IProperty* convertValue(PropertyType* type, const IProperty& old)
{
    IProperty* converted = type->createProperty(old.getValue());
    if (converted && !keepsValue(old, *converted)) {
        delete converted;
        return nullptr;
    }
    return converted;
}

QString isoText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

int compareText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// The text a record is sorted by in a column.
QString sortText(const PropertyRecord* record, int column)
{
    const IProperty* value = record->getValue();
    switch (column) {
    case PropertyModel::ColumnName:
        return value->getPropertyTypeKey().getName();
    case PropertyModel::ColumnDataType:
        return dataTypeToString(value->getDataType());
    case PropertyModel::ColumnValue:
        return value->toString();
    case PropertyModel::ColumnUnit:
        return value->getUnit();
    default:
        return record->getDescription();
    }
}

} // namespace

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

void PropertyRecord::setValue(IProperty* value)
{
    if (value == m_value)
        return;
    delete m_value;
    m_value = value;
}

void PropertyRecord::markUpdated()
{
    m_updated = QDateTime::currentDateTime();
    m_updatedBy = basic::currentUserName();
}

QString PropertyRecord::getKeyString() const
{
    return m_value ? m_value->getKeyString() : QString();
}

QString PropertyRecord::getName() const
{
    return m_value ? m_value->getPropertyTypeKey().getName() : QString();
}

// --- PropertyModel -------------------------------------------------------------------------

PropertyModel::PropertyModel(IGlobalProject* globalProject, QObject* parent)
    : basic::TableModel(parent)
    , m_globalProject(globalProject)
{
}

PropertyModel::~PropertyModel()
{
    clearRecords();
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

QVariantMap PropertyModel::toVariantMap() const
{
    QVariantList list;
    for (const PropertyRecord* record : m_records) {
        const IProperty* value = record->getValue();
        list.append(QVariantMap {{QStringLiteral("name"), value->getPropertyTypeKey().getName()},
            {QStringLiteral("dt"), dataTypeToString(value->getDataType())},
            {QStringLiteral("value"), value->toString()},
            {QStringLiteral("unit"), value->getUnit()},
            {QStringLiteral("createdOn"), isoText(record->getCreated())},
            {QStringLiteral("createdBy"), record->getCreatedBy()},
            {QStringLiteral("updatedOn"), isoText(record->getUpdated())},
            {QStringLiteral("updatedBy"), record->getUpdatedBy()},
            {QStringLiteral("desc"), record->getDescription()}});
    }
    QVariantMap map;
    if (!list.isEmpty())
        map.insert(QStringLiteral("PropertyRecordList"), list);
    return map;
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
    m_names.add(record->getName());
    resetModel();
}

void PropertyModel::unindex(const PropertyRecord* record)
{
    m_names.remove(record->getName());
    const QString key = record->getKeyString();
    if (m_index.value(key) != record)
        return;
    m_index.remove(key);
    for (auto it = m_records.crbegin(); it != m_records.crend(); ++it) {
        if (*it != record && (*it)->getKeyString() == key) {
            m_index.insert(key, *it);
            return;
        }
    }
}

void PropertyModel::announceCell(PropertyRecord* record, int column)
{
    const QModelIndex cell = indexOfRow(m_records.indexOf(record), column);
    if (cell.isValid())
        emit dataChanged(cell, cell);
}

void PropertyModel::removeRecord(PropertyRecord* record)
{
    const int row = m_records.indexOf(record);
    if (row < 0)
        return;
    unindex(record);
    m_records.removeAt(row);
    delete record;
    resetModel();
}

int PropertyModel::addNewProperty(const QString& name, int dataType)
{
    auto* record = new PropertyRecord(
        makeUniquePropertyName(name), dataType, AllDomains, QVariant(), QString());
    if (!record->getValue()) {
        delete record;
        return -1;
    }
    record->setCreatedBy(basic::currentUserName());
    addRecord(record);
    return m_records.size() - 1;
}

int PropertyModel::addDefaultProperty()
{
    return addNewProperty(tr("newProperty"), DataTypeString);
}

bool PropertyModel::setPropertyValue(const QString& name, int dataType, const QVariant& value)
{
    if (PropertyRecord* record = findRecord(name, dataType)) {
        IProperty* current = record->getValue();
        if (current->getValue() != value) {
            current->setValue(value);
            record->markUpdated();
            announceCell(record, ColumnValue);
        }
        return true;
    }
    if (m_globalProject && m_globalProject->getProjectProperty(name, dataType))
        return false;
    auto* record = new PropertyRecord(name, dataType, AllDomains, value, QString());
    if (!record->getValue()) {
        delete record;
        return false;
    }
    record->setCreatedBy(basic::currentUserName());
    addRecord(record);
    return true;
}

void PropertyModel::deleteProperty(const QString& name, int dataType)
{
    if (PropertyRecord* record = findRecord(name, dataType))
        removeRecord(record);
}

void PropertyModel::clearRecords()
{
    qDeleteAll(m_records);
    m_records.clear();
    m_index.clear();
    m_names.clear();
    resetModel();
}

QString PropertyModel::makeUniquePropertyName(const QString& name) const
{
    return m_names.makeUnique(name);
}

PropertyRecord* PropertyModel::recordAt(int row) const
{
    return row >= 0 && row < m_records.size() ? m_records.at(row) : nullptr;
}

QModelIndex PropertyModel::indexOfRow(int row, int column) const
{
    return recordAt(row) ? index(row, column) : QModelIndex();
}

QVariant PropertyModel::data(const QModelIndex& index, int role) const
{
    const PropertyRecord* record = index.isValid() ? recordAt(index.row()) : nullptr;
    if (!record)
        return QVariant();
    const IProperty* value = record->getValue();
    if (role == Qt::ToolTipRole && index.column() == ColumnUnit)
        return basic::UnitCatalog::unitName(value->getUnit());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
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

bool PropertyModel::isKeyInUse(const PropertyTypeKey& key) const
{
    return findRecord(key.getName(), key.getDataType())
        || (m_globalProject
            && m_globalProject->getProjectProperty(key.getName(), key.getDataType()));
}

bool PropertyModel::changeKey(
    const QModelIndex& index, PropertyRecord* record, const PropertyTypeKey& key)
{
    if (isKeyInUse(key)) {
        emit dataError(index, key.toString());
        return false;
    }
    IProperty* old = record->getValue();
    const PropertyType* oldType = old->getPropertyType();
    // A type registered already keeps its unit and flags: other objects use it too.
    PropertyType* type = PropertyType::lookupByKey(key);
    if (!type) {
        type = PropertyType::registerType(key.getName(), key.getDataType(),
            oldType ? oldType->getDomainMask() : AllDomains, old->getUnit(),
            oldType && oldType->isInheritable(), QString());
    }
    IProperty* value = convertValue(type, *old);
    if (!value)
        return false;
    unindex(record);
    record->setValue(value);
    record->markUpdated();
    m_index.insert(record->getKeyString(), record);
    m_names.add(record->getName());
    emit dataChanged(index, index);
    return true;
}

bool PropertyModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    PropertyRecord* record = index.isValid() ? recordAt(index.row()) : nullptr;
    if (role != Qt::EditRole || !record)
        return false;
    IProperty* current = record->getValue();
    const PropertyTypeKey& key = current->getPropertyTypeKey();
    const QString text = value.toString();
    switch (index.column()) {
    case ColumnName:
        if (text.isEmpty() || text == key.getName())
            return false;
        return changeKey(index, record, PropertyTypeKey(text, key.getDataType()));
    case ColumnDataType: {
        const int dataType = stringToDataType(text);
        if (dataType == key.getDataType())
            return false;
        return changeKey(index, record, PropertyTypeKey(key.getName(), dataType));
    }
    case ColumnValue:
        if (current->getValue() == value)
            return false;
        current->setValue(value);
        record->markUpdated();
        break;
    case ColumnUnit: {
        if (text == current->getUnit())
            return false;
        PropertyType* type = current->getPropertyType();
        if (!type)
            return false;
        basic::UnitCatalog::ensureUnit(text);
        if (current->hasOwnUnit()) {
            current->setUnit(text);
            record->markUpdated();
        } else {
            type->setUnit(text);
        }
        break;
    }
    case ColumnDescription:
        if (text == record->getDescription())
            return false;
        record->setDescription(text);
        record->markUpdated();
        break;
    default:
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags PropertyModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = basic::TableModel::flags(index);
    return index.isValid() ? defaults | Qt::ItemIsEditable : defaults;
}

void PropertyModel::sort(int column, Qt::SortOrder order)
{
    if (column < ColumnName || column > ColumnDescription)
        return;
    beginUpdate();
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(m_records.begin(), m_records.end(),
        [column, descending](const PropertyRecord* a, const PropertyRecord* b) {
            const int result = compareText(sortText(a, column), sortText(b, column));
            return descending ? result > 0 : result < 0;
        });
    endUpdate();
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
