/*
 * Checks how the schedule mapping files are read into lookup tables and written back. Tests that
 * need a file put XML into a temporary folder, let a ScheduleMappingFiles object read it, and
 * compare the public tables idMap, reverseIdMap, otherPairs and attributeMap with what the XML
 * holds. The writing tests then save to the same path and compare the pair lines, so one call
 * covers both the program's own pairs and those that merely pass through. The remaining tests fix
 * the result codes for missing, empty, broken and unreadable files, which decide whether a run may
 * go on.
 */
#include <domainActivities/scheduleconfigfiles.h>
#include <domainActivities/schedulemappingfiles.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QtTest>

using domainActivities::ExportConfiguration;
using domainActivities::ScheduleMappingFiles;

namespace {

// Pairs of two Asta Powerproject files, one MS Project pair and one of an unknown program.
const QByteArray pairs = "<?xml version=\"1.0\"?><root><mapping>"
                         "<pair type=\"pp\" tsID=\"Plan::42\" velmarID=\"t42\"/>"
                         "<pair type=\"pp\" tsID=\"Plan-43\" velmarID=\"t43\"/>"
                         "<pair type=\"pp\" tsID=\"Other::42\" velmarID=\"o42\"/>"
                         "<pair type=\"mpp\" tsID=\"Plan::17\" velmarID=\"m17\"/>"
                         "<pair type=\"mpp\" tsID=\"{GUID-1}\" velmarID=\"m18\"/>"
                         "<pair type=\"xyz\" tsID=\"Plan::1\" velmarID=\"x1\"/>"
                         "</mapping><extra><pair type=\"pp\" tsID=\"Plan::44\" velmarID=\"t44\"/>"
                         "<pair type=\"pp\" tsID=\"Plan::44\" velmarID=\"t45\"/></extra></root>";

// Returns one trimmed entry for each line of text that holds a pair element. This relies on the
// writer putting every pair on its own line; the constant above, which has no line breaks, would
// come back as a single entry.
QStringList pairLines(const QByteArray& content)
{
    QStringList lines;
    for (const QByteArray& line : content.split('\n')) {
        if (line.contains("<pair"))
            lines << QString::fromUtf8(line.trimmed());
    }
    return lines;
}

} // namespace

class TestScheduleMappingFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and each data row, so no singleton state
    // carries over between them.
    void init() { testSupport::resetSingletons(); }

    void freshConfiguration()
    {
        const ExportConfiguration configuration;
        QVERIFY(configuration.configFilePath.isEmpty() && configuration.exportPath.isEmpty()
            && configuration.prjLogPath.isEmpty() && configuration.idMappingPath.isEmpty()
            && configuration.attrMappingPath.isEmpty());
        QCOMPARE(configuration.type, -1);
        QVERIFY(configuration.deleteTasks);
    }

    void powerprojectPairs()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("map.xml", pairs);
        ScheduleMappingFiles files(ScheduleMappingFiles::AstaPowerproject);
        QCOMPARE(files.readIdMapping(path, "Plan::").code, 1);
        // Four elements of type pp qualify, two of them outside the mapping element, but they
        // share three distinct tsIDs. Plan-43 counts although it lacks the Plan:: prefix, while
        // Other::42 carries a different prefix and is set aside.
        QCOMPARE(files.idMap.size(), 3);
        QCOMPARE(files.idMap.value("Plan::42"), QString("t42"));
        QCOMPARE(files.idMap.value("Plan-43"), QString("t43"));
        // Plan::44 occurs twice, first with t44 and then with t45; the later element wins.
        QCOMPARE(files.idMap.value("Plan::44"), QString("t45"));
        QCOMPARE(files.reverseIdMap.value("t45"), QString("Plan::44"));
        // Foreign pairs keep their type behind ## in the value, because writing them back has to
        // restore the type attribute as well as the ID.
        QCOMPARE(files.otherPairs.value("Other::42"), QString("o42##pp"));
        QCOMPARE(files.otherPairs.value("Plan::17"), QString("m17##mpp"));

        // Written back: this file's pairs, then every other pair as it was read.
        QVERIFY(files.writeIdMapping(path, "Plan::").code == 1);
        // Eight pairs went in and seven come out, as the duplicate Plan::44 has collapsed. Each of
        // the two groups is in ascending tsID order, not file order: '-' sorts before ':', so
        // Plan-43 precedes Plan::42.
        QCOMPARE(pairLines(testSupport::readFile(path)),
            QStringList({"<pair type=\"pp\" tsID=\"Plan-43\" velmarID=\"t43\"/>",
                "<pair type=\"pp\" tsID=\"Plan::42\" velmarID=\"t42\"/>",
                "<pair type=\"pp\" tsID=\"Plan::44\" velmarID=\"t45\"/>",
                "<pair type=\"pp\" tsID=\"Other::42\" velmarID=\"o42\"/>",
                "<pair type=\"xyz\" tsID=\"Plan::1\" velmarID=\"x1\"/>",
                "<pair type=\"mpp\" tsID=\"Plan::17\" velmarID=\"m17\"/>",
                "<pair type=\"mpp\" tsID=\"{GUID-1}\" velmarID=\"m18\"/>"}));
        QVERIFY(testSupport::readFile(path).startsWith("<?xml version=\"1.0\""));
    }

    void msProjectPairs()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("map.xml", pairs);
        ScheduleMappingFiles files(ScheduleMappingFiles::MsProject);
        QCOMPARE(files.readIdMapping(path, "Plan::").code, 1);
        // For this program the key loses its prefix, so Plan::17 is looked up as 17. An ID without
        // the prefix is taken as it stands.
        QCOMPARE(files.idMap.value("17"), QString("m17"));
        QCOMPARE(files.idMap.value("{GUID-1}"), QString("m18"));
        QCOMPARE(files.idMap.size(), 2);
        QVERIFY(files.writeIdMapping(path, "Plan::").code == 1);
        const QStringList lines = pairLines(testSupport::readFile(path));
        // Writing puts the prefix in front of every key of idMap, so {GUID-1} gains a Plan:: that
        // it did not have in the file.
        QCOMPARE(lines.mid(0, 2),
            QStringList({"<pair type=\"mpp\" tsID=\"Plan::17\" velmarID=\"m17\"/>",
                "<pair type=\"mpp\" tsID=\"Plan::{GUID-1}\" velmarID=\"m18\"/>"}));
        // Two own pairs plus five foreign ones: Plan::42, Plan-43, Other::42, the merged Plan::44
        // and the xyz pair.
        QCOMPARE(lines.size(), 7);
    }

    void attributeMapping()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("attr.xml",
            "<map><group><mapItem pName=\"zrName\" pType=\"xs:string\" inh=\"true\" "
            "tsName=\"Name\"/></group><mapItem pName=\"Cost\" pType=\"xs:double\" "
            "tsName=\"UDF(Cost)\"/></map>");
        ScheduleMappingFiles files(ScheduleMappingFiles::AstaPowerproject);
        QCOMPARE(files.readAttributeMapping(path).code, 1);
        QCOMPARE(files.readAttributeMapping(path).code, 1);
        // Two items read twice give four rows: reading appends to attributeMap and does not clear
        // it first.
        QCOMPARE(files.attributeMap.size(), 4);
        QCOMPARE(files.attributeMap.at(0), QStringList({"zrName", "xs:string", "true", "Name"}));
        // A row holds pName, pType, inh and tsName in this order. A missing attribute leaves an
        // empty string, so the later columns keep their positions.
        QCOMPARE(files.attributeMap.at(1), QStringList({"Cost", "xs:double", "", "UDF(Cost)"}));
    }

    void readingResults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        // A null array stands for "write no file", whereas QByteArray("") in the next row is empty
        // but not null and produces a file of zero bytes. The two must give different codes, 0 and
        // 1.
        QTest::newRow("missing") << QByteArray() << 0;
        QTest::newRow("empty") << QByteArray("") << 1;
        QTest::newRow("broken") << QByteArray("<root><mapping><pair type=\"pp\" tsID=\"Plan::1\" "
                                              "velmarID=\"a\"/><pair")
                                << -2;
    }
    void readingResults()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        testSupport::TempFolder folder;
        const QString path
            = content.isNull() ? folder.filePath("none.xml") : folder.writeFile("map.xml", content);
        ScheduleMappingFiles files(ScheduleMappingFiles::AstaPowerproject);
        QCOMPARE(files.readIdMapping(path, "Plan::").code, code);
        if (code == -2) {
            QVERIFY(files.readIdMapping(path, "Plan::").text.startsWith("Parsing error: "));
            // Pairs that were complete before the syntax error stay in idMap, so a caller has to
            // look at the code and not at whether the table is filled.
            QCOMPARE(files.idMap.value("Plan::1"), QString("a"));
        }
    }

    void runStopsOnUnreadableMappingFile_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("ID mapping") << "id";
        QTest::newRow("attribute mapping") << "attr";
    }
    void runStopsOnUnreadableMappingFile()
    {
        // With empty tables a run would take every task for unmatched and delete the
        // program's objects; a mapping file that is there but cannot be read stops it.
        QFETCH(QString, which);
        testSupport::TempFolder folder;
        ExportConfiguration configuration;
        configuration.idMappingPath = folder.writeFile("id.xml", pairs);
        configuration.attrMappingPath = folder.writeFile("attr.xml", "<map/>");
        const QString blocked
            = which == "id" ? configuration.idMappingPath : configuration.attrMappingPath;
        QVERIFY(QFile::remove(blocked));
        // A folder takes the place of the file: the path exists but cannot be opened for reading,
        // which must give -1 and not pass for a missing file.
        QVERIFY(QDir().mkpath(blocked));
        ScheduleMappingFiles files(ScheduleMappingFiles::AstaPowerproject);
        const basic::ErrorCode result = files.readMappings(configuration, "Plan::");
        QCOMPARE(result.code, -1);
        QVERIFY2(result.text.contains(blocked), qPrintable(result.text));
    }

    void runStartsWithoutMappingFiles()
    {
        testSupport::TempFolder folder;
        ExportConfiguration configuration;
        configuration.idMappingPath = folder.filePath("new-id.xml");
        configuration.attrMappingPath = folder.filePath("new-attr.xml");
        ScheduleMappingFiles files(ScheduleMappingFiles::MsProject);
        // An entry left from earlier use must go even though there is no file to replace it. The
        // missing files themselves do not stop the run: readMappings returns 1 where readIdMapping
        // alone reports 0.
        files.idMap.insert("stale", "x");
        QCOMPARE(files.readMappings(configuration, "Plan::").code, 1);
        QVERIFY(files.idMap.isEmpty());
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included after the class
// definition, hence the include at the very end.
VELMAR_TEST(TestScheduleMappingFiles)
#include "tst_schedulemappingfiles.moc"
