/*
 * Checks the models and items of a work scope and the project that holds them, mostly for who owns
 * what. A model keeps its items twice, as a tree below the root item and by id in a repository,
 * and the tests check that both agree after clearing, a change of root and the creation of a
 * section. The project tests then follow models as they are created, removed, reset or handed to a
 * global project. Several of them hold their real check in the destructors at the end of the
 * scope, where a double delete would show.
 */
#include <domainWorkScope/workscopeitem.h>
#include <domainWorkScope/workscopemodel.h>
#include <domainWorkScope/workscopeproject.h>

#include <modelTestSupport/testglobalproject.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <basic/errorcode.h>
#include <model/objecthierarchy.h>

#include <QAbstractItemModelTester>
#include <QtTest>

using domainWorkScope::WorkScopeItem;
using domainWorkScope::WorkScopeModel;
using domainWorkScope::WorkScopeProject;

class TestWorkScopeProject : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void modelConstructors()
    {
        // Two models built without arguments must differ in their own ids and in those of their
        // roots, since objects are looked up by id.
        WorkScopeModel fresh;
        WorkScopeModel other;
        QCOMPARE(fresh.getName(), QStringLiteral("newBoQModel"));
        QVERIFY(!fresh.getID().isEmpty());
        QVERIFY(fresh.getID() != other.getID());
        QVERIFY(fresh.getRootItem()->getID() != other.getRootItem()->getID());
        QVERIFY(fresh.getRootItem()->getID() != fresh.getID());
        QCOMPARE(fresh.getType(), 32);
        QCOMPARE(fresh.getRootItem()->getKind(), WorkScopeItem::BoQ);

        // The arguments are the model's id, the name and the root's id. The root is in the
        // repository from the start, without an addObject call.
        WorkScopeModel given(QStringLiteral("m1"), QStringLiteral("BOQ"), QStringLiteral("r1"));
        QCOMPARE(given.getID(), QStringLiteral("m1"));
        QCOMPARE(given.getRootItem()->getID(), QStringLiteral("r1"));
        QCOMPARE(given.getRepository()->getObject(QStringLiteral("r1")),
            static_cast<model::Element*>(given.getRootItem()));

        // The model and its root share one name, so renaming the model has to reach the root as
        // well.
        given.setName(QStringLiteral("Bill"));
        QCOMPARE(given.getName(), QStringLiteral("Bill"));
        QCOMPARE(given.getRootItem()->getName(), QStringLiteral("Bill"));
    }

    // The model owns its tree: items below the root go with it, and clearing keeps the root.
    void modelOwnsItsTree()
    {
        WorkScopeModel model;
        auto* section = new WorkScopeItem(
            model.getRootItem(), QStringLiteral("s"), QStringLiteral("S"), WorkScopeItem::Category);
        // The parent in the constructor is enough to attach the item, so no pointer is kept. Only
        // the section is added to the repository, to show that clear empties that too.
        new WorkScopeItem(section, QStringLiteral("i"), QStringLiteral("I"), WorkScopeItem::Item);
        model.getRepository()->addObject(section);
        // After this call the section and its item are gone, and the pointer to the section must
        // not be used again.
        model.clear();
        QCOMPARE(model.getRootItem()->childCount(), 0);
        QVERIFY(model.getRepository()->getObject(model.getRootItem()->getID()));
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("s")));

        // This item is unknown to the repository, so only the tree leads the model's destructor to
        // it.
        new WorkScopeItem(
            model.getRootItem(), QStringLiteral("t"), QStringLiteral("T"), WorkScopeItem::Remark);
    }

    void setRootContainerTakesItemsOnly()
    {
        WorkScopeModel model;
        model::IContainer bare;
        // A plain container is refused and the call returns the root still in place. Were it
        // accepted, the model would hold an object that lives on the stack.
        QCOMPARE(model.setRootContainer(&bare), model.getRootContainer());
        auto* root = new WorkScopeItem(
            nullptr, QStringLiteral("new"), QStringLiteral("New"), WorkScopeItem::BoQ);
        // An accepted root is returned, gives the model its name and is entered in the repository.
        // The test does not delete it, as it now belongs to the model.
        QCOMPARE(model.setRootContainer(root), static_cast<model::IContainer*>(root));
        QCOMPARE(model.getName(), QStringLiteral("New"));
        QVERIFY(model.getRepository()->getObject(QStringLiteral("new")));
    }

    void projectStartsWithOneModel()
    {
        WorkScopeProject project(nullptr, nullptr);
        QCOMPARE(project.getType(), 32);
        QCOMPARE(project.getModels().size(), 1);
        auto* model = dynamic_cast<WorkScopeModel*>(project.getModels().first());
        QVERIFY(model);
        QCOMPARE(model->getName(), QStringLiteral("newBoQModel"));
        QCOMPARE(model->getProject(), static_cast<model::IProject*>(&project));
        model::IContainer* treeRoot = project.getObjectHierarchy()->getRootContainer();
        QCOMPARE(treeRoot->childCount(), 1);
        // QCOMPARE needs the same type on both sides, hence the cast to the interface that childAt
        // returns.
        QCOMPARE(treeRoot->childAt(0), static_cast<model::IContainerObject*>(model->getRootItem()));
        QVERIFY(!project.getSecondObjectHierarchy());

        // The tester checks the rows, parents and indexes of the item model as soon as it is
        // constructed and reports a violation as a failure of this test.
        QAbstractItemModelTester tester(
            project.getObjectHierarchy(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(project.getObjectHierarchy()->rowCount(), 1);
    }

    void createModelNamesOnlyWithAName()
    {
        WorkScopeProject project(nullptr, nullptr);
        WorkScopeModel* unnamed = project.createModel(QString());
        WorkScopeModel* named = project.createModel(QStringLiteral("LV 1"));
        QCOMPARE(unnamed->getName(), QStringLiteral("newBoQModel"));
        QCOMPARE(named->getName(), QStringLiteral("LV 1"));
        // The project starts with one model, so two more make three, and each has its own row in
        // the tree.
        QCOMPARE(project.getModels().size(), 3);
        QCOMPARE(project.getObjectHierarchy()->rowCount(), 3);
    }

    // A model that leaves through removeModel is the remover's; the project deletes the rest.
    void removedModelBelongsToTheRemover()
    {
        // The project is on the heap so that it can be deleted while the removed model lives on.
        auto* project = new WorkScopeProject(nullptr, nullptr);
        WorkScopeModel* kept = project->createModel(QStringLiteral("kept"));
        project->removeModel(kept);
        QCOMPARE(project->getModels().size(), 1);
        delete project;
        // Removal must also clear the model's pointer to its project, which would otherwise refer
        // to a deleted object.
        QCOMPARE(kept->getProject(), static_cast<model::IProject*>(nullptr));
        QCOMPARE(kept->getName(), QStringLiteral("kept"));
        delete kept;
    }

    // The global project deletes the models when the project is reset; nothing is deleted twice.
    void resetHandsTheModelsToTheGlobalProject()
    {
        modelTestSupport::TestGlobalProject global;
        {
            // The inner scope ends the project before the global one, so its destructor runs while
            // the receiver of its models still exists.
            WorkScopeProject project(&global, nullptr);
            global.addProject(&project);
            // The id is read before the reset, because the model may not be touched afterwards.
            const QString id = project.getModels().first()->getID();
            project.reset();
            QCOMPARE(global.removedModels, QStringList {id});
            QVERIFY(project.getModels().isEmpty());
            QCOMPARE(project.getObjectHierarchy()->rowCount(), 0);
        }
    }

    // Without a global project the reset only empties the list: the project still deletes them.
    void resetWithoutGlobalProjectKeepsOwnership()
    {
        WorkScopeProject project(nullptr, nullptr);
        project.reset();
        // The model is no longer listed but still has to be deleted by the project's destructor at
        // the end of this scope.
        QVERIFY(project.getModels().isEmpty());
    }

    void createContainerBelowItemsOfItsModels()
    {
        WorkScopeProject project(nullptr, nullptr);
        auto* model = static_cast<WorkScopeModel*>(project.getModels().first());
        // The new section is a Category below the given item, and the project also enters it in
        // that model's repository under its new id.
        model::IContainerObject* created
            = project.createContainer(model->getRootItem(), QStringLiteral("Section"));
        auto* section = dynamic_cast<WorkScopeItem*>(created);
        QVERIFY(section);
        QCOMPARE(section->getKind(), WorkScopeItem::Category);
        QCOMPARE(section->getName(), QStringLiteral("Section"));
        QCOMPARE(section->getParent(), static_cast<model::IContainer*>(model->getRootItem()));
        QCOMPARE(model->getRepository()->getObject(section->getID()),
            static_cast<model::Element*>(section));

        // This model was never added to the project. Its root is refused as a parent, and the
        // child count shows that nothing was attached before the refusal.
        WorkScopeModel foreign;
        QVERIFY(!project.createContainer(foreign.getRootItem(), QStringLiteral("x")));
        QVERIFY(!project.createContainer(nullptr, QStringLiteral("x")));
        QCOMPARE(foreign.getRootItem()->childCount(), 0);
    }

    void createObjectsFromXmlFails()
    {
        WorkScopeProject project(nullptr, nullptr);
        basic::ErrorCode result;
        project.createObjectsFromXml(result, QString(), nullptr, QStringLiteral("<item/>"));
        // The result was built empty, so both the negative code and the text come from the call.
        QVERIFY(result.code < 0);
        QVERIFY(!result.text.isEmpty());
    }
};

VELMAR_TEST(TestWorkScopeProject)
#include "tst_workscopeproject.moc"
