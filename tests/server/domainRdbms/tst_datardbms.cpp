/*
 * Tests DataRDBMS on SQLite files in place of a database server. The object under test finds its
 * connection in Qt's process-wide registry by DataRDBMS::connectionName(), so a test first
 * registers and opens that name, through openModelTable or by hand, and then makes the object;
 * tests of the closed state leave the step out. Outcomes come back through an ErrorCode, through
 * output texts and through the lines that ProgressLines gathers. As the registry is shared,
 * cleanup() drops the name after each test, and a test that needs rows builds its own table.
 */
#include <domainRdbms/datardbms.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using domainRdbms::DataRDBMS;

namespace {

// Collects what the server database reports.
class ProgressLines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    void error(const QString& text) override { lines << text; }
    // Messages and errors land in one list in the order they arrive, so comparing it checks texts
    // and their order, but not which of the two calls brought a line.
    QStringList lines;
};

// Opens the server database connection on a private SQLite file holding the model table.
bool openModelTable(const QString& fileName)
{
    // Registers the connection under the name DataRDBMS looks up and leaves it open: the registry
    // keeps it after this local handle is gone. When a statement fails the function returns false
    // with the name still registered, and cleanup() takes it away.
    QSqlDatabase connection
        = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), DataRDBMS::connectionName());
    connection.setDatabaseName(fileName);
    if (!connection.open())
        return false;
    QSqlQuery query(connection);
    // Two rows serve the tests: R1 is live, R2 carries IsDeleted 1 and another domain. A plain
    // COUNT(*) therefore gives 2, while a read that heeds the mark finds R1 alone.
    const QStringList statements {
        QStringLiteral(
            "CREATE TABLE zrtModel (RecID varchar(36) PRIMARY KEY, "
            "ProjectVariantRecID varchar(36) NOT NULL, DomainRecID varchar(16) NOT NULL, "
            "ModelID varchar(255) NOT NULL, Name nvarchar(255), MetaData text, "
            "ImportOptions text, ChecksumHash varchar(36), CreatedOn datetime, "
            "CreatedBy nvarchar(128), UpdatedOn datetime, UpdatedBy nvarchar(128), "
            "IsDeleted bit NOT NULL DEFAULT 0)"),
        QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, ModelID, "
                       "Name, MetaData, ImportOptions, IsDeleted) VALUES ('R1', 'V', 'geo', 'm1', "
                       "'Walls', '{\"a\":1}', '{\"nspc\":\"x\"}', 0)"),
        QStringLiteral("INSERT INTO zrtModel (RecID, ProjectVariantRecID, DomainRecID, ModelID, "
                       "Name, MetaData, ImportOptions, IsDeleted) VALUES ('R2', 'V', 'task', 'm2', "
                       "'Old', '', '', 1)"),
    };
    for (const QString& statement : statements) {
        if (!query.exec(statement))
            return false;
    }
    return true;
}

} // namespace

class TestDataRDBMS : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function, also after one that a failed check left early,
    // so the next test does not meet a leftover connection of the same name.
    void cleanup()
    {
        if (QSqlDatabase::contains(DataRDBMS::connectionName()))
            QSqlDatabase::removeDatabase(DataRDBMS::connectionName());
    }

    void providerFace()
    {
        DataRDBMS database(nullptr);
        QCOMPARE(database.getProviderName(), QStringLiteral("Database (RDBMS)"));
        QCOMPARE(database.getProviderRank(), 5);
        QCOMPARE(database.getSupportedDomainMask(), 1983);
        QCOMPARE(database.getDomainMask(), 0);
        QCOMPARE(database.getConnectionData().DbSchemaType, 1);
        // Preset to true, as the counter below is preset to 7, so that the later checks for false
        // and 0 prove that the calls write these outputs.
        bool inherited = true;
        QVERIFY(!database.getProperty(nullptr, QStringLiteral("a"), 2, true, &inherited));
        QVERIFY(!inherited);
        basic::ErrorCode error;
        int deleted = 7;
        QCOMPARE(database.deletePropertyType(
                     error, model::PropertyTypeKey(QStringLiteral("a"), 2), 0xffffff, deleted),
            0);
        QCOMPARE(deleted, 0);
    }

    void closedDatabase()
    {
        DataRDBMS database(nullptr);
        ProgressLines progress;
        database.setProgress(&progress);
        QVERIFY(!database.isOpen());

        // Starts as a success with a text, so that -1 and the message can only come from the call.
        // The domain starts as "d" for the opposite reason: it must still be "d" after the
        // failure.
        basic::ErrorCode result(1, QStringLiteral("earlier"));
        QString domain = QStringLiteral("d"), name, options, metaData;
        database.getModelInfo(result, QStringLiteral("R1"), domain, name, options, metaData);
        QCOMPARE(result.code, -1);
        QCOMPARE(result.text, QStringLiteral("Database not open."));
        QCOMPARE(progress.lines, QStringList {QStringLiteral("Database not open.")});
        QCOMPARE(domain, QStringLiteral("d"));

        // Closing a database that is not open does nothing.
        database.closeDB(1);
        QCOMPARE(progress.lines.size(), 1);
        database.removeProgress(&progress);
    }

    void getModelInfoReadsTheLiveRow()
    {
        testSupport::TempFolder folder;
        QVERIFY(openModelTable(folder.filePath(QStringLiteral("server.sqlite"))));
        DataRDBMS database(nullptr);
        QVERIFY(database.isOpen());

        basic::ErrorCode result;
        QString domain, name, options, metaData;
        database.getModelInfo(result, QStringLiteral("R1"), domain, name, options, metaData);
        QCOMPARE(result.code, 1);
        QCOMPARE(domain, QStringLiteral("geo"));
        QCOMPARE(name, QStringLiteral("Walls"));
        QCOMPARE(options, QStringLiteral("{\"nspc\":\"x\"}"));
        QCOMPARE(metaData, QStringLiteral("{\"a\":1}"));

        // A row marked deleted and an unknown record leave the result at 0 and the texts alone.
        for (const QString& recId : {QStringLiteral("R2"), QStringLiteral("R9")}) {
            // The code goes back to 1 in each round, so 0 is the call's own answer. The texts
            // still hold what R1 gave; R2's domain is 'task', so finding 'geo' shows that nothing
            // of the deleted row was copied.
            result = basic::ErrorCode(1, QString());
            database.getModelInfo(result, recId, domain, name, options, metaData);
            QCOMPARE(result.code, 0);
            QCOMPARE(domain, QStringLiteral("geo"));
            QCOMPARE(name, QStringLiteral("Walls"));
        }

        // The record identifier is a bound value, never part of the statement.
        database.getModelInfo(
            result, QStringLiteral("R2' OR '1'='1"), domain, name, options, metaData);
        QCOMPARE(result.code, 0);

        // An empty identifier is an error, -1, and not the 0 that stands for a record not found.
        database.getModelInfo(result, QString(), domain, name, options, metaData);
        QCOMPARE(result.code, -1);
    }

    void queryFailureIsReported()
    {
        {
            // This database opens but holds no tables, so the query itself fails: the result is -1
            // with a text, unlike the 0 of a record that does not exist. The block ends the local
            // handle's life before the object under test works with the connection.
            QSqlDatabase connection
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), DataRDBMS::connectionName());
            connection.setDatabaseName(QStringLiteral(":memory:"));
            QVERIFY(connection.open());
        }
        DataRDBMS database(nullptr);
        ProgressLines progress;
        database.setProgress(&progress);
        basic::ErrorCode result;
        QString domain, name, options, metaData;
        database.getModelInfo(result, QStringLiteral("R1"), domain, name, options, metaData);
        QCOMPARE(result.code, -1);
        QVERIFY(!result.text.isEmpty());
        QVERIFY(!progress.lines.isEmpty());
        // The progress object was declared after the database and so is destroyed before it, while
        // the database's destructor still closes the open connection and reports. It has to be
        // unregistered first.
        database.removeProgress(&progress);
    }

    void closeDBRemovesTheConnection()
    {
        testSupport::TempFolder folder;
        QVERIFY(openModelTable(folder.filePath(QStringLiteral("server.sqlite"))));
        ProgressLines progress;
        {
            DataRDBMS database(nullptr);
            database.setProgress(&progress);
            database.closeDB(1);
            QVERIFY(!database.isOpen());
            QVERIFY(!QSqlDatabase::contains(DataRDBMS::connectionName()));
            QCOMPARE(progress.lines,
                QStringList({QStringLiteral("Disconnected from database."),
                    QStringLiteral("Database removed.")}));
            database.removeProgress(&progress);
        }

        // The destructor closes what is still open.
        QVERIFY(openModelTable(folder.filePath(QStringLiteral("other.sqlite"))));
        delete new DataRDBMS(nullptr);
        QVERIFY(!QSqlDatabase::contains(DataRDBMS::connectionName()));
    }

    void getModelRecordFails()
    {
        testSupport::TempFolder folder;
        QVERIFY(openModelTable(folder.filePath(QStringLiteral("server.sqlite"))));
        DataRDBMS database(nullptr);
        basic::ErrorCode result(1, QString());
        const QString recId = database.getModelRecord(result, QStringLiteral("m1"));
        QVERIFY(recId.isEmpty());
        QVERIFY(result.code < 0);
        QCOMPARE(
            result.text, QStringLiteral("Model records of the server database are not available."));
    }

    // The save's transaction: finished only after a begun one; a failed writing rolls it back.
    void writingProjectTransaction()
    {
        DataRDBMS closed(nullptr);
        basic::ErrorCode result(1, QString());
        closed.beginWritingProject(result, {}, {}, {}, {QStringLiteral("m1")});
        QCOMPARE(result.code, -1);
        QVERIFY(!closed.isWritingProject());

        testSupport::TempFolder folder;
        const QString file = folder.filePath(QStringLiteral("server.sqlite"));
        QVERIFY(openModelTable(file));
        DataRDBMS database(nullptr);
        result = basic::ErrorCode(1, QString());
        // Nothing was begun on this object, so finishing is refused with -1 although the
        // connection is open.
        database.finishWritingProject(result);
        QCOMPARE(result.code, -1);

        // Fetches the registered connection without opening it, so the deletion runs on the very
        // connection that holds the open transaction and is undone or kept with it.
        const auto deleteModels = [] {
            QSqlQuery query(QSqlDatabase::database(DataRDBMS::connectionName(), false));
            return query.exec(QStringLiteral("DELETE FROM zrtModel"));
        };
        // Gives -1 when the count itself fails, so that a broken query is not taken for an empty
        // table.
        const auto modelCount = [] {
            QSqlQuery query(QSqlDatabase::database(DataRDBMS::connectionName(), false));
            return query.exec(QStringLiteral("SELECT COUNT(*) FROM zrtModel")) && query.next()
                ? query.value(0).toInt()
                : -1;
        };
        database.beginWritingProject(result, {}, {}, {}, {QStringLiteral("m1")});
        QCOMPARE(result.code, 1);
        QCOMPARE(database.getWrittenModelIds(), QStringList {QStringLiteral("m1")});
        QVERIFY(deleteModels());
        // The result handed to the finish decides its outcome: with -1 the transaction is rolled
        // back, the code stays -1, and both deleted rows are there again.
        result = basic::ErrorCode(-1, QString());
        database.finishWritingProject(result);
        QCOMPARE(result.code, -1);
        QCOMPARE(modelCount(), 2);

        // The result still holds -1 here. The begin has to set it to success, or the finish below
        // would roll back again; as it does, the deletion stays and the count is 0.
        database.beginWritingProject(result, {}, {}, {}, {});
        QVERIFY(deleteModels());
        database.finishWritingProject(result);
        QCOMPARE(result.code, 1);
        QVERIFY(!database.isWritingProject());
        QCOMPARE(modelCount(), 0);

        database.writeRelations(result);
        QCOMPARE(result.code, 3);
        QCOMPARE(database.writeModel(result, nullptr, QString()), model::PersistenceFailed);
    }
};

VELMAR_TEST(TestDataRDBMS)
#include "tst_datardbms.moc"
