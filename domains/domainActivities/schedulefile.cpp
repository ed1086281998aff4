/*
 * Writes a task model as XML to a stream that the caller has opened, either alone or followed by
 * the project's repository values and links. Both forms run through writeScheduleBody, which
 * numbers the tasks, writes the identifier table and then the task tree, so both use the same
 * small numbers in place of task IDs. The body leaves the root element open; each public form adds
 * what it needs and ends the document, which closes it. A stream error does not interrupt the
 * writing and is asked for once, at the end.
 */
#include "schedulefile.h"

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/taskrelation.h>

#include <model/idmapping.h>
#include <model/metadata.h>
#include <model/propertysections.h>

#include <basic/progress.h>
#include <basic/serializable.h>

#include <QCoreApplication>
#include <QSet>
#include <QXmlStreamWriter>

namespace domainActivities {

namespace {

struct ScheduleFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ScheduleFileTexts)
};

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void mapTaskIds(const Task& task, model::IdIndexMapper& mapper)
{
    // Asking for the index is what hands out the number, so the visiting order fixes the
    // numbering. A root R with the children A (child A1) and B gives R 1, A 2, A1 3, B 4.
    mapper.getIndex(task.getID());
    for (const Task* child : task.getChildTasks())
        mapTaskIds(*child, mapper);
}

void writeDateTime(QXmlStreamWriter& writer, const QString& name, const QDateTime& time)
{
    // An unset time gives no attribute at all, rather than an empty one that is no valid date.
    if (time.isValid())
        writer.writeAttribute(name, time.toString(Qt::ISODate));
}

void writeRootElement(QXmlStreamWriter& writer, const model::MetaData& metaData)
{
    writer.writeStartElement(QStringLiteral("objects"));
    // Written as a plain attribute because the writer declares no namespace for a qualified name;
    // without it the xsi prefix of the next attribute would be unbound.
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    writer.writeAttribute(
        QStringLiteral("xsi:noNamespaceSchemaLocation"), QStringLiteral("ZRI-Objects.xsd"));
    writer.writeAttribute(QStringLiteral("projectID"), metaData.getSourceModelID());
    writer.writeAttribute(QStringLiteral("createdBy"), metaData.getExportCreatedBy());
    writer.writeAttribute(QStringLiteral("sourceApp"), metaData.getSourceApp());
    writer.writeAttribute(QStringLiteral("sourceFormat"), metaData.getSourceFormat());
    writer.writeAttribute(
        QStringLiteral("created"), QDateTime::currentDateTime().toString(Qt::ISODate));
    writer.writeAttribute(QStringLiteral("zriversion"), metaData.getExportFormatVersion());
    writer.writeAttribute(QStringLiteral("sourceFileName"), metaData.getSourceFileName());
}

} // namespace

namespace {

// Steps 1 to 6 of both forms: the frame, the identifier table and the activity section.
void writeScheduleBody(TaskModel& taskModel, QXmlStreamWriter& writer, model::IdIndexMapper& mapper,
    basic::IProgress* progress)
{
    writer.writeStartDocument();
    writeRootElement(writer, taskModel.getMetaData());
    if (progress)
        progress->message(ScheduleFileTexts::tr("Setting up ID mapping ..."));
    // Must come before the table and the tree are written: writeTaskXml gets the mapper as const
    // and can only look numbers up, so a task not numbered here would appear with its raw
    // identifier.
    mapTaskIds(*taskModel.getRootTask(), mapper);

    writer.writeStartElement(QStringLiteral("content"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    writer.writeEmptyElement(QStringLiteral("section"));
    writer.writeAttribute(QStringLiteral("name"), QStringLiteral("activitySection"));
    // The empty "section" element needs no end of its own, so this call closes "content". The ID
    // mapping and the activity section therefore follow "content" as siblings below "objects".
    writer.writeEndElement();
    mapper.writeIdMapping(writer);

    writer.writeStartElement(QStringLiteral("activitySection"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeTaskXml(*taskModel.getRootTask(), writer, mapper);
    taskModel.writePropertySection(writer, mapper, progress);
    writer.writeEndElement();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void collectIdsBelow(const Task& task, QSet<QString>& ids)
{
    // The task passed in is not collected itself, only what lies below it. A schedule that
    // consists of a bare root thus yields an empty set, which exportTaskModelXml has to treat
    // separately.
    for (const Task* child : task.getChildTasks()) {
        ids.insert(child->getID());
        collectIdsBelow(*child, ids);
    }
}

} // namespace

bool writeTaskModelXml(TaskModel* taskModel, QXmlStreamWriter& writer, basic::IProgress* progress)
{
    // Checked before the first write, so a refused call leaves the stream untouched.
    if (!taskModel || !taskModel->getRootTask())
        return false;
    model::IdIndexMapper mapper;
    writeScheduleBody(*taskModel, writer, mapper, progress);
    writer.writeEndDocument();
    if (progress)
        progress->message(ScheduleFileTexts::tr("Ok."));
    return !writer.hasError();
}

bool exportTaskModelXml(ActivityProject& project, TaskModel* taskModel, QXmlStreamWriter& writer,
    basic::IProgress* progress)
{
    if (!taskModel || !taskModel->getRootTask())
        return false;
    model::IdIndexMapper mapper;
    writeScheduleBody(*taskModel, writer, mapper, progress);
    QSet<QString> ids;
    collectIdsBelow(*taskModel->getRootTask(), ids);
    // Starts as success, so that a schedule without tasks below the root, for which the repository
    // is skipped, does not count as failed.
    int status = 1;
    // An empty set would stand for every object of the repository.
    if (!ids.isEmpty())
        model::writeRepository(writer, mapper, *project.getRepository(), ids, status);
    int linkStatus = 0;
    writeTaskLinks(writer, project, linkStatus);
    writer.writeEndDocument();
    if (progress)
        progress->message(ScheduleFileTexts::tr("Ok."));
    // A negative status from the repository fails the export even when the stream itself took
    // everything.
    return !writer.hasError() && status >= 0;
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void writeTaskXml(const Task& task, QXmlStreamWriter& writer, const model::IdIndexMapper& mapper)
{
    writer.writeStartElement(QStringLiteral("task"));
    writer.writeAttribute(QStringLiteral("ID"), mapper.indexText(task.getID()));
    // Characters XML cannot carry are left out: one odd name must not stop the whole file.
    writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(task.getName()));
    writer.writeAttribute(QStringLiteral("wbs"), basic::xmlSafeText(task.getWbs()));
    writer.writeAttribute(QStringLiteral("d"), QString::number(task.getDuration()));
    writer.writeAttribute(QStringLiteral("dUnit"), QString::number(task.getDurationUnit()));
    writeDateTime(writer, QStringLiteral("start"), task.getStart());
    writeDateTime(writer, QStringLiteral("finish"), task.getFinish());
    writeDateTime(writer, QStringLiteral("aStart"), task.getActualStart());
    writeDateTime(writer, QStringLiteral("aFinish"), task.getActualFinish());
    writer.writeAttribute(QStringLiteral("aD"), QString::number(task.getActualDuration()));
    writeDateTime(writer, QStringLiteral("bStart"), task.getBaselineStart());
    writeDateTime(writer, QStringLiteral("bFinish"), task.getBaselineFinish());
    writer.writeAttribute(QStringLiteral("bD"), QString::number(task.getBaselineDuration()));
    writer.writeAttribute(QStringLiteral("mode"), QString::number(task.getMode()));
    // The child tasks come after the last attribute, since a start tag can take no more attributes
    // once nested content has begun, and before the end element, so that the nesting carries the
    // hierarchy.
    for (const Task* child : task.getChildTasks())
        writeTaskXml(*child, writer, mapper);
    writer.writeEndElement();
}

} // namespace domainActivities
