/*
 * Writes small images and world files, imports them with DataOrthoImage and checks the result
 * code, the progress texts and where the surfaces lie. Most tests go through one helper that runs
 * the reader on a factory and hands the model over to the test, which then looks at its surfaces
 * or its bounding box. World file parsing is also tested alone, and the corners of rotated images
 * are compared with those gdalinfo reports when that program is there. The models are locals of
 * the tests, so they are gone before cleanup() resets the singletons.
 */
#include <datamodelOrthoImage/dataorthoimage.h>
#include <datamodelOrthoImage/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/forgedimages.h>
#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

namespace {

using datamodelOrthoImage::DataOrthoImage;
using datamodelOrthoImage::WorldFileData;

// The repository holds elements of other kinds too, so the surfaces are picked by dynamic type.
// They come in the repository's order and stay owned by the model.
QList<domainGeometry3D::Surface*> surfacesOf(const domainGeometry3D::Model& model)
{
    QList<domainGeometry3D::Surface*> surfaces;
    for (model::Element* element : model.getRepository()->getObjects()) {
        if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(element))
            surfaces.append(surface);
    }
    return surfaces;
}

// The image's corners as GDAL computes them from its world file; empty without gdalinfo.
QList<QPointF> gdalCorners(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), path});
    // waitForFinished() is also false when the program could not be started, so a missing
    // gdalinfo, a run over 60 seconds and a refused file all end in the empty list.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QJsonObject corners = QJsonDocument::fromJson(process.readAllStandardOutput())
                                    .object()
                                    .value(QStringLiteral("cornerCoordinates"))
                                    .toObject();
    QList<QPointF> points;
    // A corner that is missing from the output gives an empty array and is left out, so the list
    // can be shorter than four; the caller checks its size.
    for (const char* key : {"upperLeft", "upperRight", "lowerRight", "lowerLeft"}) {
        const QJsonArray xy = corners.value(QLatin1String(key)).toArray();
        if (xy.size() == 2)
            points.append(QPointF(xy.at(0).toDouble(), xy.at(1).toDouble()));
    }
    return points;
}

} // namespace

class TestOrthoImageImport : public QObject
{
    Q_OBJECT

private:
    testSupport::TempFolder m_folder;

    // Runs one import and returns its model, or null when none was built. The options must be in
    // the factory before importFile(), which reads them from there.
    std::unique_ptr<domainGeometry3D::Model> import(const QString& path,
        testSupport::RecordingProgress& progress, basic::ErrorCode& code,
        const domainBim::ImportOptions& options = {})
    {
        datamodelOrthoImage::Factory factory;
        factory.options = options;
        DataOrthoImage reader;
        reader.importFile(path, &factory, code, &progress);
        // exchange() empties the factory's pointer as the model is handed over, so the returned
        // unique_ptr is its one owner and nothing refers to it through the factory.
        return std::unique_ptr<domainGeometry3D::Model>(std::exchange(factory.model, nullptr));
    }

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void worldFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<double>("refY");
        // Blank lines and the blanks around 100.25 are skipped and the 9 is ignored, which leaves
        // 0.5, 0, 0, -0.5, 100.25 and 5000000.5.
        QTest::newRow("six with blank lines and a seventh")
            << QByteArray("\n0.5\n0\n\n0\n-0.5\n  100.25  \n5000000.5\n\n9\n") << 1 << 5000000.5;
        QTest::newRow("four numbers") << QByteArray("1\n0\n0\n-1\n") << -2 << 0.0;
        QTest::newRow("zero scale") << QByteArray("0\n0\n0\n-1\n1\n2\n") << -3 << 0.0;
        QTest::newRow("missing") << QByteArray() << -1 << 0.0;
        QTest::newRow("no number") << QByteArray("0.5\n0\n0\n-0.5\nnan\n2\n") << -4 << 0.0;
        // 1e300 is a finite double, so it takes a limit on the size of the values to refuse it; it
        // shares the code -4 with the row above.
        QTest::newRow("beyond any site")
            << QByteArray("0.5\n0\n0\n-0.5\n100\n1e300\n") << -4 << 0.0;
    }
    void worldFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, code);
        QFETCH(double, refY);
        // The row called "missing" gets a path that is never written. The other rows overwrite the
        // same w.jgw.
        const QString path = QByteArray(QTest::currentDataTag()) == "missing"
            ? m_folder.filePath(QStringLiteral("none.jgw"))
            : m_folder.writeFile(QStringLiteral("w.jgw"), text);
        WorldFileData data;
        basic::ErrorCode result;
        DataOrthoImage::readWorldFile(path, data, result);
        QCOMPARE(result.code, code);
        // In the failing rows refY is only a filler, so the values are compared on success alone.
        if (code == 1) {
            QCOMPARE(data.scaleX, 0.5);
            QCOMPARE(data.refX, 100.25);
            QCOMPARE(data.refY, refY);
        }
        // The world file's suffix is the first and last letter of the image's suffix and a w, in
        // lower case: TIF gives tfw. Only the last dot counts, so "site.b" stays whole.
        QCOMPARE(DataOrthoImage::worldFileName(QStringLiteral("/a/site.b.TIF")),
            QStringLiteral("/a/site.b.tfw"));
    }

    // Images of every format with a rotated, georeferenced world file lie where GDAL puts
    // their corners.
    void cornersAgreeWithGdal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("world");
        QTest::newRow("png") << "site.png"
                             << "site.pgw";
        QTest::newRow("jpeg") << "site.jpg"
                              << "site.jgw";
        QTest::newRow("tiff") << "site.tif"
                              << "site.tfw";
    }
    void cornersAgreeWithGdal()
    {
        QFETCH(QString, name);
        QFETCH(QString, world);
        QImage image(10, 6, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_folder.filePath(name);
        QVERIFY(image.save(path));
        // With column c and row r, x = 0.25c + 0.1r + 412345.125 and y = 0.05c - 0.2r +
        // 5612345.875. The upper left corner is at c = r = -0.5, that is 412344.95, 5612345.95.
        // The rotation terms differ from each other, as do width and height, so swapping either
        // pair would move the corners.
        m_folder.writeFile(world, "0.25\n0.05\n0.1\n-0.2\n412345.125\n5612345.875\n");
        testSupport::RecordingProgress progress;
        basic::ErrorCode code;
        std::unique_ptr<domainGeometry3D::Model> model = import(path, progress, code);
        QCOMPARE(code.code, 1);
        const QList<domainGeometry3D::Surface*> surfaces = surfacesOf(*model);
        QCOMPARE(surfaces.size(), 1);
        QVERIFY(surfaces.first()->getMaterial()->getName().startsWith(QLatin1String("texture-")));
        // Asked for after the checks above, so those still run on a machine without gdalinfo,
        // where the rest is skipped.
        const QList<QPointF> expected = gdalCorners(path);
        if (expected.isEmpty())
            QSKIP("gdalinfo is not installed or does not read the file");
        QCOMPARE(expected.size(), 4);
        const QList<geometry3D::Point*> vertices = surfaces.first()->getVertexList();
        QCOMPARE(vertices.size(), 4);
        // The two corner lists may start at different corners or run in different directions, so
        // each GDAL corner only has to meet some vertex. The relative tolerance is about 0.0004 in
        // x and 0.006 in y, far below a pixel.
        for (const QPointF& corner : expected) {
            bool found = false;
            for (const geometry3D::Point* vertex : vertices) {
                found = found
                    || (qAbs(vertex->x - corner.x()) <= 1e-9 * qAbs(corner.x())
                        && qAbs(vertex->y - corner.y()) <= 1e-9 * qAbs(corner.y()));
            }
            QVERIFY2(found,
                qPrintable(
                    QStringLiteral("%1 %2").arg(corner.x(), 0, 'f', 6).arg(corner.y(), 0, 'f', 6)));
        }
    }

    // Without a world file the image lies at the origin, one unit per pixel, towards -y.
    void missingWorldFileUsesDefaults()
    {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = m_folder.filePath(QStringLiteral("plain.bmp"));
        QVERIFY(image.save(path));
        testSupport::RecordingProgress progress;
        basic::ErrorCode code;
        std::unique_ptr<domainGeometry3D::Model> model = import(path, progress, code);
        QCOMPARE(code.code, 1);
        // The missing file is reported as an error although the import succeeds with code 1.
        QVERIFY(progress.errors.contains(
            QStringLiteral("Error reading world file: File could not be opened.")));
        QVERIFY(progress.messages.contains(QStringLiteral("Using default values.")));
        const geometry3D::BoundingBox box = model->getBoundingBox();
        // The edges lie on whole units: the defaults put the image's corner at the origin, not the
        // centre of its first pixel, which would give -0.5 here.
        QCOMPARE(box.minX, 0.0);
        QCOMPARE(box.maxX, 4.0);
        QCOMPARE(box.minY, -3.0);
        QCOMPARE(box.maxY, 0.0);
    }

    // An image wider than 8000 pixels is cut into parts, the second moved by the first's width.
    void wideImageIsCutIntoParts()
    {
        // One pixel more than a single part may have, the smallest width that needs a second one.
        QImage image(8001, 2, QImage::Format_RGB32);
        image.fill(Qt::gray);
        const QString path = m_folder.filePath(QStringLiteral("wide.png"));
        QVERIFY(image.save(path));
        m_folder.writeFile(QStringLiteral("wide.pgw"), "2\n0\n0\n-2\n100\n50\n");
        testSupport::RecordingProgress progress;
        basic::ErrorCode code;
        std::unique_ptr<domainGeometry3D::Model> model = import(path, progress, code);
        QCOMPARE(code.code, 1);
        const QList<domainGeometry3D::Surface*> surfaces = surfacesOf(*model);
        QCOMPARE(surfaces.size(), 2);
        QStringList names {surfaces.at(0)->getName(), surfaces.at(1)->getName()};
        // Sorted so that the test does not depend on the order in which the repository lists the
        // parts.
        names.sort();
        QCOMPARE(
            names, (QStringList {QStringLiteral("wide Part(1)"), QStringLiteral("wide Part(2)")}));
        QVERIFY(
            progress.messages.contains(QStringLiteral("Importing Ortho-Image part 2 of 2 ... ")));
        // The world file names the centre of the first pixel.
        QCOMPARE(model->getBoundingBox().maxX, 99.0 + 2 * 8001);
    }

    // A file that is no image gives no model and the reader's reason.
    void damagedImageFails()
    {
        const QString path = m_folder.writeFile(QStringLiteral("bad.png"), "not an image at all");
        testSupport::RecordingProgress progress;
        basic::ErrorCode code;
        std::unique_ptr<domainGeometry3D::Model> model = import(path, progress, code);
        QVERIFY(!model);
        QVERIFY(code.code < 1);
        QVERIFY(!progress.errors.isEmpty());
        // Only the start of the text is compared, as what follows is the image reader's own
        // reason.
        QVERIFY(
            progress.errors.first().startsWith(QLatin1String("Failed to load image from file:")));
    }

    // A small PNG whose header declares 60000 x 60000 pixels is refused before its pixels are
    // allocated, and says so.
    void declaredSizeBeyondTheFileFails()
    {
        const QString path = m_folder.writeFile(
            QStringLiteral("huge.png"), testSupport::pngDeclaring(60000, 60000));
        // Shows that the pixels cannot be in the file: the header declares 3600 million of them,
        // some 14 GB at four bytes each.
        QVERIFY(QFileInfo(path).size() < 100);
        testSupport::RecordingProgress progress;
        basic::ErrorCode code;
        std::unique_ptr<domainGeometry3D::Model> model = import(path, progress, code);
        QVERIFY(!model);
        QCOMPARE(code.code, -4);
        QVERIFY2(
            code.message().contains(QLatin1String("60000 x 60000")), qPrintable(code.message()));
    }
};

VELMAR_TEST(TestOrthoImageImport)
#include "tst_orthoimageimport.moc"
