/*
 * Feeds one suspect number at a time into the text, map and XML readers of the geometry primitives
 * and checks that a refused number leaves the primitive as it was. A table maps a name to a
 * function that builds the input around the number, runs one reader on it and returns an Outcome.
 * The data function crosses that table with the bad values, and the test looks the function up
 * again by name. Change is detected by comparing a primitive's text form before and after the
 * read. A separate test covers the empty box, whose huge bounds have to survive the same readers.
 */
#include <geometry/boundingbox.h>
#include <geometry/line.h>
#include <geometry/obb.h>
#include <geometry/plane.h>
#include <geometry/point2d.h>
#include <geometry/point3d.h>
#include <geometry/polygon2d.h>
#include <geometry/polygon3d.h>

#include <testSupport/testregistry.h>

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtTest>

#include <functional>
#include <limits>

namespace {

// What reading one form of a primitive gave: whether it was taken, and whether the primitive
// changed.
struct Outcome
{
    // The reader's own report of success, not a judgement on the values it stored.
    bool taken = false;
    // Kept apart from taken because a reader can report failure and still have overwritten part of
    // its target.
    bool changed = false;
};

using Reader = std::function<Outcome(const QString& value)>;

// Serves the types that have a writeXml of their own. The plain overloads below win over this
// template for points, maps and the 2D types, since overload resolution prefers a non-template
// function on an equal match.
template <typename Primitive> QString written(const Primitive& primitive)
{
    QString text;
    QXmlStreamWriter writer(&text);
    primitive.writeXml(writer);
    return text;
}

QString written(const geometry3D::Point& point)
{
    return point.toString(9, QLatin1Char(';'));
}

// QMap iterates in key order, so equal maps give equal text. Twelve significant digits are kept,
// so a smaller difference between two values does not show as a change. This overload has to stand
// before the 2D ones that pass it a map, or they would pick the template and fail to compile on
// writeXml.
QString written(const QVariantMap& map)
{
    QStringList parts;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(it.key() + QLatin1Char('=') + QString::number(it.value().toDouble(), 'g', 12));
    return parts.join(QLatin1Char(' '));
}

QString written(const geometry2D::Point& point)
{
    return written(point.toVariantMap());
}

QString written(const geometry2D::Line& line)
{
    return written(line.toVariantMap());
}

QString written(const geometry2D::Rectangle& rectangle)
{
    return written(rectangle.toVariantMap());
}

// Reads into the primitive as it was set beforehand.
template <typename Primitive, typename Read> Outcome readInto(Primitive primitive, Read read)
{
    // The primitive is taken by value, so the read works on a private copy and this text is the
    // state to compare with. The read itself has to take its argument by reference, or no change
    // would ever be seen here.
    const QString before = written(primitive);
    const bool taken = read(primitive);
    return Outcome {taken, written(primitive) != before};
}

// An element read from its start token.
template <typename Read> bool readElement(const QString& xml, Read read)
{
    // The first readNext gives the StartDocument token, even for text without an XML declaration,
    // and the second gives the StartElement of the root. The readers under test are therefore
    // called with the stream already standing on their element.
    QXmlStreamReader reader(xml);
    reader.readNext();
    reader.readNext();
    return read(reader);
}

// The readers of every primitive a file or a script gives, each with value as one of its
// coordinates and good numbers for the others.
const QMap<QString, Reader>& readers()
{
    using geometry3D::Point;
    // Built once, on the first call. The key is both the lookup name and part of the test row's
    // name, so it has to be unique: a repeated key would drop one of the two readers from the
    // test.
    static const QMap<QString, Reader> all {
        {"3D point text",
            [](const QString& value) {
                bool ok = false;
                const Point read
                    = Point::fromString(QStringLiteral("1;%1;3").arg(value), QLatin1Char(';'), &ok);
                // fromString returns a new point, so there is no earlier state to preserve. A
                // successful read counts as a change when it differs from the default point: the
                // value 2 gives (1, 2, 3).
                return Outcome {ok, ok && read != Point()};
            }},
        {"3D point map",
            [](const QString& value) {
                // None of the starting coordinates 7, 8, 9 appears in the map. A reader that
                // stored x = 1 before refusing y would thus be caught as a change.
                return readInto(Point(7, 8, 9), [&](Point& point) {
                    return point.fromVariantMap({{"x", 1.0}, {"y", value}, {"z", 3.0}});
                });
            }},
        {"3D point XML",
            [](const QString& value) {
                return readInto(Point(7, 8, 9), [&](Point& point) {
                    return readElement(
                        QStringLiteral("<geo3dPoint X=\"1\" Y=\"%1\" Z=\"3\"/>").arg(value),
                        [&](QXmlStreamReader& reader) {
                            // This reader reports through an int instead of a return value. It
                            // starts at 0, so a reader that never sets it counts as a refusal.
                            int ok = 0;
                            Point::readXml(point, ok, reader);
                            return ok == 1;
                        });
                });
            }},
        {"2D point map",
            [](const QString& value) {
                // The suspect number comes first here and the good one second, so storing y = 2
                // over the 8 despite a bad x would show up.
                return readInto(geometry2D::Point(7, 8), [&](geometry2D::Point& point) {
                    return point.fromVariantMap({{"x", value}, {"y", 2.0}});
                });
            }},
        {"2D line map",
            [](const QString& value) {
                return readInto(geometry2D::Line(), [&](geometry2D::Line& line) {
                    return line.fromVariantMap(
                        {{"x1", 1.0}, {"y1", 2.0}, {"x2", value}, {"y2", 4.0}});
                });
            }},
        {"2D rectangle map",
            [](const QString& value) {
                return readInto(geometry2D::Rectangle(), [&](geometry2D::Rectangle& rectangle) {
                    return rectangle.fromVariantMap(
                        {{"x1", value}, {"y1", 2.0}, {"x2", 3.0}, {"y2", 4.0}});
                });
            }},
        {"plane map",
            [](const QString& value) {
                geometry3D::Plane plane;
                // The starting plane is set from two points on the z axis, while the map gives a
                // normal along x. An accepted map therefore changes the plane whatever distance it
                // carries.
                plane.set(Point(0, 0, 5), Point(0, 0, 1));
                return readInto(plane, [&](geometry3D::Plane& read) {
                    return read.fromVariantMap(
                        {{"nx", 1.0}, {"ny", 0.0}, {"nz", 0.0}, {"d", value}});
                });
            }},
        {"plane XML",
            [](const QString& value) {
                geometry3D::Plane plane;
                plane.set(Point(0, 0, 5), Point(0, 0, 1));
                return readInto(plane, [&](geometry3D::Plane& read) {
                    // The number goes into a component of the normal, where the map case above
                    // uses the distance. The good values make normals such as (0, 2, 1), so the
                    // reader has to accept one that is not of unit length.
                    return readElement(
                        QStringLiteral("<geo3dPlane nX=\"0\" nY=\"%1\" nZ=\"1\" d=\"2\"/>")
                            .arg(value),
                        [&](QXmlStreamReader& reader) { return read.readXml(reader); });
                });
            }},
        {"box map",
            [](const QString& value) {
                return readInto(geometry3D::BoundingBox(Point(0, 0, 0), Point(1, 1, 1)),
                    [&](geometry3D::BoundingBox& box) {
                        // Only two of the six bounds are named, and with a good number such a
                        // partial map has to be accepted. The good minX differs from the starting
                        // 0, which exposes a reader that stores it before refusing maxZ.
                        return box.fromVariantMap({{"minX", -1.0}, {"maxZ", value}});
                    });
            }},
        {"box XML",
            [](const QString& value) {
                return readInto(geometry3D::BoundingBox(Point(0, 0, 0), Point(1, 1, 1)),
                    [&](geometry3D::BoundingBox& box) {
                        // With the good value -1e10 the upper x bound lies below minX = -1, and
                        // the test still expects the box to be taken. The order of the bounds is
                        // thus no ground for refusal here.
                        return readElement(
                            QStringLiteral("<geo3dBBox minX=\"-1\" minY=\"-1\" minZ=\"-1\" "
                                           "maxX=\"%1\" maxY=\"2\" maxZ=\"2\"/>")
                                .arg(value),
                            [&](QXmlStreamReader& reader) { return box.readXml(reader); });
                    });
            }},
        {"3D line map",
            [](const QString& value) {
                return readInto(
                    geometry3D::Line(Point(0, 0, 0), Point(1, 1, 1)), [&](geometry3D::Line& line) {
                        // The map reader for a 3D line is a free function that fills its last
                        // argument, unlike the member functions used for the other types.
                        return geometry3D::fromVariantMap(
                            {{"x1", 1.0}, {"y1", 2.0}, {"z1", 3.0}, {"x2", 4.0}, {"y2", 5.0},
                                {"z2", value}},
                            line);
                    });
            }},
        {"3D line XML",
            [](const QString& value) {
                return readInto(
                    geometry3D::Line(Point(0, 0, 0), Point(1, 1, 1)), [&](geometry3D::Line& line) {
                        return readElement(QStringLiteral("<geo3dLine X1=\"1\" Y1=\"%1\" Z1=\"3\" "
                                                          "X2=\"4\" Y2=\"5\" Z2=\"6\"/>")
                                               .arg(value),
                            [&](QXmlStreamReader& reader) { return line.readXml(reader); });
                    });
            }},
        {"polyline XML",
            [](const QString& value) {
                return readInto(geometry3D::Polyline(), [&](geometry3D::Polyline& polyline) {
                    // The bad number sits in the second point, after a good one has been read. A
                    // refusal must not leave that first point behind in the polyline, which starts
                    // out default-constructed.
                    return readElement(QStringLiteral("<geo3dPolyline><geo3dPoint X=\"0\" Y=\"0\" "
                                                      "Z=\"0\"/><geo3dPoint X=\"1\" Y=\"%1\" "
                                                      "Z=\"0\"/></geo3dPolyline>")
                                           .arg(value),
                        [&](QXmlStreamReader& reader) {
                            int ok = 0;
                            polyline.readXml(ok, reader);
                            return ok == 1;
                        });
                });
            }},
        {"face XML",
            [](const QString& value) {
                return readInto(geometry3D::Mesh(), [&](geometry3D::Mesh& face) {
                    // The triangle names its corners by their position among the points, counted
                    // from 0. The bad number is in the middle corner, so good points stand on both
                    // sides of it and a partly filled mesh would count as changed.
                    return readElement(
                        QStringLiteral("<geo3dFace><geo3dPoint X=\"1\" Y=\"0\" Z=\"0\"/>"
                                       "<geo3dPoint X=\"0\" Y=\"%1\" Z=\"0\"/><geo3dPoint "
                                       "X=\"0\" Y=\"0\" Z=\"1\"/><geo3dTriangle p1=\"0\" "
                                       "p2=\"1\" p3=\"2\"/></geo3dFace>")
                            .arg(value),
                        [&](QXmlStreamReader& reader) {
                            int ok = 0;
                            face.readXml(ok, reader);
                            return ok == 1;
                        });
                });
            }},
        {"oriented box XML",
            [](const QString& value) {
                return readInto(geometry3D::OBB(), [&](geometry3D::OBB& box) {
                    // The three coordinates of ref share one attribute, separated by spaces, so
                    // the number has to be checked after the text is split.
                    return readElement(QStringLiteral("<geo3dOptBBox ref=\"1 %1 3\" vx=\"1 0 0\" "
                                                      "vy=\"0 1 0\" vz=\"0 0 1\"/>")
                                           .arg(value),
                        [&](QXmlStreamReader& reader) { return box.readXml(reader); });
                });
            }},
    };
    return all;
}

} // namespace

// The primitives' own readers hold every coordinate, distance and bound to the site limit, so
// each file or script that reads one through them refuses a number beyond any site.
class TestPrimitivesBeyondSite : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this function first and then calls the test of the same name once per row. A
    // reader added to the table gets its rows without any change here.
    void numberBeyondSiteIsRefused_data()
    {
        QTest::addColumn<QString>("primitive");
        QTest::addColumn<QString>("value");
        for (const QString& primitive : readers().keys()) {
            // The values cover non-numbers, both infinities, a finite but huge number, one too
            // large for a double and one just past the limit. Together with the accepted -1e10
            // below, -2e10 places the limit between those two magnitudes.
            for (const char* value : {"nan", "inf", "-inf", "1e300", "1e400", "-2e10"})
                QTest::addRow("%s %s", qPrintable(primitive), value)
                    << primitive << QString::fromLatin1(value);
        }
    }

    void numberBeyondSiteIsRefused()
    {
        QFETCH(QString, primitive);
        QFETCH(QString, value);
        // An unknown name would give an empty function, and calling that throws. The names come
        // from the same table, so the lookup succeeds.
        const Reader read = readers().value(primitive);
        const Outcome refused = read(value);
        QVERIFY(!refused.taken);
        QVERIFY(!refused.changed);
        // The same reader has to accept ordinary numbers, which shows that the refusal came from
        // the value and not from a malformed element or map. Asking for a change as well rules out
        // a reader that reports success but stores nothing.
        for (const char* good : {"2", "-1e10"}) {
            const Outcome taken = read(QString::fromLatin1(good));
            QVERIFY2(taken.taken && taken.changed, good);
        }
    }

    // The empty box is written with its bounds at the largest and lowest double; it reads back
    // as the empty box in either form.
    void emptyBoxReadsBack()
    {
        const geometry3D::BoundingBox empty;
        QString xml;
        {
            QXmlStreamWriter writer(&xml);
            empty.writeXml(writer);
        }
        // Starting from a real box makes the comparison meaningful: a reader that did nothing
        // would leave the unit box and fail.
        geometry3D::BoundingBox fromXml(geometry3D::Point(0, 0, 0), geometry3D::Point(1, 1, 1));
        QVERIFY(
            readElement(xml, [&](QXmlStreamReader& reader) { return fromXml.readXml(reader); }));
        QCOMPARE(written(fromXml), written(empty));
        QVERIFY(!fromXml.isValid());

        geometry3D::BoundingBox fromMap(geometry3D::Point(0, 0, 0), geometry3D::Point(1, 1, 1));
        // The empty box has its lower bounds at the largest double and its upper bounds at the
        // lowest, all far past the site limit. The readers have to let exactly this pattern
        // through while refusing the same magnitudes elsewhere.
        QVERIFY(fromMap.fromVariantMap(empty.toVariantMap()));
        QCOMPARE(written(fromMap), written(empty));
        // A lower bound at the lowest double is no empty box's: it lies beyond any site.
        QVERIFY(!fromMap.fromVariantMap({{"minX", -std::numeric_limits<double>::max()}}));
    }
};

VELMAR_TEST(TestPrimitivesBeyondSite)
#include "tst_primitivesbeyondsite.moc"
