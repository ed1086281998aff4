#include "propertyfixture.h"

#include <domainBim/coreapi.h>
#include <domainDB/databasemodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QScriptEngine>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Scripts read the project's property database through "velmarAPI".
class TestCoreApiDatabase : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void scriptsQueryThePropertyDatabase()
    {
        bimTestSupport::PropertyFixture fixture;
        QVERIFY(fixture.openPropertyDatabase());
        const QString name = fixture.project.getDataBaseModel()->getConnectionData().ConnectionName;
        QSqlQuery query(QSqlDatabase::database(name, false));
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE Rooms ( Id INTEGER, Code TEXT )")));
        QVERIFY(
            query.exec(QStringLiteral("INSERT INTO Rooms VALUES (1, 'A'), (2, 'B'), (3, 'C')")));
        domainBim::CoreAPI api(&fixture.project);
        QScriptEngine engine;
        engine.globalObject().setProperty(QStringLiteral("velmarAPI"), engine.newQObject(&api));

        const auto run = [&](const QString& script) {
            const QString answer = engine.evaluate(script).toString();
            return QStringLiteral("Result [%1]").arg(answer);
        };
        QCOMPARE(run(QStringLiteral(
                     "var ids = [];"
                     "velmarAPI.dbQueryExec('SELECT Code FROM Rooms ORDER BY Id');"
                     "while (velmarAPI.dbQueryNext()) ids.push(velmarAPI.dbQueryValue(0));"
                     "ids.join(',') + ' ' + velmarAPI.dbEndQueryExec()")),
            QStringLiteral("Result [A,B,C true]"));
        QCOMPARE(run(QStringLiteral("velmarAPI.dbQueryExec('SELECT x FROM NoSuchTable') + ' ' + "
                                    "(velmarAPI.dbQueryLastError().length > 0)")),
            QStringLiteral("Result [false true]"));
        QCOMPARE(run(QStringLiteral(
                     "var all = velmarAPI.dbQueryRecordset('SELECT Id, Code FROM Rooms', "
                     "'Code');"
                     "var two = velmarAPI.dbQueryRecordset('SELECT Id, Code FROM Rooms', "
                     "'Code', 2);"
                     "all.rowsFetched + ' ' + all.recordSet['C'][0] + ' ' + all.fieldNames + ' ' "
                     "+ two.rowsFetched + ' ' + two.rowsRequested")),
            QStringLiteral("Result [3 3 Id 2 2]"));
    }
};

VELMAR_TEST(TestCoreApiDatabase)
#include "tst_coreapidatabase.moc"
