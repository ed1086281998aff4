#pragma once

#include "element.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace IfcGeom {

// The meshes that BRepMesh made of items with a mesh key, in the items' own coordinates, by key
// and deflection there. Threads may share one cache.
class MeshCache
{
public:
    std::shared_ptr<const ItemMesh> find(const std::string& key) const;
    void insert(const std::string& key, std::shared_ptr<const ItemMesh> mesh);

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const ItemMesh>> meshes_;
};

// The mesh of an element's shapes in the product's coordinates, made by BRepMesh with the given
// linear deflection (metres); a shape that cannot be meshed is logged and left out. Items with a
// mesh key and a uniform placement are meshed once per key and deflection when a cache is given.
Triangulation<double> triangulate(const BRepElement& element, double deflection, MeshCache* cache = nullptr);

// The placement as 12 values: the three axis columns, then the translation column.
std::array<double, 12> placementMatrix(const gp_Trsf& placement);

} // namespace IfcGeom
