/*
 * Reads a file whole only when existingFile finds a file at the path; an error during the read
 * also gives false, though contents may then hold part of it.
 */
#include "folderfile.h"

#include <QFile>
#include <QFileInfo>

namespace basic {

bool readFileInFolder(const FolderPath& path, QByteArray& contents)
{
    if (existingFile(path).isEmpty())
        return false;
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    contents = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QString existingFile(const FolderPath& path)
{
    return !path.isEmpty() && QFileInfo(path.path()).isFile() ? path.path() : QString();
}

} // namespace basic
