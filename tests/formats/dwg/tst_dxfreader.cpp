#include "dxfreference.h"

#include <drawing/drawingdatabase.h>

#include <testSupport/testregistry.h>

#include <QtTest>

#include <algorithm>

#include <memory>

using drawing::Database;
using drawing::Entity;

namespace {

const drawing::BlockRecord* modelSpace(const Database& database)
{
    for (const drawing::BlockRecord& block : database.blocks) {
        if (block.isModelSpace())
            return &block;
    }
    return nullptr;
}

std::unique_ptr<Database> read(const QString& path)
{
    std::unique_ptr<Database> database;
    const drawing::Error error = drawing::readDrawing(path, database);
    if (!error.isOk())
        qWarning() << path << error.code << error.description;
    return database;
}

} // namespace

// The drawing layer's DXF reader against what ezdxf and GDAL read from the same files.
class TestDxfReader : public QObject
{
    Q_OBJECT

private slots:
    void matchesReferences_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : dxfTest::fixtureNames() + dxfTest::sampleNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Entities per layer as GDAL counts them; the box of every entity as ezdxf gives it.
    void matchesReferences()
    {
        QFETCH(QString, name);
        const dxfTest::Reference reference = dxfTest::loadReference(name);
        QVERIFY(!reference.layers.isEmpty());
        const std::unique_ptr<Database> database = read(dxfTest::drawingPath(name));
        QVERIFY(database);
        const drawing::BlockRecord* space = modelSpace(*database);
        QVERIFY(space);
        QHash<QString, int> counts;
        for (size_t i = 0; i < space->entities.size(); ++i) {
            const Entity& entity = *space->entities[i];
            const drawing::Layer* layer = database->findLayer(entity.layerHandle);
            QVERIFY2(layer, qPrintable(entity.handle));
            if (int(i) < reference.entities.size() && !reference.entities[int(i)].readByGdal)
                continue;
            ++counts[layer->name];
        }
        QCOMPARE(counts, reference.layers);
        if (int(space->entities.size()) != reference.entities.size()) {
            // ezdxf joins the columns of a text into one entity; texts have no box to compare.
            for (const dxfTest::ReferenceEntity& entity : reference.entities)
                QVERIFY(!entity.hasBox);
            return;
        }
        int compared = 0;
        for (int i = 0; i < reference.entities.size(); ++i) {
            const dxfTest::ReferenceEntity& expected = reference.entities[i];
            const Entity& entity = *space->entities[size_t(i)];
            QCOMPARE(entity.dxfName, expected.type);
            QCOMPARE(database->findLayer(entity.layerHandle)->name, expected.layer);
            if (!expected.hasBox)
                continue;
            geometry3D::BoundingBox box;
            QVERIFY2(entity.getGeomExtents(*database, box), qPrintable(entity.handle));
            // ezdxf draws arcs as cubic Bezier pieces, whose extremes stray up to 5e-5 of the
            // radius from the arc's.
            const double tolerance = expected.curved ? 1e-4 : 1e-6;
            QVERIFY2(dxfTest::sameBox(box, expected.box, tolerance),
                qPrintable(QStringLiteral("%1 %2: %3 against %4")
                               .arg(entity.dxfName, entity.handle, dxfTest::boxText(box),
                                   dxfTest::boxText(expected.box))));
            ++compared;
        }
        // A drawing of texts alone has no box to compare.
        QVERIFY(compared > 0
            || std::none_of(reference.entities.begin(), reference.entities.end(),
                [](const dxfTest::ReferenceEntity& entity) { return entity.hasBox; }));
    }

    void binaryReadsAsAscii()
    {
        // The binary fixture's ASCII twin is not kept: its entities are those ezdxf wrote.
        const std::unique_ptr<Database> database
            = read(dxfTest::fixturePath(QStringLiteral("binary_r2018.dxf")));
        QVERIFY(database);
        QCOMPARE(database->header.acadVersion, QStringLiteral("AC1032"));
        QCOMPARE(database->header.version, 33);
        const drawing::BlockRecord* space = modelSpace(*database);
        QCOMPARE(int(space->entities.size()), 4);
        const Entity& arc = *space->entities[1];
        QCOMPARE(arc.type, drawing::EntityType::Arc);
        QCOMPARE(arc.radius, 5.0);
        QCOMPARE(arc.getEndParam(), 1.5 * M_PI);
        QCOMPARE(space->entities[3]->points.front(), geometry3D::Point(7, 7, 7));
    }

    // A drawing saved without handles gets unique ones, the same in every reading.
    void drawingWithoutHandlesGetsStableHandles()
    {
        const QString path = dxfTest::fixturePath(QStringLiteral("r12_nohandles.dxf"));
        const std::unique_ptr<Database> first = read(path);
        const std::unique_ptr<Database> second = read(path);
        QVERIFY(first && second);
        QSet<QString> handles;
        QStringList firstHandles;
        QStringList secondHandles;
        const auto collect = [](const Database& database, QStringList& list) {
            for (const drawing::Layer& layer : database.layers)
                list << layer.handle;
            for (const drawing::BlockRecord& block : database.blocks) {
                list << block.handle;
                for (const auto& entity : block.entities)
                    list << entity->handle;
            }
        };
        collect(*first, firstHandles);
        collect(*second, secondHandles);
        QCOMPARE(firstHandles, secondHandles);
        for (const QString& handle : qAsConst(firstHandles)) {
            QVERIFY(!handle.isEmpty());
            QVERIFY2(!handles.contains(handle), qPrintable(handle));
            handles.insert(handle);
        }
        // The layer that no table lists is made for the entity on it.
        const drawing::BlockRecord* space = modelSpace(*first);
        const drawing::Layer* missing = first->findLayer(space->entities[3]->layerHandle);
        QVERIFY(missing);
        QCOMPARE(missing->name, QStringLiteral("Missing"));
    }

    void paperSpaceEntitiesStayInTheirLayouts()
    {
        const std::unique_ptr<Database> database
            = read(dxfTest::fixturePath(QStringLiteral("paper_space.dxf")));
        QVERIFY(database);
        int paperEntities = 0;
        for (const drawing::BlockRecord& block : database->blocks) {
            if (block.isPaperSpace())
                paperEntities += int(block.entities.size());
        }
        QCOMPARE(paperEntities, 3);
        QCOMPARE(int(modelSpace(*database)->entities.size()), 2);
    }

    void headerValues()
    {
        const std::unique_ptr<Database> database
            = read(dxfTest::fixturePath(QStringLiteral("map_mm.dxf")));
        QVERIFY(database);
        QCOMPARE(database->header.insertionUnits, 4);
        QCOMPARE(database->header.extentsMax, geometry3D::Point(350000, 5800000, 50));
        QCOMPARE(database->header.version, 31);
    }

    // The object coordinate system by the arbitrary-axis rule.
    void objectCoordinates_data()
    {
        QTest::addColumn<QVector<double>>("normal");
        QTest::addColumn<QVector<double>>("xAxis");
        const double s = std::sqrt(1.0 + 0.01 * 0.01);
        QTest::newRow("z") << QVector<double> {0, 0, 1} << QVector<double> {1, 0, 0};
        QTest::newRow("minus z") << QVector<double> {0, 0, -1} << QVector<double> {-1, 0, 0};
        QTest::newRow("x") << QVector<double> {1, 0, 0} << QVector<double> {0, 1, 0};
        // Below 1/64 off the z axis, x is (0, 1, 0) x n.
        QTest::newRow("near z") << QVector<double> {0.01, 0, 1}
                                << QVector<double> {1 / s, 0, -0.01 / s};
    }

    void objectCoordinates()
    {
        QFETCH(QVector<double>, normal);
        QFETCH(QVector<double>, xAxis);
        geometry3D::Point ax;
        geometry3D::Point ay;
        geometry3D::Point az;
        drawing::ocsAxes(geometry3D::Point(normal[0], normal[1], normal[2]), ax, ay, az);
        QVERIFY((ax - geometry3D::Point(xAxis[0], xAxis[1], xAxis[2])).length() < 1e-12);
        QVERIFY(std::fabs(ax.dot(az)) < 1e-12);
        QVERIFY((az.cross(ax) - ay).length() < 1e-12);
    }

    void refusesWhatIsNoDxf_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        static const char dwg[] = "AC1032\0\0\0\0\0";
        static const char binaryCut[] = "AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION\0\x02\0ENTI";
        QTest::newRow("dwg") << QByteArray(dwg, sizeof(dwg) - 1) << int(drawing::eDwgNotSupported);
        QTest::newRow("text") << QByteArray("hello\nworld\n") << int(drawing::eBadDxfSequence);
        QTest::newRow("empty") << QByteArray() << int(drawing::eNotDrawingFile);
        QTest::newRow("cut in an entity")
            << QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n1.0\n20")
            << int(drawing::eBadDxfSequence);
        QTest::newRow("cut in a block")
            << QByteArray("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n0\nLINE\n")
            << int(drawing::eEndOfFile);
        QTest::newRow("binary cut")
            << QByteArray(binaryCut, sizeof(binaryCut) - 1) << int(drawing::eBadDxfSequence);
    }

    // A damaged file gives an error and no database, never a crash.
    void refusesWhatIsNoDxf()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        std::unique_ptr<Database> database;
        const drawing::Error error = drawing::readDrawingData(data, database);
        QCOMPARE(error.code, code);
        QVERIFY(!error.description.isEmpty());
        QVERIFY(!database);
        QCOMPARE(Database::liveCount(), 0);
    }

    // A block that holds a reference to itself has extents all the same.
    void selfReferenceEndsExtents()
    {
        const QByteArray data("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLoop\n10\n0\n20\n0\n30\n0\n"
                              "0\nINSERT\n2\nLoop\n10\n1\n20\n0\n30\n0\n"
                              "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n0\nENDBLK\n"
                              "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nLoop\n10\n0\n"
                              "20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n");
        std::unique_ptr<Database> database;
        QVERIFY(drawing::readDrawingData(data, database).isOk());
        const Entity& reference = *modelSpace(*database)->entities.front();
        geometry3D::BoundingBox box;
        QVERIFY(reference.getGeomExtents(*database, box));
        QCOMPARE(box.minX, 0.0);
        QVERIFY(box.maxX > 30.0);
    }
};

VELMAR_TEST(TestDxfReader)

#include "tst_dxfreader.moc"
