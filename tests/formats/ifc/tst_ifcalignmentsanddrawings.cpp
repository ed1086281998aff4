#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <basic/unitcatalog.h>

#include <domainGeometry3D/alignmentsegment.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objecttext.h>

#include <geometry/point2d.h>

#include <model/repository.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <cmath>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::AlignmentSegment;
using domainGeometry3D::ObjectAlignment;
using domainGeometry3D::ObjectText;
using geometry3D::Point;

namespace {

// Horizontal segments from the origin along +x (directions in degrees):
//   #11 an entry clothoid of 50 m turning left into radius 200 (A^2 = 10000);
//   #13 a transition of 60 m from a straight into radius 300 to the left, the straight end
//   flagged clockwise; #15 the reverse, from radius 300 to the left out into a straight
//   flagged clockwise.
// Drawings placed 100 units along x and turned a quarter to the left (#32), with a
// container for each: grid #40 of one U axis running up y, SameSense false; annotation #60
// the text "0123456789" along local +x in a 2000 x 1000 extent, font size 500; annotation
// #61 the same text without a style.
const QByteArray probeFile = R"(
#1=IFCCARTESIANPOINT((0.,0.));
#10=IFCCLOTHOIDALARCSEGMENT2D(#1,0.,50.,.T.,.T.,100.);
#11=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#10);
#12=IFCTRANSITIONCURVESEGMENT2D(#1,0.,60.,$,300.,.F.,.T.,.CLOTHOIDCURVE.);
#13=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#12);
#14=IFCTRANSITIONCURVESEGMENT2D(#1,0.,60.,300.,$,.T.,.F.,.CLOTHOIDCURVE.);
#15=IFCALIGNMENT2DHORIZONTALSEGMENT($,$,$,#14);
#20=IFCCARTESIANPOINT((0.,20000.));
#21=IFCPOLYLINE((#1,#20));
#22=IFCGRIDAXIS('A',#21,.F.);
#30=IFCCARTESIANPOINT((100000.,0.,0.));
#31=IFCDIRECTION((0.,1.,0.));
#33=IFCDIRECTION((0.,0.,1.));
#34=IFCAXIS2PLACEMENT3D(#30,#33,#31);
#32=IFCLOCALPLACEMENT($,#34);
#40=IFCGRID('1bbbbbbbbbbbbbbbbbbbb1',$,'Grid',$,$,#32,$,(#22),(),$,$);
#41=IFCAXIS2PLACEMENT3D(#1,$,$);
#42=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Plan',2,1.E-5,#41,$);
#43=IFCDIRECTION((1.,0.));
#44=IFCCARTESIANPOINT((1000.,2000.));
#45=IFCAXIS2PLACEMENT2D(#44,#43);
#46=IFCPLANAREXTENT(2000.,1000.);
#47=IFCTEXTLITERALWITHEXTENT('0123456789',#45,.LEFT.,#46,'bottom-left');
#48=IFCTEXTSTYLEFONTMODEL('Arial',('Arial'),$,$,$,IFCLENGTHMEASURE(500.));
#49=IFCTEXTSTYLE($,$,$,#48,$);
#50=IFCSTYLEDITEM(#47,(#49),$);
#51=IFCSHAPEREPRESENTATION(#42,'Annotation','Annotation2D',(#47));
#52=IFCPRODUCTDEFINITIONSHAPE($,$,(#51));
#53=IFCTEXTLITERALWITHEXTENT('0123456789',#45,.LEFT.,#46,'bottom-left');
#54=IFCSHAPEREPRESENTATION(#42,'Annotation','Annotation2D',(#53));
#55=IFCPRODUCTDEFINITIONSHAPE($,$,(#54));
#60=IFCANNOTATION('1bbbbbbbbbbbbbbbbbbbb2',$,'Note',$,$,#32,#52);
#61=IFCANNOTATION('1bbbbbbbbbbbbbbbbbbbb3',$,'Plain',$,$,#32,#55);
)";

struct Probe
{
    Probe()
    {
        parsed = testSupport::parseIfcData(data, dir, probeFile);
        factory.initModel(QStringLiteral("test"));
        data.factory = &factory;
        data.setProgress(&progress);
        for (unsigned int id : {40u, 60u, 61u}) {
            const QString name = QString("E%1").arg(id);
            factory.createContainer(nullptr, name, name, true);
            data.importedEntities.insert(id, name);
        }
    }
    ~Probe() { delete factory.model; }

    template <typename T> T* object(const QString& id) const
    {
        return dynamic_cast<T*>(factory.model->getRepository()->getObject(id));
    }

    QTemporaryDir dir;
    Factory factory;
    DataIFC data;
    testSupport::RecordingProgress progress;
    bool parsed = false;
};

double round3(double v)
{
    return std::round(v * 1000.0) / 1000.0 + 0.0;
}

// The angle brought into [0, 2 pi), rounded to 3 decimals.
double turn3(double angle)
{
    const double full = 2.0 * M_PI;
    const double turned = round3(std::fmod(std::fmod(angle, full) + full, full));
    return turned == round3(full) ? 0.0 : turned;
}

} // namespace

// IFC alignments (spiral ends, gradients on curved alignments) and drawings placed with a
// turn, in millimetre files and under the import transformation.
class TestIfcAlignmentsAndDrawings : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // End points against a numerical integration of the curvature.
    void spiralEndPoints_data()
    {
        QTest::addColumn<unsigned int>("id");
        QTest::addColumn<double>("endX");
        QTest::addColumn<double>("endY");
        QTest::newRow("entry clothoid to the left") << 11u << 49.922 << 2.081;
        QTest::newRow("transition out of a straight to the left") << 13u << 59.94 << 1.999;
        QTest::newRow("transition from a left curve into a straight") << 15u << 59.84 << 3.995;
    }
    void spiralEndPoints()
    {
        QFETCH(unsigned int, id);
        QFETCH(double, endX);
        QFETCH(double, endY);
        Probe f;
        QVERIFY(f.parsed);
        AlignmentSegment record;
        QVERIFY(f.data.convertHorizontalSegment(f.data.getEntity(id), record));
        QCOMPARE(record.type, 3);
        QCOMPARE(round3(record.endPoint.x), endX);
        QCOMPARE(round3(record.endPoint.y), endY);
    }

    // A gradient over a line and a left arc of radius 100: its ends lie on the alignment at
    // the profile's ends, raised to the profile's heights, and every vertex between follows
    // the rising profile by its station.
    void gradientFollowsACurvedAlignment()
    {
        Probe f;
        AlignmentSegment straight;
        straight.type = 1;
        straight.length = 100.0;
        straight.endPoint = Point(100, 0, 0);
        straight.samplePoints = {straight.startPoint, straight.endPoint};
        AlignmentSegment arc;
        arc.type = 2;
        arc.length = 50.0;
        arc.radius = arc.endRadius = 100.0;
        arc.startPoint = straight.endPoint;
        arc.centrePoint = Point(100, 100, 0);
        for (int k = 0; k <= 36; ++k) {
            const double phi = 0.5 * k / 36;
            arc.samplePoints.append(Point(100 + 100 * std::sin(phi), 100 - 100 * std::cos(phi), 0));
        }
        arc.endPoint = arc.samplePoints.last();
        model::IContainer* root = f.factory.model->getRoot();
        ObjectAlignment* alignment = f.factory.createAlignment(
            root, "A", "Axis", 2, 1, {straight, arc}, 0.0, nullptr);
        QVERIFY(alignment);
        const QList<geometry2D::Point> profile {geometry2D::Point(50, 5), geometry2D::Point(130, 13)};
        ObjectAlignment* gradient = f.factory.createGradient(root, "G", "", alignment, profile);
        QVERIFY(gradient);
        QCOMPARE(gradient->getSegments().size(), 2);
        QCOMPARE(gradient->getStationStart(), 50.0);
        QCOMPARE(round3(gradient->getLength()), 80.0);

        const QVector<quint32>& polyline = gradient->getPolyline();
        const Point first = *gradient->getVertex(int(polyline.first()));
        const Point last = *gradient->getVertex(int(polyline.last()));
        QCOMPARE(Point(round3(first.x), round3(first.y), round3(first.z)), Point(50, 0, 5));
        const Point onArc = alignment->getPointAtStation(130.0);
        QCOMPARE(round3(last.x), round3(onArc.x));
        QCOMPARE(round3(last.y), round3(onArc.y));
        QCOMPARE(round3(last.z), 13.0);
        for (quint32 index : polyline) {
            const Point* vertex = gradient->getVertex(int(index));
            const double station = gradient->getStationOfVertex(vertex, true);
            QCOMPARE(round3(vertex->z), round3(station / 10.0));
        }
    }

    // Texts and tags of a millimetre file whose drawings are turned a quarter to the left.
    void millimetreDrawingsTurnWithTheirPlacement()
    {
        Probe f;
        QVERIFY(f.parsed);
        f.factory.lengthUnit = basic::UnitCatalog::findUnit(QStringLiteral("mm"));
        f.data.createGrids();
        f.data.createAnnotations();

        auto* tags = f.object<ObjectText>("E40:T");
        QVERIFY(tags);
        QCOMPARE(tags->getItems().size(), 2);
        // The axis runs along -x once placed; SameSense false turns its tags back to +x.
        for (const domainGeometry3D::TextItem& item : tags->getItems()) {
            QCOMPARE(item.height, 0.5);
            QCOMPARE(turn3(item.rz), 0.0);
        }
        const Point* end = tags->getVertex(tags->getItems().at(1).position);
        QCOMPARE(Point(round3(end->x), round3(end->y), round3(end->z)), Point(80, 0, 0));

        auto* note = f.object<ObjectText>("E60:T");
        QVERIFY(note);
        QCOMPARE(note->getItems().size(), 1);
        const domainGeometry3D::TextItem& text = note->getItems().first();
        // 2 m shared by 10 characters is less than the font's 0.5 m.
        QCOMPARE(round3(text.height), 0.2);
        // Along local +x, which the placement turns to +y.
        QCOMPARE(turn3(text.rz), round3(M_PI / 2));
        const Point* at = note->getVertex(text.position);
        QCOMPARE(Point(round3(at->x), round3(at->y), round3(at->z)), Point(98, 1, 0));

        // Without a style the extent alone sets the height.
        auto* plain = f.object<ObjectText>("E61:T");
        QVERIFY(plain);
        QCOMPARE(round3(plain->getItems().first().height), 0.2);
    }

    // The import transformation turns the texts with their positions and scales their height.
    void importTransformationTurnsTexts()
    {
        Probe plain;
        Probe moved;
        QVERIFY(plain.parsed && moved.parsed);
        for (Probe* f : {&plain, &moved}) {
            f->factory.lengthUnit = basic::UnitCatalog::findUnit(QStringLiteral("mm"));
            if (f == &moved) {
                f->factory.options.setRotationAngle(30.0);
                f->factory.options.scale = 2.0;
            }
            f->data.createGrids();
            f->data.createAnnotations();
        }
        const auto polar = [](const ObjectText* text) {
            const Point* at = text->getVertex(text->getItems().first().position);
            return std::atan2(at->y, at->x);
        };
        for (const char* id : {"E40:T", "E60:T"}) {
            const auto* before = plain.object<ObjectText>(id);
            const auto* after = moved.object<ObjectText>(id);
            QVERIFY(before && after);
            const double turn = polar(after) - polar(before);
            QCOMPARE(turn3(after->getItems().first().rz - before->getItems().first().rz),
                turn3(turn));
        }
        QCOMPARE(round3(moved.object<ObjectText>("E60:T")->getItems().first().height), 0.4);
    }
};

VELMAR_TEST(TestIfcAlignmentsAndDrawings)

#include "tst_ifcalignmentsanddrawings.moc"
