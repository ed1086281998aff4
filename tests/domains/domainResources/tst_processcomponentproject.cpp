/*
 * Tests the process component domain through its project, from construction to teardown. Most
 * tests build a geometry project and a component project on one test global project, let the
 * component project create a model, and hang components and containers below that model's root.
 * They then read the effect back through another route than the one that caused it: the
 * repository, the ordinal numbers, the modified flag or the project's list of models. A few tests
 * need no project and build models or components directly. Singletons are reset around each test,
 * so no test may rely on what another one created.
 */
#include <domainResources/processcomponentmodel.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponentrelation.h>
#include <domainResources/processcomponents.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <model/property.h>

#include <QtTest>

#include <memory>

using domainProcessComponents::Container;
using domainProcessComponents::ProcessComponent;
using domainProcessComponents::ProcessComponentModel;
using domainProcessComponents::ProcessComponentProject;

namespace {

// Holds the projects a test needs. The member order matters: global is built first because both
// projects receive its address, and geometry precedes components because the component project
// takes the geometry pointer. Destruction runs in reverse, so the component project goes before
// the two objects it was given.
struct Site
{
    Site()
        : geometry(std::make_unique<domainGeometry3D::Project>(&global))
        , components(std::make_unique<ProcessComponentProject>(&global, geometry.get()))
    {
        // Registration passes raw pointers, while the unique_ptr members remain the owners.
        global.addProject(geometry.get());
        global.addProject(components.get());
    }

    modelTestSupport::TestGlobalProject global;
    std::unique_ptr<domainGeometry3D::Project> geometry;
    std::unique_ptr<ProcessComponentProject> components;
};

// Each slot is one independent test. A slot whose name ends in _data only fills the table for the
// slot of the same name, which QtTest then runs once per row.
class TestProcessComponentProject : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before and cleanup after each test function, and again for each data row,
    // so a row does not start with singleton state left by the row before it.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A new project already has its tree root and first hierarchy, but no model and no second
    // hierarchy. Code that walks the models must therefore cope with an empty list.
    void constructionSetsUpTheDomain()
    {
        Site site;
        ProcessComponentProject& project = *site.components;
        QCOMPARE(project.getType(), 128);
        QCOMPARE(project.getProviderName(), QStringLiteral("ProcessComponent Project"));
        QCOMPARE(project.getGeometryProject(), site.geometry.get());
        // The link rules point at the very geometry project given to the constructor, not at one
        // looked up later.
        QCOMPARE(project.getLinkRuleModel()->getLinkedProject(), site.geometry.get());
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("PROCESS COMPONENTS"));
        QVERIFY(project.getModels().isEmpty());
        QVERIFY(!project.getSecondObjectHierarchy());

        ProcessComponent* root = project.getRoot();
        QCOMPARE(root->getName(), QStringLiteral("pc-root"));
        QCOMPARE(root->childCount(), 0);
        // The hierarchy shows the project's own root object. The pointers are compared, so a copy
        // with the same name would fail.
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(), root);
        QCOMPARE(project.getObjectHierarchy()->objectName(), QStringLiteral("domain-pc"));

        const model::DomainNames& names = project.domainNames();
        QCOMPARE(names.key, QStringLiteral("domainProcessComponents"));
        QCOMPARE(names.displayName, QStringLiteral("Process Components"));
        QCOMPARE(names.itemName, QStringLiteral("Process Component"));
        QCOMPARE(names.itemsName, QStringLiteral("Process Components"));
        QCOMPARE(names.itemsDativeName, QStringLiteral("Process Components"));
    }

    // Uses the chain walls, group, formwork, where group is a plain container. This shows that
    // inheritance passes through an element that does not take the inherited fields itself.
    void componentFieldsReadAndWriteThroughTheModel()
    {
        Site site;
        ProcessComponentModel* model = site.components->createModel();
        ProcessComponent* walls = site.components->createProcessComponent(
            model->getRootItem(), QString(), QStringLiteral("Walls"));
        Container* group
            = site.components->createContainer(walls, QString(), QStringLiteral("Group"));
        ProcessComponent* formwork
            = site.components->createProcessComponent(group, QString(), QStringLiteral("Formwork"));
        // Addresses the element by its ID, so the element must be known to the model. The result
        // is 1 when the write is accepted and -1 when the element does not take the property.
        auto write = [&](model::Element* element, const QString& name, int dataType,
                         const QVariant& value) {
            return model->setPropertyValue(element->getID(), name, dataType, value);
        };
        // Turns a missing property into an invalid QVariant, so the isNull checks below cover both
        // a missing property and a null value. Inheritance is off unless the caller asks for it.
        auto read = [&](model::Element* element, const QString& name, int dataType,
                        bool inherit = false, bool* inherited = nullptr) {
            model::IProperty* property
                = model->getProperty(dynamic_cast<model::IContainerObject*>(element), name,
                    dataType, inherit, inherited);
            return property ? property->getValue() : QVariant();
        };

        // Trade is offered for editing like UoM, and stored like it.
        model->getMetaData().clearModified();
        QCOMPARE(write(walls, QStringLiteral("Trade"), model::DataTypeString,
                     QStringLiteral("Concrete")),
            1);
        QCOMPARE(walls->getTrade(), QStringLiteral("Concrete"));
        // The flag was cleared right before the write, so it can only have been set by that write.
        QVERIFY(model->getMetaData().isModified());
        // A container takes no Trade and answers -1. The model passes this on as a result code and
        // does not search for a parent component to write to.
        QCOMPARE(
            write(group, QStringLiteral("Trade"), model::DataTypeString, QStringLiteral("x")), -1);
        QCOMPARE(write(walls, QStringLiteral("ProductionRate"), model::DataTypeDouble, 2.5), 1);
        // Quantity has the data type double, yet a formula text is accepted. It is kept as text
        // and comes back unchanged when formwork inherits it further down.
        QCOMPARE(write(walls, QStringLiteral("Quantity"), model::DataTypeDouble,
                     QStringLiteral("=[[Area##xs:double]]")),
            1);
        QCOMPARE(
            write(walls, QStringLiteral("UoM"), model::DataTypeString, QStringLiteral("m2")), 1);
        QCOMPARE(
            write(group, QStringLiteral("Quantity"), model::DataTypeDouble, QStringLiteral("1")),
            -1);
        // Comment belongs to containers as well as components, so the same group that refused
        // Quantity accepts it.
        QCOMPARE(
            write(group, QStringLiteral("Comment"), model::DataTypeString, QStringLiteral("c")), 1);
        QCOMPARE(group->getComment(), QStringLiteral("c"));

        // A production rate of 0.0 counts as not set. The write succeeds, but the inheriting read
        // below passes over the 0.0 of formwork and returns the 2.5 of walls.
        QCOMPARE(write(formwork, QStringLiteral("ProductionRate"), model::DataTypeDouble, 0.0), 1);
        bool inherited = false;
        QCOMPARE(read(formwork, QStringLiteral("Trade"), model::DataTypeString, true, &inherited)
                     .toString(),
            QStringLiteral("Concrete"));
        // The output flag tells the caller that the value came from further up the tree, here from
        // walls, two levels above formwork.
        QVERIFY(inherited);
        // The same read without inheritance finds nothing, which proves that inheriting did not
        // copy the trade into formwork.
        QVERIFY(read(formwork, QStringLiteral("Trade"), model::DataTypeString).isNull());
        QCOMPARE(read(formwork, QStringLiteral("ProductionRate"), model::DataTypeDouble, true)
                     .toDouble(),
            2.5);
        QCOMPARE(read(formwork, QStringLiteral("Quantity"), model::DataTypeDouble, true).toString(),
            QStringLiteral("=[[Area##xs:double]]"));
        QCOMPARE(read(formwork, QStringLiteral("UoM"), model::DataTypeString, true).toString(),
            QStringLiteral("m2"));
        QCOMPARE(read(formwork, QStringLiteral("OrdinalNumber"), model::DataTypeString).toString(),
            formwork->getOrdinalNumber());
        // Comment can be written by name but is not answered by getProperty. The text stored above
        // is only seen through getComment.
        QVERIFY(read(group, QStringLiteral("Comment"), model::DataTypeString).isNull());

        // 128 is the type number that components report from getType. The keys of the hash join
        // name and data type with two hash signs, as in Quantity##xs:double.
        QHash<QString, model::PropertyTypeKey> types;
        model->getPropertyTypes(128, types);
        QVERIFY(types.contains(QStringLiteral("Quantity##xs:double")));
    }

    // Follows a new model from the project's list down to its root, and checks that the root is at
    // once part of the project tree and registered in the model's repository.
    void createModelHangsAFlaggedRootBelowTheTreeRoot()
    {
        Site site;
        ProcessComponentModel* model = site.components->createModel();
        QCOMPARE(site.components->getModels(), QList<model::IModel*>({model}));
        ProcessComponent* root = model->getRootItem();
        QCOMPARE(model->getRootContainer(), root);
        // The model ID is derived from the root's ID, so either can be found from the other. A
        // root with the ID abc gives model-abc.
        QCOMPARE(model->getID(), QStringLiteral("model-") + root->getID());
        QCOMPARE(model->getName(), QStringLiteral("newModel"));
        QCOMPARE(model->getProviderName(), QStringLiteral("ProcessComponentModel"));
        // Roots made by createModel carry the order flag from the start, whereas a plain new
        // component does not.
        QVERIFY(root->getOrderFlag());
        QCOMPARE(root->getParent(), site.components->getRoot());
        // The number is the position below the tree root, which adds no part of its own. The first
        // model root is therefore 1, and the one created a few lines below is 2.
        QCOMPARE(root->getOrdinalNumber(), QStringLiteral("1"));
        QCOMPARE(model->getRepository()->getObject(root->getID()), root);
        QCOMPARE(site.components->getModelOfElement(root), model);
        QCOMPARE(
            site.components->createModel()->getRootItem()->getOrdinalNumber(), QStringLiteral("2"));

        // Property types are looked up by name and data type together, so the right name with
        // another data type is a different key.
        model::PropertyType* number = model::PropertyType::lookupByName(
            QStringLiteral("OrdinalNumber"), model::DataTypeString);
        QVERIFY(number);
        QCOMPARE(number->getDisplayName(), QStringLiteral("#"));
        QVERIFY(
            model::PropertyType::lookupByName(QStringLiteral("OrderFlag"), model::DataTypeBoolean));
        model::PropertyType* trade
            = model::PropertyType::lookupByName(QStringLiteral("Trade"), model::DataTypeString);
        QVERIFY(trade && trade->isInheritable());
    }

    // Builds models on the stack without a project. The three arguments are the model ID, the
    // model name and the root ID, in that order.
    void modelConstructorsNameTheRoot()
    {
        ProcessComponentModel stored(
            QStringLiteral("m"), QStringLiteral("Stored"), QStringLiteral("r"));
        QCOMPARE(stored.getID(), QStringLiteral("m"));
        QCOMPARE(stored.getName(), QStringLiteral("Stored"));
        QCOMPARE(stored.getRootItem()->getID(), QStringLiteral("r"));
        QVERIFY(stored.getRootItem()->getOrderFlag());

        ProcessComponentModel fresh {QString()};
        // The prefix is put before the argument as given. An empty argument leaves just the
        // prefix, although the root receives a generated ID, so here the model ID does not contain
        // the root's ID.
        QCOMPARE(fresh.getID(), QStringLiteral("model-"));
        QVERIFY(!fresh.getRootItem()->getID().isEmpty());
        QCOMPARE(fresh.getName(), QStringLiteral("newModel"));
    }

    // Elements are created through the project, which finds the model from the parent, registers
    // the element there and marks that model as modified.
    void createElementsRegistersThemInTheModelOfTheParent()
    {
        Site site;
        ProcessComponentModel* model = site.components->createModel();
        model->getMetaData().clearModified();
        // Without a parent there is no place for the component, so the call returns null and
        // creates nothing.
        QVERIFY(!site.components->createProcessComponent(nullptr, QString(), QStringLiteral("x")));

        ProcessComponent* walls = site.components->createProcessComponent(
            model->getRootItem(), QString(), QStringLiteral("Walls"));
        // An empty ID asks for a generated one, while a given ID such as the f below is meant to
        // be used as it is.
        QVERIFY(!walls->getID().isEmpty());
        QCOMPARE(model->getRepository()->getObject(walls->getID()), walls);
        QVERIFY(model->getMetaData().isModified());
        // The numbers follow the tree: the model root is 1, and walls is its first child, hence
        // 1.1.
        QCOMPARE(walls->getOrdinalNumber(), QStringLiteral("1.1"));

        Container* folder = site.components->createContainer(walls, QStringLiteral("f"), QString());
        // An empty name is replaced by a default, so the folder is never nameless in the tree.
        QCOMPARE(folder->getName(), QStringLiteral("newPcContainer"));
        QCOMPARE(folder->getParent(), walls);
        QCOMPARE(site.components->getModelOfElement(folder), model);
        // Containers are numbered like components and add a level of their own: the folder is the
        // first child of 1.1, hence 1.1.1.
        QCOMPARE(folder->getOrdinalNumber(), QStringLiteral("1.1.1"));

        // This overload takes just the parent and a name and returns a more general type, so a
        // cast is needed to reach the container.
        auto* generic = dynamic_cast<Container*>(
            site.components->createContainer(folder, QStringLiteral("Inner")));
        QVERIFY(generic);
        QCOMPARE(generic->getName(), QStringLiteral("Inner"));

        // The project's tree root belongs to no model.
        ProcessComponent* loose = site.components->createProcessComponent(
            site.components->getRoot(), QString(), QStringLiteral("Loose"));
        QVERIFY(!site.components->getModelOfElement(loose));
        // The component is taken out of the tree before it is deleted, so the tree root keeps no
        // pointer to freed memory.
        site.components->getRoot()->removeChild(loose);
        delete loose;

        // A container from outside the domain is refused as a parent, and the refusal comes before
        // anything is attached to it.
        model::IContainer bare;
        QVERIFY(!site.components->createContainer(&bare, QString(), QStringLiteral("x")));
        QCOMPARE(bare.childCount(), 0);
    }

    // Each row gives the kind of parent, the XML text, the expected result code and whether the
    // new element must be a container. The code 1 means success, and the negative codes tell the
    // failures apart.
    void createObjectFromXml_data()
    {
        QTest::addColumn<bool>("domainParent");
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("container");

        QTest::newRow("component")
            << true << QStringLiteral("<pcItem name=\"Walls\" comment=\"c\" prefix=\"W\"/>") << 1
            << false;
        QTest::newRow("container")
            << true << QStringLiteral("<pcContainer name=\"Walls\" comment=\"c\" prefix=\"W\"/>")
            << 1 << true;
        // The text is well formed but holds neither a pcItem nor a pcContainer, which gives -10, a
        // different code from that for unreadable XML.
        QTest::newRow("none of the domain")
            << true << QStringLiteral("<item name=\"Walls\"/>") << -10 << false;
        // The tag b is still open when a is closed, so parsing fails before pcItem is reached. The
        // result is -5, and the usable element behind the error is not picked up.
        QTest::newRow("broken before the element")
            << true << QStringLiteral("<a><b></a><pcItem/>") << -5 << false;
        // The XML is the same kind that succeeds above. Only the parent differs, so -2 is caused
        // by the parent alone.
        QTest::newRow("parent of another domain")
            << false << QStringLiteral("<pcItem name=\"Walls\"/>") << -2 << false;
    }

    // Runs one row. Success is checked on the new element and the repository, failure on the
    // absence of any trace in the model.
    void createObjectFromXml()
    {
        QFETCH(bool, domainParent);
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(bool, container);

        Site site;
        ProcessComponentModel* model = site.components->createModel();
        model->getMetaData().clearModified();
        modelTestSupport::TestElement foreign(QStringLiteral("foreign"), nullptr);
        // The two branches have unrelated pointer types, so one is cast to the common base to give
        // the conditional expression a type.
        model::Element* parent
            = domainParent ? static_cast<model::Element*>(model->getRootItem()) : &foreign;

        basic::ErrorCode result;
        model::Element* created
            = site.components->createObjectFromXml(result, QStringLiteral("new-id"), parent, xml);
        QCOMPARE(result.code, code);
        // A failed call must return null, explain itself in the text, add no child and leave the
        // model unmodified. The return is needed because the checks below use the created element.
        if (code != 1) {
            QVERIFY(!created);
            QVERIFY(!result.text.isEmpty());
            QCOMPARE(model->getRootItem()->childCount(), 0);
            QVERIFY(!model->getMetaData().isModified());
            return;
        }
        auto* element
            = dynamic_cast<domainProcessComponents::ProcessComponentBaseElement*>(created);
        QVERIFY(element);
        // Compares the outcome of the cast with the expected flag, so the row for a component also
        // proves that no container was made.
        QCOMPARE(dynamic_cast<Container*>(created) != nullptr, container);
        // The ID comes from the caller. Name, comment and prefix are taken from the XML
        // attributes.
        QCOMPARE(element->getID(), QStringLiteral("new-id"));
        QCOMPARE(element->getName(), QStringLiteral("Walls"));
        QCOMPARE(element->getComment(), QStringLiteral("c"));
        QCOMPARE(element->getPrefix(), QStringLiteral("W"));
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("new-id")), created);
        QVERIFY(model->getMetaData().isModified());
    }

    // Emptying a project that lives on removes its models from the list, the tree and the
    // hierarchy, and reports each removal to the global project.
    void resetRemovesTheModels()
    {
        Site site;
        ProcessComponentModel* model = site.components->createModel();
        site.components->createProcessComponent(
            model->getRootItem(), QString(), QStringLiteral("A"));
        // The ID is copied first, because the model must not be used once the project has dropped
        // it.
        const QString modelId = model->getID();
        site.components->reset();
        QVERIFY(site.components->getModels().isEmpty());
        QCOMPARE(site.global.removedModels, QStringList({modelId}));
        QCOMPARE(site.components->getRoot()->childCount(), 0);
        QCOMPARE(site.components->getObjectHierarchy()->rowCount(), 0);
    }

    // Covers destruction with a model still in place, including nested elements. Unlike an
    // explicit reset, this reports no removed model.
    void projectDeletesTheModelsItStillHolds()
    {
        Site site;
        ProcessComponentModel* model = site.components->createModel();
        ProcessComponent* walls = site.components->createProcessComponent(
            model->getRootItem(), QString(), QStringLiteral("Walls"));
        site.components->createContainer(walls, QString(), QString());
        // The dot matters: this is the reset of the unique_ptr, which destroys the project. With
        // an arrow it would call the project's own reset, as in the test above.
        site.components.reset();
        QVERIFY(site.global.removedModels.isEmpty());
    }

    // Clearing unregisters the elements but spares the root, so the model is never without one.
    // Replacing the root works only with a component.
    void clearedModelKeepsItsRootAndSetRootTakesComponents()
    {
        ProcessComponentModel model(QStringLiteral("m"), QStringLiteral("M"), QStringLiteral("r"));
        ProcessComponent* oldRoot = model.getRootItem();
        auto* component = new ProcessComponent(oldRoot, QStringLiteral("c"), QStringLiteral("C"));
        // An element built with new is not registered by its constructor's parent argument here,
        // so it is added by hand. In the other tests the project does this step.
        model.getRepository()->addObject(component);
        auto* folder = new Container(oldRoot, QStringLiteral("f"), QString());
        model.getRepository()->addObject(folder);

        model.clear();
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("r")), oldRoot);
        // The component is gone from the repository but not deleted: the pointer is used again
        // below as the new root.
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("c")));

        // The call returns the root in force afterwards. A container is not accepted, so the old
        // root comes back. A component is accepted and is returned itself.
        QCOMPARE(model.setRootContainer(folder), oldRoot);
        QCOMPARE(model.setRootContainer(component), component);
        QCOMPARE(model.getRootItem(), component);
        // A new root is cut off from its former parent, gives its name to the model, changing it
        // from M to C, and is registered again under its ID.
        QVERIFY(!component->getParent());
        QCOMPARE(model.getName(), QStringLiteral("C"));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("c")), component);
    }

    // A component can exist without parent, model or project. It still receives a name and a
    // generated ID.
    void newComponentHasTheDefaults()
    {
        ProcessComponent component(nullptr);
        QCOMPARE(component.getName(), QStringLiteral("newPc"));
        QVERIFY(!component.getID().isEmpty());
        QCOMPARE(component.getType(), 128);
        QCOMPARE(component.getProductionRate(), 1.0);
        QCOMPARE(component.getProductionRateMin(), 0.5);
        QCOMPARE(component.getProductionRateMax(), 1.5);
        QCOMPARE(component.getProductionRateAvg(), 1.0);
        QCOMPARE(component.getResource(), 1.0);
        QVERIFY(!component.getOrderFlag());
        QVERIFY(component.getTrade().isEmpty());
        QVERIFY(component.getQuantityFormula().isEmpty());
        QVERIFY(component.getSourceId().isEmpty());
        QVERIFY(component.acceptsChildType(QStringLiteral(" ")));
        QVERIFY(!component.acceptsChildType(QStringLiteral("pcItem")));
    }

    // Shows which fields travel in a variant map. The argument of toVariantMap lists the keys to
    // leave out, not the ones to include.
    void variantMapCarriesTheTexts()
    {
        ProcessComponent component(nullptr, QStringLiteral("c"), QStringLiteral("C"));
        component.setPrefix(QStringLiteral("P"));
        component.setTaskRestrictionsID(QStringLiteral("r"));
        component.setTrade(QStringLiteral("t"));
        QVariantMap map = component.toVariantMap({QStringLiteral("ID")});
        // QVariantMap returns its keys sorted, so the expected list must be alphabetical. Comment
        // and TaskVisualisationID appear although they were never set, while the trade and the
        // restriction set above are not carried.
        QCOMPARE(map.keys(),
            QStringList({"Comment", "ElementType", "Name", "Prefix", "TaskVisualisationID"}));
        QCOMPARE(map.value("ElementType").toString(), QStringLiteral("unknown"));
        QCOMPARE(map.value("Prefix").toString(), QStringLiteral("P"));
        Container container(nullptr, QStringLiteral("g"), QStringLiteral("G"));
        QCOMPARE(
            container.toVariantMap().value("ElementType").toString(), QStringLiteral("container"));
        QVERIFY(!container.toVariantMap({QStringLiteral("ElementType")})
                     .contains(QStringLiteral("ElementType")));

        component.setComment(QStringLiteral("kept"));
        // A name alone is not taken over: the call answers false and the component is still called
        // C at the end.
        QVERIFY(!component.fromVariantMap({{QStringLiteral("Name"), QStringLiteral("x")}}));
        // Keys that are absent leave their fields alone, so the comment survives a map that holds
        // only the prefix and the visualisation.
        QVERIFY(component.fromVariantMap({{QStringLiteral("Prefix"), QStringLiteral("Q")},
            {QStringLiteral("TaskVisualisationID"), QStringLiteral("v")}}));
        QCOMPARE(component.getPrefix(), QStringLiteral("Q"));
        QCOMPARE(component.getTaskVisualisationID(), QStringLiteral("v"));
        QCOMPARE(component.getComment(), QStringLiteral("kept"));
        QCOMPARE(component.getName(), QStringLiteral("C"));
    }

    // Setting the flag spreads upwards to the parents, clearing it spreads downwards to the
    // children, and both stop at a container. The tree is root, group, then folder and sibling;
    // inFolder and leaf lie below folder.
    void orderFlagWalksThroughComponentsOnly()
    {
        ProcessComponent root(nullptr, QStringLiteral("root"), QString());
        auto* group = new ProcessComponent(&root, QStringLiteral("g"), QString());
        auto* folder = new Container(group, QStringLiteral("f"), QString());
        auto* inFolder = new ProcessComponent(folder, QStringLiteral("i"), QString());
        auto* leaf = new ProcessComponent(inFolder, QStringLiteral("l"), QString());
        auto* sibling = new ProcessComponent(group, QStringLiteral("s"), QString());

        // The flag climbs from leaf to inFolder and ends at folder, so group and root remain
        // unset.
        leaf->setOrderFlag(true);
        QVERIFY(leaf->getOrderFlag());
        QVERIFY(inFolder->getOrderFlag());
        QVERIFY(!group->getOrderFlag());
        QVERIFY(!root.getOrderFlag());

        // No container lies between sibling and root, so this time the flag reaches the top.
        sibling->setOrderFlag(true);
        QVERIFY(group->getOrderFlag());
        QVERIFY(root.getOrderFlag());

        // Clearing runs from root through group to sibling. The two components behind folder keep
        // the flag they got from leaf.
        root.setOrderFlag(false);
        QVERIFY(!root.getOrderFlag());
        QVERIFY(!group->getOrderFlag());
        QVERIFY(!sibling->getOrderFlag());
        QVERIFY(inFolder->getOrderFlag());
        QVERIFY(leaf->getOrderFlag());
        // The descendants were allocated with new, so they are released while root still exists.
        root.deleteChildren();
    }

    // Each row pairs an input with the text expected back. The stored form puts a key in double
    // brackets and ends it with a semicolon.
    void orderKeysText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        const QString two
            = QStringLiteral("[[Level##xs:string##geometry]];[[Area##xs:double##geometry]];");
        QTest::newRow("two keys") << two << two;
        QTest::newRow("empty") << QString() << QString();
        // The semicolons split the input into three parts. The first is empty and the second has
        // no name, so both are dropped. Width lacks the brackets and the last field, and is
        // completed with brackets and geometry.
        QTest::newRow("invalid parts are skipped")
            << QStringLiteral(";[[##xs:string##geometry]];Width##xs:double")
            << QStringLiteral("[[Width##xs:double##geometry]];");
    }

    void orderKeysText()
    {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        ProcessComponent component(nullptr);
        // An older key is set first to show that the second call replaces the list. In the row
        // with the empty text, this is what proves that the old key is gone.
        component.setOrderKeysText(QStringLiteral("[[Old##xs:string##geometry]];"));
        component.setOrderKeysText(text);
        QCOMPARE(component.getOrderKeysText(), kept);
    }

    // A pair of components has at most one link in a relation, and linking the pair again changes
    // the lag of that link.
    void relationKeepsOneLinkPerPair()
    {
        Site site;
        ProcessComponentModel* model = site.components->createModel();
        ProcessComponent* a = site.components->createProcessComponent(
            model->getRootItem(), QStringLiteral("a"), QStringLiteral("A"));
        ProcessComponent* b = site.components->createProcessComponent(
            model->getRootItem(), QStringLiteral("b"), QStringLiteral("B"));
        domainProcessComponents::ProcessComponentRelation& relation
            = site.components->getRelation();
        relation.addSuccessor(a, b, model::LagInfo(2, 1.0, 12));
        // The second call for the same pair leaves one link with the lag 1, 3.0, 11. The call
        // after it has no successor and adds nothing, so the count stays at 1.
        relation.addSuccessor(a, b, model::LagInfo(1, 3.0, 11));
        relation.addSuccessor(a, nullptr, model::LagInfo());
        QCOMPARE(relation.getAllLinks().size(), 1);
        domainProcessComponents::ProcessComponentLink* link = relation.getAllLinks().first();
        QCOMPARE(link->getLag(), model::LagInfo(1, 3.0, 11));
        QCOMPARE(relation.getSuccessorLinks(a), QSet<decltype(link)>({link}));
        QCOMPARE(relation.getPredecessorLinks(b), QSet<decltype(link)>({link}));
        QVERIFY(relation.getSuccessorLinks(b).isEmpty());

        // The location relation is separate from the one above. It is given a link too, so that
        // the reset has something to clear in both.
        site.components->getLocationRelation().addSuccessor(a, a, model::LagInfo());
        site.components->reset();
        // The reference taken before the reset is still valid, because the reset empties the
        // relations and the project itself lives on.
        QVERIFY(relation.getAllLinks().isEmpty());
        QVERIFY(site.components->getLocationRelation().getAllLinks().isEmpty());
    }
};

} // namespace

// The class with Q_OBJECT is defined in a source file, so the moc output has to be included after
// it for its meta-object code to be compiled.
VELMAR_TEST(TestProcessComponentProject)

#include "tst_processcomponentproject.moc"
