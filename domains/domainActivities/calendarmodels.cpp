/*
 * Presents working calendars to Qt views as tables: a list of calendars with their task
 * assignments, and three editors over a single calendar for its week pattern, one date and its
 * user-defined days. The list model owns the calendars, and a task without an assignment falls
 * back to the default one. The editor models keep a plain pointer and read and write that calendar
 * directly, holding no copy of its hours. In both hour grids a row stands for one hour: reading
 * tests the half-hour point of the row, while editing adds or removes the whole hour.
 */
#include "calendarmodels.h"

#include "calendar.h"
#include "objectlookup.h"
#include "task.h"

#include <basic/errorcode.h>

#include <QColor>
#include <QSet>

#include <algorithm>

namespace domainActivities {

namespace {

const QColor DefaultCalendarColour(220, 250, 200);
const QColor WorkingColour(160, 190, 60);
// Marks idle hours, not working ones: Monday to Friday in the week grid, and in the day grid any
// date, weekends included, that has no user-defined day.
const QColor WorkdayColour(240, 240, 240);
const QColor WeekendColour(240, 240, 255);
// This pair replaces the normal colours in the day grid when the date has a user-defined day, so
// an override shows even where its hours equal the week pattern.
const QColor UserWorkingColour(34, 128, 142);
const QColor UserIdleColour(230, 240, 240);

// The hour of a row as a span without comment: r:00 to (r + 1):00, the last ending at 00:00.
TimeSpan hourSpan(int row)
{
    // The modulo keeps the last row valid: row 23 gives (23 + 1) % 24 = 0, whereas QTime(24, 0)
    // would be an invalid time.
    return TimeSpan(QTime(row, 0), QTime((row + 1) % 24, 0));
}

// A row counts as working by this one point, away from the borders it shares with its neighbours.
// A span from 08:00 to 08:20 leaves row 8 idle, while one from 08:15 to 09:00 marks it as working.
QTime halfHour(int row)
{
    return QTime(row, 30);
}

// Compares lower-cased texts. Descending swaps the operands rather than negating the result,
// which would make equal items compare unequal both ways and break the sort.
template <typename Item, typename Key>
auto textOrder(Key key, Qt::SortOrder order)
{
    // Key and order are captured by value because the returned comparator outlives this call.
    return [key, order](const Item* a, const Item* b) {
        return order == Qt::AscendingOrder ? key(a).toLower() < key(b).toLower()
                                           : key(b).toLower() < key(a).toLower();
    };
}

} // namespace

// --- CalendarModel -----------------------------------------------------------------------------

CalendarModel::CalendarModel(QObject* parent)
    : basic::TableModel(parent)
{
    // The default calendar is held twice, as this pointer and as an ordinary row, so the
    // destructor reaches it through the list alone.
    m_defaultCalendar = new Calendar;
    m_defaultCalendar->setName(QStringLiteral("... ") + tr("(Default Calendar)"));
    m_calendars.append(m_defaultCalendar);
    resetModel();
}

CalendarModel::~CalendarModel()
{
    // The set drops repeated pointers, so no calendar is deleted twice. The assignment hash only
    // refers to calendars and needs no deletion of its own.
    const QSet<Calendar*> calendars(m_calendars.cbegin(), m_calendars.cend());
    qDeleteAll(calendars);
}

const QStringList& CalendarModel::headerLabels() const
{
    // Built on the first call, so the texts keep the translation that was installed at that
    // moment.
    static const QStringList labels {tr("Name"), tr("Comment")};
    return labels;
}

QVariant CalendarModel::data(const QModelIndex& index, int role) const
{
    // QList::value() answers null for a row outside the list, so a stale index yields an empty
    // variant instead of an out-of-range access.
    const Calendar* calendar = index.isValid() ? m_calendars.value(index.row()) : nullptr;
    if (!calendar)
        return QVariant();
    if (role == Qt::BackgroundRole)
        return calendar == m_defaultCalendar ? QVariant(DefaultCalendarColour) : QVariant();
    if (role == Qt::ToolTipRole)
        return index.column() == 0 ? QVariant(tr("ID: %1").arg(calendar->getID())) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (index.column() == 0)
        return calendar->getName();
    if (index.column() == 1)
        return calendar->getComment();
    return QVariant();
}

bool CalendarModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Calendar* calendar = index.isValid() ? m_calendars.value(index.row()) : nullptr;
    if (!calendar || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Unchanged text falls through to the final branch and returns false, so dataChanged is
    // emitted only for a real edit.
    if (index.column() == 0 && text != calendar->getName())
        calendar->setName(text);
    else if (index.column() == 1 && text != calendar->getComment())
        calendar->setComment(text);
    else
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags CalendarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || !m_calendars.value(index.row()))
        return Qt::NoItemFlags;
    return basic::TableModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QMap<int, QVariant> CalendarModel::itemData(const QModelIndex& index) const
{
    // Adds the calendar's ID in a <cal> element under Qt::UserRole, next to the roles the base
    // collects. An invalid index has row -1, finds no calendar and gets no such entry.
    QMap<int, QVariant> roles = basic::TableModel::itemData(index);
    if (const Calendar* calendar = m_calendars.value(index.row()))
        roles.insert(Qt::UserRole, QStringLiteral("<cal>%1</cal>").arg(calendar->getID()));
    return roles;
}

// Reorders the calendar list itself. The sort is stable in both directions, so sorting by comment
// and then by name leaves calendars of the same name in comment order.
void CalendarModel::sort(int column, Qt::SortOrder order)
{
    if (column != 0 && column != 1)
        return;
    emit layoutAboutToBeChanged();
    if (column == 0)
        std::stable_sort(m_calendars.begin(), m_calendars.end(),
            textOrder<Calendar>([](const Calendar* c) { return c->getName(); }, order));
    else
        std::stable_sort(m_calendars.begin(), m_calendars.end(),
            textOrder<Calendar>([](const Calendar* c) { return c->getComment(); }, order));
    emit layoutChanged();
}

void CalendarModel::swapItems(int i, int j)
{
    // Both positions must be existing rows; swapItemsAt() requires indexes within the list.
    m_calendars.swapItemsAt(i, j);
}

// The result is null only while there is no default calendar, which is the state after
// removeCalendar() has taken the default out.
Calendar* CalendarModel::getCalendarForTask(Task* task, bool searchParents, bool* inherited) const
{
    Calendar* calendar = assignedOrInherited(m_assignment, task, searchParents, inherited);
    return calendar ? calendar : m_defaultCalendar;
}

// An unknown ID reports -1 with a message and leaves the task's present assignment as it was;
// success reports 1 with an empty text.
void CalendarModel::setTaskCalendar(basic::ErrorCode& err, Task* task, const QString& id)
{
    err.reset();
    Calendar* calendar = findCalendar(id);
    if (!calendar) {
        err = basic::ErrorCode(-1, tr("Could not find Calendar [%1].").arg(id));
        return;
    }
    setTaskCalendar(task, calendar);
    err = basic::ErrorCode(1, QString());
}

void CalendarModel::setTaskCalendar(Task* task, Calendar* calendar)
{
    // Inserting replaces an earlier entry, so a task has at most one calendar of its own. The hash
    // stores plain pointers, which is why removeCalendar() has to purge them.
    m_assignment.insert(task, calendar);
}

// Returns the number of entries removed: 1, or 0 if the task had no calendar of its own.
int CalendarModel::removeTaskCalendar(Task* task)
{
    return m_assignment.remove(task);
}

void CalendarModel::removeTaskCalendars(const QList<Task*>& tasks)
{
    for (Task* task : tasks)
        m_assignment.remove(task);
    // One reset after the loop serves the whole batch.
    resetModel();
}

void CalendarModel::addCalendar(Calendar* calendar)
{
    // A second row for the same pointer would show one calendar twice, so a repeated call changes
    // nothing.
    if (!calendar || m_calendars.contains(calendar))
        return;
    m_calendars.append(calendar);
    resetModel();
}

Calendar* CalendarModel::findCalendarByName(const QString& name) const
{
    // The last argument selects what is compared: true for the name here, false for the ID in
    // findCalendar().
    return findFirstObject(m_calendars, name, true);
}

Calendar* CalendarModel::findCalendar(const QString& id) const
{
    return findFirstObject(m_calendars, id, false);
}

void CalendarModel::removeCalendar(basic::ErrorCode& err, Calendar* calendar)
{
    err.reset();
    m_calendars.removeAll(calendar);
    // erase() returns the iterator after the removed entry, so the loop advances by itself only
    // when it keeps an entry.
    for (auto it = m_assignment.begin(); it != m_assignment.end();) {
        if (it.value() == calendar)
            it = m_assignment.erase(it);
        else
            ++it;
    }
    // The caller may delete the calendar next, so the default pointer must not go on referring to
    // it.
    if (m_defaultCalendar == calendar)
        m_defaultCalendar = nullptr;
    err = basic::ErrorCode(1, QString());
}

void CalendarModel::setDefaultCalendar(Calendar* calendar)
{
    // Passing the present default must stop here, since the steps below would delete the very
    // calendar they then install.
    if (!calendar || calendar == m_defaultCalendar)
        return;
    beginUpdate();
    if (Calendar* old = m_defaultCalendar) {
        basic::ErrorCode err;
        // Unlinking comes before the deletion, so neither the rows nor the assignment keep a
        // dangling pointer. Tasks assigned to the old default lose their entry and from then on
        // resolve through getCalendarForTask().
        removeCalendar(err, old);
        delete old;
    }
    // The new default may already be a row; taking it out first moves it to the end instead of
    // listing it twice.
    m_calendars.removeAll(calendar);
    m_defaultCalendar = calendar;
    m_calendars.append(calendar);
    endUpdate();
}

void CalendarModel::clear()
{
    beginUpdate();
    // The default leaves the list first so that the deletion below spares it.
    m_calendars.removeAll(m_defaultCalendar);
    const QSet<Calendar*> others(m_calendars.cbegin(), m_calendars.cend());
    qDeleteAll(others);
    m_calendars.clear();
    m_assignment.clear();
    // The default is missing if removeCalendar() took it out earlier; a fresh one restores the
    // rule that the cleared model has exactly one row.
    if (!m_defaultCalendar) {
        m_defaultCalendar = new Calendar;
        m_defaultCalendar->setName(QStringLiteral("... ") + tr("(Default Calendar)"));
    }
    m_defaultCalendar->reset();
    m_calendars.append(m_defaultCalendar);
    endUpdate();
}

// --- CalendarBaseModel -------------------------------------------------------------------------

CalendarBaseModel::CalendarBaseModel(Calendar* calendar)
    : basic::TableModel(nullptr)
    , m_calendar(calendar)
{
}

QVariant CalendarBaseModel::hourHeader(int row)
{
    // Row 8 reads " 08:00 - 09:00 " and row 23 reads " 23:00 - 00:00 ", the modulo avoiding an
    // invalid hour 24.
    return QStringLiteral(" %1 - %2 ")
        .arg(QTime(row, 0).toString(QStringLiteral("hh:mm")),
            QTime((row + 1) % 24, 0).toString(QStringLiteral("hh:mm")));
}

// --- CalendarWeekModel -------------------------------------------------------------------------

CalendarWeekModel::CalendarWeekModel(Calendar* calendar)
    : CalendarBaseModel(calendar)
{
    resetModel();
}

const QStringList& CalendarWeekModel::headerLabels() const
{
    static const QStringList labels {tr("Monday"), tr("Tuesday"), tr("Wednesday"),
        tr("Thursday"), tr("Friday"), tr("Saturday"), tr("Sunday")};
    return labels;
}

QVariant CalendarWeekModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < 24)
        return hourHeader(section);
    return CalendarBaseModel::headerData(section, orientation, role);
}

QVariant CalendarWeekModel::data(const QModelIndex& index, int role) const
{
    const CalendarDay* day = index.isValid() ? m_calendar->getWeekDay(index.column()) : nullptr;
    if (!day || index.row() < 0 || index.row() >= 24)
        return QVariant();
    const bool working = day->isWorkingTime(halfHour(index.row()));
    // A working cell answers an empty string and an idle one an invalid variant, so the two differ
    // for a caller although neither shows text.
    if (role == Qt::DisplayRole)
        return working ? QVariant(QString()) : QVariant();
    if (role == Qt::BackgroundRole) {
        if (working)
            return WorkingColour;
        // Columns count from Monday as 0, so 0 to 4 are the workdays, and 5 and 6 the weekend.
        return index.column() < 5 ? WorkdayColour : WeekendColour;
    }
    return QVariant();
}

Qt::ItemFlags CalendarWeekModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void CalendarWeekModel::setWorking(QModelIndexList indexes)
{
    for (const QModelIndex& index : qAsConst(indexes)) {
        if (CalendarDay* day = m_calendar->getWeekDay(index.column()))
            day->addTimeSpan(hourSpan(index.row()));
    }
    // The reset has to follow the loop, because it invalidates the model indexes the loop still
    // reads.
    resetModel();
}

void CalendarWeekModel::setNonWorking(QModelIndexList indexes)
{
    for (const QModelIndex& index : qAsConst(indexes)) {
        if (CalendarDay* day = m_calendar->getWeekDay(index.column()))
            day->removeTimeSpan(hourSpan(index.row()));
    }
    resetModel();
}

// --- CalendarDayModel --------------------------------------------------------------------------

CalendarDayModel::CalendarDayModel(Calendar* calendar)
    : CalendarBaseModel(calendar)
    , m_date(QDate::currentDate())
{
    resetModel();
}

void CalendarDayModel::setDate(const QDate& date)
{
    // Every row depends on the date, so the change is bracketed as an update of the whole table.
    beginUpdate();
    m_date = date;
    endUpdate();
}

const QStringList& CalendarDayModel::headerLabels() const
{
    static const QStringList labels {tr("Day / Comment")};
    return labels;
}

QVariant CalendarDayModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < 24)
        return hourHeader(section);
    return CalendarBaseModel::headerData(section, orientation, role);
}

QVariant CalendarDayModel::data(const QModelIndex& index, int role) const
{
    const int julianDay = int(m_date.toJulianDay());
    const CalendarDay* day = index.isValid() ? m_calendar->getCalendarDay(julianDay) : nullptr;
    if (!day || index.column() != 0 || index.row() < 0 || index.row() >= 24)
        return QVariant();
    const bool working = day->isWorkingTime(halfHour(index.row()));
    // The text comes from the span covering the row's half hour, so a span from 08:00 to 12:00
    // repeats its comment in rows 8 to 11.
    if (role == Qt::DisplayRole)
        return working ? QVariant(day->findTimeSpan(halfHour(index.row()), nullptr).getComment())
                       : QVariant();
    if (role == Qt::BackgroundRole) {
        if (m_calendar->hasUserDefinedDay(julianDay))
            return working ? UserWorkingColour : UserIdleColour;
        return working ? WorkingColour : WorkdayColour;
    }
    return QVariant();
}

bool CalendarDayModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CalendarDay* day = index.isValid() ? m_calendar->getCalendarDay(int(m_date.toJulianDay()))
                                       : nullptr;
    if (!day || role != Qt::EditRole || index.column() != 0)
        return false;
    int spanIndex = -1;
    TimeSpan span = day->findTimeSpan(halfHour(index.row()), &spanIndex);
    // Rows without working time hold no span to comment on.
    if (spanIndex < 0)
        return false;
    // The local span is a copy; the comment takes effect only when replaceTimeSpan() writes it
    // back at the index found above.
    span.setComment(value.toString());
    day->replaceTimeSpan(spanIndex, span);
    return true;
}

Qt::ItemFlags CalendarDayModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags defaults = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Uses the same half-hour point as setData(), so editing is offered only where there is
    // working time to carry the comment.
    const CalendarDay* day = m_calendar->getCalendarDay(int(m_date.toJulianDay()));
    return day && day->isWorkingTime(halfHour(index.row())) ? defaults | Qt::ItemIsEditable
                                                            : defaults;
}

// Shared body of setWorking() and setNonWorking(), which pass in what to do with each hour. The
// template can be defined here because both callers are in this source file.
template <typename Change>
void CalendarDayModel::changeHours(const QModelIndexList& indexes, Change change)
{
    const int julianDay = int(m_date.toJulianDay());
    // Returning before beginUpdate() keeps the update calls paired. An invalid date also has day
    // of week 0, which would ask for week day -1 below.
    if (!m_date.isValid())
        return;
    beginUpdate();
    CalendarDay* day = m_calendar->findCalendarDay(julianDay);
    if (!day) {
        // Copying the week day keeps its hours as the starting point while leaving the pattern for
        // other dates untouched. Qt numbers Monday to Sunday 1 to 7 and the calendar 0 to 6, so a
        // Wednesday is 3 - 1 = 2.
        day = new CalendarDay(*m_calendar->getWeekDay(m_date.dayOfWeek() - 1));
        day->setDate(m_date);
        m_calendar->addCalendarDay(day);
    }
    for (const QModelIndex& index : indexes)
        change(*day, hourSpan(index.row()));
    endUpdate();
}

void CalendarDayModel::setWorking(QModelIndexList indexes)
{
    changeHours(indexes, [](CalendarDay& day, const TimeSpan& span) { day.addTimeSpan(span); });
}

void CalendarDayModel::setNonWorking(QModelIndexList indexes)
{
    changeHours(indexes, [](CalendarDay& day, const TimeSpan& span) { day.removeTimeSpan(span); });
}

// --- CalendarHolidayModel ----------------------------------------------------------------------

CalendarHolidayModel::CalendarHolidayModel(Calendar* calendar)
    : CalendarBaseModel(calendar)
{
}

int CalendarHolidayModel::itemCount() const
{
    // Without a calendar the table is simply empty; the other methods here make the same null
    // check before reading days.
    return m_calendar ? m_calendar->getUserDefinedDays().size() : 0;
}

const QStringList& CalendarHolidayModel::headerLabels() const
{
    static const QStringList labels {tr("Date"), tr("Comment")};
    return labels;
}

QVariant CalendarHolidayModel::data(const QModelIndex& index, int role) const
{
    const CalendarDay* day = m_calendar && index.isValid()
        ? m_calendar->getUserDefinedDays().value(index.row())
        : nullptr;
    if (!day)
        return QVariant();
    if (role == Qt::ToolTipRole) {
        if (day->getTimeSpans().isEmpty())
            return tr("No working hours defined");
        // Lists one span per line, for example [08:00-12:00] above [13:00-17:00]; the html element
        // makes the line breaks take effect in the tooltip.
        QStringList spans;
        for (const TimeSpan& span : day->getTimeSpans()) {
            spans.append(QStringLiteral("[%1-%2]").arg(span.getFrom().toString(QStringLiteral("hh:mm")),
                span.getTo().toString(QStringLiteral("hh:mm"))));
        }
        return QStringLiteral("<html>%1</html>").arg(spans.join(QStringLiteral("<br/>")));
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return day->getDate().toString(Qt::ISODate);
    if (index.column() == 1)
        return day->getComment();
    return QVariant();
}

bool CalendarHolidayModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CalendarDay* day = m_calendar && index.isValid()
        ? m_calendar->getUserDefinedDays().value(index.row())
        : nullptr;
    // Only the comment can be written; the date column is read-only here as in flags().
    if (!day || role != Qt::EditRole || index.column() != 1)
        return false;
    day->setComment(value.toString());
    return true;
}

Qt::ItemFlags CalendarHolidayModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags defaults = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return index.column() == 1 ? defaults | Qt::ItemIsEditable : defaults;
}

void CalendarHolidayModel::sort(int column, Qt::SortOrder order)
{
    if (!m_calendar || (column != 0 && column != 1))
        return;
    // A reference to the calendar's own list, so sorting changes the stored order of the days and
    // not just their display.
    QList<CalendarDay*>& days = m_calendar->userDefinedDays();
    emit layoutAboutToBeChanged();
    if (column == 0) {
        std::stable_sort(days.begin(), days.end(), [order](const CalendarDay* a, const CalendarDay* b) {
            return order == Qt::AscendingOrder ? a->getDate() < b->getDate()
                                               : b->getDate() < a->getDate();
        });
    } else {
        // Days with equal comments, such as several empty ones, keep their previous order, so a
        // sort by date beforehand still shows within each group.
        std::stable_sort(days.begin(), days.end(),
            textOrder<CalendarDay>([](const CalendarDay* d) { return d->getComment(); }, order));
    }
    emit layoutChanged();
}

} // namespace domainActivities
