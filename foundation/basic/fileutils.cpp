#include "fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace basic {

void removeDirectory(const QString& path)
{
    QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            removeDirectory(entry.filePath());
        else
            dir.remove(entry.fileName());
    }
    dir.rmdir(dir.absolutePath());
}

namespace {

bool isInside(const QString& path, const QString& folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path == folder || path.startsWith(prefix);
}

// openFolders: canonical paths of the source folders being copied, outermost first; a folder
// link that points back to one of them would otherwise recurse without end.
bool copyEntry(const QString& source, const QString& target, QStringList& openFolders)
{
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isDir())
        return QFile::copy(source, target);

    const QString canonical = sourceInfo.canonicalFilePath();
    if (openFolders.contains(canonical))
        return false;

    const QFileInfo targetInfo(target);
    if (!targetInfo.dir().mkdir(targetInfo.fileName()))
        return false;

    openFolders.append(canonical);
    const QStringList entries = QDir(source).entryList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (!copyEntry(
                source + QLatin1Char('/') + entry, target + QLatin1Char('/') + entry, openFolders))
            return false;
    }
    openFolders.removeLast();
    return true;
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
    QStringList openFolders;
    return copyEntry(source, target, openFolders);
}

} // namespace basic
