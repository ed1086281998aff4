// The tasks and links of a Tilos project.

#include "datatilos.h"
#include "tilosxml.h"

#include <datamodelMpx/datampx.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/identifiers.h>
#include <basic/serializable.h>
#include <basic/unitcatalog.h>
#include <model/domainmask.h>
#include <model/fileobjectids.h>
#include <model/propertytype.h>
#include <model/relationlag.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <climits>
#include <cmath>

namespace datamodelTilos {

namespace {

QString deepText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader);
}

// The value is written even when the text is no number, so callers must test the result before
// using it.
bool toNumber(const QString& text, double& value)
{
    bool ok = false;
    value = basic::plainNumber(text.trimmed(), &ok);
    return ok;
}

// The Tilos identifier as a task identifier: a GUID as it stands, else with the file prefix.
QString identifierOf(const QString& text, const QString& prefix)
{
    return basic::isGuid(text) ? text : prefix + text;
}

} // namespace

// Tasks are read in document order and placed by their "ParentUID", not by XML nesting. An element
// without usable data yields no task and no status message.
void DataTilos::readTasks(QXmlStreamReader& reader, domainActivities::Task* parent)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Tasks"))
            return;
        if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("Task"))
            continue;
        if (domainActivities::Task* task = readTask(reader, parent))
            progressStatus(tr("Task '%1' [%2] created.").arg(task->getName(), task->getID()));
    }
}

// Collects all fields first and creates the task afterwards, so the order of the elements within
// "Task" does not matter. The identifier must be final before the first property is written,
// because properties are attached by that identifier.
domainActivities::Task* DataTilos::readTask(
    QXmlStreamReader& reader, domainActivities::Task* projectParent)
{
    static const QStringList deepFields {QStringLiteral("UID"), QStringLiteral("TaskID"),
        QStringLiteral("GUID"), QStringLiteral("Name"), QStringLiteral("ParentUID"),
        QStringLiteral("DateStart"), QStringLiteral("DateEnd"), QStringLiteral("Order"),
        QStringLiteral("CalendarUID"), QStringLiteral("ConstraintType"),
        QStringLiteral("ConstraintStartDate"), QStringLiteral("ConstraintEndDate"),
        QStringLiteral("DistanceStart"), QStringLiteral("DistanceEnd"),
        QStringLiteral("PercentComplete"), QStringLiteral("TaskTemplateName"),
        QStringLiteral("TaskType")};
    // A missing field later reads as empty text, and a repeated one keeps its last value.
    QHash<QString, QString> values;
    QString duration;
    QMap<QString, QString> further;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Task"))
            break;
        if (!reader.isStartElement())
            continue;
        const QString name = reader.qualifiedName().toString();
        if (deepFields.contains(name)) {
            values.insert(name, deepText(reader));
        } else if (name == QLatin1String("Duration")) {
            duration = reader.readElementText();
        } else {
            // Unlisted fields must be plain text: a child element makes readElementText() raise an
            // XML error, which also ends the loops around it. Blank values are dropped.
            const QString text = reader.readElementText().trimmed();
            if (!reader.hasError() && !text.isEmpty())
                further.insert(name, text);
        }
    }
    const QString uid = values.value(QStringLiteral("UID"));
    const QString taskId = values.value(QStringLiteral("TaskID"));
    const QString guid = values.value(QStringLiteral("GUID"));
    const QString name = values.value(QStringLiteral("Name"));
    const QString dateStart = values.value(QStringLiteral("DateStart"));
    const QString dateEnd = values.value(QStringLiteral("DateEnd"));
    // One of these four fields is enough to make a task; other fields alone are not.
    if (name.isEmpty() && uid.isEmpty() && dateStart.isEmpty() && dateEnd.isEmpty())
        return nullptr;

    // Only tasks read earlier can be found. If a task names parent "5" and "5" comes later in the
    // file, it is placed under the project's own parent task instead.
    domainActivities::Task* parent = tasksByUid.value(values.value(QStringLiteral("ParentUID")));
    if (!parent)
        parent = projectParent;
    // The order of preference is GUID, "TaskID", "UID", then a generated GUID. The GUID field is
    // taken without the file prefix, while the next two go through identifierOf.
    QString id;
    if (!guid.isEmpty())
        id = guid;
    else if (!taskId.isEmpty())
        id = identifierOf(taskId, idPrefix);
    else if (!uid.isEmpty())
        id = identifierOf(uid, idPrefix);
    else
        id = basic::createGuid();
    // The identifier may change here, which does no harm to parents and links, as they find tasks
    // through tasksByUid by the UID from the file.
    id = uniqueTaskId(id);
    auto* task = new domainActivities::Task(parent, id, name);
    model::addFileObject(*model->getRepository(), task);
    // Tasks without a UID stay out of the table; they would all share the empty key, and a task
    // with no "ParentUID" would then be hung under one of them.
    if (!uid.isEmpty())
        tasksByUid.insert(uid, task);
    task->setStart(QDateTime::fromString(dateStart.trimmed(), Qt::ISODate));
    task->setFinish(QDateTime::fromString(dateEnd.trimmed(), Qt::ISODate));
    task->setNumber(basic::plainInteger(values.value(QStringLiteral("Order")).trimmed()));
    double minutes = 0.0;
    // Infinity and NaN are refused along with unreadable text, because neither can be converted to
    // an integer. The task is kept with a duration of 0.
    if (!toNumber(duration, minutes) || !std::isfinite(minutes)) {
        progressMessage(tr("Error, failed to get duration from [%1].").arg(duration));
        QCoreApplication::processEvents();
        minutes = 0.0;
    }
    // Truncated toward zero; beyond the range of a duration it stays at the limits.
    task->setDuration(int(qBound(double(INT_MIN), std::trunc(minutes), double(INT_MAX))));

    const QString calendarUid = values.value(QStringLiteral("CalendarUID"));
    if (!calendarUid.isEmpty()) {
        // The UID is kept as a property even when assignCalendar finds no calendar for it.
        addProperty(id, QStringLiteral("CalendarUID"), model::DataTypeString, calendarUid);
        assignCalendar(task, calendarUid);
    }
    if (!taskId.isEmpty())
        addProperty(id, QStringLiteral("TaskID"), model::DataTypeString, taskId);
    if (!uid.isEmpty())
        addProperty(id, QStringLiteral("UID"), model::DataTypeString, uid);
    if (!guid.isEmpty())
        addProperty(id, QStringLiteral("Guid"), model::DataTypeID, guid);
    for (const char* field : {"ConstraintEndDate", "ConstraintStartDate"}) {
        const QDateTime date
            = QDateTime::fromString(values.value(QLatin1String(field)).trimmed(), Qt::ISODate);
        if (date.isValid())
            addProperty(id, QLatin1String(field), model::DataTypeDateTime, date);
    }
    const QString constraintType = values.value(QStringLiteral("ConstraintType"));
    if (!constraintType.isEmpty())
        addProperty(id, QStringLiteral("ConstraintType"), model::DataTypeString, constraintType);
    const QString km = basic::UnitCatalog::findUnit(QStringLiteral("km"));
    for (const char* field : {"DistanceEnd", "DistanceStart"}) {
        const QString text = values.value(QLatin1String(field));
        double number = 0.0;
        if (!toNumber(text, number))
            continue;
        // The decimal point in the text decides the scale, not the size of the number: "12.5" is
        // stored as 12500 and "12500" stays 12500. The test needs the original text, since the
        // parsed number no longer shows whether "12.0" had a point.
        if (text.contains(QLatin1Char('.')))
            number *= 1000.0;
        addProperty(id, QLatin1String(field), model::DataTypeDouble, number, km);
    }
    double percent = 0.0;
    if (toNumber(values.value(QStringLiteral("PercentComplete")), percent))
        addProperty(id, QStringLiteral("PercentComplete"), model::DataTypeDouble, percent);
    for (const char* field : {"TaskTemplateName", "TaskType"}) {
        const QString text = values.value(QLatin1String(field));
        if (!text.isEmpty())
            addProperty(id, QLatin1String(field), model::DataTypeString, text);
    }
    // The map is sorted, so these properties are written in order of field name, whatever their
    // order in the file.
    for (auto it = further.cbegin(); it != further.cend(); ++it)
        addTaskProperty(id, it.key(), it.value());
    return task;
}

// Picks the datatype by the first rule that fits: the form of the text for dates and durations,
// then the field name for numbers and flags, then any readable number, else a string. The order
// matters: "Flag1" with text "1" has to reach the flag rule before the general number rule, or it
// would become the number 1.
void DataTilos::addTaskProperty(const QString& taskId, const QString& name, const QString& text)
{
    // The whole text must match, so a date with a zone or fractions of a second does not count as
    // a date here.
    static const QRegularExpression dateTime(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4,4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d")));
    // H, M and S must all be present: "PT8H0M0S" matches, "PT8H" does not.
    static const QRegularExpression duration(
        QRegularExpression::anchoredPattern(QStringLiteral("PT\\d*H\\d*M\\d*S")));
    static const QRegularExpression numberField(
        QRegularExpression::anchoredPattern(QStringLiteral("Number\\d\\d?")));
    static const QRegularExpression flagField(
        QRegularExpression::anchoredPattern(QStringLiteral("Flag\\d\\d?")));
    static const QStringList flags {QStringLiteral("ResumeValid"), QStringLiteral("EffortDriven"),
        QStringLiteral("Recurring"), QStringLiteral("OverAllocated"), QStringLiteral("Estimated"),
        QStringLiteral("Milestone"), QStringLiteral("Summary"), QStringLiteral("Critical"),
        QStringLiteral("IsSubproject"), QStringLiteral("ExternalTask")};
    int dataType = model::DataTypeString;
    QVariant value = text;
    double number = 0.0;
    if (dateTime.match(text).hasMatch()) {
        const QDateTime date = QDateTime::fromString(text, Qt::ISODate);
        // Text such as "2024-13-01T08:00:00" fits the pattern but is no real date; it is dropped
        // rather than kept as a string.
        if (!date.isValid())
            return;
        dataType = model::DataTypeDateTime;
        value = date;
    } else if (duration.match(text).hasMatch()) {
        dataType = model::DataTypeDouble;
        // The minutes are divided by 480, so 960 minutes are stored as 2.0.
        value = datamodelMpx::durationToMinutes(text) / 480.0;
    } else if (numberField.match(name).hasMatch()) {
        // A numbered field at or near zero creates no property. This holds for these names only; a
        // zero in another numeric field is stored by the last rule.
        if (!toNumber(text, number) || std::abs(number) < 1e-5)
            return;
        dataType = model::DataTypeDouble;
        value = number;
    } else if (flagField.match(name).hasMatch() || flags.contains(name)) {
        const QString lower = text.toLower();
        dataType = model::DataTypeBoolean;
        // Only "0" and "false", in upper or lower case, mean false; other text counts as true.
        value = !(text.isEmpty() || lower == QLatin1String("0") || lower == QLatin1String("false"));
    } else if (toNumber(text, number)) {
        dataType = model::DataTypeDouble;
        value = number;
    }
    model->getRepository()->setProperty(taskId,
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainActivities, QString(), true, value));
}

// Has to run after the tasks, since readLink resolves both ends through tasksByUid.
void DataTilos::readLinks(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Links"))
            return;
        if (reader.isStartElement() && reader.qualifiedName() == QLatin1String("Link"))
            readLink(reader);
    }
}

// Gathers the five known fields in whatever order they come, then creates the relation between two
// tasks already read. The early return for missing data also protects the later uses of both task
// pointers.
void DataTilos::readLink(QXmlStreamReader& reader)
{
    QHash<QString, QString> values;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "Link"))
            break;
        if (!reader.isStartElement())
            continue;
        const QString name = reader.qualifiedName().toString();
        if (name == QLatin1String("TaskFromUID") || name == QLatin1String("TaskToUID")
            || name == QLatin1String("LinkType") || name == QLatin1String("Lag")
            || name == QLatin1String("LagType"))
            values.insert(name, deepText(reader));
    }
    domainActivities::Task* predecessor
        = tasksByUid.value(values.value(QStringLiteral("TaskFromUID")));
    domainActivities::Task* successor = tasksByUid.value(values.value(QStringLiteral("TaskToUID")));
    const QString linkType = values.value(QStringLiteral("LinkType"));
    if (!predecessor || !successor || linkType.isEmpty()) {
        qDebug(
            "<%s> ERROR: Could not create task relation, missing task or link type!", Q_FUNC_INFO);
        // Only an unknown task puts the link on the list for reportLeftOut, for example as "12 ->
        // 40". A missing link type alone is just logged.
        if (!predecessor || !successor)
            m_leftOutLinks.append(values.value(QStringLiteral("TaskFromUID")) + QStringLiteral(" -> ")
                + values.value(QStringLiteral("TaskToUID")));
        return;
    }
    const QString lagText = values.value(QStringLiteral("Lag"));
    bool ok = false;
    int lag = basic::plainInteger(lagText.trimmed(), &ok, 10);
    // An unreadable lag does not cost the link; it is created with a lag of 0.
    if (!ok) {
        qDebug("<%s> WARNING: Unkown lag time format [%s]!", Q_FUNC_INFO, qPrintable(lagText));
        lag = 0;
    }
    static const QHash<QString, int> types {{QStringLiteral("ss"), model::LagInfo::StartToStart},
        {QStringLiteral("fs"), model::LagInfo::FinishToStart},
        {QStringLiteral("sf"), model::LagInfo::StartToFinish},
        {QStringLiteral("ff"), model::LagInfo::FinishToFinish}};
    // The case of the text does not matter, so "FS" gives FinishToStart. An unknown type becomes
    // LinkNotSet, and the link is still added.
    const int type = types.value(linkType.toLower(), model::LagInfo::LinkNotSet);
    // A link from a task to itself creates no relation.
    if (predecessor != successor)
        project->getTaskRelation().addSuccessor(
            predecessor, successor, model::LagInfo(type, double(lag), model::LagInfo::UnitMinutes));
    const QString lagType = values.value(QStringLiteral("LagType"));
    // The lag type is stored as text on the predecessor task, not on the link itself.
    if (!lagType.isEmpty())
        addProperty(
            predecessor->getID(), QStringLiteral("LagType"), model::DataTypeString, lagType);
}

} // namespace datamodelTilos
