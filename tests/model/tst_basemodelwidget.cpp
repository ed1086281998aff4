/*
 * Drives a minimal concrete panel over a small task project linked to an element project, and
 * checks which objects end up visible, selected, linked, current or exported. Each test builds a
 * fresh Schedule, which fills both projects, adds the links, resets the hierarchy and then creates
 * the panel on top. A test selects tree rows or sets flags in the projects, acts through an
 * action, a key event or a method, and reads the names back from the project concerned. The two
 * projects and the link set are the state that panel and test share, so within a test the order of
 * the steps matters.
 */
#include <modelGui/basemodelwidget.h>
#include <modelGui/basetreeview.h>
#include <modelGui/exportpreviewwidget.h>
#include <modelGui/exportreportdialog.h>
#include <modelGui/filterwidgets.h>

#include <model/filtermodel.h>
#include <model/objectlinks.h>
#include <model/project.h>
#include <model/tablecolumnsmodel.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <modelTestSupport/linkedprojects.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAction>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSpinBox>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtTest>

namespace {

using model::Element;
using model::IContainerObject;
using modelTestSupport::LinkedProjects;
using modelTestSupport::TestContainer;
using modelTestSupport::TestElement;

// The smallest domain panel: the tasks of a schedule linked to building elements; the linked
// objects are shown and selected in the element project as a schedule panel does.
class TaskPanel : public modelGui::BaseModelWidget
{
    Q_OBJECT

public:
    // The base receives the tasks as the panel's own project and the elements as the linked one,
    // so linkedProject() in the overrides below stands for the elements.
    explicit TaskPanel(LinkedProjects& projects)
        : BaseModelWidget(projects.tasks.hierarchy(), &projects.tasks, &projects.elements, nullptr)
    {
        auto* layout = new QVBoxLayout(this);
        auto* tree = new modelGui::BaseTreeView(this);
        setupTreeView(tree);
        // Key presses go to the tree, not to the panel around it. Without the filter they would
        // never reach eventFilter() below.
        tree->installEventFilter(this);
        layout->addWidget(tree);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A key that is handled ends here: the result true keeps the tree from acting on it as
        // well. Other events go on to the base.
        return handleTreeViewKeyPress(watched, event) || BaseModelWidget::eventFilter(watched, event);
    }

    QWidget* getTableConfigWidget() override { return nullptr; }
    void showLinkedObjectsOnly() override
    {
        // Everything has to be hidden first, because the second call turns on just the objects
        // linked to the rows. In the opposite order nothing would stay visible.
        linkedProject()->setVisibleAll(false);
        showhideLinkedObjects(true, false);
    }
    void showLinkedObjectsOnlyIncSub() override
    {
        // With G selected this hides e1, e2 and e3, then shows e1 and e2 again through t1 and t2.
        linkedProject()->setVisibleAll(false);
        showhideLinkedObjects(true, true);
    }
    void selectLinkedObjectsOnly() override
    {
        // The selection is cleared before the linked objects are added to it, or earlier selected
        // elements would remain beside them.
        linkedProject()->setSelectedAll(false);
        selectLinkedObjects(true, false);
    }
    void selectLinkedObjectsOnlyIncSub() override
    {
        // As above, but the links of the items inside a selected group count too.
        linkedProject()->setSelectedAll(false);
        selectLinkedObjects(true, true);
    }
    void showhideLinkedObjects(bool show, bool includeSub) override
    {
        // A set, so that an item reached twice, as a selected row and through its selected group,
        // is handled once.
        QSet<IContainerObject*> items;
        collectSelectedItems(items, includeSub);
        // Objects that are not linked to the collected items keep their state; the Only variants
        // rely on this after clearing everything.
        linkedProject()->setVisibleList(linkedObjectsOf(items), show);
    }
    void selectLinkedObjects(bool select, bool includeSub) override
    {
        QSet<IContainerObject*> items;
        collectSelectedItems(items, includeSub);
        linkedProject()->setSelectedList(linkedObjectsOf(items), select);
    }
    void collectLinkableObjects(
        const QSet<Element*>& objects, QList<model::IObject*>& linkable) override
    {
        // Passes the objects on without a filter: in this panel any element can be linked. Their
        // order follows the set and is not fixed.
        for (Element* object : objects)
            linkable << object;
    }
    void showTableConfigWidget() override { }
    void onShowHideDetails() override { }
    QMenu* createContextMenu() override
    {
        // Created without a parent, so whoever asks for the menu has to delete it.
        auto* menu = new QMenu;
        addLinkedObjectsMenu(menu);
        return menu;
    }
};

// Keeps progress messages in the order they arrive so that a test can read the last one. It has to
// be taken out of the global project before it is destroyed.
class Lines : public basic::IProgress
{
public:
    void setProgress(double) override { }
    void message(const QString& text) override { lines << text; }
    QStringList lines;
};

// The schedule "schedule": group G with t1 and t2, then t3; each task linked to one element.
struct Schedule
{
    // Builds the data before the panel, so that the panel starts on a complete hierarchy.
    Schedule()
    {
        group = projects.addTaskGroup(QStringLiteral("G"));
        t1 = projects.addTask(QStringLiteral("t1"), group);
        t2 = projects.addTask(QStringLiteral("t2"), group);
        t3 = projects.addTask(QStringLiteral("t3"));
        // The elements are later addressed by position: 0 is e1, 1 is e2, 2 is e3.
        for (const QString& name : {QStringLiteral("e1"), QStringLiteral("e2"), QStringLiteral("e3")})
            elements << projects.addElement(name, QString());
        const QDateTime now = QDateTime::currentDateTime();
        model::ObjectToObjectSet* links = projects.tasks.getLinkSet();
        // The group itself gets no link. That is how the tests tell the IncSub slots, which reach
        // e1 and e2 through G, from the plain ones, which find nothing there.
        links->addLink(t1, elements.at(0), QStringLiteral("u"), now);
        links->addLink(t2, elements.at(1), QStringLiteral("u"), now);
        links->addLink(t3, elements.at(2), QStringLiteral("u"), now);
        // The tasks were added to the project directly, so the hierarchy is reset before the panel
        // takes it over.
        projects.tasks.hierarchy()->resetModel();
        panel = std::make_unique<TaskPanel>(projects);
        panel->resize(400, 300);
        panel->show();
        // Rows in a collapsed group have no rectangle in the view, and tests ask for the position
        // of t1.
        panel->treeView()->expandAll();
    }

    // Replaces the row selection of the tree. This is not the selected status kept in the project,
    // which names() reads, and it leaves the current index alone.
    void selectRows(const QList<IContainerObject*>& items)
    {
        QItemSelectionModel* selection = panel->treeView()->selectionModel();
        // The loop adds to the selection, so rows of an earlier call would otherwise stay
        // selected.
        selection->clearSelection();
        for (IContainerObject* item : items)
            selection->select(projects.tasks.hierarchy()->createIndexForObject(0, item),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // The names of the elements of the project whose status is on.
    static QStringList names(model::IProject& project, bool selected)
    {
        // Containers are dropped from the result, so a group hidden alone changes nothing here:
        // hiding just G still gives t1, t2 and t3. The names are sorted because a set has no fixed
        // order.
        QSet<Element*> found;
        if (selected)
            project.getSelectedObjects(found);
        else
            project.getVisibleObjects(found);
        QStringList texts;
        for (Element* element : qAsConst(found))
            if (!dynamic_cast<model::IContainer*>(element))
                texts << element->getName();
        texts.sort();
        return texts;
    }
    // Gives the name of the tree's current item, or an empty text when there is none; an invalid
    // index has a null internal pointer. The cast holds as long as the tree shows the hierarchy
    // directly, whose indexes carry an IContainerObject pointer.
    QString current() const
    {
        const QModelIndex index = panel->treeView()->currentIndex();
        auto* item = static_cast<IContainerObject*>(index.internalPointer());
        return item && item->getObject() ? item->getObject()->getName() : QString();
    }

    // Declared before the panel, which keeps pointers into it; members are destroyed in reverse
    // order, so the panel goes first.
    LinkedProjects projects;
    TestContainer* group;
    TestElement* t1;
    TestElement* t2;
    TestElement* t3;
    QList<TestElement*> elements;
    std::unique_ptr<TaskPanel> panel;
};

} // namespace

// The domain panel base: its slot families on own and linked objects, link editing, stepping,
// the tree state and the exports of the selected rows.
class TestBaseModelWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row too, so no row sees singletons left over from the one before.
    void init() { testSupport::resetSingletons(); }
    // Leaves fresh singletons behind after the last test of this class.
    void cleanupTestCase() { testSupport::resetSingletons(); }

    void slotFamilies_data()
    {
        // A row names the action, the tree rows separated by spaces, the project to read (linked
        // means the elements), the status to read (selected or visible) and the names expected to
        // have it.
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<QStringList>("on");
        QTest::newRow("hide tasks IncSub") << "hideDomainObjectsIncSub" << "G" << false << false
                                          << QStringList {"t3"};
        // Without IncSub just the group's own flag goes off. The tasks inside keep theirs, so all
        // three are still listed.
        QTest::newRow("hide tasks") << "hideDomainObjects" << "G" << false << false
                                    << QStringList {"t1", "t2", "t3"};
        QTest::newRow("isolate tasks Only") << "showDomainObjectsOnly" << "t3" << false << false
                                            << QStringList {"t3"};
        QTest::newRow("select tasks Only IncSub")
            << "selectDomainObjectsOnlyIncSub" << "G" << false << true << QStringList {"t1", "t2"};
        QTest::newRow("show linked Only IncSub")
            << "showLinkedObjectsOnlyIncSub" << "G" << true << false << QStringList {"e1", "e2"};
        // G has no link of its own: all elements are hidden and none is shown again.
        QTest::newRow("show linked Only") << "showLinkedObjectsOnly" << "G" << true << false
                                          << QStringList();
        // The group contributes e1 and e2 through its tasks, and the second row contributes e3.
        QTest::newRow("select linked IncSub") << "selectLinkedObjectsIncSub" << "G t3" << true
                                              << true << QStringList {"e1", "e2", "e3"};
        QTest::newRow("hide linked") << "hideLinkedObjects" << "t3" << true << false
                                     << QStringList {"e1", "e2"};
    }

    void slotFamilies()
    {
        QFETCH(QString, slot);
        QFETCH(QString, rows);
        QFETCH(bool, linked);
        QFETCH(bool, selection);
        QFETCH(QStringList, on);
        Schedule s;
        QList<IContainerObject*> items;
        // A name other than G or t3 falls through to t1. The cast gives the branches a common
        // type, as a container and an element pointer have none by themselves.
        for (const QString& row : rows.split(QLatin1Char(' ')))
            items << (row == QLatin1String("G") ? static_cast<IContainerObject*>(s.group)
                    : row == QLatin1String("t3") ? s.t3 : s.t1);
        s.selectRows(items);
        // Through the panel's action, as menus and keys reach it.
        QAction* action = s.panel->action(slot.toLatin1().constData());
        // Stops here when no action goes by the slot's name, before the null pointer is used.
        QVERIFY(action);
        action->trigger();
        model::IProject& project = linked ? static_cast<model::IProject&>(s.projects.elements)
                                          : s.projects.tasks;
        QCOMPARE(Schedule::names(project, selection), on);
    }

    void keysReachTheSlotFamilies_data()
    {
        // The modifiers travel as a plain int and are turned back into Qt flags when the event is
        // made.
        QTest::addColumn<char>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QStringList>("visible");
        const int shift = int(Qt::ShiftModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        // The plain key includes the contained items: G takes t1 and t2 with it and t3 remains.
        QTest::newRow("- hides with contained items")
            << '-' << int(Qt::NoModifier) << "G" << false << QStringList {"t3"};
        // Shift narrows the key to the row itself, so the tasks inside the group stay visible.
        QTest::newRow("shift - hides the row only")
            << '-' << shift << "G" << false << QStringList {"t1", "t2", "t3"};
        QTest::newRow("# isolates with contained items")
            << '#' << int(Qt::NoModifier) << "G" << false << QStringList {"t1", "t2"};
        // Ctrl turns the same key to the linked project: e1 and e2 go, e3 stays.
        QTest::newRow("ctrl - hides linked with contained items")
            << '-' << int(Qt::ControlModifier) << "G" << true << QStringList {"e3"};
        // Isolating hides all elements first, and the group without its tasks has no linked
        // element to show.
        QTest::newRow("ctrl shift # isolates linked of the row")
            << '#' << ctrlShift << "G" << true << QStringList();
        // On a leaf every family shows what the key does: the shifted minus is "_" on most
        // keyboards, and "'" isolates.
        QTest::newRow("shift - hides the leaf")
            << '-' << shift << "t3" << false << QStringList {"t1", "t2"};
        // The same effect as the row before, reached through the character that shift produces.
        QTest::newRow("shift _ hides the leaf")
            << '_' << shift << "t3" << false << QStringList {"t1", "t2"};
        QTest::newRow("shift ' isolates the leaf")
            << '\'' << shift << "t3" << false << QStringList {"t3"};
        QTest::newRow("ctrl shift _ hides linked of the leaf")
            << '_' << ctrlShift << "t3" << true << QStringList {"e1", "e2"};
        // The leaf has a link of its own, so isolating leaves e3, unlike the group above.
        QTest::newRow("ctrl shift ' isolates linked of the leaf")
            << '\'' << ctrlShift << "t3" << true << QStringList {"e3"};
    }

    void keysReachTheSlotFamilies()
    {
        QFETCH(char, key);
        QFETCH(int, modifiers);
        QFETCH(QString, row);
        QFETCH(bool, linked);
        QFETCH(QStringList, visible);
        Schedule s;
        s.selectRows({row == QLatin1String("G") ? static_cast<IContainerObject*>(s.group) : s.t3});
        // Sent, not simulated, so that the modifiers do not stay with the application.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::KeyboardModifiers(modifiers), QString(QLatin1Char(key)));
        // The event carries the key code 0, so the handler has just the text and the modifiers to
        // go by. Sending is synchronous, and the result can be compared right after.
        QCoreApplication::sendEvent(s.panel->treeView(), &press);
        model::IProject& project = linked ? static_cast<model::IProject&>(s.projects.elements)
                                          : s.projects.tasks;
        QCOMPARE(Schedule::names(project, false), visible);
    }

    void linksFollowTheVisibleAndSelectedObjects()
    {
        Schedule s;
        // Leaves e1 as the sole visible element, so that adding and removing by visibility
        // concerns one known link.
        s.projects.elements.setVisibleAll(false);
        s.projects.elements.setVisibleList({s.elements.at(0)}, true);
        s.selectRows({s.t3});
        // Adds t3 to e1 beside the link to e3 that the schedule already has.
        s.panel->addVisible();
        model::ObjectToObjectSet* links = s.projects.tasks.getLinkSet();
        QVERIFY(links->hasLink(s.t3, s.elements.at(0)));
        s.panel->removeVisible();
        QVERIFY(!links->hasLink(s.t3, s.elements.at(0)));
        // The link to e3 survives because e3 is hidden at this point.
        QVERIFY(links->hasLink(s.t3, s.elements.at(2)));

        s.projects.elements.setSelectedList({s.elements.at(0)}, true);
        s.selectRows({s.t2});
        // From here on e1 is linked to both t1 and t2, which the step back from the elements
        // depends on.
        s.panel->addSelected();
        QVERIFY(links->hasLink(s.t2, s.elements.at(0)));

        // The tree follows the links back from the selected elements.
        s.projects.tasks.setSelectedAll(false);
        // Called by name through the meta-object, in the same thread and therefore at once.
        QMetaObject::invokeMethod(s.panel.get(), "onSelectTreeItemsOfSelectedObjects");
        // With e1 selected, t1 is found through its first link and t2 through the one just added.
        QCOMPARE(Schedule::names(s.projects.tasks, true), QStringList({"t1", "t2"}));

        // Removing with contained items clears t1 and t2 through their group, while t3 outside it
        // keeps its single link to e3.
        s.selectRows({s.group});
        s.panel->removeAllIncSub();
        QCOMPARE(links->countLinkedObjects(s.t1), 0);
        QCOMPARE(links->countLinkedObjects(s.t2), 0);
        QCOMPARE(links->countLinkedObjects(s.t3), 1);
    }

    // Following the links back scrolls the tree to the first item found and says how many
    // were found; showing the linked objects of the visible items says how many those are.
    void itemsFoundThroughLinksAreShownAndCounted()
    {
        Schedule s;
        Lines lines;
        s.projects.global.setProgress(&lines);
        // Forty more rows behind t3 make the tree much taller than the 160 pixels it gets below,
        // so scrolling to the end pushes t1 out of view.
        for (int i = 0; i < 40; ++i)
            s.projects.addTask(QStringLiteral("later %1").arg(i));
        s.projects.tasks.hierarchy()->resetModel();
        // Expanded again after the reset, so that t1 has a row whose position can be asked for.
        s.panel->treeView()->expandAll();
        s.panel->resize(400, 160);
        QTreeView* tree = s.panel->treeView();
        // True as soon as part of the item's row lies inside the viewport.
        const auto inView = [&s, tree](IContainerObject* item) {
            const QModelIndex index = s.projects.tasks.hierarchy()->createIndexForObject(0, item);
            return tree->viewport()->rect().intersects(tree->visualRect(index));
        };
        tree->scrollToBottom();
        // Makes sure that t1 really starts outside, or the checks after the slots would prove
        // nothing.
        QVERIFY(!inView(s.t1));

        // Two elements with one linked task each, e1 with t1 and e2 with t2, give the count of 2.
        s.projects.elements.setSelectedList({s.elements.at(0), s.elements.at(1)}, true);
        QMetaObject::invokeMethod(s.panel.get(), "onIsolateTreeItemsOfSelectedObjects");
        QVERIFY(inView(s.t1));
        QCOMPARE(lines.lines.last(), QStringLiteral("2 links/items found"));

        // Scrolled away once more, so that the second slot has to bring t1 back by itself.
        tree->scrollToBottom();
        QMetaObject::invokeMethod(s.panel.get(), "onSelectTreeItemsOfSelectedObjects");
        QVERIFY(inView(s.t1));
        QCOMPARE(lines.lines.last(), QStringLiteral("2 links/items found"));

        s.projects.elements.setSelectedAll(false);
        QMetaObject::invokeMethod(s.panel.get(), "onSelectTreeItemsOfSelectedObjects");
        // Finding nothing is reported as well, with a count of 0.
        QCOMPARE(lines.lines.last(), QStringLiteral("0 links/items found"));

        // The isolate step above left t1 and t2 as the visible tasks, so their elements e1 and e2
        // are shown and counted.
        QMetaObject::invokeMethod(s.panel.get(), "onShowLinkedObjectsOfVisibleObjects");
        QCOMPARE(Schedule::names(s.projects.elements, false), QStringList({"e1", "e2"}));
        QCOMPARE(lines.lines.last(), QStringLiteral("2 linked items found"));
        // The global project outlives the collector, which is declared after the schedule and
        // destroyed before it; it must not keep the pointer.
        s.projects.global.removeProgress(&lines);
    }

    void steppingThroughSelectedAndVisibleItems()
    {
        testSupport::ScopedPrompts prompts;
        Schedule s;
        // No task has the selected status yet, so the search ends in a message instead of moving
        // the current item.
        s.panel->scrollToFirstSelected();
        QCOMPARE(prompts.askedTexts(), QStringList({"Could not find selected elements."}));
        s.projects.tasks.setSelectedList({s.t1, s.t3}, true);
        s.panel->scrollToFirstSelected();
        QCOMPARE(s.current(), QStringLiteral("t1"));
        // t2 is not selected and is stepped over.
        s.panel->scrollToNextSelected();
        QCOMPARE(s.current(), QStringLiteral("t3"));
        // After the last selected item the search starts again at the first.
        s.panel->scrollToNextSelected();
        QCOMPARE(s.current(), QStringLiteral("t1"));
        // Stepping back does not wrap: at t1, the first one, the current item stays.
        s.panel->scrollToPreviousSelected();
        QCOMPARE(s.current(), QStringLiteral("t1"));
        s.panel->scrollToLastSelected();
        QCOMPARE(s.current(), QStringLiteral("t3"));

        // Within the selected rows first, then, when asked, the whole tree.
        s.projects.tasks.setVisibleList({s.t1, s.t2}, false);
        s.selectRows({s.group});
        // The answer is queued before the call, since the question is asked and answered inside
        // it.
        prompts.enqueue(int(QMessageBox::Yes));
        s.panel->scrollToFirstVisible(false);
        QCOMPARE(prompts.askedTitles().last(), QStringLiteral("Find First Visible"));
        // The group and the root both come before t3 and are still visible, so either counts as
        // the first visible item.
        QVERIFY(s.current() == QStringLiteral("G") || s.current() == QStringLiteral("schedule"));
        s.panel->scrollToLastVisible();
        QCOMPARE(s.current(), QStringLiteral("t3"));
    }

    void theTreeStateSurvivesAReset()
    {
        Schedule s;
        QTreeView* tree = s.panel->treeView();
        // The panel starts fully expanded. Collapsing and reopening chosen items gives a state
        // that a reset would have to restore on purpose.
        tree->collapseAll();
        // Looks the index up anew at every use, because an index taken before the reset is no
        // longer valid after it.
        const auto indexOf = [&s](IContainerObject* item) {
            return s.projects.tasks.hierarchy()->createIndexForObject(0, item);
        };
        tree->expand(indexOf(s.projects.taskModel->getRootContainer()));
        tree->expand(indexOf(s.group));
        tree->setCurrentIndex(indexOf(s.t2));
        // Nothing changes between start and finish, so what differs afterwards could come from the
        // reset alone.
        s.projects.tasks.hierarchy()->startReset();
        s.projects.tasks.hierarchy()->finishReset();
        QVERIFY(tree->isExpanded(indexOf(s.group)));
        QCOMPARE(s.current(), QStringLiteral("t2"));

        // Applied once: a second apply changes nothing.
        tree->collapse(indexOf(s.group));
        // The saved state was used up when the reset finished. If it were applied again, G would
        // open here.
        s.panel->applyState();
        QVERIFY(!tree->isExpanded(indexOf(s.group)));
    }

    void exportsOfTheSelectedRows()
    {
        Schedule s;
        s.selectRows({s.group});
        s.panel->exportCsv();
        modelGui::ExportPreviewWidget* preview = s.panel->exportPreview();
        QVERIFY(preview->isVisible());
        QString expected;
        QTextStream stream(&expected);
        // The expected text is produced by the hierarchy itself with the visible columns and the
        // same group. The test thus checks what the panel hands over, not the format of the
        // export.
        const QList<model::PropertyTypeKey> columns
            = s.projects.tasks.hierarchy()->getTableColumnsModel()->getVisibleModel()->getFixedKeys();
        s.projects.tasks.hierarchy()->exportCsv(
            model::ExportOptions(), stream, columns, {s.group}, nullptr, nullptr);
        // The stream buffers its output; before the flush the string may still lack the end.
        stream.flush();
        QCOMPARE(preview->content(), expected);
        QVERIFY(!preview->isHtml());

        s.panel->exportHtml();
        // The same preview widget is reused and switches from plain text to HTML.
        QVERIFY(preview->isHtml());
        QString html;
        QTextStream htmlStream(&html);
        s.projects.tasks.hierarchy()->exportHtml(
            model::ExportOptions(), htmlStream, columns, {s.group}, nullptr, nullptr);
        htmlStream.flush();
        QCOMPARE(preview->content(), html);
    }

    void aRemovedModelClearsTheFilterStrip()
    {
        Schedule s;
        // A second model, so that one can be removed while the schedule stays in the project.
        modelTestSupport::TestModel* extra = s.projects.tasks.createModel(QStringLiteral("extra"));
        s.projects.tasks.getFilterModel()->setFilters(
            {model::Filter(QStringLiteral("t*"), model::PropertyTypeKey(QStringLiteral("zrName"), model::DataTypeString))});
        // The filter appears in the strip first, so that the empty strip below is the effect of
        // the removal.
        QCOMPARE(s.panel->filterSettings()->stripTexts().size(), 1);
        s.projects.tasks.deleteModel(extra);
        QVERIFY(s.panel->filterSettings()->stripTexts().isEmpty());
    }

    void theReportDepthStartsAtTheDeepestSelectedContainer()
    {
        testSupport::ScopedPrompts prompts;
        Schedule s;
        s.selectRows({s.projects.taskModel->getRootContainer()});
        // Queued as the answer to the report dialog, which is thereby declined.
        prompts.enqueue(false);
        s.panel->exportReport();
        QCOMPARE(prompts.askedTitles(), QStringList({QStringLiteral("Generate Report")}));
        // G is the sole container below the selected root, and the depth ends at 1.
        QCOMPARE(s.panel->reportDialog()->depthSpinBox()->maximum(), 1);
        // Declining the dialog produces no report, so the preview stays hidden.
        QVERIFY(!s.panel->exportPreview()->isVisible());
    }
};

VELMAR_TEST(TestBaseModelWidget)
#include "tst_basemodelwidget.moc"
