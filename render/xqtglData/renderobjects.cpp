/*
 * Keeps the registry of objects, the meshes chained to them, and the geometries that several
 * meshes can share, each kind in a table addressed by id, where id 0 means none. A mesh enters by
 * one path: its arrays are copied, borrowed with an owner or noted for later, an id is taken, the
 * record is filled and its box computed, and it is then linked to its object, whose box grows with
 * it. Deferred and text meshes get their arrays when mesh() or realiseMesh() first asks for them,
 * under one mutex, and the vertices pointer is stored last so that other threads see the arrays
 * complete. For creation on several threads, reserveMeshes comes first, then one creation call per
 * slot, then endReservation. Freed ids go on free lists and are handed out again, last freed
 * first.
 */
#include "renderobjects.h"

#include "strokefont.h"

#include <basic/parallel.h>
#include <basic/singletons.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace xqtgl {

namespace {

// Used as the minimum of a box without content, and negated as its maximum. The box is then
// inverted, so the first point or mesh added replaces both ends, and a minimum above the maximum
// shows that nothing was added.
constexpr float emptyBoxMin = std::numeric_limits<float>::max();

// The instance sits in a function-local static, which is constructed on the first call, so code
// running during static initialisation can reach it whatever the order of the source files.
std::unique_ptr<RenderObjects>& registry()
{
    static std::unique_ptr<RenderObjects> objects;
    return objects;
}

const basic::SingletonResetRegistrar resetRegistrar(&RenderObjects::resetInstance);

// The record has no meshes and an inverted box. The caller chooses whether the slot counts as
// taken: false for a slot just added or reserved, true for an object handed out or cleared.
RenderObject emptyObject(bool inUse)
{
    return RenderObject {{emptyBoxMin, emptyBoxMin, emptyBoxMin},
        {-emptyBoxMin, -emptyBoxMin, -emptyBoxMin}, 0, 0, inUse};
}

RenderMesh emptyMesh()
{
    // Zero bytes stand for none in each field the code tests: no Exists flag, no links, no
    // geometry and null array pointers. startMesh relies on this, since it sets only some of the
    // fields.
    RenderMesh mesh;
    std::memset(static_cast<void*>(&mesh), 0, sizeof(mesh));
    return mesh;
}

// The vertices of the mesh, seen with everything a thread that made them wrote before.
float* madeVertices(const RenderMesh& mesh)
{
    // Pairs with the release store in publishVertices. A thread that reads a non-null pointer here
    // may also read the indices and the vertex count without taking the lock.
    return __atomic_load_n(&mesh.vertices, __ATOMIC_ACQUIRE);
}

// Stores vertices made for a mesh that had none, after the rest of its arrays.
void publishVertices(RenderMesh& mesh, float* vertices)
{
    __atomic_store_n(&mesh.vertices, vertices, __ATOMIC_RELEASE);
}

RenderGeometry emptyGeometry()
{
    // A zero hold count marks the slot as free, so geometry() gives nothing for it until
    // createGeometry fills it.
    RenderGeometry geometry;
    std::memset(static_cast<void*>(&geometry), 0, sizeof(geometry));
    return geometry;
}

// The box of points added one after the other; a single point is given a box of 0.5 on each
// side.
class PointBox
{
public:
    PointBox() = default;
    // Starts from a box already known, as a VertexSource may give it. result() then treats it as
    // it does collected points, so a known box of no size is widened too.
    PointBox(const float* minimum, const float* maximum)
    {
        std::copy(minimum, minimum + 3, m_minimum);
        std::copy(maximum, maximum + 3, m_maximum);
    }
    void add(const float* point)
    {
        // The point's coordinate is the second argument of min and max, and a comparison with NaN
        // is false, so a NaN coordinate leaves that axis as it was.
        for (int axis = 0; axis < 3; ++axis) {
            m_minimum[axis] = std::min(m_minimum[axis], point[axis]);
            m_maximum[axis] = std::max(m_maximum[axis], point[axis]);
        }
    }
    void result(float* centre, float* halfSize) const
    {
        float minimum[3] = {m_minimum[0], m_minimum[1], m_minimum[2]};
        float maximum[3] = {m_maximum[0], m_maximum[1], m_maximum[2]};
        // Only a box without size on all three axes is widened: the single point (1, 2, 3) gives
        // the centre (1, 2, 3) and half sizes of 0.5. Points in a plane or on an axis-parallel
        // line keep a half size of 0 across it.
        if (minimum[0] == maximum[0] && minimum[1] == maximum[1] && minimum[2] == maximum[2]) {
            for (int axis = 0; axis < 3; ++axis) {
                minimum[axis] -= 0.5f;
                maximum[axis] += 0.5f;
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            centre[axis] = (minimum[axis] + maximum[axis]) / 2.0f;
            halfSize[axis] = (maximum[axis] - minimum[axis]) / 2.0f;
        }
    }

private:
    float m_minimum[3] = {emptyBoxMin, emptyBoxMin, emptyBoxMin};
    float m_maximum[3] = {-emptyBoxMin, -emptyBoxMin, -emptyBoxMin};
};

// The box of count points (x, y, z each), every point taken by the placement when there is
// one.
void pointBox(
    const float* points, quint32 count, const float* placement, float* centre, float* halfSize)
{
    PointBox box;
    // The points themselves are transformed, not the corners of an untransformed box, so the
    // result is tight around a rotated mesh as well.
    for (size_t v = 0; v < count; ++v) {
        const float* point = points + v * 3;
        if (placement)
            box.add(transformPoint(placement, point).data());
        else
            box.add(point);
    }
    box.result(centre, halfSize);
}

// Calls visit with every vertex the lines of the text list, in order, placed as
// drawStrokeText places them.
template <typename Visit>
void visitTextVertices(const char* text, const Vec3f& position, const Vec3f& angles,
    const Vec3f& scale, Visit&& visit)
{
    const Matrix4 transform = strokeTextTransform(position, angles, scale);
    float pen = 0.0f;
    // The pen moves by the same advance after each character, including one without lines. Callers
    // size their arrays with strokeGlyphVertexCount, so that count has to agree with the points
    // visited here for each character.
    for (const char* c = text; *c; ++c) {
        const GlyphLines lines = strokeGlyph(*c);
        for (int p = 0; p < lines.count; ++p)
            visit(strokeTextPoint(transform, pen + lines.points[p][0], lines.points[p][1]));
        pen += strokeGlyphAdvance();
    }
}


// The arrays of createMesh and createGeometry in one allocation; false when the input fails
// their conditions or no memory is left.
struct CopiedArrays
{
    // Also the start of the one block: freeing this pointer frees the other arrays with it, and
    // they must not be freed on their own.
    float* vertices = nullptr;
    float* normals = nullptr;
    float* texCoords = nullptr;
    quint32* indices = nullptr;
    quint8* colours = nullptr;
    size_t bytes = 0;
};

// Whether every index names one of the vertices: an index beyond them would make the back end
// read outside the mesh's block.
bool indicesWithin(const quint32* indices, quint32 indexCount, quint32 vertexCount)
{
    // An index equal to the vertex count already fails: with 4 vertices the valid indices are 0 to
    // 3.
    for (quint32 i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount)
            return false;
    }
    return true;
}

// The indices are checked before anything is allocated, so a refused input leaves copy as it was
// and costs no memory. Normals, texture coordinates and colours may be null, and their pointers in
// copy then stay null.
bool copyArrays(const float* vertices, const float* normals, const float* texCoords,
    quint32 vertexCount, const quint32* indices, quint32 indexCount, const quint8* colours,
    CopiedArrays& copy)
{
    if (!vertexCount || !indexCount || !vertices || !indices
        || !indicesWithin(indices, indexCount, vertexCount))
        return false;
    // The counts are widened to size_t before multiplying, as 32 bits would overflow for large
    // meshes. With 4 vertices, 6 indices, normals and colours the block takes 48 + 48 + 24 + 12 =
    // 132 bytes.
    const size_t positionBytes = size_t(vertexCount) * 3 * sizeof(float);
    const size_t normalBytes = normals ? positionBytes : 0;
    const size_t texCoordBytes = texCoords ? size_t(vertexCount) * 2 * sizeof(float) : 0;
    const size_t indexBytes = size_t(indexCount) * sizeof(quint32);
    const size_t colourBytes = colours ? size_t(vertexCount) * 3 : 0;
    copy.bytes = positionBytes + normalBytes + texCoordBytes + indexBytes + colourBytes;
    auto* block = static_cast<char*>(std::malloc(copy.bytes));
    if (!block)
        return false;
    char* cursor = block;
    std::memcpy(cursor, vertices, positionBytes);
    copy.vertices = reinterpret_cast<float*>(cursor);
    cursor += positionBytes;
    if (normals) {
        std::memcpy(cursor, normals, normalBytes);
        copy.normals = reinterpret_cast<float*>(cursor);
        cursor += normalBytes;
    }
    if (texCoords) {
        std::memcpy(cursor, texCoords, texCoordBytes);
        copy.texCoords = reinterpret_cast<float*>(cursor);
        cursor += texCoordBytes;
    }
    // The four-byte arrays come first and the colours last. Colours take three bytes a vertex, so
    // anything placed after them could start at an address not aligned for floats or indices.
    std::memcpy(cursor, indices, indexBytes);
    copy.indices = reinterpret_cast<quint32*>(cursor);
    cursor += indexBytes;
    if (colours) {
        std::memcpy(cursor, colours, colourBytes);
        copy.colours = reinterpret_cast<quint8*>(cursor);
    }
    return true;
}

// Follows the layout of copyArrays so that memoryUse can work out a block's size from the record
// alone; a change to one has to be made in the other.
size_t arrayBytes(
    quint32 vertexCount, quint32 indexCount, bool normals, bool texCoords, bool colours)
{
    const size_t vertices = vertexCount;
    return vertices * 3 * sizeof(float) + (normals ? vertices * 3 * sizeof(float) : 0)
        + (texCoords ? vertices * 2 * sizeof(float) : 0) + size_t(indexCount) * sizeof(quint32)
        + (colours ? vertices * 3 : 0);
}

// Only grows the box. When a mesh goes away the box cannot be shrunk from here and updateObjectBox
// has to rebuild it from the meshes left.
void enclose(RenderObject& object, const RenderMesh& mesh)
{
    for (int axis = 0; axis < 3; ++axis) {
        object.boxMin[axis]
            = std::min(object.boxMin[axis], mesh.centre[axis] - mesh.halfSize[axis]);
        object.boxMax[axis]
            = std::max(object.boxMax[axis], mesh.centre[axis] + mesh.halfSize[axis]);
    }
}

// The bucket of a vertex position in the welding table of createIndexedMesh; positions too
// large for a bucket number, and NaN, share bucket 0.
quint32 weldBucket(const float* position, quint32 mask)
{
    // Positions that compare equal must give the same bucket, or equal vertices would not be
    // found. Taking the absolute value also keeps 0.0 and -0.0 together. The position (1, 1, 0)
    // gives 188, which with a mask of 31 is bucket 28.
    const float spread
        = std::fabs(position[0] * 60.0f + position[1] * 128.0f + position[2] * 253.0f);
    // Written as a negated comparison so that NaN takes this branch too. Converting a float
    // outside the range of quint32 would be undefined behaviour.
    if (!(spread < 4294967296.0f))
        return 0;
    return quint32(spread) & mask;
}

// The arrays a new geometry is made of, as given to createGeometry.
struct GeometryArrays
{
    // The pointers are borrowed from the caller for the length of one createGeometry call; the
    // struct owns and frees nothing.
    int primitive;
    const float* vertices;
    const float* normals;
    const float* texCoords;
    quint32 vertexCount;
    const quint32* indices;
    quint32 indexCount;
    const quint8* colours;
};

// Mixes bytes into a running hash, eight at a time.
class ContentHash
{
public:
    // Words are copied out with memcpy, so the data need not be aligned to eight bytes. The
    // colours of 3 vertices are 9 bytes: one full word, then a tail holding one byte.
    void add(const void* data, size_t bytes)
    {
        const auto* cursor = static_cast<const unsigned char*>(data);
        for (; bytes >= 8; bytes -= 8, cursor += 8) {
            quint64 word;
            std::memcpy(&word, cursor, 8);
            mix(word);
        }
        // At most seven bytes are left, so on a little-endian machine the top byte of the tail is
        // free and takes their number; a remainder of one zero byte thus differs from no
        // remainder. The starting value matters little there: its low byte is overwritten when at
        // least one byte is left, and is 0 otherwise.
        quint64 tail = bytes;
        std::memcpy(&tail, cursor, bytes);
        mix(tail ^ (quint64(bytes) << 56));
    }
    void add(quint64 value) { mix(value); }
    quint64 value() const { return m_hash ^ (m_hash >> 29); }

private:
    void mix(quint64 word)
    {
        word *= 0x9E3779B97F4A7C15ull;
        word ^= word >> 32;
        m_hash = (m_hash ^ word) * 0xBF58476D1CE4E5B9ull;
    }

    quint64 m_hash = 0x243F6A8885A308D3ull;
};

quint64 contentHash(const GeometryArrays& arrays)
{
    ContentHash hash;
    const size_t vertices = arrays.vertexCount;
    // The sizes and the set of arrays present go in before the contents. Six indices with normals
    // only give 6 * 8 + 4 = 52 in the second word, so the same data without normals starts from
    // another word.
    hash.add(quint64(quint32(arrays.primitive)) << 32 | arrays.vertexCount);
    hash.add(quint64(arrays.indexCount) << 3 | (arrays.normals ? 4u : 0u)
        | (arrays.texCoords ? 2u : 0u) | (arrays.colours ? 1u : 0u));
    hash.add(arrays.vertices, vertices * 3 * sizeof(float));
    if (arrays.normals)
        hash.add(arrays.normals, vertices * 3 * sizeof(float));
    if (arrays.texCoords)
        hash.add(arrays.texCoords, vertices * 2 * sizeof(float));
    hash.add(arrays.indices, size_t(arrays.indexCount) * sizeof(quint32));
    if (arrays.colours)
        hash.add(arrays.colours, vertices * 3);
    return hash.value();
}

// Whether an optional array is there in both or in neither, and equal byte for byte.
bool sameArray(const void* a, const void* b, size_t bytes)
{
    // Two missing arrays are equal and one missing array is a difference; memcmp is reached only
    // with both pointers set.
    if (!a || !b)
        return !a && !b;
    return std::memcmp(a, b, bytes) == 0;
}

// Decides whether a geometry found by its hash is really the same, as different contents can share
// a hash. The counts are compared first because the array sizes come from the new input: with
// unequal counts, memcmp could read past the stored block. The comparison is by bytes, so 0.0 and
// -0.0 count as different.
bool sameContent(const RenderGeometry& geometry, const GeometryArrays& arrays)
{
    const size_t vertices = arrays.vertexCount;
    return geometry.primitive == arrays.primitive && geometry.vertexCount == arrays.vertexCount
        && geometry.indexCount == arrays.indexCount
        && sameArray(geometry.vertices, arrays.vertices, vertices * 3 * sizeof(float))
        && sameArray(geometry.normals, arrays.normals, vertices * 3 * sizeof(float))
        && sameArray(geometry.texCoords, arrays.texCoords, vertices * 2 * sizeof(float))
        && sameArray(geometry.indices, arrays.indices, size_t(arrays.indexCount) * sizeof(quint32))
        && sameArray(geometry.colours, arrays.colours, vertices * 3);
}

} // namespace

// The matrix is stored column by column with the translation in elements 12 to 14; the point's
// fourth coordinate is taken as 1 and elements 3, 7, 11 and 15 are not used. An identity matrix
// with 5 in element 12 takes (1, 2, 3) to (6, 2, 3).
Vec3f transformPoint(const float* m, const float* p)
{
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12],
        m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13],
        m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]};
}

// The texture coordinates are made and dropped, but still decide which corners share a vertex. For
// a textured mesh the output can therefore hold vertices with the same position and normal more
// than once.
void flatMeshCorners(const RenderMesh& mesh, std::vector<float>& vertices,
    std::vector<float>& normals, std::vector<quint32>& indices)
{
    std::vector<float> texCoords;
    flatMeshCorners(mesh, vertices, normals, texCoords, indices);
}

// Turns a mesh with one normal per triangle into arrays with one normal per vertex. A cube with 8
// vertices and 12 triangles has 36 corners and gives 24 output vertices, as each corner of the
// cube meets three different normals. The outputs are cleared first and stay empty for a mesh
// without face normals. The mesh's vertices must have been made before.
void flatMeshCorners(const RenderMesh& mesh, std::vector<float>& vertices,
    std::vector<float>& normals, std::vector<float>& texCoords, std::vector<quint32>& indices)
{
    vertices.clear();
    normals.clear();
    texCoords.clear();
    indices.clear();
    if (!mesh.faceNormals)
        return;
    const float* cornerTexCoords = mesh.texCoords;
    const size_t cornerCount = size_t(mesh.indexCount);
    indices.reserve(cornerCount);
    // The output vertices made for each mesh vertex, chained from the newest: corners of one
    // vertex whose triangles have equal normals (and texture coordinates) share an output
    // vertex.
    std::vector<qint64> newestOfVertex(size_t(mesh.vertexCount), -1);
    std::vector<qint64> previousOfOutput;
    std::vector<quint32> vertexOfOutput;
    for (size_t corner = 0; corner < cornerCount; ++corner) {
        const quint32 vertex = mesh.indices[corner];
        // One normal of three floats per triangle: corner 7 belongs to triangle 2, whose normal
        // starts at float 7 / 3 * 3 = 6.
        const float* normal = mesh.faceNormals + corner / 3 * 3;
        const float* uv = cornerTexCoords ? cornerTexCoords + corner * 2 : nullptr;
        qint64 found = newestOfVertex[vertex];
        // Walks the chain of this mesh vertex until an output vertex with exactly the same normal
        // and texture coordinates turns up, or -1 ends it. A normal holding NaN matches nothing,
        // so its corners each get a vertex of their own.
        while (found >= 0) {
            const float* made = &normals[size_t(found) * 3];
            if (made[0] == normal[0] && made[1] == normal[1] && made[2] == normal[2]
                && (!uv
                    || (texCoords[size_t(found) * 2] == uv[0]
                        && texCoords[size_t(found) * 2 + 1] == uv[1])))
                break;
            found = previousOfOutput[size_t(found)];
        }
        if (found < 0) {
            found = qint64(vertexOfOutput.size());
            vertexOfOutput.push_back(vertex);
            // The older head has to be stored as the link before the new vertex becomes the head,
            // or the earlier output vertices of this mesh vertex would be lost to the search.
            previousOfOutput.push_back(newestOfVertex[vertex]);
            newestOfVertex[vertex] = found;
            vertices.insert(vertices.end(), mesh.vertices + size_t(vertex) * 3,
                mesh.vertices + size_t(vertex) * 3 + 3);
            normals.insert(normals.end(), normal, normal + 3);
            if (uv)
                texCoords.insert(texCoords.end(), uv, uv + 2);
        }
        indices.push_back(quint32(found));
    }
}

// Gives the position where the mesh stands: the vertices of a placed mesh are those of its shared
// geometry, and only the placement tells one such mesh from another. The mesh's vertices must have
// been made and v be below its vertex count.
Vec3f meshVertex(const RenderMesh& mesh, quint32 v)
{
    const float* position = mesh.vertices + size_t(v) * 3;
    if (mesh.placement)
        return transformPoint(mesh.placement, position);
    return {position[0], position[1], position[2]};
}

VertexSource::~VertexSource() = default;

// A source that does not know its box leaves the two outputs untouched, and startDeferredMesh then
// reads all its positions to find it.
bool VertexSource::box(float*, float*) const
{
    return false;
}

RenderObjects& RenderObjects::instance()
{
    std::unique_ptr<RenderObjects>& objects = registry();
    if (!objects)
        objects.reset(new RenderObjects);
    return *objects;
}

// Empties the instance in place rather than destroying it, so references returned by instance()
// stay usable. When there is no instance yet, none is made.
void RenderObjects::resetInstance()
{
    if (const std::unique_ptr<RenderObjects>& instance = registry())
        instance->reset();
}

RenderObjects::RenderObjects()
{
    reset();
}

RenderObjects::~RenderObjects()
{
    releaseAllMeshes();
}

// False for id 0, whose record reset() creates as not in use, and for ids beyond the table, so
// callers may pass ids of deleted objects. An id handed out again counts as in use, whoever asks.
bool RenderObjects::isObjectInUse(quint32 objectId) const
{
    return objectId < m_objects.size() && m_objects[objectId].inUse;
}

// Returns 0 when no freed id is left and the table has reached its capacity. The first object
// after a reset gets id 1, since reset() takes entry 0.
quint32 RenderObjects::createObject()
{
    quint32 id;
    if (!m_freeObjects.empty()) {
        id = m_freeObjects.back();
        m_freeObjects.pop_back();
    } else {
        if (m_objects.size() >= ObjectCapacity)
            return 0;
        id = quint32(m_objects.size());
        m_objects.push_back(emptyObject(false));
    }
    m_objects[id] = emptyObject(true);
    return id;
}

void RenderObjects::deleteObject(quint32 objectId)
{
    if (!objectId || !isObjectInUse(objectId))
        return;
    // clearObject leaves the object in use, so the flag is lowered only afterwards. The id goes on
    // the free list once, because a second call finds the object no longer in use.
    clearObject(objectId);
    m_objects[objectId].inUse = false;
    m_freeObjects.push_back(objectId);
}

void RenderObjects::clearObject(quint32 objectId)
{
    if (!objectId || !isObjectInUse(objectId))
        return;
    quint32 meshId = m_objects[objectId].firstMesh;
    while (meshId) {
        // The link has to be read before freeMesh, which empties the record.
        const quint32 next = m_meshes[meshId].next;
        freeMesh(meshId);
        meshId = next;
    }
    // Clears the links and the box in one go, which spares unlinking each mesh and rebuilding the
    // box after it as deleteMesh does.
    m_objects[objectId] = emptyObject(true);
}

// Returns the id of an empty record, or 0 when the table is full. The id belongs to the caller,
// who either fills the record or hands the id back through the free list, as endReservation does.
quint32 RenderObjects::allocateMeshId()
{
    if (!m_freeMeshes.empty()) {
        const quint32 id = m_freeMeshes.back();
        m_freeMeshes.pop_back();
        return id;
    }
    if (m_meshes.size() >= MeshCapacity)
        return 0;
    m_meshes.push_back(emptyMesh());
    return quint32(m_meshes.size() - 1);
}

// Releases what the mesh holds and its id, but leaves the chain and box of its object alone;
// clearObject and deleteMesh see to those. The id must name an existing mesh.
void RenderObjects::freeMesh(quint32 meshId)
{
    RenderMesh& mesh = m_meshes[meshId];
    {
        // The notes of arrays still to be made must go before the id is reused, or the next mesh
        // with this id would be taken for a deferred or text mesh. The lock covers only this step
        // because dropping the owner and the geometry hold needs none of the notes.
        const std::lock_guard<std::mutex> lock(m_arraysToMake);
        forgetArraysToMake(meshId);
    }
    // A mesh made by createMesh from plain arrays has no owner and does not grow the owner table,
    // so the id can lie beyond its end.
    if (meshId < m_meshOwners.size())
        m_meshOwners[meshId].reset();
    // The arrays of a placed mesh belong to its geometry; the mesh's own allocation is the
    // placement. For other meshes the vertices pointer is the start of their block, and freeing
    // null, as for a mesh whose arrays were not made, does nothing.
    if (mesh.geometry) {
        std::free(const_cast<float*>(mesh.placement));
        dropGeometryHold(mesh.geometry);
    } else {
        std::free(mesh.vertices);
    }
    mesh = emptyMesh();
    m_freeMeshes.push_back(meshId);
    ++m_releasedMeshes;
}

// Frees the blocks directly instead of calling freeMesh for each mesh, since the tables are
// emptied anyway. Shared arrays are freed once, through the geometries: freeing them through the
// placed meshes would free them once per mesh. Entry 0 is gone afterwards too, which is why
// reset() puts it back.
void RenderObjects::releaseAllMeshes()
{
    for (size_t meshId = 0; meshId < m_meshes.size(); ++meshId) {
        const RenderMesh& mesh = m_meshes[meshId];
        if (mesh.geometry)
            std::free(const_cast<float*>(mesh.placement));
        else
            std::free(mesh.vertices);
    }
    m_meshes.clear();
    const std::lock_guard<std::mutex> lock(m_arraysToMake);
    m_meshOwners.clear();
    m_meshesWithoutArrays.clear();
    m_textMeshesWithoutArrays = 0;
    m_deferredWithoutVertices.clear();
    for (RenderGeometry& geometry : m_geometries)
        std::free(geometry.vertices);
    m_geometries.clear();
    m_geometriesByContent.clear();
    ++m_releasedMeshes;
}

// Copies the arrays, so the caller may drop them on return. Returns 0, with the registry as it
// was, when the object is not in use, a count is zero, an index is out of range or memory or ids
// run out.
quint32 RenderObjects::createMesh(quint32 objectId, int primitive, const float* vertices,
    const float* normals, const float* texCoords, quint32 vertexCount, const quint32* indices,
    quint32 indexCount, int baseMaterial, int category, quint32 flags, const quint8* colours)
{
    if (!objectId || !isObjectInUse(objectId))
        return 0;
    CopiedArrays copy;
    if (!copyArrays(vertices, normals, texCoords, vertexCount, indices, indexCount, colours, copy))
        return 0;
    const quint32 meshId = allocateMeshId();
    if (!meshId) {
        // The mesh owns the block only from the assignments below, so here it has to be freed by
        // hand.
        std::free(copy.vertices);
        return 0;
    }

    RenderMesh& mesh = startMesh(
        meshId, objectId, primitive, vertexCount, indexCount, baseMaterial, category, flags);
    mesh.serial = m_nextSerial++;
    // The box must be known before appendToObject, which adds it to the box of the object.
    pointBox(copy.vertices, vertexCount, nullptr, mesh.centre, mesh.halfSize);
    mesh.vertices = copy.vertices;
    mesh.normals = copy.normals;
    mesh.texCoords = copy.texCoords;
    mesh.indices = copy.indices;
    mesh.colours = copy.colours;
    appendToObject(objectId, meshId);
    return meshId;
}

// Copies the positions only. The indices and face normals stay where the caller has them, and the
// owner is held until the mesh is freed to keep them alive.
quint32 RenderObjects::createFlatMesh(quint32 objectId, const float* vertices, quint32 vertexCount,
    const quint32* indices, quint32 indexCount, const float* faceNormals,
    std::shared_ptr<const void> owner, int baseMaterial, int category, quint32 flags)
{
    return createFlatMesh(objectId,
        prepareFlatMesh(vertices, vertexCount, indices, indexCount, faceNormals, std::move(owner)),
        baseMaterial, category, flags);
}

quint32 RenderObjects::createMeshOnIndices(quint32 objectId, int primitive, const float* vertices,
    quint32 vertexCount, const quint32* indices, quint32 indexCount,
    std::shared_ptr<const void> owner, int baseMaterial, int category, quint32 flags)
{
    return createPreparedMesh(objectId, primitive,
        prepareMeshOnIndices(vertices, vertexCount, indices, indexCount, std::move(owner)),
        baseMaterial, category, flags);
}

quint32 RenderObjects::createDeferredMesh(quint32 objectId, int primitive, quint32 vertexCount,
    quint32 indexCount, std::shared_ptr<const VertexSource> source, int baseMaterial,
    int category, quint32 flags)
{
    return createDeferredMesh(objectId, primitive, vertexCount, indexCount, std::move(source),
        baseMaterial, category, flags, nullptr, 0);
}

quint32 RenderObjects::createDeferredMesh(MeshReservation& reservation, size_t slot,
    quint32 objectId, int primitive, quint32 vertexCount, quint32 indexCount,
    std::shared_ptr<const VertexSource> source, int baseMaterial, int category, quint32 flags)
{
    return createDeferredMesh(objectId, primitive, vertexCount, indexCount, std::move(source),
        baseMaterial, category, flags, &reservation, slot);
}

// Both public forms end here; without a reservation, the id and serial come from the registry's
// counters. The record gets the counts and the box at once, while the source is kept as the owner
// until makeArrays calls it. The source is asked for the indices only then, so bad ones show as a
// failure of mesh() or realiseMesh(), not here.
quint32 RenderObjects::createDeferredMesh(quint32 objectId, int primitive, quint32 vertexCount,
    quint32 indexCount, std::shared_ptr<const VertexSource> source, int baseMaterial,
    int category, quint32 flags, MeshReservation* reservation, size_t slot)
{
    if (!objectId || !isObjectInUse(objectId))
        return 0;
    if (!vertexCount || !indexCount || !source)
        return 0;
    const quint32 meshId = takeMeshId(reservation, slot);
    if (!meshId)
        return 0;
    RenderMesh& mesh = startDeferredMesh(meshId, objectId, primitive, vertexCount, indexCount,
        std::move(source), baseMaterial, category, flags, reservation);
    mesh.serial = takeSerial(reservation, slot);
    appendToObject(objectId, meshId);
    madeInSlot(reservation, slot, MeshReservation::MadeDeferred);
    return meshId;
}

RenderMesh& RenderObjects::startDeferredMesh(quint32 meshId, quint32 objectId, int primitive,
    quint32 vertexCount, quint32 indexCount, std::shared_ptr<const VertexSource> source,
    int baseMaterial, int category, quint32 flags, const MeshReservation* reservation)
{
    // Taken before source is moved into the owner table; the shared pointer is empty after that,
    // while the object it held stays alive there.
    const VertexSource* positionSource = source.get();
    // With a reservation the note is left to endReservation. The table of flags is shared by all
    // threads and may have to grow, so threads filling slots do not touch it.
    if (!reservation) {
        const std::lock_guard<std::mutex> lock(m_arraysToMake);
        if (m_deferredWithoutVertices.size() <= meshId)
            m_deferredWithoutVertices.resize(size_t(meshId) + 1);
        m_deferredWithoutVertices[meshId] = true;
    }
    keepOwner(meshId, std::move(source));

    RenderMesh& mesh = startMesh(
        meshId, objectId, primitive, vertexCount, indexCount, baseMaterial, category, flags);
    // The box of the positions, read in pieces unless the source knows it.
    float minimum[3];
    float maximum[3];
    const bool known = positionSource->box(minimum, maximum);
    PointBox box = known ? PointBox(minimum, maximum) : PointBox();
    constexpr quint32 piece = 1024;
    float positions[piece * 3];
    for (quint32 first = 0; !known && first < vertexCount; first += piece) {
        // The last piece may be shorter: 2500 vertices are read as 1024, 1024 and 452. Reading in
        // pieces keeps the buffer at a fixed 12 KB on the stack for a mesh of any size.
        const quint32 count = std::min(piece, vertexCount - first);
        positionSource->positions(first, count, positions);
        for (quint32 v = 0; v < count; ++v)
            box.add(positions + size_t(v) * 3);
    }
    box.result(mesh.centre, mesh.halfSize);
    return mesh;
}

// A deferred mesh of which only the positions are made later. The indices, face normals and corner
// texture coordinates are borrowed, and the source is the one object held for the mesh, so it has
// to keep those arrays alive. Since the indices are at hand they are checked here, and makeArrays
// need not check them again.
quint32 RenderObjects::createDeferredFlatMesh(quint32 objectId, quint32 vertexCount,
    const quint32* indices, quint32 indexCount, const float* faceNormals,
    const float* cornerTexCoords, std::shared_ptr<const VertexSource> source, int baseMaterial,
    int category, quint32 flags)
{
    if (!objectId || !isObjectInUse(objectId) || !source || !faceNormals || !indices
        || !vertexCount || !indexCount || indexCount % 3 != 0
        || !indicesWithin(indices, indexCount, vertexCount))
        return 0;
    const quint32 meshId = allocateMeshId();
    if (!meshId)
        return 0;
    RenderMesh& mesh = startDeferredMesh(meshId, objectId, Triangles, vertexCount, indexCount,
        std::move(source), baseMaterial, category, flags, nullptr);
    mesh.serial = m_nextSerial++;
    mesh.indices = indices;
    mesh.faceNormals = faceNormals;
    mesh.texCoords = cornerTexCoords;
    appendToObject(objectId, meshId);
    return meshId;
}

// True also for an id without a mesh, as there is nothing to make. False means that the arrays are
// still missing; what they are made of stays noted, so a later call tries again.
bool RenderObjects::realiseMesh(quint32 meshId)
{
    return !meshRecord(meshId) || makeArrays(meshId);
}

// Makes the missing arrays of an existing mesh, once. The first look needs no lock, so meshes
// already made cost one atomic read. The source runs with the mutex held, and the mutex is not
// recursive: a VertexSource must not ask the registry for a mesh whose arrays are still to be
// made.
bool RenderObjects::makeArrays(quint32 meshId) const
{
    if (madeVertices(m_meshes[meshId]))
        return true;
    const std::lock_guard<std::mutex> lock(m_arraysToMake);
    // Another thread may have made them meanwhile.
    if (madeVertices(m_meshes[meshId]))
        return true;
    if (!isDeferredWithoutVertices(meshId)) {
        const auto found = m_meshesWithoutArrays.find(meshId);
        if (found != m_meshesWithoutArrays.end())
            return makeTextMeshArrays(meshId, found->second);
        // Only a mesh made at a reserved id whose reservation has not ended has neither arrays
        // nor a note of what they are made of: it has none to give yet.
        return false;
    }
    // The owner of a deferred mesh is the source it was made with.
    const auto* source = static_cast<const VertexSource*>(m_meshOwners[meshId].get());
    // The record is the registry's own; only its arrays are filled in here, in one allocation
    // as those of a mesh of copied arrays.
    RenderMesh& mesh = const_cast<RenderMesh&>(m_meshes[meshId]);
    if (mesh.faceNormals) {
        // A flat mesh has its indices: its positions alone are its own, as a flat mesh's are.
        auto* positions
            = static_cast<float*>(std::malloc(size_t(mesh.vertexCount) * 3 * sizeof(float)));
        if (!positions)
            return false;
        source->positions(0, mesh.vertexCount, positions);
        m_deferredWithoutVertices[meshId] = false;
        publishVertices(mesh, positions);
        return true;
    }
    // One block with the positions first, as freeMesh frees only the vertices pointer. With 8
    // vertices the indices start at byte 96.
    const size_t positionBytes = size_t(mesh.vertexCount) * 3 * sizeof(float);
    auto* positions = static_cast<float*>(
        std::malloc(positionBytes + size_t(mesh.indexCount) * sizeof(quint32)));
    if (!positions)
        return false;
    auto* indices = reinterpret_cast<quint32*>(reinterpret_cast<char*>(positions) + positionBytes);
    // The indices come from the source and have not been checked before. On failure the block is
    // dropped and the mesh stays noted as without vertices, so nothing half made becomes visible.
    if (!source->indices(indices, mesh.indexCount)
        || !indicesWithin(indices, mesh.indexCount, mesh.vertexCount)) {
        std::free(positions);
        return false;
    }
    source->positions(0, mesh.vertexCount, positions);
    mesh.indices = indices;
    m_deferredWithoutVertices[meshId] = false;
    // Has to stay last: once the pointer is set, other threads read the indices without the lock.
    publishVertices(mesh, positions);
    return true;
}

// Removes whichever note there is of arrays to make; a mesh without one is left alone. The caller
// must hold m_arraysToMake, as both freeMesh and the code making the arrays do. Erasing a text's
// note also ends references to its TextOfMesh.
void RenderObjects::forgetArraysToMake(quint32 meshId) const
{
    if (isDeferredWithoutVertices(meshId)) {
        m_deferredWithoutVertices[meshId] = false;
        return;
    }
    const auto found = m_meshesWithoutArrays.find(meshId);
    if (found == m_meshesWithoutArrays.end())
        return;
    --m_textMeshesWithoutArrays;
    m_meshesWithoutArrays.erase(found);
}

// The table grows only when a deferred mesh is noted, so ids beyond its end are simply not
// deferred.
bool RenderObjects::isDeferredWithoutVertices(quint32 meshId) const
{
    return meshId < m_deferredWithoutVertices.size() && m_deferredWithoutVertices[meshId];
}

// Sets the fields that the kinds of mesh have in common and marks the record as existing. The
// others keep the zeros of emptyMesh, so the record must come fresh from allocateMeshId or a
// reservation. The primitive and the category are stored in 16 bits.
RenderMesh& RenderObjects::startMesh(quint32 meshId, quint32 objectId, int primitive,
    quint32 vertexCount, quint32 indexCount, int baseMaterial, int category, quint32 flags)
{
    RenderMesh& mesh = m_meshes[meshId];
    mesh.primitive = qint16(primitive);
    mesh.category = qint16(category);
    mesh.flags = flags | RenderMesh::Exists;
    mesh.vertexCount = vertexCount;
    mesh.indexCount = indexCount;
    mesh.baseMaterial = baseMaterial;
    mesh.currentMaterial = 0;
    mesh.object = objectId;
    return mesh;
}

// Adds the mesh at the end of the object's chain, which keeps the order of creation. It writes the
// object and the mesh before it without a lock, so threads filling slots of one reservation must
// not add to the same object at the same time.
void RenderObjects::appendToObject(quint32 objectId, quint32 meshId)
{
    RenderMesh& mesh = m_meshes[meshId];
    RenderObject& object = m_objects[objectId];
    // Auxiliary meshes are linked like others but do not count for the object's box;
    // updateObjectBox makes the same exception.
    if (!(mesh.flags & RenderMesh::Auxiliary))
        enclose(object, mesh);
    if (!object.firstMesh)
        object.firstMesh = meshId;
    if (object.lastMesh) {
        m_meshes[object.lastMesh].next = meshId;
        mesh.previous = object.lastMesh;
    }
    object.lastMesh = meshId;
}

// Returns the geometry with one hold that the caller has to give back with releaseGeometry. Equal
// content gives the id that exists already, with one more hold: three equal calls return one id
// with 3 holds.
quint32 RenderObjects::createGeometry(int primitive, const float* vertices, const float* normals,
    const float* texCoords, quint32 vertexCount, const quint32* indices, quint32 indexCount,
    const quint8* colours)
{
    if (!vertexCount || !indexCount || !vertices || !indices)
        return 0;
    const GeometryArrays arrays {
        primitive, vertices, normals, texCoords, vertexCount, indices, indexCount, colours};
    const quint64 hash = contentHash(arrays);
    // Several geometries may have the same hash, so each candidate is compared in full. A match
    // also means that the indices are in range, since they equal indices that copyArrays accepted.
    const auto equal = m_geometriesByContent.equal_range(hash);
    for (auto candidate = equal.first; candidate != equal.second; ++candidate) {
        RenderGeometry& existing = m_geometries[candidate->second];
        if (sameContent(existing, arrays)) {
            ++existing.holds;
            return candidate->second;
        }
    }

    CopiedArrays copy;
    if (!copyArrays(vertices, normals, texCoords, vertexCount, indices, indexCount, colours, copy))
        return 0;
    quint32 id = 0;
    if (!m_freeGeometries.empty()) {
        id = m_freeGeometries.back();
        m_freeGeometries.pop_back();
    } else if (m_geometries.size() < GeometryCapacity) {
        id = quint32(m_geometries.size());
        m_geometries.push_back(emptyGeometry());
    } else {
        std::free(copy.vertices);
        return 0;
    }
    RenderGeometry& geometry = m_geometries[id];
    geometry.primitive = primitive;
    geometry.vertexCount = vertexCount;
    geometry.indexCount = indexCount;
    geometry.holds = 1;
    geometry.vertices = copy.vertices;
    geometry.normals = copy.normals;
    geometry.texCoords = copy.texCoords;
    geometry.indices = copy.indices;
    geometry.colours = copy.colours;
    geometry.serial = m_nextSerial++;
    geometry.contentHash = hash;
    pointBox(copy.vertices, vertexCount, nullptr, geometry.centre, geometry.halfSize);
    // The hash is kept in the geometry as well, so that dropGeometryHold finds this entry without
    // reading the arrays again.
    m_geometriesByContent.emplace(hash, id);
    return id;
}

// Works only while something else still holds the geometry: with the last hold gone its content is
// freed and the id may be given to another.
bool RenderObjects::holdGeometry(quint32 geometryId)
{
    if (!geometry(geometryId))
        return false;
    ++m_geometries[geometryId].holds;
    return true;
}

void RenderObjects::releaseGeometry(quint32 geometryId)
{
    if (geometry(geometryId))
        dropGeometryHold(geometryId);
}

// Placed meshes and callers count alike, so the arrays outlive the caller's own hold for as long
// as a mesh uses them.
void RenderObjects::dropGeometryHold(quint32 geometryId)
{
    RenderGeometry& geometry = m_geometries[geometryId];
    if (--geometry.holds)
        return;
    const auto equal = m_geometriesByContent.equal_range(geometry.contentHash);
    for (auto entry = equal.first; entry != equal.second; ++entry) {
        // Entries of other geometries may share the hash, so the one with this id is looked for.
        // Left in the map, it would lead createGeometry to an emptied slot.
        if (entry->second == geometryId) {
            m_geometriesByContent.erase(entry);
            break;
        }
    }
    std::free(geometry.vertices);
    geometry = emptyGeometry();
    m_freeGeometries.push_back(geometryId);
    ++m_releasedMeshes;
}

// The mesh stores the pointers of the geometry and adds a hold, so the arrays are not copied; only
// the 4 x 4 matrix is its own. The matrix is allocated before an id is taken, which leaves nothing
// to undo but the matrix when the table is full.
quint32 RenderObjects::createPlacedMesh(quint32 objectId, quint32 geometryId,
    const Matrix4& placement, int baseMaterial, int category, quint32 flags)
{
    if (!objectId || !isObjectInUse(objectId) || !geometry(geometryId))
        return 0;
    auto* matrix = static_cast<float*>(std::malloc(sizeof(Matrix4)));
    if (!matrix)
        return 0;
    const quint32 meshId = allocateMeshId();
    if (!meshId) {
        std::free(matrix);
        return 0;
    }
    std::copy(placement.begin(), placement.end(), matrix);
    RenderGeometry& shared = m_geometries[geometryId];
    ++shared.holds;

    RenderMesh& mesh = startMesh(meshId, objectId, shared.primitive, shared.vertexCount,
        shared.indexCount, baseMaterial, category, flags);
    // The non-zero geometry id is what tells freeMesh to free the placement and drop a hold
    // instead of freeing the vertices.
    mesh.geometry = geometryId;
    mesh.vertices = shared.vertices;
    mesh.normals = shared.normals;
    mesh.texCoords = shared.texCoords;
    mesh.indices = shared.indices;
    mesh.colours = shared.colours;
    // Meshes placed from one geometry carry its serial rather than one of their own, so the serial
    // goes with the arrays and not with the mesh.
    mesh.serial = shared.serial;
    mesh.placement = matrix;
    pointBox(shared.vertices, shared.vertexCount, matrix, mesh.centre, mesh.halfSize);
    appendToObject(objectId, meshId);
    return meshId;
}

// The assignment frees the vertices held before, so m_vertices has to be null when this body
// starts.
PreparedFlatMesh::PreparedFlatMesh(PreparedFlatMesh&& other) noexcept
{
    *this = std::move(other);
}

PreparedFlatMesh& PreparedFlatMesh::operator=(PreparedFlatMesh&& other) noexcept
{
    if (this == &other)
        return *this;
    // The test above matters here: assigning an object to itself would otherwise free the vertices
    // it goes on using. The other object is left without vertices, so its destructor frees
    // nothing.
    std::free(m_vertices);
    m_vertices = std::exchange(other.m_vertices, nullptr);
    m_vertexCount = other.m_vertexCount;
    m_indices = other.m_indices;
    m_indexCount = other.m_indexCount;
    m_faceNormals = other.m_faceNormals;
    m_cornerTexCoords = other.m_cornerTexCoords;
    m_owner = std::move(other.m_owner);
    std::copy(other.m_centre, other.m_centre + 3, m_centre);
    std::copy(other.m_halfSize, other.m_halfSize + 3, m_halfSize);
    return *this;
}

PreparedFlatMesh::~PreparedFlatMesh()
{
    std::free(m_vertices);
}

// Works on its arguments alone and touches no table of the registry, so copying the positions and
// finding the box can be done ahead of the creation call, which then only moves pointers.
PreparedFlatMesh RenderObjects::prepareFlatMesh(const float* vertices, quint32 vertexCount,
    const quint32* indices, quint32 indexCount, const float* faceNormals,
    std::shared_ptr<const void> owner)
{
    return prepareFlatMesh(
        vertices, vertexCount, indices, indexCount, faceNormals, nullptr, std::move(owner));
}

PreparedFlatMesh RenderObjects::prepareFlatMesh(const float* vertices, quint32 vertexCount,
    const quint32* indices, quint32 indexCount, const float* faceNormals,
    const float* cornerTexCoords, std::shared_ptr<const void> owner)
{
    // Three floats of normal per triangle need whole triangles, so 7 indices are refused, as is an
    // input without normals.
    if (!faceNormals || indexCount % 3 != 0)
        return PreparedFlatMesh();
    PreparedFlatMesh prepared
        = prepareMeshOnIndices(vertices, vertexCount, indices, indexCount, std::move(owner));
    prepared.m_faceNormals = faceNormals;
    prepared.m_cornerTexCoords = cornerTexCoords;
    return prepared;
}

// Copies the positions and borrows the indices. The owner travels with the result and then with
// the mesh, and must keep the indices alive until the mesh is freed. On bad input or without
// memory the result is an empty one.
PreparedFlatMesh RenderObjects::prepareMeshOnIndices(const float* vertices, quint32 vertexCount,
    const quint32* indices, quint32 indexCount, std::shared_ptr<const void> owner)
{
    PreparedFlatMesh prepared;
    if (!vertexCount || !indexCount || !vertices || !indices
        || !indicesWithin(indices, indexCount, vertexCount))
        return prepared;
    const size_t positionBytes = size_t(vertexCount) * 3 * sizeof(float);
    auto* positions = static_cast<float*>(std::malloc(positionBytes));
    if (!positions)
        return prepared;
    std::memcpy(positions, vertices, positionBytes);
    prepared.m_vertices = positions;
    prepared.m_vertexCount = vertexCount;
    prepared.m_indices = indices;
    prepared.m_indexCount = indexCount;
    prepared.m_owner = std::move(owner);
    pointBox(positions, vertexCount, nullptr, prepared.m_centre, prepared.m_halfSize);
    return prepared;
}

// Copies both arrays into one block, so the mesh needs no owner. The indices pointer lies inside
// the block that m_vertices frees.
PreparedFlatMesh RenderObjects::prepareMesh(
    const float* vertices, quint32 vertexCount, const quint32* indices, quint32 indexCount)
{
    PreparedFlatMesh prepared;
    CopiedArrays copy;
    if (!copyArrays(vertices, nullptr, nullptr, vertexCount, indices, indexCount, nullptr, copy))
        return prepared;
    // The indices follow the positions in the one block, as createMesh keeps them.
    prepared.m_vertices = copy.vertices;
    prepared.m_vertexCount = vertexCount;
    prepared.m_indices = copy.indices;
    prepared.m_indexCount = indexCount;
    pointBox(copy.vertices, vertexCount, nullptr, prepared.m_centre, prepared.m_halfSize);
    return prepared;
}

quint32 RenderObjects::createMesh(quint32 objectId, int primitive, PreparedFlatMesh&& prepared,
    int baseMaterial, int category, quint32 flags)
{
    return createPreparedMesh(
        objectId, primitive, std::move(prepared), baseMaterial, category, flags);
}

quint32 RenderObjects::createFlatMesh(
    quint32 objectId, PreparedFlatMesh&& prepared, int baseMaterial, int category, quint32 flags)
{
    return createPreparedMesh(
        objectId, Triangles, std::move(prepared), baseMaterial, category, flags);
}

quint32 RenderObjects::createPreparedMesh(quint32 objectId, int primitive,
    PreparedFlatMesh&& prepared, int baseMaterial, int category, quint32 flags,
    MeshReservation* reservation, size_t slot)
{
    // Takes the content over at once, so the caller's object is emptied on failure too, and the
    // destructor of taken frees the positions on each early return.
    PreparedFlatMesh taken = std::move(prepared);
    if (!objectId || !isObjectInUse(objectId) || !taken.valid())
        return 0;
    const quint32 meshId = takeMeshId(reservation, slot);
    if (!meshId)
        return 0;
    keepOwner(meshId, std::move(taken.m_owner));

    RenderMesh& mesh = startMesh(meshId, objectId, primitive, taken.m_vertexCount,
        taken.m_indexCount, baseMaterial, category, flags);
    mesh.serial = takeSerial(reservation, slot);
    std::copy(taken.m_centre, taken.m_centre + 3, mesh.centre);
    std::copy(taken.m_halfSize, taken.m_halfSize + 3, mesh.halfSize);
    // From here the mesh owns the block; without the exchange the destructor of taken would free
    // it as well.
    mesh.vertices = std::exchange(taken.m_vertices, nullptr);
    mesh.indices = taken.m_indices;
    mesh.faceNormals = taken.m_faceNormals;
    mesh.texCoords = taken.m_cornerTexCoords;
    appendToObject(objectId, meshId);
    madeInSlot(reservation, slot);
    return meshId;
}

// Returns 0 for a slot outside the reservation or one already made, so a slot yields at most one
// mesh. It is also 0 when the table was full at the time of the reservation.
quint32 RenderObjects::takeMeshId(MeshReservation* reservation, size_t slot)
{
    if (!reservation)
        return allocateMeshId();
    if (slot >= reservation->size() || reservation->m_made[slot])
        return 0;
    return reservation->m_ids[slot];
}

// The serial follows from the slot, not from the order in which threads finish: with a first
// serial of 100, slot 3 gets 103. The result is thus the same for any number of threads.
quint64 RenderObjects::takeSerial(const MeshReservation* reservation, size_t slot)
{
    return reservation ? reservation->m_firstSerial + slot : m_nextSerial++;
}

void RenderObjects::madeInSlot(MeshReservation* reservation, size_t slot, char made)
{
    if (reservation)
        reservation->m_made[slot] = made;
}

// Takes ids and serials for count meshes in advance, so that the creation calls for single slots
// need not touch the free list, the mesh table's size or the serial counter. With withTexts, text
// meshes are noted in the reservation too and need no lock.
MeshReservation RenderObjects::reserveMeshes(size_t count, bool withTexts)
{
    MeshReservation reservation;
    reservation.m_ids.reserve(count);
    quint32 highest = 0;
    for (size_t slot = 0; slot < count; ++slot) {
        // When the table fills up the remaining slots get id 0; their creation calls return 0 and
        // endReservation skips them.
        const quint32 id = allocateMeshId();
        reservation.m_ids.push_back(id);
        highest = std::max(highest, id);
    }
    reservation.m_made.assign(count, MeshReservation::NotMade);
    if (withTexts)
        reservation.m_texts.resize(count);
    reservation.m_firstSerial = m_nextSerial;
    // The whole range is used up here, so the serials of slots that stay empty are not given to
    // other meshes.
    m_nextSerial += count;
    // The threads making the meshes write their owners: the table does not grow under them.
    if (highest && m_meshOwners.size() <= highest) {
        const std::lock_guard<std::mutex> lock(m_arraysToMake);
        m_meshOwners.growTo(std::max(size_t(highest) + 1, m_meshes.capacity()));
    }
    return reservation;
}

// Must run after the threads are done with the reservation. It hands back unused ids and enters
// the deferred and text meshes in the shared tables; until then mesh() returns nothing for those.
// The reservation is empty afterwards, so a second call does nothing.
void RenderObjects::endReservation(MeshReservation& reservation)
{
    // The first id not used is the next handed out.
    bool noted = false;
    for (size_t slot = reservation.size(); slot-- > 0;) {
        const char made = reservation.m_made[slot];
        if (reservation.m_ids[slot] && made == MeshReservation::NotMade)
            m_freeMeshes.push_back(reservation.m_ids[slot]);
        noted = noted || made == MeshReservation::MadeDeferred || made == MeshReservation::MadeText;
    }
    // The lock is taken once for all slots, and not at all when only meshes with complete arrays
    // were made.
    if (noted) {
        const std::lock_guard<std::mutex> lock(m_arraysToMake);
        for (size_t slot = 0; slot < reservation.size(); ++slot) {
            const quint32 meshId = reservation.m_ids[slot];
            if (reservation.m_made[slot] == MeshReservation::MadeDeferred) {
                if (m_deferredWithoutVertices.size() <= meshId)
                    m_deferredWithoutVertices.resize(size_t(meshId) + 1);
                m_deferredWithoutVertices[meshId] = true;
            } else if (reservation.m_made[slot] == MeshReservation::MadeText) {
                m_meshesWithoutArrays[meshId] = std::move(reservation.m_texts[slot]);
                ++m_textMeshesWithoutArrays;
            }
        }
    }
    reservation = MeshReservation();
}

quint32 RenderObjects::createFlatMesh(MeshReservation& reservation, size_t slot,
    quint32 objectId, PreparedFlatMesh&& prepared, int baseMaterial, int category, quint32 flags)
{
    return createPreparedMesh(objectId, Triangles, std::move(prepared), baseMaterial, category,
        flags, &reservation, slot);
}

quint32 RenderObjects::createMesh(MeshReservation& reservation, size_t slot, quint32 objectId,
    int primitive, PreparedFlatMesh&& prepared, int baseMaterial, int category, quint32 flags)
{
    return createPreparedMesh(objectId, primitive, std::move(prepared), baseMaterial, category,
        flags, &reservation, slot);
}

void RenderObjects::keepOwner(quint32 meshId, std::shared_ptr<const void> owner)
{
    // A thread making a deferred mesh's vertices reads its source from this table. It grows to
    // the mesh table's capacity at once, so that a run of new meshes takes the lock once a
    // block of records, not once a mesh.
    if (m_meshOwners.size() <= meshId) {
        const std::lock_guard<std::mutex> lock(m_arraysToMake);
        m_meshOwners.growTo(std::max(size_t(meshId) + 1, m_meshes.capacity()));
    }
    // Written without the lock: each call writes the entry of its own mesh, and makeArrays reads
    // an owner only for a mesh noted as deferred.
    m_meshOwners[meshId] = std::move(owner);
}

namespace {

// Stores each distinct vertex of count vertices listed in full once, in the order first met
// (its position, and its normal and texture coordinates when given), and the index of each
// listed vertex into them; the arrays hold count vertices. Returns the distinct ones' number.
quint32 weldListedVertices(const float* vertices, const float* normals, const float* texCoords,
    quint32 count, float* uniquePositions, float* uniqueNormals, float* uniqueTexCoords,
    quint32* indices)
{
    // The number of buckets is a power of two, because weldBucket masks instead of dividing. It is
    // the first one not below a quarter of the count: 100 listed vertices give 32 buckets.
    quint32 bucketCount = 1;
    while (bucketCount < count / 4)
        bucketCount <<= 1;
    std::vector<qint64> bucketHeads(bucketCount, -1);
    std::vector<qint64> nextInBucket;
    std::vector<float> keys; // eight numbers per unique vertex

    for (size_t i = 0; i < count; ++i) {
        // Parts not given stay 0 in each key and so have no effect on the comparison.
        float key[8] = {vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2], 0, 0, 0, 0, 0};
        if (normals) {
            for (int c = 0; c < 3; ++c)
                key[3 + c] = normals[i * 3 + c];
        }
        if (texCoords) {
            key[6] = texCoords[i * 2];
            key[7] = texCoords[i * 2 + 1];
        }
        const quint32 bucket = weldBucket(key, bucketCount - 1);
        qint64 found = bucketHeads[bucket];
        // The comparison is exact, without tolerance. 0.0 and -0.0 are equal and the first one met
        // is kept; a vertex with NaN equals none, not even itself, and is stored each time it is
        // listed.
        while (found >= 0) {
            const float* candidate = &keys[size_t(found) * 8];
            bool equal = true;
            for (int c = 0; c < 8 && equal; ++c)
                equal = candidate[c] == key[c];
            if (equal)
                break;
            found = nextInBucket[size_t(found)];
        }
        if (found < 0) {
            found = qint64(nextInBucket.size());
            keys.insert(keys.end(), key, key + 8);
            nextInBucket.push_back(bucketHeads[bucket]);
            bucketHeads[bucket] = found;
        }
        // Two triangles listed as a b c a c d give the indices 0 1 2 0 2 3 and four distinct
        // vertices.
        indices[i] = quint32(found);
    }

    const size_t uniqueCount = nextInBucket.size();
    for (size_t u = 0; u < uniqueCount; ++u) {
        const float* key = &keys[u * 8];
        std::memcpy(&uniquePositions[u * 3], key, 3 * sizeof(float));
        if (normals)
            std::memcpy(&uniqueNormals[u * 3], key + 3, 3 * sizeof(float));
        if (texCoords)
            std::memcpy(&uniqueTexCoords[u * 2], key + 6, 2 * sizeof(float));
    }
    return quint32(uniqueCount);
}

} // namespace

// Takes vertices listed in full, such as three for each triangle, and stores equal ones once. The
// temporary arrays have room for the case that no two are equal; createMesh then copies only the
// distinct ones and also checks that the object is in use.
quint32 RenderObjects::createIndexedMesh(quint32 objectId, int primitive, const float* vertices,
    const float* normals, const float* texCoords, quint32 count, int baseMaterial, int category,
    quint32 flags)
{
    if (!objectId || !count || !vertices)
        return 0;
    std::vector<float> uniquePositions(size_t(count) * 3);
    std::vector<float> uniqueNormals(normals ? size_t(count) * 3 : 0);
    std::vector<float> uniqueTexCoords(texCoords ? size_t(count) * 2 : 0);
    std::vector<quint32> indices(count);
    const quint32 uniqueCount = weldListedVertices(vertices, normals, texCoords, count,
        uniquePositions.data(), normals ? uniqueNormals.data() : nullptr,
        texCoords ? uniqueTexCoords.data() : nullptr, indices.data());
    return createMesh(objectId, primitive, uniquePositions.data(),
        normals ? uniqueNormals.data() : nullptr, texCoords ? uniqueTexCoords.data() : nullptr,
        uniqueCount, indices.data(), count, baseMaterial, category, flags);
}

// The vertices of the glyphs' lines before equal ones are joined, which is also the number of
// indices the mesh will have. Null and empty texts give 0.
quint32 RenderObjects::textMeshListedCount(const char* text)
{
    quint32 count = 0;
    for (const char* c = text; c && *c; ++c)
        count += quint32(strokeGlyphVertexCount(*c));
    return count;
}

// The caller provides room for the listed count, in positions three floats each, though only the
// returned number of distinct vertices is filled. It writes nothing but these two arrays, which
// lets makeTextMeshArrays run it for many texts at once.
quint32 RenderObjects::textMeshArrays(const char* text, const Vec3f& position, const Vec3f& angles,
    const Vec3f& scale, float* positions, quint32* indices)
{
    const quint32 count = textMeshListedCount(text);
    if (!count)
        return 0;
    std::vector<float> vertices;
    vertices.reserve(size_t(count) * 3);
    visitTextVertices(text, position, angles, scale, [&vertices](const Vec3f& vertex) {
        vertices.insert(vertices.end(), vertex.begin(), vertex.end());
    });
    return weldListedVertices(
        vertices.data(), nullptr, nullptr, count, positions, nullptr, nullptr, indices);
}

// Computes the box without welding or storing vertices, so a text mesh can be created and enclosed
// by its object long before its arrays exist. A count of 0 means a text without lines, from which
// createTextMesh makes no mesh.
TextMeshBox RenderObjects::textMeshBox(
    const char* text, const Vec3f& position, const Vec3f& angles, const Vec3f& scale)
{
    TextMeshBox result;
    result.listedCount = textMeshListedCount(text);
    if (!result.listedCount)
        return result;
    // The listed vertices are those welded, each as often as it is listed, and the first of
    // equal ones first: their box is that of the welded vertices.
    PointBox box;
    visitTextVertices(text, position, angles, scale,
        [&box](const Vec3f& vertex) { box.add(vertex.data()); });
    box.result(result.centre, result.halfSize);
    return result;
}

quint32 RenderObjects::createTextMesh(quint32 objectId, const char* text, const Vec3f& position,
    const Vec3f& angles, const Vec3f& scale, int material, int category, quint32 flags)
{
    if (!objectId || !isObjectInUse(objectId))
        return 0;
    return createTextMesh(objectId, text, position, angles, scale,
        textMeshBox(text, position, angles, scale), material, category, flags);
}

quint32 RenderObjects::createTextMesh(quint32 objectId, const char* text, const Vec3f& position,
    const Vec3f& angles, const Vec3f& scale, const TextMeshBox& box, int material, int category,
    quint32 flags)
{
    return createTextMesh(
        objectId, text, position, angles, scale, box, material, category, flags, nullptr, 0);
}

quint32 RenderObjects::createTextMesh(MeshReservation& reservation, size_t slot,
    quint32 objectId, const char* text, const Vec3f& position, const Vec3f& angles,
    const Vec3f& scale, const TextMeshBox& box, int material, int category, quint32 flags)
{
    return createTextMesh(objectId, text, position, angles, scale, box, material, category,
        flags, &reservation, slot);
}

// Makes only the record: the index count is the listed count, the vertex count stays 0 until the
// arrays are made. The text is kept with its placement as the recipe for them, so the box passed
// in must belong to the same text, position, angles and scale.
quint32 RenderObjects::createTextMesh(quint32 objectId, const char* text, const Vec3f& position,
    const Vec3f& angles, const Vec3f& scale, const TextMeshBox& box, int material, int category,
    quint32 flags, MeshReservation* reservation, size_t slot)
{
    if (!objectId || !isObjectInUse(objectId) || !text || !box.listedCount)
        return 0;
    const quint32 meshId = takeMeshId(reservation, slot);
    if (!meshId)
        return 0;
    // A slot of a reservation made with texts keeps the recipe there until endReservation moves
    // it. Otherwise the shared table is changed at once, which needs the lock even when a
    // reservation gave the id.
    if (reservation && slot < reservation->m_texts.size()) {
        reservation->m_texts[slot] = TextOfMesh {text, position, angles, scale};
    } else {
        const std::lock_guard<std::mutex> lock(m_arraysToMake);
        m_meshesWithoutArrays[meshId] = TextOfMesh {text, position, angles, scale};
        ++m_textMeshesWithoutArrays;
    }
    RenderMesh& mesh
        = startMesh(meshId, objectId, Lines, 0, box.listedCount, material, category, flags);
    mesh.serial = takeSerial(reservation, slot);
    std::copy(box.centre, box.centre + 3, mesh.centre);
    std::copy(box.halfSize, box.halfSize + 3, mesh.halfSize);
    appendToObject(objectId, meshId);
    // Only a recipe kept in the reservation is marked as text. One already in the shared table is
    // marked as a plain mesh, as endReservation would otherwise overwrite it with an empty one.
    madeInSlot(reservation, slot,
        reservation && slot < reservation->m_texts.size() ? MeshReservation::MadeText
                                                           : MeshReservation::MadeMesh);
    return meshId;
}

bool RenderObjects::isTextWithoutArrays(quint32 meshId) const
{
    return m_meshesWithoutArrays.count(meshId) != 0;
}

// Called with m_arraysToMake held. The text refers to the entry in the table, which
// takeTextMeshArrays erases on success, so it must not be read after that call.
bool RenderObjects::makeTextMeshArrays(quint32 meshId, const TextOfMesh& text) const
{
    const quint32 count = m_meshes[meshId].indexCount;
    std::vector<float> positions(size_t(count) * 3);
    std::vector<quint32> indices(count);
    const quint32 distinct = textMeshArrays(text.text.c_str(), text.position, text.angles,
        text.scale, positions.data(), indices.data());
    return takeTextMeshArrays(meshId, positions.data(), distinct, indices.data());
}

bool RenderObjects::takeTextMeshArrays(
    quint32 meshId, const float* positions, quint32 distinct, const quint32* indices) const
{
    // The record is the registry's own; only its arrays are filled in here.
    RenderMesh& mesh = const_cast<RenderMesh&>(m_meshes[meshId]);
    // A mesh listed twice in one batch has its arrays from the first time.
    if (mesh.vertices)
        return true;
    CopiedArrays copy;
    if (!copyArrays(positions, nullptr, nullptr, distinct, indices, mesh.indexCount, nullptr, copy))
        return false;
    // Count and indices are stored before the vertices are published, so a thread that sees the
    // vertices also sees the right count instead of 0.
    __atomic_store_n(&mesh.vertexCount, distinct, __ATOMIC_RELAXED);
    __atomic_store_n(&mesh.indices, copy.indices, __ATOMIC_RELAXED);
    publishVertices(mesh, copy.vertices);
    forgetArraysToMake(meshId);
    return true;
}

// Makes many text meshes in one go, with the work on the glyphs spread over threads. Ids without a
// mesh, with arrays or without a recipe are passed over, so callers may give a mixed list. Meshes
// left without arrays here still get them from mesh().
void RenderObjects::makeTextMeshArrays(const std::vector<quint32>& meshIds) const
{
    if (!hasTextMeshesWithoutArrays())
        return;
    // Held throughout: what the texts are made of stays in the table while they are made.
    const std::lock_guard<std::mutex> lock(m_arraysToMake);
    struct Pending
    {
        quint32 meshId;
        const TextOfMesh* text;
        size_t first; // of its listed vertices in the shared arrays
        quint32 distinct;
    };
    std::vector<Pending> pending;
    size_t listed = 0;
    for (const quint32 meshId : meshIds) {
        const RenderMesh* record = meshRecord(meshId);
        if (!record || record->vertices)
            continue;
        const auto found = m_meshesWithoutArrays.find(meshId);
        if (found == m_meshesWithoutArrays.end())
            continue;
        // The start of each text in the shared arrays is the sum of the listed counts before it:
        // texts of 10 and 24 vertices start at 0 and 10, their positions at floats 0 and 30. The
        // ranges do not overlap, so the threads need no lock among themselves.
        pending.push_back({meshId, &found->second, listed, 0});
        listed += record->indexCount;
    }
    // A few are made as quickly when each is asked for.
    if (pending.size() < 64)
        return;
    // The threads fill arrays taken here and touch nothing of the registry; the meshes take
    // their arrays on this thread.
    // Without room for them all, each mesh makes its arrays when it is asked for.
    std::unique_ptr<float[]> positions(new (std::nothrow) float[listed * 3]);
    std::unique_ptr<quint32[]> indices(new (std::nothrow) quint32[listed]);
    if (!positions || !indices)
        return;
    basic::forEachOnThreads(pending.size(), 32, 0, [&](size_t i) {
        Pending& item = pending[i];
        item.distinct = textMeshArrays(item.text->text.c_str(), item.text->position,
            item.text->angles, item.text->scale, positions.get() + item.first * 3,
            indices.get() + item.first);
    });
    // Copies each text's distinct vertices into a block of the mesh's own, which is often smaller
    // than the range set aside for it. A repeated id returns early in there, before its recipe,
    // erased the first time, would be needed.
    for (const Pending& item : pending) {
        takeTextMeshArrays(
            item.meshId, positions.get() + item.first * 3, item.distinct, indices.get() + item.first);
    }
}

// Returns the id of the mesh that followed, so a caller can delete while walking the chain. 0
// means either that the last mesh was deleted or that nothing was, because the mesh does not exist
// or belongs to another object.
quint32 RenderObjects::deleteMesh(quint32 objectId, quint32 meshId)
{
    if (!objectId || !meshId || !isObjectInUse(objectId) || !meshRecord(meshId)
        || m_meshes[meshId].object != objectId)
        return 0;

    const RenderMesh& doomed = m_meshes[meshId];
    // Both links are copied first, as doomed refers to the record that freeMesh empties.
    const quint32 previous = doomed.previous;
    const quint32 next = doomed.next;
    if (previous)
        m_meshes[previous].next = next;
    if (next)
        m_meshes[next].previous = previous;
    RenderObject& object = m_objects[objectId];
    if (object.firstMesh == meshId)
        object.firstMesh = next;
    if (object.lastMesh == meshId)
        object.lastMesh = previous;
    freeMesh(meshId);
    // The deleted mesh may have reached furthest on some side, so the box is built again from the
    // meshes left.
    updateObjectBox(objectId);
    return next;
}

void RenderObjects::updateObjectBox(quint32 objectId)
{
    if (!objectId || !isObjectInUse(objectId))
        return;
    RenderObject& object = m_objects[objectId];
    const RenderObject empty = emptyObject(true);
    // Only the box is emptied; the links and the in-use flag of the object have to stay.
    std::memcpy(object.boxMin, empty.boxMin, sizeof(object.boxMin));
    std::memcpy(object.boxMax, empty.boxMax, sizeof(object.boxMax));
    for (quint32 meshId = object.firstMesh; meshId; meshId = m_meshes[meshId].next) {
        if (!(m_meshes[meshId].flags & RenderMesh::Auxiliary))
            enclose(object, m_meshes[meshId]);
    }
}

// Brings the registry to its state after construction, which voids the ids handed out before. The
// serial counter is not set back, so later meshes do not repeat serials of earlier ones.
void RenderObjects::reset()
{
    releaseAllMeshes();
    // An empty registry gives its grown storage back.
    m_meshes.clear();
    std::vector<quint32>().swap(m_freeMeshes);
    m_objects.clear();
    std::vector<quint32>().swap(m_freeObjects);
    std::vector<RenderGeometry>().swap(m_geometries);
    std::vector<quint32>().swap(m_freeGeometries);
    // Id 0 of every kind stays reserved: it is taken here and never used.
    m_meshes.push_back(emptyMesh());
    m_geometries.push_back(emptyGeometry());
    m_objects.push_back(emptyObject(false));
}

// The pointer refers to an entry of the table, which may move when createObject adds one; it
// should not be kept across such a call.
const RenderObject* RenderObjects::object(quint32 objectId) const
{
    return isObjectInUse(objectId) ? &m_objects[objectId] : nullptr;
}

// The way to read a mesh: a record returned from here has its arrays. Null stands for an id
// without a mesh and for arrays that could not be made. The first call for a deferred or text mesh
// can be slow and takes the lock.
const RenderMesh* RenderObjects::mesh(quint32 meshId) const
{
    const RenderMesh* record = meshRecord(meshId);
    if (!record)
        return nullptr;
    // Making the arrays of a mesh that has none yet changes what the mesh holds, not what it
    // is.
    if (!madeVertices(*record) && !makeArrays(meshId))
        return nullptr;
    return record;
}

// Gives the record whether or not its arrays are made, for code that needs only counts, flags or
// links. Entry 0 and freed entries lack the Exists flag and give null.
const RenderMesh* RenderObjects::meshRecord(quint32 meshId) const
{
    if (meshId >= m_meshes.size() || !(m_meshes[meshId].flags & RenderMesh::Exists))
        return nullptr;
    return &m_meshes[meshId];
}

// Hints the processor to load the start of the record and the part with the placement, as the two
// may lie in different cache lines. It changes nothing and can be left out without effect on
// results.
void RenderObjects::prefetchMesh(quint32 meshId) const
{
    if (meshId >= m_meshes.size())
        return;
    const RenderMesh& mesh = m_meshes[meshId];
    __builtin_prefetch(&mesh);
    __builtin_prefetch(&mesh.placement);
}

// Has to read the record to find the matrix, so it pays off only some time after prefetchMesh for
// the same id, when the record has arrived.
void RenderObjects::prefetchPlacement(quint32 meshId) const
{
    if (meshId < m_meshes.size() && m_meshes[meshId].placement)
        __builtin_prefetch(m_meshes[meshId].placement);
}

// A geometry exists as long as it has holds; entry 0 and freed entries give null.
const RenderGeometry* RenderObjects::geometry(quint32 geometryId) const
{
    if (!geometryId || geometryId >= m_geometries.size() || !m_geometries[geometryId].holds)
        return nullptr;
    return &m_geometries[geometryId];
}

// Walks the whole mesh table, so it is meant for occasional use. Shared arrays are counted once,
// with their geometry, while the triangles of placed meshes are counted per mesh.
RenderMemoryUse RenderObjects::memoryUse() const
{
    const std::lock_guard<std::mutex> lock(m_arraysToMake);
    RenderMemoryUse use;
    use.tableBytes = m_meshes.capacity() * sizeof(RenderMesh)
        + m_objects.capacity() * sizeof(RenderObject)
        + m_geometries.capacity() * sizeof(RenderGeometry)
        + (m_freeMeshes.capacity() + m_freeObjects.capacity() + m_freeGeometries.capacity())
            * sizeof(quint32)
        // A bucket pointer each, and a node of key, id and link per geometry.
        + m_geometriesByContent.bucket_count() * sizeof(void*)
        + m_geometriesByContent.size() * (sizeof(quint64) + 2 * sizeof(void*))
        // The same for what the text meshes without arrays make them of, and their characters.
        + m_meshesWithoutArrays.bucket_count() * sizeof(void*)
        + m_meshesWithoutArrays.size() * (sizeof(quint32) + sizeof(TextOfMesh) + sizeof(void*))
        + m_deferredWithoutVertices.capacity() / 8;
    for (const auto& make : m_meshesWithoutArrays)
        use.tableBytes += make.second.text.capacity() + 1;
    for (size_t meshId = 0; meshId < m_meshes.size(); ++meshId) {
        const RenderMesh& mesh = m_meshes[meshId];
        if (!(mesh.flags & RenderMesh::Exists))
            continue;
        ++use.meshes;
        const quint64 triangles = mesh.primitive == Triangles ? mesh.indexCount / 3 : 0;
        use.triangles += triangles;
        if (mesh.geometry) {
            ++use.placedMeshes;
            use.sharedTriangles += triangles;
            use.tableBytes += sizeof(Matrix4);
        } else if (!mesh.vertices && isTextWithoutArrays(quint32(meshId))) {
            ++use.textMeshesWithoutArrays;
        } else {
            // A flat mesh's texture coordinates are its corners', counted below.
            use.arrayBytes += arrayBytes(mesh.vertexCount, mesh.indexCount, mesh.normals,
                mesh.texCoords && !mesh.faceNormals, mesh.colours);
            // A deferred mesh holds its arrays once realised; a flat one has its indices.
            if (!mesh.vertices) {
                // Takes back what arrayBytes counted for arrays not made yet. With 8 vertices and
                // 36 indices it counted 96 + 144 bytes: a plain deferred mesh comes to 0, a flat
                // one keeps the 144 of its indices.
                use.arrayBytes -= quint64(mesh.vertexCount) * 3 * sizeof(float)
                    + (mesh.indices ? 0 : quint64(mesh.indexCount) * sizeof(quint32));
            }
            if (mesh.faceNormals) {
                // Three floats of normal per triangle are one float per index, and the texture
                // coordinates are two floats per corner. These arrays are borrowed from the owner
                // but counted with the mesh.
                use.arrayBytes += quint64(mesh.indexCount) * sizeof(float);
                if (mesh.texCoords)
                    use.arrayBytes += quint64(mesh.indexCount) * 2 * sizeof(float);
            }
        }
    }
    for (const RenderGeometry& geometry : m_geometries) {
        if (!geometry.holds)
            continue;
        ++use.geometries;
        const quint64 bytes = arrayBytes(geometry.vertexCount, geometry.indexCount,
            geometry.normals, geometry.texCoords, geometry.colours);
        use.arrayBytes += bytes;
        use.sharedArrayBytes += bytes;
    }
    return use;
}

geometry3D::BoundingBox RenderObjects::objectBox(quint32 objectId) const
{
    const RenderObject* found = object(objectId);
    // An object without meshes that count still has the inverted box. One axis is enough to tell,
    // as enclose changes all three together.
    if (!found || found->boxMin[0] > found->boxMax[0])
        return geometry3D::BoundingBox();
    return geometry3D::BoundingBox(
        geometry3D::Point(found->boxMin[0], found->boxMin[1], found->boxMin[2]),
        geometry3D::Point(found->boxMax[0], found->boxMax[1], found->boxMax[2]));
}

// The index is stored as given, without a look into the material table; an id without a mesh is
// ignored.
void RenderObjects::setCurrentMaterial(quint32 meshId, int material)
{
    if (meshRecord(meshId))
        m_meshes[meshId].currentMaterial = material;
}

void RenderObjects::setMeshEnabled(quint32 meshId, bool enabled)
{
    if (!meshRecord(meshId))
        return;
    quint32& flags = m_meshes[meshId].flags;
    // Changes the one bit and keeps the others, among them Exists, without which the mesh would no
    // longer be found.
    flags = enabled ? (flags | RenderMesh::Enabled) : (flags & ~quint32(RenderMesh::Enabled));
}

void RenderObjects::setBaseMaterial(quint32 meshId, int material)
{
    if (meshRecord(meshId))
        m_meshes[meshId].baseMaterial = material;
}

} // namespace xqtgl
