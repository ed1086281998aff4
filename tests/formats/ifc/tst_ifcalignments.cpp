/*
 * Exercises two layers of alignment import: the factory calls that build alignments, station
 * points and gradients from ready-made records, and the importer pass that reads such records from
 * IFC entities and hands them to the factory. Results are read back through the model's
 * repository, by object identifier and property name, and compared with values worked out by hand.
 * The importer tests parse a small file held in memory, fill the table of imported entities as the
 * hierarchy step would, and then run the pass. Units have to be set on the factory before
 * converting, because conversion takes them from there. Singletons are reset before and after the
 * tests.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/unitcatalog.h>

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectpoint.h>

#include <geometry/point2d.h>

#include <ifcparse/entity.h>

#include <model/property.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using datamodelIFC::VerticalSegment;
using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::ObjectAlignment;
using geometry3D::Point;

namespace {

// A factory with a model and one container that the objects go into; it owns the model.
struct Workbench
{
    // The model has to exist before the container is made, since the container is registered in it
    // under "C". That identifier is then taken, which the numbering test relies on.
    Workbench()
    {
        factory.initModel(QStringLiteral("test"));
        container = factory.createContainer(nullptr, QStringLiteral("C"), QStringLiteral("C"), false);
    }
    // The body runs before the factory member is destroyed, so factory.model can still be read
    // here.
    ~Workbench() { delete factory.model; }

    model::Element* object(const QString& id) const
    {
        return factory.model->getRepository()->getObject(id);
    }
    QVariant value(const QString& id, const QString& name, int dataType = model::DataTypeDouble) const
    {
        const model::IProperty* p = factory.model->getRepository()->getProperty(
            id, name, static_cast<model::eDataType>(dataType));
        return p ? p->getValue() : QVariant();
    }
    QString text(const QString& id, const QString& name) const
    {
        return value(id, name, model::DataTypeString).toString();
    }

    Factory factory;
    domainGeometry3D::GeometricContainer* container = nullptr;
};

// A straight record on the x axis, so that x and station agree as long as the alignment starts at
// station 0. Pass x0 below x1: the length is their plain difference and would turn negative
// otherwise.
AlignmentSegment line(double x0, double x1)
{
    AlignmentSegment record;
    record.type = geometry3D::Segment::TypeLine;
    record.length = x1 - x0;
    record.startPoint = Point(x0, 0, 0);
    record.endPoint = Point(x1, 0, 0);
    // Two points are enough to draw a straight; curved records need samples between their ends.
    record.samplePoints = {record.startPoint, record.endPoint};
    return record;
}

// Three straight 100 m segments along x from station 0.
ObjectAlignment* threeLines(Workbench& w)
{
    return w.factory.createAlignment(w.container, QStringLiteral("A"), QStringLiteral("Axis"), 2, 1,
        {line(0, 100), line(100, 200), line(200, 300)}, 0.0, nullptr);
}

// Two profile points as station and height, 10 at the first and 20 at the second. The first
// station may be the larger one, which gives a profile written backwards.
QList<geometry2D::Point> profile(double from, double to)
{
    return {geometry2D::Point(from, 10.0), geometry2D::Point(to, 20.0)};
}

} // namespace

// The factory's alignments, station points and gradients.
class TestIfcAlignmentFactory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so no row
    // sees singleton state left by the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A station point, alignment or gradient made under an identifier the model holds leaves
    // the earlier object registered and takes the identifier numbered, with its properties.
    void takenIdentifiersAreNumbered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("type");
        QTest::newRow("station point") << QStringLiteral("point") << QStringLiteral("Station");
        QTest::newRow("alignment") << QStringLiteral("alignment") << QStringLiteral("Alignment");
        QTest::newRow("gradient") << QStringLiteral("gradient") << QStringLiteral("Gradient");
    }
    void takenIdentifiersAreNumbered()
    {
        QFETCH(QString, kind);
        QFETCH(QString, type);
        Workbench w;
        ObjectAlignment* axis = threeLines(w);
        model::Element* made = nullptr;
        if (kind == QLatin1String("point"))
            made = w.factory.createStationPoint(w.container, QStringLiteral("C"), Point(), 0.0);
        else if (kind == QLatin1String("alignment"))
            made = w.factory.createAlignment(w.container, QStringLiteral("C"), QString(), 2, 1,
                {line(0, 100), line(100, 200)}, 0.0, nullptr);
        else
            made = w.factory.createGradient(
                w.container, QStringLiteral("C"), QString(), axis, profile(0, 300));
        QVERIFY(made);
        // The workbench's container already holds "C", so the first free numbered form is "C:2";
        // the count starts at 2, not 1.
        QCOMPARE(made->getID(), QStringLiteral("C:2"));
        QCOMPARE(w.object(QStringLiteral("C")), w.container);
        QCOMPARE(w.object(QStringLiteral("C:2")), made);
        QCOMPARE(w.text(QStringLiteral("C:2"), "Alignment:Type"), type);
        // The type must have gone to the numbered object alone. Properties are looked up by
        // identifier, so writing them under the requested "C" would have put them on the
        // container.
        QVERIFY(w.text(QStringLiteral("C"), "Alignment:Type").isEmpty());
    }

    void gradientPiecesFollowTheProfile_data()
    {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<QVector<double>>("stations");
        QTest::addColumn<QVector<double>>("lengths");
        QTest::newRow("whole") << 0.0 << 300.0 << QVector<double> {0, 100, 200}
                               << QVector<double> {100, 100, 100};
        // The profile's ends may come in either order; the pieces still run upwards in station.
        QTest::newRow("reversed profile") << 300.0 << 0.0 << QVector<double> {0, 100, 200}
                                          << QVector<double> {100, 100, 100};
        // Pieces are cut at the alignment's segment joints: 50 to 150 crosses the joint at 100 and
        // gives 50 to 100 and 100 to 150.
        QTest::newRow("split in two") << 50.0 << 150.0 << QVector<double> {50, 100}
                                      << QVector<double> {50, 50};
        QTest::newRow("first segment left out")
            << 150.0 << 250.0 << QVector<double> {150, 200} << QVector<double> {50, 50};
        QTest::newRow("inside one segment") << 120.0 << 180.0 << QVector<double> {120}
                                            << QVector<double> {60};
        // The profile reaches 0.0005 m into the second segment. A piece that short is left out, so
        // one piece of 100 m remains.
        QTest::newRow("sub-millimetre piece dropped")
            << 0.0 << 100.0005 << QVector<double> {0} << QVector<double> {100};
        // The profile overlaps the first segment by only 0.0005 m, so no piece is left, yet a
        // gradient is still returned. This differs from a profile wholly outside the alignment,
        // which is refused.
        QTest::newRow("every piece dropped: empty, starting at the overlap")
            << 10.0 << 9.9995 << QVector<double>() << QVector<double>();
        // The profile is clipped to the alignment: -50 to 400 becomes 0 to 300, and the gradient
        // starts at 0, not at -50.
        QTest::newRow("beyond the alignment") << -50.0 << 400.0 << QVector<double> {0, 100, 200}
                                              << QVector<double> {100, 100, 100};
    }
    void gradientPiecesFollowTheProfile()
    {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(QVector<double>, stations);
        QFETCH(QVector<double>, lengths);
        Workbench w;
        ObjectAlignment* gradient = w.factory.createGradient(
            w.container, QStringLiteral("G"), QStringLiteral("g"), threeLines(w), profile(from, to));
        QVERIFY(gradient);
        QVector<double> gotStations;
        QVector<double> gotLengths;
        for (const geometry3D::Segment& segment : gradient->getSegments()) {
            gotStations << segment.stationStart;
            // Rounding to six decimals keeps floating-point noise out of the comparison, while a
            // piece of 0.0005 m that should have been dropped would still show.
            gotLengths << std::round(segment.length * 1e6) / 1e6;
        }
        QCOMPARE(gotStations, stations);
        QCOMPARE(gotLengths, lengths);
        // Without pieces there is no first station to take, so the lower end of the profile
        // counts: for 10.0 and 9.9995 that is 9.9995.
        const double start = stations.isEmpty() ? std::min(from, to) : stations.first();
        QCOMPARE(gradient->getStationStart(), start);
        QCOMPARE(w.value("G", "Alignment:StationStart").toDouble(), start);
    }

    void gradientRaisesItsVerticesByTheProfile()
    {
        Workbench w;
        const QList<geometry2D::Point> points {
            geometry2D::Point(0, 10), geometry2D::Point(50, 15), geometry2D::Point(300, 15)};
        ObjectAlignment* gradient = w.factory.createGradient(
            w.container, QStringLiteral("G"), QString(), threeLines(w), points);
        QVERIFY(gradient);
        // The profile point at 50 becomes a polyline vertex of the first piece.
        QMap<double, double> heights;
        // Keyed by x, which is the station on this straight axis. A vertex repeated where two
        // pieces meet counts once, and QMap returns the keys in ascending order for the comparison
        // below.
        for (quint32 index : gradient->getPolyline()) {
            const Point* vertex = gradient->getVertex(int(index));
            heights.insert(vertex->x, vertex->z);
        }
        QCOMPARE(heights.keys(), (QList<double> {0, 50, 100, 200, 300}));
        QCOMPARE(heights.values(), (QList<double> {10, 15, 15, 15, 15}));
        // The piece from 0 to 100 has its two ends and the profile point at 50 between them.
        QCOMPARE(gradient->getSegmentVertexIndices(0).size(), 3);
        QCOMPARE(w.text("G", "Alignment:Type"), QString("Gradient"));
        QCOMPARE(w.text("G", "ifcType"), QString("IfcAlignment"));
        QCOMPARE(gradient->getMaterial(), w.factory.getDefaultGradientMaterial());
        // An empty name is replaced by one derived from the alignment, here "Axis".
        QCOMPARE(gradient->getName(), QString("Gradient of Axis"));
    }

    void gradientWithoutIdentifierGetsGuid()
    {
        Workbench w;
        ObjectAlignment* gradient =
            w.factory.createGradient(w.container, QString(), QString(), threeLines(w), profile(0, 300));
        QVERIFY(gradient);
        // 36 characters are the length of a GUID with its four hyphens and without braces.
        QCOMPARE(gradient->getID().size(), 36);
    }

    void gradientRefusesWhatItCannotBuild()
    {
        Workbench w;
        ObjectAlignment* alignment = threeLines(w);
        // Counted after the alignment is made, so that only objects left behind by the refused
        // calls could change the number.
        const int objects = w.container->getChildren().size();
        QVERIFY(!w.factory.createGradient(w.container, "G", "", nullptr, profile(0, 300)));
        QVERIFY(!w.factory.createGradient(w.container, "G", "", alignment, {geometry2D::Point(0, 1)}));
        // The alignment ends at station 300, so a profile from 400 to 500 has no overlap at all
        // and gives null. The calls above lack an alignment and a second profile point.
        QVERIFY(!w.factory.createGradient(w.container, "G", "", alignment, profile(400, 500)));
        QCOMPARE(w.container->getChildren().size(), objects);
        QVERIFY(!w.object("G"));
    }

    void alignmentTypeProperties_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("startCcw");
        QTest::addColumn<int>("endCcw");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QStringList>("radii");
        // The type text depends on the number of records as well as on their type: a single record
        // is named after its own type, while two or more give "Alignment" without a rotation. A
        // curve writes its rotation as "true" or "false", a spiral as "1" or "0", and a spiral
        // that turns only at its end still reports "1".
        QTest::newRow("clockwise curve") << 2 << 1 << 0 << 0 << "Curve" << "false"
                                         << QStringList {"Alignment:Radius"};
        QTest::newRow("counter-clockwise curve") << 2 << 1 << 1 << 1 << "Curve" << "true"
                                                 << QStringList {"Alignment:Radius"};
        QTest::newRow("spiral turning at its end")
            << 3 << 1 << 0 << 1 << "Spiral" << "1"
            << QStringList {"Alignment:RadiusStart", "Alignment:RadiusEnd"};
        QTest::newRow("clockwise spiral") << 3 << 1 << 0 << 0 << "Spiral" << "0"
                                          << QStringList {"Alignment:RadiusStart", "Alignment:RadiusEnd"};
        QTest::newRow("line") << 1 << 1 << 0 << 0 << "Line" << "" << QStringList();
        QTest::newRow("two segments") << 2 << 2 << 1 << 1 << "Alignment" << "" << QStringList();
    }
    void alignmentTypeProperties()
    {
        QFETCH(int, type);
        QFETCH(int, records);
        QFETCH(int, startCcw);
        QFETCH(int, endCcw);
        QFETCH(QString, typeText);
        QFETCH(QString, rotation);
        QFETCH(QStringList, radii);
        Workbench w;
        AlignmentSegment record = line(0, 40);
        record.type = type;
        // Both radii differ and are set for every row, including the line, so the type alone has
        // to decide which properties are written.
        record.radius = 250.0;
        record.endRadius = 500.0;
        record.startOrientation = startCcw;
        record.endOrientation = endCcw;
        record.centrePoint = Point(20, 250, 0);
        // Filled with copies of the record; with two records the second is replaced by a straight
        // that continues from 40 to 80, so the stations join up.
        QVector<AlignmentSegment> list(records, record);
        if (records > 1)
            list[1] = line(40, 80);
        w.factory.createAlignment(w.container, "A", "a", 2, 1, list, 7.0, nullptr);
        QCOMPARE(w.text("A", "Alignment:Type"), typeText);
        QCOMPARE(w.text("A", "Alignment:Rotation"), rotation);
        for (const QString& name : radii)
            QVERIFY(w.value("A", name).isValid());
        QCOMPARE(w.value("A", "Alignment:StationStart").toDouble(), 7.0);
        // The end station is the start plus the summed lengths: 7 + 40 = 47 for one record and 7 +
        // 80 = 87 for two.
        QCOMPARE(w.value("A", "Alignment:StationEnd").toDouble(), 7.0 + 40.0 * records);
        QCOMPARE(w.value("A", "Alignment:Length").toDouble(), 40.0 * records);
        // A type is a text, not a length.
        const model::IProperty* p = w.factory.model->getRepository()->getProperty(
            "A", "Alignment:Type", model::DataTypeString);
        QVERIFY(p && p->getUnit().isEmpty());
        QVERIFY(!w.factory.createdObjects.contains("A"));
    }

    void stationPoint()
    {
        Workbench w;
        domainGeometry3D::ObjectPoint* point =
            w.factory.createStationPoint(w.container, "S", Point(1, 2, 3), 1234.5);
        QVERIFY(point);
        QCOMPARE(*point->getPoint(), Point(1, 2, 3));
        // The station is written as kilometres, a plus sign and metres with three decimals: 1234.5
        // becomes 1+234.500.
        QCOMPARE(point->getName(), QString("Station 1+234.500"));
        QCOMPARE(point->getMaterial(), w.factory.getDefaultAlignmentMaterial());
        QCOMPARE(w.value("S", "Alignment:Station").toDouble(), 1234.5);
        QCOMPARE(w.text("S", "Alignment:Type"), QString("Station"));
        QVERIFY(!w.factory.createdObjects.contains("S"));
    }
};

VELMAR_TEST(TestIfcAlignmentFactory)

namespace {

// An alignment of a 100 m line, a 50 m counter-clockwise arc of radius 200 and a 60 m
// clothoid leaving that radius, from station 1000 (directions in degrees, the factory's
// default), with a vertical profile of a rising line and a crest; #19 the same layout with a
// level profile from 50 m before to 40 m beyond it; #21 an alignment whose axis is a polyline.
const QByteArray alignmentFile = R"(
#1=IFCCARTESIANPOINT((0.,0.));
#2=IFCLINESEGMENT2D(#1,0.,100.);
#3=IFCALIGNMENT2DHORIZONTALSEGMENT($,'A','B',#2);
#4=IFCCARTESIANPOINT((100.,0.));
#5=IFCCIRCULARARCSEGMENT2D(#4,0.,50.,200.,.T.);
#6=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#5);
#7=IFCCARTESIANPOINT((149.48079,6.21866));
#8=IFCCLOTHOIDALARCSEGMENT2D(#7,14.3239449,60.,.T.,.F.,109.5445115);
#9=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#8);
#10=IFCALIGNMENT2DHORIZONTAL(1000.,(#3,#6,#9));
#11=IFCALIGNMENT2DVERSEGLINE($,$,$,1000.,100.,50.,0.01);
#12=IFCALIGNMENT2DVERSEGCIRCULARARC($,$,$,1100.,110.,51.,0.01,5000.,.T.);
#13=IFCALIGNMENT2DVERTICAL((#11,#12));
#14=IFCALIGNMENTCURVE(#10,#13,$);
#15=IFCALIGNMENT('3vB2YO$MX4xv5uCqZZG05x',$,'Axis 1',$,$,$,$,#14,$);
#16=IFCALIGNMENT2DVERSEGLINE($,$,$,950.,300.,50.,0.);
#17=IFCALIGNMENT2DVERTICAL((#16));
#18=IFCALIGNMENTCURVE(#10,#17,$);
#19=IFCALIGNMENT('3vB2YO$MX4xv5uCqZZG05z',$,'Axis 2',$,$,$,$,#18,$);
#20=IFCPOLYLINE((#1,#4));
#21=IFCALIGNMENT('3vB2YO$MX4xv5uCqZZG05y',$,'Not a curve',$,$,$,$,#20,$);
#30=IFCCARTESIANPOINT((0.,0.));
#31=IFCLINESEGMENT2D(#30,90.,10.);
#32=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#31);
#33=IFCCIRCULARARCSEGMENT2D(#30,0.,0.5,10.,.F.);
#34=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#33);
#35=IFCCIRCULARARCSEGMENT2D(#30,0.,500.,100.,.T.);
#36=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#35);
#37=IFCTRANSITIONCURVESEGMENT2D(#30,0.,150.,$,300.,.T.,.T.,.CLOTHOIDCURVE.);
#38=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#37);
#39=IFCCLOTHOIDALARCSEGMENT2D(#30,0.,0.5,.T.,.T.,10.);
#40=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#39);
#41=IFCCIRCULARARCSEGMENT2D(#30,0.,10.,100.,.T.);
#42=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#41);
)";

// The parsed alignment file with a factory and a container for the alignment of #15.
struct AlignmentImport
{
    // Only #15 is entered as imported, under "AL". #19 and #21 stay out of the table, so the pass
    // has to make objects for them itself. Nothing is converted here, which leaves a test free to
    // change the factory's units first.
    AlignmentImport()
    {
        parsed = testSupport::parseIfcData(data, dir, alignmentFile);
        data.factory = &bench.factory;
        data.setProgress(&progress);
        bench.factory.createAlignmentElement(bench.container, "AL", "Axis 1");
        data.importedEntities.insert(15, "AL");
    }

    QTemporaryDir dir;
    Workbench bench;
    // Declared after dir and bench, so it is destroyed before the directory and the factory it
    // points to.
    DataIFC data;
    testSupport::RecordingProgress progress;
    bool parsed = false;
};

// QCOMPARE compares doubles relative to their size, so a remainder such as 6e-16 would not equal
// 0.0; rounding to three decimals brings it to zero. Adding 0.0 turns a negative zero into a
// positive one: -0.0004 rounds to -0.0 and is returned as 0.0.
double round3(double v)
{
    return std::round(v * 1000.0) / 1000.0 + 0.0;
}

} // namespace

// The alignment pass of the IFC importer.
class TestIfcAlignmentPass : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void horizontalSegments_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("endX");
        QTest::addColumn<double>("endY");
        QTest::addColumn<bool>("intersection");
        QTest::addColumn<QString>("angleUnit");
        // Type 1 is a line, 2 an arc and 3 a transition or clothoid. This line has direction 90
        // and length 10, so it ends at (0, 10).
        QTest::newRow("line at 90 degrees runs along y") << 32u << 1 << 2 << 0.0 << 10.0 << false << "";
        // The same entity with its 90 read as radians: 10 cos 90 = -4.481 and 10 sin 90 = 8.94. It
        // fails if the unit is ignored.
        QTest::newRow("line at 90 radians") << 32u << 1 << 2 << -4.481 << 8.94 << false << "rad";
        // The number of sample points is one more than the number of pieces. 10 m gives 10 pieces
        // and 0.5 m a single one, while 150 m and 500 m both stop at 36.
        QTest::newRow("arc of 10 m in 10 pieces") << 42u << 2 << 11 << 9.983 << 0.5 << false << "";
        // This arc turns clockwise, hence the negative y: 10 (1 - cos 0.05) = 0.012 below the
        // axis.
        QTest::newRow("arc of 0.5 m in one piece") << 34u << 2 << 2 << 0.5 << -0.012 << false << "";
        QTest::newRow("arc of 500 m in 36 pieces, the long way round")
            << 36u << 2 << 37 << -95.892 << 71.634 << false << "";
        // Straight at the start, radius 300 at the end, so the direction turns by 150 / (2 * 300)
        // = 0.25 rad. Of these rows it alone is expected to carry an intersection point.
        QTest::newRow("transition of 150 m") << 38u << 3 << 37 << 149.065 << 12.444 << true << "";
        QTest::newRow("clothoid of 0.5 m") << 40u << 3 << 2 << 0.5 << 0.0 << false << "";
    }
    void horizontalSegments()
    {
        QFETCH(unsigned int, id);
        QFETCH(int, type);
        QFETCH(int, points);
        QFETCH(double, endX);
        QFETCH(double, endY);
        QFETCH(bool, intersection);
        QFETCH(QString, angleUnit);
        AlignmentImport f;
        QVERIFY(f.parsed);
        // Has to be set before the conversion, which reads the directions in this unit. An empty
        // text keeps the default of degrees.
        if (!angleUnit.isEmpty())
            f.bench.factory.planeAngleUnit = basic::UnitCatalog::findUnit(angleUnit);
        AlignmentSegment record;
        QVERIFY(f.data.convertHorizontalSegment(f.data.getEntity(id), record));
        QCOMPARE(record.type, type);
        QCOMPARE(record.samplePoints.size(), points);
        QCOMPARE(round3(record.endPoint.x), endX);
        QCOMPARE(round3(record.endPoint.y), endY);
        QCOMPARE(record.samplePoints.last(), record.endPoint);
        QCOMPARE(record.hasIntersectionPoint, intersection);
        // The polyline follows the whole segment, evenly spaced.
        double drawn = 0.0;
        // A chord is a little shorter than the arc it spans, hence the tolerance of 0.5 %. At 500
        // m and radius 100 a piece is 13.889 m and its chord 13.878 m. Going the short way round
        // instead would cover only some 128 m, with chords of about 3.6 m, and fail, although the
        // end point would be the same.
        for (int k = 1; k < points; ++k) {
            const double chord = (record.samplePoints.at(k) - record.samplePoints.at(k - 1)).length();
            QVERIFY(std::abs(chord - record.length / (points - 1)) < 0.005 * chord);
            drawn += chord;
        }
        QVERIFY(std::abs(drawn - record.length) < 0.005 * record.length);
    }

    void clothoidRadiusFollowsItsConstant()
    {
        AlignmentImport f;
        AlignmentSegment record;
        f.data.convertHorizontalSegment(f.data.getEntity(9), record);
        // A = 109.5445 over 60 m: radius A^2 / L = 200 at the start, straight at the end.
        QCOMPARE(round3(record.radius), 200.0);
        // A straight end is held as an infinite radius, not as zero.
        QVERIFY(std::isinf(record.endRadius));
        QCOMPARE(record.startOrientation, 1);
    }

    void verticalProfilePoints_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("convex");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("extremeX");
        QTest::addColumn<double>("extremeY");
        // A crest rising at 2 % over 200 m of radius 5000: its top 100 m along, 1 m up.
        QTest::newRow("crest") << int(VerticalSegment::CircularArc) << true << 10 << 100.0 << 51.0;
        // Radius and parabola constant are both 5000 below, so the two kinds of crest have the
        // same top: 0.02 * 5000 = 100 m along and 50 + 2 - 1 = 51 m high.
        QTest::newRow("parabolic crest")
            << int(VerticalSegment::ParabolicArc) << true << 10 << 100.0 << 51.0;
        // Curves that reach their highest or lowest point within the length give 10 points, this
        // one 9. Its gradient is already positive at the start, so it only climbs and its lowest
        // point is the start itself.
        QTest::newRow("sag passes no low point when rising")
            << int(VerticalSegment::CircularArc) << false << 9 << 0.0 << 50.0;
        QTest::newRow("line") << int(VerticalSegment::Line) << false << 2 << 0.0 << 50.0;
        QTest::newRow("no kind") << int(VerticalSegment::None) << false << 0 << 0.0 << 0.0;
    }
    void verticalProfilePoints()
    {
        QFETCH(int, kind);
        QFETCH(bool, convex);
        QFETCH(int, count);
        QFETCH(double, extremeX);
        QFETCH(double, extremeY);
        VerticalSegment segment;
        segment.kind = VerticalSegment::Kind(kind);
        segment.horizontalLength = 200.0;
        segment.startHeight = 50.0;
        segment.startGradient = 0.02;
        segment.radius = 5000.0;
        segment.parabolaConstant = 5000.0;
        segment.isConvex = convex;
        QList<geometry2D::Point> points;
        DataIFC::getVerticalProfilePoints(segment, points);
        QCOMPARE(points.size(), count);
        // The kind None leaves the list empty, and last() or first() must not be called on an
        // empty list.
        if (count == 0)
            return;
        QCOMPARE(points.last().x, 200.0);
        const auto top = std::max_element(points.begin(), points.end(),
            [](const geometry2D::Point& a, const geometry2D::Point& b) { return a.y < b.y; });
        if (convex) {
            // On the circle the top lies at 5000 sin(atan 0.02) = 99.98 m, on the parabola at 100
            // m. One decimal for the distance and two for the height let both kinds share a row.
            QCOMPARE(std::round(top->x * 10) / 10, extremeX);
            QCOMPARE(std::round(top->y * 100) / 100, extremeY);
        } else {
            // A rising sag or line is highest at its far end, so the start height is compared
            // instead and extremeX plays no part.
            QCOMPARE(std::round(points.first().y * 1e6) / 1e6, extremeY);
        }
    }

    void sagPassesItsLowestPoint()
    {
        VerticalSegment segment;
        segment.kind = VerticalSegment::CircularArc;
        segment.horizontalLength = 200.0;
        segment.startHeight = 50.0;
        // Falling at 2 % with radius 5000, the curve levels out after 100 m and 1 m lower, at 49.
        // The lowest point has to be among the points, or the drawn profile would cut the sag
        // short.
        segment.startGradient = -0.02;
        segment.radius = 5000.0;
        segment.isConvex = false;
        QList<geometry2D::Point> points;
        DataIFC::getVerticalProfilePoints(segment, points);
        QCOMPARE(points.size(), 10);
        int lowest = 0;
        for (int i = 1; i < points.size(); ++i) {
            if (points.at(i).y < points.at(lowest).y)
                lowest = i;
        }
        QCOMPARE(std::round(points.at(lowest).x * 10) / 10, 100.0);
        QCOMPARE(std::round(points.at(lowest).y * 100) / 100, 49.0);
    }

    void alignmentWithProfile()
    {
        AlignmentImport f;
        QVERIFY(f.parsed);
        f.data.createAlignments();
        Workbench& w = f.bench;
        auto* alignment = dynamic_cast<ObjectAlignment*>(w.object("AL"));
        QVERIFY(alignment);
        QCOMPARE(alignment->getSegments().size(), 3);
        QCOMPARE(w.value("AL", "Alignment:StationStart").toDouble(), 1000.0);
        QCOMPARE(w.value("AL", "Alignment:Length").toDouble(), 210.0);
        QCOMPARE(w.text("AL", "Alignment:Type"), QString("Alignment"));

        const QStringList names {"Line", "Curve", "Spiral"};
        // Start 1000 plus the lengths 100, 50 and 60. Three segments have four station points, so
        // the last point has no part to go with it and the loop skips that check.
        const QList<double> stations {1000, 1100, 1150, 1210};
        for (int i = 1; i <= 4; ++i) {
            const QString point = QString("AL:P%1").arg(i);
            QVERIFY2(dynamic_cast<domainGeometry3D::ObjectPoint*>(w.object(point)), qPrintable(point));
            QCOMPARE(w.value(point, "Alignment:Station").toDouble(), stations.at(i - 1));
            if (i == 4)
                continue;
            auto* part = dynamic_cast<ObjectAlignment*>(w.object(QString("AL:L%1").arg(i)));
            QVERIFY(part);
            QCOMPARE(part->getName(), names.at(i - 1));
            QCOMPARE(part->getParent(), alignment);
            QCOMPARE(part->getStationStart(), stations.at(i - 1));
        }
        // The clothoid starts where the arc ends.
        const Point* arcEnd = dynamic_cast<domainGeometry3D::ObjectPoint*>(w.object("AL:P3"))->getPoint();
        // The loop has already verified that AL:P3 is a point, so the cast can be dereferenced.
        // The arc ends at x = 100 + 200 sin(50 / 200) = 149.481.
        QCOMPARE(round3(arcEnd->x), 149.481);
        QCOMPARE(w.text("AL:L2", "Alignment:Rotation"), QString("true"));

        auto* gradient = dynamic_cast<ObjectAlignment*>(w.object("AL:G"));
        QVERIFY(gradient);
        // The gradient sits beside the alignment in the container, while the parts AL:L1 to AL:L3
        // are children of the alignment.
        QCOMPARE(gradient->getParent(), w.container);
        // The profile has two vertical segments, but the gradient is cut where the horizontal
        // segments meet, which gives three pieces.
        QCOMPARE(gradient->getSegments().size(), 3);
        QCOMPARE(w.value("AL:G", "Alignment:StationStart").toDouble(), 1000.0);
        QCOMPARE(round3(w.value("AL:G", "Alignment:Length").toDouble()), 210.0);
        QCOMPARE(gradient->getName(), QString("Gradient of Axis 1"));
        // The profile's heights: 50 at the start, 51 where the line meets the crest.
        QCOMPARE(gradient->getVertex(int(gradient->getPolyline().first()))->z, 50.0);
        auto* joint = dynamic_cast<domainGeometry3D::ObjectPoint*>(w.object("AL:G:P1"));
        QVERIFY(joint);
        // The line climbs 100 m at 1 % from 50, which gives 51 at station 1100.
        QCOMPARE(round3(joint->getPoint()->z), 51.0);
        QCOMPARE(w.value("AL:G:P1", "Alignment:Station").toDouble(), 1100.0);
        // The gradient's points are numbered from P0, the alignment's from P1.
        QVERIFY(w.object("AL:G:P0") && w.object("AL:G:P3") && w.object("AL:G:L2"));
        QCOMPARE(joint->getMaterial(), w.factory.getDefaultGradientMaterial());

        QCOMPARE(f.progress.messages.first(), QString("Creating 3 Alignments ..."));
        // The leading number counts the alignments from 1; the number after it is the entity's
        // own.
        QCOMPARE(f.progress.statuses.first(), QString("1: #15 IfcAlignment('Axis 1') processed."));
        QCOMPARE(f.progress.messages.last(), QString("... done."));
    }

    void gradientStartsWhereTheAlignmentDoes()
    {
        AlignmentImport f;
        f.data.createAlignments();
        // Made for the alignment the hierarchy did not reach, beside it under the model's root.
        const QString gradient = f.data.importedEntities.value(19) + ":G";
        // The level profile of #19 runs from 950 to 1250, the alignment from 1000 to 1210. The
        // overlap sets both the start and the length of 210.
        QCOMPARE(f.bench.value(gradient, "Alignment:StationStart").toDouble(), 1000.0);
        QCOMPARE(round3(f.bench.value(gradient, "Alignment:Length").toDouble()), 210.0);
        QCOMPARE(f.bench.value(gradient + ":P0", "Alignment:Station").toDouble(), 1000.0);
    }

    void millimetreFileGivesMetres()
    {
        AlignmentImport f;
        // Set after parsing but before createAlignments(), where stations, lengths, radii and
        // heights are turned into metres: 1000 becomes 1.0, the radius 200 becomes 0.2 and the
        // height 50 becomes 0.05.
        f.bench.factory.lengthUnit = basic::UnitCatalog::findUnit(QStringLiteral("mm"));
        f.data.createAlignments();
        Workbench& w = f.bench;
        QCOMPARE(round3(w.value("AL", "Alignment:StationStart").toDouble()), 1.0);
        QCOMPARE(round3(w.value("AL", "Alignment:Length").toDouble()), 0.21);
        QCOMPARE(round3(w.value("AL:P4", "Alignment:Station").toDouble()), 1.21);
        QCOMPARE(round3(w.value("AL:L2", "Alignment:Radius").toDouble()), 0.2);
        auto* gradient = dynamic_cast<ObjectAlignment*>(w.object("AL:G"));
        QVERIFY(gradient);
        // The pieces shrink to 0.1, 0.05 and 0.06 m but stay well above the sub-millimetre length
        // at which pieces are dropped.
        QCOMPARE(gradient->getSegments().size(), 3);
        QCOMPARE(round3(gradient->getLength()), 0.21);
        QCOMPARE(round3(gradient->getVertex(int(gradient->getPolyline().first()))->z), 0.05);
    }

    void alignmentWithoutCurveLeavesNoObject()
    {
        AlignmentImport f;
        f.data.createAlignments();
        // #21 had no object from the hierarchy: it was made, found empty and removed again.
        const QString id = f.data.importedEntities.value(21);
        // The table keeps its entry after the object is removed, so finding an identifier there
        // does not prove that the object exists.
        QCOMPARE(id, QString("3vB2YO$MX4xv5uCqZZG05y"));
        QVERIFY(!f.bench.object(id));
        QVERIFY(!f.bench.factory.createdObjects.contains(id));
        // The missing curve is reported once and does not stop the pass: the alignment still gets
        // its status line as the third one.
        QCOMPARE(f.progress.errors, QStringList {"No horizontal segments found!"});
        QCOMPARE(f.progress.statuses.last(), QString("3: #21 IfcAlignment('Not a curve') processed."));
    }
};

VELMAR_TEST(TestIfcAlignmentPass)

#include "tst_ifcalignments.moc"
