/*
 * Checks the schedule as a tree model: what its cells show, what they accept as input and how they
 * are styled. TreeFixture builds a small schedule, shows the wanted property columns and turns a
 * task into a model index, and the tests then call data, setData, itemData and flags on that
 * index. Columns 0 and 1 hold the number and the name, so the property columns passed to the
 * fixture start at 2, in the given order. The last test uses a plain project without that fixture.
 */
#include "schedulefixture.h"

#include <domainActivities/objecthierarchy.h>

#include <basic/platform.h>
#include <domainGeometry3D/surface.h>
#include <model/objectlinks.h>
#include <model/tablecolumnsmodel.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QFont>
#include <QtTest>

using domainActivities::Task;

namespace {

// A schedule with a summary S over the leaves A and B, and the given property columns shown.
struct TreeFixture
{
    // A gets 450 minutes although its dates span a full 480-minute day. The work column can then
    // be tested with a fractional value, 7.5 hours.
    explicit TreeFixture(const QList<model::PropertyTypeKey>& columns)
    {
        summary = f.add(nullptr, QStringLiteral("S"), 0);
        a = f.add(summary, QStringLiteral("A"), 450);
        b = f.add(summary, QStringLiteral("B"), 480);
        for (Task* task : {summary, a, b}) {
            task->setStart(at(3, 2, 8));
            task->setFinish(at(3, 2, 17));
        }
        tree = f.project.getObjectHierarchy();
        model::TableColumnsModel* table = tree->getTableColumnsModel();
        // The columns are rebuilt before the requested ones are shown, so the tests can address
        // those by position.
        table->rebuildColumns();
        for (const model::PropertyTypeKey& key : columns)
            table->showColumn(key);
    }

    // Collects the ancestors up to, but not including, the activities root, then descends from the
    // top, taking each row from the task's place among its siblings. For B the chain is S, B,
    // giving row 0 and then row 1 below it. Parents are column 0 indexes, and the wanted column is
    // applied only at the end. For the root itself the chain is empty and the result is an invalid
    // index.
    QModelIndex indexOf(Task* task, int column) const
    {
        QModelIndex parent;
        QList<Task*> chain;
        for (Task* at = task; at && at != f.project.getActivitiesRoot(); at = at->getParentTask())
            chain.prepend(at);
        QModelIndex index;
        for (Task* step : chain) {
            index = tree->index(step->getParentTask()->getChildTasks().indexOf(step), 0, parent);
            parent = index;
        }
        return index.sibling(index.row(), column);
    }

    // The tasks and the tree below are obtained from this fixture and are not deleted here, so
    // they are to be used only while it exists.
    ScheduleProjectFixture f;
    Task* summary;
    Task* a;
    Task* b;
    model::IObjectHierarchy* tree;
};

const model::PropertyTypeKey StartKey(QStringLiteral("Start"), model::DataTypeDateTime);
const model::PropertyTypeKey WorkKey(QStringLiteral("Work"), model::DataTypeInt);
const model::PropertyTypeKey GanttKey(QStringLiteral("zrGantt"), model::DataTypeString);

} // namespace

class TestScheduleTree : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void numbersNamesAndLinkedObjects()
    {
        TreeFixture t({});
        QVERIFY(qobject_cast<domainActivities::ObjectHierarchy*>(t.tree));
        domainGeometry3D::Surface walls[3] {{nullptr, QStringLiteral("w1"), QString()},
            {nullptr, QStringLiteral("w2"), QString()}, {nullptr, QStringLiteral("w3"), QString()}};
        // Three linked objects make the count shown behind the name of B. Only the display text
        // carries it; the edit role returns the bare name, so an edit does not start with the
        // count in it.
        for (domainGeometry3D::Surface& wall : walls)
            t.f.project.getLinkSet()->addLink(t.b, &wall, basic::currentUserName(), QDateTime::currentDateTime());
        QCOMPARE(t.tree->data(t.indexOf(t.b, 0)).toString(), QStringLiteral("1.1.2"));
        QCOMPARE(t.tree->data(t.indexOf(t.b, 1)).toString(), QStringLiteral("B ( \u00bb 3)"));
        QCOMPARE(t.tree->data(t.indexOf(t.b, 1), Qt::EditRole).toString(), QStringLiteral("B"));
        // Writing to the number column sets the task's own WBS code, yet the cell goes on showing
        // the number derived from the position in the tree.
        QVERIFY(t.tree->setData(t.indexOf(t.b, 0), QStringLiteral("A-7")));
        QCOMPARE(t.b->getWbs(), QStringLiteral("A-7"));
        QCOMPARE(t.tree->data(t.indexOf(t.b, 0)).toString(), QStringLiteral("1.1.2"));
        QCOMPARE(t.tree->data(t.indexOf(t.b, 0), Qt::ToolTipRole).toString(), QStringLiteral("automatically planned"));
        t.b->setStateColor(Qt::red);
        // The number column keeps its fixed grey, and the state colour appears only behind the
        // name.
        QCOMPARE(t.tree->data(t.indexOf(t.b, 0), Qt::BackgroundRole).value<QColor>(), QColor(QStringLiteral("#f3f3f3")));
        QCOMPARE(t.tree->data(t.indexOf(t.b, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(t.tree->itemData(t.indexOf(t.b, 1)).value(Qt::UserRole).toString(), QStringLiteral("<task>%1</task>").arg(t.b->getID()));
        // The root's index is the invalid one, and the model answers it with the root's id, tagged
        // differently from an ordinary task.
        QCOMPARE(t.tree->itemData(t.indexOf(t.f.root(), 1)).value(Qt::UserRole).toString(),
            QStringLiteral("<actRoot>%1</actRoot>").arg(t.f.root()->getID()));
        // The walls are local and are destroyed before the fixture, which was declared earlier.
        // Their links have to go first, or the link set would outlive the objects it refers to.
        t.f.project.getLinkSet()->removeObjects({&walls[0], &walls[1], &walls[2]}, QString(), QDateTime());
    }

    void workIsShownAndEnteredInHours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("minutes");
        QTest::newRow("hours") << "7.5" << true << 450;
        // 7.51 * 60 = 450.6, which must round up to 451 and not be cut to 450.
        QTest::newRow("rounded to the minute") << "7.51" << true << 451;
        // Hours whose minutes a floating multiply puts just below the whole minute.
        QTest::newRow("4.1 h") << "4.1" << true << 246;
        QTest::newRow("8.2 h") << "8.2" << true << 492;
        QTest::newRow("0.1 h") << "0.1" << true << 6;
        QTest::newRow("no number") << "abc" << false << 450;
    }
    void workIsShownAndEnteredInHours()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, minutes);
        TreeFixture t({WorkKey});
        const QModelIndex work = t.indexOf(t.a, 2);
        QCOMPARE(t.tree->data(work).toString(), QStringLiteral("7.5 h"));
        QCOMPARE(t.tree->data(work, Qt::EditRole).toString(), QStringLiteral("7.5"));
        // Set to zero first, so that entering "7.5" has to write 450 to pass and a refused text
        // can be seen to leave 0 behind.
        t.a->setDuration(0);
        // Only an accepted entry gets as far as the work write that logs this message. Announcing
        // it for the refused row would fail that row.
        if (accepted)
            QTest::ignoreMessage(QtInfoMsg, "Property 'Quantity' is missing");
        QCOMPARE(t.tree->setData(work, text), accepted);
        QCOMPARE(t.a->getDuration(), accepted ? minutes : 0);
    }

    void summaryDatesAreBoldAndColoured()
    {
        // The locale fixes the date format expected below, day.month.year. It is set before the
        // tree is built and stays in place for the whole test.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        TreeFixture t({StartKey, GanttKey});
        const QModelIndex summaryStart = t.indexOf(t.summary, 2);
        QCOMPARE(t.tree->data(summaryStart).toString(), QStringLiteral("02.03.2026"));
        QCOMPARE(t.tree->data(summaryStart, Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("#428ecc")));
        QVERIFY(t.tree->data(summaryStart, Qt::FontRole).value<QFont>().bold());
        // The blue marks summary dates only, so the same column on a leaf must have another
        // colour.
        QVERIFY(t.tree->data(t.indexOf(t.a, 2), Qt::ForegroundRole).value<QColor>() != QColor(QStringLiteral("#428ecc")));
        // The option takes effect on the next read of the same index, without rebuilding the
        // columns.
        t.f.project.options().setStartFinishWithTime(true);
        QCOMPARE(t.tree->data(summaryStart).toString(), QStringLiteral("02.03.2026 08:00"));
        const QModelIndex gantt = t.indexOf(t.a, 3);
        // The chart cell can be neither selected nor edited, but it still hands out the task's id
        // in its user role, under a tag of its own.
        QCOMPARE(t.tree->flags(gantt), Qt::NoItemFlags);
        QCOMPARE(t.tree->itemData(gantt).value(Qt::UserRole).toString(),
            QStringLiteral("<gantt>%1</gantt>").arg(t.a->getID()));
    }

    void columnValuesStopAtTheLimit()
    {
        ScheduleProjectFixture f;
        // Fifty different names in column 1 against a limit of 10: the list must stop at 10 values
        // and report through the flag that more exist.
        for (int i = 0; i < 50; ++i)
            f.add(nullptr, QStringLiteral("T%1").arg(i), 0);
        QStringList values;
        bool more = false;
        bool hidden = false;
        f.project.getObjectHierarchy()->getColumnValues(1, values, 10, more, hidden, false, nullptr);
        QCOMPARE(values.size(), 10);
        QVERIFY(more);
        QVERIFY(!hidden);
    }
};

VELMAR_TEST(TestScheduleTree)

#include "tst_scheduletree.moc"
