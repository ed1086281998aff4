/*
 * Keeps the pack bookmarks of a project in memory and in two XML files, and works out which files
 * of the project folder go into an archive by default. Bookmarks enter the list through
 * createBookmark or readFile and reach the disk through write, which calls writeFile once for each
 * kind. Paths inside the project folder are shortened by storedPath and made absolute again by
 * readPath. The changed mark ties the steps together: edits set it, read clears it, and write does
 * nothing without it. Files the user picked are remembered apart from the bookmarks, for mayPack.
 */
#include "packbookmarks.h"

#include <persistence/persistencefolders.h>
#include <persistence/projectsidefiles.h>

#include <model/domainmask.h>
#include <model/globalproject.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>

#include <basic/depthfirst.h>
#include <basic/filenumbers.h>
#include <basic/fileutils.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <basic/serializable.h>
#include <basic/textutils.h>
#include <basic/wholefile.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velmarCore {

namespace {

// readFile finds the bookmark and file elements and their attributes by these names, so renaming
// one loses the data of files already written.
const QString rootElement = QStringLiteral("fileList");
const QString bookmarkElement = QStringLiteral("fileBM");
const QString checkedElement = QStringLiteral("checkedFiles");
const QString uncheckedElement = QStringLiteral("uncheckedFiles");
const QString fileElement = QStringLiteral("file");
const QString idAttribute = QStringLiteral("ID");
const QString nameAttribute = QStringLiteral("name");
const QString typeAttribute = QStringLiteral("bkmType");
const QString checkedAttribute = QStringLiteral("c");
const QString urlAttribute = QStringLiteral("url");

// The project's own files, by the suffix behind the project name: the project file, its
// default model, its database, its side files and the files of other programs kept beside them.
const QStringList& projectFileSuffixes()
{
    // Put together on the first call and not during static initialisation, so it does not depend
    // on constants of another translation unit that all() may need.
    static const QStringList suffixes
        = QStringList {QStringLiteral(".pfs"), QStringLiteral(".velmar.zrixml"),
              QStringLiteral(".db"), QStringLiteral(".pt.xml"), QStringLiteral(".dpFit.xml"),
              QStringLiteral(".mvBkm.xml"), QStringLiteral(".zrBkm.xml"),
              QStringLiteral(".cfgTF.xml")}
        + domainBim::sideFiles::all();
    return suffixes;
}

// The project's sibling folders that are packed whole, by the suffix behind the project name.
const QStringList projectFolderSuffixes {QStringLiteral(".templates"), QStringLiteral(".scripts"),
    QStringLiteral(".prgs"), QStringLiteral(".global"), QStringLiteral(".messages"),
    QStringLiteral(".automation"), QStringLiteral(".cloud"), QStringLiteral(".set"),
    QStringLiteral(".viewpoints"), QStringLiteral(".textures")};

// Compares names exactly and with case: for the project "Bridge", "Bridge.db" matches and
// "Bridge2.db" does not.
bool isPackedFile(const QString& name, const QString& projectName, const QStringList& listed)
{
    if (name == QLatin1String("DbInputForm.html"))
        return true;
    for (const QString& suffix : projectFileSuffixes()) {
        if (name == projectName + suffix)
            return true;
    }
    // The object links of a schedule that is one of the project's models.
    const QFileInfo info(name);
    // "plan.tsmap" is taken only when "plan.tsxml" is already among the listed names.
    return info.suffix() == QLatin1String("tsmap")
        && listed.contains(info.completeBaseName() + QStringLiteral(".tsxml"));
}

bool isPackedFolder(const QString& name, const QString& projectName)
{
    if (name == QLatin1String("Config.Tor Fanek") || name == QLatin1String("velmar.modules"))
        return true;
    for (const QString& suffix : projectFolderSuffixes) {
        if (name == projectName + suffix)
            return true;
    }
    return false;
}

// Every file below the folder, at any depth, relative to the project folder. Links to folders
// are not entered, so that a link back up cannot make the walk endless.
void addFolderFiles(const QDir& projectFolder, const QString& folder, QStringList& files)
{
    basic::walkDepthFirst(
        folder,
        [&](const QString& listed, QVector<QString>& subfolders) {
            const QFileInfoList entries = QDir(listed).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDir::Unsorted);
            for (const QFileInfo& entry : entries) {
                // isDir() is also true for a link to a folder, hence the separate link test below;
                // a link to a file is listed like a file.
                if (!entry.isDir())
                    files.append(projectFolder.relativeFilePath(entry.absoluteFilePath()));
                else if (!entry.isSymLink())
                    subfolders.append(entry.absoluteFilePath());
            }
            return true;
        },
        [](const QString&) { return true; });
}

// A path as the file stores it: below the project folder as "/" and the path below it; any
// other absolute path that begins with "/" as a "file:" URL, so that it cannot be taken for one
// below the project folder.
QString storedPath(const QString& path, const QString& projectFolder)
{
    // The trailing "/" keeps a sibling such as "/work/Bridge2" from matching the folder
    // "/work/Bridge". That prefix has 13 characters, and mid(12) leaves its last "/" in place:
    // "/work/Bridge/sub/a.xml" becomes "/sub/a.xml".
    const QString prefix = QDir::cleanPath(projectFolder) + QLatin1Char('/');
    if (path.startsWith(prefix))
        return path.mid(prefix.size() - 1);
    if (path.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(path).toString();
    return path;
}

// Inverts storedPath.
QString readPath(const QString& stored, const QString& projectFolder)
{
    if (stored.startsWith(QLatin1String("file:")))
        return QUrl(stored).toLocalFile();
    // A leading "/" means the project folder here, not the root of the file system: with the
    // folder "/work/Bridge", "/sub/a.xml" gives "/work/Bridge/sub/a.xml".
    if (stored.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(projectFolder + stored);
    return stored;
}

void writeFileElements(
    QXmlStreamWriter& writer, const QStringList& files, bool checked, const QString& projectFolder)
{
    for (const QString& file : files) {
        if (file.isEmpty())
            continue;
        writer.writeStartElement(fileElement);
        writer.writeAttribute(checkedAttribute, basic::boolToString(checked));
        writer.writeAttribute(urlAttribute, storedPath(file, projectFolder));
        writer.writeEndElement();
    }
}

} // namespace

const QString PackProjectBookmarkModel::FileName = QStringLiteral("bkmPack.xml");

PackProjectBookmark::PackProjectBookmark(const QString& id, const QString& name, int type)
    : model::ITypedBookmark(id, name, type)
{
}

PackProjectBookmarkModel::PackProjectBookmarkModel(model::IGlobalProject* project, QObject* parent)
    : model::BookmarkListModel(parent, 1)
    , m_project(project)
{
}

// A name already taken is changed by uniqueName, so a caller that shows the name has to read it
// from the returned bookmark. Only the checked files are noted for mayPack.
PackProjectBookmark* PackProjectBookmarkModel::createBookmark(const QString& name, int type,
    const QStringList& checkedFiles, const QStringList& uncheckedFiles)
{
    auto* bookmark = new PackProjectBookmark(basic::createId(), uniqueName(name), type);
    addPickedFiles(checkedFiles);
    bookmark->setCheckedFiles(checkedFiles);
    bookmark->setUncheckedFiles(uncheckedFiles);
    appendBookmark(bookmark);
    setModified(true);
    return bookmark;
}

PackProjectBookmark* PackProjectBookmarkModel::updateBookmark(
    const QString& name, const QStringList& checkedFiles, const QStringList& uncheckedFiles)
{
    PackProjectBookmark* bookmark = findBookmark(name);
    if (!bookmark)
        return nullptr;
    // The new choice adds to the picked files; those of the earlier choice stay picked too.
    addPickedFiles(checkedFiles);
    bookmark->setCheckedFiles(checkedFiles);
    bookmark->setUncheckedFiles(uncheckedFiles);
    // Written with the next save like any other change, also when it is the only one.
    setModified(true);
    return bookmark;
}

// Puts the paths into the form that mayPack looks up, absolute and cleaned: "/work/a/../b.txt" is
// kept as "/work/b.txt". The paths of bookmarks read by readFile do not come this way, so reading
// a bookmark does not make its files count as picked.
void PackProjectBookmarkModel::addPickedFiles(const QStringList& files)
{
    const QDir folder(m_project->getProjectDirectory());
    for (const QString& file : files) {
        // A relative path counts from the project folder. Without such a folder it is skipped,
        // because a QDir made from an empty path means the current directory.
        if (QDir::isAbsolutePath(file))
            m_pickedFiles.insert(QDir::cleanPath(file));
        else if (!m_project->getProjectDirectory().isEmpty())
            m_pickedFiles.insert(QDir::cleanPath(folder.absoluteFilePath(file)));
    }
}

bool PackProjectBookmarkModel::removeBookmark(const QString& name)
{
    const int row = indexOfBookmark(name);
    beginUpdate();
    // An unknown name gives a negative row, which the first test keeps away from removeBookmarkAt.
    const bool removed = row >= 0 && removeBookmarkAt(row);
    endUpdate();
    setModified(true);
    return removed;
}

void PackProjectBookmarkModel::clear()
{
    deleteAllBookmarks();
    setModified(true);
}

PackProjectBookmark* PackProjectBookmarkModel::findBookmark(const QString& name) const
{
    return bookmarkAt(indexOfBookmark(name));
}

// The cast holds as long as only PackProjectBookmark objects enter the list, as in createBookmark
// and readFile. findBookmark may pass the negative row of an unknown name, and its callers test
// the result for null.
PackProjectBookmark* PackProjectBookmarkModel::bookmarkAt(int row) const
{
    return static_cast<PackProjectBookmark*>(at(row));
}

int PackProjectBookmarkModel::indexOf(const PackProjectBookmark* bookmark) const
{
    for (int row = 0; row < m_bookmarks.size(); ++row) {
        if (m_bookmarks.at(row) == bookmark)
            return row;
    }
    return -1;
}

Qt::ItemFlags PackProjectBookmarkModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = model::BookmarkListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsEditable : flags;
}

QString PackProjectBookmarkModel::itemText(int i) const
{
    const PackProjectBookmark* bookmark = bookmarkAt(i);
    return bookmark ? bookmark->getName() : QString();
}

// The models' files have to be collected before the folder is scanned, because isPackedFile looks
// in the same list for the schedule that a "tsmap" file belongs to. Without a project folder the
// models' files are the whole result.
QStringList PackProjectBookmarkModel::projectFileList() const
{
    QStringList files;
    for (const model::IProject* project : m_project->getProjects(model::DomainAll)) {
        for (const model::IModel* model : project->getModels()) {
            const QString name = model->getMetaData().getProjectFileName();
            if (!name.isEmpty())
                files.append(name);
        }
    }
    const QString folder = m_project->getProjectDirectory();
    if (folder.isEmpty())
        return files;
    const QDir projectFolder(folder);
    const QString projectName = m_project->getProjectName();
    const QFileInfoList entries = projectFolder.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (isPackedFolder(entry.fileName(), projectName))
                addFolderFiles(projectFolder, entry.absoluteFilePath(), files);
        } else if (isPackedFile(entry.fileName(), projectName, files)) {
            files.append(entry.fileName());
        }
    }
    return files;
}

// The picked paths are stored cleaned, so the file has to be cleaned for the lookup as well.
bool PackProjectBookmarkModel::mayPack(const QString& file, const QString& projectFolder) const
{
    return basic::isPathInsideFolder(file, projectFolder)
        || m_pickedFiles.contains(QDir::cleanPath(file));
}

void PackProjectBookmarkModel::moveProject(const QString& oldFolder, const QString& oldName,
    const QString& newFolder, const QString& newName, const QStringList& keptNames)
{
    const QString oldPrefix = QDir::cleanPath(oldFolder) + QLatin1Char('/');
    const QString oldStem = oldName + QLatin1Char('.');
    // Moving "Old" in "/work/Old" to "New" in "/work/New" turns "/work/Old/Old.scripts/a.py" into
    // "/work/New/New.scripts/a.py" and the relative "Old.pfs" into "New.pfs". Only the first part
    // of the path is renamed, and only when it begins with "Old.", so "Older.xml" keeps its name,
    // as does a name in keptNames. An absolute path outside the old folder comes back as it is.
    const auto moved = [&](const QString& file) {
        const bool absolute = QDir::isAbsolutePath(file);
        if (absolute && !file.startsWith(oldPrefix))
            return file;
        QString relative = absolute ? file.mid(oldPrefix.size()) : file;
        const QString first = relative.section(QLatin1Char('/'), 0, 0);
        if (first.startsWith(oldStem) && !keptNames.contains(first))
            relative = newName + relative.mid(oldName.size());
        return absolute ? QDir::cleanPath(newFolder) + QLatin1Char('/') + relative : relative;
    };
    const auto movedList = [&moved](const QStringList& files) {
        QStringList result;
        for (const QString& file : files)
            result.append(moved(file));
        return result;
    };
    for (int row = 0; row < bookmarkCount(); ++row) {
        PackProjectBookmark* bookmark = bookmarkAt(row);
        bookmark->setCheckedFiles(movedList(bookmark->checkedFiles()));
        bookmark->setUncheckedFiles(movedList(bookmark->uncheckedFiles()));
    }
    setModified(true);
}

void PackProjectBookmarkModel::read(int& status, basic::IProgress* progress)
{
    const QString folder = m_project->getProjectDirectory();
    const QStringList paths {
        domainBim::sessionFolder(*m_project, folder) + QLatin1Char('/') + FileName,
        domainBim::globalFolder(*m_project, folder) + QLatin1Char('/') + FileName};
    for (const QString& path : paths) {
        // Each file has its own status, so a missing or damaged one does not keep the other from
        // being read.
        int fileStatus = 0;
        readFile(fileStatus, path, folder);
        if (fileStatus == -2 && progress)
            progress->error(tr("Pack bookmarks in [%1] could not be read.").arg(path));
    }
    resetModel();
    // Reading must not count as a change. This also leaves a damaged file as it is on disk until a
    // later change makes write run.
    setModified(false);
    status = 1;
}

void PackProjectBookmarkModel::readFile(
    int& status, const QString& path, const QString& projectFolder)
{
    QByteArray content;
    // Only a missing file ends the reading here. With -2 the content is still parsed as far as it
    // goes, and this status is the one the caller gets.
    status = domainBim::readXmlFile(path, content);
    if (status == -1)
        return;

    QList<PackProjectBookmark*> read;
    PackProjectBookmark* current = nullptr;
    QXmlStreamReader reader(content);
    // atEnd() is also true after a parse error, so the loop stops at the damage. The current
    // bookmark is set only between its start and end element, so one left over after the loop was
    // cut.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && reader.name() == bookmarkElement) {
            current = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == bookmarkElement) {
            QString id = attributes.value(idAttribute).toString();
            if (id.isEmpty())
                id = basic::createId();
            current = new PackProjectBookmark(id, attributes.value(nameAttribute).toString(),
                basic::plainInteger(attributes.value(typeAttribute)));
            read.append(current);
        } else if (reader.name() == fileElement && current) {
            // The file's own attribute decides which list it joins; the group element around it is
            // not looked at.
            const QString file = readPath(attributes.value(urlAttribute).toString(), projectFolder);
            current->addFile(file, basic::toBool(attributes.value(checkedAttribute).toString()));
        }
    }
    // The bookmark the damage cuts through is left out: it would pack fewer files than the
    // user chose.
    if (current) {
        // The cut bookmark is the last in the list, since each one is appended as it becomes the
        // current one. It has not been handed over yet, so it is deleted here.
        read.removeLast();
        delete current;
    }
    beginUpdate();
    for (PackProjectBookmark* bookmark : qAsConst(read))
        takeBookmark(bookmark);
    endUpdate();
}

void PackProjectBookmarkModel::write(int& status)
{
    if (!isModified()) {
        status = 2;
        return;
    }
    const QString folder = m_project->getProjectDirectory();
    const QList<QPair<QString, int>> files {
        {domainBim::sessionFolder(*m_project, folder), model::ITypedBookmark::KindUser},
        {domainBim::globalFolder(*m_project, folder), model::ITypedBookmark::KindGlobal}};
    // The changed mark may be cleared only after both files are done: writeFile tests it too and
    // would skip the second file if it were cleared in between.
    status = 1;
    for (const auto& [fileFolder, type] : files) {
        // Starting at -1 makes a folder that cannot be created count as a failure. The loop still
        // goes on to the other file.
        int fileStatus = -1;
        if (domainBim::ensureFolder(fileFolder))
            writeFile(fileStatus, fileFolder + QLatin1Char('/') + FileName, folder, type);
        if (fileStatus < 0)
            status = -1;
    }
    // A file that could not be written is tried again at the next save.
    if (status == 1)
        setModified(false);
}

void PackProjectBookmarkModel::writeFile(
    int& status, const QString& path, const QString& projectFolder, int type) const
{
    if (!isModified()) {
        status = 2;
        return;
    }
    // Set first, so that a failed open, write or commit reports -1; only the last step turns it
    // into 1.
    status = -1;
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    writer.writeStartDocument();
    writer.writeStartElement(rootElement);
    writer.writeAttribute(QStringLiteral("xmlns:xsi"), basic::xmlSchemaInstanceNamespace());
    basic::writeUserAndDate(writer);
    for (int row = 0; row < bookmarkCount(); ++row) {
        const PackProjectBookmark* bookmark = bookmarkAt(row);
        if (type != model::ITypedBookmark::KindAll && bookmark->getType() != type)
            continue;
        writer.writeStartElement(bookmarkElement);
        writer.writeAttribute(idAttribute, bookmark->getID());
        writer.writeAttribute(nameAttribute, bookmark->getName());
        writer.writeAttribute(typeAttribute, QString::number(bookmark->getType()));
        writer.writeStartElement(checkedElement);
        writeFileElements(writer, bookmark->checkedFiles(), true, projectFolder);
        writer.writeEndElement();
        writer.writeStartElement(uncheckedElement);
        writeFileElements(writer, bookmark->uncheckedFiles(), false, projectFolder);
        writer.writeEndElement();
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    if (!writer.hasError() && file.commitWhole())
        status = 1;
}

} // namespace velmarCore
