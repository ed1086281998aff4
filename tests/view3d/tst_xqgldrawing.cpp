/*
 * Checks the xqtgl drawing helpers by painting into a small in-memory image and measuring where
 * given colours end up. The painting cases share one pattern: take a blank image, draw, end the
 * painter, then read the pixels back, mostly as the bounding box of one colour. Most positions are
 * given a pixel or two of tolerance, because fonts and lines rasterise slightly differently
 * between systems. Label texts and the plane test are checked on return values instead, mostly
 * from data tables.
 */
#include <xqtgl/xqgldrawing.h>

#include <xqtglData/xqglwidgetoptions.h>

#include <geometry/plane.h>

#include <basicGui/fonts.h>

#include <testSupport/testregistry.h>

#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QtTest>

using geometry3D::Plane;
using geometry3D::Point;

// QTest::addColumn and QFETCH store values by meta-type, so Point has to be declared at global
// scope before the tables use it.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// Must differ from every colour the tests search for (red, white, black and the label fill), or
// untouched pixels would count as drawn ones.
const QColor background(40, 40, 40);
// The colour by which the tests find a label's box. It has to match what the label code fills
// with, otherwise the search comes back empty.
const QRgb labelFill = qRgb(250, 250, 250);

QImage blankImage()
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

// The smallest rectangle holding every pixel of the colour; empty when there is none.
QRect pixelsOf(const QImage& image, QRgb color)
{
    // Starts as a null rectangle, and uniting with a null one yields the other operand, so the
    // first hit needs no special case. Hits at (3, 4) and (7, 5) give left 3, top 4, right 7,
    // bottom 5.
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, so only red, green and blue are compared. The match
            // is exact: a blended edge pixel does not count.
            if ((image.pixel(x, y) & 0xffffff) == (color & 0xffffff))
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data runs before its namesake and
// fills the rows that one fetches.
class TestXQGLDrawing : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts are written with C locale decimal points and without group separators, so
    // the machine's own locale must not apply.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void pointMarkerDrawsCrossInWhiteCircle()
    {
        QImage image = blankImage();
        QPainter painter(&image);
        xqtgl::drawPointMarker(&painter, QPoint(50, 50), Qt::red);
        // The call leaves its white pen on the painter. This has to be read before end(), since an
        // inactive painter has no pen to report.
        QCOMPARE(painter.pen().color(), QColor(Qt::white));
        painter.end();

        const QRect red = pixelsOf(image, qRgb(255, 0, 0));
        QVERIFY(red.left() >= 45 && red.right() <= 55 && red.top() >= 45 && red.bottom() <= 55);
        // Both points lie on diagonals through the centre (50, 50), so the cross is an X and not
        // an upright plus.
        QCOMPARE(image.pixel(52, 52), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(48, 52), qRgb(255, 0, 0));
        const QRect white = pixelsOf(image, qRgb(255, 255, 255));
        // The circle has a radius of 5: left edge near 50 - 5 = 45 and right edge near 50 + 5 =
        // 55, each give or take one pixel.
        QVERIFY(white.left() >= 44 && white.left() <= 46);
        QVERIFY(white.right() >= 54 && white.right() <= 56);
        QCOMPARE(image.pixel(50, 45) & 0xffffff, qRgb(255, 255, 255) & 0xffffff);
    }

    void textLabelBoxSitsOnAnchorPlusOffset()
    {
        QImage image = blankImage();
        QPainter painter(&image);
        xqtgl::drawTextLabel(&painter, QPoint(20, 100), QPoint(10, -20), "Label", 10, Qt::black);
        painter.end();

        // Uses the label's font and the image as paint device, so that the measured text has the
        // same resolution as the drawn one.
        const QFontMetrics metrics(QFont(basicGui::drawingFontFamily(), 10), &image);
        const QRect text = metrics.boundingRect("Label");
        const QRect fill = pixelsOf(image, labelFill);
        QVERIFY(!fill.isEmpty());
        // The frame runs on the box's edges; the fill starts right inside them.
        QVERIFY(qAbs(fill.left() - 31) <= 1);
        // The anchor plus the offset is (20 + 10, 100 - 20) = (30, 80), the box's bottom left
        // corner. One pixel of frame puts the fill's left at 31 and its bottom at 79.
        QVERIFY(qAbs(fill.bottom() - 79) <= 1);
        QVERIFY(qAbs(fill.width() - (text.width() + 5)) <= 2);
        QVERIFY(qAbs(fill.height() - (text.height() + 3)) <= 2);
        QCOMPARE(image.pixel(25, 75), background.rgb());
        // The text is drawn in the label colour inside the box.
        const QRect black = pixelsOf(image, qRgb(0, 0, 0));
        QVERIFY(fill.contains(black.center()));
    }

    void measureLabelText_data()
    {
        QTest::addColumn<Point>("world1");
        QTest::addColumn<Point>("world2");
        QTest::addColumn<bool>("longForm");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QString>("expected");

        QTest::newRow("short") << Point(0, 0, 0) << Point(3, 4, 0) << false << false
                               << " [ 5.00 m ] ";
        // The points run from high to low, yet dz is expected as a positive 10.00.
        QTest::newRow("long, vertical")
            << Point(0, 0, 10) << Point(0, 0, 0) << true << false
            << QString(" [ 10.00 m ] \n [ dx 0.00 / dy 0.00 / dz 10.00 / ") + QChar(0x2222)
                + QString::fromUtf8(" 90.00\u00b0] ");
        QTest::newRow("long, tiny distance has no angle")
            << Point(0, 0, 0.03) << Point(0, 0, 0) << true << false
            << " [ 0.03 m ] \n [ dx 0.00 / dy 0.00 / dz 0.03 ] ";
        QTest::newRow("long, coincident points")
            << Point(1, 1, 1) << Point(1, 1, 1) << true << false
            << " [ 0.00 m ] \n [ dx 0.00 / dy 0.00 / dz 0.00 ] ";
        // The horizontal form joins dx and dy into dh = sqrt(9 + 16) = 5.00. The distance is
        // sqrt(25 + 4) = 5.385, shown as 5.39.
        QTest::newRow("long, horizontal") << Point(3, 4, 2) << Point(0, 0, 0) << true << true
                                          << " [ 5.39 m ] \n [ dh 5.00 / dz 2.00 ] ";
    }

    void measureLabelText()
    {
        QFETCH(Point, world1);
        QFETCH(Point, world2);
        QFETCH(bool, longForm);
        QFETCH(bool, horizontal);
        QFETCH(QString, expected);

        xqtgl::xQGLWidgetOptions options;
        options.setHorizontal(horizontal);
        QCOMPARE(xqtgl::measureLabelText(world1, world2, longForm, options), expected);
    }

    void pointLabelText()
    {
        QCOMPARE(xqtgl::drawPointLabel(Point(1, -2.5, 1000), 1), "( 1.0 / -2.5 / 1000.0 )");
    }

    void measureLabelPlacement_data()
    {
        QTest::addColumn<QPoint>("screen1");
        QTest::addColumn<QPoint>("screen2");
        QTest::addColumn<bool>("movedLeft");

        QTest::newRow("long segment: centred") << QPoint(10, 100) << QPoint(190, 100) << false;
        // The right end comes first and the segment is only 4 pixels long, so the left end at x
        // 100 must be found by position, not by argument order.
        QTest::newRow("short segment: left of it") << QPoint(104, 100) << QPoint(100, 100) << true;
    }

    void measureLabelPlacement()
    {
        QFETCH(QPoint, screen1);
        QFETCH(QPoint, screen2);
        QFETCH(bool, movedLeft);

        QImage image = blankImage();
        QPainter painter(&image);
        xqtgl::xQGLWidgetOptions options;
        xqtgl::drawMeasureLabel(
            &painter, Qt::red, screen1, Point(0, 0, 0), screen2, Point(1, 0, 0), false, options);
        painter.end();

        const QRect fill = pixelsOf(image, labelFill);
        QVERIFY(!fill.isEmpty());
        QVERIFY(qAbs(fill.center().y() - 100) <= 2);
        if (movedLeft) {
            // The box (frame included) ends at the segment's left end.
            QVERIFY(fill.right() <= 102);
            QVERIFY(fill.right() >= 96);
            QVERIFY(pixelsOf(image, qRgb(255, 0, 0)).right() > fill.right());
        } else {
            QVERIFY(qAbs(fill.center().x() - 100) <= 2);
        }
        // The distance is written in black inside the box.
        const QRect black = pixelsOf(image, qRgb(0, 0, 0));
        QVERIFY(black.intersects(fill));
    }

    // The other arguments are filled in, so it is the null widget that must make each helper
    // return without painting.
    void projectedDrawingWithoutWidgetDoesNothing()
    {
        QImage image = blankImage();
        QPainter painter(&image);
        const Point points[3] = {Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0)};
        const int triple[3] = {0, 1, 2};
        xqtgl::drawProjectedTriangles(nullptr, &painter, points, 3, triple, 1, Qt::red);
        xqtgl::drawProjectedEdges(nullptr, &painter, points, 3, triple, 1, Qt::red, 2);
        xqtgl::drawFoundFace(nullptr, &painter, {&points[0], &points[1]}, true, Qt::red, 2);
        painter.end();
        QVERIFY(pixelsOf(image, background.rgb()) == image.rect());
    }

    void pointInsidePlanes_data()
    {
        QTest::addColumn<Point>("point");
        QTest::addColumn<bool>("withPlanes");
        QTest::addColumn<bool>("inside");

        QTest::newRow("no planes") << Point(0, 0, -5) << false << false;
        QTest::newRow("below both") << Point(0, 0, -5) << true << true;
        // The point is 0.0005 above the plane z = 0, inside the tolerance of 0.001 that the test
        // passes; the next row's 0.1 is not.
        QTest::newRow("on a plane within the tolerance") << Point(0, 0, 0.0005) << true << true;
        QTest::newRow("above one plane") << Point(0, 0, 0.1) << true << false;
        // Below the plane z = 0, but x 3 is beyond the plane x = 2. One failing plane is enough to
        // put the point outside.
        QTest::newRow("above the other plane") << Point(3, 0, -1) << true << false;
    }

    void pointInsidePlanes()
    {
        QFETCH(Point, point);
        QFETCH(bool, withPlanes);
        QFETCH(bool, inside);

        Plane top(Point(0, 0, 1), 0.0);
        Plane side(Point(1, 0, 0), 2.0);
        QList<Plane*> planes;
        // The list only borrows pointers to the two local planes. Left empty, it limits nothing,
        // so the point counts as inside.
        if (withPlanes)
            planes << &top << &side;
        QCOMPARE(xqtgl::isPointInsidePlanes(planes, &point, 0.001), inside);
    }
};

VELMAR_TEST(TestXQGLDrawing)

#include "tst_xqgldrawing.moc"
