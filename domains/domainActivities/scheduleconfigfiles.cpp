/*
 * Stores two kinds of small XML file and reads them back: the options of an activity project, and
 * an export configuration with its four paths. Options are kept as attributes and read into a
 * fresh set that replaces the project's in one step. Export paths are written relative to the
 * project folder and resolved against it on reading, where a path that leaves the folder is
 * refused or listed for the caller to confirm. Writer and reader share their element names only by
 * spelling, so a name must be changed on both sides.
 */
#include "scheduleconfigfiles.h"

#include "activityproject.h"

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/wholefile.h>
#include <model/globalproject.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace domainActivities {

namespace {

// Translation context for the messages here: free functions have no tr of their own. Translations
// are looked up under exactly this text.
const char* const Context = "domainActivities::ExportConfiguration";

// Empty when the project belongs to no global project; insideFolder then finds no path to be
// inside.
QString projectFolderOf(const ActivityProject& project)
{
    const model::IGlobalProject* global = project.getGlobalProject();
    return global ? global->getProjectDirectory() : QString();
}

// The path, absolute or relative to the folder, as "/" and its part below the folder when it
// lies inside it, through whatever links stand there; empty otherwise.
QString insideFolder(const QString& folder, const QString& path)
{
    // QDir takes an empty path as the current directory, so without this test a missing project
    // folder would be replaced by wherever the program happens to run.
    if (path.isEmpty() || folder.isEmpty())
        return QString();
    // Cleaned so that the root ends without a slash, because its length is used below to cut the
    // result.
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    // absoluteFilePath leaves an absolute path as it is and puts the root before a relative one,
    // so both kinds reach the check in the same form.
    const basic::FolderPath inside
        = basic::pathInFolder(root, QDir(root).relativeFilePath(QDir(root).absoluteFilePath(path)));
    return inside.isEmpty() ? QString() : inside.path().mid(root.size());
}

void writeBoolElement(QXmlStreamWriter& writer, const QString& name, bool value)
{
    // The attribute has to follow its empty element at once, since the next element written closes
    // it. The reader looks for the value under the same name, v.
    writer.writeEmptyElement(name);
    writer.writeAttribute(QStringLiteral("v"), basic::boolToString(value));
}

// The type is written as text, which readActivityConfigFile turns back with stringToDataType.
void writeKey(QXmlStreamWriter& writer, const QString& name, const model::PropertyTypeKey& key)
{
    writer.writeEmptyElement(name);
    writer.writeAttribute(QStringLiteral("name"), key.getName());
    writer.writeAttribute(QStringLiteral("type"), model::dataTypeToString(key.getDataType()));
}

} // namespace

// Empty for a number that is no known type. Such a number can come from a configuration file,
// whose type is read without a range check.
QString exportTypeName(int type)
{
    switch (type) {
    case ExportConfiguration::TypeMsProject:
        return QStringLiteral("mpp");
    case ExportConfiguration::TypePowerproject:
        return QStringLiteral("pp");
    case ExportConfiguration::TypeScheduleFile:
        return QStringLiteral("tsxml");
    default:
        return QString();
    }
}

// Tells the caller nothing of a failure: without a project, or when the file does not open, it
// simply returns.
void writeActivityConfigFile(const QString& fileName, ActivityProject* project)
{
    if (!project)
        return;
    basic::WholeFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    const ActivityProjectOptions& options = project->getOptions();
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("apCfg"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    writeBoolElement(writer, QStringLiteral("sfTime"), options.getStartFinishWithTime());
    writer.writeEmptyElement(QStringLiteral("simStep"));
    // QString::number writes a decimal point whatever the user's language, so the file reads the
    // same everywhere. Six significant digits are kept: a third is stored as 0.333333.
    writer.writeAttribute(
        QStringLiteral("v"), QString::number(options.getSimulationStep(), 'g', 6));
    writeBoolElement(writer, QStringLiteral("drawLegend"), options.getDrawLegend());
    writeBoolElement(writer, QStringLiteral("drawTasks"), options.getDrawTasks());
    writer.writeEmptyElement(QStringLiteral("legendMaxRows"));
    writer.writeAttribute(QStringLiteral("v"), QString::number(options.getLegendMaxRows()));
    writeBoolElement(writer, QStringLiteral("simVisibleTasks"), options.getSimulateVisibleTasks());
    writeBoolElement(writer, QStringLiteral("showAnim"), options.getShowAnimation());
    writer.writeEmptyElement(QStringLiteral("animName"));
    writer.writeAttribute(QStringLiteral("v"), options.getAnimationName());
    writeBoolElement(
        writer, QStringLiteral("showLinkedOnly"), options.getShowOnlyTasksWithLinkedObjects());
    writer.writeEmptyElement(QStringLiteral("playSpeed"));
    writer.writeAttribute(
        QStringLiteral("v"), QString::number(options.getStepsPerSecond(), 'g', 6));
    writeBoolElement(
        writer, QStringLiteral("hideUnscheduled"), options.getHideUnscheduledObjects());
    writer.writeEmptyElement(QStringLiteral("taskNumberingMode"));
    writer.writeAttribute(QStringLiteral("v"), QString::number(options.getTaskNumberingMode()));
    // The nesting only groups the three keys for a human reader; readActivityConfigFile finds
    // elements by name at any depth.
    writer.writeStartElement(QStringLiteral("analysis"));
    writeKey(writer, QStringLiteral("startProp"), options.getStartProperty());
    writeKey(writer, QStringLiteral("finishProp"), options.getFinishProperty());
    writeKey(writer, QStringLiteral("durationProp"), options.getDurationProperty());
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    // Asked once after the whole document, as the writer remembers an earlier error. Only a
    // document written without one is committed.
    if (writer.hasError())
        file.cancelWriting();
    else
        file.commitWhole();
}

void readActivityConfigFile(const QString& fileName, ActivityProject* project)
{
    if (!project)
        return;
    // A file that does not open leaves the project's options as they are.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Starts from default options and not from the project's, so an element missing from the file
    // resets its option instead of keeping the current value.
    ActivityProjectOptions options;
    // Holds for a file without a taskNumberingMode element; one that is present overrides it.
    options.setTaskNumberingMode(1);
    QXmlStreamReader reader(&file);
    // atEnd is also true after an XML error, so a damaged file still yields the options read
    // before the damage and the defaults for the rest.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A reference into the reader's own data, good only until the reader moves on; nothing in
        // the loop body advances it.
        const QStringRef name = reader.name();
        // Empty when the element has no such attribute. Two options guard against unusable values:
        // playSpeed is taken only above 0 and legendMaxRows only when not empty; otherwise their
        // defaults stay.
        const QString value = reader.attributes().value(QLatin1String("v")).toString();
        if (name == QLatin1String("sfTime"))
            options.setStartFinishWithTime(basic::toBool(value));
        else if (name == QLatin1String("drawLegend"))
            options.setDrawLegend(basic::toBool(value));
        else if (name == QLatin1String("drawTasks"))
            options.setDrawTasks(basic::toBool(value));
        else if (name == QLatin1String("simVisibleTasks"))
            options.setSimulateVisibleTasks(basic::toBool(value));
        else if (name == QLatin1String("showAnim"))
            options.setShowAnimation(basic::toBool(value));
        else if (name == QLatin1String("showLinkedOnly"))
            options.setShowOnlyTasksWithLinkedObjects(basic::toBool(value));
        else if (name == QLatin1String("simStep"))
            options.setSimulationStep(basic::plainNumber(value));
        else if (name == QLatin1String("playSpeed") && basic::plainNumber(value) > 0.0)
            options.setStepsPerSecond(basic::plainNumber(value));
        else if (name == QLatin1String("hideUnscheduled"))
            options.setHideUnscheduledObjects(basic::toBool(value));
        else if (name == QLatin1String("legendMaxRows") && !value.isEmpty())
            options.setLegendMaxRows(basic::plainInteger(value));
        else if (name == QLatin1String("animName"))
            options.setAnimationName(value);
        else if (name == QLatin1String("taskNumberingMode"))
            options.setTaskNumberingMode(basic::plainInteger(value));
        else if (name == QLatin1String("startProp") || name == QLatin1String("finishProp")
            || name == QLatin1String("durationProp")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            int dataType
                = model::stringToDataType(attributes.value(QLatin1String("type")).toString());
            // A type that reads as unknown goes into the key as 0, and the name is kept.
            if (dataType == model::DataTypeUnknown)
                dataType = 0;
            const model::PropertyTypeKey key(
                attributes.value(QLatin1String("name")).toString(), dataType);
            if (name == QLatin1String("startProp"))
                options.setStartProperty(key);
            else if (name == QLatin1String("finishProp"))
                options.setFinishProperty(key);
            else
                options.setDurationProperty(key);
        }
    }
    // Set once at the end, so the project never sees a half-read set of options.
    project->setOptions(options);
}

// Works out the stored form of every path first and opens the file afterwards. The result carries
// code 1 on success and -1 with a message on failure.
void writeExportConfiguration(basic::ErrorCode& result, const ExportConfiguration& configuration,
    const QString& projectFolder)
{
    result.reset();
    struct Entry
    {
        QString element;
        QString path;
    };
    // The order here fixes the order in the file and pairs each entry with the text at the same
    // position in stored.
    const QList<Entry> paths {{QStringLiteral("exportPath"), configuration.exportPath},
        {QStringLiteral("attrMappingPath"), configuration.attrMappingPath},
        {QStringLiteral("idMappingPath"), configuration.idMappingPath},
        {QStringLiteral("prjLogPath"), configuration.prjLogPath}};
    QStringList stored;
    for (const Entry& entry : paths) {
        // An unset path still adds an empty text; skipping it would shift the later paths to the
        // wrong elements.
        if (entry.path.isEmpty()) {
            stored.append(QString());
            continue;
        }
        // A path inside the folder is stored with a leading slash, such as /out/plan.xml, which
        // the reader takes off again.
        QString relative = insideFolder(projectFolder, entry.path);
        // A path the user chose outside the folder is kept relative to it, climbing out.
        if (relative.isEmpty()) {
            // With the folder /work/p, /work/other/log.txt is stored as ../other/log.txt, without
            // a leading slash.
            relative
                = QDir(QDir::cleanPath(QDir(projectFolder).absolutePath()))
                      .relativeFilePath(QDir::cleanPath(QFileInfo(entry.path).absoluteFilePath()));
        }
        // Cleaning has dropped a slash at the end, which is put back so that the stored path keeps
        // the form the user gave it.
        if (entry.path.endsWith(QLatin1Char('/')))
            relative += QLatin1Char('/');
        stored.append(relative);
    }
    basic::WholeFile file(configuration.configFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        result = basic::ErrorCode(
            -1, QStringLiteral("Could not open file [%1]").arg(configuration.configFilePath));
        return;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("root"));
    for (int i = 0; i < paths.size(); ++i)
        writer.writeTextElement(paths.at(i).element, stored.at(i));
    // Stored as the number itself, not as the name that exportTypeName gives.
    writer.writeTextElement(QStringLiteral("type"), QString::number(configuration.type));
    writer.writeTextElement(
        QStringLiteral("deleteTasks"), basic::boolToString(configuration.deleteTasks));
    writer.writeEndElement();
    writer.writeEndDocument();
    // The order matters: after a writer error commitWhole is not reached, so a broken document is
    // not committed.
    if (writer.hasError() || !file.commitWhole()) {
        result = basic::ErrorCode(
            -1, QStringLiteral("Could not open file [%1]").arg(configuration.configFilePath));
        return;
    }
    result = basic::ErrorCode(1, QString());
}

void writeExportConfiguration(basic::ErrorCode& result, const ExportConfiguration& configuration,
    const ActivityProject& project)
{
    writeExportConfiguration(result, configuration, projectFolderOf(project));
}

// Reads into a copy and hands it over at the end. Both error and outside may be null; passing a
// list for outside means that the caller will have the paths in it confirmed before using them,
// since they are already in the configuration.
bool readExportConfiguration(const QString& fileName, const QString& projectFolder,
    ExportConfiguration& configuration, QString* error, QStringList* outside)
{
    // Emptied before anything can fail, so the list never holds paths from an earlier call.
    if (outside)
        outside->clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Starting from the caller's values lets an element missing from the file keep what was set
    // before.
    ExportConfiguration read = configuration;
    read.configFilePath = fileName;
    QString refused;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Copied, because readElementText below moves the reader on while the name is still
        // needed.
        const QString name = reader.name().toString();
        static const QStringList known {QStringLiteral("exportPath"),
            QStringLiteral("attrMappingPath"), QStringLiteral("idMappingPath"),
            QStringLiteral("prjLogPath"), QStringLiteral("type"), QStringLiteral("deleteTasks")};
        // Has to come before the text is read: the outer element is not in the list, and reading
        // its text with SkipChildElements would run past all the elements inside it.
        if (!known.contains(name))
            continue;
        const QString text = reader.readElementText(QXmlStreamReader::SkipChildElements);
        // Points into the copy for the four path elements and is null for type and deleteTasks,
        // which are handled further down.
        QString* path = name == QLatin1String("exportPath") ? &read.exportPath
            : name == QLatin1String("attrMappingPath")      ? &read.attrMappingPath
            : name == QLatin1String("idMappingPath")        ? &read.idMappingPath
            : name == QLatin1String("prjLogPath")           ? &read.prjLogPath
                                                            : nullptr;
        if (path) {
            // An empty element is how the writer stores an unset path, so it clears the value
            // instead of being resolved to the project folder.
            if (text.isEmpty()) {
                path->clear();
                continue;
            }
            // Relative to the project folder, whatever the file says: a path that leaves the
            // folder would let a project from elsewhere choose which file an export writes.
            const QString relative = text.startsWith(QLatin1Char('/')) ? text.mid(1) : text;
            // Judged after one leading slash is gone: /out/plan.xml becomes relative, while
            // //srv/x leaves /srv/x, still absolute. A backslash is refused too, since it
            // separates folders on Windows but is an ordinary character elsewhere. Such paths are
            // not offered for confirmation.
            const bool foreign
                = QDir::isAbsolutePath(relative) || relative.contains(QLatin1Char('\\'));
            const QString inside = foreign ? QString() : insideFolder(projectFolder, relative);
            // insideFolder returns a cleaned path, so the slash at the end is kept apart. With the
            // folder /work/p, /out/ gives /out inside and /work/p/out/ as the result.
            const QString slash = text.endsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
            const QString root = QDir::cleanPath(QDir(projectFolder).absolutePath());
            if (!inside.isEmpty()) {
                *path = root + inside + slash;
            } else if (outside && !foreign) {
                // Climbing out of the folder: taken only for the caller to confirm.
                *path = QDir::cleanPath(QDir(root).absoluteFilePath(relative)) + slash;
                // The resolved path is listed, so the user is asked about the real target and not
                // about the climbing form in the file.
                outside->append(*path);
            } else {
                // Reading goes on after a refusal, and a later one replaces this text, so the
                // message names the last path refused.
                refused = text;
            }
        } else if (name == QLatin1String("type")) {
            // Any number is accepted here; blanks and line breaks around it in the file do no
            // harm.
            read.type = basic::plainInteger(text.trimmed());
        } else if (name == QLatin1String("deleteTasks")) {
            read.deleteTasks = basic::toBool(text);
        }
    }
    // Tested before the refusal, so a damaged file is reported as such. What was read up to the
    // error is handed over although the result is false.
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        configuration = read;
        return false;
    }
    // One refused path turns down the whole file: the caller's configuration stays as it was,
    // though outside may already hold entries.
    if (!refused.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate(
                Context, "The path [%1] lies outside the project folder [%2].")
                         .arg(refused, projectFolder);
        return false;
    }
    configuration = read;
    return true;
}

bool readExportConfiguration(const QString& fileName, const ActivityProject& project,
    ExportConfiguration& configuration, QString* error)
{
    return readExportConfiguration(fileName, projectFolderOf(project), configuration, error);
}

} // namespace domainActivities
