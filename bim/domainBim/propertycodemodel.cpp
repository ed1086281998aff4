#include "propertycodemodel.h"

#include "propertycode.h"

#include <basic/textutils.h>
#include <model/propertyprovider.h>

#include <QSet>

namespace domainBim {

namespace {

const QString NoPropertyText = QStringLiteral("ERROR: NO PROP");

QString displayNameOrName(const model::PropertyType& type)
{
    return type.hasEmptyDisplayName() ? type.getName() : type.getDisplayName();
}

} // namespace

PropertyCodeModel::PropertyCodeModel(QObject* parent)
    : basic::TableModel(parent)
{
}

PropertyCodeModel::~PropertyCodeModel()
{
    qDeleteAll(m_codes);
}

int PropertyCodeModel::addPropertyCode(const QString& name, int dataType,
    const QString& displayName, const QString& code, const QString& unit, bool cached)
{
    auto* script = new PropertyCode;
    script->setCached(cached);
    QSet<QString> taken;
    for (const PropertyCode* other : qAsConst(m_codes))
        taken.insert(other->getPropertyKey().getName());
    const QString uniqueName = basic::makeUniqueName(name, taken, QLatin1Char('~'));
    m_codes.append(script);

    const int domainMask = m_provider ? m_provider->getSupportedDomainMask() : 0;
    model::PropertyType type(dataType, uniqueName, domainMask, unit, true, false);
    if (!displayName.isEmpty() && displayName != name)
        type.setDisplayName(displayName);
    script->setPropertyKey(type.getKey());
    script->setCode(code);

    resetModel();
    notifyProvider();
    return int(m_codes.size()) - 1;
}

PropertyCode* PropertyCodeModel::getPropertyCode(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_codes.value(row);
}

PropertyCode* PropertyCodeModel::findPropertyCode(const model::PropertyTypeKey& key, int& row) const
{
    for (int i = 0; i < m_codes.size(); ++i) {
        if (m_codes.at(i)->getPropertyKey() == key) {
            row = i;
            return m_codes.at(i);
        }
    }
    row = -1;
    return nullptr;
}

bool PropertyCodeModel::hasKeyText(const QString& keyText) const
{
    for (const PropertyCode* script : m_codes) {
        if (script->getPropertyKey().toString() == keyText)
            return true;
    }
    return false;
}

int PropertyCodeModel::removePropertyCode(const QString& name, int dataType)
{
    int row = -1;
    if (!findPropertyCode(model::PropertyTypeKey(name, dataType), row))
        return 0;
    removeRow(row);
    return 1;
}

void PropertyCodeModel::removeRow(int row)
{
    if (row < 0 || row >= m_codes.size())
        return;
    beginUpdate();
    delete m_codes.takeAt(row);
    endUpdate();
    notifyProvider();
}

void PropertyCodeModel::clearAllCaches()
{
    for (PropertyCode* script : qAsConst(m_codes))
        script->clearCache();
}

void PropertyCodeModel::clearCache(const model::PropertyTypeKey& key)
{
    int row = -1;
    if (PropertyCode* script = findPropertyCode(key, row))
        script->clearCache();
}

void PropertyCodeModel::clear()
{
    beginResetModel();
    qDeleteAll(m_codes);
    m_codes.clear();
    setCachedRowCount(0);
    endResetModel();
}

QVariant PropertyCodeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const PropertyCode* script = m_codes.value(index.row());
    if (!script)
        return QVariant();
    const model::PropertyType* type = model::PropertyType::lookupByKey(script->getPropertyKey());
    if (!type)
        return NoPropertyText;
    switch (index.column()) {
    case ColumnName:
        return type->getName();
    case ColumnDisplayName:
        if (role == Qt::EditRole)
            return type->hasEmptyDisplayName() ? QVariant() : QVariant(type->getDisplayName());
        return displayNameOrName(*type);
    case ColumnUnit:
        return type->getUnit();
    case ColumnDataType:
        return model::dataTypeToString(type->getDataType());
    default:
        return QVariant();
    }
}

const QStringList& PropertyCodeModel::headerLabels() const
{
    static const QStringList labels {tr("Name"), tr("Display Name"), tr("Unit"), tr("Datatype")};
    return labels;
}

void PropertyCodeModel::swapItems(int i, int j)
{
    m_codes.swapItemsAt(i, j);
}

QString PropertyCodeModel::itemText(int i) const
{
    const PropertyCode* script = m_codes.value(i);
    const model::PropertyType* type
        = script ? model::PropertyType::lookupByKey(script->getPropertyKey()) : nullptr;
    if (!type)
        return QString();
    return type->getKeyString() + type->getUnit() + displayNameOrName(*type);
}

void PropertyCodeModel::notifyProvider()
{
    if (m_provider)
        m_provider->notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
}

} // namespace domainBim
