/*
 * Checks how Factory turns IFC property values, property sets and element quantities into typed
 * model properties. A PropertyFile parses one of two data files and hands the unit entities to its
 * factory; this comes before any conversion, since a measure without its own unit takes that of
 * the file. The tests then pick entities by number and compare the short texts made by describe().
 * Those numbers belong to the data files, so files and rows have to change together. Converted
 * properties are owned by the caller, and the tests free them through unique_ptr or describeAll().
 */
#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <ifcparse/entity.h>

#include <domainGeometry3D/geometrymodel.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using datamodelIFC::Factory;
using datamodelIFC::IfcParseWrapper;

namespace {

const QString ifc4 = QStringLiteral("properties_ifc4.ifc");
const QString ifc2x3 = QStringLiteral("properties_ifc2x3.ifc");

// A parsed fixture and a factory with the file's units (the first seven instances).
struct PropertyFile
{
    // Parses the named file and passes its units on. A parse result other than 1 only leaves
    // parsed false, so a test has to check the flag itself.
    explicit PropertyFile(const QString& name)
    {
        parsed = wrapper.parse(testSupport::dataPath(QStringLiteral("formats/ifc/") + name),
                     nullptr).code == 1;
        QList<IfcParse::IfcEntity*> units;
        for (unsigned int id = 1; id <= 7; ++id) {
            // Numbers from 1 to 7 that the file doesn't use are skipped, so no null pointer gets
            // into the unit list.
            if (IfcParse::IfcEntity* unit = wrapper.getEntity(id))
                units << unit;
        }
        factory.setUnitAssignment(units);
    }
    IfcParse::IfcEntity* entity(int id) const
    {
        return wrapper.getEntity(static_cast<unsigned int>(id));
    }

    // The unit entities come from the wrapper. It is declared before the factory and is therefore
    // destroyed after it.
    IfcParseWrapper wrapper;
    Factory factory;
    bool parsed = false;
};

// "name datatype value unit", numbers with six significant digits.
QString describe(const model::IProperty* property)
{
    // Only doubles are shortened, so 240.0 reads as 240, while the long 5000000000 keeps all its
    // digits. The four parts go into one arg() call, which leaves a %1 inside a value alone.
    // trimmed() removes the blanks left by an empty value or unit, so an empty label ends in its
    // datatype.
    const QVariant value = property->getValue();
    const QString text = value.type() == QVariant::Double
        ? QString::number(value.toDouble(), 'g', 6)
        : value.toString();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(property->getPropertyTypeKey().getName(),
            model::dataTypeToString(property->getDataType()), text, property->getUnit())
        .trimmed();
}

// Takes over the properties: they are deleted after being described and the vector is emptied, so
// the caller must not use the pointers again.
QStringList describeAll(QVector<model::IProperty*>& properties)
{
    QStringList result;
    for (const model::IProperty* property : properties)
        result << describe(property);
    qDeleteAll(properties);
    properties.clear();
    return result;
}

} // namespace

// Typed property values of IFC property sets and element quantities.
class TestIfcPropertyValues : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The tests look values up under the prefix P:, so the expected names start with it. The
    // datatype follows the IFC type of the value and not the way it is written in the file.
    void simplePropertyBecomesTypedValue_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected"); // empty: no property
        // The text in the file has 1500 characters: 1024 are kept, and the note counts the other
        // 476.
        const QString cut = QString(1024, QLatin1Char('x')) + " ... (476 more characters)";
        // Measures take the file's unit of their kind, or the property's own unit.
        QTest::newRow("length in a mm file") << 10 << "P:Width xs:double 240 mm";
        // The property's own unit wins over the file's millimetres, and the value is not
        // converted.
        QTest::newRow("explicit unit") << 11 << "P:Depth xs:double 12.5 cm";
        QTest::newRow("area") << 12 << "P:Area xs:double 3 m2";
        QTest::newRow("volume") << 13 << "P:Volume xs:double 4 m3";
        QTest::newRow("mass") << 14 << "P:Mass xs:double 5 kg";
        QTest::newRow("angle") << 15 << "P:Angle xs:double 0.5 rad";
        QTest::newRow("time") << 16 << "P:Duration xs:double 60 s";
        QTest::newRow("temperature") << 17 << "P:Temperature xs:double 293 K";
        QTest::newRow("other measure, no unit") << 18 << "P:Ratio xs:double 0.5";
        // A length written without a decimal point still becomes a double, because its measure
        // type decides.
        QTest::newRow("real written as integer") << 34 << "P:Thickness xs:double 240 mm";
        QTest::newRow("integer") << 19 << "P:Count xs:int 7";
        // 5000000000 is greater than 2147483647, the largest 32-bit int, so the datatype changes
        // to long instead of overflowing.
        QTest::newRow("integer beyond int") << 20 << "P:Big xs:long 5000000000";
        QTest::newRow("boolean") << 21 << "P:IsExternal xs:boolean true";
        QTest::newRow("logical") << 22 << "P:Checked xs:boolean false";
        // A logical may be unknown, which neither true nor false can express. The property is kept
        // without a value and with the unknown datatype, as are reference and table values below.
        QTest::newRow("unknown logical") << 23 << "P:Unknown datatype_unknown";
        QTest::newRow("label") << 24 << "P:Label xs:string Concrete";
        QTest::newRow("decoded name and text") << 33 << "P:Gr\u00FCn xs:string gr\u00FCn";
        // The prefix P: shrinks to P, so that no name ends in a colon.
        QTest::newRow("empty name leaves out the colon") << 36 << "P xs:string x";
        QTest::newRow("identifier") << 26 << "P:Reference xs:IDREF W-01";
        QTest::newRow("date-time") << 27 << "P:Built xs:dateTime 2019-03-01T12:00:00.000";
        QTest::newRow("date") << 29 << "P:Opened xs:date 2020-05-17";
        QTest::newRow("URI") << 30 << "P:Link xs:anyURI https://example.org/a";
        QTest::newRow("long text cut") << 31 << "P:Long xs:string " + cut;
        // Values with several parts become one text even if the parts are numbers: lists in round
        // brackets with semicolons, bounds in square brackets with a comma. A missing lower bound
        // leaves its place empty, as in [,10].
        QTest::newRow("enumerated") << 40 << "P:Status xs:string (A;B)";
        QTest::newRow("list") << 45 << "P:Sizes xs:string (1.5;2)";
        QTest::newRow("bounded") << 42 << "P:Range xs:string [5,10]";
        QTest::newRow("upper bound only") << 43 << "P:Upper xs:string [,10]";
        QTest::newRow("reference value") << 47 << "P:Owner datatype_unknown";
        QTest::newRow("table value") << 48 << "P:Curve datatype_unknown";
        // No value, no property.
        // A property that holds nothing is kept with an empty text, so that it is not lost.
        QTest::newRow("empty label") << 25 << "P:Empty xs:string";
        QTest::newRow("empty identifier") << 37 << "P:NoReference xs:IDREF";
        QTest::newRow("no nominal value") << 32 << "P:NoValue xs:string";
        // From here on no property arises at all. An unset nominal value still gives an empty
        // text, but one that can't be read gives nothing, and neither do enumerations, lists and
        // bounds without content.
        QTest::newRow("unreadable nominal value") << 35 << "";
        QTest::newRow("no enumeration values") << 41 << "";
        QTest::newRow("empty enumeration values") << 49 << "";
        QTest::newRow("no bounds") << 44 << "";
        QTest::newRow("no list values") << 46 << "";
        QTest::newRow("no property") << 100 << "";
    }

    void simplePropertyBecomesTypedValue()
    {
        QFETCH(int, id);
        QFETCH(QString, expected);
        PropertyFile file(ifc4);
        QVERIFY(file.parsed);
        // The caller owns the returned property. A null result is turned into an empty text, which
        // is what the rows without a property expect.
        const std::unique_ptr<model::IProperty> property(
            file.factory.createPropertyFromIfcSimpleProperty(file.entity(id), "P:"));
        QCOMPARE(property ? describe(property.get()) : QString(), expected);
    }

    // convertIfcSimpleProperty() reports the datatype that the file claims, but the value may
    // still be the raw text, here "soon". A caller must not take the value for a date-time on the
    // strength of the datatype alone. Building a property settles the conflict by changing the
    // datatype to string.
    void dateTextThatReadsAsNoDateStaysText()
    {
        PropertyFile file(ifc4);
        model::eDataType dataType = model::DataTypeUnknown;
        QString name;
        QVariant value;
        basic::Unit unit;
        QVERIFY(file.factory.convertIfcSimpleProperty(file.entity(28), dataType, name, value, unit));
        QCOMPARE(int(dataType), int(model::DataTypeDateTime));
        QCOMPARE(value, QVariant(QStringLiteral("soon")));
        // As a property it keeps the text instead of an invalid date-time.
        const std::unique_ptr<model::IProperty> property(
            file.factory.createPropertyFromIfcSimpleProperty(file.entity(28), QString()));
        QVERIFY(property);
        QCOMPARE(describe(property.get()), QStringLiteral("Later xs:string soon"));
    }

    // Strings with equal content must share one buffer, which saves memory when a text occurs in
    // many properties. A comparison of contents can't show that, so the test compares the
    // addresses from constData(), which are equal only for shared data.
    void equalValueTextsShareOneCopy()
    {
        PropertyFile file(ifc4);
        QVERIFY(file.parsed);
        file.factory.initModel(QStringLiteral("values"));
        // The test takes charge of the model that initModel() created. The two properties are
        // declared after it and so are destroyed before it.
        const std::unique_ptr<domainGeometry3D::Model> model(file.factory.model);
        const std::unique_ptr<model::IProperty> first(
            file.factory.createPropertyFromIfcSimpleProperty(file.entity(24), "P:"));
        const std::unique_ptr<model::IProperty> second(
            file.factory.createPropertyFromIfcSimpleProperty(file.entity(24), "Q:"));
        QVERIFY(first && second);
        const QString text = first->getValue().toString();
        QCOMPARE(text, QStringLiteral("Concrete"));
        QCOMPARE(second->getValue().toString().constData(), text.constData());
        // An attribute of an object with the same text shares it too.
        const model::IProperty* attribute = file.factory.createProperty(QStringLiteral("o"),
            QStringLiteral("ifcMaterial"), model::DataTypeString, QString::fromLatin1("Concrete"),
            QString(), QString());
        QVERIFY(attribute);
        QCOMPARE(attribute->getValue().toString().constData(), text.constData());
        // The unique_ptr deletes the model at the end of the test, before file and its factory are
        // destroyed. Clearing the pointer keeps the factory from holding a deleted model.
        file.factory.model = nullptr;
    }

    // The expected lists keep the order in which the properties are appended, and the comparison
    // minds it. Names are built from the set name, the name of a complex property and the
    // property's own name, joined by colons.
    void propertySetGivesPrefixedProperties_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("withSetName");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("set name as prefix; empty kept, non-property members skipped")
            << ifc4 << 60 << true
            << QStringList{"Pset_WallCommon:Width xs:double 240 mm",
                   "Pset_WallCommon:Empty xs:string", "Pset_WallCommon:Status xs:string (A;B)",
                   "Pset_WallCommon:Label xs:string Concrete"};
        QTest::newRow("without set name") << ifc4 << 60 << false
            << QStringList{"Width xs:double 240 mm", "Empty xs:string", "Status xs:string (A;B)",
                   "Label xs:string Concrete"};
        // Sets #61 and #64 give bare names although the set name is asked for.
        QTest::newRow("own set, no prefix") << ifc4 << 61 << true << QStringList{"Label xs:string Concrete"};
        QTest::newRow("set without name") << ifc4 << 64 << true << QStringList{"Label xs:string Concrete"};
        // Only the outermost complex property adds to the name, so a label nested deeper still
        // reads Pset_X:Layer:Label.
        QTest::newRow("complex in complex: outer name only") << ifc4 << 62 << true
            << QStringList{"Pset_X:Layer:Thickness xs:double 10 mm", "Pset_X:Layer:Label xs:string Concrete"};
        // The complex property lists itself among its members. The walk has to notice this, or it
        // would not end; the other members are still delivered once each.
        QTest::newRow("complex holding itself") << ifc4 << 63 << true
            << QStringList{"Pset_Loop:Loop:Inner xs:string in", "Pset_Loop:Loop:Deep xs:string deep"};
        QTest::newRow("empty set") << ifc4 << 65 << true << QStringList();
        // Instance 10 is a single property and not a set. The call leaves the vector empty instead
        // of failing.
        QTest::newRow("no set") << ifc4 << 10 << true << QStringList();
        QTest::newRow("IFC2X3 set") << ifc2x3 << 20 << true
            << QStringList{"Pset_WallCommon:Width xs:double 240 mm",
                   "Pset_WallCommon:Status xs:string (A;B)", "Pset_WallCommon:Range xs:string [5,10]",
                   "Pset_WallCommon:Sizes xs:string (S;M)", "Pset_WallCommon:Owner datatype_unknown",
                   "Pset_WallCommon:Curve datatype_unknown",
                   "Pset_WallCommon:Layer:Thickness xs:double 10 mm"};
    }

    void propertySetGivesPrefixedProperties()
    {
        QFETCH(QString, fileName);
        QFETCH(int, id);
        QFETCH(bool, withSetName);
        QFETCH(QStringList, expected);
        PropertyFile file(fileName);
        QVERIFY(file.parsed);
        QVector<model::IProperty*> properties;
        // The factory appends new properties to the vector and leaves them to the caller;
        // describeAll() deletes them in the next step.
        file.factory.createPropertiesFromIfcPropertySet(file.entity(id), properties, withSetName);
        QCOMPARE(describeAll(properties), expected);
    }

    void elementQuantityGivesQuantities_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("expected");
        const QString q = QStringLiteral("Qto_WallBaseQuantities:");
        // Lengths, areas and the like take the file's unit, but Height has its own and stays at
        // 250 cm. Counts are of type long with the unit Stk. Members of a complex quantity get its
        // name in between, as in layer1:Width.
        QTest::newRow("every kind, complex members, unreadable skipped") << ifc4 << 91
            << QStringList{q + "Width xs:double 240 mm", q + "Area xs:double 12 m2",
                   q + "Volume xs:double 3 m3", q + "Weight xs:double 500 kg",
                   q + "Count xs:long 3 Stk", q + "Time xs:double 60 s",
                   q + "Height xs:double 250 cm", q + "layer1:Width xs:double 100 mm",
                   q + "layer1:Face xs:double 2 m2"};
        QTest::newRow("set without name") << ifc4 << 92 << QStringList{"Width xs:double 240 mm"};
        QTest::newRow("IFC2X3 set") << ifc2x3 << 43
            << QStringList{q + "Width xs:double 240 mm", q + "Count xs:long 2 Stk",
                   q + "layer1:Weight xs:double 12.5 kg"};
        QTest::newRow("no set") << ifc4 << 10 << QStringList();
    }

    void elementQuantityGivesQuantities()
    {
        QFETCH(QString, fileName);
        QFETCH(int, id);
        QFETCH(QStringList, expected);
        PropertyFile file(fileName);
        QVERIFY(file.parsed);
        QVector<model::IProperty*> properties;
        file.factory.createPropertiesFromIfcElementQuantity(file.entity(id), properties, true);
        QCOMPARE(describeAll(properties), expected);
    }

    // Null entities are accepted by each of these calls, even on a factory that was given no
    // units, and give no property.
    void nullEntitiesGiveNothing()
    {
        Factory factory;
        QVector<model::IProperty*> properties;
        factory.createPropertiesFromIfcPropertySet(nullptr, properties, true);
        factory.createPropertiesFromIfcElementQuantity(nullptr, properties, true);
        QVERIFY(properties.isEmpty());
        QVERIFY(!factory.createPropertyFromIfcSimpleProperty(nullptr, QString()));
        QVERIFY(!factory.convertFromIfcPhysicalSimpleQuantity(nullptr, QString()));
        PropertyFile file(ifc4);
        // Instance 10 is a property and not a quantity, so the wrong kind of entity gives null
        // just as a null entity does.
        QVERIFY(!factory.convertFromIfcPhysicalSimpleQuantity(file.entity(10), QString()));
        int dataType = model::DataTypeString;
        QVariant value(QStringLiteral("kept"));
        // An empty argument leaves both outputs as they were. A caller therefore has to set them
        // beforehand, as is done here with values that would show a change.
        Factory::convertIfcValue(IfcParse::Argument(), dataType, value);
        QCOMPARE(dataType, int(model::DataTypeString));
        QCOMPARE(value, QVariant(QStringLiteral("kept")));
    }
};

VELMAR_TEST(TestIfcPropertyValues)
#include "tst_ifcpropertyvalues.moc"
