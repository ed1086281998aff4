/*
 * Presents the computed properties as an editable table and owns their scripts. A script holds
 * only a property key; name, display name, unit and datatype are looked up through that key
 * whenever they are needed. A new display name or unit is written to the type found, while a new
 * name or datatype goes through changeKey, which builds another type and gives the script its key.
 * Adding, removing and editing end with notifyProvider, so that users of the provider learn of the
 * changed properties.
 */
#include "propertycodemodel.h"

#include "propertycode.h"

#include <basic/textutils.h>
#include <basic/unitcatalog.h>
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
    // Collected before the new script joins the list, so its own still empty key does not count.
    // Names are compared without the datatype: a second "Area" gets another name even if its
    // datatype differs.
    for (const PropertyCode* other : qAsConst(m_codes))
        taken.insert(other->getPropertyKey().getName());
    const QString uniqueName = basic::makeUniqueName(name, taken, QLatin1Char('~'));
    m_codes.append(script);

    const int domainMask = m_provider ? m_provider->getSupportedDomainMask() : 0;
    model::PropertyType type(dataType, uniqueName, domainMask, unit, true, false);
    // A display name that only repeats the requested name is not stored; the table then shows the
    // type's own name.
    if (!displayName.isEmpty() && displayName != name)
        type.setDisplayName(displayName);
    // Only the key is kept from this local type. Later calls find the type by it.
    script->setPropertyKey(type.getKey());
    script->setCode(code);

    resetModel();
    notifyProvider();
    // The new script was appended, so its row is the last: with three scripts before, the answer
    // is 3.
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
    // The row is set on a miss too, so callers need not preset it.
    row = -1;
    return nullptr;
}

bool PropertyCodeModel::hasKeyText(const QString& keyText) const
{
    // Compares the text form of the keys, which covers name and datatype. changeKey uses it to
    // keep two scripts from sharing a key.
    for (const PropertyCode* script : m_codes) {
        if (script->getPropertyKey().toString() == keyText)
            return true;
    }
    return false;
}

// Answers the number of scripts removed, 0 or 1. Name and datatype must both match.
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
    // The list may change only between these two calls. The provider is told afterwards, when the
    // table no longer has the row.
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
    // The base class keeps its row count apart from m_codes, so it has to be set to 0 within the
    // same reset.
    setCachedRowCount(0);
    endResetModel();
}

QVariant PropertyCodeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // QList::value answers null for a row outside the list, which the next test catches.
    const PropertyCode* script = m_codes.value(index.row());
    if (!script)
        return QVariant();
    const model::PropertyType* type = model::PropertyType::lookupByKey(script->getPropertyKey());
    // A key without a known type shows the error text in every column, so the row stays visible.
    if (!type)
        return NoPropertyText;
    switch (index.column()) {
    case ColumnName:
        return type->getName();
    case ColumnDisplayName:
        // The editor gets the stored display name only. A type "Area" without one is shown as
        // "Area" but opens blank for editing, so the fallback is not mistaken for a stored name.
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

Qt::ItemFlags PropertyCodeModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags defaults = basic::TableModel::flags(index);
    return index.isValid() ? defaults | Qt::ItemIsEditable : defaults;
}

// Name and datatype make up the key, so they cannot be altered in the existing type. A new type
// with the old unit is built and the script takes its key, keeping its code and cached values. A
// key already in the table is refused with dataError and nothing changes. Callers rule out an
// unchanged value first, as the script's own key would count as taken.
bool PropertyCodeModel::changeKey(const QModelIndex& index, PropertyCode& script,
    const model::PropertyType& old, const QString& name, int dataType, bool inheritable,
    const QString& displayName)
{
    const QString keyText = model::PropertyTypeKey::makeKeyString(name, dataType);
    if (hasKeyText(keyText)) {
        emit dataError(index, keyText);
        return false;
    }
    const int domainMask = m_provider ? m_provider->getSupportedDomainMask() : 0;
    model::PropertyType type(dataType, name, domainMask, old.getUnit(), inheritable, false);
    if (!displayName.isEmpty())
        type.setDisplayName(displayName);
    script.setPropertyKey(type.getKey());
    emit dataChanged(index, index);
    notifyProvider();
    return true;
}

bool PropertyCodeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    PropertyCode* script = m_codes.value(index.row());
    // Not const, because the display name and unit are changed in the looked-up type itself, not
    // in a copy held by the script.
    model::PropertyType* type
        = script ? model::PropertyType::lookupByKey(script->getPropertyKey()) : nullptr;
    if (!type)
        return false;
    const QString text = value.toString();
    switch (index.column()) {
    case ColumnName:
        if (text.isEmpty() || text == type->getName())
            return false;
        // A missing display name is passed on as empty. A type renamed from "Area" to "Size" is
        // then shown as "Size", whereas passing the shown name would fix it at "Area".
        return changeKey(index, *script, *type, text, type->getDataType(), type->isInheritable(),
            type->hasEmptyDisplayName() ? QString() : type->getDisplayName());
    case ColumnDisplayName:
        // Compared with what the cell shows, so entering the plain name of a type without a
        // display name changes nothing.
        if (text == displayNameOrName(*type))
            return false;
        type->setDisplayName(text);
        break;
    case ColumnUnit: {
        if (text == type->getUnit())
            return false;
        // A unit found in the catalog is stored as the catalog returns it; only a text it does not
        // find goes to ensureUnit.
        const QString known = basic::UnitCatalog::findUnit(text);
        type->setUnit(known.isEmpty() ? basic::UnitCatalog::ensureUnit(text) : known);
        break;
    }
    case ColumnDataType: {
        const int dataType = model::stringToDataType(text);
        if (dataType == type->getDataType())
            return false;
        return changeKey(
            index, *script, *type, type->getName(), dataType, true, displayNameOrName(*type));
    }
    default:
        return false;
    }
    // Reached for display name and unit only. The key changes return above, since changeKey sends
    // these signals itself.
    emit dataChanged(index, index);
    notifyProvider();
    return true;
}

void PropertyCodeModel::sort(int column, Qt::SortOrder order)
{
    // This range check lets the default case below stand for the datatype column.
    if (column < ColumnName || column > ColumnDataType)
        return;
    const auto sortText = [column](const PropertyCode* script) {
        const model::PropertyType* type = model::PropertyType::lookupByKey(script->getPropertyKey());
        // A script without a known type sorts as empty text, so it comes first in ascending order.
        if (!type)
            return QString();
        switch (column) {
        case ColumnName:
            return type->getName().toLower();
        case ColumnDisplayName:
            return displayNameOrName(*type).toLower();
        case ColumnUnit:
            return type->getUnit().toLower();
        default:
            return model::dataTypeToString(type->getDataType());
        }
    };
    const bool ascending = order == Qt::AscendingOrder;
    sortShownItems(m_codes, [&](const PropertyCode* a, const PropertyCode* b) {
        // Descending order swaps the operands instead of negating the result. Two equal texts then
        // compare as not less in either direction, which a sort needs; a negated "less" would put
        // each before the other.
        return ascending ? sortText(a) < sortText(b) : sortText(b) < sortText(a);
    });
}

const QStringList& PropertyCodeModel::headerLabels() const
{
    // Translated at the first call and kept from then on. The labels must stay in the order of the
    // columns.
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
    // Empty text here, not the error text that data shows for such a row.
    if (!type)
        return QString();
    return type->getKeyString() + type->getUnit() + displayNameOrName(*type);
}

void PropertyCodeModel::notifyProvider()
{
    // Without a provider nobody is told and no new change number is drawn.
    if (m_provider)
        m_provider->notifyPropConsumersAvailablePropertiesChanged(
            model::nextAvailablePropertiesChangeNumber());
}

} // namespace domainBim
