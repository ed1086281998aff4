#pragma once

#include <basic/errorcode.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace basic {
class IProgress;
}

namespace velmarCore {

// The packed archive of a project file set (".zra"): the project data file, its model files
// and its sibling files and folders in one file of the packed archive format, each under its
// path at packing time. Unpacking writes the whole archive below a folder or nothing at all.
class ProjectArchive
{
    Q_DECLARE_TR_FUNCTIONS(velmarCore::ProjectArchive)

public:
    // What unpacking leaves.
    struct Unpacked
    {
        basic::ErrorCode result;
        // The archive's base folder, then every entry's path as stored (of the packing
        // machine); empty unless the archive was unpacked.
        QStringList members;
        // The unpacked project data file; empty when the archive holds none.
        QString projectDataFile;
    };

    // The entries that are not absolute paths, taken inside the project folder.
    static QStringList absoluteFiles(const QStringList& files, const QString& projectFolder);
    // An archive name that is not an absolute path lies in the parent of the project folder,
    // beside the project rather than inside it.
    static QString archivePath(const QString& name, const QString& projectFolder);

    // Packs the listed files (absolute paths) that exist; the folder of the project data file
    // is the archive's base folder, and files outside it are packed below its folder
    // basic::ZipUnzip::outsideFolderName(), so that they unpack inside the target as well. Code 2 when some were missing, below 1 when the archive
    // was not written (a file could not be read, or the archive not written whole).
    static basic::ErrorCode pack(const QString& archive, const QString& projectDataFile,
        const QStringList& files, basic::IProgress* progress);

    // Unpacks every entry below the folder, keeping the folder structure below the base folder.
    // An entry that would land outside the folder, a damaged archive or a file that cannot be
    // written leaves nothing behind and says which file failed.
    static Unpacked unpack(
        const QString& archive, const QString& folder, basic::IProgress* progress);

    // The bytes of the project data file that unpacking would open; false when the archive
    // cannot be read or holds none.
    static bool projectDataFileContents(const QString& archive, QByteArray& contents);
};

} // namespace velmarCore
