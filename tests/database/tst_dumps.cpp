/*
 * Writes property databases as text dumps, backs them up, restores them and compares the result
 * with the exact text or values expected. The tests start from a FilledDatabase, a new SQLite file
 * with rows in the main tables and texts that are hard to escape. Backups lie in the folder
 * p_dbBak beside p.db; a test either lets createBackup write them or places handmade files there,
 * and then calls restoreBackup. Where a whole database has to survive unchanged, its full dump
 * from before is compared with the one after.
 */
#include "lineprogress.h"
#include "sqlstatements.h"

#include <domainDB/databasemodel.h>
#include <domainDB/dumpformat.h>

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextCodec>
#include <QtTest>

using db::ConnectionData;
using domainDB::DataBaseModel;

namespace {

// Gives an empty array when the file can't be opened, the same as for an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Texts that a careless dump would break: separators, line ends, escapes and characters
// beyond Latin-1.
const QString Awkward = QStringLiteral("a/-/b\nc\r\nd [#newline] e/-") + QChar(0x20AC)
    + QChar(0x6F22) + QStringLiteral(" \u00DCber");

// A property database p.db with a group, a type in it and a value of every kind for two
// objects, one string value deleted.
struct FilledDatabase
{
    FilledDatabase()
    {
        ConnectionData data;
        data.setDbType(ConnectionData::DbTypeSqlite);
        data.FileName = folder.filePath(QStringLiteral("p.db"));
        model.openDB(result, data, false);
        QSqlDatabase database = connection();
        // The base of all times in the rows: values are created at 14:15:30 and updated 60 seconds
        // later, at 14:16:30. The cases of dumpChangedRows count their since time from here.
        const QDateTime created(QDate(2024, 3, 12), QTime(14, 15, 30));
        // The id of the second object is the awkward text, so object ids have to survive escaping
        // like any other value.
        run(database,
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES "
                           "(1, 'wall-1', 1), (2, ?, 2)"),
            {Awkward});
        run(database,
            QStringLiteral("INSERT INTO PropertyTypes (Id, Name, UnitCode, Datatype, Created, "
                           "CreatedBy, Comment) VALUES (1, ?, 'm', 'xs:string', ?, 'tester', ?)"),
            {Awkward, created, Awkward});
        run(database,
            QStringLiteral("INSERT INTO PropertyGroups (Id, Name, Annotation) VALUES "
                           "(1, 'Walls', ?)"),
            {Awkward});
        run(database,
            QStringLiteral("INSERT INTO PropertyType_Group (Id, PropertyTypeID, "
                           "PropertyGroupID) VALUES (1, 1, 1)"));
        // The three lists run in parallel: position 2 stands for the string value, PropertyString
        // and sValue. A new kind of value needs an entry at the same position in each. The URI
        // contains the dump's own separator.
        const QVariantList values {QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)),
            Awkward, true, 0.1, 42, QStringLiteral("http://host/-/x")};
        const QStringList tables {QStringLiteral("PropertyDate"),
            QStringLiteral("PropertyDateTime"), QStringLiteral("PropertyString"),
            QStringLiteral("PropertyBool"), QStringLiteral("PropertyDouble"),
            QStringLiteral("PropertyLong"), QStringLiteral("PropertyURI")};
        const QStringList columns {QStringLiteral("dateValue"), QStringLiteral("dtValue"),
            QStringLiteral("sValue"), QStringLiteral("bValue"), QStringLiteral("dValue"),
            QStringLiteral("lValue"), QStringLiteral("uValue")};
        // Seven tables with two objects give 14 rows. Table and column names can't be bound in
        // SQL, so they are put into the text, while the values are bound.
        for (int i = 0; i < tables.size(); ++i)
            for (int object = 1; object <= 2; ++object)
                run(database,
                    QStringLiteral("INSERT INTO %1 (Id, ObjIndex, TypeID, %2, Created, CreatedBy, "
                                   "Updated, UpdatedBy) VALUES (?, ?, 1, ?, ?, ?, ?, 'tester')")
                        .arg(tables.at(i), columns.at(i)),
                    {object, object, values.at(i), created, Awkward, created.addSecs(60)});
        // The deletion time equals the creation time, 14:15:30, and the record number 7 belongs to
        // no stored value, which makes the row easy to find in a dump.
        run(database,
            QStringLiteral("INSERT INTO PropertyStringDel (RecIndex, TypeID, Deleted, "
                           "DeletedBy, ObjIndex) VALUES (7, 1, ?, ?, 2)"),
            {created, Awkward});
    }

    QSqlDatabase connection() const
    {
        return QSqlDatabase::database(model.getConnectionData().ConnectionName, false);
    }

    // The dump of every row, as UTF-8 bytes.
    QByteArray fullDump()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QTextStream out(&buffer);
        // Set before anything is written, since the stream would otherwise use the system's text
        // encoding, which may lack characters such as U+6F22.
        out.setCodec("UTF-8");
        // The since time lies years before every row, so no row is left out as unchanged.
        const bool written
            = model.writeDump(out, QDateTime(QDate(2000, 1, 1), QTime(0, 0)), nullptr);
        // The stream holds text back until it is flushed, so the buffer could miss the end of the
        // dump. A failed dump gives an empty array.
        out.flush();
        return written ? buffer.data() : QByteArray();
    }

    // Comes before the model, so it is destroyed after it.
    testSupport::TempFolder folder;
    DataBaseModel model {nullptr};
    // The outcome of openDB, kept for a test to check, since a constructor can't return it.
    basic::ErrorCode result;
};

} // namespace

class TestDumps : public QObject
{
    Q_OBJECT

private slots:
    // Reset before and after each test, so that state shared through singletons passes neither in
    // from an earlier test nor out to a later one.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void backupAndRestoreGiveTheSameDump()
    {
        FilledDatabase database;
        QCOMPARE(database.result.code, 1);
        const QByteArray before = database.fullDump();
        // The full dump is later compared only with another one, so these checks first make sure
        // that it holds the deleted row, the escaped line end and the UTF-8 bytes.
        QVERIFY(before.contains("BEGIN PropertyStringDel\n7/-/"));
        QVERIFY(before.contains("[#newline]"));
        QVERIFY(before.contains(QString(QChar(0x6F22)).toUtf8()));

        LineProgress progress;
        QVERIFY(database.model.createBackup(&progress));
        QCOMPARE(progress.lines.last(), QStringLiteral("Backup done."));
        const QStringList backups = database.model.getBackups();
        QCOMPARE(backups.size(), 1);
        QCOMPARE(QFileInfo(backups.first()).absolutePath(),
            database.folder.filePath(QStringLiteral("p_dbBak")));
        QTextCodec::ConverterState state;
        const QByteArray file = readFile(backups.first());
        // The decoder counts the bytes that are not valid UTF-8; none may occur in the file.
        QTextCodec::codecForName("UTF-8")->toUnicode(file.constData(), file.size(), &state);
        QCOMPARE(state.invalidChars, 0);

        // Changes both string rows, so a restore that did nothing would be noticed.
        run(database.connection(), QStringLiteral("UPDATE PropertyString SET sValue = 'changed'"));
        // With an empty list the dumps found in the backup folder are restored.
        QVERIFY(database.model.restoreBackup({}, &progress));
        QCOMPARE(progress.lines.last(), QStringLiteral("Database restored from backup files."));
        QCOMPARE(single(database.connection(),
                     QStringLiteral("SELECT sValue FROM PropertyString WHERE Id = 1"))
                     .toString(),
            Awkward);
        QCOMPARE(database.fullDump(), before);
    }

    // A value or deleted-values section holds the rows changed after the since time; a table
    // that is not one of them writes nothing.
    void dumpChangedRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        // Seconds added to 14:15:30 to get the since time. With 30 it is 14:16:00, before the
        // update at 14:16:30, so the rows are written.
        QTest::addColumn<int>("sinceSeconds");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("expected");
        // A record holds Id, ObjIndex, TypeID, value, Created, CreatedBy, Updated and UpdatedBy.
        // The separator follows every field, the last one included.
        const QString longRows = QStringLiteral(
            "BEGIN PropertyLong\n"
            "1/-/1/-/1/-/42/-/2024-03-12T14:15:30/-/%1/-/2024-03-12T14:16:30/-/tester/-/\n"
            "2/-/2/-/1/-/42/-/2024-03-12T14:15:30/-/%1/-/2024-03-12T14:16:30/-/tester/-/\n"
            "END PropertyLong\n")
                                     .arg(domainDB::dump::escapeField(Awkward));
        QTest::newRow("updated after") << "PropertyLong"
                                       << "lValue" << 30 << true << longRows;
        // With 60 the since time equals the update time. Only later rows count, so the section has
        // its BEGIN and END lines and nothing between them.
        QTest::newRow("nothing after")
            << "PropertyLong"
            << "lValue" << 60 << true << "BEGIN PropertyLong\nEND PropertyLong\n";
        // An empty column name makes the test call dumpDeletedTable. One second before the
        // deletion the row is written; with 0, in the next case, it is not.
        QTest::newRow("deleted after") << "PropertyStringDel" << QString() << -1 << true
                                       << "BEGIN PropertyStringDel\n7/-/1/-/2024-03-12T14:15:30/-/"
                + domainDB::dump::escapeField(Awkward) + "/-/2/-/\nEND PropertyStringDel\n";
        QTest::newRow("deleted before") << "PropertyStringDel" << QString() << 0 << true
                                        << "BEGIN PropertyStringDel\nEND PropertyStringDel\n";
        // For a refused table or column the result is false and the text stays empty, without even
        // a BEGIN line.
        QTest::newRow("column of another table") << "PropertyLong"
                                                 << "sValue" << 0 << false << QString();
        QTest::newRow("not a value table") << "PropertyTypes"
                                           << "Name" << 0 << false << QString();
        // The name ends like those of the deleted-values tables but is not one of them.
        QTest::newRow("not a deleted-values table")
            << "PropertyTypesDel" << QString() << 0 << false << QString();
        QTest::newRow("statement in the name") << "PropertyLong WHERE 1=1; --"
                                               << "lValue" << 0 << false << QString();
    }

    void dumpChangedRows()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, sinceSeconds);
        QFETCH(bool, written);
        QFETCH(QString, expected);
        FilledDatabase database;
        const QDateTime since
            = QDateTime(QDate(2024, 3, 12), QTime(14, 15, 30)).addSecs(sinceSeconds);
        QString text;
        QTextStream out(&text);
        LineProgress progress;
        const bool done = column.isEmpty()
            ? database.model.dumpDeletedTable(out, &progress, since, table)
            : database.model.dumpValueTable(out, &progress, since, table, column);
        out.flush();
        QCOMPARE(done, written);
        QCOMPARE(text, expected);
        if (written)
            QCOMPARE(progress.lines.value(0), QStringLiteral("Write table '%1'").arg(table));
    }

    // The whole tables come in a fixed order, object indexes by index.
    void dumpWholeTables()
    {
        FilledDatabase database;
        // Inserted last and with the highest Id, but with index 0, so it comes first only when the
        // rows are sorted by index.
        run(database.connection(),
            QStringLiteral("INSERT INTO ObjID_ObjIndex (Id, ObjID, ObjIndex) VALUES (3, 'a', 0)"));
        QString text;
        QTextStream out(&text);
        QVERIFY(database.model.dumpObjectIndexes(out, nullptr));
        QVERIFY(database.model.dumpPropertyGroups(out, nullptr));
        QVERIFY(database.model.dumpTypeGroups(out, nullptr));
        // The statement now fails, yet the BEGIN and END lines are still written, as the expected
        // text shows. Only the return value tells a failed dump from an empty table.
        run(database.connection(), QStringLiteral("DROP TABLE PropertyTypes"));
        QVERIFY(!database.model.dumpPropertyTypes(out, nullptr));
        out.flush();
        const QString objectId = domainDB::dump::escapeField(Awkward);
        QCOMPARE(text,
            QStringLiteral("BEGIN ObjID_ObjIndex\na/-/0/-/\nwall-1/-/1/-/\n%1/-/2/-/\n"
                           "END ObjID_ObjIndex\nBEGIN PropertyGroups\n1/-/Walls/-/%1/-/\n"
                           "END PropertyGroups\nBEGIN PropertyType_Group\n1/-/1/-/1/-/\n"
                           "END PropertyType_Group\nBEGIN PropertyTypes\nEND PropertyTypes\n")
                .arg(objectId));
    }

    void backupsOfOneMinuteAreKept()
    {
        FilledDatabase database;
        // Both backups normally fall into the same minute, so the second needs a file name of its
        // own and must leave the first file as it was.
        QVERIFY(database.model.createBackup(nullptr));
        const QString first = database.model.getBackups().value(0);
        const QByteArray firstContent = readFile(first);
        // Rows are picked by an update time later than the since time. Two minutes ahead, the
        // change counts as newer even if both backups are made within one second.
        run(database.connection(),
            QStringLiteral("UPDATE PropertyLong SET lValue = 43, Updated = ?"),
            {QDateTime::currentDateTime().addSecs(120)});
        QVERIFY(database.model.createBackup(nullptr));
        const QStringList backups = database.model.getBackups();
        QCOMPARE(backups.size(), 2);
        // The older backup comes first in the list. Restoring goes by that order, so the later
        // value, 43, is the one that stays.
        QCOMPARE(backups.first(), first);
        QCOMPARE(readFile(first), firstContent);
        QVERIFY(readFile(backups.last()).contains("/-/43/-/"));

        // Restoring both gives the later value.
        QVERIFY(database.model.restoreBackup({}, nullptr));
        QCOMPARE(single(database.connection(),
                     QStringLiteral("SELECT lValue FROM PropertyLong WHERE Id = 1"))
                     .toInt(),
            43);
    }

    void backupWithAFailedStatementFails()
    {
        FilledDatabase database;
        // The table is empty, but its section can't be read any more. One failed section must fail
        // the whole backup, and no half-written file may be listed afterwards.
        run(database.connection(), QStringLiteral("DROP TABLE PropertyURIDel"));
        LineProgress progress;
        QVERIFY(!database.model.createBackup(&progress));
        QCOMPARE(progress.lines.last(), QStringLiteral("Backup failed."));
        QVERIFY(database.model.getBackups().isEmpty());
    }

    // A dump with a row that can't be stored, a listed dump that is missing or no dump at all
    // restores nothing and leaves the database as it was.
    void failedRestoreKeepsTheDatabase_data()
    {
        QTest::addColumn<QByteArray>("dump");
        // Whether the path is passed to restoreBackup. An empty dump means that no file is
        // written, so a listed path then points to nothing.
        QTest::addColumn<bool>("listed");
        QTest::newRow("duplicate type")
            << QByteArray("2024-03-12T14:15:00\nBEGIN PropertyTypes\n"
                          "5/-/A/-//-/xs:string/-/\n"
                          "5/-/B/-//-/xs:string/-/\nEND PropertyTypes\n")
            << true;
        // Without the END line the double record would land in the long table.
        QTest::newRow("missing end line")
            << QByteArray("2024-03-12T14:15:00\nBEGIN PropertyLong\n"
                          "9/-/1/-/1/-/43/-//-//-//-//-/\nBEGIN PropertyDouble\n"
                          "9/-/1/-/1/-/0.5/-//-//-//-//-/\nEND PropertyDouble\n")
            << true;
        // The bytes C3 9C are a valid Ü, which marks the text as UTF-8, while FF can't occur in
        // UTF-8 at all. The literal is split after \x9c because the letters b and e are hex digits
        // and would be read as part of the escape.
        QTest::newRow("damaged byte in UTF-8")
            << QByteArray("2024-03-12T14:15:00\nBEGIN ObjID_ObjIndex\n\xc3\x9c"
                          "ber/-/1/-/\n"
                          "w\xff/-/2/-/\nEND ObjID_ObjIndex\n")
            << true;
        // Two fields, where a record of this table has eight.
        QTest::newRow("record short of fields")
            << QByteArray("2024-03-12T14:15:00\nBEGIN PropertyLong\n9/-/1/-/\nEND PropertyLong\n")
            << true;
        QTest::newRow("missing file") << QByteArray() << true;
        QTest::newRow("no backups") << QByteArray() << false;
    }

    void failedRestoreKeepsTheDatabase()
    {
        QFETCH(QByteArray, dump);
        QFETCH(bool, listed);
        FilledDatabase database;
        const QByteArray before = database.fullDump();
        const QString folder = database.folder.filePath(QStringLiteral("p_dbBak"));
        // The folder exists in every case, so a restore fails because of the dump and not because
        // of a missing folder.
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/2024-03-12-14-15.bak");
        if (!dump.isEmpty())
            database.folder.writeFile(QStringLiteral("p_dbBak/2024-03-12-14-15.bak"), dump);
        LineProgress progress;
        QVERIFY(
            !database.model.restoreBackup(listed ? QStringList {path} : QStringList(), &progress));
        // The final message is checked only when a dump was listed.
        if (listed)
            QCOMPARE(progress.lines.last(),
                QStringLiteral("Database is NOT restored from backup files."));
        QVERIFY(database.model.isOpen());
        // Records stored before the failure must be undone. In the duplicate case type 5 named A
        // can be stored and only B fails, so a leftover A would show up in this dump.
        QCOMPARE(database.fullDump(), before);
    }

    // A dump of an older version: 8-bit text and property types without domain and display
    // name.
    void olderDumpStillRestores()
    {
        FilledDatabase database;
        // The byte DC is Ü in Latin-1 but not valid UTF-8 before a plain letter, so the file has
        // to be read as 8-bit text. The first line is x instead of a time, and the restore still
        // succeeds.
        database.folder.writeFile(QStringLiteral("p_dbBak/2024-03-12-14-15.bak"),
            "x\nBEGIN ObjID_ObjIndex\n\xdc"
            "ber/-/4/-/\nEND ObjID_ObjIndex\nBEGIN PropertyTypes\n"
            "3/-/T/-/m/-/xs:string/-//-//-//-//-//-/\nEND PropertyTypes\n");
        QVERIFY(database.model.restoreBackup({}, nullptr));
        QSqlDatabase connection = database.connection();
        QCOMPARE(single(connection, QStringLiteral("SELECT ObjID FROM ObjID_ObjIndex")).toString(),
            QStringLiteral("\u00DCber"));
        // A field the dump doesn't have must end up as NULL, not as empty text.
        QVERIFY(single(connection, QStringLiteral("SELECT Domain FROM PropertyTypes WHERE Id = 3"))
                    .isNull());
    }

    // The domain and display name of a type survive a backup and its restore.
    void typeDomainAndDisplayNameRoundTrip()
    {
        FilledDatabase database;
        run(database.connection(),
            QStringLiteral(
                "UPDATE PropertyTypes SET Domain = 'activities', DisplayName = 'Shown'"));
        QVERIFY(database.model.createBackup(nullptr));
        // Cleared after the backup, so the values checked below can only come from the dump.
        run(database.connection(),
            QStringLiteral("UPDATE PropertyTypes SET Domain = NULL, DisplayName = NULL"));
        QVERIFY(database.model.restoreBackup({}, nullptr));
        QSqlDatabase connection = database.connection();
        QCOMPARE(single(connection, QStringLiteral("SELECT Domain FROM PropertyTypes")).toString(),
            QStringLiteral("activities"));
        QCOMPARE(
            single(connection, QStringLiteral("SELECT DisplayName FROM PropertyTypes")).toString(),
            QStringLiteral("Shown"));
    }

    // Object indexes of later dumps are mapped to the index the object got first.
    void restoreMapsObjectIndexesAcrossDumps()
    {
        FilledDatabase database;
        // The file names set the order of the dumps. Here wall-1 has index 4 and a value 5; in the
        // next file it has index 9 and a value 6. The object keeps index 4, and the second record
        // is stored with 4 instead of 9.
        database.folder.writeFile(QStringLiteral("p_dbBak/2024-03-12-14-15.bak"),
            "x\nBEGIN ObjID_ObjIndex\nwall-1/-/4/-/\nEND ObjID_ObjIndex\nBEGIN PropertyLong\n"
            "1/-/4/-/1/-/5/-/2024-03-12T14:15:30/-/t/-//-//-/\nEND PropertyLong\n");
        database.folder.writeFile(QStringLiteral("p_dbBak/2024-03-12-14-16.bak"),
            "x\nBEGIN ObjID_ObjIndex\nwall-1/-/9/-/\nEND ObjID_ObjIndex\nBEGIN PropertyLong\n"
            "2/-/9/-/1/-/6/-/2024-03-12T14:16:30/-/t/-//-//-/\nEND PropertyLong\n");
        QVERIFY(database.model.restoreBackup({}, nullptr));
        QSqlDatabase connection = database.connection();
        // The two objects of FilledDatabase are gone: a restore replaces the rows of the database
        // instead of adding to them.
        QCOMPARE(
            single(connection, QStringLiteral("SELECT count(*) FROM ObjID_ObjIndex")).toInt(), 1);
        QCOMPARE(database.model.restoredObjectIds(), QSet<QString> {QStringLiteral("wall-1")});
        // Both values now belong to index 4. Without the mapping the second would stay at index 9,
        // which no object has.
        QCOMPARE(single(connection,
                     QStringLiteral("SELECT count(*) FROM PropertyLong WHERE ObjIndex = 4"))
                     .toInt(),
            2);
    }
};

VELMAR_TEST(TestDumps)
#include "tst_dumps.moc"
