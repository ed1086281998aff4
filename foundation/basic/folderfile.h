#pragma once

#include "fileutils.h"

#include <QByteArray>

namespace basic {

// The contents of a file that another file names (a texture, a material library), read whole
// from the path fileInFolder or pathInFolder made of the name. False, with nothing read, when
// the name left its folder (an empty path), names no file, or the file cannot be read.
bool readFileInFolder(const FolderPath& path, QByteArray& contents);
// The path, when it names a file; else empty.
QString existingFile(const FolderPath& path);

} // namespace basic
