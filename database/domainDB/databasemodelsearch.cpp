#include "databasemodel.h"

#include <model/domainmask.h>
#include <model/element.h>
#include <model/globalproject.h>
#include <model/project.h>

#include <basic/filenumbers.h>

#include <QRegularExpression>
#include <QSqlQuery>

namespace domainDB {

bool DataBaseModel::hasOpenConnection() const
{
    const QSqlDatabase database = connection();
    return database.isValid() && database.isOpen();
}

void DataBaseModel::unselectAll()
{
    model::IGlobalProject* global = getGlobalProject();
    if (!global)
        return;
    for (model::IProject* project : global->getProjects(model::DomainAll))
        project->setSelectedAll(false);
}

void DataBaseModel::selectObjects(const QString& table, const QString& condition,
    const QString& typeIds, const QString& namePattern)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\w+)\\s*(LIKE\\s|<>|<=|>=|=|<|>)\\s*(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(condition);
    if (!match.hasMatch())
        return;
    ValueCondition parsed;
    parsed.column = match.captured(1);
    parsed.comparison = match.captured(2).trimmed();
    const QString value = match.captured(3);
    parsed.value = parsed.comparison == QLatin1String("LIKE")
        ? likePattern(value, getConnectionData().DbType)
        : value;
    QList<int> ids;
    for (const QString& text : typeIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = basic::plainInteger(text.trimmed(), &ok);
        if (!ok)
            return;
        ids.append(id);
    }
    selectObjects(table, parsed, ids, namePattern);
}

void DataBaseModel::selectObjects(const QString& table, const ValueCondition& condition,
    const QList<int>& typeIds, const QString& namePattern)
{
    if (!hasOpenConnection()) {
        progressMessage(tr("No database connection."));
        return;
    }
    const int dbType = getConnectionData().DbType;
    const QString statement
        = selectObjectsStatement(table, condition, typeIds, !namePattern.isEmpty(), dbType);
    if (statement.isEmpty())
        return;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        return;
    query.addBindValue(condition.value);
    if (!namePattern.isEmpty())
        query.addBindValue(likePattern(namePattern, dbType));
    if (!query.exec())
        return;
    model::IGlobalProject* global = getGlobalProject();
    while (global && query.next()) {
        const QString objectId = query.value(0).toString();
        global->setVisibleById(objectId, true);
        global->setSelectedById(objectId, true);
    }
}

void DataBaseModel::search(const QString& typePattern, const QString& valuePattern)
{
    if (!hasOpenConnection()) {
        progressMessage(tr("No database connection."));
        return;
    }
    if (valuePattern.isEmpty()) {
        unselectAll();
        return;
    }
    const int dbType = getConnectionData().DbType;
    const QList<int> typeIds = m_propertyTypeModel.activeTypeIds();
    unselectAll();

    const QVariant pattern = likePattern(valuePattern, dbType);
    const QString textTables[][2] = {{QStringLiteral("PropertyString"), QStringLiteral("sValue")},
        {QStringLiteral("PropertyURI"), QStringLiteral("uValue")},
        {QStringLiteral("PropertyDateTime"), QStringLiteral("dtValue")},
        {QStringLiteral("PropertyDate"), QStringLiteral("dateValue")}};
    for (const auto& table : textTables)
        selectObjects(table[0], {table[1], QStringLiteral("LIKE"), pattern}, typeIds, typePattern);

    if (valuePattern == QLatin1String("true") || valuePattern == QLatin1String("false")) {
        const QVariant stored = storedBool(valuePattern == QLatin1String("true"), dbType);
        selectObjects(QStringLiteral("PropertyBool"),
            {QStringLiteral("bValue"), QStringLiteral("="), stored}, typeIds, typePattern);
    }

    QString comparison;
    double number = 0;
    QString decimal = valuePattern;
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    if (parseNumberComparison(decimal, comparison, number)) {
        selectObjects(QStringLiteral("PropertyDouble"),
            {QStringLiteral("dValue"), comparison, number}, typeIds, typePattern);
        selectObjects(QStringLiteral("PropertyLong"),
            {QStringLiteral("lValue"), comparison, number}, typeIds, typePattern);
    }

    // With immediate update the selection change itself rebuilds the table; the rebuild
    // unlocks it.
    if (!isImmediateUpdate())
        updatePropertyList();
}

void DataBaseModel::selectObjectsByPropertyName(
    QMap<QString, QVector<model::Element*>>& objects, const QString& name)
{
    collectObjectsByValue(
        objects, QStringLiteral("PropertyString"), name, QStringLiteral("PropertyString.sValue"));
    collectObjectsByValue(
        objects, QStringLiteral("PropertyLong"), name, QStringLiteral("PropertyLong.lValue"));
    collectObjectsByValue(
        objects, QStringLiteral("PropertyURI"), name, QStringLiteral("PropertyURI.uValue"));
}

void DataBaseModel::collectObjectsByValue(QMap<QString, QVector<model::Element*>>& objects,
    const QString& table, const QString& name, const QString& qualifiedColumn)
{
    model::IGlobalProject* global = getGlobalProject();
    if (!global || !hasOpenConnection())
        return;
    const int dot = qualifiedColumn.indexOf(QLatin1Char('.'));
    const QString column = dot < 0 ? qualifiedColumn : qualifiedColumn.mid(dot + 1);
    if ((dot >= 0 && qualifiedColumn.left(dot) != table) || !isValueColumn(table, column))
        return;
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT ObjID_ObjIndex.ObjID, %1.%2 FROM (%1 INNER JOIN "
                                      "PropertyTypes ON %1.TypeID = PropertyTypes.Id) INNER JOIN "
                                      "ObjID_ObjIndex ON ObjID_ObjIndex.ObjIndex = %1.ObjIndex "
                                      "WHERE PropertyTypes.Name = ?")
                           .arg(table, column)))
        return;
    query.addBindValue(name);
    if (!query.exec())
        return;
    int mask = model::DomainAll;
    while (query.next()) {
        model::Element* element = global->findObjectById(query.value(0).toString(), mask);
        if (!element)
            continue;
        const QVariant value = query.value(1);
        const QString text = value.isNull() || table != QLatin1String("PropertyLong")
            ? value.toString()
            : QString::number(basic::plainLong(value));
        if (!text.isEmpty())
            objects[text].append(element);
    }
}

} // namespace domainDB
