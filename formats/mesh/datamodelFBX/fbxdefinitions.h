#pragma once

#include <QString>

namespace datamodelFBX {

// How many models (the objects of the scene) a binary FBX file's Definitions section declares.
// False for a file that is no binary FBX file, or whose Definitions name no model count or
// cannot be read: every offset is checked against the file, so a damaged file gives false or
// the count its Definitions state, never more than a short read.
bool readDeclaredModelCount(const QString& fileName, qint64& count);

// How many models of the type "Mesh" (the objects with geometry) the Objects section of a
// binary FBX file holds, read with the same checks; false when the file is no binary FBX file
// or its Objects section cannot be walked to its end.
bool readMeshModelCount(const QString& fileName, qint64& count);

} // namespace datamodelFBX
