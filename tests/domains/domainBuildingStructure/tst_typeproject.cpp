/*
 * Exercises the types domain: the wiring of a TypeProject at construction, the models and items it
 * makes, reading an item from XML, and what a reset or the destruction of the project removes.
 * Most tests start from a Site, which holds the types project, the geometry project it is linked
 * to and a global project that records the models removed. An item belongs to the model whose tree
 * its parent sits in, so the tests create a model first and hang items below its root item.
 * Success and failure of the XML path are told apart by the code in a basic::ErrorCode, where 1
 * means success.
 */
#include "domainsite.h"

#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typemodel.h>

#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainTypes::TypeItem;
using domainTypes::TypeModel;
using domainTypes::TypeProject;

using Site = domainFixtures::Site<TypeProject>;

class TestTypeProject : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() around each test function, and around each data row as
    // well, so the shared singletons are fresh for every row too.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionBuildsTheRootAndWiring()
    {
        Site site;
        TypeProject& project = *site.project;
        QCOMPARE(project.getType(), 512);
        QCOMPARE(project.getLinkedProject(), site.geometry.get());
        TypeItem* root = project.getProjectRoot();
        QCOMPARE(root->getName(), QStringLiteral("types-root"));
        QVERIFY(basic::isGuid(root->getID()));
        QCOMPARE(root->childCount(), 0);
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(),
            static_cast<model::IContainer*>(root));
        QVERIFY(!project.getSecondObjectHierarchy());
        // The generic createContainer answers null here even for the project's own root as parent.
        // Items of this domain are made with createTypeItem or createObjectFromXml.
        QVERIFY(!project.createContainer(root, QStringLiteral("x")));
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("TYPES"));
        QCOMPARE(project.getLinkRuleModel()->getLinkedProject(),
            static_cast<model::IProject*>(site.geometry.get()));
        const model::DomainNames& names = project.domainNames();
        QCOMPARE(names.key, QStringLiteral("domainTypes"));
        QCOMPARE(names.displayName, QStringLiteral("Types"));
        QCOMPARE(names.itemName, QStringLiteral("Type"));
        QCOMPARE(names.itemsName, QStringLiteral("Types"));
        QStringList formulas;
        project.getFormulaNames(formulas);
        QVERIFY(formulas.isEmpty());
    }

    void createModelGivesDistinctNewModels()
    {
        Site site;
        TypeModel* first = site.project->createModel();
        TypeModel* second = site.project->createModel();
        // The list keeps the order of creation, which the braces spell out.
        QCOMPARE(site.project->getModels(), (QList<model::IModel*> {first, second}));
        for (TypeModel* model : {first, second}) {
            QVERIFY(model->getID().startsWith(QLatin1String("model-")));
            // A model's identifier is "model-" followed by the identifier of its root item. mid(6)
            // cuts off the six characters of that prefix, so the rest must equal the root's
            // identifier exactly.
            QCOMPARE(model->getRootItem()->getID(), model->getID().mid(6));
            QVERIFY(basic::isGuid(model->getRootItem()->getID()));
            QCOMPARE(model->getName(), QStringLiteral("newModel"));
            QCOMPARE(model->getRootItem()->getParent(),
                static_cast<model::IContainer*>(site.project->getProjectRoot()));
            // A new model has its root item registered, and nothing else, so a lookup by the
            // root's identifier succeeds from the start.
            QCOMPARE(model->getRepository()->getObjects(),
                QList<model::Element*> {model->getRootItem()});
            QCOMPARE(model->getType(), 512);
        }
        QVERIFY(first->getID() != second->getID());
    }

    void modelFromAnEmptyTextGetsAFreshRoot()
    {
        TypeModel model {QString()};
        // With an empty text the model's identifier is the bare prefix, while the root item still
        // gets a generated GUID. The rule "prefix plus root identifier" therefore holds for models
        // made by the project, not for one built this way.
        QCOMPARE(model.getID(), QStringLiteral("model-"));
        QVERIFY(basic::isGuid(model.getRootItem()->getID()));
        QCOMPARE(model.getName(), QStringLiteral("newModel"));
        QCOMPARE(model.getProviderName(), QStringLiteral("TypeModel"));
        QCOMPARE(model.getProviderRank(), 50);
        // The lookup is static and its answer is dereferenced at once, so the type has to be
        // registered by the time the model exists.
        QCOMPARE(model::PropertyType::lookupByName(
                     QStringLiteral("OrdinalNumber"), model::DataTypeString)
                     ->getDisplayName(),
            QStringLiteral("#"));
        QCOMPARE(model.getAccessRights(model::PropertyTypeKey(
                     QStringLiteral("OrdinalNumber"), model::DataTypeString)),
            2);
    }

    void modelClearAndRootReplacement()
    {
        TypeModel model(QStringLiteral("m"), QStringLiteral("Types"), QStringLiteral("r"));
        QCOMPARE(model.getRootItem()->getID(), QStringLiteral("r"));
        QCOMPARE(model.getName(), QStringLiteral("Types"));
        auto* child = new TypeItem(model.getRootItem(), QStringLiteral("c"), QStringLiteral("C"));
        model.getRepository()->addObject(child);
        // clear() takes the child out of the repository but does not delete it: the same pointer
        // becomes the new root a few lines below.
        model.clear();
        QCOMPARE(model.getRepository()->getObjects(), QList<model::Element*> {model.getRootItem()});

        QCOMPARE(model.setRootContainer(model.getRootItem()),
            static_cast<model::IContainer*>(model.getRootItem()));
        // The child is cut off from its old parent when it becomes the root, and the repository
        // then lists it alone; the former root "r" is no longer registered.
        QCOMPARE(model.setRootContainer(child), static_cast<model::IContainer*>(child));
        QCOMPARE(model.getRootItem(), child);
        QVERIFY(!child->getParent());
        QCOMPARE(model.getRepository()->getObjects(), QList<model::Element*> {child});
    }

    void createTypeItemRegistersInTheParentsModel()
    {
        Site site;
        TypeModel* model = site.project->createModel();
        // Cleared here so that the modified flag checked below can only come from createTypeItem.
        model->getMetaData().clearModified();
        TypeItem* wall = site.project->createTypeItem(
            model->getRootItem(), QStringLiteral("t1"), QStringLiteral("Wall"));
        QCOMPARE(wall->getID(), QStringLiteral("t1"));
        QCOMPARE(wall->getName(), QStringLiteral("Wall"));
        QCOMPARE(wall->getType(), 512);
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("t1")),
            static_cast<model::Element*>(wall));
        QVERIFY(model->getMetaData().isModified());
        QCOMPARE(site.project->findTypeModel(wall), model);

        // An empty identifier asks for a generated GUID. The parent may be an item at a deeper
        // level, not just the model's root item.
        TypeItem* fresh = site.project->createTypeItem(wall, QString(), QStringLiteral("Sub"));
        QVERIFY(basic::isGuid(fresh->getID()));
        QCOMPARE(fresh->getParent(), static_cast<model::IContainer*>(wall));
        QVERIFY(!site.project->createTypeItem(nullptr, QString(), QStringLiteral("x")));
        QVERIFY(!site.project->findTypeModel(nullptr));
    }

    void createObjectFromXml_data()
    {
        // The codes expected: 1 for an item read, -10 for well-formed XML without a typeItem, -5
        // for text that breaks off inside a tag.
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::newRow("item") << "<typeItem name=\"Door\" comment=\"c\" prefix=\"D\"/>" << 1;
        // Two elements side by side are no single XML document, yet the row expects success: the
        // first item is read and what follows it is ignored, so "Other" never appears.
        QTest::newRow("first of two") << "<typeItem name=\"Door\" comment=\"c\" prefix=\"D\"/>"
                                         "<typeItem name=\"Other\"/>"
                                      << 1;
        QTest::newRow("no item") << "<section name=\"S\"/>" << -10;
        QTest::newRow("broken") << "<a><typeItem" << -5;
    }

    void createObjectFromXml()
    {
        QFETCH(QString, xml);
        QFETCH(int, code);
        Site site;
        TypeModel* model = site.project->createModel();
        basic::ErrorCode result;
        TypeItem* item = site.project->createObjectFromXml(
            result, QStringLiteral("id1"), model->getRootItem(), xml);
        QCOMPARE(result.code, code);
        // A failed read must leave nothing behind: the root keeps 0 children, not a half-filled
        // item.
        QCOMPARE(model->getRootItem()->childCount(), code == 1 ? 1 : 0);
        if (code != 1) {
            QVERIFY(!item);
            return;
        }
        QCOMPARE(item->getID(), QStringLiteral("id1"));
        QCOMPARE(item->getName(), QStringLiteral("Door"));
        QCOMPARE(item->getComment(), QStringLiteral("c"));
        QCOMPARE(item->getPrefix(), QStringLiteral("D"));
    }

    void createObjectFromXmlNeedsATypeItemParent()
    {
        Site site;
        basic::ErrorCode result;
        // A plain container is a valid IContainer but no TypeItem, which has its own code, -2.
        model::Container plain(nullptr, QStringLiteral("p"), QStringLiteral("P"));
        QVERIFY(!site.project->createObjectFromXml(
            result, QString(), &plain, QStringLiteral("<typeItem name=\"x\"/>")));
        QCOMPARE(result.code, -2);
    }

    void resetAndDestructionDeleteTheModels()
    {
        Site site;
        TypeModel* model = site.project->createModel();
        // Copied before the reset, because the model must not be touched afterwards.
        const QString id = model->getID();
        site.project->createTypeItem(model->getRootItem(), QString(), QStringLiteral("A"));
        site.project->reset();
        QVERIFY(site.project->getModels().isEmpty());
        QCOMPARE(site.global.removedModels, QStringList {id});
        QCOMPARE(site.project->getProjectRoot()->childCount(), 0);

        // Without a global project and a linked geometry project, reset has nobody to notify and
        // must still work.
        auto alone = std::make_unique<TypeProject>(nullptr, nullptr);
        TypeModel* kept = alone->createModel();
        alone->createTypeItem(kept->getRootItem(), QString(), QStringLiteral("B"));
        alone->createModel();
        alone->reset();
        QVERIFY(alone->getModels().isEmpty());
        // This model is left in place so that the destruction has one to delete. Mind the two
        // resets: alone->reset() empties the project, alone.reset() destroys it through the
        // unique_ptr.
        alone->createModel();
        alone.reset();
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the output of moc has to be included by
// name below; without it the meta-object that lists the test slots would be missing at link time.
VELMAR_TEST(TestTypeProject)
#include "tst_typeproject.moc"
