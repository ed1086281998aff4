/*
 * Writes GeoJSON texts to a temporary folder, imports them through the reader and checks the
 * resulting model. The main test has GDAL's ogrinfo read the same file: its printed text is parsed
 * into one plan box and area per feature, and these are compared with the vertices and surfaces
 * below each feature's container. Both sides are matched by position, so the order of the features
 * in the file has to survive on both. Two more tests cover features that are left out and the
 * status codes of failed imports. Importing hands the model over through the factory, and the test
 * takes ownership of it.
 */
#include <datamodelShapeXML/datashapexml.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Parcels with a hole, one ring written clockwise, a georeferenced multi-polygon, a road in 3D,
// survey points, a collection and a feature without geometry.
const QByteArray features = R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "id": "P1", "properties": {"name": "Parcel 1", "area": 96.0, "owned": true},
 "geometry": {"type": "Polygon", "coordinates": [[[0, 0], [10, 0], [10, 10], [0, 10], [0, 0]],
  [[2, 2], [2, 4], [4, 4], [4, 2], [2, 2]]]}},
{"type": "Feature", "id": 7, "properties": {"use": "meadow"},
 "geometry": {"type": "Polygon", "coordinates": [[[20, 0], [20, 5], [30, 8], [32, 0], [20, 0]]]}},
{"type": "Feature", "properties": {"name": "Block"},
 "geometry": {"type": "MultiPolygon", "coordinates": [
  [[[458000.25, 5438000.5], [458040, 5438000.5], [458040, 5438030], [458000.25, 5438030],
    [458000.25, 5438000.5]]],
  [[[458100, 5438100], [458150, 5438100], [458125, 5438160], [458100, 5438100]]]]}},
{"type": "Feature", "properties": {"kind": "road", "lanes": [2, 3]},
 "geometry": {"type": "LineString", "coordinates": [[458000.5, 5438000.25, 101.5],
  [458010, 5438004, 102], [458020, 5437990, 100]]}},
{"type": "Feature", "properties": {"name": "Marks"},
 "geometry": {"type": "MultiPoint", "coordinates": [[1, 2, 3], [4, 5, 6]]}},
{"type": "Feature", "properties": {"name": "Mixed"},
 "geometry": {"type": "GeometryCollection", "geometries": [
  {"type": "Point", "coordinates": [50, 50]},
  {"type": "MultiLineString", "coordinates": [[[50, 50], [60, 50]], [[60, 55], [70, 55]]]}]}},
{"type": "Feature", "properties": {"name": "Nothing"}, "geometry": null}
]})";

// What GDAL's OGR reads of a feature: its plan box from the points of its geometry and the
// area it computes.
struct OgrFeature
{
    // The extremes start inverted so that the first position replaces them. A feature without
    // geometry keeps these values, so hasGeometry has to be checked before the box is used.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    double area = 0.0;
    bool hasGeometry = false;
};

// Gives an empty string when the program does not start, runs longer than 60 seconds or exits with
// an error. The caller then parses no features, and the test's count of seven fails.
QString ogrinfo(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ogrinfo"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Runs ogrinfo twice: the first listing gives the geometries, the second an SQL result with the
// areas. The two are joined by counting feature headers, so both runs have to list the features in
// the same order.
QList<OgrFeature> readWithOgr(const QString& path)
{
    QList<OgrFeature> result;
    const QString all = ogrinfo({"-ro", "-al", "-q", path});
    // The leading white space and the upper-case type name tell geometry lines from attribute
    // lines, which begin with the attribute's name.
    const QRegularExpression geometry(
        QStringLiteral("^\\s+(MULTI)?(POINT|LINESTRING|POLYGON)|^\\s+GEOMETRYCOLLECTION"));
    // Takes a sign, a fraction and an exponent. The exponent's small e outlasts the removal of
    // capital letters below, so 1e+06 is still read as one number.
    const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?"));
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        // A header opens a new feature; the geometry lines that follow belong to the last one
        // opened.
        if (line.startsWith(QLatin1String("OGRFeature("))) {
            result.append(OgrFeature());
            continue;
        }
        // Lines ahead of the first header have no feature to go to, and last() must not be called
        // on an empty list.
        if (result.isEmpty() || !geometry.match(line).hasMatch())
            continue;
        OgrFeature& feature = result.last();
        feature.hasGeometry = true;
        // Each comma-separated position: x y [z].
        const QStringList positions
            = QString(line).remove(QRegularExpression(QStringLiteral("[A-Z()]"))).split(',');
        // For "POLYGON ((0 0,10 0,10 10))" the pieces are "0 0", "10 0" and "10 10" once letters
        // and brackets are gone. A collection printed on one line falls apart the same way, so its
        // parts need no treatment of their own.
        for (const QString& position : positions) {
            QStringList values;
            auto it = number.globalMatch(position);
            while (it.hasNext())
                values << it.next().captured(0);
            // An empty geometry leaves a piece without numbers. A third value, the height, is
            // ignored because the comparison is made in plan.
            if (values.size() < 2)
                continue;
            feature.minX = std::min(feature.minX, values.at(0).toDouble());
            feature.maxX = std::max(feature.maxX, values.at(0).toDouble());
            feature.minY = std::min(feature.minY, values.at(1).toDouble());
            feature.maxY = std::max(feature.maxY, values.at(1).toDouble());
        }
    }
    // The layer is addressed by the file's base name, "parcels" for parcels.geojson. It goes into
    // the SQL text unquoted, so the file name has to be a plain identifier.
    const QString layer = QFileInfo(path).completeBaseName();
    const QString areas = ogrinfo({"-ro", "-q", "-sql",
        QStringLiteral("SELECT OGR_GEOM_AREA AS a FROM %1").arg(layer), path});
    // Starts one below the first feature, so that the first header moves it to 0. The value is cut
    // off after the 11 characters of "a (Real) = ".
    int index = -1;
    for (const QString& line : areas.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("OGRFeature(")))
            ++index;
        else if (line.trimmed().startsWith(QLatin1String("a (Real) = ")) && index >= 0
            && index < result.size())
            result[index].area = line.trimmed().mid(11).toDouble();
    }
    return result;
}

// The containers of the features: the children of the file's container below the model root.
QList<domainGeometry3D::GeometricContainer*> featureContainers(domainGeometry3D::Model* model)
{
    QList<domainGeometry3D::GeometricContainer*> containers;
    model::IContainerObject* file = model->getRoot()->childAt(0);
    auto* fileContainer = dynamic_cast<domainGeometry3D::GeometricContainer*>(file);
    if (!fileContainer)
        return containers;
    // Children of another type are skipped while the order is kept. The tests rely on this when
    // they address a container by its feature's place in the file.
    for (int i = 0; i < fileContainer->childCount(); ++i)
        if (auto* container
            = dynamic_cast<domainGeometry3D::GeometricContainer*>(fileContainer->childAt(i)))
            containers << container;
    return containers;
}

// Looks at direct children and does not descend. Objects of classes derived from Element are
// counted as well.
template <typename Element> QList<Element*> elementsIn(domainGeometry3D::GeometricContainer* c)
{
    QList<Element*> elements;
    for (int i = 0; i < c->childCount(); ++i)
        if (auto* element = dynamic_cast<Element*>(c->childAt(i)))
            elements << element;
    return elements;
}

} // namespace

// The GIS data reader: GeoJSON features held against what GDAL reads of the same file.
class TestShapeXmlImport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, so no row starts with
    // singletons filled by the one before. The reset at the very end leaves nothing behind for
    // later tests in the same process.
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    // Every feature with geometry has the plan box and the area (holes cut out) that GDAL
    // gives; the properties keep their kinds.
    void featuresMatchGdal()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
            QSKIP("GDAL's ogrinfo is not installed.");
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("parcels.geojson"), features);
        const QList<OgrFeature> reference = readWithOgr(path);
        // The feature with a null geometry is counted here too; it drops out in the loop below.
        QCOMPARE(reference.size(), 7);

        datamodelShapeXML::Factory factory;
        int status = 0;
        datamodelShapeXML::DataShapeXML reader;
        reader.importFile(&factory, path, status, nullptr);
        // Ownership is taken before the first check, because a failing QCOMPARE returns from the
        // function at once and the model would be leaked.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        QCOMPARE(status, 1);
        const QList<domainGeometry3D::GeometricContainer*> containers
            = featureContainers(model.get());
        // Counts containers, not features: it stands still for a feature without geometry. Of
        // seven features six have one, so it ends at 6.
        int next = 0;
        for (const OgrFeature& feature : reference) {
            if (!feature.hasGeometry)
                continue;
            QVERIFY(next < containers.size());
            domainGeometry3D::GeometricContainer* container = containers.at(next++);
            geometry3D::BoundingBox box;
            double area = 0.0;
            for (int i = 0; i < container->childCount(); ++i) {
                auto* element
                    = dynamic_cast<domainGeometry3D::GeometricElement*>(container->childAt(i));
                QVERIFY(element);
                for (int v = 0; v < element->getVertexCount(); ++v)
                    box.extend(*element->getVertex(v));
                // Lines and points add nothing, which agrees with GDAL's area of 0 for them. The
                // two parts of "Block" add up: 39.75 * 29.5 + 50 * 60 / 2 = 2672.625.
                if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element))
                    area += surface->computeArea();
            }
            // Grows with the northing, since doubles are coarser there: about 0.005 at 5438160,
            // but 1e-8 for the first parcel, whose largest y is 10. The same tolerance serves x.
            const double tolerance = 1e-9 * std::max(1.0, std::abs(feature.maxY));
            QVERIFY2(
                std::abs(box.minX - feature.minX) <= tolerance, qPrintable(container->getName()));
            QVERIFY(std::abs(box.maxX - feature.maxX) <= tolerance);
            QVERIFY(std::abs(box.minY - feature.minY) <= tolerance);
            QVERIFY(std::abs(box.maxY - feature.maxY) <= tolerance);
            // Areas have to come out positive whatever the ring's direction. The second parcel
            // runs clockwise, so its signed area is -73 where 73 is expected.
            QVERIFY2(std::abs(area - feature.area) <= 1e-6 * std::max(1.0, feature.area),
                qPrintable(QStringLiteral("%1: %2, GDAL %3")
                               .arg(container->getName())
                               .arg(area)
                               .arg(feature.area)));
        }
        // Catches surplus containers, such as one made for the feature without geometry.
        QCOMPARE(next, containers.size());

        domainGeometry3D::GeometricContainer* parcel = containers.first();
        QCOMPARE(parcel->getName(), QStringLiteral("Parcel 1"));
        // This feature has no name property, so its numeric id becomes the container's name. The
        // first parcel has both, and there the name wins over the id.
        QCOMPARE(containers.at(1)->getName(), QStringLiteral("7"));
        model::Repository* repository = model->getRepository();
        const model::IProperty* owned = repository->getProperty(
            parcel->getID(), QStringLiteral("owned"), model::DataTypeBoolean);
        QVERIFY(owned);
        QCOMPARE(owned->getValue().toBool(), true);
        // An array has no property type of its own here: it arrives as compact JSON text, without
        // the blank the file has after the comma.
        const model::IProperty* lanes = repository->getProperty(
            containers.at(3)->getID(), QStringLiteral("lanes"), model::DataTypeString);
        QVERIFY(lanes);
        QCOMPARE(lanes->getValue().toString(), QStringLiteral("[2,3]"));
        // Index 3 is the road, 4 the two marks and 5 the collection. Both parts of the
        // collection's MultiLineString end up in a single ObjectLines, while a MultiPoint gives
        // one object per point.
        QCOMPARE(elementsIn<domainGeometry3D::ObjectLines>(containers.at(3)).size(), 1);
        QCOMPARE(elementsIn<domainGeometry3D::ObjectPoint>(containers.at(4)).size(), 2);
        QCOMPARE(elementsIn<domainGeometry3D::ObjectPoint>(containers.at(5)).size(), 1);
        QCOMPARE(elementsIn<domainGeometry3D::ObjectLines>(containers.at(5)).size(), 1);
    }

    // A position beyond any real site leaves its feature out, counted in one warning.
    void positionsBeyondAnySiteLeaveTheirFeatureOut()
    {
        // Coordinates of 1e10 in either direction are still accepted, 2e10 is not. The line shows
        // that heights are tested too and that one such vertex is enough to drop the whole
        // feature.
        const QByteArray beyond = R"({"type": "FeatureCollection", "features": [
{"type": "Feature", "properties": {"name": "Kept"},
 "geometry": {"type": "Point", "coordinates": [-1e10, 1e10, 0]}},
{"type": "Feature", "properties": {"name": "Far"},
 "geometry": {"type": "Point", "coordinates": [1e300, 0]}},
{"type": "Feature", "properties": {"name": "Deep"},
 "geometry": {"type": "LineString", "coordinates": [[0, 0, 0], [1, 1, -2e10]]}}
]})";
        testSupport::TempFolder folder;
        datamodelShapeXML::Factory factory;
        testSupport::RecordingProgress progress;
        int status = 0;
        datamodelShapeXML::DataShapeXML reader;
        reader.importFile(
            &factory, folder.writeFile(QStringLiteral("far.geojson"), beyond), status, &progress);
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        // Left-out features do not make the import a failure as long as something could be read.
        QCOMPARE(status, 1);
        const QList<domainGeometry3D::GeometricContainer*> containers
            = featureContainers(model.get());
        QCOMPARE(containers.size(), 1);
        QCOMPARE(containers.first()->getName(), QStringLiteral("Kept"));
        // Comparing the whole list also proves that the two features share one message and that no
        // other error was reported.
        QCOMPARE(progress.errors,
            QStringList({QStringLiteral("2 geometries could not be read and were left out.")}));
    }

    // Fills the rows for the test function of the same name without _data. The column names and
    // types have to match its QFETCH calls.
    void failuresAddNoModel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("status");
        QTest::newRow("ALKIS exchange file")
            << "alkis.xml" << QByteArray("<?xml version=\"1.0\"?><AX_Bestandsdatenauszug/>") << -2;
        QTest::newRow("no GeoJSON")
            << "other.geojson" << QByteArray("{\"type\": \"Topology\"}") << -2;
        // Half of the text breaks off inside the JSON, which gives a status other than that of
        // well-formed content of the wrong kind.
        QTest::newRow("cut off") << "cut.geojson" << features.left(features.size() / 2) << -3;
        QTest::newRow("no geometry")
            << "empty.geojson" << QByteArray("{\"type\": \"FeatureCollection\", \"features\": []}")
            << -4;
    }
    void failuresAddNoModel()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, status);
        testSupport::TempFolder folder;
        datamodelShapeXML::Factory factory;
        int read = 0;
        datamodelShapeXML::DataShapeXML reader;
        reader.importFile(&factory, folder.writeFile(name, content), read, nullptr);
        QCOMPARE(read, status);
        QVERIFY(!factory.model);
        // Nothing was written under this name in the fresh folder. The reader and factory that
        // just failed are used again, and the status has to be replaced by that of the missing
        // file.
        reader.importFile(&factory, folder.filePath(QStringLiteral("none.geojson")), read, nullptr);
        QCOMPARE(read, -1);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included after its
// definition.
VELMAR_TEST(TestShapeXmlImport)
#include "tst_shapexmlimport.moc"
