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
    Structure()
        : model(site.project->createModel())
        , root(model->getRootElement())
        , building(site.project->createElement(4, root, QString(), QStringLiteral("House")))
        , storey1(site.project->createElement(5, building, QString(), QStringLiteral("Level 1")))
        , storey2(site.project->createElement(5, building, QString(), QStringLiteral("Level 2")))
    {
    }

    QVariant read(BuildingStructureElement* element, const QString& name,
        int dataType = model::DataTypeString, bool inherit = false, bool* inherited = nullptr)
    {
        model::IProperty* property
            = model->getProperty(element, name, dataType, inherit, inherited);
        return property ? property->getValue() : QVariant();
    }
    int write(BuildingStructureElement* element, const QString& name, const QVariant& value,
        int dataType = model::DataTypeString)
    {
        return model->setPropertyValue(element->getID(), name, dataType, value);
    }

    Site site;
    BuildingStructureModel* model;
    BuildingStructureElement* root;
    BuildingStructureElement* building;
    BuildingStructureElement* storey1;
    BuildingStructureElement* storey2;
};

} // namespace

class TestBuildingStructureModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void computedFiguresAnswerForEveryElement()
    {
        Structure s;
        QCOMPARE(
            s.read(s.storey2, QStringLiteral("OrdinalNumber")).toString(), QStringLiteral("1.1.2"));
        QCOMPARE(s.read(s.root, QStringLiteral("OrdinalNumber")).toString(), QStringLiteral("1"));
        QCOMPARE(s.read(s.storey1, QStringLiteral("Type")).toString(),
            QStringLiteral("typeBsBuildingStorey"));
        QCOMPARE(s.read(s.storey1, QStringLiteral("zrKeyPath")).toString(),
            QStringLiteral("newBuildingStructureModel:House:Level 1"));
        // An element without key keeps its place in the path.
        s.building->setKey(QStringLiteral("."));
        QCOMPARE(s.read(s.building, QStringLiteral("zrKeyPath")).toString(),
            QStringLiteral("newBuildingStructureModel:"));
        QCOMPARE(s.read(s.storey1, QStringLiteral("zrKeyPath")).toString(),
            QStringLiteral("newBuildingStructureModel::Level 1"));

        QVERIFY(s.read(s.storey1, QStringLiteral("BBox:DX"), model::DataTypeDouble).isNull());
        const geometry3D::BoundingBox box(0, 4, 0, 2, 0, 1);
        s.storey1->setBoundingBox(&box);
        QCOMPARE(
            s.read(s.storey1, QStringLiteral("BBox:DX"), model::DataTypeDouble).toDouble(), 4.0);
        QCOMPARE(
            s.read(s.storey1, QStringLiteral("BBox:MaxZ"), model::DataTypeDouble).toDouble(), 1.0);
        QCOMPARE(s.read(s.storey1, QStringLiteral("Geometry")).toString(),
            QStringLiteral("geometryBsBBox"));

        const geometry3D::Point point(1, 2.5, -3);
        s.storey2->setPoint(&point);
        QCOMPARE(s.read(s.storey2, QStringLiteral("Point:Coordinates")).toString(),
            QStringLiteral("1.000000;2.500000;-3.000000"));
    }

    void prefixAndTaktKeyInheritFromTheNearestAncestor()
    {
        Structure s;
        QCOMPARE(s.write(s.root, QStringLiteral("Prefix"), QStringLiteral("A")), 1);
        bool inherited = false;
        QCOMPARE(
            s.read(s.storey1, QStringLiteral("Prefix"), model::DataTypeString, true, &inherited)
                .toString(),
            QStringLiteral("A"));
        QVERIFY(inherited);
        QVERIFY(s.read(s.storey1, QStringLiteral("Prefix")).isNull());
        QCOMPARE(s.read(s.root, QStringLiteral("Prefix"), model::DataTypeString, true, &inherited)
                     .toString(),
            QStringLiteral("A"));
        QVERIFY(!inherited);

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
        s.model->getMetaData().clearModified();
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationToText"), QStringLiteral("1+250")), 1);
        QCOMPARE(s.storey1->getReferenceLocationTo(), 1250.0);
        QCOMPARE(s.read(s.storey1, QStringLiteral("RefLocationToText")).toString(),
            QStringLiteral("1+250"));
        QVERIFY(s.model->getMetaData().isModified());
        s.model->getMetaData().clearModified();
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationToText"), QStringLiteral("1+250")), 1);
        QVERIFY(!s.model->getMetaData().isModified());

        QCOMPARE(s.write(s.storey1, QStringLiteral("Comment"), QStringLiteral("wet")), 1);
        QCOMPARE(s.read(s.storey1, QStringLiteral("Comment")).toString(), QStringLiteral("wet"));
        s.model->getMetaData().clearModified();
        QCOMPARE(s.write(s.storey1, QStringLiteral("Comment"), QStringLiteral("wet")), -1);
        QVERIFY(!s.model->getMetaData().isModified());

        QCOMPARE(s.write(s.storey1, QStringLiteral("Type"), QStringLiteral("typeBsStorey")), 1);
        QCOMPARE(s.storey1->getBsType(), 5);
        QCOMPARE(s.write(s.storey1, QStringLiteral("Type"), QStringLiteral("abc")), 1);
        QCOMPARE(s.storey1->getBsType(), 0);

        s.model->getMetaData().clearModified();
        QCOMPARE(s.write(s.storey1, QStringLiteral("zrKey"), QStringLiteral("Level 1")), 1);
        QVERIFY(!s.model->getMetaData().isModified());
        QCOMPARE(
            s.write(s.storey1, QStringLiteral("RefLocationFrom"), 12.5, model::DataTypeDouble), 1);
        QCOMPARE(s.storey1->getReferenceLocationFrom(), 12.5);
    }

    void computedFiguresAreReadOnly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataType");
        QTest::newRow("key path") << QStringLiteral("zrKeyPath") << int(model::DataTypeString);
        QTest::newRow("geometry") << QStringLiteral("Geometry") << int(model::DataTypeString);
        QTest::newRow("ordinal") << QStringLiteral("OrdinalNumber") << int(model::DataTypeString);
        QTest::newRow("length") << QStringLiteral("Alignment:Length") << int(model::DataTypeDouble);
    }

    void computedFiguresAreReadOnly()
    {
        QFETCH(QString, name);
        QFETCH(int, dataType);
        Structure s;
        QCOMPARE(s.model->setPropertyValue(QStringLiteral("nobody"), name, dataType, 1), -1);
        QCOMPARE(s.write(s.storey1, name, 1, dataType), -1);
    }

    void builtInTypesCanBePickedAsColumns()
    {
        Structure s;
        QHash<QString, model::PropertyTypeKey> types;
        s.model->getPropertyTypes(1, types);
        QVERIFY(types.isEmpty());
        s.model->getPropertyTypes(8, types);
        QVERIFY(types.contains(QStringLiteral("OrdinalNumber##xs:string")));
        QVERIFY(types.contains(QStringLiteral("BBox:DX##xs:double")));
        QCOMPARE(types.size(), 25);
    }
};

VELMAR_TEST(TestBuildingStructureModel)
#include "tst_buildingstructuremodel.moc"
