#include "selectionsetfiles.h"

#include "geometryproject.h"
#include "selectionsetscontainer.h"
#include "selectionsettree.h"
#include "smartsetcontainer.h"
#include "smartsetrules.h"

#include <basic/errorcode.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <model/globalproject.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace domainGeometry3D {

namespace {

// Deeper nesting than any real tree of sets; a file beyond it is refused rather than read
// into a recursion without end.
constexpr int maxNesting = 512;

const QLatin1String containerTag("container");
const QLatin1String setTag("set");

QString trProject(const char* text)
{
    return QCoreApplication::translate("domainGeometry3D::Project", text);
}

QString hashText(const QString& id)
{
    return QString::number(basic::shortHash(id));
}

QString defaultFileName(const QString& id)
{
    return hashText(id) + QLatin1String(".set.xml");
}

// "H.set.xml" or "H-N.set.xml": the names set files get, H being a hash and N a number.
const QRegularExpression& setFileNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)(-\\d+)?\\.set\\.xml$"));
    return pattern;
}

// The file the set of the identifier is kept in when its parent's file names `fn`: that
// name when it is one of the set's names, else (a name that is not a set file's, a path, a
// name of another hash) the set's first name.
QString fileNameFor(const QString& id, const QString& fn)
{
    const QRegularExpressionMatch match = setFileNamePattern().match(fn);
    return match.hasMatch() && match.captured(1) == hashText(id) ? fn : defaultFileName(id);
}

// The file the set is kept in.
QString storedFileName(const SelectionSetsContainer* set)
{
    return set->getFileName().isEmpty() ? defaultFileName(set->getID()) : set->getFileName();
}

// Whether the content is a set file that reads through: its "container" elements nested
// within bounds, and its "set" elements text only.
bool isReadableSetFile(const QByteArray& data)
{
    QXmlStreamReader reader(data);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("selectionSets"))
        return false;
    int depth = 0;
    bool inMembers = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (inMembers || (reader.name() == containerTag && ++depth > maxNesting))
                return false;
            inMembers = reader.name() == setTag;
        } else if (reader.isEndElement()) {
            inMembers = false;
            if (reader.name() == containerTag)
                --depth;
        }
    }
    return !reader.hasError();
}

// Reads a set file's identifier table and hands each "container", in document order, its
// mapped identifier and its attributes to the visitor until the visitor answers false.
void scanContainers(QXmlStreamReader& reader,
    const std::function<bool(const QString& id, const QXmlStreamAttributes&)>& visit)
{
    model::IdMapping mapping;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (reader.name() == containerTag) {
            const QXmlStreamAttributes attributes = reader.attributes();
            if (!visit(model::mapId(mapping, attributes.value(QLatin1String("ID")).toString()),
                    attributes))
                return;
        }
    }
}

// The identifier of the set a set file holds (its first "container"); empty for a file that
// cannot be read or holds none.
QString setIdOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString setId;
    QXmlStreamReader reader(&file);
    scanContainers(reader, [&setId](const QString& id, const QXmlStreamAttributes&) {
        setId = id;
        return false;
    });
    return setId;
}

void writeSetAttributes(
    QXmlStreamWriter& writer, const SelectionSetsContainer* set, const model::IdIndexMapper& mapper)
{
    writer.writeAttribute(QStringLiteral("ID"), mapper.indexText(set->getID()));
    writer.writeAttribute(QStringLiteral("name"), basic::xmlSafeText(set->getName()));
    if (const auto* smart = dynamic_cast<const SmartSetContainer*>(set)) {
        writer.writeAttribute(QStringLiteral("smart"), QStringLiteral("1"));
        writer.writeAttribute(QStringLiteral("created"), smart->getCreated().toString(Qt::ISODate));
        writer.writeAttribute(QStringLiteral("updated"), smart->getUpdated().toString(Qt::ISODate));
    }
}

void takeStamp(const QXmlStreamAttributes& attributes, const char* name,
    const std::function<void(const QDateTime&)>& set)
{
    const QDateTime stamp
        = QDateTime::fromString(attributes.value(QLatin1String(name)).toString(), Qt::ISODate);
    if (stamp.isValid())
        set(stamp);
}

} // namespace

// What a listing of set files found: the files in the order met and whether one of them
// could not be read through, so that what it refers to is unknown.
struct SelectionSetFiles::Listing
{
    QString folder;
    QList<QFileInfo>& files;
    basic::ErrorCode result;
    bool incomplete = false;
};

SelectionSetFiles::SelectionSetFiles(SelectionSetTree& sets)
    : m_sets(sets)
{
}

QString SelectionSetFiles::getSelectionSetFolder() const
{
    const model::IGlobalProject* global = m_sets.getProject().getGlobalProject();
    if (!global)
        return QString();
    const QString directory = global->getProjectDirectory();
    const QString name = global->getProjectName();
    if (directory.isEmpty() || name.isEmpty())
        return QString();
    return directory + QLatin1Char('/') + name + QLatin1String(".set");
}

QString SelectionSetFiles::fileNameOf(const QString& id) const
{
    const SelectionSetsContainer* set = m_sets.findSelectionSet(id);
    return set ? storedFileName(set) : defaultFileName(id);
}

QFileInfo SelectionSetFiles::getSelectionSetFileInfo(const QString& id) const
{
    const QString folder = getSelectionSetFolder();
    if (folder.isEmpty())
        return QFileInfo();
    return QFileInfo(folder + QLatin1Char('/') + fileNameOf(id));
}

// --- Writing -----------------------------------------------------------------------------------

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void SelectionSetFiles::writeSelectionSetContent(QXmlStreamWriter& writer,
    SelectionSetsContainer* set, QSet<SmartSetContainer*>& smartSets,
    const model::IdIndexMapper& mapper)
{
    QStringList members;
    QList<SelectionSetsContainer*> subSets;
    for (int i = 0; i < set->childCount(); ++i) {
        model::IContainerObject* child = set->childAt(i);
        if (auto* subSet = dynamic_cast<SelectionSetsContainer*>(child))
            subSets.append(subSet);
        else if (auto* element = dynamic_cast<model::Element*>(child->getObject()))
            members.append(mapper.indexText(element->getID()));
    }
    if (!members.isEmpty())
        writer.writeTextElement(setTag, members.join(QLatin1Char(' ')));
    for (SelectionSetsContainer* subSet : qAsConst(subSets)) {
        writer.writeStartElement(containerTag);
        writeSetAttributes(writer, subSet, mapper);
        if (auto* smart = dynamic_cast<SmartSetContainer*>(subSet))
            smartSets.insert(smart);
        QString fileName;
        if (subSet->getOwnFile() == 1) {
            basic::ErrorCode result;
            fileName = writeSelectionSetFile(result, subSet);
        }
        if (fileName.isEmpty()) {
            writeSelectionSetContent(writer, subSet, smartSets, mapper);
            // Its own file is still to be written.
            if (subSet->getOwnFile() == 1)
                subSet->setState(2);
        } else {
            writer.writeAttribute(QStringLiteral("fn"), fileName);
        }
        writer.writeEndElement();
    }
    set->setState(1);
}

QString SelectionSetFiles::chooseFileName(SelectionSetsContainer* set, const QString& folder) const
{
    QList<SelectionSetsContainer*> sets;
    collectSelectionSets(m_sets.getRoot(), sets);
    QSet<QString> taken;
    for (const SelectionSetsContainer* other : qAsConst(sets)) {
        if (other != set)
            taken.insert(other->getFileName());
    }
    if (!set->getFileName().isEmpty() && !taken.contains(set->getFileName()))
        return set->getFileName();
    const QString hash = hashText(set->getID());
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? defaultFileName(set->getID())
                                    : QStringLiteral("%1-%2.set.xml").arg(hash).arg(n);
        if (taken.contains(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path) || setIdOfFile(path) == set->getID())
            return name;
    }
}

QString SelectionSetFiles::writeSelectionSetFile(
    basic::ErrorCode& result, SelectionSetsContainer* set)
{
    result.reset();
    const QString folder = getSelectionSetFolder();
    const QString known = storedFileName(set);
    // An unread set keeps its file; so does an unchanged one whose own file is there.
    if (set->getState() == 0
        || (set->getState() == 1 && !folder.isEmpty() && !set->getFileName().isEmpty()
            && QFileInfo::exists(folder + QLatin1Char('/') + known))) {
        result.code = 1;
        return known;
    }
    const QString fileName = folder.isEmpty() ? known : chooseFileName(set, folder);
    const QString path = folder + QLatin1Char('/') + fileName;
    const bool written = !folder.isEmpty() && QDir().mkpath(folder)
        && basic::writeXmlDocumentFile(
            path, QStringLiteral("selectionSets"), [&](QXmlStreamWriter& writer) {
                basic::writeUserAndDate(writer);
                model::IdIndexMapper mapper;
                set->addIdsToMapper(mapper);
                mapper.writeIdMapping(writer);
                QSet<SmartSetContainer*> smartSets;
                writer.writeStartElement(containerTag);
                writeSetAttributes(writer, set, mapper);
                writeSelectionSetContent(writer, set, smartSets, mapper);
                writer.writeEndElement();
                // The rules of the set itself stand in its parent's file.
                if (!smartSets.isEmpty())
                    writeSmartSetRuleList(writer, mapper, smartSets);
            });
    if (!written) {
        // Not saved: the next save tries again.
        set->setState(2);
        result = basic::ErrorCode(-1, QStringLiteral("could not open file [%1]").arg(path));
        return QString();
    }
    set->setFileName(fileName);
    set->setState(1);
    result.code = 1;
    return fileName;
}

// --- Reading -----------------------------------------------------------------------------------

void SelectionSetFiles::readSelectionSetMembers(QXmlStreamReader& reader,
    SelectionSetsContainer* set, const model::IdMapping& mapping, int& missing)
{
    Project& project = m_sets.getProject();
    const QStringList parts = reader.readElementText().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        model::Element* object = project.findObject(model::mapId(mapping, part), nullptr);
        if (!isSetMemberKind(object)) {
            ++missing;
            continue;
        }
        auto* reference = new model::HierarchyProxy(set, true);
        reference->setObject(object);
    }
}

SelectionSetsContainer* SelectionSetFiles::readSelectionSetContainer(QXmlStreamReader& reader,
    const model::IdMapping& mapping, model::IContainer* parent,
    QHash<QString, SmartSetContainer*>& smartSets, int& missing)
{
    return readContainer(reader, mapping, parent, smartSets, missing, 0);
}

SelectionSetsContainer* SelectionSetFiles::readContainer(QXmlStreamReader& reader,
    const model::IdMapping& mapping, model::IContainer* parent,
    QHash<QString, SmartSetContainer*>& smartSets, int& missing, int depth)
{
    if (depth >= maxNesting) {
        reader.raiseError(trProject("Selection sets are nested too deeply."));
        return nullptr;
    }
    const QXmlStreamAttributes attributes = reader.attributes();
    const QString id = model::mapId(mapping, attributes.value(QLatin1String("ID")).toString());
    const QString name = attributes.value(QLatin1String("name")).toString();
    const QString fn = attributes.value(QLatin1String("fn")).toString();
    SelectionSetsContainer* set = nullptr;
    if (basic::toBool(attributes.value(QLatin1String("smart")).toString())) {
        SmartSetContainer* smart = m_sets.createSmartSet(parent, id, name);
        takeStamp(attributes, "created", [smart](const QDateTime& t) { smart->setCreated(t); });
        takeStamp(attributes, "updated", [smart](const QDateTime& t) { smart->setUpdated(t); });
        smartSets.insert(smart->getID(), smart);
        set = smart;
    } else {
        set = m_sets.createSelectionSet(parent, id, name);
    }
    if (fn.isEmpty()) {
        readContainerContent(reader, set, mapping, smartSets, missing, depth);
        set->setOwnFile(0);
        set->setState(1);
    } else {
        // The content is in the set's own file.
        reader.skipCurrentElement();
        set->setOwnFile(1);
        set->setFileName(fileNameFor(set->getID(), fn));
        set->setState(0);
    }
    return set;
}

void SelectionSetFiles::readContainerContent(QXmlStreamReader& reader, SelectionSetsContainer* set,
    const model::IdMapping& mapping, QHash<QString, SmartSetContainer*>& smartSets, int& missing,
    int depth)
{
    while (reader.readNextStartElement()) {
        if (reader.name() == setTag)
            readSelectionSetMembers(reader, set, mapping, missing);
        else if (reader.name() == containerTag)
            readContainer(reader, mapping, set, smartSets, missing, depth + 1);
        else
            reader.skipCurrentElement();
    }
}

void SelectionSetFiles::loadSelectionSetFile(
    basic::ErrorCode& result, SelectionSetsContainer* set, basic::IProgress* progress)
{
    result.reset();
    // A set whose content is in memory is not read a second time.
    if (set->getState() != 0) {
        result.code = 1;
        return;
    }
    const QString folder = getSelectionSetFolder();
    const QString fileName = storedFileName(set);
    QFile file(basic::pathInFolder(folder, fileName));
    if (folder.isEmpty() || !QDir().mkpath(folder) || !file.open(QIODevice::ReadOnly)) {
        result = basic::ErrorCode(-1, trProject("Could not open file [%1]").arg(fileName));
        if (progress)
            progress->error(result.text);
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    // A damaged file changes nothing: the set stays unread and its file as it is.
    if (!isReadableSetFile(data)) {
        result = basic::ErrorCode(
            -2, trProject("Selection Set read from [%1] with errors.").arg(fileName));
        if (progress)
            progress->error(result.text);
        return;
    }
    if (progress)
        progress->message(trProject("Read Selection Set from [%1] ... ").arg(fileName));

    set->setLoading(true);
    model::IdMapping mapping;
    QHash<QString, SmartSetContainer*> smartSets;
    int missing = 0;
    bool contentRead = false;
    QXmlStreamReader reader(data);
    while (reader.readNextStartElement()) {
        if (reader.name() == model::idMappingElementName()) {
            int status = 0;
            model::readIdMapping(reader, mapping, status);
        } else if (reader.name() == containerTag && !contentRead) {
            readContainerContent(reader, set, mapping, smartSets, missing, 0);
            contentRead = true;
        } else if (reader.name() == QLatin1String("smRuleList")) {
            readSmartSetRuleList(reader, mapping, smartSets);
        } else if (reader.name() != QLatin1String("selectionSets")) {
            reader.skipCurrentElement();
        }
    }
    set->setState(1);
    set->setLoading(false);
    result = basic::ErrorCode(1, trProject("OK. Selection Set read from [%1].").arg(fileName));
    if (progress)
        progress->message(result.text);
}

// --- Listing and clean-up ----------------------------------------------------------------------

void SelectionSetFiles::collectSelectionSetFiles(
    basic::ErrorCode& result, const QString& id, QList<QFileInfo>& files)
{
    Listing listing {getSelectionSetFolder(), files, basic::ErrorCode(1, QString())};
    listFiles(listing, fileNameOf(id));
    result = listing.result;
}

// Follows the files a file refers to, depth first in the order they are named, each listed
// once. A work list rather than a call per file: the chain of files a received project brings
// may be as long as its folder is full.
void SelectionSetFiles::listFiles(Listing& listing, const QString& first)
{
    QSet<QString> listed;
    QStringList open {first};
    while (!open.isEmpty()) {
        const QString fileName = open.takeLast();
        const QFileInfo info(basic::pathInFolder(listing.folder, fileName));
        // A file that refers to itself, directly or not, is listed once.
        if (listed.contains(info.absoluteFilePath()))
            continue;
        listed.insert(info.absoluteFilePath());
        listing.files.append(info);
        QFile file(info.filePath());
        if (listing.folder.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            if (!listing.result.failed())
                listing.result
                    = basic::ErrorCode(-1, trProject("Could not open file [%1]").arg(fileName));
            listing.incomplete = listing.incomplete || file.exists();
            continue;
        }
        QStringList referred;
        QXmlStreamReader reader(&file);
        scanContainers(
            reader, [&referred](const QString& id, const QXmlStreamAttributes& attributes) {
                const QString fn = attributes.value(QLatin1String("fn")).toString();
                if (!fn.isEmpty())
                    referred.append(fileNameFor(id, fn));
                return true;
            });
        if (reader.hasError()) {
            if (!listing.result.failed()) {
                listing.result = basic::ErrorCode(
                    -2, trProject("Selection Set read from [%1] with errors.").arg(fileName));
            }
            listing.incomplete = true;
        }
        // The first named is taken next.
        for (auto it = referred.crbegin(); it != referred.crend(); ++it)
            open.append(*it);
    }
}

basic::ErrorCode SelectionSetFiles::removeOrphanSelectionSetFiles()
{
    const QString folder = getSelectionSetFolder();
    if (folder.isEmpty())
        return basic::ErrorCode(1, QString());
    // Only set files are this folder's own; anything else in it is left alone.
    QFileInfoList entries;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        if (setFileNamePattern().match(entry.fileName()).hasMatch())
            entries.append(entry);
    }
    if (entries.isEmpty())
        return basic::ErrorCode(1, QString());

    QList<SelectionSetsContainer*> sets;
    collectSelectionSets(m_sets.getRoot(), sets);
    QList<QFileInfo> referred;
    for (const SelectionSetsContainer* set : qAsConst(sets)) {
        if (set->getOwnFile() != 1)
            continue;
        Listing listing {folder, referred, basic::ErrorCode(1, QString())};
        listFiles(listing, storedFileName(set));
        // What an unreadable file refers to is unknown: nothing may go.
        if (listing.incomplete)
            return listing.result;
    }
    QSet<QString> kept;
    for (const QFileInfo& info : qAsConst(referred))
        kept.insert(info.fileName());

    QStringList deleted;
    for (const QFileInfo& entry : qAsConst(entries)) {
        if (kept.contains(entry.fileName()))
            continue;
        if (!QFile::remove(entry.filePath()))
            return basic::ErrorCode(-1, deleted.join(QLatin1Char(';')));
        deleted.append(entry.fileName());
    }
    return basic::ErrorCode(1, deleted.join(QLatin1Char(';')));
}

} // namespace domainGeometry3D
