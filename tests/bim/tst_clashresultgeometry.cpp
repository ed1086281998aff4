/*
 * Checks how clash results become geometry: intersection segments turn into one ObjectLines,
 * clearance boxes into one Surface. ClashFixture builds a project with surfaces and two results,
 * and finds the generated objects again by computing their identifier from a prefix and the
 * identifiers of the two clashing elements. A test makes its own fixture, calls a create method of
 * the clash domain and then reads names, materials, properties and links back. The identifier
 * depends on the pair and not on the call, which is what lets a repeated call find the earlier
 * object.
 */
#include "testbimproject.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <basic/identifiers.h>
#include <domainClashDetection/clashdetectionelements.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainClashDetection::ClashDetectionResultItem;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// The axes are unit vectors along x, y and z, so two boxes differ just in the x of their origin.
geometry3D::OBB unitBox(double x)
{
    geometry3D::OBB box;
    box.setOrigin(x, 0, 0);
    box.setAxis(0, 1, 0, 0);
    box.setAxis(1, 0, 1, 0);
    box.setAxis(2, 0, 0, 1);
    return box;
}

// Two clashing walls and a bystander in one geometry model, and clash results about them.
class ClashFixture
{
public:
    ClashFixture()
        : result(nullptr, QStringLiteral("C1"), QStringLiteral("Clash"))
        , orphan(nullptr, QStringLiteral("C2"), QStringLiteral("Orphan"))
    {
        project.deletesDocuments = true;
        domainGeometry3D::Model* walls = project.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QString());
        // first() needs a non-empty list, so the fixture relies on createModel() giving the new
        // model at least one container.
        domainGeometry3D::GeometricContainer* top = walls->getContainers().first();
        left = add(walls, new Surface(top, QStringLiteral("L1"), QStringLiteral("Left")));
        right = add(walls, new Surface(top, QStringLiteral("R1"), QStringLiteral("Right")));
        other = add(walls, new Surface(top, QStringLiteral("O1"), QStringLiteral("Other")));
        result.setLeftObject(left);
        result.setRightObject(right);
        // Two joined segments, (0,0) to (1,0) to (1,1), which end up in a single lines object.
        result.setLines({geometry3D::Line(Point(0, 0, 0), Point(1, 0, 0)),
            geometry3D::Line(Point(1, 0, 0), Point(1, 1, 0))});
        // The left element is gone, only its identifier stays.
        orphan.setLeftID(QStringLiteral("gone"));
        orphan.setRightObject(other);
    }
    // The document model is cleared while the results and the project still exist, because members
    // are destroyed after this body has run.
    ~ClashFixture() { project.getDocumentModel()->clear(); }

    // Enters the surface in the model's repository besides the container given to its constructor,
    // and hands the same pointer back so that the caller can keep it.
    Surface* add(domainGeometry3D::Model* model, Surface* surface)
    {
        model->getRepository()->addObject(surface);
        return surface;
    }
    domainGeometry3D::Project* geometry() { return project.getDomainGeometry()->getProject(); }
    domainBim::DomainClashDetection* clashes() { return project.getDomainClashDetection(); }
    // Rebuilds the identifier of a generated object: for result and the prefix "INTERSECTION:" the
    // hashed text is "INTERSECTION:L1R1". An object that was not made, or is no Element, gives
    // nullptr. A change to the prefix or to the order of the two identifiers breaks this lookup.
    model::Element* resultObject(const QString& prefix, const ClashDetectionResultItem& item)
    {
        return dynamic_cast<model::Element*>(geometry()->findObject(
            basic::hashToGuid(prefix + item.getLeftID() + item.getRightID()), nullptr));
    }
    // Returns an empty string when the property is missing, so a test for a non-empty value also
    // proves that the property exists. The data type belongs to the lookup along with the name.
    QString value(model::Element* object, const QString& name, int dataType)
    {
        model::IProperty* property = geometry()->getProperty(
            dynamic_cast<model::IContainerObject*>(object), name, dataType, false, nullptr);
        return property ? property->getValue().toString() : QString();
    }
    // Returns nullptr as long as no model of that name exists, which the tests use to show that
    // nothing was created.
    domainGeometry3D::Model* clashModel()
    {
        const QList<model::IModel*> models = geometry()->getModelsByName(QStringLiteral("CLASHES"));
        return models.isEmpty() ? nullptr : dynamic_cast<domainGeometry3D::Model*>(models.first());
    }

    // The first member is destroyed last, so the results that refer to its surfaces go before the
    // project does.
    bimTestSupport::TestBimProject project;
    Surface* left = nullptr;
    Surface* right = nullptr;
    Surface* other = nullptr;
    ClashDetectionResultItem result;
    ClashDetectionResultItem orphan;
};

} // namespace

// Clash results are shown as geometry of their own in the "CLASHES" model.
class TestClashResultGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and after each data row, so no singleton state is
    // carried into the next one.
    void cleanup() { testSupport::resetSingletons(); }

    void intersectionLinesAreMadeOnceAndFoundAgain()
    {
        ClashFixture fixture;
        // An empty list must not even create the model.
        fixture.clashes()->createIntersectionObjects({});
        QVERIFY(!fixture.clashModel());

        fixture.clashes()->createIntersectionObjects({&fixture.result, &fixture.orphan});
        auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(
            fixture.resultObject(QStringLiteral("INTERSECTION:"), fixture.result));
        QVERIFY(lines);
        QCOMPARE(lines->getName(), QStringLiteral("Intersection <Left>-<Right>"));
        QCOMPARE(lines->getMaterial()->getName(), QStringLiteral("IntersectionLines"));
        QCOMPARE(fixture.value(lines, QStringLiteral("Result:Type"), model::DataTypeString),
            QStringLiteral("Intersection"));
        QCOMPARE(fixture.value(lines, QStringLiteral("Result:LeftElement"), model::DataTypeIDREF),
            QStringLiteral("L1"));
        // The links live in two places: the geometry project ties the lines to both walls, the
        // clash project ties the result to the lines.
        model::ObjectToObjectSet* geometryLinks = fixture.geometry()->getLinkSet();
        QVERIFY(geometryLinks->hasLink(lines, fixture.left));
        QVERIFY(geometryLinks->hasLink(lines, fixture.right));
        QVERIFY(fixture.clashes()->getProject()->getLinkSet()->hasLink(&fixture.result, lines));
        // A result without segments draws nothing.
        QVERIFY(!fixture.resultObject(QStringLiteral("INTERSECTION:"), fixture.orphan));

        fixture.clashes()->createIntersectionObjects({&fixture.result});
        // The same pointer has to come back: the second call updates the existing lines and does
        // not replace them.
        QCOMPARE(fixture.resultObject(QStringLiteral("INTERSECTION:"), fixture.result),
            static_cast<model::Element*>(lines));
        QVERIFY(!fixture.value(lines, QStringLiteral("Result:Updated"), model::DataTypeDateTime)
                     .isEmpty());
        // Still one model after three calls. The first call, with the empty list, left no
        // container behind, so the count below is 2 and not 3.
        QCOMPARE(fixture.geometry()->getModelsByName(QStringLiteral("CLASHES")).size(), 1);
        // One container per call, the second one empty.
        QCOMPARE(fixture.clashModel()->getRootContainer()->getChildren().size(), 2);
    }

    void clearanceSpacesBecomeOneBody_data()
    {
        QTest::addColumn<int>("boxes");
        QTest::newRow("no box") << 0;
        QTest::newRow("one box") << 1;
        QTest::newRow("two boxes") << 2;
    }

    void clearanceSpacesBecomeOneBody()
    {
        QFETCH(int, boxes);
        ClashFixture fixture;
        QList<geometry3D::OBB> spaces;
        for (int i = 0; i < boxes; ++i)
            spaces.append(unitBox(2.0 * i));
        // The orphan serves here because its left side is known by identifier alone, which covers
        // the naming of a removed element as well.
        fixture.orphan.setClearanceSpaces(spaces);
        fixture.clashes()->createClearanceSpaceObjects({&fixture.orphan});
        auto* body = dynamic_cast<Surface*>(
            fixture.resultObject(QStringLiteral("CLEARANCESPACE:"), fixture.orphan));
        QCOMPARE(body != nullptr, boxes > 0);
        // Without boxes a missing body is the expected result, and the checks below would
        // dereference a null pointer.
        if (!body)
            return;
        // "Left(removed)" names the side whose element is gone; it has nothing to do with the
        // surface called "Left".
        QCOMPARE(body->getName(), QStringLiteral("Clash <Left(removed)>-<Other>"));
        // A box has six faces of two triangles, so one box gives 12 and two boxes merged into the
        // same body give 24.
        QCOMPARE(body->getTriangleCount(), 12 * boxes);
        QVERIFY(body->getEdgeCount() > 0);
        QCOMPARE(body->getMaterial()->getName(), QStringLiteral("ClearanceSpaces"));
        QCOMPARE(fixture.value(body, QStringLiteral("Result:LeftElement"), model::DataTypeIDREF),
            QStringLiteral("gone"));
        QCOMPARE(fixture.value(body, QStringLiteral("Result:Type"), model::DataTypeString),
            QStringLiteral("Clearance Space Clash"));
    }
};

VELMAR_TEST(TestClashResultGeometry)

#include "tst_clashresultgeometry.moc"
