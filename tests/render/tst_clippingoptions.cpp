/*
 * Checks the option classes for clipping, overlays and the working plane, the text form of
 * colours, and the location interface. For the options the tests look at three things together:
 * the defaults, the signals counted by a QSignalSpy, and the variant map that carries the values
 * out and back in. Setters announce a value only if it differs from the current one, whereas
 * reading a map adds a signal of its own. The colour texts matter to the map as well, since it
 * holds colours in that form.
 */
#include <xqtglData/clippingoptions.h>
#include <xqtglData/colortext.h>
#include <xqtglData/overlaypainteroptions.h>
#include <xqtglData/workingplaneoptions.h>
#include <xqtglData/xqgllocation.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

using xqtgl::ClippingOptions;

namespace {

// A location that shifts model coordinates by a fixed offset, to show that the interface
// can be implemented and announces changes.
class ShiftedLocation : public xqtgl::xQGLLocation
{
public:
    // Latitude comes first in the arguments but becomes y; longitude becomes x.
    // modelToGeographic() turns the order back.
    geometry2D::Point geographicToModel(double latitude, double longitude) const override
    {
        return geometry2D::Point(longitude, latitude);
    }
    basic::GeoLocation modelToGeographic(double x, double y) const override
    {
        return basic::GeoLocation(y, x);
    }
    // The same order as geographicToModel(), with the shift added to both coordinates.
    geometry2D::Point geographicToGlobal(double latitude, double longitude) const override
    {
        return geometry2D::Point(longitude + shift, latitude + shift);
    }
    // The inverse of modelToGlobal(): the shift is taken off x and y, and z passes unchanged. Both
    // must use the same shift for a round trip to hold.
    geometry3D::Point globalToModel(double x, double y, double z) const override
    {
        return geometry3D::Point(x - shift, y - shift, z);
    }
    geometry3D::Point modelToGlobal(double x, double y, double z) const override
    {
        return geometry3D::Point(x + shift, y + shift, z);
    }
    // Emits on each call, even if the value is the same, unlike the setters of the option classes
    // tested below.
    void setShift(double value)
    {
        shift = value;
        emit locationdataChanged();
    }

private:
    double shift = 0.0;
};

} // namespace

class TestClippingOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndTheirMap()
    {
        const ClippingOptions options;
        QVERIFY(options.parent() == nullptr);
        // Colours are written with the alpha digits last: "#ffaa00ff" is the opaque QColor(255,
        // 170, 0), and "#647882ff" is QColor(100, 120, 130). Qt's own eight-digit form has the
        // alpha first, so the two can't be mixed.
        const QVariantMap expected {{"drawEdges", "true"}, {"edgeColor", "#ffaa00ff"},
            {"edgeWidth", 2}, {"drawFaces", true}, {"fillColorMode", 0},
            {"fillOpaqueOnly", true}, {"fillColor", "#647882ff"}};
        QCOMPARE(options.toVariantMap(), expected);
        QVariantMap withoutFill = expected;
        withoutFill.remove("fillColor");
        // The list names the keys to leave out; the others stay as they were.
        QCOMPARE(options.toVariantMap({"fillColor"}), withoutFill);
    }

    void colourText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("written");
        QTest::newRow("alpha 128") << "#00ff0080" << QColor(0, 255, 0, 128) << "#00ff0080";
        // An alpha below 16 needs its leading zero, or the text would be one digit short.
        QTest::newRow("alpha 15") << "#0000ff0f" << QColor(0, 0, 255, 15) << "#0000ff0f";
        QTest::newRow("alpha 0") << "#ff000000" << QColor(255, 0, 0, 0) << "#ff000000";
        // Without alpha digits the blue ones are taken as the alpha.
        QTest::newRow("no alpha") << "#00ff00" << QColor(0, 255, 0, 0) << "#00ff0000";
        // Unreadable alpha digits leave the colour opaque, and the colour digits before them still
        // count.
        QTest::newRow("alpha no number") << "#00ff00zz" << QColor(0, 255, 0) << "#00ff00ff";
        QTest::newRow("negative alpha") << "#00ff00-1" << QColor(0, 255, 0) << "#00ff00ff";
        // An invalid colour is written as opaque black, so its invalidity doesn't survive a second
        // reading.
        QTest::newRow("no colour") << "#zz000080" << QColor() << "#000000ff";
    }

    void colourText()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(QString, written);
        const QColor read = xqtgl::colorFromText(text);
        QCOMPARE(read, colour);
        QCOMPARE(xqtgl::colorToText(read), written);
    }

    void settersAnnounceOnlyRealChanges()
    {
        ClippingOptions options;
        QSignalSpy spy(&options, &ClippingOptions::changed);
        // These three calls repeat the defaults and must therefore stay silent.
        options.setDrawEdges(true);
        options.setEdgeColor(QColor(255, 170, 0));
        options.setFillColorMode(0);
        QCOMPARE(spy.count(), 0);
        // Negative widths become 0, a change from the default 2 and so the first signal.
        options.setEdgeWidth(-3);
        QCOMPARE(options.edgeWidth(), 0);
        // Becomes 0 before it is compared, equals the current width and sends nothing.
        options.setEdgeWidth(-1);
        QCOMPARE(spy.count(), 1);
        // The signal carries the object that changed, so a receiver can tell several options
        // apart.
        QCOMPARE(spy.at(0).at(0).value<ClippingOptions*>(), &options);
        // Red, green and blue equal the default; the alpha of 10 alone makes it a change.
        options.setFillColor(QColor(100, 120, 130, 10));
        options.setFillColorMode(7);
        QCOMPARE(spy.count(), 3);
    }

    void assignmentAndCopies()
    {
        ClippingOptions source;
        source.setDrawFaces(false);
        source.setEdgeColor(Qt::red);
        source.setFillColorMode(2);
        ClippingOptions target;
        QVERIFY(!(target == source));
        QSignalSpy spy(&target, &ClippingOptions::changed);
        target = source;
        // Three values differ, but the assignment announces them with a single signal.
        QCOMPARE(spy.count(), 1);
        QVERIFY(target == source);
        target = source;
        // Neither assigning equal options nor assigning the object to itself sends a signal.
        target = target;
        QCOMPARE(spy.count(), 1);

        QObject owner;
        // The parent is set to show that a copy takes the values but not the place in the object
        // tree.
        source.setParent(&owner);
        QSignalSpy sourceSpy(&source, &ClippingOptions::changed);
        const ClippingOptions copy(source);
        QVERIFY(copy.parent() == nullptr);
        QVERIFY(copy == source);
        QCOMPARE(sourceSpy.count(), 0);
        // The owner is declared after source and so is destroyed first. It would delete its child,
        // which lives on the stack, unless the parent is cleared here.
        source.setParent(nullptr);
    }

    void readingTheMap_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("result");
        // The expected number is one for each value that really changes, plus one at the end if a
        // known key was found. "fillMode" 1 changes one value and gives 2; two changed flags give
        // 3.
        QTest::addColumn<int>("signalCount");
        QTest::addColumn<bool>("fillOpaqueOnly");
        QTest::newRow("empty") << QVariantMap() << false << 0 << true;
        QTest::newRow("unknown key") << QVariantMap {{"fill", 1}} << false << 0 << true;
        QTest::newRow("fillMode 1") << QVariantMap {{"fillMode", 1}} << true << 2 << false;
        // With both keys in the map, "fillMode" decides: 1 switches fillOpaqueOnly off even though
        // the map asks for true.
        QTest::newRow("fillMode wins")
            << QVariantMap {{"fillMode", 1}, {"fillOpaqueOnly", true}} << true << 2 << false;
        // The result tells that known keys were found, not that something changed, and the closing
        // signal comes all the same.
        QTest::newRow("equal values") << QVariantMap {{"drawEdges", "true"}, {"edgeWidth", 2}}
                                      << true << 1 << true;
        QTest::newRow("texts for bools")
            << QVariantMap {{"drawFaces", "false"}, {"fillOpaqueOnly", "false"}} << true << 3
            << false;
    }

    void readingTheMap()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, result);
        QFETCH(int, signalCount);
        QFETCH(bool, fillOpaqueOnly);
        ClippingOptions options;
        QSignalSpy spy(&options, &ClippingOptions::changed);
        QCOMPARE(options.fromVariantMap(map), result);
        QCOMPARE(spy.count(), signalCount);
        QCOMPARE(options.fillOpaqueOnly(), fillOpaqueOnly);
    }

    void mapRoundTrip()
    {
        ClippingOptions options;
        // All seven values are moved away from their defaults, since a key lost on the way would
        // otherwise go unnoticed.
        options.setDrawEdges(false);
        options.setEdgeColor(QColor(1, 2, 3, 4));
        options.setEdgeWidth(7);
        options.setDrawFaces(false);
        options.setFillColorMode(3);
        options.setFillOpaqueOnly(false);
        options.setFillColor(QColor(250, 251, 252, 253));
        ClippingOptions read;
        QVERIFY(read.fromVariantMap(options.toVariantMap()));
        QVERIFY(read == options);
        QVERIFY(read.fromVariantMap({{"edgeWidth", -4}}));
        // Widths from a map are limited to 0 like those given to the setter.
        QCOMPARE(read.edgeWidth(), 0);
    }

    void overlayPainterOptions()
    {
        xqtgl::OverlayPainterOptions options;
        QCOMPARE(options.maxItems(), 25);
        QCOMPARE(options.borderWidthSelected(), 5);
        QCOMPARE(options.widthThumbs(), 100);
        QSignalSpy spy(&options, &xqtgl::OverlayPainterOptions::changed);
        // Equal to the defaults checked above, so no signal is expected before the next three
        // calls.
        options.setMaxItems(25);
        options.setBorderWidthSelected(5);
        options.setWidthThumbs(100);
        QCOMPARE(spy.count(), 0);
        options.setMaxItems(10);
        options.setBorderWidthSelected(2);
        options.setWidthThumbs(64);
        QCOMPARE(spy.count(), 3);

        // Copying reads the values without a signal from the original.
        const xqtgl::OverlayPainterOptions copy(options);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(copy.maxItems(), 10);
        QCOMPARE(copy.borderWidthSelected(), 2);
        QCOMPARE(copy.widthThumbs(), 64);
    }

    void workingPlaneDefaults()
    {
        const xqtgl::WorkingPlaneOptions options;
        QCOMPARE(options.gridSpacing(), 1.0);
        QCOMPARE(options.offset(), 0.0);
        QCOMPARE(options.planeColor(), QColor(200, 200, 200, 128));
        QCOMPARE(options.lineColor(), QColor(128, 224, 128, 255));
    }

    void locationThroughItsInterface()
    {
        ShiftedLocation shifted;
        // The calls go through the base class, while the shift can be set only on the derived
        // object.
        const xqtgl::xQGLLocation& location = shifted;
        QSignalSpy spy(&shifted, &xqtgl::xQGLLocation::locationdataChanged);
        shifted.setShift(100.0);
        QCOMPARE(spy.count(), 1);
        QVERIFY(location.modelToGlobal(1, 2, 3) == geometry3D::Point(101, 102, 3));
        QVERIFY(location.globalToModel(101, 102, 3) == geometry3D::Point(1, 2, 3));
        // The shift plays no part here: x 8 is the longitude and y 50 the latitude.
        const basic::GeoLocation geo = location.modelToGeographic(8.0, 50.0);
        QCOMPARE(geo.latitude, 50.0);
        // A location made from two numbers has no altitude.
        QVERIFY(!geo.hasAltitude);
    }
};

VELMAR_TEST(TestClippingOptions)
#include "tst_clippingoptions.moc"
