/*
 * Imports IFC fixtures, exports them again and inspects the written entities, to show what
 * survives the round trip. QuantitiesExport does the import and export for the quantity and
 * property tests, and ReadBack then opens the written file. The helpers find a product by GlobalId
 * and its definitions by name, and the results are gathered into maps that are compared whole, so
 * a missing entry fails as well as a surplus one. The road test follows the same path with a
 * fixture of a newer schema and checks the spatial structure instead.
 */
#include "ifcexportfixture.h"

#include <basic/unitcatalog.h>
#include <domainBim/propertylistoptions.h>
#include <model/property.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>

#include <QStandardPaths>
#include <QtTest>

using ifcExportTestSupport::ExportProject;
using ifcExportTestSupport::ReadBack;
namespace Type = Ifc4x1::Type;

namespace {

// Serves both as GlobalId in the written file and as object identifier in the repository, which
// works because the import keeps GlobalIds as identifiers.
const char* const wallId = "0Qw00000000000000000W1";

// Searches the products one by one and returns null when none has the identifier, so callers have
// to verify the result before using it.
IfcParse::IfcEntity* productWithId(ReadBack& back, const std::string& globalId)
{
    for (IfcParse::IfcEntity* product : back.of(Type::IfcProduct)) {
        if (product->getString("GlobalId") == globalId)
            return product;
    }
    return nullptr;
}

// The definitions of a product of one kind (IfcPropertySet, IfcElementQuantity) by name.
QMap<QString, IfcParse::IfcEntity*> definitionsOf(IfcParse::IfcEntity* product, int kind)
{
    QMap<QString, IfcParse::IfcEntity*> definitions;
    // A definition is reached through the relation that assigns it to the product. If two
    // definitions of the kind had the same name, the later one would replace the earlier in the
    // map.
    for (IfcParse::IfcEntity* relation : product->getInverse("IsDefinedBy")) {
        IfcParse::IfcEntity* definition = relation->getEntity("RelatingPropertyDefinition");
        if (definition->is(kind))
            definitions.insert(QString::fromStdString(definition->getString("Name")), definition);
    }
    return definitions;
}

// The exported file of the quantities fixture, imported with set names.
struct QuantitiesExport
{
    ExportProject project;
    domainGeometry3D::Model* model = nullptr;
    QString path;

    // Returns false when the import gives no model or the export code isn't 1. The caller has to
    // check this with QVERIFY, because such a macro leaves only the function it stands in, not the
    // test that called it.
    bool run()
    {
        // The last argument asks for set names, so properties are found as
        // "Qto_WallBaseQuantities:Length" and not by the bare name.
        model = project.import(
            testSupport::dataPath(QStringLiteral("formats/ifc/quantities_ifc4.ifc")), true);
        if (!model)
            return false;
        datamodelIFC::ExportOptions options = project.options();
        // The model itself supplies the property values to the export.
        options.propertyProviders = {model};
        path = project.folder.filePath(QStringLiteral("quantities.ifc"));
        return project.exportModel(model, QStringLiteral("quantities.ifc"), options).code == 1;
    }
};

} // namespace

// What the export writes of imported property sets and element quantities: quantities as
// quantities of their kind in the file's units, values with the type they were read with,
// properties without a value kept; and the spatial containers of an IFC4X3 road.
class TestIfcExportQuantities : public QObject
{
    Q_OBJECT

private slots:
    // Sends QStandardPaths to separate test locations, so the run neither reads nor changes the
    // user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Each quantity of the wall's element quantity comes back as a quantity of its entity, in
    // metres, square and cubic metres, kilograms and seconds, and a second import reads the
    // values the first one did.
    void elementQuantities()
    {
        QuantitiesExport written;
        QVERIFY(written.run());
        ReadBack back(written.path);
        // The general structure is checked first, as the look-ups below depend on intact
        // relations. The faults are joined into the message, one per line.
        QVERIFY2(ifcExportTestSupport::graphFaults(back).isEmpty(),
            qPrintable(ifcExportTestSupport::graphFaults(back).join(QLatin1Char('\n'))));
        IfcParse::IfcEntity* wall = productWithId(back, wallId);
        QVERIFY(wall);
        const QMap<QString, IfcParse::IfcEntity*> quantitySets
            = definitionsOf(wall, Type::IfcElementQuantity);
        // Exactly one set is expected. This also guards the call of first() below, which needs a
        // map that isn't empty.
        QCOMPARE(quantitySets.keys(), QStringList {QStringLiteral("Qto_WallBaseQuantities")});
        // The quantities must not be written a second time as an ordinary property set of the same
        // name.
        QVERIFY(!definitionsOf(wall, Type::IfcPropertySet)
                     .contains(QStringLiteral("Qto_WallBaseQuantities")));
        QMap<QString, QString> quantities;
        // The value is read by position because its attribute has another name in each quantity
        // entity, such as LengthValue or AreaValue. It is the fourth in each of them, after Name,
        // Description and Unit. The text joins entity and number, so a right value in the wrong
        // kind of quantity fails too.
        for (IfcParse::IfcEntity* quantity : quantitySets.first()->getEntities("Quantities"))
            quantities.insert(QString::fromStdString(quantity->getString("Name")),
                QString::fromStdString(quantity->typeName()) + QLatin1Char(' ')
                    + QString::number(quantity->argument(3).toDouble()));
        const QMap<QString, QString> expected {
            {QStringLiteral("Length"), QStringLiteral("IfcQuantityLength 4")},
            {QStringLiteral("NetSideArea"), QStringLiteral("IfcQuantityArea 12")},
            {QStringLiteral("NetVolume"), QStringLiteral("IfcQuantityVolume 2.4")},
            {QStringLiteral("Anchors"), QStringLiteral("IfcQuantityCount 6")},
            {QStringLiteral("NetWeight"), QStringLiteral("IfcQuantityWeight 5760")},
            {QStringLiteral("CuringTime"), QStringLiteral("IfcQuantityTime 86400")},
        };
        QCOMPARE(quantities, expected);

        QStringList units;
        for (IfcParse::IfcEntity* unit :
            back.of(Type::IfcProject).front()->getEntity("UnitsInContext")->getEntities("Units"))
            units << QString::fromStdString(unit->getEnum("UnitType"));
        // Weight, time and temperature values are only meaningful if the project declares their
        // units. The loop names the missing unit type on failure.
        for (const char* unitType : {"MASSUNIT", "TIMEUNIT", "THERMODYNAMICTEMPERATUREUNIT"})
            QVERIFY2(units.contains(QLatin1String(unitType)), unitType);

        // The registered types' units are those of the latest import: the first values are
        // taken in their unit before the second.
        QMap<QString, double> metric;
        for (const QString& name : expected.keys()) {
            // A property is identified by object, name and data type together. The count is held
            // as a whole number, so asking for Anchors as a double would not find it.
            const model::IProperty* first = written.model->getRepository()->getProperty(
                QString::fromLatin1(wallId), QStringLiteral("Qto_WallBaseQuantities:") + name,
                name == QLatin1String("Anchors") ? model::DataTypeLong : model::DataTypeDouble);
            QVERIFY2(first, qPrintable(name));
            const QString unit = first->getPropertyType()->getUnit();
            // Brings the value to the base unit that the export writes. A length of 4000 in
            // millimetres, for example, becomes 4000 * 0.001 = 4. Values whose unit has no
            // dimension, such as a count, are taken as they are.
            const double factor = basic::UnitCatalog::unitDimension(unit) >= 1
                ? basic::UnitCatalog::scaleFactor(unit)
                : 1.0;
            // Stored as a plain number, so the second import can't change its meaning through the
            // shared property type.
            metric.insert(name, first->getValue().toDouble() * factor);
        }
        domainGeometry3D::Model* again = written.project.import(written.path, true);
        QVERIFY(again);
        // No factor is applied this time: the exported file is already in base units, so the
        // values read from it must equal the converted ones directly.
        for (const QString& name : expected.keys()) {
            const model::IProperty* second = again->getRepository()->getProperty(
                QString::fromLatin1(wallId), QStringLiteral("Qto_WallBaseQuantities:") + name,
                name == QLatin1String("Anchors") ? model::DataTypeLong : model::DataTypeDouble);
            QVERIFY2(second, qPrintable(name));
            QCOMPARE(second->getValue().toDouble(), metric.value(name));
        }
    }

    void propertyValues_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("nominal");
        // The expected texts are in STEP notation, where a real number needs its decimal point,
        // hence "20." and not "20".
        QTest::newRow("temperature") << "SurfaceTemperature"
                                     << "IFCTHERMODYNAMICTEMPERATUREMEASURE(20.)";
        // The value was read in millimetres and is written in metres. Its type must stay the
        // positive length measure and not turn into the general length measure.
        QTest::newRow("positive length, millimetres") << "Width"
                                                      << "IFCPOSITIVELENGTHMEASURE(0.2)";
        // The project declares no unit for this measure, so the number has to pass through
        // unscaled with its type intact.
        QTest::newRow("measure without a unit") << "ThermalTransmittance"
                                                << "IFCTHERMALTRANSMITTANCEMEASURE(0.24)";
        QTest::newRow("identifier") << "Reference"
                                    << "IFCIDENTIFIER('W-01')";
        QTest::newRow("empty label") << "FireRating"
                                     << "IFCLABEL('')";
        // A property without a value is written like an empty label, so the two cases can't be
        // told apart in the exported file.
        QTest::newRow("no value") << "AcousticRating"
                                  << "IFCLABEL('')";
        QTest::newRow("boolean") << "IsExternal"
                                 << "IFCBOOLEAN(.T.)";
    }

    // Each single value of the wall's property set is written with the type it was read with;
    // one that had no value or an empty text is still there.
    void propertyValues()
    {
        QFETCH(QString, name);
        QFETCH(QString, nominal);
        QuantitiesExport written;
        QVERIFY(written.run());
        ReadBack back(written.path);
        IfcParse::IfcEntity* wall = productWithId(back, wallId);
        QVERIFY(wall);
        // value() gives null for a set that isn't there, which the check after it turns into a
        // failure before the set is used.
        IfcParse::IfcEntity* set
            = definitionsOf(wall, Type::IfcPropertySet).value(QStringLiteral("Pset_WallCommon"));
        QVERIFY(set);
        // Stays in place if no property has the name, so the failure reads "missing" and can't be
        // confused with a property whose value is empty.
        QString found = QStringLiteral("missing");
        for (IfcParse::IfcEntity* single : set->getEntities("HasProperties")) {
            if (QString::fromStdString(single->getString("Name")) == name)
                found = QString::fromStdString(single->get("NominalValue").toStep());
        }
        QCOMPARE(found, nominal);
    }

    // The properties export of chosen types writes the chosen quantities as quantities and the
    // chosen values with their types, the empty one included.
    void propertiesExport()
    {
        QuantitiesExport imported;
        QVERIFY(imported.run());
        model::Element* wall
            = imported.model->getRepository()->getObject(QString::fromLatin1(wallId));
        QVERIFY(wall);
        // The key holds the data type next to the name, and both have to match the imported
        // property. The four keys cover a quantity of each number type, a typed measure and an
        // empty text.
        const QSet<model::PropertyTypeKey> keys {
            {QStringLiteral("Qto_WallBaseQuantities:NetVolume"), model::DataTypeDouble},
            {QStringLiteral("Qto_WallBaseQuantities:Anchors"), model::DataTypeLong},
            {QStringLiteral("Pset_WallCommon:SurfaceTemperature"), model::DataTypeDouble},
            {QStringLiteral("Pset_WallCommon:FireRating"), model::DataTypeString}};
        domainBim::ExportOptionsProperties options;
        // The writer takes its target from the options, so the name has to be set before the call;
        // the same name is used to read the file back.
        options.fileName = imported.project.folder.filePath(QStringLiteral("properties.ifc"));
        datamodelIFC::IfcWriter writer(&imported.project.project);
        testSupport::RecordingProgress progress;
        // Elements and property types are both grouped by domain. Here the geometry domain gets
        // the wall alone and the four chosen keys.
        QVERIFY(writer.exportProperties({{model::DomainGeometry, {wall}}},
            {{model::DomainGeometry, keys}}, options, &progress));
        ReadBack back(options.fileName);
        IfcParse::IfcEntity* product = productWithId(back, wallId);
        QVERIFY(product);
        QMap<QString, QString> written;
        // Quantities and single values go into one map. Their texts differ in form,
        // "IfcQuantityVolume 2.4" against "IFCLABEL('')", so a quantity written as a plain
        // property would show up in the comparison.
        for (IfcParse::IfcEntity* set : definitionsOf(product, Type::IfcElementQuantity)) {
            for (IfcParse::IfcEntity* quantity : set->getEntities("Quantities"))
                written.insert(QString::fromStdString(quantity->getString("Name")),
                    QString::fromStdString(quantity->typeName()) + QLatin1Char(' ')
                        + QString::number(quantity->argument(3).toDouble()));
        }
        for (IfcParse::IfcEntity* set : definitionsOf(product, Type::IfcPropertySet)) {
            for (IfcParse::IfcEntity* single : set->getEntities("HasProperties"))
                written.insert(QString::fromStdString(single->getString("Name")),
                    QString::fromStdString(single->get("NominalValue").toStep()));
        }
        const QMap<QString, QString> expected {
            {QStringLiteral("NetVolume"), QStringLiteral("IfcQuantityVolume 2.4")},
            {QStringLiteral("Anchors"), QStringLiteral("IfcQuantityCount 6")},
            {QStringLiteral("SurfaceTemperature"),
                QStringLiteral("IFCTHERMODYNAMICTEMPERATUREMEASURE(20.)")},
            {QStringLiteral("FireRating"), QStringLiteral("IFCLABEL('')")},
        };
        // Comparing the whole map also proves that properties which weren't chosen, such as Length
        // or Width, stay out of the file.
        QCOMPARE(written, expected);
    }

    // The kerbs and the pavement of an IFC4X3 road stay in the road and in its part, which the
    // IFC4 file writes as the nearest spatial elements it has, under their own names; no product
    // is left without a spatial container.
    void roadProductsKeepTheirContainers()
    {
        ExportProject project;
        domainGeometry3D::Model* model
            = project.import(testSupport::dataPath(QStringLiteral("formats/ifc/road_ifc4x3.ifc")));
        QVERIFY(model);
        QCOMPARE(project.exportModel(model, QStringLiteral("road.ifc"), project.options()).code, 1);
        ReadBack back(project.folder.filePath(QStringLiteral("road.ifc")));
        QVERIFY2(ifcExportTestSupport::graphFaults(back).isEmpty(),
            qPrintable(ifcExportTestSupport::graphFaults(back).join(QLatin1Char('\n'))));
        // Gives entity type and name of the container, for example "IfcBuilding Main road". A
        // product without a container yields an empty text, which matches none of the expected
        // entries and so fails the comparison. Only the first relation is looked at.
        const auto containerOf = [](IfcParse::IfcEntity* product) {
            const std::vector<IfcParse::IfcEntity*> relations
                = product->getInverse("ContainedInStructure");
            if (relations.empty())
                return QString();
            IfcParse::IfcEntity* structure = relations.front()->getEntity("RelatingStructure");
            return QString::fromStdString(
                structure->typeName() + " " + structure->getString("Name"));
        };
        QMap<QString, QString> containers;
        for (IfcParse::IfcEntity* product : back.of(Type::IfcProduct)) {
            // Spatial elements are products as well, but they hang in the tree by decomposition
            // and not by containment. They are checked in the second loop.
            if (product->is(Type::IfcSpatialStructureElement))
                continue;
            containers.insert(
                QString::fromStdString(product->getString("Name")), containerOf(product));
            // ObjectType has to carry the name of the IFC4X3 class, because that is where the
            // exported file still tells a kerb from a pavement.
            QCOMPARE(QString::fromStdString(product->getString("ObjectType")),
                product->getString("Name") == "Pavement" ? QStringLiteral("IfcPavement")
                                                         : QStringLiteral("IfcKerb"));
        }
        // The road is written as a building and its part as a storey. The right kerb lies directly
        // in the road, so it must not be moved down into the carriageway.
        const QMap<QString, QString> expected {
            {QStringLiteral("Pavement"), QStringLiteral("IfcBuildingStorey Carriageway")},
            {QStringLiteral("Kerb left"), QStringLiteral("IfcBuildingStorey Carriageway")},
            {QStringLiteral("Kerb right"), QStringLiteral("IfcBuilding Main road")},
        };
        QCOMPARE(containers, expected);
        for (IfcParse::IfcEntity* element : back.of(Type::IfcSpatialStructureElement)) {
            // The site is the parent of the road and keeps its own class, so the checks on class
            // name and parent below don't apply to it.
            if (element->is(Type::IfcSite))
                continue;
            const std::string name = element->getString("Name");
            QCOMPARE(QString::fromStdString(element->getString("ObjectType")),
                name == "Main road" ? QStringLiteral("IfcRoad") : QStringLiteral("IfcRoadPart"));
            const std::vector<IfcParse::IfcEntity*> decomposes = element->getInverse("Decomposes");
            // Each element must have exactly one parent. Checking this first also keeps front()
            // off an empty list.
            QCOMPARE(int(decomposes.size()), 1);
            // The expected tree is Site, then Main road, then the road part. A part attached
            // straight to the site would fail here.
            QCOMPARE(decomposes.front()->getEntity("RelatingObject")->getString("Name"),
                std::string(name == "Main road" ? "Site" : "Main road"));
        }
    }
};

VELMAR_TEST(TestIfcExportQuantities)
#include "tst_ifcexportquantities.moc"
