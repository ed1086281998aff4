#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariant>

namespace domainDB {

// One row of the property table of the selection: one property type merged over the selected
// objects and the containers above them.
struct DataBasePropertyRecord
{
    // The Id of every merged value row in its value table, mapped to the row's ObjIndex.
    QMap<int, int> valueRows;
    QString name;
    // The registered type's display name or name; "./." without a registered type.
    QString displayName;
    // "..." when the merged rows hold different values.
    QVariant value;
    QString unit;
    // The stamps are null and the users "..." when the merged rows differ.
    QDateTime created;
    QString createdBy;
    QDateTime updated;
    QString updatedBy;
    int typeId = -1;
    int datatype = 0;
    // Every selected object has a value of its own.
    bool isCommon = true;

    QString displayText() const { return displayName.isEmpty() ? name : displayName; }
};

} // namespace domainDB
