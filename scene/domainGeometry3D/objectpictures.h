#pragma once

#include <QString>

namespace model {
class IObject;
}

namespace domainGeometry3D {

// The resource path of the small picture that a check tree shows for the geometry object an
// item refers to: a composite, a container, a surface, or a broken link when the object is
// gone or of another kind.
QString referencedObjectPicture(const model::IObject* object);

} // namespace domainGeometry3D
