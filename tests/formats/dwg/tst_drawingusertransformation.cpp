#include "drawingreaderfixture.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>

#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

domainGeometry3D::ObjectPoint* addPoint(ReaderFixture& fixture, const QString& id, const Point& at)
{
    auto* point = new domainGeometry3D::ObjectPoint(fixture.factory.model->getRoot(), id, id);
    point->setPoint(at);
    fixture.factory.model->getRepository()->addObject(point);
    return point;
}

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
        QTest::newRow("below the tolerance") << 0.0000005;
    }

    void identityChangesNothing()
    {
        QFETCH(double, offsetX);
        ReaderFixture fixture;
        fixture.factory.options.offset = Point(offsetX, 0, 0);
        domainGeometry3D::ObjectPoint* point
            = addPoint(fixture, QStringLiteral("P"), Point(3, 4, 5));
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
        auto* container = new domainGeometry3D::GeometricContainer(
            fixture.factory.model->getRoot(), QStringLiteral("K"), QStringLiteral("K"));
        fixture.factory.model->getRepository()->addObject(container);
        fixture.reader.applyUserTransformation();
        QVERIFY((*centre->getPoint() - Point(10, 0, 0)).length() < 1e-12);
        QVERIFY((*other->getPoint() - Point(10, 1, 0)).length() < 1e-12);
    }
};

VELMAR_TEST(TestDrawingUserTransformation)

#include "tst_drawingusertransformation.moc"
