/*
 * Calls the DWF factory's services directly, with no package file and no stream, and compares what
 * comes back with fixed values. The conversion test is driven by a table of records, while the
 * others build a small tree or a stack of segments by hand. Tests that need a model call
 * startModel first, take ownership of factory.model in a unique_ptr and set the raw pointer back
 * to null as their last step. Identifiers, materials and containers are checked as one chain,
 * since an identifier handed out or registered early changes what later calls return.
 */
#include <datamodelDWF/dwfpropertydata.h>
#include <datamodelDWF/factory.h>
#include <datamodelDWF/w3dsegment.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelDWF::DwfPropertyData;
using datamodelDWF::Factory;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Surface;

// Lets QTest::addColumn and QFETCH carry the record inside a QVariant. The macro specializes a Qt
// template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(DwfPropertyData)

namespace {

// Builds an input record for the conversion table. The text as displayed goes into value, the
// typed figure and its unit into value2 and unit2. The id is fixed to obj because
// convertsProperties compares the converted objectId with it.
DwfPropertyData record(const QString& name, const QString& value, const QString& category = {},
    const QString& dataType = {}, const QString& value2 = {}, const QString& unit2 = {})
{
    DwfPropertyData p;
    p.id = QStringLiteral("obj");
    p.name = name;
    p.value = value;
    p.category = category;
    p.dataType = dataType;
    p.value2 = value2;
    p.unit2 = unit2;
    return p;
}

} // namespace

// The factory's services: property conversion, unique identifiers, materials of W3D colours,
// the segment matrices and the replacement of one-part composites.
class TestDwfFactory : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each data row, so no row sees
    // singletons left by the one before.
    void init() { testSupport::resetSingletons(); }

    void convertsProperties_data()
    {
        // The rows below have to stream their values in this order and with these types, since Qt
        // Test checks the type of a streamed value against its column. A plain character literal
        // is taken as a QString.
        QTest::addColumn<DwfPropertyData>("input");
        QTest::addColumn<bool>("groupProperties");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("unit");
        const QString degree(QChar(0x00B0));
        // With grouping on, a category normally becomes a prefix, as in the last row, where Width
        // turns into Dimensions:Width. GUID is exempt and gets a data type of its own.
        QTest::newRow("GUID keeps its name") << record("GUID", "g-1", "Identity") << true << "GUID"
                                             << QVariant("g-1") << 10 << QString();
        // The decimal comma is read as a decimal point, so 12,50 gives 12.5. The sign is split off
        // as the unit and expected as the character U+0080, not as the U+20AC of the input.
        QTest::newRow("euro") << record("Cost", QStringLiteral("12,50\u20ac")) << false << "Cost"
                              << QVariant(12.5) << 5 << QString(QChar(0x0080));
        // This record and the next differ in their figure alone and state no unit, so the size of
        // the number decides: 1.5708 gives rad, 90 gives the degree sign.
        QTest::newRow("angle in radians") << record("Slope", "1.5708", {}, "Angle", "1.5708")
                                          << false << "Slope" << QVariant(1.5708) << 5 << "rad";
        QTest::newRow("angle in degrees") << record("Slope", "90", {}, "Angle", "90") << false
                                          << "Slope" << QVariant(90.0) << 5 << degree;
        QTest::newRow("area unit") << record("Area", "3 m2", {}, "double", "3", "square_meter")
                                   << false << "Area" << QVariant(3.0) << 5 << "m2";
        // The value is spelled as qlonglong so that the expected QVariant holds a 64-bit integer
        // and not an int.
        QTest::newRow("integer") << record("Count", "4", {}, "int", "4") << false << "Count"
                                 << QVariant(qlonglong(4)) << 3 << QString();
        // The text and the typed figure disagree, 3.048 against 10 (ten feet are 3.048 m). The
        // figure of the text wins, together with its unit.
        QTest::newRow("feet to metres") << record("Length", "3.048 m", {}, "_UnitLinear", "10")
                                        << false << "Length" << QVariant(3.048) << 5 << "m";
        // The typed figure x is no number, so the value stays text. The unit is split off all the
        // same, leaving 3.048 as a string with unit m.
        QTest::newRow("unit type without number")
            << record("Length", "3.048 m", {}, "_UnitLinear", "x") << false << "Length"
            << QVariant("3.048") << 2 << "m";
        QTest::newRow("analytical U value")
            << record("Heat Transfer (U)", "0.25 W/m2K", "Analytical Properties") << false
            << "Heat Transfer (U)" << QVariant(0.25) << 5 << "W/m2K";
        // Blanks inside the unit keep the text from being split: the whole string stays the value
        // and the unit is empty, unlike the row above.
        QTest::newRow("analytical of three parts")
            << record("Heat Transfer (U)", "0.25 W / m2K", "Analytical Properties") << false
            << "Heat Transfer (U)" << QVariant("0.25 W / m2K") << 2 << QString();
        // The word Ja becomes a boolean because the typed figure 1 agrees with it. In the next row
        // a 0 contradicts the word, and the text is kept.
        QTest::newRow("yes") << record("Bearing", "Ja", {}, {}, "1") << false << "Bearing"
                             << QVariant(true) << 7 << QString();
        QTest::newRow("yes with 0 stays text") << record("Bearing", "Ja", {}, {}, "0") << false
                                               << "Bearing" << QVariant("Ja") << 2 << QString();
        QTest::newRow("category prefix")
            << record("Width", "wide", "Dimensions") << true << "Dimensions:Width"
            << QVariant("wide") << 2 << QString();
    }
    void convertsProperties()
    {
        QFETCH(DwfPropertyData, input);
        QFETCH(bool, groupProperties);
        // No model is started here: the conversion works on the record and the options alone.
        Factory factory;
        factory.options.groupProperties = groupProperties;
        const model::zriPropertyData data = factory.convertPropertyData(input);
        QTEST(data.name, "name");
        QFETCH(QVariant, value);
        // Doubles parsed from text are compared with a relative tolerance. qFuzzyCompare does not
        // work against zero, so a row expecting 0.0 would need another comparison.
        if (value.type() == QVariant::Double)
            QVERIFY2(qFuzzyCompare(data.value.toDouble(), value.toDouble()),
                qPrintable(data.value.toString()));
        else
            QCOMPARE(data.value, value);
        QTEST(data.dataType, "dataType");
        QTEST(data.unit, "unit");
        QCOMPARE(data.objectId, QStringLiteral("obj"));
    }

    // An element's identifier is neither one handed out before (its element is registered
    // only when its segment closes) nor one an object of the model holds.
    void uniqueIdCounts()
    {
        Factory factory;
        factory.startModel(QStringLiteral("m"));
        // The factory holds the model by raw pointer, so the test takes ownership here.
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        // The first request returns the identifier unchanged and also reserves it. Numbering
        // starts at 2 for the first repeat, although no object carries the identifier yet.
        QCOMPARE(factory.uniqueId(QStringLiteral("Shell-4")), QStringLiteral("Shell-4"));
        QCOMPARE(factory.uniqueId(QStringLiteral("Shell-4")), QStringLiteral("Shell-4:2"));
        QCOMPARE(factory.uniqueId(QStringLiteral("Shell-4")), QStringLiteral("Shell-4:3"));
        GeometricContainer* top
            = factory.createRootContainer(QStringLiteral("t"), QStringLiteral("t"));
        // This identifier is not requested through uniqueId beforehand. It is taken because a
        // container of the model holds it, which is the second source uniqueId has to look at.
        factory.startContainer(top, QStringLiteral("W-:-m:default"), QString(), false);
        QCOMPARE(
            factory.uniqueId(QStringLiteral("W-:-m:default")), QStringLiteral("W-:-m:default:2"));
        // The unique_ptr is destroyed before the factory, which was declared earlier. Clearing the
        // pointer keeps the factory from holding a deleted model.
        factory.model = nullptr;
    }

    // Equal colours share one material; the transmission makes the opacity digits.
    void materialsOfColours()
    {
        Factory factory;
        factory.startModel(QStringLiteral("m"));
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        datamodelDWF::W3DColorData red;
        red.setColorRGB(1, 0, 0);
        datamodelDWF::W3DColorData alsoRed = red;
        // The name is the model's name, a colon, two hex digits for each colour channel and then
        // the opacity: without transmission that is 255, or ff.
        QCOMPARE(factory.convertIntoMaterial(red)->getName(), QStringLiteral("m:ff0000ff"));
        // This compares pointers: both calls have to return the same material object, not two
        // equal ones.
        QCOMPARE(factory.convertIntoMaterial(alsoRed), factory.convertIntoMaterial(red));
        // Opacity is one minus transmission: 0.5 * 255 = 127.5, cut to 127, which is 7f. Rounding
        // would give 80.
        red.setTransmission(0.5f);
        QCOMPARE(factory.convertIntoMaterial(red)->getName(), QStringLiteral("m:ff00007f"));
        // Here 0.05 * 255 = 12.75 is cut to 12 and written as the single digit c, without a
        // leading zero, so this name is one character shorter.
        red.setTransmission(0.95f);
        QCOMPARE(factory.convertIntoMaterial(red)->getName(), QStringLiteral("m:ff0000c"));
        QVERIFY(!red.setColorRGB(2, 0, 0));
        factory.model = nullptr;
    }

    // Inner matrices compose after outer ones; a library definition keeps its own space.
    void stackMatrices()
    {
        Factory factory;
        // Row-major with the translation in the last row: the outer matrix moves x by 5, the inner
        // one scales by 2.
        const float outer[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
        const float inner[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
        factory.pushSegment(QStringLiteral("outer"));
        factory.currentSegment()->setMatrix(outer);
        factory.pushSegment(QStringLiteral("inner"));
        factory.currentSegment()->setMatrix(inner);
        // The inner scale acts first and takes the point to (2, 2, 2), then the outer move takes
        // it to (7, 2, 2). The reverse order would give x = (1 + 5) * 2 = 12.
        geometry3D::Point p(1, 1, 1);
        factory.transformPoint(p, factory.stackMatrix(), true);
        QCOMPARE(p.x, 7.0);
        QCOMPARE(p.y, 2.0);
        // A segment with this name prefix starts a new space, so the two matrices beneath it on
        // the stack no longer apply and q stays where it is.
        factory.pushSegment(QStringLiteral("?Include Library/x"));
        geometry3D::Point q(1, 1, 1);
        factory.transformPoint(q, factory.stackMatrix(), true);
        QCOMPARE(q.x, 1.0);
        QCOMPARE(factory.includeLibraryName(), QStringLiteral("?Include Library/x"));
        // Swapped axes: (1, 2, 3) becomes (1, -3, 2).
        factory.options.axisIndex[1] = -3;
        // An entry of zero or more counts the source coordinates from 0, so 1 picks y. A negative
        // entry counts from -1 and turns the sign, so -3 picks minus z.
        factory.options.axisIndex[2] = 1;
        geometry3D::Point r(1, 2, 3);
        // With an identity matrix, the change in r comes from the axis swap alone.
        vmp::aMatrix identity(4);
        identity.setIdentity();
        factory.transformPoint(r, identity, false);
        QCOMPARE(r.y, -3.0);
        QCOMPARE(r.z, 2.0);
    }

    // A one-part grouping container gives way to its shell, which takes its name, identifier
    // and values; under the root container nothing is replaced.
    void replacesOnePartComposites()
    {
        Factory factory;
        factory.startModel(QStringLiteral("m"));
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        GeometricContainer* top
            = factory.createRootContainer(QStringLiteral("top"), QStringLiteral("top"));
        GeometricContainer* group
            = factory.startContainer(top, QStringLiteral("g"), QStringLiteral("Group"), false);
        GeometricContainer* part
            = factory.startContainer(group, QStringLiteral("p"), QStringLiteral("Part"), false);
        // The shell sits three levels down, in top, g and p. The container p is the one that gives
        // way, so afterwards the shell hangs directly below g.
        auto* shell = new Surface(part, QStringLiteral("s"), QStringLiteral("Shell-7"));
        factory.finishElement(shell);
        auto* direct = new Surface(top, QStringLiteral("d"), QStringLiteral("Shell-8"));
        factory.finishElement(direct);
        // The value is filed under the shell's old identifier s. After the replacement it has to
        // be found under p, so the values move along with the identifier.
        model::zriPropertyData value;
        value.name = QStringLiteral("Mark");
        value.value = QStringLiteral("M");
        value.objectId = QStringLiteral("s");
        value.dataType = model::DataTypeString;
        factory.createProperty(value);
        QVERIFY(factory.replaceSinglePartComposite(shell));
        QCOMPARE(shell->getID(), QStringLiteral("p"));
        QCOMPARE(shell->getName(), QStringLiteral("Part"));
        QCOMPARE(shell->getParent(), group);
        QVERIFY(model->getRepository()->getProperty(
            QStringLiteral("p"), QStringLiteral("Mark"), model::DataTypeString));
        QVERIFY(!factory.replaceSinglePartComposite(direct));
        // The nesting matches that of the first shell, but this one is called Wall and not by a
        // numbered Shell name, and its container stays.
        auto* wall = factory.startContainer(group, QStringLiteral("w"), QStringLiteral("W"), false);
        auto* named = new Surface(wall, QStringLiteral("n"), QStringLiteral("Wall"));
        factory.finishElement(named);
        QVERIFY(!factory.replaceSinglePartComposite(named));
        factory.model = nullptr;
    }

    // A composite identifier met again under the same parent gives that container; under
    // another parent, and for a container that is no composite, the next free number, the
    // earlier container staying registered.
    void compositeContainersByIdentifier()
    {
        Factory factory;
        factory.startModel(QStringLiteral("m"));
        std::unique_ptr<domainGeometry3D::Model> model(factory.model);
        const model::Repository& repository = *model->getRepository();
        GeometricContainer* top
            = factory.createRootContainer(QStringLiteral("t"), QStringLiteral("t"));
        GeometricContainer* a = factory.startContainer(top, QStringLiteral("A"), QString(), true);
        // The last argument marks a composite. With the same parent and identifier, the call
        // returns the existing container and creates nothing.
        QCOMPARE(factory.startContainer(top, QStringLiteral("A"), QString(), true), a);
        GeometricContainer* other = factory.startContainer(a, QStringLiteral("A"), QString(), true);
        QCOMPARE(other->getID(), QStringLiteral("A:2"));
        // Both sides of QCOMPARE need the same type, hence the cast to the base class that the
        // repository returns.
        QCOMPARE(repository.getObject(QStringLiteral("A")), static_cast<model::Element*>(a));
        GeometricContainer* group
            = factory.startContainer(top, QStringLiteral("G"), QString(), false);
        GeometricContainer* again
            = factory.startContainer(top, QStringLiteral("G"), QString(), false);
        QCOMPARE(again->getID(), QStringLiteral("G:2"));
        QCOMPARE(repository.getObject(QStringLiteral("G")), static_cast<model::Element*>(group));
        QCOMPARE(repository.getObject(QStringLiteral("G:2")), static_cast<model::Element*>(again));
        // An unknown GUID gives an empty identifier and no failure, so a caller has to test for
        // that.
        QCOMPARE(factory.getObjectIdByGuid(QStringLiteral("unknown")), QString());
        factory.model = nullptr;
    }
};

// Registers the class with the test registry. The .moc file is included below because a class with
// Q_OBJECT is declared in a source file, not in a header.
VELMAR_TEST(TestDwfFactory)

#include "tst_dwffactory.moc"
