/*
 * Checks the two table models that attach restrictions and display styles to tasks. Both look up
 * the value for a task on the task itself and, where inheritance applies, on its ancestors, and
 * report through a bool pointer whether it came from above. Where nothing applies the restriction
 * lookup gives null, while the style lookup gives a shared default. The tests build a small task
 * chain on the stack, fill a model, then read or edit it through the item model interface.
 * Restrictions go straight into the model's list and need a reset afterwards, while styles are
 * added by a method of the model.
 */
#include <domainActivities/task.h>
#include <domainActivities/taskrestrictionsmodel.h>
#include <domainActivities/taskvisualisationmodel.h>

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QtTest>

using domainActivities::Task;
using domainActivities::TaskRestrictions;
using domainActivities::TaskRestrictionsModel;
using domainActivities::TaskVisualisation;
using domainActivities::TaskVisualisationModel;
using domainActivities::TaskVisualisationState;

namespace {

// Grandparent, parent and child, each the only child of the one above.
struct TaskChain
{
    // Links the tasks from the top down. The tasks are built without a parent, so the tree exists
    // only through these moves.
    TaskChain()
    {
        parent.moveTo(&grandparent);
        child.moveTo(&parent);
    }
    // The tasks are plain members and not heap objects, so the links are undone, lowest first,
    // before the members themselves are destroyed.
    ~TaskChain()
    {
        parent.removeChild(&child);
        grandparent.removeChild(&parent);
    }

    Task grandparent {nullptr, QStringLiteral("g"), QString()};
    Task parent {nullptr, QStringLiteral("p"), QString()};
    Task child {nullptr, QStringLiteral("c"), QString()};
};

} // namespace

// Covers assignment by ID, inheritance, the five columns, editing, sorting and clearing. Qt Test
// runs the private slots as separate tests.
class TestTaskRestrictionsModel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. One test registers a property type in shared state, which would
    // otherwise change how restrictions are inherited in the tests after it.
    void init() { testSupport::resetSingletons(); }

    void newRestrictionRestrictsNothing()
    {
        TaskRestrictions restriction(QStringLiteral("r1"));
        QCOMPARE(restriction.getID(), QStringLiteral("r1"));
        QVERIFY(restriction.getName().isEmpty());
        QCOMPARE(restriction.getStartDay(), 0);
        QVERIFY(restriction.getStartTime().isNull());
        // Minus one means that no fixed time is set. Zero could not serve for that, as it is a
        // possible duration.
        QCOMPARE(restriction.getFixedTime(), -1);
        QCOMPARE(restriction.getType(), 2);
    }

    void inheritanceFollowsTheRestrictionProperty()
    {
        TaskChain chain;
        TaskRestrictionsModel model;
        auto* restriction = new TaskRestrictions(QStringLiteral("r"));
        model.getRestrictions().append(restriction);
        model.setTaskRestriction(&chain.parent, QStringLiteral("r"));
        bool inherited = false;
        // The child has no assignment of its own, so the lookup climbs one level and sets the
        // flag. Asking for the parent finds its own entry and clears the flag again.
        QCOMPARE(model.getRestrictionForTask(&chain.child, &inherited), restriction);
        QVERIFY(inherited);
        QCOMPARE(model.getRestrictionForTask(&chain.parent, &inherited), restriction);
        QVERIFY(!inherited);
        QVERIFY(!model.getRestrictionForTask(&chain.grandparent, &inherited));

        // Until this type is registered the child inherits. Once it is registered with these
        // arguments, the same lookup stops at the child, returns null and writes false to the
        // flag.
        model::PropertyType::registerType(QStringLiteral("zrRestrictions"), model::DataTypeString,
            2, QString(), false, QString());
        QVERIFY(!model.getRestrictionForTask(&chain.child, &inherited));
        QVERIFY(!inherited);

        // An assignment holds an ID and not a pointer, so it can name a restriction that is not in
        // the list; the lookup then gives null. The flag pointer may be null as well.
        model.setTaskRestriction(&chain.child, QStringLiteral("unknown"));
        QVERIFY(!model.getRestrictionForTask(&chain.child, nullptr));
        // The result is the number of assignments removed, so a second call for the same task
        // gives 0.
        QCOMPARE(model.removeTaskRestriction(&chain.parent), 1);
        QCOMPARE(model.removeTaskRestriction(&chain.parent), 0);
    }

    void cellsShowTheFields()
    {
        TaskRestrictionsModel model;
        // The tester follows the model's signals and fails the test when they do not match its
        // rows. It is declared after the model and so is destroyed before it.
        QAbstractItemModelTester tester(&model);
        auto* restriction = new TaskRestrictions(QStringLiteral("r"));
        restriction->setName(QStringLiteral("Weekdays"));
        restriction->setStartDay(3);
        // Fixed time is held in minutes and shown in days: 2160 / 1440 = 1.5, printed with four
        // decimals.
        restriction->setFixedTime(2160);
        auto* empty = new TaskRestrictions(QStringLiteral("e"));
        // The list is changed directly, which sends no row signals. Views and the tester learn of
        // the new rows through resetModel.
        model.getRestrictions() << restriction << empty;
        model.resetModel();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(
            model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Fixed Time (Days)"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Weekdays"));
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("ID: r"));
        // Days count from Monday as 1, so 3 is Wednesday. A start day of 0 means none and leaves
        // the cell without data, as the second row shows.
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Wednesday"));
        QCOMPARE(model.index(0, 4).data().toString(), QStringLiteral("1.5000 [d]"));
        QVERIFY(!model.index(1, 2).data().isValid());
        QCOMPARE(model.index(1, 3).data().toString(), QString());
        QVERIFY(!model.index(1, 4).data().isValid());
        // A day outside the week has no name, so the cell shows the bare number instead.
        restriction->setStartDay(9);
        QCOMPARE(model.index(0, 2).data().toInt(), 9);
        QCOMPARE(model.findRestrictionByName(QStringLiteral("Weekdays")), restriction);
        QVERIFY(!model.findRestrictionByName(QStringLiteral("weekdays")));
    }

    void cellsAreEdited()
    {
        TaskRestrictionsModel model;
        auto* restriction = new TaskRestrictions(QStringLiteral("r"));
        restriction->setStartDay(3);
        model.getRestrictions() << restriction << new TaskRestrictions(QStringLiteral("a"));
        model.getRestrictions().last()->setName(QStringLiteral("alpha"));
        restriction->setName(QStringLiteral("Beta"));
        model.resetModel();
        // Input is in days, so 0.5 is stored as 0.5 * 1440 = 720 minutes.
        QVERIFY(model.setData(model.index(0, 4), QStringLiteral("0.5")));
        QCOMPARE(restriction->getFixedTime(), 720);
        // Text that is no number is refused and the old 720 stays.
        QVERIFY(!model.setData(model.index(0, 4), QStringLiteral("half")));
        QCOMPARE(restriction->getFixedTime(), 720);
        // Empty text also returns false, yet it does clear the value to -1. A false result here
        // therefore does not mean that the restriction is unchanged.
        QVERIFY(!model.setData(model.index(0, 4), QString()));
        QCOMPARE(restriction->getFixedTime(), -1);
        QVERIFY(!model.index(0, 4).data().isValid());
        // For the start day, empty text counts as a successful edit and sets 0.
        QVERIFY(model.setData(model.index(0, 2), QString()));
        QCOMPARE(restriction->getStartDay(), 0);
        QVERIFY(model.setData(model.index(0, 3), QTime(7, 30)));
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("07:30"));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
        // The user role carries the restriction's ID wrapped in an XML element, not its name.
        QCOMPARE(model.itemData(model.index(0, 0)).value(Qt::UserRole).toString(), QStringLiteral("<tres>r</tres>"));
        // Both start days are 0 by now, so the rows compare equal and have to keep their order.
        model.sort(2);
        QCOMPARE(model.getRestrictions().first(), restriction);
        // By name, alpha comes before Beta. A comparison by character code would put the capital B
        // first, so the sort must not depend on case in that way.
        model.sort(0);
        QCOMPARE(model.getRestrictions().first()->getName(), QStringLiteral("alpha"));
    }

    void clearLeavesNoRowsAndNoAssignments()
    {
        TaskChain chain;
        TaskRestrictionsModel model;
        QAbstractItemModelTester tester(&model);
        model.getRestrictions().append(new TaskRestrictions(QStringLiteral("r")));
        model.resetModel();
        model.setTaskRestriction(&chain.child, QStringLiteral("r"));
        // Clearing drops the list and the assignments together and tells the tester about it, with
        // no separate resetModel.
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(!model.findRestriction(QStringLiteral("r")));
        QVERIFY(!model.getRestrictionForTask(&chain.child, nullptr));
    }
};

// Covers the style states before, during and after a task, the shared default style, inheritance
// and the ten columns.
class TestTaskVisualisationModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void stateTypesAndTexts()
    {
        TaskVisualisationState state;
        QCOMPARE(state.colour, QColor(Qt::red));
        QCOMPARE(state.transparency, 0.0f);
        QCOMPARE(state.type, 0);
        // Going from type to text and back for 0 to 3 also proves that the four texts differ.
        for (int type = 0; type <= 3; ++type)
            QCOMPARE(
                TaskVisualisationState::typeFromText(TaskVisualisationState::typeText(type)), type);
        QCOMPARE(TaskVisualisationState::typeText(0), QStringLiteral("..."));
        // Matching is exact: the text shown for the type is Hide, so the lower-case form is
        // unknown and gives 0.
        QCOMPARE(TaskVisualisationState::typeFromText(QStringLiteral("hide")), 0);
    }

    void defaultStyleIsSharedAndNeverNull()
    {
        TaskChain chain;
        TaskVisualisationModel first;
        TaskVisualisationModel second;
        // Starts as true so that the check below proves the call writes false when it falls back
        // to the default.
        bool inherited = true;
        TaskVisualisation* style = first.getTaskVisualisation(&chain.child, true, &inherited);
        QVERIFY(!inherited);
        // Another model, a null task and a null flag still give the same pointer. A change to this
        // style would therefore show in both models.
        QCOMPARE(second.getTaskVisualisation(nullptr, false, nullptr), style);
        QCOMPARE(style->getName(), QStringLiteral("..."));
        QCOMPARE(style->before.type, int(TaskVisualisationState::TypeHide));
        QCOMPARE(style->active.type, int(TaskVisualisationState::TypeColor));
        QCOMPARE(style->active.colour, QColor(Qt::red));
        QCOMPARE(style->after.type, int(TaskVisualisationState::TypeModelColor));
    }

    void grandparentStyleIsInherited()
    {
        TaskChain chain;
        TaskVisualisationModel model;
        auto* style = new TaskVisualisation(QStringLiteral("s"));
        model.addVisualisation(style);
        model.setTaskVisualisation(&chain.grandparent, style);
        bool inherited = false;
        // The search climbs past the parent, which has no style, up to the grandparent.
        QCOMPARE(model.getTaskVisualisation(&chain.child, true, &inherited), style);
        QVERIFY(inherited);
        // With inheritance switched off the child gets the shared default, not null.
        QCOMPARE(model.getTaskVisualisation(&chain.child, false, &inherited),
            TaskVisualisationModel::defaultVisualisation());
        QVERIFY(!inherited);
        QCOMPARE(model.findVisualisation(QStringLiteral("s")), style);
        QVERIFY(!model.findVisualisation(QStringLiteral("S")));
        // ID and name now differ only in case, which shows that the two searches use separate
        // fields and that both respect case.
        style->setName(QStringLiteral("S"));
        QCOMPARE(model.findVisualisationByName(QStringLiteral("S")), style);
        QVERIFY(!model.findVisualisationByName(QStringLiteral("s")));
        QCOMPARE(model.removeTaskVisualisation(&chain.grandparent), 1);
        QCOMPARE(model.removeTaskVisualisation(&chain.grandparent), 0);
    }

    void cellsShowTheStates()
    {
        TaskVisualisationModel model;
        QAbstractItemModelTester tester(&model);
        // With no rows the index is invalid, and reading through it gives an invalid value.
        QVERIFY(!model.index(0, 0).data().isValid());
        auto* style = new TaskVisualisation(QStringLiteral("s"));
        style->setName(QStringLiteral("Walls"));
        style->before.type = TaskVisualisationState::TypeHide;
        style->active.type = TaskVisualisationState::TypeColor;
        // The alpha of 40 is there to be ignored: the cell background below is the opaque colour,
        // and transparency comes from its own field.
        style->active.colour = QColor(0, 128, 255, 40);
        style->active.transparency = 0.25f;
        // The new row is visible without a resetModel, unlike rows appended to the restriction
        // list.
        model.addVisualisation(style);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 10);
        QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("> Finish Color"));
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Walls"));
        QCOMPARE(model.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("ID: s"));
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Hide"));
        QCOMPARE(model.index(0, 8).data().toString(), QStringLiteral("..."));
        // A hidden state has no transparency to show, so its colour cell is empty and hatched.
        QVERIFY(!model.index(0, 3).data().isValid());
        QCOMPARE(
            model.index(0, 3).data(Qt::BackgroundRole).value<QBrush>().style(), Qt::BDiagPattern);
        QCOMPARE(model.index(0, 6).data().toFloat(), 0.25f);
        QCOMPARE(model.index(0, 6).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0, 128, 255));
        QCOMPARE(
            model.index(0, 4).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::black));
        // Among the cells checked here, the user role is true only for the colour cell of a state
        // that has its own colour. The hidden state's cell and the type cell in column 5 give
        // false.
        QVERIFY(model.index(0, 6).data(Qt::UserRole).toBool());
        QVERIFY(!model.index(0, 3).data(Qt::UserRole).toBool());
        QVERIFY(!model.index(0, 5).data(Qt::UserRole).toBool());
        // The finish state was left at type 0, so its colour cell has no background at all.
        QVERIFY(!model.index(0, 9).data(Qt::BackgroundRole).isValid());
    }

    void clearDeletesStylesAndAssignments()
    {
        TaskChain chain;
        TaskVisualisationModel model;
        QAbstractItemModelTester tester(&model);
        auto* style = new TaskVisualisation;
        model.addVisualisation(style);
        model.setTaskVisualisation(&chain.child, style);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.getAssignment().isEmpty());
        QVERIFY(model.getVisualisations().isEmpty());
    }
};

// The classes use Q_OBJECT in a source file, so the generated moc code is included here, after
// their definitions.
VELMAR_TEST(TestTaskRestrictionsModel)
VELMAR_TEST(TestTaskVisualisationModel)
#include "tst_tasktables.moc"
