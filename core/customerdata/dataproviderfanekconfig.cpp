// The customer configuration of a project: the link beside the project file, the
// configuration and interval list of the configuration folder and the user's folder list.

#include "dataproviderfanek.h"

#include "dataproviderfanekwidget.h"
#include "statusdefinition.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

#include <basic/filenumbers.h>
#include <basic/platform.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/wholefile.h>
#include <basicGui/promptservice.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTextBrowser>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace velmarCore {

namespace {

// Shared by readConfigPathList and writeConfigPathList; a changed key would no longer find the
// folders users have already stored.
const QString settingKey = QStringLiteral("tfpp/cfgpathlist");

// "r g b": blue 0 without a third number.
QColor parseColour(const QString& text)
{
    // Repeated spaces count as one separator. value() gives an empty string for a missing part,
    // where at() would read out of range: "255 128" has two parts and takes blue 0.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int red = basic::plainInteger(parts.value(0));
    const int green = basic::plainInteger(parts.value(1));
    const int blue = parts.size() > 2 ? basic::plainInteger(parts.at(2)) : 0;
    return QColor(red, green, blue);
}

// The reverse of parseColour: QColor(255, 128, 0) gives "255 128 0". Alpha is not part of the
// text, and an invalid colour is written as black.
QString colourText(const QColor& colour)
{
    if (!colour.isValid())
        return QStringLiteral("0 0 0");
    return QStringLiteral("%1 %2 %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Leaves the config element open. The caller may still add attributes to it, as writeIntervalList
// does, and has to close it with writeEndElement.
void startConfig(QXmlStreamWriter& writer)
{
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument(QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("config"));
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
}

// The CDATA text right after the start tag; empty for any other content.
QString readCData(QXmlStreamReader& reader)
{
    // The reader must stand on the start tag. The token read here is used up, so the caller's loop
    // goes on with the one after it.
    reader.readNext();
    return reader.isCDATA() ? reader.text().toString() : QString();
}

// The path a message shows: long ones keep their first 15 and last 20 characters.
QString shortPath(const QString& path)
{
    // A path of 55 characters is shown whole; one of 60 shrinks to 15 + 3 + 20 = 38.
    if (path.size() <= 55)
        return path;
    return path.left(15) + QStringLiteral("...") + path.right(20);
}

QString linkPath(const QString& projectFile)
{
    // completeBaseName() cuts only the last suffix: "/p/house.v2.abc" gives
    // "/p/house.v2.cfgTF.xml". Projects that differ only before the last dot therefore keep
    // separate links.
    const QFileInfo info(projectFile);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName()
        + QStringLiteral(".cfgTF.xml");
}

QString notWritten(const QString& path, const QString& why)
{
    // The class name is given as context because a free function has no tr() of its own. Both
    // values go into one arg() call, so a "%2" inside the path is not taken for a placeholder.
    return QCoreApplication::translate(
        "velmarCore::DataProviderFanek", "The file [%1] could not be written: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

// Writes the XML file whole: the target changes only when every write succeeded. False, with
// the reason, when the target is refused (a link of another user's) or a write failed.
bool writeXmlFile(
    const QString& path, const std::function<void(QXmlStreamWriter&)>& write, QString& reason)
{
    basic::WholeFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QXmlStreamWriter writer(&file);
        write(writer);
        // hasError() is asked first, so a failed write never reaches commitWhole().
        if (!writer.hasError() && file.commitWhole())
            return true;
    }
    // Reached from a failed open as well as from a failed write or commit. On success reason keeps
    // its old value.
    reason = notWritten(path, file.errorString());
    return false;
}

bool writeTextFile(const QString& path, const QString& text, QString& reason)
{
    basic::WholeFile file(path);
    // The written count is compared in UTF-8 bytes, not characters: an umlaut is one character in
    // text but two bytes in data.
    const QByteArray data = text.toUtf8();
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commitWhole())
        return true;
    reason = notWritten(path, file.errorString());
    return false;
}

} // namespace

// --- The user's configuration folders ---

void DataProviderFanek::readConfigPathList()
{
    // Merges the stored folders into the list already in memory and skips those it has, so a
    // second call adds no duplicates.
    const QStringList stored = QSettings().value(settingKey).toStringList();
    for (const QString& folder : stored) {
        if (!configPathList.contains(folder))
            configPathList.append(folder);
    }
    // "-" is the entry for no configuration: loadConfiguration reads no files for it, and
    // removeFromConfigPathList refuses to take it out.
    if (!configPathList.contains(QStringLiteral("-")))
        configPathList.append(QStringLiteral("-"));
    // The comparison goes by character code, which puts "-" ahead of paths that start with a slash
    // or a letter.
    configPathList.sort(Qt::CaseSensitive);
}

// Adding and removing folders changes only the list in memory; the settings follow when this is
// called.
void DataProviderFanek::writeConfigPathList()
{
    QSettings().setValue(settingKey, configPathList);
}

void DataProviderFanek::addToConfigPathList(const QString& folder)
{
    // A new folder goes to the end; the list is sorted only in readConfigPathList.
    if (!configPathList.contains(folder))
        configPathList.append(folder);
}

void DataProviderFanek::removeFromConfigPathList(const QString& folder)
{
    if (folder == QLatin1String("-"))
        return;
    configPathList.removeAll(folder);
}

// --- Templates ---

bool DataProviderFanek::createMissingConfigFiles(
    const QString& configFilePath, const QString& intervalListPath)
{
    // Common start of both templates. It leaves config open, so each text has to add the closing
    // tag itself.
    const QString head
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config xmlns:xsi=\"")
        + basic::xmlSchemaInstanceNamespace() + QStringLiteral("\">\n");
    // Errors are collected instead of returned at once, so a failure on the first file does not
    // keep the second from being created.
    QStringList errors;
    QString reason;
    // A dangling link at either name is written through only when it is the user's own.
    if (!QFileInfo::exists(configFilePath)) {
        // The current user is entered in the list, so mayEditConfiguration lets the creator edit
        // once this file has been loaded.
        const QString text = head + QStringLiteral(" <activeProperties/>\n <userList>\n")
            + QStringLiteral("   <user name=\"") + basic::currentUserName()
            + QStringLiteral("\"/>\n </userList>\n")
            + QStringLiteral(" <desc><![CDATA[Created by VELMAR QUON]]></desc>\n")
            + QStringLiteral("</config>");
        if (!writeTextFile(configFilePath, text, reason))
            errors.append(reason);
    }
    // This template has neither colours nor an intList, so readIntervalList takes no colour and no
    // status from it.
    if (!QFileInfo::exists(intervalListPath)) {
        if (!writeTextFile(intervalListPath, head + QStringLiteral("</config>"), reason))
            errors.append(reason);
    }
    for (const QString& error : qAsConst(errors))
        appendLog(error);
    // Also true when both files were there already and nothing had to be written.
    return errors.isEmpty();
}

// --- The project's link ---

void DataProviderFanek::readProjectConfig(const QString& project)
{
    cfgBatchUsers.clear();
    cfgPath.clear();
    cfgUser.clear();
    // Collected in locals because loadConfiguration takes references and calls close() before it
    // copies them; the members must not be passed in their place.
    QString user;
    QString path;
    QStringList batchUsers;
    QFile file(linkPath(project));
    // linkPath gives a path even for an empty project name, so the name is tested before the file
    // is opened.
    if (!project.isEmpty() && file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader reader(&file);
        while (!reader.atEnd() && !reader.hasError()) {
            reader.readNext();
            if (!reader.isStartElement())
                continue;
            // A missing attribute gives an empty string. Of several cfgUser or cfgPath elements
            // the last one counts, while each cfgBatchUser adds an entry.
            const QString value = reader.attributes().value(QStringLiteral("v")).toString();
            if (reader.qualifiedName() == QLatin1String("cfgUser"))
                user = value;
            else if (reader.qualifiedName() == QLatin1String("cfgPath"))
                path = value;
            else if (reader.qualifiedName() == QLatin1String("cfgBatchUser"))
                batchUsers.append(value);
        }
    }
    // Runs without a link file too: the empty path then resets the state, makes the current user
    // cfgUser and reads no configuration.
    loadConfiguration(path, user, batchUsers);
}

bool DataProviderFanek::writeProjectConfig(const QString& project, QString& reason)
{
    const QString path = linkPath(project);
    // Only a project without a link takes the current user as cfgUser. With a link the loaded name
    // is kept, so saving by somebody else does not take the configuration over.
    if (!QFileInfo::exists(path))
        cfgUser = basic::currentUserName();
    return writeXmlFile(
        path,
        [this](QXmlStreamWriter& writer) {
            startConfig(writer);
            writer.writeEmptyElement(QStringLiteral("cfgUser"));
            writer.writeAttribute(QStringLiteral("v"), cfgUser);
            writer.writeEmptyElement(QStringLiteral("cfgPath"));
            writer.writeAttribute(QStringLiteral("v"), cfgPath);
            // One element for each user, which readProjectConfig gathers into the list again in
            // the same order.
            for (const QString& user : qAsConst(cfgBatchUsers)) {
                writer.writeEmptyElement(QStringLiteral("cfgBatchUser"));
                writer.writeAttribute(QStringLiteral("v"), user);
            }
            writer.writeEndElement();
            writer.writeEndDocument();
        },
        reason);
}

bool DataProviderFanek::mayEditConfiguration() const
{
    // Either entry is enough: a name in the configuration's userList or the cfgUser of the
    // project's link. As a link without a user makes the current user cfgUser, that user may edit.
    const QString user = basic::currentUserName();
    return userList.contains(user) || cfgUser == user;
}

void DataProviderFanek::loadConfiguration(
    const QString& path, const QString& user, const QStringList& batchUsers)
{
    // The project file has to outlast close(), because both read methods below look beside it when
    // the configuration folder lacks their file.
    const QString keptProjectFile = projectFile;
    close();
    projectFile = keptProjectFile;
    cfgPath = path;
    cfgUser = user.isEmpty() ? basic::currentUserName() : user;
    cfgBatchUsers = batchUsers;
    // Returns with path and users set, but before any file is read, consumers are notified or the
    // panel is refreshed.
    if (cfgPath.isEmpty() || cfgPath == QLatin1String("-"))
        return;
    QString configCandidate = cfgPath + QStringLiteral("/Config.TF.xml");
    QString intervalCandidate = cfgPath + QStringLiteral("/IntervalList.TF.xml");
    const QString projectDirectory = navigator ? navigator->getProjectDirectory() : QString();
    // A path with a leading slash whose folder does not exist is taken as relative to the project
    // directory. With cfgPath "/cfg" and the project in "/home/p", section() yields "/cfg"; if
    // that is missing, the candidate becomes "/home/p/cfg/Config.TF.xml". Both files share one
    // folder, so a single check decides for both.
    if (configCandidate.startsWith(QLatin1Char('/'))
        && !QFileInfo::exists(configCandidate.section(QLatin1Char('/'), 0, -2))) {
        configCandidate = QDir(projectDirectory).absolutePath() + configCandidate;
        intervalCandidate = QDir(projectDirectory).absolutePath() + intervalCandidate;
    }
    readIntervalList(intervalCandidate);
    readConfigFile(configCandidate);
    // Sent after both files have been read, so that consumers asking now meet the new statuses and
    // active properties together.
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
    if (!panel)
        return;
    panel->refresh();
    panel->logBrowser()->clear();
    // Depends on the userList that readConfigFile has just filled, so it cannot be asked earlier.
    const bool mayEdit = mayEditConfiguration();
    panel->setPagesEnabled(mayEdit);
    if (mayEdit) {
        panel->baseUrlLabel()->setText(webServiceUrl);
        panel->steelPartsDirEdit()->setText(steelPartsFilesFolder);
    } else {
        panel->baseUrlLabel()->clear();
        panel->steelPartsDirEdit()->clear();
        // Without the right to edit, the user list is emptied along with the address and folder
        // fields.
        userModel.clearUsers();
    }
    // The header follows the batch users and not mayEdit: an empty list opens it to everyone,
    // otherwise the current user must be named in it.
    panel->setHeaderEnabled(
        cfgBatchUsers.isEmpty() || cfgBatchUsers.contains(basic::currentUserName()));
    // The panel now shows what was just loaded, so there is nothing to save yet.
    panel->saveConfigButton()->setEnabled(false);
}

// --- Config.TF.xml ---

bool DataProviderFanek::readConfigFile(const QString& path)
{
    // Emptied before the file is looked for, so a missing file does not leave the entries of the
    // previous configuration.
    activeProperties.clear();
    userList.clear();
    desc.clear();
    QString file = path;
    if (!QFileInfo::exists(file)) {
        file = QFileInfo(projectFile).absolutePath() + QStringLiteral("/Config.TF.xml");
        // An empty projectFile would make the path above point into the current directory, so it
        // is refused even if a file exists there.
        if (projectFile.isEmpty() || !QFileInfo::exists(file)) {
            // The empty path tells saveConfigFiles that there is no file to write.
            configFile.clear();
            return false;
        }
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader reader(&input);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QStringRef name = reader.qualifiedName();
        if (name == QLatin1String("activeProperties") || name == QLatin1String("userList")) {
            // One loop serves both lists. The flag decides which child counts, so a user element
            // inside activeProperties is ignored.
            const bool properties = name == QLatin1String("activeProperties");
            // Copied because name only refers to text held by the reader, which the readNext()
            // calls below move on.
            const QString end = name.toString();
            while (!reader.atEnd() && !reader.hasError()) {
                reader.readNext();
                // Comes for a self-closed element as well, since the reader reports an end for it
                // too; the list then stays empty.
                if (reader.isEndElement() && reader.qualifiedName() == end)
                    break;
                if (!reader.isStartElement())
                    continue;
                if (properties && reader.qualifiedName() == QLatin1String("prop"))
                    activeProperties.append(
                        reader.attributes().value(QStringLiteral("key")).toString());
                else if (!properties && reader.qualifiedName() == QLatin1String("user"))
                    userList.append(reader.attributes().value(QStringLiteral("name")).toString());
            }
        } else if (name == QLatin1String("desc")) {
            desc = readCData(reader);
        } else if (name == QLatin1String("webServiceUrl")) {
            const QString url = readCData(reader);
            // An empty element keeps the address set before, and the flag is raised only when the
            // file really supplied one.
            if (!url.isEmpty()) {
                webServiceUrl = url;
                webServiceUrlFromConfig = true;
            }
        } else if (name == QLatin1String("steelPartsFilesFolder")) {
            const QString folder = readCData(reader);
            if (!folder.isEmpty())
                steelPartsFilesFolder = folder;
        }
    }
    // The default steps in only when neither the file nor the earlier state gave an address.
    if (webServiceUrl.isEmpty())
        setWebServiceUrl(defaultStatusServiceUrl());
    // The file actually read, which may be the one beside the project; saveConfigFiles writes back
    // to this one.
    configFile = file;
    return true;
}

bool DataProviderFanek::writeConfigFile(const QString& path)
{
    QString reason;
    const bool written = writeXmlFile(
        path,
        [this](QXmlStreamWriter& writer) {
            startConfig(writer);
            writer.writeStartElement(QStringLiteral("activeProperties"));
            for (const QString& key : qAsConst(activeProperties)) {
                writer.writeEmptyElement(QStringLiteral("prop"));
                writer.writeAttribute(QStringLiteral("key"), key);
            }
            writer.writeEndElement();
            writer.writeStartElement(QStringLiteral("userList"));
            for (const QString& user : qAsConst(userList)) {
                writer.writeEmptyElement(QStringLiteral("user"));
                writer.writeAttribute(QStringLiteral("name"), user);
            }
            writer.writeEndElement();
            // These three must be written as CDATA: readCData returns an empty string for ordinary
            // text, and the values would be lost on the next load.
            for (const auto& [element, text] : {std::make_pair(QStringLiteral("desc"), desc),
                     std::make_pair(QStringLiteral("webServiceUrl"), webServiceUrl),
                     std::make_pair(
                         QStringLiteral("steelPartsFilesFolder"), steelPartsFilesFolder)}) {
                writer.writeStartElement(element);
                writer.writeCDATA(text);
                writer.writeEndElement();
            }
            writer.writeEndElement();
            writer.writeEndDocument();
        },
        reason);
    if (!written)
        basicGui::warning(panel, tr("Saving Config Files"),
            tr("Could not save config file [%1].").arg(path) + QLatin1Char('\n') + reason);
    return written;
}

// --- IntervalList.TF.xml ---

void DataProviderFanek::readIntervalList(const QString& path)
{
    // Reset directly and not through the setters, so the materials change only if the file brings
    // a new colour.
    sollColor = QColor();
    sollIstColor = QColor();
    emptyColor = QColor();
    clearStatuses();
    QString file = path;
    if (!QFileInfo::exists(file)) {
        file = QFileInfo(projectFile).absolutePath() + QStringLiteral("/IntervalList.TF.xml");
        if (projectFile.isEmpty() || !QFileInfo::exists(file)) {
            // As with configFile, the empty path makes saveConfigFiles leave this file out.
            intervalListFile.clear();
            return;
        }
    }
    intervalListFile = file;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader reader(&input);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // The special colours are attributes of the root element. They go through the setters so
        // that the materials follow; a missing attribute leaves the colour invalid.
        if (reader.qualifiedName() == QLatin1String("config")) {
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString soll = attributes.value(QStringLiteral("SOLL")).toString();
            const QString sollIst = attributes.value(QStringLiteral("SOLLIST")).toString();
            const QString empty = attributes.value(QStringLiteral("EMPTY")).toString();
            if (!soll.isEmpty())
                setSollColor(parseColour(soll));
            if (!sollIst.isEmpty())
                setSollIstColor(parseColour(sollIst));
            if (!empty.isEmpty())
                setEmptyColor(parseColour(empty));
        } else if (reader.qualifiedName() == QLatin1String("intList")) {
            // Uses up the tokens to the closing intList, so this loop goes on behind it and never
            // sees the prop and interval elements itself.
            readStatus(reader);
        }
    }
}

void DataProviderFanek::readStatus(QXmlStreamReader& reader)
{
    auto* status = new StatusDefinition(navigator, this);
    const QXmlStreamAttributes head = reader.attributes();
    status->name = head.value(QStringLiteral("name")).toString();
    // Added before its content is read, so a status cut short by a read error still stays in the
    // list with what was read.
    statuses.append(status);
    status->active = basic::toBool(head.value(QStringLiteral("active")).toString());
    status->csv = basic::toBool(head.value(QStringLiteral("csv")).toString());
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        if (reader.isEndElement() && reader.qualifiedName() == QLatin1String("intList"))
            return;
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // Made anew for each element because it refers to the attributes of the current one. A
        // missing attribute gives an empty string.
        auto text = [&attributes](const char* name) {
            return attributes.value(QLatin1String(name)).toString();
        };
        if (reader.qualifiedName() == QLatin1String("prop")) {
            // The file holds only the names; the date type is fixed here. A missing name leaves a
            // key with an empty name, which writeIntervalList omits again.
            status->sollKey = model::PropertyTypeKey(text("cadSOLL"), model::DataTypeDate);
            status->istKey = model::PropertyTypeKey(text("cadIST"), model::DataTypeDate);
            status->prefix = text("prefix");
        } else if (reader.qualifiedName() == QLatin1String("interval")) {
            auto* interval = new DeviationInterval;
            interval->text = text("text");
            interval->color = parseColour(text("color"));
            // Without the attribute the value that DeviationInterval starts with is kept.
            if (!text("trans").isEmpty())
                interval->trans = basic::plainFloat(text("trans"));
            interval->abw = basic::plainInteger(text("abw"));
            interval->rule = text("rule");
            // An interval without the attribute is active; the attribute has to be there to switch
            // it off.
            interval->active = text("active").isEmpty() || basic::toBool(text("active"));
            interval->remark = text("remark");
            status->intervals.append(interval);
        }
    }
}

bool DataProviderFanek::writeIntervalList(const QString& path)
{
    QString reason;
    const bool written = writeXmlFile(
        path,
        [this](QXmlStreamWriter& writer) {
            startConfig(writer);
            // Has to come before the first child element: startConfig left the start tag open, and
            // a writer takes attributes only until then.
            writer.writeAttribute(QStringLiteral("SOLL"), colourText(sollColor));
            writer.writeAttribute(QStringLiteral("SOLLIST"), colourText(sollIstColor));
            writer.writeAttribute(QStringLiteral("EMPTY"), colourText(emptyColor));
            for (const StatusDefinition* status : qAsConst(statuses)) {
                writer.writeStartElement(QStringLiteral("intList"));
                writer.writeAttribute(QStringLiteral("name"), status->name);
                writer.writeAttribute(QStringLiteral("active"), boolText(status->active));
                writer.writeAttribute(QStringLiteral("csv"), boolText(status->csv));
                // The attributes that follow belong to this empty element, and it needs no
                // writeEndElement of its own.
                writer.writeEmptyElement(QStringLiteral("prop"));
                writer.writeAttribute(QStringLiteral("prefix"), status->prefix);
                if (!status->sollKey.getName().isEmpty())
                    writer.writeAttribute(QStringLiteral("cadSOLL"), status->sollKey.getName());
                if (!status->istKey.getName().isEmpty())
                    writer.writeAttribute(QStringLiteral("cadIST"), status->istKey.getName());
                for (const DeviationInterval* interval : status->intervals) {
                    writer.writeEmptyElement(QStringLiteral("interval"));
                    writer.writeAttribute(QStringLiteral("text"), interval->text);
                    writer.writeAttribute(QStringLiteral("abw"), QString::number(interval->abw));
                    if (!interval->rule.isEmpty())
                        writer.writeAttribute(QStringLiteral("rule"), interval->rule);
                    writer.writeAttribute(QStringLiteral("color"), colourText(interval->color));
                    // Six significant digits are kept: 0.123456789 is written as 0.123457.
                    writer.writeAttribute(
                        QStringLiteral("trans"), QString::number(interval->trans, 'g', 6));
                    writer.writeAttribute(QStringLiteral("active"), boolText(interval->active));
                    writer.writeAttribute(QStringLiteral("remark"), interval->remark);
                }
                // Closes intList; the later writeEndElement closes config.
                writer.writeEndElement();
            }
            writer.writeEndElement();
            writer.writeEndDocument();
        },
        reason);
    if (!written)
        basicGui::warning(panel, tr("Save Config Files"),
            tr("Interval file [%1] could not be saved.").arg(path) + QLatin1Char('\n') + reason);
    return written;
}

void DataProviderFanek::saveConfigFiles()
{
    // An empty path counts as not written and raises no warning. The two files are tried
    // separately, so a failure with one does not stop the other.
    const bool configWritten = !configFile.isEmpty() && writeConfigFile(configFile);
    const bool intervalsWritten
        = !intervalListFile.isEmpty() && writeIntervalList(intervalListFile);
    // Only the labels and messages need the panel; the files are written without it too.
    if (!panel)
        return;
    if (configWritten)
        panel->configLabel()->setText(configFile);
    if (intervalsWritten)
        panel->intervalListLabel()->setText(intervalListFile);
    // Names both files, or the single one written. If neither was, no message appears here.
    if (configWritten && intervalsWritten)
        panel->message(
            tr("Files saved [%1][%2].").arg(shortPath(configFile), shortPath(intervalListFile)));
    else if (configWritten || intervalsWritten)
        panel->message(
            tr("File saved [%1].").arg(shortPath(configWritten ? configFile : intervalListFile)));
}

void DataProviderFanek::setSteelPartsFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    // Must be set before saving, since writeConfigFile takes the folder from this member.
    steelPartsFilesFolder = folder;
    saveConfigFiles();
    if (panel) {
        panel->morwenLogBrowser()->append(tr("New steel parts folder path saved..."));
        panel->steelPartsDirEdit()->setText(folder);
    }
}

// --- Special colours ---

void DataProviderFanek::setSollColor(const QColor& colour)
{
    // Kept even without a geometry project, so writeIntervalList still saves the colour. The fixed
    // material name makes a later call recolour the same material.
    sollColor = colour;
    applyMaterialColor(QStringLiteral("n.v. (SOLL)"), colour, 0.0f);
}

void DataProviderFanek::setSollIstColor(const QColor& colour)
{
    sollIstColor = colour;
    applyMaterialColor(QStringLiteral("n.v. (SOLL/IST)"), colour, 0.0f);
}

void DataProviderFanek::setEmptyColor(const QColor& colour)
{
    emptyColor = colour;
    applyMaterialColor(QStringLiteral("(empty)"), colour, 0.0f);
}

void DataProviderFanek::applyMaterialColor(
    const QString& name, const QColor& colour, float transparency)
{
    // Without a geometry project there is no material to change, and the setters' members are all
    // that is updated.
    domainGeometry3D::Project* geometry = geometryProject();
    if (!geometry)
        return;
    domainGeometry3D::MaterialModel& materials = geometry->getMaterialModel();
    domainGeometry3D::Material* material
        = materials.getOrCreateMaterial(name, colour, transparency);
    if (!material)
        return;
    // Red, green and blue go in as 0 to 255, alpha as a fraction from 0 to 1: opaque red is 255,
    // 0, 0, 1.0. The values are set explicitly so that a material that already existed takes them
    // as well.
    const basic::Color4 value(colour.red(), colour.green(), colour.blue(), colour.alphaF());
    material->setAmbient(value);
    material->setDiffuse(value);
    material->setTransparency(transparency);
    // Announced after the last change, so listeners read the finished material.
    materials.resetModel();
    materials.emitMaterialChanged(material);
}

} // namespace velmarCore
