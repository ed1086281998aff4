/*
 * Exercises the resources project from its construction to its destruction, along with its models,
 * items, property access and XML import. Most tests start from a Site, create a model through the
 * project and hang types and instances below the model's root; the resulting state is then read
 * back through the tree, the repository and the modified flag. The later tests build models or
 * bare items without a project, to check clearing, root replacement, numbering and prefix lookup
 * on their own. Items made that way on the heap belong to the tree, so the tests with a bare root
 * on the stack delete its children at the end.
 */
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>

#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using domainResources::ResourceInstance;
using domainResources::ResourceItem;
using domainResources::ResourcesModel;
using domainResources::ResourcesProject;
using domainResources::ResourceType;

namespace {

// The set of projects that a test needs around the resources project. The resources project gets
// pointers to the global, geometry and structure projects, so these have to be built before it and
// outlive it.
struct Site
{
    Site()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
        , structure(&global, geometry.get())
        , resources(std::make_unique<ResourcesProject>(&global, geometry.get(), &structure))
    {
        // The structure project is not added here; the resources project knows it through the
        // constructor argument alone.
        global.addProject(geometry.get());
        global.addProject(resources.get());
    }

    // The order of these members matters. They are built from top to bottom and destroyed from
    // bottom to top, so the resources project goes first and the global project last. Moving
    // resources up would hand its constructor members that do not exist yet.
    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    domainBuildingStructure::BuildingStructureProject structure;
    std::unique_ptr<ResourcesProject> resources;
};

class TestResourcesProject : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every test function and around every row of a
    // data-driven one, so each XML row below also starts from reset singletons.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Checks a project that has no model yet: the root type, the hierarchy and the link rule model
    // exist already, while the list of models is empty.
    void constructionSetsUpTheDomain()
    {
        Site site;
        ResourcesProject& project = *site.resources;
        QCOMPARE(project.getType(), 1024);
        QCOMPARE(project.getName(), QStringLiteral("RESOURCES"));
        QCOMPARE(project.getProviderName(), QStringLiteral("Resources Project"));
        QCOMPARE(project.getGeometryProject(), site.geometry.get());
        QCOMPARE(project.getBuildingStructureProject(), &site.structure);
        QVERIFY(!project.getDataBaseModel());
        QCOMPARE(project.getLinkRuleModel()->getLinkedProject(), site.geometry.get());
        QVERIFY(project.getModels().isEmpty());
        QVERIFY(!project.getSecondObjectHierarchy());

        ResourceType* root = project.getRootType();
        QCOMPARE(root->getName(), QStringLiteral("OH"));
        QVERIFY(!root->getID().isEmpty());
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(), root);
        QCOMPARE(project.getObjectHierarchy()->objectName(), QStringLiteral("domain-res"));

        const model::PropertyTypeKey comment(QStringLiteral("Comment"), model::DataTypeString);
        QCOMPARE(project.getAccessRights(comment), 4);

        // The caller owns the returned options, hence the smart pointer.
        std::unique_ptr<xqtgl::OverlayPainterOptions> options(project.getOverlayPainterOptions());
        QCOMPARE(options->maxItems(), 5);
        QCOMPARE(options->borderWidthSelected(), 2);
        QCOMPARE(options->widthThumbs(), 100);

        const model::DomainNames& names = project.domainNames();
        QCOMPARE(names.key, QStringLiteral("domainResources"));
        QCOMPARE(names.displayName, QStringLiteral("Resources"));
        QCOMPARE(names.itemName, QStringLiteral("Resource"));
        QCOMPARE(names.itemsName, QStringLiteral("Resources"));
        QCOMPARE(names.itemsDativeName, QStringLiteral("Resources"));

        // The generic way to make a container is refused: it returns null and leaves the root
        // without children. Types are made with createResourceType instead.
        QVERIFY(!project.createContainer(root, QStringLiteral("x")));
        QCOMPARE(root->childCount(), 0);
    }

    // A model brings its own root type, and createModel hangs that root below the project's root
    // type, so that one tree shows all models of the project.
    void createModelHangsANamedRootBelowTheProjectRoot()
    {
        Site site;
        ResourcesModel* model = site.resources->createModel();
        QCOMPARE(site.resources->getModels(), QList<model::IModel*>({model}));
        ResourceType* root = model->getRootType();
        QCOMPARE(model->getRootContainer(), root);
        // The root's ID is derived from the model's: a model with the ID "abc" has a root with the
        // ID "abc-oh".
        QCOMPARE(root->getID(), model->getID() + QStringLiteral("-oh"));
        QCOMPARE(model->getName(), QStringLiteral("newResourcesModel"));
        QCOMPARE(model->getProviderName(), QStringLiteral("ResourcesModel"));
        QCOMPARE(root->getParent(), site.resources->getRootType());
        QCOMPARE(model->getRepository()->getObject(root->getID()), root);
        // The project root has no number of its own, so the first model below it is "1" and not
        // "1.1".
        QCOMPARE(root->getOrdinalNumber(), QStringLiteral("1"));

        // Model and root share one name, so renaming the model must show in the root, which is
        // what the tree displays.
        model->setName(QStringLiteral("Site equipment"));
        QCOMPARE(root->getName(), QStringLiteral("Site equipment"));

        // Property types are found by name and data type together; the same name with another data
        // type is a different key.
        model::PropertyType* number = model::PropertyType::lookupByName(
            QStringLiteral("OrdinalNumber"), model::DataTypeString);
        QVERIFY(number);
        QCOMPARE(number->getDisplayName(), QStringLiteral("#"));
        QCOMPARE(model->getAccessRights(model::PropertyTypeKey(
                     QStringLiteral("OrdinalNumber"), model::DataTypeString)),
            2);
        model::PropertyType* prefix
            = model::PropertyType::lookupByName(QStringLiteral("Prefix"), model::DataTypeString);
        QVERIFY(prefix && prefix->isInheritable());
        QVERIFY(model::PropertyType::lookupByName(
            QStringLiteral("RefLocationFrom"), model::DataTypeDouble));
    }

    // Sends reads and writes through the model, as a property editor would, and covers values kept
    // as ordinary properties as well as those the item computes or keeps itself. A write returns 1
    // when it changed something and -1 when it did not, be it an equal value or a refused one.
    void itemPropertiesReadAndWriteThroughTheModel()
    {
        Site site;
        ResourcesModel* model = site.resources->createModel();
        ResourceType* cranes = site.resources->createResourceType(
            model->getRootType(), QString(), QStringLiteral("Cranes"));
        ResourceInstance* crane
            = site.resources->createResourceInstance(cranes, QString(), QStringLiteral("Crane 1"));
        // Gives a null QVariant when the model has no such property, so the checks can tell a
        // missing value by isNull. The model wants the container interface, which is reached from
        // the element by a dynamic cast.
        auto read = [&](model::Element* item, const QString& name, bool inherit = false,
                        bool* inherited = nullptr) {
            model::IProperty* property
                = model->getProperty(dynamic_cast<model::IContainerObject*>(item), name,
                    model::DataTypeString, inherit, inherited);
            return property ? property->getValue() : QVariant();
        };
        auto write = [&](model::Element* item, const QString& name, const QString& text) {
            return model->setPropertyValue(item->getID(), name, model::DataTypeString, text);
        };

        QCOMPARE(write(cranes, QStringLiteral("Prefix"), QStringLiteral("crn")), 1);
        QCOMPARE(write(cranes, QStringLiteral("Prefix"), QStringLiteral("crn")), -1);
        bool inherited = false;
        // The crane has no prefix of its own. With inheritance it gets "crn" from its parent type
        // and the flag says so; without inheritance the same read finds nothing.
        QCOMPARE(read(crane, QStringLiteral("Prefix"), true, &inherited).toString(),
            QStringLiteral("crn"));
        QVERIFY(inherited);
        QVERIFY(read(crane, QStringLiteral("Prefix")).isNull());
        QCOMPARE(write(crane, QStringLiteral("Comment"), QStringLiteral("hired")), 1);
        QCOMPARE(read(crane, QStringLiteral("Comment")).toString(), QStringLiteral("hired"));
        QCOMPARE(write(crane, QStringLiteral("Comment"), QStringLiteral("hired")), -1);
        // The ordinal number is readable as a property too, and must agree with the one the item
        // works out from its position.
        QCOMPARE(
            read(crane, QStringLiteral("OrdinalNumber")).toString(), crane->getOrdinalNumber());

        // Decimal commas are accepted because a semicolon separates latitude from longitude.
        // Reading back gives decimal points and twelve decimals, so "48,1372" returns as
        // "48.137200000000".
        QCOMPARE(write(crane, QStringLiteral("GpsLocation"), QStringLiteral("48,1372;11,5756")), 1);
        QCOMPARE(read(crane, QStringLiteral("GpsLocation")).toString(),
            QStringLiteral("48.137200000000;11.575600000000"));
        // Text that is no position is refused, and so is "0;0". Both leave the stored position
        // alone, which the latitude check afterwards proves.
        QCOMPARE(write(crane, QStringLiteral("GpsLocation"), QStringLiteral("abc")), -1);
        QCOMPARE(write(crane, QStringLiteral("GpsLocation"), QStringLiteral("0;0")), -1);
        QCOMPARE(crane->getLocation().getGeoLocation().latitude, 48.1372);
        // The position lives in the item's location and not among the repository's properties, so
        // a direct lookup there finds nothing. Code that needs it has to ask the model or the
        // item.
        QVERIFY(!model->getRepository()->getProperty(
            crane->getID(), QStringLiteral("GpsLocation"), model::DataTypeString));
        // Empty text removes the position and counts as a change. A type takes no position at all,
        // so the same kind of write to "cranes" returns -1.
        QCOMPARE(write(crane, QStringLiteral("GpsLocation"), QString()), 1);
        QVERIFY(read(crane, QStringLiteral("GpsLocation")).isNull());
        QCOMPARE(write(cranes, QStringLiteral("GpsLocation"), QStringLiteral("48;11")), -1);

        // A model location needs all three coordinates and reads back with six decimals. Two
        // coordinates are refused, and empty text clears the value again.
        QCOMPARE(write(crane, QStringLiteral("ModelLocation"), QStringLiteral("1.5;2;3")), 1);
        QCOMPARE(read(crane, QStringLiteral("ModelLocation")).toString(),
            QStringLiteral("1.500000;2.000000;3.000000"));
        QCOMPARE(write(crane, QStringLiteral("ModelLocation"), QStringLiteral("1;2")), -1);
        QCOMPARE(write(crane, QStringLiteral("ModelLocation"), QString()), 1);
        QVERIFY(read(crane, QStringLiteral("ModelLocation")).isNull());

        QCOMPARE(model->setPropertyValue(
                     crane->getID(), QStringLiteral("RefLocationTo"), model::DataTypeDouble, 7.5),
            1);
        model::IProperty* to = model->getProperty(
            crane, QStringLiteral("RefLocationTo"), model::DataTypeDouble, false, nullptr);
        QVERIFY(to);
        QCOMPARE(to->getValue().toDouble(), 7.5);
    }

    // Follows new items into the repository of the model that their parent belongs to. A null
    // parent gives no item, and a parent outside the models gives an item that no model knows.
    void createItemsRegistersThemInTheModelOfTheParent()
    {
        Site site;
        ResourcesModel* model = site.resources->createModel();
        // Cleared after createModel, so that the later check shows that creating the type marked
        // the model as modified.
        model->getMetaData().clearModified();
        QVERIFY(!site.resources->createResourceType(nullptr, QString(), QStringLiteral("x")));

        // An empty ID asks for a generated one, while a given ID such as "crane-1" below is kept
        // as it is.
        ResourceType* cranes = site.resources->createResourceType(
            model->getRootType(), QString(), QStringLiteral("Cranes"));
        QVERIFY(!cranes->getID().isEmpty());
        QCOMPARE(model->getRepository()->getObject(cranes->getID()), cranes);
        QVERIFY(model->getMetaData().isModified());

        ResourceInstance* crane = site.resources->createResourceInstance(
            cranes, QStringLiteral("crane-1"), QStringLiteral("Crane 1"));
        QCOMPARE(crane->getID(), QStringLiteral("crane-1"));
        QCOMPARE(crane->getParent(), cranes);
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("crane-1")), crane);

        // The project's root type belongs to no model.
        ResourceType* loose = site.resources->createResourceType(
            site.resources->getRootType(), QString(), QStringLiteral("Loose"));
        for (model::IModel* each : site.resources->getModels())
            QVERIFY(!each->getRepository()->getObject(loose->getID()));
        // No model looks after this item, so the test takes it out of the tree and deletes it.
        // Detaching comes first, or the root would keep a pointer to a deleted child.
        site.resources->getRootType()->removeChild(loose);
        delete loose;
    }

    // Code 1 stands for success. The failures differ: -10 when the XML holds no resource element,
    // -5 when it breaks before one is reached, and -2 when the parent is an instance and not a
    // type.
    void createObjectFromXml_data()
    {
        QTest::addColumn<bool>("parentIsType");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("name");

        QTest::newRow("instance") << true << QStringLiteral("<resourceInstance name=\"Crane 1\"/>")
                                  << 1 << QStringLiteral("instance") << QStringLiteral("Crane 1");
        QTest::newRow("type without name") << true << QStringLiteral("<resourceItem/>") << 1
                                           << QStringLiteral("type") << QString();
        // The import stops at the first resource element, so "B" is ignored and the parent gains
        // one child, not two.
        QTest::newRow("first of two types")
            << true
            << QStringLiteral("<list><resourceItem name=\"A\"/><resourceItem name=\"B\"/></list>")
            << 1 << QStringLiteral("type") << QStringLiteral("A");
        // The unclosed inner element comes after the start tag that the import needs, so the
        // damage does not matter and "A" is still created.
        QTest::newRow("broken after the element")
            << true << QStringLiteral("<resourceItem name=\"A\"><oops></resourceItem>") << 1
            << QStringLiteral("type") << QStringLiteral("A");
        QTest::newRow("no resource element")
            << true << QStringLiteral("<other name=\"A\"/>") << -10 << QString() << QString();
        // Here the wrong end tag comes before the resource element. The reader fails before it
        // gets there, although a usable element follows.
        QTest::newRow("broken before the element")
            << true << QStringLiteral("<a><b></a><resourceItem/>") << -5 << QString() << QString();
        QTest::newRow("instance as parent")
            << false << QStringLiteral("<resourceInstance name=\"Crane 1\"/>") << -2 << QString()
            << QString();
    }

    // Runs one row against a fresh model. A row with code 1 must add exactly one registered child
    // and mark the model as modified; any other row must leave the model as it was.
    void createObjectFromXml()
    {
        QFETCH(bool, parentIsType);
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(QString, className);
        QFETCH(QString, name);

        Site site;
        ResourcesModel* model = site.resources->createModel();
        // The instance is made for each row, though just one row uses it as parent. It has to
        // exist before the flag is cleared and the children are counted, or it would spoil both
        // comparisons.
        ResourceInstance* instance = site.resources->createResourceInstance(
            model->getRootType(), QString(), QStringLiteral("existing"));
        model->getMetaData().clearModified();
        const int children = model->getRootType()->childCount();
        // The cast gives both branches of the conditional a common type, as a type pointer and an
        // instance pointer have none by themselves.
        model::Element* parent
            = parentIsType ? static_cast<model::Element*>(model->getRootType()) : instance;

        basic::ErrorCode result;
        model::Element* created
            = site.resources->createObjectFromXml(result, QStringLiteral("new-id"), parent, xml);
        QCOMPARE(result.code, code);
        // A failed import returns null together with an explaining text, and must not leave a
        // half-made item in the tree.
        if (code != 1) {
            QVERIFY(!created);
            QVERIFY(!result.text.isEmpty());
            QCOMPARE(model->getRootType()->childCount(), children);
            QVERIFY(!model->getMetaData().isModified());
            return;
        }
        QVERIFY(created);
        QCOMPARE(created->getID(), QStringLiteral("new-id"));
        QCOMPARE(created->getName(), name);
        QCOMPARE(created->getParent(), model->getRootType());
        QCOMPARE(model->getRootType()->childCount(), children + 1);
        // Comparing two truth values checks both directions: an "instance" row must give a
        // ResourceInstance, and a "type" row must not.
        QCOMPARE(className == QLatin1String("instance"),
            dynamic_cast<ResourceInstance*>(created) != nullptr);
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("new-id")), created);
        QVERIFY(model->getMetaData().isModified());
    }

    // Resetting the project removes its models and tells the global project about each, but keeps
    // the root type and the link to the geometry project.
    void resetRemovesTheModels()
    {
        Site site;
        ResourcesModel* model = site.resources->createModel();
        site.resources->createResourceType(model->getRootType(), QString(), QStringLiteral("A"));
        // The ID is copied before the reset, because the model must not be touched once the
        // project has dropped it.
        const QString modelId = model->getID();
        site.resources->reset();
        QVERIFY(site.resources->getModels().isEmpty());
        QCOMPARE(site.global.removedModels, QStringList({modelId}));
        QCOMPARE(site.resources->getRootType()->childCount(), 0);
        QCOMPARE(site.resources->getObjectHierarchy()->rowCount(), 0);
        QCOMPARE(site.resources->getGeometryProject(), site.geometry.get());
    }

    // Destroys a project that still has a model with items in it.
    void projectDeletesTheModelsItStillHolds()
    {
        Site site;
        ResourcesModel* model = site.resources->createModel();
        ResourceType* type = site.resources->createResourceType(
            model->getRootType(), QString(), QStringLiteral("A"));
        site.resources->createResourceInstance(type, QString(), QStringLiteral("B"));
        // This is the reset of the smart pointer, which destroys the project, and not the
        // project's own reset as in the test above. Unlike that one, it reports no removed models.
        // The global project is a separate member and can still be asked afterwards.
        site.resources.reset();
        QVERIFY(site.global.removedModels.isEmpty());
    }

    // Clearing empties the tree and the repository but keeps the root, so the model stays usable
    // under the same root ID.
    void clearDeletesTheTreeAndKeepsTheRoot()
    {
        ResourcesModel model(QStringLiteral("m"), QStringLiteral("Stored"), QStringLiteral("r"));
        QCOMPARE(model.getID(), QStringLiteral("m"));
        QCOMPARE(model.getName(), QStringLiteral("Stored"));
        // The type is put into the repository, while the instance below it just hangs in the tree,
        // so clearing has to deal with items of both sorts.
        auto* type = new ResourceType(model.getRootType(), QStringLiteral("t"), QString());
        model.getRepository()->addObject(type);
        new ResourceInstance(type, QStringLiteral("i"), QString());
        model.clear();
        QCOMPARE(model.getRootType()->childCount(), 0);
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("t")));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("r")), model.getRootType());
    }

    // Replacing the root works with a ResourceType alone. A container of another kind is refused,
    // and the call then returns the root that stays in place.
    void setRootContainerTakesOnlyResourceTypes()
    {
        ResourcesModel model;
        ResourceType* oldRoot = model.getRootType();
        auto* instance = new ResourceInstance(oldRoot, QStringLiteral("i"), QString());
        model.getRepository()->addObject(instance);
        modelTestSupport::TestContainer foreign(QStringLiteral("foreign"), nullptr);
        QCOMPARE(model.setRootContainer(&foreign), oldRoot);

        // The replacement starts as a child of the very root it replaces. It has to be detached
        // before the old tree goes, so it ends without a parent, registered under its own ID and
        // giving the model its name "N".
        auto* replacement = new ResourceType(oldRoot, QStringLiteral("new"), QStringLiteral("N"));
        QCOMPARE(model.setRootContainer(replacement), replacement);
        QCOMPARE(model.getRootType(), replacement);
        QVERIFY(!replacement->getParent());
        QCOMPARE(model.getName(), QStringLiteral("N"));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("new")), replacement);
        // The instance belonged to the old root and must leave the repository with it.
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("i")));
    }

    // A number is the chain of one-based positions from below the project root to the item. It is
    // worked out on a bare tree here, without project or model.
    void ordinalNumbersFollowThePositionsBelowTheProjectRoot()
    {
        ResourceType projectRoot(nullptr, QStringLiteral("oh"), QStringLiteral("OH"));
        auto* first = new ResourceType(&projectRoot, QStringLiteral("m1"), QString());
        // A plain item takes up a position as well. It is the first child of "m1", so the type
        // after it gets "1.2" and the instance in that type "1.2.1".
        new ResourceItem(first);
        auto* second = new ResourceType(first, QStringLiteral("t"), QString());
        auto* leaf = new ResourceInstance(second, QStringLiteral("i"), QString());
        auto* secondModel = new ResourceType(&projectRoot, QStringLiteral("m2"), QString());

        QVERIFY(projectRoot.getOrdinalNumber().isEmpty());
        QCOMPARE(first->getOrdinalNumber(), QStringLiteral("1"));
        QCOMPARE(second->getOrdinalNumber(), QStringLiteral("1.2"));
        QCOMPARE(leaf->getOrdinalNumber(), QStringLiteral("1.2.1"));
        QCOMPARE(secondModel->getOrdinalNumber(), QStringLiteral("2"));

        // Below a container of another domain there is no number.
        modelTestSupport::TestContainer foreign(QStringLiteral("foreign"), nullptr);
        ResourceItem orphan(&foreign);
        QVERIFY(orphan.getOrdinalNumber().isEmpty());
        // The orphan lives on the stack, so it must not stay behind as a child of the container.
        foreign.removeChild(&orphan);
        projectRoot.deleteChildren();
    }

    // Uses a chain of four items, with a prefix on the first and second, to show that the search
    // goes upwards and ends at the first prefix found.
    void prefixesComeFromTheNearestAncestorWithOne()
    {
        ResourceType root(nullptr, QStringLiteral("r"), QString());
        root.setPrefix(QStringLiteral("R"));
        auto* type = new ResourceType(&root, QStringLiteral("t"), QString());
        type->setPrefix(QStringLiteral("EX"));
        auto* plain = new ResourceType(type, QStringLiteral("p"), QString());
        auto* item = new ResourceInstance(plain, QStringLiteral("i"), QString());

        // The flag starts as true so that the check below proves that the call writes false, and
        // does not just leave it untouched.
        bool inherited = true;
        QVERIFY(item->getInheritedPrefix(false, inherited).isEmpty());
        QVERIFY(!inherited);
        // The direct parent has no prefix, so the search goes on to "EX" and never gets to "R" at
        // the root. Once the item has its own prefix, that one wins and the flag turns false.
        QCOMPARE(item->getInheritedPrefix(true, inherited), QStringLiteral("EX"));
        QVERIFY(inherited);
        item->setPrefix(QStringLiteral("OWN"));
        QCOMPARE(item->getInheritedPrefix(true, inherited), QStringLiteral("OWN"));
        QVERIFY(!inherited);

        // Without a parent and a prefix the result is empty, and the flag must be false although
        // inheritance was asked for.
        ResourceInstance alone(nullptr, QStringLiteral("a"), QString());
        QVERIFY(alone.getInheritedPrefix(true, inherited).isEmpty());
        QVERIFY(!inherited);

        QSet<QString> prefixes;
        // Collecting goes the other way, from the root downwards. It includes the root's own
        // prefix and skips the item that has none.
        root.collectPrefixes(prefixes);
        QCOMPARE(prefixes,
            QSet<QString>({QStringLiteral("R"), QStringLiteral("EX"), QStringLiteral("OWN")}));
        root.deleteChildren();
    }

    // A new instance has neither a geographic nor a model position, and no creation time for one,
    // so callers have to test before they use its location.
    void newInstanceHasNoPosition()
    {
        ResourceInstance instance(nullptr, QStringLiteral("i"), QStringLiteral("Crane"));
        QCOMPARE(instance.getType(), 1024);
        QVERIFY(!instance.getLocation().getGeoLocation().isValid());
        QVERIFY(!instance.getLocation().hasModelRefPoint());
        QVERIFY(instance.getLocation().getCreated().isNull());
        QVERIFY(instance.getComment().isEmpty());
    }
};

} // namespace

VELMAR_TEST(TestResourcesProject)

#include "tst_resourcesproject.moc"
