#include "databasemodel.h"

#include "valuetables.h"

#include <model/domainmask.h>
#include <model/element.h>
#include <model/globalproject.h>
#include <model/propertytype.h>

#include <basic/displaydates.h>
#include <basic/filenumbers.h>
#include <basic/platform.h>

#include <basicGui/promptservice.h>

#include <QColor>
#include <QDate>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace domainDB {

namespace {

// More selected elements than this are not loaded into the table.
constexpr int MaxSelectedElements = 5000;
// The status line follows the reading of a value table every so many rows.
constexpr int RowsPerStatus = 100;
const QString Differing = QStringLiteral("...");

struct ValueTable
{
    const char* table;
    const char* column;
};

// In the order in which the table reads them.
const ValueTable ValueTables[] = {{"PropertyString", "sValue"}, {"PropertyLong", "lValue"},
    {"PropertyDouble", "dValue"}, {"PropertyBool", "bValue"}, {"PropertyDateTime", "dtValue"},
    {"PropertyDate", "dateValue"}, {"PropertyURI", "uValue"}};
constexpr int ValueTableCount = int(sizeof(ValueTables) / sizeof(ValueTables[0]));

// A value table row on its way into a table row: keyed by type and object index.
using ValueKey = QPair<int, int>;

void mergeInto(DataBasePropertyRecord& row, const DataBasePropertyRecord& value)
{
    for (auto entry = value.valueRows.cbegin(); entry != value.valueRows.cend(); ++entry)
        row.valueRows.insert(entry.key(), entry.value());
    if (value.value != row.value)
        row.value = Differing;
    if (value.created != row.created)
        row.created = QDateTime();
    if (value.createdBy != row.createdBy)
        row.createdBy = Differing;
    if (value.updated != row.updated)
        row.updated = QDateTime();
    if (value.updatedBy != row.updatedBy)
        row.updatedBy = Differing;
}

QString tableLine(const QString& label, const QString& entry)
{
    return QStringLiteral("<tr><td>") + label + QStringLiteral("</td><td>") + entry
        + QStringLiteral("</td></tr>");
}

QString boldLine(const QString& text)
{
    return QStringLiteral("<tr><td colspan=\"2\"><b>") + text + QStringLiteral("</b></td></tr>");
}

const QString TableStart = QStringLiteral("<table cellpadding=\"2\" cellspacing=\"1\">");
const QString TableEnd = QStringLiteral("</table>");

QString stamp(const QDateTime& time)
{
    return basic::displayDateTime(time);
}

} // namespace

basic::ErrorCode DataBaseModel::reload()
{
    return updatePropertyList();
}

void DataBaseModel::setEmptyTable()
{
    beginResetModel();
    m_items.clear();
    setCachedRowCount(0);
    endResetModel();
}

basic::ErrorCode DataBaseModel::updatePropertyList()
{
    // The views must not see rows that are gone, so an emptied list is announced at once.
    if (!m_items.isEmpty())
        setEmptyTable();
    const QSqlDatabase db = connection();
    if (!db.isValid() || !db.isOpen()) {
        progressMessage(tr("No connection to DB."));
        return basic::ErrorCode(
            -1, db.isValid() ? tr("Database not open.") : tr("Database not valid."));
    }

    emit sigUpdateStarted();
    const auto finish = [this](const basic::ErrorCode& result) {
        m_updateRunning = false;
        emit sigUpdateFinished();
        emit sigChangeLock(false);
        return result;
    };

    progressMessage(tr("Get selected elements ..."));
    QList<model::Element*> selected;
    collectSelectedObjects(selected);
    QString refusal;
    if (selected.isEmpty())
        refusal = tr("No elements selected.");
    else if (selected.size() > MaxSelectedElements)
        refusal = tr("More than %1 elements selected").arg(MaxSelectedElements);
    if (!refusal.isEmpty()) {
        const QString message = tr("Update Property List:") + QLatin1Char(' ') + refusal;
        progressMessage(message);
        setEmptyTable();
        return finish(basic::ErrorCode(-2, message));
    }

    loadObjectIndexMap();
    m_propertyTypeModel.updateFromDataBase(true);
    QStringList activeIds;
    for (int id : m_propertyTypeModel.activeTypeIds())
        activeIds.append(QString::number(id));
    const QString typeFilter = activeIds.join(QStringLiteral(", "));
    m_updateRunning = true;

    const QList<model::IContainerObject*> elements(selected.cbegin(), selected.cend());
    QString indexText;
    const NodeIndexes indexes = collectObjectIndexes(elements, indexText);

    QString error;
    if (!beginTransaction(db, error))
        return finish(basic::ErrorCode(-3, tr("Failed to start a transaction.")));
    QList<DataBasePropertyRecord> rows;
    for (int k = 0; k < ValueTableCount; ++k) {
        queryAndMerge(QLatin1String(ValueTables[k].table), QLatin1String(ValueTables[k].column),
            k + 1, ValueTableCount, indexText, typeFilter, elements, indexes, rows);
        progressStatus(tr("(%1/%2) Query executed.").arg(k + 1).arg(ValueTableCount));
    }
    if (!commitTransaction(db, error))
        return finish(basic::ErrorCode(-3, tr("Failed to finish transaction.")));

    beginResetModel();
    m_items = rows;
    setCachedRowCount(m_items.size());
    sortRows();
    endResetModel();
    progressMessage(tr("Update done."));
    return finish(basic::ErrorCode(1, QString()));
}

DataBaseModel::NodeIndexes DataBaseModel::collectObjectIndexes(
    const QList<model::IContainerObject*>& elements, QString& indexText)
{
    NodeIndexes indexes;
    QSet<model::IContainerObject*> visited;
    QStringList texts;
    for (model::IContainerObject* element : elements) {
        for (model::IContainerObject* node = element; node; node = node->getParent()) {
            if (visited.contains(node))
                break;
            visited.insert(node);
            model::IObject* object = node->getObject();
            const int index = object ? getObjectIndex(object->getID()) : -1;
            if (index < 0)
                continue;
            indexes.insert(node, index);
            texts.append(QString::number(index));
        }
    }
    indexText = texts.join(QLatin1Char(','));
    return indexes;
}

void DataBaseModel::queryAndMerge(const QString& table, const QString& column, int step, int steps,
    const QString& indexText, const QString& typeFilter,
    const QList<model::IContainerObject*>& elements, const NodeIndexes& indexes,
    QList<DataBasePropertyRecord>& rows)
{
    if (indexText.isEmpty())
        return;
    // Only the program's own table and column names and numbers make up the statement.
    QStringList columns;
    for (const QString& name :
        {column, QStringLiteral("Created"), QStringLiteral("CreatedBy"), QStringLiteral("Updated"),
            QStringLiteral("UpdatedBy"), QStringLiteral("TypeID"), QStringLiteral("ObjIndex")})
        columns.append(table + QLatin1Char('.') + name);
    QString statement = QStringLiteral("SELECT ") + table + QStringLiteral(".Id, ")
        + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
        + QStringLiteral(" WHERE ") + table + QStringLiteral(".ObjIndex IN (") + indexText
        + QLatin1Char(')');
    if (!typeFilter.isEmpty())
        statement += QStringLiteral(" AND (") + table + QStringLiteral(".TypeID   IN (")
            + typeFilter + QStringLiteral(") )");

    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.exec(statement))
        return;
    QHash<ValueKey, DataBasePropertyRecord> values;
    QSet<int> foundTypes;
    int count = 0;
    while (query.next()) {
        if (++count % RowsPerStatus == 0)
            progressStatus(tr("(%2/%3) Get result %1 ... ").arg(count).arg(step).arg(steps));
        DataBasePropertyRecord value;
        value.value = query.value(1);
        value.created = query.value(2).toDateTime();
        value.createdBy = query.value(3).toString();
        value.updated = query.value(4).toDateTime();
        value.updatedBy = query.value(5).toString();
        const int typeId = basic::plainInteger(query.value(6));
        const int objectIndex = basic::plainInteger(query.value(7));
        value.valueRows.insert(basic::plainInteger(query.value(0)), objectIndex);
        values.insert(ValueKey(typeId, objectIndex), value);
        foundTypes.insert(typeId);
    }
    QList<int> types = foundTypes.values();
    std::sort(types.begin(), types.end());

    const QSet<model::IContainerObject*> selected(elements.cbegin(), elements.cend());
    QHash<int, DataBasePropertyRecord> merged;
    const auto merge = [&](int typeId, const DataBasePropertyRecord& value) {
        auto row = merged.find(typeId);
        if (row == merged.end()) {
            const DataBasePropertyTypeRecord type = m_propertyTypeModel.recordById(typeId);
            DataBasePropertyRecord fresh = value;
            fresh.valueRows.clear();
            fresh.isCommon = false;
            fresh.name = type.name;
            fresh.unit = type.unitCode;
            fresh.datatype = type.datatype;
            fresh.displayName = type.displayName();
            fresh.typeId = typeId;
            row = merged.insert(typeId, fresh);
        }
        mergeInto(*row, value);
    };

    QList<model::IContainerObject*> level = elements;
    bool firstLevel = true;
    while (!level.isEmpty()) {
        for (model::IContainerObject* element : qAsConst(level)) {
            const auto index = indexes.constFind(element);
            if (index == indexes.cend())
                continue;
            for (int typeId : qAsConst(types)) {
                const auto value = values.constFind(ValueKey(typeId, *index));
                if (value == values.cend())
                    continue;
                // An own value hides the values of the containers above.
                for (model::IContainerObject* parent = element->getParent(); parent;
                     parent = parent->getParent()) {
                    const auto parentIndex = indexes.constFind(parent);
                    if (!selected.contains(parent) && parentIndex != indexes.cend())
                        values.remove(ValueKey(typeId, *parentIndex));
                }
                merge(typeId, *value);
            }
        }
        if (firstLevel) {
            for (DataBasePropertyRecord& row : merged)
                row.isCommon = row.valueRows.size() == elements.size();
            firstLevel = false;
        }
        QList<model::IContainerObject*> next;
        QSet<model::IContainerObject*> seen;
        for (model::IContainerObject* element : qAsConst(level)) {
            model::IContainerObject* parent = element->getParent();
            if (parent && !seen.contains(parent)) {
                seen.insert(parent);
                next.append(parent);
            }
        }
        level = next;
    }

    QList<DataBasePropertyRecord> common;
    for (int typeId : qAsConst(types)) {
        const auto row = merged.constFind(typeId);
        if (row == merged.cend())
            continue;
        if (row->isCommon)
            common.append(*row);
        else
            rows.append(*row);
    }
    rows = common + rows;
}

DataBasePropertyRecord DataBaseModel::getPropertyValues(
    const QList<model::IContainerObject*>& elements, const QString& name, int datatype)
{
    const int typeId = getPropertyTypeId(model::PropertyTypeKey(name, datatype));
    const QPair<QString, QString> table = valueTableForDatatype(datatype);
    if (typeId < 0 || table.first.isEmpty())
        return DataBasePropertyRecord();
    loadObjectIndexMap();
    QString indexText;
    const NodeIndexes indexes = collectObjectIndexes(elements, indexText);
    QList<DataBasePropertyRecord> rows;
    queryAndMerge(table.first, table.second, 1, 1, indexText, QString::number(typeId), elements,
        indexes, rows);
    for (const DataBasePropertyRecord& row : qAsConst(rows))
        if (row.name == name && row.datatype == datatype)
            return row;
    return DataBasePropertyRecord();
}

QVariant DataBaseModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const DataBasePropertyRecord& row = m_items.at(index.row());
    const DataBasePropertyTypeRecord type = m_propertyTypeModel.recordById(row.typeId);
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (column) {
        case 0:
            return row.name;
        case 1:
            return row.displayText();
        case 2:
            if (row.value.toString() == Differing)
                return row.value;
            if (row.datatype == model::DataTypeBoolean)
                return row.value.toBool() ? tr("true (1)") : tr("false (0)");
            if (row.datatype == model::DataTypeDate)
                return row.value.toDate().toString(Qt::ISODate);
            if (row.datatype == model::DataTypeDateTime)
                return row.value.toDateTime().toString(Qt::ISODate);
            return row.value;
        case 3:
            return row.unit;
        case 4:
            return model::domainsToString(type.domains);
        case 5:
            return type.isLocked() ? QVariant(tr("Locked by: ") + type.lockedBy) : QVariant();
        default:
            return QVariant();
        }
    case Qt::DecorationRole:
        if (column != 5)
            return QVariant();
        return QPixmap(row.datatype == model::DataTypeAnyURI
                ? QStringLiteral(":/network/Resources/network/symbol_at_16x16.png")
                : QStringLiteral(":/infohelp/Resources/infohelp/information_16x16.png"));
    case Qt::ToolTipRole: {
        if (column == 5) {
            QString text = TableStart + QStringLiteral("<tr bgcolor=\"#eeeeee\"><td><b>")
                + tr("Values") + QStringLiteral("</b></td></tr>");
            for (const QString& value : getDistinctValues(row))
                text += QStringLiteral("<tr><td>") + value.toHtmlEscaped()
                    + QStringLiteral("</td></tr>");
            return text + TableEnd;
        }
        QString text = TableStart;
        if (row.displayText() != row.name)
            text += boldLine(row.displayText().toHtmlEscaped());
        text += boldLine(row.name.toHtmlEscaped());
        text += tableLine(tr("Created"), stamp(row.created));
        text += tableLine(tr("Created by"), row.createdBy.toHtmlEscaped());
        text += tableLine(tr("Updated"), stamp(row.updated));
        text += tableLine(tr("Updated by"), row.updatedBy.toHtmlEscaped());
        text += tableLine(tr("#Objects"), QString::number(row.valueRows.size()));
        text += tableLine(tr("Data type"), model::dataTypeToString(row.datatype));
        return text + TableEnd;
    }
    case Qt::BackgroundRole:
        if (!row.isCommon)
            return QColor(250, 250, 250);
        return type.isLocked() ? QVariant(QColor(240, 230, 220)) : QVariant();
    case Qt::ForegroundRole:
        return row.isCommon ? QVariant() : QVariant(QColor(150, 150, 150));
    default:
        return QVariant();
    }
}

Qt::ItemFlags DataBaseModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = basic::TableModel::flags(index);
    if (!index.isValid() || index.row() >= m_items.size())
        return flags;
    const DataBasePropertyRecord& row = m_items.at(index.row());
    if ((index.column() == 1 || index.column() == 2) && row.isCommon
        && !m_propertyTypeModel.recordById(row.typeId).isLocked())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataBaseModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QSqlDatabase db = connection();
    if (!db.isValid() || !db.isOpen()) {
        progressMessage(tr("No database connection."));
        return false;
    }
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_items.size())
        return false;
    DataBasePropertyRecord row = m_items.at(index.row());
    const DataBasePropertyTypeRecord type = m_propertyTypeModel.recordById(row.typeId);
    if (type.isLocked())
        return false;

    if (index.column() == 1) {
        if (value.toString() == row.displayText())
            return false;
        type.toPropertyType()->setDisplayName(value.toString());
        row.displayName = type.displayName();
        m_items[index.row()] = row;
        emit dataChanged(index, index);
        return true;
    }
    if (index.column() != 2 || value == row.value)
        return false;

    const QPair<QString, QString> table = valueTableForDatatype(row.datatype);
    if (table.first.isEmpty())
        return false;
    const bool today = value.toString() == QLatin1String("h");
    QVariant bound = value;
    QVariant stored = value;
    switch (row.datatype) {
    case model::DataTypeString:
        if (today)
            bound = stored = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case model::DataTypeLong: {
        // Long cells are edited as text: what is no whole number is refused, not stored.
        bool isNumber = false;
        const int number = basic::plainInteger(value.toString().trimmed(), &isNumber);
        if (!isNumber)
            return false;
        bound = stored = number;
        break;
    }
    case model::DataTypeDouble:
        bound = stored = basic::plainNumber(value);
        break;
    case model::DataTypeBoolean:
        bound = value.toBool() ? 1 : 0;
        stored = value.toBool();
        break;
    case model::DataTypeDate: {
        QDate date = QDate::currentDate();
        if (!today) {
            const QString text = value.toString().trimmed();
            date = text.isEmpty() ? QDate() : QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (!text.isEmpty() && !date.isValid())
                return false;
        }
        bound = date.isNull() ? QVariant(QVariant::String) : QVariant(date.toString(Qt::ISODate));
        stored = bound;
        break;
    }
    case model::DataTypeDateTime: {
        // A text that does not read as a date-time is refused, as a date's is.
        QDateTime time = QDateTime::currentDateTime();
        if (!today && value.type() == QVariant::DateTime) {
            time = value.toDateTime();
        } else if (!today) {
            const QString text = value.toString().trimmed();
            time = text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
            if (!text.isEmpty() && !time.isValid())
                return false;
        }
        bound = time.isNull() ? QVariant(QVariant::String) : QVariant(time);
        stored = bound;
        break;
    }
    default:
        break;
    }

    QStringList ids;
    for (auto entry = row.valueRows.cbegin(); entry != row.valueRows.cend(); ++entry)
        ids.append(QString::number(entry.key()));
    const QDateTime now = QDateTime::currentDateTime();
    const QString user
        = getGlobalProject() ? getGlobalProject()->getProjectUser() : basic::currentUserName();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE ") + table.first + QStringLiteral(" SET ") + table.second
        + QStringLiteral(" = :value , Updated = :dt , UpdatedBy = :user WHERE Id IN (")
        + ids.join(QStringLiteral(", ")) + QLatin1Char(')'));
    query.bindValue(QStringLiteral(":value"), bound);
    query.bindValue(QStringLiteral(":dt"), now);
    query.bindValue(QStringLiteral(":user"), user);
    if (!query.exec()) {
        basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
            tr("Set Property Value"), query.lastError().text(), QMessageBox::Ok, QMessageBox::Ok);
        return false;
    }
    row.value = stored;
    row.updated = now;
    row.updatedBy = user;
    m_items[index.row()] = row;
    clearGenericCache(row.datatype);
    emit dataChanged(index, index);
    notifyPropConsumersPropertyValuesChanged(
        model::nextPropertyValuesChangeNumber(), QList<model::IObject*>());
    return true;
}

void DataBaseModel::sort(int column, Qt::SortOrder order)
{
    setSortColumn(column);
    setSortOrder(order);
    beginResetModel();
    sortRows();
    endResetModel();
}

void DataBaseModel::sortRows()
{
    std::function<QString(const DataBasePropertyRecord&)> key;
    switch (getSortColumn()) {
    case 0:
        key = [](const DataBasePropertyRecord& row) { return row.displayText(); };
        break;
    case 2:
        key = [](const DataBasePropertyRecord& row) { return row.value.toString(); };
        break;
    case 3:
        key = [](const DataBasePropertyRecord& row) { return row.unit; };
        break;
    default:
        return;
    }
    const bool ascending = getSortOrder() == Qt::AscendingOrder;
    const auto end = m_items.begin() + std::min(cachedRowCount(), int(m_items.size()));
    std::stable_sort(m_items.begin(), end,
        [&key, ascending](const DataBasePropertyRecord& a, const DataBasePropertyRecord& b) {
            return ascending ? key(a) < key(b) : key(b) < key(a);
        });
}

} // namespace domainDB
