/*
 * Checks a 3D segment: its length and midpoint, the box around several segments, and its
 * conversion to a variant map and to XML and back. The two readers treat incomplete input
 * differently: the map reader leaves its target alone when a key is absent, while the XML reader
 * fills in zeros and may have changed the line even when it returns false.
 */
#include <geometry/boundingbox.h>
#include <geometry/line.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

using geometry3D::BoundingBox;
using geometry3D::Line;
using geometry3D::Point;

class TestLine : public QObject
{
    Q_OBJECT

private slots:
    void measures()
    {
        // The ends differ by (3, 4, 0), which gives length 5.
        const Line line(Point(1, 2, 3), Point(4, 6, 3));
        QCOMPARE(line.length(), 5.0);
        QCOMPARE(geometry3D::distance(line.p1, line.p2), 5.0);
        QCOMPARE(line.midpoint(), Point(2.5, 4, 3));
        QCOMPARE(Line().length(), 0.0);
    }

    void boxOfSegments()
    {
        // No segments give an invalid box, not one of zero size at the origin.
        QVERIFY(!BoundingBox::fromSegments({}).isValid());
        const QVector<Line> lines {
            Line(Point(1, 5, -2), Point(0, 0, 0)), Line(Point(3, -1, 4), Point(2, 2, 2))};
        // Limits come in pairs, minimum then maximum per axis. Each is taken over all four end
        // points, so the x range 0..3 combines both lines.
        QCOMPARE(BoundingBox::fromSegments(lines), BoundingBox(0, 3, -1, 5, -2, 4));
    }

    void variantMap()
    {
        const Line line(Point(1, 2, 3), Point(-4, -5, -6));
        const QVariantMap map = geometry3D::toVariantMap(line);
        // QVariantMap keeps its keys sorted, hence this order.
        QCOMPARE(map.keys(), QStringList({"x1", "x2", "y1", "y2", "z1", "z2"}));
        QCOMPARE(map.value("y1").toDouble(), 2.0);
        QCOMPARE(map.value("z2").toDouble(), -6.0);
        // The list names keys to leave out: 6 - 2 = 4.
        QCOMPARE(geometry3D::toVariantMap(line, {"z1", "z2"}).size(), 4);

        Line back;
        QVERIFY(geometry3D::fromVariantMap(map, back));
        QCOMPARE(back.p1, line.p1);
        QCOMPARE(back.p2, line.p2);

        // One key short: nothing changes.
        QVariantMap partial = map;
        partial.remove("y2");
        Line untouched(Point(7, 7, 7), Point(8, 8, 8));
        QVERIFY(!geometry3D::fromVariantMap(partial, untouched));
        QCOMPARE(untouched.p1, Point(7, 7, 7));
        QCOMPARE(untouched.p2, Point(8, 8, 8));
    }

    // Coordinates are written with six significant digits, so 1.23456789 becomes 1.23457 and a
    // round trip through XML can lose precision.
    void writeXml()
    {
        QString text;
        QXmlStreamWriter writer(&text);
        Line(Point(0.5, 1234567, 1e-9), Point(-2, 1.23456789, 0)).writeXml(writer);
        QCOMPARE(text,
            QStringLiteral("<geo3dLine X1=\"0.5\" Y1=\"1.23457e+06\" Z1=\"1e-09\" X2=\"-2\" "
                           "Y2=\"1.23457\" Z2=\"0\"/>"));
    }

    void readXml()
    {
        QString text;
        {
            QXmlStreamWriter writer(&text);
            writer.writeStartElement("measurement");
            // These values fit within six digits, so they come back exactly.
            Line(Point(1, 2, 3), Point(4, 5, 6.125)).writeXml(writer);
            writer.writeEndElement();
        }
        QXmlStreamReader reader(text);
        Line line;
        // The reader has not been advanced yet; readXml gets past the enclosing element to the
        // line by itself and stops on an end tag.
        QVERIFY(line.readXml(reader));
        QVERIFY(reader.isEndElement());
        QCOMPARE(line.p1, Point(1, 2, 3));
        QCOMPARE(line.p2, Point(4, 5, 6.125));

        // Missing attributes read as 0; input ending before the end tag gives false.
        QXmlStreamReader partial(QStringLiteral("<a><geo3dLine X1=\"1\" Z2=\"2\">"));
        // Starts with nines so that overwritten coordinates show: the absent Y1 turns 9 into 0
        // although the call fails.
        Line kept(Point(9, 9, 9), Point(9, 9, 9));
        QVERIFY(!kept.readXml(partial));
        QCOMPARE(kept.p1, Point(1, 0, 0));
        QCOMPARE(kept.p2, Point(0, 0, 2));
    }
};

VELMAR_TEST(TestLine)
#include "tst_line.moc"
