/*
 * Keeps the mappings of a scheme in a list that owns them and in a hash that finds one by
 * material, so adding or dropping a mapping has to touch both. Elements and materials are only
 * pointed to and must leave the scheme before they are destroyed. Applying writes the recorded
 * materials back to the elements, while counting compares the recorded elements with those the
 * project reports as visible.
 */
#include "colorscheme.h"

#include "geometricelement.h"
#include "geometryproject.h"

#include <algorithm>

namespace domainGeometry3D {

QList<GeometricElement*> MaterialMapping::sortedElements() const
{
    QList<GeometricElement*> elements = m_elements.values();
    std::sort(elements.begin(), elements.end(),
        [](const GeometricElement* a, const GeometricElement* b) { return a->getID() < b->getID(); });
    return elements;
}

ColorScheme::~ColorScheme()
{
    clearMappings();
}

MaterialMapping* ColorScheme::getMapping(const Material* material) const
{
    return m_mappingOfMaterial.value(material);
}

MaterialMapping* ColorScheme::addMapping(Material* material)
{
    // For a new material operator[] inserts a null pointer, and the reference lets the new mapping
    // fill that same entry.
    MaterialMapping*& mapping = m_mappingOfMaterial[material];
    if (!mapping) {
        mapping = new MaterialMapping(material);
        m_mappings.append(mapping);
    }
    return mapping;
}

bool ColorScheme::removeMapping(const Material* material)
{
    MaterialMapping* mapping = m_mappingOfMaterial.take(material);
    if (!mapping)
        return false;
    m_mappings.removeOne(mapping);
    delete mapping;
    return true;
}

void ColorScheme::clearMappings()
{
    // The list alone owns the mappings; the hash holds the same pointers, so it is cleared without
    // deleting.
    qDeleteAll(m_mappings);
    m_mappings.clear();
    m_mappingOfMaterial.clear();
    m_countsDirty = true;
}

void ColorScheme::removeElements(const QSet<GeometricElement*>& elements)
{
    for (MaterialMapping* mapping : qAsConst(m_mappings)) {
        for (GeometricElement* element : elements) {
            if (mapping->removeElement(element))
                m_countsDirty = true;
        }
    }
}

bool ColorScheme::hasDeviatingElement(GeometricElement* element) const
{
    for (const MaterialMapping* mapping : m_mappings) {
        if (mapping->getElements().contains(element) && mapping->getMaterial() != element->getMaterial())
            return true;
    }
    return false;
}

void ColorScheme::applyMappings(const QSet<GeometricElement*>& locked) const
{
    for (const MaterialMapping* mapping : m_mappings) {
        if (!mapping->getMaterial())
            continue;
        // An element recorded under two materials ends up with the one whose mapping was added
        // later.
        for (GeometricElement* element : mapping->getElements()) {
            if (!locked.contains(element))
                element->setMaterial(mapping->getMaterial());
        }
    }
}

void ColorScheme::computeCounts(const Project& project)
{
    QSet<model::Element*> visible;
    project.getVisibleObjects(visible);
    for (MaterialMapping* mapping : qAsConst(m_mappings)) {
        int count = 0;
        for (GeometricElement* element : mapping->getElements()) {
            if (visible.contains(element))
                ++count;
        }
        mapping->setCount(count);
    }
    m_countsDirty = false;
}

} // namespace domainGeometry3D
