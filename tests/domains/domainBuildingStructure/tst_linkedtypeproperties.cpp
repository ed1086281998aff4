/*
 * Checks that objects linked to types answer the types' properties under prefixed names such as
 * "Wall:FireRating". TypeSite sets up types, walls and links, and its helpers store values on a
 * type and read them from a wall. Names must be listed through list() before the first lookup,
 * since nothing is answered earlier. Formulas stored on a type are worked out for the wall that is
 * asked, so one formula gives different results for two walls.
 */
#include "domainsite.h"

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>

#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/surface.h>

#include <model/domainmask.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainTypes::TypeItem;
using domainTypes::TypeProject;

namespace {

// Two walls typed by "Wall" (prefix "Wall", Width 0.3, FireRating F90) and a door type
// without prefix; each wall has its own area in the geometry.
struct TypeSite : domainFixtures::Site<TypeProject>
{
    TypeSite()
    {
        TypeItem* root = project->createModel()->getRootItem();
        wallType = project->createTypeItem(root, QStringLiteral("wt"), QStringLiteral("Wall"));
        // The prefix becomes the part before the colon in the names a wall answers. The door type
        // gets none, and its values appear under "types:" instead.
        wallType->setPrefix(QStringLiteral("Wall"));
        doorType = project->createTypeItem(root, QStringLiteral("dt"), QStringLiteral("Door"));
        store(wallType, QStringLiteral("FireRating"), model::DataTypeString, "F90");
        store(wallType, QStringLiteral("Width"), model::DataTypeDouble, 0.3);
        a = new domainGeometry3D::Surface(geometryModel.getRoot(), QStringLiteral("a"), "A");
        b = new domainGeometry3D::Surface(geometryModel.getRoot(), QStringLiteral("b"), "B");
        // Values of the geometry project for its objects.
        for (const auto& area :
            {qMakePair(QStringLiteral("a"), 2.0), qMakePair(QStringLiteral("b"), 5.0)})
            geometry->getRepository()->setProperty(area.first,
                model::PropertyType::createTypedProperty(QStringLiteral("Area"),
                    model::DataTypeDouble, model::DomainAll, QString(), true, area.second));
        link(wallType, a);
        link(wallType, b);
    }

    void store(TypeItem* item, const QString& name, int dataType, const QVariant& value)
    {
        project->setObjectPropertyValue(item->getID(), name, dataType, value, true);
    }

    void link(TypeItem* item, model::IObject* object)
    {
        project->getLinkSet()->addLink(
            item, object, QStringLiteral("test"), QDateTime::currentDateTime());
    }

    // Looks a property up as the tests need it and answers an invalid QVariant if there is none.
    // The data type is part of the lookup, so values that are not strings need it given.
    QVariant value(
        model::IContainerObject* node, const QString& name, int dataType = model::DataTypeString)
    {
        model::IProperty* property = project->getProperty(node, name, dataType, true, nullptr);
        return property ? property->getValue() : QVariant();
    }

    // The collected types are thrown away; the call is made for its effect on the project, which
    // answers prefixed names only after such a listing.
    void list()
    {
        QHash<QString, model::PropertyTypeKey> types;
        project->getPropertyTypes(1, types);
    }

    // As a member of the derived struct it is built after the site's projects and destroyed before
    // them.
    domainGeometry3D::Model geometryModel {QStringLiteral("geo")};
    TypeItem* wallType;
    TypeItem* doorType;
    domainGeometry3D::Surface* a;
    domainGeometry3D::Surface* b;
};

} // namespace

class TestLinkedTypeProperties : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void linkedTypesLendTheirValues()
    {
        TypeSite s;
        // Nothing is answered before the names were listed.
        QVERIFY(!s.value(s.a, QStringLiteral("Wall:FireRating")).isValid());
        s.list();
        QCOMPARE(s.value(s.a, QStringLiteral("Wall:FireRating")), QVariant("F90"));
        QCOMPARE(s.value(s.a, QStringLiteral("Wall:TypeName")), QVariant("Wall"));
        QCOMPARE(s.value(s.a, QStringLiteral("Wall:TypeID"), model::DataTypeID), QVariant("wt"));
        QCOMPARE(
            s.value(s.a, QStringLiteral("zrCountLinkedTypes"), model::DataTypeInt), QVariant(1));
        // Both types exist, but the wall is not linked to the door type yet, so the name without a
        // prefix has no value.
        QVERIFY(!s.value(s.a, QStringLiteral("types:TypeName")).isValid());

        s.link(s.doorType, s.a);
        // The new link takes effect without another listing, and it leaves the values under
        // "Wall:" alone.
        QCOMPARE(s.value(s.a, QStringLiteral("types:TypeName")), QVariant("Door"));
        QCOMPARE(s.value(s.a, QStringLiteral("Wall:TypeName")), QVariant("Wall"));
        // Created below the wall type and given no prefix of its own, this type still answers
        // under "Wall:". With both linked to the wall, "Wall:TypeName" could be "Wall" or "W2",
        // which is reported as "undef" in red instead of choosing one.
        TypeItem* second
            = s.project->createTypeItem(s.wallType, QStringLiteral("wt2"), QStringLiteral("W2"));
        s.link(second, s.a);
        model::IProperty* conflict = s.project->getProperty(
            s.a, QStringLiteral("Wall:TypeName"), model::DataTypeString, true, nullptr);
        QVERIFY(conflict);
        QCOMPARE(conflict->getValue(), QVariant("undef"));
        QCOMPARE(conflict->getColor(), QColor(QStringLiteral("#f00")));
        // The count is derived from the links, so an attempt to set it is refused with -1.
        QCOMPARE(s.project->setPropertyValue(
                     s.a->getID(), QStringLiteral("zrCountLinkedTypes"), model::DataTypeInt, 2),
            -1);
    }

    // A formula of the type runs for each object, with the type's and the object's values.
    void typeFormulasRunPerObject()
    {
        TypeSite s;
        // A text with a leading "=" is stored as a formula, although the property's type is
        // double.
        s.store(s.wallType, QStringLiteral("Twice"), model::DataTypeDouble,
            QStringLiteral("=[[Width##xs:double]] * 2"));
        // Mixes both sources: the area comes from the geometry project, the width from the type.
        s.store(s.wallType, QStringLiteral("Paint"), model::DataTypeDouble,
            QStringLiteral("=[[Area##xs:double##geometry]] * [[Width##xs:double]]"));
        // The name "nothing" is defined nowhere, so evaluation fails at the second statement.
        s.store(s.wallType, QStringLiteral("Broken"), model::DataTypeString,
            QStringLiteral("=zz = 41; nothing.here"));
        // Listed after the formulas were stored, so that their names are known to the lookups
        // below.
        s.list();
        QCOMPARE(s.value(s.a, QStringLiteral("Wall:Twice"), model::DataTypeDouble).toDouble(), 0.6);
        // Wall a has the area 2 and wall b the area 5: times the width of 0.3 this gives 0.6 and
        // 1.5 from the same formula.
        QCOMPARE(s.value(s.a, QStringLiteral("Wall:Paint"), model::DataTypeDouble).toDouble(), 0.6);
        QCOMPARE(s.value(s.b, QStringLiteral("Wall:Paint"), model::DataTypeDouble).toDouble(), 1.5);
        model::IProperty* broken = s.project->getProperty(
            s.a, QStringLiteral("Wall:Broken"), model::DataTypeString, true, nullptr);
        // A failing formula still yields a property, whose text holds the error, so it can be told
        // from a missing one.
        QVERIFY(broken);
        QVERIFY2(broken->toString().startsWith(QLatin1String("ERROR: ReferenceError")),
            qPrintable(broken->toString()));
    }
};

VELMAR_TEST(TestLinkedTypeProperties)
#include "tst_linkedtypeproperties.moc"
