/*
 * Exercises the loading of automation files, which define runs with their rules and mapping tables
 * read from CSV files. Each test writes its files into a temporary project, calls
 * PersistenceAutomation and then checks the runs, the in-memory mapping tables or the database,
 * together with the recorded messages and errors. Elements with bad data are reported and left out
 * while the rest of the file still counts, whereas a file with broken XML contributes nothing.
 * Mapping files are looked up in the project's automation folder or relative to the project folder
 * and are refused outside it.
 */
#include "../propertyfixture.h"

#include <domainBim/automationproject.h>
#include <domainBim/automationrun.h>
#include <domainBim/mappingapi.h>
#include <domainDB/databasemodel.h>
#include <persistence/persistenceautomation.h>

#include <basic/textutils.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using domainBim::AutomationProject;
using domainBim::AutomationRun;
using domainBim::PersistenceAutomation;

namespace {

// The first line names the columns, the second gives their types and the rest are rows whose first
// field is the key. Three rows are special: A2 has two fields instead of three, the area "7,5" of
// A3 is not a valid double, and A1 occurs twice. The tests expect A2 to be dropped, A3 to have the
// area 0 and the later A1, Office with 20, to win.
const QByteArray RoomTable = "Key;Name;Area\n"
                             "xs:string;xs:string;xs:double\n"
                             "A1;Room;12.5\n"
                             "A2;Hall\n"
                             "A3;Store;7,5\n"
                             "A1;Office;20\n";

// A project "Site" with its automation folder and the automation output recorded.
struct AutomationFixture
{
    // Progress is set on the automation project itself, so the messages and errors checked in the
    // tests are the ones sent through it.
    AutomationFixture()
    {
        fixture.project.projectDirectory = fixture.folder.path();
        fixture.project.projectName = QStringLiteral("Site");
        automation().setProgress(&progress);
    }

    AutomationProject& automation() { return *fixture.project.getAutomationProject(); }
    domainBim::MappingAPI& mapping() { return *automation().getMappingAPI(); }
    // The folder is named after the project, so this text has to change together with projectName
    // in the constructor.
    QString automationFolder() const
    {
        return fixture.folder.filePath(QStringLiteral("Site.automation"));
    }
    // Returns the path of the written file, which can be handed straight to readFile.
    QString writeAutomationFile(const QString& name, const QByteArray& content)
    {
        return fixture.folder.writeFile(QStringLiteral("Site.automation/") + name, content);
    }
    QStringList runNames()
    {
        QStringList names;
        for (int i = 0; i < automation().runCount(); ++i)
            names << automation().runAt(i)->getName();
        return names;
    }

    bimTestSupport::PropertyFixture fixture;
    testSupport::RecordingProgress progress;
};

// Puts a rule's filter on one line as domains|key|pattern|checkInh, for example
// "1|Area##xs:double|>10|true". The domains are a number with one bit per domain. The three texts
// are filled in by a single call, so a percent sign in a pattern is not mistaken for a
// placeholder.
QString filterText(const domainBim::Rule& rule)
{
    const model::Filter& filter = rule.getFilter();
    return QStringLiteral("%1|%2|%3|%4")
        .arg(rule.getDomains())
        .arg(filter.getKey().toString(), filter.getPattern(),
            basic::boolToString(filter.getCheckInh()));
}

} // namespace

class TestPersistenceAutomation : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // The files are written in the order b, A, x, so reading A first shows sorting by name and not
    // by creation. x.Automation.xml is passed over without a message because the suffix must match
    // in case.
    void filesAreReadInNameOrder()
    {
        AutomationFixture fixture;
        fixture.writeAutomationFile(
            QStringLiteral("b.automation.xml"), "<a><automationrun name=\"second\"/></a>");
        fixture.writeAutomationFile(
            QStringLiteral("A.automation.xml"), "<a><automationrun name=\"first\"/></a>");
        fixture.writeAutomationFile(
            QStringLiteral("x.Automation.xml"), "<a><automationrun name=\"never\"/></a>");
        PersistenceAutomation::read(fixture.automation(), fixture.automationFolder());
        QCOMPARE(fixture.runNames(), QStringList({"first", "second"}));
        QCOMPARE(fixture.progress.messages,
            QStringList({"Processing file [A.automation.xml] ...",
                "Processing file [b.automation.xml] ..."}));
    }

    // One document covers nested, misplaced, incomplete and invalid elements. The run inside group
    // is found although it is not a direct child of the root, while the desc before any run and
    // the src after the run end up in none.
    void runsAndRulesAreBuilt()
    {
        AutomationFixture fixture;
        const QString path = fixture.writeAutomationFile(QStringLiteral("rules.automation.xml"),
            "<automation>\n"
            "  <desc>before any run</desc>\n"
            "  <group>\n"
            "    <automationrun name=\"Areas\" target=\"model\" "
            "trigger=\"onModelAdded|onUserRequest\">\n"
            "      <desc>  Computes areas  </desc>\n"
            "      <foreach pName=\"Area\" pType=\"xs:double\" pattern=\"&gt;10\" "
            "domain=\"geometry\">\n"
            "        velmarThis.x = 1;\n"
            "      </foreach>\n"
            "      <foreach pName=\"Name\" pType=\"xs:string\" pattern=\"W*\" "
            "domain=\"geometry;building\" checkInh=\"false\"/>\n"
            "      <foreach pName=\"Name\" pType=\"xs:nothing\" pattern=\"W*\" "
            "domain=\"geometry\"/>\n"
            "      <foreach pName=\"Name\" pType=\"xs:string\" pattern=\"W*\" domain=\"\"/>\n"
            "      <list name=\"walls\" pName=\"Kind\" pType=\"xs:string\" pattern=\"Wall\" "
            "domain=\"geometry\" checkInh=\"\">true</list>\n"
            "      <list domain=\"qa\"/>\n"
            "      <src> velmarAPI.done(); </src>\n"
            "    </automationrun>\n"
            "  </group>\n"
            "  <src>after the run</src>\n"
            "  <automationrun name=\"Plain\" target=\"other\"/>\n"
            "</automation>\n");
        PersistenceAutomation::readFile(path, fixture.automation());

        QCOMPARE(fixture.runNames(), QStringList({"Areas", "Plain"}));
        const AutomationRun* run = fixture.automation().runAt(0);
        QCOMPARE(run->getTarget(), int(AutomationRun::TargetModel));
        // Trigger names separated by "|" are combined as bits, here 1 and 64, giving 65.
        QCOMPARE(run->getTriggers(), 1 | 64);
        QVERIFY(run->isActive());
        // The spaces around the description are trimmed, as they are around the code of the rules.
        QCOMPARE(run->getDescription(), QStringLiteral("Computes areas"));
        // Two valid foreach elements, two lists and one src make five. The foreach with the type
        // xs:nothing and the one with an empty domain are dropped, and each accounts for one of
        // the two errors checked at the end.
        QCOMPARE(run->ruleCount(), 5);

        const auto* forEach = dynamic_cast<const domainBim::RuleForEach*>(run->ruleAt(0));
        QVERIFY(forEach);
        QCOMPARE(filterText(*forEach), QStringLiteral("1|Area##xs:double|>10|true"));
        QCOMPARE(forEach->getCode(), QStringLiteral("velmarThis.x = 1;"));
        // "geometry" alone gives 1 above, so "geometry;building" giving 9 means 1 + 8. Only here
        // is checkInh switched off explicitly.
        QCOMPARE(filterText(*run->ruleAt(1)), QStringLiteral("9|Name##xs:string|W*|false"));

        const auto* walls = dynamic_cast<const domainBim::RuleSet*>(run->ruleAt(2));
        QVERIFY(walls);
        QCOMPARE(walls->getName(), QStringLiteral("walls"));
        // An empty checkInh attribute counts as true, the same as a missing one.
        QCOMPARE(filterText(*walls), QStringLiteral("1|Kind##xs:string|Wall|true"));
        QCOMPARE(walls->getCode(), QStringLiteral("true"));
        const auto* unnamed = dynamic_cast<const domainBim::RuleSet*>(run->ruleAt(3));
        QVERIFY(unnamed);
        // A list without a name gets a generated one of 36 characters, so only its length can be
        // tested.
        QCOMPARE(unnamed->getName().size(), 36);
        // Without pName, pType and pattern the key stays undefined and the pattern empty. Unlike
        // foreach, a list with only a domain is accepted.
        QCOMPARE(filterText(*unnamed), QStringLiteral("16|##datatype_undefined||true"));
        QVERIFY(dynamic_cast<const domainBim::RuleScript*>(run->ruleAt(4)));
        QCOMPARE(run->ruleAt(4)->getCode(), QStringLiteral("velmarAPI.done();"));

        const AutomationRun* plain = fixture.automation().runAt(1);
        // An unknown target such as "other" is no error; the run is still created, without a
        // target.
        QCOMPARE(plain->getTarget(), int(AutomationRun::TargetNone));
        QCOMPARE(plain->getTriggers(), 0);
        QCOMPARE(plain->ruleCount(), 0);
        QCOMPARE(fixture.progress.errors,
            QStringList({"Error, missing or invalid data within tag 'foreach'.",
                "Error, missing or invalid data within tag 'foreach'."}));
    }

    void mappingTablesAreLoaded()
    {
        AutomationFixture fixture;
        fixture.writeAutomationFile(QStringLiteral("rooms.csv"), RoomTable);
        fixture.writeAutomationFile(QStringLiteral("other.csv"), "K;V\nxs:string;xs:int\nk;3\n");
        // This file lies below the project folder and not in the automation folder, which covers
        // the second place where mapping files are looked up.
        fixture.fixture.folder.writeFile(
            QStringLiteral("data/codes.csv"), "K;V\nxs:string;xs:string\nk;code\n");
        const QString path = fixture.writeAutomationFile(QStringLiteral("maps.automation.xml"),
            "<automation>\n"
            "  <mappingCSV name=\"rooms\" file=\"other.csv\"/>\n"
            "  <mappingCSV name=\"rooms\" file=\"rooms.csv\"/>\n"
            "  <mappingCSV name=\"codes\" file=\"data/codes.csv\"/>\n"
            "  <mappingCSV name=\"gone\" file=\"missing.csv\"/>\n"
            "  <mappingCSV name=\"\" file=\"rooms.csv\"/>\n"
            "</automation>\n");
        PersistenceAutomation::readFile(path, fixture.automation());

        domainBim::MappingAPI& mapping = fixture.mapping();
        // The key column is not counted, so index 0 is Name and index 1 is Area. The name "rooms"
        // was first given to other.csv; the later element with the same name replaces that table.
        QCOMPARE(mapping.getValueByColumnIndex("rooms", "A1", 1), QVariant(20.0));
        QCOMPARE(mapping.getValueByColumnName("rooms", "A1", "Name"), QVariant("Office"));
        // The key column cannot be queried by name either; the result is an invalid value.
        QVERIFY(!mapping.getValueByColumnName("rooms", "A1", "Key").isValid());
        // A row with too few fields is skipped as a whole, so even the name "Hall", which was
        // present, is not available.
        QVERIFY(!mapping.getValueByColumnIndex("rooms", "A2", 0).isValid());
        // "7,5" uses a comma and does not convert to a double. The row stays and its area becomes
        // 0, with no error reported.
        QCOMPARE(mapping.getValueByColumnIndex("rooms", "A3", 1), QVariant(0.0));
        QCOMPARE(mapping.getValueByColumnIndex("codes", "k", 0), QVariant("code"));
        QVERIFY(!mapping.table(QStringLiteral("gone")));
        QCOMPARE(fixture.progress.errors,
            QStringList({"Error, missing or invalid data within tag 'mappingCSV'.",
                "Count mismatch between datatypes (line 2) and current line 4",
                "Could not find mapping file [missing.csv]."}));
        QCOMPARE(fixture.progress.messages.at(1),
            QStringLiteral("Reading mapping file [%1] ...")
                .arg(fixture.automationFolder() + QStringLiteral("/rooms.csv")));
    }

    // The file exists and holds a valid table, so a refusal can only come from its location. The
    // absolute path, the relative path that climbs out of the project, and the mappingDB element
    // must all be stopped.
    void mappingFilesOutsideTheProjectAreRefused()
    {
        AutomationFixture fixture;
        testSupport::TempFolder elsewhere;
        const QString outside = elsewhere.writeFile(QStringLiteral("secret.csv"), RoomTable);
        const QString relative = QDir(fixture.fixture.folder.path()).relativeFilePath(outside);
        const QString path = fixture.writeAutomationFile(QStringLiteral("maps.automation.xml"),
            "<automation>\n"
            "  <mappingCSV name=\"absolute\" file=\""
                + outside.toUtf8()
                + "\"/>\n"
                  "  <mappingCSV name=\"relative\" file=\""
                + relative.toUtf8()
                + "\"/>\n"
                  "  <mappingDB tblName=\"Rooms\" file=\""
                + outside.toUtf8()
                + "\"/>\n"
                  "</automation>\n");
        PersistenceAutomation::readFile(path, fixture.automation());

        QVERIFY(!fixture.mapping().table(QStringLiteral("absolute")));
        QVERIFY(!fixture.mapping().table(QStringLiteral("relative")));
        // Each message repeats the path as it was written in the attribute, not a resolved form,
        // so the relative entry is reported with its relative text.
        QCOMPARE(fixture.progress.errors,
            QStringList({QStringLiteral("Mapping file [%1] refused: it lies outside the project "
                                        "folder.")
                             .arg(outside),
                QStringLiteral("Mapping file [%1] refused: it lies outside the project folder.")
                    .arg(relative),
                QStringLiteral("Mapping file [%1] refused: it lies outside the project folder.")
                    .arg(outside)}));
    }

    void databaseMappingsFillTables_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("clear") << "clear" << QStringList({"A1 Office 20", "A3 Store 0"});
        QTest::newRow("replace") << "replace" << QStringList({"A1 Office 20", "A3 Store 0"});
        // An empty mode appends. The two reads in the test therefore store each row twice, while
        // clear and replace end with one copy. A1 appears once per read because its two CSV rows
        // are merged before they are stored.
        QTest::newRow("insert") << ""
                                << QStringList({"A1 Office 20", "A1 Office 20", "A3 Store 0",
                                       "A3 Store 0"});
    }
    void databaseMappingsFillTables()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, rows);
        AutomationFixture fixture;
        // The database has to be open before the automation file is read, since mappingDB writes
        // its rows there.
        QVERIFY(fixture.fixture.openPropertyDatabase());
        fixture.writeAutomationFile(QStringLiteral("rooms.csv"), RoomTable);
        const QString path = fixture.writeAutomationFile(QStringLiteral("db.automation.xml"),
            "<automation>\n"
            "  <mappingDB tblName=\"Rooms\" file=\"rooms.csv\" mode=\""
                + mode.toUtf8()
                + "\"/>\n"
                  "  <mappingDB tblName=\"Rooms; DROP TABLE PropertyTypes; --\" "
                  "file=\"rooms.csv\"/>\n"
                  "  <mappingDB tblName=\"Rooms\" file=\"absent.csv\"/>\n"
                  "</automation>\n");
        PersistenceAutomation::readFile(path, fixture.automation());
        // The same file is read twice on purpose: after a single read all three modes would leave
        // the same rows.
        PersistenceAutomation::readFile(path, fixture.automation());

        // The second argument false returns the connection without trying to open it, so the test
        // looks at the connection the project itself is using.
        QSqlDatabase connection = QSqlDatabase::database(
            fixture.fixture.project.getDataBaseModel()->getConnectionData().ConnectionName, false);
        // The second mapping element carries an SQL statement in its table name. That
        // PropertyTypes is still there shows the name was refused and never run.
        QVERIFY(connection.tables().contains(QStringLiteral("PropertyTypes")));
        QSqlQuery query(connection);
        // The order of rows is undefined without ORDER BY, and the comparison below depends on it.
        QVERIFY(query.exec(QStringLiteral("SELECT Key, Name, Area FROM Rooms ORDER BY Key")));
        QStringList stored;
        while (query.next())
            stored << QStringLiteral("%1 %2 %3")
                          .arg(query.value(0).toString(), query.value(1).toString(),
                              query.value(2).toString());
        QCOMPARE(stored, rows);
        // mappingDB fills only the database; no table of that name becomes available to the
        // in-memory lookups.
        QVERIFY(!fixture.mapping().table(QStringLiteral("Rooms")));
        const QString refused = QStringLiteral(
            "Mapping table [Rooms; DROP TABLE PropertyTypes; --] refused: a table name may only "
            "hold letters, digits and \"_\".");
        // The errors are searched and not compared as a whole, because both reads report them and
        // the short row A2 adds its own.
        QVERIFY(fixture.progress.errors.contains(refused));
        QVERIFY(fixture.progress.errors.contains(
            QStringLiteral("Could not find mapping file: absent.csv.")));
    }

    void columnNamesMustBePlainIdentifiers()
    {
        AutomationFixture fixture;
        QVERIFY(fixture.fixture.openPropertyDatabase());
        domainDB::DataBaseModel* database = fixture.fixture.project.getDataBaseModel();
        const QString folder = fixture.fixture.folder.path();
        // Fields are split at semicolons, so the comma does not divide the second header and the
        // whole of "x" text, "y" is one column name.
        fixture.fixture.folder.writeFile(QStringLiteral("odd.csv"),
            "Key;\"x\" text, \"y\";Area\nxs:string;xs:string;xs:double\nA;b;1\n");
        // The loader reports failure through its return value, and the name is checked before any
        // table is created, so no partly built table is left behind.
        QVERIFY(!fixture.mapping().loadCsvTable(
            folder, QStringLiteral("odd.csv"), QStringLiteral("Odd"), QString(), database));
        QVERIFY(!QSqlDatabase::database(database->getConnectionData().ConnectionName, false)
                     .tables()
                     .contains(QStringLiteral("Odd")));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.first().contains(QStringLiteral("[\"x\" text, \"y\"]")));
    }

    // In contrast to the mapping errors above, which cost only the element concerned, broken XML
    // discards everything in its file, and what earlier files loaded stays.
    void aDamagedFileChangesNothing()
    {
        AutomationFixture fixture;
        fixture.writeAutomationFile(QStringLiteral("rooms.csv"), RoomTable);
        PersistenceAutomation::readFile(
            fixture.writeAutomationFile(QStringLiteral("a.automation.xml"),
                "<a><mappingCSV name=\"rooms\" file=\"rooms.csv\"/></a>"),
            fixture.automation());
        QVERIFY(fixture.mapping().table(QStringLiteral("rooms")));
        // The short row A2 in the first file has already recorded an error. Without clearing it,
        // the count of one below would not hold.
        fixture.progress.errors.clear();

        const QString damaged = fixture.writeAutomationFile(QStringLiteral("b.automation.xml"),
            "<a>\n"
            "  <automationrun name=\"half\">\n"
            "    <src>1</src>\n"
            "  </automation>\n");
        PersistenceAutomation::readFile(damaged, fixture.automation());
        QCOMPARE(fixture.automation().runCount(), 0);
        QVERIFY(fixture.mapping().table(QStringLiteral("rooms")));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.first().startsWith(QStringLiteral("Error: ")));
        QVERIFY(fixture.progress.errors.first().contains(QStringLiteral(" in line: 4, column: ")));

        // A file that does not exist is reported as an error with its full path.
        PersistenceAutomation::readFile(
            fixture.fixture.folder.filePath(QStringLiteral("none.automation.xml")),
            fixture.automation());
        QCOMPARE(fixture.progress.errors.last(),
            QStringLiteral("Could not open file [%1].")
                .arg(fixture.fixture.folder.filePath(QStringLiteral("none.automation.xml"))));
    }
};

VELMAR_TEST(TestPersistenceAutomation)
#include "tst_persistenceautomation.moc"
