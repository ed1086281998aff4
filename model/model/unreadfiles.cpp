#include "unreadfiles.h"

#include "projectfilereads.h"

#include <basic/fileutils.h>
#include <basic/keptfiles.h>
#include <basic/serializable.h>
#include <basic/singletons.h>
#include <basic/tempdirectory.h>
#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace model {

namespace {

QStringList& files()
{
    static QStringList paths;
    return paths;
}

QHash<QString, QList<UnreadEntry>>& entries()
{
    static QHash<QString, QList<UnreadEntry>> kept;
    return kept;
}

// The name chosen beside each unread file in this session.
QHash<QString, QString>& besideNames()
{
    static QHash<QString, QString> names;
    return names;
}

// The side files the opening read through fileToRead.
QSet<QString>& sideFiles()
{
    static QSet<QString> paths;
    return paths;
}

// The copies read in place of a file this session.
QHash<QString, QString>& readCopies()
{
    static QHash<QString, QString> copies;
    return copies;
}

// The side files written beside since the last takeWrittenBeside.
QList<QPair<QString, QString>>& writtenBeside()
{
    static QList<QPair<QString, QString>> pairs;
    return pairs;
}

QString numberedBeside(const QString& file, int number)
{
    return number < 2 ? file + QStringLiteral(".new")
                      : file + QStringLiteral(".new-%1").arg(number);
}

// Whether an XML side file reads whole again, however old it is: one the user mended from a
// copy that kept its time is the project's file again. Other files are judged by their times.
bool holdsXml(const QString& path, const QByteArray& data);

bool readsWholeAgain(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    return holdsXml(path, data) && basic::isWellFormedXml(data);
}

QString normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The files the opening's reader read, and the reasons of those it found damaged.
QStringList& filesRead()
{
    static QStringList paths;
    return paths;
}

QStringList& damageReasons()
{
    static QStringList reasons;
    return reasons;
}

void enterRead(const QString& path)
{
    const QString file = normalised(path);
    if (!filesRead().contains(file))
        filesRead().append(file);
}

// Whether the file holds XML: by its name, or by the declaration it starts with.
bool holdsXml(const QString& path, const QByteArray& data)
{
    static const QStringList suffixes {QStringLiteral("xml"), QStringLiteral("tsmap"),
        QStringLiteral("tsxml"), QStringLiteral("zrixml"), QStringLiteral("rules")};
    if (suffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        return true;
    const int start = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return data.mid(start, 5) == "<?xml";
}

// The folder of the open project, cleaned and absolute; empty without one.
QString& projectFolder()
{
    static QString folder;
    return folder;
}

QString linkOutReason(const QString& path)
{
    return QCoreApplication::translate("model::ProjectFiles",
        "The file [%1] is a link that leads out of the project folder; it is neither read nor "
        "written through.")
        .arg(QDir::toNativeSeparators(path));
}

const basic::SingletonResetRegistrar registrar(&resetUnreadFiles);

// Every whole-file write of a file the opening could not read whole goes beside it.
const bool keeperSet = (basic::setFileKeeper(&unreadFileTarget), true);

} // namespace

void markUnreadFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = normalised(path);
    if (!files().contains(file))
        files().append(file);
}

bool isUnreadFile(const QString& path)
{
    return !path.isEmpty() && files().contains(normalised(path));
}

QStringList unreadFiles()
{
    return files();
}

void setProjectFolder(const QString& folder)
{
    projectFolder() = folder.isEmpty() ? QString() : normalised(folder);
}

bool leadsOutOfProjectFolder(const QString& path)
{
    const QString folder = projectFolder();
    // A file of the folder by its name, which isPathInsideFolder follows to where it leads.
    return !folder.isEmpty() && !path.isEmpty()
        && normalised(path).startsWith(folder + QLatin1Char('/'))
        && !basic::isPathInsideFolder(path, folder);
}

void resetUnreadFiles()
{
    projectFolder().clear();
    files().clear();
    entries().clear();
    besideNames().clear();
    readCopies().clear();
    sideFiles().clear();
    writtenBeside().clear();
    filesRead().clear();
    damageReasons().clear();
}

QString besideUnreadFile(const QString& path)
{
    const QString file = normalised(path);
    QString& name = besideNames()[file];
    // A copy read in place of the file that could not be read whole either stays as it is too.
    if (!name.isEmpty() && !files().contains(name))
        return name;
    // One copy beside the file: a copy an earlier save wrote (a plain file of the file's owner
    // that the opening did not find damaged) is written again, else the first name nothing
    // stands at.
    const QFileInfo original(file);
    const uint owner
        = original.exists() ? original.ownerId() : QFileInfo(original.path()).ownerId();
    for (int number = 1;; ++number) {
        name = numberedBeside(file, number);
        const QFileInfo copy(name);
        if (!copy.exists() && !copy.isSymLink())
            return name;
        if (!copy.isSymLink() && copy.isFile() && copy.ownerId() == owner
            && !files().contains(normalised(name)))
            return name;
    }
}

QString fileToRead(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString file = normalised(path);
    sideFiles().insert(file);
    const QFileInfo original(file);
    // A file the user removed gives way to the copy beside it, which holds what the project had.
    const bool removed = !original.exists() && !original.isSymLink();
    if (!removed && !original.isFile())
        return path;
    const uint owner = removed ? QFileInfo(original.path()).ownerId() : original.ownerId();
    QString newest;
    QDateTime newestTime;
    for (int number = 1;; ++number) {
        const QString name = numberedBeside(file, number);
        const QFileInfo copy(name);
        if (!copy.exists() && !copy.isSymLink())
            break;
        // Only a plain file of the file's owner is taken for what an earlier save wrote.
        if (copy.isSymLink() || !copy.isFile() || copy.ownerId() != owner)
            continue;
        if (newest.isEmpty() || copy.lastModified() >= newestTime) {
            newest = name;
            newestTime = copy.lastModified();
        }
    }
    if (newest.isEmpty())
        return path;
    readCopies()[file] = newest;
    // The next save writes the file again, from what was read.
    if (removed)
        return newest;
    // A file changed after the copy was written was mended by the user: it is read.
    if (original.lastModified() > newestTime || readsWholeAgain(file)) {
        readCopies().remove(file);
        return path;
    }
    markUnreadFile(file);
    besideNames()[file] = newest;
    return newest;
}

bool isSideFile(const QString& path)
{
    return !path.isEmpty() && sideFiles().contains(normalised(path));
}

QString readInPlaceOf(const QString& path)
{
    return path.isEmpty() ? QString() : readCopies().value(normalised(path));
}

QString readSource(const QString& path)
{
    const QString copy = readInPlaceOf(path);
    return copy.isEmpty() ? path : copy;
}

QString sideFileTarget(const QString& path)
{
    return isSideFile(path) ? unreadFileTarget(path) : path;
}

QString unreadFileTarget(const QString& path)
{
    // A file of the project that the user's own link carries out of its folder is not written
    // through; what the project holds of it goes beside it, unless that too leads out. Another
    // user's link refuses the write (basic::WholeFile).
    if (leadsOutOfProjectFolder(path) && basic::isSafeWriteTarget(path))
        damagedProjectFile(path, linkOutReason(path));
    if (!isUnreadFile(path))
        return path;
    const QString beside = besideUnreadFile(path);
    if (leadsOutOfProjectFolder(beside))
        return QString();
    const QPair<QString, QString> pair(normalised(path), beside);
    if (!writtenBeside().contains(pair))
        writtenBeside().append(pair);
    return beside;
}

bool awaitsWrite(const QString& path)
{
    return isSideFile(path) && (isUnreadFile(path) || !readInPlaceOf(path).isEmpty());
}

QList<QPair<QString, QString>> takeWrittenBeside()
{
    QList<QPair<QString, QString>> pairs;
    pairs.swap(writtenBeside());
    return pairs;
}

void keepUnreadEntry(const QString& listPath, const UnreadEntry& entry)
{
    QList<UnreadEntry>& kept = entries()[normalised(listPath)];
    for (const UnreadEntry& known : qAsConst(kept)) {
        // Entries without a file are told apart by their metadata.
        if (QDir::cleanPath(known.fileName) == QDir::cleanPath(entry.fileName)
            && (!entry.fileName.isEmpty() || known.metadata == entry.metadata))
            return;
    }
    kept.append(entry);
}

QList<UnreadEntry> unreadEntries(const QString& listPath)
{
    return entries().value(normalised(listPath));
}

namespace {

QString chooseSource(const QString& path)
{
    if (path.isEmpty())
        return path;
    // A file read once this session is read from what was chosen then.
    const QString source = isSideFile(path) ? readSource(path) : fileToRead(path);
    enterRead(path);
    if (source != path)
        enterRead(source);
    return source;
}

} // namespace

QString modelFileToOpen(const QString& path)
{
    if (path.isEmpty())
        return path;
    enterRead(path);
    // Its loader finds nothing to read, as for a file that is gone, and its entry is kept.
    if (leadsOutOfProjectFolder(path)) {
        damagedProjectFile(path, linkOutReason(path));
        return QString();
    }
    if (!holdsXml(path, QByteArray()))
        return path;
    // Read whole and checked as any other file; its damage is its own: no copy is read in its
    // place.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return path;
    QString error;
    if (!basic::isWellFormedXml(file.readAll(), &error))
        damagedProjectFile(path, error);
    return path;
}

ProjectFileContent readProjectFile(const QString& path, bool asXml)
{
    ProjectFileContent content;
    content.source = chooseSource(path);
    // Nothing is read through a link out of the project folder: its reader finds no file.
    for (const QString& file : {path, content.source}) {
        if (!leadsOutOfProjectFolder(file))
            continue;
        content.error = linkOutReason(file);
        damagedProjectFile(file, content.error);
        content.source.clear();
        content.status = -1;
        return content;
    }
    if (content.source.isEmpty() || !QFileInfo::exists(content.source))
        return content;
    QFile file(content.source);
    if (!file.open(QIODevice::ReadOnly)) {
        content.status = -1;
        content.error = file.errorString();
        return content;
    }
    content.data = file.readAll();
    if (file.error() != QFileDevice::NoError || content.data.size() != file.size()) {
        content.status = -2;
        content.error = file.errorString();
    } else if ((asXml || holdsXml(content.source, content.data))
        && !basic::isWellFormedXml(content.data, &content.error)) {
        content.status = -2;
    } else {
        content.status = 1;
    }
    if (content.status == -2)
        damagedProjectFile(content.source, content.error);
    return content;
}

void damagedProjectFile(const QString& path, const QString& reason)
{
    if (path.isEmpty())
        return;
    markUnreadFile(path);
    const QString entry = normalised(path) + QStringLiteral(": ") + reason;
    if (!damageReasons().contains(entry))
        damageReasons().append(entry);
}

QStringList projectFilesRead()
{
    return filesRead();
}

QStringList damagedProjectFileReasons()
{
    return damageReasons();
}

void releaseDamagedProjectFile(const QString& path)
{
    files().removeAll(normalised(path));
}

} // namespace model
