/*
 * Tests the whole round of a check-out: locking, the local copy, edits in it, the merge back,
 * failures on the way and the dialogs around it. ProjectWithDatabase sets up a project database
 * and keeps two views of it: the model's own connection, which moves to the copy on check-out and
 * back on check-in, and an inspector connection that stays on the project file. Most merge tests
 * call checkOutAndEdit, then checkIn, and read the result through the inspector. Result codes are
 * 1 for success and negative for a failure.
 */
#include "lineprogress.h"
#include "sqlstatements.h"

#include <domainDB/databasemodel.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/platform.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;
using domainDB::DataBasePropertyTypeRecord;

namespace {

// One connection name serves twice in ProjectWithDatabase, first for the setup statement and then
// for the inspector, so the first has to be removed before the second is added.
const QString Inspector = QStringLiteral("checkoutInspector");

// Gives a null value when the object has no value of the type, which the tests use to check that
// something is absent. With several rows for the pair it returns just one of them, so tests with
// twin rows count instead.
QVariant stringValue(QSqlDatabase connection, int objectIndex, int typeId)
{
    return single(connection,
        QStringLiteral("SELECT sValue FROM PropertyString WHERE ObjIndex = ? AND TypeID = ?"),
        {objectIndex, typeId});
}

// A failed QVERIFY in a helper marks the test as failed but returns from the helper alone; the
// caller goes on. Created is the current time, so a row that should count as older or newer needs
// its stamp changed afterwards.
void addValue(QSqlDatabase connection, int id, int objectIndex, int typeId, const QString& value)
{
    QVERIFY(run(connection,
        QStringLiteral("INSERT INTO PropertyString (Id, ObjIndex, TypeID, sValue, Created, "
                       "CreatedBy) VALUES (?, ?, ?, ?, ?, 'tester')"),
        {id, objectIndex, typeId, value, QDateTime::currentDateTime()}));
}

// The index serves as row Id as well, so it has to be free in both columns.
void addObject(QSqlDatabase connection, const QString& objectId, int index)
{
    QVERIFY(run(connection,
        QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (?, ?, ?)"),
        {index, objectId, index}));
}

// A project "house" with its property database p.db and the documents folder of the user in
// a temporary home. The project database holds the types Walls and Roofs and the objects
// wall-1 (index 1) and wall-4 (index 3), each with a Walls value.
struct ProjectWithDatabase
{
    // A statement passed in runs on the project file before the model opens it, so a test can have
    // a table in place in a form of its own.
    explicit ProjectWithDatabase(const QString& projectSetup = QString())
    {
        savedHome = qgetenv("HOME");
        // On Linux Qt looks up the documents folder in user-dirs.dirs below XDG_CONFIG_HOME. With
        // the user's own setting left in place the copies could land outside the temporary home.
        savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
        project.projectDirectory = projectFolder.path();
        project.projectName = QStringLiteral("house");
        projectFile = projectFolder.filePath(QStringLiteral("p.db"));
        if (!projectSetup.isEmpty()) {
            QSqlDatabase setup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Inspector);
            setup.setDatabaseName(projectFile);
            setup.open();
            run(setup, projectSetup);
            setup.close();
            // The handle has to be dropped before the connection is removed; Qt warns about a
            // connection that is still in use and its queries stop working.
            setup = QSqlDatabase();
            QSqlDatabase::removeDatabase(Inspector);
        }
        ConnectionData data;
        data.setDbType(ConnectionData::DbTypeSqlite);
        data.FileName = projectFile;
        model.openDB(result, data, false);
        auto* types = model.propertyTypeModel();
        types->addPropertyType(
            QStringLiteral("Walls"), model::DataTypeString, QString(), model::DomainGeometry, true);
        types->addPropertyType(
            QStringLiteral("Roofs"), model::DataTypeString, QString(), model::DomainGeometry, true);
        // Read back after adding, because the records carry the ids the database gave the types,
        // and the SQL below needs them.
        walls = model.getPropertyType(QStringLiteral("Walls"), model::DataTypeString);
        roofs = model.getPropertyType(QStringLiteral("Roofs"), model::DataTypeString);
        QSqlDatabase database = modelConnection();
        addObject(database, QStringLiteral("wall-1"), 1);
        // Index 3 and not 2: the gap is what the copy and the project database later both fill,
        // each with an object of its own.
        addObject(database, QStringLiteral("wall-4"), 3);
        addValue(database, 1, 1, walls.id, QStringLiteral("old"));
        addValue(database, 2, 3, walls.id, QStringLiteral("doomed"));
        addValue(database, 3, 1, roofs.id, QStringLiteral("roof"));
        // A second connection to the same file. It stays on the project database while the model
        // works on the copy, so tests can see both sides at once.
        inspector = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Inspector);
        inspector.setDatabaseName(projectFile);
        inspector.open();
    }

    // The model closes first, then the inspector. The inspector is a member and outlives this
    // body, so it is set to an empty handle before its connection is removed.
    ~ProjectWithDatabase()
    {
        model.closeDB(1);
        inspector.close();
        inspector = QSqlDatabase();
        QSqlDatabase::removeDatabase(Inspector);
        qputenv("HOME", savedHome);
        // qgetenv gives a null array for a variable that was not set and an empty one for a
        // variable set to nothing. A variable that did not exist is removed again instead of being
        // left empty.
        if (savedConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    // Asks the model for its connection name on each call. A handle fetched before a check-out or
    // check-in may belong to the database the model has left.
    QSqlDatabase modelConnection() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    // Where a check-out is expected to put its copy: below the documents folder, in a folder named
    // after the project.
    QString localCopyFolder() const
    {
        return home.filePath(QStringLiteral("Documents/velmarQuon/house"));
    }

    // Checks Walls out, then in the copy changes wall-1's value, gives the new object wall-2
    // a value and deletes wall-4's value.
    void checkOutAndEdit()
    {
        int checkedOut = 0;
        model.checkOut({walls}, checkedOut);
        QCOMPARE(checkedOut, 1);
        QSqlDatabase copy = modelConnection();
        // One second ahead, so that the edits are dated after the check-out even when both happen
        // within the same second.
        const QDateTime now = QDateTime::currentDateTime().addSecs(1);
        QVERIFY(run(copy,
            QStringLiteral("UPDATE PropertyString SET sValue = 'new', Updated = ?, UpdatedBy = "
                           "'offline' WHERE Id = 1"),
            {now}));
        // wall-2 takes index 2 in the copy, where it is free. The merge can't keep that index,
        // because slab-9 takes it in the project database.
        addObject(copy, QStringLiteral("wall-2"), 2);
        addValue(copy, 4, 2, walls.id, QStringLiteral("added"));
        // addValue stamps the current time; this moves the new row to the same later time as the
        // other edits.
        QVERIFY(
            run(copy, QStringLiteral("UPDATE PropertyString SET Created = ? WHERE Id = 4"), {now}));
        // A plain DELETE leaves no trace of the deletion, so the next statement writes the record:
        // row 2, which held the value of the object with index 3, wall-4.
        QVERIFY(run(copy, QStringLiteral("DELETE FROM PropertyString WHERE Id = 2")));
        QVERIFY(run(copy,
            QStringLiteral("INSERT INTO PropertyStringDel (RecIndex, TypeID, Deleted, DeletedBy, "
                           "ObjIndex) VALUES (2, ?, ?, 'offline', 3)"),
            {walls.id, now}));
        // Meanwhile another object took index 2 in the project database.
        addObject(inspector, QStringLiteral("slab-9"), 2);
    }

    QByteArray savedHome;
    QByteArray savedConfigHome;
    testSupport::TempFolder home;
    testSupport::TempFolder projectFolder;
    modelTestSupport::TestGlobalProject project;
    // Keeps the address of project, which has to be declared before it so that it is built first
    // and destroyed last.
    DataBaseModel model {&project};
    basic::ErrorCode result;
    QString projectFile;
    DataBasePropertyTypeRecord walls;
    DataBasePropertyTypeRecord roofs;
    QSqlDatabase inspector;
};

} // namespace

// Checks property types out into a local copy and merges them back, with the locks, files, signals
// and prompts that go with it.
class TestCheckOut : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The locks of the two databases mirror each other: in the project database Walls is locked by
    // the current user and Roofs is free, in the copy Walls is free and Roofs is locked by
    // 'other'.
    void checkOutLocksTheProjectAndMarksTheCopy()
    {
        ProjectWithDatabase project;
        QCOMPARE(project.result.code, 1);
        int result = 0;
        project.model.checkOut({project.walls}, result);
        QCOMPARE(result, 1);

        const QString copy = project.model.getLocalCopyFileName();
        QCOMPARE(QFileInfo(copy).absolutePath(), project.localCopyFolder());
        QVERIFY(QFileInfo(copy).fileName().startsWith(QLatin1String("db_")));
        QVERIFY(copy.endsWith(QLatin1String(".db")));
        // The model now works on the copy but still remembers the project file, which the check-in
        // needs to find its way back.
        QCOMPARE(project.model.getConnectionData().FileName, copy);
        QCOMPARE(project.model.getProjectDbFileName(), project.projectFile);

        const QString lockOf = QStringLiteral("SELECT LockedBy FROM PropertyTypes WHERE Id = ?");
        QCOMPARE(single(project.inspector, lockOf, {project.walls.id}).toString(),
            basic::currentUserName());
        // A type that nobody locked may hold NULL or an empty text; toString() makes both compare
        // equal to an empty string.
        QCOMPARE(single(project.inspector, lockOf, {project.roofs.id}).toString(), QString());
        QSqlDatabase local = project.modelConnection();
        QCOMPARE(single(local, lockOf, {project.walls.id}).toString(), QString());
        QCOMPARE(single(local, lockOf, {project.roofs.id}).toString(), QStringLiteral("other"));
        QVERIFY(project.model.propertyTypeModel()->isLocalCopy());
        // The marker row in the file itself, beside the state the model holds in memory.
        QVERIFY(!single(local,
            QStringLiteral("SELECT Id FROM ConfigurationData WHERE Attribute = 'isLocalCopy' AND "
                           "sValue = 'yes'"))
                     .isNull());
    }

    // In a checked-out copy a type asked for as xs:int is the checked-out xs:long type that
    // holds its values, as everywhere else.
    void checkedOutTypeIsFoundUnderItsOtherDatatype()
    {
        ProjectWithDatabase project;
        project.model.propertyTypeModel()->addPropertyType(
            QStringLiteral("Count"), model::DataTypeLong, QString(), model::DomainGeometry, true);
        const DataBasePropertyTypeRecord count
            = project.model.getPropertyType(QStringLiteral("Count"), model::DataTypeLong);
        int checkedOut = 0;
        project.model.checkOut({count}, checkedOut);
        QCOMPARE(checkedOut, 1);
        basic::ErrorCode asLong;
        project.model.createProperty(asLong, QStringLiteral("Count"), model::DataTypeLong,
            QString(), model::DomainGeometry, true);
        // Excluded first, because the comparison below would also pass if both calls failed with
        // this code.
        QVERIFY(asLong.code != -4);
        basic::ErrorCode asInt;
        project.model.createProperty(asInt, QStringLiteral("Count"), model::DataTypeInt, QString(),
            model::DomainGeometry, true);
        // The two calls differ in the datatype alone, so equal codes mean that xs:int was treated
        // the same as xs:long.
        QCOMPARE(asInt.code, asLong.code);
    }

    // A configuration table whose key is not filled in by the database, as in Access and SQL
    // Server databases, still takes the marker; a marker that can't be written fails.
    void markerRowOfTheCopy_data()
    {
        QTest::addColumn<QString>("configurationTable");
        QTest::addColumn<int>("expected");
        // Id is NOT NULL but no primary key, so SQLite does not fill it in and an insert that
        // leaves it out fails.
        QTest::newRow("key not generated")
            << QStringLiteral("CREATE TABLE ConfigurationData (Id INTEGER NOT NULL, Attribute "
                              "varchar(255), sValue varchar(255))")
            << 1;
        // The CHECK refuses just the row whose Attribute is 'isLocalCopy', so the table can be
        // read as usual and the check-out fails at the marker.
        QTest::newRow("insert refused") << QStringLiteral(
            "CREATE TABLE ConfigurationData (Id INTEGER NOT NULL, Attribute "
            "varchar(255), sValue varchar(255) CHECK (Attribute <> "
            "'isLocalCopy'))") << -3;
    }

    void markerRowOfTheCopy()
    {
        QFETCH(QString, configurationTable);
        QFETCH(int, expected);
        // The table is created before the model opens the database, so the model meets it as an
        // existing one.
        ProjectWithDatabase project(configurationTable);
        int result = 0;
        project.model.checkOut({project.walls}, result);
        QCOMPARE(result, expected);
        if (expected == 1) {
            // Greater than 0 covers two cases: the row has a key, and the row exists at all, since
            // a null value turns into 0.
            QVERIFY(single(project.modelConnection(),
                        QStringLiteral(
                            "SELECT Id FROM ConfigurationData WHERE Attribute = 'isLocalCopy'"))
                        .toInt()
                > 0);
            return;
        }
        // A failed check-out puts the model back on the unlocked project database.
        QVERIFY(project.model.getLocalCopyFileName().isEmpty());
        QCOMPARE(project.model.getConnectionData().FileName, project.projectFile);
        QCOMPARE(single(project.inspector,
                     QStringLiteral("SELECT LockedBy FROM PropertyTypes WHERE Id = ?"),
                     {project.walls.id})
                     .toString(),
            QString());
        // The half-made copy has to be gone too, or a later search for local copies could find it.
        QVERIFY(QDir(project.localCopyFolder()).entryList(QDir::Files).isEmpty());
    }

    // Follows each edit of checkOutAndEdit into the project database: the changed value, the new
    // object with its value, and the deletion. Then the lock, the model's state and the copy's
    // file are checked.
    void checkInMergesEditsAndDeletions()
    {
        ProjectWithDatabase project;
        project.checkOutAndEdit();
        const QString copy = project.model.getLocalCopyFileName();
        // Created after the check-out and before the check-in, so it counts the signals of the
        // check-in alone.
        QSignalSpy checkedIn(&project.model, &DataBaseModel::sigPropertiesCheckedIn);
        int result = 0;
        project.model.checkIn(nullptr, result);
        QCOMPARE(result, 1);
        QCOMPARE(checkedIn.count(), 1);

        QSqlDatabase shared = project.inspector;
        const int walls = project.walls.id;
        QCOMPARE(stringValue(shared, 1, walls).toString(), QStringLiteral("new"));
        // The new object is registered under the next free project index, not the copy's.
        QCOMPARE(
            single(shared, QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex WHERE ObjID = ?"),
                {QStringLiteral("wall-2")})
                .toInt(),
            4);
        // The value moves with its object: stored under index 2 in the copy, it arrives under 4,
        // since 1, 2 and 3 are taken by wall-1, slab-9 and wall-4.
        QCOMPARE(stringValue(shared, 4, walls).toString(), QStringLiteral("added"));
        // Index 2 is slab-9 here. A value under it would mean that the copy's index was carried
        // over without translation.
        QVERIFY(stringValue(shared, 2, walls).isNull());
        QVERIFY(stringValue(shared, 3, walls).isNull());
        QCOMPARE(single(shared,
                     QStringLiteral("SELECT DeletedBy FROM PropertyStringDel WHERE "
                                    "RecIndex = 2 AND ObjIndex = 3"))
                     .toString(),
            QStringLiteral("offline"));
        // The check-in also gives the type free again for others.
        QCOMPARE(single(shared, QStringLiteral("SELECT LockedBy FROM PropertyTypes WHERE Id = ?"),
                     {walls})
                     .toString(),
            QString());

        QVERIFY(project.model.getLocalCopyFileName().isEmpty());
        QCOMPARE(project.model.getConnectionData().FileName, project.projectFile);
        QVERIFY(!QFileInfo::exists(copy));
        // The copy is not deleted but renamed with a leading "~", so the last state of the offline
        // work stays on disk under a name the search for copies passes over.
        QVERIFY(QFileInfo::exists(
            QFileInfo(copy).absolutePath() + QStringLiteral("/~") + QFileInfo(copy).fileName()));
    }

    // Rows the shared database holds twice for one object and type (older databases have
    // them) all take the merged value, and a deletion moves each of them, one deleted record
    // per row.
    void checkInReachesEveryRowOfAnObjectAndType()
    {
        ProjectWithDatabase project;
        const int walls = project.walls.id;
        // Added before the check-out, so the twins are in the project database when it happens.
        // checkOutAndEdit then edits rows 1 and 2 by Id and does not touch rows 7 and 8.
        addValue(project.modelConnection(), 7, 1, walls, QStringLiteral("old twin"));
        addValue(project.modelConnection(), 8, 3, walls, QStringLiteral("doomed twin"));
        // Made before the check-out, as the copy's unchanged rows are.
        QVERIFY(run(project.modelConnection(),
            QStringLiteral("UPDATE PropertyString SET Created = ? WHERE Id IN (7, 8)"),
            {QDateTime::currentDateTime().addSecs(-3600)}));
        project.checkOutAndEdit();
        int result = 0;
        project.model.checkIn(nullptr, result);
        QCOMPARE(result, 1);

        QSqlDatabase shared = project.inspector;
        // Rows 1 and 7: the edit was made on row 1 alone, and the merge applies it by object and
        // type.
        QCOMPARE(single(shared,
                     QStringLiteral("SELECT count(*) FROM PropertyString WHERE ObjIndex = 1 AND "
                                    "TypeID = ? AND sValue = 'new'"),
                     {walls})
                     .toInt(),
            2);
        QVERIFY(stringValue(shared, 3, walls).isNull());
        // The copy holds one deleted record, for row 2. The record for row 8 comes from the merge,
        // which removes the twin as well. The inner select sorts, so the joined text has a fixed
        // order.
        QCOMPARE(single(shared,
                     QStringLiteral("SELECT group_concat(RecIndex) FROM (SELECT RecIndex FROM "
                                    "PropertyStringDel WHERE ObjIndex = 3 ORDER BY RecIndex)"))
                     .toString(),
            QStringLiteral("2,8"));
    }

    // Roofs stays with the shared database (it is locked in the copy): neither a cleared nor a
    // changed Roofs cell of the copy reaches it, while the Walls edits do.
    void checkInMergesOnlyTheCheckedOutTypes()
    {
        ProjectWithDatabase project;
        project.checkOutAndEdit();
        QSqlDatabase copy = project.modelConnection();
        const QDateTime now = QDateTime::currentDateTime().addSecs(1);
        const int roofs = project.roofs.id;
        // Row 3 is the Roofs value of wall-1. It is deleted with a record, just as a real deletion
        // of a Walls value is, so the type is what sets it apart.
        QVERIFY(run(copy, QStringLiteral("DELETE FROM PropertyString WHERE Id = 3")));
        QVERIFY(run(copy,
            QStringLiteral("INSERT INTO PropertyStringDel (RecIndex, TypeID, Deleted, DeletedBy, "
                           "ObjIndex) VALUES (3, ?, ?, 'offline', 1)"),
            {roofs, now}));
        addValue(copy, 5, 2, roofs, QStringLiteral("stale"));
        // Dated like the other edits, so that the row is not left out merely because it looks
        // older than the check-out.
        QVERIFY(
            run(copy, QStringLiteral("UPDATE PropertyString SET Created = ? WHERE Id = 5"), {now}));
        int result = 0;
        project.model.checkIn(nullptr, result);
        QCOMPARE(result, 1);

        QSqlDatabase shared = project.inspector;
        QCOMPARE(stringValue(shared, 1, roofs).toString(), QStringLiteral("roof"));
        // Asked under 4, the index wall-2 gets in the project database, not under the 2 it had in
        // the copy.
        QVERIFY(stringValue(shared, 4, roofs).isNull());
        QCOMPARE(single(shared,
                     QStringLiteral("SELECT count(*) FROM PropertyStringDel WHERE "
                                    "TypeID = ?"),
                     {roofs})
                     .toInt(),
            0);
        // Shows that the merge did run; without this the checks above would also pass if nothing
        // had been merged.
        QCOMPARE(stringValue(shared, 1, project.walls.id).toString(), QStringLiteral("new"));
    }

    // A merge that fails half-way changes nothing in the project database and keeps the copy.
    void failedMergeLeavesTheProjectDatabaseAsItWas()
    {
        ProjectWithDatabase project;
        project.checkOutAndEdit();
        const QString copy = project.model.getLocalCopyFileName();
        // Makes the project database refuse any new row in PropertyString. The value of wall-2
        // needs such a row, so the merge can't complete, while updates and deletions on their own
        // would still work.
        QVERIFY(run(project.inspector,
            QStringLiteral("CREATE TRIGGER refuseInsert BEFORE INSERT ON PropertyString BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END")));
        int result = 0;
        project.model.checkIn(nullptr, result);
        QCOMPARE(result, -3);

        QSqlDatabase shared = project.inspector;
        const int walls = project.walls.id;
        // The changed value, the deletion and the new object's registration are all undone or were
        // not made, whichever step the merge had reached.
        QCOMPARE(stringValue(shared, 1, walls).toString(), QStringLiteral("old"));
        QCOMPARE(stringValue(shared, 3, walls).toString(), QStringLiteral("doomed"));
        QVERIFY(
            single(shared, QStringLiteral("SELECT ObjIndex FROM ObjID_ObjIndex WHERE ObjID = ?"),
                {QStringLiteral("wall-2")})
                .isNull());
        QCOMPARE(
            single(shared, QStringLiteral("SELECT count(*) FROM PropertyStringDel")).toInt(), 0);
        // Still locked by the current user: the type stays checked out, so nobody else can change
        // it before the check-in is tried again.
        QCOMPARE(single(shared, QStringLiteral("SELECT LockedBy FROM PropertyTypes WHERE Id = ?"),
                     {walls})
                     .toString(),
            basic::currentUserName());

        QCOMPARE(project.model.getLocalCopyFileName(), copy);
        QCOMPARE(project.model.getConnectionData().FileName, copy);
        // Index 2 is wall-2 in the copy. The edit is still there and the model is still on the
        // copy, so a second check-in could follow.
        QCOMPARE(
            stringValue(project.modelConnection(), 2, walls).toString(), QStringLiteral("added"));
    }

    // The copy is found again after the database was closed, and checking it in then merges
    // it as before.
    void checkInOfACopyFoundAgain()
    {
        ProjectWithDatabase project;
        project.checkOutAndEdit();
        const QString copy = project.model.getLocalCopyFileName();
        // Closing makes the model forget the copy, though its file stays; this stands in for
        // ending the program with a type checked out.
        project.model.closeDB(1);
        QVERIFY(project.model.getLocalCopyFileName().isEmpty());

        QString found;
        QVERIFY(project.model.findLocalCopies(found, {QStringLiteral("db")}));
        QCOMPARE(found, copy);
        QSignalSpy checkedOut(&project.model, &DataBaseModel::sigPropertiesCheckedOut);
        // Takes over the copy that was found and names the project file it belongs to, so the
        // check-in knows where to merge. It sends the same signal as a fresh check-out.
        project.model.openCheckedOutCopy(project.projectFile, found, ConnectionData::DbTypeSqlite);
        QCOMPARE(checkedOut.count(), 1);
        QCOMPARE(project.model.getConnectionData().FileName, copy);
        int result = 0;
        project.model.checkIn(nullptr, result);
        QCOMPARE(result, 1);
        QCOMPARE(
            stringValue(project.inspector, 1, project.walls.id).toString(), QStringLiteral("new"));
        // After the check-in no copy is left to find: the merged file now has the leading "~".
        QVERIFY(!project.model.findLocalCopies(found, {QStringLiteral("db")}));
    }

    // Unlocks types locked by someone else as well, without any check-out before it. The model
    // sends the check-in signal, although nothing was merged.
    void unlockAllClearsEveryLock()
    {
        ProjectWithDatabase project;
        int locked = 0;
        project.model.propertyTypeModel()->lockPropertyTypes(
            {project.walls, project.roofs}, QStringLiteral("someone"), locked);
        QSignalSpy checkedIn(&project.model, &DataBaseModel::sigPropertiesCheckedIn);
        project.model.onUnlockAll();
        QCOMPARE(checkedIn.count(), 1);
        QCOMPARE(project.model.propertyTypeModel()->unlockedRecords().size(), 2);
    }

    // With nothing checked out, the check-in tells the user in one box titled "Check in" and
    // writes error -1 as its last line to the progress object.
    void checkInWithoutLocalCopy()
    {
        // Declared before the project, so it is in place before the database is opened and stays
        // until after it is closed.
        testSupport::ScopedPrompts prompts;
        ProjectWithDatabase project;
        LineProgress progress;
        project.model.onCheckIn(&progress);
        QCOMPARE(prompts.askedTitles(), QStringList {QStringLiteral("Check in")});
        QCOMPARE(
            progress.lines.last(), QStringLiteral("ERROR: Could not check in data. ErrCode: -1"));
    }

    // Copies are picked by file type and by the time stamp in their name. The files made here are
    // empty, so the search can't depend on their content.
    void findLocalCopiesTakesTheNewest()
    {
        ProjectWithDatabase project;
        const QString folder = project.localCopyFolder();
        QVERIFY(QDir().mkpath(folder));
        const QString name = QFileInfo(project.model.makeLocalCopyName(folder)).fileName();
        // Cuts the stamp off a name the model made itself and keeps the last underscore, so the
        // test need not know how the part before it is built.
        const QString prefix = name.left(name.lastIndexOf(QLatin1Char('_')) + 1);
        for (const QString& stamp : {QStringLiteral("20240101-080000.db"),
                 QStringLiteral("20240301-080000.db"), QStringLiteral("20240401-080000.mdb")}) {
            QFile file(folder + QLatin1Char('/') + prefix + stamp);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The latest stamp of all, but with the "~" of a copy already checked in, so it must not
        // be chosen.
        QFile retired(
            folder + QStringLiteral("/~") + prefix + QStringLiteral("20240501-080000.db"));
        QVERIFY(retired.open(QIODevice::WriteOnly));

        QString path;
        QVERIFY(project.model.findLocalCopies(path, {QStringLiteral("db")}));
        // March wins among the .db files: January is older, and the April file has another ending.
        QCOMPARE(path, folder + QLatin1Char('/') + prefix + QStringLiteral("20240301-080000.db"));
        // Several endings can be asked for at once; a match for one of them is enough.
        QVERIFY(
            project.model.findLocalCopies(path, {QStringLiteral("mdb"), QStringLiteral("accdb")}));
        QVERIFY(path.endsWith(QLatin1String("20240401-080000.mdb")));
        // Cleared so that the check below shows that a search without a match leaves the path
        // empty, rather than seeing the earlier result.
        path.clear();
        QVERIFY(!project.model.findLocalCopies(path, {QStringLiteral("accdb")}));
        QVERIFY(path.isEmpty());
    }

    // Goes through the dialog three times: with just a locked type, with a free and a locked type
    // together, and while a copy is in use.
    void checkOutDialogWithLockedTypes()
    {
        testSupport::ScopedPrompts prompts;
        ProjectWithDatabase project;
        int locked = 0;
        project.model.propertyTypeModel()->lockPropertyTypes(
            {project.roofs}, QStringLiteral("someone"), locked);
        // The dialog takes rows of the type model, not ids, so the rows are looked up by name and
        // datatype.
        const int wallsRow = project.model.propertyTypeModel()->indexOfPropertyType(
            QStringLiteral("Walls"), model::DataTypeString);
        const int roofsRow = project.model.propertyTypeModel()->indexOfPropertyType(
            QStringLiteral("Roofs"), model::DataTypeString);

        // Only locked types: the box offers nothing but Cancel.
        project.model.showCheckOutDialog({roofsRow});
        QCOMPARE(prompts.askedTitles().size(), 1);
        QVERIFY(
            prompts.askedTexts().last().contains(QLatin1String("'Roofs', locked by 'someone'")));
        // No copy was made, so the next call starts from the project database again.
        QVERIFY(project.model.getLocalCopyFileName().isEmpty());

        QSignalSpy checkedOut(&project.model, &DataBaseModel::sigPropertiesCheckedOut);
        // The answer has to be queued before the dialog runs, because the call below does not
        // return until its box is answered.
        prompts.enqueue(int(QMessageBox::Yes));
        // One locked type does not stop the check-out; it goes ahead once the user agrees.
        project.model.showCheckOutDialog({wallsRow, roofsRow});
        QVERIFY(prompts.askedTexts().last().contains(QLatin1String("'Walls'\n")));
        QCOMPARE(checkedOut.count(), 1);
        QVERIFY(!project.model.getLocalCopyFileName().isEmpty());

        // A second check-out is refused while the copy is in use.
        project.model.showCheckOutDialog({wallsRow});
        QVERIFY(prompts.askedTexts().last().contains(QLatin1String("Please check in first.")));
        // Still 1 from the check-out before: the refused one sent no signal.
        QCOMPARE(checkedOut.count(), 1);
    }
};

VELMAR_TEST(TestCheckOut)
#include "tst_checkout.moc"
