#pragma once

#include <geometry/point3d.h>
#include <geometry/str.h>

#include <QVector>

#include <atomic>
#include <memory>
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
    // Transformations, applied first to last.
    using Steps = std::shared_ptr<const std::vector<geometry3D::STR>>;

    PlacedVertices(Definition definition, Steps steps);
    ~PlacedVertices();
    PlacedVertices(const PlacedVertices&) = delete;
    PlacedVertices& operator=(const PlacedVertices&) = delete;

    int count() const { return m_definition->size(); }
    // Vertex i placed; 0 <= i < count().
    geometry3D::Point at(int i) const;
    // Moves the placed vertices by str after the steps and the earlier moves. The elements
    // moved alike share their moves, whatever their placements.
    void moveBy(const geometry3D::STR& str);
    // Every vertex placed, made on the first call (on any thread) and kept until the next
    // move: for the readers that ask for the address of a vertex.
    const geometry3D::Point* placedArray() const;
    const Definition& definition() const { return m_definition; }
    // The placement's steps, shared by the elements of one placement; the moves after them,
    // none (null) before the first.
    const Steps& steps() const { return m_steps; }
    const Steps& moves() const { return m_moves; }

private:
    Definition m_definition;
    Steps m_steps;
    Steps m_moves;
    mutable std::atomic<geometry3D::Point*> m_placed {nullptr};
};

} // namespace domainGeometry3D
