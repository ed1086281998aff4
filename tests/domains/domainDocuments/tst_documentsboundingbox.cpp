/*
 * Checks which points documents contribute to the box a document project computes. The fixture
 * stacks a global project, a geometry project and a document project, and the test asks for boxes
 * before and after the geometry project's location receives its reference points. That location is
 * the switch: the same GPS document yields no box first and a one-point box later.
 */
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/documentproject.h>

#include <domainGeometry3D/geometryproject.h>

#include <basic/geovalues.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainDocuments::Document;
using geometry3D::Point;

namespace {

struct Site
{
    // Each member takes the address of those before it, so the declaration order has to stay as it
    // is.
    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry
        = std::make_unique<domainGeometry3D::Project>(&global);
    domainDocuments::DocumentProject documents {&global, geometry.get(), nullptr};
    domainDocuments::DocumentModel* model = documents.createModel();

    Document* withGps(const QString& path, double latitude, double longitude, double altitude)
    {
        Document* document = documents.createDocument(nullptr, path);
        basic::GeoLocation gps(latitude, longitude);
        gps.altitude = altitude;
        gps.hasAltitude = true;
        document->getLocationMetaData().setGeoLocation(gps);
        return document;
    }
};

} // namespace

class TestDocumentsBoundingBox : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Model reference points always count; GPS positions only while the location is
    // georeferenced, at their height above the local origin.
    void boxOfDocuments()
    {
        Site site;
        Document* a = site.documents.createDocument(nullptr, QStringLiteral("a.pdf"));
        a->getLocationMetaData().setModelRefPoint(Point(1, 2, 3));
        Document* b = site.documents.createDocument(nullptr, QStringLiteral("b.pdf"));
        b->getLocationMetaData().setModelRefPoint(Point(-1, 5, 0));
        Document* gps = site.withGps(QStringLiteral("c.jpg"), 48.1, 11.5, 520.0);

        geometry3D::BoundingBox box = site.documents.getBoundingBox({a, b, gps});
        // Corner 0 is the minimum and corner 6 the maximum: x runs from -1 to 1, y from 2 to 5 and
        // z from 0 to 3. The GPS position would stretch this box if it counted already.
        QCOMPARE(box.corner(0), Point(-1, 2, 0));
        QCOMPARE(box.corner(6), Point(1, 5, 3));
        QVERIFY(!site.documents.getBoundingBox({gps}).isValid());
        QVERIFY(!site.documents.getBoundingBox({}).isValid());

        domainGeometry::LocationData& location = site.geometry->getLocationData();
        location.setGlobalRefPoint(4468000, 5333000, 500);
        location.setModelRefPoint(0, 0, 0);
        box = site.documents.getBoundingBox({gps});
        QVERIFY(box.isValid());
        const geometry2D::Point xy = location.geographicToModel(48.1, 11.5);
        QCOMPARE(box.center().x, xy.x);
        QCOMPARE(box.center().y, xy.y);
        // The expected height asks the location for the global height of the model origin and
        // subtracts it from the altitude.
        QCOMPARE(box.center().z, 520.0 - location.modelToGlobal(0, 0, 0).z);
    }
};

VELMAR_TEST(TestDocumentsBoundingBox)
#include "tst_documentsboundingbox.moc"
