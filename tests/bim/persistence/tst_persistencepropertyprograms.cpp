/*
 * Exercises saving property programs to XML files and loading them again, mostly through the data
 * provider of the object-check domain. A typical case fills the provider's code model, writes it
 * below a temporary project folder, empties the model, reads the file back and compares one-line
 * summaries of the programs. Other cases feed in older, damaged or missing files and check the
 * numeric result together with the lines that a recording progress object collected. Property
 * types are looked up through static functions and not through the project, so the singletons are
 * reset before each test.
 */
#include "../testbimproject.h"

#include <domainBim/dataproviderbase.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>
#include <persistence/persistencepropertyprograms.h>

#include <basic/textutils.h>
#include <basic/unitcatalog.h>
#include <model/propertytype.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBim::PersistencePropertyPrograms;
using domainBim::PropertyCode;
using domainBim::PropertyCodeModel;

namespace {

// The object-check domain's provider of a project named "Site" in a folder of its own, with its
// output recorded.
struct ProgramFixture
{
    // The project name and folder decide where the programs land: with these settings the file is
    // Site.prgs/prgQA.prg.xml below the temporary folder. The recorder is attached here, so the
    // tests can look at the last message or error right after a call.
    ProgramFixture()
    {
        project.projectDirectory = folder.path();
        project.projectName = QStringLiteral("Site");
        provider = project.getDomainQA()->getDataProvider();
        provider->setProgress(&progress);
    }

    PropertyCodeModel& table() { return *provider->getPropertyCodeModel(); }

    // Declared before the project and so destroyed after it: the directory still exists while the
    // project is being torn down.
    testSupport::TempFolder folder;
    bimTestSupport::TestBimProject project;
    // Borrowed from the project's domain; the fixture does not delete it.
    domainBim::DataProviderBase* provider;
    testSupport::RecordingProgress progress;
};

// Joins eight fields with bars: key, display name, unit, inheritable, cached, code, foreground and
// background colour. The display name, unit and inheritable flag come from the registered type,
// the rest from the program. A program with the key Label##xs:string, no unit, both flags false,
// the code "final" and no colours gives Label##xs:string|Label||false|false|"final"||. Without a
// registered type the name becomes a dash, the unit is empty and inheritable is false.
QString programSummary(const PropertyCode& program)
{
    const model::PropertyType* type = model::PropertyType::lookupByKey(program.getPropertyKey());
    return QStringList {program.getPropertyKey().toString(),
        type ? type->getDisplayName() : QStringLiteral("-"), type ? type->getUnit() : QString(),
        basic::boolToString(type && type->isInheritable()), basic::boolToString(program.isCached()),
        program.getCode(), program.getFgColorCode(), program.getBgColorCode()}
        .join(QLatin1Char('|'));
}

// Keeps the order of the model, so comparing two of these lists checks the order of the programs
// as well as their content.
QStringList programSummaries(PropertyCodeModel& table)
{
    QStringList summaries;
    for (const PropertyCode* program : table.getPropertyCodes())
        summaries << programSummary(*program);
    return summaries;
}

} // namespace

class TestPersistencePropertyPrograms : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Without it, types and units
    // registered by one test would still be found by the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void fileNamesFollowTheDomainBit_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("name");
        QTest::newRow("geometry") << 1 << "prgPS.prg.xml";
        QTest::newRow("activities") << 2 << "prgACTIVITIES.prg.xml";
        QTest::newRow("bill of quantities") << 32 << "prgBOQ.prg.xml";
        QTest::newRow("resources") << 1024 << "prgRES.prg.xml";
        // 3 is the bits 1 and 2 together, so it stands for no single domain and yields no file
        // name.
        QTest::newRow("no domain") << 3 << "";
    }
    void fileNamesFollowTheDomainBit()
    {
        QFETCH(int, bit);
        QFETCH(QString, name);
        QCOMPARE(PersistencePropertyPrograms::fileName(bit), name);
    }

    void programsSurviveARoundTrip()
    {
        ProgramFixture fixture;
        PropertyCodeModel& table = fixture.table();
        // The returned number is the row of the new program and is used below to fetch it again.
        const int area = table.addPropertyCode(QStringLiteral("Area"), model::DataTypeDouble,
            QStringLiteral("Net area"), QStringLiteral("velmarThis.a * 2"), QStringLiteral("m2"),
            false);
        table.getPropertyCode(area)->setFgColorCode(QStringLiteral("'#00ff00'"));
        // The expression contains the characters that end a CDATA section: b[0]]> closes one early
        // unless the writer splits or escapes it. The code of the second program has the same
        // sequence, plus a less-than sign and ampersands.
        table.getPropertyCode(area)->setBgColorCode(QStringLiteral("a[b[0]]>0 ? 'red' : ''"));
        const int label = table.addPropertyCode(QStringLiteral("Label"), model::DataTypeString,
            QString(), QStringLiteral("'x < y && z]]>w'"), QString(), true);
        model::PropertyType::lookupByKey(table.getPropertyCode(label)->getPropertyKey())
            ->setInheritable(false);
        // Taken after the last change and before the write, so it is the state that the file has
        // to reproduce.
        const QStringList written = programSummaries(table);

        const basic::ErrorCode result
            = PersistencePropertyPrograms::write(fixture.provider, fixture.folder.path());
        // 1 means success, and a success carries no text.
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        const QString path = fixture.folder.filePath(QStringLiteral("Site.prgs/prgQA.prg.xml"));
        QCOMPARE(fixture.progress.messages.last(),
            QStringLiteral("Property Programs written to file [%1].").arg(path));

        // The model is emptied first, so whatever the summaries show afterwards has come from the
        // file.
        table.clear();
        QCOMPARE(
            PersistencePropertyPrograms::readAll(*fixture.provider, fixture.folder.path()).code, 1);
        QCOMPARE(programSummaries(table), written);
        QCOMPARE(fixture.progress.messages.last(),
            QStringLiteral("DataProvider: Property Programs imported from file [%1].").arg(path));

        // A second import adds every program again under a name of its own.
        QCOMPARE(PersistencePropertyPrograms::importFile(*fixture.provider, path).code, 1);
        // Two programs were in the model and the file brings two more, appended in file order: row
        // 2 is the second Area and row 3 the second Label. The copy of Area gets the suffix ~(2)
        // because its name is taken.
        QCOMPARE(table.rowCount(), 4);
        QCOMPARE(table.getPropertyCode(2)->getPropertyKey().getName(), QStringLiteral("Area~(2)"));
        QCOMPARE(table.getPropertyCode(3)->getCode(), QStringLiteral("'x < y && z]]>w'"));
    }

    // Name, data type and the cached flag come from the program itself, so they are written.
    // Display name, unit and the inheritable flag would come from the registered type; with none
    // registered, their attributes are present but empty.
    void unregisteredTypesAreWrittenWithTheKeyOnly()
    {
        ProgramFixture fixture;
        // This program is not in the provider's model: exportList writes the programs it is
        // handed, here one on the stack.
        PropertyCode ghost;
        ghost.setPropertyKey(model::PropertyTypeKey(QStringLiteral("Ghost"), model::DataTypeInt));
        ghost.setCached(false);
        ghost.setCode(QStringLiteral("1"));
        const QString path = fixture.folder.filePath(QStringLiteral("ghost.prg.xml"));
        QCOMPARE(
            PersistencePropertyPrograms::exportList(*fixture.provider, path, {&ghost}).code, 1);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&file);
        QVERIFY(reader.readNextStartElement());
        QCOMPARE(reader.name().toString(), QStringLiteral("PropertyProgramList"));
        // The declarations belong to the element the reader stands on, so they have to be checked
        // before it moves on to the first program.
        QCOMPARE(reader.namespaceDeclarations().value(0).namespaceUri().toString(),
            QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
        QVERIFY(reader.attributes().hasAttribute(QStringLiteral("user")));
        QVERIFY(reader.readNextStartElement());
        QStringList attributes;
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            attributes << attribute.name() + QLatin1Char('=') + attribute.value();
        // Comparing lists fixes the order of the attributes too, not only their values.
        QCOMPARE(attributes,
            QStringList(
                {"pName=Ghost", "pType=xs:int", "pDisplayName=", "c=false", "uom=", "isInh="}));
    }

    void theOlderFormsAreImported()
    {
        ProgramFixture fixture;
        // The unit has to be unknown at the start; otherwise the last check could not show that
        // the import added it to the catalog.
        QVERIFY(basic::UnitCatalog::findUnit(QStringLiteral("m2pp")).isEmpty());
        const basic::ErrorCode result = PersistencePropertyPrograms::importFile(*fixture.provider,
            testSupport::dataPath(QStringLiteral("persistence/programs/legacy.prg.xml")));
        QCOMPARE(result.code, 1);
        QCOMPARE(programSummaries(fixture.table()),
            QStringList({"FloorArea##xs:double|Floor area|m2pp|true|true|velmarThis.area||",
                "Label##xs:string|Label||false|false|\"final\"||"}));
        QCOMPARE(basic::UnitCatalog::findUnit(QStringLiteral("m2pp")), QStringLiteral("m2pp"));
    }

    void anOldProgramFolderIsReadAndTheNextSaveMovesIt()
    {
        testSupport::TempFolder folder;
        const QString source = testSupport::dataPath(QStringLiteral("persistence/programs"));
        // The old folder name ends in .prg, the current one in .prgs. The sample is copied to a
        // temporary folder, so the save at the end does not write into the test data.
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Legacy.prg"))));
        QVERIFY(QFile::copy(source + QStringLiteral("/Legacy.prg/prgPS.prg.xml"),
            folder.filePath(QStringLiteral("Legacy.prg/prgPS.prg.xml"))));
        bimTestSupport::TestBimProject project;
        project.projectName = QStringLiteral("Legacy");
        domainBim::DataProviderBase& provider = *project.getDomainGeometry()->getDataProvider();

        QCOMPARE(PersistencePropertyPrograms::readAll(provider, folder.path()).code, 1);
        QCOMPARE(programSummaries(*provider.getPropertyCodeModel()),
            QStringList({"Storey##xs:string|Storey||false|true|\"EG\"|\"#ff0000\"|"}));

        // The programs were read from Legacy.prg, yet the save goes to Legacy.prgs.
        QCOMPARE(PersistencePropertyPrograms::write(&provider, folder.path()).code, 1);
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral("Legacy.prgs/prgPS.prg.xml"))));
    }

    // The codes tell the causes apart: 0 for no provider, -2 for an empty file name, -1 for a file
    // that cannot be opened. The empty name is recorded as a message, the blocked file as an
    // error.
    void failuresAreReported()
    {
        ProgramFixture fixture;
        QCOMPARE(PersistencePropertyPrograms::write(nullptr, fixture.folder.path()).code, 0);
        QCOMPARE(PersistencePropertyPrograms::exportAll(*fixture.provider, QString()).code, -2);
        QCOMPARE(fixture.progress.messages.last(),
            QStringLiteral("Export Property Programs: File name is empty!"));

        // A folder where the file should be: the file cannot be written.
        const QString blocked = fixture.folder.filePath(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked));
        QCOMPARE(PersistencePropertyPrograms::exportAll(*fixture.provider, blocked).code, -1);
        QCOMPARE(fixture.progress.errors.last(),
            QStringLiteral("Export Property Programs: Could not open file [%1]!").arg(blocked));

        // Counts what was recorded so far. Reading a folder without a program file returns -1 but
        // must add no line, so a project that has no programs yet loads quietly.
        const int lines = fixture.progress.messages.size() + fixture.progress.errors.size();
        QCOMPARE(
            PersistencePropertyPrograms::readAll(*fixture.provider, fixture.folder.path()).code,
            -1);
        QCOMPARE(fixture.progress.messages.size() + fixture.progress.errors.size(), lines);
    }

    void aDamagedFileAddsTheProgramsBeforeTheDamage()
    {
        ProgramFixture fixture;
        // A is complete, while B is still open when the list is closed, which makes the XML
        // malformed at that point. A is therefore kept, B is not added, and the call returns -6
        // with a single error that names the file.
        const QString path = fixture.folder.writeFile(QStringLiteral("Site.prgs/prgQA.prg.xml"),
            "<PropertyProgramList>\n"
            "  <propertyScript pName=\"A\" pType=\"xs:string\">"
            "<codeValue><![CDATA[1]]></codeValue></propertyScript>\n"
            "  <propertyScript pName=\"B\" pType=\"xs:string\">\n"
            "</PropertyProgramList>\n");
        QCOMPARE(
            PersistencePropertyPrograms::readAll(*fixture.provider, fixture.folder.path()).code,
            -6);
        QCOMPARE(fixture.table().rowCount(), 1);
        QCOMPARE(fixture.table().getPropertyCode(0)->getCode(), QStringLiteral("1"));
        QCOMPARE(fixture.progress.errors.size(), 1);
        QVERIFY(fixture.progress.errors.first().contains(path));
    }
};

VELMAR_TEST(TestPersistencePropertyPrograms)
#include "tst_persistencepropertyprograms.moc"
