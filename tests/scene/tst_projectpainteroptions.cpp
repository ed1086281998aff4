/*
 * Checks how changed painter options reach the standard render materials, the render back end and
 * meshes that are already built. The material test copies the standard slots before and after
 * pushPainterOptions and compares them; the scale test measures mesh radii around the same call.
 * The push receives the previous and the current options: materials follow the differences between
 * the two, while back-end switches are passed on each time. All of this is read from process-wide
 * tables, so the singletons are reset around every test.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/projectpainteroptions.h>

#include <xqtglData/renderbackend.h>
#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <array>

using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::Material;
using domainGeometry3D::ObjectAlignment;
using domainGeometry3D::Surface;
using domainGeometry3DGL::PainterOptions;
using geometry3D::Point;
using projectFixtures::Site;

namespace {

// Draws nothing; the tests need the switches kept by the base class. Constructing it is enough for
// a push to reach it, as no test hands it over, so it has to exist before the push.
class StubBackend : public xqtgl::RenderBackend
{
public:
    quint32 createTexture(quint32, quint32, int, bool, const uchar*) override { return 0; }
    void deleteTexture(quint32) override { }
    void drawFrame(const xqtgl::RenderCommands&, const basic::Color4&) override { }
    void readPixels(int, int, int, int, uchar*) override { }
    void readDepth(int, int, int, int, float*) override { }
};

// Colour and width of every standard material, to see which of them a change touched.
using Snapshot = QVector<std::array<float, 4>>;

// Copies the values, so a later change to the table leaves the result alone. The index in the
// result is the slot number, which defaultSlot() turns into a table id. Width is read for line
// materials and stands at 0 for the other kinds; alpha isn't recorded, so a change to it alone
// goes unnoticed.
Snapshot snapshot()
{
    const xqtgl::RenderMaterials& table = xqtgl::RenderMaterials::instance();
    Snapshot result;
    for (int slot = 0; slot < xqtgl::RenderMaterials::DefaultSlotCount; ++slot) {
        const xqtgl::RenderMaterial* material = table.getMaterial(table.defaultSlot(slot));
        result.append({material->colour[0], material->colour[1], material->colour[2],
            material->kind == xqtgl::RenderMaterial::Line ? material->lineWidth() : 0.0f});
    }
    return result;
}

// The standard slots whose colour or width differ between the snapshots.
QList<int> slotsChanged(const Snapshot& before, const Snapshot& after)
{
    // Both snapshots must have the same length, as those from snapshot() do. Exact comparison of
    // floats works because an untouched slot keeps the very same values. Slots come out in
    // ascending order, which the expected lists must follow.
    QList<int> changed;
    for (int slot = 0; slot < before.size(); ++slot) {
        if (before[slot] != after[slot])
            changed.append(slot);
    }
    return changed;
}

// The largest bounding radius of the element's meshes of one kind; -1 when it has none.
float largestRadius(quint32 renderObject, int kind)
{
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const xqtgl::RenderObject* object = objects.object(renderObject);
    float radius = -1.0f;
    // Meshes form a chain of ids that ends at 0. An unknown render object starts at 0 too, so the
    // loop is skipped and the result stays -1, distinct from a mesh of radius 0.
    for (quint32 id = object ? object->firstMesh : 0; id; id = objects.mesh(id)->next) {
        if (objects.mesh(id)->category == kind)
            radius = std::max(radius, xqtgl::meshRadius(*objects.mesh(id)));
    }
    return radius;
}

ObjectAlignment* addAlignment(domainGeometry3D::Model* model, Material* material)
{
    auto* alignment = new ObjectAlignment(model->getRoot(), QStringLiteral("A"), QString());
    alignment->setMaterial(material);
    // The segment's data must agree with itself: from x = 0 to x = 10 makes length 10, and the two
    // end points are enough as samples for a straight line.
    AlignmentSegment line;
    line.type = 1;
    line.startPoint = Point(0, 0, 0);
    line.endPoint = Point(10, 0, 0);
    line.length = 10;
    line.samplePoints = {Point(0, 0, 0), Point(10, 0, 0)};
    alignment->setSegments(1, 1, {line}, 0, 0);
    model->getRepository()->addObject(alignment);
    return alignment;
}

class TestProjectPainterOptions : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void onlyTheMaterialsOfAChangedOptionFollow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<int>>("changedSlots");
        QTest::addColumn<float>("width");
        const QVariant red = QVariantList {1.0, 0.0, 0.0};
        // With an empty key both option sets are equal, and a push without a difference must not
        // touch any slot. Width 0 in a row means that the widths aren't checked.
        QTest::newRow("nothing") << QString() << QVariant() << QList<int>() << 0.0f;
        QTest::newRow("selection") << "selectionColor" << red << QList<int>({0, 5, 20, 23}) << 0.0f;
        QTest::newRow("lock") << "lockColor" << red << QList<int>({2, 6, 21, 24}) << 0.0f;
        QTest::newRow("edge colour") << "edgesColor" << red << QList<int>({9}) << 0.0f;
        QTest::newRow("edge width")
            << "edgesWidth" << QVariant(3) << QList<int>({9, 10, 11}) << 3.0f;
        // Widths below 1 are raised to 1. That is what the slots hold already, so the list of
        // changed slots is empty for 0 and for -2, while a width of 3 changes slots 9, 10 and 11.
        QTest::newRow("edge width 0") << "edgesWidth" << QVariant(0) << QList<int>() << 1.0f;
        QTest::newRow("edge width -2") << "edgesWidth" << QVariant(-2) << QList<int>() << 1.0f;
    }

    void onlyTheMaterialsOfAChangedOptionFollow()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QList<int>, changedSlots);
        QFETCH(float, width);
        Site site;
        PainterOptions previous;
        // Sets the old selection colour explicitly, so that red in the selection row is certain to
        // be a difference.
        previous.selectionColor = basic::Color3(0.0f, 1.0f, 0.0f);
        PainterOptions current = previous;
        if (!key.isEmpty())
            current.fromVariantMap({{key, value}});
        const Snapshot before = snapshot();
        domainGeometry3D::pushPainterOptions(previous, current, *site.project, {});
        const Snapshot after = snapshot();
        QCOMPARE(slotsChanged(before, after), changedSlots);
        if (width > 0.0f) {
            const xqtgl::RenderMaterials& table = xqtgl::RenderMaterials::instance();
            for (int slot : {9, 10, 11})
                QCOMPARE(table.getMaterial(table.defaultSlot(slot))->lineWidth(), width);
        }
        // The slot comparison shows that something changed but not to what; this confirms that the
        // red component arrived in slot 20.
        if (key == QLatin1String("selectionColor"))
            QCOMPARE(after[20][0], 1.0f);
    }

    void backEndSwitchesFollowEveryPush()
    {
        Site site;
        StubBackend backend;
        PainterOptions options;
        options.backfaceCulling = true;
        options.drawTextures = false;
        // The same options serve as previous and current, so there is no difference to act on, and
        // the switches must reach the back end all the same.
        domainGeometry3D::pushPainterOptions(options, options, *site.project, {});
        QVERIFY(backend.cullBackFaces());
        QVERIFY(!backend.textures());
    }

    void theProjectPushesAndAnnouncesItsOptions()
    {
        Site site;
        StubBackend backend;
        QList<PainterOptions> announced;
        // Stores a copy of the announced options, so the test can check their content as well as
        // the number of signals.
        connect(site.project.get(), &domainGeometry3D::Project::optionsChanged, this,
            [&](const PainterOptions& options) { announced.append(options); });
        PainterOptions options = site.project->getPainterOptions();
        options.backfaceCulling = true;
        site.project->setPainterOptions(options);
        QVERIFY(backend.cullBackFaces());
        QVERIFY(site.project->getPainterOptions().backfaceCulling);
        QCOMPARE(announced.size(), 1);
        QVERIFY(announced.first().backfaceCulling);
    }

    void scaleFactorsRebuildLabelsAndNormals()
    {
        Site site;
        domainGeometry3D::Model* model = site.addModel(QStringLiteral("m"), 1);
        Material material(nullptr, QStringLiteral("mat"), QStringLiteral("mat"));
        ObjectAlignment* alignment = addAlignment(model, &material);
        auto* cube
            = dynamic_cast<Surface*>(model->getRepository()->getObject(QStringLiteral("m0")));
        QVERIFY(cube);
        // The normals must be computed before the render data is prepared, as the normal meshes
        // are built from them. Without meshes in place the radius would be -1, and the push would
        // have nothing to rebuild.
        cube->computeTriangleNormals();
        cube->prepareSelectionRenderData(false, true);
        const float labels = largestRadius(alignment->getRenderObjectId(), 3);
        const float normals = largestRadius(cube->getRenderObjectId(), Surface::NormalMeshKind);
        QVERIFY(labels > 0.0f);
        QVERIFY(normals > 0.0f);

        PainterOptions previous;
        PainterOptions current;
        // The factors are 4 and 3, but the checks ask for growth beyond 1.5 times: a label radius
        // of 2 would have to exceed 3. This proves a rebuild without fixing an exact ratio.
        current.alignmentsLabelScaleFactor = 4.0 * previous.alignmentsLabelScaleFactor;
        current.scaleFactorNormals = 3.0 * previous.scaleFactorNormals;
        current.alignmentsWidth = 7;
        // The material was created without a model, so it is named in the last argument for its
        // alignment line width to follow the option to 7.
        domainGeometry3D::pushPainterOptions(previous, current, *site.project, {&material});
        QVERIFY(largestRadius(alignment->getRenderObjectId(), 3) > 1.5f * labels);
        QVERIFY(largestRadius(cube->getRenderObjectId(), Surface::NormalMeshKind) > 1.5f * normals);
        QCOMPARE(xqtgl::RenderMaterials::instance()
                     .getMaterial(material.getAlignmentRenderMaterial())
                     ->lineWidth(),
            7.0f);
    }
};

} // namespace

VELMAR_TEST(TestProjectPainterOptions)
#include "tst_projectpainteroptions.moc"
