#pragma once

#include <domainBim/factoryactivities.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QString>
#include <QTime>

class QXmlStreamReader;

namespace domainActivities {
class Calendar;
class CalendarDay;
class Task;
} // namespace domainActivities

namespace datamodelTilos {

// The records of the "Calendars" section: time types, day types made of shifts, and calendars
// made of a seven-day period and dated exceptions. Texts are empty, flags false, numbers 0 and
// dates invalid until read.
class TimeType
{
public:
    virtual ~TimeType() = default;
    QString uid;
    QString name;
    bool working = false;
};

class Shift
{
public:
    virtual ~Shift() = default;
    QString timeTypeUid;
    QTime timeFrom;
    QTime timeTo;
};

class DayType
{
public:
    virtual ~DayType() = default;
    QString uid;
    QString name;
    QList<Shift> shifts;
};

class Day
{
public:
    virtual ~Day() = default;
    QString dayTypeUid;
    QString dayName;
};

class Period
{
public:
    virtual ~Period() = default;
    QString uid;
    QString name;
    QDateTime startDate;
    int daysInLoop = 0;
    QList<Day> days;
};

class Exception
{
public:
    virtual ~Exception() = default;
    QString dayTypeUid;
    QString name;
    QDate dateStart;
    QDate dateEnd;
};

class CalendarInfo
{
public:
    virtual ~CalendarInfo() = default;
    QString uid;
    QString name;
    bool isGlobal = false;
    QList<Period> periods;
    QList<Exception> exceptions;
};

// One resource of the libraries.
class ResourceInfo
{
public:
    virtual ~ResourceInfo() = default;
    QString uid;
    QString name;
    QString shortName;
    QString resourceType;
    QString unitUid;
    QString parentUid;
    bool isLabour = false;
    QString costUid;
};

// The reader of a Tilos exchange file (root element "LPXFData") and its own factory: the
// projects of the file as one task model with tasks, links, the calendars the tasks name and
// task properties from the task fields, resources and allocations.
//
// Everything is read once in document order; a reference resolves against what was read
// before it. The tables span all projects of the file. Elements are recognised by their
// qualified names; an element a section does not name is stepped into unless a section skips
// it. After a result below 0 the caller calls discardImport, which takes back the calendars
// and links the import added.
class DataTilos : public domainBim::FactoryActivities, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataTilos)

public:
    explicit DataTilos(domainActivities::ActivityProject* project);
    ~DataTilos() override;

    // 1 read ("Project [%1] imported." or "%1 Projects imported."); -1 the file cannot be
    // opened; -2 no "Project" element; -3 an XML error after a project was begun; -4 the first
    // element is not "LPXFData". The options' namespace becomes the file's simplified base
    // name, blanks as "_", followed by "::".
    int importFile(const QString& path, basic::IProgress* progress);

    QString idPrefix;
    QString fileName;
    QHash<QString, domainActivities::Task*> tasksByUid;
    QHash<QString, TimeType> timeTypes;
    QHash<QString, DayType> dayTypes;
    QHash<QString, CalendarInfo> calendarInfos;
    QHash<QString, ResourceInfo> resources;

private:
    domainActivities::Task* createProjectTask();
    void readLibraries(QXmlStreamReader& reader);
    int readProjects(QXmlStreamReader& reader, const QString& path);
    void readProject(QXmlStreamReader& reader, domainActivities::Task* parent);
    void readScheduleData(QXmlStreamReader& reader, domainActivities::Task* parent);

    void readCalendars(QXmlStreamReader& reader);
    void readTimeTypes(QXmlStreamReader& reader);
    void readDayTypes(QXmlStreamReader& reader);
    void readShifts(QXmlStreamReader& reader, DayType& dayType);
    void readCalendar(QXmlStreamReader& reader);
    void readPeriods(QXmlStreamReader& reader, CalendarInfo& calendar);
    void readDays(QXmlStreamReader& reader, Period& period);
    void readExceptions(QXmlStreamReader& reader, CalendarInfo& calendar);
    void createCalendar(const CalendarInfo& info, domainActivities::Calendar* calendar);
    // The spans of the day type's working shifts into the day.
    void addShifts(const DayType& dayType, domainActivities::CalendarDay* day);
    // Gives the task the calendar its "CalendarUID" names, building it on first use.
    void assignCalendar(domainActivities::Task* task, const QString& calendarUid);

    void readTasks(QXmlStreamReader& reader, domainActivities::Task* parent);
    domainActivities::Task* readTask(QXmlStreamReader& reader, domainActivities::Task* parent);
    void addTaskProperty(const QString& taskId, const QString& name, const QString& text);
    void readLinks(QXmlStreamReader& reader);
    void readLink(QXmlStreamReader& reader);

    void readResources(QXmlStreamReader& reader);
    void readResource(QXmlStreamReader& reader);
    void readAllocations(QXmlStreamReader& reader);
    void readAllocation(QXmlStreamReader& reader);

    // One property through the factory; `value` as the datatype holds it.
    void addProperty(const QString& taskId, const QString& name, int dataType,
        const QVariant& value, const QString& unit = QString());

    // Tells which links and allocations were left out for naming what the file does not
    // hold before them.
    void reportLeftOut();

    // The links ("from -> to" UIDs) and allocations ("task / resource") left out so far.
    QStringList m_leftOutLinks;
    QStringList m_leftOutAllocations;
    // The calendars built in this import, by the "CalendarUID" text that named them.
    QHash<QString, domainActivities::Calendar*> m_builtCalendars;
};

} // namespace datamodelTilos
