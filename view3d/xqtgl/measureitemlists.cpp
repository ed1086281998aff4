/*
 * Copies, assigns and clears a set of measured items. Copy construction and assignment both go
 * through append, so the deep copy of the faces is written once.
 */
#include "measureitemlists.h"

namespace xqtgl {

MeasureItemLists::MeasureItemLists(const MeasureItemLists& other)
{
    append(other);
}

MeasureItemLists& MeasureItemLists::operator=(const MeasureItemLists& other)
{
    // Without this test, assigning an object to itself would clear the items before append could
    // read them.
    if (this != &other) {
        clear();
        append(other);
    }
    return *this;
}

MeasureItemLists::~MeasureItemLists() = default;

void MeasureItemLists::clear()
{
    m_points.clear();
    m_lines.clear();
    m_polygons.clear();
    m_faces.clear();
    m_dimensions.clear();
}

bool MeasureItemLists::isEmpty() const
{
    return m_points.isEmpty() && m_lines.isEmpty() && m_polygons.isEmpty() && m_faces.empty()
        && m_dimensions.isEmpty();
}

void MeasureItemLists::append(const MeasureItemLists& other)
{
    // Copied before appending: other may be this object.
    const QList<geometry3D::Point> points = other.m_points;
    const QList<geometry3D::Line> lines = other.m_lines;
    const QList<geometry3D::Polygon> polygons = other.m_polygons;
    const QList<MeasureDimension> dimensions = other.m_dimensions;
    // Counted before the loop: when other is this object, the list grows with each appended face
    // and a live size would never be reached.
    const size_t faceCount = other.m_faces.size();
    m_points += points;
    m_lines += lines;
    m_polygons += polygons;
    m_faces.reserve(m_faces.size() + faceCount);
    for (size_t i = 0; i < faceCount; ++i)
        appendFace(*other.m_faces[i]);
    m_dimensions += dimensions;
}

void MeasureItemLists::appendFace(const geometry3D::Mesh& face)
{
    m_faces.push_back(std::make_unique<geometry3D::Mesh>(face));
}

} // namespace xqtgl
