#include <datamodelIFCExport/globalidset.h>
#include <datamodelIFCExport/ifcfilebuilder.h>
#include <datamodelIFCExport/ifcwriter.h>

#include <basic/identifiers.h>
#include <basic/unitcatalog.h>
#include <ifcparse/schema.h>
#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using datamodelIFC::IfcFileBuilder;
using datamodelIFC::IfcModelFile;
using IfcParse::Argument;
namespace Type = Ifc4x1::Type;

namespace {

std::vector<double> locationOf(IfcFileBuilder& file, IfcModelFile::Instance* placement)
{
    const Argument* coordinates
        = file.get(file.referenced(file.referenced(placement, "RelativePlacement"), "Location"),
            "Coordinates");
    std::vector<double> values;
    for (const Argument& value : coordinates->items())
        values.push_back(value.toDouble());
    return values;
}

} // namespace

// The entity operations of the IFC file builder and the STEP text they give.
class TestIfcFileBuilder : public QObject
{
    Q_OBJECT

private slots:
    // The built-in units, which the conversions into the file's units look up.
    void initTestCase() { basic::UnitCatalog::instance(); }

    // A product at (10, 5, 0) under a storey at (0, 0, 3) in a building at (100, 200, 0) is
    // placed at (-90, -195, -3) relative to the storey; a null parent places absolutely.
    void relativePlacement()
    {
        IfcFileBuilder file;
        IfcModelFile::Instance* building = file.addLocalPlacement(nullptr, 100, 200, 0);
        IfcModelFile::Instance* storey = file.addLocalPlacement(building, 0, 0, 3);
        QCOMPARE(locationOf(file, file.addRelativePlacement(storey, 10, 5, 0)),
            std::vector<double>({-90, -195, -3}));
        QCOMPARE(locationOf(file, file.addRelativePlacement(nullptr, 10, 5, 0)),
            std::vector<double>({10, 5, 0}));
    }

    // The type table: exact names only, everything else a proxy; the three types with a
    // predefined type get NOTDEFINED.
    void productTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entity");
        QTest::newRow("wall") << "IfcWall"
                              << "IfcWall";
        QTest::newRow("standard case") << "IfcSlabStandardCase"
                                       << "IfcSlabStandardCase";
        QTest::newRow("letter case") << "ifcwall"
                                     << "IfcBuildingElementProxy";
        QTest::newRow("leading blank") << " IfcWall"
                                       << "IfcBuildingElementProxy";
        QTest::newRow("empty") << ""
                               << "IfcBuildingElementProxy";
        QTest::newRow("space") << "IfcSpace"
                               << "IfcBuildingElementProxy";
        QTest::newRow("actuator") << "IfcActuator"
                                  << "IfcActuator";
    }
    void productTypes()
    {
        QFETCH(QString, name);
        QFETCH(QString, entity);
        IfcFileBuilder file;
        IfcModelFile::Instance* product
            = file.createProductByIfcType(nullptr, name, QStringLiteral("x"), QString(), true);
        QCOMPARE(QString::fromLatin1(IfcParse::Schema::entity(product->type).name), entity);
        if (entity == QLatin1String("IfcActuator"))
            QCOMPARE(file.get(product, "PredefinedType")->toEnum(), std::string("NOTDEFINED"));
        QCOMPARE(file.get(product, "Name")->kind(), Argument::Kind::String);
    }

    // Products under one storey share one containment, the children of one assembly one
    // aggregation; an opening host that is a feature element gets no voids relation.
    void relationships()
    {
        IfcFileBuilder file;
        IfcModelFile::Instance* storey
            = file.createBuildingStorey(nullptr, file.newGlobalId(), QStringLiteral("L1"));
        IfcModelFile::Instance* assembly = file.createProductByIfcType(
            storey, QStringLiteral("IfcElementAssembly"), QStringLiteral("a"), QString(), true);
        file.createProductByIfcType(
            storey, QStringLiteral("IfcWall"), QStringLiteral("w"), QString(), true);
        file.createProductByIfcType(
            assembly, QStringLiteral("IfcBeam"), QStringLiteral("b1"), QString(), true);
        file.createProductByIfcType(
            assembly, QStringLiteral("IfcBeam"), QStringLiteral("b2"), QString(), true);
        IfcModelFile::Instance* opening = file.createOpening(assembly);
        QVERIFY(!file.createVoidsRelation(opening, file.createOpening(nullptr)));
        file.finishRelations();
        QCOMPARE(file.instancesOfType(Type::IfcRelContainedInSpatialStructure).size(), size_t(1));
        QCOMPARE(file.get(file.instancesOfType(Type::IfcRelContainedInSpatialStructure).front(),
                         "RelatedElements")
                     ->items()
                     .size(),
            size_t(2));
        // The storey under the project, the beams under the assembly.
        QCOMPARE(file.instancesOfType(Type::IfcRelAggregates).size(), size_t(2));
        QCOMPARE(file.instancesOfType(Type::IfcRelVoidsElement).size(), size_t(1));
    }

    // Property names lose their set's prefix; an empty set name gives "Pset_Velmar"; no records
    // give no set. A name's set: the part before a colon that is neither first nor last.
    void propertySets()
    {
        IfcFileBuilder file;
        model::zriPropertyData height;
        height.name = QStringLiteral("Pset_Wall:Height");
        height.dataType = model::DataTypeDouble;
        height.value = 3.0;
        IfcModelFile::Instance* set = file.createPropertySet(QStringLiteral("Pset_Wall"), {height});
        QCOMPARE(file.get(set, "Name")->toString(), std::string("Pset_Wall"));
        IfcModelFile::Instance* single
            = file.instance(file.get(set, "HasProperties")->items().front().toReference());
        QCOMPARE(file.get(single, "Name")->toString(), std::string("Height"));
        QCOMPARE(file.get(single, "NominalValue")->toStep(), std::string("IFCREAL(3.)"));
        QCOMPARE(file.get(file.createPropertySet(QString(), {height}), "Name")->toString(),
            std::string("Pset_Velmar"));
        QVERIFY(!file.createPropertySet(QStringLiteral("Empty"), {}));
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(QStringLiteral("Pset_Wall:Ht")),
            QStringLiteral("Pset_Wall"));
        // A one-letter property keeps its set; a colon with nothing after it names no set.
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(QStringLiteral("Pset_Wall:H")),
            QStringLiteral("Pset_Wall"));
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(QStringLiteral("Pset_Wall:")), QString());
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(QStringLiteral(":Height")), QString());
    }

    // Only the set's own prefix leaves a property's name: its set's name or a colon further on
    // stays as the name was written.
    void memberNamesKeepWhatFollowsThePrefix_data()
    {
        QTest::addColumn<QString>("setName");
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QString>("member");
        // The set its type records, empty for none.
        QTest::addColumn<QString>("recorded");
        QTest::newRow("the prefix") << "Pset_Wall"
                                    << "Pset_Wall:Height"
                                    << "Height" << QString();
        QTest::newRow("the set's name again") << "Dim"
                                              << "Dim:Dim:Width"
                                              << "Dim:Width" << QString();
        QTest::newRow("the set's name inside") << "A"
                                               << "A:B A:C"
                                               << "B A:C" << QString();
        QTest::newRow("a longer set's prefix") << "Dim"
                                               << "Dimension:Width"
                                               << "Dimension:Width" << QString();
        QTest::newRow("the set's name without colon") << "Dim"
                                                      << "DimWidth"
                                                      << "DimWidth" << QString();
        QTest::newRow("no set") << ""
                                << "Width"
                                << "Width" << QString();
        // An import marks a name that joins like another set's (markedPropertyName) and
        // records its set; the mark goes only in that set.
        QTest::newRow("marked, set recorded") << "S"
                                              << "S:T:U~(2)"
                                              << "T:U" << "S";
        QTest::newRow("marked, set not recorded") << "S"
                                                  << "S:T:U~(2)"
                                                  << "T:U~(2)" << QString();
        QTest::newRow("a tilde of the name's own") << "S"
                                                   << "S:U~(1)"
                                                   << "U~(1)" << "S";
    }
    void memberNamesKeepWhatFollowsThePrefix()
    {
        QFETCH(QString, setName);
        QFETCH(QString, recordName);
        QFETCH(QString, member);
        QFETCH(QString, recorded);
        model::zriPropertyData record;
        record.name = recordName;
        record.ifcSet = recorded;
        QCOMPARE(IfcFileBuilder::memberName(setName, record), member);
    }

    // The set an import recorded on the type names the set where it begins the name with a
    // colon and a property name after it; elsewhere the name's first colon decides.
    void setOfImportedRecord_data()
    {
        QTest::addColumn<QString>("ifcSet");
        QTest::addColumn<QString>("recordName");
        QTest::addColumn<QString>("setName");
        QTest::newRow("a set with colons") << "Set:With:Colons"
                                           << "Set:With:Colons:Width"
                                           << "Set:With:Colons";
        QTest::newRow("a property with a colon") << "Dim"
                                                 << "Dim:Dim:Width"
                                                 << "Dim";
        QTest::newRow("no recorded set") << ""
                                         << "Set:With:Colons:Width"
                                         << "Set";
        QTest::newRow("a set the name no longer begins with") << "Old"
                                                              << "New:Width"
                                                              << "New";
        QTest::newRow("a set without a property name") << "Set:With"
                                                       << "Set:With:"
                                                       << "Set";
        QTest::newRow("a set without its colon") << "Set"
                                                 << "SetWidth"
                                                 << "";
    }
    void setOfImportedRecord()
    {
        QFETCH(QString, ifcSet);
        QFETCH(QString, recordName);
        QFETCH(QString, setName);
        model::zriPropertyData record;
        record.name = recordName;
        record.ifcSet = ifcSet;
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(record), setName);
    }

    // The IFC4 header writes a point list without the tags later schemas added; IFC4X1 with.
    void measuredValues_data()
    {
        QTest::addColumn<int>("dataType");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("valueType");
        QTest::addColumn<QString>("written");
        QTest::newRow("kelvin as degrees Celsius")
            << int(model::DataTypeDouble) << "K" << QVariant(273.15)
            << QByteArray("IfcThermodynamicTemperatureMeasure")
            << "IFCTHERMODYNAMICTEMPERATUREMEASURE(0.)";
        QTest::newRow("tonnes as kilograms")
            << int(model::DataTypeDouble) << "t" << QVariant(1.5) << QByteArray("IfcMassMeasure")
            << "IFCMASSMEASURE(1500.)";
        QTest::newRow("hours as seconds")
            << int(model::DataTypeDouble) << "h" << QVariant(2.0) << QByteArray("IfcTimeMeasure")
            << "IFCTIMEMEASURE(7200.)";
        QTest::newRow("millimetres as metres")
            << int(model::DataTypeDouble) << "mm" << QVariant(240.0)
            << QByteArray("IfcPositiveLengthMeasure") << "IFCPOSITIVELENGTHMEASURE(0.24)";
        QTest::newRow("a type the schema lacks")
            << int(model::DataTypeDouble) << "" << QVariant(0.5) << QByteArray("IfcFooMeasure")
            << "IFCREAL(0.5)";
        QTest::newRow("a type the datatype does not fit")
            << int(model::DataTypeDouble) << "" << QVariant(0.5) << QByteArray("IfcLabel")
            << "IFCREAL(0.5)";
        QTest::newRow("a logical without a value")
            << int(model::DataTypeUnknown) << "" << QVariant() << QByteArray("IfcLogical")
            << "IFCLOGICAL(.U.)";
        QTest::newRow("a quantity in a property set")
            << int(model::DataTypeDouble) << "m2" << QVariant(12.0) << QByteArray("IfcQuantityArea")
            << "IFCAREAMEASURE(12.)";
        QTest::newRow("an empty text") << int(model::DataTypeString) << "" << QVariant(QString())
                                       << QByteArray() << "IFCLABEL('')";
    }

    // A value is written with the type it was read with, in the file's units, where the schema
    // has the type and the datatype fits it; else by its datatype.
    void measuredValues()
    {
        QFETCH(int, dataType);
        QFETCH(QString, unit);
        QFETCH(QVariant, value);
        QFETCH(QByteArray, valueType);
        QFETCH(QString, written);
        model::zriPropertyData record;
        record.name = QStringLiteral("Value");
        record.dataType = dataType;
        record.unit = unit;
        record.value = value;
        IfcFileBuilder file;
        IfcModelFile::Instance* single
            = file.createPropertySingleValue(record, QString(), valueType);
        QCOMPARE(QString::fromStdString(file.get(single, "NominalValue")->toStep()), written);
    }

    // A quantity is written as the entity of its kind with its value in the file's units; a
    // type that is no quantity gives none, and a set of no quantities is not written.
    void elementQuantity()
    {
        model::zriPropertyData length;
        length.name = QStringLiteral("Qto_X:Length");
        length.dataType = model::DataTypeDouble;
        length.unit = QStringLiteral("mm");
        length.value = 4000.0;
        model::zriPropertyData weight = length;
        weight.name = QStringLiteral("Qto_X:Weight");
        weight.unit = QStringLiteral("t");
        weight.value = 2.5;
        model::zriPropertyData label = length;
        label.name = QStringLiteral("Qto_X:Note");
        IfcFileBuilder file;
        QVERIFY(!file.createElementQuantity(
            QStringLiteral("Qto_X"), {label}, {QByteArray("IfcLabel")}));
        IfcModelFile::Instance* set
            = file.createElementQuantity(QStringLiteral("Qto_X"), {length, weight, label},
                {QByteArray("IfcQuantityLength"), QByteArray("IfcQuantityWeight"),
                    QByteArray("IfcLabel")});
        QVERIFY(set);
        QCOMPARE(file.get(set, "Name")->toString(), std::string("Qto_X"));
        QCOMPARE(file.get(set, "Quantities")->items().size(), size_t(2));
        const std::vector<IfcModelFile::Instance*> lengths
            = file.instancesOfType(Type::IfcQuantityLength);
        QCOMPARE(lengths.size(), size_t(1));
        QCOMPARE(file.get(lengths.front(), "Name")->toString(), std::string("Length"));
        QCOMPARE(file.get(lengths.front(), "LengthValue")->toDouble(), 4.0);
        const std::vector<IfcModelFile::Instance*> weights
            = file.instancesOfType(Type::IfcQuantityWeight);
        QCOMPARE(weights.size(), size_t(1));
        QCOMPARE(file.get(weights.front(), "WeightValue")->toDouble(), 2500.0);
    }

    // Property definitions written in reserved runs give the text the direct calls give, in
    // the same numbers between the instances made around them (many products, so that several
    // threads make the runs), with GlobalIds unique in the file; a run's numbers name no
    // instance of the file, and a definition that writes nothing takes none.
    void propertyDefinitionsInRuns()
    {
        model::zriPropertyData height;
        height.name = QStringLiteral("Pset_Wall:Height");
        height.dataType = model::DataTypeDouble;
        height.unit = QStringLiteral("mm");
        height.value = 3000.0;
        model::zriPropertyData area = height;
        area.name = QStringLiteral("Qto_Wall:Area");
        area.unit = QString();
        model::zriPropertyData note = height;
        note.name = QStringLiteral("Note");
        note.dataType = model::DataTypeString;
        note.unit = QString();
        note.value = QStringLiteral("\u00e9t\u00e9 'x'");
        model::zriPropertyData risers = height;
        risers.name = QStringLiteral("Pset_Wall:Risers");
        risers.dataType = model::DataTypeInt;
        risers.unit = QStringLiteral("Stk");
        risers.value = 18;
        const IfcFileBuilder::PropertyRecords records {height, area, note, risers};
        const QVector<QByteArray> types {
            QByteArray(), QByteArray("IfcQuantityArea"), QByteArray(), QByteArray()};
        const auto definition = [](const char* name, bool quantities, std::vector<int> members) {
            IfcFileBuilder::PropertyDefinition made;
            made.setName = QString::fromLatin1(name);
            made.quantities = quantities;
            made.members = std::move(members);
            return made;
        };
        IfcFileBuilder direct;
        IfcFileBuilder runs;
        for (IfcFileBuilder* file : {&direct, &runs})
            file->getOwnerHistory();
        unsigned int firstRun = 0;
        for (int i = 0; i < 300; ++i) {
            const QString id = QStringLiteral("w%1").arg(i);
            IfcModelFile::Instance* wall
                = direct.createProductByIfcType(nullptr, QStringLiteral("IfcWall"), id, id, true);
            direct.createPropertyRelation(wall,
                direct.createPropertySet(
                    QStringLiteral("Pset_Wall"), {height, risers}, {QByteArray(), QByteArray()}));
            direct.createPropertyRelation(
                wall, direct.createPropertySet(QString(), {note}, {QByteArray()}));
            direct.createPropertyRelation(wall,
                direct.createElementQuantity(
                    QStringLiteral("Qto_Wall"), {area}, {QByteArray("IfcQuantityArea")}));
            direct.addCartesianPoint(i, 0, 0);

            IfcModelFile::Instance* runWall
                = runs.createProductByIfcType(nullptr, QStringLiteral("IfcWall"), id, id, true);
            runs.addPropertyDefinitions(runWall, records, types,
                {definition("Pset_Wall", false, {0, 3}), definition("", false, {2}),
                    definition("Qto_Wall", true, {1}), definition("Qto_Wall", true, {}),
                    definition("Pset_None", true, {0})});
            // The last instance of the first run: the file holds a place for it.
            if (i == 0)
                firstRun = unsigned(runs.instanceCount());
            runs.addCartesianPoint(i, 0, 0);
        }
        QCOMPARE(runs.instanceCount(), direct.instanceCount());
        QVERIFY(!runs.instance(firstRun));
        QVERIFY(direct.instance(firstRun));
        // The GlobalIds are drawn at random: each stands for its place in the file.
        const QRegularExpression globalId(QStringLiteral("'[0-9A-Za-z_$]{22}'"));
        const auto withoutGlobalIds = [&globalId](const IfcFileBuilder& file, int& count) {
            QString text = QString::fromStdString(file.toText());
            QSet<QString> seen;
            QRegularExpressionMatchIterator it = globalId.globalMatch(text);
            while (it.hasNext())
                seen.insert(it.next().captured());
            count = seen.size();
            text.replace(globalId, QStringLiteral("'G'"));
            text.remove(QRegularExpression(QStringLiteral("FILE_NAME\\([^\\n]*")));
            return text;
        };
        int directIds = 0;
        int runIds = 0;
        const QString expected = withoutGlobalIds(direct, directIds);
        QCOMPARE(withoutGlobalIds(runs, runIds), expected);
        QCOMPARE(runIds, directIds);
        QCOMPARE(runIds, 300 * 7);
        QVERIFY(expected.contains(
            QStringLiteral("IFCPROPERTYSINGLEVALUE('Height',$,IFCLENGTHMEASURE(3.),$);")));
        // The count names its unit, made once for the file before the first run.
        QCOMPARE(expected.count(QStringLiteral("IFCCONTEXTDEPENDENTUNIT(")), 1);
        QVERIFY(QRegularExpression(
            QStringLiteral("IFCPROPERTYSINGLEVALUE\\('Risers',\\$,IFCINTEGER\\(18\\),#\\d+\\);"))
                    .match(expected)
                    .hasMatch());
    }

    // Each text is taken once: GlobalIds of compressed UUIDs (kept as their bits, past several
    // growths of the table) and other texts alike, which differ from a GlobalId of the same
    // bits' neighbours; the builder replaces a repeated candidate by a new GlobalId.
    void globalIdsAreTakenOnce()
    {
        datamodelIFC::GlobalIdSet set;
        basic::IfcGuidSource source;
        std::vector<std::string> drawn;
        for (int i = 0; i < 5000; ++i)
            drawn.push_back(source.next());
        const std::vector<std::string> others {"", "short", "4000000000000000000000",
            "$$$$$$$$$$$$$$$$$$$$$$", "000000000000000000000!", "0000000000000000000000x"};
        for (const std::string& id : drawn)
            QVERIFY(set.insert(id));
        for (const std::string& id : others)
            QVERIFY(set.insert(id));
        for (const std::string& id : {std::string("0000000000000000000000"),
                 std::string("0000000000000000000001"), std::string("3$$$$$$$$$$$$$$$$$$$$$")})
            QVERIFY(set.insert(id));
        QCOMPARE(set.size(), drawn.size() + others.size() + 3);
        for (const std::string& id : drawn) {
            QVERIFY(set.contains(id));
            QVERIFY(!set.insert(id));
        }
        for (const std::string& id : others)
            QVERIFY(!set.insert(id));
        QVERIFY(!set.insert("0000000000000000000001"));
        QVERIFY(!set.contains("0000000000000000000002"));
        QVERIFY(!set.contains("1000000000000000000000"));
        QCOMPARE(set.size(), drawn.size() + others.size() + 3);

        IfcFileBuilder file;
        const std::string taken = drawn.front();
        QCOMPARE(file.uniqueGlobalId(taken), taken);
        const std::string replaced = file.uniqueGlobalId(taken);
        QVERIFY(replaced != taken);
        QVERIFY(basic::isIfcGuid(QString::fromStdString(replaced)));
        QCOMPARE(file.uniqueGlobalId("not a GlobalId"), std::string("not a GlobalId"));
        QVERIFY(file.uniqueGlobalId("not a GlobalId") != "not a GlobalId");
    }

    void pointListsOfIfc4()
    {
        IfcFileBuilder file;
        IfcModelFile::Instance* points = file.add(Type::IfcCartesianPointList3D);
        file.setRealTuples(points, "CoordList", 3, {0, 0, 0, 1, 0.5, 2});
        QVERIFY(
            QString::fromStdString(file.toText())
                .contains(QStringLiteral("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.5,2.)),$);")));
        file.header().schema = "IFC4";
        QVERIFY(
            QString::fromStdString(file.toText())
                .contains(QStringLiteral("IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1.,0.5,2.)));")));
    }
};

VELMAR_TEST(TestIfcFileBuilder)
#include "tst_ifcfilebuilder.moc"
