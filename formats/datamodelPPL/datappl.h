#pragma once

#include <domainBim/factoryactivities.h>

#include <basic/progress.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>

class QXmlStreamReader;

namespace domainActivities {
class Calendar;
class CalendarDay;
class Task;
} // namespace domainActivities

namespace model {
class IProperty;
}

namespace datamodelPPL {

// What the "ProjectInfo" section says.
struct ProjectInfo
{
    QString Title;
    QString CurrencyString;
    QDate RangeStart;
    QDate RangeFinish;
    bool Active = false;
    bool ContainDatingNotes = false;
};

// The calendar file embedded in "ProjectInfo" ("CALFile"): the week's working times, the days
// off and the dated working days.
class Day
{
public:
    virtual ~Day() = default;
    int DayOfWeek = -1;
    QString Time;
};

class CalendarDay
{
public:
    virtual ~CalendarDay() = default;
    QDate Date;
    int State = -1;
    QString Description;
};

class ExceptionDay : public CalendarDay
{
public:
    QString WorkTime;
};

class CalendarInfo
{
public:
    virtual ~CalendarInfo() = default;
    QString Name;
    QList<Day> workingTime;
    QList<CalendarDay> calendarDates;
    QList<ExceptionDay> exceptionDates;
};

// One column of the embedded profile file ("PPFFile").
struct ProfileFieldInfo
{
    QString IntName;
    QString Name;
    int DataType = -1;
};

// One cell of an item: the column's IntName and the value as plain text.
struct TableItemInfo
{
    QString Name;
    QString PlainText;
};

// One "Item": a row of the schedule.
struct ItemInfo
{
    int LayerNum = 0;
    int ItemType = 0;
    int DurationMinutes = 0;
    QString GUID;
    QString Name;
    QString Numbering;
    double Cost = 0.0;
    double CostPayed = 0.0;
    QString PlanHours;
    QString Serial;
    bool UseForCriticalPath = false;
    bool Finished = false;
    bool CostsLocked = false;
    bool Visible = false;
    QDateTime Start;
    QDateTime Finish;
    QDateTime ConstraintDate;
    QDateTime LastRevisionStart;
    QDateTime LastRevisionFinish;
    QList<TableItemInfo> tableItems;
};

// One "Link" between two bars, named by their serials.
struct LinkInfo
{
    QString StartBarSerial;
    QString EndBarSerial;
    int Type = -1;
    int WaitValue2 = 0;
    int WaitType2 = -1;
};

// The reader of a pro-Plan schedule (".ppl": a zip archive whose first entry is the XML
// document "PPLFile") and its own factory: one task model with the project information as
// properties of its root task, one calendar from the embedded calendar file, one task per item
// placed by its outline number with properties from the item and the profile's columns, and
// the links between the items' bars.
//
// The archive is unpacked into a private temporary folder, which goes again when the import
// ends; entries that would leave it refuse the archive. After a result below 0 the caller
// calls discardImport, which takes back the calendar and links the import added.
class DataPPL : public domainBim::FactoryActivities, public basic::IProgressDelegate
{
    Q_DECLARE_TR_FUNCTIONS(DataPPL)

public:
    explicit DataPPL(domainActivities::ActivityProject* project);
    ~DataPPL() override;

    // 1 read; -1 the unpacked schedule cannot be opened ("ERROR: Failed to open file [%1]");
    // -2 no valid pro-Plan file ("ERROR: [%1] is no valid pro-Plan file"); -3 the XML document
    // breaks off ("WARNING: An error has been encounterd while parsing the file!"), what was
    // read before the break is built.
    int importFile(const QString& path, basic::IProgress* progress);

    ProjectInfo projectInfo;
    QList<ItemInfo> items;
    QHash<QString, domainActivities::Task*> tasksByNumbering;
    QHash<QString, ProfileFieldInfo> _profileFieldInfoHash;
    QSet<QString> standardColumns;
    QHash<QPair<QString, QString>, LinkInfo> links;
    QMap<QString, domainActivities::Task*> _taskSerialMap;
    QString filePath;

private:
    domainActivities::Task* getRootTask(const QString& path);
    void readPPLFile(QXmlStreamReader& reader);
    void readProjectInfo(QXmlStreamReader& reader);
    void addProjectInfoProperties(domainActivities::Task* task);
    model::IProperty* createTaskProperty(domainActivities::Task* task, const QString& name,
        int dataType, const QVariant& value, const QString& unit, const QString& dataTypeName);

    void readCalendarFile(QXmlStreamReader& reader, CalendarInfo& info);
    void readWorkingTime(QXmlStreamReader& reader, CalendarInfo& info);
    void readCalendarDates(QXmlStreamReader& reader, CalendarInfo& info);
    void readExceptionDates(QXmlStreamReader& reader, CalendarInfo& info);
    void settleCalendar(const CalendarInfo* info);
    void createCalendar(const CalendarInfo& info, domainActivities::Calendar* calendar);
    // The spans of a working-time text ("7:00-12:00;12:30-16:00") into the day.
    void addWorkingTimes(const QString& text, domainActivities::CalendarDay* day);

    void initStandardColumns();
    void readProfileFile(QXmlStreamReader& reader);
    ProfileFieldInfo readProfileField(QXmlStreamReader& reader);
    ItemInfo readItem(QXmlStreamReader& reader);
    void readTableItems(QXmlStreamReader& reader, ItemInfo& item);
    void addTaskItems(domainActivities::Task* root);

    LinkInfo readLink(QXmlStreamReader& reader);
    void addTaskLinks();
};

} // namespace datamodelPPL
