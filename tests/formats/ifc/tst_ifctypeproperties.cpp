/*
 * Runs the three property steps of the IFC import, for type objects, property sets and element
 * quantities, on small hand-written files and checks what lands on the elements. A test parses its
 * text, ties wall rows to element ids with element(), runs one or more steps and then reads values
 * and counts back. The order of the steps matters, because they can write the same property, and
 * the tests cover both a type step that comes first and one that comes last.
 */
#include "ifcpropertyimport.h"

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using testSupport::PropertyImport;

namespace {

// Three walls (#1 to #3) of the type W1 (#20), whose Pset_WallCommon says FireRating F30 and
// whose quantity set gives a NetVolume of 1.5. Wall #1 has its own Pset_WallCommon
// (FireRating F90, shared with #2) and its own quantities (NetVolume 2.5, 3.7 anchors).
const QByteArray walls = R"(
#1=IFCWALL('0wall000000000000000001',$,'W-a',$,$,$,$,$,$);
#2=IFCWALL('0wall000000000000000002',$,'W-b',$,$,$,$,$,$);
#3=IFCWALL('0wall000000000000000003',$,'W-c',$,$,$,$,$,$);
#10=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);
#11=IFCPROPERTYSET('0pset000000000000000001',$,'Pset_WallCommon',$,(#10));
#12=IFCRELDEFINESBYPROPERTIES('0rel0000000000000000001',$,$,$,(#1,#2),#11);
#20=IFCWALLTYPE('0type000000000000000001',$,'W1','Outer wall',$,(#22,#25),$,$,$,.NOTDEFINED.);
#21=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F30'),$);
#22=IFCPROPERTYSET('0pset000000000000000002',$,'Pset_WallCommon',$,(#21,#23));
#23=IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),$);
#24=IFCQUANTITYVOLUME('NetVolume',$,$,1.5,$);
#25=IFCELEMENTQUANTITY('0qto0000000000000000001',$,'Qto_WallBaseQuantities',$,$,(#24));
#26=IFCRELDEFINESBYTYPE('0rel0000000000000000002',$,$,$,(#1,#2,#3),#20);
#30=IFCQUANTITYVOLUME('NetVolume',$,$,2.5,$);
#31=IFCQUANTITYCOUNT('Anchors',$,$,3.7,$);
#32=IFCELEMENTQUANTITY('0qto0000000000000000002',$,'Qto_WallBaseQuantities',$,$,(#30,#31));
#33=IFCRELDEFINESBYPROPERTIES('0rel0000000000000000003',$,$,$,(#1),#32);
)";

void importWalls(PropertyImport& f)
{
    QVERIFY(f.parsed);
    // Becomes the unit of the volume quantities and has to be set before the quantity step runs.
    f.factory.volumeUnit = QStringLiteral("m3");
    // Ties the row #1 to the element A. The steps pass over walls without such an element.
    f.element(1, QStringLiteral("A"));
    f.element(2, QStringLiteral("B"));
    f.element(3, QStringLiteral("C"));
}

} // namespace

// The property steps of the IFC import that copy property sets, element quantities and type
// objects onto the imported elements.
class TestIfcTypeProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void typeObjectReachesEveryElementOfTheType()
    {
        PropertyImport f(walls);
        importWalls(f);
        f.ifc.createTypeProperties(true);
        for (const char* id : {"A", "B", "C"}) {
            QCOMPARE(f.value(id, "ifcTypeObject"), QString("IfcWallType"));
            QCOMPARE(f.value(id, "ifcTypeObjectName"), QString("W1"));
            QCOMPARE(f.value(id, "ifcTypeObjectDescription"), QString("Outer wall"));
            // The type says NOTDEFINED, which is not copied as a value.
            QCOMPARE(f.value(id, "ifcTypeObjectPredefinedType"), QString("-"));
            QCOMPARE(f.value(id, "Pset_WallCommon:FireRating"), QString("F30"));
            QCOMPARE(f.value(id, "Pset_WallCommon:IsExternal", model::DataTypeBoolean),
                QString("true"));
            QCOMPARE(f.value(id, "Qto_WallBaseQuantities:NetVolume", model::DataTypeDouble),
                QString("1.5"));
        }
        // The type's own sets were not copied by a property-set step.
        QCOMPARE(f.propertyCount(), 3 * 6);
    }

    void predefinedTypeAndTypeWithoutName()
    {
        PropertyImport f(R"(
#1=IFCWALL('0wall000000000000000001',$,'W-a',$,$,$,$,$,$);
#20=IFCWALLTYPE('0type000000000000000001',$,'',$,$,$,$,$,$,.SOLIDWALL.);
#26=IFCRELDEFINESBYTYPE('0rel0000000000000000002',$,$,$,(#1),#20);
)");
        QVERIFY(f.parsed);
        f.element(1, "A");
        f.ifc.createTypeProperties(true);
        // A predefined type other than NOTDEFINED is copied as written, without the dots of the
        // file.
        QCOMPARE(f.value("A", "ifcTypeObjectPredefinedType"), QString("SOLIDWALL"));
        // An empty name is treated like a missing one, yet the type's class is still written.
        QCOMPARE(f.value("A", "ifcTypeObjectName"), QString("-"));
        QCOMPARE(f.value("A", "ifcTypeObject"), QString("IfcWallType"));
    }

    void ownPropertySetReplacesTheTypesValue()
    {
        PropertyImport f(walls);
        importWalls(f);
        // The type step comes first and gives all three walls F30; the property-set step then
        // overwrites it with F90 on the walls of #12, A and B.
        f.ifc.createTypeProperties(true);
        f.ifc.createPropertiesFromPropertySets(true);
        QCOMPARE(f.value("A", "Pset_WallCommon:FireRating"), QString("F90"));
        QCOMPARE(f.value("B", "Pset_WallCommon:FireRating"), QString("F90"));
        QCOMPARE(f.value("C", "Pset_WallCommon:FireRating"), QString("F30"));
        // The wall's own set has no IsExternal, so the value from the type survives: sets are
        // merged property by property, not replaced as a whole.
        QCOMPARE(f.value("A", "Pset_WallCommon:IsExternal", model::DataTypeBoolean),
            QString("true"));
    }

    void typeQuantitiesLeaveTheElementsOwnQuantities()
    {
        PropertyImport f(walls);
        importWalls(f);
        // Here the type step comes last and must not overwrite: A keeps its own 2.5, while B,
        // which has no quantities of its own, receives 1.5 from the type.
        f.ifc.createPropertiesFromElementQuantities(true);
        f.ifc.createTypeProperties(true);
        const QString volume = QStringLiteral("Qto_WallBaseQuantities:NetVolume");
        QCOMPARE(f.value("A", volume, model::DataTypeDouble), QString("2.5"));
        QCOMPARE(f.value("B", volume, model::DataTypeDouble), QString("1.5"));
        // A count is stored as a whole number and cut, not rounded: 3.7 becomes 3.
        QCOMPARE(f.value("A", "Qto_WallBaseQuantities:Anchors", model::DataTypeLong),
            QString("3"));
    }

    void quantitiesAndSetsAreReadByTheirOwnStep()
    {
        PropertyImport f(walls);
        importWalls(f);
        f.ifc.createPropertiesFromElementQuantities(true);
        const model::IProperty* volume
            = f.property("A", "Qto_WallBaseQuantities:NetVolume", model::DataTypeDouble);
        QVERIFY(volume);
        QCOMPARE(volume->getValue().toDouble(), 2.5);
        QCOMPARE(volume->getUnit(), QString("m3"));
        const model::IProperty* count
            = f.property("A", "Qto_WallBaseQuantities:Anchors", model::DataTypeLong);
        QVERIFY(count);
        QCOMPARE(count->getValue().toLongLong(), 3LL);
        QCOMPARE(count->getUnit(), QString("Stk"));
        // Only wall #1 has its own quantities, NetVolume and Anchors. Neither the type's
        // quantities nor the property sets are read by this step.
        QCOMPARE(f.propertyCount(), 2);

        f.ifc.createPropertiesFromPropertySets(true);
        QCOMPARE(f.value("B", "Pset_WallCommon:FireRating"), QString("F90"));
        // FireRating is added to A and B through #12, which makes 2 + 2 = 4.
        QCOMPARE(f.propertyCount(), 4);
    }

    void setNameIsLeftOutOnlyForPropertySets()
    {
        PropertyImport f(walls);
        importWalls(f);
        // The argument false drops the set name from the property name. The quantity step keeps
        // the prefix all the same, as the second check shows.
        f.ifc.createPropertiesFromElementQuantities(false);
        f.ifc.createPropertiesFromPropertySets(false);
        QCOMPARE(f.value("A", "FireRating"), QString("F90"));
        QCOMPARE(f.value("A", "Qto_WallBaseQuantities:NetVolume", model::DataTypeDouble),
            QString("2.5"));
    }

    void setOfDefinitionsInOneRelation()
    {
        PropertyImport f(R"(
#1=IFCWALL('0wall000000000000000001',$,'W-a',$,$,$,$,$,$);
#10=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F90'),$);
#11=IFCPROPERTYSET('0pset000000000000000001',$,'Pset_WallCommon',$,(#10));
#13=IFCPROPERTYSINGLEVALUE('Colour',$,IFCLABEL('red'),$);
#14=IFCPROPERTYSET('0pset000000000000000003',$,'Pset_Finish',$,(#13));
#30=IFCQUANTITYVOLUME('NetVolume',$,$,2.5,$);
#32=IFCELEMENTQUANTITY('0qto0000000000000000002',$,'Qto',$,$,(#30));
#12=IFCRELDEFINESBYPROPERTIES('0rel0000000000000000001',$,$,$,(#1),(#11,#32,#14));
)");
        QVERIFY(f.parsed);
        f.element(1, "A");
        // The relation #12 names three definitions at once. This step takes the sets #11 and #14
        // and leaves the quantity #32 to its own step, hence two properties.
        f.ifc.createPropertiesFromPropertySets(true);
        QCOMPARE(f.value("A", "Pset_WallCommon:FireRating"), QString("F90"));
        QCOMPARE(f.value("A", "Pset_Finish:Colour"), QString("red"));
        QCOMPARE(f.propertyCount(), 2);
        f.ifc.createPropertiesFromElementQuantities(true);
        QCOMPARE(f.value("A", "Qto:NetVolume", model::DataTypeDouble), QString("2.5"));
    }

    void relatedEntityWithoutElementIsPassedOver()
    {
        PropertyImport f(walls);
        QVERIFY(f.parsed);
        // Only wall #2 gets an element, although #12 relates #1 and #2.
        f.element(2, "B");
        // The trace for #1 has to appear, and the step must go on to #2 instead of stopping there.
        QTest::ignoreMessage(QtDebugMsg,
            QRegularExpression("createPropertiesFromPropertySets.* NO PROCESSED GUID FOUND FOR "
                               "OBJECT #1\\.$"));
        f.ifc.createPropertiesFromPropertySets(true);
        QCOMPARE(f.value("B", "Pset_WallCommon:FireRating"), QString("F90"));
        QCOMPARE(f.propertyCount(), 1);
    }

    void definitionsWithoutRelatedObjectsWriteNothing_data()
    {
        // Each row adds a single relation to the same base text. The trace is a regular
        // expression, which is why its full stops are escaped.
        QTest::addColumn<QByteArray>("relation");
        QTest::addColumn<QString>("trace");
        QTest::newRow("type") << QByteArray(
            "#26=IFCRELDEFINESBYTYPE('0rel0000000000000000002',$,$,$,(),#20);")
                              << "NO RELATED OBJECTS FOUND FOR TYPE #20\\.";
        QTest::newRow("property set") << QByteArray(
            "#12=IFCRELDEFINESBYPROPERTIES('0rel0000000000000000001',$,$,$,(),#22);")
                                      << "NO RELATED OBJECTS FOUND FOR PROPERTY SET #22\\.";
        QTest::newRow("quantity") << QByteArray(
            "#12=IFCRELDEFINESBYPROPERTIES('0rel0000000000000000001',$,$,$,(),#25);")
                                  << "NO RELATED OBJECTS FOUND FOR QUANTITY #25\\.";
        // The reverse case: the wall is there, but the relation names no type for it.
        QTest::newRow("relating type missing") << QByteArray(
            "#26=IFCRELDEFINESBYTYPE('0rel0000000000000000002',$,$,$,(#1),$);")
                                               << "No RelatingType found for IfcRelDefinesByType!";
    }
    void definitionsWithoutRelatedObjectsWriteNothing()
    {
        QFETCH(QByteArray, relation);
        QFETCH(QString, trace);
        PropertyImport f(R"(
#1=IFCWALL('0wall000000000000000001',$,'W-a',$,$,$,$,$,$);
#20=IFCWALLTYPE('0type000000000000000001',$,'W1',$,$,(#22),$,$,$,.NOTDEFINED.);
#21=IFCPROPERTYSINGLEVALUE('FireRating',$,IFCLABEL('F30'),$);
#22=IFCPROPERTYSET('0pset000000000000000002',$,'Pset_WallCommon',$,(#21));
#24=IFCQUANTITYVOLUME('NetVolume',$,$,1.5,$);
#25=IFCELEMENTQUANTITY('0qto0000000000000000001',$,'Qto',$,$,(#24));
)" + relation);
        QVERIFY(f.parsed);
        // Wall #1 has an element, so a property written by mistake would show up in the count.
        f.element(1, "A");
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(trace));
        // All three steps run for every row; the expected trace may come from any one of them, and
        // none may write a property.
        f.ifc.createTypeProperties(true);
        f.ifc.createPropertiesFromPropertySets(true);
        f.ifc.createPropertiesFromElementQuantities(true);
        QCOMPARE(f.propertyCount(), 0);
    }

    void cancelStopsTheSetStepsButNotTheTypeStep()
    {
        PropertyImport f(walls);
        importWalls(f);
        // Cancel is reported from the first query on, so both set steps stop before they write
        // anything.
        f.progress.cancelFromQuery = 0;
        f.ifc.createPropertiesFromElementQuantities(true);
        f.ifc.createPropertiesFromPropertySets(true);
        QCOMPARE(f.propertyCount(), 0);
        // The type step writes its properties although cancel is still being reported.
        f.ifc.createTypeProperties(true);
        QCOMPARE(f.value("C", "ifcTypeObjectName"), QString("W1"));
    }

    void progressIsReportedPerRelation()
    {
        PropertyImport f(walls);
        importWalls(f);
        f.ifc.createPropertiesFromPropertySets(true);
        // Two IfcRelDefinesByProperties rows, #12 and #33, give 1/2 and 2/2. The relation #33
        // counts although it holds quantities that this step does not copy.
        QCOMPARE(f.progress.fractions, (QList<double>{0.5, 1.0}));
    }

    void nothingWithoutModel()
    {
        PropertyImport f(walls);
        importWalls(f);
        delete f.factory.model;
        // The steps test this pointer, so it must not keep the address of the deleted model.
        f.factory.model = nullptr;
        f.ifc.createTypeProperties(true);
        f.ifc.createPropertiesFromPropertySets(true);
        f.ifc.createPropertiesFromElementQuantities(true);
        // Without a model the steps end before their loops, so no progress is reported either.
        QVERIFY(f.progress.fractions.isEmpty());
    }
};

VELMAR_TEST(TestIfcTypeProperties)
#include "tst_ifctypeproperties.moc"
