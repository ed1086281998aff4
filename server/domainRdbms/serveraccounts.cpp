#include "serveraccounts.h"

#include "records.h"
#include "schema2140.h"

#include <basic/identifiers.h>
#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

// Written by administrators only: who may do what, and the reference rows.
const QStringList RightsTables {QStringLiteral("zrtSysInfo"), QStringLiteral("zrtDomain"),
    QStringLiteral("zrtObjectType"), QStringLiteral("zrtIssueStatus"),
    QStringLiteral("zrtUserObjectLinkType"), QStringLiteral("zrtScope"), QStringLiteral("zrtUser"),
    QStringLiteral("zrtLinkUserGroup"), QStringLiteral("zrtRole"),
    QStringLiteral("zrtLinkProjectUserRole"), QStringLiteral("zrtDomainPermission"),
    QStringLiteral("zrtModelPermission"), QStringLiteral("zrtPropertyPermission"),
    // Written by its trigger, with the rights of the trigger's author.
    QStringLiteral("zrtPropertyHistory")};

// Written also by those who may modify roles, and by those who give roles to users.
const QStringList RoleTables {QStringLiteral("zrtRole"), QStringLiteral("zrtDomainPermission"),
    QStringLiteral("zrtModelPermission"), QStringLiteral("zrtPropertyPermission")};
const QStringList LinkTables {QStringLiteral("zrtLinkProjectUserRole")};

// The columns of zrtUser that every account reads: all but the password digest and salt.
const QString UserColumnsReadByAll = QStringLiteral(
    "RecID, ScopeRecID, ID, IsGroup, IsAdmin, Details, Avatar, GlobalUserPermission, "
    "GlobalRolePermission, GlobalProjectPermission, GlobalPropertyTypePermission, CreatedOn, "
    "CreatedBy, UpdatedOn, UpdatedBy, Status, IsDeleted");

// A level of 2 or more lets a user modify something.
const QString WritingRoles = QStringLiteral(
    "SELECT COUNT(*) FROM zrtLinkProjectUserRole AS l INNER JOIN zrtRole AS r ON r.RecID = "
    "l.RoleRecID WHERE l.UserRecID = :userRecId AND l.IsDeleted = 0 AND r.IsDeleted = 0 AND "
    "(GREATEST(r.ProjectPermission, r.PropertyTypePermission, r.DefaultDomainPermission, "
    "r.DefaultModelPermission, r.DefaultPropertyPermission) >= 2 OR EXISTS (SELECT 1 FROM "
    "zrtPropertyPermission AS p WHERE p.RoleRecID = r.RecID AND p.ProjectVariantRecID = "
    "l.ProjectVariantRecID AND p.IsDeleted = 0 AND p.Permission >= 2))");

// Every user changes his own name, password, details and picture; who may modify users
// changes their permissions and deletes them. The administrator flag only administrators.
const QString UserColumnsWrittenByAll
    = QStringLiteral("ID, PasswordHash, PasswordSalt, Details, Avatar, UpdatedOn, UpdatedBy");
const QString UserColumnsWrittenByManagers
    = QStringLiteral("GlobalUserPermission, GlobalRolePermission, GlobalProjectPermission, "
                     "GlobalPropertyTypePermission, IsDeleted");

const char SaltFunction[] = "zrtPasswordSalt";

} // namespace

ServerAccounts::ServerAccounts(QSqlDatabase connection, const QString& databaseName)
    : m_connection(connection)
    , m_databaseName(databaseName)
{
}

QString ServerAccounts::accountName(const QString& databaseName, const QUuid& userRecId)
{
    // Hexadecimal digits only, so that the name needs no quoting and fits every server's
    // limit of 32 characters.
    const QByteArray digest = QCryptographicHash::hash(
        (databaseName + QLatin1Char('/') + recIdText(userRecId)).toUtf8(),
        QCryptographicHash::Sha1);
    return QStringLiteral("vu") + QString::fromLatin1(digest.toHex().left(30));
}

QString ServerAccounts::account(const QUuid& userRecId) const
{
    return QLatin1Char('\'') + accountName(m_databaseName, userRecId) + QStringLiteral("'@'%'");
}

ServerAccounts::Salt ServerAccounts::loginSalt(
    QSqlDatabase connection, const QString& userId, QString& salt)
{
    salt.clear();
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("SELECT %1(:id)").arg(QLatin1String(SaltFunction)));
    query.bindValue(QStringLiteral(":id"), userId);
    if (query.exec() && query.next()) {
        salt = query.value(0).toString();
        return SaltRead;
    }
    QSqlQuery function(connection);
    function.prepare(QStringLiteral(
        "SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = DATABASE() AND "
        "ROUTINE_NAME = :name"));
    function.bindValue(QStringLiteral(":name"), QLatin1String(SaltFunction));
    return function.exec() && function.next() && function.value(0).toInt() == 0 ? NoAccounts
                                                                                : SaltFailed;
}

bool ServerAccounts::setOwnPassword(QSqlDatabase connection, const QString& passwordDigest)
{
    if (!basic::isHashHex(passwordDigest))
        return false;
    QSqlQuery query(connection);
    return query.exec(QStringLiteral("SET PASSWORD = PASSWORD('%1')").arg(passwordDigest));
}

bool ServerAccounts::createLoginRoutines(bool replace)
{
    const QString text
        = QStringLiteral("VARCHAR(128) CHARACTER SET %1 COLLATE %2")
              .arg(QLatin1String(db::MySqlCharacterSet), QLatin1String(db::MySqlCollation));
    const QString create = replace ? QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER")
                                   : QStringLiteral("CREATE DEFINER = CURRENT_USER");
    const QString ifMissing = replace ? QString() : QStringLiteral("IF NOT EXISTS");
    // The account name of a row, as accountName makes it.
    const QString rowAccount
        = QStringLiteral("CONCAT('vu', LEFT(SHA1(CONCAT(DATABASE(), '/', %1)), 30))");
    return run(QStringLiteral("%1 FUNCTION %2 %3(userId %4) RETURNS %4 READS SQL DATA SQL "
                              "SECURITY DEFINER RETURN (SELECT PasswordSalt FROM zrtUser WHERE "
                              "ID = userId AND IsGroup = 0 AND IsDeleted = 0 LIMIT 1)")
                   .arg(create, ifMissing, QLatin1String(SaltFunction), text))
        // Column privileges cannot tell rows apart: on his own account a user changes his own
        // row only, unless he may modify users.
        && run(QStringLiteral(
            "%1 TRIGGER %2 zrtUserOwnRow BEFORE UPDATE ON zrtUser FOR EACH ROW BEGIN "
            "IF SUBSTRING_INDEX(USER(), '@', 1) LIKE 'vu%' AND SUBSTRING_INDEX(USER(), "
            "'@', 1) <> %3 AND NOT EXISTS (SELECT 1 FROM zrtUser AS u WHERE %4 = "
            "SUBSTRING_INDEX(USER(), '@', 1) AND u.IsDeleted = 0 AND (u.IsAdmin = 1 OR "
            "u.GlobalUserPermission >= 2)) THEN SIGNAL SQLSTATE '45000' SET "
            "MESSAGE_TEXT = 'Only the own user row'; END IF; END")
                   .arg(create, ifMissing, rowAccount.arg(QStringLiteral("OLD.RecID")),
                       rowAccount.arg(QStringLiteral("u.RecID"))));
}

bool ServerAccounts::run(const QString& statement)
{
    QSqlQuery query(m_connection);
    if (query.exec(statement))
        return true;
    m_lastError = query.lastError().text();
    return false;
}

QStringList ServerAccounts::grants(const QString& account, const Rights& rights) const
{
    const QString database = db::quoteIdentifier(m_databaseName, db::ConnectionData::DbTypeMySql);
    if (rights.level == Administrator)
        return {QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO %2 WITH GRANT OPTION")
                    .arg(database, account),
            QStringLiteral("GRANT CREATE USER ON *.* TO %1 WITH GRANT OPTION").arg(account)};
    QStringList statements;
    const QString on
        = QStringLiteral("GRANT %1 ON ") + database + QStringLiteral(".%2 TO ") + account;
    for (const QString& table : Schema_2_1_4_0::tableNames()) {
        if (table == QLatin1String("zrtUser"))
            continue;
        const bool writes = (rights.level == Writer && !RightsTables.contains(table))
            || (rights.roles && RoleTables.contains(table))
            || (rights.links && LinkTables.contains(table))
            || (rights.users && table == QLatin1String("zrtLinkUserGroup"));
        statements << on.arg(
            writes ? QStringLiteral("SELECT, INSERT, UPDATE, DELETE") : QStringLiteral("SELECT"),
            table);
    }
    statements << on.arg(
        QStringLiteral("SELECT (%1)").arg(UserColumnsReadByAll), QStringLiteral("zrtUser"));
    statements << on.arg(QStringLiteral("UPDATE (%1)")
                             .arg(rights.users ? UserColumnsWrittenByAll + QStringLiteral(", ")
                                         + UserColumnsWrittenByManagers
                                               : UserColumnsWrittenByAll),
        QStringLiteral("zrtUser"));
    statements << QStringLiteral("GRANT EXECUTE ON FUNCTION %1.%2 TO %3")
                      .arg(database, QLatin1String(SaltFunction), account);
    // Everybody who logs in writes his session.
    if (rights.level == Reader)
        statements << on.arg(QStringLiteral("INSERT, UPDATE"), QStringLiteral("zrtUserSession"));
    return statements;
}

bool ServerAccounts::setAccount(
    const QUuid& userRecId, const QString& passwordDigest, const Rights& rights)
{
    return setAccount(userRecId, passwordDigest, rights, false);
}

bool ServerAccounts::setAccount(
    const QUuid& userRecId, const QString& passwordDigest, const Rights& rights, bool onlyMissing)
{
    m_lastError.clear();
    // The digest goes into the statement as text: only hexadecimal digits pass.
    if (userRecId.isNull() || !basic::isHashHex(passwordDigest)) {
        m_lastError = QStringLiteral("no user or no password digest");
        return false;
    }
    const QString name = account(userRecId);
    const QString password = QStringLiteral(" IDENTIFIED BY '%1'").arg(passwordDigest);
    if (!run(QStringLiteral("CREATE USER IF NOT EXISTS ") + name + password))
        return false;
    // The server notes an account that was there already.
    if (onlyMissing) {
        QSqlQuery notes(m_connection);
        if (!notes.exec(QStringLiteral("SHOW WARNINGS"))) {
            m_lastError = notes.lastError().text();
            return false;
        }
        if (notes.next())
            return true;
    }
    if (!run(QStringLiteral("ALTER USER ") + name + password) || !createLoginRoutines(false))
        return false;
    // An administrator keeps every privilege, also while his own session sets his account.
    if (rights.level != Administrator
        && !run(QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + name))
        return false;
    for (const QString& statement : grants(name, rights)) {
        if (!run(statement))
            return false;
    }
    return true;
}

bool ServerAccounts::dropAccount(const QUuid& userRecId)
{
    m_lastError.clear();
    return !userRecId.isNull() && run(QStringLiteral("DROP USER IF EXISTS ") + account(userRecId))
        && createLoginRoutines(true);
}

ServerAccounts::Rights ServerAccounts::rightsOf(const QUuid& userRecId)
{
    Rights rights;
    QSqlQuery user(m_connection);
    user.prepare(QStringLiteral(
        "SELECT IsAdmin, GREATEST(GlobalProjectPermission, GlobalPropertyTypePermission), "
        "GlobalRolePermission, GlobalUserPermission, GlobalProjectPermission FROM zrtUser WHERE "
        "RecID = :userRecId AND IsGroup = 0 AND IsDeleted = 0"));
    user.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    if (!user.exec() || !user.next())
        return rights;
    if (user.value(0).toInt() != 0) {
        rights.level = Administrator;
        return rights;
    }
    // Who creates roles, who modifies them, and who deletes a project with its permissions.
    rights.roles
        = user.value(2).toInt() >= 3 || user.value(3).toInt() >= 2 || user.value(4).toInt() >= 4;
    // Who gives roles, and who creates a project and so takes its default roles.
    rights.links = user.value(3).toInt() >= 2 || user.value(4).toInt() >= 3;
    rights.users = user.value(3).toInt() >= 2;
    if (user.value(1).toInt() >= 2) {
        rights.level = Writer;
        return rights;
    }
    user.finish();
    QSqlQuery roles(m_connection);
    roles.prepare(WritingRoles);
    roles.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    if (roles.exec() && roles.next() && roles.value(0).toInt() > 0)
        rights.level = Writer;
    return rights;
}

bool ServerAccounts::keepAccount(const QUuid& userRecId)
{
    return keepAccount(userRecId, false);
}

bool ServerAccounts::keepAccount(const QUuid& userRecId, bool onlyMissing)
{
    QSqlQuery user(m_connection);
    user.prepare(QStringLiteral(
        "SELECT PasswordHash FROM zrtUser WHERE RecID = :userRecId AND IsGroup = 0 AND "
        "IsDeleted = 0"));
    user.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    if (!user.exec()) {
        m_lastError = user.lastError().text();
        return false;
    }
    if (!user.next())
        return dropAccount(userRecId);
    const QString digest = user.value(0).toString();
    user.finish();
    return setAccount(userRecId, digest, rightsOf(userRecId), onlyMissing);
}

int ServerAccounts::setAccountsOfRole(const QUuid& roleRecId)
{
    // The links taken away too: their users may have lost a right.
    QSqlQuery holders(m_connection);
    holders.prepare(QStringLiteral(
        "SELECT DISTINCT UserRecID FROM zrtLinkProjectUserRole WHERE RoleRecID = :roleRecId"));
    holders.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
    if (!holders.exec()) {
        m_lastError = holders.lastError().text();
        return -1;
    }
    QList<QUuid> users;
    while (holders.next())
        users.append(QUuid(holders.value(0).toString()));
    holders.finish();
    for (const QUuid& user : users) {
        if (!keepAccount(user))
            return -1;
    }
    return users.size();
}

int ServerAccounts::setMissingAccounts()
{
    if (!createLoginRoutines(true))
        return -1;
    // The deleted users too: an account whose drop failed goes now.
    QSqlQuery users(m_connection);
    if (!users.exec(QStringLiteral("SELECT RecID FROM zrtUser WHERE IsGroup = 0"))) {
        m_lastError = users.lastError().text();
        return -1;
    }
    QList<QUuid> all;
    while (users.next())
        all.append(QUuid(users.value(0).toString()));
    users.finish();
    for (const QUuid& user : all) {
        if (!keepAccount(user, true))
            return -1;
    }
    return all.size();
}

} // namespace domainRdbms
