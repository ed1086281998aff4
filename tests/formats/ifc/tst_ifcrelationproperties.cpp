/*
 * Checks which properties the relation passes of DataIFC leave on imported objects. A test appends
 * its relations to the shared wall text, hands the whole to PropertyImport, imports the walls as
 * E, F and G, runs one pass and reads the properties back by those identifiers. Expected debug
 * messages are announced before the pass, because QtTest fails a test whose announced message does
 * not arrive. The last test runs passes under a cancelling progress and picks them by name.
 */
#include "ifcpropertyimport.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelIFC::DataIFC;
using testSupport::PropertyImport;

namespace {

// Walls #1 to #4; #4 is never imported. #1 and #2 show the body representation #40 (through
// the shapes #41 and #42), which is on the layers A-WALL and A-WALL-2.
const QByteArray walls = R"(
#1=IFCWALL('0wall000000000000000001',$,'E',$,$,$,#41,$,$);
#2=IFCWALL('0wall000000000000000002',$,'F',$,$,$,#42,$,$);
#3=IFCWALL('0wall000000000000000003',$,'G',$,$,$,$,$,$);
#4=IFCWALL('0wall000000000000000004',$,'H',$,$,$,#43,$,$);
#40=IFCSHAPEREPRESENTATION($,'Body','Brep',());
#41=IFCPRODUCTDEFINITIONSHAPE($,$,(#40));
#42=IFCPRODUCTDEFINITIONSHAPE($,$,(#40));
#43=IFCPRODUCTDEFINITIONSHAPE($,$,(#44));
#44=IFCSHAPEREPRESENTATION($,'Body','Brep',());
)";

// The identifiers given here are the ones under which the tests look properties up. #4 gets none,
// so a relation listing it shows how a pass treats an object that is in the file but was not
// imported.
void importWalls(PropertyImport& f)
{
    QVERIFY(f.parsed);
    f.element(1, QStringLiteral("E"));
    f.element(2, QStringLiteral("F"));
    f.element(3, QStringLiteral("G"));
}

using Pass = void (DataIFC::*)();

// Names other than the three compared here fall through to the connections pass. A data row for a
// further pass therefore needs a branch of its own first.
Pass passNamed(const QString& name)
{
    if (name == QLatin1String("layers"))
        return &DataIFC::createPropertiesFromPresentationLayerAssignments;
    if (name == QLatin1String("materials"))
        return &DataIFC::createPropertiesFromAssociatedMaterials;
    if (name == QLatin1String("groups"))
        return &DataIFC::createPropertiesFromGroups;
    return &DataIFC::createPropertiesFromRelConnects;
}

} // namespace

// The property steps of the IFC import that turn the relations of objects to layers,
// materials, classifications, groups and other objects into properties.
class TestIfcRelationProperties : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each data row as well as around plain tests, so a row
    // does not see singleton state from the one before.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The way from layer to wall runs backwards: #50 lists #40, the shapes #41 and #42 hold #40,
    // and #1 and #2 use these shapes. #50 also lists #44, which leads through #43 to the
    // unimported #4 and the first message.
    void layerOfEveryProductShowingTheRepresentation()
    {
        PropertyImport f(walls + R"(
#50=IFCPRESENTATIONLAYERASSIGNMENT('A-WALL',$,(#40,#44),$);
#51=IFCPRESENTATIONLAYERWITHSTYLE('A-WALL-2',$,(#40),$,.T.,.F.,.F.,());
#52=IFCCARTESIANPOINT((0.,0.,0.));
#53=IFCPRESENTATIONLAYERASSIGNMENT('Points',$,(#52),$);
#54=IFCPRESENTATIONLAYERASSIGNMENT('',$,(#44),$);
)");
        importWalls(f);
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO PROCESSED GUID FOUND FOR OBJECT #4\\.$"));
        // #53 holds a point that belongs to no wall's shape, and #54 has an empty name.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO ASSIGNED PRODUCTS FOUND FOR PRESENTATION LAYER ASSIGNMENT #53"));
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO NAME FOUND FOR PRESENTATION LAYER ASSIGNMENT #54"));
        f.ifc.createPropertiesFromPresentationLayerAssignments();
        // #50 and #51 both list #40. The property keeps one name, that of the later assignment,
        // and does not join them as the zones are joined.
        QCOMPARE(f.value("E", "ifcLayer"), QString("A-WALL-2"));
        QCOMPARE(f.value("F", "ifcLayer"), QString("A-WALL-2"));
        QCOMPARE(f.value("G", "ifcLayer"), QString("-"));
        // The four assignments #50, #51, #53 and #54 give steps of 1/4. The two that set no
        // property still advance the progress.
        QCOMPARE(f.progress.fractions, (QList<double>{0.25, 0.5, 0.75, 1.0}));
    }

    // In (#1,#4,#2) the unimported #4 stands in the middle, so the values on F show that the pass
    // goes on past it.
    void materialsOfTheRelatedObjects()
    {
        PropertyImport f(walls + R"(
#60=IFCMATERIAL('C30/37',$,'Concrete');
#61=IFCMATERIAL('Insulation',$,$);
#62=IFCMATERIALLAYER(#60,200.,$,$,$,$,$);
#63=IFCMATERIALLAYER(#61,100.,$,$,$,$,$);
#64=IFCMATERIALLAYER($,123.45,$,$,$,$,$);
#65=IFCMATERIALLAYERSET((#62,#63,#64),'Wall 300',$);
#66=IFCRELASSOCIATESMATERIAL('0rel0000000000000000001',$,$,$,(#1,#4,#2),#65);
#67=IFCRELASSOCIATESMATERIAL('0rel0000000000000000002',$,$,$,(#3),#61);
#68=IFCRELASSOCIATESMATERIAL('0rel0000000000000000003',$,$,$,(),#60);
)");
        importWalls(f);
        // Makes the file's thicknesses millimetres, so 200 is expected as 0.2 and 100 as 0.1, in
        // metres. It has to be set before the pass runs.
        f.factory.lengthUnit = QStringLiteral("mm");
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO PROCESSED GUID FOUND FOR OBJECT #4\\.$"));
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO RELATED OBJECTS FOUND FOR ASSOCIATED MATERIAL #60\\.$"));
        f.ifc.createPropertiesFromAssociatedMaterials();
        for (const char* id : {"E", "F"}) {
            // A material with a category reads category:name, one without reads as its name. Layer
            // #64 has no material but still takes a place, so names and thicknesses stay aligned.
            QCOMPARE(f.value(id, "ifcMaterial"), QString("Concrete:C30/37;Insulation;(undefined)"));
            QCOMPARE(f.value(id, "ifcMaterialLayerThickness"), QString("0.2;0.1;0.123"));
            QCOMPARE(f.value(id, "ifcMaterialLayerSetName"), QString("Wall 300"));
            const model::IProperty* total
                = f.property(id, "ifcMaterialLayerTotalThickness", model::DataTypeDouble);
            QVERIFY(total);
            // 200 + 100 + 123.45 mm make 0.42345 m. The total keeps its digits, while the text
            // above shows the third layer's 0.12345 as 0.123.
            QCOMPARE(total->getValue().toDouble(), 0.42345);
            QCOMPARE(total->getUnit(), QString("m"));
        }
        // A material attached without a layer set gives a name but no thickness.
        QCOMPARE(f.value("G", "ifcMaterial"), QString("Insulation"));
        QCOMPARE(f.value("G", "ifcMaterialLayerThickness"), QString("-"));
    }

    // The relation in the test points at #71, so a row has to define it; #70 is used for its
    // source. The rows leave out parts of the text to show which separators go with them.
    void classificationTexts_data()
    {
        QTest::addColumn<QByteArray>("classification");
        QTest::addColumn<QString>("expected");
        // The edition '2015' comes out in brackets with a colon after it, while 'buildingSMART' is
        // not expected in the text.
        const QByteArray uniclass
            = "#70=IFCCLASSIFICATION('buildingSMART','2015',$,'Uniclass',$,$,$);\n";
        const QByteArray noEdition = "#70=IFCCLASSIFICATION($,$,$,'Uniclass',$,$,$);\n";
        QTest::newRow("reference with edition") << uniclass
                + "#71=IFCCLASSIFICATIONREFERENCE($,'Ss_25_10','Walls',#70,$,$);"
                                                << "Uniclass (2015): Ss_25_10 - Walls";
        QTest::newRow("reference without edition") << noEdition
                + "#71=IFCCLASSIFICATIONREFERENCE($,'Ss_25_10','Walls',#70,$,$);"
                                                   << "Uniclass Ss_25_10 - Walls";
        QTest::newRow("reference without name") << noEdition
                + "#71=IFCCLASSIFICATIONREFERENCE($,'Ss_25_10',$,#70,$,$);"
                                                << "Uniclass Ss_25_10";
        QTest::newRow("reference without identification") << noEdition
                + "#71=IFCCLASSIFICATIONREFERENCE($,'','Walls',#70,$,$);"
                                                          << "Uniclass Walls";
        QTest::newRow("reference without source") << QByteArray(
            "#71=IFCCLASSIFICATIONREFERENCE($,'Ss_25_10','Walls',$,$,$);")
                                                  << "Ss_25_10 - Walls";
        // The source is itself a reference here, not a classification, and its 'Ss' is not
        // expected in the text.
        QTest::newRow("reference to a reference") << QByteArray(
            "#70=IFCCLASSIFICATIONREFERENCE($,'Ss',$,$,$,$);\n"
            "#71=IFCCLASSIFICATIONREFERENCE($,'Ss_25','Walls',#70,$,$);")
                                                  << "Ss_25 - Walls";
        QTest::newRow("classification") << QByteArray(
            "#71=IFCCLASSIFICATION($,$,$,'Uniclass',$,$,$);") << "Uniclass";
        QTest::newRow("empty reference") << QByteArray(
            "#71=IFCCLASSIFICATIONREFERENCE($,$,$,$,$,$);") << "-";
    }
    void classificationTexts()
    {
        QFETCH(QByteArray, classification);
        QFETCH(QString, expected);
        // The line break before #72 is needed because most rows end without one.
        PropertyImport f(walls + classification
            + "\n#72=IFCRELASSOCIATESCLASSIFICATION('0rel0000000000000000001',$,$,$,(#1),#71);");
        importWalls(f);
        f.ifc.createPropertiesFromClassifications();
        QCOMPARE(f.value("E", "ifcClassification"), expected);
    }

    // E is listed in #73 and #74 and gets both texts in that order, with a semicolon between them.
    void classificationsAccumulate()
    {
        PropertyImport f(walls + R"(
#70=IFCCLASSIFICATION($,$,$,'Uniclass',$,$,$);
#71=IFCCLASSIFICATIONREFERENCE($,'Ss_25_10','Walls',#70,$,$);
#72=IFCCLASSIFICATIONREFERENCE($,'EF_25',$,#70,$,$);
#73=IFCRELASSOCIATESCLASSIFICATION('0rel0000000000000000001',$,$,$,(#1,#2,#4),#71);
#74=IFCRELASSOCIATESCLASSIFICATION('0rel0000000000000000002',$,$,$,(#1),#72);
#75=IFCRELASSOCIATESCLASSIFICATION('0rel0000000000000000003',$,$,$,(#2),$);
)");
        importWalls(f);
        // Comes from #75, which names no classification. F is listed there too and has to keep the
        // text it got from #73.
        QTest::ignoreMessage(QtDebugMsg, "Error getting classification data.");
        f.ifc.createPropertiesFromClassifications();
        QCOMPARE(f.value("E", "ifcClassification"), QString("Uniclass Ss_25_10 - Walls;Uniclass EF_25"));
        QCOMPARE(f.value("F", "ifcClassification"), QString("Uniclass Ss_25_10 - Walls"));
    }

    // Zones and systems are collected in separate properties: for E the relations come as Z1, S,
    // Z2, and the zone text is still Z1;Z2.
    void zonesAndSystems()
    {
        PropertyImport f(walls + R"(
#80=IFCZONE('0zone000000000000000001',$,'Z1',$,$,$);
#81=IFCZONE('0zone000000000000000002',$,'Z2',$,$,$);
#82=IFCSYSTEM('0syst000000000000000001',$,'S',$,$);
#83=IFCGROUP('0grup000000000000000001',$,'G',$,$);
#84=IFCDISTRIBUTIONSYSTEM('0syst000000000000000002',$,'Heating',$,$,$,$);
#85=IFCRELASSIGNSTOGROUP('0rel0000000000000000001',$,$,$,(#1,#2),$,#80);
#86=IFCRELASSIGNSTOGROUP('0rel0000000000000000002',$,$,$,(#1,#4),$,#82);
#87=IFCRELASSIGNSTOGROUP('0rel0000000000000000003',$,$,$,(#1),$,#81);
#88=IFCRELASSIGNSTOGROUP('0rel0000000000000000004',$,$,$,(#3),$,#83);
#89=IFCRELASSIGNSTOGROUPBYFACTOR('0rel0000000000000000005',$,$,$,(#2),$,#84,1.);
#90=IFCRELASSIGNSTOGROUP('0rel0000000000000000006',$,$,$,(),$,#81);
)");
        importWalls(f);
        // Relation #90 lists no objects; the message gives the number of the group, not of the
        // relation.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO RELATED OBJECTS FOUND FOR GROUP #81\\.$"));
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("NO PROCESSED GUID FOUND FOR OBJECT #4\\.$"));
        f.ifc.createPropertiesFromGroups();
        QCOMPARE(f.value("E", "ifcZone"), QString("Z1;Z2"));
        QCOMPARE(f.value("E", "ifcSystem"), QString("S"));
        QCOMPARE(f.value("F", "ifcZone"), QString("Z1"));
        // #84 and #89 are IFC subtypes of the system and the group relation, and count like the
        // plain ones.
        QCOMPARE(f.value("F", "ifcSystem"), QString("Heating"));
        // #83 is a plain group, neither zone nor system, so belonging to it sets neither property.
        QCOMPARE(f.value("G", "ifcZone"), QString("-"));
        QCOMPARE(f.value("G", "ifcSystem"), QString("-"));
    }

    // A connection is written on both ends, as a reference to the other one. #92 and #93 have the
    // unimported #4 at one end and #96 has no second element, so they must leave no reference.
    void connectionsOnBothSides()
    {
        PropertyImport f(walls + R"(
#5=IFCDISTRIBUTIONPORT('0port000000000000000001',$,'P1',$,$,$,$,.SINK.,$,$);
#6=IFCDISTRIBUTIONPORT('0port000000000000000002',$,'P2',$,$,$,$,.SOURCE.,$,$);
#7=IFCFLOWSEGMENT('0pipe000000000000000001',$,'Pipe',$,$,$,$,$);
#90=IFCRELCONNECTSELEMENTS('0rel0000000000000000001',$,$,$,$,#1,#2);
#91=IFCRELCONNECTSPATHELEMENTS('0rel0000000000000000002',$,$,$,$,#1,#3,(),(),.ATEND.,.ATSTART.);
#92=IFCRELCONNECTSELEMENTS('0rel0000000000000000003',$,$,$,$,#1,#4);
#93=IFCRELCONNECTSELEMENTS('0rel0000000000000000004',$,$,$,$,#4,#2);
#94=IFCRELCONNECTSPORTTOELEMENT('0rel0000000000000000005',$,$,$,#5,#7);
#95=IFCRELCONNECTSPORTS('0rel0000000000000000006',$,$,$,#5,#6,$);
#96=IFCRELCONNECTSELEMENTS('0rel0000000000000000007',$,$,$,$,#3,$);
)");
        importWalls(f);
        f.element(5, "P1");
        f.element(6, "P2");
        f.element(7, "Pipe");
        f.ifc.createPropertiesFromRelConnects();
        // G comes from #91, a path connection, which is a subtype of the element connection and
        // shares its property.
        QCOMPARE(f.value("E", "ifcRelConnectElements", model::DataTypeIDREF), QString("F;G"));
        QCOMPARE(f.value("F", "ifcRelConnectElements", model::DataTypeIDREF), QString("E"));
        QCOMPARE(f.value("G", "ifcRelConnectElements", model::DataTypeIDREF), QString("E"));
        QCOMPARE(f.value("P1", "ifcRelConnectsPortToElement", model::DataTypeIDREF),
            QString("Pipe"));
        QCOMPARE(f.value("Pipe", "ifcRelConnectsPortToElement", model::DataTypeIDREF),
            QString("P1"));
        QCOMPARE(f.value("P1", "ifcRelConnectsPorts", model::DataTypeIDREF), QString("P2"));
        QCOMPARE(f.value("P2", "ifcRelConnectsPorts", model::DataTypeIDREF), QString("P1"));
        // Three on the walls, two on port and pipe, two on the port pair: 3 + 2 + 2 = 7. The total
        // catches properties that the checks above do not read.
        QCOMPARE(f.propertyCount(), 7);
    }

    // cancelFrom is the progress query, counted from 0, at which cancelling starts; -1 leaves the
    // pass uncancelled. E belongs to the first relation of a pass and has to show first; J belongs
    // to the second and has to show second.
    void cancelKeepsWhatWasWritten_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::addColumn<int>("cancelFrom");
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The column is an int, and QtTest requires the streamed type to match it, so the
        // enumerator is converted.
        const int text = model::DataTypeString;
        QTest::newRow("layers at once") << "layers" << 0 << "ifcLayer" << text << "-" << "-";
        QTest::newRow("layers after one") << "layers" << 1 << "ifcLayer" << text << "L1" << "-";
        QTest::newRow("materials at once") << "materials" << 0 << "ifcMaterial" << text << "-"
                                           << "-";
        QTest::newRow("materials after one")
            << "materials" << 1 << "ifcMaterial" << text << "M1" << "-";
        // Unlike the other passes cancelled after one query, this one leaves nothing on E either,
        // so it does not write relation by relation.
        QTest::newRow("groups after one: nothing")
            << "groups" << 1 << "ifcZone" << text << "-" << "-";
        QTest::newRow("groups uncancelled") << "groups" << -1 << "ifcZone" << text << "Z1" << "Z2";
        QTest::newRow("connections after one") << "connections" << 1 << "ifcRelConnectElements"
                                               << int(model::DataTypeIDREF) << "F" << "-";
    }
    void cancelKeepsWhatWasWritten()
    {
        QFETCH(QString, pass);
        QFETCH(int, cancelFrom);
        QFETCH(QString, property);
        QFETCH(int, dataType);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // J has the representation #45 to itself. If it showed #40, the layer L1 would reach both
        // walls and the rows could not tell the first step from the second.
        PropertyImport f(walls + R"(
#45=IFCSHAPEREPRESENTATION($,'Body','Brep',());
#46=IFCPRODUCTDEFINITIONSHAPE($,$,(#45));
#5=IFCWALL('0wall000000000000000005',$,'J',$,$,$,#46,$,$);
#50=IFCPRESENTATIONLAYERASSIGNMENT('L1',$,(#40),$);
#51=IFCPRESENTATIONLAYERASSIGNMENT('L2',$,(#45),$);
#60=IFCMATERIAL('M1',$,$);
#61=IFCMATERIAL('M2',$,$);
#62=IFCRELASSOCIATESMATERIAL('0rel0000000000000000001',$,$,$,(#1),#60);
#63=IFCRELASSOCIATESMATERIAL('0rel0000000000000000002',$,$,$,(#5),#61);
#80=IFCZONE('0zone000000000000000001',$,'Z1',$,$,$);
#81=IFCZONE('0zone000000000000000002',$,'Z2',$,$,$);
#85=IFCRELASSIGNSTOGROUP('0rel0000000000000000003',$,$,$,(#1),$,#80);
#86=IFCRELASSIGNSTOGROUP('0rel0000000000000000004',$,$,$,(#5),$,#81);
#90=IFCRELCONNECTSELEMENTS('0rel0000000000000000005',$,$,$,$,#1,#2);
#91=IFCRELCONNECTSELEMENTS('0rel0000000000000000006',$,$,$,$,#5,#3);
)");
        importWalls(f);
        f.element(5, "J");
        f.progress.cancelFromQuery = cancelFrom;
        (f.ifc.*passNamed(pass))();
        QCOMPARE(f.value("E", property, dataType), first);
        QCOMPARE(f.value("J", property, dataType), second);
    }
};

// Q_OBJECT in a .cpp file has its meta-object code generated into a .moc file, which must be
// included after the class definition.
VELMAR_TEST(TestIfcRelationProperties)
#include "tst_ifcrelationproperties.moc"
