/*
 * Runs the data types, SQL helpers, transaction handling and log of domainRdbms through QtTest
 * without needing a database server. Checks on permissions, users, property types, versions and
 * dialect texts work on objects and strings alone. Those that need real statements call openRows,
 * which fills a small SQLite file in a temporary folder, and read the outcome back with rowCount
 * or a query of their own. These tests share one named connection, which cleanup unregisters after
 * each test function, so the next one starts with fresh rows. The log test redirects the temporary
 * directory and then reads the written file line by line.
 */
#include <domainRdbms/logrdbms.h>
#include <domainRdbms/propertytypeentry.h>
#include <domainRdbms/rdbmserror.h>
#include <domainRdbms/records.h>
#include <domainRdbms/schema.h>
#include <domainRdbms/schema2140.h>
#include <domainRdbms/transactionhandler.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <db/connectiondata.h>
#include <model/propertytype.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace domainRdbms;

namespace {

// The name is the link between openRows, which registers the connection, and cleanup, which
// removes it. Since there is one name, a test can hold one such database at a time.
constexpr char SqliteConnection[] = "serverRecordsSqlite";

// A private SQLite database with one table of keyed rows, for the statements that need no
// server.
QSqlDatabase openRows(const QString& fileName)
{
    QSqlDatabase connection
        = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(SqliteConnection));
    // With QSQLITE the database name is a file path, and the file is created on opening if it does
    // not exist.
    connection.setDatabaseName(fileName);
    // On failure the closed connection is handed back, so a caller can tell by isOpen().
    if (!connection.open())
        return connection;
    QSqlQuery query(connection);
    query.exec(QStringLiteral("CREATE TABLE zrtRows (RecID varchar(64) PRIMARY KEY, Name "
                              "varchar(32), UpdatedOn datetime, UpdatedBy varchar(64), IsDeleted "
                              "int NOT NULL DEFAULT 0)"));
    // Row C starts out marked as deleted, so the tests have a key that exists but has nothing left
    // to mark. UpdatedOn and UpdatedBy stay NULL, which lets a test tell the rows changed later
    // from these.
    for (const char* row : {"('A', 'alpha', 0)", "('B', 'beta', 0)", "('C', 'gamma', 1)"})
        query.exec(QStringLiteral("INSERT INTO zrtRows (RecID, Name, IsDeleted) VALUES ")
            + QLatin1String(row));
    return connection;
}

// The condition is pasted into the statement as it is, so "1=1" counts all rows, those marked as
// deleted included. A failed query gives -1, which no expected count can equal, so an SQL error is
// not mistaken for an empty table.
int rowCount(QSqlDatabase connection, const QString& condition)
{
    QSqlQuery query(connection);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM zrtRows WHERE ") + condition)
            && query.next()
        ? query.value(0).toInt()
        : -1;
}

} // namespace

// QtTest runs the private slots as test functions, apart from cleanup and the slots ending in
// _data. A failed QVERIFY or QCOMPARE returns from the function at once, so later checks in the
// same slot depend on the earlier ones passing.
class TestServerRecords : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function, also after a failed one. By then the function's
    // local QSqlDatabase and QSqlQuery objects are gone, which removeDatabase needs, as it warns
    // about a connection still in use. The check with contains covers the tests that open no
    // database.
    void cleanup()
    {
        if (QSqlDatabase::contains(QLatin1String(SqliteConnection)))
            QSqlDatabase::removeDatabase(QLatin1String(SqliteConnection));
    }

    void permissionSets()
    {
        PermissionSetRole role;
        QVERIFY(!role.isValid());
        // Values outside the range become -1, the unset state: 5 and -2 are both turned into -1,
        // while 0, 3 and 4 stay as given. With project, user and defaultModel unset the role is
        // not valid.
        role.setPermissions(5, -2, 4, 0, -1, 3);
        QCOMPARE(role.project, -1);
        QCOMPARE(role.user, -1);
        QCOMPARE(role.propertyType, 4);
        QCOMPARE(role.defaultDomain, 0);
        QCOMPARE(role.defaultModel, -1);
        QCOMPARE(role.defaultProperty, 3);
        QVERIFY(!role.isValid());
        PermissionSetUser user;
        QVERIFY(!user.isValid());
        // Setting all to read gives level 1 and makes a fresh, invalid set valid in one call.
        user.setAllRead();
        QVERIFY(user.isValid());
        QCOMPARE(user.propertyType, 1);
        // The same clamping holds for a user's set, which has a role level and takes four values.
        // 5 and -2 become -1 again, and the set that was valid a moment ago is invalid.
        user.setPermissions(5, 2, -2, 4);
        QCOMPARE(user.project, -1);
        QCOMPARE(user.user, 2);
        QCOMPARE(user.role, -1);
        QVERIFY(!user.isValid());
        user.clear();
        QCOMPARE(user.propertyType, -1);
    }

    void projectVariantJson()
    {
        ProjectVariantData data;
        const QString empty = data.toJson();
        // Both sections are written even when they hold nothing, as empty objects.
        QCOMPARE(empty, QStringLiteral("{\"LocationData\":{},\"ProjectInfo\":{}}"));
        // Inserted before the read below, whose text has no ProjectInfo. The value must survive,
        // which shows that a section missing from the text leaves the old one in place.
        data.projectInfo.insert(QStringLiteral("kept"), 1);
        data.fromJson(QStringLiteral("{\"LocationData\":{\"lat\":47.5},\"Other\":1}"));
        QCOMPARE(data.projectInfo.value(QStringLiteral("kept")).toInt(), 1);
        QCOMPARE(data.locationData.value(QStringLiteral("lat")).toDouble(), 47.5);
        // Text that is not JSON changes nothing: the one entry, lat, is still there from the read
        // before.
        data.fromJson(QStringLiteral("not json"));
        QCOMPARE(data.locationData.size(), 1);
        // Unknown sections are dropped on reading, so they do not come back on writing.
        QVERIFY(!data.toJson().contains(QLatin1String("Other")));
    }

    void usersAndGroups()
    {
        const QUuid scope(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        // The id is the group name, "###" and a number. The exact number is compared, so a change
        // to how it is computed from these inputs fails here.
        QCOMPARE(makeGroupId(QStringLiteral("Team"), scope), QStringLiteral("Team###-495156851"));
        // The name ends at the first "###", not the last: "A###B###-1" gives "A" and not "A###B".
        QCOMPARE(GroupData(QStringLiteral("A###B###-1")).name, QStringLiteral("A"));

        UserData user(QStringLiteral("ann@example.com"));
        // An empty password is refused, and the return value is the way the caller learns of it.
        QVERIFY(!user.setPassword(QString()));
        QVERIFY(user.setPassword(QStringLiteral("secret")));
        QVERIFY(user.passwordHash != QLatin1String("secret"));
        QCOMPARE(user.passwordSalt.size(), 64);
        // An address and a password are not enough for a valid user; the global permissions have
        // to be set as well.
        QVERIFY(!user.isValid());
        user.globalPermissions.setAllRead();
        QVERIFY(user.isValid());
        const QString firstSalt = user.passwordSalt;
        UserData other(QStringLiteral("bob@example.com"));
        other.setPassword(QStringLiteral("secret"));
        // Each user has a salt of his own, so equal passwords leave different digests.
        QVERIFY(other.passwordSalt != firstSalt);
        QVERIFY(other.passwordHash != user.passwordHash);
        QVERIFY(!user.toVariantMap()
                     .value(QStringLiteral("password_hash"))
                     .toString()
                     .contains(QLatin1String("secret")));

        // The names live in the details; the record shows them after the address.
        user.setDetailsFromJson(QStringLiteral("{\"FirstName\": \"Ann\", \"Team\": 1}"), false);
        // The setter writes into the details just read and keeps FirstName, so the display text
        // has both names. The Team entry does not show up in it.
        user.setLastName(QStringLiteral("Lee"));
        QCOMPARE(user.getFirstName(), QStringLiteral("Ann"));
        QCOMPARE(UserRecord(user, QUuid(), scope).getDisplayText(),
            QStringLiteral("ann@example.com Ann Lee"));
        // With true the new details take the place of the old ones: FirstName is gone because this
        // text does not name it, and "Li" replaces "Lee".
        user.setDetailsFromJson(QStringLiteral("{\"LastName\": \"Li\"}"), true);
        QVERIFY(user.getFirstName().isEmpty());
        QCOMPARE(user.getLastName(), QStringLiteral("Li"));
        // The map form: RecIDs as upper-case text, the IFC form only written.
        UserRecord record(
            user, QUuid(QStringLiteral("{0a1b2c3d-0000-0000-0000-00000000000f}")), scope);
        // The name passed in the list is left out of the permissions map, which the check for
        // "user" below relies on.
        const QVariantMap map = record.toVariantMap({QStringLiteral("user")});
        QCOMPARE(map.value(QStringLiteral("recid")).toString(),
            QStringLiteral("0A1B2C3D-0000-0000-0000-00000000000F"));
        // An id has 128 bits, and at six bits per character that takes 22 characters without
        // padding.
        QCOMPARE(map.value(QStringLiteral("recid_base64")).toString().size(), 22);
        QVERIFY(!map.value(QStringLiteral("user_data"))
                     .toMap()
                     .value(QStringLiteral("permissions"))
                     .toMap()
                     .contains(QStringLiteral("user")));
        UserRecord read;
        // Succeeds because of scope_recid, whose empty text reads as a null id. The recid_base64
        // value is ignored, so RecID stays null although "x" is no id at all.
        QVERIFY(read.fromVariantMap({{QStringLiteral("recid_base64"), QStringLiteral("x")},
            {QStringLiteral("scope_recid"), QString()}}));
        QVERIFY(read.RecID.isNull() && read.ScopeRecID.isNull());
        // With recid_base64 as the sole key nothing is taken from the map, and the result is
        // false.
        QVERIFY(!read.fromVariantMap({{QStringLiteral("recid_base64"), QStringLiteral("x")}}));
        // Only the permissions present change, unclamped.
        QVERIFY(read.fromVariantMap({{QStringLiteral("user_data"),
            QVariantMap {
                {QStringLiteral("permissions"), QVariantMap {{QStringLiteral("role"), 7}}}}}}));
        // setPermissions would have turned 7 into -1, but reading from a map stores it as it is.
        // The user level, absent from the map, keeps its -1.
        QCOMPARE(read.data.globalPermissions.role, 7);
        QCOMPARE(read.data.globalPermissions.user, -1);
        // Set first to show that details from a map are merged: LastName is added and FirstName
        // stays, unlike setDetailsFromJson with true above.
        read.data.setFirstName(QStringLiteral("Ann"));
        QVERIFY(read.data.fromVariantMap({{QStringLiteral("details"),
            QVariantMap {{QStringLiteral("LastName"), QStringLiteral("Lee")}}}}));
        QCOMPARE(read.data.getFirstName(), QStringLiteral("Ann"));
        QCOMPARE(read.data.getLastName(), QStringLiteral("Lee"));
        RoleData role;
        role.name = QStringLiteral("Reader");
        role.description = QStringLiteral("Reads");
        QCOMPARE(RoleRecord(QUuid(), scope, role).getDisplayText(), QStringLiteral("Reader Reads"));
    }

    void propertyTypeEntries()
    {
        // A new entry has no record yet, hence -1, and follows the inherited default, which is
        // what the 2 in inherit means here.
        PropertyTypeEntry entry(QUuid(), false);
        QCOMPARE(entry.recId, -1);
        QCOMPARE(entry.inherit, 2);
        QVERIFY(entry.inheritDefault);
        QVERIFY(!entry.isValid());
        entry.recId = 7;
        entry.name = QStringLiteral("Length");
        entry.datatype = model::DataTypeDouble;
        entry.origin = 4;
        QVERIFY(entry.isValid());
        QCOMPARE(entry.getKey(), QStringLiteral("Length##xs:double"));
        // The default is set first because setDisplayName compares with it. A name equal to the
        // default is not stored, so displayName stays empty and the effective name falls back to
        // the default.
        entry.setDisplayNameDefault(QStringLiteral("Länge"));
        entry.setDisplayName(QStringLiteral("Länge"));
        QVERIFY(entry.displayName.isEmpty());
        QCOMPARE(entry.getEffectiveDisplayName(), QStringLiteral("Länge"));
        // inheritDefault is true, so asking for 1 is the same as the default and is stored as 2.
        // Asking for 0 differs from the default and is kept as 0.
        entry.setInherit(1);
        QCOMPARE(entry.inherit, 2);
        entry.setInherit(0);
        QCOMPARE(entry.inherit, 0);
        entry.setLinked(true);
        // The copy differs in recId and linked and still compares equal, so neither field takes
        // part in the comparison. Code that must tell two records apart has to look at recId
        // itself.
        PropertyTypeEntry copy = entry;
        copy.recId = 9;
        copy.setLinked(false);
        QVERIFY(copy == entry);
        // Deleting also clears linked and active. Since linked does not count in the comparison,
        // the inequality below comes from the other state changed here.
        entry.setDeleted(true);
        QVERIFY(!entry.linked && !entry.active);
        QVERIFY(copy != entry);

        // Inheritable has three states. Unset is written as SQL NULL, which keeps it apart from an
        // explicit false, written as 0.
        PropertyTypeOverwritableData overrides;
        QVERIFY(overrides.getInheritableSqlValue().isNull());
        overrides.inheritable = PropertyTypeOverwritableData::InheritableFalse;
        QCOMPARE(overrides.getInheritableSqlValue(), QVariant(0));
        PropertyTypeData data;
        data.name = QStringLiteral("Length");
        data.datatype = model::DataTypeDouble;
        QVERIFY(!data.isValid());
        // Name and datatype alone leave the data invalid; inheritable must be decided too.
        data.inheritable = PropertyTypeOverwritableData::InheritableTrue;
        QVERIFY(data.isValid());
    }

    void errorTexts()
    {
        // Codes without a text of their own, positive or negative, share one fallback text.
        QCOMPARE(getErrorText(4), QStringLiteral("Unknown error"));
        QCOMPARE(getErrorText(-8), QStringLiteral("Unknown error"));
        QCOMPARE(getErrorText(-7), QStringLiteral("Unknown error"));
        const DbError rights(ERR_RIGHTS);
        QCOMPARE(
            rights.message(), QStringLiteral("Error: Insufficient rights for this operation."));
        basic::ErrorCode result;
        // copyTo passes on the code and leaves the text empty, although message() has a text for
        // the same error. A receiver that wants words has to look them up by the code.
        rights.copyTo(result);
        QCOMPARE(result.code, -4);
        QVERIFY(result.text.isEmpty());
        // Both 0 and 5 give "Undefined", while 4 still has a name.
        QCOMPARE(getOriginName(0), QStringLiteral("Undefined"));
        QCOMPARE(getOriginName(5), QStringLiteral("Undefined"));
        QCOMPARE(getOriginName(4), QStringLiteral("Database"));
    }

    // QtTest finds this table by its name, the test's name plus _data, and runs schemaVersions
    // once per row.
    void schemaVersions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::newRow("served") << "2.1.4.0"
                                << "2.1.4.0";
        // A version needs four parts; with three the whole text is rejected and reads as all
        // zeros.
        QTest::newRow("three parts") << "2.1.4"
                                     << "0.0.0.0";
        // Four parts with one that is no number are accepted, and that part counts as 0. This text
        // therefore reads the same as the served version.
        QTest::newRow("part not a number") << "2.1.4.x"
                                           << "2.1.4.0";
        QTest::newRow("newer") << "3.0.0.0"
                               << "3.0.0.0";
    }
    void schemaVersions()
    {
        // QFETCH looks a column up by the variable's name, so these names must match those given
        // to addColumn.
        QFETCH(QString, text);
        QFETCH(QString, read);
        QCOMPARE(SchemaVersion(text).toString(), read);
    }

    // The texts that other servers receive are checked as they are sent.
    void dialectTexts()
    {
        // The text depends on the server type alone, so it can be compared without a connection.
        const QString sqlServer
            = Schema_2_1_4_0::propertyHistoryTriggerText(db::ConnectionData::DbTypeSqlServer);
        QVERIFY(sqlServer.startsWith(
            QLatin1String("CREATE TRIGGER trigger_PropertyHistory ON zrtProperty\tFOR UPDATE AS")));
        // A SQL Server trigger fires once per statement, and Deleted and Inserted may hold many
        // rows. The join on PropertyTypeRecID pairs each old row with its new one.
        QVERIFY(sqlServer.contains(QLatin1String("FROM Deleted d\tINNER JOIN Inserted i ON "
                                                 "i.PropertyTypeRecID=d.PropertyTypeRecID")));
        QVERIFY(sqlServer.endsWith(QLatin1String("END;")));
        QCOMPARE(Schema_2_1_4_0::propertyHistoryTriggerText(db::ConnectionData::DbTypeSqlAnywhere),
            sqlServer);
        // MySQL triggers run per row and have no such tables, so the text uses FOR EACH ROW and
        // reads the former values through OLD.
        const QString mySql
            = Schema_2_1_4_0::propertyHistoryTriggerText(db::ConnectionData::DbTypeMySql);
        QVERIFY(mySql.contains(QLatin1String("BEFORE UPDATE ON zrtProperty\tFOR EACH ROW")));
        QVERIFY(mySql.contains(QLatin1String("OLD.IsDeleted")));

        // Packs the parts that differ between servers into one string: a collation, nvarchar(max),
        // NO ACTION and getdate().
        QString column = QStringLiteral(
            "ObjectID varchar(255) COLLATE Latin1_General_CS_AS NOT NULL, Info nvarchar(max), "
            "RecID uniqueidentifier, CONSTRAINT fk FOREIGN KEY (A) REFERENCES B(RecID) ON DELETE "
            "NO ACTION ON UPDATE NO ACTION, CreatedOn datetime DEFAULT getdate()");
        QString sqlServerText = column;
        // The source texts are written in the SQL Server dialect, so for that server they must
        // come out unchanged.
        translateForServer(sqlServerText, db::ConnectionData::DbTypeSqlServer);
        QCOMPARE(sqlServerText, column);
        QString anywhere = column;
        translateForServer(anywhere, db::ConnectionData::DbTypeSqlAnywhere);
        // The collation is removed and leaves two spaces behind, nvarchar(max) becomes long
        // binary, and NO ACTION becomes RESTRICT after ON DELETE but not after ON UPDATE. The
        // comparison is exact, so the double space counts.
        QCOMPARE(anywhere,
            QStringLiteral("ObjectID varchar(255)  NOT NULL, Info long binary, RecID "
                           "uniqueidentifier, CONSTRAINT fk FOREIGN KEY (A) REFERENCES B(RecID) "
                           "ON DELETE RESTRICT ON UPDATE NO ACTION, CreatedOn datetime DEFAULT "
                           "getdate()"));
        QString mySqlText = column;
        translateForServer(mySqlText, db::ConnectionData::DbTypeMySql);
        // MySQL gets a binary collation in place of the case-sensitive one, so ObjectID values
        // differing in case stay distinct.
        QVERIFY(mySqlText.startsWith(QLatin1String(
            "ObjectID varchar(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NOT NULL")));
        // Adding or removing a table in this schema means changing this count as well.
        QCOMPARE(Schema_2_1_4_0::tableNames().size(), 37);
    }

    // The error text of a failed statement, which goes to the log, never shows a password
    // digest or salt.
    void queryErrorsHidePasswordValues()
    {
        testSupport::TempFolder folder;
        QSqlDatabase connection = openRows(folder.filePath(QStringLiteral("rows.sqlite")));
        QSqlQuery query(connection);
        // openRows creates no zrtMissing table, so the statement is bound to fail.
        query.prepare(QStringLiteral("INSERT INTO zrtMissing (ID, PasswordHash, PasswordSalt) "
                                     "VALUES (:id, :passwordHash, :passwordSalt)"));
        query.bindValue(QStringLiteral(":id"), QStringLiteral("ann@example.com"));
        query.bindValue(QStringLiteral(":passwordHash"), QStringLiteral("d1g3st"));
        query.bindValue(QStringLiteral(":passwordSalt"), QStringLiteral("s4lt"));
        QVERIFY(!query.exec());
        const DbError error(query);
        // The error splits into a code, a general message that is fit to show, and details with
        // the statement and its values for the log.
        QCOMPARE(error.code, -1);
        QVERIFY(error.text.isEmpty());
        QCOMPARE(error.message(), QStringLiteral("Database or Query Error"));
        QVERIFY(error.details().startsWith(QLatin1String("ERROR on Query: ")));
        // The ID value stays readable in the details, so values are not hidden wholesale. The
        // digest and salt strings do not occur in the column names, so finding one could only mean
        // that a bound value got through.
        QVERIFY(error.details().contains(QLatin1String("ann@example.com")));
        QVERIFY(!error.details().contains(QLatin1String("d1g3st")));
        QVERIFY(!error.details().contains(QLatin1String("s4lt")));
    }

    void inLists()
    {
        QCOMPARE(makeInList(QVector<QString>()), QStringLiteral("(NULL)"));
        QCOMPARE(makeInList(QVector<QString> {QStringLiteral("x")}), QStringLiteral("('x')"));
        // Numbers are quoted like text, so the list has one form for all value types.
        QCOMPARE(makeInList(QVector<QVariant> {1, 2}), QStringLiteral("('1','2')"));
        // The list of nothing is a statement the database takes, matching no row.
        testSupport::TempFolder folder;
        QSqlDatabase connection = openRows(folder.filePath(QStringLiteral("rows.sqlite")));
        QSqlQuery query(connection);
        QVERIFY(query.exec(QStringLiteral("SELECT RecID FROM zrtRows WHERE RecID IN ")
            + makeInList(QVector<QString>())));
        QVERIFY(!query.next());
    }

    void deleteRowsCollectsEveryKey()
    {
        testSupport::TempFolder folder;
        QSqlDatabase connection = openRows(folder.filePath(QStringLiteral("rows.sqlite")));
        QVERIFY(connection.isOpen());
        basic::ErrorCode result;
        // With false the rows are marked as deleted, not removed. The names returned are those of
        // the rows changed, so C, already marked, adds no "gamma" and does not make the call fail.
        const QVector<QVariant> names = deleteRows(result, connection, QStringLiteral("ann"),
            QStringLiteral("zrtRows"), QStringLiteral("RecID"),
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, false,
            QStringLiteral("Name"));
        QCOMPARE(result.code, 1);
        QCOMPARE(names, (QVector<QVariant> {QStringLiteral("alpha"), QStringLiteral("beta")}));
        // C is marked too but has no UpdatedBy, so a count of 2 shows that its row was left
        // untouched.
        QCOMPARE(rowCount(connection, QStringLiteral("IsDeleted = 1 AND UpdatedBy = 'ann'")), 2);

        // Both keys are already marked by now, so there is nothing to change, and the code is 3
        // instead of 1.
        deleteRows(result, connection, QStringLiteral("ann"), QStringLiteral("zrtRows"),
            QStringLiteral("RecID"), {QStringLiteral("A"), QStringLiteral("C")}, false,
            QStringLiteral("Name"));
        QCOMPARE(result.code, 3);

        // With true the row itself is removed, even though A was already marked. The unknown key Z
        // is passed over without an error, and an empty column name means that no values are
        // collected.
        const QVector<QVariant> none = deleteRows(result, connection, QString(),
            QStringLiteral("zrtRows"), QStringLiteral("RecID"),
            {QStringLiteral("A"), QStringLiteral("Z")}, true, QString());
        QCOMPARE(result.code, 1);
        QVERIFY(none.isEmpty());
        // Three rows less A leaves B and C.
        QCOMPARE(rowCount(connection, QStringLiteral("1=1")), 2);
    }

    void nestedTransactions()
    {
        testSupport::TempFolder folder;
        QSqlDatabase connection = openRows(folder.filePath(QStringLiteral("rows.sqlite")));
        basic::ErrorCode result;
        {
            TransactionHandler handler(connection);
            // Without a begin, commit fails with a text in result and rollback returns false.
            QVERIFY(!handler.commitTransaction(result));
            QCOMPARE(result.text,
                QStringLiteral("TRANSACTION COMMIT: FAILED - No transaction running!"));
            QVERIFY(!handler.rollbackTransaction());

            // Two begins give depth 2. The first commit just lowers it to 1, and the second one
            // ends the transaction for good, so each begin needs its own commit or rollback.
            QVERIFY(handler.beginTransaction(result));
            QVERIFY(handler.beginTransaction(result));
            // The query is a temporary that is gone at the end of this line, so no open statement
            // stands in the way of the commit.
            QSqlQuery(connection).exec(QStringLiteral("DELETE FROM zrtRows WHERE RecID = 'A'"));
            QVERIFY(handler.commitTransaction(result));
            QCOMPARE(handler.depth(), 1);
            QVERIFY(handler.commitTransaction(result));
            QCOMPARE(result.code, 1);
            QCOMPARE(rowCount(connection, QStringLiteral("1=1")), 2);

            // An inner rollback turns the outer commit into a rollback of everything.
            QVERIFY(handler.beginTransaction(result));
            QVERIFY(handler.beginTransaction(result));
            QSqlQuery(connection).exec(QStringLiteral("DELETE FROM zrtRows"));
            QVERIFY(handler.rollbackTransaction());
            QVERIFY(handler.isRollbackOnly());
            // The commit returns true although everything was rolled back; code 0 instead of 1 is
            // what tells the caller. The two rows left by the first transaction are still there.
            QVERIFY(handler.commitTransaction(result));
            QCOMPARE(result.code, 0);
            QCOMPARE(handler.depth(), 0);
            QCOMPARE(rowCount(connection, QStringLiteral("1=1")), 2);

            // Three levels are left open on purpose, and the end of the block destroys the handler
            // while the deletion is uncommitted.
            for (int i = 0; i < 3; ++i)
                QVERIFY(handler.beginTransaction(result));
            QSqlQuery(connection).exec(QStringLiteral("DELETE FROM zrtRows"));
        }
        // The handler that goes rolls back what it still holds.
        QCOMPARE(rowCount(connection, QStringLiteral("1=1")), 2);
    }

    void logLines()
    {
        testSupport::TempFolder folder;
        // On Unix, Qt takes its temporary directory from TMPDIR, so this moves the log into the
        // test's own folder. The old value is kept to be put back further down.
        const QByteArray previous = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(folder.path()));
        {
            LogRDBMS log;
            // Called before open, this leaves nothing ahead of the START line in the file.
            log.finish(QStringLiteral("alone()"), 1, 5);
            QVERIFY(log.open(QStringLiteral("velmar 1.2.3")));
            QVERIFY(LogRDBMS::filePath().startsWith(folder.path()));
            // A time of -1 leaves out the Time part, so the line ends after "Code 1". A finish
            // without a matching start also leaves the indentation at 0.
            log.finish(QStringLiteral("alone()"), 1, -1);
            QCOMPARE(log.indentation(), 0);
            {
                // Each result is declared before its scope and so outlives it. Scopes end in
                // reverse order, which puts the Finished line of login(), with code 1, before that
                // of openDB(), with code 0.
                basic::ErrorCode result;
                LogScope outer(QStringLiteral("openDB()"), &result, &log);
                basic::ErrorCode inner(1, QString());
                LogScope scope(QStringLiteral("login()"), &inner, &log);
                log.write(QStringLiteral("inside"));
            }
            {
                basic::ErrorCode result;
                // A scope without a log writes nothing: in the file, END LOG follows directly on
                // the Finished line of openDB().
                LogScope silent(QStringLiteral("none()"), &result, nullptr);
            }
            log.close();
            // Opening again adds to the same file instead of starting it over, hence the two START
            // lines counted at the end.
            QVERIFY(log.open(QString()));
        }
        // Opened while TMPDIR still points to the test folder, since filePath() follows it, and
        // before the folder's permissions are changed.
        QFile file(LogRDBMS::filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A log folder that others may write into is not taken.
        QFile::setPermissions(LogRDBMS::folderPath(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ReadOther);
        {
            LogRDBMS open;
            QVERIFY(!open.open(QString()));
        }
        // Gives the folder back to its owner alone once the refusal has been seen.
        QFile::setPermissions(LogRDBMS::folderPath(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        qputenv("TMPDIR", previous);
        QVERIFY((QFile::permissions(LogRDBMS::folderPath()) & QFileDevice::ReadOther) == 0);
        // The START line is preceded by a line break, so the first piece of the split is empty and
        // the log proper begins at index 1.
        QCOMPARE(lines.at(0), QString());
        QVERIFY(lines.at(1).endsWith(QLatin1String(" ### START LOG ###")));
        QVERIFY(lines.at(2).endsWith(QLatin1String(" velmar 1.2.3")));
        QVERIFY(lines.at(4).endsWith(QLatin1String(" Finished 'alone()', Code 1")));
        QVERIFY(lines.at(5).endsWith(QLatin1String(" Starting 'openDB()'")));
        // Each line has a 19-character prefix, then one space plus four per open scope: 1 for
        // openDB(), 5 for login() inside it and 9 for the text written within both.
        QCOMPARE(lines.at(5).mid(19, 2), QStringLiteral(" S"));
        QCOMPARE(lines.at(6).mid(19, 6), QStringLiteral("     S"));
        QCOMPARE(lines.at(7).mid(19, 10), QStringLiteral("         i"));
        // The Finished line has the same five spaces as its Starting line, so the level is lowered
        // before it is written.
        QVERIFY(lines.at(8).contains(QRegularExpression(
            QStringLiteral("^.{19}     Finished 'login\\(\\)', Code 1, Time \\d+$"))));
        QVERIFY(lines.at(9).contains(QLatin1String(" Finished 'openDB()', Code 0, Time ")));
        QVERIFY(lines.at(10).endsWith(QLatin1String(" ### END LOG ###")));
        QCOMPARE(lines.filter(QStringLiteral("### START LOG ###")).size(), 2);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output has to be included here,
// after the class.
VELMAR_TEST(TestServerRecords)
#include "tst_serverrecords.moc"
