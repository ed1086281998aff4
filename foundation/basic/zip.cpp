#include "zip.h"

#include "depthfirst.h"
#include "fileutils.h"
#include "packedstream.h"
#include "progress.h"
#include "wholefile.h"

#include <JlCompress.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace basic {

namespace {

constexpr qint64 blockSize = 4096;

// A folder or file to be written into an archive.
struct ZipSource
{
    QString path;
    QString entryName;
    bool isFolder = false;
};

// Lists what compressing folder adds: a folder entry for every folder below the root, the
// subfolders' content, then the folder's own files. Sorted by name, so that the same folder
// always gives the same archive. Links to folders are not followed: one that points to an
// ancestor would otherwise never end. archivePath is the canonical path of an archive that
// exists already, which must not be packed into itself.
void collectSources(const QString& folder, const QDir& root, const QString& archivePath,
    bool recursive, QVector<ZipSource>& sources)
{
    walkDepthFirst(
        folder,
        [&](const QString& listed, QVector<QString>& subfolders) {
            const QDir dir(listed);
            if (dir != root)
                sources.append({listed, root.relativeFilePath(listed) + QLatin1Char('/'), true});
            if (recursive) {
                const QFileInfoList folders = dir.entryInfoList(
                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
                for (const QFileInfo& sub : folders)
                    subfolders.append(sub.absoluteFilePath());
            }
            return true;
        },
        [&](const QString& listed) {
            const QFileInfoList files = QDir(listed).entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo& file : files) {
                if (file.canonicalFilePath() != archivePath)
                    sources.append(
                        {file.absoluteFilePath(), root.relativeFilePath(file.absoluteFilePath())});
            }
            return true;
        });
}

bool addFolderEntry(QuaZip* zip, const ZipSource& source)
{
    QuaZipFile entry(zip);
    if (!entry.open(
            QIODevice::WriteOnly, QuaZipNewInfo(source.entryName, source.path), nullptr, 0, 0))
        return false;
    entry.close();
    return entry.getZipError() == ZIP_OK;
}

// Where an entry extracts to below root, or an empty text when it must be refused: a link
// could point anywhere, and a name may be absolute or lead out of the folder.
QString entryTarget(const QuaZipFileInfo64& info, const QString& root)
{
    if (info.isSymbolicLink() || info.name.isEmpty() || QDir::isAbsolutePath(info.name))
        return QString();
    const QString target = QDir::cleanPath(root + QLatin1Char('/') + info.name);
    // Some tools store the archive's own folder as "./".
    if (target == root && info.name.endsWith(QLatin1Char('/')))
        return target;
    return pathInFolder(root, info.name);
}

} // namespace

QStringList extractZip(const QString& archive, const QString& folder, IProgress* progress)
{
    if (archive.isEmpty())
        return QStringList();
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return QStringList();

    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    ExtractionRecord record;
    const auto fail = [&record, &zip] {
        record.rollBack();
        zip.close();
        return QStringList();
    };
    if (!record.makePath(root))
        return fail();

    // Every name and size is checked before the first entry is written, so a refused archive
    // writes nothing at all. The sizes the entries state bound what they unpack to: an entry
    // that yields more fails its check.
    QStringList targets;
    qint64 size = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        const QString target = zip.getCurrentFileInfo(&info) ? entryTarget(info, root) : QString();
        if (target.isEmpty() || targets.size() >= maximumArchiveEntries)
            return fail();
        size += qint64(qMin(info.uncompressedSize, quint64(1) << 48));
        targets.append(target);
    }
    QString refused;
    if (zip.getZipError() != UNZ_OK || targets.isEmpty()
        || !isUnpackingAllowed(size, targets.size(), QFileInfo(archive).size(), root, &refused)) {
        if (progress && !refused.isEmpty())
            progress->error(refused);
        return fail();
    }

    QStringList written;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (progress) {
            progress->message(
                QCoreApplication::translate("QuaZip", "Extracting file [%1]").arg(name));
        }
        const QString& target = targets.at(written.size());
        const bool isFolder = name.endsWith(QLatin1Char('/'));
        if (!record.makePath(isFolder ? target : QFileInfo(target).path()))
            return fail();
        if (!isFolder && !(record.prepareFile(target) && extractZipEntry(&zip, QString(), target)))
            return fail();
        written.append(target);
    }
    if (zip.getZipError() != UNZ_OK)
        return fail();
    zip.close();
    if (zip.getZipError() != UNZ_OK) {
        record.rollBack();
        return QStringList();
    }
    record.commit();
    return written;
}

bool compressFolderToZip(
    const QString& folder, const QString& archive, IProgress* progress, bool recursive)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return false;
    const QFileInfo archiveInfo(archive);
    QVector<ZipSource> sources;
    collectSources(folderInfo.absoluteFilePath(), QDir(folderInfo.absoluteFilePath()),
        archiveInfo.canonicalFilePath(), recursive, sources);

    if (!QDir().mkpath(archiveInfo.absolutePath()))
        return false;
    // Written through a save file, so a failure keeps an archive that was there before.
    WholeFile output(archiveInfo.absoluteFilePath());
    if (!output.open(QIODevice::WriteOnly))
        return false;
    QuaZip zip(&output);
    zip.setAutoClose(false);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;

    for (const ZipSource& source : qAsConst(sources)) {
        bool added = false;
        if (source.isFolder) {
            added = addFolderEntry(&zip, source);
        } else {
            if (progress) {
                progress->message(QCoreApplication::translate("QuaZip", "Compressing file [%1]")
                                      .arg(QFileInfo(source.path).fileName()));
            }
            added = compressFileToZip(&zip, source.path, source.entryName);
        }
        if (!added) {
            zip.close();
            return false;
        }
    }
    zip.close();
    return zip.getZipError() == ZIP_OK && output.commitWhole();
}

bool extractZipFile(const QString& archive, const QString& entryName, const QString& destination)
{
    if (entryName.isEmpty())
        return false;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const bool extracted = extractZipEntry(&zip, entryName, destination);
    zip.close();
    return extracted;
}

QStringList zipFileList(const QString& archive)
{
    if (!QFileInfo::exists(archive))
        return QStringList();
    return JlCompress::getFileList(archive);
}

bool extractZipEntry(QuaZip* zip, const QString& entryName, const QString& destination)
{
    if (!zip || zip->getMode() != QuaZip::mdUnzip)
        return false;
    if (!entryName.isEmpty() && !zip->setCurrentFile(entryName))
        return false;
    QuaZipFileInfo64 info;
    if (!zip->getCurrentFileInfo(&info) || info.isSymbolicLink())
        return false;
    if (destination.endsWith(QLatin1Char('/')))
        return QDir().mkpath(destination);
    if (destination.isEmpty() || !QDir().mkpath(QFileInfo(destination).absolutePath()))
        return false;

    QuaZipFile input(zip);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // The save file keeps a partly written copy from ever appearing under the destination name.
    WholeFile output(destination);
    bool copied = output.open(QIODevice::WriteOnly);
    char block[blockSize];
    while (copied) {
        const qint64 read = input.read(block, blockSize);
        if (read <= 0) {
            copied = read == 0;
            break;
        }
        copied = output.write(block, read) == read;
    }
    // Closing the entry checks its CRC.
    input.close();
    if (!copied || input.getZipError() != UNZ_OK || !output.commitWhole())
        return false;
    const QFile::Permissions permissions = info.getPermissions();
    if (permissions)
        QFile::setPermissions(destination, permissions);
    return true;
}

bool compressFileToZip(QuaZip* zip, const QString& sourceFile, const QString& entryName)
{
    if (!zip
        || (zip->getMode() != QuaZip::mdCreate && zip->getMode() != QuaZip::mdAppend
            && zip->getMode() != QuaZip::mdAdd))
        return false;
    QFile input(sourceFile);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    QuaZipFile entry(zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(entryName, sourceFile), nullptr, 0,
            Z_DEFLATED, Z_DEFAULT_COMPRESSION, false, -MAX_WBITS, DEF_MEM_LEVEL,
            Z_DEFAULT_STRATEGY))
        return false;
    char block[blockSize];
    bool copied = true;
    while (copied) {
        const qint64 read = input.read(block, blockSize);
        if (read <= 0) {
            copied = read == 0;
            break;
        }
        copied = entry.write(block, read) == read;
    }
    entry.close();
    return copied && entry.getZipError() == ZIP_OK;
}

bool removeFiles(const QStringList& paths)
{
    bool removed = true;
    for (const QString& path : paths)
        removed = QFile::remove(path) && removed;
    return removed;
}

int bcfVersionCode(const QString& text)
{
    if (text == QLatin1String("1.0"))
        return 10;
    if (text == QLatin1String("2.0"))
        return 20;
    if (text == QLatin1String("2.1"))
        return 21;
    return 0;
}

QString bcfSuffix(int code)
{
    return code == 21 ? QStringLiteral("bcf") : QStringLiteral("bcfzip");
}

bool writeBcfVersionFile(const QString& path, int code)
{
    if (code == 10)
        return true;
    if (code != 20 && code != 21)
        return false;
    const QString version = code == 20 ? QStringLiteral("2.0") : QStringLiteral("2.1");
    QFile templateFile(QStringLiteral(":/BCF/Resources/BCF/%1/bcf.version").arg(version));
    if (!templateFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = templateFile.readAll();
    WholeFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size()
        && file.commitWhole();
}

} // namespace basic
