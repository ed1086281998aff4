/*
 * Converts between record fields and SQL values for code that prepares and reads queries. On the
 * way out, null RecIDs and empty texts become NULL; on the way in, result columns are picked by
 * position, so a reader's indexes must follow its SELECT list. List conditions take two steps:
 * placeholderList writes the names into the statement, then bindList fills them once it is
 * prepared.
 */
#pragma once

// Helpers shared by the statement files of the server schema; internal to this library.

#include "records.h"

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace domainRdbms {
namespace schemaHelpers {

inline QString tr(const char* text)
{
    return QCoreApplication::translate("domainRdbms", text);
}

// A null user, which author() treats as the system, does not count as an administrator.
inline bool isAdmin(const UserRecord* user)
{
    return user && user->data.admin;
}

// The author of a row: the acting user's ID, or the application when the system acts.
inline QString author(const UserRecord* user)
{
    return user ? user->data.ID : QCoreApplication::applicationName();
}

// Resolution is one second, so two calls within the same second give the same suffix.
inline QString deletedSuffix()
{
    return QStringLiteral(" - ") + QDateTime::currentDateTime().toString(Qt::ISODate).left(19);
}

inline QVariant recIdValue(const QUuid& recId)
{
    // A null variant of type String is bound as SQL NULL rather than as an empty text.
    return recId.isNull() ? QVariant(QVariant::String) : QVariant(recIdText(recId));
}

inline QVariant nullableText(const QString& text)
{
    return text.isEmpty() ? QVariant(QVariant::String) : QVariant(text);
}

inline QUuid readRecId(const QSqlQuery& query, int column)
{
    return recIdFromText(query.value(column).toString());
}

// " IN (:p0, :p1, ...)" with one placeholder per RecID, each bound afterwards.
inline QString placeholderList(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
    // Prefix "p" and count 3 give "(:p0, :p1, :p2)"; count must be at least 1, since MySQL rejects
    // "IN ()".
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Needs the prefix given to placeholderList and as many recIds as its count.
inline void bindList(QSqlQuery& query, const QString& prefix, const QVector<QUuid>& recIds)
{
    for (int i = 0; i < recIds.size(); ++i)
        query.bindValue(QStringLiteral(":%1%2").arg(prefix).arg(i), recIdText(recIds.at(i)));
}

// permissions is the first of four adjacent columns: project, user, role, property type.
inline void readUserColumns(const QSqlQuery& query, UserData& data, int admin, int hash, int salt,
    int details, int avatar, int permissions)
{
    data.admin = query.value(admin).toBool();
    data.passwordHash = query.value(hash).toString();
    data.passwordSalt = query.value(salt).toString();
    data.setDetailsFromJson(query.value(details).toString(), false);
    data.detailsRead = query.isNull(details) ? QVariant(QVariant::String) : query.value(details);
    data.setAvatarData(query.value(avatar).toByteArray());
    data.globalPermissions.project = permissionValue(basic::plainInteger(query.value(permissions)));
    data.globalPermissions.user
        = permissionValue(basic::plainInteger(query.value(permissions + 1)));
    data.globalPermissions.role
        = permissionValue(basic::plainInteger(query.value(permissions + 2)));
    data.globalPermissions.propertyType
        = permissionValue(basic::plainInteger(query.value(permissions + 3)));
}

// Reads four adjacent columns: with first = 5, CreatedOn is 5 and UpdatedBy 8.
inline void readStamps(const QSqlQuery& query, IRecord& record, int first)
{
    record.CreatedOn = query.value(first).toDateTime();
    record.CreatedBy = query.value(first + 1).toString();
    record.UpdatedOn = query.value(first + 2).toDateTime();
    record.UpdatedBy = query.value(first + 3).toString();
}

} // namespace schemaHelpers
} // namespace domainRdbms
