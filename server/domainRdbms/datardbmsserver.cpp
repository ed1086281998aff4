// The connection life cycle, the logins and the administration operations of the server model.

#include "datardbms.h"

#include "adminmodels.h"
#include "rdbmserror.h"
#include "schema.h"
#include "serveraccounts.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <db/sqlhelpers.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>

namespace domainRdbms {

namespace {

// Whether a driver's refusal of a connection says that the server was not reached, as the
// native and the ODBC driver word it, rather than that it refused the login.
bool isUnreachable(const QString& driverText)
{
    // Any one fragment is enough and case does not matter. "Access denied for user" contains none
    // of them and gives false, so it counts as a refused login. openDB() chooses its message and
    // connectAsOwnAccount() its refusal by this answer: a fragment that also occurs in refused
    // logins would send the user to look at his network instead of his password.
    for (const char* sign :
        {"Can't connect", "Lost connection", "server has gone away", "Connection refused",
            "timed out", "Unknown server host", "Unknown MySQL server host"}) {
        if (driverText.contains(QLatin1String(sign), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

DataRDBMS::DataRDBMS(model::IGlobalProject* globalProject, QObject* parent)
    : model::BaseDbModel(globalProject, parent)
    , m_userModel(std::make_unique<UserModel>(this))
    , m_projectModel(std::make_unique<ProjectModel>(this))
    , m_groupModel(std::make_unique<GroupModel>(this))
    , m_roleModel(std::make_unique<RoleModel>(this))
    , m_permissionCache(std::make_unique<PermissionCache>(this))
    , m_propertyTypeModel(new PropertyTypeModel(this))
{
    connectionData().DbSchemaType = 1;
    // QTimer takes milliseconds, the constant is in seconds. The timer is only set up here:
    // logIn() starts it once a session exists, and logout() stops it.
    m_heartbeat.setInterval(Session::HeartbeatSeconds * 1000);
    connect(&m_heartbeat, &QTimer::timeout, this, &DataRDBMS::beat);
    // The three signals must share one signature, since the braced list needs one pointer type. A
    // signal with other parameters needs a connect() of its own.
    for (auto signal : {&PropertyTypeModel::propertyTypeCreated,
             &PropertyTypeModel::propertyTypeDeleted, &PropertyTypeModel::propertyTypeNameChanged})
        connect(m_propertyTypeModel, signal, this, &DataRDBMS::onAvailablePropertiesChanged);
}

DataRDBMS::~DataRDBMS()
{
    // Code 1 is the ordinary close, without error message or sigDBError. It has to run in the
    // destructor's body, while the sessions, the models and the schema that logout() and closeDB()
    // use still exist.
    closeDB(1);
}

bool DataRDBMS::isOpen() const
{
    // The name is tested first because QSqlDatabase::database() warns about a name it does not
    // know. This looks at the program's main connection, not at a user's own one.
    if (!QSqlDatabase::contains(connectionName()))
        return false;
    // The false keeps Qt from opening a closed connection as a side effect of asking for it.
    const QSqlDatabase connection = QSqlDatabase::database(connectionName(), false);
    return connection.isValid() && connection.isOpen();
}

// The answer changes with the login: the user's own connection while it is registered, else the
// main one, else an invalid QSqlDatabase. Fetch it anew for each use, because a handle kept across
// connectAsOwnAccount() or leaveOwnAccount() belongs to the wrong account and stands in the way of
// removing the connection.
QSqlDatabase DataRDBMS::connection() const
{
    // A logged-in user works on his own server account when he has one.
    if (QSqlDatabase::contains(ownConnectionName()))
        return QSqlDatabase::database(ownConnectionName(), false);
    if (!QSqlDatabase::contains(connectionName()))
        return QSqlDatabase();
    return QSqlDatabase::database(connectionName(), false);
}

QString DataRDBMS::newValuesTable() const
{
    // This makes the same test as connection(), so that table name and account fit together: on
    // the user's own account new values go through the view, on the main connection straight to
    // the table.
    return QSqlDatabase::contains(ownConnectionName())
        ? QString::fromLatin1(ServerAccounts::NewValuesView)
        : QStringLiteral("zrtProperty");
}

QString DataRDBMS::ownConnectionName()
{
    // Derived from the main name, so that the two connections can be registered side by side: a
    // main connection "db7" gives "db7Own".
    return connectionName() + QStringLiteral("Own");
}

bool DataRDBMS::isWritable() const
{
    return !m_readOnly && isOpen();
}

// Hands the progress to the project or the server it reports to, which does not report back.
// NOLINTNEXTLINE(misc-no-recursion)
void DataRDBMS::setProgress(basic::IProgress* sink)
{
    // A schema that already exists keeps a sink of its own, so it is set here and taken back in
    // popProgress() in step with the delegate. A schema made later gets progress() from
    // getSchema().
    if (m_schema)
        m_schema->setProgress(sink);
    basic::IProgressDelegate::setProgress(sink);
}

// Hands the progress to the project or the server it reports to, which does not report back.
// NOLINTNEXTLINE(misc-no-recursion)
basic::IProgress* DataRDBMS::popProgress()
{
    if (m_schema)
        m_schema->popProgress();
    return basic::IProgressDelegate::popProgress();
}

// --- Opening and closing -------------------------------------------------------------------

void DataRDBMS::openDB(basic::ErrorCode& result, db::ConnectionData connection, bool readOnly)
{
    result.reset();
    const QString header = QCoreApplication::applicationName() + QLatin1Char(' ')
        + QCoreApplication::applicationVersion();
    m_log.open(header);
    LogScope scope(QStringLiteral("openDB()"), &result, &m_log, true);
    // Set before anything calls getSchema(), which hands the flag to the schema when it creates
    // it; a change afterwards would not reach that schema.
    m_readOnly = readOnly;
    connection.ConnectionName = connectionName();
    connection.DbSchemaType = 1;
    // The member keeps the settings without the passwords, which are emptied in the next lines.
    // The local copy alone carries them on to db::openConnection() and is cleared straight after
    // that call. Code that needs a password later has to be given it again, as
    // connectAsOwnAccount() is.
    connectionData() = connection;
    connectionData().DbPassword.fill(QLatin1Char('0'));
    connectionData().DbPassword.clear();
    connectionData().ProjectUserPassword.fill(QLatin1Char('0'));
    connectionData().ProjectUserPassword.clear();
    m_log.write(
        QStringLiteral("ConnectionData: ") + connection.toJson(db::ConnectionData::passwordKeys()));
    if (isOpen()) {
        result = basic::ErrorCode(SUCCESS_EXISTS, tr("A Database is already open."));
        return;
    }
    // Without a server login of its own the program reaches the database on its login
    // account, which only finds a user's account: the tables are checked once a user is in.
    m_tablesUnchecked = connection.DbType == db::ConnectionData::DbTypeMySql
        && connection.DbUserName.isEmpty() && connection.DSN.isEmpty();
    // Only the local copy gets the login account's name and password. connectionData().DbUserName
    // stays empty.
    if (m_tablesUnchecked) {
        connection.AuthenticationMode = db::ConnectionData::AuthenticationPassword;
        connection.DbUserName = ServerAccounts::loginAccountName(connection.DbName);
        connection.DbPassword = ServerAccounts::loginAccountPassword(connection.DbName);
    }
    db::openConnection(result, connection, progress());
    connection.clear();
    // Handler and schema are renewed together, because createSchema() is given a plain pointer to
    // the handler. The old schema must not be used once its handler is gone; the next getSchema()
    // builds one on the new handler.
    m_transactionHandler = std::make_unique<TransactionHandler>(this);
    m_schema.reset();
    // A connection through a data source names no server of its own.
    const QString display = connectionData().DbName + QStringLiteral(" [")
        + (connectionData().ServerName.isEmpty() ? connectionData().DSN
                                                 : connectionData().ServerName)
        + QLatin1Char(']');
    // The driver's own words go to the progress and the log first, because result.text may be
    // replaced below by a text for the user. "Access denied" is none of the signs of an
    // unreachable server, so at most one of the two replacements applies to a driver's text.
    if (result.code < 1) {
        progressError(tr("Could not open database %1.").arg(display));
        progressError(QStringLiteral("[%1]").arg(result.text));
        m_log.write(result.text);
        if (isUnreachable(result.text))
            result.text = tr("The server of database %1 could not be reached: check the network "
                             "connection and that the server runs, then open the database again.")
                              .arg(display);
        // The login account comes with the accounts of the users, and its password with the
        // settings the administrator gives.
        if (m_tablesUnchecked && result.text.contains(QLatin1String("Access denied")))
            result = basic::ErrorCode(ERR_PRECONDITIONS,
                ServerAccounts::hasLoginAccountPassword(connectionData().DbName)
                    ? noAccountsText()
                    : tr("This program has no password of the login account of database %1: "
                         "its server administrator gives it in the program's settings.")
                          .arg(connectionData().DbName));
        return;
    }
    // Must come before the first work on the tables, so that createTables() already runs with the
    // short lock wait.
    setSessionOptions();
    // On the login account the opening ends here as a success although no table was looked at.
    // m_tablesUnchecked stays true until logIn() has let an administrator's account run
    // createTables().
    if (m_tablesUnchecked) {
        result.code = SUCCESS;
        progressMessage(tr("Database %1 opened.").arg(display));
        emit sigDBOpened();
        return;
    }
    getSchema()->createTables(result);
    if (result.code < 1) {
        progressMessage(tr("Error initializing table structure"));
        const basic::ErrorCode failure = result;
        closeDB(result.code);
        result = failure;
        return;
    }
    // Comes after createTables() has succeeded. A failure in it is only logged: the database stays
    // open and result keeps its success.
    installAccounts();
    progressMessage(tr("Database %1 opened and checked.").arg(display));
    emit sigDBOpened();
}

QString DataRDBMS::unreachableLoginText()
{
    // Shared by both places in logIn() where the server can drop out: the lookup of the user and
    // the opening of his own account.
    return tr("Could not login: the server could not be reached. Check the network connection "
              "and log in again.");
}

QString DataRDBMS::noAccountsText()
{
    return tr("The users of this database have no server accounts yet: its server administrator "
              "opens it once with the server login.");
}

void DataRDBMS::installAccounts()
{
    // Installing accounts writes to the server, so a read-only opening leaves them alone. Other
    // database types have no such accounts.
    if (m_readOnly || connectionData().DbType != db::ConnectionData::DbTypeMySql)
        return;
    ServerAccounts accounts(connection(), connectionData().DbName);
    if (accounts.isInstalled()) {
        // The login account takes the password of the administrator's settings.
        if (!accounts.keepLoginAccountPassword(false))
            m_log.write(QStringLiteral("Login account not kept: ") + accounts.lastError());
        return;
    }
    // Only the server login the database was made with may install them; every other login
    // leaves the database as it is.
    if (accounts.install()) {
        // install() can succeed and still leave a text in lastError(). That text is logged as a
        // remark and does not turn the success into a failure.
        progressMessage(tr("The server accounts of the users were brought up to date."));
        if (!accounts.lastError().isEmpty())
            m_log.write(QStringLiteral("Server accounts installed, but ") + accounts.lastError());
    } else
        m_log.write(QStringLiteral("Server accounts not installed: ") + accounts.lastError());
}

void DataRDBMS::setSessionOptions()
{
    // The statements below are MySQL's own; another server would refuse them.
    if (connectionData().DbType != db::ConnectionData::DbTypeMySql)
        return;
    // Rows another user's open save holds are waited for briefly, not for the server's
    // default of most of a minute. A connection that falls silent (its program killed, its
    // network gone) is ended by the server soon after its sessions stop noting themselves,
    // and with it the locks it holds. A save reads the rows of rights it is checked against
    // without holding the gaps between them, so that rights given meanwhile wait for nothing.
    QSqlQuery session(connection());
    // These settings belong to one server session and are lost with it, which is why openDB(),
    // restoreConnection() and restartOnConnection() each call this method. The second arg() fills
    // both places marked %2: with 5 and 90 the text reads "innodb_lock_wait_timeout = 5,
    // wait_timeout = 90, interactive_timeout = 90". If this statement fails, the isolation level
    // is not tried; the failure is logged and the work goes on with the server's defaults.
    if (!session.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1, wait_timeout = "
                                     "%2, interactive_timeout = %2")
                          .arg(LockWaitSeconds)
                          .arg(Session::StaleSeconds))
        || !session.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")))
        m_log.write(getQueryErrorText(session));
}

bool DataRDBMS::restoreConnection()
{
    if (!isOpen())
        return false;
    // The statements prepared on the lost connection are gone with it.
    m_preparedQueries.clear();
    // connection() is the user's own account while he is logged in on one, so that is the
    // connection made again. No password is passed here, since connectionData() holds none.
    if (!db::reopenConnection(connection(), connectionData().DbName, connectionData().DbType)) {
        // The connection stays closed: the next action tries again.
        m_log.write(QStringLiteral("The server could not be reached again: ")
            + connection().lastError().text());
        progressMessage(tr("The connection to the server was lost and could not be made again: "
                           "the next action tries again."));
        return false;
    }
    // The server sees a new session, which starts with its own defaults again.
    setSessionOptions();
    const QString text = tr("The connection to the server was lost and has been made again.");
    m_log.write(text);
    progressMessage(text);
    emit sigConnectionRestored(text);
    return true;
}

void DataRDBMS::checkConnection()
{
    // Each operation begins with the schema: a connection the server ended meanwhile is made
    // again before its first statement. Outside transactions only, at most once a second.
    if (connectionData().DbType != db::ConnectionData::DbTypeMySql || isInTransaction()
        || (m_connectionChecked.isValid() && m_connectionChecked.elapsed() < 1000))
        return;
    // Started before the ping, so that a failed attempt counts too and a dead server is not asked
    // by every statement. With calls after 0, 400 and 1100 milliseconds the first and the third
    // ping, while the second returns above. In a transaction nothing is made again, because a new
    // connection would not have the transaction's earlier statements.
    m_connectionChecked.start();
    // A connection left closed by a reconnection that failed is made again too.
    bool lost = !connection().isOpen();
    // The query lives in the inner block, so that it is gone before restoreConnection() reopens
    // the connection it hangs on. An error that does not mean a lost connection is no reason to
    // reconnect.
    if (!lost) {
        QSqlQuery ping(connection());
        lost = !ping.exec(QStringLiteral("SELECT 1")) && db::isConnectionLost(ping.lastError());
    }
    // The answer is not needed here: if the server stays away, the caller's own statement fails
    // and reports it.
    if (lost)
        restoreConnection();
}

void DataRDBMS::beat()
{
    // The beat uses the same connection as the program's work. It stays out of a running operation
    // and out of a transaction, which a reconnection would tear apart; a skipped beat is made up
    // by the next tick.
    if (!isOpen() || m_busy || isInTransaction())
        return;
    for (const std::unique_ptr<Session>& session : m_sessions) {
        // A closed connection is not even asked, as the left side of the test decides first. After
        // a successful reconnection the session is noted once more, because its first beat did not
        // arrive. After a failed one the loop ends, since the remaining sessions share that
        // connection.
        if (!connection().isOpen() || db::isConnectionLost(session->beat())) {
            if (!restoreConnection())
                return;
            session->beat();
        }
    }
}

void DataRDBMS::closeDB(int code)
{
    // Makes a repeated close harmless, for example by the destructor after an explicit closeDB().
    if (!isOpen())
        return;
    m_log.write(QStringLiteral("DB CLOSING with Code %1").arg(code));
    m_log.close();
    // The logout needs the connection, so it comes before the teardown. It may also leave a new
    // transaction handler behind, made by restartOnConnection() on the way back to the main
    // connection. Resetting the handler before the logout would therefore not be enough.
    logout();
    // Queries, handler and schema can hold the connection. They go before removeConnection(),
    // because Qt warns about a connection removed while in use, and queries left on it stop
    // working.
    m_preparedQueries.clear();
    m_transactionHandler.reset();
    m_schema.reset();
    disconnectDatabase();
    if (code >= 1)
        connectionData().clear();
    removeConnection();
    // Code 1 closes quietly, while a code such as 0 or -5 is reported and signalled. openDB()
    // passes its failed result code on this way.
    if (code < 1) {
        progressError(tr("The database was closed after an error (code %1).").arg(code));
        emit sigDBError(code);
    }
    // Brings the settings back to the state the constructor leaves, schema type 1 included. The
    // caches go with them, since record IDs and property types read from this database mean
    // nothing in the next one.
    connectionData().clear();
    connectionData().DbSchemaType = 1;
    m_representationCache.clear();
    m_propertyTypes.clear();
    m_propertyTypesRead = false;
}

void DataRDBMS::disconnectDatabase()
{
    // This handle is local to the method on purpose: it must be gone when removeConnection() runs,
    // or the connection would still count as in use.
    QSqlDatabase connection = QSqlDatabase::database(connectionName(), false);
    if (!connection.isValid() || !connection.isOpen())
        return;
    // Keeps work that is still open in a transaction; a plain close would let the server roll it
    // back.
    connection.commit();
    connection.close();
    progressMessage(tr("Disconnected from database."));
}

void DataRDBMS::removeConnection()
{
    QSqlDatabase::removeDatabase(connectionName());
    connectionData().ConnectionName.clear();
    progressMessage(tr("Database removed."));
    emit sigDBRemoved();
}

bool DataRDBMS::isPasswordLongEnough(basic::ErrorCode& result, const QString& password)
{
    // Counts characters, not UTF-16 units: an emoji is one here, though QString::size() says two.
    // logIn() measures a typed password the same way, and the two must agree, or a password
    // accepted here could be called too short at the next login. result is touched only on
    // failure.
    if (password.toUcs4().size() >= ServerAccounts::MinimumPasswordLength)
        return true;
    result = basic::ErrorCode(ERR_PARAMETERS,
        tr("The password is too short: a password needs at least %1 characters.")
            .arg(ServerAccounts::MinimumPasswordLength));
    return false;
}

// Works on a connection the caller has already opened and names in ConnectionName. It uses a
// handler and a schema of its own, not m_transactionHandler and m_schema, so a database this
// object has open is not affected.
void DataRDBMS::initialiseDatabase(
    basic::ErrorCode& result, const db::ConnectionData& connection, basic::IProgress* progress)
{
    result.reset();
    // Tested before anything is created, so that a password that is too short leaves the database
    // untouched.
    if (!isPasswordLongEnough(result, connection.ProjectUserPassword))
        return;
    // The progress may be null, and then the steps run silently.
    auto report = [progress](const QString& text) {
        if (progress)
            progress->message(text);
    };
    // Declared before the schema, which gets a pointer to it: locals are destroyed in reverse
    // order, so the schema goes first.
    TransactionHandler handler(QSqlDatabase::database(connection.ConnectionName, false));
    std::unique_ptr<Schema> schema
        = createSchema(result, &handler, connection.DbType, false, progress);
    schema->createTables(result);
    if (result.code < 0) {
        report(tr("Error while creating tables."));
        return;
    }
    report(tr("Tables created."));
    report(tr("Create Scope ..."));
    // Begun only after the tables exist, because MySQL commits by itself at each CREATE TABLE and
    // would end an earlier transaction there.
    if (!handler.beginTransaction(result))
        return;
    // Scope, roles and administrator are one unit: a failure leaves none of them, so that
    // the initialisation can be run again on the same database.
    QUuid administratorRecId;
    try {
        // The scope comes first because both roles and the administrator are stored with its
        // RecID. The null user in these inserts is the acting one: nobody exists yet in whose name
        // they could run.
        const ScopeRecord scope = schema->insertScope(nullptr, connection.Scope, QString());
        RoleData user;
        user.name = defaultUserRoleName();
        user.description = tr("Default Basic User Role. Grants minimum project access rights.");
        user.permissions.setPermissions(0, 0, 0, 0, 0, 0);
        schema->insertRole(nullptr, user, scope.RecID);
        RoleData admin;
        admin.name = defaultAdminRoleName();
        admin.description = tr("Default Project Admin Role. Grants all project access rights.");
        admin.permissions.setPermissions(4, 4, 4, 4, 4, 4);
        schema->insertRole(nullptr, admin, scope.RecID);
        report(tr("Create Admin User ..."));
        UserData administrator(connection.ProjectUserName);
        administrator.setPassword(connection.ProjectUserPassword);
        // The flag opens what the levels below do not: logIn() lets only an administrator create
        // missing tables, and creating users or roles in a chosen scope asks for it too.
        administrator.admin = true;
        // Level 4 lies above the 2 that addUserRole() and removeUserRole() ask for in
        // globalPermissions.user.
        administrator.globalPermissions.project = 4;
        administrator.globalPermissions.user = 4;
        administrator.globalPermissions.role = 4;
        administrator.globalPermissions.propertyType = 4;
        // Kept outside the try block, because the account made after the commit is found by this
        // RecID.
        administratorRecId = schema->insertUser(nullptr, administrator, scope.RecID).RecID;
    } catch (const DbError& error) {
        handler.rollbackTransaction();
        error.copyTo(result);
        return;
    }
    // Two cases end here: a failed commit, with its error in result, and any database other than
    // MySQL, which is complete now because it has no server accounts.
    if (!handler.commitTransaction(result) || connection.DbType != db::ConnectionData::DbTypeMySql)
        return;
    // The administrator's account, after the commit that its statements would force.
    ServerAccounts accounts(handler.getConnection(), connection.DbName);
    // install() has to come first, and the administrator's account is tried only if it succeeded.
    // The rows are committed by now, so a failure here is reported in result but does not take
    // them back.
    if (!accounts.install()
        || !accounts.keepAccount(administratorRecId, connection.ProjectUserPassword)) {
        report(tr("The server account of the administrator could not be made."));
        result = basic::ErrorCode(ERR_DATABASE, accounts.lastError());
    }
}

bool DataRDBMS::isDatabaseInitialised(QSqlDatabase& connection)
{
    // One table stands for the whole initialisation: no row is read and no user is looked for.
    return connection.isOpen() && hasTable(connection, 0, QStringLiteral("zrtSysInfo"));
}

// --- Schema, transactions and log ----------------------------------------------------------

Schema* DataRDBMS::getSchema()
{
    // An existing schema may sit on a connection that has died meanwhile. A schema about to be
    // created skips the check, as it follows an opening or a change of connection.
    if (m_schema)
        checkConnection();
    // Created on first use, and again after each reset in openDB(), restartOnConnection() or
    // leaveOwnAccount(). Handler, read-only flag and progress are those of this moment, so whoever
    // changes the handler must reset the schema as well.
    if (!m_schema) {
        basic::ErrorCode ignored;
        m_schema = createSchema(
            ignored, m_transactionHandler.get(), connectionData().DbType, m_readOnly, progress());
    }
    return m_schema.get();
}

void DataRDBMS::prepareQuery(QSqlQuery& out, const QString& statement)
{
    // With nothing open, the query is made on an invalid connection, so the caller gets a query
    // whose exec() fails instead of a schema built for no database.
    if (!m_schema && !isOpen()) {
        createQuery(out, QSqlDatabase(), statement, 0);
        return;
    }
    // Fetched before connection() is asked, because getSchema() may make a lost connection again,
    // and the query has to be prepared on the new one. A dialect of 0 falls back to the configured
    // database type.
    Schema* schema = getSchema();
    createQuery(out, connection(), statement,
        schema->dialect() ? schema->dialect() : connectionData().DbType);
}

QSqlQuery& DataRDBMS::preparedQuery(const QString& statement)
{
    auto found = m_preparedQueries.find(statement);
    // The full statement text is the key, so values must be bound and not written into the text,
    // or each value would add an entry. Preparing can reconnect, and restoreConnection() empties
    // this cache; that is why found is taken from insert() afterwards and the old position is not
    // used again. The reference returned is good until the cache is next changed.
    if (found == m_preparedQueries.end()) {
        QSqlQuery query;
        prepareQuery(query, statement);
        found = m_preparedQueries.insert(statement, query);
    }
    return found.value();
}

bool DataRDBMS::beginTransaction()
{
    basic::ErrorCode result;
    // Without a handler, which is the case while no database is open, the answer is false. The
    // reason for a failure is dropped here; code that has to show it needs the handler's own call.
    return m_transactionHandler && m_transactionHandler->beginTransaction(result);
}

bool DataRDBMS::commitTransaction()
{
    basic::ErrorCode result;
    return m_transactionHandler && m_transactionHandler->commitTransaction(result);
}

bool DataRDBMS::isInTransaction() const
{
    // Transactions can be nested, so any depth above 0 counts. checkConnection(), beat() and
    // keepAccounts() rely on this to stay out of a transaction.
    return m_transactionHandler && m_transactionHandler->depth() > 0;
}

QString DataRDBMS::logQueryError(const QSqlQuery& query)
{
    // Two texts come from one error: getQueryErrorText() goes into the log, and the failure
    // message goes back to the caller.
    m_log.write(getQueryErrorText(query));
    return getQueryFailureMessage(query);
}

// --- Login ---------------------------------------------------------------------------------

bool DataRDBMS::keepAccount(const QUuid& userRecId, const QString& password)
{
    // The callers in the group and role operations pass an empty password, because they change
    // rights and know no password.
    return keepAccounts(
        [&](ServerAccounts& accounts) { return accounts.keepAccount(userRecId, password); });
}

void DataRDBMS::keepAccount(
    basic::ErrorCode& result, const QUuid& userRecId, const QString& password)
{
    // result is written only on failure. Callers set their success before the call, and the change
    // they stored stays stored even if the account did not follow.
    if (!keepAccount(userRecId, password))
        result = basic::ErrorCode(ERR_DATABASE,
            tr("The user was saved, but the server did not take the change of "
               "his account."));
}

bool DataRDBMS::keepAccountsOfRole(const QUuid& roleRecId)
{
    // A negative number is the failure; 0 counts as success.
    return keepAccounts([&roleRecId](ServerAccounts& accounts) {
        return accounts.setAccountsOfRole(roleRecId) >= 0;
    });
}

bool DataRDBMS::keepAccounts(const std::function<bool(ServerAccounts&)>& work)
{
    // Without server accounts there is nothing to keep, and that is a success; false would make
    // each user or role change on another database look failed.
    if (connectionData().DbType != db::ConnectionData::DbTypeMySql)
        return true;
    if (!isWritable())
        return false;
    // The account statements commit by themselves: never inside a transaction.
    if (isInTransaction()) {
        m_log.write(QStringLiteral("Server accounts not kept inside a transaction"));
        return false;
    }
    // Made for each call, because connection() changes with login and logout.
    ServerAccounts accounts(connection(), connectionData().DbName);
    if (work(accounts))
        return true;
    m_log.write(QStringLiteral("Server accounts not kept: ") + accounts.lastError());
    return false;
}

UserRecord* DataRDBMS::getCurrentUser() const
{
    return m_userModel->getCurrentUser();
}

ActiveProject* DataRDBMS::getActiveProject() const
{
    return m_projectModel->getActiveProject();
}

QString DataRDBMS::getCurrentUserName() const
{
    const UserRecord* user = getCurrentUser();
    // Falls back to the program's name while nobody is logged in, for instance during the opening,
    // or when the user's ID is empty.
    return user && !user->data.ID.isEmpty() ? user->data.ID : QCoreApplication::applicationName();
}

void DataRDBMS::login(basic::ErrorCode& result, const QString& userId, const QString& password)
{
    // The empty last argument means that no new password is given; logIn() then refuses a right
    // but too short one with NewPasswordNeeded.
    logIn(result, userId, password, QString());
}

void DataRDBMS::loginWithNewPassword(basic::ErrorCode& result, const QString& userId,
    const QString& password, const QString& newPassword)
{
    result.reset();
    // Tested before the login, so that an unfit new password costs no attempt at the server.
    // logIn() relies on this and does not measure the old password when a new one is given.
    if (!isPasswordLongEnough(result, newPassword))
        return;
    logIn(result, userId, password, newPassword);
    if (result.code < 1)
        return;
    // His row's digest and his account take the new password.
    UserData data = getCurrentUser()->data;
    // data is a copy of the user's record, so a refused password leaves the current user
    // unchanged. Here and after a failed update he is logged out again, because he was let in only
    // on condition that the new password is stored.
    if (!data.setPassword(newPassword)) {
        logout();
        result = basic::ErrorCode(ERR_PARAMETERS, tr("The new password was not taken."));
        return;
    }
    m_userModel->updateUser(result, getCurrentUser()->RecID, data, 0);
    if (result.code < 1)
        logout();
}

void DataRDBMS::logIn(basic::ErrorCode& result, const QString& userId, const QString& password,
    const QString& newPassword)
{
    result.reset();
    LogScope scope(QStringLiteral("login()"), &result, &m_log);
    // Both are tested: a current user and a session belong together, and a second login would put
    // its session where m_sessions expects the project's.
    if (getCurrentUser() || !m_sessions.empty()) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Already logged in to a Database."));
        return;
    }
    if (!isOpen()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database is not open"));
        return;
    }
    if (userId.isEmpty()) {
        result = basic::ErrorCode(ERR_PARAMETERS, tr("Username is empty"));
        return;
    }
    std::unique_ptr<UserRecord> record;
    bool authenticated = false;
    // A connection the server ended, or the network cut, since the opening is made again.
    checkConnection();
    try {
        QUuid recId;
        // Other database types are treated like a MySQL database without accounts, so both reach
        // the check against the stored digest further down.
        const ServerAccounts::Lookup lookup
            = connectionData().DbType == db::ConnectionData::DbTypeMySql
            ? ServerAccounts::loginUser(connection(), userId, recId)
            : ServerAccounts::NotInstalled;
        if (lookup == ServerAccounts::Unreachable) {
            result = basic::ErrorCode(ERR_DATABASE, unreachableLoginText());
            return;
        }
        // A failed lookup is only logged. record stays empty, and the login ends in the common
        // refusal below.
        if (lookup == ServerAccounts::LookupFailed)
            m_log.write(QStringLiteral("DataRDBMS::login() : the user was not looked up"));
        // The login account finds nobody in a database whose accounts are not installed.
        if (lookup == ServerAccounts::NotInstalled && m_tablesUnchecked) {
            result = basic::ErrorCode(ERR_PRECONDITIONS, noAccountsText());
            return;
        }
        if (lookup == ServerAccounts::Found) {
            // The server checks the password: the user works on his own account.
            OwnAccountRefusal refusal = OwnAccountRefusal::None;
            // On success the connection has changed: connection(), schema and handler now belong
            // to the user's account, and each way out from here on has to call leaveOwnAccount()
            // if the login is given up. After a plain wrong password refusal stays None and
            // authenticated is false.
            authenticated = connectAsOwnAccount(recId, userId, password, newPassword, refusal);
            if (refusal == OwnAccountRefusal::Blocked) {
                result = basic::ErrorCode(ERR_PARAMETERS,
                    tr("Could not login. The server has blocked this account after too many "
                       "wrong passwords: its server administrator unblocks it."));
                return;
            }
            if (refusal == OwnAccountRefusal::Unreachable) {
                result = basic::ErrorCode(ERR_DATABASE, unreachableLoginText());
                return;
            }
            if (refusal == OwnAccountRefusal::TooShort) {
                result = newPasswordNeeded();
                return;
            }
            if (refusal == OwnAccountRefusal::Delayed) {
                result = basic::ErrorCode(ERR_PARAMETERS,
                    tr("Could not login. Wrong Password, or not checked yet: after several "
                       "wrong passwords the server checks each further one only in its turn, "
                       "some seconds apart. Try again in a few seconds."));
                return;
            }
            if (authenticated)
                record = getSchema()->selectUser(recId, true);
            // Only an administrator's account may create what is missing.
            if (record && record->data.admin && m_tablesUnchecked) {
                // A code of its own, so that a successful check leaves no trace in result. A
                // failure is thrown to the handler below, which also leaves the user's account.
                basic::ErrorCode checked;
                getSchema()->createTables(checked);
                if (checked.code < 1)
                    throw DbError(checked.code, checked.text);
                m_tablesUnchecked = false;
            }
        } else if (lookup == ServerAccounts::NotInstalled) {
            // A database whose users have no accounts yet: the program checks the password.
            recId = getSchema()->selectUserRecID(userId, true, QUuid());
            // A null RecID means that no such user exists; record stays empty and the refusal is
            // the same as for a wrong password.
            if (!recId.isNull()) {
                record = getSchema()->selectUser(recId, true);
                authenticated = record && matchesStoredPassword(recId, password);
            }
        }
    } catch (const DbError& error) {
        // Does nothing if the own account was never reached, so it may be called on every refusal.
        leaveOwnAccount();
        error.copyTo(result);
        return;
    }
    // An unknown ID and a wrong password answer alike, so that the answer tells nobody which
    // IDs exist.
    if (!record || !authenticated) {
        leaveOwnAccount();
        m_log.write(QStringLiteral("DataRDBMS::login() : login refused"));
        result = basic::ErrorCode(ERR_PARAMETERS, tr("Could not login. Wrong Password."));
        return;
    }
    // A password of before the shortest length was raised, right but too short to bound
    // guessing: the user gives a new one first.
    if (newPassword.isEmpty() && password.toUcs4().size() < ServerAccounts::MinimumPasswordLength) {
        leaveOwnAccount();
        result = newPasswordNeeded();
        return;
    }
    // Set before the session is started and taken back if that fails, so that there is no current
    // user without a session.
    m_userModel->setCurrentUser(*record);
    std::unique_ptr<Session> session = Session::start(result, this, QUuid());
    if (result.code < 1 || !session) {
        // Without its session the login has not happened, and the user's own account goes.
        m_userModel->clearCurrentUser();
        leaveOwnAccount();
        // A missing session can come with a code that says success; the caller must not take that
        // for a login.
        if (result.code >= 1)
            result.code = ERR_DATABASE;
        return;
    }
    connectionData().ProjectUserName = userId;
    // The first entry of m_sessions is the database login, and projectLogin() adds the project's
    // as the second. The order matters, as the entries are taken off from the back.
    m_sessions.push_back(std::move(session));
    m_heartbeat.start();
    result.code = SUCCESS;
    emit sigCurrentUserChanged();
}

basic::ErrorCode DataRDBMS::newPasswordNeeded()
{
    // A code of its own tells the client that the password was right and that
    // loginWithNewPassword() is the way on, which the text of a wrong password would hide.
    return basic::ErrorCode(model::IRdbms::NewPasswordNeeded,
        tr("Your password is shorter than the %1 characters this database now takes for a "
           "password: please give a new one.")
            .arg(ServerAccounts::MinimumPasswordLength));
}

bool DataRDBMS::connectAsOwnAccount(const QUuid& userRecId, const QString& userId,
    const QString& password, const QString& newPassword, OwnAccountRefusal& refusal)
{
    refusal = OwnAccountRefusal::None;
    // Refused without asking the server, and refusal stays None, so it reads as a wrong password.
    if (password.isEmpty())
        return false;
    // Server and database are those of the main connection; only login and connection name differ,
    // so both connections can be open at once.
    db::ConnectionData own = connectionData();
    own.AuthenticationMode = db::ConnectionData::AuthenticationPassword;
    // The account is named after the database and the RecID, not after the typed ID, so a user
    // whose ID changes keeps his account.
    own.DbUserName = ServerAccounts::accountName(own.DbName, userRecId);
    own.DbPassword = password;
    own.ConnectionName = ownConnectionName();
    basic::ErrorCode opened;
    db::openConnection(opened, own, nullptr);
    // ER_USER_IS_BLOCKED: a limit of wrong passwords in a row that the server's administrator
    // set was reached; the right one is refused too until he unblocks the account.
    if (opened.code < 1
        && opened.text.contains(QLatin1String("too many credential errors"), Qt::CaseInsensitive))
        refusal = OwnAccountRefusal::Blocked;
    if (opened.code < 1 && isUnreachable(opened.text)) {
        m_log.write(QStringLiteral("DataRDBMS::login() : ") + opened.text);
        refusal = OwnAccountRefusal::Unreachable;
    }
    // A blocked account or an unreachable server ends the attempt. Only a plain refusal can mean
    // an account that has not taken its password yet.
    if (opened.code < 1 && refusal == OwnAccountRefusal::None) {
        // A pending account takes the typed password once the server finds it matches the
        // stored digest.
        const ServerAccounts::Finish finished
            = ServerAccounts::finishPendingAccount(connection(), userId, password, newPassword);
        if (finished == ServerAccounts::Finished) {
            m_log.write(
                QStringLiteral("DataRDBMS::login() : the account takes the typed password"));
            // Once finished, the account takes the new password if one was given, else the typed
            // one, and the second opening must use the same.
            if (!newPassword.isEmpty())
                own.DbPassword = newPassword;
            // Writes into the same opened, so the test below judges this second attempt and not
            // the first.
            db::openConnection(opened, own, nullptr);
        } else if (finished == ServerAccounts::Delayed) {
            refusal = OwnAccountRefusal::Delayed;
        } else if (finished == ServerAccounts::TooShort) {
            refusal = OwnAccountRefusal::TooShort;
        }
    }
    // No further opening follows, so the copy with the password is emptied before either way out.
    own.clear();
    if (opened.code < 1)
        return false;
    // The own connection is registered now and connection() returns it, but schema, handler and
    // prepared queries still belong to the main one.
    restartOnConnection();
    m_log.write(QStringLiteral("DataRDBMS::login() : on the user's own server account"));
    return true;
}

void DataRDBMS::leaveOwnAccount()
{
    if (!QSqlDatabase::contains(ownConnectionName()))
        return;
    // Nothing may hold the connection when it goes.
    m_preparedQueries.clear();
    m_schema.reset();
    m_transactionHandler.reset();
    // The handle is a temporary that ends with this statement, so it does not hold the connection
    // when the next line removes it.
    QSqlDatabase::database(ownConnectionName(), false).close();
    QSqlDatabase::removeDatabase(ownConnectionName());
    // Comes after the removal: while the own name is registered, connection() would still return
    // the closed connection and the new handler would be made for it.
    restartOnConnection();
}

void DataRDBMS::restartOnConnection()
{
    // Queries and schema go before the handler is replaced, because the schema was created with a
    // pointer to the old one. The session options follow, since a user's new connection starts
    // with the server's defaults.
    m_preparedQueries.clear();
    m_schema.reset();
    m_transactionHandler = std::make_unique<TransactionHandler>(this);
    setSessionOptions();
}

bool DataRDBMS::matchesStoredPassword(const QUuid& userRecId, const QString& password)
{
    QSqlQuery query;
    prepareQuery(query,
        QStringLiteral("SELECT PasswordHash, PasswordSalt FROM zrtUser WHERE RecID = :userRecId"));
    query.bindValue(QStringLiteral(":userRecId"), recIdText(userRecId));
    // A failed query answers like a wrong password; only the log tells the difference. A user
    // without a row is refused too.
    if (!query.exec()) {
        m_log.write(getQueryErrorText(query));
        return false;
    }
    return query.next()
        && basic::checkPassword(password, query.value(0).toString(), query.value(1).toString());
}

void DataRDBMS::finishSessions()
{
    // Takes the sessions off from the back, so that the project's ends before the login's. clear()
    // promises no such order.
    while (!m_sessions.empty())
        m_sessions.pop_back();
}

void DataRDBMS::logout()
{
    // Stopped first, so that no beat meets sessions that are being taken down.
    m_heartbeat.stop();
    basic::ErrorCode ignored;
    projectLogout(ignored);
    // The sessions end while the user's own connection and the current user still exist, as they
    // were started with both. The signal at the end is sent even if nobody was logged in.
    finishSessions();
    leaveOwnAccount();
    m_userModel->clearCurrentUser();
    connectionData().ProjectUserName.clear();
    emit sigCurrentUserChanged();
}

void DataRDBMS::projectLogin(
    basic::ErrorCode& result, const QString& clientProjectId, int variantNumber)
{
    result.reset();
    LogScope scope(QStringLiteral("projectLogin()"), &result, &m_log);
    if (m_sessions.empty()) {
        result = basic::ErrorCode(
            ERR_PRECONDITIONS, tr("Project Login Error; not logged in into Database."));
        return;
    }
    // One session is the database login alone, two mean that a project is open as well.
    if (m_sessions.size() >= 2) {
        result = basic::ErrorCode(
            ERR_PRECONDITIONS, tr("Already logged in to a project. Please logout first"));
        return;
    }
    const UserRecord* user = getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(
            ERR_PRECONDITIONS, tr("Project Login Error; not logged in into Database."));
        return;
    }
    Schema* schema = getSchema();
    auto databaseError = [&result](const DbError& error) {
        result = basic::ErrorCode(
            error.code, tr("Database Error. [%1/%2]").arg(error.message(), error.details()));
    };
    // Filled locally and handed to the project model only after all checks, so that a refused
    // login leaves no half-set project behind.
    ActiveProject active;
    try {
        bool found = false;
        for (const ProjectVariantRecord& variant : schema->selectProjectVariantsByClientProjectID(
                 clientProjectId, user->ScopeRecID, true)) {
            // The client's project ID names a project with possibly several variants, and the
            // number picks one. Among variants 0, 1 and 2 a request for 2 takes the last, and a
            // request for 5 ends in ERR_NO_MATCH.
            if (variant.VariantNumber == variantNumber) {
                active.variant = variant;
                found = true;
                break;
            }
        }
        if (!found) {
            result = basic::ErrorCode(ERR_NO_MATCH, tr("Error: No Project Variant."));
            return;
        }
        const std::unique_ptr<ProjectRecord> project
            = schema->selectProject(user, active.variant.data.projectRecId, true);
        if (!project) {
            result = basic::ErrorCode(ERR_NO_MATCH,
                tr("Error: No Project with ID [%1].")
                    .arg(recIdText(active.variant.data.projectRecId)));
            return;
        }
        active.project = *project;
        // For an administrator the links are not even read. Anyone else needs at least one role on
        // this very variant; which one does not matter here.
        const bool granted = user->data.admin
            || !schema->selectUserRoleLinks(true, active.variant.RecID, user->RecID, QUuid())
                    .isEmpty();
        if (!granted) {
            result = basic::ErrorCode(ERR_RIGHTS, tr("Insufficient Rights."));
            return;
        }
    } catch (const DbError& error) {
        databaseError(error);
        return;
    }
    // Has to come before the cache is built, which refuses to work without an active project; it
    // is cleared again if no session can be started.
    m_projectModel->setActiveProject(active);
    // The session carries the variant's RecID, whereas the login's session in logIn() carries a
    // null one.
    std::unique_ptr<Session> session = Session::start(result, this, active.variant.RecID);
    if (result.code < 1 || !session) {
        m_projectModel->clearActiveProject();
        if (result.code >= 1)
            result.code = ERR_DATABASE;
        return;
    }
    m_sessions.push_back(std::move(session));
    buildProjectVariantCache(result);
}

void DataRDBMS::projectLogout(basic::ErrorCode& result)
{
    result.reset();
    if (m_sessions.empty()) {
        result.code = SUCCESS_NO_MATCH;
        return;
    }
    m_sessions.pop_back();
    m_projectModel->clearActiveProject();
    m_permissionCache->clear();
    // What was read for the variant goes with it. The false means that no earlier model table is
    // kept for later use.
    clearProjectVariantCaches(false);
    result.code = SUCCESS;
}

// --- The caches of the active variant ------------------------------------------------------

void DataRDBMS::buildProjectVariantCache(basic::ErrorCode& result)
{
    result.reset();
    LogScope scope(QStringLiteral("buildProjectVariantCache()"), &result, &m_log);
    const ActiveProject* active = getActiveProject();
    if (!isOpen() || !active) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("No project variant is active."));
        return;
    }
    progressMessage(tr("Reading DB Project structure: [%1] ...").arg(tr("Property Types")));
    m_propertyTypeModel->reloadFromDatabase(result, false);
    if (result.code < 1)
        return;
    progressMessage(tr("Reading DB Project structure: [%1] ...").arg(tr("Properties")));
    // Returns with result as readPropertiesIntoHash() left it, so the success below is set only
    // after both readings.
    if (!readPropertiesIntoHash(result, propertyHash, OriginDatabase))
        return;
    result.code = SUCCESS;
}

void DataRDBMS::clearProjectVariantCaches(bool keepModelTable)
{
    // An older previous table is dropped in either case. The current one is copied before it is
    // cleared; the other way round an empty table would be kept.
    m_previousModelTable.clear();
    if (keepModelTable)
        m_previousModelTable = m_modelTable;
    m_modelTable.clear();
    m_permissionCache->clear();
    // m_rows may change only between these two calls, which tell the attached views.
    basic::TableModel::beginUpdate();
    m_rows.clear();
    basic::TableModel::endUpdate();
    m_propertyTypeModel->clear();
    propertyHash.clear();
    m_writtenInTransaction.clear();
}

// --- Projects, users, groups and roles -----------------------------------------------------

bool DataRDBMS::hasProjectVariantForClientProject(const QString& clientProjectId)
{
    if (!isOpen())
        return false;
    QSqlQuery query;
    prepareQuery(query,
        QStringLiteral("SELECT RecID FROM zrtProjectVariant WHERE ClientProjectID = :recId"));
    query.bindValue(QStringLiteral(":recId"), clientProjectId);
    // One matching row is enough. A failed query answers false as well, so false does not prove
    // that the project is absent.
    return query.exec() && query.next();
}

ProjectCreationResult DataRDBMS::createProject(basic::ErrorCode& result,
    const QString& clientProjectId, const QString& name, const QString& info,
    const QUuid& scopeRecId)
{
    result.reset();
    ProjectCreationResult created;
    const std::unique_ptr<ProjectRecord> project = m_projectModel->createProject(
        result, clientProjectId, ProjectData {name, info}, true, scopeRecId);
    if (result.code <= 0 || !project)
        return created;
    created.projectRecId = project->RecID;
    try {
        const QList<ProjectVariantRecord> variants
            = getSchema()->selectProjectVariants(getCurrentUser(), project->RecID);
        // The variant is named only if there is exactly one. With none or two, variantRecId stays
        // null, because no choice would be certain.
        if (variants.size() == 1)
            created.variantRecId = variants.first().RecID;
    } catch (const DbError& error) {
        // The project exists by now, so its RecID is returned even though result carries the error
        // of the second step.
        error.copyTo(result);
    }
    return created;
}

QUuid DataRDBMS::createProjectVariant(basic::ErrorCode& result, const ProjectVariantData& data)
{
    result.reset();
    try {
        if (!getSchema()->selectProject(getCurrentUser(), data.projectRecId, true))
            return QUuid();
    } catch (const DbError&) {
        return QUuid();
    }
    const auto variant = m_projectModel->createProjectVariant(result, data, true);
    return result.code > 0 && variant ? variant->RecID : QUuid();
}

void DataRDBMS::deleteProject(basic::ErrorCode& result, const QUuid& projectRecId)
{
    m_projectModel->deleteProject(result, projectRecId);
}

void DataRDBMS::deleteProjectVariant(basic::ErrorCode& result, const QUuid& variantRecId)
{
    m_projectModel->deleteProjectVariant(result, variantRecId);
}

void DataRDBMS::updateProject(
    basic::ErrorCode& result, const QUuid& projectRecId, const QString& name, const QString& info)
{
    m_projectModel->updateProject(result, projectRecId, ProjectData {name, info});
}

void DataRDBMS::updateProjectVariant(
    basic::ErrorCode& result, const QUuid& variantRecId, const ProjectVariantData& data)
{
    m_projectModel->updateProjectVariant(result, variantRecId, data);
}

QUuid DataRDBMS::createUser(basic::ErrorCode& result, const UserData& data)
{
    const UserRecordPtr user = m_userModel->createUser(result, data, QUuid());
    // A null RecID stands for failure; the reason is in result.
    return result.code >= 1 && user ? user->RecID : QUuid();
}

QUuid DataRDBMS::createUser(basic::ErrorCode& result, const UserData& data, const QUuid& scopeRecId)
{
    result.reset();
    // Choosing the scope freely is reserved for administrators; the overload without a scope
    // passes a null one and leaves the decision to the user model. The refusal carries a code but
    // no text.
    if (!getCurrentUser() || !getCurrentUser()->data.admin) {
        result.code = ERR_RIGHTS;
        return QUuid();
    }
    const UserRecordPtr user = m_userModel->createUser(result, data, scopeRecId);
    return result.code >= 1 && user ? user->RecID : QUuid();
}

void DataRDBMS::deleteUser(basic::ErrorCode& result, const QUuid& userRecId)
{
    m_userModel->deleteUser(result, userRecId);
}

void DataRDBMS::updateUser(basic::ErrorCode& result, const UserData& data)
{
    result.reset();
    QUuid recId;
    try {
        // The user is found by the ID inside data, so this call cannot rename anyone: a changed ID
        // would look for somebody else.
        recId = getSchema()->selectUserRecID(data.ID, true, QUuid());
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    m_userModel->updateUser(result, recId, data, 0);
}

QUuid DataRDBMS::createGroup(
    basic::ErrorCode& result, const GroupData& data, const QUuid& scopeRecId)
{
    result.reset();
    try {
        const GroupRecord group = getSchema()->insertGroup(getCurrentUser(), data, scopeRecId);
        result.code = SUCCESS;
        return group.RecID;
    } catch (const DbError& error) {
        error.copyTo(result);
        return QUuid();
    }
}

void DataRDBMS::deleteGroup(basic::ErrorCode& result, const QUuid& groupRecId)
{
    result.reset();
    const UserRecord* user = getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    try {
        const std::unique_ptr<GroupRecord> group = getSchema()->selectGroup(groupRecId, true);
        if (!group) {
            result
                = basic::ErrorCode(ERR_NO_MATCH, QStringLiteral("Group could not be retrieved!"));
            return;
        }
        // Deleting is an update with the last argument true; updateGroup() passes false. Scope and
        // data are written back as just read, which is why the group is selected first.
        getSchema()->updateGroup(user, groupRecId, group->ScopeRecID, group->data, true);
        result.code = SUCCESS;
        // Called after the success is set, because it overwrites result only when the server
        // account could not follow.
        keepAccount(result, groupRecId, QString());
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

void DataRDBMS::updateGroup(basic::ErrorCode& result, const GroupData& data)
{
    result.reset();
    const UserRecord* user = getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    // The name inside data is the key, within the user's own scope, so a group cannot be renamed
    // here.
    const QUuid recId = m_groupModel->findGroupByName(result, data.name, user->ScopeRecID, true);
    if (result.code <= 0)
        return;
    result.reset();
    try {
        getSchema()->updateGroup(user, recId, user->ScopeRecID, data, false);
        result.code = SUCCESS;
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

void DataRDBMS::addUserToGroup(
    basic::ErrorCode& result, const QUuid& userRecId, const QUuid& groupRecId)
{
    result.reset();
    try {
        // The last argument of this call means removal: false links, true unlinks. In
        // setUserRoleLink() further down it is the other way round.
        getSchema()->setUserGroupLink(getCurrentUser(), userRecId, groupRecId, false);
        result.code = SUCCESS;
        // Membership changes the user's rights, so his server account is brought into line after
        // the link is stored.
        keepAccount(result, userRecId, QString());
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

void DataRDBMS::removeUserFromGroup(
    basic::ErrorCode& result, const QUuid& userRecId, const QUuid& groupRecId)
{
    result.reset();
    try {
        getSchema()->setUserGroupLink(getCurrentUser(), userRecId, groupRecId, true);
        result.code = SUCCESS;
        keepAccount(result, userRecId, QString());
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

QUuid DataRDBMS::createRole(basic::ErrorCode& result, const RoleData& data)
{
    const RoleRecordPtr role = m_roleModel->createRole(result, data, QUuid());
    return result.code > 0 && role ? role->RecID : QUuid();
}

QUuid DataRDBMS::createRole(basic::ErrorCode& result, const RoleData& data, const QUuid& scopeRecId)
{
    result.reset();
    // The same rule as for users: only an administrator may name the scope of a new role.
    if (!getCurrentUser() || !getCurrentUser()->data.admin) {
        result.code = ERR_RIGHTS;
        return QUuid();
    }
    const RoleRecordPtr role = m_roleModel->createRole(result, data, scopeRecId);
    return result.code > 0 && role ? role->RecID : QUuid();
}

void DataRDBMS::deleteRole(basic::ErrorCode& result, const QUuid& roleRecId)
{
    m_roleModel->deleteRole(result, roleRecId);
}

void DataRDBMS::updateRole(basic::ErrorCode& result, const RoleData& data)
{
    result.reset();
    const UserRecord* user = getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    QUuid recId;
    try {
        // Found by name in the user's own scope, so neither the name nor a role of another scope
        // can be changed this way.
        recId = getSchema()->selectRoleRecID(data.name, user->ScopeRecID, true);
    } catch (const DbError& error) {
        error.copyTo(result);
        return;
    }
    m_roleModel->updateRole(result, recId, data, 0);
}

void DataRDBMS::addUserRole(basic::ErrorCode& result, const QUuid& userRecId,
    const QUuid& roleRecId, const QUuid& variantRecId)
{
    result.reset();
    // Giving roles changes what users may do: an administrator or a user who may modify
    // users does it, nobody else (not even for himself).
    const UserRecord* user = getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    // Levels 0 and 1 are refused, 2 and above pass. An administrator passes whatever his level is.
    if (!user->data.admin && user->data.globalPermissions.user < 2) {
        result.code = ERR_RIGHTS;
        return;
    }
    try {
        // Here true gives the role and false, in removeUserRole(), takes it away, the reverse of
        // setUserGroupLink(). The role counts for the given variant.
        getSchema()->setUserRoleLink(user, variantRecId, userRecId, roleRecId, true);
        result.code = SUCCESS;
        keepAccount(result, userRecId, QString());
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

void DataRDBMS::removeUserRole(basic::ErrorCode& result, const QUuid& userRecId,
    const QUuid& roleRecId, const QUuid& variantRecId)
{
    result.reset();
    // Giving roles changes what users may do: an administrator or a user who may modify
    // users does it, nobody else (not even for himself).
    const UserRecord* user = getCurrentUser();
    if (!user) {
        result = basic::ErrorCode(ERR_PRECONDITIONS, tr("Not logged in!"));
        return;
    }
    if (!user->data.admin && user->data.globalPermissions.user < 2) {
        result.code = ERR_RIGHTS;
        return;
    }
    try {
        // False takes the link away. The server account follows in the same call, so that the user
        // does not keep the right there.
        getSchema()->setUserRoleLink(user, variantRecId, userRecId, roleRecId, false);
        result.code = SUCCESS;
        keepAccount(result, userRecId, QString());
    } catch (const DbError& error) {
        error.copyTo(result);
    }
}

} // namespace domainRdbms

namespace domainRdbms {

void DataRDBMS::writeCatalogIdentifier(basic::ErrorCode& result, const QString& catalogueKey,
    const QString& licenseeKey, const QString& organizationKey, int catalogueType,
    const QString& location)
{
    result.reset();
    if (!isOpen()) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database not open."));
        return;
    }
    // The keys are logged in another order than the parameters come. Type 2, licensee "A",
    // organisation "B", catalogue "C" and location "x" give "2#A#B#C of x". The four texts are
    // filled in by one arg() call, so a "%3" inside a key is not replaced again.
    m_log.write(QStringLiteral("Take-off catalogue %1#%2#%3#%4 of %5: not stored on the server")
                    .arg(catalogueType)
                    .arg(licenseeKey, organizationKey, catalogueKey, location));
    // The code says that the call succeeded but had nothing to store.
    result.code = SUCCESS_NO_MATCH;
}

} // namespace domainRdbms
