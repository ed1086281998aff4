/*
 * Picks the resource path of an object's picture from its runtime type, the first cast that
 * succeeds deciding.
 */
#include <domainGeometry3D/objectpictures.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/surface.h>

namespace domainGeometry3D {

QString referencedObjectPicture(const model::IObject* object)
{
    if (auto* container = dynamic_cast<const GeometricContainer*>(object)) {
        return container->isComposite()
            ? QStringLiteral(":/items/Resources/items/cubes_composite_16x16.png")
            : QStringLiteral(":/items/Resources/items/folder_open_cube_16x16.png");
    }
    if (dynamic_cast<const Surface*>(object))
        return QStringLiteral(":/items/Resources/items/object_cube_blue_16x16.png");
    // Reached by null too: dynamic_cast of a null pointer gives null, so both tests above fail
    // without the object being read.
    return QStringLiteral(":/misc/Resources/misc/link_delete_16x16.png");
}

} // namespace domainGeometry3D
