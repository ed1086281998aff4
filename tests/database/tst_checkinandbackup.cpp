/*
 * Tests the check-out, check-in, backup and restore of the property database on real SQLite files
 * in temporary folders. Each test builds a Project, changes tables by plain SQL, calls the model
 * and compares the tables before and after as lists of text rows. A check-out moves the model onto
 * a local copy and a successful check-in moves it back, so the connection has to be fetched again
 * after either call. Both report 1 for success; the failed check-in tested here reports -2.
 */
#include "lineprogress.h"
#include "sqlstatements.h"

#include <domainDB/databasemodel.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;
using domainDB::DataBasePropertyTypeRecord;

namespace {

const QString Inspector = QStringLiteral("probeInspector");

// Ties a datatype to the property type the tests make for it and to the table and column that hold
// its values. Deleted values of the same kind are in the table of that name with "Del" added.
struct ValueKind
{
    int datatype;
    const char* name;
    const char* table;
    const char* column;
};

// The order matters: Project::types and the value list in checkInCarriesEveryDatatype follow it,
// and tests pick types by position, so at(3) is Width (double) and at(4) is Count (long). A new
// kind needs a value in that list too.
const ValueKind ValueKinds[] = {{model::DataTypeString, "Text", "PropertyString", "sValue"},
    {model::DataTypeDateTime, "Moment", "PropertyDateTime", "dtValue"},
    {model::DataTypeBoolean, "Flag", "PropertyBool", "bValue"},
    {model::DataTypeDouble, "Width", "PropertyDouble", "dValue"},
    {model::DataTypeLong, "Count", "PropertyLong", "lValue"},
    {model::DataTypeAnyURI, "Link", "PropertyURI", "uValue"},
    {model::DataTypeDate, "Day", "PropertyDate", "dateValue"}};

// A project "house" whose property database p.db has a type of every datatype and the object
// wall-1 (index 1), with the user's documents folder in a temporary home.
struct Project
{
    Project()
    {
        // HOME changes before the model opens anything, so a folder derived from it lies in the
        // temporary home. The old value is kept for the destructor.
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        global.projectDirectory = projectFolder.path();
        global.projectName = QStringLiteral("house");
        projectFile = projectFolder.filePath(QStringLiteral("p.db"));
        ConnectionData data;
        data.setDbType(ConnectionData::DbTypeSqlite);
        data.FileName = projectFile;
        // The outcome stays in the result member, because a constructor can't return it; a test
        // can check that its code is 1.
        model.openDB(result, data, false);
        // Each record is read back after its type is added, since the tests need the id the
        // database gave it. The loop keeps types.at(i) in step with ValueKinds[i].
        for (const ValueKind& kind : ValueKinds) {
            model.propertyTypeModel()->addPropertyType(
                QLatin1String(kind.name), kind.datatype, QString(), model::DomainGeometry, true);
            types.append(model.getPropertyType(QLatin1String(kind.name), kind.datatype));
        }
        run(connection(),
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (1, "
                           "'wall-1', 1)"));
    }

    // The body runs before the members are destroyed, so the model lets go of the database file
    // while the temporary folders still exist.
    ~Project()
    {
        model.closeDB(1);
        QSqlDatabase::removeDatabase(Inspector);
        qputenv("HOME", savedHome);
    }

    // Looks the connection up by the name the model uses at the moment: the copy after a
    // check-out, the project database after a check-in. The false keeps Qt from opening a
    // connection that is closed.
    QSqlDatabase connection() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    QByteArray savedHome;
    testSupport::TempFolder home;
    testSupport::TempFolder projectFolder;
    modelTestSupport::TestGlobalProject global;
    // Takes the address of global, which therefore has to be declared above it: members are built
    // in order of declaration and destroyed in reverse.
    DataBaseModel model {&global};
    basic::ErrorCode result;
    QString projectFile;
    QList<DataBasePropertyTypeRecord> types;
};

// The rows of every value and deleted-values table, as text.
QStringList allRows(QSqlDatabase connection)
{
    QStringList rows;
    for (const ValueKind& kind : ValueKinds) {
        // The table name leads each row, so equal rows of two tables stay distinct, and a value
        // that moved to its Del table shows as a difference.
        for (const QString& table : {QString(QLatin1String(kind.table)),
                 QLatin1String(kind.table) + QStringLiteral("Del")}) {
            QSqlQuery query(connection);
            // Sorted by the first column, so that two databases with the same rows give the same
            // list whatever order they store them in. A select that fails adds no rows.
            query.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1"));
            while (query.next()) {
                QStringList fields {table};
                for (int i = 0; i < query.record().count(); ++i)
                    fields.append(query.value(i).toString());
                rows.append(fields.join(QLatin1Char('|')));
            }
        }
    }
    return rows;
}

} // namespace

// Checking models in and out of the property database, its backups and its dumps.
class TestCheckInAndBackup : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function and each of its data rows, so no
    // singleton state passes from one to the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Values of every datatype edited in the copy reach the project database unchanged, and a
    // value deleted and created again is first moved to the deleted values.
    void checkInCarriesEveryDatatype()
    {
        Project project;
        QCOMPARE(project.result.code, 1);
        // The text holds what could break a transfer: the "/-/" that separates fields in the
        // dumps, both kinds of line end and a character outside the 8-bit encodings.
        const QString text = QStringLiteral("a/-/b\nc\r\n") + QChar(0x6F22);
        const QVariantList values {text, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), true, 0.1,
            42, QStringLiteral("http://host/x"), QDate(2024, 1, 2)};
        // The rows are dated a minute back and the edits below a second ahead, so their order
        // around the check-out is clear even when the test runs within one second.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
        // Table and column names can't be bound as values, so arg() puts them into the statement;
        // the rest is bound.
        for (int i = 0; i < project.types.size(); ++i)
            QVERIFY(run(project.connection(),
                QStringLiteral("INSERT INTO %1 (Id, ObjIndex, TypeID, %2, Created, CreatedBy) "
                               "VALUES (1, 1, ?, ?, ?, 'old')")
                    .arg(QLatin1String(ValueKinds[i].table), QLatin1String(ValueKinds[i].column)),
                {project.types.at(i).id, values.at(i), before}));
        int result = 0;
        project.model.checkOut(project.types, result);
        QCOMPARE(result, 1);
        // Fetched after the check-out, so this is the copy and no longer the project database.
        QSqlDatabase copy = project.connection();
        const QDateTime later = QDateTime::currentDateTime().addSecs(1);
        // The values stay as they are and just the stamps change; allRows reads all columns, so a
        // lost stamp fails the comparison too.
        for (int i = 0; i < project.types.size(); ++i)
            QVERIFY(run(copy,
                QStringLiteral("UPDATE %1 SET Updated = ?, UpdatedBy = 'offline'")
                    .arg(QLatin1String(ValueKinds[i].table)),
                {later}));
        // The record names row 1, which is still in PropertyString: the state a deletion followed
        // by a new value leaves.
        QVERIFY(run(copy,
            QStringLiteral("INSERT INTO PropertyStringDel (RecIndex, TypeID, Deleted, DeletedBy, "
                           "ObjIndex) VALUES (1, ?, ?, 'offline', 1)"),
            {project.types.first().id, later}));
        // Taken before the check-in, after which the model no longer works on the copy.
        const QStringList edited = allRows(copy);

        project.model.checkIn(nullptr, result);
        QCOMPARE(result, 1);
        QSqlDatabase shared = project.connection();
        QCOMPARE(project.model.getConnectionData().FileName, project.projectFile);
        QCOMPARE(allRows(shared), edited);
    }

    // A project database that is gone is not created anew by a check-in: the copy and its
    // edits stay as they are.
    void checkInWithoutTheProjectDatabase()
    {
        Project project;
        int result = 0;
        project.model.checkOut({project.types.first()}, result);
        QCOMPARE(result, 1);
        const QString copy = project.model.getLocalCopyFileName();
        // The model is on the copy by now, so the project file can go from under it.
        QVERIFY(QFile::remove(project.projectFile));
        project.model.checkIn(nullptr, result);
        QCOMPARE(result, -2);
        // SQLite creates a missing file when it opens one, so a check-in that simply connected
        // would leave an empty database here.
        QVERIFY(!QFileInfo::exists(project.projectFile));
        QCOMPARE(project.model.getLocalCopyFileName(), copy);
        QVERIFY(!QSqlDatabase::contains(QStringLiteral("remoteSqliteDB")));
    }

    // A check-out of no type still gives a copy in which every type is locked.
    void checkOutOfNoType()
    {
        Project project;
        int result = 0;
        project.model.checkOut({}, result);
        QCOMPARE(result, 1);
        // Here 'other' marks a type as not checked out; with nothing asked for, all seven types
        // carry it.
        QCOMPARE(single(project.connection(),
                     QStringLiteral("SELECT count(*) FROM PropertyTypes WHERE LockedBy = 'other'"))
                     .toInt(),
            project.types.size());
    }

    // Numbers come back from a backup exactly, to the last bit of a double.
    void backupKeepsNumbersExact()
    {
        Project project;
        // 0.1 + 0.2 is 0.30000000000000004, which 15 digits would round to 0.3. The last two are
        // the largest finite double and the smallest above zero.
        const QVariantList doubles {
            0.1 + 0.2, 1e-300, -1234567.8912345678, 1.7976931348623157e308, 5e-324};
        // Dumps carry times to the second.
        const QDateTime created(QDate(2024, 3, 12), QTime(14, 15, 30));
        // Index 1 belongs to wall-1, so the objects start at 2: for i = 0 object o0 gets index 2
        // and its value gets Id 1.
        for (int i = 0; i < doubles.size(); ++i) {
            QVERIFY(run(project.connection(),
                QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (?, ?, ?)"),
                {i + 2, QStringLiteral("o%1").arg(i), i + 2}));
            QVERIFY(run(project.connection(),
                QStringLiteral("INSERT INTO PropertyDouble (Id, ObjIndex, TypeID, dValue, Created) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {i + 1, i + 2, project.types.at(3).id, doubles.at(i), created}));
        }
        // The lowest 32-bit integer, whose positive counterpart does not fit in 32 bits.
        QVERIFY(run(project.connection(),
            QStringLiteral("INSERT INTO PropertyLong (Id, ObjIndex, TypeID, lValue, Created) "
                           "VALUES (1, 1, ?, -2147483648, ?)"),
            {project.types.at(4).id, created}));
        QVERIFY(project.model.createBackup(nullptr));
        const QStringList before = allRows(project.connection());
        // Overwrites the doubles, so that a restore that does nothing can't pass the comparison
        // below.
        QVERIFY(run(project.connection(), QStringLiteral("UPDATE PropertyDouble SET dValue = 0")));
        QVERIFY(project.model.restoreBackup({}, nullptr));
        QCOMPARE(allRows(project.connection()), before);
        QSqlQuery query(project.connection());
        QVERIFY(query.exec(QStringLiteral("SELECT dValue FROM PropertyDouble ORDER BY Id")));
        // The Ids were given in list order, so ORDER BY Id pairs each row with its expected value.
        for (const QVariant& expected : doubles) {
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toDouble(), expected.toDouble());
        }
    }

    // Dumps written in the older 8-bit encoding still read.
    void eightBitDumpReads()
    {
        Project project;
        // The b and e after \xDC, and the e after \xDF, are written as escapes because a hex
        // escape takes in all hex digits that follow: "\xDCbe" would be one escape. Byte 0x80 is
        // the euro sign in Windows-1252 but a control character in Latin-1, so the test tells the
        // two apart.
        project.projectFolder.writeFile(QStringLiteral("p_dbBak/2024-03-12-14-15.bak"),
            "2024-03-12T14:15:00\nBEGIN PropertyString\n"
            "1/-/1/-/1/-/\xDC\x62\x65rgr\xF6\xDF\x65 \x80/-/2024-03-12T14:15:30/-/t/-//-//-/\n"
            "END PropertyString\n");
        QVERIFY(project.model.restoreBackup({}, nullptr));
        QCOMPARE(single(project.connection(), QStringLiteral("SELECT sValue FROM PropertyString"))
                     .toString(),
            QStringLiteral("\u00DCbergr\u00F6\u00DFe \u20AC"));
    }

    // A dump that breaks off or whose keys are no numbers restores nothing.
    void damagedDumpRestoresNothing_data()
    {
        QTest::addColumn<QByteArray>("dump");
        // The value row itself is well formed; just the END line is missing, as in a file cut off
        // while it was written.
        QTest::newRow("section without end")
            << QByteArray("2024-03-12T14:15:00\nBEGIN PropertyLong\n"
                          "7/-/1/-/1/-/5/-/2024-03-12T14:15:30/-/t/-//-//-/\n");
        QTest::newRow("object index no number")
            << QByteArray("2024-03-12T14:15:00\nBEGIN ObjID_ObjIndex\nwall/-/x/-/9/-/\n"
                          "END ObjID_ObjIndex\n");
        QTest::newRow("value id no number")
            << QByteArray("2024-03-12T14:15:00\nBEGIN PropertyLong\n"
                          "x/-/1/-/1/-/5/-/2024-03-12T14:15:30/-/t/-//-//-/\nEND PropertyLong\n");
        QTest::newRow("deleted index no number")
            << QByteArray("2024-03-12T14:15:00\nBEGIN PropertyLongDel\n"
                          "1/-/x/-/2024-03-12T14:15:30/-/t/-/1/-/\nEND PropertyLongDel\n");
    }

    void damagedDumpRestoresNothing()
    {
        QFETCH(QByteArray, dump);
        Project project;
        // A value already in the database, 3 where the dumps carry 5, shows whether a refused
        // restore cleared or replaced anything.
        QVERIFY(run(project.connection(),
            QStringLiteral("INSERT INTO PropertyLong (Id, ObjIndex, TypeID, lValue, Created) "
                           "VALUES (1, 1, ?, 3, ?)"),
            {project.types.at(4).id, QDateTime::currentDateTime()}));
        const QStringList before = allRows(project.connection());
        project.projectFolder.writeFile(QStringLiteral("p_dbBak/2024-03-12-14-15.bak"), dump);
        LineProgress progress;
        QVERIFY(!project.model.restoreBackup({}, &progress));
        QCOMPARE(
            progress.lines.last(), QStringLiteral("Database is NOT restored from backup files."));
        // The refusal also has to leave the model usable: still open, with the same rows and all
        // its property types.
        QVERIFY(project.model.isOpen());
        QCOMPARE(allRows(project.connection()), before);
        QCOMPARE(single(project.connection(), QStringLiteral("SELECT count(*) FROM PropertyTypes"))
                     .toInt(),
            project.types.size());
    }
};

// The include below is needed because the Q_OBJECT class is defined in a source file, so its moc
// output has to be compiled here.
VELMAR_TEST(TestCheckInAndBackup)
#include "tst_checkinandbackup.moc"
