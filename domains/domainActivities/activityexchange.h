#pragma once

#include <basic/progress.h>
#include <model/relationlag.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextStream>

#include <functional>
#include <memory>

namespace domainActivities {

class AutomationObject;
class ExportConfiguration;
class Task;
class TaskModel;

// The exporters of a schedule into a scheduling program's file.
class IActivityExport : public basic::IProgressDelegate
{
public:
    ~IActivityExport() override = default;

    // The program's application object, made on the first call and kept; null, or an object
    // whose isNull is true, when the program cannot be reached.
    virtual AutomationObject* createComObject() = 0;
    // Lets go of the application object, when one is held.
    virtual void releaseComObject() = 0;
    // The exporters open their file inside exportSchedule: null.
    virtual AutomationObject* openModel() = 0;
    // One export run. The caller sets result to 0; -1 no schedule, -2 the program cannot be
    // reached, further codes by class; otherwise the result stays as it was.
    virtual void exportSchedule(
        TaskModel* schedule, const ExportConfiguration* configuration, int* result)
        = 0;
    virtual void writeLog(const QString& line, bool toProgress) = 0;
    // The title framed by the character, between two borders of it, and an empty line, each
    // written through writeLog.
    virtual void writeLogHeading(const QString& title, bool toProgress, QChar frame);
    virtual bool readIdMapping(const QString& path, const QString& prefix) = 0;
    virtual bool readAttributeMapping(const QString& path) = 0;
};

// The synchronisers of a schedule from a scheduling program's file.
class IActivitySync : public basic::IProgressDelegate
{
public:
    ~IActivitySync() override = default;

    virtual AutomationObject* createComObject() = 0;
    virtual void releaseComObject() = 0;
    // The program file's project object; null where the run opens the file itself.
    virtual AutomationObject* openModel(
        int* result, const QString& file, const QString& user, const QString& password)
        = 0;
    // One synchronisation run: 1 done, a negative code otherwise (-6 no schedule).
    virtual int synchronize(TaskModel* schedule, const ExportConfiguration* configuration) = 0;
    // The task objects of a program collection.
    virtual void collectTasks(AutomationObject* collection, QList<AutomationObject*>& tasks) = 0;
    // Copies one program task into one schedule task.
    virtual void updateTask(Task* task, AutomationObject* programTask) = 0;
};

// The link type of an Asta Powerproject link kind: 0 finish-to-start, 1 start-to-start,
// 2 finish-to-finish, 3 start-to-finish; LinkNotSet for any other kind.
int linkTypeOfAstaKind(int kind);

// The run log of an exchange run: one text file in the log folder, named by the class prefix,
// the start time, a separator and the schedule number, every line flushed at once.
class ExchangeRunLog
{
public:
    // prjLogPath + prefix + "yyyy.MM.ddThh-mm-ss" + separator + shortHash(root id) + "].log.txt".
    static QString fileName(const QString& folder, const QString& prefix, const QString& separator,
        const QString& rootTaskId, const QDateTime& start);

    // False when the file cannot be opened for writing; the log stays closed.
    bool open(const QString& path);
    bool isOpen() const { return m_stream != nullptr; }
    void write(const QString& line);
    void close();

private:
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QTextStream> m_stream;
};

// Places a task of a synchronisation by its outline path: "3" is the third child of the root
// task, "2.4" the fourth child of the task registered for "2" (else of the nearest registered
// ancestor path, else of the root, with a warning); a task already at its place stays there,
// one at another place of the same parent changes places with the child at the target. The
// log gets the warnings and moves.
void placeByOutline(Task* root, const QHash<QString, Task*>& outlineTable, Task* task,
    const QString& path, const std::function<void(const QString&)>& log);

// The lag figures of the scheduling programs: MS Project gives a lag in minutes with a lag
// type; the working time converts it. Both directions use the same rule: the value is the
// exact quotient, so an export followed by a synchronisation gives the lag back unchanged.
struct ProgramWorkingTime
{
    double hoursPerDay = 8.0;
    double hoursPerWeek = 40.0;
    double daysPerMonth = 20.0;
};

// The working time of a program's project object from its "HoursPerDay", "HoursPerWeek" and
// "DaysPerMonth": a value that is no number, or no length a working day (more than 0, at most
// 24 hours), week (at most 168 hours) or month (at most 31 days) can have, is refused with a
// line through `warn` that names it, and the default is kept.
ProgramWorkingTime readProgramWorkingTime(
    AutomationObject* project, const std::function<void(const QString&)>& warn);

// The lag of an MS Project link, which counts working time for the lag types 3 minutes,
// 5 hours, 7 days, 9 weeks and 11 months (a day, week and month of the program's working time)
// and elapsed time for 4, 6, 8, 10 and 12 (a day of 24 hours, a week of 7 days, a month of
// 30 days); 19 and 20 percent; any other type: unit -1 and the minutes unchanged.
model::LagInfo lagFromMsProject(
    int linkType, int lagMinutes, int lagType, const ProgramWorkingTime& time);
// The MS Project link type number (0 FF, 1 FS, 2 SF, 3 SS; 1 for any other) of a link type.
int msProjectLinkType(int linkType);
// The link type of an MS Project dependency type: type + 1, a type outside 0 to 3 gives 2.
int linkTypeFromMsProject(int dependencyType);
// The lag as MS Project reads it: the value with six decimals and the unit ("1.500000d").
// The create form names days, weeks and months "t", "W" and "M" and gives no unit text for
// unknown units; the update form is LagInfo's unit name. A lag in elapsed time has its unit
// marked, "e" in the update form ("1.500000ed"), "f" in the create form ("1.500000ft"); a lag
// in working time and a percentage have no mark.
QString msProjectLagText(const model::LagInfo& lag, bool createForm);

} // namespace domainActivities

Q_DECLARE_INTERFACE(domainActivities::IActivityExport, "IActivityExport")
Q_DECLARE_INTERFACE(domainActivities::IActivitySync, "IActivitySync")
