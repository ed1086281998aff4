/*
 * Writes small IFC models as text, parses them and runs the reader's faceted geometry pass on
 * them. Pass holds the reader, factory and recorded progress together and creates the surfaces
 * that earlier import steps would have left behind; each test sets its options or extra objects on
 * it, calls createFacetedGeometry and then looks objects up by their global identifier. The checks
 * cover vertices, triangles, materials, the splitting of a product into parts, messages,
 * cancellation and the geometry shared for drawing. Expected numbers follow from the fixture
 * texts, so a change to an instance there usually changes a test as well.
 */
#include "ifcprobefile.h"

#include <datamodelIFC/dataifc.h>
#include <datamodelIFC/factory.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <ifcparse/entity.h>
#include <ifcparse/ifc4x1types.h>

#include <model/repository.h>

#include <xqtglData/renderobjects.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>

using datamodelIFC::DataIFC;
using datamodelIFC::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;
using geometry3D::Point;

// The parts test has a data column of this type, and Qt Test needs a metatype to store and fetch
// it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(geometry3D::Point)

namespace {

// The faces of the unit cube: points #101..#108, faces #112.. (every third number), the closed
// shell #130 and its unstyled brep #131.
QByteArray unitCube()
{
    QByteArray text;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i are the x, y and z coordinates: i = 5 is binary 101 and gives
        // #106 at (1, 0, 1).
        text += "#" + QByteArray::number(101 + i) + "=IFCCARTESIANPOINT(("
            + QByteArray::number(i & 1) + ".," + QByteArray::number((i >> 1) & 1) + ".,"
            + QByteArray::number((i >> 2) & 1) + ".));\n";
    }
    // Each row lists four point indices, counterclockwise when seen from outside the cube. The
    // first row runs (0,0,0), (0,1,0), (1,1,0), (1,0,0), so its normal points to negative z.
    // Reordering a row would turn that face inwards.
    static const int faces[6][4]
        = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    QByteArray list;
    for (int f = 0; f < 6; ++f) {
        // Three numbers are used per face, for the loop, its bound and the face itself: f = 0
        // takes #110 to #112 and f = 5 takes #125 to #127, which ends below the shell #130. The
        // other fixtures refer to these numbers directly.
        const int loop = 110 + 3 * f;
        text += "#" + QByteArray::number(loop) + "=IFCPOLYLOOP((";
        for (int k = 0; k < 4; ++k)
            text += QByteArray(k ? "," : "") + "#" + QByteArray::number(101 + faces[f][k]);
        text += "));\n#" + QByteArray::number(loop + 1) + "=IFCFACEOUTERBOUND(#"
            + QByteArray::number(loop) + ",.T.);\n#" + QByteArray::number(loop + 2) + "=IFCFACE((#"
            + QByteArray::number(loop + 1) + "));\n";
        // Collects the face references for the shell, with a comma before every one but the first.
        list += QByteArray(f ? "," : "") + "#" + QByteArray::number(loop + 2);
    }
    return text + "#130=IFCCLOSEDSHELL((" + list + "));\n#131=IFCFACETEDBREP(#130);\n";
}

// Shared items: #73 a red and #78 a blue surface style; #8 a placement at (10, 0, 0); the
// cube #131 unstyled and #132 styled red; #141 a triangle over x 5..6 unstyled; #142 a face set
// that cannot be read.
//
// Products (each with its representation just before it):
//   #200 reinforcing bar: an unstyled swept disk of radius 10 from (0,0,0) to (1000,0,0)
//   #210 proxy "Cube" at #8: the unstyled cube
//   #220 wall "Wall": the red cube and the unstyled triangle
//   #230 proxy "Mapped": a blue mapped item whose map (origin at (100,0,0)) holds a red and
//        an unstyled triangle, its target moving by (0,0,50)
//   #250 proxy "Shells": a model of a red closed shell and an unstyled open shell
//   #260 proxy "Hollow": a surface model whose shell is neither closed nor open
//   #270 proxy "Broken": the unreadable face set and the unstyled cube
//   #275 proxy "Extruded": only an extrusion
//   #290 wall "Empty parts": a red brep of a two-point face and a face set of a bad index
//   not in the entity map: #280 proxy '  ' with the cube, #281 opening, #282 proxy without
//   representation, #283 annotation with the cube
QByteArray passFixture()
{
    // Instance numbers must stay unique across this text and the cube's #101 to #131. Three
    // entries are unreadable on purpose: #142 names the point #1 where a point list belongs, #291
    // is a loop of two points, and #297 uses index 7 in a list of three points. The short global
    // identifiers are the keys the tests look objects up by, and the two blanks as the name of
    // #280 are what its name test depends on.
    return unitCube()
        + "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n"
          "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
          "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
          "#6=IFCCARTESIANPOINT((10.,0.,0.));\n#7=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
          "#8=IFCLOCALPLACEMENT($,#7);\n"
          "#71=IFCCOLOURRGB($,1.,0.,0.);\n#72=IFCSURFACESTYLESHADING(#71,0.);\n"
          "#73=IFCSURFACESTYLE('red',.BOTH.,(#72));\n"
          "#76=IFCCOLOURRGB($,0.,0.,1.);\n#77=IFCSURFACESTYLESHADING(#76,0.);\n"
          "#78=IFCSURFACESTYLE('blue',.BOTH.,(#77));\n"
          "#132=IFCFACETEDBREP(#130);\n#133=IFCSTYLEDITEM(#132,(#73),$);\n"
          "#140=IFCCARTESIANPOINTLIST3D(((5.,0.,0.),(6.,0.,0.),(5.,1.,0.)));\n"
          "#141=IFCTRIANGULATEDFACESET(#140,$,$,((1,2,3)),$);\n"
          "#142=IFCTRIANGULATEDFACESET(#1,$,$,((1,2,3)),$);\n"
          "#202=IFCCARTESIANPOINT((1000.,0.,0.));\n#201=IFCPOLYLINE((#1,#202));\n"
          "#203=IFCSWEPTDISKSOLID(#201,10.,$,$,$);\n"
          "#204=IFCSHAPEREPRESENTATION(#5,'Body','AdvancedSweptSolid',(#203));\n"
          "#205=IFCPRODUCTDEFINITIONSHAPE($,$,(#204));\n"
          "#200=IFCREINFORCINGBAR('0bar',$,'Bar',$,$,$,#205,$,$,$,$,$,$,$);\n"
          "#211=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#131));\n"
          "#212=IFCPRODUCTDEFINITIONSHAPE($,$,(#211));\n"
          "#210=IFCBUILDINGELEMENTPROXY('0cube',$,'Cube',$,$,#8,#212,$,$);\n"
          "#221=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#132,#141));\n"
          "#222=IFCPRODUCTDEFINITIONSHAPE($,$,(#221));\n"
          "#220=IFCWALL('0wall',$,'Wall',$,$,$,#222,$,$);\n"
          "#231=IFCSTYLEDITEM(#232,(#73),$);\n"
          "#232=IFCTRIANGULATEDFACESET(#140,$,$,((1,2,3)),$);\n"
          "#233=IFCTRIANGULATEDFACESET(#140,$,$,((1,3,2)),$);\n"
          "#234=IFCSHAPEREPRESENTATION(#5,'Body','Tessellation',(#232,#233));\n"
          "#235=IFCCARTESIANPOINT((100.,0.,0.));\n#236=IFCAXIS2PLACEMENT3D(#235,$,$);\n"
          "#237=IFCREPRESENTATIONMAP(#236,#234);\n#238=IFCCARTESIANPOINT((0.,0.,50.));\n"
          "#239=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#238,$,$);\n"
          "#240=IFCMAPPEDITEM(#237,#239);\n#241=IFCSTYLEDITEM(#240,(#78),$);\n"
          "#242=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(#240));\n"
          "#243=IFCPRODUCTDEFINITIONSHAPE($,$,(#242));\n"
          "#230=IFCBUILDINGELEMENTPROXY('0mapped',$,'Mapped',$,$,$,#243,$,$);\n"
          "#251=IFCCLOSEDSHELL((#112,#115));\n#252=IFCSTYLEDITEM(#251,(#73),$);\n"
          "#253=IFCOPENSHELL((#118));\n#254=IFCSHELLBASEDSURFACEMODEL((#251,#253));\n"
          "#255=IFCSHAPEREPRESENTATION(#5,'Body','SurfaceModel',(#254));\n"
          "#256=IFCPRODUCTDEFINITIONSHAPE($,$,(#255));\n"
          "#250=IFCBUILDINGELEMENTPROXY('0shells',$,'Shells',$,$,$,#256,$,$);\n"
          "#261=IFCCONNECTEDFACESET((#112));\n#262=IFCSHELLBASEDSURFACEMODEL((#261));\n"
          "#263=IFCSHAPEREPRESENTATION(#5,'Body','SurfaceModel',(#262));\n"
          "#264=IFCPRODUCTDEFINITIONSHAPE($,$,(#263));\n"
          "#260=IFCBUILDINGELEMENTPROXY('0hollow',$,'Hollow',$,$,$,#264,$,$);\n"
          "#271=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#142,#131));\n"
          "#272=IFCPRODUCTDEFINITIONSHAPE($,$,(#271));\n"
          "#270=IFCBUILDINGELEMENTPROXY('0broken',$,'Broken',$,$,$,#272,$,$);\n"
          "#276=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1.,1.);\n"
          "#277=IFCEXTRUDEDAREASOLID(#276,$,#2,1.);\n"
          "#278=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#277));\n"
          "#279=IFCPRODUCTDEFINITIONSHAPE($,$,(#278));\n"
          "#275=IFCBUILDINGELEMENTPROXY('0extruded',$,'Extruded',$,$,$,#279,$,$);\n"
          "#280=IFCBUILDINGELEMENTPROXY('0unnamed',$,'  ',$,$,$,#212,$,$);\n"
          "#281=IFCOPENINGELEMENT('0opening',$,'Hole',$,$,$,#212,$,$);\n"
          "#282=IFCBUILDINGELEMENTPROXY('0generic',$,'Generic',$,$,$,$,$,$);\n"
          "#283=IFCANNOTATION('0note',$,'Note',$,$,$,#212);\n"
          "#291=IFCPOLYLOOP((#101,#102));\n#292=IFCFACEOUTERBOUND(#291,.T.);\n"
          "#293=IFCFACE((#292));\n#294=IFCCLOSEDSHELL((#293));\n#295=IFCFACETEDBREP(#294);\n"
          "#296=IFCSTYLEDITEM(#295,(#73),$);\n"
          "#297=IFCTRIANGULATEDFACESET(#140,$,$,((1,2,7)),$);\n"
          "#298=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#295,#297));\n"
          "#299=IFCPRODUCTDEFINITIONSHAPE($,$,(#298));\n"
          "#290=IFCWALL('0empty',$,'Empty parts',$,$,$,#299,$,$);\n";
}

// The parsed fixture with surfaces, made through the factory in a storey under the project
// container, for the products the earlier import steps would have handed on.
struct Pass
{
    // The default list leaves out #280 to #283, so the pass itself has to find those products. A
    // QVERIFY in here would return from the constructor and not from the test, so the result of
    // parsing is kept in ok and each test checks it first.
    explicit Pass(const QByteArray& text = passFixture(),
        const QList<unsigned int>& products = {200, 210, 220, 230, 250, 260, 270, 275, 290})
    {
        ok = testSupport::parseIfcData(reader, dir, text);
        // The reader works on the factory and progress of this same object and holds pointers to
        // them, so both have to be set before the pass runs.
        reader.factory = &factory;
        reader.setProgress(&progress);
        // The model has to exist before the containers and surfaces below are created in it.
        factory.initModel(QStringLiteral("pass"));
        factory.projectContainer = factory.createContainer(
            nullptr, QStringLiteral("0project"), QStringLiteral("P"), false);
        storey = factory.createContainer(
            factory.projectContainer, QStringLiteral("0storey"), QStringLiteral("Storey"), false);
        for (const unsigned int number : products)
            addSurface(number);
    }
    // The model is deleted here, while the factory that points to it still exists, because members
    // are destroyed after the destructor body.
    ~Pass() { delete factory.model; }

    // Creates an empty surface in the storey under the product's global identifier and name, then
    // records it in the entity map. Both steps are needed: the surface is what the pass fills with
    // triangles, and the map entry tells that the product already has its object.
    Surface* addSurface(unsigned int number)
    {
        const IfcParse::IfcEntity* product = reader.getEntity(number);
        const QString id = reader.getGlobalId(product);
        Surface* surface = factory.createSurface(
            storey, id, QString::fromStdString(product->getString("Name")), false);
        reader.importedEntities.insert(number, id);
        return surface;
    }

    model::Element* object(const QString& id) const
    {
        return factory.model->getRepository()->getObject(id);
    }
    // The result is null when the identifier is unknown and also when another kind of object holds
    // it, so callers check it before use.
    Surface* surface(const QString& id) const { return dynamic_cast<Surface*>(object(id)); }

    // Members are destroyed in reverse order, so the reader goes before the factory and progress
    // it points to, and the directory goes last.
    QTemporaryDir dir;
    testSupport::RecordingProgress progress;
    Factory factory;
    DataIFC reader;
    GeometricContainer* storey = nullptr;
    bool ok = false;
};

// The unit cube #131 in one representation map #301 (origin at the world origin), placed by
// four mapped items:
//   #407 "Moved": moved by (20, 0, 0)
//   #415 "Turned": x turned onto y, scaled 2, 2 and 3, in the product placement (10, 0, 0)
//   #425 "Mirrored": x mirrored, moved by (0, 5, 0); #435 "Mirrored again" the same by (0, 10, 0)
// and #445 "With more": the mapped item and the triangle #141 beside it.
QByteArray mappedFixture()
{
    // The operators decide the expected boxes. In #311 the second scale is omitted and takes the
    // value of the first, which gives 2, 2 and 3. In #322 and #332 the first axis is (-1, 0, 0)
    // while the second stays (0, 1, 0) and the third is left out, which makes the placement a
    // mirroring one.
    QByteArray text = unitCube()
        + "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
          "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
          "#6=IFCCARTESIANPOINT((10.,0.,0.));\n#7=IFCAXIS2PLACEMENT3D(#6,$,$);\n"
          "#8=IFCLOCALPLACEMENT($,#7);\n"
          "#140=IFCCARTESIANPOINTLIST3D(((5.,0.,0.),(6.,0.,0.),(5.,1.,0.)));\n"
          "#141=IFCTRIANGULATEDFACESET(#140,$,$,((1,2,3)),$);\n"
          "#300=IFCSHAPEREPRESENTATION(#5,'Body','Brep',(#131));\n"
          "#301=IFCREPRESENTATIONMAP(#4,#300);\n"
          "#302=IFCCARTESIANPOINT((20.,0.,0.));\n"
          "#303=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#302,$,$);\n"
          "#310=IFCDIRECTION((0.,1.,0.));\n"
          "#311=IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM(#310,$,#1,2.,$,$,3.);\n"
          "#320=IFCDIRECTION((-1.,0.,0.));\n#321=IFCCARTESIANPOINT((0.,5.,0.));\n"
          "#322=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#320,#310,#321,$,$);\n"
          "#331=IFCCARTESIANPOINT((0.,10.,0.));\n"
          "#332=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#320,#310,#331,$,$);\n";
    // Appends one product whose helper instances are numbered backwards from its own: for 407 the
    // mapped item is #403, the representation #404, the product shape #405 and the proxy #407.
    // Product numbers therefore need a distance of at least five. The global identifier is the
    // number with a zero in front, as in "0407".
    const auto product
        = [&](int number, int target, const char* name, const char* placement, const char* more) {
              const QByteArray n = QByteArray::number(number);
              const auto at = [&](int offset) { return "#" + QByteArray::number(number + offset); };
              text += at(-4) + "=IFCMAPPEDITEM(#301,#" + QByteArray::number(target) + ");\n"
                  + at(-3) + "=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(" + at(-4)
                  + more + "));\n" + at(-2) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + at(-3) + "));\n"
                  + at(0) + "=IFCBUILDINGELEMENTPROXY('0" + n + "',$,'" + name + "',$,$,"
                  + placement + "," + at(-2) + ",$,$);\n";
          };
    product(407, 303, "Moved", "$", "");
    product(415, 311, "Turned", "#8", "");
    product(425, 322, "Mirrored", "$", "");
    product(435, 332, "Mirrored again", "$", "");
    // The text passed as more lands inside the item list, so it begins with a comma: the list
    // becomes (#441,#141).
    product(445, 303, "With more", "$", ",#141");
    return text;
}

// Starts inverted, with the minimum above the maximum, so the first vertex sets both corners. A
// surface without vertices leaves it inverted, and such a box matches none of the expected ones.
struct Box
{
    Point min {1e300, 1e300, 1e300};
    Point max {-1e300, -1e300, -1e300};
};

// Takes the box from the surface's own vertices, which already include placement, unit and offset.
// The surface must not be null.
Box boxOf(const Surface* surface)
{
    Box box;
    for (int i = 0; i < surface->getVertexCount(); ++i) {
        const Point& p = *surface->getVertex(i);
        box.min
            = Point(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
        box.max
            = Point(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
    }
    return box;
}

// Compares by distance and not by coordinate, which allows for rounding in the unit and placement
// arithmetic.
bool near(const Point& a, const Point& b)
{
    return a.distance(b) < 1e-9;
}

// Gives an empty string for a null surface or one without a material, so a comparison fails with a
// readable text instead of a crash.
QString materialName(const Surface* surface)
{
    return surface && surface->getMaterial() ? surface->getMaterial()->getName() : QString();
}

} // namespace

// The pass that gives the remaining products their objects and tessellates the products the
// geometry kernel left empty.
class TestIfcFacetedGeometry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, and not just once per test function.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void reinforcingBars_data();
    void reinforcingBars();
    void placementUnitsAndTransformation();
    void severalMaterialsMakeParts_data();
    void severalMaterialsMakeParts();
    void takenPartIdentifiers();
    void openingsStayWhenNoPartIsMade();
    void failuresAndEmptyProducts();
    void unreferencedProducts();
    void materialOfItem_data();
    void materialOfItem();
    void cancellation();
    void mappedItemsShareTheirRenderGeometry();
};

void TestIfcFacetedGeometry::reinforcingBars_data()
{
    QTest::addColumn<bool>("square");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("triangles");
    // The numbers are those of a closed prism. Round has eight corners at each end, so 16
    // vertices, 16 side triangles and 6 for each end cap, 28 in all. Square has four at each end:
    // 8 side triangles and 2 for each cap make 12.
    QTest::newRow("round") << false << 16 << 28;
    QTest::newRow("square") << true << 8 << 12;
}

void TestIfcFacetedGeometry::reinforcingBars()
{
    QFETCH(bool, square);
    QFETCH(int, vertices);
    QFETCH(int, triangles);
    Pass pass;
    QVERIFY(pass.ok);
    // The option is read during the pass, so it has to be set before the call below.
    pass.factory.options.ifcSimpleRebar = square;
    QVERIFY(pass.reader.createFacetedGeometry());
    const Surface* bar = pass.surface(QStringLiteral("0bar"));
    QVERIFY(bar);
    QCOMPARE(bar->getVertexCount(), vertices);
    QCOMPARE(bar->getTriangleCount(), triangles);
    // The bar's swept disk has no style in the fixture, so the default material is expected.
    QCOMPARE(materialName(bar), QStringLiteral("ifc-default-mat"));
    QVERIFY(pass.progress.statuses.contains(
        QStringLiteral("Processing #200 IfcReinforcingBar('Bar') ...")));
}

void TestIfcFacetedGeometry::placementUnitsAndTransformation()
{
    Pass pass;
    QVERIFY(pass.ok);
    pass.factory.lengthUnit = QStringLiteral("mm");
    // The offset is given in metres and not in the file's unit: it is subtracted as it stands,
    // after the millimetres have been converted.
    pass.factory.options.offset = Point(0, 0, 1);
    QVERIFY(pass.reader.createFacetedGeometry());
    const Surface* cube = pass.surface(QStringLiteral("0cube"));
    QVERIFY(cube);
    // Equal corners of the six faces are merged.
    QCOMPARE(cube->getVertexCount(), 8);
    // Six square faces of two triangles each.
    QCOMPARE(cube->getTriangleCount(), 12);
    // File point, placement (10, 0, 0), millimetres to metres, then minus the offset.
    const Box box = boxOf(cube);
    QVERIFY(near(box.min, Point(0.010, 0, -1)));
    // The far corner (1, 1, 1) becomes (11, 1, 1) in millimetres, then (0.011, 0.001, 0.001) in
    // metres, and taking 1 from z leaves -0.999.
    QVERIFY(near(box.max, Point(0.011, 0.001, -0.999)));
}

void TestIfcFacetedGeometry::severalMaterialsMakeParts_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("materials"); // of the parts ":1", ":2"
    QTest::addColumn<QList<int>>("triangles");
    QTest::addColumn<Point>("minimum"); // of the second part's vertices
    // The brep is the whole cube with 12 triangles and the face set is a single triangle, whose
    // lowest corner is (5, 0, 0).
    QTest::newRow("styled brep and unstyled face set")
        << "0wall" << QStringList {"red", "ifc-default-mat"} << QList<int> {12, 1}
        << Point(5, 0, 0);
    // The unstyled inner item takes the mapped item's blue, even after the red one; the map's
    // origin places it, then the target moves it.
    QTest::newRow("mapped item") << "0mapped" << QStringList {"red", "blue"} << QList<int> {1, 1}
                                 << Point(105, 0, 50);
    // The closed shell holds two of the cube's square faces, so 4 triangles, and the open shell
    // holds one, so 2. Its face lies in the plane y = 0 and touches the origin.
    QTest::newRow("shells") << "0shells" << QStringList {"red", "ifc-default-mat"}
                            << QList<int> {4, 2} << Point(0, 0, 0);
}

void TestIfcFacetedGeometry::severalMaterialsMakeParts()
{
    QFETCH(QString, id);
    QFETCH(QStringList, materials);
    QFETCH(QList<int>, triangles);
    QFETCH(Point, minimum);
    Pass pass;
    QVERIFY(pass.ok);
    // An opening of the former surface moves to the part that sorts first.
    Surface* opening = pass.factory.createSurface(
        pass.surface(id), QStringLiteral("0hole"), QStringLiteral("Hole"), true);
    QVERIFY(pass.reader.createFacetedGeometry());

    // The product keeps its identifier, but a composite container with one surface per material
    // now stands under it.
    auto* container = dynamic_cast<GeometricContainer*>(pass.object(id));
    QVERIFY(container);
    QVERIFY(container->isComposite());
    // QCOMPARE wants both sides to have the same type, hence the cast to the interface that
    // getParent returns.
    QCOMPARE(container->getParent(), static_cast<model::IContainer*>(pass.storey));
    QCOMPARE(container->childCount(), 2);
    const QString name = container->getName();
    for (int i = 0; i < 2; ++i) {
        auto* part = dynamic_cast<Surface*>(container->childAt(i));
        QVERIFY(part);
        // Parts count from 1 while the children count from 0. The same suffix is added to the
        // identifier and to the name.
        QCOMPARE(part->getID(), QStringLiteral("%1:%2").arg(id).arg(i + 1));
        QCOMPARE(part->getName(), QStringLiteral("%1:%2").arg(name).arg(i + 1));
        QCOMPARE(materialName(part), materials.at(i));
        QCOMPARE(part->getTriangleCount(), triangles.at(i));
        // Parts are also entered among the created objects, the table that the test of taken
        // identifiers fills in advance.
        QCOMPARE(
            pass.factory.createdObjects.value(part->getID()), static_cast<model::IObject*>(part));
    }
    auto* first = dynamic_cast<Surface*>(container->childAt(0));
    QCOMPARE(opening->getParent(), static_cast<model::IContainer*>(first));
    QVERIFY(opening->isOpening());
    QVERIFY(near(boxOf(dynamic_cast<Surface*>(container->childAt(1))).min, minimum));
}

void TestIfcFacetedGeometry::takenPartIdentifiers()
{
    Pass pass;
    QVERIFY(pass.ok);
    // Null is enough as a value, since a key in the table already makes the identifier taken. With
    // "0wall:1" and "0wall:1:2" occupied, the first part has to move on to "0wall:1:3".
    pass.factory.createdObjects.insert(QStringLiteral("0wall:1"), nullptr);
    pass.factory.createdObjects.insert(QStringLiteral("0wall:1:2"), nullptr);
    QVERIFY(pass.reader.createFacetedGeometry());
    QVERIFY(pass.surface(QStringLiteral("0wall:1:3")));
    // The second part is not affected: its identifier is free, so it gets no further suffix.
    QVERIFY(pass.surface(QStringLiteral("0wall:2")));
    // The extra suffix belongs to the identifier alone, and the part's name stays "Wall:1".
    QCOMPARE(pass.surface(QStringLiteral("0wall:1:3"))->getName(), QStringLiteral("Wall:1"));
}

void TestIfcFacetedGeometry::openingsStayWhenNoPartIsMade()
{
    Pass pass;
    QVERIFY(pass.ok);
    // Both items of this product fail to give triangles, the brep for its two-point face and the
    // face set for its index 7, so there is no part that could take the opening.
    Surface* opening = pass.factory.createSurface(pass.surface(QStringLiteral("0empty")),
        QStringLiteral("0hole"), QStringLiteral("Hole"), true);
    QVERIFY(pass.reader.createFacetedGeometry());
    // The product still turns into a container, and the opening has to hang below that container
    // instead of being lost with the former surface.
    auto* container = dynamic_cast<GeometricContainer*>(pass.object(QStringLiteral("0empty")));
    QVERIFY(container);
    QCOMPARE(opening->getParent(), static_cast<model::IContainer*>(container));
    QCOMPARE(pass.object(QStringLiteral("0hole")), static_cast<model::Element*>(opening));
}

void TestIfcFacetedGeometry::failuresAndEmptyProducts()
{
    Pass pass;
    QVERIFY(pass.ok);
    // The pass returns true although an item fails and a product stays empty; these are reported
    // as messages, not as a failed run.
    QVERIFY(pass.reader.createFacetedGeometry());
    // The item that throws is reported; the product's other item still counts.
    QVERIFY(pass.progress.errors.contains(QStringLiteral(
        "Failed to get geometric data from #270 IfcBuildingElementProxy, item 142.")));
    // The 12 triangles come from the cube #131, which follows the unreadable #142 in the same
    // representation.
    QCOMPARE(pass.surface(QStringLiteral("0broken"))->getTriangleCount(), 12);
    QVERIFY(pass.progress.messages.contains(QStringLiteral(
        "WARNING: No geometric data for entity #260 IfcBuildingElementProxy('Hollow')")));
    // A shell that is neither closed nor open gives no triangles and leads to the warning above,
    // but the surface itself stays in the model.
    QCOMPARE(pass.surface(QStringLiteral("0hollow"))->getTriangleCount(), 0);
    // An extrusion is the kernel's: left empty and not counted.
    QCOMPARE(pass.surface(QStringLiteral("0extruded"))->getTriangleCount(), 0);
    // Bar, cube, wall, mapped, shells, hollow, broken, empty parts, and the unnamed proxy and
    // the opening of the first half.
    QVERIFY(pass.progress.messages.contains(QStringLiteral("Creating faceted geometry ...")));
    // Eight of the nine listed products count, since the extrusion is left out, and #280 and #281
    // make ten. The text after the bracket varies between runs, so the comparison stops there.
    QVERIFY(pass.progress.messages.last().startsWith(QStringLiteral("10 objects processed (")));
    // The last status is empty, so no product's text is left standing when the pass is done.
    QCOMPARE(pass.progress.statuses.last(), QString());
    QCOMPARE(pass.progress.fractions.first(), 0.0);
    QCOMPARE(pass.progress.fractions.last(), 1.0);
}

void TestIfcFacetedGeometry::unreferencedProducts()
{
    // Runs with both values of the generic option and a new Pass for each, because a finished pass
    // has already filled the entity map.
    for (const bool generic : {false, true}) {
        Pass pass;
        QVERIFY(pass.ok);
        pass.factory.options.importOpenings = false;
        pass.factory.options.importGenericObjects = generic;
        QVERIFY(pass.reader.createFacetedGeometry());

        const Surface* unnamed = pass.surface(QStringLiteral("0unnamed"));
        QVERIFY(unnamed);
        // A name of blanks counts as missing. The type name without its Ifc prefix takes its
        // place.
        QCOMPARE(unnamed->getName(), QStringLiteral("BuildingElementProxy"));
        auto* holder = dynamic_cast<GeometricContainer*>(unnamed->getParent());
        QVERIFY(holder);
        // A product that no earlier step had placed goes into a container of this name, not into
        // the storey.
        QCOMPARE(holder->getName(), QStringLiteral("Unreferenced Objects"));
        // Such a product is entered in the entity map as well, just as the fixture does for the
        // listed ones.
        QCOMPARE(pass.reader.importedEntities.value(280), QStringLiteral("0unnamed"));
        QCOMPARE(unnamed->getTriangleCount(), 12);
        QVERIFY(!pass.object(QStringLiteral("0opening")));
        // The annotation is left out under both option values, although it refers to the same cube
        // as the proxy.
        QVERIFY(!pass.object(QStringLiteral("0note")));
        QVERIFY(!pass.reader.importedEntities.contains(283));
        // The proxy #282 has no representation, so there is nothing to draw; it gets a generic
        // element when the option is on and no object at all when it is off.
        QCOMPARE(bool(dynamic_cast<domainGeometry3D::GenericElement*>(
                     pass.object(QStringLiteral("0generic")))),
            generic);
        QCOMPARE(pass.reader.importedEntities.contains(282), generic);
    }
    // With the options untouched the opening is imported, in contrast to the passes above that
    // switch openings off.
    Pass pass;
    QVERIFY(pass.ok);
    QVERIFY(pass.reader.createFacetedGeometry());
    const Surface* opening = pass.surface(QStringLiteral("0opening"));
    QVERIFY(opening);
    QVERIFY(opening->isOpening());
    QCOMPARE(materialName(opening), QStringLiteral("ifc-default-mat-opening"));
}

void TestIfcFacetedGeometry::materialOfItem_data()
{
    QTest::addColumn<int>("productType");
    QTest::addColumn<unsigned int>("item");
    QTest::addColumn<QString>("material");
    namespace Type = Ifc4x1::Type;
    // Item 132 is the cube styled red and 131 the unstyled one. Openings and spaces get their own
    // material even when the item has a style, while a site falls back to its material just for an
    // unstyled item. The standard case of an opening keeps the item's red.
    QTest::newRow("opening") << int(Type::IfcOpeningElement) << 132u << "ifc-default-mat-opening";
    QTest::newRow("opening standard case") << int(Type::IfcOpeningStandardCase) << 132u << "red";
    QTest::newRow("space") << int(Type::IfcSpace) << 132u << "ifc-default-mat-space";
    QTest::newRow("site, unstyled") << int(Type::IfcSite) << 131u << "ifc-default-mat-site";
    QTest::newRow("site, styled") << int(Type::IfcSite) << 132u << "red";
    QTest::newRow("wall, unstyled") << int(Type::IfcWall) << 131u << "ifc-default-mat";
}

void TestIfcFacetedGeometry::materialOfItem()
{
    QFETCH(int, productType);
    QFETCH(unsigned int, item);
    QFETCH(QString, material);
    Pass pass;
    QVERIFY(pass.ok);
    // Asks the reader directly, without running the pass. The product type is passed in, so one
    // item can be tried with several types and no product is needed for them.
    const domainGeometry3D::Material* result
        = pass.reader.getMaterialOfItem(pass.reader.getEntity(item), productType);
    QVERIFY(result);
    QCOMPARE(result->getName(), material);
}

void TestIfcFacetedGeometry::cancellation()
{
    Pass pass;
    QVERIFY(pass.ok);
    // Queries: the bar's entry, representation and item, then the cube's entry.
    pass.progress.cancelFromQuery = 3;
    QVERIFY(!pass.reader.createFacetedGeometry());
    // A cancelled pass returns false and ends without the summary line that a complete one writes
    // last.
    QVERIFY(!pass.progress.messages.last().contains(QStringLiteral("objects processed")));
    // Work done before the cancellation is kept: the bar has its triangles while the cube is still
    // empty.
    QVERIFY(pass.surface(QStringLiteral("0bar"))->getTriangleCount() > 0);
    QCOMPARE(pass.surface(QStringLiteral("0cube"))->getTriangleCount(), 0);
}

// The class with Q_OBJECT is declared in this source file, so the moc output has to be included
// here, after the declaration.
VELMAR_TEST(TestIfcFacetedGeometry)
#include "tst_ifcfacetedgeometry.moc"

// Products of one mapped item draw placed meshes of the map's shape, one geometry for the
// plain and one for the mirrored placements, each where its surface lies; a product with a
// further item keeps a mesh of its own.
void TestIfcFacetedGeometry::mappedItemsShareTheirRenderGeometry()
{
    // The second argument replaces the default products, whose numbers do not exist in this text.
    Pass pass(mappedFixture(), {407, 415, 425, 435, 445});
    QVERIFY(pass.ok);
    QVERIFY(pass.reader.createFacetedGeometry());
    const xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    const QStringList ids = {"0407", "0415", "0425", "0435", "0445"};
    // For "0415" the turn sends x to y and y to negative x, so scaling by 2, 2 and 3 gives x from
    // -2 to 0, y from 0 to 2 and z from 0 to 3; the placement adds 10 to x. The mirrored cubes run
    // from -1 to 0 in x. The last box spans the triangle that starts at x = 5 and the cube that
    // ends at x = 21.
    const QList<Box> expected = {{Point(20, 0, 0), Point(21, 1, 1)},
        {Point(8, 0, 0), Point(10, 2, 3)}, {Point(-1, 5, 0), Point(0, 6, 1)},
        {Point(-1, 10, 0), Point(0, 11, 1)}, {Point(5, 0, 0), Point(21, 1, 1)}};
    QList<quint32> geometries;
    for (int i = 0; i < ids.size(); ++i) {
        const Surface* surface = pass.surface(ids.at(i));
        QVERIFY2(surface, qPrintable(ids.at(i)));
        const Box box = boxOf(surface);
        QVERIFY2(near(box.min, expected.at(i).min) && near(box.max, expected.at(i).max),
            qPrintable(ids.at(i)));
        const xqtgl::RenderMesh* mesh = objects.mesh(surface->triangleMesh());
        QVERIFY(mesh);
        geometries << mesh->geometry;
        // Compares what is drawn with the surface's own vertices. A shared geometry with a wrong
        // placement would pass the vertex check above and fail here. The tolerance is wider than
        // in near, 1e-5 against 1e-9.
        const geometry3D::BoundingBox drawn = objects.objectBox(surface->getRenderObjectId());
        const Point drawnMax(drawn.maxX, drawn.maxY, drawn.maxZ);
        QVERIFY2(drawn.minPoint().distance(box.min) < 1e-5 && drawnMax.distance(box.max) < 1e-5,
            qPrintable(ids.at(i)));
    }
    QVERIFY(geometries.at(0) != 0);
    // The turned and scaled product uses the same geometry as the moved one, so turning and
    // scaling belong to the placement and not to the shape.
    QCOMPARE(geometries.at(1), geometries.at(0));
    // Mirroring reverses the sense in which the corners of a triangle run, which no turn or scale
    // by positive factors does; these placements have a geometry of their own, shared between the
    // two.
    QVERIFY(geometries.at(2) != 0 && geometries.at(2) != geometries.at(0));
    QCOMPARE(geometries.at(3), geometries.at(2));
    // Zero stands for a mesh that refers to no shared geometry, as for the product that adds a
    // triangle to the mapped cube.
    QCOMPARE(geometries.at(4), 0u);
    const xqtgl::RenderMemoryUse use = objects.memoryUse();
    // Two geometries serve four placed meshes. The totals cover the whole singleton, so objects
    // left over from another test would change them.
    QCOMPARE(use.geometries, 2u);
    QCOMPARE(use.placedMeshes, 4u);
}
