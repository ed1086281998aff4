/*
 * Checks the topology section in both directions: levels and their relations to objects are read
 * from XML, written from a model, and sent through several rounds of both. Context calls
 * ZriTopologySectionReader directly on a snippet, which suits single rules and bad input; Import
 * runs a whole file through DataZri. Levels end up in a building-structure model of the project,
 * while the related objects live in a separate geometry model, and two link sets of the project,
 * lower and upper, join them. Those links therefore have to be cleared before a geometry model is
 * freed, which the destructors of the fixtures take care of.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>
#include <datamodelZri/zriformat.h>
#include <datamodelZri/zrinames.h>
#include <datamodelZri/zritopologysectionreader.h>
#include <datamodelZri/zriwriter.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <domainBim/domainbuildingstructure.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <model/objectlinks.h>
#include <model/repository.h>

#include "../../bim/testbimproject.h"

#include "zritestdocument.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QLocale>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;
using datamodelZri::ZriTopologySectionReader;
using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

namespace {

// The object section as far as these tests need it: one container per root container.
bool readRootContainersOnly(DataZri& driver, QXmlStreamReader& reader)
{
    // Expects the stream on the start of the object section and ends at its end element. An XML
    // error ends the loop as well, which is why the two are told apart at the return.
    while (reader.readNextStartElement()) {
        if (reader.name() == datamodelZri::names::rootContainer) {
            // The identifier goes through driver.objectId(), so that the object gets the
            // identifier under which the relations of the topology section look for it.
            driver.factory()->createContainer(nullptr,
                driver.objectId(reader.attributes().value(datamodelZri::names::id)),
                reader.attributes().value(datamodelZri::names::name).toString(), false, {});
        }
        // Moves past the whole element. Otherwise the next step would descend into the container
        // and take nested elements for root containers.
        reader.skipCurrentElement();
    }
    return !reader.hasError();
}

// The levels below the model's root as "identifier name z", z the distance of its plane.
QStringList levelsOf(const BuildingStructureModel* structure)
{
    // Just the direct children of the root are listed; a level nested in another does not appear.
    // A level "bs::L2" named First at 3.048 gives "bs::L2 First 3.048". Without a structure the
    // list is empty.
    QStringList levels;
    if (!structure)
        return levels;
    const model::IContainer* root = structure->getRootElement();
    for (int i = 0; i < root->childCount(); ++i) {
        const auto* level = dynamic_cast<const BuildingStructureElement*>(root->getChildObject(i));
        if (!level)
            continue;
        const geometry3D::Plane* plane = level->getPlane();
        // A level without a plane shows -1, which differs from the 0 of a level that was read
        // without a height.
        levels << QStringLiteral("%1 %2 %3")
                      .arg(level->getID(), level->getName())
                      .arg(plane ? plane->d : -1.0);
    }
    return levels;
}

// The global project of a test.
struct Project
{
    bimTestSupport::TestBimProject global;

    BuildingStructureProject* structures() const
    {
        return global.getDomainBuildingStructure()->getProject();
    }
    // Before the models the links point into go.
    void unlink() const
    {
        // Empties both sets for the whole project, including links made by other fixtures that
        // share it. It is therefore a step for tearing down, not for use in the middle of a test.
        structures()->getLinkSet()->clear();
        structures()->getSecondLinkSet()->clear();
    }
};

// The reader called on a section with a driver and factory of its own.
struct Context
{
    Project project;
    // Declared after the project whose address it takes, and so destroyed before it.
    DataZri driver {&project.global};
    FactoryBase factory;
    testSupport::RecordingProgress progress;

    Context()
    {
        // The mutual links and the progress have to be set before anything is read; the progress
        // records the errors that badInput() counts.
        factory.setObjectProvider(&driver);
        driver.setFactory(&factory);
        driver.setProgress(&progress);
        factory.initModel();
    }
    ~Context()
    {
        // The links point at objects of the factory's model, so they go first. The pointer is then
        // cleared so that the factory holds no stale one.
        project.unlink();
        delete factory.model;
        factory.model = nullptr;
    }
    // Reads the section of the document, which follows it with an element "after".
    bool read(const QByteArray& hRefs)
    {
        // As the element after the section, "after" shows whether the reader left the stream
        // exactly at the end of the section.
        const QByteArray xml = "<objects><topologySection version=\"1.3\">" + hRefs
            + "</topologySection><after/></objects>";
        QXmlStreamReader reader(xml);
        // The first step enters objects, the second stands on topologySection, where readSection()
        // has to start.
        reader.readNextStartElement();
        reader.readNextStartElement();
        const bool read = ZriTopologySectionReader(driver).readSection(reader);
        return read && reader.readNextStartElement() && reader.name() == QLatin1String("after");
    }
    // Null when the building structure is switched off; after several hRefs elements it is the
    // model of the last one.
    BuildingStructureModel* structure() const { return driver.buildingStructureModel(); }
};

// Imports a whole file into a project that it merely refers to, so that several imports and a
// LinkedModel can share one project. The project has to outlive it.
struct Import
{
    explicit Import(Project& globalProject)
        : project(globalProject)
    {
        // Replaces the reading of the object section for this driver, so that a file yields
        // nothing but its root containers as objects.
        driver->setSectionReader(datamodelZri::names::objectSection, readRootContainersOnly);
    }
    // The body runs before the members are destroyed, so the links are gone while the model they
    // point into still exists.
    ~Import() { project.unlink(); }

    void run(const QString& path)
    {
        driver->importFile(result, &factory, path, &progress);
        // Takes the model over from the factory; clearing the factory's pointer leaves a single
        // owner.
        model.reset(factory.model);
        factory.model = nullptr;
    }
    model::Element* object(const QString& id) const
    {
        // Null when the import left no model, so a failed import shows up as a failed check in the
        // test and not as a crash.
        return model ? model->getRepository()->getObject(id) : nullptr;
    }

    Project& project;
    basic::ErrorCode result;
    FactoryBase factory;
    testSupport::RecordingProgress progress;
    // The order counts: it needs the project reference declared above, and it is destroyed before
    // the factory and the progress that it was given for the import.
    std::unique_ptr<DataZri> driver = std::make_unique<DataZri>(&project.global);
    std::unique_ptr<domainGeometry3D::Model> model;
};

// Writes the model document with the topology of the building-structure model, as the callers
// do: automatic formatting, indentation 2.
QByteArray writeModel(Project& project, domainGeometry3D::Model* model,
    BuildingStructureModel* structure, bool visibleOnly = false)
{
    datamodelZri::ZriWriter writer(&project.global);
    datamodelZri::ExportOptions options;
    // A null structure is allowed and produces a document without a topology section.
    options.buildingStructureModel = structure;
    options.visibleOnly = visibleOnly;
    writer.setExportOptions(options);
    testSupport::RecordingProgress progress;
    return zriTestSupport::writeDocument(
        [&](QXmlStreamWriter& xml) { return writer.writeModel(model, xml, &progress); });
}

// The topology section of a document as written, or an empty text.
QByteArray topologySection(const QByteArray& document)
{
    const QByteArray end("</topologySection>");
    // Searched without the closing bracket, because the start tag carries a version attribute. The
    // leading bracket keeps the list entry that names the section from matching.
    const int from = document.indexOf("<topologySection");
    const int to = document.indexOf(end);
    // The end tag is included: with the start at 10 and the end tag, 18 characters long, at 50,
    // the length is 50 + 18 - 10 = 58. A missing end tag gives -1, which is less than any start
    // found, and so an empty text.
    return from < 0 || to < from ? QByteArray() : document.mid(from, to + end.size() - from);
}

// A model with the top-level containers "wall", "slab" and "roof", and a building structure
// of levels they are linked to: a sub-level, and a level placed by its box instead of a plane.
struct LinkedModel
{
    explicit LinkedModel(Project& globalProject)
        : project(globalProject)
        , structure(project.structures()->createModel())
    {
        // The order of creation shows in the written document: wall, slab and roof get the numbers
        // 1, 2 and 3, and the levels go on from 4.
        auto* wall = new domainGeometry3D::GeometricContainer(model->getRoot(), "wall", "Wall");
        auto* slab = new domainGeometry3D::GeometricContainer(model->getRoot(), "slab", "Slab");
        auto* roof = new domainGeometry3D::GeometricContainer(model->getRoot(), "roof", "Roof");
        BuildingStructureElement* ground = level(structure->getRootElement(), "bs::L1", "Ground");
        BuildingStructureElement* first = level(structure->getRootElement(), "bs::L2", "First");
        // A child of First rather than of the root, which shows how nesting is written: as a
        // sibling that follows its parent.
        BuildingStructureElement* gallery = level(first, "bs::L2a", "Gallery");
        BuildingStructureElement* top = level(structure->getRootElement(), "bs::L3", "Top");
        setHeight(ground, 0.0);
        setHeight(first, 3.0);
        setHeight(gallery, 4.5);
        // The box reaches from 7.25 to 9 in z; its lower side is the height expected in the
        // document.
        const geometry3D::BoundingBox box(0, 10, 0, 10, 7.25, 9);
        top->setBoundingBox(&box);
        // The first link set holds the lower level of an object, the second the upper one. In
        // both, the level comes first and the object second.
        model::ObjectToObjectSet* lower = project.structures()->getLinkSet();
        model::ObjectToObjectSet* upper = project.structures()->getSecondLinkSet();
        const QDateTime now = QDateTime::currentDateTime();
        lower->addLink(ground, wall, "test", now);
        upper->addLink(first, wall, "test", now);
        lower->addLink(gallery, slab, "test", now);
        upper->addLink(top, slab, "test", now);
        // Of two lower levels the one first by identifier is written.
        lower->addLink(first, roof, "test", now);
        // Added last, Ground can win over First only by its identifier, "bs::L1" before "bs::L2".
        // The roof is thus written with hRefL="4" and not "5".
        lower->addLink(ground, roof, "test", now);
    }
    // Runs before the model is destroyed, so that no link outlives the wall, slab or roof it
    // points to.
    ~LinkedModel() { project.unlink(); }

    BuildingStructureElement* level(
        BuildingStructureElement* parent, const QString& id, const QString& name) const
    {
        return project.structures()->createElement(
            domainBuildingStructure::typeBsLevel, parent, id, name);
    }
    static void setHeight(BuildingStructureElement* level, double height)
    {
        // A horizontal plane with its normal upwards, so its distance is the height. The reader
        // makes planes of the same form.
        const geometry3D::Plane plane(geometry3D::Point(0, 0, 1), height);
        level->setPlane(&plane);
    }

    Project& project;
    std::unique_ptr<domainGeometry3D::Model> model
        = std::make_unique<domainGeometry3D::Model>("model-1");
    BuildingStructureModel* structure;
};

model::Element* levelOf(const BuildingStructureModel* structure, const QString& id)
{
    // Takes the full identifier with its "bs::" prefix and needs a structure that is not null.
    return structure->getRepository()->getObject(id);
}

} // namespace

class TestZriTopologySection : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void levelsAndRelationsOfADocument_data()
    {
        QTest::addColumn<QString>("idNamespace");
        QTest::newRow("plain identifiers") << QString();
        // Objects then carry the namespace; their relations must still find them.
        QTest::newRow("import namespace") << QStringLiteral("ns");
    }

    void levelsAndRelationsOfADocument()
    {
        QFETCH(QString, idNamespace);
        Project project;
        Import import(project);
        import.factory.options.nameSpace = idNamespace;
        import.run(testSupport::dataPath("formats/zrixml/topology-levels.zrixml"));
        QCOMPARE(import.result.code, 1);

        BuildingStructureModel* structure = import.driver->buildingStructureModel();
        QVERIFY(structure);
        QCOMPARE(structure->getName(), QStringLiteral("BS Model [topology-levels]"));
        QCOMPARE(structure->getMetaData().getSourceApp(), QStringLiteral("CAD"));
        // Feet in metres; a level without a name is named after its height; a key that carries
        // the level prefix already does not get a second one.
        const QString unnamed
            = QStringLiteral("HRef (z = %1 m)").arg(QLocale().toString(6.096, 'g', 3));
        // The made-up name has three significant digits while the plane keeps the full value:
        // 6.096 appears as 6.1 in the name, with the decimal sign of the locale.
        QCOMPARE(levelsOf(structure),
            QStringList({"bs::L1 Ground 0", "bs::L2 First 3.048", "bs::L3 " + unnamed + " 6.096"}));
        QCOMPARE(levelOf(structure, "bs::L2")->getName(), QStringLiteral("First"));

        // The namespace applies to the objects alone; the levels are "bs::L1" to "bs::L3" in both
        // rows.
        model::Element* wall = import.object(datamodelZri::qualifyId("wall", idNamespace));
        model::Element* slab = import.object(datamodelZri::qualifyId("slab", idNamespace));
        QVERIFY(wall);
        QVERIFY(slab);
        BuildingStructureProject* structures = import.project.structures();
        QVERIFY(structures->getLinkSet()->hasLink(levelOf(structure, "bs::L1"), wall));
        QVERIFY(structures->getSecondLinkSet()->hasLink(levelOf(structure, "bs::L3"), wall));
        // The second relation of the slab replaced its first.
        QVERIFY(structures->getLinkSet()->hasLink(levelOf(structure, "bs::L1"), slab));
        // The replaced relation must not survive beside the new one, or the slab would have two
        // lower levels.
        QVERIFY(!structures->getLinkSet()->hasLink(levelOf(structure, "bs::L2"), slab));
        QVERIFY(structures->getSecondLinkSet()->hasLink(levelOf(structure, "bs::L2"), slab));
        // There is one entry per object, not per link: wall and slab have four links between them,
        // but both this count and the message say 2.
        QCOMPARE(import.driver->levelLinks().size(), 2);
        QVERIFY(import.progress.messages.contains("2 Objects linked."));
        QVERIFY(import.progress.messages.contains(
            "[topology-levels.zrixml] Reading 'topologySection' ..."));
    }

    void writesLevelsAndTheirObjects()
    {
        Project project;
        LinkedModel source(project);
        // A level without plane or box has no height.
        source.level(source.structure->getRootElement(), "bs::L4", "Bare");
        const QByteArray document = writeModel(project, source.model.get(), source.structure);
        // Levels depth first, all as siblings; then the objects by identifier: roof (3), slab
        // (2) and wall (1), each with its levels.
        const QByteArray written = "<topologySection version=\"1.3\">\n"
                                   "    <hRefs unit=\"m\">\n"
                                   "      <hRef ID=\"4\" name=\"Ground\" z=\"0\"/>\n"
                                   "      <hRef ID=\"5\" name=\"First\" z=\"3\"/>\n"
                                   "      <hRef ID=\"6\" name=\"Gallery\" z=\"4.5\"/>\n"
                                   "      <hRef ID=\"7\" name=\"Top\" z=\"7.25\"/>\n"
                                   "      <hRef ID=\"8\" name=\"Bare\"/>\n"
                                   "      <hRefRel refID=\"3\" hRefL=\"4\"/>\n"
                                   "      <hRefRel refID=\"2\" hRefL=\"6\" hRefU=\"7\"/>\n"
                                   "      <hRefRel refID=\"1\" hRefL=\"4\" hRefU=\"5\"/>\n"
                                   "    </hRefs>\n"
                                   "  </topologySection>";
        // The roof has no upper level, so hRefU is left out instead of being written empty. In the
        // same way Bare has no z.
        QCOMPARE(topologySection(document), written);
        // The numbers in the section are keys of the identifier table: refID="1" means the object
        // "wall".
        QVERIFY(document.contains("<ID k=\"1\" v=\"wall\"/>"));
        QVERIFY(document.contains("<section name=\"topologySection\"/>"));
        // Objects without an item in the scene are not shown: a visible-only export relates
        // none of them.
        const QByteArray visible = writeModel(project, source.model.get(), source.structure, true);
        // The blank after the name matters, since "<hRef" alone would also match hRefs and
        // hRefRel. The levels are still written; just the relations are dropped.
        QVERIFY(topologySection(visible).contains("<hRef "));
        QVERIFY(!topologySection(visible).contains("<hRefRel "));
        // Without a building-structure model there is no section.
        QVERIFY(topologySection(writeModel(project, source.model.get(), nullptr)).isEmpty());
    }

    void writtenSectionReadsBackTheSame_data()
    {
        QTest::addColumn<QString>("idNamespace");
        QTest::newRow("plain identifiers") << QString();
        // Neither the objects' namespace nor the levels' prefix grows from round to round.
        QTest::newRow("import namespace") << QStringLiteral("ns");
    }

    void writtenSectionReadsBackTheSame()
    {
        QFETCH(QString, idNamespace);
        // One project serves all three rounds: the first document comes from the hand-made model,
        // the second from the import of the first, and the third from the import of the second.
        Project project;
        LinkedModel source(project);
        testSupport::TempFolder folder;
        const QByteArray first = writeModel(project, source.model.get(), source.structure);
        Import once(project);
        // The namespace has to be set before run(), as the identifiers are formed during the
        // import.
        once.factory.options.nameSpace = idNamespace;
        once.run(folder.writeFile("once.zrixml", first));
        QCOMPARE(once.result.code, 1);
        const QByteArray second
            = writeModel(project, once.model.get(), once.driver->buildingStructureModel());
        Import twice(project);
        twice.factory.options.nameSpace = idNamespace;
        twice.run(folder.writeFile("twice.zrixml", second));
        QCOMPARE(twice.result.code, 1);
        const QByteArray third
            = writeModel(project, twice.model.get(), twice.driver->buildingStructureModel());

        // Guards the comparison that follows, which two sections without relations would pass as
        // well.
        QVERIFY(topologySection(second).contains("<hRefRel "));
        QCOMPARE(topologySection(third), topologySection(second));
        // With a namespace the first import changes the identifiers of the objects, so the
        // hand-made original is compared only in the plain row. From the second document on, the
        // text has to be stable in both rows.
        if (idNamespace.isEmpty())
            QCOMPARE(topologySection(second), topologySection(first));
        BuildingStructureModel* structure = twice.driver->buildingStructureModel();
        // Gallery was below First in the source and is now directly below the root, because the
        // section lists levels as siblings. Top got its height from a box and now has a plane at
        // 7.25.
        QCOMPARE(levelsOf(structure),
            QStringList(
                {"bs::L1 Ground 0", "bs::L2 First 3", "bs::L2a Gallery 4.5", "bs::L3 Top 7.25"}));
        model::Element* wall = twice.object(datamodelZri::qualifyId("wall", idNamespace));
        QVERIFY(wall);
        QVERIFY(project.structures()->getLinkSet()->hasLink(levelOf(structure, "bs::L1"), wall));
        QVERIFY(
            project.structures()->getSecondLinkSet()->hasLink(levelOf(structure, "bs::L2"), wall));
    }

    void heightsInTheSectionsUnit_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("z");
        QTest::addColumn<double>("height");
        // The unit is matched regardless of case: 10 ft are 10 * 0.3048 = 3.048 m, 100 in are 2.54
        // m, and 2500 mm are 2.5 m.
        QTest::newRow("foot in any case") << "Foot"
                                          << "10" << 3.048;
        QTest::newRow("inch") << "INCH"
                              << "100" << 2.54;
        QTest::newRow("millimetre") << "mm"
                                    << "2500" << 2.5;
        QTest::newRow("metre") << "m"
                               << "2.5" << 2.5;
        // An empty unit, an unknown one and one that measures no length all leave the number as it
        // is, as if it were in metres.
        QTest::newRow("empty unit") << ""
                                    << "2.5" << 2.5;
        QTest::newRow("unknown unit") << "furlongs"
                                      << "2.5" << 2.5;
        QTest::newRow("no length unit") << "kg"
                                        << "2.5" << 2.5;
    }

    void heightsInTheSectionsUnit()
    {
        QFETCH(QString, unit);
        QFETCH(QString, z);
        QFETCH(double, height);
        Context context;
        QVERIFY(context.read(
            QStringLiteral("<hRefs unit=\"%1\"><hRef ID=\"A\" name=\"A\" z=\"%2\"/></hRefs>")
                .arg(unit, z)
                .toUtf8()));
        const auto* level
            = dynamic_cast<BuildingStructureElement*>(levelOf(context.structure(), "bs::A"));
        QVERIFY(level);
        QVERIFY(level->getPlane());
        // QCOMPARE compares doubles with a small relative tolerance, so rounding in the conversion
        // does not matter.
        QCOMPARE(level->getPlane()->d, height);
        QCOMPARE(level->getPlane()->normal, geometry3D::Point(0, 0, 1));
        QCOMPARE(level->getBsType(), int(domainBuildingStructure::typeBsLevel));
    }

    void badInput_data()
    {
        QTest::addColumn<QByteArray>("hRefs");
        QTest::addColumn<QStringList>("levels");
        // The link counts concern the object "obj", which badInput() creates for every row.
        QTest::addColumn<int>("lowerLinks");
        QTest::addColumn<int>("upperLinks");
        QTest::addColumn<int>("errors");
        // Counts the levels left out for their height. In the row on heights these are B, C, D and
        // E, while F at -1e10 is kept. The relation of that row therefore loses its lower level E
        // and keeps its upper level F.
        QTest::addColumn<int>("beyondSite");
        // The level is left out and reported as an error, and reading goes on with B.
        QTest::newRow("level without identifier")
            << QByteArray("<hRef name=\"A\" z=\"1\"/><hRef ID=\"B\" name=\"B\" z=\"2\"/>")
            << QStringList({"bs::B B 2"}) << 0 << 0 << 1 << 0;
        // A malformed height reads as 0; one that is no number or lies beyond any real site
        // leaves its level out and is counted.
        QTest::newRow("heights that are no numbers or beyond any site")
            << QByteArray("<hRef ID=\"A\" name=\"A\" z=\"abc\"/><hRef ID=\"B\" name=\"B\" "
                          "z=\"nan\"/><hRef ID=\"C\" name=\"C\" z=\"1e999\"/>"
                          "<hRef ID=\"D\" name=\"D\" z=\"-inf\"/>"
                          "<hRef ID=\"E\" name=\"E\" z=\"1e300\"/>"
                          "<hRef ID=\"F\" name=\"F\" z=\"-1e10\"/>"
                          "<hRefRel refID=\"obj\" hRefL=\"E\" hRefU=\"F\"/>")
            << QStringList({"bs::A A 0", "bs::F F -1e+10"}) << 0 << 1 << 0 << 4;
        // The writer omits z for a level without a height, so such a level comes back at height 0.
        QTest::newRow("level without height") << QByteArray("<hRef ID=\"A\" name=\"A\"/>")
                                              << QStringList({"bs::A A 0"}) << 0 << 0 << 0 << 0;
        // Each end of a relation counts by itself: the unknown X is dropped without an error,
        // while the upper level A is still linked.
        QTest::newRow("relation to an unknown level")
            << QByteArray("<hRef ID=\"A\" name=\"A\"/><hRefRel refID=\"obj\" hRefL=\"X\" "
                          "hRefU=\"A\"/>")
            << QStringList({"bs::A A 0"}) << 0 << 1 << 0 << 0;
        // Unresolved objects are not reported either; the level itself is unaffected.
        QTest::newRow("relation to an unknown object")
            << QByteArray("<hRef ID=\"A\" name=\"A\"/><hRefRel refID=\"ghost\" hRefL=\"A\"/>")
            << QStringList({"bs::A A 0"}) << 0 << 0 << 0 << 0;
        QTest::newRow("relation without object")
            << QByteArray("<hRef ID=\"A\" name=\"A\"/><hRefRel hRefL=\"A\" hRefU=\"A\"/>")
            << QStringList({"bs::A A 0"}) << 0 << 0 << 0 << 0;
        // Unknown elements are skipped inside a level, between the entries and inside a relation,
        // without disturbing their neighbours: the relation after them still links.
        QTest::newRow("unknown elements")
            << QByteArray("<hRef ID=\"A\" name=\"A\"><x><y/></x></hRef><plane/>"
                          "<hRefRel refID=\"obj\" hRefL=\"A\"><z/></hRefRel>")
            << QStringList({"bs::A A 0"}) << 1 << 0 << 0 << 0;
    }

    void badInput()
    {
        QFETCH(QByteArray, hRefs);
        QFETCH(QStringList, levels);
        QFETCH(int, lowerLinks);
        QFETCH(int, upperLinks);
        QFETCH(int, errors);
        QFETCH(int, beyondSite);
        Context context;
        // The object has to exist before finishModel(), when the relations are expected to have
        // found their objects.
        domainGeometry3D::GeometricContainer* object
            = context.factory.createContainer(nullptr, "obj", "Object", false, {});
        QVERIFY(context.read("<hRefs unit=\"m\">" + hRefs + "</hRefs>"));
        QCOMPARE(levelsOf(context.structure()), levels);
        // The links are counted after this call and not right after reading, since the section
        // itself may stand apart from the objects it refers to.
        context.factory.finishModel();
        BuildingStructureProject* structures = context.project.structures();
        QCOMPARE(structures->getLinkSet()->countLinkingObjects(object), lowerLinks);
        QCOMPARE(structures->getSecondLinkSet()->countLinkingObjects(object), upperLinks);
        QCOMPARE(context.progress.errors.size(), errors);
        QCOMPARE(context.driver.beyondSiteCount(), beyondSite);
    }

    void brokenSectionStopsTheStream()
    {
        Context context;
        // The text ends inside an open hRef, so the stream fails after the attributes of the level
        // have been read.
        QXmlStreamReader reader(
            QByteArray("<objects><topologySection><hRefs unit=\"m\"><hRef ID=\"A\" z=\"1\">"));
        reader.readNextStartElement();
        reader.readNextStartElement();
        QVERIFY(!ZriTopologySectionReader(context.driver).readSection(reader));
        QVERIFY(reader.hasError());
        // What was read stays in the project; the driver hands the model on to nobody.
        QCOMPARE(levelsOf(context.structure()).size(), 1);
    }

    void withoutBuildingStructureTheSectionIsReadOver()
    {
        Context context;
        context.factory.options.createBuildingStructure = false;
        // Taken beforehand, so that the comparison at the end shows that not even an empty model
        // was added.
        const int models = context.project.structures()->getModels().size();
        // The section must still be consumed up to its end, as read() is true only if the element
        // after it comes next.
        QVERIFY(context.read("<hRefs unit=\"m\"><hRef ID=\"A\" z=\"1\"/>"
                             "<hRefRel refID=\"obj\" hRefL=\"A\"/></hRefs>"));
        QVERIFY(!context.structure());
        QVERIFY(context.driver.levelLinks().isEmpty());
        QCOMPARE(context.project.structures()->getModels().size(), models);
    }

    void everyHrefsMakesAModel()
    {
        Context context;
        QVERIFY(context.read("<hRefs unit=\"m\"><hRef ID=\"A\" z=\"1\"/></hRefs>"
                             "<hRefs unit=\"mm\"><hRef ID=\"B\" z=\"1000\"/></hRefs>"));
        // The structure is that of the second hRefs, so A is not in it. Each element has its own
        // unit: 1000 mm become 1 m, which also gives the nameless level its name.
        QCOMPARE(levelsOf(context.structure()), QStringList({"bs::B HRef (z = 1 m) 1"}));
        // Another element than the section leaves the stream where it stands.
        QXmlStreamReader reader(QByteArray("<objects/>"));
        reader.readNextStartElement();
        // A section of another kind counts as success, not as an error, and nothing of it is
        // consumed.
        QVERIFY(ZriTopologySectionReader(context.driver).readSection(reader));
        QCOMPARE(reader.name(), QLatin1String("objects"));
        QVERIFY(reader.isStartElement());
    }

    void levelKeysCarryThePrefixOnce_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("levelKey");
        QTest::newRow("plain") << "L1"
                               << "L1";
        QTest::newRow("prefixed") << "bs::L1"
                                  << "L1";
        // The prefix is taken off repeatedly, so a key that was prefixed in several rounds comes
        // down to the same level.
        QTest::newRow("prefixed twice") << "bs::bs::L1"
                                        << "L1";
        // Just the prefix of the levels is removed; another namespace belongs to the key.
        QTest::newRow("other namespace") << "ns::L1"
                                         << "ns::L1";
        QTest::newRow("empty") << ""
                               << "";
    }

    void levelKeysCarryThePrefixOnce()
    {
        QFETCH(QString, key);
        QFETCH(QString, levelKey);
        QCOMPARE(ZriTopologySectionReader::levelKey(key), levelKey);
        // The identifier is built from the stripped key, so applying levelId() to its own result
        // changes nothing: "bs::L1" stays "bs::L1". An empty key gives "bs::" alone.
        QCOMPARE(ZriTopologySectionReader::levelId(key), "bs::" + levelKey);
    }
};

VELMAR_TEST(TestZriTopologySection)

#include "tst_zritopologysection.moc"
