/*
 * Writes REB records as lines of fixed columns, imports them with DataREB and checks the points,
 * elements, identifiers and codes that result. The first two characters give the kind of record:
 * 45 for points, 49 for lines, 58 for triangles. A point file is imported by itself, while line
 * and triangle records hold only point numbers and take the coordinates from the file named in the
 * factory's options, which must be set before the import. Each import has its own factory and
 * reader, so the elements of one model do not mix with another's.
 */
#include <datamodelREB/datareb.h>
#include <datamodelREB/factory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/surface.h>

#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using datamodelREB::DataREB;

namespace {

// Keeps the texts in the order they arrive, so a test can look for one message or compare the
// whole list of errors; progress values are dropped.
class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { messages.append(text); }
    void error(const QString& text) override { errors.append(text); }
    QStringList messages;
    QStringList errors;
};

// A point record: number in columns 3-9, coordinates in millimetres from column 11.
QString pointRecord(const QString& number, qint64 x, qint64 y, qint64 z)
{
    // The number fills 7 columns, a blank follows, and three right-aligned fields of 10 end the
    // record at column 40. The widths are minimums: a value of more than 10 characters would push
    // the later fields out of their columns.
    return QStringLiteral("45%1 %2%3%4").arg(number, 7).arg(x, 10).arg(y, 10).arg(z, 10);
}

// One corner field of a line or triangle record, 10 columns wide with the point number
// right-aligned in the last 7.
QString corner(const QString& number)
{
    return QStringLiteral("   %1").arg(number, 7);
}

} // namespace

class TestDataREB : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Latin-1 gives one byte for each character, so columns in the strings are columns in the
    // file. The file is closed when the function returns, before a reader opens it. A failed write
    // returns an empty path, with which the import under test cannot succeed.
    QString writeFile(const QString& name, const QStringList& lines)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        const QByteArray bytes = lines.join(QLatin1Char('\n')).toLatin1() + '\n';
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // Each factory leaves its model to the caller.
    struct OwnedFactory : datamodelREB::Factory
    {
        // Deleting here also covers a failed QCOMPARE, which returns from the test at once.
        // Element pointers taken from the model end with the factory, so they must not be used
        // beyond its scope.
        ~OwnedFactory() override { deleteModel(); }
    };

    // Leaves out what the repository holds besides surfaces, lines and points. The factory must
    // have a model, so callers check the import's result first. The order is the repository's, and
    // tests that use at(0) and at(1) rely on it following the records.
    QList<model::Element*> elementsOf(datamodelREB::Factory& factory)
    {
        QList<model::Element*> elements;
        for (model::Element* element : factory.model->getRepository()->getObjects())
            if (dynamic_cast<domainGeometry3D::Surface*>(element)
                || dynamic_cast<domainGeometry3D::ObjectLines*>(element)
                || dynamic_cast<domainGeometry3D::ObjectPoint*>(element))
                elements.append(element);
        return elements;
    }

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void pointFileGivesPointsInMetres()
    {
        // The second half of a point line: two blanks stand where the first half has its 45, and
        // the columns then repeat, which makes 80 characters for two points.
        const QString second = QStringLiteral("  %1 %2%3%4")
                                   .arg(QStringLiteral("2"), 7)
                                   .arg(4000, 10)
                                   .arg(5000, 10)
                                   .arg(6000, 10);
        // left(39) cuts the last digit of the z field. Such a point is dropped, so number 4 is not
        // among the keys below, and the cut copy of point 2 adds nothing.
        const QString path = writeFile(QStringLiteral("site.d45"),
            {pointRecord(QStringLiteral("1"), 1500, 2000, -250) + second,
                pointRecord(QStringLiteral("3"), 12, 0, 0) + second.left(39),
                pointRecord(QStringLiteral("4"), 1, 1, 1).left(39),
                pointRecord(QStringLiteral("3"), 7000, 0, 0)});
        OwnedFactory factory;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, path, nullptr), 1);
        QCOMPARE(reader.points().keys(), QStringList({"1", "2", "3"}));
        QCOMPARE(reader.points().value("1").x, 1.5);
        QCOMPARE(reader.points().value("1").z, -0.25);
        QCOMPARE(reader.points().value("2").y, 5.0);
        // Number 3 occurs twice, first with x = 12 and then with 7000 millimetres; the later
        // record wins and gives 7.0.
        QCOMPARE(reader.points().value("3").x, 7.0);
        QStringList ids;
        for (model::Element* element : elementsOf(factory)) {
            QVERIFY(dynamic_cast<domainGeometry3D::ObjectPoint*>(element));
            ids.append(element->getID());
        }
        // An identifier is a blank and the number filled with zeros to 7 digits. The repeated
        // number 3 gives one element, not two.
        QCOMPARE(ids, QStringList({" 0000001", " 0000002", " 0000003"}));
    }

    void trianglesAndLinesUseThePointFile()
    {
        const QString points = writeFile(QStringLiteral("pts.d45"),
            {pointRecord("1", 0, 0, 0), pointRecord("2", 1000, 0, 0), pointRecord("3", 0, 1000, 0),
                pointRecord("4", 1000, 1000, 0)});
        // Both records have four corners, which makes two triangles each. Number 9 of the second
        // record is not in the point file.
        const QString triangles = writeFile(QStringLiteral("dgm.d58"),
            {QStringLiteral("58     1            ") + corner("1") + corner("2") + corner("3")
                    + corner("4"),
                QStringLiteral("58     2            ") + corner("9") + corner("2") + corner("3")
                    + corner("4")});
        OwnedFactory factory;
        factory.options.pointFile = points;
        RecordingProgress progress;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, triangles, &progress), 1);
        // The message counts records: two were read, though they give three triangles.
        QVERIFY(progress.messages.contains(QStringLiteral("2 triangles read.")));
        const QList<model::Element*> elements = elementsOf(factory);
        QCOMPARE(elements.size(), 2);
        QCOMPARE(elements.at(0)->getID(), QStringLiteral("::MESH1"));
        QCOMPARE(dynamic_cast<domainGeometry3D::Surface*>(elements.at(0))->getTriangleCount(), 2);
        // Corner 1 is unknown: only the second triangle of the record remains.
        QCOMPARE(dynamic_cast<domainGeometry3D::Surface*>(elements.at(1))->getTriangleCount(), 1);

        // The head of a line record already ends with the first point number, in a field of 8
        // columns instead of 10. The blank field between points 2 and 3 does not split the record
        // into two elements.
        const QString lines = writeFile(QStringLiteral("axis.d49"),
            {QStringLiteral("49     5    ") + QStringLiteral(" %1").arg("1", 7) + corner("2")
                + QString(10, QLatin1Char(' ')) + corner("3") + corner("4")});
        OwnedFactory lineFactory;
        lineFactory.options.pointFile = points;
        DataREB lineReader;
        QCOMPARE(lineReader.importFile(&lineFactory, lines, nullptr), 1);
        const QList<model::Element*> lineElements = elementsOf(lineFactory);
        QCOMPARE(lineElements.size(), 1);
        QCOMPARE(lineElements.at(0)->getID(), QStringLiteral("::LINES5"));
    }

    // Without its point file a triangle import has nothing to build and must say so.
    void missingPointFileFailsWithItsMessage()
    {
        // The record itself is in order, so the failure can only come from the point file.
        const QString triangles = writeFile(QStringLiteral("alone.d58"),
            {QStringLiteral("58     1            ") + corner("1") + corner("2") + corner("3")});
        OwnedFactory factory;
        factory.options.pointFile = m_dir.filePath(QStringLiteral("missing.d45"));
        RecordingProgress progress;
        DataREB reader;
        QVERIFY(reader.importFile(&factory, triangles, &progress) < 0);
        // The whole list is compared, so the cause has to be reported once and without further
        // errors after it.
        QCOMPARE(progress.errors, QStringList({QStringLiteral("Cannot open file for reading")}));
    }

    void suffixChoosesTheReader()
    {
        // The upper case suffix must be accepted as well. The .d46 file has the same valid
        // content, so its suffix alone leads to -2, while a file that does not exist gives -1 and
        // no model.
        const QString points = writeFile(QStringLiteral("a.D45"), {pointRecord("1", 0, 0, 0)});
        const QString other = writeFile(QStringLiteral("a.d46"), {pointRecord("1", 0, 0, 0)});
        OwnedFactory factory;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, points, nullptr), 1);
        OwnedFactory otherFactory;
        DataREB otherReader;
        QCOMPARE(otherReader.importFile(&otherFactory, other, nullptr), -2);
        DataREB missing;
        OwnedFactory missingFactory;
        QCOMPARE(missing.importFile(&missingFactory, m_dir.filePath("none.d45"), nullptr), -1);
        QVERIFY(!missingFactory.model);
    }

    // No other reader knows REB (GDAL has no driver for it), so the figures of this terrain
    // are worked out by hand. Four points of a georeferenced site (millimetres in the file):
    //   1 (E, N, 100)  2 (E+10, N, 100)  3 (E, N+10, 100)  4 (E+10, N+10, 105)
    // with E = 4512000 m and N = 5400000 m; the easting in millimetres, 4512000000, does not
    // fit 32 bits. Triangle code 1 is the quadrilateral 1-2-3-4, split along its diagonal 2-3
    // into 1-2-3 (flat, area 10*10/2 = 50) and 4-3-2 (edges (-10,0,-5) and (0,-10,-5) from 4,
    // cross product (-50,-50,100), area |(-50,-50,100)|/2 = 25*sqrt(6)). Code 2 is 1-2-4
    // (edges (10,0,0) and (10,10,5), cross (0,-50,100), area 25*sqrt(5)). Line code 7 runs
    // 1-2-4: 10 m, then sqrt(10^2 + 5^2) = 5*sqrt(5) m. Point 5 at E+0.123, N+0.456, 99.999 is
    // read back to the millimetre.
    void terrainMatchesItsHandWorkedFigures()
    {
        const qint64 e = 4512000000;
        const qint64 n = 5400000000;
        // The eastings and northings have 10 digits and fill their fields, with no blank between
        // them: the reader has to cut by column, not at blanks.
        const QString points = writeFile(QStringLiteral("site.d45"),
            {pointRecord("1", e, n, 100000), pointRecord("2", e + 10000, n, 100000),
                pointRecord("3", e, n + 10000, 100000),
                pointRecord("4", e + 10000, n + 10000, 105000),
                pointRecord("5", e + 123, n + 456, 99999)});
        const QString triangles = writeFile(QStringLiteral("site.d58"),
            {QStringLiteral("58     1            ") + corner("1") + corner("2") + corner("3")
                    + corner("4"),
                QStringLiteral("58     2            ") + corner("1") + corner("2") + corner("4")});
        const QString lines = writeFile(QStringLiteral("break.d49"),
            {QStringLiteral("49     7    ") + QStringLiteral(" %1").arg("1", 7) + corner("2")
                + corner("4")});

        OwnedFactory factory;
        factory.options.pointFile = points;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, triangles, nullptr), 1);
        // 4512000123 millimetres become 4512000.123. A float has steps of 0.5 at this size, so the
        // millimetres survive only if the value stays a double all the way.
        QCOMPARE(reader.points().value("5").x, 4512000.123);
        QCOMPARE(reader.points().value("5").y, 5400000.456);
        QCOMPARE(reader.points().value("5").z, 99.999);
        const QList<model::Element*> meshes = elementsOf(factory);
        QCOMPARE(meshes.size(), 2);
        auto* quad = dynamic_cast<domainGeometry3D::Surface*>(meshes.at(0));
        auto* single = dynamic_cast<domainGeometry3D::Surface*>(meshes.at(1));
        // A dynamic_cast to the wrong type gives null, so both are checked before they are used.
        QVERIFY(quad && single);
        QCOMPARE(quad->getTriangleCount(), 2);
        // Corners 1 to 4 lie on whole metres, which doubles hold exactly, so the small tolerance
        // holds in spite of the large coordinates. The area is 50 + 61.237, about 111.237.
        QVERIFY(qAbs(quad->computeArea() - (50.0 + 25.0 * std::sqrt(6.0))) < 1e-9);
        QCOMPARE(single->getTriangleCount(), 1);
        QVERIFY(qAbs(single->computeArea() - 25.0 * std::sqrt(5.0)) < 1e-9);
        quad->computeBoundingBox();
        const geometry3D::BoundingBox& box = quad->getBoundingBox();
        QCOMPARE(box.minX, 4512000.0);
        QCOMPARE(box.maxX, 4512010.0);
        QCOMPARE(box.minY, 5400000.0);
        QCOMPARE(box.maxY, 5400010.0);
        // Point 5 lies within the quadrilateral's outline but at 99.999, so a lowest z of 100 also
        // shows that points no triangle names stay out of the mesh.
        QCOMPARE(box.minZ, 100.0);
        QCOMPARE(box.maxZ, 105.0);

        OwnedFactory lineFactory;
        lineFactory.options.pointFile = points;
        DataREB lineReader;
        QCOMPARE(lineReader.importFile(&lineFactory, lines, nullptr), 1);
        const QList<model::Element*> lineElements = elementsOf(lineFactory);
        QCOMPARE(lineElements.size(), 1);
        auto* breakLine = dynamic_cast<domainGeometry3D::ObjectLines*>(lineElements.first());
        QVERIFY(breakLine);
        // Three point numbers in a row make two segments, 1-2 and 2-4.
        QCOMPARE(breakLine->getLines().size(), 2);
        // 10 + 11.180 gives about 21.180 metres. Measured in plan alone the second segment would
        // be 10, so the height difference of 5 has to count.
        QVERIFY(qAbs(breakLine->computeLength() - (10.0 + 5.0 * std::sqrt(5.0))) < 1e-9);
    }

    // "1" and "0000001" are two points of the file under one identifier: each keeps a point of
    // its own, the later one under a numbered identifier.
    void pointNumbersOfOneIdentifierKeepBothPoints()
    {
        const QString path = writeFile(QStringLiteral("twins.d45"),
            {pointRecord(QStringLiteral("1"), 1000, 0, 0),
                pointRecord(QStringLiteral("0000001"), 2000, 0, 0)});
        OwnedFactory factory;
        DataREB reader;
        QCOMPARE(reader.importFile(&factory, path, nullptr), 1);
        const model::Repository& repository = *factory.model->getRepository();
        QStringList ids;
        for (model::Element* element : elementsOf(factory)) {
            // Looking the identifier up must lead back to the same element; two elements under one
            // identifier would fail for at least one of them.
            QCOMPARE(repository.getObject(element->getID()), element);
            ids.append(element->getID());
        }
        ids.sort();
        // The second point gets ":2" after the shared identifier. Sorting puts the shorter text
        // first.
        QCOMPARE(ids, QStringList({" 0000001", " 0000001:2"}));
    }

    void materialsAreMadeOnce()
    {
        OwnedFactory factory;
        // The model is set up before the materials are asked for, as an import would do it.
        factory.initModel(QStringLiteral("m"));
        domainGeometry3D::Material* surface = factory.getMaterialSurface();
        // Compares pointers: a second call must return the same material, not an equal copy, while
        // lines have one of their own.
        QCOMPARE(factory.getMaterialSurface(), surface);
        QVERIFY(factory.getMaterialLines() != surface);
        QCOMPARE(surface->getName(), QStringLiteral("mat-REB-surface"));
    }
};

VELMAR_TEST(TestDataREB)
#include "tst_datareb.moc"
