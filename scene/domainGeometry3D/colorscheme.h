#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace domainGeometry3D {

class GeometricElement;
class Material;
class Project;

// One entry of a colour scheme: a display material and the elements that carried it when the
// scheme was recorded, with how many of them were visible at the last count.
class MaterialMapping
{
public:
    explicit MaterialMapping(Material* material) : m_material(material) { }
    virtual ~MaterialMapping() = default;

    Material* getMaterial() const { return m_material; }
    const QSet<GeometricElement*>& getElements() const { return m_elements; }
    // By identifier, the order in which files list them.
    QList<GeometricElement*> sortedElements() const;
    void addElement(GeometricElement* element) { m_elements.insert(element); }
    bool removeElement(GeometricElement* element) { return m_elements.remove(element); }
    // -1 until counted.
    int getCount() const { return m_count; }
    void setCount(int count) { m_count = count; }

private:
    Material* m_material;
    QSet<GeometricElement*> m_elements;
    int m_count = -1;
};

// A named, stored colouring: for each material that some elements showed instead of their
// original one, the set of those elements. The scheme owns its mappings, at most one per
// material, kept in the order they were added.
class ColorScheme
{
public:
    explicit ColorScheme(const QString& name) : m_name(name) { }
    ColorScheme(const ColorScheme&) = delete;
    ColorScheme& operator=(const ColorScheme&) = delete;
    ~ColorScheme();

    const QString& getName() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    bool hasLegend() const { return m_legend; }
    void setLegend(bool legend) { m_legend = legend; }
    // Set while the counts need computeCounts before the legend is drawn.
    bool areCountsDirty() const { return m_countsDirty; }
    // The scheme counts again before its legend is drawn next (after visibility changed).
    void markCountsDirty() { m_countsDirty = true; }

    // The mappings in the order they were added.
    const QList<MaterialMapping*>& getMaterials() const { return m_mappings; }
    int materialCount() const { return m_mappings.size(); }
    MaterialMapping* getMapping(const Material* material) const;
    // The material's mapping, made when there is none.
    MaterialMapping* addMapping(Material* material);
    bool removeMapping(const Material* material);
    void clearMappings();
    void removeElements(const QSet<GeometricElement*>& elements);

    // Whether some mapping holds the element with a material the element does not show.
    bool hasDeviatingElement(GeometricElement* element) const;
    // Gives the elements of every mapping but the locked ones the mapping's material.
    void applyMappings(const QSet<GeometricElement*>& locked) const;
    // Counts the visible elements of every mapping.
    void computeCounts(const Project& project);

private:
    QString m_name;
    bool m_legend = false;
    bool m_countsDirty = true;
    QList<MaterialMapping*> m_mappings;
    QHash<const Material*, MaterialMapping*> m_mappingOfMaterial;
};

} // namespace domainGeometry3D
