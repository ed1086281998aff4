/*
 * Checks the markup items drawn over a view: hit testing, painting, the map form, the hex texts of
 * pens and brushes, and the XML output. Data rows hold the items as shared pointers, made by small
 * helpers that set pen width, brush or arrow head. Painting is judged by single pixels of an image
 * whose origin is shifted, so that negative coordinates can be seen too. Another group feeds
 * garbled texts and extreme coordinates, where items must keep their state or merely get through
 * the call.
 */
#include <xqtglData/redliningitems.h>

#include <testSupport/testregistry.h>

#include <QPainter>
#include <QRandomGenerator>
#include <QXmlStreamWriter>
#include <QtTest>

#include <memory>

using namespace xqtgl;

namespace {

using Item = std::shared_ptr<RedliningItem>;

// With an image of 240 by 130 this shows x from -10 to 229 and y from -60 to 69, enough for arrow
// heads that reach above the line.
const QPoint canvasOrigin(10, 60);
// qRgb() sets full alpha, as does QImage::pixel() for this image format, so the two can be
// compared directly.
const QRgb background = qRgb(0, 0, 0);

// Takes over the raw pointer, which must come straight from new and must not be handed to a second
// shared pointer.
Item withPenWidth(RedliningItem* item, int width)
{
    item->pen.setWidth(width);
    return Item(item);
}

// Runs from the origin along the x axis, so x2 is both the length and the place of the tip.
Item arrow(double x2, int headType, int width)
{
    auto* item = new RedliningArrow(0.0, 0.0, x2, 0.0);
    item->arrowHeadType = headType;
    return withPenWidth(item, width);
}

Item filled(RedliningRect* item, int width)
{
    item->brush = QBrush(Qt::blue);
    return withPenWidth(item, width);
}

// The item painted in white with a width-1 pen on black, drawing space shifted by canvasOrigin.
QImage paintedImage(const RedliningItem& item)
{
    QImage image(240, 130, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the fill, points nobody painted could differ
    // from the background.
    image.fill(background);
    QPainter painter(&image);
    painter.translate(canvasOrigin);
    // The pen is replaced on a clone because the item comes in as const. The brush stays, so
    // filled items show their blue inside a white outline.
    std::unique_ptr<RedliningItem> copy(item.clone());
    copy->pen = QPen(Qt::white, 1);
    copy->paint(&painter);
    return image;
}

bool isPainted(const QImage& image, int x, int y)
{
    // Takes drawing coordinates and adds the shift again. Any tone other than the background
    // counts, not just full white.
    return image.pixel(canvasOrigin + QPoint(x, y)) != background;
}

// Sets colour with alpha, a fractional width, dashes, cap, join and mitre limit away from the
// defaults, so that a property lost in a round trip makes the pens differ.
QPen unusualPen()
{
    QPen pen(QBrush(QColor(10, 20, 30, 200)), 3.5, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setDashPattern({4.0, 2.0, 1.0, 2.0});
    pen.setMiterLimit(3.0);
    return pen;
}

QString hexWithCount(const QString& prefix, quint32 count)
{
    // Eight hex digits, padded with zeros and highest byte first, as QDataStream writes a quint32
    // by default.
    return prefix + QStringLiteral("%1").arg(count, 8, 16, QLatin1Char('0'));
}

} // namespace

// Needed before addColumn<Item>() and QFETCH can use the type, and it has to stand outside the
// namespace.
Q_DECLARE_METATYPE(Item)

class TestRedliningItems : public QObject
{
    Q_OBJECT

private slots:
    void settingsDefaults()
    {
        const RedliningSettings settings;
        QCOMPARE(settings.pen.color(), QColor(Qt::red));
        QCOMPARE(settings.pen.width(), 5);
        QCOMPARE(settings.pen.style(), QPen().style());
        QCOMPARE(settings.pen.joinStyle(), QPen().joinStyle());
        QCOMPARE(settings.brush, QBrush());
        // The mode is held as an int, so the enum value is converted for the comparison.
        QCOMPARE(settings.mode, int(RedliningSettings::Freehand));
    }

    void hitTest_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("hit");

        const auto rect
            = [](int width) { return withPenWidth(new RedliningRect(10, 10, 110, 110), width); };
        QTest::newRow("empty rect: inside") << rect(5) << QPoint(60, 60) << false;
        QTest::newRow("empty rect: on the outline") << rect(5) << QPoint(12, 60) << true;
        // For the left edge at 10 and a pen width of 5, x = 6 and x = 12 hit the outline while x =
        // 5 and x = 14 miss it. The inner limit thus already belongs to the empty inside.
        QTest::newRow("empty rect: outer band edge") << rect(5) << QPoint(6, 60) << true;
        QTest::newRow("empty rect: beyond the outer box") << rect(5) << QPoint(5, 60) << false;
        QTest::newRow("empty rect: inner box edge") << rect(5) << QPoint(14, 60) << false;
        // The corners come in the other order but must give the same results, so they have to be
        // put in order before the test.
        QTest::newRow("reversed rect: outline")
            << withPenWidth(new RedliningRect(110, 110, 10, 10), 5) << QPoint(12, 60) << true;
        QTest::newRow("reversed rect: inside")
            << withPenWidth(new RedliningRect(110, 110, 10, 10), 5) << QPoint(60, 60) << false;
        // A brush makes the inside count, which the same point in the empty rectangle does not.
        QTest::newRow("filled rect: inside")
            << filled(new RedliningRect(10, 10, 110, 110), 5) << QPoint(60, 60) << true;

        const auto oval
            = [](int width) { return withPenWidth(new RedliningOval(10, 10, 110, 110), width); };
        QTest::newRow("empty oval: centre") << oval(5) << QPoint(60, 60) << false;
        QTest::newRow("empty oval: outline") << oval(5) << QPoint(60, 8) << true;
        QTest::newRow("empty oval: beyond") << oval(5) << QPoint(60, 5) << false;
        // Would hit the outline of a rectangle of this size, but it is about 68 from the centre of
        // a circle of radius 50.
        QTest::newRow("empty oval: box corner") << oval(5) << QPoint(12, 12) << false;
        QTest::newRow("filled oval: centre")
            << filled(new RedliningOval(10, 10, 110, 110), 5) << QPoint(60, 60) << true;
        // An oval 2 wide leaves no room for a hole within a band of width 5, so its centre is a
        // hit even without a brush.
        QTest::newRow("oval thinner than its band: centre")
            << withPenWidth(new RedliningOval(50, 50, 52, 52), 5) << QPoint(51, 51) << true;

        // Drawn from right to left, so the test must not rely on the first point having the
        // smaller x.
        const auto leftwards = [] { return withPenWidth(new RedliningLine(100, 50, 0, 50), 1); };
        QTest::newRow("line: near its start") << leftwards() << QPoint(0, 51) << true;
        // The box around the line reaches a little past its ends: 1 beyond is still a hit, 3
        // beyond is not.
        QTest::newRow("line: past its end") << leftwards() << QPoint(101, 50) << true;
        QTest::newRow("line: beyond the box") << leftwards() << QPoint(103, 50) << false;
        // The limit itself is outside: a distance of 1 hits, as (0, 51) shows, but a distance of 2
        // does not.
        QTest::newRow("line: at the tolerance") << leftwards() << QPoint(50, 52) << false;
        QTest::newRow("line: off it") << leftwards() << QPoint(50, 53) << false;
        // A line without length has no direction to measure a distance from, so the box alone
        // decides: 2 away hits, 3 away misses.
        QTest::newRow("point-like line: box")
            << withPenWidth(new RedliningLine(5, 5, 5, 5), 1) << QPoint(7, 7) << true;
        QTest::newRow("point-like line: outside")
            << withPenWidth(new RedliningLine(5, 5, 5, 5), 1) << QPoint(8, 5) << false;

        const QList<geometry2D::Point> corner {{0, 0}, {50, 0}, {50, 50}};
        const auto stroke = [](const QList<geometry2D::Point>& points) {
            return withPenWidth(new RedliningDraw(points), 1);
        };
        // For a stroke a distance of 2 still hits, unlike for the straight line above; 3 misses.
        QTest::newRow("stroke: first segment") << stroke(corner) << QPoint(25, 2) << true;
        QTest::newRow("stroke: beside it") << stroke(corner) << QPoint(25, 3) << false;
        QTest::newRow("stroke: second segment") << stroke(corner) << QPoint(52, 25) << true;
        // Hits are found on segments. One point forms none, so even the point itself is missed.
        QTest::newRow("stroke: one point") << stroke({{5, 5}}) << QPoint(5, 5) << false;
        // A segment without length is no hit either, in contrast to the point-like line.
        QTest::newRow("stroke: repeated point")
            << stroke({{5, 5}, {5, 5}}) << QPoint(5, 5) << false;

        // The point is 5 away from the shaft. With an open head nothing but the shaft counts, so
        // the same point that hits the other heads misses here.
        QTest::newRow("open head: only the line") << arrow(100, 0, 1) << QPoint(90, 5) << false;
        QTest::newRow("open head: the line") << arrow(100, 0, 1) << QPoint(50, 1) << true;
        QTest::newRow("triangle head") << arrow(100, 1, 1) << QPoint(90, 5) << true;
        // Type 1 is filled up to its straight back edge, while type 2 has a notch cut into the
        // back; this point lies in that notch.
        QTest::newRow("triangle head: notch area") << arrow(100, 1, 1) << QPoint(65, 10) << true;
        QTest::newRow("barbed head") << arrow(100, 2, 1) << QPoint(90, 5) << true;
        QTest::newRow("barbed head: notch") << arrow(100, 2, 1) << QPoint(65, 10) << false;
        // A head type other than the known ones is treated as the triangle.
        QTest::newRow("other head: triangle") << arrow(100, 7, 1) << QPoint(65, 10) << true;
        // The hit area of the head doesn't shrink with a short arrow as the painted one does: for
        // a tip at x = 30 it takes in (19, 5).
        QTest::newRow("short arrow: head of at least 20")
            << arrow(30, 2, 1) << QPoint(19, 5) << true;

        const auto note = [] { return withPenWidth(new RedliningText(20, 30, "ab"), 1); };
        // The box of a note extends left of and above its position: 3 away from (20, 30) is a hit,
        // 6 away is not.
        QTest::newRow("text: margin") << note() << QPoint(17, 27) << true;
        QTest::newRow("text: left of the margin") << note() << QPoint(14, 27) << false;
        QTest::newRow("text: above the margin") << note() << QPoint(17, 24) << false;
    }

    void hitTest()
    {
        QFETCH(Item, item);
        QFETCH(QPoint, point);
        QFETCH(bool, hit);
        QCOMPARE(item->contains(point.x(), point.y()), hit);
    }

    void paint_data()
    {
        QTest::addColumn<Item>("item");
        // Both points are drawing coordinates, without the shift of the image. The second guards
        // against items that paint too much.
        QTest::addColumn<QPoint>("painted");
        QTest::addColumn<QPoint>("clear");

        QTest::newRow("line") << withPenWidth(new RedliningLine(0, 0, 100, 0), 1) << QPoint(50, 0)
                              << QPoint(50, 2);
        QTest::newRow("filled rect")
            << filled(new RedliningRect(0, -20, 100, 20), 1) << QPoint(50, 0) << QPoint(102, 0);
        // The outline is painted at x = 0, while the middle, which the filled rectangle covers,
        // stays clear.
        QTest::newRow("empty rect")
            << withPenWidth(new RedliningRect(0, -20, 100, 20), 1) << QPoint(0, 0) << QPoint(50, 0);
        // (2, -18) is within the bounding rectangle but outside the ellipse: (48/50)² + (18/20)²
        // is about 1.73, above 1.
        QTest::newRow("filled oval")
            << filled(new RedliningOval(0, -20, 100, 20), 1) << QPoint(50, 0) << QPoint(2, -18);
        // (25, 10) lies on the straight way from the last point back to the first. It would be
        // painted if the stroke were closed.
        QTest::newRow("stroke") << withPenWidth(new RedliningDraw({{0, 0}, {50, 0}, {50, 20}}), 1)
                                << QPoint(50, 10) << QPoint(25, 10);
        // Tip (100, 0), back points (57, +-25), notch (79, 0).
        QTest::newRow("barbed head") << arrow(100, 2, 1) << QPoint(76, 10) << QPoint(65, 10);
        // At x = 65 the triangle reaches about 20 to each side, so (65, 10), clear in the barbed
        // head, is painted here. The back edge is at x = 57, which leaves (55, 10) clear.
        QTest::newRow("triangle head") << arrow(100, 1, 1) << QPoint(65, 10) << QPoint(55, 10);
        // The painted head shrinks with the arrow: it covers (21, 5) but no longer (17, 5).
        QTest::newRow("short arrow's head is shorter")
            << arrow(30, 2, 1) << QPoint(21, 5) << QPoint(17, 5);
    }

    void paint()
    {
        QFETCH(Item, item);
        QFETCH(QPoint, painted);
        QFETCH(QPoint, clear);
        const QImage image = paintedImage(*item);
        QVERIFY(isPainted(image, painted.x(), painted.y()));
        QVERIFY(!isPainted(image, clear.x(), clear.y()));
    }

    void textPaintsABoxWithTheTextInThePensColour()
    {
        RedliningText note(20, 30, "WWW");
        note.pen = QPen(Qt::red);
        QImage image(300, 100, QImage::Format_RGB32);
        image.fill(background);
        QPainter painter(&image);
        note.paint(&painter);
        painter.end();

        const QRgb fill = image.pixel(17, 27);
        // Equal red and green with a fair brightness mean a light grey box: the red pen must not
        // tint it.
        QVERIFY(qGray(fill) > 100 && qRed(fill) == qGreen(fill));
        QCOMPARE(image.pixel(13, 27), background);
        bool redText = false;
        // Which pixels the letters cover depends on the font, so an area is searched instead of
        // one point. On the grey box red equals green; only the text can bring red more than 80
        // above green. The loops end at the first such pixel.
        for (int x = 20; x < 60 && !redText; ++x) {
            for (int y = 30; y < 50 && !redText; ++y)
                redText = qRed(image.pixel(x, y)) > qGreen(image.pixel(x, y)) + 80;
        }
        QVERIFY(redText);
    }

    void mapFormsRoundTrip_data()
    {
        QTest::addColumn<Item>("item");
        // An item of the same type with empty values; whatever it holds after reading must come
        // from the map.
        QTest::addColumn<Item>("blank");
        // Listed alphabetically because QVariantMap keeps its keys sorted.
        QTest::addColumn<QStringList>("keys");

        auto* arrowItem = new RedliningArrow(1.5, 2.5, 3.5, -4.5);
        // The head type is no constructor argument, hence the pointer kept before the item goes
        // into its shared pointer.
        arrowItem->arrowHeadType = 2;
        QTest::newRow("arrow") << Item(arrowItem) << Item(new RedliningArrow(0, 0, 0, 0))
                               << QStringList {"arrowHeadType", "pen", "x1", "x2", "y1", "y2"};
        QTest::newRow("line") << Item(new RedliningLine(1.5, 2.5, 3.5, -4.5))
                              << Item(new RedliningLine(0, 0, 0, 0))
                              << QStringList {"pen", "x1", "x2", "y1", "y2"};
        auto* rectItem = new RedliningRect(1.5, 2.5, 3.5, -4.5);
        // A gradient here and a pattern for the oval, since brushes with a gradient are streamed
        // with more data than plain ones.
        rectItem->brush = QBrush(QLinearGradient(0, 0, 10, 10));
        QTest::newRow("rect") << Item(rectItem) << Item(new RedliningRect(0, 0, 0, 0))
                              << QStringList {"brush", "pen", "x1", "x2", "y1", "y2"};
        auto* ovalItem = new RedliningOval(1.5, 2.5, 3.5, -4.5);
        ovalItem->brush = QBrush(Qt::green, Qt::Dense3Pattern);
        QTest::newRow("oval") << Item(ovalItem) << Item(new RedliningOval(0, 0, 0, 0))
                              << QStringList {"brush", "pen", "x1", "x2", "y1", "y2"};
        QTest::newRow("text") << Item(new RedliningText(7.25, -3, "note\nsecond line"))
                              << Item(new RedliningText(0, 0, QString()))
                              << QStringList {"content", "pen", "x1", "y1"};
        // A stroke has neither "x1" nor the other coordinate keys; all its points are in one list.
        QTest::newRow("draw") << Item(new RedliningDraw({{1, 2}, {3.5, -4}}))
                              << Item(new RedliningDraw({})) << QStringList {"pen", "pointlist"};
    }

    void mapFormsRoundTrip()
    {
        QFETCH(Item, item);
        QFETCH(Item, blank);
        QFETCH(QStringList, keys);
        // Set here for all rows, so each item type has to carry the full pen.
        item->pen = unusualPen();

        const QVariantMap map = item->toVariantMap();
        QCOMPARE(map.keys(), keys);
        QVERIFY(blank->fromVariantMap(map));
        // Comparing the maps covers every value the item writes; the pen is then compared as an
        // object as well.
        QCOMPARE(blank->toVariantMap(), map);
        QCOMPARE(blank->pen, unusualPen());
        QVariantMap shortened = map;
        shortened.remove("pen");
        // Strokes have no "x1": removing it changes nothing, and naming it as a key to leave out
        // must do no harm either.
        shortened.remove("x1");
        QCOMPARE(item->toVariantMap({"pen", "x1"}), shortened);

        // The caller owns the clone, hence the unique pointer.
        std::unique_ptr<RedliningItem> copy(item->clone());
        QCOMPARE(copy->type(), item->type());
        QCOMPARE(copy->toVariantMap(), map);
        // The clone must have a pen of its own: widening it leaves the original as it was.
        copy->pen.setWidth(9);
        QCOMPARE(item->pen.width(), unusualPen().width());
    }

    void penBytesAreTheQt48StreamForm()
    {
        // Solid line with square cap and bevel join, not cosmetic, width 5.0, a solid red brush
        // with the identity transformation, mitre limit 2, no dashes, dash offset 0: 115 bytes,
        // without Qt 5's default-width flag.
        const QString hex = penToHex(QPen(QBrush(Qt::red), 5.0));
        // Two hex digits for each of the 115 bytes.
        QCOMPARE(hex.size(), 230);
        QVERIFY(hex.startsWith("0051"
                               "00"
                               "4014000000000000"
                               "01"
                               "01ffffffff000000000000"));
        QCOMPARE(hex, hex.toLower());
        QPen pen;
        // Reading accepts capitals although writing gives small letters.
        penFromHex(hex.toUpper(), pen);
        QCOMPARE(pen, QPen(QBrush(Qt::red), 5.0));
    }

    void partialMapsChangeOnlyWhatTheyHold()
    {
        RedliningLine line(1, 2, 3, 4);
        // A line needs all four coordinates; one alone is refused and the line stays as it was.
        QVERIFY(!line.fromVariantMap({{"x1", 9.0}}));
        QCOMPARE(line.line.p1, geometry2D::Point(1, 2));

        RedliningRect rect(1, 2, 3, 4);
        rect.brush = QBrush(Qt::yellow);
        // Whole numbers serve as coordinates, and without a "brush" key the present brush is kept.
        QVERIFY(rect.fromVariantMap({{"x1", 5}, {"y1", 6}, {"x2", 7}, {"y2", 8}}));
        QCOMPARE(rect.brush, QBrush(Qt::yellow));
        QCOMPARE(rect.rect.p2, geometry2D::Point(7, 8));

        RedliningArrow arrowItem(0, 0, 1, 1);
        arrowItem.arrowHeadType = 2;
        // For the head type the result tells of a change: 2 is already set and gives false, while
        // the text "1" is converted, differs and gives true.
        QVERIFY(!arrowItem.fromVariantMap({{"arrowHeadType", 2}}));
        QVERIFY(arrowItem.fromVariantMap({{"arrowHeadType", "1"}}));
        QCOMPARE(arrowItem.arrowHeadType, 1);

        RedliningText text(1, 2, "old");
        // Unlike a line, a note takes a single coordinate; x and the content stay.
        QVERIFY(text.fromVariantMap({{"y1", "7.5"}}));
        QCOMPARE(text.position, geometry2D::Point(1, 7.5));
        QCOMPARE(text.text, QStringLiteral("old"));

        RedliningDraw stroke({{1, 1}});
        // The key must be "pointlist"; the unknown "points" neither succeeds nor clears the
        // stroke.
        QVERIFY(!stroke.fromVariantMap({{"points", QVariantList()}}));
        // A missing coordinate counts as 0 and an entry that is no map is skipped, so three
        // entries give the two points (4, 0) and (0, 2).
        QVERIFY(stroke.fromVariantMap({{"pointlist",
            QVariantList {QVariantMap {{"x", 4}}, "no map", QVariantMap {{"y", 2}}}}}));
        QCOMPARE(stroke.points, QList<geometry2D::Point>({{4, 0}, {0, 2}}));
        // A value that is no list reads as an empty one: the old points go and the call still
        // succeeds.
        QVERIFY(stroke.fromVariantMap({{"pointlist", "no list"}}));
        QVERIFY(stroke.points.isEmpty());
    }

    void garbledPenAndBrushTextsNeverCrash()
    {
        QPen pen = unusualPen();
        // A dash count of 2^28 in 111 bytes: reading it would reserve 2 GB.
        const QString penPrefix = penToHex(QPen()).left(2 * 103);
        // The prefix of 103 bytes, the count of 4 and 4 more make up the 111. So few bytes can't
        // hold that many dashes, and the pen must stay as it was.
        penFromHex(hexWithCount(penPrefix, 0x10000000u) + "00000000", pen);
        QCOMPARE(pen, unusualPen());

        // A linear gradient with 2^30 stops.
        QBrush brush(Qt::cyan);
        const QString brushPrefix = "0f"
                                    "01ffff000000000000000000"
                                    "00000000"
                                    "00000000"
                                    "00000000"
                                    "00000000";
        brushFromHex(hexWithCount(brushPrefix, 0x40000000u), brush);
        // As with the dashes, a count beyond the bytes that follow must leave the brush untouched.
        QCOMPARE(brush, QBrush(Qt::cyan));

        // Short, odd and random texts give whatever the stream reads.
        penFromHex(QString(), pen);
        // From here on no result is compared; it is enough that each call returns.
        penFromHex("not hex at all", pen);
        brushFromHex("18"
                     "01ffff0000000000000000"
                     "00000001"
                     "89504e47",
            brush);
        // The fixed seed gives the same texts on each run, so a failure can be repeated.
        QRandomGenerator random(42);
        for (int i = 0; i < 300; ++i) {
            // Between 0 and 159 bytes, as the upper bound is exclusive; the empty text is among
            // the possible cases.
            QByteArray bytes(int(random.bounded(160)), Qt::Uninitialized);
            for (char& byte : bytes)
                byte = char(random.bounded(256));
            // Every third text starts with one of the first bytes of the two brush texts above, as
            // purely random ones would rarely begin that way: i = 0, 6, 12 take 0x0f and i = 3, 9,
            // 15 take 0x18.
            if (i % 3 == 0 && !bytes.isEmpty())
                bytes[0] = char(i % 2 == 0 ? 0x0f : 0x18);
            penFromHex(QString::fromLatin1(bytes.toHex()), pen);
            brushFromHex(QString::fromLatin1(bytes.toHex()), brush);
        }

        RedliningRect rect(0, 0, 10, 10);
        // The keys are known, so the call succeeds even though a list is no pen text and 12 no
        // usable brush. The rectangle must still answer a hit test afterwards.
        QVERIFY(rect.fromVariantMap({{"pen", QVariantList()}, {"brush", 12}}));
        QVERIFY(!rect.contains(50, 50));
    }

    void outlandishCoordinatesStaySafe()
    {
        // Too large for an int, and its square overflows a double to infinity.
        const double huge = 1e300;
        // Ordered comparisons with this value are false, so range checks written the wrong way
        // round would let it through.
        const double nan = std::nan("");
        std::vector<Item> items {Item(new RedliningLine(-huge, nan, huge, 3)),
            Item(new RedliningRect(nan, -huge, huge, huge)),
            Item(new RedliningOval(huge, 0, -huge, nan)),
            Item(new RedliningDraw({{huge, huge}, {nan, 0}, {-huge, 5}})),
            Item(new RedliningText(huge, nan, "x")), arrow(huge, 2, 1)};
        // Not filled, as no pixel is read afterwards; the test passes if painting and hit testing
        // come back for each item.
        QImage image(50, 50, QImage::Format_RGB32);
        QPainter painter(&image);
        for (const Item& item : items) {
            item->paint(&painter);
            item->contains(1, 1);
        }
    }

    // Markups come from viewpoint files and scripts: a coordinate beyond any site or no number
    // is not taken, and a drawn point holding one is left out.
    void coordinatesBeyondAnySiteAreNotTaken_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<QVariantMap>("map");
        // Only x2 is out of range, yet the three good coordinates must not be taken either, or the
        // line would be half changed.
        QTest::newRow("line") << Item(new RedliningLine(1, 2, 3, 4))
                              << QVariantMap {{"x1", 5}, {"y1", 6}, {"x2", 1e300}, {"y2", 8}};
        // The text "nan" can be converted to a number, so a successful conversion alone is not
        // enough.
        QTest::newRow("rectangle") << Item(new RedliningRect(1, 2, 3, 4))
                                   << QVariantMap {{"x1", "nan"}, {"y1", 6}, {"x2", 7}, {"y2", 8}};
        QTest::newRow("text") << Item(new RedliningText(1, 2, "x"))
                              << QVariantMap {{"x1", -1e300}, {"y1", "inf"}};
        // The first point equals the present one and is kept; the second is dropped for its x of
        // 2e10, which leaves the stroke as it was.
        QTest::newRow("drawn point")
            << Item(new RedliningDraw({{1, 2}}))
            << QVariantMap {{"pointlist",
                   QVariantList {QVariantMap {{"x", 1}, {"y", 2}}, QVariantMap {{"x", 2e10}, {"y", 0}}}}};
    }

    void coordinatesBeyondAnySiteAreNotTaken()
    {
        QFETCH(Item, item);
        QFETCH(QVariantMap, map);
        const QVariantMap before = item->toVariantMap();
        // The return value is not checked; what counts is that the map form is the same before and
        // after.
        item->fromVariantMap(map);
        QCOMPARE(item->toVariantMap(), before);
    }

    void writesTheXmlElementsOfTheViewpointList()
    {
        QString xml;
        QXmlStreamWriter writer(&xml);
        RedliningArrow arrowItem(1, 2.5, 3, 4);
        arrowItem.arrowHeadType = 2;
        arrowItem.writeXml(&writer);
        // Points of a stroke are written with two decimals, the coordinates of the other items
        // with three: 3.126 becomes 3.13.
        RedliningDraw({{1, 2}, {3.126, 4}}).writeXml(&writer);
        RedliningOval(1, 2, 3, 4).writeXml(&writer);
        // The writer escapes the content, so "<" can't be taken for markup.
        RedliningText(5, 6, "a<b").writeXml(&writer);
        // The expected texts come from the same functions that the items use; the exact bytes of a
        // pen are pinned in penBytesAreTheQt48StreamForm().
        const QString pen = penToHex(QPen());
        const QString brush = brushToHex(QBrush());
        // The order of the elements is part of the comparison: points or content come first, then
        // the pen, and for the oval the brush last. The head type is an attribute of the arrow.
        QCOMPARE(xml,
            "<arrow x1=\"1.000\" y1=\"2.500\" x2=\"3.000\" y2=\"4.000\" arrowHeadType=\"2\"><pen>"
                + pen
                + "</pen></arrow>"
                  "<draw><p x=\"1.00\" y=\"2.00\"/><p x=\"3.13\" y=\"4.00\"/><pen>"
                + pen
                + "</pen></draw>"
                  "<oval x1=\"1.000\" y1=\"2.000\" x2=\"3.000\" y2=\"4.000\"><pen>"
                + pen + "</pen><brush>" + brush + "</brush></oval>"
                + "<text x1=\"5.000\" y1=\"6.000\"><content>a&lt;b</content><pen>" + pen
                + "</pen></text>");
    }
};

// The class is defined in a source file, so the moc output included next has to come after it; it
// defines what Q_OBJECT declares.
VELMAR_TEST(TestRedliningItems)
#include "tst_redliningitems.moc"
