/*
 * Checks how an xQGLView is written to a QVariantMap and read back, in today's form and in the
 * older one with a list per kind of redlining item. Samples are written as JSON text, with pens
 * inserted as hexadecimal stream bytes. A typical case fills a fresh view through fromVariantMap,
 * then looks at its state directly or at what toVariantMap writes. The return value of
 * fromVariantMap is tested too, since it tells whether the map held anything that counts as found.
 */
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglview.h>

#include <xqtglData/redliningitems.h>

#include <testSupport/testregistry.h>

#include <QDataStream>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using geometry3D::Plane;
using geometry3D::Point;
using xqtgl::RedliningItem;
using xqtgl::xQGLView;

namespace {

// A pen as the viewpoint files of the older program hold it: the hexadecimal bytes of a Qt 4.8
// data stream.
QString qt48PenHex(const QPen& pen)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Has to come before the pen is written. Without it the stream uses the layout of the running
    // Qt version, and the bytes would no longer be those of the older files.
    out.setVersion(QDataStream::Qt_4_8);
    out << pen;
    return QString::fromLatin1(bytes.toHex());
}

QPen unusualPen()
{
    // Colour, alpha, width, style, cap, join and miter limit all differ from those of a default
    // QPen, so a property lost in reading shows up in a comparison.
    QPen pen(QBrush(QColor(200, 40, 10, 128)), 7.5, Qt::DashLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(4.0);
    return pen;
}

QVariantMap json(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A sample that does not parse is a mistake in the test itself, so the run is aborted instead
    // of going on with an empty map.
    if (error.error != QJsonParseError::NoError)
        qFatal("sample is no JSON: %s", qPrintable(error.errorString()));
    return document.object().toVariantMap();
}

// Maps compared as JSON, so that ints and doubles of the same value are equal.
QJsonObject asJson(const QVariantMap& map)
{
    return QJsonObject::fromVariantMap(map);
}

// A key the map lacks is inserted with an invalid value, which turns into JSON null. A key present
// on one side only therefore makes the comparison fail instead of dropping out of it.
QVariantMap subset(const QVariantMap& map, const QStringList& keys)
{
    QVariantMap result;
    for (const QString& key : keys)
        result.insert(key, map.value(key));
    return result;
}

// A viewpoint in today's map form, written by hand: every key the viewpoint writes but the
// stamps and the pictures.
QString modernSample(const QString& penHex)
{
    // The sample has to match the written form value by value: drawEdges is the string "false"
    // while drawFaces is a real bool, and a clip plane that is off has nothing but its flag. The
    // placeholder %1 appears three times, and a single arg() call replaces all of them.
    return QStringLiteral(R"({
        "name": "Entrance",
        "saveSel": true,
        "saveVis": false,
        "annotation": "door check",
        "longAnnotation": "the long story",
        "camera": {"far": 900, "near": 0.5, "angle": 50, "orthoH": 12, "pro": 1,
                   "eye": {"x": 10, "y": -20, "z": 7}, "poi": {"x": 1, "y": 2, "z": 3},
                   "up": {"x": 0, "y": 0, "z": 1}},
        "clippinglist": [{"enabled": false}, {"enabled": false},
                         {"nx": 0, "ny": 0, "nz": 1, "d": 5, "enabled": true},
                         {"enabled": false}, {"enabled": false}, {"enabled": false}],
        "clipoptions": {"drawEdges": "false", "edgeColor": "#10203040", "edgeWidth": 3,
                        "drawFaces": true, "fillColorMode": 0, "fillOpaqueOnly": false,
                        "fillColor": "#647882ff"},
        "redlining": {"sw": 800, "sh": 600, "rlitemlist": [
            {"line": {"pen": "%1", "x1": 1, "y1": 2, "x2": 30, "y2": 40}},
            {"text": {"pen": "%1", "x1": 5, "y1": 6, "content": "look here"}},
            {"arrow": {"pen": "%1", "x1": 0, "y1": 0, "x2": 9, "y2": 9, "arrowHeadType": 1}}]},
        "measureItems": {"miPointList": [{"x": 1, "y": 2, "z": 3}]}
    })")
        .arg(penHex);
}

// The keys on which the sample and the written map are compared. Keep it in step with
// modernSample: a key added there but not here would go unchecked.
const QStringList writtenSampleKeys {"name", "saveSel", "saveVis", "annotation", "longAnnotation",
    "camera", "clippinglist", "clipoptions", "redlining", "measureItems"};

} // namespace

class TestViewpointMap : public QObject
{
    Q_OBJECT

private slots:
    void newViewpointWritesItsDefaults()
    {
        const QDateTime when(QDate(2024, 6, 1), QTime(8, 0));
        xQGLView v(QStringLiteral("id-7"), QStringLiteral("anna"), when);
        const QVariantMap map = v.toVariantMap();
        // QMap returns its keys sorted, with capitals before small letters, so the expected list
        // starts with ID and must stay in that order. There is no measureItems key, because a new
        // view has no measure items yet.
        QCOMPARE(map.keys(),
            QStringList({"ID", "annotation", "camera", "clipoptions", "clippinglist", "created",
                "createdBy", "largeThumb", "longAnnotation", "name", "redlining", "saveSel",
                "saveVis", "thumb"}));
        QCOMPARE(map.value("ID").toString(), QStringLiteral("id-7"));
        QCOMPARE(map.value("created").toDateTime(), when);
        QCOMPARE(map.value("thumb").toString(), QString());
        QCOMPARE(asJson(map.value("redlining").toMap()),
            asJson(json(R"({"rlitemlist": [], "sh": 0, "sw": 0})")));
        const QVariantList clipping = map.value("clippinglist").toList();
        QCOMPARE(clipping.size(), 6);
        for (const QVariant& entry : clipping)
            QCOMPARE(entry.toMap(), QVariantMap({{"enabled", false}}));
    }

    void keysLeftOutReachTheNestedForms()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        // Passing true creates the measure items if there are none; from then on the view writes
        // their key.
        v.getMeasureItems(true)->items().appendPoint(Point(1, 1, 1));
        QVERIFY(v.toVariantMap().contains("measureItems"));

        // The argument lists the keys to leave out, not the ones to write.
        const QVariantMap noRedlining = v.toVariantMap({"redlining", "measureItems"});
        QVERIFY(!noRedlining.contains("redlining"));
        QVERIFY(!noRedlining.contains("measureItems"));

        v.addRedliningItem(new xqtgl::RedliningLine(1, 2, 3, 4));
        // The three names sit at different depths: sw in redlining, x1 in the line item, far in
        // the camera. Each must vanish there while its neighbour (sh, x2, near) stays, which shows
        // that the list is passed down to the nested writers.
        const QVariantMap map = v.toVariantMap({"sw", "x1", "far"});
        const QVariantMap redlining = map.value("redlining").toMap();
        QVERIFY(!redlining.contains("sw"));
        QVERIFY(redlining.contains("sh"));
        const QVariantMap line
            = redlining.value("rlitemlist").toList().first().toMap().value("line").toMap();
        QVERIFY(!line.contains("x1"));
        QVERIFY(line.contains("x2"));
        QVERIFY(!map.value("camera").toMap().contains("far"));
        QVERIFY(map.value("camera").toMap().contains("near"));
    }

    void handWrittenSampleRoundTrips()
    {
        const QString penHex = qt48PenHex(unusualPen());
        const QVariantMap sample = json(modernSample(penHex));
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        QVERIFY(v.fromVariantMap(sample));

        QCOMPARE(v.name, QStringLiteral("Entrance"));
        QVERIFY(v.camera.isOrthographic());
        QCOMPARE(v.camera.getEye(), Point(10, -20, 7));
        QVERIFY(v.isClipPlaneActive(2));
        QCOMPARE(v.getClipPlane(2).normal, Point(0, 0, 1));
        QCOMPARE(v.clipOptions.edgeWidth(), 3);
        QCOMPARE(v.redliningItems.size(), 3);
        // Index 1 is the text, as in the sample: items keep the order of rlitemlist.
        QCOMPARE(v.redliningItems.at(1)->type(), int(RedliningItem::TextType));
        // The pen of the older program's stream reads back as it was drawn.
        for (const RedliningItem* item : qAsConst(v.redliningItems))
            QCOMPARE(item->pen, unusualPen());
        QCOMPARE(v.getMeasureItems(false)->items().points().size(), 1);

        const QVariantMap written = v.toVariantMap();
        // Limited to the sample's keys, since the view also writes stamps and pictures that the
        // sample does not have.
        QCOMPARE(
            asJson(subset(written, writtenSampleKeys)), asJson(subset(sample, writtenSampleKeys)));

        xQGLView again(QStringLiteral("id"), QString(), QDateTime());
        QVERIFY(again.fromVariantMap(written));
        // Compared directly and not as JSON, because both maps come from the same writer and must
        // agree in their value types as well. The two views are built with the same id and stamps,
        // so those keys are equal too.
        QCOMPARE(again.toVariantMap(), written);
    }

    // Pens in viewpoint maps are Qt 4.8 data-stream bytes; they are read in that layout, and
    // bytes that hold no whole pen leave the item's pen as it was.
    void pensReadInTheLayoutTheyWereWrittenIn_data()
    {
        QTest::addColumn<QString>("penHex");
        QTest::addColumn<QPen>("pen");
        const QString whole = qt48PenHex(unusualPen());
        QTest::newRow("whole") << whole << unusualPen();
        // Width 0 is Qt's cosmetic pen and must come back as 0, not as some minimum width.
        QTest::newRow("cosmetic") << qt48PenHex(QPen(Qt::blue, 0)) << QPen(Qt::blue, 0);
        // Two hexadecimal digits are one byte, so only the stream's last byte is missing. That is
        // enough to reject the pen as a whole, and the new item keeps its default one.
        QTest::newRow("cut short") << whole.left(whole.size() - 2) << QPen();
        QTest::newRow("no pen") << QString() << QPen();
    }

    void pensReadInTheLayoutTheyWereWrittenIn()
    {
        QFETCH(QString, penHex);
        QFETCH(QPen, pen);
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        // Goes in through linelist, the older form, where the entry is the line itself and not a
        // map keyed by its kind.
        const QVariantMap line {{"pen", penHex}, {"x1", 0}, {"y1", 0}, {"x2", 5}, {"y2", 5}};
        QVERIFY(
            v.fromVariantMap({{"redlining", QVariantMap({{"linelist", QVariantList {line}}})}}));
        QCOMPARE(v.redliningItems.size(), 1);
        // Cap and join are not compared here; the round trip test covers them by comparing whole
        // pens.
        QCOMPARE(v.redliningItems.first()->pen.color(), pen.color());
        QCOMPARE(v.redliningItems.first()->pen.widthF(), pen.widthF());
        QCOMPARE(v.redliningItems.first()->pen.style(), pen.style());
        QCOMPARE(v.redliningItems.first()->pen.miterLimit(), pen.miterLimit());
    }

    void legacySampleReadsIntoTodaysForm()
    {
        const QString penHex = qt48PenHex(unusualPen());
        const QVariantMap legacy = json(QStringLiteral(R"({
            "name": "Old", "clp": true, "saveSel": true, "saveVis": true,
            "redlining": {"sw": 1024, "sh": 768,
                "textlist": [{"pen": "%1", "x1": 3, "y1": 4, "content": "note"}],
                "linelist": [{"pen": "%1", "x1": 1, "y1": 1, "x2": 2, "y2": 2},
                             {"pen": "%1", "x1": 5, "y1": 5, "x2": 6, "y2": 6}],
                "circlelist": [{"x1": 0}]}
        })")
                                            .arg(penHex));
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        QVERIFY(v.fromVariantMap(legacy));
        // The sample has no clippinglist. The older key clp alone switches on the plane at index
        // 0.
        QVERIFY(v.isClipPlaneActive(0));
        QVERIFY(v.saveSel);

        // Lists are read in key order; a list key of no kind makes nothing.
        const QVariantMap written = v.toVariantMap();
        // The lines come before the text although the sample names textlist first, because a
        // QVariantMap is walked in sorted key order. The result holds three items and nothing from
        // circlelist.
        QCOMPARE(asJson(written.value("redlining").toMap()),
            asJson(json(QStringLiteral(R"({"sw": 1024, "sh": 768, "rlitemlist": [
                {"line": {"pen": "%1", "x1": 1, "y1": 1, "x2": 2, "y2": 2}},
                {"line": {"pen": "%1", "x1": 5, "y1": 5, "x2": 6, "y2": 6}},
                {"text": {"pen": "%1", "x1": 3, "y1": 4, "content": "note"}}]})")
                            .arg(penHex))));
        // Active, but without a plane: written as its flag only.
        QCOMPARE(written.value("clippinglist").toList().first().toMap(),
            QVariantMap({{"enabled", true}}));
    }

    void clipPlaneEntries()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        v.setClipPlane(Plane(Point(0, 0, 1), 5.0), 2);
        v.setClipPlaneActive(true, 2);
        // Plane 3 is set but never activated, so its normal and distance are not written: its
        // entry below is the flag alone.
        v.setClipPlane(Plane(Point(0, 1, 0), 1.0), 3);
        const QVariantList written = v.toVariantMap().value("clippinglist").toList();
        QCOMPARE(asJson(written.at(2).toMap()),
            asJson(json(R"({"nx": 0, "ny": 0, "nz": 1, "d": 5, "enabled": true})")));
        QCOMPARE(written.at(3).toMap(), QVariantMap({{"enabled", false}}));

        // Eight entries: six are read. An entry without a plane leaves the plane alone.
        QVariantList eight;
        // Each d carries its index, 10 + i, so a plane read from the wrong entry shows up: index 5
        // must give 15.
        for (int i = 0; i < 8; ++i)
            eight.append(
                QVariantMap({{"nx", 1}, {"ny", 0}, {"nz", 0}, {"d", 10 + i}, {"enabled", true}}));
        // Entry 2 has a flag but no plane. It is skipped as a whole: the plane set above keeps d 5
        // and also stays active, despite the false.
        eight[2] = QVariantMap({{"enabled", false}});
        QVERIFY(v.fromVariantMap({{"clippinglist", eight}}));
        QCOMPARE(v.getClipPlane(0).d, 10.0);
        QCOMPARE(v.getClipPlane(5).d, 15.0);
        QVERIFY(v.isClipPlaneActive(2));
        QCOMPARE(v.getClipPlane(2).d, 5.0);

        // A list shorter than six touches only the planes it reaches, so index 4 keeps d 14 and
        // its active state from the list before. The first entry has a plane but no enabled key,
        // which counts as off.
        const QVariantList two {QVariantMap({{"nx", 0}, {"ny", 1}, {"nz", 0}, {"d", 1}}),
            QVariantMap({{"nx", 0}, {"ny", 1}, {"nz", 0}, {"d", 2}, {"enabled", false}})};
        QVERIFY(v.fromVariantMap({{"clippinglist", two}}));
        QVERIFY(!v.isClipPlaneActive(0));
        QCOMPARE(v.getClipPlane(1).d, 2.0);
        QCOMPARE(v.getClipPlane(4).d, 14.0);
        QVERIFY(v.isClipPlaneActive(4));
        // An empty list has no entry to read and is not reported as found.
        QVERIFY(!v.fromVariantMap({{"clippinglist", QVariantList()}}));
    }

    void redliningItemsAsMaps()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        v.addRedliningItem(new xqtgl::RedliningOval(0, 0, 1, 1));
        const QVariantMap rect {{"x1", 1}, {"y1", 1}, {"x2", 2}, {"y2", 2}};
        // Here rlitemlist is a map instead of a list. Its item is still read and added behind the
        // oval already there, yet the call returns false.
        QVERIFY(!v.fromVariantMap({{"redlining",
            QVariantMap({{"rlitemlist", QVariantMap({{"a", QVariantMap({{"rect", rect}})}})}})}}));
        QCOMPARE(v.redliningItems.size(), 2);
        QCOMPARE(v.redliningItems.last()->type(), int(RedliningItem::RectType));

        // Must be announced before the call that logs it; Qt Test also fails the case if the
        // message never comes. An item map with two kinds is ambiguous, so nothing is added and
        // the count stays at 2.
        QTest::ignoreMessage(QtDebugMsg, "unexpected number of keys in redlining item");
        v.fromVariantMap({{"redlining",
            QVariantMap({{"rlitemlist",
                QVariantMap({{"a", QVariantMap({{"rect", rect}, {"oval", rect}})}})}})}});
        QCOMPARE(v.redliningItems.size(), 2);

        // Entries of no kind, or empty, are passed over.
        QVERIFY(v.fromVariantMap({{"redlining",
            QVariantMap({{"rlitemlist",
                QVariantList {QVariantMap(), QVariantMap({{"star", rect}}),
                    QVariantMap({{"line", rect}})}}})}}));
        // Two items from before plus the line make 3. Reading adds to the items present and does
        // not replace them.
        QCOMPARE(v.redliningItems.size(), 3);
        QCOMPARE(v.redliningItems.last()->type(), int(RedliningItem::LineType));
    }

    void whatCountsAsFound_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("found");
        QTest::newRow("empty") << QVariantMap() << false;
        // One save flag alone is not enough; the row with both flags shows that they count as a
        // pair.
        QTest::newRow("saveSel alone") << QVariantMap({{"saveSel", false}}) << false;
        QTest::newRow("stamps only")
            << QVariantMap({{"ID", "x"}, {"created", "2020-01-01"}, {"createdBy", "x"}}) << false;
        // A default camera equals the one a new view already has, so reading it changes nothing
        // and does not count. The same holds for the clip options in the next row.
        QTest::newRow("camera as it is")
            << QVariantMap({{"camera", xqtgl::xQGLCamera().toVariantMap()}}) << false;
        QTest::newRow("clip options as they are")
            << QVariantMap({{"clipoptions", xqtgl::ClippingOptions().toVariantMap()}}) << false;
        QTest::newRow("longAnnotation") << QVariantMap({{"longAnnotation", ""}}) << true;
        QTest::newRow("both save flags")
            << QVariantMap({{"saveSel", true}, {"saveVis", true}}) << true;
        // Zero is what a new view already holds for sh, yet this counts: here the presence of the
        // key decides, not a change of value.
        QTest::newRow("sh") << QVariantMap({{"redlining", QVariantMap({{"sh", 0}})}}) << true;
        QTest::newRow("empty measure items")
            << QVariantMap({{"measureItems", QVariantMap()}}) << true;
    }

    void whatCountsAsFound()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, found);
        xQGLView v(QStringLiteral("id"), QStringLiteral("me"), QDateTime());
        QCOMPARE(v.fromVariantMap(map), found);
        // The stamps belong to the constructor. Even the row that brings its own ID and createdBy
        // must not overwrite them.
        QCOMPARE(v.id, QStringLiteral("id"));
        QCOMPARE(v.createdBy, QStringLiteral("me"));
    }

    void readingTheSaveFlagsEmptiesTheSetsTheyTurnOff()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        // Both sets are filled first, so that the test can tell the emptied one from the one that
        // is kept.
        v.getViewpointData(true)->visible.insert("a");
        v.getViewpointData(true)->selected.insert("b");
        // Turning saveVis off clears the visible set, while selected keeps its one entry because
        // saveSel is on.
        QVERIFY(v.fromVariantMap({{"saveSel", true}, {"saveVis", false}}));
        QVERIFY(v.getViewpointData(false)->visible.isEmpty());
        QCOMPARE(v.getViewpointData(false)->selected.size(), 1);
    }

    void aCameraFromAMapLeavesTheBcfIdentifier()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        // Taken before the camera changes, as the value to compare with afterwards.
        const QString before = v.getBcfVpID();
        xqtgl::xQGLCamera moved;
        moved.setEye(Point(40, 40, 40));
        QVERIFY(v.fromVariantMap({{"camera", moved.toVariantMap()}}));
        // The camera really was replaced, so the unchanged identifier below is not just the result
        // of a map that was ignored.
        QVERIFY(v.camera == moved);
        QCOMPARE(v.getBcfVpID(), before);
        QVERIFY(!v.toVariantMap().contains("bcfVpID"));
    }

    void picturesTravelAsBase64Png()
    {
        xQGLView v(QStringLiteral("id"), QString(), QDateTime());
        QPixmap picture(30, 20);
        picture.fill(Qt::yellow);
        // This one call fills both picture keys; at 30 by 20 pixels the large and the small
        // picture are written as the same string.
        v.setThumbnail(picture, true);
        const QVariantMap map = v.toVariantMap();
        QCOMPARE(map.value("largeThumb"), map.value("thumb"));
        xQGLView other(QStringLiteral("other"), QString(), QDateTime());
        QVERIFY(other.fromVariantMap(map));
        QCOMPARE(other.getLargeThumbnail().size(), QSize(30, 20));
        // An exact colour match relies on the picture being stored without loss; a lossy format
        // could shift the yellow slightly.
        QCOMPARE(other.getThumbnail().toImage().pixelColor(3, 3), QColor(Qt::yellow));
    }
};

VELMAR_TEST(TestViewpointMap)

#include "tst_xqglviewmap.moc"
