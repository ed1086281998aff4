#include "stubviewmodel.h"

#include <xqtgl/viewpointxml.h>
#include <xqtgl/xqglview.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

Q_DECLARE_METATYPE(geometry3D::Point)

using geometry3D::Point;
using xqtgl::xQGLCamera;
using xqtgl::xQGLView;

namespace {

xQGLCamera cameraAt(const Point& eye, const Point& poi)
{
    xQGLCamera camera;
    // Far from both, so that the setters take the points in either order.
    camera.setPointOfInterest(Point(500.0, 500.0, 500.0));
    camera.setEye(eye);
    camera.setPointOfInterest(poi);
    return camera;
}

// The viewpoint written into a list and read into an empty model.
xQGLView* reloaded(const xQGLView& viewpoint, StubViewModel& model)
{
    QString text;
    QXmlStreamWriter writer(&text);
    xqtgl::writeViewpointList({const_cast<xQGLView*>(&viewpoint)}, &writer);
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    xqtgl::readViewpointList(&model, &reader);
    return model.getViewpoints().value(0);
}

} // namespace

// Cameras of saved viewpoints come back whole, wherever their eye and point of interest stand
// relative to the camera they are read into.
class TestViewpointRoundTrips : public QObject
{
    Q_OBJECT

private slots:
    void camerasSurviveTheFile_data()
    {
        QTest::addColumn<Point>("eye");
        QTest::addColumn<Point>("poi");
        QTest::newRow("eye at the origin") << Point(0.0, 0.0, 0.0) << Point(10.0, 20.0, 1.0);
        QTest::newRow("eye at the default eye") << Point(15.0, 10.0, 5.0) << Point(-3.0, 2.0, 1.0);
        QTest::newRow("point of interest at the default eye")
            << Point(-3.0, 2.0, 1.0) << Point(15.0, 10.0, 5.0);
        QTest::newRow("default points swapped") << Point(0.0, 0.0, 0.0) << Point(15.0, 10.0, 5.0);
    }

    void camerasSurviveTheFile()
    {
        QFETCH(Point, eye);
        QFETCH(Point, poi);
        xQGLView viewpoint(QStringLiteral("vp"), QString(), QDateTime());
        viewpoint.setCamera(cameraAt(eye, poi));
        QCOMPARE(viewpoint.camera.getEye(), eye);
        QCOMPARE(viewpoint.camera.getPointOfInterest(), poi);

        StubViewModel model;
        const xQGLView* read = reloaded(viewpoint, model);
        QVERIFY(read);
        QCOMPARE(read->camera.getEye(), eye);
        QCOMPARE(read->camera.getPointOfInterest(), poi);
    }

    void camerasSurviveTheMap_data() { camerasSurviveTheFile_data(); }

    void camerasSurviveTheMap()
    {
        QFETCH(Point, eye);
        QFETCH(Point, poi);
        xQGLView written(QStringLiteral("vp"), QString(), QDateTime());
        written.setCamera(cameraAt(eye, poi));
        // Read into a viewpoint that looks the other way: its eye is where the map's point of
        // interest is, and the other way round.
        xQGLView read(QStringLiteral("vp"), QString(), QDateTime());
        read.setCamera(cameraAt(poi, eye));
        QVERIFY(read.fromVariantMap(written.toVariantMap()));
        QCOMPARE(read.camera.getEye(), eye);
        QCOMPARE(read.camera.getPointOfInterest(), poi);
    }
};

VELMAR_TEST(TestViewpointRoundTrips)
#include "tst_viewpointroundtrips.moc"
