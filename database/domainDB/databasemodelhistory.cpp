#include "databasemodel.h"
#include "valuetables.h"

#include <model/element.h>
#include <model/globalproject.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QSqlQuery>

namespace domainDB {

namespace {

// The report covers at most this many selected objects.
constexpr int MaxHistoryObjects = 25;

QString isoTime(const QVariant& value)
{
    return value.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace

QString DataBaseModel::propertyCellsHtml(
    const QHash<int, model::Element*>& elements, int objectIndex, int typeId) const
{
    const model::Element* element = elements.value(objectIndex);
    const DataBasePropertyTypeRecord record = m_propertyTypeModel.recordById(typeId);
    return QStringLiteral("<td>") + (element ? element->getName().toHtmlEscaped() : QString())
        + QStringLiteral("</td><td><b>") + record.name.toHtmlEscaped()
        + QStringLiteral("</b> [%1]</td>").arg(model::dataTypeToString(record.datatype));
}

QString DataBaseModel::historyRowsHtml(const QString& statement, QSqlDatabase connection)
{
    QString html;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(statement))
        return html;
    while (query.next()) {
        if (query.value(3).isNull())
            continue;
        html += QStringLiteral("<tr><td/><td/><td>") + query.value(2).toString().toHtmlEscaped()
            + QStringLiteral("</td><td/><td/><td>") + isoTime(query.value(3))
            + QStringLiteral("</td><td>") + query.value(4).toString().toHtmlEscaped()
            + QStringLiteral("</td></tr>");
    }
    return html;
}

QString DataBaseModel::getValueRowsHtml(const QString& valueColumn, const QString& valueTable,
    const QString& objectIndexes, QSqlDatabase connection,
    const QHash<int, model::Element*>& elements)
{
    QString html;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT Id, ObjIndex, TypeID, %1, Created, CreatedBy, "
                                   "Updated, UpdatedBy FROM %2 WHERE ObjIndex IN (%3) ORDER BY "
                                   "ObjIndex;")
                        .arg(valueColumn, valueTable, objectIndexes)))
        return html;
    while (query.next()) {
        html += QStringLiteral("<tr>")
            + propertyCellsHtml(
                elements, basic::plainInteger(query.value(1)), basic::plainInteger(query.value(2)))
            + QStringLiteral("<td><b>") + query.value(3).toString().toHtmlEscaped()
            + QStringLiteral("</b></td><td>") + isoTime(query.value(4))
            + QStringLiteral("</td><td>") + query.value(5).toString().toHtmlEscaped()
            + QStringLiteral("</td><td>") + isoTime(query.value(6)) + QStringLiteral("</td><td>")
            + query.value(7).toString().toHtmlEscaped() + QStringLiteral("</td></tr>");
        html += historyRowsHtml(QStringLiteral("SELECT ObjIndex, TypeID, %1, Updated, UpdatedBy "
                                               "FROM PropertyHistory WHERE RecId = %2 AND %1 IS "
                                               "NOT NULL ORDER BY Updated DESC")
                                    .arg(valueColumn)
                                    .arg(basic::plainInteger(query.value(0))),
            connection);
    }
    return html;
}

QString DataBaseModel::getDeletedRowsHtml(const QString& valueColumn, const QString& deletedTable,
    const QString& objectIndexes, QSqlDatabase connection,
    const QHash<int, model::Element*>& elements)
{
    QString html;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT RecIndex, ObjIndex, TypeID, Deleted, DeletedBy FROM %1 "
                                   "WHERE ObjIndex IN (%2) ORDER BY ObjIndex;")
                        .arg(deletedTable, objectIndexes)))
        return html;
    while (query.next()) {
        html += QStringLiteral("<tr>")
            + propertyCellsHtml(
                elements, basic::plainInteger(query.value(1)), basic::plainInteger(query.value(2)))
            + QStringLiteral("<td>- <font color=\"#f00\">") + tr("deleted")
            + QStringLiteral("</font> -</td><td></td><td></td><td>") + isoTime(query.value(3))
            + QStringLiteral("</td><td>") + query.value(4).toString().toHtmlEscaped()
            + QStringLiteral("</td></tr>");
        html += historyRowsHtml(QStringLiteral("SELECT ObjIndex, TypeID, %1, Updated, UpdatedBy "
                                               "FROM PropertyHistory WHERE RecId = %2 ORDER BY "
                                               "Updated DESC")
                                    .arg(valueColumn)
                                    .arg(basic::plainInteger(query.value(0))),
            connection);
    }
    return html;
}

QString DataBaseModel::getPropertyHistoryHtml()
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return tr("No database connection.");
    QList<model::Element*> selected;
    if (const model::IGlobalProject* global = getGlobalProject())
        global->getSelectedObjects(selected, getDomainMask());
    if (selected.isEmpty())
        return tr("No elements selected.");
    if (selected.size() > MaxHistoryObjects)
        return tr("More than %1 elements selected.").arg(MaxHistoryObjects);
    QHash<int, model::Element*> elements;
    QStringList indexes;
    for (model::Element* element : qAsConst(selected)) {
        const int index = getObjectIndex(element->getID());
        if (index == -1)
            continue;
        indexes.append(QString::number(index));
        elements.insert(index, element);
    }
    const QString indexText = indexes.join(QStringLiteral(", "));
    QString html = QStringLiteral(
        "<table width=\"100%\" cellpadding=\"2\" cellspacing=\"1\"><tr bgcolor=\"#eee\">");
    const QStringList labels {tr("Object"), tr("Property"), tr("Value"), tr("Created"),
        tr("Created By"), tr("Update"), tr("Updated By")};
    for (const QString& label : labels)
        html += QStringLiteral("<td>") + label + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
    const int datatypes[] = {model::DataTypeString, model::DataTypeDouble, model::DataTypeLong,
        model::DataTypeBoolean, model::DataTypeAnyURI, model::DataTypeDateTime,
        model::DataTypeDate};
    for (int datatype : datatypes) {
        const QPair<QString, QString> table = valueTableForDatatype(datatype);
        html += getValueRowsHtml(table.second, table.first, indexText, db, elements);
        html += getDeletedRowsHtml(
            table.second, table.first + QStringLiteral("Del"), indexText, db, elements);
    }
    return html + QStringLiteral("</table>");
}

QString DataBaseModel::getSelectionHistoryHtml()
{
    return getPropertyHistoryHtml();
}

basic::ErrorCode DataBaseModel::createPropertyForSelection(
    const QString& name, int dataType, const QString& unit, int domainMask, bool inheritable)
{
    basic::ErrorCode result;
    createProperty(result, name, dataType, unit, domainMask, inheritable);
    return result;
}

basic::ErrorCode DataBaseModel::setPropertyValues(const QVector<model::Element*>& objects,
    const QString& name, int dataType, int domain, const QVariant& value, bool create, bool,
    const QString& unit)
{
    return setPropertyValueForElements(objects, name, dataType, domain, value, create, true, unit);
}

basic::ErrorCode DataBaseModel::setPropertyValues(const QList<model::Element*>& objects,
    const QString& name, int dataType, int domain, const QVariant& value, bool create, bool notify,
    const QString& unit)
{
    return setPropertyValues(
        objects.toVector(), name, dataType, domain, value, create, notify, unit);
}

} // namespace domainDB
