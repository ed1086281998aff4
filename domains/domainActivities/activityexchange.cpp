/*
 * Provides what exchanges with scheduling programs share: the run log, the placing of tasks by
 * outline path, and the conversion of links and lags. Reading a lag takes the working time from
 * readProgramWorkingTime and passes it to lagFromMsProject, while writing one goes through
 * msProjectLinkType and msProjectLagText. The log keeps its open file between calls; the other
 * functions hold no state and hand their warnings to the callback passed in.
 */
#include "activityexchange.h"

#include "automationobject.h"
#include "calendar.h"
#include "task.h"

#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <basic/filenumbers.h>

#include <QDateTime>

#include <climits>

namespace domainActivities {

void IActivityExport::writeLogHeading(const QString& title, bool toProgress, QChar frame)
{
    // The title "Tasks" framed by '#' gives "# Tasks #", so each border is nine characters long.
    const QString heading = QString(frame) + QLatin1Char(' ') + title + QLatin1Char(' ') + frame;
    const QString border(heading.size(), frame);
    writeLog(border, toProgress);
    writeLog(heading, toProgress);
    writeLog(border, toProgress);
    writeLog(QStringLiteral("\n"), toProgress);
}

int linkTypeOfAstaKind(int kind)
{
    switch (kind) {
    case 0:
        return model::LagInfo::FinishToStart;
    case 1:
        return model::LagInfo::StartToStart;
    case 2:
        return model::LagInfo::FinishToFinish;
    case 3:
        return model::LagInfo::StartToFinish;
    default:
        return model::LagInfo::LinkNotSet;
    }
}

QString ExchangeRunLog::fileName(const QString& folder, const QString& prefix,
    const QString& separator, const QString& rootTaskId, const QDateTime& start)
{
    return folder + prefix + start.toString(QStringLiteral("yyyy.MM.ddThh-mm-ss")) + separator
        + QString::number(basic::shortHash(rootTaskId)) + QStringLiteral("].log.txt");
}

bool ExchangeRunLog::open(const QString& path)
{
    // The previous file is closed first, so a failed open leaves the log closed instead of writing
    // on into the old file.
    close();
    // Written line by line while the exchange runs; a link another user planted at the name
    // is not followed.
    auto file = std::make_unique<QFile>(path);
    if (!basic::openForWriting(*file, QIODevice::WriteOnly))
        return false;
    m_file = std::move(file);
    m_stream = std::make_unique<QTextStream>(m_file.get());
    return true;
}

void ExchangeRunLog::write(const QString& line)
{
    // Lines written to a closed log are dropped, which lets a run go on without a log file.
    if (!m_stream)
        return;
    *m_stream << line << '\n';
    m_stream->flush();
}

void ExchangeRunLog::close()
{
    // The stream goes before the file, because its destructor may still flush into the device it
    // points to.
    m_stream.reset();
    m_file.reset();
}

void placeByOutline(Task* root, const QHash<QString, Task*>& outlineTable, Task* task,
    const QString& path, const std::function<void(const QString&)>& log)
{
    Task* parent = root;
    int index = 0;
    bool appendBeyond = true;
    if (path.contains(QLatin1Char('.'))) {
        QString parentPath = path.left(path.lastIndexOf(QLatin1Char('.')));
        Task* found = outlineTable.value(parentPath);
        // Climbs one level at a time: for "2.4.1" with just "2" registered it tries "2.4", then
        // "2", and the last part 1 becomes index 0 below task "2".
        while (!found && parentPath.contains(QLatin1Char('.'))) {
            parentPath = parentPath.left(parentPath.lastIndexOf(QLatin1Char('.')));
            found = outlineTable.value(parentPath);
        }
        bool ok = false;
        const int value = basic::plainInteger(path.split(QLatin1Char('.')).last(), &ok);
        // Outline numbers count from 1 and child indexes from 0, so 4 gives 3, while 0 stays 0 and
        // also means the first place. A last part that is no number gives INT_MAX, which lies
        // beyond any child count and so appends.
        index = !ok ? INT_MAX : value > 0 ? value - 1 : value;
        // The path may lead to the task itself, which cannot become its own parent; it then goes
        // below the root.
        if (found && found != task)
            parent = found;
        else
            log(QCoreApplication::translate("domainActivities",
                "WARNING, no parent task found for WBS %1, set root task as parent.")
                    .arg(path));
    } else {
        bool ok = false;
        const int value = basic::plainInteger(path, &ok);
        if (!ok) {
            parent->addChild(task, true);
            return;
        }
        index = value - 1;
        // With three children, a plain "9" gives index 8: a task already below the root keeps its
        // place, and a new one is appended by the last branch.
        appendBeyond = false;
    }
    const int count = parent->childCount();
    if (appendBeyond && index > count) {
        parent->addChild(task, true);
        return;
    }
    const int current = parent->indexOf(task);
    if (current >= 0 && current != index) {
        // An index outside the children has no partner to swap with, so the task stays where it
        // is.
        if (index >= 0 && index < count) {
            parent->swapChildren(current, index);
            log(QCoreApplication::translate("domainActivities", "Position of task '%1' changed")
                    .arg(task->getName()));
        }
    } else if (current < 0) {
        if (index >= 0 && index < count)
            parent->insertChild(index, task);
        else
            parent->addChild(task, true);
    }
}

ProgramWorkingTime readProgramWorkingTime(
    AutomationObject* project, const std::function<void(const QString&)>& warn)
{
    ProgramWorkingTime time;
    if (!project)
        return time;
    // Replaces a default only when the value is a number and passes its check; a property that
    // cannot be read therefore warns as well. Each figure is judged alone, so one refused value
    // leaves the other two usable.
    const auto take = [project, &warn](const char* name, double& member, bool valid(double)) {
        const QVariant value = project->readProperty(QString::fromLatin1(name));
        bool ok = false;
        const double number = basic::plainNumber(value, &ok);
        if (ok && valid(number)) {
            member = number;
            return;
        }
        warn(QCoreApplication::translate(
            "domainActivities", "WARNING: the program's %1 of '%2' is refused; %3 is kept.")
                 .arg(QLatin1String(name), value.toString(), QString::number(member)));
    };
    take("HoursPerDay", time.hoursPerDay, &isWorkingDayLength);
    take("HoursPerWeek", time.hoursPerWeek, &isWorkingWeekLength);
    take("DaysPerMonth", time.daysPerMonth, &isWorkingMonthLength);
    return time;
}

model::LagInfo lagFromMsProject(
    int linkType, int lagMinutes, int lagType, const ProgramWorkingTime& time)
{
    const double minutes = lagMinutes;
    // Sets workingTime, the flag by which msProjectLagText later leaves out the elapsed mark.
    const auto working = [linkType](double value, int unit) {
        model::LagInfo lag(linkType, value, unit);
        lag.workingTime = true;
        return lag;
    };
    const auto elapsed = [linkType, minutes](int unit) {
        return model::LagInfo(linkType, minutes / model::LagInfo::minutesPerUnit(unit), unit);
    };
    // With eight hours per day, 720 minutes of type 7 give 720 / 480 = 1.5 working days, while
    // type 8 divides by the 1440 minutes of a full day and gives 0.5 elapsed days.
    switch (lagType) {
    case 3:
        return working(minutes, model::LagInfo::UnitMinutes);
    case 4:
        return elapsed(model::LagInfo::UnitMinutes);
    case 5:
        return working(minutes / 60.0, model::LagInfo::UnitHours);
    case 6:
        return elapsed(model::LagInfo::UnitHours);
    case 7:
        return working(minutes / (60.0 * time.hoursPerDay), model::LagInfo::UnitDays);
    case 8:
        return elapsed(model::LagInfo::UnitDays);
    case 9:
        return working(minutes / (60.0 * time.hoursPerWeek), model::LagInfo::UnitWeeks);
    case 10:
        return elapsed(model::LagInfo::UnitWeeks);
    case 11:
        return working(
            minutes / (60.0 * time.hoursPerDay * time.daysPerMonth), model::LagInfo::UnitMonths);
    case 12:
        return elapsed(model::LagInfo::UnitMonths);
    case 19:
    case 20:
        // For percentages lagMinutes already holds the percent figure, so it is not divided.
        return model::LagInfo(linkType, minutes, model::LagInfo::UnitPercent);
    default:
        return model::LagInfo(linkType, minutes, -1);
    }
}

int msProjectLinkType(int linkType)
{
    // Reverses linkTypeFromMsProject for the types 1 to 4, for example 4 to 3 and back to 4.
    return linkType >= 1 && linkType <= 4 ? linkType - 1 : 1;
}

int linkTypeFromMsProject(int dependencyType)
{
    return dependencyType >= 0 && dependencyType <= 3 ? dependencyType + 1
                                                      : int(model::LagInfo::FinishToStart);
}

QString msProjectLagText(const model::LagInfo& lag, bool createForm)
{
    QString unit;
    switch (lag.unit) {
    case model::LagInfo::UnitPercent:
        unit = QStringLiteral("%");
        break;
    case model::LagInfo::UnitMinutes:
        unit = QStringLiteral("min");
        break;
    case model::LagInfo::UnitHours:
        unit = QStringLiteral("h");
        break;
    case model::LagInfo::UnitDays:
        unit = createForm ? QStringLiteral("t") : QStringLiteral("d");
        break;
    case model::LagInfo::UnitWeeks:
        unit = createForm ? QStringLiteral("W") : QStringLiteral("w");
        break;
    case model::LagInfo::UnitMonths:
        unit = createForm ? QStringLiteral("M") : QStringLiteral("mon");
        break;
    default:
        unit = createForm ? QString() : QStringLiteral("undefined");
        break;
    }
    // Percent and unknown units are kept unmarked by asking for a positive length in minutes.
    const bool marked = !lag.workingTime && model::LagInfo::minutesPerUnit(lag.unit) > 0.0;
    const QString mark = !marked ? QString()
        : createForm             ? QStringLiteral("f")
                                 : QStringLiteral("e");
    // QString::number writes a decimal point whatever the locale; updateTaskLinks relies on that
    // when it swaps the point for a comma.
    return QString::number(lag.value, 'f', 6) + mark + unit;
}

} // namespace domainActivities
