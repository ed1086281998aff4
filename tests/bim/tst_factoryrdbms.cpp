/*
 * Runs an importer factory on small records and checks the model it leaves: tree, repository
 * entries, links, materials, finished surfaces and progress reports. A test first calls the create
 * methods, which make the model along the way, and then moves the model into a unique_ptr with
 * takeModel. Where postProcess is under test, the raw pointer goes back into the factory for that
 * call and is cleared again afterwards, so ownership stays with the test. A record may name an
 * object that comes later, which is why most link checks stand after postProcess and not after the
 * create calls.
 */
#include <domainBim/factoryrdbms.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <domainLaserScan/laserscanmodel.h>
#include <domainLaserScan/pointcloud.h>

#include <model/repository.h>

#include <basic/progress.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainBim::FactoryRdbms;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;

namespace {

// Keeps the reported fractions and status texts in order, so a test can compare the whole sequence
// at the end. Messages are dropped, so a test using this class says nothing about them.
class RecordedProgress : public basic::IProgress
{
public:
    void setProgress(double fraction) override { fractions << fraction; }
    void message(const QString&) override { }
    void status(const QString& text) override { statuses << text; }

    QStringList statuses;
    QList<double> fractions;
};

// The factory takes a delegate and not the IProgress itself, so this type wraps the recorder. The
// tests declare recorder, source and factory in that order; destruction runs backwards, so the
// pointers stay valid while the factory lives.
class ProgressSource : public basic::IProgressDelegate
{
public:
    explicit ProgressSource(basic::IProgress* progress)
        : basic::IProgressDelegate(progress)
    {
    }
};

// A flat strip of the number of triangles in the plane z = 0.
void makeStrip(Surface* surface, int triangles)
{
    // Points come in pairs, (i, 0) at index 2i and (i, 1) at 2i + 1, so a column number gives its
    // two indices directly.
    QVector<geometry3D::Point> points;
    // The highest index used is triangles + 1, and this count gives at least triangles + 3 points.
    // For 2 triangles there are 3 columns, thus 6 points, and the indices reach 3; for 3 triangles
    // there are again 6 points and the indices reach 4.
    const int columns = triangles / 2 + 2;
    for (int i = 0; i < columns; ++i) {
        points << geometry3D::Point(i, 0, 0) << geometry3D::Point(i, 1, 0);
    }
    QVector<quint32> indices;
    // Even triangles take the lower left half of a cell and odd ones the upper right half, both
    // counter-clockwise seen from above. Triangle 0 is 0, 2, 1 and triangle 1 is 1, 2, 3, so the
    // two share the edge from 1 to 2.
    for (int t = 0; t < triangles; ++t) {
        const quint32 column = quint32(t / 2);
        if (t % 2 == 0)
            indices << 2 * column << 2 * column + 2 << 2 * column + 1;
        else
            indices << 2 * column + 1 << 2 * column + 2 << 2 * column + 3;
    }
    surface->setTriangles(points, indices, {}, 0.0);
}

// The factory's model, deleted with the test.
std::unique_ptr<Model> takeModel(FactoryRdbms& factory)
{
    // The factory's pointer is cleared so that the model has one owner. The lookup tables are not
    // touched here: tests still ask findObject and hasObject afterwards, so the unique_ptr must
    // stay in scope until then.
    std::unique_ptr<Model> model(factory.model);
    factory.model = nullptr;
    return model;
}

} // namespace

class TestFactoryRdbms : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and again for each data row, so singleton state
    // does not pass from one to the next. The reset in cleanupTestCase does the same for what runs
    // after this class.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void theFirstRecordMakesTheModelAndHangsBelowItsRoot()
    {
        FactoryRdbms factory(nullptr);
        factory.options.modelId = QStringLiteral("M1");
        factory.options.modelName = QStringLiteral("Ground floor");
        // Before the first record there is no root to hang anything below; the create call with a
        // null parent has to make the model first, taking identifier and name from the options.
        QVERIFY(!factory.getRootObject());

        GeometricContainer* walls = factory.createContainer(
            nullptr, QStringLiteral("c1"), QStringLiteral("Walls"), false, QString());
        std::unique_ptr<Model> model = takeModel(factory);
        QVERIFY(model);
        QCOMPARE(model->getID(), QStringLiteral("M1"));
        QCOMPARE(model->getName(), QStringLiteral("Ground floor"));
        QCOMPARE(walls->getParent(), static_cast<model::IContainer*>(model->getRoot()));
        QCOMPARE(factory.findObject(QStringLiteral("c1")), walls);
        QVERIFY(factory.hasObject(QStringLiteral("c1")));
        QVERIFY(!factory.hasObject(QStringLiteral("c2")));
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("c1")), walls);
    }

    // A point cloud makes a model without geometry a laser-scan model; a model with geometry
    // takes none.
    void pointCloudsMakeALaserScanModel()
    {
        FactoryRdbms factory(nullptr);
        factory.options.modelId = QStringLiteral("M1");
        factory.createContainer(
            nullptr, QStringLiteral("c1"), QStringLiteral("Empty"), false, QString());
        domainLaserScan::PointCloud* cloud
            = factory.createPointCloud(QStringLiteral("pc"), QStringLiteral("Cloud"));
        QVERIFY(cloud);
        // The container's identifier is forgotten when the scan model takes the place of the
        // geometry model, while the cloud is entered in the tables. A further request for a scan
        // model then yields null.
        QVERIFY(!factory.hasObject(QStringLiteral("c1")));
        QCOMPARE(factory.findObject(QStringLiteral("pc")), cloud);
        QVERIFY(!factory.createLaserScanModel());
        std::unique_ptr<Model> model = takeModel(factory);
        auto* scan = dynamic_cast<domainLaserScan::Model*>(model.get());
        QVERIFY(scan);
        QCOMPARE(scan->getID(), QStringLiteral("M1"));
        QCOMPARE(scan->getName(), QStringLiteral("LaserScan"));
        QCOMPARE(scan->getPointCloud(), cloud);
        QCOMPARE(scan->getScanContainer()->getID(), QStringLiteral("M1-root"));
        QCOMPARE(scan->getScanContainer()->getName(), QStringLiteral("Scan Data"));
        QCOMPARE(cloud->getParent(), static_cast<model::IContainer*>(scan->getScanContainer()));
        QCOMPARE(
            scan->getRepository()->getObject(QStringLiteral("M1-root")), scan->getScanContainer());

        FactoryRdbms withGeometry(nullptr);
        auto* walls = withGeometry.createContainer(
            nullptr, QStringLiteral("c1"), QStringLiteral("Walls"), false, QString());
        // Two triangles are enough to count as geometry. The refusal must also leave the model and
        // its tables as they were, which the last two checks look at.
        makeStrip(withGeometry.createSurface(walls, "s", "Wall", false, QString()), 2);
        QVERIFY(!withGeometry.createPointCloud(QStringLiteral("pc"), QStringLiteral("Cloud")));
        std::unique_ptr<Model> kept = takeModel(withGeometry);
        QVERIFY(!dynamic_cast<domainLaserScan::Model*>(kept.get()));
        QVERIFY(withGeometry.hasObject(QStringLiteral("s")));
    }

    void elementsNeedAParentAndProxiesKeepWhatTheyStandFor()
    {
        FactoryRdbms factory(nullptr);
        QVERIFY(!factory.createSurface(nullptr, "s", "s", false, QString()));
        QVERIFY(!factory.createLines(nullptr, "l", "l"));
        QVERIFY(!factory.createText(nullptr, "t", "t"));
        QVERIFY(!factory.createPoint(nullptr, "p", "p"));
        QVERIFY(!factory.createGenericObject(nullptr, "g", "g"));
        QVERIFY(!factory.createAlignment(nullptr, "a", "a"));
        // The refused calls still bring the model into being, but with nothing below its root.
        std::unique_ptr<Model> model = takeModel(factory);
        QVERIFY(model);
        QCOMPARE(model->getRoot()->childCount(), 0);

        FactoryRdbms second(nullptr);
        // A proxy differs from the elements above: with a null parent it goes below the root.
        auto* proxy = second.createProxy(nullptr, "x", "Proxy", QStringLiteral("wall-7"));
        std::unique_ptr<Model> secondModel = takeModel(second);
        QCOMPARE(proxy->getReferencedId(), QStringLiteral("wall-7"));
        QCOMPARE(proxy->getParent(), static_cast<model::IContainer*>(secondModel->getRoot()));
    }

    // Records under one identifier keep every object, the later ones numbered; a link naming
    // the identifier reaches the object that holds it, and the numbered ones are linked and
    // finished like any other.
    void aRepeatedIdentifierKeepsEveryObject()
    {
        FactoryRdbms factory(nullptr);
        GeometricContainer* walls
            = factory.createContainer(nullptr, "c1", "Walls", false, QString());
        Surface* host = factory.createSurface(walls, "host", "Host", false, QString());
        makeStrip(host, 2);
        Surface* door = factory.createSurface(walls, "s1", "Door", true, QStringLiteral("host"));
        GeometricContainer* composite
            = factory.createContainer(walls, "s1", "Door set", true, QString());
        Surface* window
            = factory.createSurface(walls, "s1", "Window", true, QStringLiteral("host"));
        makeStrip(window, 2);
        std::unique_ptr<Model> model = takeModel(factory);
        factory.model = model.get();

        // Three records named s1 are kept as s1, s1:2 and s1:3 in order of creation, whatever
        // their type.
        const model::Repository& repository = *model->getRepository();
        QCOMPARE(repository.getObject("s1"), static_cast<model::Element*>(door));
        QCOMPARE(repository.getObject("s1:2"), static_cast<model::Element*>(composite));
        QCOMPARE(repository.getObject("s1:3"), static_cast<model::Element*>(window));
        QCOMPARE(factory.findObject("s1:2"), static_cast<model::Element*>(composite));
        QVERIFY(composite->isComposite());
        factory.postProcess();
        factory.model = nullptr;
        QCOMPARE(door->getParent(), static_cast<model::IContainer*>(host));
        QCOMPARE(window->getParent(), static_cast<model::IContainer*>(host));
        QCOMPARE(composite->getParent(), static_cast<model::IContainer*>(walls));
        // The edge count shows that postProcess also reached a surface whose identifier had been
        // changed.
        QVERIFY(window->getEdgeCount() > 0);
    }

    void linksAreMadeAtPostProcessing()
    {
        FactoryRdbms factory(nullptr);
        GeometricContainer* walls
            = factory.createContainer(nullptr, "c1", "Walls", false, QString());
        Surface* host = factory.createSurface(walls, "host", "Host", false, QString());
        // The flag decides what a surface linked to a host becomes: true makes an opening, false a
        // composite part. Both start below the walls and move below the host. The surface that
        // names itself stays where it is, as it cannot be its own parent.
        Surface* opening = factory.createSurface(walls, "o1", "Window", true, "host");
        Surface* self = factory.createSurface(walls, "o2", "Self", true, "o2");
        Surface* lost = factory.createSurface(walls, "o3", "Lost", true, "c1");
        Surface* part = factory.createSurface(walls, "p1", "Part", false, "host");
        GeometricContainer* axis
            = factory.createContainer(nullptr, "c2", "Axis", false, QStringLiteral("al"));
        // The axis container named al before that alignment existed. Creating the alignment fills
        // the waiting reference at once, so this link is in place before postProcess. With the
        // container waiting, a null parent is accepted here.
        auto* alignment = factory.createAlignment(nullptr, "al", "Axis 1");
        QVERIFY(alignment);
        QCOMPARE(axis->getReference(), alignment);
        GeometricContainer* linked
            = factory.createContainer(nullptr, "c3", "Linked", false, QStringLiteral("o3"));
        std::unique_ptr<Model> model = takeModel(factory);
        factory.model = model.get();
        factory.postProcess();
        factory.model = nullptr;

        QCOMPARE(opening->getParent(), static_cast<model::IContainer*>(host));
        QVERIFY(opening->isOpening());
        QCOMPARE(part->getParent(), static_cast<model::IContainer*>(host));
        QVERIFY(part->isCompositePart());
        QCOMPARE(self->getParent(), static_cast<model::IContainer*>(walls));
        // The linked element leaves the tree for its container.
        QCOMPARE(linked->getReference(), lost);
        QVERIFY(!lost->getParent());
    }

    void postProcessFinishesSurfacesAndReports_data()
    {
        QTest::addColumn<int>("triangles");
        QTest::addColumn<bool>("faces");
        // The limit is exclusive: one triangle fewer still gets faces, the exact limit does not.
        // Edges are expected in both rows.
        QTest::newRow("below the limit") << FactoryRdbms::maxTrianglesForFaces - 1 << true;
        QTest::newRow("at the limit") << FactoryRdbms::maxTrianglesForFaces << false;
    }

    void postProcessFinishesSurfacesAndReports()
    {
        QFETCH(int, triangles);
        QFETCH(bool, faces);
        RecordedProgress progress;
        ProgressSource source(&progress);
        FactoryRdbms factory(nullptr);
        factory.setProgressSource(&source);
        GeometricContainer* walls
            = factory.createContainer(nullptr, "c", "Walls", false, QString());
        Surface* surface = factory.createSurface(walls, "s", "Slab", false, QString());
        makeStrip(surface, triangles);
        QCOMPARE(surface->getTriangleCount(), triangles);
        // With the container and the surface these make 120 objects. Reports come after 50 and 100
        // objects, followed by a closing fraction of 1.0 that has no status text.
        for (int i = 0; i < 118; ++i)
            factory.createGenericObject(walls, QStringLiteral("g%1").arg(i), QString());
        std::unique_ptr<Model> model = takeModel(factory);
        factory.model = model.get();
        factory.postProcess();
        factory.model = nullptr;

        QCOMPARE(surface->getFaceCount() > 0, faces);
        QVERIFY(surface->getEdgeCount() > 0);
        QCOMPARE(
            progress.statuses, QStringList({"Post Process: (50/120)", "Post Process: (100/120)"}));
        QCOMPARE(progress.fractions, QList<double>({50.0 / 120, 100.0 / 120, 1.0}));
    }

    void emptyContainersGoWhenTheOptionsAsk()
    {
        RecordedProgress progress;
        ProgressSource source(&progress);
        FactoryRdbms factory(nullptr);
        factory.setProgressSource(&source);
        factory.options.removeEmptyContainers = true;
        GeometricContainer* top = factory.createContainer(nullptr, "c", "Top", false, QString());
        factory.createContainer(top, "e", "Empty", false, QString());
        GeometricContainer* full = factory.createContainer(top, "f", "Full", false, QString());
        factory.createLines(full, "l", "Line");
        std::unique_ptr<Model> model = takeModel(factory);
        factory.model = model.get();
        factory.postProcess();
        factory.model = nullptr;

        // value(0) gives an empty text when nothing was reported, so the comparison fails instead
        // of reading past the end.
        QCOMPARE(progress.statuses.value(0), QStringLiteral("Remove empty Containers ..."));
        QVERIFY(!factory.hasObject("e"));
        QVERIFY(!model->getRepository()->getObject("e"));
        QCOMPARE(top->childCount(), 1);
    }

    // A container that only stands for another object is empty until the links are made.
    void aRemovedEmptyContainerTakesNoReference()
    {
        FactoryRdbms factory(nullptr);
        factory.options.removeEmptyContainers = true;
        GeometricContainer* top = factory.createContainer(nullptr, "c", "Top", false, QString());
        // Removal runs before linking. In the other order, r would take g out of its container, as
        // a linked element leaves the tree for the container that refers to it.
        factory.createContainer(top, "r", "Mapped", false, QStringLiteral("g"));
        GeometricContainer* full = factory.createContainer(top, "f", "Full", false, QString());
        auto* target = factory.createLines(full, "g", "Target");
        std::unique_ptr<Model> model = takeModel(factory);
        factory.model = model.get();
        factory.postProcess();
        factory.model = nullptr;

        QVERIFY(!factory.hasObject("r"));
        QCOMPARE(target->getParent(), static_cast<model::IContainer*>(full));
    }

    void materialsAreAlwaysNewAndSetOnGeometricElementsOnly()
    {
        FactoryRdbms factory(nullptr);
        domainGeometry3D::Material* first = factory.createMaterial("m", "Concrete");
        // The same identifier gives a second material. Both remain in the model, and the lookup by
        // identifier leads to the later one.
        domainGeometry3D::Material* second = factory.createMaterial("m", "Concrete");
        std::unique_ptr<Model> model = takeModel(factory);
        factory.model = model.get();
        QVERIFY(first != second);
        QCOMPARE(model->getMaterials().size(), 2);
        QCOMPARE(factory.findMaterial("m"), second);
        QVERIFY(!factory.findMaterial("x"));

        GeometricContainer* walls
            = factory.createContainer(nullptr, "c", "Walls", false, QString());
        // The model in hand stays: the tables are kept.
        QCOMPARE(factory.findMaterial("m"), second);
        auto* lines = factory.createLines(walls, "l", "Line");
        factory.setMaterial(lines, first);
        // Null is ignored and does not clear the material set before. The container is no
        // geometric element, and the call on it must leave the lines' material alone.
        factory.setMaterial(lines, nullptr);
        factory.setMaterial(walls, first);
        factory.model = nullptr;
        QCOMPARE(lines->getMaterial(), first);
    }
};

VELMAR_TEST(TestFactoryRdbms)

#include "tst_factoryrdbms.moc"
