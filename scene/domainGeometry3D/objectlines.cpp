#include "objectlines.h"

#include "material.h"
#include "streamcheck.h"

#include <basic/filenumbers.h>
#include <basic/singletons.h>

#include <geometry/pointlist.h>

#include <xqtglData/renderobjects.h>

#include <QDataStream>
#include <QHash>
#include <QVariantList>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace domainGeometry3D {

namespace {

const QString vertexListKey = QStringLiteral("vertexList");
const QString lineListKey = QStringLiteral("lineList");

// The merge tolerance (m) of vertices read from the map form.
constexpr double readMergeTolerance = 1e-5;

// Bytes of one record of the line-set section.
constexpr qint64 pointBytes = 3 * 8;
constexpr qint64 lineBytes = 2 * 4;

// Reads count records of recordBytes each in chunks of some thousands, so that a count that the
// device cannot vouch for takes no more room than what arrives; take gets each chunk. False,
// with the stream's status set, when the stream ends first.
template <typename Take>
bool readRecords(QDataStream& stream, qint32 count, qint64 recordBytes, Take take)
{
    constexpr qint32 chunkRecords = 4096;
    std::vector<char> buffer;
    for (qint32 done = 0; done < count;) {
        const qint32 records = std::min(chunkRecords, count - done);
        buffer.resize(size_t(records * recordBytes));
        if (stream.readRawData(buffer.data(), int(buffer.size())) != int(buffer.size())) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        take(buffer.data(), records);
        done += records;
    }
    return true;
}

// The lines that forEachLine hands to its visitor, as (first, second) in their order.
// forEachLine is called twice: first to count, so that the list is made in about the room it
// needs.
template <typename ForEachLine> LineList linesOf(ForEachLine forEachLine)
{
    int lines = 0;
    int chains = 0;
    quint32 last = 0;
    forEachLine([&](quint32 first, quint32 second) {
        if (lines++ == 0 || first != last)
            ++chains;
        last = second;
    });
    LineList list;
    list.reserve(lines, chains);
    forEachLine([&list](quint32 first, quint32 second) { list.append(first, second); });
    list.squeeze();
    return list;
}

// The lines of the pairs that forEachPair hands to its visitor, those whose ends are equal or
// not below the vertex count left out.
template <typename ForEachPair>
LineList linesOfPairs(quint32 vertexCount, ForEachPair forEachPair)
{
    return linesOf([&](auto take) {
        forEachPair([&](quint32 first, quint32 second) {
            if (first != second && first < vertexCount && second < vertexCount)
                take(first, second);
        });
    });
}

// The value at bytes, in the stream's byte order.
template <typename T> T streamValue(const QDataStream& stream, const char* bytes)
{
    return stream.byteOrder() == QDataStream::BigEndian ? basic::plainFromBigEndian<T>(bytes)
                                                        : basic::plainFromLittleEndian<T>(bytes);
}

// The curves of a drawing become tens of thousands of short sets of lines, most of them with
// lists of lines equal to others' (a circle's segments are listed as its sampled points sort
// from the first one): sets of equal short lists share one, which the meshes draw over each
// set's own vertices. A list is kept here while a set holds it; once the table is full, the
// lists no set holds any more leave it. Callable on several threads at once.
class SharedLineLists
{
public:
    LineList share(const LineList& lines)
    {
        const int count = lines.size();
        if (count == 0 || count > longestShared)
            return lines;
        const int stored = lines.storedBytes();
        const size_t bytes = size_t(stored);
        const size_t key = qHashBits(lines.storedData(), bytes);
        const std::lock_guard<std::mutex> lock(m_guard);
        const auto range = m_lists.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.size() == count && it->second.storedBytes() == stored
                && std::memcmp(it->second.storedData(), lines.storedData(), bytes) == 0)
                return it->second;
        }
        if (m_lists.size() >= capacity && !makeRoom())
            return lines;
        return m_lists.emplace(key, lines)->second;
    }

    // Forgets every list, as at program start; the sets keep theirs.
    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        m_lists.clear();
        m_refused = 0;
    }

private:
    // Lists of at most this many lines are shared, at most this many at a time (about 8 MB).
    static constexpr int longestShared = 256;
    static constexpr size_t capacity = 4096;

    // Drops the lists that only the table holds. When too few went, the table takes no new
    // list until a quarter of its capacity was refused, which bounds the time spent here.
    bool makeRoom()
    {
        if (m_refused > 0) {
            --m_refused;
            return false;
        }
        for (auto it = m_lists.begin(); it != m_lists.end();)
            it = it->second.isDetached() ? m_lists.erase(it) : std::next(it);
        if (m_lists.size() < capacity * 3 / 4)
            return true;
        m_refused = capacity / 4;
        return false;
    }

    std::mutex m_guard;
    std::unordered_multimap<size_t, LineList> m_lists;
    size_t m_refused = 0;
};

SharedLineLists& sharedLineLists()
{
    static SharedLineLists table;
    return table;
}

LineList sharedLines(const LineList& lines)
{
    return sharedLineLists().share(lines);
}

void resetSharedLineLists()
{
    sharedLineLists().clear();
}

const basic::SingletonResetRegistrar resetRegistrar(&resetSharedLineLists);

} // namespace

ObjectLines::ObjectLines(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , GeometricElement(parent, id, name)
{
}

ObjectLines::~ObjectLines()
{
    // The mesh reads the vertices and lines of this set until it is realised: it goes first.
    dropLineMesh();
}

void ObjectLines::positions(quint32 first, quint32 count, float* out) const
{
    for (quint32 i = 0; i < count; ++i, out += 3) {
        const geometry3D::Point at = first + i < quint32(getVertexCount())
            ? vertexAt(int(first + i))
            : geometry3D::Point();
        out[0] = float(at.x);
        out[1] = float(at.y);
        out[2] = float(at.z);
    }
}

bool ObjectLines::indices(quint32* out, quint32 count) const
{
    if (quint64(m_lines.size()) * 2 != count)
        return false;
    m_lines.pairs(out);
    return true;
}

bool ObjectLines::box(float* minimum, float* maximum) const
{
    const geometry3D::BoundingBox* placed = placedBoxWithinSite();
    if (!placed)
        return false;
    // Rounding to float keeps the order of numbers, so the rounded extremes of the vertices are
    // the extremes of their rounded positions; a zero extreme may differ in its sign from the
    // one the positions give, and is read from them instead.
    const double extremes[6]
        = {placed->minX, placed->minY, placed->minZ, placed->maxX, placed->maxY, placed->maxZ};
    float rounded[6];
    for (int i = 0; i < 6; ++i) {
        rounded[i] = float(extremes[i]);
        if (rounded[i] == 0.0f)
            return false;
    }
    std::copy(rounded, rounded + 3, minimum);
    std::copy(rounded + 3, rounded + 6, maximum);
    return true;
}

void ObjectLines::dropLineMesh()
{
    if (m_lineMesh) {
        xqtgl::RenderObjects::instance().deleteMesh(getRenderObjectId(), m_lineMesh);
        m_lineMesh = 0;
    }
}

void ObjectLines::setLines(
    const QVector<geometry3D::Point>& points, const QVector<quint32>& indices, double tolerance)
{
    buildLines(points, indices, tolerance, nullptr, nullptr);
}

void ObjectLines::setLines(
    QVector<geometry3D::Point>&& points, QVector<quint32>&& indices, double tolerance)
{
    buildLines(points, indices, tolerance, &points, &indices);
}

void ObjectLines::buildLines(const QVector<geometry3D::Point>& points,
    const QVector<quint32>& indices, double tolerance, QVector<geometry3D::Point>* handedPoints,
    QVector<quint32>* handedIndices)
{
    // The index list is worked on in place, a list handed over itself: each index becomes the
    // use of the point it names, then the vertex that use merged into, so that neither a table
    // by point nor the merge's list is held beside the lines.
    constexpr quint32 none = 0xffffffffu;
    QVector<quint32> uses = handedIndices ? std::move(*handedIndices) : indices;
    const int pointCount = points.size();
    int count = 0;
    std::unique_ptr<geometry3D::Point[]> merged;
    {
        // Each use of a point is added; an index used again refers to its latest use. With a
        // positive tolerance the uses of one index merge into one vertex whatever else merges,
        // and only its first use is added.
        const bool addOnce = tolerance > 0.0;
        geometry3D::PointList list;
        list.reserve(addOnce ? std::min(pointCount, uses.size()) : uses.size());
        std::vector<int> useOfPoint(size_t(pointCount), -1);
        for (const quint32 index : qAsConst(uses)) {
            if (index < quint32(pointCount) && (!addOnce || useOfPoint[index] < 0))
                useOfPoint[index] = list.add(points.at(int(index)));
        }
        // The list holds what the merge needs of the points.
        if (handedPoints)
            *handedPoints = QVector<geometry3D::Point>();
        for (quint32& index : uses)
            index = index < quint32(pointCount) ? quint32(useOfPoint[size_t(index)]) : none;
        std::vector<int>().swap(useOfPoint);
        merged.reset(list.merge(count, tolerance));
        if (count == 0)
            merged.reset();
        for (quint32& use : uses)
            use = use == none ? none : quint32(list.mergedIndex(int(use)));
    }
    LineList lines = linesOfPairs(quint32(count), [&uses](auto take) {
        for (int i = 0; i + 1 < uses.size(); i += 2)
            take(uses.at(i), uses.at(i + 1));
    });
    uses = QVector<quint32>();
    takeMergedLines(std::move(merged), count, std::move(lines));
}

void ObjectLines::setChains(
    QVector<geometry3D::Point>&& points, const QVector<int>& chainStarts, double tolerance)
{
    const int pointCount = points.size();
    bool inOrder = true;
    for (int k = 0; k < chainStarts.size() && inOrder; ++k) {
        inOrder = chainStarts[k] >= 0 && chainStarts[k] <= pointCount
            && (k == 0 || chainStarts[k] >= chainStarts[k - 1]);
    }
    if (tolerance <= 0.0 || !inOrder) {
        // Every use of a point is added then, or a point may be used by several chains: as
        // the list of pairs would have it.
        QVector<quint32> indices;
        for (int k = 0; k < chainStarts.size(); ++k) {
            const int end = k + 1 < chainStarts.size() ? chainStarts[k + 1] : pointCount;
            for (int point = chainStarts[k]; point + 1 < end; ++point)
                indices << quint32(point) << quint32(point + 1);
        }
        buildLines(points, indices, tolerance, &points, nullptr);
        return;
    }
    // The chains in order, each point of a chain of at least two used once: the points are
    // added in the order the pairs would first use them, and the use of a point is its
    // position among the points added, counted again to find what it merged into.
    auto forEachChain = [&](auto visit) {
        for (int k = 0; k < chainStarts.size(); ++k) {
            const int end = k + 1 < chainStarts.size() ? chainStarts[k + 1] : pointCount;
            if (end - chainStarts[k] >= 2)
                visit(chainStarts[k], end);
        }
    };
    geometry3D::PointList list;
    int used = 0;
    forEachChain([&used](int start, int end) { used += end - start; });
    list.reserve(used);
    forEachChain([&](int start, int end) {
        for (int point = start; point < end; ++point)
            list.add(points.at(point));
    });
    points = QVector<geometry3D::Point>();
    int count = 0;
    std::unique_ptr<geometry3D::Point[]> merged(list.merge(count, tolerance));
    if (count == 0)
        merged.reset();
    list.dropAddedPoints();
    LineList lines = linesOfPairs(quint32(count), [&](auto take) {
        int use = 0;
        forEachChain([&](int start, int end) {
            quint32 previous = quint32(list.mergedIndex(use++));
            for (int point = start + 1; point < end; ++point) {
                const quint32 next = quint32(list.mergedIndex(use++));
                take(previous, next);
                previous = next;
            }
        });
    });
    list.clear();
    takeMergedLines(std::move(merged), count, std::move(lines));
}

void ObjectLines::takeMergedLines(
    std::unique_ptr<geometry3D::Point[]> merged, int count, LineList&& lines)
{
    // The merged points become the vertices as they are, and what merging needed is gone
    // before the line mesh is made. The mesh of the old ones goes first, unless held.
    if (!m_renderHeld)
        dropLineMesh();
    setVertices(std::move(merged), count);
    m_lines = sharedLines(lines);
    lines = LineList();
    computeBoundingBox();
    rebuildRenderData();
}

void ObjectLines::copyGeometry(const ObjectLines* other)
{
    if (!other || other == this)
        return;
    QVector<geometry3D::Point> vertices;
    vertices.reserve(other->getVertexCount());
    for (int i = 0; i < other->getVertexCount(); ++i)
        vertices.append(other->vertexAt(i));
    setMergedLines(vertices, other->m_lines);
}

void ObjectLines::setMergedLines(const QVector<geometry3D::Point>& vertices, const LineList& lines)
{
    replaceGeometry(vertices, lines);
    computeBoundingBox();
    rebuildRenderData();
}

void ObjectLines::setPlacedLines(const PlacedVertices::Definition& vertices,
    const PlacedVertices::Steps& steps, const LineList& lines)
{
    if (!m_renderHeld)
        dropLineMesh();
    setPlacedVertices(std::make_unique<PlacedVertices>(vertices, steps));
    m_lines = lines;
    computeBoundingBox();
    rebuildRenderData();
}

bool ObjectLines::readFromStream(QDataStream& stream)
{
    const ModelStreamSettings settings(stream);
    auto ok = [&stream] { return stream.status() == QDataStream::Ok; };

    qint32 vertexCount = 0;
    basic::readPlainValues(stream, vertexCount);
    if (!ok() || !streamCanHold(stream, vertexCount, pointBytes))
        return false;
    QVector<geometry3D::Point> vertices;
    const bool verticesRead
        = readRecords(stream, vertexCount, pointBytes, [&](const char* bytes, qint32 count) {
              vertices.reserve(vertices.size() + count);
              for (qint32 i = 0; i < count; ++i, bytes += pointBytes) {
                  vertices.append(geometry3D::Point(streamValue<double>(stream, bytes),
                      streamValue<double>(stream, bytes + 8),
                      streamValue<double>(stream, bytes + 16)));
              }
          });
    if (!verticesRead)
        return false;

    qint32 lineCount = 0;
    basic::readPlainValues(stream, lineCount);
    if (!ok() || !streamCanHold(stream, lineCount, lineBytes))
        return false;
    LineList lines;
    const bool linesRead
        = readRecords(stream, lineCount, lineBytes, [&](const char* bytes, qint32 count) {
              for (qint32 i = 0; i < count; ++i, bytes += lineBytes) {
                  const qint32 first = streamValue<qint32>(stream, bytes);
                  const qint32 second = streamValue<qint32>(stream, bytes + 4);
                  if (first >= 0 && second >= 0 && first < vertexCount && second < vertexCount)
                      lines.append(quint32(first), quint32(second));
              }
          });
    if (!linesRead)
        return false;
    lines.squeeze();

    replaceGeometry(vertices, lines);
    rebuildRenderData();
    return true;
}

bool ObjectLines::readFromStream(QDataStream& stream, const char* bytes, qint64 size)
{
    QIODevice* device = stream.device();
    const qint64 start = device ? device->pos() : -1;
    if (!bytes || !device || device->isSequential() || device->size() != size || start < 0
        || start > size || stream.status() != QDataStream::Ok) {
        return readFromStream(stream);
    }
    const bool bigEndian = stream.byteOrder() == QDataStream::BigEndian;
    auto value = [bigEndian, bytes](qint64 at, auto type) {
        using T = decltype(type);
        return bigEndian ? basic::plainFromBigEndian<T>(bytes + at)
                         : basic::plainFromLittleEndian<T>(bytes + at);
    };
    // A count cut off ends the stream; one that the rest of the bytes cannot hold is refused
    // before its records, as the stream refuses it.
    auto count = [&](qint64& at, qint64 recordBytes, qint32& result) {
        if (size - at < 4) {
            stream.setStatus(QDataStream::ReadPastEnd);
            return false;
        }
        result = value(at, qint32());
        at += 4;
        return result >= 0 && result <= (size - at) / recordBytes;
    };

    qint64 at = start;
    qint32 vertexCount = 0;
    if (!count(at, pointBytes, vertexCount))
        return false;
    std::unique_ptr<geometry3D::Point[]> vertices(
        vertexCount ? new geometry3D::Point[size_t(vertexCount)] : nullptr);
    for (qint32 i = 0; i < vertexCount; ++i, at += pointBytes) {
        vertices[size_t(i)] = geometry3D::Point(
            value(at, double()), value(at + 8, double()), value(at + 16, double()));
    }
    qint32 lineCount = 0;
    if (!count(at, lineBytes, lineCount))
        return false;
    // The lines that name vertices, each given to take; read twice, first to count the room.
    const qint64 linesAt = at;
    const LineList lines = linesOf([&](auto take) {
        for (qint32 i = 0; i < lineCount; ++i) {
            const qint32 first = value(linesAt + i * lineBytes, qint32());
            const qint32 second = value(linesAt + i * lineBytes + 4, qint32());
            if (first >= 0 && second >= 0 && first < vertexCount && second < vertexCount)
                take(quint32(first), quint32(second));
        }
    });
    at += qint64(lineCount) * lineBytes;
    if (!device->seek(at))
        return false;

    if (!m_renderHeld)
        dropLineMesh();
    setVertices(std::move(vertices), vertexCount);
    m_lines = std::move(lines);
    rebuildRenderData();
    return true;
}

double ObjectLines::computeLength() const
{
    double length = 0.0;
    for (const Line line : m_lines)
        length += vertexAt(int(line.first)).distance(vertexAt(int(line.second)));
    return length;
}

void ObjectLines::transform(const geometry3D::STR& str)
{
    GeometricElement::transform(str);
    rebuildRenderData();
}

void ObjectLines::holdRenderData()
{
    // The mesh drawn meanwhile keeps copies of the vertices and lines it was made of; without
    // room for them it goes, to be made again when the render data is released.
    xqtgl::RenderObjects& objects = xqtgl::RenderObjects::instance();
    if (m_lineMesh && !objects.realiseMesh(m_lineMesh)) {
        objects.deleteMesh(getRenderObjectId(), m_lineMesh);
        m_lineMesh = 0;
        m_renderNoted = true;
    }
    m_renderHeld = true;
}

void ObjectLines::prepareHeldRenderData(xqtgl::MeshReservation& reservation, size_t slot)
{
    if (!m_renderHeld || !m_renderNoted || m_lineMesh)
        return;
    m_renderNoted = false;
    m_renderPlaced = true;
    if (m_lines.isEmpty())
        return;
    const Material* material = getMaterial();
    const xqtgl::VertexSource* source = this;
    m_lineMesh = xqtgl::RenderObjects::instance().createDeferredMesh(reservation, slot,
        getRenderObjectId(), xqtgl::Lines, quint32(getVertexCount()), quint32(m_lines.size()) * 2,
        std::shared_ptr<const xqtgl::VertexSource>(
            std::shared_ptr<const xqtgl::VertexSource>(), source),
        material ? material->getLineRenderMaterial() : 0, 0, 0);
}

void ObjectLines::releaseRenderData()
{
    if (!m_renderHeld)
        return;
    m_renderHeld = false;
    if (std::exchange(m_renderPlaced, false) && !m_renderNoted)
        notifyGeometryChanged();
    if (m_renderNoted) {
        m_renderNoted = false;
        rebuildRenderData();
    }
}

void ObjectLines::rebuildRenderData()
{
    if (m_renderHeld) {
        m_renderNoted = true;
        return;
    }
    dropLineMesh();
    if (!m_lines.isEmpty()) {
        const Material* material = getMaterial();
        // The set is the mesh's source of vertices and lines until it is realised: the mesh
        // goes before either changes, and the registry holds no share of the set.
        const xqtgl::VertexSource* source = this;
        m_lineMesh = xqtgl::RenderObjects::instance().createDeferredMesh(getRenderObjectId(),
            xqtgl::Lines, quint32(getVertexCount()), quint32(m_lines.size()) * 2,
            std::shared_ptr<const xqtgl::VertexSource>(
                std::shared_ptr<const xqtgl::VertexSource>(), source),
            material ? material->getLineRenderMaterial() : 0, 0, 0);
    }
    notifyGeometryChanged();
}

QVariantMap ObjectLines::geometryToVariantMap() const
{
    QVariantList vertexList;
    vertexList.reserve(getVertexCount() * 3);
    for (int i = 0; i < getVertexCount(); ++i) {
        const geometry3D::Point p = vertexAt(i);
        vertexList << p.x << p.y << p.z;
    }
    QVariantList lineList;
    lineList.reserve(m_lines.size() * 2);
    for (const Line line : m_lines)
        lineList << line.first << line.second;
    return {{vertexListKey, vertexList}, {lineListKey, lineList}};
}

bool ObjectLines::geometryFromVariantMap(const QVariantMap& map)
{
    if (!map.contains(vertexListKey))
        return false;
    geometry3D::PointList list;
    for (const geometry3D::Point& point : pointsFromVariantList(map.value(vertexListKey).toList()))
        list.add(point);
    int count = 0;
    const std::unique_ptr<geometry3D::Point[]> merged(list.merge(count, readMergeTolerance));
    const QVector<geometry3D::Point> vertices(merged.get(), merged.get() + count);

    const QVariantList lineList = map.value(lineListKey).toList();
    LineList lines;
    for (int i = 0; i + 1 < lineList.size(); i += 2) {
        const int first = list.mergedIndex(basic::plainInteger(lineList.at(i)));
        const int second = list.mergedIndex(basic::plainInteger(lineList.at(i + 1)));
        if (first >= 0 && second >= 0 && first != second)
            lines.append(quint32(first), quint32(second));
    }
    lines.squeeze();
    replaceGeometry(vertices, lines);
    computeBoundingBox();
    rebuildRenderData();
    return true;
}

void ObjectLines::onMaterialChanged(Material* material)
{
    if (m_lineMesh) {
        xqtgl::RenderObjects::instance().setBaseMaterial(
            m_lineMesh, material ? material->getLineRenderMaterial() : 0);
    }
}

void ObjectLines::replaceGeometry(
    const QVector<geometry3D::Point>& vertices, const LineList& lines)
{
    std::unique_ptr<geometry3D::Point[]> array(
        vertices.isEmpty() ? nullptr : new geometry3D::Point[size_t(vertices.size())]);
    std::copy(vertices.cbegin(), vertices.cend(), array.get());
    if (!m_renderHeld)
        dropLineMesh();
    setVertices(std::move(array), vertices.size());
    m_lines = lines;
}

} // namespace domainGeometry3D
