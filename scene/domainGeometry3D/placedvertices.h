#pragma once

#include <geometry/point3d.h>
#include <geometry/str.h>

#include <QVector>

#include <memory>
#include <mutex>
#include <vector>

namespace domainGeometry3D {

// The vertices of one definition, in its own coordinates, that several elements show at places
// of their own (the line sets of a drawing's block at each of its references): the definition
// is held once, and each element holds only the transformations that place it. A vertex is
// placed when it is read, by the same steps in the same order as a stored copy would have been
// moved, so that it reads the same numbers to the last bit.
class PlacedVertices
{
public:
    using Definition = std::shared_ptr<const QVector<geometry3D::Point>>;
    // The transformations, applied first to last; shared by the elements of one placement.
    using Steps = std::shared_ptr<const std::vector<geometry3D::STR>>;

    PlacedVertices(Definition definition, Steps steps);
    PlacedVertices(const PlacedVertices&) = delete;
    PlacedVertices& operator=(const PlacedVertices&) = delete;

    int count() const { return m_definition->size(); }
    // Vertex i placed; 0 <= i < count().
    geometry3D::Point at(int i) const;
    // The same definition placed further by str after the steps. The elements of one placement
    // moved one after another by the same str share their new steps.
    std::unique_ptr<PlacedVertices> movedBy(const geometry3D::STR& str) const;
    // Every vertex placed, made on the first call (on any thread) and kept: for the readers
    // that ask for the address of a vertex.
    const geometry3D::Point* placedArray() const;
    const Definition& definition() const { return m_definition; }
    const Steps& steps() const { return m_steps; }

private:
    Definition m_definition;
    Steps m_steps;
    mutable std::once_flag m_placedOnce;
    mutable std::unique_ptr<geometry3D::Point[]> m_placed;
};

} // namespace domainGeometry3D
