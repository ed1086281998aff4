/*
 * Checks which properties the importer derives from IFC entities, using small files put together
 * from text blocks. The first class maps entities to objects, lets
 * createDefaultPropertiesFromEntity write their properties and reads these back as "name type
 * value" strings; it also covers profile types and bounding boxes. The second class sends default
 * properties and property sets to an element of an existing project instead. The text blocks share
 * one space of entity numbers, so a block added to a file must not reuse a number. Entities have
 * to be mapped before their default properties are created or imported.
 */
#include "ifcattributefixture.h"

#include "../../bim/propertyfixture.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>

#include <ifcparse/entity.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTextStream>
#include <QtTest>

using testSupport::IfcAttributeFixture;

namespace {

// Placements, a context and a 2D position shared by the fixtures.
const QByteArray common = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
                          "#2=IFCDIRECTION((0.,0.,1.));\n"
                          "#4=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
                          "#5=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#4,$);\n"
                          "#6=IFCLOCALPLACEMENT($,#4);\n"
                          "#7=IFCAXIS2PLACEMENT2D(#8,$);\n"
                          "#8=IFCCARTESIANPOINT((0.,0.));\n";

// Sites, a building, two walls with an opening and a door in it, and a window in an opening
// that has no object.
//
//   #20 site without owner history     #50 wall (Body;Axis) --voids-- #52 opening --fills-- #53
//   door #21 site with owner history        #51 wall (no labels) --voids-- #56 opening (no object)
//   #22 building with owner history                                     --fills-- #57 window
const QByteArray structure = common
    + "#10=IFCPERSON($,'Doe','Jane',$,$,$,$,$);\n"
      "#11=IFCORGANIZATION($,'ACME',$,$,$);\n"
      "#12=IFCPERSONANDORGANIZATION(#10,#11,$);\n"
      "#13=IFCAPPLICATION(#11,'1','App','app');\n"
      "#14=IFCOWNERHISTORY(#12,#13,$,.ADDED.,$,$,$,0);\n"
      "#20=IFCSITE('s1',$,'Site','Site description',$,$,$,'Long site',.ELEMENT.,$,$,$,$,$);\n"
      "#21=IFCSITE('s2',#14,'Site 2',$,$,$,$,$,$,$,$,$,$,$);\n"
      "#22=IFCBUILDING('b',#14,'Building',$,'Office',$,$,$,.COMPLEX.,$,$,$);\n"
      "#30=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#40));\n"
      "#31=IFCSHAPEREPRESENTATION(#5,'Axis','Curve2D',(#41));\n"
      "#32=IFCSHAPEREPRESENTATION(#5,$,$,(#40));\n"
      "#33=IFCSHAPEREPRESENTATION(#5,'','',(#40));\n"
      "#34=IFCPRODUCTDEFINITIONSHAPE($,$,(#30,#31));\n"
      "#35=IFCPRODUCTDEFINITIONSHAPE($,$,(#32,#33));\n"
      "#40=IFCEXTRUDEDAREASOLID(#42,#4,#2,3000.);\n"
      "#41=IFCPOLYLINE((#8,#43));\n"
      "#42=IFCRECTANGLEPROFILEDEF(.AREA.,$,#7,200.,300.);\n"
      "#43=IFCCARTESIANPOINT((1000.,0.));\n"
      "#50=IFCWALL('w1',$,'Wall',$,'Wall type',#6,#34,'W-17',$);\n"
      "#51=IFCWALL('w2',$,'Wall 2',$,$,#6,#35,$,$);\n"
      "#52=IFCOPENINGELEMENT('o1',$,'Opening',$,$,#6,$,$,$);\n"
      "#53=IFCDOOR('d',$,'Door',$,$,#6,$,$,$,$,$,$,$);\n"
      "#54=IFCRELVOIDSELEMENT('rv1',$,$,$,#50,#52);\n"
      "#55=IFCRELFILLSELEMENT('rf1',$,$,$,#52,#53);\n"
      "#56=IFCOPENINGELEMENT('o2',$,'Opening 2',$,$,#6,$,$,$);\n"
      "#57=IFCWINDOW('win',$,'Window',$,$,#6,$,$,$,$,$,$,$);\n"
      "#58=IFCRELFILLSELEMENT('rf2',$,$,$,#56,#57);\n"
      "#59=IFCRELVOIDSELEMENT('rv2',$,$,$,#51,#56);\n";

// A product #92 of the type whose body representation holds item #100, which the row defines
// with what it needs (#101 on).
QByteArray productWithItem(const QByteArray& product, const QByteArray& item)
{
    // A reinforcing bar takes 14 attributes where the other products here are written with nine,
    // so five empty ones are appended.
    const QByteArray tail = product == "IFCREINFORCINGBAR" ? ",$,$,$,$,$" : "";
    // The shared lines take #1, #2 and #4 to #8, and this function takes #3 and #90 to #92. The
    // item is free to use #100 and above.
    return common + "#3=IFCDIRECTION((1.,0.,0.));\n" + item
        + "#90=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#100));\n"
          "#91=IFCPRODUCTDEFINITIONSHAPE($,$,(#90));\n"
          "#92="
        + product + "('p',$,'P','Described',$,#6,#91,'T-1',$" + tail + ");\n";
}

// Refers to a profile #101 that it does not define: whoever uses it has to add one.
const QByteArray extrusion = "#100=IFCEXTRUDEDAREASOLID(#101,#4,#2,3000.);\n";

// An arbitrary closed profile #101 with an IfcPolyline #102 of the 2D points as outer curve.
QByteArray polylineProfile(const QList<QPointF>& points)
{
    // The extrusion is already included here, so rows built on this function must not add it
    // again. Some rows replace the reference to #102 in this exact text, so a change to the
    // wording here has to be made there too.
    QByteArray data = extrusion + "#101=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#102);\n";
    QByteArray refs;
    // Points are numbered from 200 to keep #103 and up free for the rows, which also refer to
    // single points: #202 is the third one.
    int number = 200;
    for (const QPointF& p : points) {
        // Fixed notation with one decimal always writes the decimal point that a STEP real needs:
        // 100 becomes "100.0". It keeps the 0.5 used by the tolerance rows, while finer steps
        // would be rounded away.
        data += "#" + QByteArray::number(number) + "=IFCCARTESIANPOINT(("
            + QByteArray::number(p.x(), 'f', 1) + "," + QByteArray::number(p.y(), 'f', 1) + "));\n";
        // The number is raised here, after the point was written with it, so that the definition
        // and the reference agree. Three points give "#200,#201,#202".
        refs += (refs.isEmpty() ? "#" : ",#") + QByteArray::number(number++);
    }
    return data + "#102=IFCPOLYLINE((" + refs + "));\n";
}

} // namespace

// The common attributes of imported entities and the profile types of swept solids.
class TestIfcAttributes : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Expected strings hold a property's name, type and value, in alphabetical order of the names.
    // A property with an empty value shows as name and type alone.
    void commonAttributes_data()
    {
        QTest::addColumn<unsigned int>("number");
        QTest::addColumn<QStringList>("expected");
        // The site has no owner history, yet the property is written with an empty value.
        QTest::newRow("site without owner history")
            << 20u
            << QStringList {"ifcCompositionType xs:string ELEMENT",
                   "ifcDescription xs:string Site description", "ifcLongname xs:string Long site",
                   "ifcOwnerHistory xs:string", "ifcType xs:string IfcSite"};
        // The text is built along #14, #12, #10 and #11: the given name without the family name,
        // the organisation in brackets, then the change action. The unset description and long
        // name leave no property at all.
        QTest::newRow("site with owner history")
            << 21u
            << QStringList {
                   "ifcOwnerHistory xs:string Jane (ACME) : ADDED", "ifcType xs:string IfcSite"};
        // #22 refers to the same owner history as the second site, so its absence here depends on
        // the entity type and not on the data.
        QTest::newRow("building: no owner history property")
            << 22u
            << QStringList {"ifcCompositionType xs:string COMPLEX", "ifcObject xs:string Office",
                   "ifcType xs:string IfcBuilding"};
        // Labels of several representations are joined with ";" in the order in which #34 lists
        // them.
        QTest::newRow("wall with labelled representations")
            << 50u
            << QStringList {"ifcObject xs:string Wall type",
                   "ifcRepresentationIdentifier xs:string Body;Axis",
                   "ifcRepresentationType xs:string SweptSolid;Curve2D", "ifcTag xs:string W-17",
                   "ifcType xs:string IfcWall"};
        // One representation has unset labels and the other has empty ones. Both properties are
        // still written, with an empty value and without a lone ";".
        QTest::newRow("unlabelled representations, opening without object")
            << 51u
            << QStringList {"ifcRepresentationIdentifier xs:string",
                   "ifcRepresentationType xs:string", "ifcType xs:string IfcWall"};
        // The value is the id of the wall's object, "e50", found through relation #54.
        QTest::newRow("opening names the wall it voids")
            << 52u
            << QStringList {"ifcType xs:string IfcOpeningElement", "ifcVoidsElement xs:string e50"};
        // Relation #55 leads from the door to opening #52 and its object "e52".
        QTest::newRow("door names its opening")
            << 53u << QStringList {"ifcFillsVoids xs:string e52", "ifcType xs:string IfcDoor"};
        // Relation #58 does name an opening, but #56 has no object whose id could be written, so
        // the property is left out.
        QTest::newRow("window in an opening without object")
            << 57u << QStringList {"ifcType xs:string IfcWindow"};
        QTest::newRow("entity without object") << 56u << QStringList();
        // An extruded solid has no attributes of a root entity, so nothing is written even though
        // it has an object.
        QTest::newRow("mapped entity that is no IfcRoot") << 40u << QStringList();
    }

    void commonAttributes()
    {
        QFETCH(unsigned int, number);
        QFETCH(QStringList, expected);
        IfcAttributeFixture f(structure);
        QVERIFY(f.parsed);
        // Everything is mapped before the first property is made, because an entity may need the
        // id of another: door #53 needs that of #52, and #52 that of #50. #56 is missing from the
        // list on purpose.
        for (unsigned int mapped : {20u, 21u, 22u, 40u, 50u, 51u, 52u, 53u, 57u})
            f.map(mapped);
        // keys() returns a list of its own, so the loop does not walk the importer's map while the
        // importer is working.
        for (unsigned int mapped : f.importer.importedEntities.keys())
            f.importer.createDefaultPropertiesFromEntity(mapped);
        // The file has no entity #999. The call must pass over it without a message, which the
        // last check confirms.
        f.importer.createDefaultPropertiesFromEntity(999);
        QCOMPARE(f.properties(number), expected);
        QVERIFY(f.progress.messages.isEmpty());
    }

    // Each row gives a product type, the definition of its item #100, the file's length unit and
    // the expected type. An empty expectation means that no ifcProfileType is written.
    void profileTypes_data()
    {
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("lengthUnit");
        QTest::addColumn<QString>("expected");
        const QByteArray column = "IFCCOLUMN";
        const QString mm = QStringLiteral("mm");
        // For a parameterised profile the result is the entity's name without "Ifc" and
        // "ProfileDef".
        QTest::newRow("rectangle")
            << column << extrusion + "#101=IFCRECTANGLEPROFILEDEF(.AREA.,$,#7,200.,300.);\n"
            << mm << "Rectangle";
        QTest::newRow("circle hollow")
            << QByteArray("IFCPILE")
            << extrusion + "#101=IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,#7,100.,10.);\n"
            << mm << "CircleHollow";
        // The last point lies 0.5 mm from the first and counts as the same point, which leaves
        // four corners.
        QTest::newRow("five points closed within 0.5 mm")
            << column << polylineProfile({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0.5, 0}}) << mm
            << "Rectangle";
        // A gap of 2 mm is too wide to count as closed, so this is an open line of five points and
        // no rectangle.
        QTest::newRow("five points 2 mm apart")
            << column << polylineProfile({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {2, 0}}) << mm
            << "Polyline";
        // The same coordinates as in the 0.5 mm row, but the gap is now 500 mm: the closing
        // tolerance is a real length, not a number of file units.
        QTest::newRow("0.5 units apart in a metre file")
            << column << polylineProfile({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0.5, 0}}) << "m"
            << "Polyline";
        // The repeated end point is not a corner, so four points make a triangle here and a
        // rectangle in the next row, where the outline is left open.
        QTest::newRow("four points closed")
            << column << polylineProfile({{0, 0}, {100, 0}, {0, 100}, {0, 0}}) << mm << "Triangle";
        QTest::newRow("four points open")
            << column << polylineProfile({{0, 0}, {100, 0}, {100, 100}, {0, 100}}) << mm
            << "Rectangle";
        // Six points with a repeated end leave five corners, beyond the triangle and rectangle
        // cases.
        QTest::newRow("six points closed")
            << QByteArray("IFCBUILDINGELEMENTPROXY")
            << polylineProfile({{0, 0}, {100, 0}, {100, 50}, {50, 50}, {0, 100}, {0, 0}}) << mm
            << "Polygon";
        // A half circle of radius 50 around the origin, trimmed by parameter from 0 to 180.
        const QByteArray arc = "#103=IFCCIRCLE(#7,50.);\n"
                               "#104=IFCTRIMMEDCURVE(#103,(IFCPARAMETERVALUE(0.)),"
                               "(IFCPARAMETERVALUE(180.)),.T.,.PARAMETER.);\n";
        // The outer curve is switched from polyline #102 to composite #105, which uses #102 as its
        // first segment. The arc as second segment makes the outline "Arbitrary" although the
        // polyline alone has three corners.
        QTest::newRow("composite of a polyline and an arc")
            << column
            << polylineProfile({{0, 0}, {100, 0}, {100, 100}})
                    .replace("#101=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#102)",
                        "#101=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#105)")
                + arc
                + "#105=IFCCOMPOSITECURVE((#106,#107),.F.);\n"
                  "#106=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#102);\n"
                  "#107=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#104);\n"
            << mm << "Arbitrary";
        // The first segment has the three points #200 to #202, and the second just leads back from
        // #202 to #200. Judging the first alone gives three corners.
        QTest::newRow("composite of two polylines: the first counts")
            << column
            << polylineProfile({{0, 0}, {100, 0}, {100, 100}})
                    .replace("#101=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#102)",
                        "#101=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#105)")
                + "#103=IFCPOLYLINE((#202,#200));\n"
                  "#105=IFCCOMPOSITECURVE((#106,#107),.F.);\n"
                  "#106=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#102);\n"
                  "#107=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#103);\n"
            << mm << "Triangle";
        // The arc covers half a circle, but the type follows from the basis curve #103 that it
        // trims.
        QTest::newRow("trimmed circle outline")
            << column << extrusion + arc + "#101=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#104);\n"
            << mm << "Circle";
        // The indexed curve is not classified, so the result falls back on the kind of profile,
        // which also tells that it has voids.
        QTest::newRow("outline of no known curve, with voids") << column
                                                               << extrusion
                + "#101=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#102,(#103));\n"
                  "#102=IFCINDEXEDPOLYCURVE(#104,$,$);\n"
                  "#103=IFCCIRCLE(#7,10.);\n"
                  "#104=IFCCARTESIANPOINTLIST2D(((0.,0.),(1.,0.),(0.,1.)));\n"
                                                               << mm << "ArbitraryWithVoids";
        // Both parts are the same rectangle, and still the composite is named rather than its
        // parts.
        QTest::newRow("composite profile") << QByteArray("IFCPLATE")
                                           << extrusion
                + "#101=IFCCOMPOSITEPROFILEDEF(.AREA.,$,(#102,#102),$);\n"
                  "#102=IFCRECTANGLEPROFILEDEF(.AREA.,$,#7,200.,300.);\n"
                                           << mm << "Composite";
        // The parent profile #102 is left open here, so that the row can supply it.
        const QByteArray derived = "#101=IFCDERIVEDPROFILEDEF(.AREA.,$,#102,#103,$);\n"
                                   "#103=IFCCARTESIANTRANSFORMATIONOPERATOR2D($,$,#8,$);\n";
        QTest::newRow("derived profile by its parent") << QByteArray("IFCFOOTING")
                                                       << extrusion + derived
                + "#102=IFCISHAPEPROFILEDEF(.AREA.,$,#7,200.,300.,10.,15.,$,$,$);\n"
                                                       << mm << "IShape";
        // The profile becomes its own parent. The search has to notice this and end without a type
        // instead of following the reference forever.
        QTest::newRow("derived profile of itself")
            << column << extrusion + QByteArray(derived).replace("#102,#103", "#101,#103") << mm
            << QString();
        QTest::newRow("open profile") << column
                                      << extrusion
                + "#101=IFCARBITRARYOPENPROFILEDEF(.CURVE.,$,#102);\n"
                  "#102=IFCPOLYLINE((#1,#1));\n"
                                      << mm << QString();
        // The same rectangle that gives a column its type: whether one is written depends on the
        // product as well as on the shape.
        QTest::newRow("wall: no profile type")
            << QByteArray("IFCWALL")
            << extrusion + "#101=IFCRECTANGLEPROFILEDEF(.AREA.,$,#7,200.,300.);\n"
            << mm << QString();
        const QByteArray directrix = "#102=IFCCARTESIANPOINT((0.,0.,1000.));\n"
                                     "#103=IFCPOLYLINE((#1,#102));\n";
        // A swept disk solid has a radius and no profile entity, so "Circle" follows from the kind
        // of solid.
        QTest::newRow("bar along a curve")
            << QByteArray("IFCREINFORCINGBAR")
            << "#100=IFCSWEPTDISKSOLID(#103,6.,$,$,$);\n" + directrix << mm << "Circle";
        // The search follows the first operands from #100 over #101 to the solid #103 and its
        // profile #105. The half space #102, always the second operand, has no say.
        QTest::newRow("first operand of nested boolean results")
            << QByteArray("IFCBEAM")
            << QByteArray("#100=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#101,#102);\n"
                          "#101=IFCBOOLEANRESULT(.DIFFERENCE.,#103,#102);\n"
                          "#102=IFCHALFSPACESOLID(#104,.F.);\n"
                          "#103=IFCEXTRUDEDAREASOLID(#105,#4,#2,3000.);\n"
                          "#104=IFCPLANE(#4);\n"
                          "#105=IFCCIRCLEHOLLOWPROFILEDEF(.AREA.,$,#7,100.,10.);\n")
            << mm << "CircleHollow";
        // Two mapped items in a row: #100 leads over #101 and #103 to #104, and from there over
        // #105 to #106, which the row has to supply.
        const QByteArray mapped
            = "#100=IFCMAPPEDITEM(#101,#102);\n"
              "#101=IFCREPRESENTATIONMAP(#4,#103);\n"
              "#102=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#1,$,$);\n"
              "#103=IFCSHAPEREPRESENTATION(#5,'Body','MappedRepresentation',(#104));\n"
              "#104=IFCMAPPEDITEM(#105,#102);\n"
              "#105=IFCREPRESENTATIONMAP(#4,#106);\n";
        // #106 lists the disk solid before the rectangular extrusion, so the answer is "Circle"
        // and not "Rectangle".
        QTest::newRow("nested mapped items: the first swept solid") << QByteArray("IFCBEAM")
                                                                    << mapped
                + "#106=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#107,#108));\n"
                  "#107=IFCSWEPTDISKSOLID(#110,6.,$,$,$);\n"
                  "#108=IFCEXTRUDEDAREASOLID(#109,#4,#2,3000.);\n"
                  "#109=IFCRECTANGLEPROFILEDEF(.AREA.,$,#7,200.,300.);\n"
                  "#110=IFCPOLYLINE((#1,#8));\n" << mm << "Circle";
        // Representation #103 now holds #100 again, which closes the loop #100, #101, #103, #100.
        // The search must end without a type and without a message.
        QTest::newRow("mapped item mapping itself")
            << QByteArray("IFCBEAM")
            << QByteArray(mapped).replace("(#104));", "(#100));")
                + "#106=IFCSHAPEREPRESENTATION(#5,'Body','SweptSolid',(#1));\n"
            << mm << QString();
    }

    void profileTypes()
    {
        QFETCH(QByteArray, product);
        QFETCH(QByteArray, item);
        QFETCH(QString, lengthUnit);
        QFETCH(QString, expected);
        IfcAttributeFixture f(productWithItem(product, item), lengthUnit);
        QVERIFY(f.parsed);
        f.map(92);
        f.importer.createDefaultPropertiesFromEntity(92);
        const QString written = f.property(92, QStringLiteral("ifcProfileType"));
        // A missing property reads as an empty string, so rows without a type are compared with an
        // empty string instead of a bare "xs:string ".
        QCOMPARE(written, expected.isEmpty() ? QString() : "xs:string " + expected);
        QVERIFY(f.progress.messages.isEmpty());
        // The tag must arrive in every row, which shows that a shape without a type, even one that
        // refers to itself, does not stop the remaining attributes.
        QCOMPARE(f.property(92, QStringLiteral("ifcTag")), QStringLiteral("xs:string T-1"));
    }

    // A box of 2000 x 1000 x 500 mm at (100, 0, 0) in a placement at (1000, 2000, 0) whose
    // x axis points along y.
    void boundingBoxGivesDimensionsAndOrientedBox()
    {
        // Replacing "#6,#91" gives the product the turned placement #105 in place of the shared
        // one at the origin. #105 may follow at the end of the text because STEP entities can be
        // referred to before they are defined.
        IfcAttributeFixture f(productWithItem("IFCCOLUMN",
                                  "#100=IFCBOUNDINGBOX(#101,2000.,1000.,500.);\n"
                                  "#101=IFCCARTESIANPOINT((100.,0.,0.));\n"
                                  "#102=IFCCARTESIANPOINT((1000.,2000.,0.));\n"
                                  "#103=IFCDIRECTION((0.,1.,0.));\n"
                                  "#104=IFCAXIS2PLACEMENT3D(#102,#2,#103);\n")
                                  .replace("#6,#91", "#105,#91")
            + "#105=IFCLOCALPLACEMENT($,#104);\n");
        QVERIFY(f.parsed);
        // The box is stored on the surface that carries the mapped id, so this surface must exist
        // before the properties are created.
        auto* container = f.factory.createContainer(nullptr, "c", "c", false);
        domainGeometry3D::Surface* surface
            = f.factory.createSurface(container, f.map(92), "P", false);
        f.importer.createDefaultPropertiesFromEntity(92);

        // The file gives 2000, 1000 and 500 in millimetres, and the properties are in metres: 2 *
        // 1 * 0.5 = 1 m3.
        QCOMPARE(f.property(92, "ifcBBXDim"), QStringLiteral("xs:double 2 m"));
        QCOMPARE(f.property(92, "ifcBBYDim"), QStringLiteral("xs:double 1 m"));
        QCOMPARE(f.property(92, "ifcBBZDim"), QStringLiteral("xs:double 0.5 m"));
        QCOMPARE(f.property(92, "ifcBBVolume"), QStringLiteral("xs:double 1 m3"));
        QVERIFY(surface->hasOBB());
        const geometry3D::OBB box = surface->getOBB();
        // Turning the box into its placement brings rounding errors, so coordinates are compared
        // with a tolerance.
        const auto near = [](const geometry3D::Point& p, double x, double y, double z) {
            return std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9 && std::abs(p.z - z) < 1e-9;
        };
        // The local x axis points along y, so the corner (100, 0, 0) turns to (0, 100, 0). Adding
        // (1000, 2000, 0) gives (1000, 2100, 0) mm, which is (1, 2.1, 0) m.
        QVERIFY(near(box.origin, 1.0, 2.1, 0.0));
        // The axes carry the full edge lengths, not unit vectors: the 2 m edge along local x now
        // points along y.
        QVERIFY(near(box.axis(0), 0.0, 2.0, 0.0));
        // With z up and local x along y, local y points along -x.
        QVERIFY(near(box.axis(1), -1.0, 0.0, 0.0));
        QVERIFY(near(box.axis(2), 0.0, 0.0, 0.5));
    }

    void unreadableAttributeEndsTheEntityWithAWarning()
    {
        // The text 'wide' stands where the box needs a length, so reading it fails.
        IfcAttributeFixture f(productWithItem("IFCCOLUMN",
            "#100=IFCBOUNDINGBOX(#101,'wide',1000.,500.);\n#101=IFCCARTESIANPOINT((0.,0.,0.));\n"));
        QVERIFY(f.parsed);
        f.map(92);
        f.importer.createDefaultPropertiesFromEntity(92);
        // What was written before the failure stays. The tag T-1 is missing because the entity is
        // given up at the box.
        QCOMPARE(f.properties(92),
            QStringList({"ifcDescription xs:string Described", "ifcType xs:string IfcColumn"}));
        QCOMPARE(f.progress.messages,
            QStringList {"WARNING: Can't get default properties for #92 IfcColumn('P')"});
    }
};

// The attributes and property sets of a file read onto the objects of an open project.
class TestIfcPropertyImport : public QObject
{
    Q_OBJECT

    // The importer of a file onto the project's objects "e92" and, unless told, "e50".
    struct Import
    {
        // The element has the id "e92", the same one under which mapping #92 registers the entity,
        // so imported values find it.
        explicit Import(const QByteArray& data)
            : file(data)
        {
            file.importer.project = &target.project;
            file.importer.logStream = &logStream;
            element = target.addElement(QStringLiteral("e92"), QStringLiteral("P"));
        }
        QVariant value(const QString& name, int dataType = model::DataTypeString) const
        {
            return target.value(element, name, dataType);
        }

        // Declared before the file so that the project outlives the importer that points to it.
        bimTestSupport::PropertyFixture target;
        IfcAttributeFixture file;
        model::Element* element = nullptr;
        // The stream writes into this string, so the string has to be declared first.
        QString log;
        QTextStream logStream {&log};
    };

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void defaultsAndLayersReachTheExistingElement()
    {
        Import import(productWithItem("IFCCOLUMN",
            extrusion
                + "#101=IFCRECTANGLEPROFILEDEF(.AREA.,$,#7,200.,300.);\n"
                  "#102=IFCPRESENTATIONLAYERASSIGNMENT('B-Columns',$,(#90),$);\n"
                  "#103=IFCPRESENTATIONLAYERASSIGNMENT('A-Structure',$,(#90),$);\n"));
        // The layers are assigned to the representation #90, not to the product itself.
        QVERIFY(import.file.parsed);
        import.file.map(92);
        import.file.importer.importDefaultPropertiesFromEntity(92);
        QCOMPARE(import.value("ifcType").toString(), QStringLiteral("IfcColumn"));
        QCOMPARE(import.value("ifcTag").toString(), QStringLiteral("T-1"));
        QCOMPARE(import.value("ifcRepresentationIdentifier").toString(), QStringLiteral("Body"));
        // The layer names are sorted: "B-Columns" comes first in the file but second in the value.
        QCOMPARE(import.value("ifcLayer").toString(), QStringLiteral("A-Structure;B-Columns"));
        // The profile is a plain rectangle, which the create call would report; this import does
        // not write a profile type.
        QVERIFY(!import.value("ifcProfileType").isValid());
        // Values go to the project's element, and nothing is written to the object of the file's
        // own model.
        QVERIFY(import.file.properties(92).isEmpty());
    }

    void propertySetMembers_data()
    {
        QTest::addColumn<unsigned int>("set");
        QTest::addColumn<bool>("withSetName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QVariant>("expected");
        const int text = model::DataTypeString;
        const int real = model::DataTypeDouble;
        // The name is a path with ":" between the parts, here the set and the property.
        QTest::newRow("set name in front")
            << 86u << true << "Pset_WallCommon:FireRating" << text << QVariant("F90");
        QTest::newRow("without set name")
            << 86u << false << "FireRating" << text << QVariant("F90");
        QTest::newRow("empty text left out")
            << 86u << true << "Pset_WallCommon:Empty" << text << QVariant();
        // The set #88 holds the same property as #86 and the set name is asked for, but for this
        // set it is left out. The next row makes sure that the value is not stored under the
        // prefixed name as well.
        QTest::newRow("own export's set: bare names")
            << 88u << true << "FireRating" << text << QVariant("F90");
        QTest::newRow("own export's set: no prefixed name")
            << 88u << true << "Pset_Velmar:FireRating" << text << QVariant();
        // The complex property adds its name between set and member. The length measure 24 arrives
        // unconverted.
        QTest::newRow("complex member")
            << 87u << true << "S:Layer1:Thickness" << real << QVariant(24.0);
        // Width lies one level deeper, inside 'Inner', but that name does not appear: just the
        // outermost complex property enters the path.
        QTest::newRow("nested complex member")
            << 87u << true << "S:Layer1:Width" << real << QVariant(2.5);
        // #89 has no value and comes before Depth in the member list, so Depth arrives only if the
        // importer carries on after it.
        QTest::newRow("unconvertible member passed over")
            << 87u << true << "S:Layer1:Depth" << real << QVariant(7.0);
        // #78 has an empty name, which must give "T:Depth" and not "T::Depth".
        QTest::newRow("unnamed complex property: no empty part")
            << 77u << true << "T:Depth" << real << QVariant(7.0);
    }

    void propertySetMembers()
    {
        QFETCH(unsigned int, set);
        QFETCH(bool, withSetName);
        QFETCH(QString, name);
        QFETCH(int, dataType);
        QFETCH(QVariant, expected);
        // All rows share this file, and the row picks the set to import. Property #79 belongs to
        // two complex properties, so it is reached by two paths.
        Import import(common
            + "#80=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);\n"
              "#81=IFCPROPERTYSINGLEVALUE('Thickness',$,IFCLENGTHMEASURE(24.),$);\n"
              "#82=IFCCOMPLEXPROPERTY('Layer1',$,'usage',(#81,#83,#89,#79));\n"
              "#83=IFCCOMPLEXPROPERTY('Inner',$,'usage',(#84));\n"
              "#84=IFCPROPERTYSINGLEVALUE('Width',$,IFCREAL(2.5),$);\n"
              "#85=IFCPROPERTYSINGLEVALUE('Empty',$,IFCLABEL(''),$);\n"
              "#86=IFCPROPERTYSET('ps1',$,'Pset_WallCommon',$,(#80,#85));\n"
              "#87=IFCPROPERTYSET('ps2',$,'S',$,(#82));\n"
              "#88=IFCPROPERTYSET('ps3',$,'Pset_Velmar',$,(#80));\n"
              "#89=IFCPROPERTYSINGLEVALUE('NoValue',$,$,$);\n"
              "#79=IFCPROPERTYSINGLEVALUE('Depth',$,IFCREAL(7.),$);\n"
              "#77=IFCPROPERTYSET('ps4',$,'T',$,(#78));\n"
              "#78=IFCCOMPLEXPROPERTY('',$,'usage',(#79));\n");
        QVERIFY(import.file.parsed);
        import.file.importer.importPropertiesFromPropertySet(
            QStringLiteral("e92"), import.file.importer.getEntity(set), withSetName);
        QCOMPARE(import.value(name, dataType), expected);
    }

    // Complex properties inside complex properties: the members of a nesting the importer
    // follows are read, those below the deepest level it follows are left out, and a nesting
    // far deeper than any stack holds ends there too.
    void deeplyNestedComplexProperties_data()
    {
        QTest::addColumn<int>("levels");
        QTest::addColumn<QVariant>("expected");
        // 1000 levels are followed and 1025 are not, so the deepest level followed lies between
        // 1000 and 1024.
        QTest::newRow("followed") << 1000 << QVariant(2.5);
        QTest::newRow("past the deepest level") << 1025 << QVariant();
        QTest::newRow("far deeper") << 200000 << QVariant();
    }
    void deeplyNestedComplexProperties()
    {
        QFETCH(int, levels);
        QFETCH(QVariant, expected);
        QByteArray data = common + "#87=IFCPROPERTYSET('ps',$,'S',$,(#1000));\n";
        // Property #1000 + level holds the next number as its only member. With 1000 levels the
        // last one, #1999, refers to #2000, which is the value written after the loop.
        for (int level = 0; level < levels; ++level)
            data += "#" + QByteArray::number(1000 + level) + "=IFCCOMPLEXPROPERTY('c',$,'u',(#"
                + QByteArray::number(1001 + level) + "));\n";
        data += "#" + QByteArray::number(1000 + levels)
            + "=IFCPROPERTYSINGLEVALUE('Width',$,IFCREAL(2.5),$);\n";
        Import import(data);
        QVERIFY(import.file.parsed);
        import.file.importer.importPropertiesFromPropertySet(
            QStringLiteral("e92"), import.file.importer.getEntity(87), true);
        // All levels share the name 'c', but it appears once in the path because inner names are
        // left out.
        QCOMPARE(import.value("S:c:Width", model::DataTypeDouble), expected);
    }

    // A value for an unknown element id is dropped with a line in the log, and the importer
    // remains usable: the next value, for "e92", is accepted.
    void valueForAMissingElementIsLogged()
    {
        Import import(common
            + "#80=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);\n"
              "#86=IFCPROPERTYSET('ps1',$,'Pset_WallCommon',$,(#80));\n");
        QVERIFY(import.file.parsed);
        import.file.importer.importPropertiesFromPropertySet(
            QStringLiteral("gone"), import.file.importer.getEntity(86), true);
        QVERIFY(import.file.importer.importPropertyValue(
            QStringLiteral("e92"), "Width", model::DataTypeDouble, 1.0, QString()));
        // The whole log is compared, so the successful import must not have written to it.
        QCOMPARE(import.log, QStringLiteral("ERROR: Element ID=[gone] not found.\n"));
        import.file.importer.project = nullptr;
        // The same call succeeded above; without a project to write to it has to return false.
        QVERIFY(!import.file.importer.importPropertyValue(
            QStringLiteral("e92"), "Width", model::DataTypeDouble, 1.0, QString()));
    }
};

VELMAR_TEST(TestIfcAttributes)
VELMAR_TEST(TestIfcPropertyImport)
#include "tst_ifcattributes.moc"
