#pragma once

#include <QString>

namespace datamodelFBX {

// How many models (the objects of the scene) a binary or ASCII FBX file's Definitions section
// declares. False for a file that is neither, or whose Definitions name no model count or
// cannot be read: every offset is checked against the file, so a damaged file gives false or
// the count its Definitions state, never more than a short read.
bool readDeclaredModelCount(const QString& fileName, qint64& count);

// The frame a file's GlobalSettings state: its unit, as centimetres per unit of the file
// ("UnitScaleFactor"), and which of its axes points right, up and to the front, with their
// signs. The values without settings are those of a file of centimetres with Y up.
struct FileFrame
{
    double unitScaleFactor = 1.0;
    int upAxis = 1;
    int upAxisSign = 1;
    int frontAxis = 2;
    int frontAxisSign = 1;
    int coordAxis = 0;
    int coordAxisSign = 1;

    // Metres per unit of the file; a unit that is no positive number counts as centimetres.
    double metresPerUnit() const;
    // The axis selectors (the import options' axis codes) that turn the file's axes into the
    // model's, Z up: by the up axis and whether the right, up and front axes form a right-handed
    // frame.
    void axisSelectors(int selectors[3]) const;
};

// The frame of a binary or ASCII FBX file read from its GlobalSettings alone, without reading
// its scene. False for a file that is neither or whose settings name no unit; every offset of a
// binary file is checked against the file.
bool readFileFrame(const QString& fileName, FileFrame& frame);

// How many models of the type "Mesh" (the objects with geometry) the Objects section of a
// binary or ASCII FBX file holds, read with the same checks; false when the file is neither or
// cannot be walked to its end (an ASCII file whose braces do not close).
bool readMeshModelCount(const QString& fileName, qint64& count);

} // namespace datamodelFBX
