#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QPair>

#include <memory>

namespace domainActivities {
class AutomationObject;
}

namespace schedulingStandIn {

struct PlanShift
{
    QString start;
    QString finish;
};

struct PlanTask
{
    int uniqueId = 0;
    QString guid;
    QString name;
    QString wbs;
    int outlineLevel = 1;
    bool manual = false;
    QDateTime start, finish, actualStart, actualFinish, baselineStart, baselineFinish;
    int duration = 0;
    int actualDuration = 0;
    int baselineDuration = 0;
    bool flag20 = false;
    // Further fields by name (Text1, Notes, ...).
    QHash<QString, QVariant> fields;
};

struct PlanLink
{
    int serial = 0;
    int fromUid = 0;
    int toUid = 0;
    int type = 1;
    int lag = 0;
    int lagType = 7;
};

struct PlanException
{
    QString name;
    int type = 1;
    int period = 0;
    QDateTime start;
    QDateTime finish;
    QList<PlanShift> shifts;
};

struct PlanWeekDay
{
    int index = 1;
    bool working = false;
    QList<PlanShift> shifts;
};

// An MS Project plan as the stand-in holds it: rows in order with outline levels, links by
// UniqueID with their lag in minutes and lag type, the project calendar.
struct Plan
{
    QString summaryName;
    QString summaryGuid;
    QVariant hoursPerDay = 8;
    QVariant hoursPerWeek = 40;
    QVariant daysPerMonth = 20;
    QList<PlanTask> tasks;
    QList<PlanLink> links;
    QString calendarGuid;
    QString calendarName;
    QList<PlanException> exceptions;
    QList<PlanWeekDay> weekDays;
    // User names of custom fields (Text1 -> "Priority").
    QHash<QString, QString> customFieldNames;
    // The user-defined fields of tasks as Asta Powerproject lists them: name and field type.
    QList<QPair<QString, int>> userDefinedFields;
    int nextUid = 1;
    int nextSerial = 1;

    int rowOfUid(int uniqueId) const;
    // "1", "1.2", ... from the outline levels of the rows.
    QString outlineNumber(int row) const;
};

// An Asta Powerproject plan: bars of tasks (a summary task holds bars of its own), links by
// object ID with their lag in hours, the calendar of the plan it was made from.
struct AstaTask
{
    int id = 0;
    int objectType = 21;
    QString name;
    QString wbnCode;
    QDateTime start, finish, actualStart, actualFinish, givenStart;
    double hours = 0;
    double actualHours = 0;
    double givenHours = 0;
    QHash<QString, QVariant> udfs;
    // Further properties by name ("Work", ...); a "WorkUnit" gives the task its work unit.
    QHash<QString, QVariant> fields;
    // Bars below a summary task.
    QList<int> childBars;
};

struct AstaBar
{
    int id = 0;
    QString name;
    QDateTime start, finish;
    double hours = 0;
    QList<int> tasks;
    // The summary task that holds the bar; 0 for a bar of the project.
    int parent = 0;
};

struct AstaLink
{
    int id = 0;
    int from = 0;
    int to = 0;
    int kind = 0;
    double lagHours = 0;
};

struct AstaPlan
{
    QString name;
    QList<int> bars;
    QMap<int, AstaBar> barById;
    QMap<int, AstaTask> taskById;
    QList<AstaLink> links;
    int nextId = 200000;
    // Calendar and user-defined fields as the MS Project form has them.
    Plan source;

    // A top-level row with subrows is a bar of those (its ID the row's UniqueID), a top-level
    // row without is a bar (100000 + UniqueID) of its one task. A lower row with subrows is a
    // summary task whose one child bar holds them.
    static AstaPlan fromPlan(const Plan& plan);
    // "name" per bar and task in walk order, with the bar's or summary task's depth.
    QStringList outline() const;
};

// A scheduling program that answers the automation verbs of MS Project over plans: a plan is
// read from an MS Project XML file (by a reader of the stand-in's own) the first time a path
// is opened, and saved plans are kept by path. Tests install it as the automation server
// and script its failures.
class StandInProgram
{
public:
    StandInProgram();
    ~StandInProgram();
    StandInProgram(const StandInProgram&) = delete;
    StandInProgram& operator=(const StandInProgram&) = delete;

    // The plan of an MS Project XML file; false when the file does not read.
    static bool readMsProjectXml(const QString& path, Plan& plan);

    // Saved plans by path; FileOpen of a path not here reads the file as MS Project XML.
    QHash<QString, Plan> files;

    // Script: FileOpen answers false this many times; ActiveProject answers nothing this many
    // times; the project has no task collection; these rows of Item(QVariant) fail with an
    // exception (once each) and give no task; lag texts with a decimal comma are refused.
    int failingOpens = 0;
    int missingActiveProjects = 0;
    bool withoutTasks = false;
    QSet<int> failingRows;

    // What happened: the application calls in order ("FileOpen", "Quit()", ...), the
    // application objects alive, the exceptions raised.
    QStringList applicationCalls;
    int liveApplications = 0;
    int raisedExceptions = 0;

    // Asta Powerproject: files that open only with this user name and password, and the user
    // names of the attempts to open a file, in order.
    QHash<QString, QPair<QString, QString>> logins;
    QStringList loginAttempts;
    // Asta Powerproject objects (by ID) that a collection fails to hand over, once each.
    QSet<int> failingObjects;
    // Saved Asta Powerproject plans by path; a path not here is read as MS Project XML.
    QHash<QString, AstaPlan> astaFiles;
    // Reads the plan of a path as FileOpen does.
    bool openPlan(const QString& path, Plan& plan);
};

namespace detail {
// The application object of the Asta Powerproject stand-in.
domainActivities::AutomationObject* createPowerprojectApplication(StandInProgram* program);
} // namespace detail

} // namespace schedulingStandIn
