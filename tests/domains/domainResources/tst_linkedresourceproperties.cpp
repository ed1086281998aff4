/*
 * Checks two ways in which data passes between resources and other domains: a geometry object
 * shows the name and ID of the resources linked to it, and a resource can take its position from a
 * building-structure element. Each test builds its own site, whose helpers create links, read
 * property values and list property types. Property names start with the prefix of the resource's
 * model, or with "res" if the model has none, which keeps resources of different models apart on
 * one object.
 */
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/locationdata.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/property.h>

#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainResources::ResourceInstance;
using domainResources::ResourcesModel;
using domainResources::ResourcesProject;

namespace {

// A model with the prefix "EX" holding two cranes, a second one without prefix holding a
// truck; a wall and a floor of the geometry.
struct ResourceSite
{
    ResourceSite()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
        , structure(&global, geometry.get())
        , resources(std::make_unique<ResourcesProject>(&global, geometry.get(), &structure))
    {
        global.addProject(geometry.get());
        global.addProject(resources.get());
        ResourcesModel* first = resources->createModel();
        first->getRootType()->setPrefix(QStringLiteral("EX"));
        crane1 = resources->createResourceInstance(
            first->getRootType(), QStringLiteral("c1"), QStringLiteral("Crane 1"));
        crane2 = resources->createResourceInstance(
            first->getRootType(), QStringLiteral("c2"), QStringLiteral("Crane 2"));
        ResourcesModel* second = resources->createModel();
        truck = resources->createResourceInstance(
            second->getRootType(), QStringLiteral("t"), QStringLiteral("Truck"));
        wall = new domainGeometry3D::Surface(
            geometryModel.getRoot(), QStringLiteral("wall"), QStringLiteral("Wall"));
        floor = new domainGeometry3D::Surface(
            geometryModel.getRoot(), QStringLiteral("floor"), QStringLiteral("Floor"));
    }

    void link(model::IObject* resource, model::IObject* object)
    {
        resources->getLinkSet()->addLink(
            resource, object, QStringLiteral("test"), QDateTime::currentDateTime());
    }

    QVariant value(model::IContainerObject* node, const QString& name,
        int dataType = model::DataTypeString) const
    {
        // A missing property comes back as an invalid QVariant, so callers can test isValid()
        // without handling a null pointer.
        model::IProperty* property = resources->getProperty(node, name, dataType, true, nullptr);
        return property ? property->getValue() : QVariant();
    }

    QStringList listed(int mask) const
    {
        // The keys join property name and type with "##", as in "EX:ResourceName##xs:string", so
        // an exact lookup needs both parts.
        QHash<QString, model::PropertyTypeKey> types;
        resources->getPropertyTypes(mask, types);
        return types.keys();
    }

    modelTestSupport::TestGlobalProject global;
    // Declaration order matters: structure and resources are given pointers to the members above
    // them, which have to be built first and destroyed last.
    std::unique_ptr<domainGeometry3D::Project> geometry;
    domainBuildingStructure::BuildingStructureProject structure;
    std::unique_ptr<ResourcesProject> resources;
    domainGeometry3D::Model geometryModel {QStringLiteral("geo")};
    ResourceInstance* crane1;
    ResourceInstance* crane2;
    ResourceInstance* truck;
    domainGeometry3D::Surface* wall;
    domainGeometry3D::Surface* floor;
};

} // namespace

class TestLinkedResourceProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void linkedResourcesLendNameAndIdentifier()
    {
        ResourceSite s;
        // No link exists yet, so the listed types depend on the models and their prefixes, not on
        // what is linked.
        const QStringList geometry = s.listed(1);
        QVERIFY(geometry.contains(QStringLiteral("EX:ResourceName##xs:string")));
        QVERIFY(geometry.contains(QStringLiteral("res:ResourceID##xs:ID")));
        QVERIFY(geometry.contains(QStringLiteral("zrCountLinkedResources##xs:int")));
        QVERIFY(s.listed(1024).filter(QRegularExpression(QStringLiteral("^(EX|res):"))).isEmpty());

        // One resource from each model: crane1 answers under "EX" and the truck under "res", so
        // both names can be read from the same wall without a clash.
        s.link(s.crane1, s.wall);
        s.link(s.truck, s.wall);
        QCOMPARE(s.value(s.wall, QStringLiteral("EX:ResourceName")), QVariant("Crane 1"));
        QCOMPARE(
            s.value(s.wall, QStringLiteral("EX:ResourceID"), model::DataTypeID), QVariant("c1"));
        QCOMPARE(s.value(s.wall, QStringLiteral("res:ResourceName")), QVariant("Truck"));
        QVERIFY(!s.value(s.floor, QStringLiteral("EX:ResourceName")).isValid());
        // The count has no prefix and spans the models: crane1 and the truck make 2. An object
        // without links has the valid value 0, unlike its name property, which is invalid.
        QCOMPARE(s.value(s.wall, QStringLiteral("zrCountLinkedResources"), model::DataTypeInt),
            QVariant(2));
        QCOMPARE(s.value(s.floor, QStringLiteral("zrCountLinkedResources"), model::DataTypeInt),
            QVariant(0));
        // The count results from the links; trying to set it to 1 on crane1 has to return -1.
        QCOMPARE(s.resources->setPropertyValue(s.crane1->getID(),
                     QStringLiteral("zrCountLinkedResources"), model::DataTypeInt, 1),
            -1);

        // Now two resources of the same model compete for one property. Neither "Crane 1" nor
        // "Crane 2" is shown; the value becomes "undef" and the colours mark the conflict. The
        // truck plays no part, as its prefix differs.
        s.link(s.crane2, s.wall);
        model::IProperty* conflict = s.resources->getProperty(
            s.wall, QStringLiteral("EX:ResourceName"), model::DataTypeString, true, nullptr);
        // QVERIFY leaves the test function on failure, so the lines below never dereference a null
        // property.
        QVERIFY(conflict);
        QCOMPARE(conflict->getValue(), QVariant("undef"));
        QCOMPARE(conflict->getColor(), QColor(QStringLiteral("#f00")));
        QCOMPARE(conflict->getColor2(), QColor(QStringLiteral("#fff")));
    }

    // Without a position of its own a resource takes that of the building-structure element
    // its reference names.
    void positionFallsBackOnTheBuildingStructure()
    {
        ResourceSite s;
        // The truck has neither a position nor a reference yet, so there is nothing to fall back
        // on.
        QVERIFY(!s.resources->getGpsLocation(s.truck).isValid());
        s.geometry->getLocationData().setGpsPosition(48.137, 11.575);
        s.geometry->getLocationData().setGlobalRefPoint(691000.0, 5334000.0, 0.0);
        domainBuildingStructure::BuildingStructureModel* model = s.structure.createModel();
        // The ID "yard" and the name "Yard" differ in case; the reference set below uses the ID.
        domainBuildingStructure::BuildingStructureElement* yard = s.structure.createElement(
            9, model->getRootElement(), QStringLiteral("yard"), QStringLiteral("Yard"));
        s.structure.setGpsLocation(yard, basic::GeoLocation(48.2, 11.6));
        s.truck->location().setBuildingStructureId(QStringLiteral("yard"));
        const basic::GeoLocation fallback = s.resources->getGpsLocation(s.truck);
        // The tolerance of 1e-7 degrees is about one centimetre of latitude, which leaves room for
        // rounding.
        QVERIFY(qAbs(fallback.latitude - 48.2) < 1e-7 && qAbs(fallback.longitude - 11.6) < 1e-7);
        // The resource's own property reads the same position.
        QVERIFY(s.value(s.truck, QStringLiteral("GpsLocation")).toString().startsWith("48.2"));

        // The reference to the yard is still set here, so reading 47.0 instead of 48.2 shows that
        // the resource's own position takes precedence.
        s.truck->location().setGeoLocation(basic::GeoLocation(47.0, 10.0));
        QCOMPARE(s.resources->getGpsLocation(s.truck).latitude, 47.0);
        // A default GeoLocation clears the own position; without this step 47.0 would still be
        // returned and the unknown reference never tried. An ID that matches no element gives an
        // invalid location.
        s.truck->location().setGeoLocation(basic::GeoLocation());
        s.truck->location().setBuildingStructureId(QStringLiteral("nowhere"));
        QVERIFY(!s.resources->getGpsLocation(s.truck).isValid());
    }
};

VELMAR_TEST(TestLinkedResourceProperties)
#include "tst_linkedresourceproperties.moc"
