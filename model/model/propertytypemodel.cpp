/*
 * Keeps a table of property types as a list of keys, with two sets of key texts beside it for the
 * active and equal-check flags. A change notice from a provider rebuilds the keys, then the column
 * tables, then tells listeners; names, units and domains are not kept here but read from the type
 * registry when a cell is asked for. Flag changes run inside begin/end pairs that count their
 * depth, and only the outermost end notifies. Sorting reorders the keys alone, so the flags follow
 * their types to the new rows.
 */
#include "propertytypemodel.h"

#include "domainmask.h"
#include "resourceicons.h"
#include "tablecolumnsmodel.h"

#include <QCoreApplication>

#include <algorithm>

namespace model {

namespace {

// Goes with the free translate() calls in headerLabels(). The translation files must use the same
// context text, or the headers appear in their source language.
const char* const TranslationContext = "model::PropertyTypeModel";

using KeyOrder = bool (*)(const PropertyTypeKey&, const PropertyTypeKey&);

bool lessByName(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return a.getName() < b.getName();
}

// Swaps the operands instead of negating lessByName: a negation would be true for equal names,
// which std::stable_sort does not allow. Two keys with one name and different datatypes therefore
// count as equal and keep their order in both directions.
bool greaterByName(const PropertyTypeKey& a, const PropertyTypeKey& b)
{
    return b.getName() < a.getName();
}

// Gives null for a column without an order, such as ColumnRow, ColumnInheritable or -1; sort()
// then leaves the rows alone.
KeyOrder orderOf(int column, Qt::SortOrder order)
{
    const bool ascending = order == Qt::AscendingOrder;
    switch (column) {
    case PropertyTypeModel::ColumnActive:
        return ascending ? lessByActive : greaterByActive;
    case PropertyTypeModel::ColumnName:
        return ascending ? lessByName : greaterByName;
    case PropertyTypeModel::ColumnDisplayName:
        return ascending ? lessByDisplayName : greaterByDisplayName;
    case PropertyTypeModel::ColumnDataType:
        return ascending ? lessByDataType : greaterByDataType;
    case PropertyTypeModel::ColumnUnit:
        return ascending ? lessByUnit : greaterByUnit;
    case PropertyTypeModel::ColumnDomain:
        return ascending ? lessByDomain : greaterByDomain;
    case PropertyTypeModel::ColumnEqualCheck:
        return ascending ? lessByEqualCheck : greaterByEqualCheck;
    default:
        return nullptr;
    }
}

// The datatype text, with the text a file gave for datatypes this system does not know.
QString dataTypeText(const PropertyTypeKey& key, const PropertyType* type)
{
    if (key.getDataType() != DataTypeUnknown)
        return dataTypeToString(key.getDataType());
    // An unknown datatype read from a file as "xs:foo" shows as "./. [xs:foo]"; without a
    // registered type to ask, it shows as "./. [-]".
    return QStringLiteral("./. [%1]").arg(type ? type->getDataTypeText() : QStringLiteral("-"));
}

} // namespace

IPropertyListModel::~IPropertyListModel() = default;

PropertyTypeModel::PropertyTypeModel(int domainMask, QObject* parent)
    : basic::TableModel(parent)
    , m_domainMask(domainMask)
{
}

PropertyTypeModel::~PropertyTypeModel() = default;

QList<PropertyTypeKey> PropertyTypeModel::getKeysOfDomain(int mask) const
{
    QList<PropertyTypeKey> keys;
    for (const PropertyTypeKey& key : m_keys) {
        const PropertyType* type = PropertyType::lookupByKey(key);
        // Every requested bit must be present: a type with mask 3 passes for 1 and for 3 but not
        // for 5, as 3 & 5 is 1. A mask of 0 passes every registered type.
        if (type && (type->getDomainMask() & mask) == mask)
            keys.append(key);
    }
    return keys;
}

QVariant PropertyTypeModel::data(const QModelIndex& index, int role) const
{
    // The cached row count and the key list are separate values, so the row is checked against
    // both before m_keys is read.
    if (!index.isValid() || index.row() >= cachedRowCount() || index.row() >= m_keys.size())
        return QVariant();
    const PropertyTypeKey& key = m_keys.at(index.row());
    // Looked up on every call instead of being stored with the row, because purgeUnusedTypes() can
    // delete registered types. The result may be null, and the cells that need the type then stay
    // empty.
    const PropertyType* type = PropertyType::lookupByKey(key);
    const int column = index.column();

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case ColumnRow:
            return index.row();
        case ColumnName:
            return key.getName();
        case ColumnDisplayName:
            return type ? QVariant(type->getDisplayName()) : QVariant();
        case ColumnDataType:
            return dataTypeText(key, type);
        case ColumnUnit:
            return type ? QVariant(type->getUnit()) : QVariant();
        case ColumnInheritable:
            return type ? QVariant(type->isInheritable()) : QVariant();
        case ColumnDomain:
            return type ? QVariant(domainsToString(type->getDomainMask())) : QVariant();
        default:
            return QVariant();
        }
    // The two flag columns have no display text; their state shows only as an icon.
    case Qt::DecorationRole:
        if (column == ColumnActive)
            return resourceIcon(isActive(key.toString()) ? icons::checked : icons::unchecked);
        if (column == ColumnEqualCheck)
            return resourceIcon(isEqualCheck(key.toString()) ? icons::equal : icons::empty);
        return QVariant();
    case Qt::ToolTipRole:
        if (!type)
            return key.getName();
        // One arg() call with all four texts replaces the markers in a single pass, so a name that
        // itself contains "%2" is left as it is.
        return QStringLiteral("%1 / %2 / %3 / [%4]")
            .arg(key.getName(), type->getDisplayName(), dataTypeText(key, type), type->getUnit());
    case Qt::TextAlignmentRole:
        return column == ColumnActive ? QVariant(int(Qt::AlignHCenter)) : QVariant();
    default:
        return QVariant();
    }
}

void PropertyTypeModel::sort(int column, Qt::SortOrder order)
{
    const KeyOrder lessThan = orderOf(column, order);
    // Leaves before the reset begins, so a click on a column without an order does not cost the
    // views their selection.
    if (!lessThan)
        return;
    beginResetModel();
    // The orders are plain functions without access to this model, so lessByActive and
    // lessByEqualCheck read the flags through this pointer. It must be set before the sort and
    // taken back after it, as it is shared by all models.
    setPropertyTypeSortMarks(this);
    const auto end = m_keys.begin() + std::min(cachedRowCount(), int(m_keys.size()));
    // Inactive keys go behind activeEnd and are not sorted further. When sorting by ColumnActive,
    // all keys left to compare are active and thus equal, so both directions give the result of
    // this partition.
    const auto activeEnd = std::stable_partition(m_keys.begin(), end,
        [this](const PropertyTypeKey& key) { return isActive(key.toString()); });
    std::stable_sort(m_keys.begin(), activeEnd, lessThan);
    setPropertyTypeSortMarks(nullptr);
    endResetModel();
}

const QStringList& PropertyTypeModel::headerLabels() const
{
    // Static because a reference is returned; the texts are therefore translated once, at the
    // first call. Their order must match the Column values, from 0 for the row number to 8 for
    // "=".
    static const QStringList labels {QStringLiteral("  "),
        QCoreApplication::translate(TranslationContext, "Active"),
        QCoreApplication::translate(TranslationContext, "Name"),
        QCoreApplication::translate(TranslationContext, "Display Name"),
        QCoreApplication::translate(TranslationContext, "Datatype"),
        QCoreApplication::translate(TranslationContext, "Unit"),
        QCoreApplication::translate(TranslationContext, "Inh."),
        QCoreApplication::translate(TranslationContext, "Domain"), QStringLiteral("=")};
    return labels;
}

// Ignores positions outside the list and emits no model signal itself.
void PropertyTypeModel::swapItems(int i, int j)
{
    if (i >= 0 && j >= 0 && i < m_keys.size() && j < m_keys.size())
        m_keys.swapItemsAt(i, j);
}

int PropertyTypeModel::itemCount() const
{
    return m_keys.size();
}

QString PropertyTypeModel::itemText(int i) const
{
    if (i < 0 || i >= m_keys.size())
        return QString();
    const PropertyTypeKey& key = m_keys.at(i);
    const PropertyType* type = PropertyType::lookupByKey(key);
    QString text = key.getName();
    // The name "Height" with display name "Clear height", datatype xs:double and unit "m" gives
    // "HeightClear heightxs:doublem".
    if (type && !type->hasEmptyDisplayName() && type->getDisplayName() != key.getName())
        text += type->getDisplayName();
    text += dataTypeText(key, type);
    if (type)
        text += type->getUnit();
    return text;
}

// The set holds the switched-off texts, so an empty set means that everything is active and new
// types need no entry.
bool PropertyTypeModel::isActive(const QString& keyText) const
{
    return !m_inactive.contains(keyText);
}

bool PropertyTypeModel::isEqualCheck(const QString& keyText) const
{
    return m_equalCheck.contains(keyText);
}

void PropertyTypeModel::setEqualCheck(const QString& keyText, bool on)
{
    if (on)
        m_equalCheck.insert(keyText);
    else
        m_equalCheck.remove(keyText);
}

void PropertyTypeModel::setEqualCheckKeys(const QList<PropertyTypeKey>& keys, bool on)
{
    beginEqualCheckUpdate();
    m_equalCheck.clear();
    // Marks through the virtual setEqualCheck(), so an override is called for each key; the
    // clearing above does not pass through it.
    for (const PropertyTypeKey& key : keys)
        setEqualCheck(key.toString(), on);
    endEqualCheckUpdate();
}

// A key that stands twice in the list is toggled twice and ends as it began.
void PropertyTypeModel::toggleEqualCheck(const QList<PropertyTypeKey>& keys)
{
    beginEqualCheckUpdate();
    for (const PropertyTypeKey& key : keys) {
        const QString text = key.toString();
        setEqualCheck(text, !m_equalCheck.contains(text));
    }
    endEqualCheckUpdate();
}

// Has its own begin/end pair, so a single call notifies at once, even if the flag had that value
// already. Inside an outer pair the depth only goes from 1 to 2 and back, and the outer end
// notifies.
void PropertyTypeModel::setActive(const QString& keyText, bool active)
{
    beginUpdate();
    if (active)
        m_inactive.remove(keyText);
    else
        m_inactive.insert(keyText);
    endUpdate();
}

void PropertyTypeModel::setAllActive(bool active)
{
    beginUpdate();
    // Also drops switched-off texts of types that are not listed now; they count as active when
    // they return, even after a call with false.
    m_inactive.clear();
    if (!active) {
        for (const PropertyTypeKey& key : qAsConst(m_keys))
            m_inactive.insert(key.toString());
    }
    endUpdate();
}

void PropertyTypeModel::toggleActive(const QList<PropertyTypeKey>& keys)
{
    beginUpdate();
    for (const PropertyTypeKey& key : keys) {
        const QString text = key.toString();
        // remove() reports whether the text was in the set, so one call both tests for an inactive
        // type and switches it on.
        if (!m_inactive.remove(text))
            m_inactive.insert(text);
    }
    endUpdate();
}

void PropertyTypeModel::setActiveKeys(const QSet<PropertyTypeKey>& keys, bool active)
{
    beginUpdate();
    for (const PropertyTypeKey& key : keys)
        setActive(key.toString(), active);
    endUpdate();
}

QStringList PropertyTypeModel::getActiveKeyTexts() const
{
    QStringList texts;
    for (const PropertyTypeKey& key : m_keys) {
        const QString text = key.toString();
        if (isActive(text))
            texts.append(text);
    }
    return texts;
}

QSet<PropertyTypeKey> PropertyTypeModel::getActiveKeys() const
{
    QSet<PropertyTypeKey> keys;
    for (const PropertyTypeKey& key : m_keys) {
        if (isActive(key.toString()))
            keys.insert(key);
    }
    return keys;
}

QSet<PropertyTypeKey> PropertyTypeModel::getInactiveKeys() const
{
    QSet<PropertyTypeKey> keys;
    for (const PropertyTypeKey& key : m_keys) {
        if (!isActive(key.toString()))
            keys.insert(key);
    }
    return keys;
}

int PropertyTypeModel::activeCount() const
{
    return int(std::count_if(m_keys.begin(), m_keys.end(),
        [this](const PropertyTypeKey& key) { return isActive(key.toString()); }));
}

// Need not add up with activeCount() to the row count: with 5 rows, one of them off, and one more
// switched-off text without a row, activeCount() is 4 and this is 2.
int PropertyTypeModel::inactiveCount() const
{
    return m_inactive.size();
}

void PropertyTypeModel::addTableColumnsModel(TableColumnsModel* table)
{
    m_tables.append(table);
}

void PropertyTypeModel::removeTableColumnsModel(TableColumnsModel* table)
{
    m_tables.removeAll(table);
}

void PropertyTypeModel::onAvailablePropertiesChanged(int changeNumber, const QString&)
{
    if (changeNumber == m_lastChangeNumber)
        return;
    // Stored before the providers and tables are called, so a nested call with the same number
    // returns at once.
    m_lastChangeNumber = changeNumber;

    // Keyed by key text, so a type offered by several providers under one text gets one row.
    QHash<QString, PropertyTypeKey> types;
    for (IPropertyProvider* provider : getPropertyProviders())
        provider->getPropertyTypes(m_domainMask, types);
    // Rows in key-text order: the hash order changes from run to run.
    QStringList texts = types.keys();
    std::sort(texts.begin(), texts.end());

    beginResetModel();
    m_keys.clear();
    for (const QString& text : qAsConst(texts))
        m_keys.append(types.value(text));
    // Must change together with m_keys inside the reset, since data() and sort() limit themselves
    // by this count. An earlier sort is not kept.
    setCachedRowCount(m_keys.size());
    endResetModel();

    // The tables are rebuilt after the rows, so they find the new keys, and the signal comes last.
    // The loop uses a copy because a rebuild might add or remove a table.
    const QList<TableColumnsModel*> tables = m_tables;
    for (TableColumnsModel* table : tables)
        table->rebuildColumns();
    emit availablePropertyTypesChanged();
}

// Rows depend on types and flags, not on the values of objects, so there is nothing to do.
void PropertyTypeModel::onPropertyValuesChanged(int, const QList<IObject*>&, const QString&)
{
}

void PropertyTypeModel::addPropertyProvider(IPropertyProvider* provider, bool forForeignObjects)
{
    IPropertyConsumer::addPropertyProvider(provider, forForeignObjects);
    onAvailablePropertiesChanged(-1, QStringLiteral("THIS"));
}

void PropertyTypeModel::removePropertyProvider(IPropertyProvider* provider)
{
    IPropertyConsumer::removePropertyProvider(provider);
    onAvailablePropertiesChanged(-1, QStringLiteral("THIS"));
}

void PropertyTypeModel::setChecked(const QStringList& keyTexts, bool on)
{
    beginUpdate();
    for (const QString& text : keyTexts)
        setActive(text, on);
    endUpdate();
}

void PropertyTypeModel::beginUpdate()
{
    ++m_activeDepth;
}

void PropertyTypeModel::endUpdate()
{
    if (m_activeDepth <= 0)
        return;
    // The depth is already 0 while the tables are called, so a flag change made from there is an
    // outermost one and runs its own notification.
    if (--m_activeDepth > 0)
        return;
    const QList<TableColumnsModel*> tables = m_tables;
    for (TableColumnsModel* table : tables) {
        // A copy of the shown keys, as hideColumn() changes the table during the loop. Columns are
        // only hidden here; the loop shows none for a type that was switched on.
        const QStringList visible = table->getCheckedKeys();
        for (const QString& text : visible) {
            if (!isActive(text))
                table->hideColumn(PropertyTypeKey::fromString(text));
        }
        table->resetAndNotify();
    }
    emit setActiveChanged();
}

void PropertyTypeModel::beginEqualCheckUpdate()
{
    ++m_equalCheckDepth;
}

// Each call must follow a beginEqualCheckUpdate(), because the signal depends on the depth
// returning to exactly 0.
void PropertyTypeModel::endEqualCheckUpdate()
{
    if (--m_equalCheckDepth == 0)
        emit setEqualCheckChanged();
}

} // namespace model
