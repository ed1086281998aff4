#include <datamodelIFCExport/ifcfilebuilder.h>
#include <datamodelIFCExport/ifcwriter.h>

#include <ifcparse/schema.h>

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
    // give no set. A name's set: the part before a colon that is neither first nor among the
    // last two characters.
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
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(QStringLiteral("Pset_Wall:H")), QString());
        QCOMPARE(datamodelIFC::IfcWriter::setNameOf(QStringLiteral(":Height")), QString());
    }

    // The IFC4 header writes a point list without the tags later schemas added; IFC4X1 with.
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
