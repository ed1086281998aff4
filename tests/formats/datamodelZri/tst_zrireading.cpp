/*
 * Feeds small documents, mostly written as raw strings, to the DataZri driver and checks the
 * result code, the model that is handed on and the objects found in it by identifier. In most
 * tests an Import holds the driver, the factory, the recorded progress and a temporary folder;
 * options are set on its factory, run() does the import, and the checks follow while the Import
 * still lives. Two tests skip the document and drive the factory by hand. Tests with a _data
 * partner run once per row, and the singletons are reset before each run so that no test sees what
 * another left behind.
 */
#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>
#include <domainGeometry3D/surface.h>

#include <domainBim/domaingeometry.h>

#include <model/bookmark.h>
#include <model/element.h>
#include <model/filter.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include "../../bim/testbimproject.h"

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelZri::DataZri;
using datamodelZri::FactoryBase;

namespace {

// One import of a document through the driver, with or without a global project.
struct Import
{
    // The project is passed on to the driver and not kept here. A test that gives one must declare
    // it before the Import, so that it is destroyed after it.
    explicit Import(domainBim::BimProject* project = nullptr)
        : driver(project)
    {
    }
    // The body runs before any member is destroyed, so driver and factory both still exist while
    // the model is deleted. It also runs when a failed check leaves a test early. Pointers taken
    // from the factory or the model must not be used after the Import is gone.
    ~Import() { factory.deleteModel(); }

    // Writes the document to a file, since the driver reads from a path, and imports that. Options
    // have to be set on the factory before this call. The name matters where a test compares
    // progress messages, because they carry the file name, as in "[m.zrixml]".
    void run(const QByteArray& document, const QString& name = QStringLiteral("m.zrixml"))
    {
        driver.importFile(result, &factory, folder.writeFile(name, document), &progress);
        // Taken over after the import, because a failed one leaves the factory without a model; a
        // null here is how the tests recognise that.
        model = factory.model;
    }

    testSupport::TempFolder folder;
    basic::ErrorCode result;
    FactoryBase factory;
    testSupport::RecordingProgress progress;
    // Declared after the factory and therefore destroyed before it.
    DataZri driver;
    // Borrowed from the factory, which deletes it. Null before run() and after an import that
    // hands on no model.
    domainGeometry3D::Model* model = nullptr;
};

// A document with every kind of section and element the reader builds something from.
QByteArray richDocument()
{
    // The references have to stay consistent when this is edited: matID and refID name an ID of
    // another element, and the data elements at the end name the objects declared above them. No
    // '>' may appear in text or attribute values, because the cut test takes each one as the end
    // of a tag.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<objects projectID="P" createdBy="ann" sourceApp="CAD" created="2011-11-21T11:50:51" zriversion="1.4">
  <content version="1.2"><section name="objectSection"/></content>
  <IDMapping><ID k="1" v="mat"/><ID k="2" v="site"/><ID k="3" v="wall"/><ID k="4" v="hole"/></IDMapping>
  <objectSection unit="mm" version="1.4">
    <materialSection version="1.4">
      <material ID="1" name="Red"><diff r="255" g="0" b="0" a="1"/><trans v="0.25"/><shin v="0.5"/></material>
    </materialSection>
    <rootContainer ID="2" name="Site" mRot="0 -1 0 1 0 0 0 0 1" vTrans="1000 0 0">
      <container ID="c" name="Composite" composite="true" refID="ref"/>
      <container ID="box" name="Box">
        <object3D ID="3" matID="1" name="Wall"/>
        <object3D ID="4" matID="1" name="Hole" negative="true" refID="3"/>
        <objectLines ID="lines" matID="1" name="Lines"/>
        <objectText ID="text" matID="1" name="Text"/>
        <objectPoint ID="point" matID="1" name="Point" x="1" y="2" z="3"/>
        <genericObject ID="generic" name="Generic"/>
      </container>
      <objectProxy ID="proxy" name="Proxy" refID="3"><object3D ID="inproxy" name="In proxy"/></objectProxy>
    </rootContainer>
    <propertySection version="1.3"/>
  </objectSection>
  <extendedObjectSection version="1.5"><object3D ID="ref" matID="1" name="Ref"/></extendedObjectSection>
  <objectDataSection version="1.4">
    <data3D refID="3"><p nr="0" x="0" y="0" z="0"/><p nr="1" x="1000" y="0" z="0"/><p nr="2" x="0" y="1000" z="0"/>
      <face shape="Planar"><t p1="0" p2="1" p3="2"><tex coords="0 0 1 0 0 1"/></t></face>
      <optOBB ref="1 1 0" vx="1 0 0" vy="0 1 0" vz="0 0 1"/></data3D>
    <data3D refID="4"><p nr="0" x="0" y="0" z="0"/><p nr="1" x="10" y="0" z="0"/><p nr="2" x="0" y="10" z="0"/>
      <face shape="Planar"><pl type="Polygon" length="3" points="0 1 2"/></face></data3D>
    <data3D refID="ref"><p nr="0" x="0" y="0" z="0"/><p nr="1" x="1" y="0" z="0"/><p nr="2" x="0" y="1" z="0"/><t p1="0" p2="1" p3="2"/></data3D>
    <dataLines refID="lines"><p nr="0" x="0" y="0" z="0"/><p nr="1" x="1" y="1" z="1"/><l p1="0" p2="1"/></dataLines>
    <dataText refID="text"><dataTextItem c="A" h="1" r="0.5" x="1" y="2" z="3"/></dataText>
    <dataContainer refID="box"><optOBBxy ref="1 1" vx="1 0" vy="0 1" h="2"/></dataContainer>
  </objectDataSection>
</objects>
)";
}

} // namespace

// Reading native model documents: cut documents, placements of points and composites,
// deleted and empty objects, import rules, deep nesting and set members.
class TestZriReading : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void documentCutAtAnyElementBoundaryHandsOnNoModel()
    {
        // Works by cutting the text after each '>' in turn and importing what is left of it.
        const QByteArray document = richDocument();
        {
            // The uncut document has to succeed first; otherwise the failures below would prove
            // nothing about the cuts. The inner block deletes this model before the loop starts.
            Import whole;
            whole.run(document);
            QCOMPARE(whole.result.code, 1);
            QVERIFY(whole.model);
        }
        int cuts = 0;
        // Stops short of the last '>', which ends the root element: a cut there would give the
        // complete document again. The first cut ends the XML declaration and leaves a file
        // without a root element.
        for (int at = document.indexOf('>'); at >= 0 && at < document.lastIndexOf('>');
             at = document.indexOf('>', at + 1)) {
            Import import;
            import.run(document.left(at + 1));
            // The position is passed as the message, so that a failure tells at which cut the
            // reader accepted an incomplete document.
            QVERIFY2(import.result.code < 1, qPrintable(QString::number(at)));
            QVERIFY2(!import.model, qPrintable(QString::number(at)));
            ++cuts;
        }
        // Fails if the loop body never ran, for instance because the document came out empty.
        QVERIFY(cuts > 0);
    }

    void importedByComesFromTheOptions()
    {
        // The two names are kept apart: "carla" from the options is the one who imports, "ann"
        // from createdBy the one who exported. The document is a lone root element without
        // sections, and that is enough for a successful import with a model.
        Import import;
        import.factory.options.importedBy = QStringLiteral("carla");
        import.run(R"(<objects projectID="P" createdBy="ann"/>)");
        QCOMPARE(import.result.code, 1);
        QCOMPARE(import.model->getMetaData().getImportedBy(), QStringLiteral("carla"));
        QCOMPARE(import.model->getMetaData().getExportCreatedBy(), QStringLiteral("ann"));
    }

    // Each element's points go through the placement of the root container it was declared in,
    // whatever order the data elements come in; reference elements belong to none.
    void pointsTakeThePlacementOfTheirRootContainer_data()
    {
        QTest::addColumn<QByteArray>("unit");
        QTest::addColumn<QByteArray>("rootRotation");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<QString>("expected");
        // Used by the rows that leave the root container unrotated.
        const QByteArray identity = "1 0 0 0 1 0 0 0 1";
        // The root r1 shifts by (10 0 0), so p1 goes from (1 2 3) to (11 2 3). The root r2 has no
        // placement, so b and p2 keep their values, and so does ref, which stands outside both
        // roots.
        QTest::newRow("metres") << QByteArray("m") << identity << 0.0
                                << "p1(11 2 3) a(11 0 0) b(1 0 0) c(11 1 0) ref(1 0 0) p2(1 2 3)";
        // The unit applies to the translation as well as to the points: 1 mm plus 10 mm gives
        // 0.011 m. If the shift were left in file units, p1 would start with 10.001.
        QTest::newRow("millimetres") << QByteArray("mm") << identity << 0.0
                                     << "p1(0.011 0.002 0.003) a(0.011 0 0) b(0.001 0 0) "
                                        "c(0.011 0.001 0) ref(0.001 0 0) p2(0.001 0.002 0.003)";
        // The rows of "mRot" turn (x, y, z) into (-y, x, z) before the translation.
        QTest::newRow("root rotation") << QByteArray("m") << QByteArray("0 -1 0 1 0 0 0 0 1") << 0.0
                                       << "p1(8 1 3) a(10 1 0) b(1 0 0) c(9 1 0) ref(1 0 0) "
                                          "p2(1 2 3)";
        // The options' offset (1 0 0) and quarter turn about the origin come last.
        QTest::newRow("import placement") << QByteArray("m") << identity << 90.0
                                          << "p1(-2 10 3) a(0 10 0) b(0 0 0) c(-1 10 0) "
                                             "ref(0 0 0) p2(-2 0 3)";
    }

    void pointsTakeThePlacementOfTheirRootContainer()
    {
        QFETCH(QByteArray, unit);
        // For the rotated row, p1 (1 2 3) turns into (-2 1 3) and the shift by 10 makes it (8 1
        // 3). Shifting before turning would give (-2 11 3) instead, so the row also fixes the
        // order of the two steps.
        QFETCH(QByteArray, rootRotation);
        QFETCH(double, rotation);
        QFETCH(QString, expected);
        Import import;
        // The offset is taken off before the turn: p1 stands at (11 2 3) after its root's shift,
        // becomes (10 2 3) and then (-2 10 3). This placement covers the whole import, so ref is
        // moved too, from (1 0 0) to (0 0 0).
        if (rotation != 0.0) {
            import.factory.options.offset = geometry3D::Point(1, 0, 0);
            import.factory.options.setRotationAngle(rotation);
        }
        // Shared by a, b and ref; c lists its corners in another order, so its first vertex is (1
        // 1 0) and it can be told from a. The data comes as a, b, c, ref, which goes from r1 to r2
        // and back to r1. A reader that kept using the root of the previous data element would
        // misplace one of them.
        const QByteArray triangle = R"(<p x="1" y="0" z="0"/><p x="2" y="0" z="0"/>)"
                                    R"(<p x="1" y="1" z="0"/><t p1="0" p2="1" p3="2"/>)";
        import.run(R"(<objects projectID="P"><objectSection unit=")" + unit
            + R"(">)"
              R"(<rootContainer ID="r1" name="R1" vTrans="10 0 0" mRot=")"
            + rootRotation
            + R"(">)"
              R"(<objectPoint ID="p1" name="P1" x="1" y="2" z="3"/>)"
              R"(<object3D ID="a" name="A"/><object3D ID="c" name="C"/></rootContainer>)"
              R"(<rootContainer ID="r2" name="R2"><container ID="k" name="K" composite="true")"
              R"( refID="ref"/><object3D ID="b" name="B"/>)"
              R"(<objectPoint ID="p2" name="P2" x="1" y="2" z="3"/></rootContainer>)"
              R"(</objectSection><extendedObjectSection><object3D ID="ref" name="Ref"/>)"
              R"(</extendedObjectSection><objectDataSection>)"
              R"(<data3D refID="a">)"
            + triangle + R"(</data3D><data3D refID="b">)" + triangle
            + R"(</data3D><data3D refID="c"><p x="1" y="1" z="0"/><p x="2" y="0" z="0"/>)"
              R"(<p x="1" y="0" z="0"/><t p1="0" p2="1" p3="2"/></data3D>)"
              R"(<data3D refID="ref">)"
            + triangle + "</data3D></objectDataSection></objects>");
        QCOMPARE(import.result.code, 1);
        const auto text = [](const geometry3D::Point* p) {
            // A quarter turn leaves residues around 1e-16 where 0 is meant, and these could print
            // as such or as "-0". Values below 1e-9 are therefore written as 0, while six digits
            // still show 0.001 in full.
            const auto number = [](double value) {
                return QString::number(std::abs(value) < 1e-9 ? 0.0 : value, 'g', 6);
            };
            return p ? number(p->x) + ' ' + number(p->y) + ' ' + number(p->z) : QString();
        };
        QStringList found;
        // The order must match the order in the expected strings, because the joined text is
        // compared as a whole.
        for (const char* id : {"p1", "a", "b", "c", "ref", "p2"}) {
            auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(
                import.factory.getObject(QString::fromLatin1(id)));
            // Returns from the test before a missing or empty element is used by the next
            // statement.
            QVERIFY2(element && element->getVertexCount() > 0, id);
            found << QString::fromLatin1(id) + '(' + text(element->getVertex(0)) + ')';
        }
        QCOMPARE(found.join(' '), expected);
    }

    // A composite that bears the identifier of its root container replaces nothing: the root
    // keeps its placement.
    void compositeNamedLikeItsRootKeepsThePlacement()
    {
        Import import;
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R")"
            R"( vTrans="10 0 0"><container ID="r" name="C" composite="true"/>)"
            R"(<objectPoint ID="p" name="P" x="1" y="2" z="3"/><object3D ID="a" name="A"/>)"
            R"(</rootContainer></objectSection><objectDataSection><data3D refID="a">)"
            R"(<p x="1" y="0" z="0"/><p x="2" y="0" z="0"/><p x="1" y="1" z="0"/>)"
            R"(<t p1="0" p2="1" p3="2"/></data3D></objectDataSection></objects>)");
        QCOMPARE(import.result.code, 1);
        // Covers both ways in which coordinates arrive: p has them in its own element, a gets them
        // from the data section. Each starts at x = 1 and has to end at 1 + 10 = 11.
        for (const char* id : {"p", "a"}) {
            auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(
                import.factory.getObject(QString::fromLatin1(id)));
            QVERIFY2(element && element->getVertexCount() > 0, id);
            QCOMPARE(element->getVertex(0)->x, 11.0);
        }
    }

    // The driver's tables are keyed by address; an object the factory deletes must leave them,
    // or an object made later at the same address is placed by a foreign root container.
    void deletedObjectsLeaveTheDriversTables()
    {
        // Done by hand instead of through a document, so that the test can fill the driver's
        // tables itself and ask for single entries.
        DataZri driver(nullptr);
        FactoryBase factory;
        // The link is needed in both directions: the driver has to be the factory's object
        // provider to learn of objects that go away.
        factory.setObjectProvider(&driver);
        driver.setFactory(&factory);
        factory.initModel();
        domainGeometry3D::GeometricContainer* root
            = factory.createContainer(nullptr, "r", "R", false, {});
        domainGeometry3D::GeometricContainer* box
            = factory.createContainer(root, "b", "B", false, {});
        geometry3D::STR moved;
        moved.reset();
        moved.translation = geometry3D::Point(100, 0, 0);
        driver.setRootTransformation(root, moved);
        model::IObject* taken = factory.createObject3D(box, "x", "X", false, {});
        // Enters the surface in the table that leads from an object to its root, so there is
        // something to be removed.
        driver.setRootContainer(taken, root);
        // A composite with the identifier takes the surface's place and deletes it.
        factory.createContainer(box, "x", "X", true, {});
        // The pointer no longer leads to a living object; it serves as a lookup key here and must
        // not be dereferenced.
        QVERIFY(!driver.rootContainer(taken));
        // The import rules forget what they remove, root containers too.
        factory.forgetObject(root);
        // With its entry gone, the root is answered with a placement that does not shift: x is 0
        // and no longer 100.
        QVERIFY(driver.getRootTransformation(root).translation.x == 0.0);
        // Takes the driver out before the model is deleted, so this last deletion does not go
        // through it.
        factory.setObjectProvider(nullptr);
        factory.deleteModel();
    }

    // An empty container goes; a later container read under its identifier stays registered
    // under its numbered one.
    void removedEmptyContainerLeavesItsNamesakeRegistered()
    {
        FactoryBase factory;
        // Has to be set before finishModel(), which is where the empty containers are taken out.
        factory.options.removeEmptyContainers = true;
        factory.initModel();
        domainGeometry3D::GeometricContainer* root
            = factory.createContainer(nullptr, "r", "R", false, {});
        factory.createContainer(root, "c", "Empty", false, {});
        // The identifier "c" is in use, so this container is registered as "c:2".
        domainGeometry3D::GeometricContainer* kept
            = factory.createContainer(root, "c", "Kept", false, {});
        // Gives the second container a child; without it, it would count as empty and go as well.
        factory.createProxy(kept, "p", "P", "r");
        QCOMPARE(kept->getID(), QStringLiteral("c:2"));
        // Stored under the identifier, so that the later check can tell whether removing "c" also
        // took away properties of "c:2".
        QVERIFY(factory.model->setObjectPropertyValue(
            "c:2", "Kind", model::DataTypeString, 1, QStringLiteral("kept"), true, false));
        factory.finishModel();
        QVERIFY(factory.model->getRepository()->getProperty("c:2", "Kind", model::DataTypeString));
        QCOMPARE(root->childCount(), 1);
        // Repository and factory are asked separately, because an object could vanish from one and
        // stay in the other.
        QCOMPARE(factory.model->getRepository()->getObject("c:2"), kept);
        QCOMPARE(factory.getObject("c:2"), kept);
        // The identifier that became free is not passed on to the remaining container.
        QVERIFY(!factory.getObject("c"));
        factory.deleteModel();
    }

    // A composite whose geometry is its own element holds something: removing empty containers
    // keeps it, with its geometry.
    void compositeWithOwnGeometryIsNotEmpty()
    {
        // The composite c has no children in the file, just a refID to g, which is declared in a
        // later section. The container e has neither.
        Import import;
        import.factory.options.removeEmptyContainers = true;
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
            R"(<container ID="c" name="C" composite="true" refID="g"/><container ID="e")"
            R"( name="E"/></rootContainer></objectSection><extendedObjectSection>)"
            R"(<object3D ID="g" name="G"/></extendedObjectSection><objectDataSection>)"
            R"(<data3D refID="g"><p x="0" y="0" z="0"/><p x="1" y="0" z="0"/>)"
            R"(<p x="0" y="1" z="0"/><t p1="0" p2="1" p3="2"/></data3D>)"
            R"(</objectDataSection></objects>)");
        QCOMPARE(import.result.code, 1);
        // Shows that the removal did take place; without this, c could survive because nothing was
        // removed at all.
        QVERIFY(!import.factory.getObject("e"));
        auto* composite
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(import.factory.getObject("c"));
        QVERIFY(composite);
        QVERIFY(composite->getReference());
        QCOMPARE(composite->getReference()->getID(), QStringLiteral("g"));
    }

    // Whatever section stands last, written without any white space, the model is finished
    // at the end tag of the document: the surface that got no mesh becomes a generic element.
    void modelIsFinishedAfterTheLastSection_data()
    {
        QTest::addColumn<QByteArray>("sections");
        // Without further sections the end tag of the document follows the object section
        // directly.
        QTest::newRow("object section") << QByteArray();
        QTest::newRow("alignment data last")
            << QByteArray(R"(<objectDataSection><dataAlignment refID="al"><p nr="0" x="0" y="0")"
                          R"( z="0"/><p nr="1" x="10" y="0" z="0"/><pl count="2">0 1</pl>)"
                          R"(<seg type="line" start="0" end="1" len="10"/></dataAlignment>)"
                          R"(</objectDataSection>)");
        QTest::newRow("extended object section")
            << QByteArray(R"(<extendedObjectSection><objectLines ID="l" name="L"/>)"
                          R"(</extendedObjectSection>)");
        QTest::newRow("topology section")
            << QByteArray(R"(<topologySection><hRefs/></topologySection>)");
    }

    void modelIsFinishedAfterTheLastSection()
    {
        QFETCH(QByteArray, sections);
        Import import;
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
            R"(<object3D ID="a" name="A"/><objectAlignment ID="al" name="Al"/>)"
            R"(</rootContainer></objectSection>)"
            + sections + "</objects>");
        QCOMPARE(import.result.code, 1);
        // No row brings data for a, so in each of them it has to be replaced. That happens when
        // the model is finished, so finding a generic element proves that this step was reached.
        QVERIFY(dynamic_cast<domainGeometry3D::GenericElement*>(import.factory.getObject("a")));
    }

    // A point or alignment with a coordinate, length or radius that is no number or lies beyond
    // any real site is left out, and the import counts it in a warning; what stands beside it
    // is read as written.
    void numbersBeyondAnySiteLeaveTheirElementOut_data()
    {
        QTest::addColumn<QByteArray>("objects");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("leftOut");
        const QByteArray alignment = R"(<objectAlignment ID="al" name="Al"/>)";
        // Builds data for "al" with two values left open: x of the first point and the length of
        // the segment. Each row spoils one and gives the other a usable value, so that the cause
        // of the omission is clear.
        const auto alignmentData = [](const char* x, const char* length) {
            return QByteArray("<objectDataSection><dataAlignment refID='al'><p nr='0' x='") + x
                + "' y='0' z='0'/><p nr='1' x='10' y='0' z='0'/><pl count='2'>0 1</pl>"
                  "<seg type='line' start='0' end='1' len='"
                + length + "'/></dataAlignment></objectDataSection>";
        };
        QTest::newRow("point z nan")
            << QByteArray(R"(<objectPoint ID="far" name="F" x="1" y="2" z="nan"/>)") << QByteArray()
            << "far";
        QTest::newRow("point x inf")
            << QByteArray(R"(<objectPoint ID="far" name="F" x="inf" y="2" z="1"/>)") << QByteArray()
            << "far";
        // A finite double, but far above the limit of 1e+10, so a test for infinity or NaN alone
        // would let it pass.
        QTest::newRow("point y 1e300")
            << QByteArray(R"(<objectPoint ID="far" name="F" x="1" y="1e300" z="1"/>)")
            << QByteArray() << "far";
        // Too large for a double, whose range ends near 1.8e308.
        QTest::newRow("point z overflowing")
            << QByteArray(R"(<objectPoint ID="far" name="F" x="1" y="2" z="-1e400"/>)")
            << QByteArray() << "far";
        QTest::newRow("alignment length nan")
            << QByteArray(R"(<objectAlignment ID="al" name="Al" len="nan"/>)") << QByteArray()
            << "al";
        QTest::newRow("alignment point inf") << alignment << alignmentData("inf", "10") << "al";
        QTest::newRow("alignment segment nan") << alignment << alignmentData("0", "nan") << "al";
    }

    void numbersBeyondAnySiteLeaveTheirElementOut()
    {
        QFETCH(QByteArray, objects);
        QFETCH(QByteArray, data);
        QFETCH(QString, leftOut);
        Import import;
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
            R"(<objectPoint ID="kept" name="K" x="1" y="2" z="3"/><objectPoint ID="bare" name="B"/>)"
            + objects + "</rootContainer></objectSection>" + data + "</objects>");
        // Leaving an object out does not make the import fail; it is reported by the warning
        // checked at the end.
        QCOMPARE(import.result.code, 1);
        QVERIFY(!import.factory.getObject(leftOut));
        QVERIFY(!import.model->getRepository()->getObject(leftOut));
        QVERIFY(import.factory.getObject(QStringLiteral("kept")));
        // A coordinate left out of the file reads as 0.
        auto* bare = dynamic_cast<domainGeometry3D::ObjectPoint*>(
            import.factory.getObject(QStringLiteral("bare")));
        QVERIFY(bare);
        QCOMPARE(bare->getPoint()->x, 0.0);
        QCOMPARE(bare->getPoint()->z, 0.0);
        import.model->updateBoundingBoxes();
        // The highest point is "kept" with z = 3, while "bare" lies at 0. A NaN or a huge
        // coordinate that got into the model could spoil this box.
        QCOMPARE(import.model->getRoot()->getBoundingBox().maxZ, 3.0);
        // The count is 1 in each row, so an alignment with a bad point or segment is counted once
        // as an object. The text is compared word for word and has to change together with the
        // driver's message.
        QVERIFY2(import.progress.errors.contains(QStringLiteral(
                     "WARNING: 1 object(s) with coordinates beyond any real site (more than "
                     "1e+10 from the origin) or that are no number were left out.")),
            qPrintable(import.progress.errors.join(QLatin1Char('|'))));
    }

    // The import rules see the values the file gives its objects, though the model is listed in
    // no project while it is read.
    void importRulesMatchTheObjectsOfTheFile()
    {
        // Declared before the Import, so that it outlives the driver that was given it.
        bimTestSupport::TestBimProject project;
        Import import(&project);
        // Matches objects whose "Kind" is "door". In the document the propSet ties value number 1
        // to d alone, so d has to go and w has to stay.
        model::FilterBookmark rule(QStringLiteral("r1"));
        rule.addFilter(model::Filter(QStringLiteral("door"),
            model::PropertyTypeKey(QStringLiteral("Kind"), model::DataTypeString)));
        import.factory.options.filterBookmarks << rule;
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
            R"(<object3D ID="w" name="Wall"/><object3D ID="d" name="Door"/></rootContainer>)"
            R"(<propertySection version="1.7"><propInst nr="1" name="Kind")"
            R"( datatype="xs:string">door</propInst><propSet refID="d">1</propSet>)"
            R"(</propertySection></objectSection></objects>)");
        QCOMPARE(import.result.code, 1);
        // Confirms that the filter step ran at all, so that the absence of d can be put down to
        // it.
        QVERIFY(import.progress.messages.contains("[m.zrixml] Removing filtered Objects ..."));
        QVERIFY(import.factory.getObject("w"));
        QVERIFY(!import.factory.getObject("d"));
        QVERIFY(!import.model->getRepository()->getObject("d"));
    }

    void deeplyNestedElementsDoNotExhaustTheStack_data()
    {
        QTest::addColumn<QByteArray>("open");
        QTest::addColumn<QByteArray>("close");
        QTest::newRow("containers")
            << QByteArray(R"(<container ID="n" name="N">)") << QByteArray("</container>");
        QTest::newRow("proxies") << QByteArray(R"(<objectProxy ID="n" name="N">)")
                                 << QByteArray("</objectProxy>");
    }

    void deeplyNestedElementsDoNotExhaustTheStack()
    {
        QFETCH(QByteArray, open);
        QFETCH(QByteArray, close);
        // With containers this makes 200000 times 39 bytes, about 7.8 MB of text. The tags are
        // balanced, so the document is well formed and the refusal comes from its depth.
        const int depth = 200000;
        Import import;
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
            + open.repeated(depth) + close.repeated(depth)
            + "</rootContainer></objectSection></objects>");
        // Such a document is to be turned down with an error and without a model; a crash would
        // end the whole test run instead.
        QVERIFY(import.result.code < 1);
        QVERIFY(!import.model);
    }

    // A set of the file that names an object the import later replaces or drops must not keep
    // a reference to the freed object: it follows the identifier, or loses the member.
    void setMembersOutliveNoObjectOfTheImport_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("members");
        // The second root declares a composite that also bears the identifier "a". The set was
        // read before that, when "a" was still the surface, so its member has to change over to
        // the new object.
        QTest::newRow("taken over by a composite")
            << QByteArray(R"(<rootContainer ID="r2" name="R2"><container ID="a" name="Composite")"
                          R"( composite="true"/></rootContainer></objectSection></objects>)")
            << 1 << QStringList {QStringLiteral("a:Composite"), QStringLiteral("other:Other")};
        // The surface without triangles becomes a generic element, which no set holds.
        QTest::newRow("turned generic") << QByteArray("</objectSection></objects>") << 1
                                        << QStringList {QStringLiteral("other:Other")};
        // A damaged document: the model with all its objects is dropped.
        QTest::newRow("dropped") << QByteArray("</objectSection><objectDataSection>") << -2
                                 << QStringList {QStringLiteral("other:Other")};
    }

    void setMembersOutliveNoObjectOfTheImport()
    {
        QFETCH(QByteArray, tail);
        QFETCH(int, code);
        QFETCH(QStringList, members);
        // The sets are looked up in this project after the import, independently of whether the
        // import left a model.
        bimTestSupport::TestBimProject project;
        // An object of the project's other models stays a member whatever becomes of the import.
        domainGeometry3D::Surface other(nullptr, "other", "Other");
        model::Repository* projectObjects
            = project.getDomainGeometry()->getProject()->getRepository();
        // Makes "other" known to the project, so that the set in the file can find it by
        // identifier although the file does not declare it.
        projectObjects->addObject(&other);
        Import import(&project);
        import.run(
            R"(<objects projectID="P"><objectSection unit="m"><rootContainer ID="r" name="R">)"
            R"(<container ID="c" name="C"><object3D ID="a" name="A"/></container></rootContainer>)"
            R"(<setSection><container ID="s" name="S"><set>a other</set></container></setSection>)"
            + tail);
        QCOMPARE(import.result.code, code);
        QList<domainGeometry3D::SelectionSetsContainer*> sets;
        domainGeometry3D::collectSelectionSets(
            project.getDomainGeometry()->getProject()->getSelectionSets().getRoot(), sets);
        QStringList found;
        for (domainGeometry3D::SelectionSetsContainer* set : qAsConst(sets)) {
            for (model::IContainerObject* child : set->getChildren()) {
                auto* reference = dynamic_cast<model::HierarchyProxy*>(child);
                // A child may be a reference whose object is gone. It is listed as "empty
                // reference" below, so that a member that was emptied but not removed fails the
                // comparison and is not passed over.
                auto* object
                    = reference ? dynamic_cast<model::Element*>(reference->getObject()) : nullptr;
                if (object)
                    found << object->getID() + QLatin1Char(':') + object->getName();
                else if (reference)
                    found << QStringLiteral("empty reference");
            }
        }
        // The order counts as well: members are expected as the file names them, "a" before
        // "other".
        QCOMPARE(found, members);
        // The surface is a local of this test and is destroyed before the project, so it has to be
        // taken out of the repository first.
        projectObjects->removeObject(&other);
    }
};

// The class is declared in a source file with Q_OBJECT, so its generated meta-object code has to
// be included here, after the class definition.
VELMAR_TEST(TestZriReading)
#include "tst_zrireading.moc"
