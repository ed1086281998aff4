/*
 * Checks the options of a 3D view, which hold plain settings, six clip planes and eight lights of
 * their own. Most tests put a QSignalSpy on the changed signal, act through setters, assignment or
 * a QVariantMap, and then compare the signal count and the values. Counts add up within a test
 * unless the spy is cleared, so the order of the steps matters. The map carries only part of the
 * state: clip planes, lights and flags such as shadows are missing from it, and tests that need
 * them ask the getters.
 */
#include <xqtglData/xqgllight.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <limits>

using xqtgl::xQGLLight;
using xqtgl::xQGLWidgetOptions;

using OptionsChange = std::function<void(xQGLWidgetOptions&)>;

// Lets QtTest carry the setter calls as table cells; it has to come before the first
// addColumn<OptionsChange>().
Q_DECLARE_METATYPE(OptionsChange)

namespace {

geometry3D::Plane plane(double nx, double ny, double nz, double d)
{
    return geometry3D::Plane(geometry3D::Point(nx, ny, nz), d);
}

} // namespace

class TestXQGLWidgetOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const xQGLWidgetOptions options;
        QVERIFY(options.parent() == nullptr);
        // The comparison covers the whole map, so a key added to or dropped from toVariantMap()
        // fails here as well as a changed default.
        const QVariantMap expected {{"drawOrigin", true}, {"drawOverlayOrigin", false},
            {"drawGrid", true}, {"gridDistanceFine", 1.0}, {"gridDistanceBold", 10.0},
            {"drawBoundingBox", false}, {"showFramerate", false}, {"enableFastPaint", true},
            {"lineStepFastPaint", 1}, {"walkSpeed", 10.0}, {"decimalPlaces", 2},
            {"bgColor", QVariantList {1.0, 1.0, 1.0}}, {"lineStep", 10}, {"drawNorthArrow", true},
            {"northArrowPos", QVariantList {2.0, 2.0, 0.0}}};
        QCOMPARE(options.toVariantMap(), expected);
        // These flags do not appear in the map above and have to be asked for one by one.
        QVERIFY(!options.shadows());
        QVERIFY(options.multisampling());
        QVERIFY(!options.modelXYZ());
        QVERIFY(options.globalXYZ());
        QVERIFY(!options.gpsXY());
        QVERIFY(options.angles());
        QVERIFY(!options.horizontal());

        QVERIFY(!options.hasActiveClipPlane());
        // The order fixes what a clip plane index means: 0 and 1 face along plus and minus x, 2
        // and 3 along y, 4 and 5 along z.
        const geometry3D::Point normals[]
            = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int i = 0; i < xQGLWidgetOptions::ClipPlaneCount; ++i) {
            QVERIFY(options.clipPlane(i).normal == normals[i]);
            QCOMPARE(options.clipPlane(i).d, 0.0);
        }

        for (int i = 0; i < xQGLWidgetOptions::LightCount; ++i)
            QCOMPARE(options.light(i)->glID(), 0x4000 + i);
        // The first two lights are set up by the options and differ from a plain xQGLLight; the
        // loop below shows that the other six equal a new light with the id of their index.
        const xQGLLight* key = options.light(0);
        QVERIFY(key->isEnabled() && key->followsCamera());
        QCOMPARE(key->getAmbient(), QColor(75, 75, 75));
        QCOMPARE(key->getDiffuse(), QColor(125, 125, 125));
        QCOMPARE(key->getSpecular(), QColor(40, 40, 40));
        const xQGLLight* fill = options.light(1);
        QVERIFY(fill->isEnabled() && !fill->followsCamera());
        QCOMPARE(fill->getAmbient(), QColor(10, 10, 10));
        QCOMPARE(fill->getDiffuse(), QColor(60, 60, 60));
        QCOMPARE(fill->getSpecular(), QColor(3, 3, 3));
        for (int i = 2; i < xQGLWidgetOptions::LightCount; ++i)
            QVERIFY(*options.light(i) == xQGLLight(0x4000 + i));
        // An index outside 0 to 7 gives a null pointer, so a caller with an unchecked index has to
        // test the result.
        QVERIFY(options.light(8) == nullptr);
        QVERIFY(options.light(-1) == nullptr);
    }

    void everySetterAnnouncesOnlyRealChanges_data()
    {
        // Each change must set a fixed value that differs from the default, since the test applies
        // it twice and expects a signal the first time only. A change that toggled or added
        // something would fail. A new setter needs a row of its own here.
        QTest::addColumn<OptionsChange>("change");
        // The parameter type turns each lambda into an OptionsChange; a bare lambda streamed into
        // the row would not match the column's type.
        auto row = [](const char* name, OptionsChange change) { QTest::newRow(name) << change; };
        row("drawBoundingBox", [](xQGLWidgetOptions& o) { o.setDrawBoundingBox(true); });
        row("drawGrid", [](xQGLWidgetOptions& o) { o.setDrawGrid(false); });
        row("drawOrigin", [](xQGLWidgetOptions& o) { o.setDrawOrigin(false); });
        row("drawOverlayOrigin", [](xQGLWidgetOptions& o) { o.setDrawOverlayOrigin(true); });
        row("shadows", [](xQGLWidgetOptions& o) { o.setShadows(true); });
        row("gridDistanceFine", [](xQGLWidgetOptions& o) { o.setGridDistanceFine(0.5); });
        row("gridDistanceBold", [](xQGLWidgetOptions& o) { o.setGridDistanceBold(5.0); });
        row("bgColor", [](xQGLWidgetOptions& o) { o.setBgColor(basic::Color3(0.f, 0.f, 1.f)); });
        row("showFramerate", [](xQGLWidgetOptions& o) { o.setShowFramerate(true); });
        row("drawNorthArrow", [](xQGLWidgetOptions& o) { o.setDrawNorthArrow(false); });
        row("northArrowPos",
            [](xQGLWidgetOptions& o) { o.setNorthArrowPos(geometry3D::Point(2, 2, 1)); });
        row("walkSpeed", [](xQGLWidgetOptions& o) { o.setWalkSpeed(2.5); });
        row("enableFastPaint", [](xQGLWidgetOptions& o) { o.setEnableFastPaint(false); });
        row("multisampling", [](xQGLWidgetOptions& o) { o.setMultisampling(false); });
        row("lineStep", [](xQGLWidgetOptions& o) { o.setLineStep(3); });
        row("lineStepFastPaint", [](xQGLWidgetOptions& o) { o.setLineStepFastPaint(4); });
        row("decimalPlaces", [](xQGLWidgetOptions& o) { o.setDecimalPlaces(3); });
        row("modelXYZ", [](xQGLWidgetOptions& o) { o.setModelXYZ(true); });
        row("globalXYZ", [](xQGLWidgetOptions& o) { o.setGlobalXYZ(false); });
        row("gpsXY", [](xQGLWidgetOptions& o) { o.setGpsXY(true); });
        row("angles", [](xQGLWidgetOptions& o) { o.setAngles(false); });
        row("horizontal", [](xQGLWidgetOptions& o) { o.setHorizontal(true); });
        // The normal is already the default of plane 0, so the row shows that a new distance alone
        // counts as a change.
        row("clipPlane", [](xQGLWidgetOptions& o) { o.setClipPlane(plane(1, 0, 0, 2.0), 0); });
        row("clipPlaneActive", [](xQGLWidgetOptions& o) { o.setClipPlaneActive(true, 5); });
        row("light", [](xQGLWidgetOptions& o) {
            // Light 7 has the id 0x4007 by default, which leaves the enabled state as the only
            // difference.
            xQGLLight light(0x4007);
            light.setEnabled(true);
            o.setLight(7, light);
        });
    }

    // Each change emits once, the same change again nothing; assigning the changed options
    // to default ones carries the member over with one signal.
    void everySetterAnnouncesOnlyRealChanges()
    {
        QFETCH(OptionsChange, change);
        xQGLWidgetOptions options;
        QSignalSpy spy(&options, &xQGLWidgetOptions::changed);
        change(options);
        QCOMPARE(spy.count(), 1);
        // The signal hands over the options that changed, so one receiver can serve several
        // objects.
        QCOMPARE(spy.at(0).at(0).value<xQGLWidgetOptions*>(), &options);
        change(options);
        QCOMPARE(spy.count(), 1);

        xQGLWidgetOptions target;
        QSignalSpy targetSpy(&target, &xQGLWidgetOptions::changed);
        target = options;
        QCOMPARE(targetSpy.count(), 1);
        target = options;
        QCOMPARE(targetSpy.count(), 1);
        // Proves that the assignment carried the value over: had it been lost, the setter would
        // find a difference and emit a second signal. This works for members that the map leaves
        // out, too.
        change(target);
        QCOMPARE(targetSpy.count(), 1);
    }

    // NaN is unequal to everything, itself included, so a setter that compares old and new sees a
    // change on each call, even when the same NaN is set twice.
    void notANumberCountsAsChanged()
    {
        xQGLWidgetOptions options;
        QSignalSpy spy(&options, &xQGLWidgetOptions::changed);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        options.setWalkSpeed(nan);
        options.setWalkSpeed(nan);
        options.setGridDistanceFine(nan);
        QCOMPARE(spy.count(), 3);
    }

    void clipPlanes()
    {
        xQGLWidgetOptions options;
        QSignalSpy spy(&options, &xQGLWidgetOptions::changed);
        // Plane 0 starts with normal (1, 0, 0) and distance 0. A tilt of 1e-6 and a shift of 5e-6
        // lie within the tolerance of the comparison and count as the same plane.
        options.setClipPlane(plane(1.0, 1e-6, 0.0, 0.0), 0);
        options.setClipPlane(plane(1.0, 0.0, 0.0, 5e-6), 0);
        QCOMPARE(spy.count(), 0);
        // Reversed normals are different planes.
        options.setClipPlane(plane(-1.0, 0.0, 0.0, 0.0), 0);
        QCOMPARE(spy.count(), 1);
        // A zero normal equals nothing, not even itself.
        options.setClipPlane(geometry3D::Plane(), 1);
        options.setClipPlane(geometry3D::Plane(), 1);
        // One signal from the reversed normal and two from the zero normals.
        QCOMPARE(spy.count(), 3);

        // With no plane active there is nothing to switch off, hence no signal; below, three
        // active planes are switched off with a single one.
        options.deactivateAllClipPlanes();
        QCOMPARE(spy.count(), 3);
        options.setClipPlaneActive(true, 0);
        options.setClipPlaneActive(true, 2);
        options.setClipPlaneActive(true, 4);
        QVERIFY(options.hasActiveClipPlane());
        spy.clear();
        options.deactivateAllClipPlanes();
        QCOMPARE(spy.count(), 1);
        QVERIFY(!options.hasActiveClipPlane());

        // Indices outside 0..5 (a script may pass any) change nothing.
        options.setClipPlane(plane(0, 0, 1, 3), 6);
        options.setClipPlane(plane(0, 0, 1, 3), -1);
        options.setClipPlaneActive(true, 6);
        // Still the one signal from switching the planes off, as the spy was not cleared since.
        QCOMPARE(spy.count(), 1);
        QVERIFY(!options.clipPlaneActive(6));
        QVERIFY(options.clipPlane(6).normal == geometry3D::Point());
    }

    void setLight()
    {
        xQGLWidgetOptions options;
        QSignalSpy spy(&options, &xQGLWidgetOptions::changed);
        // Watches the light object that the options hold. That it fires below shows that
        // setLight() changes this object in place, so a pointer taken from light() earlier sees
        // the new values.
        QSignalSpy lightSpy(options.light(3), &xQGLLight::changed);
        // Equals what slot 3 already holds, so nothing is announced; the next two calls use
        // indices outside the range and are ignored.
        options.setLight(3, xQGLLight(0x4003));
        options.setLight(8, xQGLLight(0x4003));
        options.setLight(-1, xQGLLight(0x4003));
        QCOMPARE(spy.count(), 0);

        xQGLLight light(0x4003);
        light.setPosition(geometry3D::Point(0, 0, 50));
        light.setAmbient(Qt::red);
        options.setLight(3, light);
        // Position and ambient colour both differ, yet the options emit once for the whole light.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(lightSpy.count(), 1);
        QVERIFY(*options.light(3) == light);
        // The options copy the values and do not keep the caller's light, so passing a local one
        // is fine.
        QVERIFY(options.light(3) != &light);
    }

    void assignmentEmitsOnceForManyDifferences()
    {
        xQGLWidgetOptions source;
        source.setDrawGrid(false);
        source.setWalkSpeed(3.0);
        source.setClipPlane(plane(0, 0, 1, 4.0), 4);
        source.setClipPlaneActive(true, 4);
        source.setHorizontal(true);
        xQGLWidgetOptions target;
        QSignalSpy spy(&target, &xQGLWidgetOptions::changed);
        target = source;
        QCOMPARE(spy.count(), 1);
        QCOMPARE(target.toVariantMap(), source.toVariantMap());
        // Clip planes and the horizontal flag are not in the map, so the comparison above says
        // nothing about them.
        QCOMPARE(target.clipPlane(4).d, 4.0);
        QVERIFY(target.clipPlaneActive(4));
        QVERIFY(target.horizontal());
        target = target;
        // The temporary holds equal values in different light objects. Assignment goes by value,
        // so this emits nothing, just like the self-assignment before it.
        target = xQGLWidgetOptions(source);
        QCOMPARE(spy.count(), 1);
    }

    void copiesShareNothingAndAreSilent()
    {
        // Owns the heap object below and deletes it. Being declared first, it is destroyed last,
        // after the spy and the copy.
        QObject owner;
        auto* options = new xQGLWidgetOptions;
        options->setParent(&owner);
        QSignalSpy spy(options, &xQGLWidgetOptions::changed);
        xQGLWidgetOptions copy(*options);
        QCOMPARE(spy.count(), 0);
        QVERIFY(copy.parent() == nullptr);
        for (int i = 0; i < xQGLWidgetOptions::LightCount; ++i) {
            // Each light must be a separate object with equal values; a shared pointer would let a
            // change to the copy reach the original.
            QVERIFY(copy.light(i) != options->light(i));
            QVERIFY(*copy.light(i) == *options->light(i));
        }
        xQGLLight light(0x4000);
        copy.setLight(0, light);
        // A plain light is disabled while the original's first light is enabled, so the two differ
        // as long as the change stays in the copy.
        QVERIFY(*options->light(0) != light);
    }

    void readingTheMap()
    {
        xQGLWidgetOptions options;
        QSignalSpy spy(&options, &xQGLWidgetOptions::changed);
        options.fromVariantMap(QVariantMap());
        // Unlike the setters, reading a map emits even if no value changes, here for an empty map.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(options.toVariantMap(), xQGLWidgetOptions().toVariantMap());

        // Mixes the conversions: the text "false" becomes false, the integer 4 becomes 4.0, and
        // "x" gives lineStep 0 instead of keeping 10. A surplus fourth coordinate and an unknown
        // key are ignored, and a colour with two components leaves the background white.
        options.fromVariantMap({{"drawGrid", "false"}, {"walkSpeed", 4}, {"lineStep", "x"},
            {"northArrowPos", QVariantList {2.1, 0, 0, 9}}, {"bgColor", QVariantList {0.5, 0.25}},
            {"unknown", 1}});
        // One more signal for the whole map, not one for each key.
        QCOMPARE(spy.count(), 2);
        QVERIFY(!options.drawGrid());
        QCOMPARE(options.walkSpeed(), 4.0);
        QCOMPARE(options.lineStep(), 0);
        // The coordinate passes through a float: 2.1 has no exact float, and the nearest one,
        // widened to double, is this number.
        QCOMPARE(options.northArrowPos().x, 2.0999999046325684);
        QVERIFY(options.bgColor() == basic::Color3(1.f, 1.f, 1.f));

        xQGLWidgetOptions other;
        other.setEnableFastPaint(false);
        other.setLineStepFastPaint(7);
        // These fractions are exact in binary, so the way through the map and back cannot round
        // them.
        other.setBgColor(basic::Color3(0.5f, 0.25f, 0.125f));
        other.setDecimalPlaces(4);
        // A map from toVariantMap() has all the keys, so it also replaces what the damaged map
        // left behind, such as lineStep 0.
        options.fromVariantMap(other.toVariantMap());
        QCOMPARE(options.toVariantMap(), other.toVariantMap());
    }

    // Scripts and stored settings reach the options through the map: a number that is not
    // finite or lies beyond any site, or a count of decimals that every label would be
    // formatted with, is not taken.
    void readingTheMapRefusesDamagedValues_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::newRow("grid spacing") << QVariantMap {{"gridDistanceFine", qQNaN()}};
        QTest::newRow("bold grid spacing") << QVariantMap {{"gridDistanceBold", -qInf()}};
        QTest::newRow("walk speed") << QVariantMap {{"walkSpeed", qInf()}};
        QTest::newRow("grid spacing beyond any site") << QVariantMap {{"gridDistanceFine", 1e300}};
        // A spacing given as text is refused, whereas the integer lineStep takes unreadable text
        // as 0.
        QTest::newRow("grid spacing as text") << QVariantMap {{"gridDistanceBold", "wide"}};
        QTest::newRow("background") << QVariantMap {{"bgColor", QVariantList {0.5, qQNaN(), 0.5}}};
        QTest::newRow("north arrow")
            << QVariantMap {{"northArrowPos", QVariantList {1e39, 0.0, 0.0}}};
        QTest::newRow("too many decimals") << QVariantMap {{"decimalPlaces", 100000000}};
        QTest::newRow("negative decimals") << QVariantMap {{"decimalPlaces", -1}};
    }

    void readingTheMapRefusesDamagedValues()
    {
        QFETCH(QVariantMap, map);
        xQGLWidgetOptions options;
        options.fromVariantMap(map);
        // Refused means that the old value stays, not that it becomes zero. The full comparison
        // also shows that no other option in the map was touched.
        QCOMPARE(options.toVariantMap(), xQGLWidgetOptions().toVariantMap());
    }
};

VELMAR_TEST(TestXQGLWidgetOptions)
#include "tst_xqglwidgetoptions.moc"
