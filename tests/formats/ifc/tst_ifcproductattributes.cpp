/*
 * Checks which properties come from the attributes that an IFC entity of a given type carries
 * itself. One table of STEP entities serves the three tests: each builds an IfcAttributeFixture
 * from it, registers entity numbers with map(), calls createProductSpecificPropertiesFromEntity()
 * and compares the texts that properties() returns for that number. map() has to come first, since
 * an entity left out of it gets no properties. The main test runs over rows of entity number,
 * format version and length unit; the others cover attributes that can't be read and entities that
 * yield nothing. An expected text holds name, datatype, value and, where there is one, the unit.
 */
#include "ifcattributefixture.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QRegularExpression>
#include <QtTest>

using testSupport::IfcAttributeFixture;

namespace {

// One entity of each kind the attribute step reads, in a file of millimetres.
const QByteArray entities
    = "#10=IFCSITE('s1',$,'Site',$,$,$,$,$,$,(52,31,12,345678),(13,24,36),35000.,'LT-1',$);\n"
      "#11=IFCSITE('s2',$,'Site 2',$,$,$,$,$,$,(52,31),(52,31,12,5000),$,$,$);\n"
      "#12=IFCSITE('s3',$,'Site 3',$,$,$,$,$,$,(-33,-52,-4,-120000),$,$,$,$);\n"
      "#20=IFCBUILDING('b1',$,'Building',$,$,$,$,$,$,1000.,-500.,#21);\n"
      "#21=IFCPOSTALADDRESS($,$,$,$,('Main Street 1','  '),$,'Springfield',$,$,$);\n"
      "#22=IFCBUILDING('b2',$,'Building 2',$,$,$,$,$,$,1000.,$,#23);\n"
      "#23=IFCPOSTALADDRESS($,$,$,'Room 4',(12),$,'Springfield',$,$,$);\n"
      "#24=IFCBUILDINGSTOREY('st',$,'Storey',$,$,$,$,$,$,3000.);\n"
      "#25=IFCSPACE('sp',$,'Space',$,$,$,$,$,$,.INTERNAL.,150.);\n"
      "#30=IFCDOOR('d1',$,'Door',$,$,$,$,$,2125.,1010.,$,$,$);\n"
      "#31=IFCRELDEFINESBYTYPE('rt1',$,$,$,(#30),#32);\n"
      "#32=IFCDOORSTYLE('ds',$,'Style',$,$,(#33,#34,#35),$,$,.SWING_FIXED_SINGLE.,.WOOD.,.T.,.F.);"
      "\n"
      "#33=IFCDOORLININGPROPERTIES('dl',$,$,$,100.,50.,$,$,60.,2200.,$,$,$,$,$,$,$);\n"
      "#34=IFCDOORPANELPROPERTIES('dp',$,$,$,40.,.SWINGING.,0.5,.LEFT.,$);\n"
      "#35=IFCPROPERTYSET('ps',$,'Other',$,(#36));\n"
      "#36=IFCPROPERTYSINGLEVALUE('OverallWidth',$,IFCLENGTHMEASURE(1.),$);\n"
      "#37=IFCDOOR('d2',$,'Typed door',$,$,$,$,$,2000.,900.,$,$,$);\n"
      "#38=IFCRELDEFINESBYTYPE('rt2',$,$,$,(#37),#39);\n"
      "#39=IFCDOORTYPE('dt',$,'Type',$,$,$,$,$,$,.DOOR.,$,$,$);\n"
      "#40=IFCWINDOW('w',$,'Window',$,$,$,$,$,1500.,1200.,$,$,$);\n"
      "#41=IFCRELDEFINESBYTYPE('rt3',$,$,$,(#40),#42);\n"
      "#42=IFCWINDOWSTYLE('ws',$,'WS',$,$,(#43,#44),$,$,.ALUMINIUM.,.SINGLE_PANEL.,.F.,.T.);\n"
      "#43=IFCWINDOWLININGPROPERTIES('wl',$,$,$,80.,$,$,$,0.25,$,$,$,$,$,$,$);\n"
      "#44=IFCWINDOWPANELPROPERTIES('wp',$,$,$,.TILTANDTURNLEFTHAND.,.MIDDLE.,70.,$,$);\n"
      "#50=IFCSTAIRFLIGHT('sf',$,'Flight',$,$,$,$,$,18,17,172.2,280.,$);\n"
      "#51=IFCREINFORCINGBAR('rb1',$,'Bar',$,$,$,$,$,'B500',12.,113.1,6000.,.MAIN.,.RIBBED.);\n"
      "#52=IFCREINFORCINGBAR('rb2',$,'Bar 2',$,$,$,$,$,$,12.,$,$,.NOTDEFINED.,$);\n"
      "#53=IFCREINFORCINGMESH('rm',$,'Mesh',$,$,$,$,$,$,$,$,$,8.,$,50.,$,150.,$);\n"
      "#54=IFCTENDON('t',$,'Tendon',$,$,$,$,$,$,.STRAND.,15.,140.,$,$,$,$,$);\n"
      "#55=IFCTENDONANCHOR('ta',$,'Anchor',$,$,$,$,$,$,.NOTDEFINED.);\n"
      "#60=IFCRAILING('r',$,'Railing',$,$,$,$,$,.NOTDEFINED.);\n"
      "#61=IFCSLAB('sl1',$,'Slab',$,$,$,$,$,.NOTDEFINED.);\n"
      "#62=IFCSLAB('sl2',$,'Floor',$,$,$,$,$,.FLOOR.);\n"
      "#63=IFCPILE('pi',$,'Pile',$,$,$,$,$,.NOTDEFINED.,.CAST_IN_PLACE.);\n"
      "#64=IFCELEMENTASSEMBLY('ea',$,'Assembly',$,$,$,$,$,.SITE.,.TRUSS.);\n"
      "#65=IFCBUILDINGELEMENTPART('bp',$,'Part',$,$,$,$,$,.INSULATION.);\n"
      "#66=IFCMECHANICALFASTENER('mf',$,'Bolt',$,$,$,$,$,16.,80.,.BOLT.);\n"
      "#67=IFCWALL('wa',$,'Wall',$,$,$,$,$,.SOLIDWALL.);\n"
      "#68=IFCCOLUMN('c',$,'Column',$,$,$,$,$,.COLUMN.);\n"
      "#70=IFCDOOR('d3',$,'Bad door',$,$,$,$,$,2000.,900.,$,$,$);\n"
      "#71=IFCRELDEFINESBYTYPE('rt4',$,$,$,(#70),#72);\n"
      "#72=IFCDOORSTYLE('ds2',$,'Style 2',$,$,$,$,$,.SWING_FIXED_SINGLE.,$,.T.,.F.);\n"
      "#73=IFCREINFORCINGBAR('rb3',$,'Bar 3',$,$,$,$,$,'B500',12.,'wide',6000.,.MAIN.,$);\n";

} // namespace

// The attributes particular to an entity's type.
class TestIfcProductAttributes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and also around each of its
    // data rows, so the singletons are reset between two rows as well.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The expected lists are in alphabetical order, not in the order of the attributes: SteelGrade
    // precedes NominalDiameter in the reinforcing bar #51 but comes last in its list. Comparing
    // the lists minds the order, so a new row has to keep to it.
    void attributesOfTheEntityType_data()
    {
        QTest::addColumn<unsigned int>("number");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("lengthUnit");
        QTest::addColumn<QStringList>("expected");
        const QString ifc4x1 = QStringLiteral("4x1");
        const QString mm = QStringLiteral("mm");
        // Elevations come out in metres, so the 35000 mm of #10 become 35 m. An angle is a list of
        // degrees, minutes, seconds and, optionally, millionths of a second: (52,31,12,345678)
        // gives 52° 31' 12.345678'', while the three parts (13,24,36) give whole seconds without a
        // fraction.
        QTest::newRow("site") << 10u << ifc4x1 << mm
                              << QStringList {"LandTitleNumber xs:string LT-1",
                                     "RefElevation xs:double 35 m",
                                     QString::fromUtf8("RefLatitude xs:string 52° 31' 12.345678''"),
                                     QString::fromUtf8("RefLongitude xs:string 13° 24' 36''")};
        // The latitude (52,31) lacks its seconds and is dropped without harm to the longitude. The
        // millionths are padded to six digits, so 5000 reads as .005000 and not as .5.
        QTest::newRow("two components give nothing; millionths are a fraction")
            << 11u << ifc4x1 << mm
            << QStringList {QString::fromUtf8("RefLongitude xs:string 52° 31' 12.005000''")};
        // Each part of a southern latitude is negative and keeps its sign in the text. The
        // fraction shows no sign of its own: -4 and -120000 give -4.120000.
        QTest::newRow("southern latitude")
            << 12u << ifc4x1 << mm
            << QStringList {QString::fromUtf8("RefLatitude xs:string -33° -52' -4.120000''")};
        // Without a known size for the unit there is nothing to convert by, so 35000 keeps its
        // number and is still labelled m. The other attributes don't depend on the unit and match
        // the first row.
        QTest::newRow("length unit of unknown size: lengths taken as metres")
            << 10u << ifc4x1 << "Step"
            << QStringList {"LandTitleNumber xs:string LT-1", "RefElevation xs:double 35000 m",
                   QString::fromUtf8("RefLatitude xs:string 52° 31' 12.345678''"),
                   QString::fromUtf8("RefLongitude xs:string 13° 24' 36''")};
        // The address joins its parts with a semicolon. The second address line of #21 is only
        // blanks and leaves no empty piece between the street and the town. A negative elevation
        // keeps its sign: -500 mm gives -0.5 m.
        QTest::newRow("building, blank address line left out")
            << 20u << ifc4x1 << mm
            << QStringList {"ElevationOfRefHeight xs:double 1 m",
                   "ElevationOfTerrain xs:double -0.5 m",
                   "ifcPostalAdress xs:string Main Street 1;Springfield"};
        // Address #23 has the number 12 where text lines belong. That costs the building its whole
        // address, the readable 'Room 4' and town included, but not the elevation read from #22
        // itself.
        QTest::newRow("unreadable address leaves the elevations")
            << 22u << ifc4x1 << mm << QStringList {"ElevationOfRefHeight xs:double 1 m"};
        QTest::newRow("storey") << 24u << ifc4x1 << mm << QStringList {"Elevation xs:double 3 m"};
        QTest::newRow("space") << 25u << ifc4x1 << mm
                               << QStringList {"ElevationWithFlooring xs:double 0.15 m"};
        // The values come from four entities: the sizes from door #30 and, through relation #31,
        // the rest from style #32 with its lining #33 and panel #34. PanelWidth is a ratio, so 0.5
        // gets neither a unit nor a conversion. The style also lists the ordinary property set
        // #35, whose OverallWidth of 1 must not replace the door's 1010 mm.
        QTest::newRow("door with style, lining and panel")
            << 30u << ifc4x1 << mm
            << QStringList {"ConstructionType xs:string WOOD", "LiningDepth xs:double 0.1 m",
                   "LiningThickness xs:double 0.05 m", "OperationType xs:string SWING_FIXED_SINGLE",
                   "OverallHeight xs:double 2.125 m", "OverallWidth xs:double 1.01 m",
                   "PanelDepth xs:double 0.04 m", "PanelOperation xs:string SWINGING",
                   "PanelPosition xs:string LEFT", "PanelWidth xs:double 0.5",
                   "ParameterTakesPrecedence xs:boolean true", "Sizeable xs:boolean false",
                   "TransomOffset xs:double 2.2 m", "TransomThickness xs:double 0.06 m"};
        // Relation #38 leads to an IfcDoorType instead of a style. It adds nothing, so only the
        // sizes of door #37 itself are left.
        QTest::newRow("door typed by a door type")
            << 37u << ifc4x1 << mm
            << QStringList {"OverallHeight xs:double 2 m", "OverallWidth xs:double 0.9 m"};
        // FirstTransomOffset of a window lining is a ratio and stays 0.25 without a unit, whereas
        // TransomOffset of the door lining above is a length and is converted.
        QTest::newRow("window with style, lining and panel")
            << 40u << ifc4x1 << mm
            << QStringList {"ConstructionType xs:string ALUMINIUM",
                   "FirstTransomOffset xs:double 0.25", "FrameDepth xs:double 0.07 m",
                   "LiningDepth xs:double 0.08 m", "OperationType xs:string SINGLE_PANEL",
                   "OverallHeight xs:double 1.5 m", "OverallWidth xs:double 1.2 m",
                   "PanelOperationType xs:string TILTANDTURNLEFTHAND",
                   "PanelPosition xs:string MIDDLE", "ParameterTakesPrecedence xs:boolean false",
                   "Sizeable xs:boolean true"};
        // Units differ within one entity: the riser height goes from 172.2 mm to 0.1722 m, but the
        // tread length stays at 280 mm. Risers are counted in Stk, while treads have no unit.
        QTest::newRow("stair flight")
            << 50u << ifc4x1 << mm
            << QStringList {"NumberOfRisers xs:int 18 Stk", "NumberOfTreads xs:int 17",
                   "RiserHeight xs:double 0.1722 m", "TreadLength xs:double 280 mm"};
        // Reinforcement keeps its sizes in mm and its areas in mm2, unlike the building parts
        // above, whose lengths mostly change to metres.
        QTest::newRow("reinforcing bar")
            << 51u << ifc4x1 << mm
            << QStringList {"BarLength xs:double 6000 mm", "BarSurface xs:string RIBBED",
                   "CrossSectionArea xs:double 113.1 mm2", "NominalDiameter xs:double 12 mm",
                   "PredefinedType xs:string MAIN", "SteelGrade xs:string B500"};
        // NOTDEFINED counts as no value for a bar, and likewise for the slab and the pile further
        // down. The tendon anchor and the railing do keep it as a text, so the types can't share
        // one rule.
        QTest::newRow("reinforcing bar NOTDEFINED")
            << 52u << ifc4x1 << mm << QStringList {"NominalDiameter xs:double 12 mm"};
        // Unset attributes in between don't end the reading: of the mesh's sizes only the three
        // transverse ones are set, and each still lands under its own name.
        QTest::newRow("mesh keeps the values it has")
            << 53u << ifc4x1 << mm
            << QStringList {"TransverseBarCrossSectionArea xs:double 50 mm2",
                   "TransverseBarNominalDiameter xs:double 8 mm",
                   "TransverseBarSpacing xs:double 150 mm"};
        QTest::newRow("tendon") << 54u << ifc4x1 << mm
                                << QStringList {"CrossSectionArea xs:double 140 mm2",
                                       "NominalDiameter xs:double 15 mm",
                                       "PredefinedType xs:string STRAND"};
        QTest::newRow("tendon anchor NOTDEFINED")
            << 55u << ifc4x1 << mm << QStringList {"PredefinedType xs:string NOTDEFINED"};
        QTest::newRow("railing NOTDEFINED")
            << 60u << ifc4x1 << mm << QStringList {"PredefinedType xs:string NOTDEFINED"};
        QTest::newRow("slab NOTDEFINED") << 61u << ifc4x1 << mm << QStringList();
        QTest::newRow("slab") << 62u << ifc4x1 << mm
                              << QStringList {"PredefinedType xs:string FLOOR"};
        QTest::newRow("pile") << 63u << ifc4x1 << mm
                              << QStringList {"ConstructionType xs:string CAST_IN_PLACE"};
        QTest::newRow("element assembly")
            << 64u << ifc4x1 << mm
            << QStringList {"AssemblyPlace xs:string SITE", "PredefinedType xs:string TRUSS"};
        // The same entity #65 is read under three versions. Its type counts in IFC4 and IFC4X1 but
        // not in IFC2X3, which shows that the version set on the model decides and not the content
        // of the entity.
        QTest::newRow("building element part in IFC4")
            << 65u << "4" << mm << QStringList {"PredefinedType xs:string INSULATION"};
        QTest::newRow("building element part in IFC4X1")
            << 65u << ifc4x1 << mm << QStringList {"PredefinedType xs:string INSULATION"};
        QTest::newRow("building element part in IFC2X3") << 65u << "2x3" << mm << QStringList();
        QTest::newRow("mechanical fastener")
            << 66u << ifc4x1 << mm
            << QStringList {"NominalDiameter xs:double 16 mm", "NominalLength xs:double 80 mm",
                   "PredefinedType xs:string BOLT"};
        // Walls and columns give nothing here even though #67 and #68 carry a type, SOLIDWALL and
        // COLUMN.
        QTest::newRow("wall") << 67u << ifc4x1 << mm << QStringList();
        QTest::newRow("column") << 68u << ifc4x1 << mm << QStringList();
    }

    void attributesOfTheEntityType()
    {
        QFETCH(unsigned int, number);
        QFETCH(QString, version);
        QFETCH(QString, lengthUnit);
        QFETCH(QStringList, expected);
        IfcAttributeFixture f(entities, lengthUnit);
        QVERIFY(f.parsed);
        // The version has to be in place before the properties are created, because the rows for
        // #65 turn on it.
        f.factory.model->getMetaData().setExportFormatVersion(version);
        f.map(number);
        f.importer.createProductSpecificPropertiesFromEntity(number);
        QCOMPARE(f.properties(number), expected);
    }

    // An attribute that can't be read ends only the part it belongs to, and what other parts gave
    // stays. For the door that part is the whole style; for the bar it is the bad attribute and
    // those after it.
    void unreadableAttributesEndTheirPart()
    {
        IfcAttributeFixture f(entities);
        QVERIFY(f.parsed);
        f.map(70);
        f.map(73);
        // ignoreMessage() has to precede the call that logs, and the test fails if the message
        // doesn't come. The pattern is open at its start and bound to the end by $, so text may
        // stand before the > sign. Style #72 leaves its construction type unset, and its readable
        // operation type is lost along with it.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("> WARNING: Can't get product specific properties for entity #70 "
                               "IfcDoor\\('Bad door'\\)$"));
        f.importer.createProductSpecificPropertiesFromEntity(70);
        QCOMPARE(f.properties(70),
            QStringList({"OverallHeight xs:double 2 m", "OverallWidth xs:double 0.9 m"}));

        // The cross section area of #73 is the text 'wide'. The steel grade and the diameter stand
        // before it and are kept; the length 6000 and the type MAIN stand after it and are missing
        // from the result.
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression("> EXCEPTION GETTING IFCREINFORCINGBAR PROPERTIES!$"));
        f.importer.createProductSpecificPropertiesFromEntity(73);
        QCOMPARE(f.properties(73),
            QStringList({"NominalDiameter xs:double 12 mm", "SteelGrade xs:string B500"}));
    }

    // There are three ways to end up with nothing: #21 is mapped but is a postal address, #24 is a
    // storey that gives an elevation in the table above but is not mapped here, and 999 is no
    // number in the data. The call has to return normally for each of them.
    void entitiesWithoutObjectGetNothing()
    {
        IfcAttributeFixture f(entities);
        QVERIFY(f.parsed);
        f.map(21);
        f.importer.createProductSpecificPropertiesFromEntity(21);
        f.importer.createProductSpecificPropertiesFromEntity(24);
        f.importer.createProductSpecificPropertiesFromEntity(999);
        QVERIFY(f.properties(21).isEmpty());
        QVERIFY(f.properties(24).isEmpty());
    }
};

VELMAR_TEST(TestIfcProductAttributes)
#include "tst_ifcproductattributes.moc"
