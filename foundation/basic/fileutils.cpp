#include "fileutils.h"

#include "depthfirst.h"
#include "identifiers.h"
#include "tempdirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QStringList>

#include <climits>
#include <cstdio>

#include <unistd.h>

namespace basic {

namespace {

// Whether path names a link, also when written with a trailing "/" (which the system would
// follow to the folder behind it).
bool isLink(const QString& path)
{
    return isSymbolicLink(QDir::cleanPath(path));
}

// Removes a link itself, dangling or not; a folder's removal never reaches through one.
bool removeLink(const QString& path)
{
    return ::unlink(QFile::encodeName(QDir::cleanPath(path)).constData()) == 0;
}

} // namespace

void removeDirectory(const QString& path)
{
    if (isLink(path)) {
        removeLink(path);
        return;
    }
    walkDepthFirst(
        path,
        [](const QString& folder, QVector<QString>& subfolders) {
            QDir dir(folder);
            const QFileInfoList entries
                = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                if (entry.isDir() && !entry.isSymLink())
                    subfolders.append(entry.filePath());
                else
                    dir.remove(entry.fileName());
            }
            return true;
        },
        [](const QString& folder) {
            QDir dir(folder);
            dir.rmdir(dir.absolutePath());
            return true;
        });
}

namespace {

// Renames a file or a link itself, also a link whose target is missing (which QFile refuses
// as a file that does not exist).
bool renameEntry(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool isInside(const QString& path, const QString& folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path == folder || path.startsWith(prefix);
}

// Copies a file, or a folder with everything below it. The canonical paths of the source folders
// being copied are kept open, outermost first: a folder link that points back to one of them
// fails the copy, which would otherwise never end.
bool copyEntry(const QString& source, const QString& target)
{
    if (!QFileInfo(source).isDir())
        return QFile::copy(source, target);
    QStringList openFolders;
    return walkDepthFirst(
        qMakePair(source, target),
        [&openFolders](const QPair<QString, QString>& copied,
            QVector<QPair<QString, QString>>& subfolders) {
            const QString canonical = QFileInfo(copied.first).canonicalFilePath();
            const QFileInfo targetInfo(copied.second);
            if (openFolders.contains(canonical) || !targetInfo.dir().mkdir(targetInfo.fileName()))
                return false;
            openFolders.append(canonical);
            const QStringList entries = QDir(copied.first).entryList(
                QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                const QString from = copied.first + QLatin1Char('/') + entry;
                const QString to = copied.second + QLatin1Char('/') + entry;
                if (QFileInfo(from).isDir())
                    subfolders.append(qMakePair(from, to));
                else if (!QFile::copy(from, to))
                    return false;
            }
            return true;
        },
        [&openFolders](const QPair<QString, QString>&) {
            openFolders.removeLast();
            return true;
        });
}

} // namespace

bool copyDirectory(const QString& source, const QString& target)
{
    const QFileInfo sourceInfo(source);
    if (sourceInfo.isDir()) {
        // The copy would otherwise find itself among the entries it copies.
        const QFileInfo targetInfo(target);
        const QString targetPath
            = targetInfo.dir().canonicalPath() + QLatin1Char('/') + targetInfo.fileName();
        if (isInside(targetPath, sourceInfo.canonicalFilePath()))
            return false;
    }
    return copyEntry(source, target);
}

bool removeDirectoryCompletely(const QString& path)
{
    if (isLink(path))
        return removeLink(path);
    if (!QDir(path).exists())
        return true;
    return walkDepthFirst(
        path,
        [](const QString& folder, QVector<QString>& subfolders) {
            QDir dir(folder);
            const QFileInfoList entries = dir.entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                if (entry.isDir() && !entry.isSymLink())
                    subfolders.append(entry.filePath());
                else if (!dir.remove(entry.fileName()))
                    return false;
            }
            return true;
        },
        [](const QString& folder) {
            QDir dir(folder);
            return dir.rmdir(dir.absolutePath());
        });
}

bool isPathInsideFolder(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (target == root || !isInside(target, root))
        return false;
    // A path longer than the system opens names no file; refused here, it also keeps the walk
    // below to a few steps, each of which encodes the whole path again.
    if (QFile::encodeName(target).size() >= PATH_MAX)
        return false;

    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return false;
    // The deepest part of the path that is already there decides where a write really lands;
    // a dangling link counts as there, and as outside, since writing through it would create
    // its target wherever it points.
    QString existing = target;
    for (QFileInfo info(existing); !info.exists() && !info.isSymLink(); info.setFile(existing))
        existing = info.path();
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return !canonical.isEmpty() && isInside(canonical, canonicalRoot);
}

bool isSafeFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar character : name) {
        if (character == QLatin1Char('/') || character == QLatin1Char('\\')
            || character == QLatin1Char(':') || character.unicode() < 0x20)
            return false;
    }
    return true;
}

FolderPath fileInFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || !isSafeFileName(name))
        return FolderPath();
    const QString path = folder + QLatin1Char('/') + name;
    return isPathInsideFolder(path, folder) ? FolderPath(path) : FolderPath();
}

FolderPath pathInFolder(const QString& folder, const QString& relativePath)
{
    if (folder.isEmpty() || relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return FolderPath();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relativePath);
    return isPathInsideFolder(path, folder) ? FolderPath(path) : FolderPath();
}

bool staysInsideByName(const QString& relativePath)
{
    const QString cleaned = QDir::cleanPath(relativePath);
    return !QDir::isAbsolutePath(cleaned) && cleaned != QLatin1String("..")
        && !cleaned.startsWith(QLatin1String("../"));
}

bool ExtractionRecord::makePath(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    for (QFileInfo info(path); !info.exists(); info.setFile(info.path())) {
        if (info.isSymLink() || info.isRoot())
            return false;
        missing.prepend(info.absoluteFilePath());
    }
    for (const QString& level : qAsConst(missing)) {
        if (!QDir().mkdir(level))
            return false;
        m_folders.append(level);
    }
    return QFileInfo(path).isDir();
}

bool ExtractionRecord::prepareFile(const QString& path)
{
    // A path written before by this extraction (an archive may list a name twice) keeps the
    // original that was moved aside the first time.
    if (m_fileSet.contains(path))
        return true;
    const QFileInfo existing(path);
    if (existing.isSymLink() || existing.isFile()) {
        QString aside;
        do
            aside = path + QStringLiteral(".replaced-") + randomId(8);
        while (QFileInfo(aside).exists() || QFileInfo(aside).isSymLink());
        if (!renameEntry(path, aside))
            return false;
        m_replaced.append(qMakePair(path, aside));
    }
    m_files.append(path);
    m_fileSet.insert(path);
    return true;
}

void ExtractionRecord::rollBack()
{
    for (const QString& file : qAsConst(m_files))
        QFile::remove(file);
    for (const auto& replaced : qAsConst(m_replaced))
        renameEntry(replaced.second, replaced.first);
    for (auto folder = m_folders.crbegin(); folder != m_folders.crend(); ++folder)
        QDir().rmdir(*folder);
    m_files.clear();
    m_fileSet.clear();
    m_replaced.clear();
    m_folders.clear();
}

void ExtractionRecord::commit()
{
    for (const auto& replaced : qAsConst(m_replaced))
        QFile::remove(replaced.second);
    m_files.clear();
    m_fileSet.clear();
    m_replaced.clear();
    m_folders.clear();
}

} // namespace basic
