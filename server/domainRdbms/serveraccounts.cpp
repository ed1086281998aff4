#include "serveraccounts.h"

#include "records.h"
#include "schema2140.h"

#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

// Raised with each change of the procedures below: a database whose version differs gets them
// anew when a server login that may install them opens it.
constexpr int AccountsVersion = 5;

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

// Every user changes his own name, password, details and picture; who may modify users
// changes their permissions and deletes them. The triggers hold the rows to the rules.
const QString UserColumnsWrittenByAll
    = QStringLiteral("ID, PasswordHash, PasswordSalt, Details, Avatar, UpdatedOn, UpdatedBy");
const QString UserColumnsWrittenByManagers
    = QStringLiteral("GlobalUserPermission, GlobalRolePermission, GlobalProjectPermission, "
                     "GlobalPropertyTypePermission, IsDeleted");

// A level of 2 or more lets a user modify something.
const QString WritingRoles = QStringLiteral(
    "EXISTS (SELECT 1 FROM zrtLinkProjectUserRole AS l INNER JOIN zrtRole AS r ON r.RecID = "
    "l.RoleRecID WHERE l.UserRecID = target AND l.IsDeleted = 0 AND r.IsDeleted = 0 AND "
    "(GREATEST(r.ProjectPermission, r.PropertyTypePermission, r.DefaultDomainPermission, "
    "r.DefaultModelPermission, r.DefaultPropertyPermission) >= 2 OR EXISTS (SELECT 1 FROM "
    "zrtPropertyPermission AS p WHERE p.RoleRecID = r.RecID AND p.ProjectVariantRecID = "
    "l.ProjectVariantRecID AND p.IsDeleted = 0 AND p.Permission >= 2)))");

// The data tables of project variants: a user writes their rows only in the variants where he
// may modify something.
const QStringList VariantTables {QStringLiteral("zrtProperty"),
    QStringLiteral("zrtLinkProjectVariantPropertyType"),
    QStringLiteral("zrtLinkProjectVariantPropertyTypeGroup"), QStringLiteral("zrtModel"),
    QStringLiteral("zrtLinkUserObject"), QStringLiteral("zrtObjectComment"),
    QStringLiteral("zrtLinkIssueStatusObject"), QStringLiteral("zrtRelationSet")};

// The account of a RecID in SQL, as accountName makes it.
const QString AccountOf = QStringLiteral("CONCAT('vu', LEFT(SHA1(CONCAT(DATABASE(), '/', %1)), 30))");
// The name part of the client's login; only the program's user accounts begin with "vu".
const QString ClientName = QStringLiteral("SUBSTRING_INDEX(USER(), '@', 1)");

QString text(int length)
{
    return QStringLiteral("VARCHAR(%1) CHARACTER SET %2 COLLATE %3")
        .arg(length)
        .arg(QLatin1String(db::MySqlCharacterSet), QLatin1String(db::MySqlCollation));
}

// A single-quoted SQL string of the text.
QString literal(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

QString refusal(const char* message)
{
    return QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%1';")
        .arg(QLatin1String(message));
}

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

QString ServerAccounts::loginAccountName(const QString& databaseName)
{
    const QByteArray digest = QCryptographicHash::hash(
        (QStringLiteral("login/") + databaseName).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("vl") + QString::fromLatin1(digest.toHex().left(30));
}

QString ServerAccounts::loginAccountPassword(const QString& databaseName)
{
    return QStringLiteral("login-") + loginAccountName(databaseName);
}

ServerAccounts::Lookup ServerAccounts::loginUser(
    QSqlDatabase connection, const QString& userId, QUuid& userRecId)
{
    userRecId = QUuid();
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("SELECT zrtLoginUser(:id)"));
    query.bindValue(QStringLiteral(":id"), userId);
    if (query.exec() && query.next()) {
        userRecId = QUuid(query.value(0).toString());
        return userRecId.isNull() ? NotFound : Found;
    }
    // ER_SP_DOES_NOT_EXIST; ER_PROCACCESS_DENIED_ERROR for the login account, whose right
    // goes with the function.
    const QString code = query.lastError().nativeErrorCode();
    return code == QLatin1String("1305") || code == QLatin1String("1370") ? NotInstalled
                                                                           : LookupFailed;
}

QString ServerAccounts::pendingSalt(QSqlDatabase connection, const QString& userId)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("SELECT zrtPendingSalt(:id)"));
    query.bindValue(QStringLiteral(":id"), userId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

bool ServerAccounts::finishPendingAccount(QSqlDatabase connection, const QString& userId,
    const QString& passwordDigest, const QString& password)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("CALL zrtFinishPendingAccount(:id, :passwordDigest, :password)"));
    query.bindValue(QStringLiteral(":id"), userId);
    query.bindValue(QStringLiteral(":passwordDigest"), passwordDigest);
    query.bindValue(QStringLiteral(":password"), password);
    return query.exec();
}

bool ServerAccounts::run(const QString& statement)
{
    QSqlQuery query(m_connection);
    if (query.exec(statement))
        return true;
    m_lastError = query.lastError().text();
    return false;
}

bool ServerAccounts::isInstalled()
{
    QSqlQuery query(m_connection);
    return query.exec(QStringLiteral("SELECT zrtAccountsVersion()")) && query.next()
        && query.value(0).toInt() == AccountsVersion;
}

QString ServerAccounts::grantStatements() const
{
    // In the statement text the database's name is a literal: the procedure gives privileges
    // on its own database only.
    const QString database = db::quoteIdentifier(m_databaseName, db::ConnectionData::DbTypeMySql);
    const auto grant = [&](const QString& privileges, const QString& object) {
        return QStringLiteral("EXECUTE IMMEDIATE CONCAT('GRANT ', %1, ' ON ', %2, ' TO ', acc);\n")
            .arg(privileges, literal(object));
    };
    QString statements;
    for (const QString& table : Schema_2_1_4_0::tableNames()) {
        if (table == QLatin1String("zrtUser"))
            continue;
        QStringList writes;
        if (!RightsTables.contains(table))
            writes << QStringLiteral("writer");
        if (RoleTables.contains(table))
            writes << QStringLiteral("roleWriter");
        if (LinkTables.contains(table))
            writes << QStringLiteral("links");
        if (table == QLatin1String("zrtLinkUserGroup"))
            writes << QStringLiteral("manager");
        const QString object = database + QLatin1Char('.') + table;
        statements += writes.isEmpty()
            ? grant(QStringLiteral("'SELECT'"), object)
            : grant(QStringLiteral("IF(%1, 'SELECT, INSERT, UPDATE, DELETE', 'SELECT')")
                        .arg(writes.join(QStringLiteral(" OR "))),
                object);
    }
    const QString user = database + QStringLiteral(".zrtUser");
    statements += grant(literal(QStringLiteral("SELECT (%1)").arg(UserColumnsReadByAll)), user);
    statements += grant(QStringLiteral("IF(manager, %1, %2)")
                            .arg(literal(QStringLiteral("UPDATE (%1, %2)")
                                             .arg(UserColumnsWrittenByAll,
                                                 UserColumnsWrittenByManagers)),
                                literal(QStringLiteral("UPDATE (%1)").arg(UserColumnsWrittenByAll))),
        user);
    // Everybody who logs in writes his own sessions.
    statements += QStringLiteral("IF NOT writer THEN\n")
        + grant(QStringLiteral("'INSERT, UPDATE'"), database + QStringLiteral(".zrtUserSession"))
        + QStringLiteral("END IF;\n");
    // The grant of the running procedure counts as a call of it.
    statements += QStringLiteral("SET max_sp_recursion_depth = 1;\n")
        + grant(QStringLiteral("'EXECUTE'"),
            QStringLiteral("PROCEDURE ") + database + QStringLiteral(".zrtKeepAccount"))
        + QStringLiteral("SET max_sp_recursion_depth = depth;\n");
    return statements;
}

QString ServerAccounts::keepAccountProcedure() const
{
    const QString database = db::quoteIdentifier(m_databaseName, db::ConnectionData::DbTypeMySql);
    return QStringLiteral(
               "CREATE OR REPLACE DEFINER = CURRENT_USER PROCEDURE zrtKeepAccount(target %1, "
               "newPassword %2) MODIFIES SQL DATA SQL SECURITY DEFINER BEGIN\n"
               "DECLARE caller %1 DEFAULT zrtCaller();\n"
               "DECLARE name VARCHAR(32) DEFAULT %3;\n"
               "DECLARE acc VARCHAR(64) DEFAULT CONCAT(QUOTE(name), '@''%''');\n"
               "DECLARE given %2 DEFAULT newPassword;\n"
               "DECLARE live, admin, project, users, roles, types, known INT DEFAULT 0;\n"
               "DECLARE writer, links, roleWriter, manager BOOLEAN DEFAULT FALSE;\n"
               "DECLARE depth INT DEFAULT @@max_sp_recursion_depth;\n"
               "IF %4 LIKE 'vu%' THEN\n"
               "  IF caller IS NULL THEN %5 END IF;\n"
               "  IF newPassword IS NOT NULL AND caller <> target AND NOT EXISTS (SELECT 1 FROM "
               "zrtUser AS c, zrtUser AS t WHERE c.RecID = caller AND t.RecID = target AND "
               "(c.IsAdmin = 1 OR (c.GlobalUserPermission >= 2 AND t.IsAdmin = 0))) THEN %6 "
               "END IF;\n"
               "END IF;\n"
               "SELECT COUNT(*), IFNULL(MAX(IsAdmin), 0), IFNULL(MAX(GlobalProjectPermission), 0), "
               "IFNULL(MAX(GlobalUserPermission), 0), IFNULL(MAX(GlobalRolePermission), 0), "
               "IFNULL(MAX(GlobalPropertyTypePermission), 0) INTO live, admin, project, users, "
               "roles, types FROM zrtUser WHERE RecID = target AND IsGroup = 0 AND IsDeleted = 0;\n"
               "IF live = 0 THEN\n"
               "  EXECUTE IMMEDIATE CONCAT('DROP USER IF EXISTS ', acc);\n"
               "  DELETE FROM zrtAccount WHERE UserRecID = target;\n"
               "ELSE\n"
               "  SELECT COUNT(*) INTO known FROM zrtAccount WHERE UserRecID = target;\n"
               // An account without a password known gets one nobody knows, until its user's
               // next login gives it his.
               "  IF given IS NULL AND known = 0 THEN SET given = HEX(RANDOM_BYTES(32)); END IF;\n"
               "  EXECUTE IMMEDIATE CONCAT('CREATE USER IF NOT EXISTS ', acc, ' IDENTIFIED BY ', "
               "QUOTE(IFNULL(given, HEX(RANDOM_BYTES(32)))));\n"
               "  IF given IS NOT NULL THEN EXECUTE IMMEDIATE CONCAT('ALTER USER ', acc, ' "
               "IDENTIFIED BY ', QUOTE(given)); END IF;\n"
               "  INSERT INTO zrtAccount (Account, UserRecID, Pending) VALUES (name, target, "
               "newPassword IS NULL) ON DUPLICATE KEY UPDATE Pending = IF(newPassword IS NULL, "
               "Pending, 0);\n"
               "  EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', acc);\n"
               "  IF admin <> 0 THEN\n"
               "    EXECUTE IMMEDIATE CONCAT('GRANT ALL PRIVILEGES ON ', %7, ' TO ', acc);\n"
               "  ELSE\n"
               "    SET writer = GREATEST(project, types) >= 2 OR %8;\n"
               "    SET roleWriter = roles >= 3 OR users >= 2 OR project >= 4;\n"
               "    SET links = users >= 2 OR project >= 3;\n"
               "    SET manager = users >= 2;\n"
               "%9"
               "  END IF;\n"
               "END IF;\n"
               "END")
        .arg(text(64), text(255), AccountOf.arg(QStringLiteral("target")), ClientName,
            refusal("Not a user of this database"),
            refusal("Only an administrator changes an administrator"),
            literal(database + QStringLiteral(".*")), WritingRoles, grantStatements());
}

bool ServerAccounts::install()
{
    m_lastError.clear();
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    const QString caller = QStringLiteral(
        "SELECT u.RecID, u.ScopeRecID, u.IsAdmin, u.GlobalUserPermission, u.GlobalRolePermission, "
        "u.GlobalProjectPermission, u.GlobalPropertyTypePermission INTO caller, callerScope, "
        "callerAdmin, callerUsers, callerRoles, callerProjects, callerTypes FROM zrtAccount AS a INNER JOIN "
        "zrtUser AS u ON u.RecID = a.UserRecID WHERE a.Account = %1 AND u.IsDeleted = 0;")
                               .arg(ClientName);
    const QString callerDeclarations
        = QStringLiteral("DECLARE caller, callerScope %1 DEFAULT NULL;\n"
                         "DECLARE callerAdmin, callerUsers, callerRoles, callerProjects, "
                         "callerTypes INT DEFAULT 0;\n")
              .arg(text(64));
    const QString raised = QStringLiteral("(NEW.%1 <> OLD.%1 AND NEW.%1 > %2)");
    const QStringList statements {
        QStringLiteral("CREATE TABLE IF NOT EXISTS zrtAccount (Account VARCHAR(32) CHARACTER "
                       "SET ascii PRIMARY KEY, UserRecID %1 NOT NULL UNIQUE, Pending TINYINT "
                       "NOT NULL DEFAULT 0)")
            .arg(text(64)),
        // The previous round's routines, which ran with the rights of an administrator.
        QStringLiteral("DROP FUNCTION IF EXISTS zrtPasswordSalt"),
        QStringLiteral("DROP TRIGGER IF EXISTS zrtUserOwnRow"),
        QStringLiteral("%1 FUNCTION zrtAccountsVersion() RETURNS INT DETERMINISTIC RETURN %2")
            .arg(create)
            .arg(AccountsVersion),
        QStringLiteral("%1 FUNCTION zrtCaller() RETURNS %2 READS SQL DATA SQL SECURITY DEFINER "
                       "RETURN (SELECT UserRecID FROM zrtAccount WHERE Account = %3)")
            .arg(create, text(64), ClientName),
        QStringLiteral("%1 FUNCTION zrtLoginUser(userId %2) RETURNS %3 READS SQL DATA SQL "
                       "SECURITY DEFINER RETURN (SELECT RecID FROM zrtUser WHERE ID = userId AND "
                       "IsGroup = 0 AND IsDeleted = 0 LIMIT 1)")
            .arg(create, text(128), text(64)),
        QStringLiteral("%1 FUNCTION zrtPendingSalt(userId %2) RETURNS %2 READS SQL DATA SQL "
                       "SECURITY DEFINER RETURN (SELECT u.PasswordSalt FROM zrtUser AS u INNER "
                       "JOIN zrtAccount AS a ON a.UserRecID = u.RecID WHERE u.ID = userId AND "
                       "u.IsGroup = 0 AND u.IsDeleted = 0 AND a.Pending = 1 LIMIT 1)")
            .arg(create, text(128)),
        QStringLiteral(
            "%1 PROCEDURE zrtFinishPendingAccount(userId %2, passwordDigest %2, newPassword %3) "
            "MODIFIES SQL DATA SQL SECURITY DEFINER BEGIN\n"
            "DECLARE target %4 DEFAULT (SELECT u.RecID FROM zrtUser AS u INNER JOIN zrtAccount "
            "AS a ON a.UserRecID = u.RecID WHERE u.ID = userId AND u.IsGroup = 0 AND "
            "u.IsDeleted = 0 AND a.Pending = 1 AND BINARY u.PasswordHash = passwordDigest "
            "LIMIT 1);\n"
            "IF target IS NULL OR IFNULL(newPassword, '') = '' THEN %5 END IF;\n"
            "EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(%6), '@''%'' IDENTIFIED BY ', "
            "QUOTE(newPassword));\n"
            "UPDATE zrtAccount SET Pending = 0 WHERE UserRecID = target;\n"
            "END")
            .arg(create, text(128), text(255), text(64), refusal("Wrong password"),
                AccountOf.arg(QStringLiteral("target"))),
        keepAccountProcedure(),
        // Column privileges cannot tell rows apart.
        QStringLiteral("%1 TRIGGER zrtUserRules BEFORE UPDATE ON zrtUser FOR EACH ROW BEGIN\n"
                       "%2"
                       "IF %3 LIKE 'vu%' THEN\n"
                       "  %4\n"
                       "  IF caller IS NULL THEN %5 END IF;\n"
                       "  IF callerAdmin = 0 THEN\n"
                       "    IF OLD.IsAdmin <> 0 OR NEW.IsAdmin <> OLD.IsAdmin THEN %6 END IF;\n"
                       "    IF caller <> OLD.RecID AND (callerUsers < 2 OR NOT OLD.ScopeRecID <=> "
                       "callerScope) THEN %7 END IF;\n"
                       "    IF NEW.IsDeleted <> OLD.IsDeleted AND (callerUsers < 4 OR caller = "
                       "OLD.RecID) THEN %7 END IF;\n"
                       "    IF %8 OR %9 OR %10 OR %11 THEN %12 END IF;\n"
                       "  END IF;\n"
                       "END IF;\n"
                       "END")
            .arg(create, callerDeclarations, ClientName, caller,
                refusal("Not a user of this database"),
                refusal("Only an administrator changes an administrator"),
                refusal("Only the own user row"),
                raised.arg(QStringLiteral("GlobalUserPermission"), QStringLiteral("callerUsers")),
                raised.arg(QStringLiteral("GlobalRolePermission"), QStringLiteral("callerRoles")),
                raised.arg(
                    QStringLiteral("GlobalProjectPermission"), QStringLiteral("callerProjects")),
                raised.arg(
                    QStringLiteral("GlobalPropertyTypePermission"), QStringLiteral("callerTypes")))
            .arg(refusal("No right above the own")),
    };
    for (const QString& statement : statements) {
        if (!run(statement))
            return false;
    }
    if (!createVariantRules())
        return false;
    // A user writes his own sessions only; administrators those of all.
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString own = QLatin1String(event) == QLatin1String("UPDATE")
            ? QStringLiteral("NEW.UserRecID <=> caller AND OLD.UserRecID <=> caller")
            : QStringLiteral("NEW.UserRecID <=> caller");
        if (!run(QStringLiteral("%1 TRIGGER zrtUserSession%2 BEFORE %3 ON zrtUserSession FOR "
                                "EACH ROW BEGIN\n%4"
                                "IF %5 LIKE 'vu%' THEN\n"
                                "  %6\n"
                                "  IF callerAdmin = 0 AND NOT (%7) THEN %8 END IF;\n"
                                "END IF;\n"
                                "END")
                     .arg(create,
                         QLatin1String(event) == QLatin1String("UPDATE") ? QStringLiteral("Update")
                                                                         : QStringLiteral("Insert"),
                         QLatin1String(event), callerDeclarations, ClientName, caller, own,
                         refusal("Only the own sessions"))))
            return false;
    }
    // The login account, and every user's account as his rows hold him.
    const QString login = literal(loginAccountName(m_databaseName)) + QStringLiteral("@'%'");
    const QString database = db::quoteIdentifier(m_databaseName, db::ConnectionData::DbTypeMySql);
    if (!run(QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY %2")
                 .arg(login, literal(loginAccountPassword(m_databaseName))))
        || !run(QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + login))
        return false;
    for (const char* routine : {"FUNCTION %1.zrtLoginUser", "FUNCTION %1.zrtPendingSalt",
             "PROCEDURE %1.zrtFinishPendingAccount"}) {
        if (!run(QStringLiteral("GRANT EXECUTE ON %1 TO %2")
                     .arg(QLatin1String(routine).arg(database), login)))
            return false;
    }
    QSqlQuery users(m_connection);
    if (!users.exec(QStringLiteral("SELECT RecID FROM zrtUser WHERE IsGroup = 0"))) {
        m_lastError = users.lastError().text();
        return false;
    }
    QList<QUuid> all;
    while (users.next())
        all.append(QUuid(users.value(0).toString()));
    users.finish();
    for (const QUuid& user : all) {
        if (!keepAccount(user))
            return false;
    }
    return true;
}

bool ServerAccounts::createVariantRules()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    // Who may write in a variant: an administrator, a user whose global permissions let him
    // modify projects or property types, and who holds a role there that lets him modify
    // something. His ID goes into the rows' stamps, so that nobody writes another name into
    // them. The server's own logins (no program account) are not checked. Written out in each
    // trigger: a call of a routine for every row would halve the speed of large saves.
    const QString writingRole = QString(WritingRoles)
                                    .replace(QLatin1String("l.UserRecID = target"),
                                        QLatin1String("l.UserRecID = caller AND "
                                                      "l.ProjectVariantRecID = %1"));
    QSqlQuery stamped(m_connection);
    QStringList withStamps;
    if (!stamped.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE "
                                     "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME = 'UpdatedBy'"))) {
        m_lastError = stamped.lastError().text();
        return false;
    }
    while (stamped.next())
        withStamps << stamped.value(0).toString();
    stamped.finish();
    if (!run(QStringLiteral("DROP PROCEDURE IF EXISTS zrtVariantWriter")))
        return false;
    for (const QString& table : VariantTables) {
        const bool stamps = withStamps.contains(table);
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString kind = QLatin1String(event);
            // New values come by the million: a trigger on each would cut the speed of a save
            // to a quarter. The values of others are held; a new one is checked by the
            // program only.
            if (table == QLatin1String("zrtProperty") && kind == QLatin1String("INSERT")) {
                if (!run(QStringLiteral("DROP TRIGGER IF EXISTS zrtPropertyRightsInsert")))
                    return false;
                continue;
            }
            QStringList variants;
            if (kind != QLatin1String("INSERT"))
                variants << writingRole.arg(QStringLiteral("OLD.ProjectVariantRecID"));
            if (kind != QLatin1String("DELETE"))
                variants << writingRole.arg(QStringLiteral("NEW.ProjectVariantRecID"));
            const QString body
                = QStringLiteral(
                      "DECLARE caller %1 DEFAULT NULL;\n"
                      "DECLARE writer %2 DEFAULT NULL;\n"
                      "DECLARE admin, global INT DEFAULT 0;\n"
                      "DECLARE CONTINUE HANDLER FOR NOT FOUND SET caller = NULL;\n"
                      "IF %3 LIKE 'vu%' THEN\n"
                      "  SELECT u.RecID, u.ID, u.IsAdmin, GREATEST(u.GlobalProjectPermission, "
                      "u.GlobalPropertyTypePermission) INTO caller, writer, admin, global FROM "
                      "zrtAccount AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID WHERE "
                      "a.Account = %3 AND u.IsDeleted = 0;\n"
                      "  IF caller IS NULL OR (admin = 0 AND global < 2 AND NOT (%4)) THEN %5 END "
                      "IF;\n"
                      "%6"
                      "END IF;\n")
                      .arg(text(64), text(128), ClientName,
                          variants.join(QStringLiteral(" AND ")),
                          refusal("No right to modify this project"),
                          stamps && kind != QLatin1String("DELETE")
                              ? QStringLiteral("  SET NEW.UpdatedBy = writer;\n")
                              : QString());
            const QString name = table + QStringLiteral("Rights")
                + kind.left(1) + kind.mid(1).toLower();
            if (!run(QStringLiteral("%1 TRIGGER %2 BEFORE %3 ON %4 FOR EACH ROW BEGIN\n%5END")
                         .arg(create, name, kind, table, body)))
                return false;
        }
    }
    return true;
}

bool ServerAccounts::keepAccount(const QUuid& userRecId, const QString& password)
{
    m_lastError.clear();
    if (userRecId.isNull()) {
        m_lastError = QStringLiteral("no user");
        return false;
    }
    QSqlQuery query(m_connection);
    query.prepare(QStringLiteral("CALL zrtKeepAccount(:userRecId, :password)"));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    query.bindValue(QStringLiteral(":password"),
        password.isEmpty() ? QVariant(QVariant::String) : QVariant(password));
    if (query.exec())
        return true;
    m_lastError = query.lastError().text();
    return false;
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

} // namespace domainRdbms
