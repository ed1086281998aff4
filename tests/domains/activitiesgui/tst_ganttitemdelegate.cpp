/*
 * Tests the Gantt chart delegate of the activities tree in two ways: by painting one cell into an
 * image and reading its pixels, and by sending mouse and wheel events to a shown view.
 * GanttFixture joins a project, its tree model, a view and the delegate, and the delegate's axis
 * (start date and pixels per second) decides where everything lands. A typical test adds tasks,
 * sets the axis, renders and samples a pixel whose x is seconds since the view start times the
 * scale. Interaction tests show the view first, then emit its entered signal for the chart column
 * before they send events. The data tables hold precomputed positions, so the cell size, scales
 * and dates in them depend on one another.
 */
#include "../domainActivities/schedulefixture.h"

#include <domainActivitiesGui/activitiestreeview.h>
#include <domainActivitiesGui/ganttitemdelegate.h>

#include <domainActivities/calendar.h>
#include <domainActivities/objecthierarchy.h>

#include <model/tablecolumnsmodel.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QtTest>

#include <ctime>

using domainActivities::Task;
using domainActivitiesGui::GanttItemDelegate;
using domainActivitiesGui::GanttTimeAxis;

namespace {

// The fixture uses this key twice: to show the column, and by its name to find the column's number
// in the tree.
const model::PropertyTypeKey GanttKey(QStringLiteral("zrGantt"), model::DataTypeString);
// Shared by the rendered image and the real column width, so zoom results can be worked out as
// CellWidth divided by seconds. Changing it moves the bounds of many sample points below.
constexpr int CellWidth = 400;
constexpr int CellHeight = 20;

// Also the colour the image is filled with before painting, so expecting White means that nothing
// visible was painted at that pixel.
const QColor White(255, 255, 255);
const QColor Planned(66, 142, 204);

// Builds a local time, so the instant it stands for depends on the time zone in force at the call.
// clockChangesKeepTheGrid has to rebuild its dates for that reason.
QDateTime on(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// A schedule tree in an offscreen task view whose zrGantt column is painted by the delegate.
struct GanttFixture
{
    // The column has to be shown before the loop looks for it, because the loop sees just the
    // columns the tree has at that moment. The delegate is set for that one column, and the column
    // gets the same width as the image in render().
    GanttFixture()
    {
        tree = f.project.getObjectHierarchy();
        model::TableColumnsModel* table = tree->getTableColumnsModel();
        table->rebuildColumns();
        table->showColumn(GanttKey);
        view.setModel(tree);
        for (int column = 0; column < tree->columnCount(); ++column) {
            if (tree->getPropertyColumnKey(column).getName() == GanttKey.getName())
                ganttColumn = column;
        }
        delegate = new GanttItemDelegate(&f.project, &view);
        view.setItemDelegateForColumn(ganttColumn, delegate);
        view.setColumnWidth(ganttColumn, CellWidth);
    }

    // Adds a task below the given parent, or at the top level without one, and gives it both
    // dates. The tree is reset after each addition, so tests ask indexOf() for an index afterwards
    // instead of keeping one from before.
    Task* task(const QString& name, const QDateTime& start, const QDateTime& finish,
        Task* parent = nullptr)
    {
        Task* task = f.add(parent, name, 60);
        task->setStart(start);
        task->setFinish(finish);
        tree->resetModel();
        return task;
    }

    // Walks from the task up to the project's root, which has no row of its own, then descends
    // again from the top. For a child of the first task the chain is task, child, giving index(0,
    // 0) and then index(0, 0) below it. The descent uses column 0, and the requested column is
    // applied at the end through sibling(). For the root or a null task the chain is empty and the
    // result is an invalid index.
    QModelIndex indexOf(Task* task, int column) const
    {
        QList<Task*> chain;
        for (Task* at = task; at && at != f.project.getActivitiesRoot(); at = at->getParentTask())
            chain.prepend(at);
        QModelIndex index;
        for (Task* step : chain)
            index = tree->index(step->getParentTask()->getChildTasks().indexOf(step), 0, index);
        return index.sibling(index.row(), column);
    }

    // Calls the delegate's paint() directly, so the view need not be shown. The cell's rectangle
    // starts at (0, 0), which makes image coordinates equal to cell coordinates: x 0 is the axis's
    // view start. Painting also brings the delegate's scaleLevel() up to date, so some tests
    // render for that effect alone.
    QImage render(Task* task) const
    {
        QImage image(CellWidth, CellHeight, QImage::Format_ARGB32);
        image.fill(White);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, CellWidth, CellHeight);
        option.font = view.font();
        delegate->paint(&painter, option, indexOf(task, ganttColumn));
        return image;
    }

    // Shows the view with the task rows, tracking the mouse as the schedule panel has it.
    void showView()
    {
        // Without tracking, a widget gets move events just while a button is held, and hovering
        // over the chart would go unnoticed.
        view.setMouseTracking(true);
        view.resize(900, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The rows need a laid-out, expanded tree before cellCentre() and visualRect() can give
        // usable positions for child tasks.
        view.expandAll();
    }

    // The point is in viewport coordinates and includes any scrolling, so it can be passed
    // straight to sendMouse() with the viewport as target.
    QPoint cellCentre(Task* task) const
    {
        return view.visualRect(indexOf(task, ganttColumn)).center();
    }

    // Declared before the view, so it is destroyed after it: the project given to the delegate and
    // shown by the view outlives both uses.
    ScheduleProjectFixture f;
    model::IObjectHierarchy* tree = nullptr;
    domainActivitiesGui::ActivitiesTreeView view;
    GanttItemDelegate* delegate = nullptr;
    // Stays -1 when no column carries the key's name.
    int ganttColumn = -1;
};

// Compares each channel on its own and ignores alpha. The tests use a tolerance of 3, so 245
// accepts 242 to 248. That is narrow enough to tell the Saturday grey (245) from the Sunday grey
// (235) and from white (255).
bool closeTo(const QColor& actual, const QColor& expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QString describe(const QColor& color)
{
    return QStringLiteral("(%1, %2, %3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Delivers the event synchronously, through any event filters on the target, without moving the
// real pointer. The button argument is the one that changed, while buttons is the state after the
// event: a press lists the button in both, a release passes NoButton for the state, and a move
// passes NoButton for the change.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& position, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    QMouseEvent event(
        type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Fills in the angle delta and leaves the pixel delta empty, as a plain mouse wheel does; 120 is
// one notch. Returns what sendEvent() reports, namely whether the event was handled.
bool sendWheel(QWidget* target, const QPoint& position, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(position), QPointF(target->mapToGlobal(position)), QPoint(),
        QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    return QApplication::sendEvent(target, &event);
}

// Makes the process's local time that of a zone for a scope.
class TimeZoneScope
{
public:
    // Changes the environment of the whole process, so it affects every local QDateTime made while
    // the object lives. tzset() makes the C library read the variable again.
    explicit TimeZoneScope(const QByteArray& zone)
        : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // A copy would restore the old zone a second time, and possibly too early, when it goes out of
    // scope.
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;
    ~TimeZoneScope()
    {
        // qgetenv() gives a null array for an unset variable and an empty one for a variable set
        // to nothing. Testing isNull() keeps the two apart, so a variable that was unset is
        // removed again instead of being left empty.
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

// Bits that cellPixels() tests one by one, so a row can combine them: Summary | Hidden is 3. The
// data column is an int, hence the int() casts in rows that use them, since QTest requires the
// streamed type to match the column's.
enum RowFlag {
    Summary = 1,
    Hidden = 2,
    UserSaturday = 4,
    NoDuration = 8,
};

} // namespace

// QTest::addColumn and QFETCH need the type in Qt's meta-type system. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Qt::MouseButton)

class TestGanttItemDelegate : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    // Runs after every data row. Objects released with deleteLater() are destroyed first, while
    // the singletons are still as the test left them, so that none of them lingers into the next
    // row.
    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        testSupport::resetSingletons();
    }

    // The first two rows enclose the border between levels 4 and 3: 0.0001 itself belongs to level
    // 3, and 0.00009 already to level 4. A larger scale gives a lower level, meaning finer detail.
    void scaleLevels_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("level");
        QTest::newRow("below 0.0001 months") << 0.00009 << 4;
        QTest::newRow("initial 0.0001 weeks") << 0.0001 << 3;
        QTest::newRow("0.0005 days") << 0.0005 << 2;
        QTest::newRow("0.005 hours") << 0.005 << 1;
    }

    void scaleLevels()
    {
        QFETCH(double, scale);
        QFETCH(int, level);
        GanttFixture g;
        QCOMPARE(g.delegate->axis().scale(), GanttTimeAxis::DefaultScale);
        // The level is 0 until something has been painted. setScale() is therefore followed by a
        // render before the level is compared.
        QCOMPARE(g.delegate->scaleLevel(), 0);
        Task* task = g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        g.delegate->axis().setScale(scale);
        g.render(task);
        QCOMPARE(g.delegate->scaleLevel(), level);
    }

    // Pixels of one rendered cell, 400 x 20. The view starts on Monday 2026-02-02; at 0.0001
    // pixels per second a day is 8.64 pixels, so day k starts at x = int(k * 8.64).
    void cellPixels_data()
    {
        QTest::addColumn<QDateTime>("viewStart");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QPoint>("sample");
        QTest::addColumn<QColor>("expected");

        const QDateTime monday = on(2026, 2, 2);
        const QDateTime barStart = on(2026, 2, 23); // x 181
        const QDateTime barFinish = on(2026, 2, 27); // x 216
        const QDateTime noon = on(2026, 2, 23, 12); // x 185
        QTest::newRow("planned bar")
            << monday << 0.0001 << barStart << barFinish << 0 << QPoint(200, 10) << Planned;
        // x 30 lies in day 3, which runs from 25.92 to 34.56 and is a Thursday.
        QTest::newRow("weekday left clear at level 3")
            << monday << 0.0001 << barStart << barFinish << 0 << QPoint(30, 10) << White;
        // Saturday 2026-02-07 is day 5 and covers x 43 to 50, and Sunday follows up to x 59. The
        // samples at 47 and 55 therefore lie well inside the two days, clear of their edges.
        QTest::newRow("saturday") << monday << 0.0001 << barStart << barFinish << 0
                                  << QPoint(47, 10) << QColor(245, 245, 250);
        QTest::newRow("sunday filled with its saturday")
            << monday << 0.0001 << barStart << barFinish << 0 << QPoint(55, 10)
            << QColor(235, 235, 240);
        QTest::newRow("user-defined saturday")
            << monday << 0.0001 << barStart << barFinish << int(UserSaturday) << QPoint(47, 10)
            << QColor(144, 238, 144);
        // Sunday's fill comes with that of an ordinary Saturday. When the calendar defines the
        // Saturday itself, the Sunday stays unpainted.
        QTest::newRow("sunday after a user-defined saturday")
            << monday << 0.0001 << barStart << barFinish << int(UserSaturday) << QPoint(55, 10)
            << White;
        QTest::newRow("month line on march 1")
            << monday << 0.0001 << barStart << barFinish << 0 << QPoint(233, 0) << Planned;
        // At 0.001 a day is 86.4 pixels, so x 130 falls on Tuesday. The bar, 21 days on, starts
        // near x 1814 and cannot cover the sample.
        QTest::newRow("weekday fill at level 2") << monday << 0.001 << barStart << barFinish << 0
                                                 << QPoint(130, 10) << QColor(210, 230, 225);
        // Noon on the 23rd is 21.5 days, x 185, and the sample lies 4 pixels to its right. A
        // diamond reaches that far, whereas a bar of 60 seconds is 0.006 pixels long and leaves
        // the spot white. The three rows thus pin the change from diamond to bar at exactly one
        // minute.
        QTest::newRow("milestone is a diamond")
            << monday << 0.0001 << noon << noon << 0 << QPoint(189, 9) << Planned;
        QTest::newRow("59 seconds is a diamond")
            << monday << 0.0001 << noon << noon.addSecs(59) << 0 << QPoint(189, 9) << Planned;
        QTest::newRow("60 seconds is a bar")
            << monday << 0.0001 << noon << noon.addSecs(60) << 0 << QPoint(189, 9) << White;
        // March 9 is day 35, x 302, so x 260 is inside the summary between its ends. The y of 5
        // and 15 in the two rows probe the upper and lower halves of the 20-pixel cell.
        QTest::newRow("summary shape top") << monday << 0.0001 << barStart << on(2026, 3, 9)
                                           << int(Summary) << QPoint(260, 5) << QColor(80, 80, 80);
        QTest::newRow("summary shape leaves the middle bottom open")
            << monday << 0.0001 << barStart << on(2026, 3, 9) << int(Summary) << QPoint(260, 15)
            << White;
        QTest::newRow("hidden bar in grey")
            << monday << 0.0001 << barStart << barFinish << int(Hidden) << QPoint(200, 10)
            << QColor(220, 220, 220);
        QTest::newRow("hidden task without background")
            << monday << 0.0001 << barStart << barFinish << int(Hidden) << QPoint(47, 10) << White;
        QTest::newRow("hidden summary")
            << monday << 0.0001 << barStart << on(2026, 3, 9) << int(Summary | Hidden)
            << QPoint(260, 5) << QColor(230, 230, 230);
        // The sample is inside the span of the dates, x 181 to 216, but away from its start. White
        // there shows that no bar was drawn, although start and finish differ.
        QTest::newRow("hidden task without duration is a diamond at level 3")
            << monday << 0.0001 << barStart << barFinish << int(Hidden | NoDuration)
            << QPoint(200, 10) << White;
        // At 0.0005 a day is 43.2 pixels, and with the view starting one day before the bar it
        // runs from x 43 to 216, so x 100 is inside.
        QTest::newRow("hidden task without duration is a bar at level 2")
            << on(2026, 2, 22) << 0.0005 << barStart << barFinish << int(Hidden | NoDuration)
            << QPoint(100, 10) << QColor(220, 220, 220);
        // At 36 pixels per hour the working time from 08:00 (x 288) lies over the bar.
        QTest::newRow("bar before working time")
            << monday << 0.01 << monday << monday.addDays(1) << 0 << QPoint(100, 10) << Planned;
        // x 300 is 08:20, just past the start of working time. The bar lasts 24 hours, or 864
        // pixels, and so fills the whole cell, which leaves the order of painting to decide the
        // colour.
        QTest::newRow("working time over the bar") << monday << 0.01 << monday << monday.addDays(1)
                                                   << 0 << QPoint(300, 10) << QColor(48, 134, 168);
        // x 72 is 02:00, two hours of 36 pixels each.
        QTest::newRow("hour line over the bar") << monday << 0.01 << monday << monday.addDays(1)
                                                << 0 << QPoint(72, 10) << QColor(220, 220, 220);
        // At 0.000004 pixels per second from 2037-06-01 the months start at 12:00 of their
        // first day: January 2038 at x 74, February at 84, April at 105, July at 136.
        const QDateTime june = on(2037, 6, 1);
        // January 2040 begins at x 326, far to the right of the month lines sampled here, so the
        // bar cannot hide them.
        const QDateTime late = on(2040, 1, 1);
        QTest::newRow("january line") << june << 0.000004 << late << late.addDays(10) << 0
                                      << QPoint(72, 10) << QColor(160, 190, 60);
        QTest::newRow("month line")
            << june << 0.000004 << late << late.addDays(10) << 0 << QPoint(84, 0) << Planned;
        // Sampled at the top row of pixels, like the month line before it. That line reaches the
        // edge, while April's stops short of it.
        QTest::newRow("april line leaves the edges free")
            << june << 0.000004 << late << late.addDays(10) << 0 << QPoint(105, 0) << White;
        QTest::newRow("july line") << june << 0.000004 << late << late.addDays(10) << 0
                                   << QPoint(136, 10) << QColor(160, 190, 60);
        // 2040 lies beyond the seconds a 32-bit int holds; at 0.000004 pixels per second the
        // bar from 2040-01-01 runs from x 326 to x 378.
        QTest::newRow("bar after 2038") << on(2037, 6, 1) << 0.000004 << on(2040, 1, 1)
                                        << on(2040, 6, 1) << 0 << QPoint(342, 10) << Planned;
        QTest::newRow("left of a bar after 2038")
            << on(2037, 6, 1) << 0.000004 << on(2040, 1, 1) << on(2040, 6, 1) << 0
            << QPoint(300, 10) << White;
    }

    void cellPixels()
    {
        QFETCH(QDateTime, viewStart);
        QFETCH(double, scale);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(int, flags);
        QFETCH(QPoint, sample);
        QFETCH(QColor, expected);

        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), start, finish);
        // The child gives the task the role of a summary. It shares the task's dates, so the span
        // in the data row holds for both.
        if (flags & Summary)
            g.task(QStringLiteral("child"), start, finish, task);
        if (flags & Hidden)
            g.f.project.setVisible(task, false);
        if (flags & NoDuration)
            task->setDuration(0);
        if (flags & UserSaturday) {
            auto* calendar = new domainActivities::Calendar;
            g.f.project.getCalendarModel().addCalendar(calendar);
            g.f.project.getCalendarModel().setTaskCalendar(task, calendar);
            auto* day = new domainActivities::CalendarDay;
            // 2026-02-07 is the Saturday at x 43 to 50 that the calendar rows sample. The new day
            // carries nothing but its date, and it is drawn in light green.
            day->setDate(QDate(2026, 2, 7));
            calendar->addCalendarDay(day);
        }
        g.delegate->axis().setViewStart(viewStart);
        g.delegate->axis().setScale(scale);

        const QColor actual = g.render(task).pixelColor(sample);
        QVERIFY2(closeTo(actual, expected, 3),
            qPrintable(QStringLiteral("%1 at (%2, %3), expected %4")
                           .arg(describe(actual))
                           .arg(sample.x())
                           .arg(sample.y())
                           .arg(describe(expected))));
    }

    // Days and hours keep their place on the axis when the clocks change: the hour skipped in
    // spring and a midnight that does not exist are drawn where the day has them, not at x 0.
    // At 36 pixels per hour the hour lines stand 36 pixels apart.
    void clockChangesKeepTheGrid_data()
    {
        QTest::addColumn<QByteArray>("timeZone");
        QTest::addColumn<QDateTime>("viewStart");
        QTest::addColumn<QPoint>("sample");
        QTest::addColumn<QColor>("expected");
        const QColor hourLine(220, 220, 220);
        // Half past the hour is chosen as the view start so that no line belongs at x 0. The next
        // full hour is then at x 18, the one after at 54 and the third at 90. In Berlin x 54 is
        // where 02:00 would be; in Santiago, from 22:30, it is midnight.
        const QColor dayLine(160, 190, 60);
        // Summer time starts on 2026-03-29 at 02:00 in Berlin and on 2026-09-06 at 00:00 in
        // Santiago; the dates are made in the zone of the row.
        QTest::newRow("skipped hour leaves the left edge clear")
            << QByteArray("Europe/Berlin") << on(2026, 3, 29, 0, 30) << QPoint(0, 10) << White;
        QTest::newRow("skipped hour keeps its line")
            << QByteArray("Europe/Berlin") << on(2026, 3, 29, 0, 30) << QPoint(54, 10) << hourLine;
        QTest::newRow("hour after the skipped one")
            << QByteArray("Europe/Berlin") << on(2026, 3, 29, 0, 30) << QPoint(90, 10) << hourLine;
        QTest::newRow("missing midnight leaves the left edge clear")
            << QByteArray("America/Santiago") << on(2026, 9, 5, 22, 30) << QPoint(0, 10) << White;
        QTest::newRow("missing midnight keeps its day line")
            << QByteArray("America/Santiago") << on(2026, 9, 5, 22, 30) << QPoint(54, 10)
            << dayLine;
    }

    void clockChangesKeepTheGrid()
    {
        QFETCH(QByteArray, timeZone);
        QFETCH(QDateTime, viewStart);
        QFETCH(QPoint, sample);
        QFETCH(QColor, expected);
        // Declared before the fixture and the dates, so the zone is in force when they are made
        // and is restored after the fixture has been destroyed.
        const TimeZoneScope zone(timeZone);
        // The row's dates were made in the zone of the test; make them again in the row's.
        const QDateTime start(viewStart.date(), viewStart.time());
        GanttFixture g;
        // The bar begins three days after the view start, about 2592 pixels away at this scale,
        // which keeps the sampled pixels free of it.
        Task* task = g.task(QStringLiteral("T"), start.addDays(3), start.addDays(4));
        g.delegate->axis().setViewStart(start);
        g.delegate->axis().setScale(0.01);

        const QColor actual = g.render(task).pixelColor(sample);
        QVERIFY2(closeTo(actual, expected, 3),
            qPrintable(QStringLiteral("%1 at (%2, %3), expected %4")
                           .arg(describe(actual))
                           .arg(sample.x())
                           .arg(sample.y())
                           .arg(describe(expected))));
    }

    void nowLineCrossesVisibleAndHiddenRows_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("visible") << false;
        QTest::newRow("hidden") << true;
    }

    void nowLineCrossesVisibleAndHiddenRows()
    {
        QFETCH(bool, hidden);
        GanttFixture g;
        const QDateTime now = QDateTime::currentDateTime();
        // The task ended more than a year before the view start, so the bar itself stays out of
        // the cell.
        Task* task = g.task(QStringLiteral("T"), now.addDays(-400), now.addDays(-399));
        g.f.project.setVisible(task, !hidden);
        // At the initial scale 2,000,000 seconds are 200 pixels.
        g.delegate->axis().setViewStart(now.addSecs(-2000000));
        const QImage image = g.render(task);
        // One pixel is 10,000 seconds here, so the moment that passes between taking the time and
        // painting does not move the line. The samples at y 10 and y 0 show that it reaches the
        // top edge, and the one at x 210 rules out a red fill.
        QCOMPARE(image.pixelColor(200, 10), QColor(Qt::red));
        QCOMPARE(image.pixelColor(200, 0), QColor(Qt::red));
        QCOMPARE(image.pixelColor(210, 10).red() == 255 && image.pixelColor(210, 10).green() == 0,
            false);
    }

    void nameRightOfTheBars()
    {
        GanttFixture g;
        g.delegate->axis().setViewStart(on(2026, 2, 2));
        Task* task = g.task(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
            on(2026, 2, 9), on(2026, 2, 10, 12)); // x 60 to 73
        const QImage named = g.render(task);
        // Counts dark, nearly neutral pixels, which are those of the text. The blue of bars and
        // month lines fails the red-to-blue check (66 against 204), and the weekend greys and the
        // red line for the current time are too bright in red.
        auto inked = [](const QImage& image, int from, int to) {
            int count = 0;
            for (int x = from; x < to; ++x) {
                for (int y = 0; y < CellHeight; ++y) {
                    const QColor c = image.pixelColor(x, y);
                    count += c.red() < 200 && qAbs(c.red() - c.blue()) < 10 ? 1 : 0;
                }
            }
            return count;
        };
        // The bar ends at x 73 and the text begins no earlier than x 78, so the gap has to be free
        // of ink. The long name makes sure there is something to find behind it.
        QCOMPARE(inked(named, 74, 78), 0);
        QVERIFY(inked(named, 78, CellWidth) > 0);

        // Bars that end left of the column leave the row without a name.
        g.delegate->axis().setViewStart(on(2026, 3, 2));
        QCOMPARE(inked(g.render(task), 0, CellWidth), 0);
    }

    void rowsWithoutTaskKeepTheBasePaint()
    {
        GanttFixture g;
        g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        QImage image(CellWidth, CellHeight, QImage::Format_ARGB32);
        image.fill(White);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, CellWidth, CellHeight);
        const QDateTime now = QDateTime::currentDateTime();
        // Puts the current time at x 200, where a task row would show the red line. White at that
        // pixel, and a level still at 0, show that the chart was not painted for the foreign
        // index.
        g.delegate->axis().setViewStart(now.addSecs(-2000000));
        // The schedule's root task is a task; an index of another model is not.
        QStandardItemModel other(1, 1);
        g.delegate->paint(&painter, option, other.index(0, 0));
        painter.end();
        QCOMPARE(image.pixelColor(200, 10), White);
        QCOMPARE(g.delegate->scaleLevel(), 0);
    }

    void zoomToStartFinish_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("finish");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QDateTime>("viewStart");
        const QDateTime start = on(2026, 2, 2);
        // Ten days are 864,000 seconds, so 400 pixels give about 0.000463 pixels per second. Rows
        // that expect 0.0001 are those where the scale is left at its default.
        QTest::newRow("ten days fill the column")
            << start << start.addDays(10) << CellWidth / 864000.0 << start;
        QTest::newRow("equal dates keep the scale") << start << start << 0.0001 << start;
        QTest::newRow("finish before start keeps the scale")
            << start << start.addDays(-3) << 0.0001 << start;
        // One second across 400 pixels would be 400 pixels per second, above the maximum. At the
        // other end, 7100 years would come out below the minimum.
        QTest::newRow("one second is clamped")
            << start << start.addSecs(1) << GanttTimeAxis::MaximumScale << start;
        QTest::newRow("seven thousand years are clamped")
            << on(1900, 1, 1) << on(9000, 1, 1) << GanttTimeAxis::MinimumScale << on(1900, 1, 1);
        QTest::newRow("invalid dates change nothing")
            << QDateTime() << QDateTime() << 0.0001 << on(2030, 1, 1);
    }

    void zoomToStartFinish()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, finish);
        QFETCH(double, scale);
        QFETCH(QDateTime, viewStart);
        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), start, start.addDays(1));
        // A start date that differs from the other rows' expectations, so a zoom that did nothing
        // would be noticed. The row with invalid dates expects precisely this value.
        g.delegate->axis().setViewStart(on(2030, 1, 1));
        // Invoked by name, which succeeds just when the method is known to the meta-object system
        // with these argument types.
        QVERIFY(QMetaObject::invokeMethod(
            g.delegate, "zoomToStartFinish", Q_ARG(QDateTime, start), Q_ARG(QDateTime, finish)));
        QCOMPARE(g.delegate->axis().scale(), scale);
        QCOMPARE(g.delegate->axis().viewStart(), viewStart);
        g.render(task);
    }

    void zoomToTasksAndScrollToDates()
    {
        GanttFixture g;
        Task* a = g.task(QStringLiteral("A"), on(2026, 2, 2), on(2026, 2, 5));
        Task* b = g.task(QStringLiteral("B"), on(2026, 2, 4), on(2026, 2, 12));
        // The range runs from the earliest start to the latest finish, February 2 to 12, although
        // neither task spans it alone.
        g.delegate->zoomToTasks({a, b});
        QCOMPARE(g.delegate->axis().viewStart(), on(2026, 2, 2));
        QCOMPARE(g.delegate->axis().scale(), CellWidth / 864000.0);

        g.f.project.setVisible(b, false);
        QVERIFY(QMetaObject::invokeMethod(g.delegate, "zoomToVisible"));
        QCOMPARE(g.delegate->axis().viewStart(), on(2026, 2, 2));

        g.delegate->axis().setScale(0.0001);
        g.delegate->scrollToDate(on(2026, 2, 10));
        // The date lands in the middle of the column: 200 pixels at 0.0001 pixels per second are
        // 2,000,000 seconds before it.
        QCOMPARE(g.delegate->axis().viewStart(), on(2026, 2, 10).addSecs(-2000000));

        // Without a column that shows the chart the date lands at the left edge.
        g.view.setItemDelegateForColumn(g.ganttColumn, nullptr);
        g.delegate->scrollToDate(on(2026, 5, 1));
        QCOMPARE(g.delegate->axis().viewStart(), on(2026, 5, 1));
    }

    void dragMovesTheAxis_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void dragMovesTheAxis()
    {
        QFETCH(Qt::MouseButton, button);
        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        g.showView();
        // Switched on beforehand so that both changes can be seen: off while the chart is dragged,
        // and back on after the release.
        g.view.setDragEnabled(true);
        const QDateTime before = g.delegate->axis().viewStart();
        QWidget* viewport = g.view.viewport();
        const QPoint press = g.cellCentre(task);
        // Stands in for the pointer moving onto the cell. It is what makes the delegate take
        // ganttColumn() from the index and handle the viewport's mouse events.
        emit g.view.entered(g.indexOf(task, g.ganttColumn));
        QCOMPARE(g.delegate->ganttColumn(), g.ganttColumn);

        sendMouse(viewport, QEvent::MouseButtonPress, press, button, button);
        QVERIFY(g.delegate->isDragging());
        QVERIFY(!g.view.dragEnabled());
        QCOMPARE(g.view.cursor().shape(), Qt::ClosedHandCursor);

        // Moving left pulls later dates into view, so the view start grows by the distance divided
        // by the scale.
        sendMouse(viewport, QEvent::MouseMove, press - QPoint(100, 0), Qt::NoButton, button);
        // 100 pixels at 0.0001 pixels per second.
        QCOMPARE(g.delegate->axis().viewStart(), before.addSecs(1000000));
        QVERIFY(g.delegate->leftRangeLabel() && g.delegate->leftRangeLabel()->isVisible());
        QVERIFY(g.delegate->rightRangeLabel() && g.delegate->centreRangeLabel());
        QVERIFY(!g.delegate->cursorLabel());

        sendMouse(
            viewport, QEvent::MouseButtonRelease, press - QPoint(100, 0), button, Qt::NoButton);
        QVERIFY(!g.delegate->isDragging());
        QVERIFY(g.view.dragEnabled());
        QVERIFY(!g.delegate->leftRangeLabel());
        QCOMPARE(g.view.cursor().shape(), Qt::OpenHandCursor);
        QVERIFY(g.delegate->cursorLabel());
    }

    void pressOutsideTheRowsStartsNoDrag()
    {
        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        g.showView();
        g.view.setDragEnabled(true);
        emit g.view.entered(g.indexOf(task, g.ganttColumn));
        // Same x as the chart column, but below the last row, where the view has no index. The
        // column alone must not be enough to start a drag.
        const QPoint below(g.cellCentre(task).x(), g.view.viewport()->height() - 5);
        QVERIFY(!g.view.indexAt(below).isValid());
        sendMouse(
            g.view.viewport(), QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!g.delegate->isDragging());
        QVERIFY(g.view.dragEnabled());
        // A release without a drag has to leave the view's drag setting as it was.
        sendMouse(
            g.view.viewport(), QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
        QVERIFY(g.view.dragEnabled());
        QVERIFY(!g.delegate->cursorLabel());
    }

    void wheelZoomsAroundTheMouse_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<double>("factor");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("ctrl up zooms in")
            << 120 << Qt::KeyboardModifiers(Qt::ControlModifier) << 1.2 << true;
        // Zooming out divides by the same factor that zooming in multiplies by, so one notch each
        // way returns to the first scale. A delta of 0 counts as zooming out.
        QTest::newRow("ctrl down zooms out")
            << -120 << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 / 1.2 << true;
        QTest::newRow("ctrl without delta zooms out")
            << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << 1 / 1.2 << true;
        QTest::newRow("without ctrl the view scrolls")
            << 120 << Qt::KeyboardModifiers(Qt::NoModifier) << 1.0 << false;
    }

    void wheelZoomsAroundTheMouse()
    {
        QFETCH(int, delta);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(double, factor);
        QFETCH(bool, consumed);
        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        g.showView();
        // The tree scrolled sideways: the cells move with it.
        g.view.setColumnWidth(0, 700);
        QCoreApplication::processEvents();
        g.view.horizontalScrollBar()->setValue(150);
        // Confirms that the scroll took effect by pixels. Otherwise the test would pass without
        // covering a shifted cell.
        QCOMPARE(g.view.header()->offset(), 150);
        emit g.view.entered(g.indexOf(task, g.ganttColumn));
        const QRect cell = g.view.visualRect(g.indexOf(task, g.ganttColumn));
        // The axis counts from the left edge of the cell, not of the viewport, so 120 is added to
        // the cell's left for the event and passed alone to dateAt().
        const QPoint mouse(cell.left() + 120, cell.center().y());
        const QDateTime under = g.delegate->axis().dateAt(120);

        const bool handled = sendWheel(g.view.viewport(), mouse, delta, modifiers);
        if (consumed)
            QVERIFY(handled);
        QCOMPARE(g.delegate->axis().scale(), GanttTimeAxis::DefaultScale * factor);
        // The date under the pointer has to stay put. At the default scale one pixel is 10,000
        // seconds, so ten seconds allow for rounding only.
        QVERIFY(qAbs(g.delegate->axis().dateAt(120).secsTo(under)) <= 10);
        QCOMPARE(bool(g.delegate->leftRangeLabel()), consumed);
        // The range labels shown by zooming disappear by themselves after a while; the macro keeps
        // processing events until they do, for three seconds at most.
        if (consumed)
            QTRY_VERIFY_WITH_TIMEOUT(!g.delegate->leftRangeLabel(), 3000);
    }

    void cursorLabelShowsTheDateUnderTheMouse()
    {
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        g.showView();
        g.delegate->axis().setViewStart(on(2026, 2, 2));
        // Paints at once instead of waiting for the event loop, so that the scale level is 3
        // before the first mouse move.
        g.view.viewport()->repaint();
        QCOMPARE(g.delegate->scaleLevel(), 3);
        emit g.view.entered(g.indexOf(task, g.ganttColumn));
        const QRect cell = g.view.visualRect(g.indexOf(task, g.ganttColumn));
        // 90 pixels are 10.4 days: Thursday 2026-02-12, week 7.
        sendMouse(g.view.viewport(), QEvent::MouseMove, QPoint(cell.left() + 90, cell.center().y()),
            Qt::NoButton, Qt::NoButton);
        QVERIFY(g.delegate->cursorLabel() && g.delegate->cursorLabel()->isVisible());
        const QString text = g.delegate->cursorLabel()->text();
        QVERIFY2(text.startsWith(QStringLiteral("KW 7 / "))
                && text.endsWith(QStringLiteral("12.02.2026")),
            qPrintable(text));
        QCOMPARE(g.view.cursor().shape(), Qt::OpenHandCursor);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(g.view.viewport(), &leave);
        QVERIFY(!g.delegate->cursorLabel());

        // Entering another column takes the chart's mouse handling off the viewport.
        emit g.view.entered(g.indexOf(task, 0));
        QCOMPARE(g.delegate->ganttColumn(), -1);
        sendMouse(g.view.viewport(), QEvent::MouseMove, QPoint(cell.left() + 90, cell.center().y()),
            Qt::NoButton, Qt::NoButton);
        QVERIFY(!g.delegate->cursorLabel());
    }

    void rangeLabelsReferToTheVisiblePartOfTheColumn()
    {
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        GanttFixture g;
        Task* task = g.task(QStringLiteral("T"), on(2026, 2, 2), on(2026, 2, 3));
        // Wider than the 900-pixel window, so part of the column is cut off and the labels cannot
        // simply use the column's width.
        g.view.setColumnWidth(g.ganttColumn, 3000);
        g.showView();
        g.delegate->axis().setViewStart(on(2026, 2, 2));
        emit g.view.entered(g.indexOf(task, g.ganttColumn));
        QVERIFY(QMetaObject::invokeMethod(g.delegate, "showLabels"));
        const int x0 = g.view.header()->sectionViewportPosition(g.ganttColumn);
        // What is left of the viewport from the column's left edge on. The right label has to show
        // the date at this distance and the centre label the date at half of it.
        const int visible = g.view.viewport()->width() - x0;
        QCOMPARE(g.delegate->leftRangeLabel()->text(), QStringLiteral("02.02.2026"));
        QCOMPARE(g.delegate->rightRangeLabel()->text(),
            QLocale().toString(g.delegate->axis().dateAt(visible).date(), QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(g.delegate->centreRangeLabel()->text(),
            QLocale().toString(
                g.delegate->axis().dateAt(visible / 2).date(), QStringLiteral("dd.MM.yyyy")));
        const QPoint origin = g.view.viewport()->mapToGlobal(QPoint(0, 0));
        // The labels are placed in global coordinates, so the viewport's origin is added. The
        // right label's right edge has to meet the end of the visible part.
        QCOMPARE(g.delegate->rightRangeLabel()->pos().x() + g.delegate->rightRangeLabel()->width(),
            origin.x() + x0 + visible);
        QVERIFY(QMetaObject::invokeMethod(g.delegate, "hideLabels"));
        QVERIFY(!g.delegate->rightRangeLabel());
    }
};

VELMAR_TEST(TestGanttItemDelegate)

#include "tst_ganttitemdelegate.moc"
