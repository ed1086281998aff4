#include "serveraccounts.h"

#include "adminmodels.h"
#include "rdbmserror.h"
#include "records.h"
#include "schema2140.h"
#include "userrights.h"

#include <basic/filenumbers.h>
#include <basic/nesting.h>
#include <basic/platform.h>
#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <limits>

namespace domainRdbms {

namespace {

// Raised with each change of the procedures below: a database whose version differs gets them
// anew when a server login that may install them opens it.
constexpr int AccountsVersion = 13;

// Passwords checked by the login routines: from one address the first few wrong ones within
// the window at once, each further one a second later than the one before, up to the longest
// delay, so that an address has at most one wrong password checked every 10 s; from all
// addresses together, beyond the first few wrong ones of the window, at most one every 10 s
// too. The right password is taken when its try has its turn, at once while neither its
// address nor all together are beyond their free tries; nobody is refused for tries on an ID.
constexpr int FreeLoginFailures = 3;
constexpr int FreeLoginFailuresOfAll = 10;
constexpr int LoginFailureWindowSeconds = 600;
constexpr int LongestLoginDelaySeconds = 10;
// The row of all addresses together.
constexpr char AllAddresses[] = "*";
// How long a try waits for its turn at most, within the drivers' time limit of a statement: one
// whose turn is further off is refused unchecked.
constexpr int LoginQueueSeconds = 15;
// The refusal of a wrong try that waited for its turn, and of one whose turn was too far off.
constexpr char DelayedRefusal[] = "Wrong password, answered after a delay";
constexpr char UncheckedRefusal[] = "Not checked: too many wrong passwords, try again later";
// The refusal of a password shorter than the shortest an account takes.
constexpr char TooShortRefusal[] = "The password is too short";
// The limit of wrong passwords in a row after which older versions had the server block an
// account, for every account of the server and until its administrator unblocked it.
constexpr int OlderAccountFailureLimit = 10;

// The server's own check of the passwords every account is given, the user's change of his own
// included.
constexpr char PasswordCheckPlugin[] = "simple_password_check";

// Passwords of any length a user may type.
const QString PasswordText = QStringLiteral("TEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin");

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
// changes their permissions and deletes them through rights::UserLevelsProcedure. The triggers
// hold the rows to the rules.
const QString UserColumnsWrittenByAll
    = QStringLiteral("ID, PasswordHash, PasswordSalt, Details, Avatar, UpdatedOn, UpdatedBy");

// A level of 2 or more lets a user modify something: the link l of a role r that does.
const QString WritingRole = QStringLiteral(
    "l.IsDeleted = 0 AND r.IsDeleted = 0 AND (GREATEST(r.ProjectPermission, "
    "r.PropertyTypePermission, r.DefaultDomainPermission, r.DefaultModelPermission, "
    "r.DefaultPropertyPermission) >= 2 OR EXISTS (SELECT 1 FROM zrtPropertyPermission AS p WHERE "
    "p.RoleRecID = r.RecID AND p.ProjectVariantRecID = l.ProjectVariantRecID AND p.IsDeleted = 0 "
    "AND p.Permission >= 2))");
const QString RolesOf = QStringLiteral(
    "zrtLinkProjectUserRole AS l INNER JOIN zrtRole AS r ON r.RecID = l.RoleRecID");
// The links l of the user (RecID in SQL) or of a group he is a live member of.
QString linksOf(const QString& user)
{
    return QStringLiteral("(l.UserRecID = %1 OR l.UserRecID IN (SELECT g.GroupRecID FROM "
                          "zrtLinkUserGroup AS g WHERE g.UserRecID = %1 AND g.IsDeleted = 0))")
        .arg(user);
}

// Whether the user (RecID in SQL) holds a writing role, himself or through a group.
QString writingRolesOf(const QString& user)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 AND %3)")
        .arg(RolesOf, linksOf(user), WritingRole);
}

// Property type groups belong to a scope, as the types do.
const QStringList TypeGroupTables {
    QStringLiteral("zrtPropertyTypeGroup"), QStringLiteral("zrtLinkPropertyTypeGroup")};

// The account of a RecID in SQL, as accountName makes it.
const QString AccountOf
    = QStringLiteral("CONCAT('vu', LEFT(SHA1(CONCAT(DATABASE(), '/', %1)), 30))");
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

// What the readers' conditions need of a user u, kept beside his account a as his privileges
// are, by the procedure that keeps it: a view cannot read the table it shows, and a trigger of
// that table cannot write what the view reads.
const QString ReaderColumns = QStringLiteral(
    "a.ScopeRecID = u.ScopeRecID, a.IsAdmin = (u.IsAdmin <> 0 AND u.IsDeleted = 0), "
    "a.ReadsUsers = (IFNULL(u.GlobalUserPermission, 0) >= 1 AND u.IsDeleted = 0)");

// The caller's row: his RecID, scope, admin flag and global permissions, into the variables
// that CallerDeclarations declares.
QString callerStatement()
{
    return QStringLiteral(
        "SELECT u.RecID, u.ScopeRecID, u.IsAdmin, u.GlobalUserPermission, u.GlobalRolePermission, "
        "u.GlobalProjectPermission, u.GlobalPropertyTypePermission INTO caller, callerScope, "
        "callerAdmin, callerUsers, callerRoles, callerProjects, callerTypes FROM zrtAccount AS a "
        "INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID WHERE a.Account = %1 AND u.IsDeleted = "
        "0;")
        .arg(ClientName);
}

QString callerDeclarations()
{
    return QStringLiteral("DECLARE caller, callerScope %1 DEFAULT NULL;\n"
                          "DECLARE callerAdmin, callerUsers, callerRoles, callerProjects, "
                          "callerTypes INT DEFAULT 0;\n")
        .arg(text(64));
}

// Whether the caller (the variables of callerDeclarations) holds the global permission that
// the action needs.
QString callerHolds(const rights::Need& need)
{
    const char* variable = need.permission == rights::Permission::Project ? "callerProjects"
        : need.permission == rights::Permission::User                     ? "callerUsers"
        : need.permission == rights::Permission::Role                     ? "callerRoles"
                                                                          : "callerTypes";
    return QStringLiteral("%1 >= %2").arg(QLatin1String(variable)).arg(need.level);
}

// Whether the caller (the variables of callerDeclarations) may manage the user whose
// permission columns the pattern names (%1 the column): none of them above his own.
QString callerManages(const QString& target)
{
    QStringList within;
    for (const auto& column : {std::make_pair(rights::Permission::Project, "callerProjects"),
             std::make_pair(rights::Permission::User, "callerUsers"),
             std::make_pair(rights::Permission::Role, "callerRoles"),
             std::make_pair(rights::Permission::PropertyType, "callerTypes")})
        within << QStringLiteral("IFNULL(%1, 0) <= %2")
                      .arg(
                          target.arg(rights::columnOf(column.first)), QLatin1String(column.second));
    return QLatin1Char('(') + within.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// A trigger that holds the rows of a table to the caller's rights: a program account that is
// no administrator changes them only where the condition holds (it reads the variables of
// callerDeclarations), and then runs the further checks.
QString callerRule(const QString& name, const QString& event, const QString& table,
    const QString& allowed, const char* refused, const QString& furtherChecks = QString())
{
    return QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER TRIGGER %1 BEFORE %2 ON %3 "
                          "FOR EACH ROW BEGIN\n%4"
                          "IF %5 LIKE 'vu%' THEN\n"
                          "  %6\n"
                          "  IF caller IS NULL THEN %7 END IF;\n"
                          "  IF callerAdmin = 0 THEN\n"
                          "    IF NOT (%8) THEN %9 END IF;\n"
                          "    %10\n"
                          "  END IF;\n"
                          "END IF;\n"
                          "END")
        .arg(name, event, table, callerDeclarations(), ClientName, callerStatement(),
            refusal("Not a user of this database"), allowed, refusal(refused))
        .arg(furtherChecks);
}

// Whether the program account of the client may write in every variant the statement (column
// "variant") lists; one that lists none needs a right to write anywhere.
QString writesInAll(const QString& variants)
{
    return QStringLiteral(
        "(EXISTS (SELECT 1 FROM zrtWriteRight WHERE Account = %1) AND (EXISTS (SELECT 1 FROM "
        "zrtWriteRight WHERE Account = %1 AND ProjectVariantRecID = '*') OR NOT EXISTS (SELECT 1 "
        "FROM (%2) AS bound WHERE bound.variant NOT IN (SELECT ProjectVariantRecID FROM "
        "zrtWriteRight WHERE Account = %1))))")
        .arg(ClientName, variants);
}

// Whether the client's account may write the values of a type (SQL) in a variant (SQL): the
// level its roles give the type there, or else the one they give every type, at least 2.
QString writesValues(const QString& variant, const QString& type)
{
    const QString level = QStringLiteral(
        "(SELECT v.Level FROM zrtValueRight AS v WHERE v.Account = %1 AND v.ProjectVariantRecID "
        "= %2 AND v.PropertyTypeRecID = %3)");
    return QStringLiteral("COALESCE(%1, %2, %3, 0) >= 2")
        .arg(level.arg(ClientName, variant, type),
            level.arg(ClientName, variant, QStringLiteral("0")),
            level.arg(ClientName, QStringLiteral("'*'"), QStringLiteral("0")));
}

// The same for every row a statement writes, as conditions on the row's columns over sets that
// the server reads once per statement: values come by the million.
QString writesValuesOfRows()
{
    const QString rights
        = QStringLiteral("SELECT %2 FROM zrtValueRight WHERE Account = %1 AND %3").arg(ClientName);
    const QString pair = QStringLiteral("ProjectVariantRecID, PropertyTypeRecID");
    return QStringLiteral("(EXISTS (%1) OR (%2) IN (%3) OR (ProjectVariantRecID IN (%4) AND (%2) "
                          "NOT IN (%5)))")
        .arg(rights.arg(QStringLiteral("1"), QStringLiteral("ProjectVariantRecID = '*'")), pair,
            rights.arg(pair, QStringLiteral("PropertyTypeRecID <> 0 AND Level >= 2")),
            rights.arg(QStringLiteral("ProjectVariantRecID"),
                QStringLiteral("PropertyTypeRecID = 0 AND Level >= 2")),
            rights.arg(pair, QStringLiteral("PropertyTypeRecID <> 0")));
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

QString ServerAccounts::loginSettingsKey(const QString& databaseName)
{
    // A name may hold the settings' group separators.
    return QString::fromLatin1(QUrl::toPercentEncoding(databaseName));
}

bool ServerAccounts::hasLoginAccountPassword(const QString& databaseName)
{
    return !basic::readRegistryValue(
        QLatin1String(LoginSettingsGroup), loginSettingsKey(databaseName), QVariant())
                .toString()
                .isEmpty();
}

QString ServerAccounts::loginAccountPassword(const QString& databaseName)
{
    const QString set = basic::readRegistryValue(
        QLatin1String(LoginSettingsGroup), loginSettingsKey(databaseName), QVariant())
                            .toString();
    return set.isEmpty() ? QStringLiteral("login-") + loginAccountName(databaseName) : set;
}

bool ServerAccounts::keepLoginAccountPassword(bool installing)
{
    m_lastError.clear();
    if (!hasLoginAccountPassword(m_databaseName)) {
        if (!installing)
            return true;
        const QByteArray secret = QByteArray::number(QRandomGenerator::system()->generate64(), 36)
            + QByteArray::number(QRandomGenerator::system()->generate64(), 36)
            + QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        if (!basic::writePrivateRegistryValue(QLatin1String(LoginSettingsGroup),
                loginSettingsKey(m_databaseName), QString::fromLatin1(secret))) {
            m_lastError = QStringLiteral("the settings could not be written");
            return false;
        }
    }
    const QString login = literal(loginAccountName(m_databaseName)) + QStringLiteral("@'%'");
    return run(QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY %2")
                   .arg(login, literal(loginAccountPassword(m_databaseName))))
        && run(QStringLiteral("ALTER USER %1 IDENTIFIED BY %2")
                   .arg(login, literal(loginAccountPassword(m_databaseName))));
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
    if (db::isConnectionLost(query))
        return Unreachable;
    return code == QLatin1String("1305") || code == QLatin1String("1370") ? NotInstalled
                                                                          : LookupFailed;
}

ServerAccounts::Finish ServerAccounts::finishPendingAccount(QSqlDatabase connection,
    const QString& userId, const QString& password, const QString& newPassword)
{
    QSqlQuery query(connection);
    query.prepare(QStringLiteral("CALL zrtFinishPendingAccount(:id, :password, :newPassword)"));
    query.bindValue(QStringLiteral(":id"), userId);
    query.bindValue(QStringLiteral(":password"), password);
    query.bindValue(QStringLiteral(":newPassword"),
        newPassword.isNull() ? QVariant(QVariant::String) : QVariant(newPassword));
    if (query.exec())
        return Finished;
    const QString refused = query.lastError().text();
    if (refused.contains(QLatin1String(TooShortRefusal)))
        return TooShort;
    return refused.contains(QLatin1String(DelayedRefusal))
            || refused.contains(QLatin1String(UncheckedRefusal))
        ? Delayed
        : Refused;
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
        && basic::plainInteger(query.value(0)) == AccountsVersion;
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
    // A table whose rows are held to the reader is reached through its view only.
    const auto viewOf = [&](const QString& table) {
        for (const rights::RowView& view : rights::rowViews()) {
            if (table == QLatin1String(view.table))
                return database + QLatin1Char('.') + QLatin1String(view.view);
        }
        return database + QLatin1Char('.') + table;
    };
    QString statements;
    for (const QString& table : Schema_2_1_4_0::tableNames()) {
        if (table == QLatin1String("zrtUser") || table == QLatin1String("zrtUserSession"))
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
        const QString object = viewOf(table);
        if (table == QLatin1String(rights::RoleLinkTable)) {
            // Read through its view, given and taken through the procedures.
            statements += grant(QStringLiteral("'SELECT'"), object);
            statements += QStringLiteral("IF links THEN\n");
            for (const char* procedure : {"zrtSetRoleLink", "zrtTakeRoleLinks"})
                statements += grant(QStringLiteral("'EXECUTE'"),
                    QStringLiteral("PROCEDURE %1.%2").arg(database, QLatin1String(procedure)));
            statements += QStringLiteral("END IF;\n");
            continue;
        }
        if (table == QLatin1String("zrtProperty")) {
            statements
                += grant(QStringLiteral("IF(writer, 'SELECT, UPDATE, DELETE', 'SELECT')"), object);
            statements += QStringLiteral("IF writer THEN\n")
                + grant(QStringLiteral("'INSERT'"),
                    database + QLatin1Char('.') + QLatin1String(NewValuesView))
                + QStringLiteral("END IF;\n");
            continue;
        }
        statements += writes.isEmpty()
            ? grant(QStringLiteral("'SELECT'"), object)
            : grant(QStringLiteral("IF(%1, 'SELECT, INSERT, UPDATE, DELETE', 'SELECT')")
                        .arg(writes.join(QStringLiteral(" OR "))),
                object);
    }
    const QString user = viewOf(QStringLiteral("zrtUser"));
    statements += grant(literal(QStringLiteral("SELECT (%1)").arg(UserColumnsReadByAll)), user);
    statements += QStringLiteral("IF creator THEN\n") + grant(QStringLiteral("'INSERT'"), user)
        + QStringLiteral("END IF;\n");
    statements += grant(literal(QStringLiteral("UPDATE (%1)").arg(UserColumnsWrittenByAll)), user);
    // Everybody who logs in writes his own sessions; nobody removes them.
    statements += grant(
        QStringLiteral("'SELECT, INSERT, UPDATE'"), viewOf(QStringLiteral("zrtUserSession")));
    // The grant of the running procedure counts as a call of it.
    statements += QStringLiteral("SET max_sp_recursion_depth = 1;\n")
        + grant(QStringLiteral("'EXECUTE'"),
            QStringLiteral("PROCEDURE ") + database + QStringLiteral(".zrtKeepAccount"))
        + QStringLiteral("SET max_sp_recursion_depth = depth;\n");
    // Who changes roles keeps the accounts of their holders.
    statements += QStringLiteral("IF roleWriter THEN\n")
        + grant(QStringLiteral("'EXECUTE'"),
            QStringLiteral("PROCEDURE ") + database + QStringLiteral(".zrtKeepAccountsOfRole"))
        + QStringLiteral("END IF;\n");
    // Who manages users asks whom he manages, as the server holds it, and changes their levels
    // through the procedure that keeps their accounts.
    statements += QStringLiteral("IF manager THEN\n")
        + grant(QStringLiteral("'EXECUTE'"),
            QStringLiteral("FUNCTION ") + database + QStringLiteral(".zrtCallerManages"))
        + grant(QStringLiteral("'EXECUTE'"),
            QStringLiteral("PROCEDURE ") + database + QStringLiteral(".")
                + QLatin1String(rights::UserLevelsProcedure))
        + QStringLiteral("END IF;\n");
    // Who creates projects asks whether an ID is taken, also by a project he cannot see.
    statements += QStringLiteral("IF project >= %1 THEN\n").arg(rights::CreateProjects.level)
        + grant(QStringLiteral("'EXECUTE'"),
            QStringLiteral("FUNCTION ") + database + QStringLiteral(".zrtClientProjectIdTaken"))
        + QStringLiteral("END IF;\n");
    return statements;
}

QString ServerAccounts::keepAccountProcedure() const
{
    // The target's levels, read into the variables of the procedure.
    const auto targetHolds = [](const rights::Need& need) {
        const char* variable = need.permission == rights::Permission::Project ? "project"
            : need.permission == rights::Permission::User                     ? "users"
            : need.permission == rights::Permission::Role                     ? "roles"
                                                                              : "types";
        return QStringLiteral("%1 >= %2").arg(QLatin1String(variable)).arg(need.level);
    };
    const QString database = db::quoteIdentifier(m_databaseName, db::ConnectionData::DbTypeMySql);
    // A user keeps his own account; who may modify users those of his scope.
    const QString callerChecks
        = QStringLiteral(
            "IF caller IS NULL THEN %1 END IF;\n"
            "  IF caller <> target AND NOT EXISTS (SELECT 1 FROM zrtUser AS c, zrtUser AS t WHERE "
            "c.RecID = caller AND t.RecID = target AND (c.IsAdmin = 1 OR (%3 AND t.ScopeRecID <=> "
            "c.ScopeRecID))) THEN %2 END IF;")
              .arg(refusal("Not a user of this database"), refusal("No right to modify this user"),
                  rights::sqlHolds(rights::ModifyUsers, QStringLiteral("c.%1")));
    QString procedure = QStringLiteral(
        "CREATE OR REPLACE DEFINER = CURRENT_USER PROCEDURE zrtKeepAccount(target %1, "
        "newPassword %2) MODIFIES SQL DATA SQL SECURITY DEFINER BEGIN\n"
        "DECLARE caller %1 DEFAULT zrtCaller();\n"
        "DECLARE name VARCHAR(32) DEFAULT %3;\n"
        "DECLARE acc VARCHAR(64) DEFAULT CONCAT(QUOTE(name), '@''%''');\n"
        "DECLARE given %2 DEFAULT newPassword;\n"
        "DECLARE live, admin, project, users, roles, types, known INT DEFAULT 0;\n"
        "DECLARE writer, links, roleWriter, manager, creator BOOLEAN DEFAULT FALSE;\n"
        "DECLARE granted VARCHAR(16) DEFAULT NULL;\n"
        "DECLARE depth INT DEFAULT @@max_sp_recursion_depth;\n"
        "IF CHAR_LENGTH(newPassword) < {shortest} THEN {tooShort} END IF;\n"
        "IF %4 LIKE 'vu%' THEN\n"
        "  %5\n"
        "  IF newPassword IS NOT NULL AND caller <> target AND NOT zrtManages(caller, target) "
        "THEN %6 END IF;\n"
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
        // next login gives it his: of every kind of character, as the server's password check
        // may demand.
        "  IF given IS NULL AND known = 0 THEN SET given = CONCAT('Aa1-', HEX(RANDOM_BYTES(32))); "
        "END IF;\n"
        "  EXECUTE IMMEDIATE CONCAT('CREATE USER IF NOT EXISTS ', acc, ' IDENTIFIED BY ', "
        "QUOTE(IFNULL(given, CONCAT('Aa1-', HEX(RANDOM_BYTES(32))))));\n"
        "  IF given IS NOT NULL THEN EXECUTE IMMEDIATE CONCAT('ALTER USER ', acc, ' "
        "IDENTIFIED BY ', QUOTE(given)); END IF;\n"
        "  INSERT INTO zrtAccount (Account, UserRecID, Pending) VALUES (name, target, "
        "newPassword IS NULL) ON DUPLICATE KEY UPDATE Pending = IF(newPassword IS NULL, "
        "Pending, 0);\n"
        "  UPDATE zrtAccount AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID SET {reader} "
        "WHERE a.UserRecID = target;\n"
        "  SET writer = {creatorOfProjects} OR {modifierOfTypes} OR %8;\n"
        "  SET roleWriter = {creatorOfRoles} OR {modifierOfUsers} OR {deleterOfProjects};\n"
        "  SET links = {modifierOfUsers} OR {creatorOfProjects};\n"
        "  SET manager = {modifierOfUsers};\n"
        "  SET creator = {creatorOfUsers};\n"
        "  SET granted = IF(admin <> 0, 'admin', CONCAT_WS(',', writer, roleWriter, "
        "links, manager, creator));\n"
        // A change that leaves the privileges as they are given spares their statements.
        "  IF known = 0 OR NOT granted <=> (SELECT Privileges FROM zrtAccount WHERE "
        "UserRecID = target) THEN\n"
        "  EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', acc);\n"
        "  IF admin <> 0 THEN\n"
        "    EXECUTE IMMEDIATE CONCAT('GRANT ALL PRIVILEGES ON ', %7, ' TO ', acc);\n"
        "  ELSE\n"
        "%9"
        "  END IF;\n"
        "  UPDATE zrtAccount SET Privileges = granted WHERE UserRecID = target;\n"
        "  END IF;\n"
        "END IF;\n"
        "END");
    // The levels come from the one statement of rights, before the texts that hold names.
    const std::pair<const char*, QString> derived[] {
        {"{shortest}", QString::number(ServerAccounts::MinimumPasswordLength)},
        {"{tooShort}", refusal(TooShortRefusal)}, {"{reader}", ReaderColumns},
        {"{creatorOfProjects}", targetHolds(rights::CreateProjects)},
        {"{modifierOfTypes}", targetHolds(rights::ModifyPropertyTypes)},
        {"{creatorOfRoles}", targetHolds(rights::CreateRoles)},
        {"{modifierOfUsers}", targetHolds(rights::ModifyUsers)},
        {"{deleterOfProjects}", targetHolds(rights::DeleteProjects)},
        {"{creatorOfUsers}", targetHolds(rights::CreateUsers)}};
    for (const auto& token : derived)
        procedure.replace(QLatin1String(token.first), token.second);
    return procedure.arg(text(64), PasswordText, AccountOf.arg(QStringLiteral("target")),
        ClientName, callerChecks, refusal("No right to modify this user"),
        literal(database + QStringLiteral(".*")), writingRolesOf(QStringLiteral("target")),
        grantStatements());
}

bool ServerAccounts::install()
{
    m_lastError.clear();
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    const QString raised = QStringLiteral("(NEW.%1 <> OLD.%1 AND NEW.%1 > %2)");
    const QStringList statements {
        QStringLiteral("CREATE TABLE IF NOT EXISTS zrtAccount (Account VARCHAR(32) CHARACTER "
                       "SET ascii PRIMARY KEY, UserRecID %1 NOT NULL UNIQUE, Pending TINYINT "
                       "NOT NULL DEFAULT 0)")
            .arg(text(64)),
        // What the account was last given; NULL until its privileges are given anew.
        QStringLiteral("ALTER TABLE zrtAccount ADD COLUMN IF NOT EXISTS Privileges VARCHAR(16) "
                       "CHARACTER SET ascii NULL"),
        QStringLiteral("UPDATE zrtAccount SET Privileges = NULL"),
        // The previous round's routines, which ran with the rights of an administrator.
        QStringLiteral("DROP FUNCTION IF EXISTS zrtPasswordSalt"),
        QStringLiteral("DROP TRIGGER IF EXISTS zrtUserOwnRow"),
        QStringLiteral("%1 FUNCTION zrtAccountsVersion() RETURNS INT DETERMINISTIC RETURN %2")
            .arg(create)
            .arg(AccountsVersion),
        QStringLiteral("%1 FUNCTION zrtCaller() RETURNS %2 READS SQL DATA SQL SECURITY DEFINER "
                       "RETURN (SELECT UserRecID FROM zrtAccount WHERE Account = %3)")
            .arg(create, text(64), ClientName),
        // A secret of the database's own, for the stand-ins of unknown users.
        QStringLiteral("CREATE TABLE IF NOT EXISTS zrtLoginSecret (Secret VARCHAR(64) CHARACTER "
                       "SET ascii NOT NULL)"),
        QStringLiteral("INSERT INTO zrtLoginSecret (Secret) SELECT HEX(RANDOM_BYTES(32)) FROM "
                       "DUAL WHERE NOT EXISTS (SELECT 1 FROM zrtLoginSecret)"),
        QStringLiteral("DROP FUNCTION IF EXISTS zrtPendingSalt"),
        // The password's digest as the program stores it (iterated; older rows the single
        // round), computed by the server from the typed password.
        QStringLiteral(
            "%1 FUNCTION zrtPasswordMatches(password %2, digest %3, salt %3) RETURNS BOOLEAN NO "
            "SQL SQL SECURITY DEFINER BEGIN\n"
            "DECLARE tail LONGBLOB DEFAULT CONCAT(CAST(IFNULL(password, '') AS BINARY), "
            "CAST(IFNULL(salt, '') AS BINARY));\n"
            "DECLARE round VARBINARY(20) DEFAULT '';\n"
            "DECLARE i INT DEFAULT 0;\n"
            "WHILE i < %4 DO SET round = UNHEX(SHA1(CONCAT(round, tail))); SET i = i + 1; END "
            "WHILE;\n"
            "RETURN IFNULL(password, '') <> '' AND IFNULL(salt, '') <> '' AND LENGTH(digest) = "
            "40 AND (BINARY LOWER(HEX(round)) = BINARY digest OR BINARY SHA1(CONCAT(CAST(salt AS "
            "BINARY), SHA1(password))) = BINARY digest);\n"
            "END")
            .arg(create, PasswordText, text(128))
            .arg(UserData::PasswordRounds),
        // Known or not, an ID gives a RecID: a live user's own, for any other a stand-in that
        // stays the same and whose account does not exist.
        QStringLiteral(
            "%1 FUNCTION zrtLoginUser(userId %2) RETURNS %3 READS SQL DATA SQL SECURITY DEFINER "
            "BEGIN\n"
            "DECLARE found %3 DEFAULT (SELECT RecID FROM zrtUser WHERE ID = userId AND IsGroup = "
            "0 AND IsDeleted = 0 LIMIT 1);\n"
            "DECLARE h CHAR(64) DEFAULT UPPER(SHA2(CONCAT((SELECT MIN(Secret) FROM "
            "zrtLoginSecret), '/', IFNULL(userId, '')), 256));\n"
            "RETURN IFNULL(found, CONCAT_WS('-', SUBSTRING(h, 1, 8), SUBSTRING(h, 9, 4), "
            "CONCAT('4', SUBSTRING(h, 14, 3)), CONCAT(ELT(CONV(SUBSTRING(h, 17, 1), 16, 10) % "
            "4 + 1, '8', '9', 'A', 'B'), SUBSTRING(h, 18, 3)), SUBSTRING(h, 21, 12)));\n"
            "END")
            .arg(create, text(128), text(64)),
        keepAccountProcedure(),
        // Column privileges cannot tell rows apart.
        QStringLiteral("%1 TRIGGER zrtUserRules BEFORE UPDATE ON zrtUser FOR EACH ROW BEGIN\n"
                       "%2"
                       "IF %3 LIKE 'vu%' THEN\n"
                       "  %4\n"
                       "  IF caller IS NULL THEN %5 END IF;\n"
                       "  IF callerAdmin = 0 THEN\n"
                       "    IF OLD.IsAdmin <> 0 OR NEW.IsAdmin <> OLD.IsAdmin THEN %6 END IF;\n"
                       "    IF caller <> OLD.RecID AND (NOT (%13) OR NOT OLD.ScopeRecID <=> "
                       "callerScope) THEN %7 END IF;\n"
                       "    IF NEW.IsDeleted <> OLD.IsDeleted AND (NOT (%14) OR caller = "
                       "OLD.RecID) THEN %7 END IF;\n"
                       "    IF caller <> OLD.RecID AND NOT %15 THEN %12 END IF;\n"
                       "    IF %8 OR %9 OR %10 OR %11 THEN %12 END IF;\n"
                       "  END IF;\n"
                       "END IF;\n"
                       "END")
            .arg(create, callerDeclarations(), ClientName, callerStatement(),
                refusal("Not a user of this database"),
                refusal("Only an administrator changes an administrator"),
                refusal("Only the own user row"),
                raised.arg(QStringLiteral("GlobalUserPermission"), QStringLiteral("callerUsers")),
                raised.arg(QStringLiteral("GlobalRolePermission"), QStringLiteral("callerRoles")))
            .arg(raised.arg(
                     QStringLiteral("GlobalProjectPermission"), QStringLiteral("callerProjects")),
                raised.arg(
                    QStringLiteral("GlobalPropertyTypePermission"), QStringLiteral("callerTypes")),
                refusal("No right above the own"), callerHolds(rights::ModifyUsers),
                callerHolds(rights::DeleteUsers), QStringLiteral("zrtManages(caller, OLD.RecID)")),
        // Who may create users makes them in his scope, none an administrator nor above his
        // own rights; a group has none.
        QStringLiteral("%1 TRIGGER zrtUserRulesInsert BEFORE INSERT ON zrtUser FOR EACH ROW "
                       "BEGIN\n"
                       "%2"
                       "IF %3 LIKE 'vu%' THEN\n"
                       "  %4\n"
                       "  IF caller IS NULL THEN %5 END IF;\n"
                       "  IF callerAdmin = 0 AND NOT (%6 AND NEW.ScopeRecID <=> callerScope AND "
                       "NEW.IsAdmin = 0 AND NEW.IsDeleted = 0 AND %7) THEN %8 END IF;\n"
                       "END IF;\n"
                       "END")
            .arg(create, callerDeclarations(), ClientName, callerStatement(),
                refusal("Not a user of this database"), callerHolds(rights::CreateUsers),
                callerManages(QStringLiteral("NEW.%1")), refusal("No right to create this user")),
    };
    for (const QString& statement : statements) {
        if (!run(statement))
            return false;
    }
    if (!createPendingFinish())
        return false;
    if (!createManagerReach() || !createRowViews() || !createWriteRights() || !createVariantRules()
        || !createRoleLinkRules() || !createProjectRules() || !createRoleRules()
        || !createObjectRules() || !createStampRules())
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
                         QLatin1String(event), callerDeclarations(), ClientName, callerStatement(),
                         own, refusal("Only the own sessions"))))
            return false;
    }
    // The login account, and every user's account as his rows hold him.
    const QString login = literal(loginAccountName(m_databaseName)) + QStringLiteral("@'%'");
    const QString database = db::quoteIdentifier(m_databaseName, db::ConnectionData::DbTypeMySql);
    if (!keepLoginAccountPassword(true)
        || !run(QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + login))
        return false;
    for (const char* routine :
        {"FUNCTION %1.zrtLoginUser", "PROCEDURE %1.zrtFinishPendingAccount"}) {
        if (!run(QStringLiteral("GRANT EXECUTE ON %1 TO %2")
                     .arg(QLatin1String(routine).arg(database), login)))
            return false;
    }
    // Older versions had the server block an account after a few wrong passwords: anybody
    // could so keep any user out, and tell known accounts from unknown ones. The server's own
    // default, no limit, comes back, and the accounts it blocked are free again.
    QSqlQuery limit(m_connection);
    if (limit.exec(QStringLiteral("SELECT @@GLOBAL.max_password_errors")) && limit.next()
        && basic::plainUnsignedLong(limit.value(0)) == quint64(OlderAccountFailureLimit)) {
        limit.finish();
        if (!limit.exec(QStringLiteral("SET GLOBAL max_password_errors = DEFAULT"))
            || !limit.exec(QStringLiteral("FLUSH PRIVILEGES")))
            m_lastError = limit.lastError().text();
    }
    limit.finish();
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
    m_lastError.clear();
    if (!holdPasswordFloor())
        m_lastError
            = QStringLiteral("the server checks no length of passwords itself: ") + m_lastError;
    return true;
}

bool ServerAccounts::createPendingFinish()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    // The tries of the login routines by the address they came from, and of all addresses
    // together in the row of AllAddresses: the wrong ones within the window and when the last
    // try had its turn to be checked.
    const QStringList statements {QStringLiteral("DROP TABLE IF EXISTS zrtLoginFailure"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS zrtLoginDelay (Address VARCHAR(255) CHARACTER "
                       "SET ascii PRIMARY KEY, Failures INT NOT NULL, LastFailure DATETIME NOT "
                       "NULL)"),
        QStringLiteral(
            "ALTER TABLE zrtLoginDelay ADD COLUMN IF NOT EXISTS LastTurn DATETIME(6) NULL"),
        // A pending account takes the typed password when the server finds it matches the
        // stored digest; where that password is shorter than an account takes, the new one
        // given with it. Every try waits for its turn before its password is checked, so that
        // neither more connections nor more addresses check more passwords: the turns of an
        // address follow one another by a second more with each wrong try beyond the free
        // ones of the window, up to the longest delay, and beyond the free wrong tries of all
        // addresses together the turns of all are that longest delay apart. A try whose turn
        // is further off than the queue is refused unchecked. The right password is taken
        // when its turn comes: at once from an address and a database below their free tries.
        // A refusal counts against the address and against all, never against an ID, and the
        // digest is computed alike for unknown, known, removed and pending IDs.
        QStringLiteral(
            "%1 PROCEDURE zrtFinishPendingAccount(typedId %2, typedPassword %3, newPassword %3) "
            "MODIFIES SQL DATA SQL SECURITY DEFINER BEGIN\n"
            "DECLARE target %4 DEFAULT NULL;\n"
            "DECLARE digest, salt %2 DEFAULT NULL;\n"
            "DECLARE given %3 DEFAULT IFNULL(newPassword, typedPassword);\n"
            "DECLARE fromAddress VARCHAR(255) CHARACTER SET ascii DEFAULT SUBSTRING_INDEX(USER(), "
            "'@', -1);\n"
            "DECLARE queueLock VARCHAR(64) DEFAULT CONCAT('zrtLogin/', SHA1(DATABASE()));\n"
            "DECLARE addressFailures, allFailures INT DEFAULT 0;\n"
            "DECLARE turn DATETIME(6) DEFAULT NOW(6);\n"
            "DECLARE waited, matched BOOLEAN DEFAULT FALSE;\n"
            "IF newPassword IS NOT NULL AND CHAR_LENGTH(newPassword) < {shortest} THEN {tooShort} "
            "END IF;\n"
            "IF IFNULL(GET_LOCK(queueLock, {queue}), 0) <> 1 THEN {unchecked} END IF;\n"
            "DELETE FROM zrtLoginDelay WHERE LastFailure < NOW() - INTERVAL {window} SECOND AND "
            "IFNULL(LastTurn, 0) < NOW(6);\n"
            "SET addressFailures = IFNULL((SELECT Failures FROM zrtLoginDelay WHERE Address = "
            "fromAddress), 0);\n"
            "SET allFailures = IFNULL((SELECT Failures FROM zrtLoginDelay WHERE Address = "
            "{all}), 0);\n"
            "SET turn = GREATEST(NOW(6), IFNULL((SELECT LastTurn + INTERVAL LEAST(GREATEST("
            "addressFailures - {free} + 1, 0), {longest}) SECOND FROM zrtLoginDelay WHERE Address "
            "= "
            "fromAddress), NOW(6)), IFNULL((SELECT LastTurn + INTERVAL {longest} SECOND FROM "
            "zrtLoginDelay WHERE Address = {all} AND allFailures >= {allFree}), NOW(6)));\n"
            "IF turn > NOW(6) + INTERVAL {queue} SECOND THEN DO RELEASE_LOCK(queueLock); "
            "{unchecked} "
            "END IF;\n"
            // The try counts as wrong from here on, so that those queued meanwhile wait the
            // longer; a right password takes it back.
            "INSERT INTO zrtLoginDelay (Address, Failures, LastFailure, LastTurn) VALUES "
            "(fromAddress, 1, NOW(), turn), ({all}, 1, NOW(), turn) ON DUPLICATE KEY UPDATE "
            "Failures = IF(LastFailure > NOW() - INTERVAL {window} SECOND, Failures + 1, 1), "
            "LastFailure = NOW(), LastTurn = GREATEST(IFNULL(LastTurn, 0), VALUES(LastTurn));\n"
            "DO RELEASE_LOCK(queueLock);\n"
            "IF turn > NOW(6) THEN\n"
            "  SET waited = TRUE;\n"
            "  DO SLEEP(TIMESTAMPDIFF(MICROSECOND, NOW(6), turn) / 1000000);\n"
            "END IF;\n"
            "SELECT u.RecID, u.PasswordHash, u.PasswordSalt INTO target, digest, salt FROM "
            "zrtUser AS u INNER JOIN zrtAccount AS a ON a.UserRecID = u.RecID WHERE u.ID = "
            "typedId AND u.IsGroup = 0 AND u.IsDeleted = 0 AND a.Pending = 1 LIMIT 1;\n"
            "SET matched = zrtPasswordMatches(typedPassword, IFNULL(digest, ''), IFNULL(salt, "
            "(SELECT MIN(Secret) FROM zrtLoginSecret)));\n"
            "IF target IS NULL OR NOT matched THEN\n"
            "  IF waited THEN {delayed} END IF;\n"
            "  {wrong}\n"
            "END IF;\n"
            "UPDATE zrtLoginDelay SET Failures = GREATEST(Failures - 1, 0) WHERE Address IN "
            "(fromAddress, {all});\n"
            "IF CHAR_LENGTH(given) < {shortest} THEN {tooShort} END IF;\n"
            "EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(%5), '@''%'' IDENTIFIED BY ', "
            "QUOTE(given));\n"
            "UPDATE zrtAccount SET Pending = 0 WHERE UserRecID = target;\n"
            "END")
            .arg(create, text(128), PasswordText, text(64),
                AccountOf.arg(QStringLiteral("target")))};
    const std::pair<const char*, QString> derived[] {
        {"{shortest}", QString::number(MinimumPasswordLength)},
        {"{tooShort}", refusal(TooShortRefusal)}, {"{delayed}", refusal(DelayedRefusal)},
        {"{unchecked}", refusal(UncheckedRefusal)}, {"{wrong}", refusal("Wrong password")},
        {"{queue}", QString::number(LoginQueueSeconds)},
        {"{window}", QString::number(LoginFailureWindowSeconds)},
        {"{free}", QString::number(FreeLoginFailures)},
        {"{allFree}", QString::number(FreeLoginFailuresOfAll)},
        {"{longest}", QString::number(LongestLoginDelaySeconds)},
        {"{all}", literal(QLatin1String(AllAddresses))}};
    for (QString statement : statements) {
        for (const auto& token : derived)
            statement.replace(QLatin1String(token.first), token.second);
        if (!run(statement))
            return false;
    }
    return true;
}

bool ServerAccounts::holdPasswordFloor()
{
    QSqlQuery plugin(m_connection);
    const auto status = [&plugin]() {
        return plugin.exec(QStringLiteral("SELECT PLUGIN_STATUS FROM information_schema.PLUGINS "
                                          "WHERE PLUGIN_NAME = %1")
                               .arg(literal(QLatin1String(PasswordCheckPlugin))))
                && plugin.next()
            ? plugin.value(0).toString()
            : QString();
    };
    if (status().isEmpty()) {
        // Loaded here, its other demands are the program's: the length alone.
        if (!plugin.exec(QStringLiteral("INSTALL SONAME %1")
                             .arg(literal(QLatin1String(PasswordCheckPlugin))))) {
            m_lastError = plugin.lastError().text();
            return false;
        }
        for (const char* demand : {"digits", "letters_same_case", "other_characters"}) {
            if (!plugin.exec(QStringLiteral("SET GLOBAL %1_%2 = 0")
                                 .arg(QLatin1String(PasswordCheckPlugin), QLatin1String(demand)))) {
                m_lastError = plugin.lastError().text();
                return false;
            }
        }
    }
    if (status() != QLatin1String("ACTIVE"))
        return false;
    const QString shortest
        = QStringLiteral("@@GLOBAL.%1_minimal_length").arg(QLatin1String(PasswordCheckPlugin));
    if (plugin.exec(QStringLiteral("SELECT ") + shortest) && plugin.next()
        && basic::plainInteger(plugin.value(0)) >= MinimumPasswordLength)
        return true;
    if (!plugin.exec(QStringLiteral("SET %1 = %2").arg(shortest).arg(MinimumPasswordLength))) {
        m_lastError = plugin.lastError().text();
        return false;
    }
    return true;
}

bool ServerAccounts::createManagerReach()
{
    // Whether the manager may act on the target user: the one statement of rights.
    return run(
        QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER FUNCTION zrtManages(manager "
                       "%1, target %1) RETURNS BOOLEAN READS SQL DATA SQL SECURITY DEFINER "
                       "RETURN %2")
            .arg(text(64),
                rights::sqlMayManage(QStringLiteral("manager"), QStringLiteral("target"))));
}

bool ServerAccounts::createRowViews()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    QStringList statements {
        QStringLiteral("ALTER TABLE zrtAccount ADD COLUMN IF NOT EXISTS ScopeRecID %1 NULL, ADD "
                       "COLUMN IF NOT EXISTS IsAdmin TINYINT NOT NULL DEFAULT 0, ADD COLUMN IF "
                       "NOT EXISTS ReadsUsers TINYINT NOT NULL DEFAULT 0")
            .arg(text(64)),
        QStringLiteral("UPDATE zrtAccount AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID "
                       "SET %1")
            .arg(ReaderColumns),
        QStringLiteral("DROP FUNCTION IF EXISTS zrtCallerReadsUser"),
        // The caller's own account.
        QStringLiteral("%1 SQL SECURITY DEFINER VIEW zrtCallerAccount AS SELECT * FROM zrtAccount "
                       "WHERE Account = %2")
            .arg(create, ClientName),
        // The caller's live row, his global levels read where they are kept.
        QStringLiteral("%1 SQL SECURITY DEFINER VIEW zrtCallerUser AS SELECT u.* FROM zrtUser AS u "
                       "INNER JOIN zrtCallerAccount AS a ON a.UserRecID = u.RecID WHERE "
                       "u.IsDeleted = 0")
            .arg(create),
        // The variants where the caller holds a live role, himself or through a group.
        QStringLiteral("%1 SQL SECURITY DEFINER VIEW zrtCallerVariants AS SELECT "
                       "l.ProjectVariantRecID AS variant FROM %2 INNER JOIN zrtCallerAccount AS a "
                       "WHERE l.IsDeleted = 0 AND r.IsDeleted = 0 AND %3")
            .arg(create, RolesOf, linksOf(QStringLiteral("a.UserRecID"))),
    };
    // Whether a live variant of the scope holds a client project ID: new projects take IDs that
    // no other holds, also where the caller cannot see it. Others than administrators ask
    // about their own scope only.
    statements << QStringLiteral(
        "%1 FUNCTION zrtClientProjectIdTaken(projectId %2, scope %3) RETURNS BOOLEAN READS SQL "
        "DATA SQL SECURITY DEFINER RETURN EXISTS (SELECT 1 FROM zrtProjectVariant AS v INNER JOIN "
        "zrtProject AS p ON p.RecID = v.ProjectRecID WHERE v.ClientProjectID = projectId AND "
        "v.IsDeleted = 0 AND p.ScopeRecID <=> scope AND EXISTS (SELECT 1 FROM zrtCallerAccount "
        "WHERE IsAdmin <> 0 OR ScopeRecID <=> scope))")
                      .arg(create, text(255), text(64));
    for (const rights::RowView& view : rights::rowViews())
        statements << QStringLiteral("%1 SQL SECURITY DEFINER VIEW %2 AS SELECT * FROM %3 WHERE "
                                     "%4%5")
                          .arg(create, QLatin1String(view.view), QLatin1String(view.table),
                              QLatin1String(view.rows),
                              view.written ? QStringLiteral(" WITH CHECK OPTION") : QString());
    for (const QString& statement : qAsConst(statements)) {
        if (!run(statement))
            return false;
    }
    return true;
}

bool ServerAccounts::createWriteRights()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    // The users whose rights a change of the given user (or group) or role touches; '*' for
    // every user.
    const QString touched = QStringLiteral(
        "(byUser = '*' OR %1 = byUser OR %1 IN (SELECT m.UserRecID FROM zrtLinkUserGroup AS m "
        "WHERE m.GroupRecID = byUser) OR EXISTS (SELECT 1 FROM zrtLinkProjectUserRole AS h "
        "WHERE h.RoleRecID = byRole AND (h.UserRecID = %1 OR h.UserRecID IN (SELECT m.GroupRecID "
        "FROM zrtLinkUserGroup AS m WHERE m.UserRecID = %1))))");
    // The variants where a touched user holds a writing role, directly or through a live
    // membership of a group.
    const QString roleRows = QStringLiteral(
        "SELECT a.Account, l.ProjectVariantRecID, u.RecID, u.ID FROM zrtAccount "
        "AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID INNER JOIN %1 ON %2 "
        "WHERE u.IsDeleted = 0 AND u.IsGroup = 0 AND %3 AND %4")
                                 .arg(RolesOf, linksOf(QStringLiteral("u.RecID")), WritingRole,
                                     touched.arg(QStringLiteral("u.RecID")));
    // Who may write everywhere, as touched: administrators only, as a global permission gives
    // no right in a variant.
    const QString everywhereRows = QStringLiteral(
        "SELECT a.Account AS Account, '*' AS ProjectVariantRecID, u.RecID AS UserRecID, u.ID AS "
        "UserID FROM zrtAccount AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID WHERE "
        "u.IsDeleted = 0 AND u.IsGroup = 0 AND u.IsAdmin <> 0 AND %1")
                                       .arg(touched.arg(QStringLiteral("u.RecID")));
    // The levels of the values a touched user may write per variant: of every type (type 0),
    // the highest default of his roles there; of a type that his roles there name, the highest
    // they give it; in every variant ('*'), an administrator's.
    const QString holder = QStringLiteral(
        "FROM zrtAccount AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID INNER JOIN %1 ON "
        "%2 %3 WHERE u.IsDeleted = 0 AND u.IsGroup = 0 AND l.IsDeleted = 0 AND r.IsDeleted = 0 "
        "AND %4")
                               .arg(RolesOf, linksOf(QStringLiteral("u.RecID")));
    const QString valueRows
        = QStringLiteral("SELECT a.Account, l.ProjectVariantRecID, 0, "
                         "MAX(r.DefaultPropertyPermission), u.RecID %1 GROUP BY a.Account, "
                         "l.ProjectVariantRecID, u.RecID UNION ALL SELECT a.Account, "
                         "l.ProjectVariantRecID, p.PropertyTypeRecID, MAX(p.Permission), u.RecID "
                         "%2 GROUP BY a.Account, l.ProjectVariantRecID, p.PropertyTypeRecID, "
                         "u.RecID UNION ALL SELECT a.Account, '*', 0, 4, u.RecID FROM zrtAccount "
                         "AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID WHERE "
                         "u.IsDeleted = 0 AND u.IsGroup = 0 AND u.IsAdmin <> 0 AND %3")
              .arg(QString(holder).arg(QString(), touched.arg(QStringLiteral("u.RecID"))),
                  QString(holder).arg(
                      QStringLiteral("INNER JOIN zrtPropertyPermission AS p ON p.RoleRecID "
                                     "= r.RecID AND p.ProjectVariantRecID = "
                                     "l.ProjectVariantRecID AND p.IsDeleted = 0"),
                      touched.arg(QStringLiteral("u.RecID"))),
                  touched.arg(QStringLiteral("u.RecID")));
    const QStringList statements {
        // The levels of the values each account writes, kept with the rights below.
        QStringLiteral("CREATE TABLE IF NOT EXISTS zrtValueRight (Account VARCHAR(32) CHARACTER "
                       "SET ascii NOT NULL, ProjectVariantRecID %1 NOT NULL, PropertyTypeRecID "
                       "INT NOT NULL, Level INT NOT NULL, UserRecID %1 NOT NULL, PRIMARY KEY "
                       "(Account, ProjectVariantRecID, PropertyTypeRecID), INDEX (UserRecID))")
            .arg(text(64)),
        // Who may write the data of which project variant ('*': of every one), kept by the
        // triggers below from the rows of users, groups, roles and their links, so that a
        // save's every new value is checked by one lookup of its key.
        QStringLiteral("CREATE TABLE IF NOT EXISTS zrtWriteRight (Account VARCHAR(32) CHARACTER "
                       "SET ascii NOT NULL, ProjectVariantRecID %1 NOT NULL, UserRecID %1 NOT "
                       "NULL, UserID %2 NOT NULL, PRIMARY KEY (Account, ProjectVariantRecID), "
                       "INDEX (UserRecID))")
            .arg(text(64), text(128)),
        // Only the rights that went are deleted, each by its key: a right that stays keeps its
        // row, which a save of its holder may be reading meanwhile.
        QStringLiteral("%1 PROCEDURE zrtKeepWriteRights(byUser %2, byRole %2) MODIFIES SQL DATA "
                       "SQL SECURITY DEFINER BEGIN\n"
                       "DECLARE done BOOLEAN DEFAULT FALSE;\n"
                       "DECLARE goneAccount VARCHAR(32) CHARACTER SET ascii DEFAULT NULL;\n"
                       "DECLARE goneVariant %2 DEFAULT NULL;\n"
                       "DECLARE gone CURSOR FOR SELECT w.Account, w.ProjectVariantRecID FROM "
                       "zrtWriteRight AS w WHERE %3 AND NOT EXISTS (SELECT 1 FROM (%4 UNION ALL "
                       "%5) AS k WHERE k.Account = w.Account AND k.ProjectVariantRecID = "
                       "w.ProjectVariantRecID AND k.UserID = w.UserID);\n"
                       "DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = TRUE;\n"
                       "OPEN gone;\n"
                       "walk: LOOP\n"
                       "  FETCH gone INTO goneAccount, goneVariant;\n"
                       "  IF done THEN LEAVE walk; END IF;\n"
                       "  DELETE FROM zrtWriteRight WHERE Account = goneAccount AND "
                       "ProjectVariantRecID = goneVariant;\n"
                       "END LOOP;\n"
                       "CLOSE gone;\n"
                       "INSERT IGNORE INTO zrtWriteRight (Account, ProjectVariantRecID, "
                       "UserRecID, UserID) %4;\n"
                       "INSERT IGNORE INTO zrtWriteRight (Account, ProjectVariantRecID, "
                       "UserRecID, UserID) %5;\n"
                       "DELETE FROM zrtValueRight WHERE %6;\n"
                       "INSERT INTO zrtValueRight (Account, ProjectVariantRecID, "
                       "PropertyTypeRecID, Level, UserRecID) %7;\n"
                       "END")
            .arg(create, text(64), touched.arg(QStringLiteral("w.UserRecID")), everywhereRows,
                roleRows, touched.arg(QStringLiteral("UserRecID")), valueRows),
    };
    for (const QString& statement : statements) {
        if (!run(statement))
            return false;
    }
    // The rows a right comes from, each with the user or role whose rights its change touches.
    struct Source
    {
        const char* table;
        const char* events;
        const char* user;
        const char* role;
    };
    const Source sources[] {{"zrtUser", "U", "RecID", nullptr},
        {"zrtAccount", "ID", "UserRecID", nullptr},
        {"zrtLinkUserGroup", "IUD", "UserRecID", nullptr},
        {"zrtLinkProjectUserRole", "IUD", "UserRecID", nullptr},
        {"zrtRole", "UD", nullptr, "RecID"},
        {"zrtPropertyPermission", "IUD", nullptr, "RoleRecID"}};
    for (const Source& source : sources) {
        for (const QChar event : QLatin1String(source.events)) {
            const QString kind = event == QLatin1Char('I') ? QStringLiteral("Insert")
                : event == QLatin1Char('U')                ? QStringLiteral("Update")
                                                           : QStringLiteral("Delete");
            QStringList rows;
            if (kind != QLatin1String("Insert"))
                rows << QStringLiteral("OLD");
            if (kind != QLatin1String("Delete"))
                rows << QStringLiteral("NEW");
            QString calls;
            const auto column = [](const char* name, const QString& row) {
                return name ? row + QLatin1Char('.') + QLatin1String(name) : QStringLiteral("NULL");
            };
            for (const QString& row : qAsConst(rows))
                calls += QStringLiteral("CALL zrtKeepWriteRights(%1, %2);\n")
                             .arg(column(source.user, row), column(source.role, row));
            if (!run(QStringLiteral("%1 TRIGGER %2WriteRights%3 AFTER %4 ON %2 FOR EACH ROW "
                                    "BEGIN\n%5END")
                         .arg(create, QLatin1String(source.table), kind, kind.toUpper(), calls)))
                return false;
        }
    }
    return run(QStringLiteral("CALL zrtKeepWriteRights('*', NULL)"));
}

bool ServerAccounts::createRoleLinkRules()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    // The highest level of a permission column among the live roles the caller holds in the
    // variant, directly or through a group.
    const QString held = QStringLiteral("IFNULL(MAX(r.%1), 0)");
    QStringList heldLevels;
    for (const char* column : {"ProjectPermission", "UserPermission", "PropertyTypePermission",
             "DefaultDomainPermission", "DefaultModelPermission", "DefaultPropertyPermission"})
        heldLevels << held.arg(QLatin1String(column));
    const QString procedure = QStringLiteral(
        "%1 PROCEDURE zrtCheckRoleLink(caller %2, variant %2, target %2, role %2, linking "
        "BOOLEAN) READS SQL DATA SQL SECURITY DEFINER checks: BEGIN\n"
        "DECLARE callerId %3 DEFAULT NULL;\n"
        "DECLARE callerScope %2 DEFAULT NULL;\n"
        "DECLARE admin, users, projects, types, p, u, t, d, m, v, held INT DEFAULT 0;\n"
        "SELECT ID, ScopeRecID, IsAdmin, GlobalUserPermission, GlobalProjectPermission, "
        "GlobalPropertyTypePermission INTO callerId, callerScope, admin, users, projects, types "
        "FROM zrtUser WHERE RecID = caller AND IsDeleted = 0;\n"
        "IF admin <> 0 THEN LEAVE checks; END IF;\n"
        "IF NOT EXISTS (SELECT 1 FROM zrtProjectVariant AS pv INNER JOIN zrtProject AS pr ON "
        "pr.RecID = pv.ProjectRecID, zrtUser AS tu, zrtRole AS tr WHERE pv.RecID = variant AND "
        "tu.RecID = target AND tr.RecID = role AND pr.ScopeRecID = callerScope AND tu.ScopeRecID "
        "= callerScope AND tr.ScopeRecID = callerScope) THEN %4 END IF;\n"
        // Who creates a variant takes its default roles before anybody else holds one there.
        "IF linking AND target = caller AND projects >= 3 AND EXISTS (SELECT 1 FROM "
        "zrtProjectVariant WHERE RecID = variant AND CreatedBy = callerId) AND NOT EXISTS "
        "(SELECT 1 FROM zrtLinkProjectUserRole WHERE ProjectVariantRecID = variant AND "
        "UserRecID <> caller) THEN LEAVE checks; END IF;\n"
        // Who may delete variants takes the links of a deleted one away with them.
        "IF NOT linking AND projects >= 4 AND EXISTS (SELECT 1 FROM zrtProjectVariant WHERE "
        "RecID = variant AND IsDeleted <> 0) THEN LEAVE checks; END IF;\n"
        "IF users < 2 THEN %5 END IF;\n"
        // A role is taken only from a user the caller may manage.
        "IF NOT linking AND EXISTS (SELECT 1 FROM zrtUser WHERE RecID = target AND IsGroup = 0) "
        "THEN\n"
        "  IF zrtManages(caller, target) THEN LEAVE checks; END IF;\n"
        "  %7\n"
        "END IF;\n"
        // A global permission gives no right in a variant: only the caller's roles there.
        "SELECT %6, COUNT(*) INTO p, u, t, d, m, v, held FROM %8 WHERE l.ProjectVariantRecID = "
        "variant AND l.IsDeleted = 0 AND r.IsDeleted = 0 AND %9;\n"
        // Nobody gives a link into a variant where he holds none himself.
        "IF held = 0 THEN %7 END IF;\n"
        "IF EXISTS (SELECT 1 FROM zrtRole WHERE RecID = role AND (ProjectPermission > p OR "
        "UserPermission > u OR PropertyTypePermission > t OR DefaultDomainPermission > d OR "
        "DefaultModelPermission > m OR DefaultPropertyPermission > v)) THEN %7 END IF;\n"
        "END checks")
                                  .arg(create, text(64), text(128),
                                      refusal("Only in the own scope"),
                                      refusal("No right to give roles"),
                                      heldLevels.join(QStringLiteral(", ")),
                                      refusal("No right above the own"), RolesOf,
                                      linksOf(QStringLiteral("caller")));
    if (!run(procedure))
        return false;
    // A user's account reads the links through a view that cannot be written through: it gives
    // and takes them here, the triggers below holding each row to the rules. A link that is as
    // wanted is left alone, and only the three key columns choose the links taken.
    const QString writes[] {
        QStringLiteral(
            "%1 PROCEDURE zrtSetRoleLink(variant %2, target %2, role %2, linked BOOLEAN) MODIFIES "
            "SQL DATA SQL SECURITY DEFINER BEGIN\n"
            "IF linked AND NOT EXISTS (SELECT 1 FROM zrtLinkProjectUserRole WHERE "
            "ProjectVariantRecID = variant AND UserRecID = target AND RoleRecID = role AND "
            "IsDeleted = 0) THEN\n"
            "  INSERT INTO zrtLinkProjectUserRole (ProjectVariantRecID, UserRecID, RoleRecID, "
            "CreatedOn, CreatedBy, UpdatedOn, UpdatedBy, IsDeleted) VALUES (variant, target, role, "
            "NOW(), '', NOW(), '', 0) ON DUPLICATE KEY UPDATE IsDeleted = 0;\n"
            "ELSEIF NOT linked THEN\n"
            "  UPDATE zrtLinkProjectUserRole SET IsDeleted = 1 WHERE ProjectVariantRecID = "
            "variant AND UserRecID = target AND RoleRecID = role AND IsDeleted = 0;\n"
            "END IF;\n"
            "END")
            .arg(create, text(64)),
        QStringLiteral(
            "%1 PROCEDURE zrtTakeRoleLinks(keyColumn VARCHAR(32), keyValue %2) MODIFIES SQL DATA "
            "SQL SECURITY DEFINER BEGIN\n"
            "IF keyColumn NOT IN ('ProjectVariantRecID', 'UserRecID', 'RoleRecID') THEN %3 END "
            "IF;\n"
            "UPDATE zrtLinkProjectUserRole SET IsDeleted = 1 WHERE IsDeleted = 0 AND CASE "
            "keyColumn WHEN 'ProjectVariantRecID' THEN ProjectVariantRecID = keyValue WHEN "
            "'UserRecID' THEN UserRecID = keyValue ELSE RoleRecID = keyValue END;\n"
            "END")
            .arg(create, text(64), refusal("Links are taken by variant, user or role")),
        // The accounts of every user who holds or held a role, after a change of the role.
        QStringLiteral("%1 PROCEDURE zrtKeepAccountsOfRole(role %2) MODIFIES SQL DATA SQL "
                       "SECURITY DEFINER BEGIN\n"
                       "DECLARE done BOOLEAN DEFAULT FALSE;\n"
                       "DECLARE holder %2 DEFAULT NULL;\n"
                       "DECLARE holders CURSOR FOR SELECT DISTINCT UserRecID FROM "
                       "zrtLinkProjectUserRole WHERE RoleRecID = role;\n"
                       "DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = TRUE;\n"
                       "OPEN holders;\n"
                       "walk: LOOP\n"
                       "  FETCH holders INTO holder;\n"
                       "  IF done THEN LEAVE walk; END IF;\n"
                       "  CALL zrtKeepAccount(holder, NULL);\n"
                       "END LOOP;\n"
                       "CLOSE holders;\n"
                       "END")
            .arg(create, text(64)),
        // A user's levels and removal change his account and what it reads: the rules of
        // zrtUser hold the change to the caller's rights, then the accounts of the user, or of
        // a group's members, follow it. A NULL keeps the level as it is.
        QStringLiteral(
            "%1 PROCEDURE %3(target %2, project INT, users INT, roles INT, types "
            "INT, deleted BOOLEAN) MODIFIES SQL DATA SQL SECURITY DEFINER BEGIN\n"
            "DECLARE done BOOLEAN DEFAULT FALSE;\n"
            "DECLARE member %2 DEFAULT NULL;\n"
            "DECLARE depth INT DEFAULT @@max_sp_recursion_depth;\n"
            "DECLARE members CURSOR FOR SELECT DISTINCT UserRecID FROM zrtLinkUserGroup WHERE "
            "GroupRecID = target;\n"
            "DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = TRUE;\n"
            "UPDATE zrtUser SET GlobalProjectPermission = IFNULL(project, "
            "GlobalProjectPermission), GlobalUserPermission = IFNULL(users, "
            "GlobalUserPermission), GlobalRolePermission = IFNULL(roles, GlobalRolePermission), "
            "GlobalPropertyTypePermission = IFNULL(types, GlobalPropertyTypePermission), "
            "IsDeleted = IFNULL(deleted, IsDeleted) WHERE RecID = target;\n"
            // A grant of this procedure to the caller's own account counts as a call of it.
            "SET max_sp_recursion_depth = 1;\n"
            "CALL zrtKeepAccount(target, NULL);\n"
            "OPEN members;\n"
            "walk: LOOP\n"
            "  FETCH members INTO member;\n"
            "  IF done THEN LEAVE walk; END IF;\n"
            "  CALL zrtKeepAccount(member, NULL);\n"
            "END LOOP;\n"
            "CLOSE members;\n"
            "SET max_sp_recursion_depth = depth;\n"
            "END")
            .arg(create, text(64), QLatin1String(rights::UserLevelsProcedure)),
        // Whom the caller manages, for the program's own checks.
        QStringLiteral("%1 FUNCTION zrtCallerManages(target %2) RETURNS BOOLEAN READS SQL DATA "
                       "SQL SECURITY DEFINER RETURN zrtManages(zrtCaller(), target)")
            .arg(create, text(64))};
    for (const QString& statement : writes) {
        if (!run(statement))
            return false;
    }
    // A link made, taken up again or moved is given anew; one taken away is taken away.
    const QString linking = QStringLiteral(
        "NEW.IsDeleted = 0 AND (OLD.IsDeleted <> 0 OR NEW.ProjectVariantRecID <> "
        "OLD.ProjectVariantRecID OR NEW.UserRecID <> OLD.UserRecID OR NEW.RoleRecID <> "
        "OLD.RoleRecID)");
    for (const char* event : {"INSERT", "UPDATE"}) {
        const bool update = QLatin1String(event) == QLatin1String("UPDATE");
        if (!run(QStringLiteral("%1 TRIGGER zrtLinkProjectUserRoleRules%2 BEFORE %3 ON "
                                "zrtLinkProjectUserRole FOR EACH ROW BEGIN\n"
                                "DECLARE caller %4 DEFAULT zrtCaller();\n"
                                "IF %5 LIKE 'vu%' THEN\n"
                                "  IF caller IS NULL THEN %6 END IF;\n"
                                "  CALL zrtCheckRoleLink(caller, NEW.ProjectVariantRecID, "
                                "NEW.UserRecID, NEW.RoleRecID, %7);\n"
                                "END IF;\n"
                                "END")
                     .arg(create, update ? QStringLiteral("Update") : QStringLiteral("Insert"),
                         QLatin1String(event), text(64), ClientName,
                         refusal("Not a user of this database"),
                         update ? linking : QStringLiteral("NEW.IsDeleted = 0"))))
            return false;
    }
    // The program takes links away by marking them, so that who held what stays known.
    return run(callerRule(QStringLiteral("zrtLinkProjectUserRoleRulesDelete"),
        QStringLiteral("DELETE"), QStringLiteral("zrtLinkProjectUserRole"), QStringLiteral("FALSE"),
        "Only an administrator removes rows"));
}

bool ServerAccounts::createProjectRules()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    // The highest level of a role column the caller holds, directly or through a group, in
    // the variants the statement lists.
    const auto roleLevel = [](const QString& column, const QString& variants) {
        return QStringLiteral("(SELECT IFNULL(MAX(r.%1), 0) FROM %2 WHERE l.IsDeleted = 0 AND "
                              "r.IsDeleted = 0 AND %3 AND l.ProjectVariantRecID IN (%4))")
            .arg(column, RolesOf, linksOf(QStringLiteral("caller")), variants);
    };
    const QString projectScope
        = QStringLiteral("(SELECT ScopeRecID FROM zrtProject WHERE RecID = %1)");
    const QString refused = refusal("No right to modify this project");
    const QString typeRefused = refusal("No right to modify this property type");
    struct Rule
    {
        QString table;
        QString event;
        QString allowed; // for a caller who is no administrator
        QString refusal;
    };
    // Who creates projects, variants and types (global level 3; for types also a role of
    // level 3 in a variant of the scope), renames them (a role of level 2 there; for
    // variants also who may create them, for types also global level 2) and deletes them
    // (global level 4); rows change scope or project, and are removed from the table, by
    // administrators only.
    const QString typeVariants = QStringLiteral(
        "SELECT v.RecID FROM zrtProjectVariant AS v INNER JOIN zrtProject AS p ON p.RecID = "
        "v.ProjectRecID WHERE p.ScopeRecID = callerScope");
    const QString typeLinks
        = QStringLiteral("SELECT ProjectVariantRecID FROM zrtLinkProjectVariantPropertyType WHERE "
                         "PropertyTypeRecID = OLD.RecID AND IsDeleted = 0");
    const QString typeLevel = QStringLiteral("IF(NEW.IsDeleted <> OLD.IsDeleted, 4, 2)");
    const QList<Rule> rules {
        {QStringLiteral("zrtProject"), QStringLiteral("INSERT"),
            QStringLiteral("%1 AND NEW.ScopeRecID <=> callerScope")
                .arg(callerHolds(rights::CreateProjects)),
            refused},
        {QStringLiteral("zrtProject"), QStringLiteral("UPDATE"),
            QStringLiteral("NEW.ScopeRecID <=> OLD.ScopeRecID AND IF(NEW.IsDeleted <> "
                           "OLD.IsDeleted, %2, %1 >= 2)")
                .arg(roleLevel(QStringLiteral("ProjectPermission"),
                         QStringLiteral("SELECT RecID FROM zrtProjectVariant WHERE ProjectRecID = "
                                        "OLD.RecID AND IsDeleted = 0")),
                    callerHolds(rights::DeleteProjects)),
            refused},
        {QStringLiteral("zrtProjectVariant"), QStringLiteral("INSERT"),
            QStringLiteral("callerProjects >= 3 AND %1 <=> callerScope")
                .arg(projectScope.arg(QStringLiteral("NEW.ProjectRecID"))),
            refused},
        {QStringLiteral("zrtProjectVariant"), QStringLiteral("UPDATE"),
            QStringLiteral("NEW.ProjectRecID <=> OLD.ProjectRecID AND IF(NEW.IsDeleted <> "
                           "OLD.IsDeleted, callerProjects >= 4, (callerProjects >= 3 AND %1 <=> "
                           "callerScope) OR %2 >= 2)")
                .arg(projectScope.arg(QStringLiteral("OLD.ProjectRecID")),
                    roleLevel(QStringLiteral("ProjectPermission"), QStringLiteral("OLD.RecID"))),
            refused},
        {QStringLiteral("zrtPropertyType"), QStringLiteral("INSERT"),
            QStringLiteral("NEW.ScopeRecID <=> callerScope AND (callerTypes >= 3 OR %1 >= 3)")
                .arg(roleLevel(QStringLiteral("PropertyTypePermission"), typeVariants)),
            typeRefused},
        {QStringLiteral("zrtPropertyType"), QStringLiteral("UPDATE"),
            QStringLiteral("NEW.ScopeRecID <=> OLD.ScopeRecID AND OLD.ScopeRecID <=> callerScope "
                           "AND (callerTypes >= %1 OR %2 >= %1)")
                .arg(typeLevel, roleLevel(QStringLiteral("PropertyTypePermission"), typeLinks)),
            typeRefused},
    };
    for (const QString& table : {QStringLiteral("zrtProject"), QStringLiteral("zrtProjectVariant"),
             QStringLiteral("zrtPropertyType")}) {
        if (!run(
                QStringLiteral("%1 TRIGGER %2RulesDelete BEFORE DELETE ON %2 FOR EACH ROW BEGIN\n"
                               "IF %3 LIKE 'vu%' AND NOT EXISTS (SELECT 1 FROM zrtAccount AS a "
                               "INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID WHERE a.Account "
                               "= %3 AND u.IsDeleted = 0 AND u.IsAdmin <> 0) THEN %4 END IF;\n"
                               "END")
                    .arg(create, table, ClientName, refusal("Only an administrator removes rows"))))
            return false;
    }
    for (const Rule& rule : rules) {
        const QString kind = rule.event.left(1) + rule.event.mid(1).toLower();
        if (!run(QStringLiteral("%1 TRIGGER %2Rules%3 BEFORE %4 ON %2 FOR EACH ROW BEGIN\n"
                                "%5"
                                "IF %6 LIKE 'vu%' THEN\n"
                                "  %7\n"
                                "  IF caller IS NULL THEN %8 END IF;\n"
                                "  IF callerAdmin = 0 AND NOT (%9) THEN %10 END IF;\n"
                                "END IF;\n"
                                "END")
                     .arg(create, rule.table, kind, rule.event, callerDeclarations(), ClientName,
                         callerStatement(), refusal("Not a user of this database"), rule.allowed)
                     .arg(rule.refusal)))
            return false;
    }
    return true;
}

bool ServerAccounts::createNewValuesView()
{
    // New values come by the million, and a trigger runs its program for every row: accounts
    // insert them through a view whose check is a condition on the caller's rights instead.
    // A row goes in only where its writer may write, with his own ID as creator and author.
    const QString rightsOf
        = QStringLiteral("(SELECT w.%1 FROM zrtWriteRight AS w WHERE w.Account = %2)");
    return run(QStringLiteral("DROP TRIGGER IF EXISTS zrtPropertyRightsInsert"))
        && run(QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER SQL SECURITY DEFINER VIEW "
                              "%1 AS SELECT * FROM zrtProperty WHERE %2 AND CreatedBy IN %3 AND "
                              "UpdatedBy IN %3 WITH CHECK OPTION")
                   .arg(QLatin1String(NewValuesView), writesValuesOfRows(),
                       rightsOf.arg(QStringLiteral("UserID"), ClientName)));
}

bool ServerAccounts::createVariantRules()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    // Who may write in a variant (zrtWriteRight): an administrator, a user whose global
    // permissions let him modify projects or property types, and who holds a role there that
    // lets him modify something. The server's own logins (no program account) are not checked.
    const QString writerIn
        = QStringLiteral("(SELECT MIN(UserID) FROM zrtWriteRight WHERE Account = %1 AND "
                         "ProjectVariantRecID IN ('*', %2))")
              .arg(ClientName);
    if (!run(QStringLiteral("DROP PROCEDURE IF EXISTS zrtVariantWriter")))
        return false;
    for (const QString& table : rights::variantTables()) {
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString kind = QLatin1String(event);
            if (table == QLatin1String("zrtProperty") && kind == QLatin1String("INSERT")) {
                if (!createNewValuesView())
                    return false;
                continue;
            }
            QStringList checks;
            QStringList rows;
            if (kind != QLatin1String("INSERT"))
                rows << QStringLiteral("OLD");
            if (kind != QLatin1String("DELETE"))
                rows << QStringLiteral("NEW");
            for (const QString& row : qAsConst(rows)) {
                // Values are written by who may write their type's values there.
                if (table == QLatin1String("zrtProperty"))
                    checks << QStringLiteral("IF NOT (%1) THEN %2 END IF;\n")
                                  .arg(writesValues(row + QStringLiteral(".ProjectVariantRecID"),
                                           row + QStringLiteral(".PropertyTypeRecID")),
                                      refusal("No right to modify the values of this property "
                                              "type"));
                else
                    checks << QStringLiteral(
                        "SET writer = %1;\n  IF writer IS NULL THEN %2 END IF;\n")
                                  .arg(writerIn.arg(row + QStringLiteral(".ProjectVariantRecID")),
                                      refusal("No right to modify this project"));
            }
            const QString body = QStringLiteral("DECLARE writer %1 DEFAULT NULL;\n"
                                                "IF %2 LIKE 'vu%' THEN\n"
                                                "  %3"
                                                "END IF;\n")
                                     .arg(text(128), ClientName, checks.join(QStringLiteral("  ")));
            const QString name
                = table + QStringLiteral("Rights") + kind.left(1) + kind.mid(1).toLower();
            if (!run(QStringLiteral("%1 TRIGGER %2 BEFORE %3 ON %4 FOR EACH ROW BEGIN\n%5END")
                         .arg(create, name, kind, table, body)))
                return false;
        }
    }
    return true;
}

bool ServerAccounts::createRoleRules()
{
    // Roles are made by who may create them, changed by who may modify users (deleted at level
    // 4), the default roles by nobody but an administrator; nobody raises a level of a role
    // above his own.
    const QString defaults
        = literal(defaultUserRoleName()) + QStringLiteral(", ") + literal(defaultAdminRoleName());
    const auto raised = [](const QString& before) {
        QStringList raises;
        const struct
        {
            const char* column;
            const char* own;
        } levels[] {{"ProjectPermission", "callerProjects"}, {"UserPermission", "callerUsers"},
            {"PropertyTypePermission", "callerTypes"},
            {"DefaultDomainPermission", "callerProjects"},
            {"DefaultModelPermission", "callerProjects"},
            {"DefaultPropertyPermission", "GREATEST(callerProjects, callerTypes)"}};
        for (const auto& level : levels)
            raises << QStringLiteral("(NEW.%1 > %2 AND NEW.%1 > %3)")
                          .arg(QLatin1String(level.column),
                              before.isEmpty() ? QStringLiteral("-1")
                                               : before.arg(QLatin1String(level.column)),
                              QLatin1String(level.own));
        return raises.join(QStringLiteral(" OR "));
    };
    const char* roleRefused = "No right to modify this role";
    QStringList statements {
        callerRule(QStringLiteral("zrtRoleRulesInsert"), QStringLiteral("INSERT"),
            QStringLiteral("zrtRole"),
            QStringLiteral("callerRoles >= 3 AND NEW.ScopeRecID <=> callerScope AND NOT (%1)")
                .arg(raised(QString())),
            roleRefused),
        callerRule(QStringLiteral("zrtRoleRulesUpdate"), QStringLiteral("UPDATE"),
            QStringLiteral("zrtRole"),
            QStringLiteral("callerUsers >= IF(NEW.IsDeleted <> OLD.IsDeleted, 4, 2) AND "
                           "OLD.ScopeRecID <=> callerScope AND NEW.ScopeRecID <=> OLD.ScopeRecID "
                           "AND OLD.Name NOT IN (%1) AND NEW.Name NOT IN (%1) AND NOT (%2)")
                .arg(defaults, raised(QStringLiteral("OLD.%1"))),
            roleRefused),
        callerRule(QStringLiteral("zrtRoleRulesDelete"), QStringLiteral("DELETE"),
            QStringLiteral("zrtRole"), QStringLiteral("FALSE"),
            "Only an administrator removes rows"),
    };
    // The permissions of roles in a variant are given by administrators; who deletes roles or
    // variants takes them away with them.
    const QString removes = QStringLiteral("(callerUsers >= 4 OR callerProjects >= 4)");
    for (const auto& table : {std::make_pair("zrtDomainPermission", "DomainRecID"),
             std::make_pair("zrtModelPermission", "ModelID"),
             std::make_pair("zrtPropertyPermission", "PropertyTypeRecID")}) {
        const QString name = QLatin1String(table.first);
        const char* refused = "No right to modify the permissions of roles";
        statements << callerRule(name + QStringLiteral("RulesInsert"), QStringLiteral("INSERT"),
            name, QStringLiteral("FALSE"), refused)
                   << callerRule(name + QStringLiteral("RulesUpdate"), QStringLiteral("UPDATE"),
                          name,
                          QStringLiteral("NEW.IsDeleted <> 0 AND NEW.Permission <=> OLD.Permission "
                                         "AND NEW.RoleRecID <=> OLD.RoleRecID AND "
                                         "NEW.ProjectVariantRecID <=> OLD.ProjectVariantRecID AND "
                                         "NEW.%1 <=> OLD.%1 AND %2")
                              .arg(QLatin1String(table.second), removes),
                          refused)
                   << callerRule(name + QStringLiteral("RulesDelete"), QStringLiteral("DELETE"),
                          name, removes, refused);
    }
    // Who puts a user into a group gives him the group's roles: only where he may give each
    // of them himself.
    statements << QStringLiteral(
        "CREATE OR REPLACE DEFINER = CURRENT_USER PROCEDURE zrtCheckGroupLink(caller %1, "
        "member %1, grp %1) READS SQL DATA SQL SECURITY DEFINER BEGIN\n"
        "DECLARE done BOOLEAN DEFAULT FALSE;\n"
        "DECLARE variant, role %1 DEFAULT NULL;\n"
        "DECLARE links CURSOR FOR SELECT ProjectVariantRecID, RoleRecID FROM "
        "zrtLinkProjectUserRole WHERE UserRecID = grp AND IsDeleted = 0;\n"
        "DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = TRUE;\n"
        "OPEN links;\n"
        "walk: LOOP\n"
        "  FETCH links INTO variant, role;\n"
        "  IF done THEN LEAVE walk; END IF;\n"
        "  CALL zrtCheckRoleLink(caller, variant, member, role, TRUE);\n"
        "END LOOP;\n"
        "CLOSE links;\n"
        "END")
                      .arg(text(64));
    const QString members = QStringLiteral(
        "callerUsers >= 2 AND (SELECT COUNT(*) FROM zrtUser WHERE RecID IN (%1.UserRecID, "
        "%1.GroupRecID) AND ScopeRecID <=> callerScope) = 2");
    const char* groupRefused = "No right to change the members of this group";
    statements << callerRule(QStringLiteral("zrtLinkUserGroupRulesInsert"),
        QStringLiteral("INSERT"), QStringLiteral("zrtLinkUserGroup"),
        members.arg(QStringLiteral("NEW")), groupRefused,
        QStringLiteral("IF NEW.IsDeleted = 0 THEN CALL zrtCheckGroupLink(caller, "
                       "NEW.UserRecID, NEW.GroupRecID); END IF;"))
               << callerRule(QStringLiteral("zrtLinkUserGroupRulesUpdate"),
                      QStringLiteral("UPDATE"), QStringLiteral("zrtLinkUserGroup"),
                      members.arg(QStringLiteral("OLD")) + QStringLiteral(" AND ")
                          + members.arg(QStringLiteral("NEW")),
                      groupRefused,
                      QStringLiteral("IF NEW.IsDeleted = 0 THEN CALL zrtCheckGroupLink(caller, "
                                     "NEW.UserRecID, NEW.GroupRecID); END IF;"))
               << callerRule(QStringLiteral("zrtLinkUserGroupRulesDelete"),
                      QStringLiteral("DELETE"), QStringLiteral("zrtLinkUserGroup"),
                      members.arg(QStringLiteral("OLD")), groupRefused);
    // The sessions stay as the record of who worked when.
    statements << callerRule(QStringLiteral("zrtUserSessionDelete"), QStringLiteral("DELETE"),
        QStringLiteral("zrtUserSession"), QStringLiteral("FALSE"),
        "Only an administrator removes rows");
    for (const QString& statement : qAsConst(statements)) {
        if (!run(statement))
            return false;
    }
    return true;
}

bool ServerAccounts::createObjectRules()
{
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    for (const rights::BoundTable& bound : rights::boundTables()) {
        const QString table = QLatin1String(bound.table);
        for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
            const QString kind = QLatin1String(event);
            QStringList rows;
            if (kind != QLatin1String("INSERT"))
                rows << QStringLiteral("OLD");
            if (kind != QLatin1String("DELETE"))
                rows << QStringLiteral("NEW");
            QStringList allowed;
            for (const QString& row : qAsConst(rows))
                allowed << writesInAll(bound.variants.arg(row));
            if (!run(QStringLiteral("%1 TRIGGER %2Rights%3 BEFORE %4 ON %2 FOR EACH ROW BEGIN\n"
                                    "IF %5 LIKE 'vu%' AND NOT (%6) THEN %7 END IF;\n"
                                    "END")
                         .arg(create, table, kind.left(1) + kind.mid(1).toLower(), kind, ClientName,
                             allowed.join(QStringLiteral(" AND ")),
                             refusal("No right to modify this project"))))
                return false;
        }
    }
    // Property type groups and their types' links, in the writer's own scope, by who may
    // create, modify and delete property types.
    const QString groupScope = QStringLiteral(
        "(SELECT ScopeRecID FROM zrtPropertyTypeGroup WHERE RecID = %1.PropertyTypeGroupRecID)");
    const QString groupLevel = QStringLiteral("IF(NEW.IsDeleted <> OLD.IsDeleted, %1, %2)")
                                   .arg(callerHolds(rights::DeletePropertyTypes),
                                       callerHolds(rights::ModifyPropertyTypes));
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        const QString kind = QLatin1String(event);
        const QString suffix = QStringLiteral("Rules") + kind.left(1) + kind.mid(1).toLower();
        QStringList groups {kind == QLatin1String("INSERT")
                ? callerHolds(rights::CreatePropertyTypes)
                : kind == QLatin1String("UPDATE") ? groupLevel
                                                  : callerHolds(rights::DeletePropertyTypes)};
        QStringList links {callerHolds(rights::ModifyPropertyTypes)};
        if (kind != QLatin1String("INSERT")) {
            groups << QStringLiteral("OLD.ScopeRecID <=> callerScope");
            links << groupScope.arg(QStringLiteral("OLD")) + QStringLiteral(" <=> callerScope");
        }
        if (kind != QLatin1String("DELETE")) {
            groups << QStringLiteral("NEW.ScopeRecID <=> callerScope");
            links << groupScope.arg(QStringLiteral("NEW")) + QStringLiteral(" <=> callerScope");
        }
        const char* refused = "No right to modify this property type";
        if (!run(callerRule(TypeGroupTables.at(0) + suffix, kind, TypeGroupTables.at(0),
                groups.join(QStringLiteral(" AND ")), refused))
            || !run(callerRule(TypeGroupTables.at(1) + suffix, kind, TypeGroupTables.at(1),
                links.join(QStringLiteral(" AND ")), refused)))
            return false;
    }
    return true;
}

bool ServerAccounts::createStampRules()
{
    // Every row an account writes carries its user's own ID as author and the server's own
    // time, and a change keeps who made the row and when: a stamp a writer sends is not kept.
    // The history is written by its trigger with the old row's stamps; new values come
    // through their view, whose check holds their authors.
    QSqlQuery stamped(m_connection);
    if (!stamped.exec(QStringLiteral(
            "SELECT c.TABLE_NAME FROM information_schema.COLUMNS AS c INNER JOIN "
            "information_schema.TABLES AS t ON t.TABLE_SCHEMA = c.TABLE_SCHEMA AND t.TABLE_NAME = "
            "c.TABLE_NAME WHERE c.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' AND "
            "c.COLUMN_NAME IN ('CreatedOn', 'CreatedBy', 'UpdatedOn', 'UpdatedBy') GROUP BY "
            "c.TABLE_NAME HAVING COUNT(*) = 4"))) {
        m_lastError = stamped.lastError().text();
        return false;
    }
    QStringList tables;
    while (stamped.next())
        tables << stamped.value(0).toString();
    stamped.finish();
    const QString create = QStringLiteral("CREATE OR REPLACE DEFINER = CURRENT_USER");
    const QString author = QStringLiteral(
        "(SELECT u.ID FROM zrtAccount AS a INNER JOIN zrtUser AS u ON u.RecID = a.UserRecID "
        "WHERE a.Account = %1)")
                               .arg(ClientName);
    for (const QString& table : qAsConst(tables)) {
        if (table == QLatin1String("zrtPropertyHistory"))
            continue;
        const QString authors = table == QLatin1String("zrtProperty")
            ? QString()
            : QStringLiteral("NEW.CreatedBy = %1, NEW.UpdatedBy = NEW.CreatedBy, ").arg(author);
        if (!run(QStringLiteral("%1 TRIGGER %2StampsInsert BEFORE INSERT ON %2 FOR EACH ROW "
                                "BEGIN\n"
                                "IF %3 LIKE 'vu%' THEN\n"
                                "  SET %4NEW.CreatedOn = NOW(), NEW.UpdatedOn = NEW.CreatedOn;\n"
                                "END IF;\n"
                                "END")
                     .arg(create, table, ClientName, authors)))
            return false;
        if (!run(QStringLiteral(
                "%1 TRIGGER %2StampsUpdate BEFORE UPDATE ON %2 FOR EACH ROW "
                "BEGIN\n"
                "IF %3 LIKE 'vu%' THEN\n"
                "  SET NEW.CreatedBy = OLD.CreatedBy, NEW.CreatedOn = OLD.CreatedOn, "
                "NEW.UpdatedBy = %4, NEW.UpdatedOn = NOW();\n"
                "END IF;\n"
                "END")
                     .arg(create, table, ClientName, author)))
            return false;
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
    const basic::NestingLevel level(m_groupDepth);
    if (!level.withinLimit()) {
        m_lastError = basic::nestingDepthError();
        return false;
    }
    QSqlQuery query(m_connection);
    query.prepare(QStringLiteral("CALL zrtKeepAccount(:userRecId, :password)"));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    query.bindValue(QStringLiteral(":password"),
        password.isEmpty() ? QVariant(QVariant::String) : QVariant(password));
    if (!execStatement(query, false)) {
        m_lastError = query.lastError().text();
        return false;
    }
    query.finish();
    // A group has no account: its roles are its members', whose accounts follow them.
    QSqlQuery members(m_connection);
    members.prepare(statementFor(m_connection,
        QStringLiteral("SELECT DISTINCT m.UserRecID FROM zrtLinkUserGroup AS m INNER JOIN zrtUser "
                       "AS g ON g.RecID = m.GroupRecID WHERE m.GroupRecID = :groupRecId AND "
                       "g.IsGroup = 1")));
    members.bindValue(QStringLiteral(":groupRecId"), recIdText(userRecId));
    if (!members.exec()) {
        m_lastError = members.lastError().text();
        return false;
    }
    QList<QUuid> users;
    while (members.next())
        users.append(QUuid(members.value(0).toString()));
    members.finish();
    for (const QUuid& user : qAsConst(users)) {
        if (!keepAccount(user))
            return false;
    }
    return true;
}

int ServerAccounts::setAccountsOfRole(const QUuid& roleRecId)
{
    // A user's account reads the holders it may see only: the server keeps them all.
    if (rights::isUserAccount(m_connection.userName())) {
        QSqlQuery keep(m_connection);
        keep.prepare(QStringLiteral("CALL zrtKeepAccountsOfRole(:roleRecId)"));
        keep.bindValue(QStringLiteral(":roleRecId"), recIdText(roleRecId));
        if (keep.exec())
            return 0;
        m_lastError = keep.lastError().text();
        return -1;
    }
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
