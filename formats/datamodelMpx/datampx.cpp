// The driver of the MS Project XML import: the file, the namespace, the "Project" element,
// resources and assignments.

#include "datampx.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/calendar.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <climits>
#include <functional>

namespace datamodelMpx {

// Turns the unit letters into separators and reads the pieces by position: PT12H15M0S becomes
// 12:15:0, and 12 x 60 + 15 gives 735. The third piece is never read.
int durationToMinutes(const QString& text)
{
    // Drops the two leading characters, the "PT", so that the first piece starts with the hours.
    QString rest = text.mid(2);
    for (QChar& c : rest) {
        const char l = c.toLatin1();
        // The range a to r takes in H and M but stops short of S and T. A character outside
        // Latin-1 converts to 0 and stays as it is.
        if ((l >= 'a' && l <= 'r') || (l >= 'A' && l <= 'R'))
            c = QLatin1Char(':');
    }
    rest.remove(QLatin1Char('S'));
    const QStringList pieces = rest.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The sum is made in 64 bits because large hour counts overflow an int: 40000000 hours are
    // 2400000000 minutes, above INT_MAX, and qBound then returns INT_MAX. QStringList::value gives
    // an empty string for a piece that is not there instead of failing.
    const qint64 minutes
        = qint64(basic::plainInteger(pieces.value(0))) * 60 + basic::plainInteger(pieces.value(1));
    // Beyond the range of a duration the minutes stay at its limits.
    return int(qBound(qint64(INT_MIN), minutes, qint64(INT_MAX)));
}

DataMpx::DataMpx(domainActivities::ActivityProject* project)
    : domainBim::FactoryActivities(project)
{
}

// The hash m_calendars holds plain pointers, so destroying it frees no calendar.
DataMpx::~DataMpx() = default;

int DataMpx::importFile(const QString& fileName, basic::IProgress* progress)
{
    // Has to come first, since even a failed open reports through the progress object.
    setProgress(progress);
    taskCount = 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        progressMessage(tr("Failed to open file [%1].").arg(fileName));
        return -1;
    }
    // Runs before any table is cleared or a model is created. It shares the result -3 with a read
    // error further down, but here the call has not yet added anything to the project.
    if (!basic::isXmlNestingWithinLimit(file)) {
        progressError(tr("Failed to read file [%1] correctly.").arg(fileName));
        progressError(basic::xmlDepthError());
        return -3;
    }
    tasksByOutlineNumber.clear();
    tasksByUid.clear();
    extendedAttributeDefinitions.clear();
    calendarIds.clear();
    m_calendars.clear();
    initSkippedFields();
    initFieldDatatypes();

    // A reference, so a namespace derived from the file name is also written back into the
    // options.
    QString& nameSpace = options.nameSpace;
    if (nameSpace.isEmpty()) {
        // For "My  Plan v2.1.xml" the complete base name is "My  Plan v2.1"; simplified() trims it
        // and reduces each run of white space to one blank, which gives "My_Plan_v2.1" and the
        // prefix "My_Plan_v2.1::".
        nameSpace = QFileInfo(fileName).completeBaseName().simplified().replace(
            QLatin1Char(' '), QLatin1Char('_'));
        idPrefix = nameSpace + QStringLiteral("::");
    } else if (nameSpace.endsWith(QLatin1Char('-')) && nameSpace.size() > 1) {
        // With the namespace "abc-" UID 7 becomes "abc-7", with "abc" it becomes "abc::7". A lone
        // "-" falls through to the last branch and gives "-::7".
        idPrefix = nameSpace;
    } else {
        idPrefix = nameSpace + QStringLiteral("::");
    }

    QXmlStreamReader reader(&file);
    bool found = false;
    // readProject moves this same reader on to the end of the element, so the loop continues
    // behind it. atEnd() also turns true on an XML error, which ends this loop and the nested ones
    // alike.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("Project")) {
            // The order matters: createProjectRoot makes sure that a model exists, and both
            // setMetaData and readProject dereference it.
            domainActivities::Task* root = createProjectRoot(fileName);
            setMetaData(fileName);
            readProject(reader, root);
            found = true;
        }
    }
    // Tested before the reader's error, so XML that breaks ahead of the first "Project" element
    // gives -2. A break after it gives -3, with the model and whatever was read so far still in
    // place.
    if (!found) {
        progressMessage(tr("ERROR: No project found in file [%1]").arg(fileName));
        QCoreApplication::processEvents();
        qDebug("ERROR: No project found in file %s", qPrintable(fileName));
        return -2;
    }
    if (reader.hasError()) {
        qDebug("WARNING: QXmlStreamReader hast encountered an error...");
        qDebug("%s, line number %d, column number %d, char offset %d",
            qPrintable(reader.errorString()), int(reader.lineNumber()), int(reader.columnNumber()),
            int(reader.characterOffset()));
        progressError(tr("Failed to read file [%1] correctly.").arg(fileName));
        return -3;
    }
    // This is the name of the model's top task; when the model existed before, the task made for
    // this file is a child of it named "newTask".
    const QString name = model->getRootTask()->getName();
    progressMessage(tr("Project [%1] imported.").arg(name));
    QCoreApplication::processEvents();
    qDebug("Project %s imported.", qPrintable(name));
    return 1;
}

// Gives the task that stands for the file's project: the root of a fresh model, or a new child
// below the root of a model that is already there. The file name is not used.
domainActivities::Task* DataMpx::createProjectRoot(const QString&)
{
    domainActivities::Task* root = nullptr;
    if (!model) {
        createModel();
        root = model->getRootTask();
    } else {
        root = new domainActivities::Task(nullptr);
        root->setName(QStringLiteral("newTask"));
        model->getRootTask()->addChild(root, true);
        model::addFileObject(*model->getRepository(), root);
    }
    // Must follow the clearing of tasksByUid in importFile, which would otherwise drop this entry.
    tasksByUid.insert(QStringLiteral("0"), root);
    return root;
}

void DataMpx::setMetaData(const QString& fileName)
{
    const QFileInfo info(fileName);
    model::MetaData& data = model->getMetaData();
    data.setImported(QDateTime::currentDateTime());
    data.setImportedBy(basic::currentUserName());
    data.setSourceApp(QStringLiteral("MS Project"));
    data.setSourceFormat(QStringLiteral("mpp"));
    // Derived from the imported file's name and not looked up on disk: "Plan.v2.xml" gives
    // "Plan.v2.mpp".
    data.setSourceFileName(info.completeBaseName() + QStringLiteral(".mpp"));
    data.setExportFileName(fileName);
    // The file's last modification stands for the time of export; no date is taken from the XML
    // here.
    data.setExportCreated(info.lastModified());
    data.setExportFormatName(QStringLiteral("xml"));
    data.setSourceModelID(info.completeBaseName());
}

namespace {

// The whole number of the text into `value` when `valid` takes it; the text otherwise, and the
// value kept.
QString readTimeUnit(QXmlStreamReader& reader, int& value, const std::function<bool(int)>& valid)
{
    const QString text = reader.readElementText();
    bool ok = false;
    const int number = basic::plainInteger(text.trimmed(), &ok, 10);
    if (ok && valid(number)) {
        value = number;
        return QString();
    }
    // An empty result means success to the callers, so an empty element is returned as two quotes;
    // otherwise its refusal would pass without a warning.
    return text.isEmpty() ? QStringLiteral("''") : text;
}

bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.qualifiedName() == QLatin1String(name);
}

} // namespace

// One forward pass in document order, where each branch consumes its own element and leaves the
// reader on its end. Values therefore reach only the sections that come after them in the file.
void DataMpx::readProject(QXmlStreamReader& reader, domainActivities::Task* root)
{
    // Stays -1 when no "CalendarUID" comes before "Calendars"; text that is not a number gives 0
    // instead.
    int projectCalendarUid = -1;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Project"))
            break;
        if (!reader.isStartElement())
            continue;
        // The reference points into the reader's own data and is valid only until the next read,
        // so it must not be used after a branch has called readElementText.
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("SaveVersion")) {
            const QString text = reader.readElementText();
            if (!text.isEmpty())
                model->getMetaData().setExportFormatVersion(text);
        } else if (name == QLatin1String("Name")) {
            reader.readElementText();
        } else if (name == QLatin1String("Author")) {
            const QString text = reader.readElementText();
            if (!text.isEmpty())
                model->getMetaData().setExportCreatedBy(text);
        } else if (name == QLatin1String("CalendarUID")) {
            bool ok = false;
            const int uid = basic::plainInteger(reader.readElementText(), &ok, 10);
            projectCalendarUid = ok ? uid : 0;
        } else if (name == QLatin1String("MinutesPerDay")) {
            const QString refused = readTimeUnit(reader, minutesPerDay,
                [](int minutes) { return domainActivities::isWorkingDayLength(minutes / 60.0); });
            if (!refused.isEmpty())
                progressMessage(tr("WARNING: MinutesPerDay %1 is refused: a working day has more "
                                   "than 0 and at most 1440 minutes; %2 minutes are kept.")
                                    .arg(refused)
                                    .arg(minutesPerDay));
        } else if (name == QLatin1String("MinutesPerWeek")) {
            const QString refused = readTimeUnit(reader, minutesPerWeek,
                [](int minutes) { return domainActivities::isWorkingWeekLength(minutes / 60.0); });
            if (!refused.isEmpty())
                progressMessage(tr("WARNING: MinutesPerWeek %1 is refused: a working week has "
                                   "more than 0 and at most 10080 minutes; %2 minutes are kept.")
                                    .arg(refused)
                                    .arg(minutesPerWeek));
        } else if (name == QLatin1String("DaysPerMonth")) {
            const QString refused = readTimeUnit(reader, daysPerMonth,
                [](int days) { return domainActivities::isWorkingMonthLength(days); });
            if (!refused.isEmpty())
                progressMessage(tr("WARNING: DaysPerMonth %1 is refused: a working month has "
                                   "more than 0 and at most 31 days; %2 days are kept.")
                                    .arg(refused)
                                    .arg(daysPerMonth));
        } else if (name == QLatin1String("ExtendedAttributes")) {
            readExtendedAttributes(reader);
        } else if (name == QLatin1String("Calendars")) {
            readCalendars(reader, projectCalendarUid);
        } else if (name == QLatin1String("Tasks")) {
            // The condition is tested before each read, so the loop stops on the end tag itself
            // and the outer loop reads on from there. An empty "Tasks" element also reports an end
            // and finishes after one read.
            while (!reader.atEnd() && !isEnd(reader, "Tasks")) {
                reader.readNext();
                if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("Task")) {
                    if (domainActivities::Task* task = readTask(reader))
                        placeTask(task, root);
                }
            }
        } else if (name == QLatin1String("Resources")) {
            while (!reader.atEnd() && !isEnd(reader, "Resources")) {
                reader.readNext();
                if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("Resource"))
                    readResource(reader);
            }
        } else if (name == QLatin1String("Assignments")) {
            while (!reader.atEnd() && !isEnd(reader, "Assignments")) {
                reader.readNext();
                if (reader.isStartElement()
                    && reader.qualifiedName() == QLatin1String("Assignment"))
                    skipAssignment(reader);
            }
        }
    }
}

void DataMpx::readCalendars(QXmlStreamReader& reader, int projectCalendarUid)
{
    domainActivities::CalendarModel& calendars = project->getCalendarModel();
    while (!reader.atEnd() && !isEnd(reader, "Calendars")) {
        reader.readNext();
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("Calendar")) {
            if (domainActivities::Calendar* calendar = readCalendar(reader)) {
                m_calendars.insert(calendar->getID(), calendar);
                addImportedCalendar(calendar);
            }
        }
    }
    // Done after the loop because the project's calendar may stand anywhere in the list. Without a
    // matching UID the root task's calendar is left alone.
    if (!calendarIds.contains(projectCalendarUid))
        return;
    if (domainActivities::Calendar* calendar
        = calendars.findCalendar(calendarIds.value(projectCalendarUid)))
        calendars.setTaskCalendar(model->getRootTask(), calendar);
}

void DataMpx::readResource(QXmlStreamReader& reader)
{
    ResourceInfo info;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Resource"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("UID")) {
            info.uid = reader.readElementText();
            if (info.uid.isEmpty())
                progressError(tr("Warning: empty resource uid"));
        } else if (name == QLatin1String("ID")) {
            info.id = reader.readElementText();
        } else if (name == QLatin1String("Type")) {
            info.type = reader.readElementText();
        } else if (name == QLatin1String("IsNull")) {
            info.isNull = basic::toBool(reader.readElementText());
        }
    }
    // A resource without a UID is not kept, as the UID is its key. When a UID occurs twice, the
    // later resource replaces the earlier one.
    if (!info.uid.isEmpty())
        resources.insert(info.uid, info);
}

// Moves the reader to the end of the assignment; the texts it reads on the way are dropped and
// nothing is stored.
void DataMpx::skipAssignment(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Assignment"))
            break;
        if (reader.isStartElement()) {
            const QStringRef name = reader.qualifiedName();
            if (name == QLatin1String("UID") || name == QLatin1String("TaskUID")
                || name == QLatin1String("ResourceUID"))
                reader.readElementText();
        }
    }
}

QString DataMpx::objectIdentifier(const QString& guid, const QString& uid) const
{
    // The GUID needs both conditions: with useGuid set but an empty GUID, UID 12 under the prefix
    // "Plan::" still gives "Plan::12". The prefix is set in importFile, so this must not be called
    // earlier.
    return !guid.isEmpty() && options.useGuid ? guid : idPrefix + uid;
}

} // namespace datamodelMpx
