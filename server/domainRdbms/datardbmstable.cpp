// The table face of the server model: the properties of the selected objects, one row per
// property type of the active variant.

#include "datardbms.h"

#include "schema.h"

#include <model/globalproject.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QPixmap>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace domainRdbms {

namespace {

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

QString stamp(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

} // namespace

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
    for (const QString& id : objectIds)
        objects.insert(id, false);
}

void DataRDBMS::PropertyRow::setObjectValue(const QString& objectId, const QVariant& objectValue)
{
    objects.insert(objectId, true);
    values.insert(objectId, objectValue);
}

void DataRDBMS::PropertyRow::finish()
{
    valueTexts.clear();
    count = 0;
    value = QVariant();
    bool first = true;
    for (const QString& id : qAsConst(m_objectIds)) {
        if (!objects.value(id))
            continue;
        const QVariant objectValue = values.value(id);
        ++count;
        valueTexts.insert(objectValue.toString());
        if (first)
            value = objectValue;
        else if (value != objectValue)
            value = differingValues();
        first = false;
    }
}

bool DataRDBMS::PropertyRow::allObjectsHaveProperty() const
{
    return std::all_of(objects.cbegin(), objects.cend(), [](bool has) { return has; });
}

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

bool DataRDBMS::PropertyRow::setValue(const QVariant& newValue)
{
    if (!isUsable() || !allObjectsHaveProperty() || !owner)
        return false;
    const QString key = type.getKey();
    QHash<QString, PropertyValueEntry>& entries = owner->getPropertyHash()[key];
    for (const QString& id : qAsConst(m_objectIds)) {
        PropertyValueEntry& entry = entries[id];
        values.insert(id, newValue);
        if (entry.typeKey == key && !entry.deleted && entry.value == newValue)
            continue;
        entry.typeKey = key;
        entry.value = newValue;
        entry.deleted = false;
        entry.changed = true;
    }
    finish();
    return true;
}

QString DataRDBMS::PropertyRow::getInfoTooltip() const
{
    QString text = TableStart;
    if (getDisplayName() != type.name)
        text += boldLine(getDisplayName().toHtmlEscaped());
    text += boldLine(type.name.toHtmlEscaped());
    text += tableLine(QObject::tr("#Objects"), QString::number(count));
    text += tableLine(QObject::tr("Data type"), model::dataTypeToString(type.datatype));
    text += tableLine(QObject::tr("Created"), stamp(type.createdOn));
    text += tableLine(QObject::tr("Created by"), type.createdBy.toHtmlEscaped());
    text += tableLine(QObject::tr("Updated"), stamp(type.updatedOn));
    text += tableLine(QObject::tr("Updated by"), type.updatedBy.toHtmlEscaped());
    return text + TableEnd;
}

QString DataRDBMS::PropertyRow::getValuesTooltip() const
{
    if (valueTexts.isEmpty())
        return QString();
    QStringList texts = valueTexts.values();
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
    collectSelectedObjects(selected);
    QStringList ids;
    for (model::Element* element : qAsConst(selected))
        if (element)
            ids.append(element->getID());
    updatePropertyList(result, ids);
}

void DataRDBMS::updatePropertyList(basic::ErrorCode& result, const QStringList& objectIds)
{
    result.reset();
    emit sigUpdateStarted();
    basic::TableModel::beginUpdate();
    m_rows.clear();
    const auto finish = [this](const basic::ErrorCode& outcome, basic::ErrorCode& out) {
        basic::TableModel::endUpdate();
        if (outcome.code == 1 && getSortColumn() >= 0)
            sort(getSortColumn(), Qt::SortOrder(getSortOrder()));
        out = outcome;
        emit sigUpdateFinished();
        emit sigChangeLock(false);
    };
    QString refusal;
    if (objectIds.isEmpty())
        refusal = tr("No elements selected.");
    else if (objectIds.size() > MaxSelectedObjects)
        refusal = tr("More than %1 elements selected").arg(MaxSelectedObjects);
    if (!refusal.isEmpty()) {
        const QString message = tr("Update Property List:") + QLatin1Char(' ') + refusal;
        progressMessage(message);
        finish(basic::ErrorCode(-2, message), result);
        return;
    }
    QStringList keys;
    for (auto type = m_variantPropertyTypes.cbegin(); type != m_variantPropertyTypes.cend(); ++type)
        if (type.value().active && !type.value().deleted)
            keys.append(type.key());
    if (keys.isEmpty()) {
        finish(basic::ErrorCode(-4, tr("No active types.")), result);
        return;
    }
    keys.sort();
    QList<PropertyRow> common;
    QList<PropertyRow> partial;
    for (const QString& key : qAsConst(keys)) {
        const auto entries = m_propertyHash.constFind(key);
        if (entries == m_propertyHash.cend())
            continue;
        PropertyRow row(m_variantPropertyTypes.value(key), objectIds, this);
        for (const QString& id : objectIds) {
            const auto entry = entries.value().constFind(id);
            if (entry == entries.value().cend() || entry.value().deleted)
                continue;
            row.setObjectValue(id, entry.value().value);
        }
        row.finish();
        if (!row.isUsable())
            continue;
        (row.allObjectsHaveProperty() ? common : partial).append(row);
    }
    m_rows = common + partial;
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
        if (column != 5)
            return QVariant();
        return QPixmap(row.type.datatype == model::DataTypeAnyURI
                ? QStringLiteral(":/network/Resources/network/symbol_at_16x16.png")
                : QStringLiteral(":/infohelp/Resources/infohelp/information_16x16.png"));
    case Qt::EditRole:
        if (column != 2)
            return QVariant();
        return row.type.datatype == model::DataTypeBoolean ? QVariant(row.value.toBool())
                                                           : row.value;
    case Qt::ToolTipRole:
        return column == 5 ? row.getValuesTooltip() : row.getInfoTooltip();
    case Qt::BackgroundRole:
        return row.allObjectsHaveProperty() ? QVariant() : QVariant(QColor(250, 250, 250));
    case Qt::ForegroundRole:
        return row.allObjectsHaveProperty() ? QVariant() : QVariant(QColor(150, 150, 150));
    default:
        return QVariant();
    }
}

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
    const bool today = value.toString() == QLatin1String("h");
    switch (datatype) {
    case model::DataTypeLong: {
        // The server keeps 64-bit whole numbers; no digits are cut.
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeInt: {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeDouble: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeFloat: {
        bool ok = false;
        const float number = value.toFloat(&ok);
        return ok ? QVariant(number) : QVariant();
    }
    case model::DataTypeBoolean: {
        const QString text = value.toString().toLower().trimmed();
        if (text == QLatin1String("true") || text == DataRDBMS::tr("true"))
            return true;
        if (text == QLatin1String("false") || text == DataRDBMS::tr("false"))
            return false;
        return value;
    }
    case model::DataTypeDate:
        return today ? QVariant(QDate::currentDate()) : QVariant(value.toDate());
    case model::DataTypeDateTime:
        return today ? QVariant(QDateTime::currentDateTime()) : QVariant(value.toDateTime());
    default:
        return today ? QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
                     : value.toString();
    }
}

} // namespace

bool DataRDBMS::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.column() != 2
        || index.row() >= m_rows.size())
        return false;
    PropertyRow& row = m_rows[index.row()];
    const QVariant converted = convertEdit(value, row.type.datatype);
    if (converted.isNull() || !converted.isValid() || !row.setValue(converted))
        return false;
    if (m_immediateUpdate) {
        basic::ErrorCode result;
        if (!persistPropertiesAndTypes(result)) {
            progressError(result.text);
            return false;
        }
    }
    emit dataChanged(index, index);
    notifyPropConsumersPropertyValuesChanged(
        model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
    return true;
}

void DataRDBMS::sort(int column, Qt::SortOrder order)
{
    setSortColumn(column);
    setSortOrder(order);
    std::function<QString(const PropertyRow&)> text;
    switch (column) {
    case 0:
        text = [](const PropertyRow& row) { return row.getDisplayName(); };
        break;
    case 2:
        text = [](const PropertyRow& row) { return row.value.toString(); };
        break;
    case 3:
        text = [](const PropertyRow& row) { return row.type.unit; };
        break;
    default:
        return;
    }
    beginResetModel();
    const int shown = std::min(cachedRowCount(), int(m_rows.size()));
    std::sort(m_rows.begin(), m_rows.begin() + shown,
        [&text, order](const PropertyRow& a, const PropertyRow& b) {
            return order == Qt::DescendingOrder ? text(b) < text(a) : text(a) < text(b);
        });
    endResetModel();
}

// --- Edits through the store's interface -------------------------------------------------

basic::ErrorCode DataRDBMS::addPropertyType(const QString&, int, const QString&, bool, bool)
{
    return basic::ErrorCode(-1, tr("Property types of the server database are not available."));
}

basic::ErrorCode DataRDBMS::createPropertyForSelection(
    const QString&, int, const QString&, int, bool)
{
    return basic::ErrorCode(-1, tr("Property types of the server database are not available."));
}

basic::ErrorCode DataRDBMS::setPropertyValues(const QVector<model::Element*>& objects,
    const QString& name, int dataType, int domain, const QVariant& value, bool create, bool notify,
    const QString& unit)
{
    return setPropertyValues(objects.toList(), name, dataType, domain, value, create, notify, unit);
}

basic::ErrorCode DataRDBMS::setPropertyValues(const QList<model::Element*>& objects,
    const QString& name, int dataType, int, const QVariant& value, bool, bool notify,
    const QString&)
{
    if (!toColumnValues(value, dataType, QString(), false).first.isValid())
        return basic::ErrorCode(-1, tr("Invalid Value!"));
    if (objects.isEmpty())
        return basic::ErrorCode(-2, tr("Empty ID-List!"));
    const QString key = makePropertyTypeKey(name, dataType);
    const PropertyTypeEntry* type = findPropertyType(key);
    if (!type || type->deleted || !type->active)
        return basic::ErrorCode(-1, tr("The property type %1 is not available.").arg(name));
    QHash<QString, PropertyValueEntry>& entries = m_propertyHash[key];
    for (model::Element* object : objects) {
        if (!object)
            continue;
        PropertyValueEntry& entry = entries[object->getID()];
        entry.typeKey = key;
        entry.value = value;
        entry.deleted = false;
        entry.changed = true;
    }
    basic::ErrorCode result(1, QString());
    if (m_immediateUpdate && !persistPropertiesAndTypes(result))
        return result;
    if (notify)
        notifyPropConsumersPropertyValuesChanged(
            model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
    return basic::ErrorCode(1, QString());
}

basic::ErrorCode DataRDBMS::deletePropertyTypes(const QList<model::PropertyTypeKey>&, int& deleted)
{
    deleted = 0;
    return basic::ErrorCode(-1, tr("Property types of the server database are not available."));
}

int DataRDBMS::deletePropertyValues(
    const QString& name, int dataType, const QList<model::Element*>& objects)
{
    const auto entries = m_propertyHash.find(makePropertyTypeKey(name, dataType));
    if (entries == m_propertyHash.end())
        return 0;
    int count = 0;
    for (model::Element* object : objects) {
        if (!object)
            continue;
        const auto entry = entries.value().find(object->getID());
        if (entry == entries.value().end() || entry.value().deleted)
            continue;
        entry.value().deleted = true;
        entry.value().changed = true;
        ++count;
    }
    basic::ErrorCode result;
    if (count > 0 && m_immediateUpdate && !persistPropertiesAndTypes(result))
        return -1;
    return count;
}

void DataRDBMS::deleteProperties(const QModelIndexList& indexes)
{
    QSet<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.model() == this && index.row() < m_rows.size())
            rows.insert(index.row());
    for (int row : qAsConst(rows)) {
        const PropertyRow& propertyRow = m_rows.at(row);
        QHash<QString, PropertyValueEntry>& entries = m_propertyHash[propertyRow.type.getKey()];
        for (auto object = propertyRow.objects.cbegin(); object != propertyRow.objects.cend();
             ++object) {
            const auto entry = entries.find(object.key());
            if (!object.value() || entry == entries.end())
                continue;
            entry.value().deleted = true;
            entry.value().changed = true;
        }
    }
    basic::ErrorCode result;
    if (!rows.isEmpty() && m_immediateUpdate && !persistPropertiesAndTypes(result))
        progressError(result.text);
}

void DataRDBMS::search(const QString&, const QString&)
{
    progressMessage(tr("Searching the server database is not available."));
}

void DataRDBMS::updateTableStructure(
    basic::ErrorCode& result, QSqlDatabase& connection, basic::IProgress*)
{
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
    for (int domain : model::domainsToList(getDomainMask())) {
        QList<model::Element*> selected;
        getGlobalProject()->getSelectedObjects(selected, domain);
        objects += selected;
    }
    return getPropertyInfoHtml(objects);
}

QString DataRDBMS::getPropertyInfoHtml(const QList<model::Element*>& objects)
{
    if (!isOpen())
        return tr("No database connection.");
    QMap<QString, model::Element*> byId;
    for (model::Element* object : objects)
        if (object)
            byId.insert(object->getID(), object);
    if (byId.isEmpty())
        return tr("No elements selected.");
    if (byId.size() > MaxInfoObjects)
        return tr("More than %1 elements selected.").arg(MaxInfoObjects);
    const ActiveProject* active = getActiveProject();
    const QString variant = active ? recIdText(active->variant.RecID) : QString();
    const QString deletedText = QStringLiteral("<span style=\"color:red\">[DEL]</span>");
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
    QStringList keys = m_variantPropertyTypes.keys();
    keys.sort();
    for (auto object = byId.cbegin(); object != byId.cend(); ++object) {
        for (const QString& key : qAsConst(keys)) {
            const PropertyTypeEntry& type = m_variantPropertyTypes[key];
            const QString column = getValueColumnName(type.datatype);
            if (type.deleted || !(type.domains & model::DomainGeometry) || column.isEmpty())
                continue;
            const auto entries = m_propertyHash.constFind(key);
            if (entries == m_propertyHash.cend() || !entries.value().contains(object.key()))
                continue;
            const PropertyValueEntry& entry = entries.value().value(object.key());
            // Values not yet written have no stamps and no history.
            QSqlQuery stamps;
            prepareQuery(stamps,
                QStringLiteral("SELECT CreatedOn, CreatedBy, UpdatedOn, UpdatedBy FROM zrtProperty "
                               "WHERE PropertyTypeRecID = :typeRecId AND ObjectID = :objectId "
                               "AND ProjectVariantRecID = :projectVariantRecId"));
            stamps.bindValue(QStringLiteral(":typeRecId"), type.recId);
            stamps.bindValue(QStringLiteral(":objectId"), object.key());
            stamps.bindValue(QStringLiteral(":projectVariantRecId"), variant);
            if (!stamps.exec()) {
                logQueryError(stamps);
                continue;
            }
            if (!stamps.next())
                continue;
            html += QStringLiteral("<tr>") + cell(object.value()->getName().toHtmlEscaped())
                + cell(QStringLiteral("<b>") + type.name.toHtmlEscaped() + QStringLiteral("</b> [")
                    + model::dataTypeToString(type.datatype) + QStringLiteral("]"))
                + cell(QStringLiteral("<b>") + valueText(entry.value, entry.deleted)
                    + QStringLiteral("</b>"))
                + cell(stamps.value(0).toDateTime().toString(Qt::ISODate))
                + cell(stamps.value(1).toString().toHtmlEscaped())
                + cell(stamps.value(2).toDateTime().toString(Qt::ISODate))
                + cell(stamps.value(3).toString().toHtmlEscaped()) + QStringLiteral("</tr>");
            // The column name comes from the fixed set of value columns.
            QSqlQuery history;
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
                logQueryError(history);
                continue;
            }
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
