/*
 * Checks that drawing entities made of pieces (hatches, multi-polygons, leaders, multileaders,
 * dimensions and proxies) come out of the import as the expected parts with the expected geometry,
 * names and materials. Two routes are used: DrawingImport reads a fixture drawing from end to end
 * and leaves its records in the factory's model space block, while ReaderFixture hands an entity
 * built in code straight to one reader method. Imported records are found by their position in
 * model space and measured with area() and length(), often against JSON references at the same
 * index. Entities made by hand come from unexplodedHatch() and the proxy helpers, which write
 * graphics byte by byte. Singletons are reset around each test, so runs share no state through
 * them.
 */
#include "drawingimport.h"
#include "drawingreaderfixture.h"

#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <drawing/drawingdatabase.h>

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDataStream>
#include <QtTest>

#include <cmath>
#include <memory>

using datamodelDWG::Entity;
using datamodelDWG::EntityComposite;
using datamodelDWG::EntityLines;
using datamodelDWG::EntitySolid;
using dxfTest::DrawingImport;
using dxfTest::ReaderFixture;
using geometry3D::Point;

namespace {

// The tests pick records by index and one compares their count with the reference, so entities on
// hidden layers have to be imported as well or later indexes would shift.
domainBim::ImportOptions everyEntity()
{
    domainBim::ImportOptions options;
    options.importHiddenLayers = true;
    options.groupObjects = false;
    return options;
}

// Half the length of the cross product of two sides, summed over the triangles. For (0,0), (4,0),
// (4,3) the cross product is 12 long and the area 6. Each term is positive whatever the winding,
// so overlapping triangles add up instead of cancelling and a fill that covers its island comes
// out too large.
double area(const EntitySolid* solid)
{
    double sum = 0.0;
    for (const datamodelDWG::Triangle& t : solid->triangles)
        sum += (t.corners[1] - t.corners[0]).cross(t.corners[2] - t.corners[0]).length() / 2.0;
    return sum;
}

// Gaps between segments do not count, so for a dashed pattern this is the drawn length alone, and
// for an outline the perimeter.
double length(const EntityLines* lines)
{
    double sum = 0.0;
    for (const datamodelDWG::Segment& s : lines->segments)
        sum += (s.end - s.start).length();
    return sum;
}

// What ezdxf says a fixture's hatch or multi-polygon fills: "area", "patternSegments" and
// "patternLength" (written by generate.py).
QJsonObject fillReference(const QString& drawing, int index)
{
    // The reference has the drawing's base name: chop(4) turns "hatches.dxf" into "hatches", so
    // the name must end in a suffix of four characters, dot included.
    QString base = drawing;
    base.chop(4);
    QFile file(testSupport::dataPath(
        QStringLiteral("formats/dxf/reference/") + base + QStringLiteral(".json")));
    // A file that does not open gives an empty object, as does an index past the end. Callers must
    // treat empty as a failure or compare with a value that 0 cannot satisfy.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    const QJsonArray entities = QJsonDocument::fromJson(file.readAll())
                                    .object()
                                    .value(QStringLiteral("entities"))
                                    .toArray();
    return index < entities.size() ? entities.at(index).toObject() : QJsonObject();
}

// The triangles of a filled hatch as its explosion gives them: the faces of its three-cornered
// solids, each turned to face upwards.
QVector<datamodelDWG::Triangle> explodedFill(const QString& drawing, const QString& handle)
{
    // The database must outlive the loops below: the entities belong to its blocks and both
    // explode() calls are given a pointer to it.
    std::unique_ptr<drawing::Database> database;
    QVector<datamodelDWG::Triangle> triangles;
    // A drawing that cannot be read gives an empty list, which the caller notices when it compares
    // the number of triangles.
    if (!drawing::readDrawing(dxfTest::drawingPath(drawing), database).isOk())
        return triangles;
    for (const drawing::BlockRecord& block : database->blocks) {
        for (const std::unique_ptr<drawing::Entity>& entity : block.entities) {
            // All blocks are searched, not just model space, since the handle alone identifies the
            // hatch.
            if (entity->handle != handle)
                continue;
            std::vector<std::unique_ptr<drawing::Entity>> solids;
            // Two explosions are needed: the first turns the hatch into solids, the second each
            // solid into faces, whose points are the corners wanted here.
            entity->explode(solids, database.get());
            for (const std::unique_ptr<drawing::Entity>& solid : solids) {
                std::vector<std::unique_ptr<drawing::Entity>> faces;
                solid->explode(faces, database.get());
                for (const std::unique_ptr<drawing::Entity>& face : faces) {
                    const std::vector<Point>& c = face->points;
                    // A negative z of the normal means the face looks down, and swapping the last
                    // two corners turns it. For (0,0), (0,1), (1,0) z is -1, so the result is
                    // (0,0), (1,0), (0,1). The first corner stays first, which matters because the
                    // caller compares corner by corner. Each face needs at least three points.
                    const bool down = (c[1] - c[0]).cross(c[2] - c[0]).z < 0.0;
                    triangles.append(down ? datamodelDWG::Triangle {{c[0], c[2], c[1]}}
                                          : datamodelDWG::Triangle {{c[0], c[1], c[2]}});
                }
            }
        }
    }
    return triangles;
}

QString handleOf(const Entity* part)
{
    // The AcHandle property is not the same as the record's handle field: a part of a proxy has
    // the handle "4A0-line-1" but the property "4A0". Parts of leaders and multi-polygons carry
    // their full name in both.
    return part->properties.value(QStringLiteral("AcHandle")).value.toString();
}

QStringList namesOf(const QList<EntityLines*>& parts)
{
    QStringList names;
    for (const Entity* part : parts)
        names << part->handle;
    return names;
}

// A hatch made by hand that does not explode (no pattern lines, no fill): its first loop is
// drawn by its sides.
drawing::Entity unexplodedHatch()
{
    // It has no loops yet, so as it stands it has nothing to draw at all; tests add loops, a
    // pattern or a normal as they need.
    drawing::Entity hatch = ReaderFixture::entity(drawing::EntityType::Hatch);
    hatch.className = QStringLiteral("AcDbHatch");
    return hatch;
}

// A 4 by 3 rectangle with a perimeter of 14. The bulge belongs to the side that starts at its
// vertex, here the right side from (4,0) to (4,3). The elevation is the z of each corner, measured
// along the hatch's normal.
drawing::HatchLoop rectangleLoop(double bulge, double elevation)
{
    drawing::HatchLoop loop;
    loop.flags = 2;
    loop.vertices = {Point(0, 0, elevation), Point(4, 0, elevation), Point(4, 3, elevation),
        Point(0, 3, elevation)};
    loop.bulges = {0.0, bulge, 0.0, 0.0};
    return loop;
}

// One record of proxy graphics: its size, its kind and its data, little-endian.
QByteArray proxyRecord(quint32 kind, const QByteArray& payload)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The size counts the eight bytes of size and kind too: a colour with a payload of 4 bytes is
    // a record of 12. QDataStream writes big-endian unless told otherwise, so each stream here
    // sets its byte order.
    out << quint32(8 + payload.size()) << kind;
    // The payload is appended as raw bytes. Streaming the QByteArray would put a length of its own
    // in front of it and shift the data.
    record += payload;
    return record;
}

QByteArray proxyLine(const Point& a, const Point& b)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Fixes each coordinate at eight bytes, so the payload is 4 + 6 * 8 = 52 bytes and the record
    // 60.
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    // The point count comes first, then x, y and z of each point.
    out << quint32(2) << a.x << a.y << a.z << b.x << b.y << b.z;
    return proxyRecord(6, payload);
}

// A closed polygon of three corners.
QByteArray proxyFace()
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    out << quint32(3) << 0.0 << 0.0 << 0.0 << 1.0 << 0.0 << 0.0 << 0.0 << 1.0 << 0.0;
    return proxyRecord(7, payload);
}

// A colour record draws nothing itself; it sets the colour of the records that come after it.
QByteArray proxyColor(quint32 index)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << index;
    return proxyRecord(14, payload);
}

QByteArray proxyGraphics(const QList<QByteArray>& records)
{
    QByteArray body;
    for (const QByteArray& record : records)
        body += record;
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The header holds the total size, its own eight bytes included, and the number of records. A
    // single colour record of 12 bytes gives 20 and 1.
    out << quint32(8 + body.size()) << quint32(records.size());
    return header + body;
}

} // namespace

// QTest::addColumn and QFETCH need the list to be a known metatype. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace, and before the
// first use.
Q_DECLARE_METATYPE(QList<drawing::HatchLoop>)

// The readers of the entities drawn by the pieces they explode into: leaders and multileaders,
// hatches and multi-polygons, proxy entities.
class TestDrawingCompositeReaders : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each data row as well, so rows of one test do not see
    // each other's singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void hatchFills_data()
    {
        QTest::addColumn<QString>("drawing");
        // The index is the position both in the reference's entity list and in the imported model
        // space, so the two must list the same entities in the same order.
        QTest::addColumn<int>("index");
        QTest::newRow("filled square with an island") << QStringLiteral("hatches.dxf") << 0;
        QTest::newRow("dashed pattern around a round island") << QStringLiteral("hatches.dxf") << 1;
        QTest::newRow("filled arch of lines and an arc") << QStringLiteral("hatches.dxf") << 2;
        QTest::newRow("sample, first") << QStringLiteral("hatches_2_R2018.dxf") << 6;
        QTest::newRow("sample, second") << QStringLiteral("hatches_2_R2018.dxf") << 8;
    }

    // A filled hatch is one solid part covering ezdxf's area, islands left out, of the
    // triangles its explosion gives; a pattern hatch one lines part of ezdxf's dashes.
    void hatchFills()
    {
        QFETCH(QString, drawing);
        QFETCH(int, index);
        const QJsonObject expected = fillReference(drawing, index);
        // Without this check a missing reference would fall into the pattern branch below and fail
        // there with a misleading message.
        QVERIFY(!expected.isEmpty());
        DrawingImport run;
        // Set before the import, because the checks read the factory's records after it has run.
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::drawingPath(drawing), everyEntity());
        QCOMPARE(run.status, 1);
        const Entity* record = run.factory->modelSpaceBlock->entities.at(index);
        QCOMPARE(record->className, QStringLiteral("AcDbHatch"));
        // The reference decides which kind is expected: an "area" means a filled hatch and a solid
        // record, otherwise the hatch must have become lines.
        if (expected.contains(QStringLiteral("area"))) {
            auto* solid = dynamic_cast<const EntitySolid*>(record);
            QVERIFY(solid);
            const double reference = expected.value(QStringLiteral("area")).toDouble();
            // The tolerance is relative, a thousandth of the reference: an area of 12 may be off
            // by 0.012. On failure the measured area is printed with 12 digits.
            QVERIFY2(std::fabs(area(solid) - reference) <= 1e-3 * reference,
                qPrintable(QString::number(area(solid), 'g', 12)));
            // The object made from the record has the record's identifier and must be a surface;
            // the cast gives null for any other kind and for no object.
            QVERIFY(dynamic_cast<domainGeometry3D::Surface*>(run.object(record->id)));
            // Corner for corner the triangles of the hatch's explosion.
            const QVector<datamodelDWG::Triangle> exploded = explodedFill(drawing, record->handle);
            QCOMPARE(solid->triangles.size(), exploded.size());
            for (int i = 0; i < exploded.size(); ++i) {
                for (int k = 0; k < 3; ++k) {
                    const Point& p = solid->triangles.at(i).corners[k];
                    const Point& q = exploded.at(i).corners[k];
                    // Compared exactly, without a tolerance, so the order of triangles, the corner
                    // each one starts at and its winding must all agree with explodedFill().
                    QVERIFY2(p.x == q.x && p.y == q.y && p.z == q.z,
                        qPrintable(QStringLiteral("triangle %1, corner %2").arg(i).arg(k)));
                }
            }
        } else {
            auto* lines = dynamic_cast<const EntityLines*>(record);
            QVERIFY(lines);
            QCOMPARE(
                lines->segments.size(), expected.value(QStringLiteral("patternSegments")).toInt());
            const double reference = expected.value(QStringLiteral("patternLength")).toDouble();
            QVERIFY2(std::fabs(length(lines) - reference) <= 1e-3 * reference,
                qPrintable(QString::number(length(lines), 'g', 12)));
        }
    }

    // A filled multi-polygon: a lines part per loop, named after the piece's handle and kept
    // apart by a number, and the mesh of its fill with ezdxf's area.
    void multiPolygon()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("hatches.dxf")), everyEntity());
        QCOMPARE(run.status, 1);
        auto* polygon
            = dynamic_cast<EntityComposite*>(run.factory->modelSpaceBlock->entities.at(4));
        QVERIFY(polygon);
        const QString h = polygon->handle;
        QCOMPARE(polygon->className, QStringLiteral("AcDbMPolygon"));
        // The first part of a kind gets the plain suffix and later ones a running number from 1,
        // which keeps names unique within the composite.
        QCOMPARE(namesOf(polygon->lines), QStringList({h + "-line", h + "-line-1"}));
        QVERIFY(std::fabs(length(polygon->lines.at(1)) - 14.0) < 1e-9);
        QCOMPARE(handleOf(polygon->lines.at(1)), h + "-line-1");
        QVERIFY(!polygon->lines.at(0)->id.isEmpty());
        QCOMPARE(polygon->solids.size(), 1);
        // The fill takes the bare handle, without a suffix.
        QCOMPARE(polygon->solids.at(0)->handle, h);
        const double reference = fillReference(QStringLiteral("hatches.dxf"), 4)
                                     .value(QStringLiteral("area"))
                                     .toDouble();
        // If the reference were missing it would read as 0 and the tolerance would be 0 too, so a
        // fill with any area fails here.
        QVERIFY(std::fabs(area(polygon->solids.at(0)) - reference) <= 1e-3 * reference);
    }

    void hatchOutline_data()
    {
        QTest::addColumn<QList<drawing::HatchLoop>>("loops");
        QTest::addColumn<int>("segments");
        QTest::addColumn<double>("perimeter");
        QTest::newRow("rectangle")
            << QList<drawing::HatchLoop>({rectangleLoop(0.0, 0.0)}) << 4 << 14.0;
        // A bulge of 1 is a half circle. Following it, the right side would measure 1.5 * pi,
        // about 4.71, instead of 3, and the perimeter 15.71; the expected 14 shows that the chord
        // is taken.
        QTest::newRow("a bulge drawn as its chord")
            << QList<drawing::HatchLoop>({rectangleLoop(1.0, 0.0)}) << 4 << 14.0;
        QTest::newRow("an island is not drawn") << QList<drawing::HatchLoop>(
            {rectangleLoop(0.0, 0.0), [] {
                 // The island is the rectangle at half size moved by (1,1), from (1,1) to (3,2.5),
                 // so it lies wholly inside. If it were drawn there would be 8 segments with a
                 // length of 21.
                 drawing::HatchLoop island = rectangleLoop(0.0, 0.0);
                 for (Point& p : island.vertices)
                     p = p * 0.5 + Point(1, 1, 0);
                 return island;
             }()}) << 4 << 14.0;
        drawing::HatchLoop edges;
        // The straight edges leave their kind at its default; the arc below sets its own.
        drawing::HatchEdge bottom;
        bottom.start = Point(0, 0, 0);
        bottom.end = Point(4, 0, 0);
        drawing::HatchEdge arc;
        arc.kind = 2;
        // The arc is given by centre, two half axes and angles in radians: from centre plus major,
        // (4,0), to centre plus minor, (2,2). Its ends meet the bottom edge and the edge back to
        // the origin, so the loop closes.
        arc.arc.center = Point(2, 0, 0);
        arc.arc.major = Point(2, 0, 0);
        arc.arc.minor = Point(0, 2, 0);
        arc.arc.start = 0.0;
        arc.arc.end = M_PI / 2;
        drawing::HatchEdge back;
        back.start = Point(2, 2, 0);
        back.end = Point(0, 0, 0);
        edges.edges = {bottom, arc, back};
        // The chord and the way back are each sqrt(8) long, so the perimeter is about 9.657. With
        // the arc followed, its length would be pi and the sum about 9.970.
        QTest::newRow("edges, the arc as its chord")
            << QList<drawing::HatchLoop>({edges}) << 3 << 4.0 + 2.0 * std::sqrt(8.0);
    }

    // A hatch that does not explode shows the sides of its first loop, closed.
    void hatchOutline()
    {
        QFETCH(QList<drawing::HatchLoop>, loops);
        QFETCH(int, segments);
        QFETCH(double, perimeter);
        ReaderFixture fixture;
        drawing::Entity hatch = unexplodedHatch();
        hatch.hatch.loops.assign(loops.begin(), loops.end());
        // The reader returns a raw pointer and the test takes ownership of it; the same holds for
        // the other direct calls to the reader.
        std::unique_ptr<Entity> record(fixture.reader.processGeometryHatch(hatch, QString()));
        auto* lines = dynamic_cast<EntityLines*>(record.get());
        QVERIFY(lines);
        QCOMPARE(lines->segments.size(), segments);
        QVERIFY(std::fabs(length(lines) - perimeter) < 1e-9);
        // The last side must lead back to the first vertex, although the loop lists each corner
        // just once.
        QCOMPARE(lines->segments.last().end, lines->segments.first().start);
    }

    // The outline lies where the hatch lies: at its elevation, turned by its normal.
    void hatchOutlineAtItsElevation()
    {
        ReaderFixture fixture;
        drawing::Entity hatch = unexplodedHatch();
        // A normal pointing down gives the hatch a coordinate system whose x and z axes are
        // reversed while y is kept, so the corner (4,0) at elevation 2 lands at (-4,0,-2). Using
        // the elevation without the normal would give z = 2.
        hatch.normal = Point(0, 0, -1);
        hatch.hatch.loops = {rectangleLoop(0.0, 2.0)};
        std::unique_ptr<Entity> record(fixture.reader.processGeometryHatch(hatch, QString()));
        auto* lines = dynamic_cast<EntityLines*>(record.get());
        QVERIFY(lines);
        for (const datamodelDWG::Segment& s : lines->segments)
            QCOMPARE(s.start.z, -2.0);
        QCOMPARE(lines->segments.at(0).end, Point(-4, 0, -2));
    }

    // A hatch that draws nothing is recorded as unsupported; the bow tie, whose fill does not
    // mesh, by its outline.
    void hatchesWithoutFill()
    {
        ReaderFixture fixture;
        drawing::Entity hatch = unexplodedHatch();
        bool merged = false;
        // Called through processEntityGeometry, the general entry, which must still give a record
        // when the hatch has no loop to outline. The hatch reader itself may return null, as
        // patternTooFineToDraw() shows.
        std::unique_ptr<Entity> record(fixture.reader.processEntityGeometry(
            hatch, QStringLiteral("plan::3B"), merged, nullptr));
        QCOMPARE(record->getType(), int(datamodelDWG::KindGeneric));
        QCOMPARE(record->properties.value(QStringLiteral("AcUnsupported")).value, QVariant(true));

        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("hatches.dxf")), everyEntity());
        auto* bow = dynamic_cast<EntityLines*>(run.factory->modelSpaceBlock->entities.at(3));
        QVERIFY(bow);
        // Four sides of the outline, not the triangles of a fill.
        QCOMPARE(bow->segments.size(), 4);
    }

    // A pattern finer than can be drawn ends, drawing nothing of it: no hang over countless
    // lines or gaps.
    void patternTooFineToDraw_data()
    {
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("gap");
        // The hatch below is 4000 by 3000, so at this step its height alone would take about three
        // thousand million lines.
        QTest::newRow("lines a millionth apart") << 1e-6 << 0.0;
        // Here the lines are far enough apart, but one line across the width of 4000 would take
        // about four million million gaps. A negative dash length is a gap.
        QTest::newRow("gaps of a billionth") << 1.0 << -1e-9;
    }
    void patternTooFineToDraw()
    {
        QFETCH(double, spacing);
        QFETCH(double, gap);
        ReaderFixture fixture;
        drawing::Entity hatch = unexplodedHatch();
        hatch.hatch.loops = {rectangleLoop(0.0, 0.0)};
        for (drawing::Point& p : hatch.hatch.loops.front().vertices)
            p = p * 1000.0;
        drawing::PatternLine line;
        line.offset = Point(0, spacing, 0);
        // With a gap of 0 the dash list stays empty, which makes the pattern line continuous.
        if (gap != 0.0)
            line.dashes = {gap};
        hatch.hatch.pattern = {line};
        std::unique_ptr<Entity> record(fixture.reader.processGeometryHatch(hatch, QString()));
        // The loop is there and could be outlined, yet the result is null: the outline does not
        // stand in for a pattern that is too fine.
        QVERIFY(!record);
    }

    // A leader: the lines part of its lines, the solid of its arrowhead (none when it has no
    // arrowhead); a multileader besides a polyline part per leader line, its landing and its
    // text.
    void leaderParts()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("leaders.dxf")), everyEntity());
        QCOMPARE(run.status, 1);
        const QList<Entity*> records = run.factory->modelSpaceBlock->entities;
        auto* leader = dynamic_cast<EntityComposite*>(records.at(0));
        QVERIFY(leader);
        const QString h = leader->handle;
        QCOMPARE(leader->className, QStringLiteral("AcDbLeader"));
        QCOMPARE(namesOf(leader->lines), QStringList({h + "-line"}));
        QCOMPARE(leader->lines.at(0)->segments.size(), 2);
        QCOMPARE(leader->solids.size(), 1);
        QCOMPARE(leader->solids.at(0)->handle, h);
        QCOMPARE(leader->solids.at(0)->triangles.size(), 1);
        // The arrowhead's tip on the first vertex, its length the style's arrow size.
        const datamodelDWG::Triangle& arrow = leader->solids.at(0)->triangles.at(0);
        int tip = -1;
        for (int k = 0; k < 3; ++k) {
            // The leader's first vertex is at the origin, so the corner with almost no length is
            // the tip. Corner order is not assumed.
            if (arrow.corners[k].length() < 1e-12)
                tip = k;
        }
        QVERIFY(tip >= 0);
        // The middle of the side opposite the tip, its corners found by wrapping round: tip 2
        // gives corners 0 and 1. As the tip is at the origin, the length of this point is the
        // length of the arrowhead.
        const Point back = (arrow.corners[(tip + 1) % 3] + arrow.corners[(tip + 2) % 3]) * 0.5;
        QVERIFY(std::fabs(back.length() - 0.175) < 1e-9);
        auto* bare = dynamic_cast<EntityComposite*>(records.at(1));
        QVERIFY(bare);
        QCOMPARE(bare->solids.size(), 0);
        QCOMPARE(bare->lines.size(), 1);

        auto* multi = dynamic_cast<EntityComposite*>(records.at(2));
        QVERIFY(multi);
        const QString m = multi->handle;
        QCOMPARE(multi->className, QStringLiteral("AcDbMLeader"));
        // Each suffix is counted separately: the second leader line is "-polyline-1", while the
        // landing, first of its own kind, is plain "-line".
        QCOMPARE(
            namesOf(multi->lines), QStringList({m + "-polyline", m + "-polyline-1", m + "-line"}));
        for (int i = 0; i < 2; ++i) {
            const EntityLines* polyline = multi->lines.at(i);
            QCOMPARE(polyline->properties.value(QStringLiteral("AcType")).value,
                QVariant(QStringLiteral("AcDb2dPolyline")));
            QCOMPARE(handleOf(polyline), polyline->handle);
        }
        QCOMPARE(multi->lines.at(0)->segments.size(), 1);
        QCOMPARE(multi->lines.at(1)->segments.size(), 2);
        QCOMPARE(multi->texts.size(), 1);
        QCOMPARE(multi->texts.at(0)->handle, m + "-text");
        QCOMPARE(multi->texts.at(0)->textItems.at(0).text, QStringLiteral("Note A"));
        QCOMPARE(multi->solids.size(), 2);
        // The second arrowhead has no kind in its name, just the number after the handle.
        QCOMPARE(multi->solids.at(1)->handle, m + "-1");
        // The composite's objects: its container and the parts below it.
        QVERIFY(run.object(multi->id));
        QVERIFY(run.object(multi->id + QStringLiteral("-Lines")));
    }

    void annotationsDrawTheirArrowheads_data()
    {
        QTest::addColumn<QString>("name");
        // The file name serves as row name and leads to both the drawing and its reference.
        for (const char* name : {"dimensions.dxf", "leaders.dxf", "leader_arrows.dxf"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // Dimensions, leaders and multileaders hold the solids ezdxf explodes them into, their
    // arrowheads drawn as blocks among them, where ezdxf has them; a leader's lines are ezdxf's,
    // its hook line and the lines of its arrow block included; the circles of an arrow block reach
    // as far as ezdxf's.
    void annotationsDrawTheirArrowheads()
    {
        QFETCH(QString, name);
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(name), everyEntity());
        QCOMPARE(run.status, 1);
        const dxfTest::Reference reference = dxfTest::loadReference(name);
        const QList<Entity*> records = run.factory->modelSpaceBlock->entities;
        // Records and reference entities are paired by index below, which makes sense just when
        // both lists are equally long.
        QCOMPARE(records.size(), reference.entities.size());
        int compared = 0;
        for (int i = 0; i < records.size(); ++i) {
            const dxfTest::ReferenceEntity& expected = reference.entities.at(i);
            if (expected.type != QLatin1String("DIMENSION")
                && expected.type != QLatin1String("LEADER")
                && expected.type != QLatin1String("MULTILEADER"))
                continue;
            ++compared;
            auto* composite = dynamic_cast<EntityComposite*>(records.at(i));
            QVERIFY(composite);
            // A kind that is absent from the pieces counts as 0, so an annotation without an
            // arrowhead must have no solid.
            QCOMPARE(composite->solids.size(), expected.pieces.value(QStringLiteral("SOLID")));
            geometry3D::BoundingBox solids;
            geometry3D::BoundingBox all;
            bool anySolid = false;
            bool any = false;
            // The first point makes the box and later ones extend it, so it holds nothing but the
            // entity's own points: (3,1) and then (5,4) give 3 to 5 by 1 to 4. The flag also tells
            // afterwards whether there was any point.
            const auto add = [](geometry3D::BoundingBox& box, bool& started, const Point& p) {
                if (!started)
                    box = geometry3D::BoundingBox(p, p);
                else
                    box.extend(p);
                started = true;
            };
            for (const EntitySolid* solid : qAsConst(composite->solids)) {
                for (const datamodelDWG::Triangle& triangle : solid->triangles) {
                    for (const Point& corner : triangle.corners) {
                        add(solids, anySolid, corner);
                        add(all, any, corner);
                    }
                }
            }
            int segments = 0;
            for (const EntityLines* lines : qAsConst(composite->lines)) {
                segments += lines->segments.size();
                for (const datamodelDWG::Segment& segment : lines->segments) {
                    add(all, any, segment.start);
                    add(all, any, segment.end);
                }
            }
            // The box is compared when there are triangles; this line makes sure that both sides
            // agree on having them, so a missing arrowhead does not slip past the check below.
            QCOMPARE(anySolid, expected.hasSolidBox);
            if (anySolid)
                QVERIFY2(dxfTest::sameBox(solids, expected.solidBox, 1e-6),
                    qPrintable(dxfTest::boxText(solids)));
            if (expected.type == QLatin1String("LEADER"))
                QCOMPARE(segments, expected.pieces.value(QStringLiteral("LINE")));
            if (expected.pieces.contains(QStringLiteral("CIRCLE"))) {
                QVERIFY(any);
                // Circles arrive as segments, so their extent is that of the segment ends. The x
                // range is compared, for lines and solids together.
                QVERIFY2(std::fabs(all.minX - expected.box.minX) < 1e-9
                        && std::fabs(all.maxX - expected.box.maxX) < 1e-9,
                    qPrintable(dxfTest::boxText(all)));
            }
        }
        // Guards against passing without a comparison, should the types in the reference stop
        // matching the three names above.
        QVERIFY(compared >= 2);
    }

    // A proxy's graphics: every line its own part with its own colour's material, the faces
    // one solid, a 2D polyline, a circle, an arc, a mesh with the proxied class and a text;
    // every part carries the proxy's handle.
    void proxyParts()
    {
        DrawingImport run;
        run.keepRecords = true;
        dxfTest::runImport(run, dxfTest::fixturePath(QStringLiteral("proxies.dxf")), everyEntity());
        QCOMPARE(run.status, 1);
        const QList<Entity*> records = run.factory->modelSpaceBlock->entities;
        auto* proxy = dynamic_cast<EntityComposite*>(records.at(1));
        QVERIFY(proxy);
        QCOMPARE(proxy->handle, QStringLiteral("4A0"));
        QCOMPARE(proxy->className, QStringLiteral("AcDbProxyEntity"));
        QCOMPARE(namesOf(proxy->lines),
            QStringList(
                {"4A0-line", "4A0-line-1", "4A0-line-2", "4A0-polyline", "4A0-circle", "4A0-arc"}));
        // Unlike the parts of a multileader, which carry their own names, the parts of a proxy
        // give the handle of the proxy as their AcHandle property.
        for (const EntityLines* part : proxy->lines)
            QCOMPARE(handleOf(part), QStringLiteral("4A0"));
        // By layer, an own colour, by block (which takes the proxy's when its object is made).
        QCOMPARE(
            proxy->lines.at(0)->material, run.factory->findLayer(proxy->layerHandle)->material);
        QVERIFY(proxy->lines.at(1)->material);
        // A material's identifier is made of the drawing's name and the colour index.
        QCOMPARE(proxy->lines.at(1)->material->getID(), QStringLiteral("proxies.dxf::3"));
        QCOMPARE(proxy->lines.at(2)->material, proxy->material);
        QCOMPARE(proxy->lines.at(3)->segments.size(), 3);
        // Loose faces are gathered into one solid, while the mesh stays a solid of its own with
        // its own suffix and class.
        QCOMPARE(proxy->solids.size(), 2);
        const EntitySolid* faces = proxy->solids.at(0);
        QCOMPARE(faces->handle, QStringLiteral("4A0"));
        QCOMPARE(faces->className, QStringLiteral("AcDbProxyEntity"));
        QCOMPARE(faces->triangles.size(), 4);
        const EntitySolid* mesh = proxy->solids.at(1);
        QCOMPARE(mesh->handle, QStringLiteral("4A0-mesh"));
        QCOMPARE(mesh->className, QStringLiteral("AcDbPolyFaceMesh"));
        QCOMPARE(mesh->triangles.size(), 12);
        QCOMPARE(mesh->originalClassName, QStringLiteral("TestCube"));
        QCOMPARE(proxy->texts.size(), 1);
        QCOMPARE(proxy->texts.at(0)->textItems.at(0).text, QStringLiteral("Proxy"));

        // A proxy of one mesh: the part takes the bare handle and the proxy's class; its
        // surface shows the class it stands for.
        auto* cube = dynamic_cast<EntityComposite*>(records.at(2));
        QVERIFY(cube);
        QCOMPARE(cube->solids.size(), 1);
        QCOMPARE(cube->solids.at(0)->handle, QStringLiteral("4B0"));
        QCOMPARE(cube->solids.at(0)->className, QStringLiteral("AcDbProxyEntity"));
        // The composite already uses the plain identifier for itself, so the surface is found
        // under the one with "-solid", although the part's handle has no suffix.
        const QString surface = cube->id + QStringLiteral("-solid");
        QVERIFY(dynamic_cast<domainGeometry3D::Surface*>(run.object(surface)));
        QCOMPARE(run.value(surface, QStringLiteral("OriginalClassName"), model::DataTypeString),
            QVariant(QStringLiteral("TestCube")));
        QCOMPARE(run.value(surface, QStringLiteral("OriginalDxfName"), model::DataTypeString),
            QVariant(QStringLiteral("TESTCUBE")));
        QCOMPARE(run.value(surface, QStringLiteral("AppDescription"), model::DataTypeString),
            QVariant(QStringLiteral("Test Application")));
    }

    // A line of the proxy's graphics takes its own colour's material: by layer the layer's
    // (none for a layer the factory lacks), by block none, an index the factory's.
    void proxyLineMaterials()
    {
        ReaderFixture fixture;
        auto* walls = fixture.factory.findLayer(QStringLiteral("2A"));
        // Set before the reader runs, since a line drawn by layer takes the material its layer has
        // at that moment.
        walls->material = fixture.factory.getMaterialForColor(
            QStringLiteral("plan"), drawing::Color {1, false, 0, 0, 0, QString()}, 0.0f);
        drawing::Entity proxy = ReaderFixture::entity(drawing::EntityType::Proxy);
        proxy.className = QStringLiteral("AcDbProxyEntity");
        // The order of the records is the test: the first line comes before any colour and is
        // drawn by layer, the second follows index 0 and is by block, the third follows index 5.
        // Moving a colour record changes the material of the lines after it.
        proxy.proxyGraphics = proxyGraphics({proxyLine(Point(0, 0, 0), Point(1, 0, 0)),
            proxyColor(0), proxyLine(Point(0, 1, 0), Point(1, 1, 0)), proxyColor(5),
            proxyLine(Point(0, 2, 0), Point(1, 2, 0)), proxyFace()});
        std::unique_ptr<EntityComposite> composite(
            fixture.reader.processGeometryProxyEntity(proxy));
        QCOMPARE(composite->lines.size(), 3);
        // The faces' solid: the bare handle, its identifier with "-solid".
        QCOMPARE(composite->solids.size(), 1);
        QCOMPARE(composite->solids.at(0)->handle, QStringLiteral("3B"));
        QCOMPARE(composite->solids.at(0)->id, QStringLiteral("plan::3B-solid"));
        QCOMPARE(composite->lines.at(1)->id, QStringLiteral("plan::3B-line-1"));
        QCOMPARE(composite->lines.at(0)->material, walls->material);
        // The reader leaves a by-block line without a material; proxyParts() sees the state after
        // the objects were made, when the proxy's has been filled in.
        QVERIFY(!composite->lines.at(1)->material);
        QVERIFY(composite->lines.at(2)->material);
        QCOMPARE(composite->lines.at(2)->material->getID(), QStringLiteral("plan::5"));
        QCOMPARE(composite->lines.at(2)->segments.size(), 1);

        // The same graphics again, with nothing but the layer changed to one that the factory does
        // not have, so the missing material comes from the layer alone.
        proxy.layerHandle = QStringLiteral("77");
        std::unique_ptr<EntityComposite> elsewhere(
            fixture.reader.processGeometryProxyEntity(proxy));
        QVERIFY(!elsewhere->lines.at(0)->material);
    }

    // Graphics that do not read give a composite without parts.
    void proxyWithDamagedGraphics()
    {
        ReaderFixture fixture;
        drawing::Entity proxy = ReaderFixture::entity(drawing::EntityType::Proxy);
        proxy.className = QStringLiteral("AcDbProxyEntity");
        // A record that claims more bytes than there are.
        proxy.proxyGraphics = QByteArray::fromHex("1000000001000000FF0000000600000002000000");
        std::unique_ptr<EntityComposite> composite(
            fixture.reader.processGeometryProxyEntity(proxy));
        // The composite is used without a null check: damaged graphics must still give a record
        // with the proxy's class, and just its three lists of parts stay empty.
        QCOMPARE(composite->className, QStringLiteral("AcDbProxyEntity"));
        QVERIFY(composite->lines.isEmpty() && composite->solids.isEmpty()
            && composite->texts.isEmpty());
    }
};

// The class has Q_OBJECT in a source file rather than a header, so the moc file has to be included
// after it, as done below.
VELMAR_TEST(TestDrawingCompositeReaders)

#include "tst_drawingcompositereaders.moc"
