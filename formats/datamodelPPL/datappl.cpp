// The driver of the pro-Plan import: the archive, the document's sections and the project
// information.

#include "datappl.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/tempdirectory.h>
#include <basic/zip.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <basic/filenumbers.h>

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace datamodelPPL {

namespace {

// Imports one schedule archive: it is unpacked, its first entry is streamed as XML, and the
// records read are then turned into a task tree. Reading and building are two phases that share
// the class's members: the sections fill projectInfo, items, links and the profile columns, and
// the build steps consume them. The exception is the calendar, which is attached to the model's
// root task while the project information is still being read, so the model must exist before the
// sections are read. Building goes from root properties to tasks to links, because the links look
// their tasks up by serial.
bool isEnd(const QXmlStreamReader& reader, const char* name)
{
    return reader.isEndElement() && reader.qualifiedName() == QLatin1String(name);
}

QString trimmedText(QXmlStreamReader& reader)
{
    return basic::readXmlElementText(reader).trimmed();
}

} // namespace

DataPPL::DataPPL(domainActivities::ActivityProject* project)
    : domainBim::FactoryActivities(project)
{
}

DataPPL::~DataPPL() = default;

// The first extracted entry decides whether the archive is a schedule at all, and found then tells
// an XML document without a "PPLFile" element (-2) from one that was read (1). The progress
// receiver is set first, so that the messages of the later steps reach it.
int DataPPL::importFile(const QString& path, basic::IProgress* progress)
{
    setProgress(progress);
    // What an earlier run left in the members is dropped. Both task maps hold bare task pointers,
    // and a leftover entry would let a new item take its parent or a link its bar from the
    // previous import.
    projectInfo = ProjectInfo();
    items.clear();
    tasksByNumbering.clear();
    _profileFieldInfoHash.clear();
    links.clear();
    _taskSerialMap.clear();
    initStandardColumns();

    // The archive's entries go into a private folder of our own that goes again with this
    // import: nothing beside the user's file is written or overwritten.
    basic::TempDirectory folder;
    // An empty target means the folder could not be made. Nothing is extracted then, and the
    // import ends with -2 like an archive without a schedule.
    const QString target = folder.create();
    const QStringList extracted
        = target.isEmpty() ? QStringList() : basic::extractZip(path, target, progress);
    // value(0) gives an empty string for an empty list, where at(0) would be out of range. A
    // ".ppl" entry in second place is not looked at.
    const QString schedule = extracted.value(0);
    bool found = false;
    if (!schedule.isEmpty() && schedule.endsWith(QLatin1String(".ppl"), Qt::CaseInsensitive)) {
        // This is the user's path, not the temporary one, because createCalendar writes it into
        // the calendar's comment. It has to be set before the sections are read.
        filePath = path;
        QFile file(schedule);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            progressMessage(tr("ERROR: Failed to open file [%1]").arg(path));
            return -1;
        }
        // The nesting depth is checked before the parser runs. No task, property or calendar
        // exists for this import yet, so stopping here leaves nothing built.
        if (!basic::isXmlNestingWithinLimit(file)) {
            progressMessage(tr("WARNING: An error has been encounterd while parsing the file!"));
            progressMessage(basic::xmlDepthError());
            return -3;
        }
        QXmlStreamReader reader(&file);
        const QFileInfo info(path);
        // The loop runs on to the end of the document after "PPLFile" has been read, so that
        // malformed content behind it still shows in hasError below.
        while (!reader.atEnd()) {
            reader.readNext();
            if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("PPLFile"))
                continue;
            // This comes before the reading because it creates the model if there is none, and
            // both the metadata below and settleCalendar use that model.
            domainActivities::Task* root = getRootTask(path);
            model::MetaData& data = model->getMetaData();
            data.setImported(QDateTime::currentDateTime());
            data.setImportedBy(basic::currentUserName());
            data.setExportFileName(path);
            data.setExportCreated(info.lastModified());
            // The complete base name drops just the last suffix: "site.v2.ppl" gives "site.v2".
            data.setSourceModelID(info.completeBaseName());
            data.setSourceFormat(QStringLiteral("ppl"));
            data.setSourceFileName(path);
            progressMessage(tr("Reading pro-Plan file ..."));
            // A break inside the section ends this call early without a result of its own. The
            // build steps below still run on the items and links collected up to there.
            readPPLFile(reader);
            progressMessage(tr("Adding tasks to model ..."));
            addProjectInfoProperties(root);
            // Tasks come before links, since this call fills _taskSerialMap, which addTaskLinks
            // searches.
            addTaskItems(root);
            progressMessage(tr("Creating task links ..."));
            addTaskLinks();
            found = true;
        }
        // The error is tested before found, so a document that breaks off yields -3 even though
        // its tasks have already been built.
        if (reader.hasError()) {
            progressMessage(tr("WARNING: An error has been encounterd while parsing the file!"));
            qDebug("*** Warning *** QXmlStreamReader has encountered an error ...");
            qDebug("%s, line number %d, column number %d, char offset %d",
                qPrintable(reader.errorString()), int(reader.lineNumber()),
                int(reader.columnNumber()), int(reader.characterOffset()));
            return -3;
        }
        if (found) {
            const QString name = model->getRootTask()->getName();
            progressMessage(tr("pro-Plan file [%1] imported").arg(name));
            qDebug("PPL %s imported.", qPrintable(name));
            return 1;
        }
    }
    // Reached when no folder could be made, when the archive gave no entry, when its first entry
    // is not a ".ppl", or when the XML has no "PPLFile" element.
    progressMessage(tr("ERROR: [%1] is no valid pro-Plan file").arg(path));
    qDebug("*** Error: no valid PPL found in file %s", qPrintable(path));
    return -2;
}

// Gives the task under which the items are hung. Without a model, a new one is created and its own
// root serves; otherwise a new task named after the path is put below the existing root, which
// keeps the imported rows together.
domainActivities::Task* DataPPL::getRootTask(const QString& path)
{
    if (!model)
        return createModel()->getRootTask();
    auto* task = new domainActivities::Task(model->getRootTask());
    task->setName(QStringLiteral("TASK_") + path);
    model::addFileObject(*model->getRepository(), task);
    return task;
}

// Pulls tokens and hands each known section to its reader, which goes on to that section's end
// tag. Elements with unknown names are entered rather than skipped, so a known section inside one
// is still found.
void DataPPL::readPPLFile(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "PPLFile"))
            return;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("FileInfo") || name == QLatin1String("PrintSettings")) {
            // Skipping takes the whole subtree, which keeps children that happen to be called
            // "Items" or "Links" from being read as sections.
            reader.skipCurrentElement();
        } else if (name == QLatin1String("ProjectInfo")) {
            progressMessage(tr("Reading project information ..."));
            readProjectInfo(reader);
        } else if (name == QLatin1String("Layers") || name == QLatin1String("Notes")) {
            progressMessage(name == QLatin1String("Layers") ? tr("Reading layers ...")
                                                            : tr("Reading notes ..."));
            reader.skipCurrentElement();
        } else if (name == QLatin1String("Items")) {
            progressMessage(tr("Reading task items ..."));
            while (!reader.atEnd() && !isEnd(reader, "Items")) {
                reader.readNext();
                if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("Item"))
                    continue;
                ItemInfo item = readItem(reader);
                // An item needs an id because addTaskItems derives the task's id from it, so a
                // missing one is replaced by a new id.
                if (item.GUID.isEmpty())
                    item.GUID = basic::createId();
                items.append(item);
            }
        } else if (name == QLatin1String("Links")) {
            progressMessage(tr("Reading links ..."));
            while (!reader.atEnd() && !isEnd(reader, "Links")) {
                reader.readNext();
                if (!reader.isStartElement() || reader.qualifiedName() != QLatin1String("Link"))
                    continue;
                const LinkInfo link = readLink(reader);
                // The pair of serials is the key, so a second link between the same bars in the
                // same direction replaces the first.
                links.insert(qMakePair(link.StartBarSerial, link.EndBarSerial), link);
            }
        }
    }
}

// Collects the scalar fields in whatever order they come and passes the two embedded files to
// their own readers. If the document breaks off inside the section, the loop ends and the calendar
// is settled with what was read.
void DataPPL::readProjectInfo(QXmlStreamReader& reader)
{
    CalendarInfo calendar;
    bool calendarFound = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (isEnd(reader, "ProjectInfo"))
            break;
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("Title"))
            projectInfo.Title = trimmedText(reader);
        else if (name == QLatin1String("CurrencyString"))
            projectInfo.CurrencyString = trimmedText(reader);
        else if (name == QLatin1String("Active"))
            projectInfo.Active = basic::plainInteger(trimmedText(reader)) != 0;
        else if (name == QLatin1String("ContainDatingNotes"))
            projectInfo.ContainDatingNotes = basic::plainInteger(trimmedText(reader)) != 0;
        else if (name == QLatin1String("RangeStart"))
            projectInfo.RangeStart = QDate::fromString(trimmedText(reader), Qt::ISODate);
        else if (name == QLatin1String("RangeFinish"))
            projectInfo.RangeFinish = QDate::fromString(trimmedText(reader), Qt::ISODate);
        else if (name == QLatin1String("GUID"))
            trimmedText(reader);
        else if (name == QLatin1String("CALFile")) {
            readCalendarFile(reader, calendar);
            calendarFound = true;
        } else if (name == QLatin1String("PPFFile"))
            readProfileFile(reader);
    }
    // A null pointer says that there was no "CALFile". An empty "CALFile" still counts as found
    // and leads to a calendar with the fallback name.
    settleCalendar(calendarFound ? &calendar : nullptr);
}

model::IProperty* DataPPL::createTaskProperty(domainActivities::Task* task, const QString& name,
    int dataType, const QVariant& value, const QString& unit, const QString& dataTypeName)
{
    // The value's text decides: an empty string or an empty QVariant makes no property, while 0
    // and false have the texts "0" and "false" and are written.
    if (value.toString().isEmpty())
        return nullptr;
    model::zriPropertyData record;
    record.objectId = task->getID();
    record.name = name;
    record.dataType = dataType;
    record.value = value;
    record.unit = unit;
    record.dataTypeName = dataTypeName;
    return createProperty(record);
}

void DataPPL::addProjectInfoProperties(domainActivities::Task* task)
{
    const auto add = [&](const char* name, int dataType, const QVariant& value) {
        createTaskProperty(task, QLatin1String(name), dataType, value, QString(), QString());
    };
    add("Title", model::DataTypeString, projectInfo.Title);
    add("CurrencyString", model::DataTypeString, projectInfo.CurrencyString);
    add("Active", model::DataTypeBoolean, projectInfo.Active);
    add("ContainDatingNotes", model::DataTypeBoolean, projectInfo.ContainDatingNotes);
    // An unreadable or missing date is passed as an empty QVariant, for which createTaskProperty
    // writes nothing.
    add("RangeStart", model::DataTypeDate,
        projectInfo.RangeStart.isValid() ? QVariant(projectInfo.RangeStart) : QVariant());
    add("RangeFinish", model::DataTypeDate,
        projectInfo.RangeFinish.isValid() ? QVariant(projectInfo.RangeFinish) : QVariant());
}

} // namespace datamodelPPL
