/*
 * Reads the schema version recorded in a database, picks the schema object that matches it and
 * prepares the statements such objects run. createSchema looks for zrtSysInfo, reads its newest
 * row and returns either the served schema or a Schema_Invalid, with the outcome in the result
 * code. Each statement passes through createQuery, which first swaps in the row views for a user's
 * own server account and then adapts the text to the dialect. The Schema base holds the
 * connection, dialect and read-only flag, and its operations throw until a derived schema
 * overrides them. Inside the library failures travel as DbError; createSchema turns the one from
 * reading the version into a code.
 */
#include "schema.h"

#include "logrdbms.h"
#include "rdbmserror.h"
#include "schema2140.h"
#include "transactionhandler.h"
#include "userrights.h"

#include <db/connectiondata.h>
#include <db/sqlhelpers.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

// The texts are looked up under the fixed context "domainRdbms", so a translation file has to list
// them there. Without a matching translation Qt returns the source text.
QString tr(const char* text)
{
    return QCoreApplication::translate("domainRdbms", text);
}

// createSchema compares this with SchemaVersion::toString(), so it has to keep the form of four
// plain numbers joined by dots.
constexpr char ServedVersion[] = "2.1.4.0";

} // namespace

// Works in place on every occurrence, in any letter case. A second call changes nothing, as the
// replacement no longer contains the searched text, so a text may pass through here more than
// once.
void mendCollation(QString& statement, int dialect)
{
    // A MySQL collation implies its character set: the case-sensitive collation of the object
    // identifiers is given with the character set that keeps every identifier whole.
    if (dialect == db::ConnectionData::DbTypeMySql)
        statement.replace(QLatin1String("COLLATE Latin1_General_CS_AS"),
            QLatin1String("CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"), Qt::CaseInsensitive);
}

void translateForServer(QString& statement, int dialect)
{
    // The mend comes first because it searches for the collation exactly as the statements spell
    // it, before the translation can rewrite the text.
    mendCollation(statement, dialect);
    if (dialect != 0)
        db::translateSqlDialect(statement, dialect);
}

// The result holds base tables without views, on MySQL by the TABLE_TYPE condition and elsewhere
// by QSql::Tables.
QStringList listTables(QSqlDatabase connection, int dialect)
{
    // Any one of the three signs is enough. Over ODBC the driver name is not QMYSQL, so the server
    // type reported by the driver finds MySQL even when the caller passes dialect 0.
    const bool mySql = dialect == db::ConnectionData::DbTypeMySql
        || connection.driverName() == QLatin1String("QMYSQL")
        || (connection.driver() && connection.driver()->dbmsType() == QSqlDriver::MySqlServer);
    if (!mySql)
        return connection.tables(QSql::Tables);
    // A failed query leaves this list empty, which a caller cannot tell from a database without
    // tables.
    QStringList tables;
    QSqlQuery query(connection);
    if (query.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                  "TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'"))) {
        while (query.next())
            tables << query.value(0).toString();
    }
    return tables;
}

// Names are compared without regard to case, since servers differ in how they fold the case of
// table names.
bool hasTable(QSqlDatabase connection, int dialect, const QString& table)
{
    for (const QString& name : listTables(connection, dialect)) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    }
    // MariaDB's table list leaves out a table while another session rebuilds it or its
    // triggers: the table itself answers.
    if (dialect != db::ConnectionData::DbTypeMySql)
        return false;
    // The condition 1 = 0 yields no row, so the statement costs little and its success alone tells
    // that the name can be read. A view of that name answers as well, although the list above
    // leaves views out.
    QSqlQuery probe(connection);
    return probe.exec(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(table));
}

// --- Versions ------------------------------------------------------------------------------

SchemaVersion::SchemaVersion(int a, int b, int c, int d)
    : numbers {a, b, c, d}
{
}

SchemaVersion::SchemaVersion(const QString& text)
{
    fromString(text);
}

void SchemaVersion::fromString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        numbers[i] = parts.size() == 4 ? basic::plainInteger(parts.at(i)) : 0;
}

QString SchemaVersion::toString() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(numbers[0])
        .arg(numbers[1])
        .arg(numbers[2])
        .arg(numbers[3]);
}

// --- Queries -------------------------------------------------------------------------------

QString unstorableNameText(const QString& name)
{
    // The NUL is searched for as a character of the QString, which knows its own length and does
    // not end there. An empty name passes this test, so a caller that needs a name checks for that
    // itself.
    return name.contains(QChar(0))
        ? tr("A name cannot hold a NUL character, which the database cannot store: nothing was "
             "written.")
        : QString();
}

// The account name of the connection decides, not the user record passed to an operation. The same
// statement can therefore read a table on one connection and its view on another.
QString statementFor(const QSqlDatabase& connection, const QString& statement)
{
    return rights::isUserAccount(connection.userName()) ? rights::throughRowViews(statement)
                                                        : statement;
}

// Whatever query out held before is replaced, along with its results and bound values. Values are
// bound by the caller after this returns.
void createQuery(QSqlQuery& out, QSqlDatabase connection, const QString& statement, int dialect)
{
    out = QSqlQuery(connection);
    // Forward-only mode has to be set before prepare to take effect. Callers can then step with
    // next() but not go back or jump to an earlier row.
    out.setForwardOnly(true);
    // An empty statement leaves a query tied to the connection with nothing prepared, ready for a
    // text the caller supplies.
    if (statement.isEmpty())
        return;
    // The views are put in while the statement still has the spelling it was written with; the
    // dialect translation then works on the final table names.
    QString text = statementFor(connection, statement);
    translateForServer(text, dialect);
    out.prepare(text);
}

// --- Schema base ---------------------------------------------------------------------------

Schema::Schema(TransactionHandler* handler, int dialect, bool readOnly, basic::IProgress* progress,
    const SchemaVersion& version)
    : basic::IProgressDelegate(progress)
    , m_connection(handler ? handler->getConnection() : QSqlDatabase())
    , m_dialect(dialect)
    , m_readOnly(readOnly)
    , m_handler(handler)
    , m_version(version)
{
}

// The handler is held as a plain pointer and is not deleted here, so it has to outlive the schema.
Schema::~Schema() = default;

void Schema::prepareQuery(QSqlQuery& out, const QString& statement)
{
    createQuery(out, m_connection, statement, m_dialect);
}

// Does not open a transaction itself; a caller that creates several tables as one unit has to hold
// one around the calls.
void Schema::createTable(const QString& table, const QStringList& texts)
{
    // Tested before the progress message and the statement, so a read-only schema neither
    // announces nor attempts a table.
    if (m_readOnly)
        throw DbError(ERR_DATABASE, tr("DB is in READ ONLY mode."));
    progressMessage(tr("- Create table [%1] ... ").arg(table));
    // The caller's texts are constant, so the collation is mended in a copy. The remaining
    // translation is left to db::createTable, which receives the dialect.
    QStringList translated = texts;
    for (QString& text : translated)
        mendCollation(text, m_dialect);
    basic::ErrorCode result;
    db::createTable(result, m_connection, table, translated, m_dialect);
    // Codes from 1 upwards are successes. Anything lower becomes an exception, which keeps a
    // caller from going on to the next table.
    if (result.code < 1)
        throw DbError(result.code, result.text);
}

// From here to setProjectVariantPropertyTypeLink the base operations throw ERR_UNSUPPORTED, except
// isClientProjectIdTaken. They are not pure virtual, so a derived schema that leaves one out still
// compiles and fails when that operation is called.
QList<ScopeRecord> Schema::selectScopes(const UserRecord*)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<ScopeRecord> Schema::selectScopeByName(const UserRecord*, const QString&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<ScopeRecord> Schema::selectScopeByRecID(const UserRecord*, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

ScopeRecord Schema::insertScope(const UserRecord*, const QString&, const QString&)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updateScope(const UserRecord*, const QUuid&, const QString&, const QString&, int)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<ProjectRecord> Schema::selectProject(const UserRecord*, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<ProjectRecord> Schema::selectProjects(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

ProjectRecord Schema::insertProject(const UserRecord*, const QString&, const QString&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<ProjectVariantRecord> Schema::selectProjectVariants(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

int Schema::selectMaxVariantNumber(const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

ProjectVariantRecord Schema::insertProjectVariant(const UserRecord*, const ProjectVariantData&)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<ProjectVariantRecord> Schema::selectProjectVariant(
    const UserRecord*, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updateProjectVariant(const UserRecord*, const QUuid&, const ProjectVariantData&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<ProjectVariantRecord> Schema::selectProjectVariantsByClientProjectID(
    const QString&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

// Built on the virtual select, so a derived schema that overrides that one gets this answer too;
// otherwise its exception passes through. The last argument asks for live variants, so a deleted
// variant does not keep its client project ID taken.
bool Schema::isClientProjectIdTaken(const QString& clientProjectId, const QUuid& scopeRecId)
{
    return !selectProjectVariantsByClientProjectID(clientProjectId, scopeRecId, true).isEmpty();
}

QList<UserRecord> Schema::selectUsers(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<GroupRecord> Schema::selectGroups(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<UserRecord> Schema::selectGroupMembers(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<UserRecord> Schema::selectUser(const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<GroupRecord> Schema::selectGroup(const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QUuid Schema::selectUserRecID(const QString&, bool, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

UserRecord Schema::insertUser(const UserRecord*, const UserData&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

GroupRecord Schema::insertGroup(const UserRecord*, const GroupData&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QSet<QUuid> Schema::selectGroupRecIDsOfUser(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updateUser(const UserRecord*, const QUuid&, const UserData&, int)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updateGroup(const UserRecord*, const QUuid&, const QUuid&, const GroupData&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::setUserGroupLink(const UserRecord*, const QUuid&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<UserGroupLinkRecord> Schema::selectUserGroupLinks(
    const UserRecord*, bool, const QUuid&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QUuid Schema::selectRoleRecID(const QString&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<RoleRecord> Schema::selectRole(const UserRecord*, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<RoleRecord> Schema::selectRoles(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

RoleRecord Schema::insertRole(const UserRecord*, const RoleData&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<EffectivePermissionSet> Schema::selectEffectivePermissions(
    const QSet<QUuid>&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<UserRoleLinkRecord> Schema::selectUserRoleLinks(
    bool, const QUuid&, const QUuid&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::setUserRoleLink(const UserRecord*, const QUuid&, const QUuid&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::insertUserRoleLink(const UserRecord*, const QUuid&, const QUuid&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updateUserRoleLink(const UserRecord*, const QUuid&, const QUuid&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::removeUserRoleLinks(const UserRecord*, const QUuid&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QSet<QUuid> Schema::selectUserRoleRecIDs(const UserRecord*, const QUuid&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<PropertyTypeEntry> Schema::selectPropertyTypes(const QUuid&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<PropertyTypeEntry> Schema::selectScopePropertyTypes(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

// Property types are identified by an int, whereas their groups, like scopes, projects, users and
// roles, are identified by a QUuid.
std::unique_ptr<PropertyTypeEntry> Schema::selectPropertyType(const UserRecord*, int, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<PropertyTypeRecord2> Schema::selectPropertyTypesWithDeleted(const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<PropertyTypeRecord2> Schema::selectPropertyTypeWithDeleted(
    const UserRecord*, int, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

PropertyTypeRecord2 Schema::insertPropertyType(
    const UserRecord*, const PropertyTypeData&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

int Schema::selectPropertyTypeRecID(const QString&, int, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updatePropertyType(const UserRecord*, int, const PropertyTypeData&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<PropertyTypeGroupRecord> Schema::selectPropertyTypeGroups(const UserRecord*, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

PropertyTypeGroupRecord Schema::insertPropertyTypeGroup(
    const UserRecord*, const QString&, const QString&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::updatePropertyTypeGroup(
    const UserRecord*, const QUuid&, const QString&, const QString&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QUuid Schema::selectPropertyTypeGroupRecID(const QString&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

std::unique_ptr<PropertyTypeGroupRecord> Schema::selectPropertyTypeGroup(
    const UserRecord*, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::setPropertyTypeGroupLink(const UserRecord*, int, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<PropertyTypeGroupLinkRecord> Schema::selectPropertyTypeGroupLinks(
    const UserRecord*, bool, const QUuid&, int)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::setProjectVariantPropertyTypeGroupLink(
    const UserRecord*, const QUuid&, const QUuid&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<UserGroupLinkRecord> Schema::selectProjectVariantPropertyTypeGroupLinks(
    const UserRecord*, bool, const QUuid&, const QUuid&)
{
    throw DbError(ERR_UNSUPPORTED);
}

QList<ProjectVariantPropertyTypeLinkRecord> Schema::selectProjectVariantPropertyTypeLinks(
    bool, const QUuid&, int)
{
    throw DbError(ERR_UNSUPPORTED);
}

void Schema::setProjectVariantPropertyTypeLink(
    const UserRecord*, const QUuid&, int, const PropertyTypeOverwritableData&, bool)
{
    throw DbError(ERR_UNSUPPORTED);
}

// --- Invalid schema ------------------------------------------------------------------------

Schema_Invalid::Schema_Invalid()
    : Schema(nullptr, 0, true, nullptr, SchemaVersion())
{
}

// Reports through the code instead of throwing, unlike the statements of this class. The reset
// clears what an earlier call left in the result.
void Schema_Invalid::createTables(basic::ErrorCode& result)
{
    result.reset();
    result.code = ERR_UNSUPPORTED;
}

// --- Choosing the schema -------------------------------------------------------------------

std::unique_ptr<SystemInformation> readSystemInformation(QSqlDatabase connection, LogRDBMS* log)
{
    // A closed connection throws instead of returning null, because null already means that the
    // table has no row.
    if (!connection.isOpen())
        throw DbError(ERR_DATABASE);
    QSqlQuery query;
    // Dialect 0 skips the translation, as the statement is plain SQL and this function is not told
    // the dialect. The rewrite for a user account still applies.
    createQuery(query, connection,
        QStringLiteral("SELECT RecNr, SchemaVersion, Remarks, CreatedOn FROM zrtSysInfo WHERE "
                       "RecNr = (SELECT MAX(RecNr) FROM zrtSysInfo)"),
        0);
    if (!query.exec())
        throw DbError(ERR_DATABASE);
    // In an empty table MAX(RecNr) is NULL, and a comparison with NULL matches nothing, so no row
    // comes back. With the rows 1, 2 and 5 the row 5 is read.
    if (!query.next())
        return nullptr;
    auto information = std::make_unique<SystemInformation>();
    // The indexes follow the column order of the SELECT above; a change to one needs the same
    // change to the other.
    information->recNr = basic::plainInteger(query.value(0));
    information->version.fromString(query.value(1).toString());
    information->remarks = query.value(2).toString();
    information->createdOn = query.value(3).toDateTime();
    // The three texts go into a single arg call, which fills all places in one pass. With chained
    // calls a "%3" inside the remarks would be taken for a place and replaced.
    if (log)
        log->write(QStringLiteral("DataRDBMS::getSystemInformation() : Schema Version %1, "
                                  "Remarks: %2, CreatedOn: %3")
                       .arg(information->version.toString(), information->remarks,
                           information->createdOn.toString()));
    return information;
}

// A failure also returns an object, so the caller has to look at the code; the object alone shows
// the failure only once an operation is called.
std::unique_ptr<Schema> createSchema(basic::ErrorCode& result, TransactionHandler* handler,
    int dialect, bool readOnly, basic::IProgress* progress)
{
    result.reset();
    if (!handler || !handler->getConnection().isOpen()) {
        result.code = ERR_PRECONDITIONS;
        return std::make_unique<Schema_Invalid>();
    }
    // Asked before the version is read, since a SELECT on a missing table would fail and a new
    // database would be reported as an error.
    if (!hasTable(handler->getConnection(), dialect, QStringLiteral("zrtSysInfo"))) {
        result.code = SUCCESS_NO_MATCH;
        return makeServedSchema(handler, dialect, readOnly, progress);
    }
    std::unique_ptr<SystemInformation> information;
    try {
        // The null log keeps this reading out of the log.
        information = readSystemInformation(handler->getConnection(), nullptr);
    } catch (const DbError& error) {
        // DbError must not leave the library, so its content is moved into the result here.
        error.copyTo(result);
        return std::make_unique<Schema_Invalid>();
    }
    // A table without a row counts as a new database too, with the same code as a missing table.
    if (!information) {
        result.code = SUCCESS_NO_MATCH;
        return makeServedSchema(handler, dialect, readOnly, progress);
    }
    const QString found = information->version.toString();
    if (found == QLatin1String(ServedVersion)) {
        result.code = SUCCESS;
        return makeServedSchema(handler, dialect, readOnly, progress);
    }
    const QString text = tr("Schema mismatch: highest known is %1, found %2")
                             .arg(QLatin1String(ServedVersion), found);
    // The progress object may be null; the same text also goes into the result, so the caller gets
    // it either way.
    if (progress)
        progress->message(text);
    result = basic::ErrorCode(ERR_UNSUPPORTED, text);
    // This object has neither the handler nor its connection, so it cannot reach the database
    // whose version was refused.
    return std::make_unique<Schema_Invalid>();
}

} // namespace domainRdbms
