/*
 * Follows a building structure project through its life: construction, adding models and elements,
 * replacing a model's root, creating elements from XML, and reset or destruction. createModel()
 * hangs the model's root below the project's tree root, and createElement() finds the model
 * through the parent and registers the new element in that model's repository, where findObject()
 * later looks it up. The tests therefore check the tree and the repository side by side, as both
 * have to agree after each change. Most use the shared Site fixture; a few build a project without
 * a global or geometry project to reach the paths that must work alone.
 */
#include "domainsite.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>

#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;
using domainBuildingStructure::BuildingStructureModel;
using domainBuildingStructure::BuildingStructureProject;

using Site = domainFixtures::Site<BuildingStructureProject>;

class TestBuildingStructureProject : public QObject
{
    Q_OBJECT

private slots:
    // Property types are looked up by name in global state, so the reset on both sides of a test
    // keeps one test's registrations away from the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void constructionBuildsTheTreeAndWiring()
    {
        Site site;
        BuildingStructureProject& project = *site.project;
        QCOMPARE(project.getType(), 8);
        // The casts give both sides of QCOMPARE the same pointer type, which it needs to compare
        // them; the same pattern recurs throughout the tests.
        QCOMPARE(project.getGlobalProject(), static_cast<model::IGlobalProject*>(&site.global));
        QCOMPARE(project.getGeometryProject(), site.geometry.get());
        QVERIFY(project.getLinkSet());
        // The two link sets have to be separate objects, otherwise links of one kind would show up
        // among the other.
        QVERIFY(project.getSecondLinkSet() != project.getLinkSet());

        BuildingStructureElement* root = project.getTreeRoot();
        QCOMPARE(root->getName(), QStringLiteral("OH"));
        QCOMPARE(root->getBsType(), 1);
        QVERIFY(basic::isGuid(root->getID()));
        // The tree root has a generated GUID as its ID but an empty key, so it can't be identified
        // by key.
        QCOMPARE(root->getKey(), QString());
        QCOMPARE(project.getObjectHierarchy()->getRootContainer(),
            static_cast<model::IContainer*>(root));
        // The project keeps a single hierarchy, and the general createContainer() yields null even
        // for a valid parent. Nodes are made with createElement() or from XML instead.
        QVERIFY(!project.getSecondObjectHierarchy());
        QVERIFY(!project.createContainer(root, QStringLiteral("x")));

        QCOMPARE(project.getProviderName(), QStringLiteral("BuildingStructure Project"));
        QCOMPARE(project.getPropertyTypeModel()->getTitle(), QStringLiteral("BUILDING STRUCTURE"));
        // Only the lowest bit is tested, so further capabilities may be set without breaking this
        // check.
        QVERIFY(project.getCapabilities() & 1);
        QCOMPARE(project.getLinkRuleModel()->getLinkedProject(),
            static_cast<model::IProject*>(site.geometry.get()));
        QCOMPARE(project.getAccessRights(
                     model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString)),
            4);

        const model::DomainNames& names = project.domainNames();
        QCOMPARE(names.key, QStringLiteral("domainBuildingStructure"));
        QCOMPARE(names.displayName, QStringLiteral("Building Structure"));
        QCOMPARE(names.itemName, QStringLiteral("Section"));
        QCOMPARE(names.itemsName, QStringLiteral("Sections"));
    }

    // A model built without a project is already complete: its root is registered in the
    // repository, has no parent and lends the model its name. It also counts as modified from the
    // start, which later tests have to clear before they can observe a change.
    void newModelHoldsItsRootAlone()
    {
        BuildingStructureModel model;
        BuildingStructureElement* root = model.getRootElement();
        // The root's ID is derived from the model's ID by appending "-oh", so it is as unique as
        // the model's own.
        QCOMPARE(root->getID(), model.getID() + QStringLiteral("-oh"));
        QCOMPARE(root->getName(), QStringLiteral("newBuildingStructureModel"));
        QCOMPARE(model.getName(), root->getName());
        QCOMPARE(root->getBsType(), 1);
        QVERIFY(!root->getParent());
        QCOMPARE(model.getRepository()->getObjects(), QList<model::Element*> {root});
        QCOMPARE(model.getRootContainer(), static_cast<model::IContainer*>(root));
        QCOMPARE(model.getProviderName(), QStringLiteral("BuildingStructureModel"));
        QCOMPARE(model.getProviderRank(), 50);
        QVERIFY(model.getMetaData().isModified());
        // init() has reset the singletons and nothing but the model was created since, so these
        // property types have to be registered by the time a model exists.
        QVERIFY(
            model::PropertyType::lookupByName(QStringLiteral("TaktKey"), model::DataTypeString));
        QCOMPARE(model::PropertyType::lookupByName(QStringLiteral("BBox:DX"), model::DataTypeDouble)
                     ->getUnit(),
            QStringLiteral("m"));
        QCOMPARE(model::PropertyType::lookupByName(
                     QStringLiteral("OrdinalNumber"), model::DataTypeString)
                     ->getDisplayName(),
            QStringLiteral("#"));
    }

    // A given root ID is used as it stands. Without one, the ID is built from the model's: "bs::P"
    // becomes "bs::P-oh".
    void modelRootIdentifierComesFromTheModel_data()
    {
        QTest::addColumn<QString>("rootId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("given") << "root-1"
                               << "root-1";
        QTest::newRow("empty") << ""
                               << "bs::P-oh";
    }

    void modelRootIdentifierComesFromTheModel()
    {
        QFETCH(QString, rootId);
        QFETCH(QString, expected);
        BuildingStructureModel model(
            QStringLiteral("bs::P"), QStringLiteral("BS Model [P]"), rootId);
        QCOMPARE(model.getID(), QStringLiteral("bs::P"));
        QCOMPARE(model.getRootElement()->getID(), expected);
        QCOMPARE(model.getName(), QStringLiteral("BS Model [P]"));
        QCOMPARE(model.getRepository()->getObject(expected),
            static_cast<model::Element*>(model.getRootElement()));
    }

    // A new model is linked in three places that have to match: the project's list of models, the
    // model's pointer back to the project, and its root's parent, which is now the project's tree
    // root and no longer null.
    void createModelAddsItToTheProject()
    {
        Site site;
        BuildingStructureProject& project = *site.project;
        BuildingStructureModel* model = project.createModel();
        QCOMPARE(project.getModels(), QList<model::IModel*> {model});
        QCOMPARE(model->getProject(), static_cast<model::IProject*>(&project));
        QCOMPARE(model->getRootElement()->getParent(),
            static_cast<model::IContainer*>(project.getTreeRoot()));
        QCOMPARE(model->getType(), 8);
    }

    void createElementRegistersInTheParentsModel()
    {
        Site site;
        BuildingStructureProject& project = *site.project;
        BuildingStructureModel* model = project.createModel();
        // A new model is already marked as modified, so the flag is cleared here; otherwise the
        // later check would pass even if createElement() did not set it.
        model->getMetaData().clearModified();
        // The spy is attached after createModel(), so the single reset it counts belongs to the
        // one createElement() call that follows.
        QSignalSpy resets(project.getObjectHierarchy(), &model::IObjectHierarchy::modelReset);

        BuildingStructureElement* site3 = project.createElement(
            3, model->getRootElement(), QStringLiteral("bs::site"), QStringLiteral("Site"));
        QVERIFY(site3);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(site3->getBsType(), 3);
        QCOMPARE(site3->getName(), QStringLiteral("Site"));
        QCOMPARE(site3->getParent(), static_cast<model::IContainer*>(model->getRootElement()));
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("bs::site")),
            static_cast<model::Element*>(site3));
        QVERIFY(model->getMetaData().isModified());
        QCOMPARE(project.getBuildingStructureModel(site3), model);

        // findObject() searches across the project's models and reports through the second
        // argument which of them holds the object. Callers that don't need the model pass null, as
        // a later test does.
        model::IModel* found = nullptr;
        QCOMPARE(project.findObject(QStringLiteral("bs::site"), &found),
            static_cast<model::Element*>(site3));
        QCOMPARE(found, static_cast<model::IModel*>(model));

        // Without an ID the element gets a GUID. It has to be assigned before registration, since
        // the repository must find the element under that generated ID.
        BuildingStructureElement* storey = project.createElement(5, site3, QString(), QString());
        QVERIFY(basic::isGuid(storey->getID()));
        QCOMPARE(model->getRepository()->getObject(storey->getID()),
            static_cast<model::Element*>(storey));
    }

    // Without a parent there is neither a place in the tree nor a model to register in, so the
    // call returns null.
    void createElementWithoutParentMakesNothing()
    {
        Site site;
        QVERIFY(!site.project->createElement(1, nullptr, QStringLiteral("x"), QStringLiteral("x")));
    }

    void elementOutsideAnyModelStaysUnregistered()
    {
        Site site;
        // The parent is the project's tree root, which lies above the models. The element is
        // created all the same, but no model is found for it, so it enters no repository and can't
        // be found by ID.
        BuildingStructureElement* loose = site.project->createElement(
            1, site.project->getTreeRoot(), QStringLiteral("loose"), QStringLiteral("Loose"));
        QVERIFY(loose);
        QVERIFY(!site.project->getBuildingStructureModel(loose));
        QVERIFY(!site.project->findObject(QStringLiteral("loose"), nullptr));
    }

    void clearKeepsTheRootRegistered()
    {
        BuildingStructureModel model;
        auto* child = new BuildingStructureElement(
            2, model.getRootElement(), QStringLiteral("c"), QStringLiteral("C"));
        // The element constructor only places the child in the tree; registering it is a separate
        // step, which createElement() would otherwise take.
        model.getRepository()->addObject(child);
        // Clearing removes everything below the root from the tree and the repository, but the
        // root stays in both, so the model can be filled again straight away.
        model.clear();
        QCOMPARE(model.getRootElement()->childCount(), 0);
        QCOMPARE(
            model.getRepository()->getObjects(), QList<model::Element*> {model.getRootElement()});
    }

    // The tree is the old root with two children, "c" and "o", and "g" below "c". Making "c" the
    // root has to keep "g", which lies below it, and drop "o", which doesn't.
    void setRootContainerTakesOnlyElements()
    {
        BuildingStructureModel model;
        BuildingStructureElement* oldRoot = model.getRootElement();
        auto* child
            = new BuildingStructureElement(2, oldRoot, QStringLiteral("c"), QStringLiteral("C"));
        auto* grandChild
            = new BuildingStructureElement(2, child, QStringLiteral("g"), QStringLiteral("G"));
        auto* other
            = new BuildingStructureElement(2, oldRoot, QStringLiteral("o"), QStringLiteral("O"));
        model.getRepository()->addObject(child);
        model.getRepository()->addObject(other);
        model.getRepository()->addObject(grandChild);

        model::IContainer plain;
        // A container that isn't a building structure element is refused, and setting the present
        // root again changes nothing. In both cases the return value is the root still in force,
        // so a caller detects a refusal by comparing it with what was passed in.
        QCOMPARE(model.setRootContainer(&plain), static_cast<model::IContainer*>(oldRoot));
        QCOMPARE(model.setRootContainer(oldRoot), static_cast<model::IContainer*>(oldRoot));

        // From here on oldRoot and other must not be used, which is why the check for "o" goes by
        // its ID and not by its pointer.
        QCOMPARE(model.setRootContainer(child), static_cast<model::IContainer*>(child));
        QCOMPARE(model.getRootElement(), child);
        // The new root was a child until now, so it has to be cut loose from its former parent
        // before that parent goes.
        QVERIFY(!child->getParent());
        // The former root and the rest below it are gone; the new root's tree stays.
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("o")));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("c")),
            static_cast<model::Element*>(child));
        QCOMPARE(child->childCount(), 1);
    }

    void setModelRootKeepsTheProjectTreeSound()
    {
        Site site;
        BuildingStructureModel* model = site.project->createModel();
        // The replacement starts without a parent; setModelRootContainer() has to attach it to the
        // project's tree.
        auto* replacement
            = new BuildingStructureElement(1, nullptr, QStringLiteral("r"), QStringLiteral("R"));
        site.project->setModelRootContainer(model, replacement);
        // A count of one proves both halves of the exchange: the old root was taken out and the
        // new one put in. Two would mean the old root was left behind, zero that the new one was
        // never attached.
        QCOMPARE(site.project->getTreeRoot()->childCount(), 1);
        QCOMPARE(site.project->getTreeRoot()->childAt(0),
            static_cast<model::IContainerObject*>(replacement));
    }

    void resetRemovesTheModelsThroughTheGlobalProject()
    {
        Site site;
        BuildingStructureModel* model = site.project->createModel();
        // The ID is copied before the reset because the model can't be used afterwards.
        const QString id = model->getID();
        site.project->createElement(4, model->getRootElement(), QString(), QStringLiteral("B"));
        site.project->reset();
        QVERIFY(site.project->getModels().isEmpty());
        // With a global project present, the models are removed through it, and the fixture
        // records the ID of each removed model. Exactly one entry shows that no model is removed
        // twice.
        QCOMPARE(site.global.removedModels, QStringList {id});
        QCOMPARE(site.project->getTreeRoot()->childCount(), 0);
    }

    void resetWithoutGlobalProjectDeletesTheModels()
    {
        // Neither a global nor a geometry project is given, so reset() has to take its models down
        // by itself and leave the same empty state as in the test before.
        BuildingStructureProject project(nullptr, nullptr);
        BuildingStructureModel* model = project.createModel();
        project.createElement(4, model->getRootElement(), QString(), QStringLiteral("B"));
        project.reset();
        QVERIFY(project.getModels().isEmpty());
        QCOMPARE(project.getTreeRoot()->childCount(), 0);
    }

    // There is nothing to compare here: the test passes when the destructor gets through with two
    // models, one of them holding an element besides its root.
    void projectDeletesTheModelsItStillHolds()
    {
        auto project = std::make_unique<BuildingStructureProject>(nullptr, nullptr);
        BuildingStructureModel* model = project->createModel();
        project->createElement(8, model->getRootElement(), QString(), QStringLiteral("Space"));
        project->createModel();
        project.reset();
    }

    void createObjectFromXml_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // Code 1 stands for success. A missing type attribute gives type 0 instead of an error,
        // and the section may lie below other elements.
        QTest::newRow("section") << "<section name=\"S1\" type=\"typeBsSite\"/>" << 1 << 3 << "S1";
        QTest::newRow("no type") << "<section name=\"S2\"/>" << 1 << 0 << "S2";
        QTest::newRow("nested") << "<x><section name=\"S3\" type=\"typeBsStorey\"/></x>" << 1 << 5
                                << "S3";
        QTest::newRow("broken after")
            << "<section name=\"S4\" type=\"typeBsUnit\"><a></b>" << 1 << 7 << "S4";
        // The position of the damage decides. Reading ends at the first section's start tag, so a
        // mismatched tag after it does no harm, while one before it gives -5. Well-formed XML
        // without a section gives -10, but empty text counts as broken and gives -5.
        QTest::newRow("broken before") << "<a></b><section name=\"S5\"/>" << -5 << 0 << "";
        QTest::newRow("no section") << "<other/>" << -10 << 0 << "";
        QTest::newRow("empty reads as broken") << "" << -5 << 0 << "";
    }

    void createObjectFromXml()
    {
        QFETCH(QString, xml);
        QFETCH(int, code);
        QFETCH(int, type);
        QFETCH(QString, name);
        Site site;
        BuildingStructureModel* model = site.project->createModel();
        // Children are counted relative to this value, so the test shows that a failed call leaves
        // no half-made element in the tree.
        const int before = model->getRootElement()->childCount();
        basic::ErrorCode result;
        BuildingStructureElement* created = site.project->createObjectFromXml(
            result, QStringLiteral("new-id"), model->getRootElement(), xml);
        QCOMPARE(result.code, code);
        QCOMPARE(created != nullptr, code == 1);
        QCOMPARE(model->getRootElement()->childCount(), before + (code == 1 ? 1 : 0));
        // The remaining checks read the created element, so the rows that expect a failure end
        // here.
        if (!created)
            return;
        QCOMPARE(created->getID(), QStringLiteral("new-id"));
        QCOMPARE(created->getBsType(), type);
        QCOMPARE(created->getName(), name);
        QCOMPARE(model->getRepository()->getObject(QStringLiteral("new-id")),
            static_cast<model::Element*>(created));
    }

    void createObjectFromXmlNeedsAnElementParent()
    {
        Site site;
        basic::ErrorCode result;
        // A plain container is a valid tree node but not a building structure element, so it is
        // refused with -2. The variant for several objects gives the same code for a null parent.
        model::Container plain(nullptr, QStringLiteral("p"), QStringLiteral("P"));
        QVERIFY(!site.project->createObjectFromXml(
            result, QString(), &plain, QStringLiteral("<section name=\"S\"/>")));
        QCOMPARE(result.code, -2);
        site.project->createObjectsFromXml(
            result, QString(), nullptr, QStringLiteral("<section name=\"S\"/>"));
        QCOMPARE(result.code, -2);
    }

    void placeholdersListGeometryThenOwnTypes()
    {
        Site site;
        QStringList placeholders;
        site.project->getPlaceholders(placeholders);
        QVERIFY(!placeholders.isEmpty());
        // Turns true at the first placeholder that isn't a geometry one. A geometry placeholder
        // after that fails: the order geometry, own, geometry would stop at the third entry.
        bool ownSeen = false;
        // qAsConst keeps the range loop from detaching the list, which a non-const Qt container
        // would otherwise do if it were shared.
        for (const QString& placeholder : qAsConst(placeholders)) {
            QVERIFY(placeholder.startsWith(QLatin1String("[[")));
            const bool geometry = placeholder.endsWith(QLatin1String("##geometry]]"));
            QVERIFY(!(geometry && ownSeen));
            ownSeen = ownSeen || !geometry;
        }
    }
};

VELMAR_TEST(TestBuildingStructureProject)
#include "tst_buildingstructureproject.moc"
