#pragma once

#include <basic/tablemodel.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QModelIndexList>

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class Calendar;
class Task;

// The working calendars of the activity project, one row each, the default calendar and the
// assignment of calendars to tasks. The table owns its calendars.
class CalendarModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit CalendarModel(QObject* parent = nullptr);
    ~CalendarModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QMap<int, QVariant> itemData(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_calendars.size(); }
    QString itemText(int) const override { return QString(); }

    // The task's own calendar; with `searchParents` that of the nearest parent task with one
    // (`inherited` set); else the default calendar.
    Calendar* getCalendarForTask(Task* task, bool searchParents, bool* inherited) const;
    void setTaskCalendar(basic::ErrorCode& err, Task* task, const QString& id);
    void setTaskCalendar(Task* task, Calendar* calendar);
    int removeTaskCalendar(Task* task);
    void removeTaskCalendars(const QList<Task*>& tasks);
    // Takes the calendar over as the last row.
    void addCalendar(Calendar* calendar);
    Calendar* findCalendarByName(const QString& name) const;
    Calendar* findCalendar(const QString& id) const;
    // Takes the calendar out of the rows and its tasks; the caller deletes it.
    void removeCalendar(basic::ErrorCode& err, Calendar* calendar);
    // The old default is deleted; the new one is appended.
    void setDefaultCalendar(Calendar* calendar);
    Calendar* getDefaultCalendar() const { return m_defaultCalendar; }
    const QList<Calendar*>& getCalendars() const { return m_calendars; }
    const QHash<Task*, Calendar*>& getAssignment() const { return m_assignment; }
    // The default calendar, reset, alone.
    void clear();

private:
    QHash<Task*, Calendar*> m_assignment;
    Calendar* m_defaultCalendar = nullptr;
    QList<Calendar*> m_calendars;
};

// The base of the tables through which one calendar is edited; the calendar owns them.
class CalendarBaseModel : public basic::TableModel
{
    Q_OBJECT

public:
    explicit CalendarBaseModel(Calendar* calendar);

    QString itemText(int) const override { return QString(); }
    void swapItems(int, int) override { }
    // Makes the hours of the cells working or non-working time.
    virtual void setWorking(QModelIndexList indexes) = 0;
    virtual void setNonWorking(QModelIndexList indexes) = 0;

    Calendar* getCalendar() const { return m_calendar; }

protected:
    // " 08:00 - 09:00 " for the hour rows.
    static QVariant hourHeader(int row);

    Calendar* m_calendar;
};

// The week pattern as a grid of 24 hours by the seven week days, Monday first.
class CalendarWeekModel : public CalendarBaseModel
{
    Q_OBJECT

public:
    explicit CalendarWeekModel(Calendar* calendar);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    const QStringList& headerLabels() const override;
    int itemCount() const override { return 24; }
    void setWorking(QModelIndexList indexes) override;
    void setNonWorking(QModelIndexList indexes) override;
};

// The 24 hours of one date: its user-defined day, else its week day.
class CalendarDayModel : public CalendarBaseModel
{
    Q_OBJECT

public:
    explicit CalendarDayModel(Calendar* calendar);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    const QStringList& headerLabels() const override;
    int itemCount() const override { return 24; }
    // Editing a date turns it into a user-defined day that starts from its week day.
    void setWorking(QModelIndexList indexes) override;
    void setNonWorking(QModelIndexList indexes) override;

    QDate getDate() const { return m_date; }
    void setDate(const QDate& date);

private:
    template <typename Change> void changeHours(const QModelIndexList& indexes, Change change);

    QDate m_date;
};

// The user-defined days of the calendar in its list order.
class CalendarHolidayModel : public CalendarBaseModel
{
    Q_OBJECT

public:
    explicit CalendarHolidayModel(Calendar* calendar);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    const QStringList& headerLabels() const override;
    int itemCount() const override;
    void setWorking(QModelIndexList) override { }
    void setNonWorking(QModelIndexList) override { }
};

} // namespace domainActivities
