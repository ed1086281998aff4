// The table face of the server model: the properties of the selected objects, one row per
// property type of the active variant.

#include "datardbms.h"

#include "schema.h"

#include <model/globalproject.h>
#include <model/project.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <basic/filenumbers.h>

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace domainRdbms {

namespace {

// Shared by both tooltips of a row; each one closes it with TableEnd after its last line.
const QString TableStart = QStringLiteral("<table cellpadding=\"2\" cellspacing=\"1\">");
const QString TableEnd = QStringLiteral("</table>");

QString boldLine(const QString& text)
{
    return QStringLiteral("<tr><td colspan=\"2\"><b>") + text + QStringLiteral("</b></td></tr>");
}

QString tableLine(const QString& label, const QString& text)
{
    return QStringLiteral("<tr><td>") + label + QStringLiteral("</td><td>") + text
        + QStringLiteral("</td></tr>");
}

// An invalid time, as of a type without a stamp, gives empty text, so the tooltip keeps its line
// with an empty cell.
QString stamp(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

} // namespace

// The marker stands in PropertyRow::value when the selected objects disagree. data() recognises it
// by its text, so the producing side in finish() and the check there have to use this one
// function.
QString DataRDBMS::differingValues()
{
    return QStringLiteral("...");
}

// --- Rows ----------------------------------------------------------------------------------

DataRDBMS::PropertyRow::PropertyRow(
    const PropertyTypeEntry& type, const QStringList& objectIds, DataRDBMS* owner)
    : type(type)
    , owner(owner)
    , m_objectIds(objectIds)
{
    // Every object starts as not having the property. setObjectValue() turns single entries to
    // true, so allObjectsHaveProperty() judges the whole selection and not just the objects that
    // brought a value.
    for (const QString& id : objectIds)
        objects.insert(id, false);
}

// Only records the value of one object. The count, the common value and the tooltip texts stay as
// they were until finish() is called.
void DataRDBMS::PropertyRow::setObjectValue(const QString& objectId, const QVariant& objectValue)
{
    objects.insert(objectId, true);
    values.insert(objectId, objectValue);
}

// Condenses the values per object into what the table shows. It starts from zero on each call,
// which lets setValue() run it again after an edit. With the values 5, 5 and 7 the count becomes
// 3, the texts become 5 and 7, and the common value goes from 5 to the marker.
void DataRDBMS::PropertyRow::finish()
{
    valueTexts.clear();
    count = 0;
    value = QVariant();
    bool first = true;
    // The walk follows the list of ids, not the hash, so the first value taken is that of the
    // first object in selection order.
    for (const QString& id : qAsConst(m_objectIds)) {
        if (!objects.value(id))
            continue;
        const QVariant objectValue = values.value(id);
        ++count;
        valueTexts.insert(objectValue.toString());
        // Once the marker is in place it stays: a later value that differs from it sets the marker
        // again, and one that equals it changes nothing.
        if (first)
            value = objectValue;
        else if (value != objectValue)
            value = differingValues();
        first = false;
    }
}

// An empty selection would count as true here, since all_of holds for an empty range; isUsable()
// tests for that case separately.
bool DataRDBMS::PropertyRow::allObjectsHaveProperty() const
{
    return std::all_of(objects.cbegin(), objects.cend(), [](bool has) { return has; });
}

// A row is worth showing when at least one object has a value, be it its own or an inherited one.
// updatePropertyList() drops the others.
bool DataRDBMS::PropertyRow::isUsable() const
{
    return type.isValid() && !objects.isEmpty() && count > 0;
}

QString DataRDBMS::PropertyRow::getDisplayName() const
{
    if (!type.displayName.isEmpty())
        return type.displayName;
    if (!type.displayNameDefault.isEmpty())
        return type.displayNameDefault;
    return type.name;
}

// Writes one value to all objects of the row, in the owner's property hash and in the row itself.
// Nothing reaches the database here; setData() takes care of that. The return value is true even
// when every object already had the value.
bool DataRDBMS::PropertyRow::setValue(const QVariant& newValue)
{
    // A row that only part of the selection has is refused as a whole, so an edit cannot silently
    // give the property to the remaining objects.
    if (!isUsable() || !allObjectsHaveProperty() || !owner)
        return false;
    const QString key = type.getKey();
    QHash<QString, PropertyValueEntry>& entries = owner->getPropertyHash()[key];
    for (const QString& id : qAsConst(m_objectIds)) {
        // The index operator creates the entry when the object has none. An object that so far
        // showed its parent's value therefore gets a value of its own.
        PropertyValueEntry& entry = entries[id];
        values.insert(id, newValue);
        // An entry that already holds the value keeps its changed flag as it is. A deleted entry
        // does not pass this test, even with an equal value, because it has to be revived below.
        if (entry.typeKey == key && !entry.deleted && entry.value == newValue)
            continue;
        entry.typeKey = key;
        entry.value = newValue;
        entry.deleted = false;
        entry.changed = true;
    }
    // Brings the count, the common value and the tooltip texts in line with the new values; after
    // a successful edit the row has a single value text.
    finish();
    return true;
}

QString DataRDBMS::PropertyRow::getInfoTooltip() const
{
    QString text = TableStart;
    // The display name gets its own line only when it differs from the type name, otherwise the
    // same text would stand there twice.
    if (getDisplayName() != type.name)
        text += boldLine(getDisplayName().toHtmlEscaped());
    text += boldLine(type.name.toHtmlEscaped());
    // The number of objects with a value, inherited ones included. For a partial row it is smaller
    // than the selection.
    text += tableLine(QObject::tr("#Objects"), QString::number(count));
    text += tableLine(QObject::tr("Data type"), model::dataTypeToString(type.datatype));
    text += tableLine(QObject::tr("Created"), stamp(type.createdOn));
    text += tableLine(QObject::tr("Created by"), type.createdBy.toHtmlEscaped());
    text += tableLine(QObject::tr("Updated"), stamp(type.updatedOn));
    text += tableLine(QObject::tr("Updated by"), type.updatedBy.toHtmlEscaped());
    return text + TableEnd;
}

// Lists each distinct value text once, which is how the user sees what stands behind the marker
// for differing values. Without any text there is no tooltip at all.
QString DataRDBMS::PropertyRow::getValuesTooltip() const
{
    if (valueTexts.isEmpty())
        return QString();
    QStringList texts = valueTexts.values();
    // The texts come out of the set in no defined order; sorting keeps the tooltip the same from
    // one call to the next.
    texts.sort();
    QString text = TableStart + QStringLiteral("<tr bgcolor=\"#eeeeee\"><td><b>")
        + QObject::tr("Values") + QStringLiteral("</b></td></tr>");
    for (const QString& value : qAsConst(texts))
        text += QStringLiteral("<tr><td>") + value.toHtmlEscaped() + QStringLiteral("</td></tr>");
    return text + TableEnd;
}

// --- Building the rows ---------------------------------------------------------------------

void DataRDBMS::updatePropertyList(basic::ErrorCode& result)
{
    QList<model::Element*> selected;
    // Without a global project the list stays empty, and the overload below answers with code -2
    // as for an empty selection.
    if (getGlobalProject())
        collectSelectedObjects(selected);
    updatePropertyList(result, selected);
}

// Rebuilds all rows for the given objects. The result is 1 on success, -2 for an empty or too
// large selection and -4 when no type is active. The old rows are dropped first, so a refused call
// leaves an empty table.
void DataRDBMS::updatePropertyList(basic::ErrorCode& result, const QList<model::Element*>& objects)
{
    result.reset();
    basic::TableModel::beginUpdate();
    m_rows.clear();
    emit sigUpdateStarted();
    UpdateGuard guard(this);
    // Every way out after beginUpdate() has to pass through here, otherwise the table update would
    // stay open. Sorting comes after endUpdate() because sort() resets the model itself, and it is
    // left out when the call was refused.
    const auto finish = [this](const basic::ErrorCode& outcome, basic::ErrorCode& out) {
        basic::TableModel::endUpdate();
        if (outcome.code == 1 && getSortColumn() >= 0)
            sort(getSortColumn(), Qt::SortOrder(getSortOrder()));
        out = outcome;
    };
    QList<model::Element*> selected;
    QStringList objectIds;
    for (model::Element* object : objects) {
        // Null objects are dropped before the limit is checked, so a list of nothing but nulls
        // counts as an empty selection.
        if (object) {
            selected.append(object);
            objectIds.append(object->getID());
        }
    }
    QString refusal;
    if (selected.isEmpty())
        refusal = tr("No elements selected.");
    else if (selected.size() > MaxSelectedObjects)
        refusal = tr("More than %1 elements selected").arg(MaxSelectedObjects);
    if (!refusal.isEmpty()) {
        const QString message = tr("Update Property List:") + QLatin1Char(' ') + refusal;
        progressMessage(message);
        finish(basic::ErrorCode(-2, message), result);
        return;
    }
    const QStringList keys = m_propertyTypeModel->getActivePropertyTypeKeys();
    if (keys.isEmpty()) {
        finish(basic::ErrorCode(-4, tr("No active types.")), result);
        return;
    }
    m_busy = true;
    QList<PropertyRow> common;
    QList<PropertyRow> partial;
    for (const QString& key : keys) {
        const auto entries = propertyHash.constFind(key);
        const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(key, false);
        // A type without any entry in the property hash gives no row; neither does a key whose
        // type the type model does not find.
        if (entries == propertyHash.cend() || !type)
            continue;
        // The row knows the whole selection from the start, so objects that bring no value below
        // still count as not having the property.
        PropertyRow row(*type, objectIds, this);
        for (model::Element* object : qAsConst(selected)) {
            const auto entry = entries.value().constFind(object->getID());
            // The object's own value wins over the parent's. A value marked as deleted is treated
            // as absent, so after a deletion the inherited value can show through again.
            if (entry != entries.value().cend() && !entry.value().deleted) {
                row.setObjectValue(object->getID(), entry.value().value);
                continue;
            }
            bool onParent = false;
            // The inherited value enters the row as text, whereas the object's own value keeps the
            // type it has in the hash.
            if (model::IProperty* inherited
                = getProperty(object, type->name, type->datatype, true, &onParent))
                row.setObjectValue(object->getID(), inherited->toString());
        }
        // Has to come after the last setObjectValue() and before isUsable(), which reads the count
        // computed here.
        row.finish();
        if (!row.isUsable())
            continue;
        (row.allObjectsHaveProperty() ? common : partial).append(row);
    }
    // Rows that all selected objects share come first, partial ones after them, each group in the
    // order of the active type keys. With a sort column set, the sort in the closing step reorders
    // them.
    m_rows = common + partial;
    m_busy = false;
    progressMessage(tr("Update done."));
    finish(basic::ErrorCode(1, QString()), result);
}

basic::ErrorCode DataRDBMS::reload()
{
    basic::ErrorCode result;
    updatePropertyList(result);
    return result;
}

// --- Table face ----------------------------------------------------------------------------

QVariant DataRDBMS::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const PropertyRow& row = m_rows.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return row.type.name;
        case 1:
            return row.getDisplayName();
        case 2:
            // The marker has to be handled before the conversions: as a boolean the text would
            // read as true and show "true (1)", and as a date it would be invalid and show
            // nothing.
            if (row.value.toString() == differingValues())
                return row.value;
            if (row.type.datatype == model::DataTypeBoolean)
                return row.value.toBool() ? tr("true (1)") : tr("false (0)");
            if (row.type.datatype == model::DataTypeDate)
                return row.value.toDate().toString(Qt::ISODate);
            if (row.type.datatype == model::DataTypeDateTime)
                return row.value.toDateTime().toString(Qt::ISODate);
            return row.value;
        case 3:
            return row.type.unit;
        case 4:
            return model::domainsToString(row.type.domains);
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        // Column 5 carries only an icon and the tooltip with the values; its display text is
        // empty.
        if (column != 5)
            return QVariant();
        return QPixmap(row.type.datatype == model::DataTypeAnyURI
                ? QStringLiteral(":/network/Resources/network/symbol_at_16x16.png")
                : QStringLiteral(":/infohelp/Resources/infohelp/information_16x16.png"));
    case Qt::EditRole:
        if (column != 2)
            return QVariant();
        // A real boolean is handed out, so that the item view can choose its boolean editor
        // instead of a text field.
        return row.type.datatype == model::DataTypeBoolean ? QVariant(row.value.toBool())
                                                           : row.value;
    case Qt::ToolTipRole:
        return column == 5 ? row.getValuesTooltip() : row.getInfoTooltip();
    case Qt::BackgroundRole:
        // Partial rows are greyed by this colour and the next one; they are the rows flags() keeps
        // read-only. An empty variant leaves the view's own colours.
        return row.allObjectsHaveProperty() ? QVariant() : QVariant(QColor(250, 250, 250));
    case Qt::ForegroundRole:
        return row.allObjectsHaveProperty() ? QVariant() : QVariant(QColor(150, 150, 150));
    default:
        return QVariant();
    }
}

// Only the value column can be edited, and only where every selected object has the property. That
// is the same condition PropertyRow::setValue() insists on, so the view offers no edit that would
// be refused for this reason.
Qt::ItemFlags DataRDBMS::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = model::BaseDbModel::flags(index);
    if (index.isValid() && index.column() == 2 && index.row() < m_rows.size()
        && m_rows.at(index.row()).allObjectsHaveProperty())
        result |= Qt::ItemIsEditable;
    return result;
}

namespace {

// The edited text as a value of the datatype; "h" stands for today.
QVariant convertEdit(const QVariant& value, int datatype)
{
    // The shortcut must match exactly, in lower case and without blanks. It is used for dates,
    // date-times and the text types; in the numeric types it is parsed like other input.
    const bool today = value.toString() == QLatin1String("h");
    switch (datatype) {
    case model::DataTypeLong: {
        // The server keeps 64-bit whole numbers; no digits are cut.
        bool ok = false;
        const qlonglong number = basic::plainLong(value.toString().trimmed(), &ok);
        // Input that is no number becomes an invalid variant, which setData() turns into a refused
        // edit. The other numeric types work the same way.
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeInt: {
        bool ok = false;
        const int number = basic::plainInteger(value.toString().trimmed(), &ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeDouble: {
        bool ok = false;
        const double number = basic::plainNumber(value, &ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeFloat: {
        bool ok = false;
        const float number = basic::plainFloat(value, &ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeBoolean: {
        // Both the English words and their translations are accepted, in either case. A boolean
        // from an editor arrives here as the text "true" or "false" and takes the same path.
        const QString text = value.toString().toLower().trimmed();
        if (text == QLatin1String("true") || text == DataRDBMS::tr("true"))
            return true;
        if (text == QLatin1String("false") || text == DataRDBMS::tr("false"))
            return false;
        return value;
    }
    case model::DataTypeDate:
        // Text that is no date gives a null date, and setData() refuses that too.
        return today ? QVariant(QDate::currentDate()) : QVariant(value.toDate());
    case model::DataTypeDateTime:
        return today ? QVariant(QDateTime::currentDateTime()) : QVariant(value.toDateTime());
    default:
        // For text types the shortcut becomes a date in fixed form, such as 2024-03-09,
        // independent of the locale.
        return today ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                     : value.toString();
    }
}

} // namespace

// Takes an edit of the value column: converts the text to the datatype, stores it for all objects
// of the row, writes it out if immediate update is on, and only then tells the view and the
// property consumers.
bool DataRDBMS::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != 2
        || index.row() >= m_rows.size())
        return false;
    PropertyRow& row = m_rows[index.row()];
    const QVariant converted = convertEdit(value, row.type.datatype);
    // The conversion is checked before setValue() runs, so bad input leaves the row and the
    // property hash untouched.
    if (converted.isNull() || !converted.isValid() || !row.setValue(converted))
        return false;
    // Without immediate update the edit stays in memory, with its entries flagged as changed.
    if (m_immediateUpdate) {
        basic::ErrorCode result;
        if (!persistPropertiesAndTypes(result)) {
            progressError(result.text);
            return false;
        }
    }
    emit dataChanged(index, index);
    // The object list is left empty; the consumers learn that values changed, but not which
    // objects are concerned.
    notifyPropConsumersPropertyValuesChanged(
        model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
    return true;
}

void DataRDBMS::sort(int column, Qt::SortOrder order)
{
    // Column and order are remembered before anything else, because updatePropertyList() reads
    // them to sort the rebuilt rows again.
    setSortColumn(column);
    setSortOrder(order);
    std::function<QString(const PropertyRow&)> text;
    switch (column) {
    case 0:
        text = [](const PropertyRow& row) { return row.getDisplayName(); };
        break;
    case 2:
        // Values are compared as text, so 10 comes before 9; the marker for differing values sorts
        // as the text it is.
        text = [](const PropertyRow& row) { return row.value.toString(); };
        break;
    case 3:
        text = [](const PropertyRow& row) { return row.type.unit; };
        break;
    default:
        // The remaining columns have no sort text; the rows then keep their order and no reset is
        // signalled.
        return;
    }
    beginResetModel();
    // Only the rows the view has been given so far are sorted. With 10 rows and a cached count of
    // 4, the first 4 are ordered among themselves and the other 6 stay where they are. The minimum
    // keeps the range inside the list.
    const int shown = std::min(cachedRowCount(), int(m_rows.size()));
    std::sort(m_rows.begin(), m_rows.begin() + shown,
        [&text, order](const PropertyRow& a, const PropertyRow& b) {
            // Descending order swaps the operands instead of negating the result. A negated
            // comparison would call equal texts less than each other, which std::sort does not
            // allow.
            return order == Qt::DescendingOrder ? text(b) < text(a) : text(a) < text(b);
        });
    endResetModel();
}

// --- Edits through the store's interface -------------------------------------------------

namespace {

// The value a new property starts with.
QVariant defaultValueOfDataType(int datatype)
{
    // Each datatype gets a value of its own kind; dates and date-times start with the current
    // moment.
    switch (datatype) {
    case model::DataTypeLong:
        return QVariant(qlonglong(0));
    case model::DataTypeInt:
        return QVariant(0);
    case model::DataTypeDouble:
    case model::DataTypeFloat:
        return QVariant(0.0);
    case model::DataTypeBoolean:
        return QVariant(false);
    case model::DataTypeDate:
        return QVariant(QDate::currentDate());
    case model::DataTypeDateTime:
        return QVariant(QDateTime::currentDateTime());
    default:
        return QVariant(QStringLiteral(""));
    }
}

QString notAvailable()
{
    return DataRDBMS::tr("No project of the server database is open.");
}

} // namespace

// Creates the type for all supported domains, without giving a value to any object. The consumers
// are told only when asked for and when the creation returned a positive code.
basic::ErrorCode DataRDBMS::addPropertyType(
    const QString& name, int dataType, const QString& unit, bool inheritable, bool notify)
{
    basic::ErrorCode result;
    if (!isOpen() || !getActiveProject())
        return basic::ErrorCode(-1, notAvailable());
    m_propertyTypeModel->createPropertyType(
        result, name, dataType, unit, getSupportedDomainMask(), inheritable);
    if (notify && result.code > 0)
        notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    return result;
}

// Takes out the objects that have a value of their own for this type. Inherited and deleted values
// do not count, so such objects stay in the list and can receive one. The list must hold no null
// pointers, since each object is asked for its ID; if the type is unknown it stays as it is.
void DataRDBMS::removeObjectsHavingProperty(
    QList<model::Element*>& objects, const QString& name, int datatype) const
{
    const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(name, datatype, false);
    if (!type)
        return;
    const auto entries = propertyHash.constFind(type->getKey());
    if (entries == propertyHash.cend())
        return;
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                      [&entries](const model::Element* object) {
                          const auto entry = entries.value().constFind(object->getID());
                          return entry != entries.value().cend() && !entry.value().deleted;
                      }),
        objects.end());
}

// Gives the selected objects a property with the default value of its datatype, and creates the
// type if needed. Objects that already have the property keep their value.
basic::ErrorCode DataRDBMS::createPropertyForSelection(
    const QString& name, int dataType, const QString& unit, int domainMask, bool inheritable)
{
    if (!getGlobalProject())
        return basic::ErrorCode();
    if (name.trimmed().isEmpty()) {
        const QString text = tr("Property name must not be empty.");
        progressMessage(text);
        return basic::ErrorCode(-1, text);
    }
    m_busy = true;
    QList<model::Element*> objects;
    getGlobalProject()->getSelectedObjects(objects, domainMask);
    // Needed before removeObjectsHavingProperty(), which dereferences each object.
    objects.removeAll(nullptr);
    if (objects.isEmpty() || objects.size() > MaxSelectedObjects) {
        const QString text = tr("No objects selected in specified property domain (%1)")
                                 .arg(model::domainsToString(domainMask));
        progressMessage(text);
        m_busy = false;
        return basic::ErrorCode(-2, text);
    }
    removeObjectsHavingProperty(objects, name, dataType);
    if (objects.isEmpty()) {
        const QString text = tr("Selected elements already have a Property of the given Type.");
        progressMessage(text);
        m_busy = false;
        // Code 1 marks this as a success: there is nothing left to do, and no value was changed.
        return basic::ErrorCode(1, text);
    }
    basic::ErrorCode result;
    setPropertyValueOfElements(result, objects, name, dataType, domainMask,
        defaultValueOfDataType(dataType), true, unit, inheritable);
    // The rebuild reports into its own code, so that the caller gets the outcome of the write and
    // not that of the list.
    basic::ErrorCode listed;
    updatePropertyList(listed);
    QCoreApplication::processEvents();
    m_busy = false;
    return result;
}

void DataRDBMS::setPropertyValueOfElements(basic::ErrorCode& result,
    const QList<model::Element*>& objects, const QString& name, int datatype, int domainMask,
    const QVariant& value, bool createType, const QString& unit, bool inheritable)
{
    QStringList ids;
    for (const model::Element* object : objects)
        if (object)
            ids.append(object->getID());
    setPropertyValueOfIds(
        result, ids, name, datatype, domainMask, value, createType, unit, inheritable);
}

// All setters by name and datatype end here. It checks the value, finds, widens or creates the
// type, sets the entries in memory and, with immediate update, writes them. Codes are 1 for
// success, -1 for an invalid value or a failed write, -2 for no IDs and -4 for no usable type; a
// failed creation passes its own code on.
void DataRDBMS::setPropertyValueOfIds(basic::ErrorCode& result, const QStringList& objectIds,
    const QString& name, int datatype, int domainMask, const QVariant& value, bool createType,
    const QString& unit, bool inheritable)
{
    result.reset();
    const std::pair<QVariant, QVariant> columns = toColumnValues(value, datatype, QString(), false);
    // The value as the stored row gives it back: plus infinity has no column value of its own,
    // only its mark beside it.
    QString mark = columns.second.toString();
    // The value goes to its column form and back, so memory holds what a later read of the row
    // would give and not the caller's raw input.
    const QVariant converted = fromColumnValues({columns.first}, datatype, mark);
    // A value without a column form is refused before any type is created or any entry touched.
    if (!columns.first.isValid()) {
        result = basic::ErrorCode(-1, tr("Invalid Value!"));
        return;
    }
    if (objectIds.isEmpty()) {
        result = basic::ErrorCode(-2, tr("Empty ID-List!"));
        return;
    }
    // Finding a type by name and datatype is not enough: it must also fit the asked domains and be
    // linked.
    const auto usable = [domainMask](const PropertyTypeEntry* type) {
        return type && model::maskContains(domainMask, type->domains) && type->linked;
    };
    PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(name, datatype, false);
    if (!usable(type)) {
        // Without permission to create, an existing type is not widened either.
        if (!createType) {
            result = basic::ErrorCode(-4, tr("Property Type not found!"));
            return;
        }
        if (type) {
            // The type's row carries the widened mask until the next write of the types.
            type->domains |= domainMask;
        } else {
            m_propertyTypeModel->createPropertyType(
                result, name, datatype, unit, domainMask, inheritable);
            if (result.code < 1)
                return;
        }
        // After a creation the pointer from the first search is still null, so the type has to be
        // looked up again.
        type = m_propertyTypeModel->findPropertyType(name, datatype, false);
        // Widening the mask leaves the linked flag as it was, so an existing type that is not
        // linked still ends here with -4.
        if (!usable(type)) {
            result = basic::ErrorCode(-4, tr("Property Type not found!"));
            return;
        }
    }
    const QString key = type->getKey();
    QHash<QString, PropertyValueEntry>& entries = propertyHash[key];
    for (const QString& id : objectIds) {
        // Creates the entry where the object had none and revives a deleted one. Unlike
        // PropertyRow::setValue(), an equal value is flagged as changed as well.
        PropertyValueEntry& entry = entries[id];
        entry.typeKey = key;
        entry.value = converted;
        entry.changed = true;
        entry.deleted = false;
    }
    if (m_immediateUpdate) {
        basic::ErrorCode written;
        // Either sign of failure counts, the returned false or a code below 1.
        if (!persistPropertiesAndTypes(written) || written.code < 1) {
            // The entries above are already changed in memory. Reading everything again keeps the
            // model from showing values the database did not take.
            reloadAfterFailedWrite();
            result = basic::ErrorCode(-1, written.text);
            return;
        }
    }
    result = basic::ErrorCode(1, QString());
}

// Replaces the types and values in memory with those of the database, then rebuilds the rows.
// Unsaved changes are lost in the process. The codes of these steps are dropped, because the
// callers report the failed write itself.
void DataRDBMS::reloadAfterFailedWrite()
{
    basic::TableModel::beginUpdate();
    basic::ErrorCode scratch;
    // Types are read before values, whose entries are filed under the keys of their types.
    m_propertyTypeModel->reloadFromDatabase(scratch, true);
    readCustomProperties();
    basic::TableModel::endUpdate();
    updatePropertyList(scratch);
}

basic::ErrorCode DataRDBMS::setPropertyValues(const QVector<model::Element*>& objects,
    const QString& name, int dataType, int domain, const QVariant& value, bool create, bool notify,
    const QString& unit)
{
    // The conversion to a list selects the overload below, which does the work.
    return setPropertyValues(objects.toList(), name, dataType, domain, value, create, notify, unit);
}

basic::ErrorCode DataRDBMS::setPropertyValues(const QList<model::Element*>& objects,
    const QString& name, int dataType, int domain, const QVariant& value, bool create, bool notify,
    const QString& unit)
{
    basic::ErrorCode result;
    // The inheritable flag is not passed on, so a type created on this way gets the default of
    // that parameter.
    setPropertyValueOfElements(result, objects, name, dataType, domain, value, create, unit);
    if (notify && result.code > 0)
        notifyPropConsumersPropertyValuesChanged(
            model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
    return result;
}

void DataRDBMS::removePropertyTypes(
    basic::ErrorCode& result, const QModelIndexList& indexes, int* count)
{
    QList<int> rows;
    // A selection may hold several cells of one row; each row is passed on once. The rows are
    // those of the property type model, not of this table.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    int removed = 0;
    m_propertyTypeModel->removePropertyTypes(result, rows, removed);
    // Set before the result is checked, so the caller also learns the number after a failure.
    if (count)
        *count = removed;
    if (result.code < 1)
        return;
    // The qualified names select the provider's pair; basic::TableModel has methods of the same
    // names, used above around the rebuilding of rows.
    model::IPropertyProvider::beginUpdate();
    model::IPropertyProvider::endUpdate();
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
}

basic::ErrorCode DataRDBMS::deletePropertyTypes(
    const QList<model::PropertyTypeKey>& keys, int& deleted)
{
    deleted = 0;
    QStringList keyTexts;
    for (const model::PropertyTypeKey& key : keys)
        keyTexts.append(makePropertyTypeKey(key.getName(), key.getDataType()));
    // The count may be above zero even when this fails, as some of the types can be gone already.
    // The consumers are not told in that case.
    if (!m_propertyTypeModel->removePropertyTypesByKey(keyTexts, deleted))
        return basic::ErrorCode(-1, tr("Property types could not be deleted completely."));
    model::IPropertyProvider::beginUpdate();
    model::IPropertyProvider::endUpdate();
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    return basic::ErrorCode(1, QString());
}

// Deletes the objects' own values of one type. It returns 1 on success, also when no object had a
// value, -4 without an open database, -5 without objects and -1 for an unknown type or a failed
// write. Rebuilding the rows and telling the consumers after a success is left to the caller.
int DataRDBMS::deletePropertyValues(
    const QString& name, int dataType, const QList<model::Element*>& objects)
{
    if (!isOpen())
        return -4;
    QStringList ids;
    for (const model::Element* object : objects)
        if (object)
            ids.append(object->getID());
    if (ids.isEmpty())
        return -5;
    const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(name, dataType, false);
    if (!type)
        return -1;
    const auto entries = propertyHash.find(type->getKey());
    // A lookup with find() is used here because the index operator would add empty entries for
    // objects that never had the property.
    if (entries != propertyHash.end()) {
        for (const QString& id : qAsConst(ids)) {
            const auto entry = entries.value().find(id);
            if (entry == entries.value().end())
                continue;
            // The entry stays in the hash with both flags set, so that the deletion is still known
            // when the changes are written. Readers have to test the deleted flag, as
            // updatePropertyList() and search() do.
            entry.value().deleted = true;
            entry.value().changed = true;
        }
    }
    basic::ErrorCode result;
    if (m_immediateUpdate && !persistPropertiesAndTypes(result)) {
        reloadAfterFailedWrite();
        return -1;
    }
    return 1;
}

void DataRDBMS::deleteProperties(const QModelIndexList& indexes)
{
    if (indexes.isEmpty()) {
        progressMessage(tr("No properties to be deleted."));
        return;
    }
    for (const QModelIndex& index : indexes) {
        if (!index.isValid() || index.row() >= m_rows.size())
            continue;
        const PropertyRow& row = m_rows.at(index.row());
        // Partial rows are skipped, in keeping with flags(), which does not let them be edited.
        // Several cells of one row do no harm: the flags are just set again.
        if (!row.type.isValid() || row.objects.isEmpty() || !row.allObjectsHaveProperty())
            continue;
        QHash<QString, PropertyValueEntry>& entries = propertyHash[row.type.getKey()];
        for (auto object = row.objects.cbegin(); object != row.objects.cend(); ++object) {
            // An inherited value is the parent's: only the object's own value goes.
            const auto entry = entries.find(object.key());
            if (entry == entries.end())
                continue;
            entry.value().deleted = true;
            entry.value().changed = true;
        }
    }
    basic::ErrorCode result;
    // Comes after the loop, since the rebuild clears the rows that the indexes point to. An object
    // whose own value is gone may now show its parent's.
    updatePropertyList(result);
    if (m_immediateUpdate && !persistPropertiesAndTypes(result))
        progressError(result.text);
}

// Selects the objects whose values match the patterns, in all active types. An empty value pattern
// only clears the selection; an empty type pattern admits every type. The asterisk stands for any
// run of characters, and case is ignored.
void DataRDBMS::search(const QString& typePattern, const QString& valuePattern)
{
    model::IGlobalProject* project = getGlobalProject();
    if (!project)
        return;
    const auto clearSelection = [project]() {
        for (model::IProject* domainProject : project->getProjects(model::DomainAll))
            domainProject->setSelectedAll(false);
    };
    if (valuePattern.isEmpty()) {
        clearSelection();
        return;
    }
    QString typeText = typePattern;
    // Escaping turns the user's asterisk into a backslash and an asterisk, which is then replaced
    // by a real wildcard. "Wi*" becomes "^Wi.*" and finds Width but not Depth; other special
    // characters remain literal.
    if (!typeText.isEmpty())
        typeText = QLatin1Char('^')
            + QRegularExpression::escape(typeText).replace(
                QStringLiteral("\\*"), QStringLiteral(".*"));
    const QRegularExpression typeExpression(
        QRegularExpression::anchoredPattern(typeText), QRegularExpression::CaseInsensitiveOption);
    const QStringList keys = m_propertyTypeModel->getActivePropertyTypeKeys();
    clearSelection();
    int found = 0;
    for (const QString& key : keys) {
        const auto entries = propertyHash.constFind(key);
        const PropertyTypeEntry* type = m_propertyTypeModel->findPropertyType(key, false);
        if (entries == propertyHash.cend() || !type)
            continue;
        if (!typePattern.isEmpty() && !typeExpression.match(type->name).hasMatch())
            continue;
        // Built anew for each type, because the treatment of dot and comma depends on the
        // datatype.
        const bool decimal
            = type->datatype == model::DataTypeDouble || type->datatype == model::DataTypeFloat;
        // The user's text is taken literally, but for its wildcards and, in numbers, either
        // decimal separator; the literal runs between them are escaped whole.
        QString valueText;
        QString literal;
        // For a decimal type "1.5*" becomes "1[.,]5.*" and finds 1.5 as well as 1,52. For a text
        // type the dot is part of the literal and matches only a dot.
        for (const QChar c : valuePattern) {
            const bool separator = decimal && (c == QLatin1Char('.') || c == QLatin1Char(','));
            if (c != QLatin1Char('*') && !separator) {
                literal += c;
                continue;
            }
            // Escaping run by run, not character by character, matters for characters made of two
            // QChars: a backslash between the halves would tear them apart.
            valueText += QRegularExpression::escape(literal);
            literal.clear();
            valueText += separator ? QStringLiteral("[.,]") : QStringLiteral(".*");
        }
        // The run after the last wildcard or separator has not been added by the loop.
        valueText += QRegularExpression::escape(literal);
        // The whole text has to match: "5" does not find 15, but "*5" does.
        const QRegularExpression valueExpression(
            QRegularExpression::anchoredPattern(QLatin1Char('^') + valueText),
            QRegularExpression::CaseInsensitiveOption);
        for (auto entry = entries.value().cbegin(); entry != entries.value().cend(); ++entry) {
            // The limit runs across all types, and an object found through two types counts twice.
            // So the hits never exceed the number of objects updatePropertyList() accepts.
            if (entry.value().deleted || found >= MaxSelectedObjects)
                continue;
            // Booleans are compared by their translated words, not by 1 or 0.
            const QString text = type->datatype == model::DataTypeBoolean
                ? (entry.value().value.toBool() ? tr("true") : tr("false"))
                : entry.value().value.toString();
            if (!valueExpression.match(text).hasMatch())
                continue;
            project->setVisibleById(entry.key(), true);
            project->setSelectedById(entry.key(), true);
            ++found;
        }
    }
    if (!model::BaseDbModel::isImmediateUpdate()) {
        basic::ErrorCode result;
        updatePropertyList(result);
        emit sigChangeLock(false);
    }
}

void DataRDBMS::updateTableStructure(
    basic::ErrorCode& result, QSqlDatabase& connection, basic::IProgress*)
{
    // The connection is compared by name with the model's own, because the tables are created
    // through the model's schema and not through the parameter.
    if (!isOpen() || connection.connectionName() != connectionName()) {
        result = basic::ErrorCode(-1, tr("Database not open."));
        return;
    }
    getSchema()->createTables(result);
}

// --- Information table with the history of the values ------------------------------------

QString DataRDBMS::getSelectionHistoryHtml()
{
    if (!getGlobalProject())
        return QStringLiteral("Error: No Global Project!");
    QList<model::Element*> objects;
    // An object reported under more than one domain may enter the list repeatedly;
    // getPropertyInfoHtml() lists it once.
    for (int domain : model::domainsToList(getDomainMask())) {
        QList<model::Element*> selected;
        getGlobalProject()->getSelectedObjects(selected, domain);
        objects += selected;
    }
    return getPropertyInfoHtml(objects);
}

// Builds a table with one bold line for each object and written value, followed by the stored
// states of that value. Where no table can be made, a plain message is returned instead.
QString DataRDBMS::getPropertyInfoHtml(const QList<model::Element*>& objects)
{
    if (!isOpen())
        return tr("No database connection.");
    // The map removes duplicates and fixes the order of the objects by ID. The limit below
    // therefore counts distinct objects.
    QMap<QString, model::Element*> byId;
    for (model::Element* object : objects)
        if (object)
            byId.insert(object->getID(), object);
    if (byId.isEmpty())
        return tr("No elements selected.");
    if (byId.size() > MaxInfoObjects)
        return tr("More than %1 elements selected.").arg(MaxInfoObjects);
    const ActiveProject* active = getActiveProject();
    // Without an active project the variant is empty. getPropertyHistoryInfo() then refuses each
    // value, and the table has only its head.
    const QString variant = active ? recIdText(active->variant.RecID) : QString();
    const QString deletedText = QStringLiteral("<span style=\"color:red\">[DEL]</span>");
    // A deleted value shows the mark instead of its content, and an empty one a visible
    // placeholder. Only the value itself is escaped, since the mark is HTML.
    const auto valueText = [&deletedText](const QVariant& value, bool deleted) {
        if (deleted)
            return deletedText;
        const QString text = value.toString();
        return text.isEmpty() ? QStringLiteral("[empty]") : text.toHtmlEscaped();
    };
    const auto cell = [](const QString& text) {
        return QStringLiteral("<td>") + text + QStringLiteral("</td>");
    };
    QString html = QStringLiteral("<table width=\"100%\" cellpadding=\"2\" cellspacing=\"1\">")
        + QStringLiteral("<tr bgcolor=\"#eee\">");
    for (const QString& head : {tr("Object"), tr("Property"), tr("Value"), tr("Created On"),
             tr("Created By"), tr("Updated On"), tr("Updated By")})
        html += cell(head);
    html += QStringLiteral("</tr>");
    const QList<PropertyTypeEntry*> types = m_propertyTypeModel->getRows();
    for (auto object = byId.cbegin(); object != byId.cend(); ++object) {
        for (const PropertyTypeEntry* typeEntry : types) {
            const PropertyTypeEntry& type = *typeEntry;
            const QString key = type.getKey();
            const QString column = getValueColumnName(type.datatype);
            // Types without the geometry domain are left out, as are those without a value column,
            // whose name the query below needs.
            if (type.deleted || !(type.domains & model::DomainGeometry) || column.isEmpty())
                continue;
            const auto entries = propertyHash.constFind(key);
            // Only the object's own entries are listed, including deleted ones; inherited values
            // do not appear.
            if (entries == propertyHash.cend() || !entries.value().contains(object.key()))
                continue;
            const PropertyValueEntry& entry = entries.value().value(object.key());
            // Values not yet written have no stamps and no history.
            QDateTime createdOn;
            QDateTime updatedOn;
            QString createdBy;
            QString updatedBy;
            if (!getPropertyHistoryInfo(
                    type.recId, object.key(), variant, createdOn, createdBy, updatedOn, updatedBy))
                continue;
            // The value comes from memory and the stamps from the database, so an unsaved edit
            // appears here with the stamps of the last write.
            html += QStringLiteral("<tr>") + cell(object.value()->getName().toHtmlEscaped())
                + cell(QStringLiteral("<b>") + type.name.toHtmlEscaped() + QStringLiteral("</b> [")
                    + model::dataTypeToString(type.datatype) + QStringLiteral("]"))
                + cell(QStringLiteral("<b>") + valueText(entry.value, entry.deleted)
                    + QStringLiteral("</b>"))
                + cell(createdOn.toString(Qt::ISODate)) + cell(createdBy.toHtmlEscaped())
                + cell(updatedOn.toString(Qt::ISODate)) + cell(updatedBy.toHtmlEscaped())
                + QStringLiteral("</tr>");
            // The column name comes from the fixed set of value columns.
            QSqlQuery history;
            // The current row and the history rows are read together, newest first, so the stored
            // current value appears again below the bold line. UNION drops identical rows. arg()
            // fills both places of the column name, while the other values are bound, once for
            // each half.
            prepareQuery(history,
                QStringLiteral(
                    "SELECT p.%1, p.CreatedOn, p.CreatedBy, p.UpdatedOn, p.UpdatedBy, p.IsDeleted "
                    "FROM zrtProperty p WHERE p.PropertyTypeRecID = :typeRecId AND p.ObjectID = "
                    ":objectId AND p.ProjectVariantRecID = :projectVariantRecId UNION SELECT "
                    "ph.%1, ph.CreatedOn, ph.CreatedBy, ph.UpdatedOn, ph.UpdatedBy, ph.IsDeleted "
                    "FROM zrtPropertyHistory ph WHERE ph.PropertyTypeRecID = :typeRecId2 AND "
                    "ph.ObjectID = :objectId2 AND ph.ProjectVariantRecID = :projectVariantRecId2 "
                    "ORDER BY CreatedOn DESC, UpdatedOn DESC")
                    .arg(column));
            history.bindValue(QStringLiteral(":typeRecId"), type.recId);
            history.bindValue(QStringLiteral(":objectId"), object.key());
            history.bindValue(QStringLiteral(":projectVariantRecId"), variant);
            history.bindValue(QStringLiteral(":typeRecId2"), type.recId);
            history.bindValue(QStringLiteral(":objectId2"), object.key());
            history.bindValue(QStringLiteral(":projectVariantRecId2"), variant);
            if (!history.exec()) {
                // The bold line is already in the text, so a failed query costs only the history
                // of this one value.
                logQueryError(history);
                continue;
            }
            // Columns are read by position: 0 is the value, 1 to 4 are the stamps, 5 is the
            // deletion flag. A change to the select list has to be followed here.
            while (history.next())
                html += QStringLiteral("<tr><td></td><td></td>")
                    + cell(valueText(history.value(0), history.value(5).toBool()))
                    + cell(history.value(1).toDateTime().toString(Qt::ISODate))
                    + cell(history.value(2).toString().toHtmlEscaped())
                    + cell(history.value(3).toDateTime().toString(Qt::ISODate))
                    + cell(history.value(4).toString().toHtmlEscaped()) + QStringLiteral("</tr>");
        }
    }
    return html + QStringLiteral("</table>");
}

} // namespace domainRdbms

namespace domainRdbms {

// Fetches the stamps of the stored value of one object, type and variant. On false the four output
// parameters are untouched; this covers missing IDs, a failed query and a value without a stored
// row.
bool DataRDBMS::getPropertyHistoryInfo(int typeRecId, const QString& objectId,
    const QString& variantRecId, QDateTime& createdOn, QString& createdBy, QDateTime& updatedOn,
    QString& updatedBy)
{
    if (!isOpen() || objectId.isEmpty() || variantRecId.isEmpty())
        return false;
    QSqlQuery query;
    prepareQuery(query,
        QStringLiteral("SELECT CreatedOn, CreatedBy, UpdatedOn, UpdatedBy FROM "
                       "zrtProperty WHERE PropertyTypeRecID = :typeRecId AND ObjectID "
                       "= :objectId AND ProjectVariantRecID = :projectVariantRecId"));
    query.bindValue(QStringLiteral(":typeRecId"), typeRecId);
    query.bindValue(QStringLiteral(":objectId"), objectId);
    query.bindValue(QStringLiteral(":projectVariantRecId"), variantRecId);
    if (!query.exec()) {
        logQueryError(query);
        return false;
    }
    // No row means the value has not been written yet, which is no error and is not logged.
    if (!query.next())
        return false;
    createdOn = query.value(0).toDateTime();
    createdBy = query.value(1).toString();
    updatedOn = query.value(2).toDateTime();
    updatedBy = query.value(3).toString();
    return true;
}

} // namespace domainRdbms
