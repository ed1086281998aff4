/*
 * Checks how a building structure model answers and changes properties by name for the elements of
 * its tree. Reads go through getProperty, which covers stored values, values inherited from
 * ancestors and figures computed from the tree or the geometry. Writes go through setPropertyValue
 * with the element's ID, and their result and the model's modified flag are checked separately,
 * because a write can be accepted without changing anything. The tests share one small tree, built
 * through the project in a site that also holds a geometry project.
 */
#include "domainsite.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

using Site = domainFixtures::Site<BuildingStructureProject>;

namespace {

// A model of site, building and two storeys, made as the tree view makes them.
struct Structure
{
    // Each initialiser uses a member set before it, so this works only while the members are
    // declared in the same order.
    Structure()
        : model(site.project->createModel())
        , root(model->getRootElement())
        , building(site.project->createElement(4, root, QString(), QStringLiteral("House")))
        , storey1(site.project->createElement(5, building, QString(), QStringLiteral("Level 1")))
        , storey2(site.project->createElement(5, building, QString(), QStringLiteral("Level 2")))
    {
    }

    // A missing property comes back as a null variant, which lets the tests tell no value from an
    // empty or zero one.
    QVariant read(BuildingStructureElement* element, const QString& name,
        int dataType = model::DataTypeString, bool inherit = false, bool* inherited = nullptr)
    {
        model::IProperty* property
            = model->getProperty(element, name, dataType, inherit, inherited);
        return property ? property->getValue() : QVariant();
    }
    // Passes on the model's result: 1 for an accepted write and -1 for one that was refused or,
    // for some properties, changed nothing.
    int write(BuildingStructureElement* element, const QString& name, const QVariant& value,
        int dataType = model::DataTypeString)
    {
        return model->setPropertyValue(element->getID(), name, dataType, value);
    }

    // Has to stay the first member: it is built before the pointers below are fetched from it and
    // destroyed after them. The pointers are not deleted here.
    Site site;
    BuildingStructureModel* model;
    BuildingStructureElement* root;
    BuildingStructureElement* building;
    BuildingStructureElement* storey1;
    BuildingStructureElement* storey2;
};

} // namespace

// Covers computed figures, inheritance, writes, refused stations and the list of built-in property
// types.
class TestBuildingStructureModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void computedFiguresAnswerForEveryElement()
    {
        Structure s;
        // The number is the path of positions counted from 1: the root is 1, the building 1.1 and
        // its second storey 1.1.2.
        QCOMPARE(
            s.read(s.storey2, QStringLiteral("OrdinalNumber")).toString(), QStringLiteral("1.1.2"));
        QCOMPARE(s.read(s.root, QStringLiteral("OrdinalNumber")).toString(), QStringLiteral("1"));
        QCOMPARE(s.read(s.storey1, QStringLiteral("Type")).toString(),
            QStringLiteral("typeBsBuildingStorey"));
        // The path joins the keys from the root down with colons. No keys are set yet, so the
        // names stand in for them.
        QCOMPARE(s.read(s.storey1, QStringLiteral("zrKeyPath")).toString(),
            QStringLiteral("newBuildingStructureModel:House:Level 1"));
        // An element without key keeps its place in the path.
        s.building->setKey(QStringLiteral("."));
        QCOMPARE(s.read(s.building, QStringLiteral("zrKeyPath")).toString(),
            QStringLiteral("newBuildingStructureModel:"));
        QCOMPARE(s.read(s.storey1, QStringLiteral("zrKeyPath")).toString(),
            QStringLiteral("newBuildingStructureModel::Level 1"));

        // Without a box the figure has no value, which is not the same as a width of 0.
        QVERIFY(s.read(s.storey1, QStringLiteral("BBox:DX"), model::DataTypeDouble).isNull());
        const geometry3D::BoundingBox box(0, 4, 0, 2, 0, 1);
        s.storey1->setBoundingBox(&box);
        // The width is maximum less minimum along x: 4 - 0 = 4.
        QCOMPARE(
            s.read(s.storey1, QStringLiteral("BBox:DX"), model::DataTypeDouble).toDouble(), 4.0);
        QCOMPARE(
            s.read(s.storey1, QStringLiteral("BBox:MaxZ"), model::DataTypeDouble).toDouble(), 1.0);
        QCOMPARE(s.read(s.storey1, QStringLiteral("Geometry")).toString(),
            QStringLiteral("geometryBsBBox"));

        const geometry3D::Point point(1, 2.5, -3);
        s.storey2->setPoint(&point);
        // Coordinates are joined with semicolons and printed with six decimals, whatever the input
        // looked like.
        QCOMPARE(s.read(s.storey2, QStringLiteral("Point:Coordinates")).toString(),
            QStringLiteral("1.000000;2.500000;-3.000000"));
    }

    void prefixAndTaktKeyInheritFromTheNearestAncestor()
    {
        Structure s;
        QCOMPARE(s.write(s.root, QStringLiteral("Prefix"), QStringLiteral("A")), 1);
        bool inherited = false;
        // The value sits two levels up, so the search passes the building, which has none, and
        // reaches the root.
        QCOMPARE(
            s.read(s.storey1, QStringLiteral("Prefix"), model::DataTypeString, true, &inherited)
                .toString(),
            QStringLiteral("A"));
        QVERIFY(inherited);
        // Without the inherit argument the same element has no prefix, so the inherited value was
        // not copied down to it.
        QVERIFY(s.read(s.storey1, QStringLiteral("Prefix")).isNull());
        // Inheritance is allowed here too, but the root holds the value itself, so the flag goes
        // back to false.
        QCOMPARE(s.read(s.root, QStringLiteral("Prefix"), model::DataTypeString, true, &inherited)
                     .toString(),
            QStringLiteral("A"));
        QVERIFY(!inherited);

        // The key is not read back as written: it gains a third part, geometry, and a closing
        // semicolon. Code that compares the two texts has to allow for that.
        QCOMPARE(
            s.write(s.building, QStringLiteral("TaktKey"), QStringLiteral("[[Area##xs:double]]")),
            1);
        QCOMPARE(
            s.read(s.storey2, QStringLiteral("TaktKey"), model::DataTypeString, true).toString(),
            QStringLiteral("[[Area##xs:double##geometry]];"));
    }

    void writesChangeTheElementAndCountOnlyRealChanges()
    {
        Structure s;
        // Cleared before the writes so that the flag tells about them and not about building the
        // tree.
        s.model->getMetaData().clearModified();
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationToText"), QStringLiteral("1+250")), 1);
        // The number before the plus counts thousands: 1 * 1000 + 250 = 1250.
        QCOMPARE(s.storey1->getReferenceLocationTo(), 1250.0);
        QCOMPARE(s.read(s.storey1, QStringLiteral("RefLocationToText")).toString(),
            QStringLiteral("1+250"));
        QVERIFY(s.model->getMetaData().isModified());
        s.model->getMetaData().clearModified();
        // The same station again still gives 1, but the model stays unmodified. The flag, not the
        // result, tells whether something changed.
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationToText"), QStringLiteral("1+250")), 1);
        QVERIFY(!s.model->getMetaData().isModified());

        QCOMPARE(s.write(s.storey1, QStringLiteral("Comment"), QStringLiteral("wet")), 1);
        QCOMPARE(s.read(s.storey1, QStringLiteral("Comment")).toString(), QStringLiteral("wet"));
        s.model->getMetaData().clearModified();
        // An unchanged comment gives -1, unlike the unchanged station above, so -1 does not always
        // mean a refusal.
        QCOMPARE(s.write(s.storey1, QStringLiteral("Comment"), QStringLiteral("wet")), -1);
        QVERIFY(!s.model->getMetaData().isModified());

        QCOMPARE(s.write(s.storey1, QStringLiteral("Type"), QStringLiteral("typeBsStorey")), 1);
        QCOMPARE(s.storey1->getBsType(), 5);
        // An unknown type key is accepted and turns the element into type 0; the old type is not
        // kept.
        QCOMPARE(s.write(s.storey1, QStringLiteral("Type"), QStringLiteral("abc")), 1);
        QCOMPARE(s.storey1->getBsType(), 0);

        s.model->getMetaData().clearModified();
        // The element already answers with its name as key, so writing that same text counts as no
        // change.
        QCOMPARE(s.write(s.storey1, QStringLiteral("zrKey"), QStringLiteral("Level 1")), 1);
        QVERIFY(!s.model->getMetaData().isModified());
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationFrom"), 12.5, model::DataTypeDouble), 1);
        QCOMPARE(s.storey1->getReferenceLocationFrom(), 12.5);
    }

    void stationsBeyondAnySiteAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("dataType");
        // Held as int because the table column is int and Qt Test compares the exact type of
        // streamed values.
        const int number = model::DataTypeDouble;
        const int text = model::DataTypeString;
        QTest::newRow("nan") << "RefLocationFrom" << QVariant(qQNaN()) << number;
        QTest::newRow("inf") << "RefLocationTo" << QVariant(qInf()) << number;
        QTest::newRow("1e300") << "RefLocationFrom" << QVariant(-1e300) << number;
        // Text offered for a numeric property is converted first, so the limit has to hold after
        // the conversion as well.
        QTest::newRow("text 1e400")
            << "RefLocationTo" << QVariant(QStringLiteral("1e400")) << number;
        QTest::newRow("station text nan")
            << "RefLocationFromText" << QVariant(QStringLiteral("nan")) << text;
        QTest::newRow("station text 1e300")
            << "RefLocationToText" << QVariant(QStringLiteral("km 1e300")) << text;
        // Here the part after the plus is what overflows, so checking the thousands alone would
        // not be enough.
        QTest::newRow("station text 1e400")
            << "RefLocationToText" << QVariant(QStringLiteral("1+1e400")) << text;
    }

    // The station stays as it was and the model unchanged.
    void stationsBeyondAnySiteAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(int, dataType);
        Structure s;
        // Neither value is 0, so a station that was kept can be told from one that was reset.
        s.storey1->setReferenceLocationFrom(10);
        s.storey1->setReferenceLocationTo(20);
        s.model->getMetaData().clearModified();
        // Covers both ways in, the numeric properties and their text forms, which share the same
        // limits.
        QCOMPARE(s.write(s.storey1, name, value, dataType), -1);
        QCOMPARE(s.storey1->getReferenceLocationFrom(), 10.0);
        QCOMPARE(s.storey1->getReferenceLocationTo(), 20.0);
        QVERIFY(!s.model->getMetaData().isModified());
        // A station text that is no number still reads as 0.
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationFromText"), QStringLiteral("km")), 1);
        QCOMPARE(s.storey1->getReferenceLocationFrom(), 0.0);
    }

    void computedFiguresAreReadOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::newRow("key path") << QStringLiteral("zrKeyPath") << int(model::DataTypeString);
        QTest::newRow("geometry") << QStringLiteral("Geometry") << int(model::DataTypeString);
        QTest::newRow("ordinal") << QStringLiteral("OrdinalNumber") << int(model::DataTypeString);
        // The storey has no alignment, and the write is refused all the same.
        QTest::newRow("length") << QStringLiteral("Alignment:Length") << int(model::DataTypeDouble);
    }

    void computedFiguresAreReadOnly()
    {
        QFETCH(QString, name);
        QFETCH(int, dataType);
        Structure s;
        // An unknown element ID gives the same -1 as a read-only property, so the result alone
        // does not tell which of the two was the reason.
        QCOMPARE(s.model->setPropertyValue(QStringLiteral("nobody"), name, dataType, 1), -1);
        QCOMPARE(s.write(s.storey1, name, 1, dataType), -1);
    }

    void builtInTypesCanBePickedAsColumns()
    {
        Structure s;
        QHash<QString, model::PropertyTypeKey> types;
        // The call fills the hash it is given. For this argument it adds nothing, so the same hash
        // can be used again below.
        s.model->getPropertyTypes(1, types);
        QVERIFY(types.isEmpty());
        s.model->getPropertyTypes(8, types);
        // Entries are keyed by property name and data type joined with a double hash sign.
        QVERIFY(types.contains(QStringLiteral("OrdinalNumber##xs:string")));
        QVERIFY(types.contains(QStringLiteral("BBox:DX##xs:double")));
        // An exact count, so adding or removing a built-in type means changing this number too.
        QCOMPARE(types.size(), 25);
    }
};

// Registers the class with the test runner; the moc include must follow the class definition.
VELMAR_TEST(TestBuildingStructureModel)
#include "tst_buildingstructuremodel.moc"
