/*
 * Turns a project's files into one packed archive and back, leaving the format itself to
 * basic::ZipUnzip and basic::PackedArchiveReader. Two helpers make paths absolute before packing.
 * Unpacking to disk and reading the project data into memory are separate routes through the
 * archive, but both pick the entry with isProjectDataEntry and let the last match win, so a change
 * to that choice has to be made in both. Unpacking reports failures through its result and the
 * progress object, the in-memory route through its return value alone.
 */
#include "projectarchive.h"

#include <basic/packedstream.h>
#include <basic/progress.h>

#include <QDir>
#include <QFileInfo>

namespace velmarCore {

namespace {

// Has no dot, because QFileInfo::suffix() returns the part after the last dot.
const QString projectDataSuffix = QStringLiteral("pfs");

void report(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

// Whether an entry is a project data file: its path below the base folder ends in ".pfs",
// files packed from outside the project aside.
bool isProjectDataEntry(const QString& path, const QString& baseFolder)
{
    // The slash limits the prefix test to a whole folder name, so a file whose name merely begins
    // like that folder still counts.
    const QString outside = basic::ZipUnzip::outsideFolderName() + QLatin1Char('/');
    const QString relative = basic::ZipUnzip::relativePath(path, baseFolder);
    return !relative.isEmpty() && !relative.startsWith(outside)
        && QFileInfo(relative).suffix() == projectDataSuffix;
}

// The index of the project data file that unpacking opens among the archive's entries: the
// last project data entry; -1 when there is none.
int projectDataEntry(const basic::PackedArchive& archive)
{
    int found = -1;
    // Runs to the end without a break: with matches at 0 and 2 the result is 2.
    for (int i = 0; i < archive.files.size(); ++i) {
        if (isProjectDataEntry(archive.files.at(i).path, archive.baseFolder))
            found = i;
    }
    return found;
}

} // namespace

QStringList ProjectArchive::absoluteFiles(const QStringList& files, const QString& projectFolder)
{
    QStringList absolute;
    const QDir folder(projectFolder);
    // Order and count are kept, and existence is not checked here.
    for (const QString& file : files)
        absolute.append(QDir::isAbsolutePath(file) ? file : folder.filePath(file));
    return absolute;
}

QString ProjectArchive::archivePath(const QString& name, const QString& projectFolder)
{
    if (QDir::isAbsolutePath(name))
        return name;
    // cleanPath removes a trailing slash, which would otherwise make the project folder its own
    // parent: "house.zra" with "/work/house/" gives "/work/house.zra".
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
    QStringList written;
    const basic::ErrorCode extracted
        = basic::ZipUnzip::extractPackedFiles(archive, folder, written, progress, &content);
    if (extracted.code == -1 || extracted.code == -2) {
        unpacked.result = basic::ErrorCode(extracted.code,
            extracted.code == -1 ? tr("Error opening file [%1]").arg(archive)
                                 : tr("Error extracting file [%1]").arg(archive));
        report(progress, unpacked.result.message());
        return unpacked;
    }
    // The detailed message goes to the progress object only; the result keeps the code with the
    // general text.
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
    // The written paths are indexed like content.files, while members is shifted by one for the
    // base folder: entry 2 is written.at(2) but members.at(3).
    if (projectData >= 0)
        unpacked.projectDataFile = written.at(projectData);
    unpacked.result = basic::ErrorCode(1, QStringLiteral("OK"));
    return unpacked;
}

bool ProjectArchive::projectDataFileContents(const QString& archive, QByteArray& contents)
{
    // Cleared first and filled only at the very end, so a false return always leaves it empty.
    contents.clear();
    // Only the entry that unpacking would open is held, never the whole archive.
    basic::PackedArchiveReader reader(archive);
    if (reader.open() != 1)
        return false;
    QByteArray candidate;
    bool found = false;
    QByteArray piece(64 * 1024, Qt::Uninitialized);
    QString path;
    qint64 size = 0;
    for (qint32 read = 0; read < reader.count() && reader.next(path, size); ++read) {
        if (!isProjectDataEntry(path, reader.baseFolder()))
            continue;
        found = true;
        // A later match replaces an earlier one, in step with projectDataEntry.
        candidate.clear();
        // Zero ends the entry and a negative count is a read error; an entry of 150000 bytes takes
        // at least three reads of up to 65536.
        for (qint64 got = reader.read(piece.data(), piece.size()); got != 0;
             got = reader.read(piece.data(), piece.size())) {
            if (got < 0)
                return false;
            candidate.append(piece.constData(), int(got));
        }
    }
    // The loop also stops when next() fails early, so the end is checked before the candidate is
    // accepted.
    if (!reader.atCleanEnd() || !found)
        return false;
    contents = candidate;
    return true;
}

} // namespace velmarCore
