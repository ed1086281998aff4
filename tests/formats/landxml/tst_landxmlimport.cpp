#include <datamodelLandXML/datalandxml.h>
#include <datamodelLandXML/landxmlpoints.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

namespace {

QByteArray landXml(const QByteArray& units, const QByteArray& body)
{
    return "<?xml version=\"1.0\"?>\n<LandXML xmlns=\"http://www.landxml.org/schema/LandXML-1.2\" "
           "version=\"1.2\"><Units>"
        + units + "</Units>" + body + "</LandXML>\n";
}

// The triangles and the box of every surface as counted from its faces and points.
struct SurfaceCount
{
    int triangles = 0;
    geometry3D::BoundingBox box;
};

QList<SurfaceCount> countFaces(const QString& path)
{
    QList<SurfaceCount> counts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return counts;
    QXmlStreamReader xml(&file);
    double factor = 1.0;
    QHash<QString, geometry3D::Point> points;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Metric") || xml.name() == QLatin1String("Imperial")) {
            const QString unit = xml.attributes().value("linearUnit").toString().toLower();
            factor = unit == "ussurveyfoot" ? 1200.0 / 3937.0 : (unit == "foot" ? 0.3048 : 1.0);
        } else if (xml.name() == QLatin1String("Surface")) {
            counts.append(SurfaceCount());
            points.clear();
        } else if (xml.name() == QLatin1String("P")) {
            const QString id = xml.attributes().value("id").toString();
            const QStringList v = xml.readElementText().simplified().split(' ');
            points.insert(id,
                geometry3D::Point(v.value(1).toDouble() * factor, v.value(0).toDouble() * factor,
                    v.value(2).toDouble() * factor));
        } else if (xml.name() == QLatin1String("F") && !counts.isEmpty()) {
            if (xml.attributes().value("i") == QLatin1String("1"))
                continue;
            const QStringList corners = xml.readElementText().simplified().split(' ');
            ++counts.last().triangles;
            for (const QString& corner : corners)
                counts.last().box.extend(points.value(corner));
        }
    }
    return counts;
}

} // namespace

// The LandXML reader: terrain surfaces against a count made from their faces, units, and the
// first points that the project's global coordinates come from.
class TestLandXmlImport : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void firstPoints_data()
    {
        QTest::addColumn<QByteArray>("units");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("reader");
        QTest::addColumn<bool>("found");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("z");
        const QByteArray metre = "<Metric linearUnit=\"meter\"/>";
        const QByteArray foot = "<Imperial linearUnit=\"foot\"/>";
        QTest::newRow("alignment start")
            << metre
            << QByteArray("<Alignments><Alignment name=\"A\"><CoordGeom><Line><Start>5600000 "
                          "350000 12</Start><End>1 2</End></Line></CoordGeom></Alignment>"
                          "</Alignments>")
            << 0 << true << 350000.0 << 12.0;
        QTest::newRow("surface point in feet")
            << foot
            << QByteArray("<Surfaces><Surface name=\"S\"><Definition><Pnts><P id=\"1\">10 20</P>"
                          "</Pnts></Definition></Surface></Surfaces>")
            << 1 << true << 20 * 0.3048 << 0.0;
        QTest::newRow("survey point") << metre
                                      << QByteArray("<CgPoints><CgPoint name=\"1\">3 4 5</CgPoint>"
                                                    "</CgPoints>")
                                      << 2 << true << 4.0 << 5.0;
        QTest::newRow("one number") << metre
                                    << QByteArray("<CgPoints><CgPoint name=\"1\">3</CgPoint>"
                                                  "</CgPoints>")
                                    << 2 << false << 0.0 << 0.0;
        QTest::newRow("no alignment")
            << metre << QByteArray("<CgPoints/>") << 0 << false << 0.0 << 0.0;
    }
    void firstPoints()
    {
        QFETCH(QByteArray, units);
        QFETCH(QByteArray, body);
        QFETCH(int, reader);
        QFETCH(bool, found);
        QFETCH(double, x);
        QFETCH(double, z);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("p.xml", landXml(units, body));
        geometry3D::Point point;
        const bool read = reader == 0 ? datamodelLandXML::readFirstAlignmentStart(path, point)
            : reader == 1             ? datamodelLandXML::readFirstSurfacePoint(path, point)
                                      : datamodelLandXML::readFirstCgPoint(path, point);
        QCOMPARE(read, found);
        if (found) {
            QCOMPARE(point.x, x);
            QCOMPARE(point.z, z);
        }
    }

    void surfaceWithHoleFaceAndUnknownPoint()
    {
        testSupport::TempFolder folder;
        const QString path = folder.writeFile("s.xml",
            landXml("<Metric linearUnit=\"millimeter\"/>",
                "<Surfaces><Surface name=\"Ground\"><Definition surfType=\"TIN\"><Pnts>"
                "<P id=\"1\">0 0 0</P><P id=\"2\">0 1000 0</P><P id=\"3\">1000 0 0</P>"
                "<P id=\"4\">1000 1000 500</P></Pnts><Faces><F>1 2 3</F><F i=\"1\">2 4 3</F>"
                "<F>2 4 9</F></Faces></Definition></Surface></Surfaces>"));
        datamodelLandXML::Factory factory;
        int status = 0;
        datamodelLandXML::DataLandXML reader;
        reader.importFile(&factory, path, status, nullptr);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(status, 1);
        QVERIFY(model);
        int triangles = 0;
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object)) {
                triangles += surface->getTriangleCount();
                QCOMPARE(surface->getName(), QStringLiteral("Ground"));
            }
        }
        QCOMPARE(triangles, 1);
        int missing = 0;
        reader.importFile(&factory, folder.filePath("none.xml"), missing, nullptr);
        QCOMPARE(missing, -1);
    }

    void samples_data()
    {
        QTest::addColumn<QString>("file");
        const QDir samples(testSupport::dataPath(QStringLiteral("formats/landxml/samples")));
        for (const QString& name : samples.entryList({"*.xml"}, QDir::Files))
            QTest::newRow(qPrintable(name)) << samples.filePath(name);
    }
    // A sample's surfaces have the triangles and the box that their faces give; a file
    // without surfaces is refused.
    void samples()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(file))
            QSKIP("The sample files are not here.");
        const QList<SurfaceCount> counts = countFaces(file);
        datamodelLandXML::Factory factory;
        int status = 0;
        datamodelLandXML::DataLandXML reader;
        reader.importFile(&factory, file, status, nullptr);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        int expected = 0;
        for (const SurfaceCount& count : counts)
            expected += count.triangles > 0 ? 1 : 0;
        if (expected == 0) {
            QCOMPARE(status, -4);
            return;
        }
        QCOMPARE(status, 1);
        QList<domainGeometry3D::Surface*> surfaces;
        for (model::Element* object : model->getRepository()->getObjects()) {
            if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(object))
                surfaces << surface;
        }
        QCOMPARE(surfaces.size(), expected);
        int index = 0;
        for (const SurfaceCount& count : counts) {
            if (count.triangles == 0)
                continue;
            domainGeometry3D::Surface* surface = surfaces.at(index++);
            QCOMPARE(surface->getTriangleCount(), count.triangles);
            geometry3D::BoundingBox box;
            for (int i = 0; i < surface->getVertexCount(); ++i)
                box.extend(*surface->getVertex(i));
            const double tolerance = 1e-6 * std::max(std::abs(count.box.maxX), 1.0);
            QVERIFY(std::abs(box.minX - count.box.minX) <= tolerance);
            QVERIFY(std::abs(box.maxX - count.box.maxX) <= tolerance);
            QVERIFY(std::abs(box.minY - count.box.minY) <= tolerance);
            QVERIFY(std::abs(box.maxY - count.box.maxY) <= tolerance);
            QVERIFY(std::abs(box.minZ - count.box.minZ) <= tolerance);
            QVERIFY(std::abs(box.maxZ - count.box.maxZ) <= tolerance);
        }
    }
};

VELMAR_TEST(TestLandXmlImport)

#include "tst_landxmlimport.moc"
