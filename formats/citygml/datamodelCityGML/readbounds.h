#pragma once

#include <datamodelCityGML/coordinatereference.h>

#include <geometry/boundingbox.h>

#include <QString>

namespace datamodelCityGML {

// Reads the envelope of a city model (its first "boundedBy" outside the city objects and
// appearances: a GML 3 Envelope with corners or positions, or a GML 2 Box) into the box, which
// is reset first. True when the box came out valid; false when the file cannot be opened, has
// no such envelope, ends before it, or a corner holds a value that is no number or lies beyond
// any real site. Writes debug lines only.
bool readBounds(const QString& fileName, geometry3D::BoundingBox& box);

// The first point of the file: the first corner, position or coordinates of its envelopes and
// geometries, in the file's own order of axes; with z, its height (0 for a point of two
// values). False when the file has none.
bool readFirstPoint(const QString& fileName, double& x, double& y, double* z = nullptr);

// What the coordinates of a city model measure: from the first "srsName" that tells (names
// stand on the geometries and envelopes, ahead of their coordinates), else from the range of
// the envelope; unknown when neither tells.
CoordinateReference readCoordinateReference(const QString& fileName);

} // namespace datamodelCityGML
