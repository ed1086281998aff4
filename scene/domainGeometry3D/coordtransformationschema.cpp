/*
 * Reverses recorded transformations and takes elements out of the record. The entries hold plain
 * pointers that undo follows, so removeElements has to be called while the objects still exist;
 * its dynamic_cast reads them too.
 */
#include "coordtransformationschema.h"

#include "geometricelement.h"

namespace domainGeometry3D {

void CoordTransformationSchema::undo() const
{
    for (const std::unique_ptr<CoordTransformationEntry>& entry : entries) {
        const geometry3D::STR inverse = entry->transformation.inverse();
        for (GeometricElement* element : entry->elements)
            element->transform(inverse);
    }
}

void CoordTransformationSchema::removeElements(const QList<model::Element*>& objects)
{
    for (model::Element* object : objects) {
        auto* element = dynamic_cast<GeometricElement*>(object);
        if (!element)
            continue;
        // An element may stand in several entries, so the search runs through them all.
        for (const std::unique_ptr<CoordTransformationEntry>& entry : entries)
            entry->elements.remove(element);
    }
}

} // namespace domainGeometry3D
