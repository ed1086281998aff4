#pragma once

#include <geometry/boundingbox.h>

#include <QString>

namespace datamodelCityGML {

// Reads the envelope of a city model (its first "boundedBy" outside the city objects and
// appearances: a GML 3 Envelope with corners or positions, or a GML 2 Box) into the box, which
// is reset first. True when the box came out valid; false when the file cannot be opened, has
// no such envelope or ends before it. Writes debug lines only.
bool readBounds(const QString& fileName, geometry3D::BoundingBox& box);

} // namespace datamodelCityGML
