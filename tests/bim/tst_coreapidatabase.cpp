/*
 * Evaluates scripts in a QScriptEngine against API objects exposed as velmarAPI and compares the
 * answers as text, so booleans, numbers and result codes all arrive as strings. Each test builds
 * its own PropertyFixture, hands the fixture's project to an API object and drives that object by
 * script or, for the unlock rule, directly from C++. Steps within a test share one database and
 * one current query, so their order matters: later expectations rest on rows, tables and a trigger
 * left by earlier steps.
 */
#include "propertyfixture.h"

#include <domainBim/automationapi.h>
#include <domainBim/coreapi.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainDB/databasemodel.h>

#include <model/contentgate.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFileInfo>
#include <QScriptEngine>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Scripts read the project's property database through "velmarAPI".
class TestCoreApiDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot after each test function, even when a failed QVERIFY has returned
    // early, so the reset does not depend on a test reaching its end.
    void cleanup() { testSupport::resetSingletons(); }

    void scriptsQueryThePropertyDatabase()
    {
        bimTestSupport::PropertyFixture fixture;
        QVERIFY(fixture.openPropertyDatabase());
        const QString name = fixture.project.getDataBaseModel()->getConnectionData().ConnectionName;
        // Passing false fetches the connection the fixture already opened, without trying to open
        // it again.
        QSqlQuery query(QSqlDatabase::database(name, false));
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE Rooms ( Id INTEGER, Code TEXT )")));
        QVERIFY(
            query.exec(QStringLiteral("INSERT INTO Rooms VALUES (1, 'A'), (2, 'B'), (3, 'C')")));
        domainBim::CoreAPI api(&fixture.project);
        QScriptEngine engine;
        // newQObject() leaves ownership with C++ by default, so the engine does not delete the
        // stack object. The engine is declared after api and is therefore destroyed before it.
        engine.globalObject().setProperty(QStringLiteral("velmarAPI"), engine.newQObject(&api));

        // An uncaught script exception becomes the value of evaluate(), so its message shows up in
        // the failed comparison.
        const auto run = [&](const QString& script) {
            const QString answer = engine.evaluate(script).toString();
            return QStringLiteral("Result [%1]").arg(answer);
        };
        // dbQueryNext() has to run before the first value is read. Three rows give A,B,C, and the
        // true after the space is the answer of dbEndQueryExec().
        QCOMPARE(run(QStringLiteral(
                     "var ids = [];"
                     "velmarAPI.dbQueryExec('SELECT Code FROM Rooms ORDER BY Id');"
                     "while (velmarAPI.dbQueryNext()) ids.push(velmarAPI.dbQueryValue(0));"
                     "ids.join(',') + ' ' + velmarAPI.dbEndQueryExec()")),
            QStringLiteral("Result [A,B,C true]"));
        // Only the presence of an error text is checked, so the driver's wording may change.
        QCOMPARE(run(QStringLiteral("velmarAPI.dbQueryExec('SELECT x FROM NoSuchTable') + ' ' + "
                                    "(velmarAPI.dbQueryLastError().length > 0)")),
            QStringLiteral("Result [false true]"));
        // The second argument names the key column: recordSet['C'][0] is 3, the Id of row C, and
        // fieldNames holds only Id because Code became the key. The optional third argument caps
        // the rows, here 2 of 3.
        QCOMPARE(run(QStringLiteral(
                     "var all = velmarAPI.dbQueryRecordset('SELECT Id, Code FROM Rooms', "
                     "'Code');"
                     "var two = velmarAPI.dbQueryRecordset('SELECT Id, Code FROM Rooms', "
                     "'Code', 2);"
                     "all.rowsFetched + ' ' + all.recordSet['C'][0] + ' ' + all.fieldNames + ' ' "
                     "+ two.rowsFetched + ' ' + two.rowsRequested")),
            QStringLiteral("Result [3 3 Id 2 2]"));
    }

    // An attached database is a file anywhere: the scripts a received project brings run no
    // statement before the user unlocked it.
    void statementsWaitForTheUnlock()
    {
        bimTestSupport::PropertyFixture fixture;
        QVERIFY(fixture.openPropertyDatabase());
        domainBim::CoreAPI api(&fixture.project);
        testSupport::RecordingProgress progress;
        api.setProgress(&progress);
        const QString outside = fixture.folder.filePath(QStringLiteral("outside.db"));
        const QString attach = QStringLiteral("ATTACH DATABASE '%1' AS other").arg(outside);
        model::ContentGate::lock();
        QVERIFY(!api.dbQueryExec(attach));
        // A refused recordset query comes back empty, although this SELECT would otherwise yield
        // one row.
        QVERIFY(api.dbQueryRecordset(QStringLiteral("SELECT 1 AS One"), QStringLiteral("One"))
                    .isEmpty());
        QCOMPARE(progress.errors.value(0),
            QStringLiteral("Refused: [dbQueryExec] waits until the project is unlocked."));
        // Checks the effect as well as the return value: the refused ATTACH left no file on disk.
        QVERIFY(!QFileInfo::exists(outside));

        // The same api object works after the unlock, so the gate is consulted per call and not
        // fixed at construction.
        model::ContentGate::unlock();
        QVERIFY(api.dbQueryExec(QStringLiteral("SELECT 1")));
        // progress is declared after api and so is destroyed first; it is detached while it still
        // exists.
        api.removeProgress(&progress);
    }
};

// Scripts of the automation change the property database through "velmarAPI".
class TestAutomationApiDatabase : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void valuesTablesAndTransactions()
    {
        bimTestSupport::PropertyFixture fixture;
        fixture.addElement(QStringLiteral("w1"), QStringLiteral("Wall"));
        domainBim::AutomationAPI api(&fixture.project);
        QScriptEngine engine;
        engine.globalObject().setProperty(QStringLiteral("velmarAPI"), engine.newQObject(&api));
        const auto run = [&](const QString& script) { return engine.evaluate(script).toString(); };

        // These three calls must precede openPropertyDatabase(). Without a database, an unknown
        // identifier still gives -5, while the loaded w1 gives -4.
        QCOMPARE(run("velmarAPI.dbDeleteProperty('nobody;', 'Note', 'xs:string')"), QString("-5"));
        QCOMPARE(run("velmarAPI.dbDeleteProperty('w1;', 'Note', 'xs:string')"), QString("-4"));
        QCOMPARE(run("velmarAPI.dbAssertTable('Rooms', ['Code TEXT'])"), QString("-1"));
        QVERIFY(fixture.openPropertyDatabase());

        QCOMPARE(run("velmarAPI.setPropertyValueDB('w1;', 'Note', 'xs:string', '', 'checked', "
                     "true)"),
            QString("1"));
        // One known identifier in the list is enough for success, whereas 'nobody;' alone gave -5.
        QCOMPARE(run("velmarAPI.dbDeleteProperty('w1; nobody;', 'Note', 'xs:string')"),
            QString("0"));
        // In script, && yields its last operand, so the result is the row count itself; a failing
        // step would give "false" instead of "0".
        QCOMPARE(run("velmarAPI.dbQueryExec('SELECT COUNT(*) FROM PropertyString') && "
                     "velmarAPI.dbQueryNext() && velmarAPI.dbQueryValue(0)"),
            QString("0"));
        // xs:int values live in the long table; xs:ID has none.
        QCOMPARE(run("velmarAPI.dbDeleteProperty('w1;', 'Count', 'xs:int')"), QString("0"));
        // The 0 just above came without any Count having been stored: deleting nothing counts as
        // success.
        QCOMPARE(run("velmarAPI.dbDeleteProperty('w1;', 'Count', 'xs:ID')"), QString("-1"));
        // A delete that the database refuses is a failure, not a success.
        QCOMPARE(run("velmarAPI.setPropertyValueDB('w1;', 'Note', 'xs:string', '', 'again', true)"),
            QString("1"));
        // SQLite fires this trigger per deleted row, so the row written just before is needed;
        // with no matching row the delete would not be refused.
        QCOMPARE(run("velmarAPI.dbQueryExec(\"CREATE TRIGGER keep BEFORE DELETE ON PropertyString "
                     "BEGIN SELECT RAISE(ABORT, 'kept'); END\")"),
            QString("true"));
        QCOMPARE(run("velmarAPI.dbDeleteProperty('w1;', 'Note', 'xs:string')"), QString("-2"));

        QCOMPARE(run("velmarAPI.writePropertyValueDB('ghost;', 'Tag', 'xs:nothing', '', 'x')"),
            QString("-5"));
        // Builds g0 to g5000. The same arguments with a single identifier succeed below, so it is
        // the list that is turned down.
        QCOMPARE(run("var ids = ''; for (var i = 0; i < 5001; ++i) ids += 'g' + i + ';';"
                     "velmarAPI.writePropertyValueDB(ids, 'Tag', 'xs:string', '', 'x', true)"),
            QString("-2"));
        // Identifiers of objects that are not loaded get their rows all the same.
        QCOMPARE(run("velmarAPI.writePropertyValueDB('ghost;', 'Tag', 'xs:string', '', 'x', true)"),
            QString("1"));
        // Writing again with false as the last argument still replaces the value: the query below
        // reads y, not x.
        QCOMPARE(run("velmarAPI.writePropertyValueDB('ghost;', 'Tag', 'xs:string', '', 'y', false)"),
            QString("1"));
        // Property rows hold only indexes, so the joins translate the object identifier and the
        // property name back to text.
        const QString storedTag = QStringLiteral(
            "velmarAPI.dbQueryExec(\"SELECT s.sValue FROM PropertyString s JOIN ObjID_ObjIndex o "
            "ON o.ObjIndex = s.ObjIndex JOIN PropertyTypes t ON t.Id = s.TypeID WHERE o.ObjID = "
            "'ghost' AND t.Name = 'Tag'\") && velmarAPI.dbQueryNext() && velmarAPI.dbQueryValue(0)");
        QCOMPARE(run(storedTag), QString("y"));
        QCOMPARE(run("velmarAPI.dbEndQueryExec()"), QString("true"));
        QCOMPARE(run("velmarAPI.dbAssertTable('Rooms', ['Code TEXT'])"), QString("1"));
        // Asserting an existing table with a further column adds that column, which the SELECT of
        // Code and Area confirms.
        QCOMPARE(run("velmarAPI.dbAssertTable('Rooms', ['Code TEXT', 'Area REAL'])"), QString("1"));
        QCOMPARE(run("velmarAPI.dbQueryExec('SELECT Code, Area FROM Rooms')"), QString("true"));
        // SQLite ignores case in table names, so rooms would collide with the existing Rooms; the
        // call answers -2.
        QCOMPARE(run("velmarAPI.dbAssertTable('rooms', ['Code TEXT'])"), QString("-2"));

        // Ending succeeds even though the script started no transaction, and the starts and ends
        // that follow may be nested.
        QCOMPARE(run("velmarAPI.endTransaction()"), QString("true"));
        QCOMPARE(run("velmarAPI.startTransaction() && velmarAPI.startTransaction()"),
            QString("true"));
        QCOMPARE(run("velmarAPI.endTransaction() && velmarAPI.endTransaction()"), QString("true"));
        QCOMPARE(run("velmarAPI.dbClearCache('Width', 'void')"), QString("-1"));
        QCOMPARE(run("velmarAPI.dbIsLocalCopy()"), QString("false"));
        QVERIFY(run("velmarAPI.dbGetFilepath()").endsWith(QStringLiteral("properties.db")));
        QCOMPARE(run("velmarAPI.dbSetImmediateUpdate(true); velmarAPI.dbGetImmediateUpdate()"),
            QString("true"));
    }

    void databasesAreOpenedAndClosed()
    {
        bimTestSupport::PropertyFixture fixture;
        domainBim::AutomationAPI api(&fixture.project);
        QScriptEngine engine;
        engine.globalObject().setProperty(QStringLiteral("velmarAPI"), engine.newQObject(&api));
        const auto run = [&](const QString& script) { return engine.evaluate(script).toString(); };
        domainBim::DocumentModel* documents = fixture.project.getDocumentModel();

        // A missing path and one that is not a string get the same code.
        QCOMPARE(run("velmarAPI.dbOpen()"), QString("-2"));
        QCOMPARE(run("velmarAPI.dbOpen(42)"), QString("-2"));
        QCOMPARE(run("velmarAPI.dbClose()"), QString("false"));
        const QString file = fixture.folder.filePath(QStringLiteral("scripted.db"));
        const int before = documents->getDocuments().size();
        QCOMPARE(run(QStringLiteral("velmarAPI.dbOpen('%1')").arg(file)), QString("1"));
        QCOMPARE(documents->getDocuments().size(), before + 1);
        // The pointer is used only before dbClose(), which takes the entry out of the list again.
        const domainBim::Document* listed = documents->getDocuments().last();
        QCOMPARE(listed->kind, int(domainBim::Document::KindPropertyDatabase));
        QCOMPARE(listed->metaData.getExportFileName(), file);
        // Opening the file that is already open answers 2 instead of 1.
        QCOMPARE(run(QStringLiteral("velmarAPI.dbOpen('%1')").arg(file)), QString("2"));
        QCOMPARE(run("velmarAPI.dbClose()"), QString("true"));
        QVERIFY(!fixture.project.getDataBaseModel()->isOpen());
        QCOMPARE(documents->getDocuments().size(), before);
    }
};

// The Q_OBJECT classes are defined in this source file, so the moc output is included below them,
// where it can see their definitions.
VELMAR_TEST(TestCoreApiDatabase)
VELMAR_TEST(TestAutomationApiDatabase)
#include "tst_coreapidatabase.moc"
