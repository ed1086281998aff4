#include "projectarchive.h"

#include <basic/packedstream.h>
#include <basic/progress.h>

#include <QDir>
#include <QFileInfo>

namespace velmarCore {

namespace {

const QString projectDataSuffix = QStringLiteral("pfs");

void report(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

// The index of the project data file among the archive's entries: the last entry whose path
// below the base folder ends in ".pfs", files packed from outside the project aside; -1 when
// there is none.
int projectDataEntry(const basic::PackedArchive& archive)
{
    const QString outside = basic::ZipUnzip::outsideFolderName() + QLatin1Char('/');
    int found = -1;
    for (int i = 0; i < archive.files.size(); ++i) {
        const QString relative
            = basic::ZipUnzip::relativePath(archive.files.at(i).path, archive.baseFolder);
        if (!relative.isEmpty() && !relative.startsWith(outside)
            && QFileInfo(relative).suffix() == projectDataSuffix)
            found = i;
    }
    return found;
}

} // namespace

QStringList ProjectArchive::absoluteFiles(const QStringList& files, const QString& projectFolder)
{
    QStringList absolute;
    const QDir folder(projectFolder);
    for (const QString& file : files)
        absolute.append(QDir::isAbsolutePath(file) ? file : folder.filePath(file));
    return absolute;
}

QString ProjectArchive::archivePath(const QString& name, const QString& projectFolder)
{
    if (QDir::isAbsolutePath(name))
        return name;
    const QString parent = QFileInfo(QDir::cleanPath(projectFolder)).absolutePath();
    return parent + QLatin1Char('/') + name;
}

basic::ErrorCode ProjectArchive::pack(const QString& archive, const QString& projectDataFile,
    const QStringList& files, basic::IProgress* progress)
{
    return basic::ZipUnzip::compressFiles(
        QFileInfo(archive).absoluteFilePath(), projectDataFile, files, true, progress);
}

ProjectArchive::Unpacked ProjectArchive::unpack(
    const QString& archive, const QString& folder, basic::IProgress* progress)
{
    Unpacked unpacked;
    if (folder.trimmed().isEmpty()) {
        unpacked.result = basic::ErrorCode(-1, tr("No output directory given."));
        report(progress, unpacked.result.message());
        return unpacked;
    }
    basic::PackedArchive content;
    const basic::ErrorCode read = basic::ZipUnzip::readPackedFiles(archive, content);
    if (read.failed()) {
        unpacked.result = basic::ErrorCode(read.code,
            read.code == -1 ? tr("Error opening file [%1]").arg(archive)
                            : tr("Error extracting file [%1]").arg(archive));
        report(progress, unpacked.result.message());
        return unpacked;
    }

    QStringList written;
    const basic::ErrorCode extracted
        = basic::ZipUnzip::extractPackedFiles(content, folder, written, progress);
    if (extracted.failed()) {
        report(progress, extracted.message());
        unpacked.result
            = basic::ErrorCode(extracted.code, tr("Error extracting file [%1]").arg(archive));
        report(progress, unpacked.result.message());
        return unpacked;
    }

    unpacked.members.append(content.baseFolder);
    for (const basic::PackedFile& file : qAsConst(content.files))
        unpacked.members.append(file.path);
    const int projectData = projectDataEntry(content);
    if (projectData >= 0)
        unpacked.projectDataFile = written.at(projectData);
    unpacked.result = basic::ErrorCode(1, QStringLiteral("OK"));
    return unpacked;
}

bool ProjectArchive::projectDataFileContents(const QString& archive, QByteArray& contents)
{
    contents.clear();
    basic::PackedArchive content;
    if (basic::ZipUnzip::readPackedFiles(archive, content).failed())
        return false;
    const int projectData = projectDataEntry(content);
    if (projectData < 0)
        return false;
    contents = content.files.at(projectData).contents;
    return true;
}

} // namespace velmarCore
