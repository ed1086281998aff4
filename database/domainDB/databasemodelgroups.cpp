#include "databasemodel.h"

#include <db/sqlhelpers.h>

#include <QSqlQuery>

namespace domainDB {

bool DataBaseModel::isTypeInGroup(int typeId, int groupId)
{
    if (!hasOpenConnection())
        return false;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("SELECT PropertyTypeID, PropertyGroupID FROM PropertyType_Group "
                                 "WHERE PropertyTypeID = ? AND PropertyGroupID = ?"));
    query.addBindValue(typeId);
    query.addBindValue(groupId);
    return query.exec() && query.next();
}

void DataBaseModel::addTypeToGroup(const QModelIndexList& types, const QModelIndexList& groups)
{
    if (!hasOpenConnection()) {
        progressMessage(tr("No database connection."));
        return;
    }
    int nextId
        = db::getMaxValue(connection(), QStringLiteral("PropertyType_Group"), QStringLiteral("Id"));
    if (!groups.isEmpty())
        ++nextId;
    QSqlQuery insert(connection());
    insert.prepare(QStringLiteral("INSERT INTO PropertyType_Group (Id,PropertyTypeID,"
                                  "PropertyGroupID) VALUES (:id, :typeID, :groupID)"));
    editTypeGroupPairs(types, groups,
        [&](const DataBasePropertyTypeRecord& type, DataBasePropertyGroupRecord& group) {
            if (isTypeInGroup(type.id, group.id))
                return;
            insert.bindValue(QStringLiteral(":id"), nextId++);
            insert.bindValue(QStringLiteral(":typeID"), type.id);
            insert.bindValue(QStringLiteral(":groupID"), group.id);
            if (insert.exec())
                group.typeIds.insert(type.id);
        });
}

void DataBaseModel::removeTypeFromGroup(const QModelIndexList& types, const QModelIndexList& groups)
{
    if (!hasOpenConnection()) {
        progressMessage(tr("No database connection."));
        return;
    }
    QSqlQuery remove(connection());
    remove.prepare(QStringLiteral("DELETE FROM PropertyType_Group WHERE PropertyTypeID = :typeID "
                                  "AND PropertyGroupID = :groupID"));
    editTypeGroupPairs(types, groups,
        [&](const DataBasePropertyTypeRecord& type, DataBasePropertyGroupRecord& group) {
            remove.bindValue(QStringLiteral(":typeID"), type.id);
            remove.bindValue(QStringLiteral(":groupID"), group.id);
            if (remove.exec())
                group.typeIds.remove(type.id);
        });
}

void DataBaseModel::editTypeGroupPairs(const QModelIndexList& types, const QModelIndexList& groups,
    const std::function<void(const DataBasePropertyTypeRecord&, DataBasePropertyGroupRecord&)>&
        edit)
{
    for (const QModelIndex& groupIndex : groups) {
        if (!groupIndex.isValid())
            continue;
        DataBasePropertyGroupRecord group = m_propertyGroupModel.recordAt(groupIndex);
        for (const QModelIndex& typeIndex : types) {
            if (typeIndex.isValid())
                edit(m_propertyTypeModel.recordAt(typeIndex), group);
        }
        m_propertyGroupModel.setRecordAt(groupIndex, group);
    }
}

void DataBaseModel::groupActivationChanged(const DataBasePropertyGroupRecord&)
{
    const QList<DataBasePropertyGroupRecord> groups = m_propertyGroupModel.activeGroups();
    if (groups.isEmpty()) {
        m_propertyTypeModel.activateAllTypes();
        return;
    }
    QSet<int> ids;
    for (const DataBasePropertyGroupRecord& group : groups)
        ids.unite(group.typeIds);
    m_propertyTypeModel.setActiveTypes(ids);
}

} // namespace domainDB
