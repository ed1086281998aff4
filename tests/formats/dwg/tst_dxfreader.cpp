#include "dxfreference.h"

#include <drawing/drawingdatabase.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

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

// An entity as a line of text: kind, handles, layer, and what it is drawn of.
QString describe(const Entity& entity)
{
    double sum = entity.radius + entity.insertion.x + entity.insertion.y;
    for (const drawing::Point& p : entity.points)
        sum += p.x + 2.0 * p.y + 3.0 * p.z;
    QString line = QStringLiteral("%1 %2 layer %3 owner %4 points %5 attributes %6 sum %7 %8")
                       .arg(entity.dxfName, entity.handle, entity.layerHandle, entity.ownerHandle)
                       .arg(entity.points.size())
                       .arg(entity.attributes.size())
                       .arg(sum, 0, 'g', 17)
                       .arg(entity.blockName + entity.text);
    for (const auto& attribute : entity.attributes)
        line += QStringLiteral(" [%1 %2]").arg(attribute->handle, attribute->text);
    return line;
}

// Keeps a description of every entity it is given.
class RecordingStream : public drawing::EntityStream
{
public:
    bool beginModelSpace(Database& database) override
    {
        began = true;
        modelHandle = database.blocks.front().handle;
        return true;
    }
    void modelSpaceEntity(const Entity& entity) override { taken << describe(entity); }

    bool began = false;
    QString modelHandle;
    QStringList taken;
};

// The database as lines: layers, blocks with their entities, the streamed ones first in the
// model space.
QStringList describe(const Database& database, const QStringList& streamed = QStringList())
{
    QStringList lines;
    for (const drawing::Layer& layer : database.layers)
        lines << QStringLiteral("layer %1 %2").arg(layer.handle, layer.name);
    for (const drawing::BlockRecord& block : database.blocks) {
        lines << QStringLiteral("block %1 %2 on %3")
                     .arg(block.handle, block.name, block.beginLayerHandle);
        if (block.isModelSpace())
            lines += streamed;
        for (const auto& entity : block.entities)
            lines << describe(*entity);
    }
    return lines;
}

// A drawing of two layers ("0" left out when zeroLayer is unset) and the blocks *Model_Space,
// *Paper_Space and B (in that order unless blockRecords gives another), B holding one line,
// with the entity section given and what follows it.
QByteArray drawingWith(const QByteArray& entities, const QByteArray& after = QByteArray(),
    bool zeroLayer = true, const QByteArray& blockRecords = QByteArray())
{
    QByteArray out = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                     "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
    if (zeroLayer)
        out += "0\nLAYER\n5\n10\n2\n0\n70\n0\n62\n7\n";
    out += "0\nLAYER\n5\n11\n2\nA\n70\n0\n62\n1\n0\nENDTAB\n0\nTABLE\n2\nBLOCK_RECORD\n";
    out += blockRecords.isEmpty() ? QByteArray("0\nBLOCK_RECORD\n5\n1F\n2\n*Model_Space\n"
                                               "0\nBLOCK_RECORD\n5\n1E\n2\n*Paper_Space\n"
                                               "0\nBLOCK_RECORD\n5\n20\n2\nB\n")
                                  : blockRecords;
    out += "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n"
           "0\nBLOCK\n5\n21\n330\n20\n8\nA\n2\nB\n70\n0\n10\n0\n20\n0\n30\n0\n"
           "0\nLINE\n5\n22\n330\n20\n8\nA\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n"
           "0\nENDBLK\n5\n23\n0\nENDSEC\n";
    out += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n" + after + "0\nEOF\n";
    return out;
}

QByteArray line(
    const QByteArray& handle, const QByteArray& layer = "A", const QByteArray& more = QByteArray())
{
    QByteArray out = "0\nLINE\n";
    if (!handle.isEmpty())
        out += "5\n" + handle + "\n";
    return out + "8\n" + layer + "\n" + more + "10\n1\n20\n2\n30\n0\n11\n3\n21\n4\n31\n0\n";
}

// A spline entity of fit points alone, with end tangents where given.
QByteArray fitSpline(const QByteArray& handle, const std::vector<drawing::Point>& fit,
    const drawing::Point* start = nullptr, const drawing::Point* end = nullptr)
{
    const auto number = [](double value) { return QByteArray::number(value, 'g', 17); };
    QByteArray out = "0\nSPLINE\n5\n" + handle
        + "\n100\nAcDbEntity\n8\nA\n100\nAcDbSpline\n70\n8\n71\n3\n72\n0\n73\n0\n74\n"
        + QByteArray::number(int(fit.size())) + "\n";
    const auto point = [&](int code, const drawing::Point& p) {
        out += QByteArray::number(code) + "\n" + number(p.x) + "\n" + QByteArray::number(code + 10)
            + "\n" + number(p.y) + "\n" + QByteArray::number(code + 20) + "\n" + number(p.z) + "\n";
    };
    if (start && end) {
        point(12, *start);
        point(13, *end);
    }
    for (const drawing::Point& p : fit)
        point(11, p);
    return out;
}

// What ezdxf's construction tool gives of every spline of a drawing, by handle: the points at
// 41 parameters from 0 to 1. Empty when ezdxf is not there.
QJsonObject splinesByEzdxf(const QString& path)
{
    const QString script
        = QStringLiteral("import sys, json, ezdxf\n"
                         "doc = ezdxf.readfile(sys.argv[1])\n"
                         "out = {}\n"
                         "for e in doc.modelspace().query('SPLINE'):\n"
                         "    tool = e.construction_tool()\n"
                         "    out[e.dxf.handle] = [list(tool.point(i / 40.0)) for i in range(41)]\n"
                         "print(json.dumps(out))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QJsonObject();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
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
    void streamTakesTheModelSpaceInOrder_data()
    {
        QTest::addColumn<QByteArray>("data");
        // How many entities the stream takes; -1 any number but at least one.
        QTest::addColumn<int>("taken");
        for (const QString& name : dxfTest::fixtureNames() + dxfTest::sampleNames()) {
            const QByteArray data = testSupport::readFile(dxfTest::drawingPath(name));
            QVERIFY(!data.isEmpty());
            // Drawings without handles are read whole for the handles their blocks are
            // given, and one whose entities lie on a layer that its table does not list for
            // the layer made at the end.
            const bool kept = name.contains(QLatin1String("nohandles"))
                || name.startsWith(QLatin1String("ASCII_R12"))
                || name.startsWith(QLatin1String("mtext_columns"));
            QTest::newRow(qPrintable(name)) << data << (kept ? 0 : -1);
        }
        const QByteArray insert = "0\nINSERT\n5\n41\n8\nA\n66\n1\n2\nB\n10\n5\n20\n5\n30\n0\n"
                                  "0\nATTRIB\n5\n42\n8\nA\n10\n5\n20\n5\n30\n0\n40\n1\n1\nV\n2\nT\n"
                                  "0\nSEQEND\n5\n43\n8\nA\n";
        const QByteArray polyline = "0\nPOLYLINE\n5\n44\n8\nA\n66\n1\n10\n0\n20\n0\n30\n0\n"
                                    "0\nVERTEX\n5\n45\n8\nA\n10\n1\n20\n1\n30\n0\n"
                                    "0\nVERTEX\n5\n46\n8\nA\n10\n2\n20\n3\n30\n0\n"
                                    "0\nSEQEND\n5\n47\n8\nA\n";
        QTest::newRow("attributes and vertices")
            << drawingWith(line("40") + insert + polyline + line("48")) << 4;
        QTest::newRow("a handle missing") << drawingWith(line("40") + line("") + line("49")) << 1;
        QTest::newRow("a handle twice") << drawingWith(line("40") + line("40") + line("49")) << 1;
        // The model space comes first: its entity keeps the handle, the block's gets another.
        QTest::newRow("a block's handle again") << drawingWith(line("40") + line("22")) << 2;
        QTest::newRow("layer 0 not listed")
            << drawingWith(line("40", "0") + line("4A", ""), QByteArray(), false) << 2;
        QTest::newRow("a layer not listed") << drawingWith(line("40") + line("41", "X")) << 0;
        QTest::newRow("paper space")
            << drawingWith(line("40") + line("41", "A", "67\n1\n330\n1E\n") + line("42")) << 2;
        QTest::newRow("owned by a block")
            << drawingWith(line("40") + line("41", "A", "330\n20\n")) << 0;
        QTest::newRow("the model space inserted")
            << drawingWith(line("40") + "0\nINSERT\n5\n41\n8\nA\n2\n*MODEL_SPACE\n10\n0\n20\n0\n")
            << 0;
        QTest::newRow("the model space as an arrow block")
            << drawingWith(line("40") + "0\nMULTILEADER\n5\n41\n8\nA\n342\n1F\n") << 0;
        QTest::newRow("blocks after the entities") << drawingWith(
            line("40"), "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nC\n0\nENDBLK\n0\nENDSEC\n")
                                                   << 0;
        QTest::newRow("objects after the entities")
            << drawingWith(line("40"), "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC\n")
            << 1;
        QTest::newRow("the model space not first") << drawingWith(line("40"), QByteArray(), true,
            "0\nBLOCK_RECORD\n5\n20\n2\nB\n0\nBLOCK_RECORD\n5\n1F\n2\n*Model_Space\n")
                                                   << 0;
        QTest::newRow("a block's handle taken")
            << drawingWith(line("40") + line("20") + line("49")) << 0;
        QTest::newRow("a proxy") << drawingWith(line("40") + "0\nACAD_PROXY_ENTITY\n5\n41\n8\nA\n"
            + line("42")) << 1;
    }

    // What the stream takes and what the database keeps is, in order, the database of the
    // drawing read whole: every handle, layer and owner as then, the stream's first.
    void streamTakesTheModelSpaceInOrder()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, taken);
        std::unique_ptr<Database> whole;
        QVERIFY(drawing::readDrawingData(data, whole).isOk());
        RecordingStream stream;
        std::unique_ptr<Database> streamed;
        QVERIFY(drawing::readDrawingData(data, streamed, &stream).isOk());
        if (taken < 0)
            QVERIFY(!stream.taken.isEmpty());
        else
            QCOMPARE(stream.taken.size(), taken);
        const QStringList expected = describe(*whole);
        const QStringList actual = describe(*streamed, stream.taken);
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
    }

    void splinesEvaluateExactly_data()
    {
        QTest::addColumn<int>("degree");
        QTest::addColumn<bool>("rational");
        QTest::newRow("quarter circle") << 2 << true;
        QTest::newRow("degree 20 line") << 20 << false;
        QTest::newRow("degree 20 line with weights") << 20 << true;
    }

    // A rational quadratic of weights 1, 1/sqrt 2, 1 is a quarter of the unit circle; a curve
    // of any degree over control points evenly spaced on a line runs along it at the speed of
    // its parameter, with equal weights too. Their boxes after a turn are those of the curves.
    void splinesEvaluateExactly()
    {
        QFETCH(int, degree);
        QFETCH(bool, rational);
        using drawing::Point;
        drawing::SplineCurve curve;
        curve.degree = degree;
        curve.knots.assign(size_t(degree + 1), 0.0);
        curve.knots.resize(size_t(2 * degree + 2), 1.0);
        const bool circle = degree == 2;
        if (circle) {
            curve.controlPoints = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
            curve.weights = {1.0, std::sqrt(0.5), 1.0};
        } else {
            for (int i = 0; i <= degree; ++i)
                curve.controlPoints.emplace_back(double(i) / degree, 2.0 * i / degree, 0.0);
            if (rational)
                curve.weights.assign(size_t(degree + 1), 3.0);
        }
        QVERIFY(curve.isValid());
        for (int k = 0; k <= 16; ++k) {
            const double t = k / 16.0;
            const Point at = curve.pointAt(t);
            if (circle)
                QVERIFY2(std::fabs(at.length() - 1.0) < 1e-12, qPrintable(QString::number(t)));
            else
                QVERIFY2(
                    (at - Point(t, 2 * t, 0)).length() < 1e-12, qPrintable(QString::number(t)));
        }
        // Turned by a right angle and moved: the quarter circle spans x from -1 to 0 and y from
        // 0 to 1; the line x from -2 to 0 and y from 0 to 1, both lifted by 5.
        const drawing::Affine map
            = drawing::Affine::translation(Point(0, 0, 5)) * drawing::Affine::rotationZ(M_PI / 2);
        geometry3D::BoundingBox box;
        box.reset();
        curve.addExtents(map, box);
        const double far = circle ? -1.0 : -2.0;
        QVERIFY2(std::fabs(box.minX - far) < 1e-12 && std::fabs(box.maxX) < 1e-12
                && std::fabs(box.minY) < 1e-12 && std::fabs(box.maxY - 1.0) < 1e-12
                && box.minZ == 5.0 && box.maxZ == 5.0,
            qPrintable(dxfTest::boxText(box)));
    }

    // The box of long wavy splines (many knot spans, rational or not, turned and scaled out of
    // their plane) is the one their points give: it holds every point of a dense walk of every
    // span, and the walk's box meets it within a millionth.
    void splineExtentsHoldEveryExtreme()
    {
        using drawing::Point;
        QRandomGenerator random(5);
        for (int n = 0; n < 12; ++n) {
            drawing::SplineCurve curve;
            curve.degree = 2 + n % 3;
            const int count = 8 + int(random.bounded(16));
            for (int k = 0; k < count + curve.degree + 1; ++k)
                curve.knots.push_back(double(std::clamp(k - curve.degree, 0, count - curve.degree)));
            for (int k = 0; k < count; ++k) {
                const double angle = 0.9 * k + random.generateDouble();
                curve.controlPoints.emplace_back(0.5 * k + 2.0 * std::cos(angle),
                    (1.0 + random.generateDouble()) * std::sin(angle), 0.1 * (k % 3));
                if (n % 2 == 1)
                    curve.weights.push_back(0.5 + random.generateDouble());
            }
            QVERIFY(curve.isValid());
            const drawing::Affine map = drawing::Affine::translation(Point(3, -2, 1))
                * drawing::Affine::rotationZ(0.1 * n) * drawing::Affine::scaling(1.5, 0.5, 2.0);
            geometry3D::BoundingBox box;
            box.reset();
            curve.addExtents(map, box);
            geometry3D::BoundingBox walked;
            walked.reset();
            const int steps = 3000;
            const auto at = [&](double t) { return map.apply(curve.pointAt(t)); };
            for (int span = curve.degree; span < count; ++span) {
                const double t0 = curve.knots[size_t(span)];
                const double t1 = curve.knots[size_t(span + 1)];
                for (int i = 0; i <= steps; ++i) {
                    const double t = t0 + (t1 - t0) * i / steps;
                    const Point p = at(t);
                    walked.extend(p);
                    for (int axis = 0; axis < 3; ++axis) {
                        const double own[3] = {p.x, p.y, p.z};
                        const double low[3] = {box.minX, box.minY, box.minZ};
                        const double high[3] = {box.maxX, box.maxY, box.maxZ};
                        QVERIFY2(own[axis] >= low[axis] - 1e-12 && own[axis] <= high[axis] + 1e-12,
                            qPrintable(QStringLiteral("spline %1 axis %2 at %3").arg(n).arg(axis).arg(t)));
                    }
                }
            }
            // The walk's step leaves at most a millionth at an extreme of these curves.
            QVERIFY2(std::fabs(walked.minX - box.minX) < 1e-6 && std::fabs(walked.maxX - box.maxX) < 1e-6
                    && std::fabs(walked.minY - box.minY) < 1e-6
                    && std::fabs(walked.maxY - box.maxY) < 1e-6
                    && std::fabs(walked.minZ - box.minZ) < 1e-6
                    && std::fabs(walked.maxZ - box.maxZ) < 1e-6,
                qPrintable(QStringLiteral("spline %1: %2 against %3")
                               .arg(n)
                               .arg(dxfTest::boxText(box), dxfTest::boxText(walked))));
        }
    }

    // A spline added to a box that already holds some, all or none of it gives the box of the
    // two to the last bit, whether its spans are passed over as lying inside or walked: the
    // curves in a drawing that the entities before them already bound add nothing, and those
    // that reach out widen it exactly as on their own.
    void splineExtentsJoinTheBoxPassed()
    {
        using drawing::Point;
        QRandomGenerator random(11);
        for (int n = 0; n < 40; ++n) {
            drawing::SplineCurve curve;
            curve.degree = 2 + n % 3;
            const int count = 6 + int(random.bounded(12));
            for (int k = 0; k < count + curve.degree + 1; ++k)
                curve.knots.push_back(
                    double(std::clamp(k - curve.degree, 0, count - curve.degree)));
            for (int k = 0; k < count; ++k) {
                const double angle = 0.8 * k + random.generateDouble();
                curve.controlPoints.emplace_back(0.6 * k + 2.0 * std::cos(angle),
                    1.5 * std::sin(angle), n % 4 == 0 ? 0.0 : 0.2 * (k % 3));
                if (n % 2 == 1)
                    curve.weights.push_back(0.5 + random.generateDouble());
            }
            const drawing::Affine map = drawing::Affine::translation(Point(5e5, 5.4e6, 0))
                * drawing::Affine::rotationZ(0.3 * n);
            geometry3D::BoundingBox alone;
            alone.reset();
            curve.addExtents(map, alone);
            // A box around the curve's middle, grown from a little to well beyond it.
            const double grow = 0.25 * (n % 8);
            const Point centre((alone.minX + alone.maxX) / 2, (alone.minY + alone.maxY) / 2, 0.0);
            geometry3D::BoundingBox passed;
            passed.reset();
            passed.extend(Point(centre.x - grow * (alone.maxX - alone.minX),
                centre.y - grow * (alone.maxY - alone.minY), alone.minZ - grow));
            passed.extend(Point(centre.x + grow * (alone.maxX - alone.minX),
                centre.y + grow * (alone.maxY - alone.minY), alone.maxZ + grow));
            geometry3D::BoundingBox expected = passed;
            expected.extend(Point(alone.minX, alone.minY, alone.minZ));
            expected.extend(Point(alone.maxX, alone.maxY, alone.maxZ));
            geometry3D::BoundingBox joined = passed;
            curve.addExtents(map, joined);
            QVERIFY2(joined.minX == expected.minX && joined.maxX == expected.maxX
                    && joined.minY == expected.minY && joined.maxY == expected.maxY
                    && joined.minZ == expected.minZ && joined.maxZ == expected.maxZ,
                qPrintable(QStringLiteral("spline %1: %2 against %3")
                               .arg(n)
                               .arg(dxfTest::boxText(joined), dxfTest::boxText(expected))));
        }
    }

    // A spline given by fit points alone runs through them, as ezdxf's construction of it does
    // along its whole length; the end tangents shape it where the entity gives them. A point
    // repeated (where ezdxf gives up) counts once.
    void fitPointSplinesFollowEzdxf()
    {
        using drawing::Point;
        const std::vector<Point> wave {
            {0, 0, 0}, {10, 25, 0}, {20, 40, 0}, {35, 10, 0}, {50, 30, 0}};
        const std::vector<Point> turn {{0, 0, 0}, {5, 8, 2}, {12, 3, 6}};
        const Point start(1, 0, 0);
        const Point end(0, -1, 0);
        const QByteArray entities
            = fitSpline("A1", wave) + fitSpline("A2", wave, &start, &end) + fitSpline("A3", turn);
        testSupport::TempFolder folder;
        const QString path = folder.writeFile(QStringLiteral("fit.dxf"), drawingWith(entities));
        const QJsonObject reference = splinesByEzdxf(path);
        if (reference.isEmpty())
            QSKIP("python3-ezdxf is not installed (scripts/install-deps.sh)");
        std::unique_ptr<Database> database = read(path);
        QVERIFY(database);
        int compared = 0;
        for (const auto& entity : modelSpace(*database)->entities) {
            const drawing::SplineCurve& curve = entity->spline;
            QVERIFY2(curve.isValid(), qPrintable(entity->handle));
            const QJsonArray points = reference.value(entity->handle).toArray();
            QCOMPARE(points.size(), 41);
            for (int i = 0; i < points.size(); ++i) {
                const QJsonArray expected = points.at(i).toArray();
                const Point at = curve.pointAt(i / 40.0);
                const Point other(expected.at(0).toDouble(), expected.at(1).toDouble(),
                    expected.at(2).toDouble());
                QVERIFY2((at - other).length() < 1e-6,
                    qPrintable(QStringLiteral("%1 at %2: %3 %4 %5 against %6 %7 %8")
                                   .arg(entity->handle)
                                   .arg(i / 40.0)
                                   .arg(at.x)
                                   .arg(at.y)
                                   .arg(at.z)
                                   .arg(other.x)
                                   .arg(other.y)
                                   .arg(other.z)));
            }
            ++compared;
        }
        QCOMPARE(compared, 3);

        // At its chord-length parameters the curve is at its fit points.
        const std::vector<Point> repeated {{0, 0, 0}, {4, 4, 0}, {4, 4, 0}, {9, 1, 0}, {15, 6, 0}};
        std::unique_ptr<Database> twice;
        QVERIFY(drawing::readDrawingData(drawingWith(fitSpline("A4", repeated)), twice).isOk());
        const drawing::SplineCurve& curve = modelSpace(*twice)->entities.front()->spline;
        QCOMPARE(curve.degree, 3);
        const std::vector<Point> distinct {repeated[0], repeated[1], repeated[3], repeated[4]};
        double total = 0.0;
        for (size_t k = 1; k < distinct.size(); ++k)
            total += (distinct[k] - distinct[k - 1]).length();
        double length = 0.0;
        for (size_t k = 0; k < distinct.size(); ++k) {
            if (k > 0)
                length += (distinct[k] - distinct[k - 1]).length();
            QVERIFY((curve.pointAt(length / total) - distinct[k]).length() < 1e-9);
        }
    }

    // A block that inserts itself is measured once: its reference inside itself adds
    // nothing, as the import expands such a block once.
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
        QCOMPARE(box.maxX, 1.0);
    }
};

VELMAR_TEST(TestDxfReader)

#include "tst_dxfreader.moc"
