/*
 * Puts points, texts, a container and surfaces into the model of a reader fixture, lets the reader
 * apply the user's options to them, and compares where they end. The options are set and the
 * elements added before applyUserTransformation is called, since that call works on what the model
 * then holds. The helpers return the added elements, so a test can look at them again after the
 * call. Surfaces are compared with twins outside the model that are transformed one by one.
 */
#include "drawingreaderfixture.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>
#include <vector>

using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

// The id serves as the name too. The tests never delete the point, which is handed to the model;
// they keep the pointer only to read the result.
domainGeometry3D::ObjectPoint* addPoint(ReaderFixture& fixture, const QString& id, const Point& at)
{
    auto* point = new domainGeometry3D::ObjectPoint(fixture.factory.model->getRoot(), id, id);
    point->setPoint(at);
    fixture.factory.model->getRepository()->addObject(point);
    return point;
}

// The id is made from the height, such as "T2.5", so texts in one model need different heights to
// have different ids.
domainGeometry3D::ObjectText* addText(ReaderFixture& fixture, double height)
{
    auto* text = new domainGeometry3D::ObjectText(
        fixture.factory.model->getRoot(), QStringLiteral("T") + QString::number(height), QString());
    text->setPositions({Point(0, 0, 0)});
    domainGeometry3D::TextItem item;
    item.text = QStringLiteral("A");
    item.height = height;
    item.position = 0;
    text->addTextItem(item);
    fixture.factory.model->getRepository()->addObject(text);
    return text;
}

// A tilted triangle with its edges, whose corners start at x = shift.
void setTriangle(domainGeometry3D::Surface& surface, double shift)
{
    // The third corner is raised by 0.5, so the normal runs along (0, -0.5, 1) and not along an
    // axis, and a wrong turn shows in it.
    surface.setTriangles({Point(shift, 0, 0), Point(shift + 1, 0, 0), Point(shift, 1, 0.5)},
        {0, 1, 2}, {}, 1e-5);
    surface.computeEdges();
}

} // namespace

// The user's scale, move and turn, applied once to every element at the end of an import.
class TestDrawingUserTransformation : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void identityChangesNothing_data()
    {
        QTest::addColumn<double>("offsetX");
        QTest::newRow("none") << 0.0;
        // An offset of half a millionth still counts as no transformation.
        QTest::newRow("below the tolerance") << 0.0000005;
    }

    void identityChangesNothing()
    {
        QFETCH(double, offsetX);
        ReaderFixture fixture;
        fixture.factory.options.offset = Point(offsetX, 0, 0);
        domainGeometry3D::ObjectPoint* point
            = addPoint(fixture, QStringLiteral("P"), Point(3, 4, 5));
        // This height is below the least one of 0.005 that textsKeepTheirLeastHeight expects. That
        // it stays shows that without a transformation the texts are not touched at all, not even
        // raised.
        domainGeometry3D::ObjectText* text = addText(fixture, 0.001);
        fixture.reader.applyUserTransformation();
        QCOMPARE(*point->getPoint(), Point(3, 4, 5));
        QCOMPARE(text->getItems().first().height, 0.001);
    }

    // Millimetres to metres: a 2.5 mm text is raised to the least height, a 10 mm one not.
    void textsKeepTheirLeastHeight()
    {
        ReaderFixture fixture;
        fixture.factory.options.scale = 0.001;
        domainGeometry3D::ObjectText* small = addText(fixture, 2.5);
        domainGeometry3D::ObjectText* large = addText(fixture, 10.0);
        domainGeometry3D::ObjectText* exact = addText(fixture, 5.0);
        fixture.reader.applyUserTransformation();
        // 2.5 * 0.001 gives 0.0025, which is raised to 0.005, while 10 gives 0.01 and stays. 5
        // falls right on the limit and keeps its 0.005. QCOMPARE allows doubles a small relative
        // difference, so rounding in the product does no harm.
        QCOMPARE(small->getItems().first().height, 0.005);
        QCOMPARE(large->getItems().first().height, 0.01);
        QCOMPARE(exact->getItems().first().height, 0.005);
    }

    // A turn of 90 degrees about (10, 0, 0) leaves that point and turns the others about it.
    void rotationAboutThePoint()
    {
        ReaderFixture fixture;
        fixture.factory.options.rotationPoint = Point(10, 0, 0);
        fixture.factory.options.setRotationAngle(90.0);
        domainGeometry3D::ObjectPoint* centre
            = addPoint(fixture, QStringLiteral("C"), Point(10, 0, 0));
        domainGeometry3D::ObjectPoint* other
            = addPoint(fixture, QStringLiteral("O"), Point(11, 0, 0));
        // A container has no point of its own to turn; it is here so that the pass also meets such
        // an element among the others.
        auto* container = new domainGeometry3D::GeometricContainer(
            fixture.factory.model->getRoot(), QStringLiteral("K"), QStringLiteral("K"));
        fixture.factory.model->getRepository()->addObject(container);
        fixture.reader.applyUserTransformation();
        // The cosine of a right angle is not exactly zero in floating point, hence a tolerance.
        // The other point lies at (1, 0, 0) from the centre, which turns to (0, 1, 0) and so ends
        // at (10, 1, 0).
        QVERIFY((*centre->getPoint() - Point(10, 0, 0)).length() < 1e-12);
        QVERIFY((*other->getPoint() - Point(10, 1, 0)).length() < 1e-12);
    }

    // Surfaces, more than are moved at once, end where each moved by itself would: the same
    // vertices, box and normals, with their meshes made and their render data no longer held.
    void surfacesMoveAsEachByItself()
    {
        ReaderFixture fixture;
        // Offset, scale and turn are all set, about a point off the origin, so that applying them
        // in another order would give other vertices.
        fixture.factory.options.offset = Point(100, -20, 3);
        fixture.factory.options.scale = 0.001;
        fixture.factory.options.rotationPoint = Point(5, 7, 0);
        fixture.factory.options.setRotationAngle(30.0);
        const int count = 1030;
        std::vector<domainGeometry3D::Surface*> surfaces;
        // The twins have no parent and are never added to the repository, so the reader's pass
        // does not reach them; this vector owns them.
        std::vector<std::unique_ptr<domainGeometry3D::Surface>> twins;
        for (int i = 0; i < count; ++i) {
            auto* surface = new domainGeometry3D::Surface(
                fixture.parent(), QStringLiteral("S%1").arg(i), QString());
            // The shift differs for every surface, so one that got another's vertices would not
            // match its twin.
            setTriangle(*surface, i);
            fixture.factory.model->getRepository()->addObject(surface);
            surfaces.push_back(surface);
            twins.push_back(std::make_unique<domainGeometry3D::Surface>(
                nullptr, QStringLiteral("T%1").arg(i), QString()));
            setTriangle(*twins.back(), i);
        }
        fixture.reader.applyUserTransformation();
        // Taken from the same options the reader used, so that both sides go through one and the
        // same transformation.
        const geometry3D::STR transformation = fixture.factory.options.getTransformation();
        for (int i = 0; i < count; ++i) {
            domainGeometry3D::Surface* surface = surfaces[size_t(i)];
            domainGeometry3D::Surface& twin = *twins[size_t(i)];
            twin.transform(transformation);
            QCOMPARE(surface->getVertexCount(), 3);
            for (int k = 0; k < 3; ++k)
                QCOMPARE(*surface->getVertex(k), *twin.getVertex(k));
            QCOMPARE(surface->getBoundingBox().minX, twin.getBoundingBox().minX);
            QCOMPARE(surface->getBoundingBox().maxZ, twin.getBoundingBox().maxZ);
            QCOMPARE(surface->triangleNormals().first().z, twin.triangleNormals().first().z);
            // Asked only after vertices, box and normals were read, so reading them must not bring
            // the render data back.
            QVERIFY(!surface->renderDataHeld());
            QVERIFY(surface->triangleMesh() != 0);
            // Relies on the edges that setTriangle computed before the surface was added.
            QVERIFY(surface->edgeMesh() != 0);
        }
    }
};

VELMAR_TEST(TestDrawingUserTransformation)

#include "tst_drawingusertransformation.moc"
