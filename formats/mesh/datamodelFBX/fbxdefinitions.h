#pragma once

#include <QString>

namespace datamodelFBX {

// How many models (the objects of the scene) a binary FBX file's Definitions section declares.
// False for a file that is no binary FBX file, or whose Definitions name no model count or
// cannot be read: every offset is checked against the file, so a damaged file gives false or
// the count its Definitions state, never more than a short read.
bool readDeclaredModelCount(const QString& fileName, qint64& count);

} // namespace datamodelFBX
