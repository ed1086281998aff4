/*
 * Runs the code that saves and loads property programs, the cloud cache, document entries and
 * mapping files, with odd or damaged input, and compares the result with what went in. The round
 * trips write to a temporary folder or a byte buffer, drop or replace the object that was written,
 * and read into an emptied or new one, so a value found afterwards comes from the stored form.
 * Where XML cannot carry a character, the expected text is the input without it. Projects share
 * process-wide singletons, which are reset before a test function or data row starts. Result code
 * 1 stands for success here, negative codes for failure.
 */
#include "../propertyfixture.h"

#include <domainBim/automationproject.h>
#include <domainBim/dataproviderbase.h>
#include <domainBim/dataproviderrest.h>
#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/mappingapi.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>
#include <domainDB/databasemodel.h>
#include <persistence/documententry.h>
#include <persistence/persistenceautomation.h>
#include <persistence/persistencecloud.h>
#include <persistence/persistencepropertyprograms.h>

#include <basic/errorcode.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using domainBim::PersistenceAutomation;
using domainBim::PersistenceCloud;
using domainBim::PersistencePropertyPrograms;

namespace {

// The first line names the columns, the second gives their types, and the third is the only data
// row. The key column "Key" stands first, so a byte-order mark put in front of this text lands
// directly on its name.
const QByteArray RoomTable = "Key;Name;Area\n"
                             "xs:string;xs:string;xs:double\n"
                             "A1;Room;12.5\n";

// Makes the given folder the working folder for the lifetime of the object.
class WorkingFolder
{
public:
    // The old path is taken in the initialiser list, before the body changes the folder; the other
    // way round the destructor would restore the wrong one.
    explicit WorkingFolder(const QString& path)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    // QVERIFY and QCOMPARE leave a test function by returning, so restoring in the destructor also
    // covers a failed check. Otherwise the tests that follow in this process would run in the
    // wrong folder.
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

// A project that writes and the one that reads back must both pass through here with the same
// folder, as the folder and the name "Site" decide which files belong to them.
void placeProject(bimTestSupport::TestBimProject& project, const QString& folder)
{
    project.projectDirectory = folder;
    project.projectName = QStringLiteral("Site");
}

// The object-check domain's provider of a project "Site", with its output recorded.
struct ProgramFixture
{
    // The project has to be placed before the provider is used. The provider pointer is borrowed
    // from the project and is not deleted here, so it must not be kept longer than the fixture.
    ProgramFixture()
    {
        placeProject(project, folder.path());
        provider = project.getDomainQA()->getDataProvider();
        provider->setProgress(&progress);
    }

    testSupport::TempFolder folder;
    bimTestSupport::TestBimProject project;
    domainBim::DataProviderBase* provider;
    testSupport::RecordingProgress progress;
};

} // namespace

// The files a project keeps beside its models: property programs, cloud cache, pending
// transformations and mapping files, with odd characters or damaged.
class TestPersistenceSideFiles : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so property types
    // registered by one test do not reach the next. cleanupTestCase runs once, after the last
    // test.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Script texts are typed or pasted by users; a character that XML cannot carry must not make
    // the whole program file unreadable, which would stop the project from opening.
    void programsWithOddCharactersStayReadable()
    {
        ProgramFixture fixture;
        domainBim::DataProviderBase* provider = fixture.provider;
        const testSupport::TempFolder& folder = fixture.folder;
        domainBim::PropertyCodeModel& table = *provider->getPropertyCodeModel();
        // The literals are split after \x01 because a hex escape takes in all hex digits that
        // follow: "\x01b" would be the one character 0x1b instead of 0x01 and a "b". The name, the
        // code and, further down, the foreground colour get a control character each, as they are
        // stored separately.
        const int row = table.addPropertyCode(QStringLiteral("Note"), model::DataTypeString,
            QStringLiteral("Note\x01"
                           "text"),
            QStringLiteral("'a\x01"
                           "b' + '\x0b'"),
            QString(), true);
        table.getPropertyCode(row)->setFgColorCode(QStringLiteral("'\x02red'"));

        QCOMPARE(PersistencePropertyPrograms::write(provider, folder.path()).code, 1);
        // Without emptying the table the checks below could pass on the program that was added
        // above, even if nothing had been read.
        table.clear();
        QCOMPARE(PersistencePropertyPrograms::readAll(*provider, folder.path()).code, 1);
        QCOMPARE(table.rowCount(), 1);
        // Only the control characters go: 'a, 0x01, b' becomes 'ab', and the quoted 0x0b leaves an
        // empty pair of quotes. The script text around them is unchanged.
        QCOMPARE(table.getPropertyCode(0)->getCode(), QStringLiteral("'ab' + ''"));
        QCOMPARE(table.getPropertyCode(0)->getFgColorCode(), QStringLiteral("'red'"));
        // The name is reached through the key of the program that was read, which shows that the
        // key leads to a registered type and that the name lost its 0x01 too.
        const model::PropertyType* type
            = model::PropertyType::lookupByKey(table.getPropertyCode(0)->getPropertyKey());
        QVERIFY(type);
        QCOMPARE(type->getDisplayName(), QStringLiteral("Notetext"));
    }

    void damagedProgramFiles_data()
    {
        // The columns are the bytes of the program file, the code the import has to return, and
        // the programs expected in the table, written as "name|code".
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("programs");
        // A program without name and type is still taken over, with an empty name, hence "|1".
        QTest::newRow("missing attributes") << QByteArray(
            "<l><propertyScript><codeValue><![CDATA[1]]></codeValue>"
            "</propertyScript></l>") << 1 << QStringList({"|1"});
        // 99999999999 is above 2147483647, the largest 32-bit integer, and the type name is not a
        // known one. Neither may cost the program or turn the result into an error.
        QTest::newRow("unknown datatype and huge flag")
            << QByteArray("<l><propertyScript pName=\"A\" pType=\"xs:nothing\" c=\"99999999999\">"
                          "<codeValue><![CDATA[2]]></codeValue></propertyScript></l>")
            << 1 << QStringList({"A|2"});
        // Unknown elements are looked through, not skipped with their content: program B is found
        // inside x, and its code inside w. The loose text "plain" does not become part of the
        // code. In program C two CDATA sections follow each other and the later one wins, giving
        // "5" and not "45".
        QTest::newRow("unknown elements around the code") << QByteArray(
            "<l><x><propertyScript pName=\"B\" pType=\"xs:string\"><y><z/></y>"
            "<codeValue>plain<w><![CDATA[3]]></w></codeValue>"
            "<codeBgColor><![CDATA[bg]]></codeBgColor></propertyScript></x>"
            "<propertyProgram pName=\"C\" pType=\"xs:int\"><![CDATA[4]]>"
            "<![CDATA[5]]></propertyProgram></l>") << 1 << QStringList({"B|3", "C|5"});
        // Input that breaks off inside a program gives -6 and leaves no half-read program in the
        // table.
        QTest::newRow("truncated") << QByteArray("<l><propertyScript pName=\"D\"><codeValue><![CDA")
                                   << -6 << QStringList();
        QTest::newRow("wrong nesting") << QByteArray(
            "<l><propertyScript pName=\"E\"><codeValue></propertyScript></codeValue></l>")
                                       << -6 << QStringList();
    }
    void damagedProgramFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QStringList, programs);
        // A new fixture for each row starts with an empty program table, so the list compared at
        // the end holds just what this file brought in.
        ProgramFixture fixture;
        domainBim::DataProviderBase* provider = fixture.provider;
        const testSupport::TempFolder& folder = fixture.folder;
        const QString path = folder.writeFile(QStringLiteral("p.prg.xml"), content);
        QCOMPARE(PersistencePropertyPrograms::importFile(*provider, path).code, code);
        QStringList read;
        for (const domainBim::PropertyCode* program :
            provider->getPropertyCodeModel()->getPropertyCodes())
            read << program->getPropertyKey().getName() + QLatin1Char('|') + program->getCode();
        // Comparing whole lists also checks the number and the order of the programs, and for the
        // failing rows that there are none.
        QCOMPARE(read, programs);
    }

    // A model that is not loaded when the project is saved keeps the container
    // transformations that wait to be applied to it.
    void pendingTransformationsOfAnUnloadedModelAreKept()
    {
        domainBim::Document document;
        document.kind = domainBim::Document::KindGeometry;
        geometry3D::STR moved;
        // The reset comes first, so the parts not set below have defined values before the
        // transformation is stored.
        moved.reset();
        moved.translation = geometry3D::Point(1.5, -2, 3);
        moved.scale = geometry3D::Point(2, 2, 2);
        document.containerTransformations.insert(QStringLiteral("c-1"), moved);

        // The round trip stays in memory: the writer fills the byte array, which the reader then
        // parses, and no project or file takes part.
        QByteArray bytes;
        QXmlStreamWriter writer(&bytes);
        domainBim::writeDocument(writer, document, QStringLiteral("document"));
        QXmlStreamReader reader(bytes);
        // A new reader stands before the root element. It has to be moved onto the start tag of
        // "document" before it is handed to readDocument.
        reader.readNextStartElement();
        const std::unique_ptr<domainBim::Document> read = domainBim::readDocument(reader);
        QCOMPARE(read->containerTransformations.keys(), QStringList({"c-1"}));
        const geometry3D::STR& stored = read->containerTransformations.first();
        QCOMPARE(stored.translation.x, 1.5);
        QCOMPARE(stored.translation.y, -2.0);
        QCOMPARE(stored.scale.z, 2.0);
    }

    // The cloud cache holds texts received from a service; one odd character must not cost the
    // whole cache on the next opening.
    void cloudCacheWithOddCharactersStaysReadable()
    {
        testSupport::TempFolder folder;
        bimTestSupport::TestBimProject project;
        placeProject(project, folder.path());
        domainBim::DataProviderREST& provider = *project.getDataProviderREST();
        // The type is created and its key added to the repository before a value is set under the
        // same name and data type.
        const model::PropertyType type(
            model::DataTypeString, QStringLiteral("CloudNote"), 4, QString(), false, false);
        provider.getRepository().addPropertyType(type.getKey());
        provider.setPropertyValue(QStringLiteral("obj-1"), QStringLiteral("CloudNote"),
            model::DataTypeString,
            QStringLiteral("bad\x01"
                           "text"));

        basic::ErrorCode result;
        // The outcome comes back through the first argument, which is used again for the read
        // below; its code is therefore compared right after each call.
        PersistenceCloud::write(result, provider, folder.path());
        QCOMPARE(result.code, 1);

        // A second project in the same folder holds no cloud values of its own, so the value found
        // in it was read from the cache.
        bimTestSupport::TestBimProject opened;
        placeProject(opened, folder.path());
        PersistenceCloud::read(result, *opened.getDataProviderREST(), folder.path());
        QCOMPARE(result.code, 1);
        const model::IProperty* value = opened.getDataProviderREST()->getRepository().getProperty(
            QStringLiteral("obj-1"), QStringLiteral("CloudNote"), model::DataTypeString);
        QVERIFY(value);
        QCOMPARE(value->getValue().toString(), QStringLiteral("badtext"));
    }

    // A relative mapping file is first looked for in the program's working folder; a file of
    // the same name there must not keep the project's own mapping file from loading.
    void workingFolderDoesNotShadowTheProjectsMappingFile()
    {
        bimTestSupport::PropertyFixture fixture;
        fixture.project.projectDirectory = fixture.folder.path();
        fixture.project.projectName = QStringLiteral("Site");
        domainBim::AutomationProject& automation = *fixture.project.getAutomationProject();
        testSupport::RecordingProgress progress;
        automation.setProgress(&progress);
        testSupport::TempFolder elsewhere;
        // This file has the same name but other columns and no data rows. Were it loaded, the
        // table would have no "Key" column.
        elsewhere.writeFile(QStringLiteral("rooms.csv"), "Other;Name\nxs:string;xs:string\n");
        fixture.folder.writeFile(QStringLiteral("Site.automation/rooms.csv"), RoomTable);
        const QString path
            = fixture.folder.writeFile(QStringLiteral("Site.automation/a.automation.xml"),
                "<automation><mappingCSV name=\"rooms\" file=\"rooms.csv\"/></automation>");

        // The folder is changed only after both files exist and before the automation file is
        // read, since that is when "rooms.csv" is resolved. Being declared after elsewhere, this
        // object is destroyed first, so the process has left the temporary folder before that
        // folder object goes.
        const WorkingFolder working(elsewhere.path());
        PersistenceAutomation::readFile(path, automation);
        const domainBim::MappingTable* rooms = automation.getMappingAPI()->table("rooms");
        QVERIFY2(rooms, qPrintable(progress.errors.join(QLatin1Char('\n'))));
        // "Key" occurs only in the header of the project's own file, so this tells which of the
        // two files was loaded.
        QCOMPARE(rooms->keyColumn, QStringLiteral("Key"));
    }

    // Spreadsheet programs save CSV files with a byte-order mark.
    void mappingFileWithByteOrderMarkFillsATable()
    {
        bimTestSupport::PropertyFixture fixture;
        QVERIFY(fixture.openPropertyDatabase());
        domainBim::AutomationProject& automation = *fixture.project.getAutomationProject();
        testSupport::RecordingProgress progress;
        automation.setProgress(&progress);
        domainDB::DataBaseModel* database = fixture.project.getDataBaseModel();
        // The three bytes are the UTF-8 byte-order mark, placed directly before the column name
        // "Key".
        fixture.folder.writeFile(QStringLiteral("bom.csv"), "\xef\xbb\xbf" + RoomTable);
        QVERIFY2(automation.getMappingAPI()->loadCsvTable(fixture.folder.path(),
                     QStringLiteral("bom.csv"), QStringLiteral("Rooms"), QString(), database),
            qPrintable(progress.errors.join(QLatin1Char('\n'))));
        // The false keeps Qt from opening the connection by itself; the query relies on the
        // database opened at the start of the test.
        QSqlQuery query(
            QSqlDatabase::database(database->getConnectionData().ConnectionName, false));
        // A byte-order mark left in the header would become part of the first column's name, and
        // selecting Key would then fail.
        QVERIFY(query.exec(QStringLiteral("SELECT Key, Area FROM Rooms")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("A1"));
    }
};

VELMAR_TEST(TestPersistenceSideFiles)
#include "tst_persistencesidefiles.moc"
