#pragma once

#include <geometry/point3d.h>

#include <QString>

// What the IFC import reads from a file before the parse: the schema of the header and the
// site's origin, so that the project can propose an import translation before the import runs.
// Both read the file through the STEP tokenizer, statement by statement, and build no entity
// model. Both answer false, with the out arguments as described, for a file that cannot be
// opened, is no ISO 10303-21 text, or in which what they look for is missing, malformed or
// stands behind an unreadable token.
namespace datamodelIFC {

// version: "4x1" when the header's FILE_SCHEMA names a schema containing IFC4X1, else "4" for
// IFC4 (IFC4X2, IFC4X3 ... included), else "2x3" for IFC2X3; cleared first, and empty with false
// when none of the three is named. Only the HEADER section is read.
bool readFileSchema(const QString& fileName, QString& version);

// The origin of the first IfcSite: the Coordinates of the Location of the RelativePlacement of
// its ObjectPlacement, in the file's length unit, converted to metres (times 0.001) only when the
// file measures in millimetres: when the unit assignment that the first IfcProject names as its
// UnitsInContext (the file's first IfcUnitAssignment when no project names one) lists an
// IfcSIUnit of LENGTHUNIT with the prefix MILLI. The location must have exactly three
// coordinates; one that is not a number counts as 0, one that is "nan", endless or beyond any
// real site (geometry3D::withinSite, as written in the file) gives false. point is set only
// with true.
bool readSiteTranslationFromIfc(const QString& fileName, geometry3D::Point& point);

} // namespace datamodelIFC
