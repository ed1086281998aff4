/*
 * Runs short scripts against an AutomationAPI on a small project of generated boxes and compares
 * the text of their results with expected values. GeometryProject builds the scene on top of
 * ScriptFixture and looks surfaces up by identifier; a ScriptHarness around the API evaluates the
 * script. Simple answers are listed as data rows for answersOnMeshes, while calls that make or
 * change surfaces have test methods that also inspect the resulting meshes with meshVolume and
 * meshArea. The tests build their own project, so cached boxes, links and new parts do not carry
 * over from one to the next, and singletons are reset in between.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>
#include <domainBim/navigatorprojectinfo.h>

#include <domainGeometry3D/material.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QXmlStreamReader>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

using domainGeometry3D::Surface;
using geometry3D::Point;

// The volume of a closed mesh by the divergence theorem, straight from its triangles.
double meshVolume(const Surface& surface)
{
    // Sums the signed volumes of the tetrahedra from the origin to the triangles. Triangles facing
    // away from the origin add and those facing it subtract, so for a closed mesh the position
    // does not matter. With all triangles turned inward the result is negative, so a comparison
    // with a positive reference also checks the orientation.
    double volume = 0.0;
    for (const Surface::Triangle& t : surface.getTriangles()) {
        const Point& a = *surface.getVertex(int(t.a));
        const Point& b = *surface.getVertex(int(t.b));
        const Point& c = *surface.getVertex(int(t.c));
        volume += a.dot(b.cross(c)) / 6.0;
    }
    return volume;
}

// The area of the triangles.
double meshArea(const Surface& surface)
{
    // Half the length of the cross product of two edges is a triangle's area. It has no sign, so a
    // face covered twice, or from both sides, counts twice.
    double area = 0.0;
    for (const Surface::Triangle& t : surface.getTriangles()) {
        const Point& a = *surface.getVertex(int(t.a));
        area += (*surface.getVertex(int(t.b)) - a).cross(*surface.getVertex(int(t.c)) - a).length() / 2.0;
    }
    return area;
}

// The tolerance is relative for references above 1 and absolute below: 1e-9 for 0.25, 2e-9 for
// 2.0. A NaN value compares false and so fails the check.
bool closeTo(double value, double reference)
{
    return std::abs(value - reference) <= 1e-9 * std::max(1.0, std::abs(reference));
}

// The fixture's walls and slabs, and besides them in "c-extra": two boxes touching at x = 11
// ("ta" 10..11 and "tb" 11..12), a box "big" (20..24 in x, y, z from 0) with the box "inner"
// (21..22) inside, a box "cross" overlapping w1 by half, a box "cube2" of edge 2 at the origin
// of (30, 0, 0), a box "turned" of 3 x 1 x 0.5 m turned by 30 degrees about z at (60, 0, 0), a
// flat surface "flat" with collinear corners and "bad" with a NaN corner.
struct GeometryProject
{
    // The pointers are filled in the constructor's body, after scripted has built the base scene
    // that the boxes are added to.
    GeometryProject()
    {
        bimTestSupport::ScriptFixture& f = scripted.fixture;
        auto* extra = f.container(f.top, QStringLiteral("c-extra"), QStringLiteral("Extra"));
        ta = box(extra, "ta", {10, 0, 0}, {11, 1, 1});
        tb = box(extra, "tb", {11, 0, 0}, {12, 1, 1});
        big = box(extra, "big", {20, 0, 0}, {24, 4, 4});
        inner = box(extra, "inner", {21, 1, 1}, {22, 2, 2});
        cross = box(extra, "cross", {0.5, 0.5, 0.5}, {1.5, 1.5, 1.5});
        box(extra, "cube2", {30, 0, 0}, {32, 2, 2});
        turned(extra);
        f.quad(extra, QStringLiteral("flat"), {{40, 0, 0}, {41, 0, 0}, {42, 0, 0}});
        // A single NaN coordinate is enough to make this surface unusable for the geometric calls,
        // while it still exists in the project under its identifier.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        bad = f.quad(extra, QStringLiteral("bad"), {{50, 0, 0}, {51, 0, 0}, {51, nan, 0}});
    }

    // Adds an axis-parallel box spanned by two opposite corners; low must be the smaller one in
    // all three coordinates for the corner order to hold.
    Surface* box(model::IContainer* parent, const char* id, const Point& low, const Point& high)
    {
        auto* surface = scripted.fixture.add(new Surface(parent, QLatin1String(id), QLatin1String(id)));
        // The corners run round the bottom from low, then round the top in the same order, so
        // corner i + 4 lies right above corner i. turned() lists its corners in this order too.
        surface->setBox({{low.x, low.y, low.z}, {high.x, low.y, low.z}, {high.x, high.y, low.z},
            {low.x, high.y, low.z}, {low.x, low.y, high.z}, {high.x, low.y, high.z},
            {high.x, high.y, high.z}, {low.x, high.y, high.z}});
        domainBim::FactoryGeometry::finishSurface(surface);
        return surface;
    }

    void turned(model::IContainer* parent)
    {
        // A corner is turned by x' = c * x - sn * y and y' = sn * x + c * y, then moved by 60
        // along x. The corner (3, 0, 0) ends near (62.598, 1.5, 0). The box is therefore not
        // parallel to the axes, and its oriented box differs from its plain bounding box.
        const double c = std::cos(M_PI / 6.0);
        const double sn = std::sin(M_PI / 6.0);
        QVector<Point> corners;
        for (const Point& p : {Point(0, 0, 0), Point(3, 0, 0), Point(3, 1, 0), Point(0, 1, 0),
                 Point(0, 0, 0.5), Point(3, 0, 0.5), Point(3, 1, 0.5), Point(0, 1, 0.5)})
            corners.append(Point(60 + c * p.x - sn * p.y, sn * p.x + c * p.y, p.z));
        auto* surface = scripted.fixture.add(
            new Surface(parent, QStringLiteral("turned"), QStringLiteral("turned")));
        surface->setBox(corners);
        domainBim::FactoryGeometry::finishSurface(surface);
    }

    // The cast gives null for an object that is not a Surface, so tests use the result both to
    // reach a mesh and to check that it exists.
    Surface* surface(const QString& id) const
    {
        return dynamic_cast<Surface*>(scripted.fixture.model->getRepository()->getObject(id));
    }

    // Taken before and after a script, the count shows whether refused calls left objects behind.
    int objectCount() const { return scripted.fixture.model->getRepository()->getObjects().size(); }

    bimTestSupport::ScriptProject scripted;
    Surface* ta = nullptr;
    Surface* tb = nullptr;
    Surface* big = nullptr;
    Surface* inner = nullptr;
    Surface* cross = nullptr;
    Surface* bad = nullptr;
};

} // namespace

// The geometric slots of the automation level of "velmarAPI" on generated meshes, checked
// against references computed from the triangles here.
class TestAutomationApiGeometry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test function and each data row, when the locals of the test,
    // the project among them, are already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void answersOnMeshes_data()
    {
        // The columns must exist before the first row is added. The order of the values in a row
        // is script, then expected.
        bimTestSupport::addScriptColumns();
        const auto row = [](const char* name, const QString& script, const QString& expected) {
            QTest::newRow(name) << script << expected;
        };
        // w1 covers 0..1 in x and w2 starts at 2, which gives 1; w4 starts at 6, which gives 5.
        // Touching and overlapping boxes both answer 0, so 0 does not tell them apart. A container
        // in place of a surface gives -1.
        row("distances between boxes",
            "[velmarAPI.calcDistance('w1', 'w2'), velmarAPI.calcDistance('w1', 'w4'),"
            " velmarAPI.calcDistance('ta', 'tb'), velmarAPI.calcDistance('w1', 'cross'),"
            " velmarAPI.calcDistance('w1', 'c-walls')]",
            "[1,5,0,0,-1]");
        // Both argument positions are tried: a surface without area and one with a NaN corner give
        // the same -1 as a container does.
        row("distances of unusable surfaces",
            "[velmarAPI.calcDistance('flat', 'w1'), velmarAPI.calcDistance('w1', 'bad')]", "[-1,-1]");
        // The result is the same with the third argument left out and with 0. A surface without
        // area counts as not intersecting, 0, whereas 't1' gives the error -1.
        row("intersections",
            "[velmarAPI.checkIntersection('w1', 'cross'), velmarAPI.checkIntersection('w1', 'cross', 0),"
            " velmarAPI.checkIntersection('w1', 'w2'), velmarAPI.checkIntersection('w1', 't1'),"
            " velmarAPI.checkIntersection('w1', 'flat')]",
            "[1,1,0,-1,0]");
        // The first argument is the one inside, so swapping inner and big turns the answer round.
        // Partial overlap is not inclusion. Unusable arguments answer a plain false here, with no
        // error code to tell them from a real no.
        row("inclusion",
            "[velmarAPI.isIncludedIn('inner', 'big'), velmarAPI.isIncludedIn('big', 'inner'),"
            " velmarAPI.isIncludedIn('cross', 'w1'), velmarAPI.isIncludedIn('inner', 't1'),"
            " velmarAPI.isIncludedIn('bad', 'big')]",
            "[true,false,false,false,false]");
        // 1 means inside and -1 outside. A point on the face x = 1 of w1 counts as outside. For a
        // container the point is tried against its content: 4.5 falls within a wall, 1.5 into the
        // gap between w1 and w2. 't1' answers -2, while a NaN coordinate is simply outside.
        row("points in objects",
            "[velmarAPI.isPointIncludedIn(0.5, 0.5, 0.5, 'w1'),"
            " velmarAPI.isPointIncludedIn(1, 0.5, 0.5, 'w1'),"
            " velmarAPI.isPointIncludedIn(3, 0.5, 0.5, 'w1'),"
            " velmarAPI.isPointIncludedIn(4.5, 0.5, 0.5, 'c-walls'),"
            " velmarAPI.isPointIncludedIn(1.5, 0.5, 0.5, 'c-walls'),"
            " velmarAPI.isPointIncludedIn(0.5, 0.5, 0.5, 't1'),"
            " velmarAPI.isPointIncludedIn(NaN, 0.5, 0.5, 'w1')]",
            "[1,-1,-1,1,-1,-2,-1]");
        // Lists are split at semicolons, and a space after one or a semicolon at the end does no
        // harm. Neither a container nor the NaN surface adds to the box, which then stays empty
        // with a huge minX; the script compares with 1e300 instead of relying on the exact number.
        row("common boxes",
            "[velmarAPI.getBoundingBoxCommon('w1; w2;'), velmarAPI.getBoundingBoxCommon('c-walls').minX"
            " > 1e300, velmarAPI.getBoundingBoxCommon('bad').minX > 1e300]",
            "[{\"maxX\":3,\"maxY\":1,\"maxZ\":1,\"minX\":0,\"minY\":0,\"minZ\":0},true,true]");
        // The answer is the number of boxes computed, and the order of the calls matters: the
        // second calcOOBB finds the box of w1 and computes none, whereas updateOOBB computes it
        // again. The xy boxes are kept apart, so calcOOBBxy still computes two after calcOOBB on
        // w1. In the last call w3 has no box yet, so its 0 comes from the tolerance 0 and not from
        // an earlier result.
        row("oriented boxes computed once",
            "[velmarAPI.calcOOBB('w1;'), velmarAPI.calcOOBB('w1;'), velmarAPI.updateOOBB('w1;'),"
            " velmarAPI.updateOOBB('w1;', 0.01), velmarAPI.calcOOBBxy('w1; w2;'),"
            " velmarAPI.calcOOBBxy('w1;w2;'), velmarAPI.updateOOBBxy('w2;'),"
            " velmarAPI.calcOOBB('bad;nothing;'), velmarAPI.calcOOBB('w3;', 0)]",
            "[1,0,1,1,2,0,1,0,0]");
        // A container counts as one box, not one per wall, and is remembered like that of a
        // surface. The two containers in the fifth call count 1 together, and c-extra, which holds
        // the NaN surface, gets none.
        row("oriented boxes of containers",
            "[velmarAPI.calcOOBB('c-walls;'), velmarAPI.calcOOBB('c-walls;'),"
            " velmarAPI.updateOOBB('c-walls;'), velmarAPI.calcOOBBxy('c-walls;'),"
            " velmarAPI.updateOOBBxy('c-walls;c-top;'), velmarAPI.calcOOBB('c-extra;')]",
            "[1,0,1,1,1,0]");
        // The axes span the whole edge: a half-length convention would give 1 instead of 2. Only
        // the lengths are compared, because the box of a cube may name its axes in any order and
        // direction.
        row("common oriented box of a cube of edge 2",
            "var b = velmarAPI.getOOBBCommon('cube2');"
            "function len(v) { return Math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }"
            "[len(b.axis1), len(b.axis2), len(b.axis3)].map(function(l) {"
            " return Math.abs(l - 2) < 1e-6; })",
            "[true,true,true]");
        // The answer is an empty object, not null or a code. One unusable surface spoils the whole
        // list: 'bad;w1;' gives nothing although w1 alone would do.
        row("common oriented boxes of nothing usable",
            "[velmarAPI.getOOBBCommon('nothing'), velmarAPI.getOOBBCommon('bad;w1;'),"
            " velmarAPI.getOOBBxyCommon('t1')]",
            "[{},{},{}]");
        // In plan the axes and the origin have two coordinates, and the vertical extent comes
        // apart as height. Unlike getBoundingBoxCommon, this call does take the content of a
        // container.
        row("plan box height",
            "var b = velmarAPI.getOOBBxyCommon('c-walls');"
            "[b.height, b.axis1.length, b.origin.length]",
            "[1,2,2]");
        // w1 and cross share a cube of edge 0.5, and 0.5 * 0.5 * 0.5 = 0.125 of the volume 1.
        // inner within big gives 1 and not 1 / 64, so the shared part is not measured against the
        // larger box. Rounding to four places keeps small errors out of the comparison.
        row("overlap degrees",
            "[velmarAPI.checkOverlapOBB('w1', 'w1', 0.001), velmarAPI.checkOverlapOBB('w1', 'w2', 0.001),"
            " velmarAPI.checkOverlapOBB('inner', 'big', 0.001),"
            " velmarAPI.checkOverlapOBB('w1', 'flat', 0.001), velmarAPI.checkOverlapOBB('w1', 't1', 0.001),"
            " velmarAPI.checkOverlapOBB('w1', 'cross', 0.001)].map(function(v) {"
            " return Math.round(v * 1e4) / 1e4; })",
            "[1,0,1,0,0,0.125]");
        row("a turned box overlaps itself wholly",
            "Math.abs(velmarAPI.checkOverlapOBB('turned', 'turned', 0.001) - 1) < 1e-12", "true");
        // A flat element has no volume, so a plain ratio of volumes would be 0 / 0. These rows
        // hold the call to 1 for an element with itself, even for one whose corners lie on a line.
        row("flat elements overlap themselves wholly",
            "[velmarAPI.checkOverlapOBB('s1', 's1', 0.001), velmarAPI.checkOverlapOBB('flat', 'flat', 0.001)]"
            ".map(function(v) { return Math.abs(v - 1) < 1e-12; })"
            ".concat([velmarAPI.checkOverlapOBB('s2', 'w1', 0.001) > 0])",
            "[true,true,true]");
        // ta and tb touch at x = 11, while w1 and w2 are 1 apart. Both locflag values exclude this
        // contact, which is found without them. The negative codes tell which argument was wrong:
        // -1 the first, -2 the second. The NaN surface is no error but has no contact.
        row("contacts",
            "[velmarAPI.hasContact('ta', 'tb'), velmarAPI.hasContact('w1', 'w2'),"
            " velmarAPI.hasContact('ta', 'tb', {locflag: 3}), velmarAPI.hasContact('ta', 'tb', {locflag: 8}),"
            " velmarAPI.hasContact('t1', 'tb'), velmarAPI.hasContact('ta', 't1'),"
            " velmarAPI.hasContact('ta', 'bad')]",
            "[1,0,0,0,-1,-2,0]");
        // The calls build on each other from left to right. Of four names two can be linked, hence
        // 2, beside s1, which was linked from the start. removeAllLinkedObjects answers 1 for
        // success, not the number removed, which is two here. The lists are sorted because their
        // order is not part of the check.
        row("links",
            "[velmarAPI.setLinkedObjects('t2', 'w3;nothing;t1;w4;'), velmarAPI.getObjectsByTaskList('t2;').sort(),"
            " velmarAPI.removeLinkedObjects('t2', 'w3;'), velmarAPI.getObjectsByTaskList('t2;').sort(),"
            " velmarAPI.removeAllLinkedObjects('t2'), velmarAPI.getObjectsByTaskList('t2;'),"
            " velmarAPI.setLinkedObjects('nothing', 'w1;'), velmarAPI.setLinkedObjects('t2', 't1;'),"
            " velmarAPI.removeAllLinkedObjects('nothing')]",
            "[2,[\"s1\",\"w3\",\"w4\"],1,[\"s1\",\"w4\"],1,[],-1,0,-1]");
    }

    void answersOnMeshes()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        // The API and the harness are given pointers to what is declared before them, so this
        // order also makes them go before the project does.
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(script), expected);
    }

    // Planes, points, tolerances and angles of a script that are no number or lie beyond any
    // site are refused: nothing is cut, made or found.
    void numbersBeyondAnySiteAreRefused_data()
    {
        // The number is put into the script as text, so NaN and Infinity reach it as the
        // JavaScript values of those names.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("parts");
        // The -1 in second place is the usual answer for a point outside; the other calls answer 0
        // for nothing made or found.
        const QString refused = QStringLiteral("[0,-1,0,0,0]");
        QTest::newRow("good") << "0.5" << "[2,1,1,1,1]" << 2;
        QTest::newRow("nan") << "NaN" << refused << 0;
        QTest::newRow("inf") << "Infinity" << refused << 0;
        QTest::newRow("-inf") << "-Infinity" << refused << 0;
        QTest::newRow("1e300") << "1e300" << refused << 0;
        QTest::newRow("-1e300") << "-1e300" << refused << 0;
    }

    void numbersBeyondAnySiteAreRefused()
    {
        QFETCH(QString, number);
        QFETCH(QString, expected);
        QFETCH(int, parts);
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        const int before = project.objectCount();
        // The number takes five roles: the plane's normal, a point, a contact tolerance, an angle
        // and a box tolerance. The tolerances use n / 1000, so the good row passes 0.0005, while
        // 1e300 still leaves 1e297.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "var n = %1;"
                     "[velmarAPI.cutObject('', 'w1', {pz: 0.5, nz: n}).length,"
                     " velmarAPI.isPointIncludedIn(n, 0.5, 0.5, 'w1'),"
                     " velmarAPI.hasContact('ta', 'tb', {tol: n / 1000}),"
                     " velmarAPI.hasContact('ta', 'tb', {angle: n}),"
                     " velmarAPI.calcOOBB('w3;', n / 1000)]")
                                      .arg(number)),
            expected);
        // Of the five calls just the cut adds objects, so the count grows by two parts in the good
        // row and must not change in the others.
        QCOMPARE(project.objectCount(), before + parts);
    }

    // A script's transformation of numbers within the site may still take an element beyond
    // it: the element is then left out, counted and the call answers -3; one kept within moves.
    void transformationsBeyondTheSiteLeaveTheElementOut_data()
    {
        bimTestSupport::addScriptColumns();
        QTest::addColumn<bool>("kept");
        // One shift brings big to about x = 9e9, which is accepted; a second one would reach about
        // 1.8e10, which is not. The limit thus applies to the resulting coordinates and not to the
        // single number.
        const QString shift
            = QStringLiteral("velmarAPI.transformObject('big', \"<translate dx='9e9'/>\")");
        QTest::newRow("shifted within") << QStringLiteral("[%1]").arg(shift) << "[1]" << true;
        // QString::arg replaces both %1 with the shift, so the script moves the same element
        // twice.
        QTest::newRow("shifted beyond")
            << QStringLiteral("[%1, %1]").arg(shift) << "[1,-3]" << false;
        // Times 1e9, the x range 20..24 of big becomes 2e10..2.4e10, so a single call is enough to
        // leave the site.
        QTest::newRow("scaled beyond")
            << "[velmarAPI.transformObject('big', \"<scale sx='1e9' sy='1' sz='1'/>\")]"
            << "[-3]" << false;
    }
    void transformationsBeyondTheSiteLeaveTheElementOut()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QFETCH(bool, kept);
        // Outlives the project, which tells it to the end.
        testSupport::RecordingProgress told;
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // Set after the project is built, so that the messages checked below come from the
        // script's calls.
        project.scripted.project.setProgress(&told);
        QCOMPARE(harness.evaluate(script), expected);
        // An element taken beyond the site is gone from the project, not put back to its former
        // place.
        QCOMPARE(project.surface(QStringLiteral("big")) != nullptr, kept);
        // The filter matches a part of the message, so the warning may carry more text, but it
        // must appear exactly once for the one element lost and not at all if it was kept.
        QCOMPARE(told.errors
                     .filter(QStringLiteral(
                         "WARNING: 1 object(s) with coordinates beyond any real site"))
                     .size(),
            kept ? 0 : 1);
        // Events posted so far are handled here, while the project, the API and the progress
        // object still exist.
        QCoreApplication::processEvents();
    }

    void emptySceneBox()
    {
        // Without the fixture's surfaces the scene box falls back to a finite default of 4 x 4 x 2
        // standing on z = 0, instead of the huge empty box that getBoundingBoxCommon gives.
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.getBBoxMinX(), velmarAPI.getBBoxMinY(), velmarAPI.getBBoxMinZ(),"
                     " velmarAPI.getBBoxMaxX(), velmarAPI.getBBoxMaxY(), velmarAPI.getBBoxMaxZ()]")),
            QStringLiteral("[-2,-2,0,2,2,2]"));
    }

    void contactSurfaceCoversTheTouchingFace()
    {
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // The engine is asked directly because harness.evaluate returns strings in quotes, which
        // could not be looked up as an identifier.
        const QString id = harness.engine
                               .evaluate(QStringLiteral("velmarAPI.createContactObject('c-extra', "
                                                        "'ta', 'tb', 'no material')"))
                               .toString();
        Surface* contact = project.surface(id);
        // On failure the text shown is the call's answer, which may be an error code instead of an
        // identifier.
        QVERIFY2(contact, qPrintable(id));
        QCOMPARE(contact->getName(), QStringLiteral("Contact [ta]-[tb]"));
        // The boxes share a face of 1 x 1. An area of 2 would mean that the face was made twice.
        QVERIFY2(closeTo(meshArea(*contact), 1.0), qPrintable(QString::number(meshArea(*contact))));
        // The script names a material that does not exist, and the contact gets the default one.
        QCOMPARE(contact->getMaterial()->getName(), QStringLiteral("default-mat-contact"));
        // Surfaces without contact give an empty string; the codes stand for an unusable parent,
        // -3, first element, -1, and second element, -2.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.createContactObject('c-extra', 'w1', 'w2', ''),"
                     " velmarAPI.createContactObject('w1', 'ta', 'tb', ''),"
                     " velmarAPI.createContactObject('c-extra', 't1', 'tb', ''),"
                     " velmarAPI.createContactObject('c-extra', 'ta', 't1', '')]")),
            QStringLiteral("[\"\",\"-3\",\"-1\",\"-2\"]"));
    }

    void cuttingSplitsTheVolume()
    {
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        const int before = project.objectCount();
        // Refused are a call without a plane, an unknown parent, a normal of length zero, the NaN
        // surface and 't1'. All give an empty list and no error code, so the object count below is
        // what shows that nothing was half made.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.cutObject('', 'w1'), velmarAPI.cutObject('nothing', 'w1', {pz: 0.5}),"
                     " velmarAPI.cutObject('', 'w1', {pz: 0.5, nz: 0}),"
                     " velmarAPI.cutObject('', 'bad', {px: 50.5, nx: 1, nz: 0}),"
                     " velmarAPI.cutObject('', 't1', {pz: 0.5})]")),
            QStringLiteral("[[],[],[],[],[]]"));
        QCOMPARE(project.objectCount(), before);

        // With no normal given the cut is horizontal, which is why the cuts along x in this test
        // set nz to 0. The part above the plane comes first.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.cutObject('', 'w1', {pz: 0.25})")),
            QStringLiteral("[\"w1:1\",\"w1:2\"]"));
        Surface* upper = project.surface(QStringLiteral("w1:1"));
        Surface* lower = project.surface(QStringLiteral("w1:2"));
        QVERIFY(upper && lower);
        // An empty parent puts the parts under the surface that was cut. The cast is there because
        // QCOMPARE wants both sides of the same type.
        QCOMPARE(upper->getParent(), static_cast<model::IContainer*>(project.scripted.fixture.w1));
        // The cut at z = 0.25 leaves 0.75 above and 0.25 below. The volumes come out right only if
        // the parts are closed at the cut and face outward.
        QVERIFY2(closeTo(meshVolume(*upper), 0.75), qPrintable(QString::number(meshVolume(*upper))));
        QVERIFY(closeTo(meshVolume(*lower), 0.25));
        // The surface that was cut stays in the project with its mesh unchanged, so it can be cut
        // again.
        QVERIFY(closeTo(meshVolume(*project.scripted.fixture.w1), 1.0));
        // Cut once more, the surface's new parts take identifiers nothing has yet.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.cutObject('', 'w1', {pz: 0.5}),"
                                                 " velmarAPI.getParts('w1')]")),
            QStringLiteral("[[\"w1:3\",\"w1:4\"],[\"w1:1\",\"w1:2\",\"w1:3\",\"w1:4\"]]"));
        // The same object must still answer to w1:1; the second cut may not replace earlier parts.
        QCOMPARE(project.surface(QStringLiteral("w1:1")), upper);
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.cutObject('c-extra', 'big', {px: 22, nx: 1,"
                                                 " nz: 0}).length")),
            QStringLiteral("2"));
    }

    void mergingMakesOneSurface()
    {
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        const int before = project.objectCount();
        // At least two usable surfaces are needed: w3 alone, or with bad and flat, gives an empty
        // string. An unusable parent gives -1, and a list without any surface -2.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.mergeObjects('c-extra', 'w3;'), velmarAPI.mergeObjects('w1', 'w3;w4;'),"
                     " velmarAPI.mergeObjects('c-extra', 't1;nothing;'),"
                     " velmarAPI.mergeObjects('c-extra', 'w3;bad;flat;')]")),
            QStringLiteral("[\"\",\"-1\",\"-2\",\"\"]"));
        QCOMPARE(project.objectCount(), before);

        const QString id
            = harness.engine.evaluate(QStringLiteral("velmarAPI.mergeObjects('c-extra', 'w3;w4;')")).toString();
        Surface* merged = project.surface(id);
        QVERIFY2(merged, qPrintable(id));
        QCOMPARE(merged->getName(), QStringLiteral("Merged (2)"));
        // Two boxes of 12 triangles are put together as they are, and their volumes of 1 add up to
        // 2.
        QCOMPARE(merged->getTriangleCount(), 24);
        QVERIFY(closeTo(meshVolume(*merged), 2.0));
        // With equal names two things change: the call with true as third argument makes nothing,
        // and the plain call names the result w3 instead of "Merged (2)". w3 and w4 are still
        // there after the first merge and can be used again.
        project.scripted.fixture.w4->setName(QStringLiteral("w3"));
        const QString same
            = harness.engine.evaluate(QStringLiteral("velmarAPI.mergeObjects('c-extra', 'w3;w4;', true)")).toString();
        QCOMPARE(same, QString());
        const QString named
            = harness.engine.evaluate(QStringLiteral("velmarAPI.mergeObjects('c-extra', 'w3;w4;')")).toString();
        QCOMPARE(project.surface(named)->getName(), QStringLiteral("w3"));
    }

    void wallWithAnOpening()
    {
        GeometryProject project;
        bimTestSupport::ScriptFixture& f = project.scripted.fixture;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // -1 stands for a wall that is no surface, -2 for a list from which nothing could become
        // an opening: the wall itself, w1 with openings of its own, or a container. The last two
        // values show that the refused calls moved nothing.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.setAsOpening('w2', 'w2;'), velmarAPI.setAsOpening('t1', 'w3;'),"
                     " velmarAPI.setAsOpening('w2', 'w2;w1;'), velmarAPI.setAsOpening('w2', 'c-walls;'),"
                     " velmarAPI.getOpenings('w2'), velmarAPI.getParent('w1')]")),
            QStringLiteral("[-2,-1,-2,-2,[],\"c-walls\"]"));
        // A surface with openings of its own does not become one; a plain one does.
        QCOMPARE(harness.evaluate(QStringLiteral("[velmarAPI.setAsOpening('big', 'inner;w2;w1;'),"
                                                 " velmarAPI.getOpenings('big').sort(),"
                                                 " velmarAPI.getParent('inner')]")),
            QStringLiteral("[2,[\"inner\",\"w2\"],\"big\"]"));
        // Becoming an opening moves the surface under its wall and replaces its material. The
        // original material is replaced too, so going back to it does not bring the former look.
        QVERIFY(project.inner->isOpening());
        QCOMPARE(project.inner->getMaterial()->getName(), QStringLiteral("default-mat-opening"));
        QCOMPARE(project.inner->getOriginalMaterial(), project.inner->getMaterial());
        QVERIFY(f.w1->isOpening() == false);
    }

    void planProjectionAsSvg()
    {
        GeometryProject project;
        domainBim::AutomationAPI api(&project.scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // The space before s1 is ignored, and the unknown name and 't1' are skipped, which leaves
        // s1 and s3 to be drawn.
        const QString svg
            = harness.engine.evaluate(QStringLiteral("velmarAPI.getProjectionAsSvg(' s1;nothing;s3;t1;')"))
                  .toString();
        // The drawing is read as XML, so the order of attributes and the spacing of the text do
        // not matter.
        QXmlStreamReader reader(svg);
        QString title;
        QString viewBox;
        int paths = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("svg"))
                viewBox = reader.attributes().value(QStringLiteral("viewBox")).toString();
            else if (reader.name() == QLatin1String("title"))
                title = reader.readElementText();
            else if (reader.name() == QLatin1String("path"))
                ++paths;
        }
        // The loop also ends on malformed XML, since atEnd is true after an error, so this has to
        // be checked before the collected values mean anything.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(title, QStringLiteral("SVG VELMAR"));
        // The roof's box 0..5 x 0..2 grown by 1: x from -1, y from -3 (plan y points down).
        QCOMPARE(viewBox, QStringLiteral("-1 -3 7 4"));
        QCOMPARE(paths, 2);

        // With nothing to draw the answer is still a complete svg element that follows the given
        // options, not an empty string.
        const QString empty = harness.engine
                                  .evaluate(QStringLiteral("velmarAPI.getProjectionAsSvg('nothing', "
                                                           "{viewBox: '0 0 10 20', width: 30})"))
                                  .toString();
        QVERIFY(empty.contains(QLatin1String("viewBox=\"0 0 10 20\"")));
        QVERIFY(empty.contains(QLatin1String("width=")));
        QVERIFY(!empty.contains(QLatin1String("<path")));

        // A model far out on the site, beyond what an int holds, keeps its place in the drawing.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "velmarAPI.transformObject('s1', \"<translate dx='3e9' dy='-5e9'/>\")")),
            QStringLiteral("1"));
        const QString far
            = harness.engine.evaluate(QStringLiteral("velmarAPI.getProjectionAsSvg('s1')"))
                  .toString();
        // The first start element is the root svg, which carries the viewBox.
        QXmlStreamReader farReader(far);
        QVERIFY(farReader.readNextStartElement());
        const QStringList farBox = farReader.attributes()
                                       .value(QStringLiteral("viewBox"))
                                       .toString()
                                       .split(QLatin1Char(' '));
        // The size is checked first because at() below needs the entries to exist.
        QCOMPARE(farBox.size(), 4);
        // The left edge is near 3e9, more than the 2147483647 a 32-bit int can hold. In y the sign
        // turns, so a shift by -5e9 shows as +5e9. The slack of 10 covers the margin of 1 and the
        // extent of the slab.
        QVERIFY2(qAbs(farBox.at(0).toDouble() - 3e9) < 10, qPrintable(farBox.join(' ')));
        QVERIFY2(qAbs(farBox.at(1).toDouble() - 5e9) < 10, qPrintable(farBox.join(' ')));
    }

    void cloudPasswordIsKeptMasked()
    {
        bimTestSupport::TestBimProject project;
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);
        // The second call names just the user; address and password have to survive it, which the
        // getters below confirm.
        harness.evaluate(QStringLiteral("velmarAPI.setCloudSettings({Url: 'https://c.example', User: 'ann',"
                                        " Password: 'pa55word'});"
                                        "velmarAPI.setCloudSettings({User: 'bob'})"));
        const domainBim::NavigatorProjectInfo& info = project.getProjectInfo();
        QCOMPARE(info.getCloudUrl(), QUrl(QStringLiteral("https://c.example")));
        QCOMPARE(info.getCloudUser(), QStringLiteral("bob"));
        QCOMPARE(info.getCloudPassword(), QStringLiteral("pa55word"));
        // The stored form is searched for a piece of the password, so a value that is masked in
        // part would fail as well. The getter above still returns it in full.
        const QVariantMap stored = info.toVariantMap();
        QVERIFY(!stored.value(QStringLiteral("CloudPassword")).toString().contains(QLatin1String("pa55")));
        // The script gets the address and the user back, but no password entry at all, not even a
        // masked one.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.getCloudSettings()")),
            QStringLiteral("{\"Url\":\"https://c.example\",\"User\":\"bob\"}"));
    }
};

// The moc file has to be included after the class, because a class with Q_OBJECT that is defined
// in a source file gets its meta-object code this way; without it the slots could not be found and
// run.
VELMAR_TEST(TestAutomationApiGeometry)
#include "tst_automationapigeometry.moc"
