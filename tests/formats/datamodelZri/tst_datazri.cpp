/*
 * Runs zrixml documents through DataZri and FactoryBase and checks the result code, the text, the
 * reported messages and the model that comes out. The import tests go through the Import helper,
 * which joins driver, factory and progress and takes the model over after the run, so that a
 * failed run shows as an empty pointer. The tests of levels and links use no document: they
 * connect factory and driver with setObjectProvider, fill both by hand and take the model out of
 * the factory themselves. The last tests check the arithmetic of the transformations and the
 * reading of a root translation ahead of an import.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zrinames.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/importoptions.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include "../../bim/testbimproject.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;

namespace {

QString fixture(const QString& name)
{
    return testSupport::dataPath(QStringLiteral("formats/zrixml/") + name);
}

// Stands in for the object section reader: one container per root container, under its
// identifier as the driver maps it.
bool readRootContainers(DataZri& driver, QXmlStreamReader& reader)
{
    // Returns false at the end of the section as well as on a parse error, so the loop alone
    // cannot tell the two apart; the return value below does.
    while (reader.readNextStartElement()) {
        if (reader.name() == datamodelZri::names::rootContainer) {
            const QXmlStreamAttributes attributes = reader.attributes();
            driver.factory()->createContainer(nullptr,
                driver.objectId(attributes.value(datamodelZri::names::id)),
                attributes.value(datamodelZri::names::name).toString(), false, {});
            // Marks a fixed identifier as skipped, whatever the element is called, so that the
            // test can ask the driver for it after the import.
            driver.skipObject(QStringLiteral("skipped"));
        }
        // Moves to the end tag of this child. Without it the next round would descend into the
        // child's own elements instead of going on to its sibling.
        reader.skipCurrentElement();
    }
    return !reader.hasError();
}

// One import with all it needs. The members are destroyed in reverse order: the model goes first,
// then the driver, and the factory and progress that the driver was given outlive both.
struct Import
{
    basic::ErrorCode result;
    FactoryBase factory;
    testSupport::RecordingProgress progress;
    std::unique_ptr<DataZri> driver = std::make_unique<DataZri>(nullptr);
    std::unique_ptr<domainGeometry3D::Model> model;

    // Takes the model out of the factory whether or not the import succeeded. The factory's
    // pointer is cleared because the model now belongs to this struct and would otherwise be
    // reachable after its deletion.
    void run(const QString& path)
    {
        driver->importFile(result, &factory, path, &progress);
        model.reset(factory.model);
        factory.model = nullptr;
    }
};

} // namespace

class TestDataZri : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row, so singleton state left by
    // one import does not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void readsTheFrameAndSkipsSectionsWithoutReader()
    {
        Import import;
        import.run(fixture("frame.zrixml"));
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.result.text, QStringLiteral("OK"));
        QVERIFY(import.model);
        const model::MetaData& metaData = import.model->getMetaData();
        // The project's identifier, extended by the file name in brackets. A project identifier
        // that has brackets already is covered by projectIdWithBracketsStays.
        QCOMPARE(metaData.getSourceModelID(), QStringLiteral("House [frame.zrixml]"));
        QCOMPARE(metaData.getSourceApp(), QStringLiteral("CAD"));
        QCOMPARE(metaData.getSourceFormat(), QStringLiteral("ifc"));
        QCOMPARE(metaData.getSourceFileName(), QStringLiteral("house.ifc"));
        QCOMPARE(metaData.getExportCreatedBy(), QStringLiteral("ann"));
        QCOMPARE(metaData.getExportCreated(), QDateTime(QDate(2011, 11, 21), QTime(11, 50, 51)));
        QCOMPARE(metaData.getExportFormatVersion(), QStringLiteral("1.4"));
        QCOMPARE(metaData.getExportFileName(), fixture("frame.zrixml"));
        // Duplicates are repaired in file order: the first key keeps the identifier.
        QCOMPARE(import.driver->idMapping().value("3"), QStringLiteral("wall"));
        // Key "3" stands before key "1" in the document, so "3" keeps "wall" and "1" gets the
        // suffix ":1". Going by key order instead would swap the two results.
        QCOMPARE(import.driver->idMapping().value("1"), QStringLiteral("wall:1"));
        QVERIFY(import.progress.errors.contains("Warning: 1 ID duplicates found and fixed!"));
        // The object sections have their reader from the start.
        QVERIFY(import.progress.errors.filter("cannot be read yet").isEmpty());
        QVERIFY(import.model->getRepository()->getObject("slab"));
        QVERIFY(import.progress.messages.contains("Ok"));
        QCOMPARE(import.progress.fractions.last(), 1.0);
        // The driver is the factory's provider only while the import runs; afterwards the factory
        // must not hold on to it, since it may live longer than the driver.
        QVERIFY(!import.factory.objectProvider());
    }

    void sectionReadersBuildTheModel()
    {
        // The reader and the name space have to be set before the run. The reader then replaces
        // the built-in one for the object section, and objectId() turns the document's "slab" into
        // "ns::slab", the name under which the repository must know it.
        Import import;
        import.driver->setSectionReader(datamodelZri::names::objectSection, readRootContainers);
        import.factory.options.nameSpace = "ns";
        import.run(fixture("frame.zrixml"));
        QCOMPARE(import.result.code, 1);
        QVERIFY(import.model->getRepository()->getObject("ns::slab"));
        QVERIFY(import.driver->isSkipped("skipped"));
    }

    void failuresHandOnNoModel_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // The codes tell the outcomes apart: 1 is success, -2 a document that cannot be parsed, -1
        // a file that is absent or has no model in it, and 0 an import that ended without a model
        // and without an error.
        QTest::newRow("truncated") << fixture("truncated.zrixml") << -2
                                   << "ERROR: File could not be parsed correctly! Opening and "
                                      "ending tag mismatch. (line 7, column 20)";
        QTest::newRow("wrong root") << fixture("wrongroot.zrixml") << -1 << "ERROR: No Model!";
        QTest::newRow("missing") << fixture("absent.zrixml") << -1
                                 << "File [" + fixture("absent.zrixml") + "] does not exist.";
        // A file with another suffix is left alone: code 0 and no text, in contrast to the
        // cancelled import, which also gives 0 but says so in its text.
        QTest::newRow("other suffix") << fixture("frame.xml") << 0 << QString();
    }

    void failuresHandOnNoModel()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Runs once per row. Each row gets its own Import, so neither a model nor a message can
        // carry over from the row before.
        Import import;
        import.driver->setSectionReader(datamodelZri::names::objectSection, readRootContainers);
        import.run(path);
        QCOMPARE(import.result.code, code);
        QCOMPARE(import.result.text, message);
        QVERIFY(!import.model);
    }

    void emptyFileIsAParseFailure()
    {
        testSupport::TempFolder folder;
        // The suffix is in capitals on purpose: code -2 rather than 0 shows that the file got as
        // far as the parser, so the suffix is compared without regard to case.
        Import import;
        import.run(folder.writeFile("empty.ZRIXML", QByteArray()));
        QCOMPARE(import.result.code, -2);
        QVERIFY(import.result.text.startsWith("ERROR: File could not be parsed correctly!"));
        QVERIFY(import.result.text.contains("line 1"));
        QVERIFY(!import.model);
    }

    void cancellingDropsTheModel()
    {
        // The fixture is the one that imports with code 1 elsewhere, so the missing model can only
        // come from the cancelling.
        Import import;
        import.progress.cancelFromQuery = 0;
        import.run(fixture("frame.zrixml"));
        QCOMPARE(import.result.code, 0);
        QCOMPARE(import.result.text, QStringLiteral("Import aborted!"));
        QVERIFY(!import.model);
    }

    void projectIdWithBracketsStays()
    {
        Import import;
        import.run(fixture("noroot.zrixml"));
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.model->getMetaData().getSourceModelID(),
            QStringLiteral("House [noroot.zrixml]"));
        testSupport::TempFolder folder;
        Import again;
        // "A [b]" has its brackets from the document. The result has to stay "A [b]" and not
        // become "A [b] [m.zrixml]".
        again.run(folder.writeFile("m.zrixml", "<objects projectID=\"A [b]\"/>"));
        QCOMPARE(again.result.code, 1);
        QCOMPARE(again.model->getMetaData().getSourceModelID(), QStringLiteral("A [b]"));
    }

    void levelsAreMadeByTheBuildingStructureProject()
    {
        bimTestSupport::TestBimProject project;
        DataZri driver(&project);
        FactoryBase factory;
        factory.setObjectProvider(&driver);
        domainBuildingStructure::BuildingStructureModel* structure
            = project.getDomainBuildingStructure()->getProject()->createModel();
        model::Element* level = factory.createBuildingStructureLevel(
            structure->getRootElement(), QStringLiteral("bs::L1"), QStringLiteral("Level 1"));
        QVERIFY(level);
        QCOMPARE(
            static_cast<domainBuildingStructure::BuildingStructureElement*>(level)->getBsType(),
            int(domainBuildingStructure::typeBsLevel));
        // The level is found through the factory although it lives in the building structure's
        // repository and not in the factory's geometry model.
        QCOMPARE(factory.getObject("bs::L1"), level);
        QCOMPARE(driver.defaultGeometryModel(),
            project.getDomainGeometry()->getProject()->getDefaultModel());
        QVERIFY(!DataZri(nullptr).defaultGeometryModel());
        QCOMPARE(structure->getRepository()->getObject("bs::L1"), level);
        // Without a global project nothing is made.
        FactoryBase alone;
        QVERIFY(!alone.createBuildingStructureLevel(structure->getRootElement(), "x", "X"));
        // Both factories hold a model of their own, even the one that made nothing. The pointers
        // are taken over here for deletion and then cleared in the factories.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        std::unique_ptr<domainGeometry3D::Model> other(alone.model);
        factory.model = nullptr;
        alone.model = nullptr;
    }

    void objectsAreLinkedToTheirLevels()
    {
        bimTestSupport::TestBimProject project;
        DataZri driver(&project);
        FactoryBase factory;
        factory.setObjectProvider(&driver);
        domainBuildingStructure::BuildingStructureProject* structures
            = project.getDomainBuildingStructure()->getProject();
        domainBuildingStructure::BuildingStructureModel* structure = structures->createModel();
        model::Element* lower = factory.createBuildingStructureLevel(
            structure->getRootElement(), QStringLiteral("bs::L1"), QStringLiteral("Level 1"));
        model::Element* upper = factory.createBuildingStructureLevel(
            structure->getRootElement(), QStringLiteral("bs::L2"), QStringLiteral("Level 2"));
        domainGeometry3D::GeometricContainer* walls
            = factory.createContainer(nullptr, "walls", "Walls", false, {});
        // The links name the levels without a prefix, "L1", while the level elements are filed as
        // "bs::L1"; finishing has to bring the two together. "gone" names an object that does not
        // exist and must not disturb the others.
        driver.levelLinks().insert("walls", qMakePair(QStringLiteral("L1"), QStringLiteral("L2")));
        driver.levelLinks().insert("gone", qMakePair(QStringLiteral("L1"), QStringLiteral("L2")));
        testSupport::RecordingProgress progress;
        driver.setProgress(&progress);
        // Without the topology section's model nothing is linked.
        factory.finishModel();
        QVERIFY(progress.messages.filter("Linking").isEmpty());
        driver.setBuildingStructureModel(structure);
        factory.finishModel();
        QVERIFY(progress.messages.contains("2 Objects linked."));
        // The first level of the pair goes into the first link set and the second into the second:
        // "walls" is linked to L1 in one and to L2 in the other.
        QCOMPARE(structures->getLinkSet()->countLinkingObjects(walls), 1);
        QCOMPARE(structures->getLinkSet()->countLinkedObjects(lower), 1);
        QCOMPARE(structures->getSecondLinkSet()->countLinkedObjects(upper), 1);
        // No link outlives the model it points into.
        structures->getLinkSet()->removeAllLinks(lower, "Zrixml-Import", QDateTime());
        structures->getSecondLinkSet()->removeAllLinks(upper, "Zrixml-Import", QDateTime());
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        factory.model = nullptr;
    }

    void rootTransformationsAndUnits()
    {
        DataZri driver(nullptr);
        domainBim::ImportOptions options;
        domainGeometry3D::GeometricContainer root(nullptr, "r", "R");
        geometry3D::STR transformation;
        transformation.reset();
        // "10 20 0" in a millimetre document, in metres.
        transformation.translation = geometry3D::Point(0.01, 0.02, 0.0);
        driver.setRootTransformation(&root, transformation);
        driver.setUnitScale(0.001);
        driver.selectRootTransformation(&root);
        double x = 0, y = 0, z = 0;
        driver.transformPoint(options, x, y, z);
        // The point (0, 0, 0) is scaled by 0.001 and then moved by the translation. That
        // translation is in metres already, so scaling it again would give 0.00001 instead of
        // 0.01.
        QCOMPARE(x, 0.01);
        QCOMPARE(y, 0.02);
        QCOMPARE(z, 0.0);
        // Vectors take neither translation nor offset, but the options' rotation.
        options.offset = geometry3D::Point(5, 5, 5);
        options.setRotationAngle(90.0);
        x = 1000, y = 0, z = 0;
        driver.transformVector(options, x, y, z);
        // 1000 along x becomes 1 metre and is turned by 90 degrees onto y. The rotation leaves a
        // tiny rest in x, and QCOMPARE is too strict for values next to zero, hence the tolerance.
        QVERIFY(std::fabs(x) < 1e-12);
        QCOMPARE(y, 1.0);
        QCOMPARE(z, 0.0);
        // A container without an entry selects the identity.
        QVERIFY(driver.getRootTransformation(nullptr).rotation.isIdentity(0.0));
        driver.selectRootTransformation(nullptr);
        options.setRotationAngle(0.0);
        x = 1000, y = 2000, z = 3000;
        driver.transformPoint(options, x, y, z);
        // Without a root translation, scale and offset remain: 1000 * 0.001 - 5 = -4, and likewise
        // 2 - 5 = -3 and 3 - 5 = -2. The offset is subtracted, not added.
        QCOMPARE(x, -4.0);
        QCOMPARE(y, -3.0);
        QCOMPARE(z, -2.0);
    }

    void preReadOfTheFirstRootTranslation()
    {
        // Start values that no expected result has, so a coordinate left unwritten shows up.
        double x = -1, y = -1, z = -1;
        QVERIFY(datamodelZri::readRootContainerTransformationFromZrixml(
            fixture("frame.zrixml"), x, y, z));
        QCOMPARE(x, 1.0);
        QCOMPARE(y, 2.0);
        QCOMPARE(z, 0.0);
        QVERIFY(!datamodelZri::readRootContainerTransformationFromZrixml(
            fixture("noroot.zrixml"), x, y, z));
        // Finding no root container gives false and also sets x back to 0, so a caller does not go
        // on with the 1 from the earlier call.
        QCOMPARE(x, 0.0);
        QVERIFY(!datamodelZri::readRootContainerTransformationFromZrixml(
            fixture("absent.zrixml"), x, y, z));
    }
};

VELMAR_TEST(TestDataZri)

#include "tst_datazri.moc"
