/*
 * Implements the import records: their properties, their line segments stored as chains of points,
 * and the ownership of parts by block references, composites and blocks. Segments are appended to
 * chains and read back by iterator or by index, both of which have to step over the gap between
 * two chains.
 */
#include "entityrecords.h"

#include <cstring>

namespace datamodelDWG {

// The material is a plain pointer that records do not own, so it is not deleted with them.
Entity::~Entity() = default;

void Entity::setProperty(const QString& name, int dataType, const QVariant& value)
{
    properties.set(name, dataType, value);
}

int RecordProperties::find(const QString& name) const
{
    // A linear search is enough for the handful of entries a record has.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name)
            return i;
    }
    return -1;
}

void RecordProperties::set(const QString& name, int dataType, const QVariant& value)
{
    const int at = find(name);
    if (at >= 0) {
        Entry& entry = m_entries[at];
        entry.dataType = dataType;
        entry.value = value;
        return;
    }
    // Records take a handful of properties: room for them at once, not by doubling.
    if (m_entries.isEmpty())
        m_entries.reserve(8);
    m_entries.append(Entry {name, dataType, value});
}

RecordProperties::Entry RecordProperties::value(const QString& name) const
{
    const int at = find(name);
    return at >= 0 ? m_entries[at] : Entry();
}

QStringList RecordProperties::keys() const
{
    QStringList names;
    names.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        names << entry.name;
    return names;
}

namespace {

// Bit for bit: a chain gives back every segment exactly as it was appended.
bool samePoint(const geometry3D::Point& a, const geometry3D::Point& b)
{
    // Unlike ==, this tells 0.0 from -0.0 and lets NaNs with the same bits match.
    return std::memcmp(&a.x, &b.x, sizeof(double)) == 0
        && std::memcmp(&a.y, &b.y, sizeof(double)) == 0
        && std::memcmp(&a.z, &b.z, sizeof(double)) == 0;
}

} // namespace

SegmentChains::const_iterator& SegmentChains::const_iterator::operator++()
{
    ++m_point;
    const QVector<int>& starts = m_chains->m_starts;
    const int next = m_chain + 1;
    const int chainEnd = next < starts.size() ? starts[next] : m_chains->m_points.size();
    // The last point of a chain starts no segment and is skipped. With starts {0, 3} and five
    // points, the iterator visits points 0, 1 and 3, then stops at 5, which equals end().
    if (m_point + 1 >= chainEnd) {
        m_chain = next;
        m_point = next < starts.size() ? starts[next] : m_chains->m_points.size();
    }
    return *this;
}

SegmentChains::SegmentChains(std::initializer_list<Segment> segments)
{
    for (const Segment& segment : segments)
        append(segment);
}

void SegmentChains::append(const Segment& segment)
{
    // A segment that does not continue the last one opens a new chain and costs two points instead
    // of one.
    if (m_points.isEmpty() || !samePoint(m_points.last(), segment.start)) {
        m_starts.append(m_points.size());
        m_points.append(segment.start);
    }
    m_points.append(segment.end);
}

Segment SegmentChains::at(int i) const
{
    // The segments before chain k number its start less k, rising with k: the last chain
    // whose count is not above i holds segment i.
    int low = 0;
    int high = m_starts.size() - 1;
    while (low < high) {
        // Rounding up makes low = middle always advance; rounding down would loop forever once
        // high is low + 1.
        const int middle = (low + high + 1) / 2;
        if (m_starts[middle] - middle <= i)
            low = middle;
        else
            high = middle - 1;
    }
    // Each earlier chain has one point more than segments, hence the shift by low. With starts {0,
    // 3}, segment 2 lies in chain 1 and begins at point 3.
    const int point = i + low;
    return {m_points[point], m_points[point + 1]};
}

QVector<geometry3D::Point> SegmentChains::takePoints()
{
    QVector<geometry3D::Point> points;
    points.swap(m_points);
    // The chain starts go too, so a caller that needs them has to copy chainStarts() first.
    m_starts.clear();
    return points;
}

void SegmentChains::reserve(int points, int chains)
{
    m_points.reserve(points);
    m_starts.reserve(chains);
}

void SegmentChains::squeeze()
{
    m_points.squeeze();
    m_starts.squeeze();
}

EntityBlockRef::EntityBlockRef()
    : transform(3)
{
}

EntityBlockRef::~EntityBlockRef()
{
    qDeleteAll(attributes);
}

EntityComposite::~EntityComposite()
{
    qDeleteAll(solids);
    qDeleteAll(lines);
    qDeleteAll(texts);
}

Block::~Block()
{
    qDeleteAll(entities);
}

bool Block::addEntity(Entity* entity)
{
    // Refusing a repeat keeps the destructor from deleting the same record twice.
    if (m_entitySet.contains(entity))
        return false;
    m_entitySet.insert(entity);
    entities.append(entity);
    return true;
}

QList<Entity*> Block::takeEntities()
{
    // The merge maps point at records the block is about to give up, so they must not outlive the
    // handover.
    for (auto& kind : mergeMaps) {
        for (QHash<GroupKey, Entity*>& table : kind)
            table.clear();
    }
    m_entitySet.clear();
    QList<Entity*> taken;
    taken.swap(entities);
    return taken;
}

} // namespace datamodelDWG
