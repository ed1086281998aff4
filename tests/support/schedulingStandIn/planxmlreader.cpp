/*
 * Reads one project XML file front to back in a single streaming pass and copies the finished plan
 * out only when the whole file parsed. Each element reader has to consume its element up to the
 * end tag, since they share and advance one stream. Calendars are collected by UID, and tasks with
 * their links as they come; the choice of the project calendar and the check of link ends wait
 * until the pass is over. The collected state is not reset, so one reader object serves one file.
 */
#include "planxmlreader.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace schedulingStandIn {

namespace {

// "PT40H30M0S" in minutes.
int minutesOf(const QString& text)
{
    // A group that matched nothing counts as 0. Days are full days of 24 hours: "P1DT2H" gives
    // 1440 + 120 = 1560. Text outside this form, such as one with a sign or with years, gives 0.
    static const QRegularExpression form(
        QStringLiteral("^P(?:([0-9.]+)D)?T?(?:([0-9.]+)H)?(?:([0-9.]+)M)?(?:([0-9.]+)S)?$"));
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return 0;
    const double minutes = match.captured(1).toDouble() * 24 * 60
        + match.captured(2).toDouble() * 60 + match.captured(3).toDouble()
        + match.captured(4).toDouble() / 60;
    // Rounds to the nearest minute, with halves going up: "PT1M30S" is 1.5 and gives 2.
    return int(std::lround(minutes));
}

// Empty or malformed text gives an invalid date-time, which is how a missing date is carried in
// the plan.
QDateTime dateOf(const QString& text)
{
    return QDateTime::fromString(text.trimmed(), Qt::ISODate);
}

// "08:00:00" as the program shows a shift: "08:00".
QString shiftTimeOf(const QString& text)
{
    return text.trimmed().left(5);
}

} // namespace

bool PlanXmlReader::read(const QString& path, Plan& plan)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    m_xml.setDevice(&file);
    // Only the local name of the root element is compared; its namespace is not checked.
    if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("Project"))
        return false;
    readProject();
    // A parse error ends the readNextStartElement loops just as an end tag does, so a broken file
    // looks finished until this check. `plan` is untouched up to here.
    if (m_xml.hasError())
        return false;
    if (m_plan.summaryName.isEmpty())
        m_plan.summaryName = m_projectName;
    // The project names its calendar by UID, possibly before the calendars themselves are read, so
    // the lookup waits until the pass is over. With no match the calendar fields keep their
    // defaults.
    if (m_calendarNames.contains(m_projectCalendarUid)) {
        const QString& uid = m_projectCalendarUid;
        m_plan.calendarName = m_calendarNames.value(uid);
        // The Powerproject side takes an empty GUID to mean that there is no calendar, so a
        // substitute is needed. UID "1" is padded to 12 digits and gives the last group
        // 000000000001.
        m_plan.calendarGuid = m_calendarGuids.value(uid);
        // A file without calendar GUIDs gets one from the program when it opens.
        if (m_plan.calendarGuid.isEmpty())
            m_plan.calendarGuid
                = QStringLiteral("{00000000-0000-4000-9000-%1}").arg(uid, 12, QLatin1Char('0'));
        m_plan.weekDays = m_weekDays.value(uid);
        m_plan.exceptions = m_exceptions.value(uid);
    }
    // A link to a task the file does not hold is not in the plan.
    QList<PlanLink>& links = m_plan.links;
    // Only the predecessor can be missing, as toUid is the task that held the link. A predecessor
    // may stand later in the file, so the test needs the complete task list.
    links.erase(std::remove_if(links.begin(), links.end(),
                    [this](const PlanLink& link) { return m_plan.rowOfUid(link.fromUid) < 0; }),
        links.end());
    plan = m_plan;
    return true;
}

void PlanXmlReader::readProject()
{
    while (m_xml.readNextStartElement()) {
        // A view into the reader's own buffer, valid only until the stream advances; it is
        // therefore compared before anything else is read.
        const QStringRef name = m_xml.name();
        if (name == QLatin1String("Calendars")) {
            while (m_xml.readNextStartElement())
                readCalendar();
        } else if (name == QLatin1String("Tasks")) {
            while (m_xml.readNextStartElement())
                readTask();
        } else if (name == QLatin1String("Name")) {
            m_projectName = m_xml.readElementText();
        } else if (name == QLatin1String("CalendarUID")) {
            m_projectCalendarUid = m_xml.readElementText().trimmed();
        } else if (name == QLatin1String("MinutesPerDay")) {
            // Minutes become hours: 480 a day gives 8, and in the next branch 2400 a week gives
            // 40.
            m_plan.hoursPerDay = m_xml.readElementText().toDouble() / 60;
        } else if (name == QLatin1String("MinutesPerWeek")) {
            m_plan.hoursPerWeek = m_xml.readElementText().toDouble() / 60;
        } else if (name == QLatin1String("DaysPerMonth")) {
            m_plan.daysPerMonth = m_xml.readElementText().toDouble();
        } else {
            m_xml.skipCurrentElement();
        }
    }
}

// Calls `nested` with the name of each child. True means that it has consumed the element up to
// its end tag; false means that it has read nothing, and the text is taken here. Breaking either
// promise puts the stream out of step for the elements that follow. Of several children with one
// name the last text wins, so repeated elements need `nested`.
template <typename Nested> QHash<QString, QString> PlanXmlReader::readFields(Nested nested)
{
    QHash<QString, QString> fields;
    while (m_xml.readNextStartElement()) {
        // Copied, because the name is still needed as the key after readElementText has moved the
        // stream on.
        const QString name = m_xml.name().toString();
        if (!nested(name))
            fields.insert(name, m_xml.readElementText(QXmlStreamReader::SkipChildElements));
    }
    return fields;
}

void PlanXmlReader::readCalendar()
{
    QString uid;
    // A week day the file leaves out keeps the standard week: Monday to Friday from 08:00 to
    // 12:00 and from 13:00 to 17:00.
    QList<PlanWeekDay> week;
    for (int index = 1; index <= 7; ++index) {
        PlanWeekDay day;
        day.index = index;
        // Index 1 is Sunday and 7 is Saturday, the same numbering as DayType in the file.
        day.working = index != 1 && index != 7;
        if (day.working)
            day.shifts = {{QStringLiteral("08:00"), QStringLiteral("12:00")},
                {QStringLiteral("13:00"), QStringLiteral("17:00")}};
        week << day;
    }
    const QHash<QString, QString> fields = readFields([this, &uid, &week](const QString& name) {
        if (name == QLatin1String("WeekDays")) {
            while (m_xml.readNextStartElement())
                readWeekDay(uid);
            return true;
        }
        if (name == QLatin1String("Exceptions")) {
            while (m_xml.readNextStartElement())
                readException(uid);
            return true;
        }
        // The default week is filed as soon as the UID is known, since readWeekDay changes the
        // stored entry in place. The UID element therefore has to come before WeekDays and
        // Exceptions, which use it as their key.
        if (name == QLatin1String("UID")) {
            uid = m_xml.readElementText().trimmed();
            m_weekDays.insert(uid, week);
        } else if (name != QLatin1String("WorkWeeks"))
            return false;
        else
            m_xml.skipCurrentElement();
        return true;
    });
    m_calendarNames.insert(uid, fields.value(QStringLiteral("Name")));
    m_calendarGuids.insert(uid, fields.value(QStringLiteral("GUID")));
}

QList<PlanShift> PlanXmlReader::readWorkingTimes()
{
    QList<PlanShift> shifts;
    while (m_xml.readNextStartElement()) {
        const QHash<QString, QString> time = readFields([](const QString&) { return false; });
        shifts << PlanShift {shiftTimeOf(time.value(QStringLiteral("FromTime"))),
            shiftTimeOf(time.value(QStringLiteral("ToTime")))};
    }
    return shifts;
}

void PlanXmlReader::readWeekDay(const QString& calendarUid)
{
    QList<PlanShift> shifts;
    QHash<QString, QString> period;
    const QHash<QString, QString> fields = readFields([&](const QString& name) {
        if (name == QLatin1String("WorkingTimes"))
            shifts = readWorkingTimes();
        else if (name == QLatin1String("TimePeriod"))
            period = readFields([](const QString&) { return false; });
        else
            return false;
        return true;
    });
    const bool working = fields.value(QStringLiteral("DayWorking")).trimmed() == QLatin1String("1");
    // A missing or non-numeric DayType also reads as 0 and so takes the exception branch.
    const int type = fields.value(QStringLiteral("DayType")).toInt();
    if (type == 0) {
        // A day type of 0 is an exception of the older files: a period of whole days.
        PlanException exception;
        exception.start = dateOf(period.value(QStringLiteral("FromDate")));
        exception.finish = dateOf(period.value(QStringLiteral("ToDate")));
        if (working)
            exception.shifts = shifts;
        m_exceptions[calendarUid] << exception;
        return;
    }
    // Types 1 to 7 index the stored week, so type 2 changes week[1], Monday. For a calendar whose
    // UID was not filed, the lookup creates an empty week, and its size of 0 rejects every type.
    QList<PlanWeekDay>& week = m_weekDays[calendarUid];
    if (type < 1 || type > week.size())
        return;
    PlanWeekDay& day = week[type - 1];
    day.working = working;
    // A day off keeps no shifts, even if the file lists some.
    day.shifts = working ? shifts : QList<PlanShift>();
}

void PlanXmlReader::readException(const QString& calendarUid)
{
    QList<PlanShift> shifts;
    QHash<QString, QString> period;
    const QHash<QString, QString> fields = readFields([&](const QString& name) {
        if (name == QLatin1String("WorkingTimes"))
            shifts = readWorkingTimes();
        else if (name == QLatin1String("TimePeriod"))
            period = readFields([](const QString&) { return false; });
        else
            return false;
        return true;
    });
    PlanException exception;
    exception.name = fields.value(QStringLiteral("Name"));
    exception.type = fields.value(QStringLiteral("Type"), QStringLiteral("1")).toInt();
    exception.period = fields.value(QStringLiteral("Period")).toInt();
    exception.start = dateOf(period.value(QStringLiteral("FromDate")));
    exception.finish = dateOf(period.value(QStringLiteral("ToDate")));
    // Empty shifts are what marks the period as days off, so times listed for a non-working
    // exception are dropped.
    if (fields.value(QStringLiteral("DayWorking")).trimmed() == QLatin1String("1"))
        exception.shifts = shifts;
    m_exceptions[calendarUid] << exception;
}

void PlanXmlReader::readTask()
{
    QList<QHash<QString, QString>> links;
    QHash<QString, QString> baseline;
    const QHash<QString, QString> fields = readFields([&](const QString& name) {
        if (name == QLatin1String("PredecessorLink")) {
            links << readFields([](const QString&) { return false; });
        } else if (name == QLatin1String("Baseline")) {
            // A task can hold several baselines, and the number is known only after the element
            // has been read. Number 0 is kept, the others are dropped.
            const QHash<QString, QString> one = readFields([](const QString&) { return false; });
            if (one.value(QStringLiteral("Number")).trimmed() == QLatin1String("0"))
                baseline = one;
        } else if (name == QLatin1String("ExtendedAttribute")) {
            m_xml.skipCurrentElement();
        } else {
            return false;
        }
        return true;
    });
    const QString outline = fields.value(QStringLiteral("OutlineNumber")).trimmed();
    // The explicit level wins. Without it the dots of the outline number are counted: "1.2.3" has
    // two and gives level 3, while "0" gives level 0.
    const int level = fields.contains(QStringLiteral("OutlineLevel"))
        ? fields.value(QStringLiteral("OutlineLevel")).toInt()
        : (outline == QLatin1String("0") ? 0 : int(outline.count(QLatin1Char('.'))) + 1);
    // The row of level 0 stands for the project itself: it gives the plan its name and GUID, is
    // not added to the tasks, and any links it holds are dropped.
    if (level == 0) {
        m_plan.summaryName = fields.value(QStringLiteral("Name"));
        m_plan.summaryGuid = fields.value(QStringLiteral("GUID"));
        return;
    }
    PlanTask task;
    task.uniqueId = fields.value(QStringLiteral("UID")).toInt();
    task.guid = fields.value(QStringLiteral("GUID"));
    task.name = fields.value(QStringLiteral("Name"));
    task.wbs = fields.value(QStringLiteral("WBS"));
    task.outlineLevel = level;
    task.manual = fields.value(QStringLiteral("Manual")).trimmed() == QLatin1String("1");
    task.start = dateOf(fields.value(QStringLiteral("Start")));
    task.finish = dateOf(fields.value(QStringLiteral("Finish")));
    task.duration = minutesOf(fields.value(QStringLiteral("Duration")));
    task.actualStart = dateOf(fields.value(QStringLiteral("ActualStart")));
    task.actualFinish = dateOf(fields.value(QStringLiteral("ActualFinish")));
    task.actualDuration = minutesOf(fields.value(QStringLiteral("ActualDuration")));
    task.baselineStart = dateOf(baseline.value(QStringLiteral("Start")));
    task.baselineFinish = dateOf(baseline.value(QStringLiteral("Finish")));
    task.baselineDuration = minutesOf(baseline.value(QStringLiteral("Duration")));
    m_plan.tasks << task;
    // Stays above the highest UID read so far, which leaves it free for a new task: after UIDs 3,
    // 7 and 5 it is at least 8.
    m_plan.nextUid = qMax(m_plan.nextUid, task.uniqueId + 1);
    for (const QHash<QString, QString>& link : qAsConst(links)) {
        PlanLink added;
        // A serial is used up even by a link that a later one replaces, so the numbers can have
        // gaps.
        added.serial = m_plan.nextSerial++;
        added.fromUid = link.value(QStringLiteral("PredecessorUID")).toInt();
        added.toUid = task.uniqueId;
        added.type = link.value(QStringLiteral("Type"), QStringLiteral("1")).toInt();
        // The file keeps lags in tenths of a minute.
        added.lag = int(std::lround(link.value(QStringLiteral("LinkLag")).toDouble() / 10));
        added.lagType = link.value(QStringLiteral("LagFormat"), QStringLiteral("7")).toInt();
        // Two tasks have one link at most: a later link between them replaces the earlier.
        QList<PlanLink>& all = m_plan.links;
        all.erase(std::remove_if(all.begin(), all.end(),
                      [&added](const PlanLink& each) {
                          return each.fromUid == added.fromUid && each.toUid == added.toUid;
                      }),
            all.end());
        all << added;
    }
}

} // namespace schedulingStandIn
