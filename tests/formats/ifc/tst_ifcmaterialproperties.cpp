/*
 * Feeds parsed IFC fixtures to a bare Factory and compares what it derives from single entities.
 * Each test function opens its own IfcParseWrapper where it needs a file, fetches an entity by its
 * number and passes it to the factory. One group of rows turns a material select into properties,
 * flattened to text by describeAll so that a whole result compares as a string list. The other
 * group asks for the predefined type, which depends on the export version stored in the factory's
 * model as well as on the entity. That model therefore has to be set up before the question is
 * asked.
 */
#include <datamodelIFC/factory.h>
#include <datamodelIFC/ifcparsewrapper.h>

#include <domainGeometry3D/geometrymodel.h>

#include <ifcparse/entity.h>

#include <model/property.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelIFC::Factory;
using datamodelIFC::IfcParseWrapper;

namespace {

// These name the fixture files alone. The schema the factory assumes is set separately in the
// predefined type rows, so a file and a schema can be combined at odds on purpose.
const QString ifc4 = QStringLiteral("properties_ifc4.ifc");
const QString ifc2x3 = QStringLiteral("properties_ifc2x3.ifc");

// True for result code 1 and nothing else, so a parse that ends with another code also fails the
// test that needs the file.
bool parse(IfcParseWrapper& wrapper, const QString& name)
{
    return wrapper.parse(testSupport::dataPath(QStringLiteral("formats/ifc/") + name), nullptr)
               .code
        == 1;
}

// The rows hold ids as int because QFETCH columns do; the ids used are small and positive, so the
// cast keeps their value.
IfcParse::IfcEntity* entity(const IfcParseWrapper& wrapper, int id)
{
    return wrapper.getEntity(static_cast<unsigned int>(id));
}

// "name datatype value unit", numbers with six significant digits.
QStringList describeAll(QVector<model::IProperty*>& properties)
{
    // Takes over the properties: they are deleted and the vector is emptied before returning, so a
    // failed comparison afterwards leaks nothing. The caller must not use the pointers again.
    QStringList result;
    for (const model::IProperty* property : properties) {
        const QVariant value = property->getValue();
        // Doubles are rounded here, while values the factory already delivers as strings pass
        // through as they are. This is why a thickness and a total made from the same number can
        // read differently.
        const QString text = value.type() == QVariant::Double
            ? QString::number(value.toDouble(), 'g', 6)
            : value.toString();
        // The four texts go into one arg call, which replaces in a single pass, so a percent sign
        // in a name is not taken for a placeholder. Trimming drops the blank left by an empty
        // unit: "ifcMaterial xs:string concrete " loses its last character.
        result << QStringLiteral("%1 %2 %3 %4")
                      .arg(property->getPropertyTypeKey().getName(),
                          model::dataTypeToString(property->getDataType()), text,
                          property->getUnit())
                      .trimmed();
    }
    qDeleteAll(properties);
    properties.clear();
    return result;
}

} // namespace

// The material properties of an object's material select, and the predefined types of type
// objects.
class TestIfcMaterialProperties : public QObject
{
    Q_OBJECT

private slots:
    // Resetting on both sides keeps state of an earlier test out of this one, and state of this
    // one out of the next, even when a check returns early.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void materialSelectGivesMaterialProperties_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("lengthUnit");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("expected");
        const QString material = QStringLiteral("ifcMaterial xs:string ");
        const QString thickness = QStringLiteral("ifcMaterialLayerThickness xs:string ");
        const QString total = QStringLiteral("ifcMaterialLayerTotalThickness xs:double ");
        const QString setName = QStringLiteral("ifcMaterialLayerSetName xs:string ");
        // Lengths are expected in metres after scaling from millimetres, and the total is the sum
        // of the layers: 0.24 + 0.12 + 0.01 = 0.37. A layer without a material name keeps its
        // place as "(undefined)", so names and thicknesses still pair up by position.
        const QStringList wall{material + "concrete;insulation;(undefined)",
            thickness + "0.24;0.12;0.01 m", total + "0.37 m", setName + "Wall 370"};
        QTest::newRow("layer set usage") << ifc4 << "mm" << 108 << wall;
        QTest::newRow("layer set") << ifc4 << "mm" << 107 << wall;
        // The unit comes from the factory and not from the file, so the same fixture serves here
        // with a factor of one: 240 stays 240, where millimetres would give 0.24.
        QTest::newRow("layer in a metre file") << ifc4 << "m" << 104
            << QStringList{material + "concrete", thickness + "240 m", total + "240 m"};
        // A unit that cannot be converted leaves the number unscaled, and the result is still
        // labelled "m".
        QTest::newRow("length unit of unknown size") << ifc4 << "Step" << 104
            << QStringList{material + "concrete", thickness + "240 m", total + "240 m"};
        // The thickness is a string rounded by the factory, 1.23e+03, whereas the total stays a
        // double and gets its six digits from describeAll, 1234.57.
        QTest::newRow("six digits before scaling") << ifc4 << "mm" << 109
            << QStringList{material + "Structural:C30/37", thickness + "1.23e+03 m", total + "1234.57 m"};
        // A missing thickness reads as 0, and no total is given at all.
        QTest::newRow("layer without thickness") << ifc4 << "mm" << 123
            << QStringList{material + "concrete", thickness + "0 m"};
        // The two signs must come through unchanged, and must not split the name into two entries.
        QTest::newRow("name holding ##") << ifc4 << "mm" << 112
            << QStringList{material + "A##B", thickness + "0.05 m", total + "0.05 m"};
        QTest::newRow("material with category") << ifc4 << "mm" << 102
            << QStringList{material + "Structural:C30/37"};
        // A category without a name yields no property, not one with an empty value.
        QTest::newRow("material with category only") << ifc4 << "mm" << 103 << QStringList();
        QTest::newRow("material") << ifc4 << "mm" << 100 << QStringList{material + "concrete"};
        // A list gives the bare name C30/37, although the single material below the same name is
        // expected as "Structural:C30/37".
        QTest::newRow("list: names without category") << ifc4 << "mm" << 110
            << QStringList{material + "concrete;C30/37"};
        QTest::newRow("profile") << ifc4 << "mm" << 113 << QStringList{material + "Structural:C30/37"};
        // Profiles skip an unnamed material, unlike layers, which write "(undefined)" for it;
        // there are no thicknesses here that would have to stay aligned.
        const QStringList profiles{material + "Structural:C30/37;insulation"};
        QTest::newRow("profile set, unnamed material left out") << ifc4 << "mm" << 115 << profiles;
        QTest::newRow("profile set usage") << ifc4 << "mm" << 117 << profiles;
        QTest::newRow("tapering usage") << ifc4 << "mm" << 118 << profiles;
        QTest::newRow("constituent") << ifc4 << "mm" << 119 << QStringList{material + "concrete"};
        QTest::newRow("constituent set") << ifc4 << "mm" << 121
            << QStringList{material + "concrete;insulation"};
        // An entity that is no material select is accepted and gives an empty list.
        QTest::newRow("no material") << ifc4 << "mm" << 10 << QStringList();
        // The sum is 0.115 + 0.02 = 0.135, by the same rules as in the newer schema.
        QTest::newRow("IFC2X3 layer set usage") << ifc2x3 << "mm" << 54
            << QStringList{material + "Brick;(undefined)", thickness + "0.115;0.02 m",
                   total + "0.135 m", setName + "Brick 115"};
        QTest::newRow("IFC2X3 list") << ifc2x3 << "mm" << 55 << QStringList{material + "Brick"};
        QTest::newRow("IFC2X3 material") << ifc2x3 << "mm" << 50 << QStringList{material + "Brick"};
    }

    void materialSelectGivesMaterialProperties()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, lengthUnit);
        QFETCH(int, id);
        QFETCH(QStringList, expected);
        IfcParseWrapper wrapper;
        QVERIFY(parse(wrapper, fileName));
        Factory factory;
        // The unit is set directly on the factory; this path needs no model.
        factory.lengthUnit = lengthUnit;
        QVector<model::IProperty*> properties;
        factory.createPropertiesFromIfcMaterialSelect(entity(wrapper, id), properties);
        // The list comparison also fixes the order of the properties: material, thickness, total,
        // set name.
        QCOMPARE(describeAll(properties), expected);
    }

    void nullMaterialGivesNothing()
    {
        Factory factory;
        QVector<model::IProperty*> properties;
        factory.createPropertiesFromIfcMaterialSelect(nullptr, properties);
        QVERIFY(properties.isEmpty());
        // QString compares null and empty as equal, so this accepts either.
        QCOMPARE(factory.getPredefinedType(nullptr), QString());
    }

    void predefinedTypeOfTypeObject_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wall type") << ifc4 << "4" << 130 << "SOLIDWALL";
        QTest::newRow("stair flight type") << ifc4 << "4" << 138 << "STRAIGHT";
        QTest::newRow("reinforcing bar type") << ifc4 << "4" << 132 << "MAIN";
        QTest::newRow("user-defined covering") << ifc4 << "4" << 136 << "USERDEFINED";
        QTest::newRow("user-defined column") << ifc4 << "4" << 139 << "USERDEFINED";
        QTest::newRow("fastener in IFC4") << ifc4 << "4" << 131 << "WELD";
        QTest::newRow("fastener in IFC4X1") << ifc4 << "4X1" << 131 << "WELD";
        // Entity 131 is the one that gives "WELD" two rows above. Only the version in the model
        // differs, which shows that the model decides whether the fastener's type is read.
        QTest::newRow("fastener in IFC2X3") << ifc4 << "2x3" << 131 << "";
        QTest::newRow("furniture with type") << ifc4 << "4" << 134 << "DESK";
        QTest::newRow("furniture without type") << ifc4 << "4" << 133 << "";
        QTest::newRow("door style") << ifc4 << "4" << 135 << "";
        QTest::newRow("type not set") << ifc4 << "4" << 137 << "";
        QTest::newRow("no type object") << ifc4 << "4" << 100 << "";
        // A wall type gives its value under the old version too, so the version check concerns
        // particular classes and not the whole lookup.
        QTest::newRow("IFC2X3 wall type") << ifc2x3 << "2x3" << 60 << "STANDARD";
        QTest::newRow("IFC2X3 fastener") << ifc2x3 << "2x3" << 61 << "";
        // Here the model claims version 4 while the entity comes from an IFC2X3 file and lacks the
        // attribute. The lookup has to come back empty instead of reading past the arguments
        // written.
        QTest::newRow("IFC2X3 furniture, attribute not written") << ifc2x3 << "4" << 62 << "";
    }

    void predefinedTypeOfTypeObject()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, schema);
        QFETCH(int, id);
        QFETCH(QString, expected);
        IfcParseWrapper wrapper;
        QVERIFY(parse(wrapper, fileName));
        Factory factory;
        // The model has to exist before its metadata can take the version.
        factory.initModel(QStringLiteral("types"));
        factory.model->getMetaData().setExportFormatVersion(schema);
        QCOMPARE(factory.getPredefinedType(entity(wrapper, id)), expected);
        factory.deleteModel();
    }

    // Without a model there is no version to ask, so the fastener stays empty as under IFC2X3,
    // while the wall type is still answered.
    void withoutModelNoFileCountsAsIfc4()
    {
        IfcParseWrapper wrapper;
        QVERIFY(parse(wrapper, ifc4));
        Factory factory;
        QCOMPARE(factory.getPredefinedType(entity(wrapper, 131)), QString());
        QCOMPARE(factory.getPredefinedType(entity(wrapper, 130)), QStringLiteral("SOLIDWALL"));
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output is included after it;
// without that the meta-object would be missing at link time.
VELMAR_TEST(TestIfcMaterialProperties)
#include "tst_ifcmaterialproperties.moc"
