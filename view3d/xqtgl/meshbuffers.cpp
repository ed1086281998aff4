/*
 * Packs the vertices and indices of many meshes into shared pairs of GL buffers, the arenas, and
 * reports where each mesh lies. place finds the entry of a mesh and, when its serial differs,
 * releases the old range and has upload, store and arenaFor write a new one. Arenas are filled
 * from front to back; a released range is not reused, and a pair is deleted when its last mesh
 * goes. releaseStale drops entries whose record is gone or changed. Uploading, releasing and
 * destroying need the GL context of the buffers to be current.
 */
#include "meshbuffers.h"

#include <xqtglData/rendercommands.h>
#include <xqtglData/renderobjects.h>

#include <QOpenGLFunctions_1_5>

#include <algorithm>
#include <cstring>

namespace xqtgl {

namespace {

// Indices are drawn as GL_UNSIGNED_INT.
constexpr size_t indexBytes = sizeof(quint32);

// Floats of a vertex: position and normal, then texture coordinates when it has them.
size_t vertexFloats(bool texCoords)
{
    // That makes a stride of 32 bytes with texture coordinates and 24 without, which is why an
    // arena holds one kind only.
    return texCoords ? 8 : 6;
}

} // namespace

MeshBuffers::MeshBuffers(QOpenGLFunctions_1_5* functions)
    : m_gl(functions)
{
}

MeshBuffers::~MeshBuffers()
{
    for (Arena& arena : m_arenas)
        deleteArena(arena);
}

// Drops the records without any GL call, so the destructor has no buffers left to delete
// afterwards.
void MeshBuffers::forget()
{
    m_arenas.clear();
    m_entries.clear();
    m_geometryEntries.clear();
    // An index beyond any arena, which arenaFor takes as having no arena to fill.
    m_fillArenas[0] = m_fillArenas[1] = ~0u;
}

quint32 MeshBuffers::arenaCount() const
{
    // Deleted arenas stay in the vector as empty slots, so its size would count too many.
    return quint32(std::count_if(m_arenas.begin(), m_arenas.end(),
        [](const Arena& arena) { return arena.arrayBuffer != 0; }));
}

quint64 MeshBuffers::allocatedBytes() const
{
    quint64 bytes = 0;
    for (const Arena& arena : m_arenas) {
        if (arena.arrayBuffer) {
            // Capacity counts here, filled or not: 1000 vertices with texture coordinates and 3000
            // indices take 32000 + 12000 = 44000 bytes.
            bytes += quint64(arena.vertexCapacity) * vertexFloats(arena.texCoords) * sizeof(float)
                + quint64(arena.indexCapacity) * indexBytes;
        }
    }
    return bytes;
}

quint64 MeshBuffers::storedBytes() const
{
    quint64 bytes = 0;
    for (const Arena& arena : m_arenas) {
        if (arena.arrayBuffer) {
            // The counts do not go down on release, so ranges of released meshes are included
            // while another mesh keeps their arena.
            bytes += quint64(arena.vertexCount) * vertexFloats(arena.texCoords) * sizeof(float)
                + quint64(arena.indexCount) * indexBytes;
        }
    }
    return bytes;
}

bool MeshBuffers::place(quint32 meshId, const RenderMesh& mesh, Place& result)
{
    // Meshes that share a geometry use one entry under the geometry's id and are stored once.
    // Their serial has to match that of the geometry, which releaseStale compares it with.
    std::vector<Entry>& entries = mesh.geometry ? m_geometryEntries : m_entries;
    const quint32 id = mesh.geometry ? mesh.geometry : meshId;
    if (id >= entries.size())
        entries.resize(size_t(id) + 1);
    Entry& entry = entries[id];
    // Serial 0 marks an entry with nothing stored, so a mesh must come with another value.
    if (entry.serial != mesh.serial) {
        release(entry);
        // After a failure the entry still has serial 0, and the next call tries again.
        if (!upload(mesh, entry))
            return false;
    }
    // Looked up after the upload, which can grow m_arenas and move its elements.
    const Arena& arena = m_arenas[entry.arena];
    result.arrayBuffer = arena.arrayBuffer;
    result.elementBuffer = arena.elementBuffer;
    result.firstIndex = entry.firstIndex;
    result.firstVertex = entry.firstVertex;
    // Inclusive: 24 vertices starting at 100 end at 123.
    result.lastVertex = entry.firstVertex + entry.vertexCount - 1;
    result.texCoords = arena.texCoords;
    result.stride = int(vertexFloats(arena.texCoords) * sizeof(float));
    return true;
}

void MeshBuffers::releaseStale(const RenderObjects& objects)
{
    // The same count of released meshes as last time means there is nothing to look for, which
    // saves walking every entry.
    if (objects.releasedMeshes() == m_releasedMeshes)
        return;
    m_releasedMeshes = objects.releasedMeshes();
    for (size_t id = 0; id < m_entries.size(); ++id) {
        Entry& entry = m_entries[id];
        if (!entry.serial)
            continue;
        const RenderMesh* mesh = objects.meshRecord(quint32(id));
        // A mesh that has since gone over to a shared geometry gives up its own entry too.
        if (!mesh || mesh->geometry || mesh->serial != entry.serial)
            release(entry);
    }
    for (size_t id = 0; id < m_geometryEntries.size(); ++id) {
        Entry& entry = m_geometryEntries[id];
        if (!entry.serial)
            continue;
        const RenderGeometry* geometry = objects.geometry(quint32(id));
        if (!geometry || geometry->serial != entry.serial)
            release(entry);
    }
}

// m_changes rises with every attempt, even a failed one, and again in deleteArena for each pair
// deleted.
bool MeshBuffers::upload(const RenderMesh& mesh, Entry& entry)
{
    // The caller may be drawing from other buffers: their bindings are put back.
    ++m_changes;
    GLint boundArray = 0;
    GLint boundElements = 0;
    m_gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &boundArray);
    m_gl->glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &boundElements);
    const bool uploaded = store(mesh, entry);
    m_gl->glBindBuffer(GL_ARRAY_BUFFER, GLuint(boundArray));
    m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(boundElements));
    return uploaded;
}

bool MeshBuffers::store(const RenderMesh& mesh, Entry& entry)
{
    // A flat mesh is stored as the mesh of a vertex per corner that it stands for.
    const float* positions = mesh.vertices;
    const float* normals = mesh.normals;
    const float* meshTexCoords = mesh.texCoords;
    const quint32* meshIndices = mesh.indices;
    quint32 vertexCount = mesh.vertexCount;
    if (mesh.faceNormals) {
        flatMeshCorners(mesh, m_flatVertices, m_flatNormals, m_flatTexCoords, m_flatIndices);
        positions = m_flatVertices.data();
        normals = m_flatNormals.data();
        meshTexCoords = mesh.texCoords ? m_flatTexCoords.data() : nullptr;
        meshIndices = m_flatIndices.data();
        vertexCount = quint32(m_flatVertices.size() / 3);
    }
    // The presence of texture coordinates decides the vertex layout and thereby the arena.
    const bool texCoords = meshTexCoords;
    quint32 arenaIndex = 0;
    // Neither the entry nor the counts of an arena have been touched yet, so a failure here needs
    // no undoing.
    if (!arenaFor(vertexCount, mesh.indexCount, texCoords, arenaIndex))
        return false;
    Arena& arena = m_arenas[arenaIndex];
    const quint32 firstVertex = arena.vertexCount;

    const size_t floats = vertexFloats(texCoords);
    const size_t vertexBytes = floats * sizeof(float);
    // One block serves both uploads in turn, so the larger sets its size: 24 vertices of 24 bytes
    // need 576, 36 indices need 144. glBufferSubData has copied the vertices by the time the
    // indices overwrite them.
    m_scratch.resize(
        std::max(size_t(vertexCount) * vertexBytes, size_t(mesh.indexCount) * indexBytes));
    auto* vertices = reinterpret_cast<float*>(m_scratch.data());
    for (quint32 v = 0; v < vertexCount; ++v) {
        float* vertex = vertices + size_t(v) * floats;
        std::copy_n(positions + size_t(v) * 3, 3, vertex);
        // Missing normals are filled with zeros, as the layout has room for them in any case.
        if (normals)
            std::copy_n(normals + size_t(v) * 3, 3, vertex + 3);
        else
            std::fill_n(vertex + 3, 3, 0.0f);
        if (texCoords)
            std::copy_n(meshTexCoords + size_t(v) * 2, 2, vertex + 6);
    }
    m_gl->glBindBuffer(GL_ARRAY_BUFFER, arena.arrayBuffer);
    m_gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(size_t(firstVertex) * vertexBytes),
        GLsizeiptr(size_t(vertexCount) * vertexBytes), vertices);

    auto* indices = reinterpret_cast<quint32*>(m_scratch.data());
    // Indices are shifted to count from the start of the arena: index 2 of a mesh whose first
    // vertex is 100 becomes 102.
    for (quint32 i = 0; i < mesh.indexCount; ++i)
        indices[i] = meshIndices[i] + firstVertex;
    m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, arena.elementBuffer);
    m_gl->glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(size_t(arena.indexCount) * indexBytes),
        GLsizeiptr(size_t(mesh.indexCount) * indexBytes), indices);
    if (mesh.faceNormals) {
        // The corners are not kept: a large mesh's would stay as long as the context.
        std::vector<float>().swap(m_flatVertices);
        std::vector<float>().swap(m_flatNormals);
        std::vector<float>().swap(m_flatTexCoords);
        std::vector<quint32>().swap(m_flatIndices);
    }

    entry.serial = mesh.serial;
    entry.arena = arenaIndex;
    // Has to be taken before the arena's counts advance below.
    entry.firstIndex = arena.indexCount;
    entry.firstVertex = firstVertex;
    entry.vertexCount = vertexCount;
    arena.vertexCount += vertexCount;
    arena.indexCount += mesh.indexCount;
    ++arena.meshes;
    return true;
}

bool MeshBuffers::arenaFor(quint32 vertices, quint32 indices, bool texCoords, quint32& arena)
{
    quint32& fillArena = m_fillArenas[texCoords ? 1 : 0];
    // Comparing with the remaining room avoids a sum that could overflow 32 bits. With capacity
    // 1000 and 900 used, up to 100 vertices fit.
    const auto fits = [&](const Arena& candidate) {
        return candidate.arrayBuffer && candidate.texCoords == texCoords
            && vertices <= candidate.vertexCapacity - candidate.vertexCount
            && indices <= candidate.indexCapacity - candidate.indexCount;
    };
    // Room left in earlier arenas is not searched; each of the two layouts has one current arena.
    if (fillArena < m_arenas.size() && fits(m_arenas[fillArena])) {
        arena = fillArena;
        return true;
    }
    // A mesh larger than an arena gets one of its own size and leaves the fill arena as it is.
    const bool large = vertices > ArenaVertices || indices > ArenaIndices;
    Arena made;
    if (large) {
        made.vertexCapacity = vertices;
        made.indexCapacity = indices;
    } else {
        // A deleted fill arena leaves an empty slot (or one that another kind took): the
        // next arena starts small again.
        const Arena* last = fillArena < m_arenas.size() ? &m_arenas[fillArena] : nullptr;
        const bool grows = last && last->arrayBuffer && last->texCoords == texCoords;
        // Each new arena doubles the last one up to the limit: 1000 vertices are followed by 2000.
        // A mesh needing more than that step raises the capacity to its own size.
        made.vertexCapacity = std::max(vertices,
            grows ? std::min(ArenaVertices, 2 * last->vertexCapacity) : FirstArenaVertices);
        made.indexCapacity = std::max(
            indices, grows ? std::min(ArenaIndices, 2 * last->indexCapacity) : FirstArenaIndices);
    }
    made.texCoords = texCoords;
    GLuint buffers[2] = {0, 0};
    m_gl->glGenBuffers(2, buffers);
    if (!buffers[0] || !buffers[1]) {
        // GL ignores the name 0 here, so a single buffer that was made is still freed.
        m_gl->glDeleteBuffers(2, buffers);
        return false;
    }
    made.arrayBuffer = buffers[0];
    made.elementBuffer = buffers[1];
    m_gl->glBindBuffer(GL_ARRAY_BUFFER, made.arrayBuffer);
    // Null data reserves the storage; store fills it piece by piece.
    m_gl->glBufferData(GL_ARRAY_BUFFER,
        GLsizeiptr(size_t(made.vertexCapacity) * vertexFloats(texCoords) * sizeof(float)), nullptr,
        GL_STATIC_DRAW);
    m_gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made.elementBuffer);
    m_gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(made.indexCapacity) * indexBytes),
        nullptr, GL_STATIC_DRAW);

    // Empty slots are taken first, which keeps the vector short and leaves the indices held by
    // entries unchanged.
    const auto slot = std::find_if(m_arenas.begin(), m_arenas.end(),
        [](const Arena& candidate) { return candidate.arrayBuffer == 0; });
    arena = quint32(slot - m_arenas.begin());
    if (slot == m_arenas.end())
        m_arenas.push_back(made);
    else
        *slot = made;
    if (!large)
        fillArena = arena;
    return true;
}

void MeshBuffers::release(Entry& entry)
{
    // A second release does nothing, so a mesh is not subtracted from its arena twice.
    if (!entry.serial)
        return;
    Arena& arena = m_arenas[entry.arena];
    entry.serial = 0;
    if (--arena.meshes)
        return;
    deleteArena(arena);
}

void MeshBuffers::deleteArena(Arena& arena)
{
    if (!arena.arrayBuffer)
        return;
    const GLuint buffers[2] = {arena.arrayBuffer, arena.elementBuffer};
    m_gl->glDeleteBuffers(2, buffers);
    ++m_changes;
    // The slot is emptied and not erased, because entries refer to later arenas by index. Its zero
    // buffer name makes arenaFor pass it over for filling and offer it for reuse.
    arena = Arena();
}

} // namespace xqtgl
