/*
 * Exercises the project structure panel on a small two-model project: creating, deleting,
 * switching, transforming and linking tree items, plus the details, the filter button and the
 * popups. A typical test selects rows in the tree, clicks a button or invokes a slot by name, and
 * then compares the project's models and the recorded message boxes. Answers to questions are
 * queued before the action that asks them. StructureFixture builds the data first and the panel
 * last, and its destructor starts with the panel. Singletons are reset around each test.
 */
#include <navigator/createobjectoptions.h>
#include <navigator/navigatorproject.h>
#include <navigator/projectstructurecreateselectionsetwidget.h>
#include <navigator/projectstructurepanels.h>
#include <navigator/projectstructurewidget.h>
#include <navigator/toolsprojectstructurewidget.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <modelGui/basetreeview.h>

#include <model/filter.h>
#include <model/filtermodel.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/tablecolumnsmodel.h>

#include <geometry/str.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QItemSelectionModel>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>

using domainGeometry3D::GenericElement;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Model;
using velmarCoreGui::ProjectStructureWidget;

namespace {

// A navigator with a user model "User" (top container "u", holding the container "u1" and
// the object "o1") and a read-only model "CAD" (top container "c" with the object "w1"), shown
// in a project structure panel; with an unshown 3D view, whose scene answers the selection.
struct StructureFixture
{
    // Declared first so that it is in place before the navigator and the panel can ask anything;
    // members are destroyed in reverse order, so it also outlives both.
    testSupport::ScopedPrompts prompts;
    velmarCore::NavigatorProject navigator;
    // Stays null unless the fixture is asked for a view. The fixture owns it, and the navigator
    // gets a plain pointer.
    std::unique_ptr<xqtgl::xQGLWidget> view;
    // These are plain pointers into the project, which the fixture does not delete itself. A test
    // that may have an object deleted looks it up by id afterwards instead of using its pointer.
    Model* user = nullptr;
    Model* cad = nullptr;
    GeometricContainer* u = nullptr;
    GeometricContainer* u1 = nullptr;
    GenericElement* o1 = nullptr;
    GeometricContainer* c = nullptr;
    GenericElement* w1 = nullptr;
    std::unique_ptr<ProjectStructureWidget> panel;

    explicit StructureFixture(bool withView = false)
    {
        if (withView) {
            view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
            navigator.setGLWidget(view.get());
        }
        domainBim::DomainGeometry* domain = navigator.getDomainGeometry();
        // The last argument is the id of a top-level container that is created along with the
        // model; the next line finds the container by that id.
        user = domain->createModel(QStringLiteral("User"), true, QString(), QStringLiteral("u"));
        u = domain->findContainer(user->getID(), QStringLiteral("u"));
        u1 = addContainer(user, u, QStringLiteral("u1"));
        o1 = addObject(user, u, QStringLiteral("o1"));
        cad = domain->createModel(QStringLiteral("CAD"), true, QString(), QStringLiteral("c"));
        // CAD alone gets its default rights changed, which makes it the read-only model of the
        // tests. w1 can still be added below, as the fixture goes straight to the repository and
        // not through the panel.
        cad->setDefaultAccessRights(2);
        c = domain->findContainer(cad->getID(), QStringLiteral("c"));
        w1 = addObject(cad, c, QStringLiteral("w1"));
        // Building the models may mark them as modified. With the flags cleared, isModified() in a
        // test reports what the action under test did.
        for (Model* model : {user, cad})
            model->getMetaData().clearModified();
        // u1, o1 and w1 were added without telling the tree, so it is reset before the panel shows
        // it.
        resetTree();
        panel = std::make_unique<ProjectStructureWidget>(geometry(), &navigator);
    }
    ~StructureFixture()
    {
        // The panel goes first, because it works on the geometry and the navigator. The navigator
        // then drops its pointer to the view, which is destroyed before the navigator as the later
        // member. The documents are cleared last, with no panel left to follow the change.
        panel.reset();
        if (view)
            navigator.setGLWidget(nullptr);
        navigator.getDocumentModel()->clear();
    }

    domainGeometry3D::Project* geometry() const
    {
        return navigator.getDomainGeometry()->getProject();
    }
    model::IObjectHierarchy* tree() const { return geometry()->getObjectHierarchy(); }
    // Pairs the two calls of a model reset so that the tree is read anew. Call it after adding
    // models or objects outside the panel and before select() asks for their rows.
    void resetTree() const
    {
        tree()->startReset();
        tree()->finishReset();
    }
    // The id also serves as the name, so the names from childNames() can be compared with ids.
    static GeometricContainer* addContainer(
        Model* model, GeometricContainer* parent, const QString& id)
    {
        auto* container = new GeometricContainer(parent, id, id);
        model->getRepository()->addObject(container);
        return container;
    }
    static GenericElement* addObject(Model* model, GeometricContainer* parent, const QString& id)
    {
        auto* object = new GenericElement(parent, id, id);
        model->getRepository()->addObject(object);
        return object;
    }
    // Only these rows are selected in the tree.
    void select(const QList<model::IContainerObject*>& nodes) const
    {
        // Rows are added one at a time to a cleared selection, so the panel can see the steps in
        // between: with o1 and u1 it meets o1 alone before it meets both.
        QItemSelectionModel* selection = panel->treeView()->selectionModel();
        selection->clearSelection();
        for (model::IContainerObject* node : nodes) {
            // The index is valid only for a node the tree knows. A failed QVERIFY returns from
            // this helper alone: the test is marked as failed, but its next statements still run.
            const QModelIndex index = tree()->createIndexForObject(0, node);
            QVERIFY(index.isValid());
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static QStringList childNames(const model::IContainer* container)
    {
        // Lists the direct children in their order and leaves out those without an object.
        QStringList names;
        for (model::IContainerObject* child : container->getChildren())
            if (model::IObject* object = child->getObject())
                names << object->getName();
        return names;
    }
    // Gives an empty string when nothing was asked, so a missing message shows as a failed
    // comparison; last() needs a list that is not empty.
    QString lastText() const
    {
        return prompts.askedTexts().isEmpty() ? QString() : prompts.askedTexts().last();
    }
};

int modelCount(const domainGeometry3D::Project* geometry)
{
    return geometry->getGeometricModels().size();
}

} // namespace

class TestProjectStructureWidget : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function and each data row, so singleton
    // state from one case does not reach the next.
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // "Create Model" in the create popup makes an editable model "UserDefined" with one
    // top-level container; a container can then be added directly below its model node.
    void createdModelTakesContainers()
    {
        StructureFixture fixture;
        fixture.panel->createItemWidget()->createModelButton()->click();
        // User, CAD and the new model make three. The new one is last in the project's list, which
        // is how the next line gets hold of it.
        QCOMPARE(modelCount(fixture.geometry()), 3);
        Model* created = fixture.geometry()->getGeometricModels().last();
        QCOMPARE(created->getName(), QStringLiteral("UserDefined"));
        // The root container is what the tree shows as the model node; the top-level container
        // made with the model is its child.
        auto* node = dynamic_cast<GeometricContainer*>(created->getRootContainer());
        QCOMPARE(StructureFixture::childNames(node), QStringList {QStringLiteral("UserDefined")});

        fixture.select({node});
        fixture.panel->createItemWidget()->createContainerButton()->click();
        QCOMPARE(StructureFixture::childNames(node),
            QStringList({QStringLiteral("UserDefined"), QStringLiteral("newContainer")}));
        // The model was created by the same panel, so this flag covers both steps, the creation
        // and the added container.
        QVERIFY(created->getMetaData().isModified());
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
    }

    // Containers go only into editable containers; elements alone give neither a container
    // nor a message, and an empty selection is told so.
    void containersGoIntoEditableContainers()
    {
        StructureFixture fixture;
        // o1 is no container, but the selection is not empty either, so the slot neither creates
        // nor complains, and u keeps its two children u1 and o1.
        fixture.select({fixture.o1});
        QMetaObject::invokeMethod(fixture.panel.get(), "onCreateContainer");
        QVERIFY(fixture.prompts.askedTitles().isEmpty());
        QCOMPARE(StructureFixture::childNames(fixture.u).size(), 2);

        // A mixed selection is handled container by container: u1 gets its new child, c is
        // refused, and a single message reports the refusal.
        fixture.select({fixture.u1, fixture.c});
        QMetaObject::invokeMethod(fixture.panel.get(), "onCreateContainer");
        QCOMPARE(
            StructureFixture::childNames(fixture.u1), QStringList {QStringLiteral("newContainer")});
        QCOMPARE(StructureFixture::childNames(fixture.c), QStringList {QStringLiteral("w1")});
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Add Container")});
        QCOMPARE(fixture.lastText(),
            QStringLiteral("Containers cannot be added to the selected elements!\n\nThese elements "
                           "are read only:\n- 'CAD'\n"));
        // A refused container must leave no trace, not even the modified flag on its model.
        QVERIFY(!fixture.cad->getMetaData().isModified());

        fixture.select({});
        QMetaObject::invokeMethod(fixture.panel.get(), "onCreateContainer");
        QVERIFY(
            fixture.lastText().startsWith(QStringLiteral("No Containers selected in tree view!")));
    }

    // An object goes into an editable container with its component type; model nodes and
    // read-only containers are listed in the warning.
    void objectsGoBelowModelNodes()
    {
        StructureFixture fixture;
        // Three kinds of target at once: an editable container, a read-only one and a model node.
        // Only u1 gets an object, and one warning lists the other two under separate headings.
        fixture.select({fixture.u1, fixture.c, fixture.user->getRootContainer()});
        QMetaObject::invokeMethod(fixture.panel.get(), "onCreateObject");

        QCOMPARE(
            StructureFixture::childNames(fixture.u1), QStringList {QStringLiteral("newObject")});
        QCOMPARE(StructureFixture::childNames(fixture.c), QStringList {QStringLiteral("w1")});
        model::IContainerObject* created = fixture.u1->getChildren().first();
        const QString id = created->getObject()->getID();
        // The component type is read from the repository of the model that holds u1, under the id
        // that the panel gave the new object.
        model::IProperty* type = fixture.user->getRepository()->getProperty(
            id, QStringLiteral("zriComponentType"), model::DataTypeString);
        QVERIFY(type);
        QCOMPARE(type->getValue().toString(), QStringLiteral("Attribute"));
        QVERIFY(fixture.user->getMetaData().isModified());
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Add Object")});
        QCOMPARE(fixture.lastText(),
            QStringLiteral("Objects cannot be added to the selected elements.\n\n"
                           "These elements are read only:\n- 'CAD'\n"
                           "These elements are models:\n- 'User'\n\n"
                           "An object cannot be added on top level of a model. Please choose a "
                           "subordinate container."));
    }

    // Pins are refused as a whole while a read-only container is selected.
    void pinsNeedOnlyEditableContainers()
    {
        StructureFixture fixture;
        // u1 on its own is editable, but c in the same selection blocks it as well. Containers and
        // objects differ here: they are still created wherever the selection allows it.
        fixture.select({fixture.u1, fixture.c});
        // Position and options do not matter here, as the refusal comes before a pin is made.
        fixture.panel->createPinsInSelectedContainers(
            geometry3D::Point(0, 0, 0), velmarCore::CreateObjectOptions());
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Create Pin")});
        QVERIFY(fixture.lastText().startsWith(
            QStringLiteral("At least one of the current selected Containers is readonly!")));
        QVERIFY(fixture.lastText().endsWith(
            QStringLiteral("Note: Containers imported from a CAD file are readonly,only "
                           "Containers which have been created by the user are editable.")));
        QVERIFY(StructureFixture::childNames(fixture.u1).isEmpty());
        // The containers stay selected for the next click.
        QCOMPARE(fixture.panel->treeView()->selectionModel()->selectedRows().size(), 2);
    }

    // Elements of an editable model go after a Yes; a dismissed question and read-only
    // elements delete nothing.
    void deletingElements_data()
    {
        QTest::addColumn<bool>("readOnly");
        // The button to queue as the answer; -1 queues nothing, for the read-only row, where the
        // box only informs.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << false << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << false << int(QMessageBox::No) << false;
        // NoButton has the value 0, so it passes the answer >= 0 test below and is queued like a
        // real button.
        QTest::newRow("dismissed") << false << int(QMessageBox::NoButton) << false;
        QTest::newRow("read-only") << true << -1 << false;
    }
    void deletingElements()
    {
        QFETCH(bool, readOnly);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        StructureFixture fixture;
        // Both branches of the conditional operator need one common type, so w1 is cast to the
        // base pointer and o1 then converts to it.
        fixture.select({readOnly ? static_cast<model::IContainerObject*>(fixture.w1) : fixture.o1});
        if (answer >= 0)
            fixture.prompts.enqueue(answer);
        fixture.panel->deleteItemWidget()->deleteElementsButton()->click();

        // The question and the refusal share this title, so only the text tells them apart.
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Delete Elements")});
        if (readOnly)
            QCOMPARE(fixture.lastText(),
                QStringLiteral("1 items are part of read-only models and cannot be deleted!"));
        else
            QCOMPARE(fixture.lastText(),
                QStringLiteral("<b>Remove Item 'o1'?</b><br/><br/>Contained elements are also "
                               "deleted.<br/>This action cannot be undone!"));
        // Looked up by id, because o1 may be gone by now. In the yes row findObject gives null, so
        // the comparison is true and matches deleted; in the other rows the object is still found.
        const QString id = readOnly ? QStringLiteral("w1") : QStringLiteral("o1");
        QCOMPARE(fixture.geometry()->findObject(id, nullptr) == nullptr, deleted);
    }

    // Model nodes among the elements to delete are listed, four at most, and "..." follows
    // the fourth.
    void deletingElementsListsModels_data()
    {
        // Counted on top of the fixture's two models: 2 extra make four model nodes, 3 extra make
        // five.
        QTest::addColumn<int>("extraModels");
        QTest::newRow("four models") << 2;
        QTest::newRow("five models") << 3;
    }
    void deletingElementsListsModels()
    {
        QFETCH(int, extraModels);
        StructureFixture fixture;
        for (int n = 0; n < extraModels; ++n)
            fixture.navigator.getDomainGeometry()->createModel(
                QStringLiteral("X%1").arg(n), true, QString(), QString());
        // The extra models were created outside the panel, so the tree is reset before their nodes
        // are selected.
        fixture.resetTree();
        QList<model::IContainerObject*> nodes;
        for (Model* model : fixture.geometry()->getGeometricModels())
            nodes << model->getRootContainer();
        fixture.select(nodes);
        QMetaObject::invokeMethod(fixture.panel.get(), "onDeleteElements");

        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Delete Elements")});
        const QString text = fixture.lastText();
        QVERIFY(text.startsWith(QStringLiteral(
            "These items are models and cannot be deleted by removing elements:<br/><br/>")));
        // Both rows expect four entries: four models are listed in full, while of five the last is
        // left out.
        QCOMPARE(text.count(QStringLiteral("<b>- ")), 4);
        // The dots belong to the fourth entry and not to a fifth, so the row with four models
        // expects them too.
        QVERIFY(text.contains(QStringLiteral("</b><br/>...<br/>To remove a user defined model")));
        // The message is the whole effect: 2 + 2 = 4 or 2 + 3 = 5 models are still there.
        QCOMPARE(modelCount(fixture.geometry()), 2 + extraModels);
    }

    // "Delete" with a model node and an element selected takes the model path.
    void deletingItemsWithAModelNodeDeletesModels()
    {
        StructureFixture fixture;
        // A selection of both kinds, where either the model or the element path could apply; the
        // title of the box shows which one was taken.
        fixture.select({fixture.cad->getRootContainer(), fixture.o1});
        fixture.prompts.enqueue(int(QMessageBox::Yes));
        QMetaObject::invokeMethod(fixture.panel.get(), "onDeleteItems");
        QCOMPARE(fixture.prompts.askedTitles(), QStringList {QStringLiteral("Delete Model")});
        QVERIFY(fixture.lastText().contains(QStringLiteral("<b>CAD</b>")));
        // Read-only rights protect the contents of CAD but not the model as a whole, which goes
        // after the Yes. o1 was selected with it and is left alone.
        QCOMPARE(fixture.geometry()->getGeometricModels(), QList<Model*> {fixture.user});
        QVERIFY(fixture.geometry()->findObject(QStringLiteral("o1"), nullptr));
    }

    // The models are asked in the project's order: No keeps one, Yes to All takes it and every
    // following one without asking, Cancel stops.
    void deletingModels_data()
    {
        // Answers are queued in the order of the questions. The number of questions is checked
        // apart, since it can be smaller than the number of selected models.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("questions");
        // User is asked about first and kept, CAD gets Yes to All, and X goes with it unasked: two
        // questions, and only User is left.
        QTest::newRow("no, yes to all") << QList<int> {QMessageBox::No, QMessageBox::YesToAll}
                                        << QStringList {QStringLiteral("User")} << 2;
        // Cancel at the first model ends the run, so one question is asked and the three models
        // stay.
        QTest::newRow("cancel") << QList<int> {QMessageBox::Cancel}
                                << QStringList({"User", "CAD", "X"}) << 1;
    }
    void deletingModels()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, kept);
        QFETCH(int, questions);
        StructureFixture fixture;
        Model* third = fixture.navigator.getDomainGeometry()->createModel(
            QStringLiteral("X"), true, QString(), QString());
        // Makes the node of X known to the tree, so that it can be selected with the other two.
        fixture.resetTree();
        fixture.select({fixture.user->getRootContainer(), fixture.cad->getRootContainer(),
            third->getRootContainer()});
        for (int answer : answers)
            fixture.prompts.enqueue(answer);
        QMetaObject::invokeMethod(fixture.panel.get(), "onDeleteModels");

        QCOMPARE(fixture.prompts.askedTitles().size(), questions);
        // The first title counts the selected models, three here, before a single one has been
        // decided on.
        QCOMPARE(fixture.prompts.askedTitles().first(), QStringLiteral("Delete 3 Models"));
        QStringList names;
        for (Model* model : fixture.geometry()->getGeometricModels())
            names << model->getName();
        QCOMPARE(names, kept);
    }

    // Only the plain containers of the selection become composites, after a Yes; with only
    // composites selected there is nothing to switch.
    void switchingContainersToComposites()
    {
        StructureFixture fixture;
        // Set directly on the container and not through the panel, so User stays unmodified, which
        // the check on its flag below relies on.
        fixture.u1->setComposite(true);
        fixture.select({fixture.u1});
        QMetaObject::invokeMethod(fixture.panel.get(), "setContainerAsComposite");
        QCOMPARE(fixture.lastText(), QStringLiteral("No Containers selected!"));

        // u1 is already a composite and is skipped, while c is switched. The read-only rights of
        // CAD do not prevent this: CAD counts as modified afterwards and User does not.
        fixture.select({fixture.u1, fixture.c});
        fixture.prompts.enqueue(int(QMessageBox::Yes));
        QMetaObject::invokeMethod(fixture.panel.get(), "setContainerAsComposite");
        QVERIFY(fixture.c->isComposite());
        QVERIFY(fixture.cad->getMetaData().isModified());
        QVERIFY(!fixture.user->getMetaData().isModified());
        // The container is switched in place: the repository still gives the same object for the
        // id c, so pointers to it stay good.
        QCOMPARE(fixture.cad->getRepository()->getObject(QStringLiteral("c")), fixture.c);

        // The selection is not set anew. u1 and c are both composites now, so the opposite action
        // has something to ask about, and No leaves u1 as it is.
        fixture.prompts.enqueue(int(QMessageBox::No));
        QMetaObject::invokeMethod(fixture.panel.get(), "setCompositeAsContainer");
        QVERIFY(fixture.u1->isComposite());
        QCOMPARE(fixture.prompts.askedTitles().last(),
            QStringLiteral("Set Selected Composites as Containers"));
    }

    // Only containers directly below a model node are transformed; without one a shown
    // transform panel is greyed out.
    void transformPanelFollowsTopLevelContainers()
    {
        StructureFixture fixture;
        // u sits directly below the model node of User, so the transform panel has a container to
        // work on and is enabled.
        fixture.select({fixture.u});
        fixture.panel->scaleTranslateItems();
        domainGeometry3DGui::ScaleTranslateRotateWidget* transform
            = fixture.panel->transformWidget();
        QVERIFY(transform && transform->isVisible() && transform->isEnabled());

        // A model node and a container one level too deep: u1 lies in u, not directly below the
        // model node. The panel stays open, ready for the next fitting selection, but is disabled.
        fixture.select({fixture.user->getRootContainer(), fixture.u1});
        QVERIFY(transform->isVisible());
        QVERIFY(!transform->isEnabled());

        // invokeMethod finds the slot by its name and argument types, so the type given to Q_ARG
        // has to match the one in the slot's declaration.
        QMetaObject::invokeMethod(fixture.panel.get(), "onProjectClosed",
            Q_ARG(domainBim::ProjectClosedInfo, domainBim::ProjectClosedInfo()));
        QVERIFY(!transform->isVisible());
    }

    // Resetting undoes the stored transformation of the selected top-level containers after a
    // Yes, and keeps it after a No.
    void resettingTransformations_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("reset");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
    }
    void resettingTransformations()
    {
        QFETCH(int, answer);
        QFETCH(bool, reset);
        StructureFixture fixture;
        geometry3D::STR moved;
        // A shift by 5 along x, applied through the model and not through the panel, gives the
        // container a transformation that can be undone.
        moved.translation = geometry3D::Point(5, 0, 0);
        fixture.user->applyTransformation(fixture.u, moved);
        // Without this check the yes row could pass with nothing to reset, since hasTransformation
        // would be false from the start.
        QVERIFY(fixture.user->hasTransformation(fixture.u));
        // c was given no transformation and belongs to the read-only model. It is selected as
        // well, and still a single question covers the whole selection.
        fixture.select({fixture.u, fixture.c});
        fixture.prompts.enqueue(answer);
        fixture.panel->resetTransformation();
        QCOMPARE(fixture.prompts.askedTitles(),
            QStringList {QStringLiteral("Reset Coordinates Transformation")});
        QCOMPARE(fixture.user->hasTransformation(fixture.u), !reset);
    }

    // Linking to the 3D selection links the selected objects to the tree's items and the
    // tree's items to them; unlinking takes both directions away.
    void linkingToTheSelectionIn3D()
    {
        StructureFixture fixture(true);
        model::ObjectToObjectSet* links = fixture.geometry()->getLinkSet();
        QVERIFY(links);
        fixture.select({fixture.o1, fixture.u1});
        // Done after the tree selection, so that w1 alone is selected in 3D whatever selecting o1
        // and u1 did there; the QCOMPARE below makes sure of it.
        fixture.geometry()->setSelectedAll(false);
        fixture.geometry()->setSelected(fixture.w1, true);
        QSet<model::Element*> selected;
        fixture.geometry()->getSelectedObjects(selected);
        QCOMPARE(selected, QSet<model::Element*> {fixture.w1});
        QMetaObject::invokeMethod(fixture.panel.get(), "addThisToSelected");
        // hasLink has a direction: w1 to o1 and o1 to w1 are separate answers, so each is checked.
        QVERIFY(links->hasLink(fixture.w1, fixture.o1));
        QVERIFY(links->hasLink(fixture.w1, fixture.u1));
        QVERIFY(links->hasLink(fixture.o1, fixture.w1));

        // Both selections are unchanged since linking, so unlinking meets the same pairs.
        QMetaObject::invokeMethod(fixture.panel.get(), "removeThisFromSelected");
        QVERIFY(!links->hasLink(fixture.w1, fixture.o1));
        QVERIFY(!links->hasLink(fixture.w1, fixture.u1));
        QVERIFY(!links->hasLink(fixture.o1, fixture.w1));
    }

    // The details show the one selected row; two rows clear them, and so does a removed
    // document.
    void detailsFollowTheSelection()
    {
        StructureFixture fixture;
        fixture.select({fixture.o1});
        QCOMPARE(fixture.panel->detailsWidget()->node(), fixture.o1);
        QVERIFY(fixture.panel->detailsWidget()->text().contains(QStringLiteral("o1")));
        fixture.select({fixture.o1, fixture.u1});
        QVERIFY(!fixture.panel->detailsWidget()->node());

        // The slot gets the index of u1 while o1 and u1 are both still selected: a click shows its
        // own row, even where the selection alone leaves the details empty.
        QMetaObject::invokeMethod(fixture.panel.get(), "onItemClicked",
            Q_ARG(QModelIndex, fixture.tree()->createIndexForObject(0, fixture.u1)));
        QCOMPARE(fixture.panel->detailsWidget()->node(), fixture.u1);
        // The signal is emitted by hand with a null document, so the details have to be cleared
        // without a look at the document itself.
        emit fixture.navigator.documentRemoved(nullptr);
        QVERIFY(!fixture.panel->detailsWidget()->node());
    }

    // The filter button shows whether the project filters.
    void filterButtonShowsTheFilterState()
    {
        StructureFixture fixture;
        // Found by its object name, so renaming the button in the panel means changing this string
        // too.
        auto* button = fixture.panel->findChild<QToolButton*>(QStringLiteral("toolButtonFilter"));
        // QIcon has no comparison for equal pictures, so both icons are drawn at 32 by 32 and
        // compared as images.
        const auto shows = [button](const char* picture) {
            return button->icon().pixmap(32, 32).toImage()
                == QIcon(QLatin1String(picture)).pixmap(32, 32).toImage();
        };
        model::FilterModel* filters = fixture.geometry()->getFilterModel();
        // Nothing is called on the panel here: the change has to reach the button through the
        // filter model.
        filters->setFilters({model::Filter(QStringLiteral("o*"),
            model::PropertyTypeKey(QStringLiteral("Name"), model::DataTypeString))});
        // Makes sure that the project really holds a filter before the icon is judged.
        QVERIFY(!filters->getFilters().isEmpty());
        QVERIFY(shows(":/search/Resources/search/funnel_checked_32x32.png"));
        filters->setFilters({});
        QVERIFY(shows(":/search/Resources/search/funnel_32x32.png"));
    }

    // The selection-set popup opens with the keys of the tree's column table.
    void selectionSetPopupGetsTheColumnKeys()
    {
        StructureFixture fixture;
        const QList<model::PropertyTypeKey> keys
            = fixture.tree()->getTableColumnsModel()->getKeys();
        // With no keys the count check below would pass on an empty popup, and first() needs at
        // least one entry.
        QVERIFY(!keys.isEmpty());
        fixture.panel->findChild<QToolButton*>(QStringLiteral("toolButtonSelectionSets"))->click();
        velmarCoreGui::ProjectStructureCreateSelectionSetWidget* popup
            = fixture.panel->createSelectionSetWidget();
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->propertyList()->count(), keys.size());
        QCOMPARE(popup->checkedKeys().first().toString(), keys.first().toString());
        popup->hide();
    }

    // One tools popup serves every panel; its tool action stays with the panel that made it.
    void toolsPopupIsShared()
    {
        StructureFixture fixture;
        // Declared after the fixture and so destroyed before it, while the navigator and the
        // geometry that this panel uses still exist.
        ProjectStructureWidget second(fixture.geometry(), &fixture.navigator);
        QMetaObject::invokeMethod(fixture.panel.get(), "showToolsWidget");
        // Read only after a panel has opened the popup. The pointer is kept to be compared once
        // the second panel has opened it too.
        velmarCoreGui::ToolsProjectStructureWidget* tools = ProjectStructureWidget::toolsWidget();
        QVERIFY(tools && tools->isVisible());
        QCOMPARE(tools->parentWidget(), fixture.panel->treeView());
        // Hidden in between, so that the popup can be visible again only through the call on the
        // second panel.
        tools->hide();
        QMetaObject::invokeMethod(&second, "showToolsWidget");
        QCOMPARE(ProjectStructureWidget::toolsWidget(), tools);
        QVERIFY(tools->isVisible());

        // A picked tool sets the object type; without a 3D view the mode stays as it was.
        tools->findChild<QToolButton*>(QStringLiteral("toolButtonCreateBox"))->click();
        // The choice lands in the one shared options instance and not in a panel. QCOMPARE needs
        // both sides to have the same type, hence the cast of the enum value to int.
        QCOMPARE(velmarCore::CreateObjectOptions::instance().type,
            int(velmarCore::CreateObjectOptions::Box));
    }
};

VELMAR_TEST(TestProjectStructureWidget)
#include "tst_projectstructurewidget.moc"
