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

QString listText(const xQGLView& viewpoint)
{
    QString text;
    QXmlStreamWriter writer(&text);
    xqtgl::writeViewpointList({const_cast<xQGLView*>(&viewpoint)}, &writer);
    return text;
}

void readList(const QString& text, StubViewModel& model)
{
    QXmlStreamReader reader(text);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    xqtgl::readViewpointList(&model, &reader);
}

// The viewpoint written into a list and read into an empty model.
xQGLView* reloaded(const xQGLView& viewpoint, StubViewModel& model)
{
    readList(listText(viewpoint), model);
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

    // A list read a second time into the same project gives copies with identifiers of their
    // own; a copy must not share the BCF identifier of the viewpoint it copies.
    void copiesReadAgainGetTheirOwnBcfIdentifier_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QString>("bcfVpID");
        QTest::newRow("fingerprint") << false << QString();
        QTest::newRow("renamed after the camera was set") << true << QString();
        QTest::newRow("from a BCF file")
            << false << QStringLiteral("0b1e4b0c-9a4f-4c1e-8e57-2a1f3c6d7e8f");
    }

    void copiesReadAgainGetTheirOwnBcfIdentifier()
    {
        QFETCH(bool, renamed);
        QFETCH(QString, bcfVpID);
        xQGLView viewpoint(QStringLiteral("vp"), QString(), QDateTime());
        viewpoint.setName(QStringLiteral("Viewpoint"));
        viewpoint.setCamera(cameraAt(Point(1.0, 2.0, 3.0), Point(4.0, 5.0, 6.0)));
        if (renamed)
            viewpoint.setName(QStringLiteral("Entrance"));
        if (!bcfVpID.isEmpty())
            viewpoint.setBcfVpID(bcfVpID);

        StubViewModel model;
        const QString text = listText(viewpoint);
        readList(text, model);
        readList(text, model);
        QCOMPARE(model.getViewpoints().size(), 2);
        const xQGLView* original = model.getViewpoints().at(0);
        const xQGLView* copy = model.getViewpoints().at(1);
        // The viewpoint read first keeps its identifier from the file.
        QCOMPARE(original->getBcfVpID(), viewpoint.getBcfVpID());
        QVERIFY(copy->id != original->id);
        QVERIFY(copy->getBcfVpID() != original->getBcfVpID());
    }
};

VELMAR_TEST(TestViewpointRoundTrips)
#include "tst_viewpointroundtrips.moc"
