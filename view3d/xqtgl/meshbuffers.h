#pragma once

#include <QtGlobal>

#include <vector>

class QOpenGLFunctions_1_5;

namespace xqtgl {

struct RenderMesh;
class RenderObjects;

// The copies of render meshes in vertex buffer objects of one OpenGL context. Meshes are
// packed into arenas: one array buffer of interleaved vertices (position, normal and, in the
// arenas of meshes with texture coordinates, those; zero normals where a mesh has none; a
// flat mesh as the vertex per corner it stands for, see flatMeshCorners) and
// one element buffer whose indices
// already count from the arena's first vertex, so that every mesh of an arena draws with the
// same array pointers. A mesh is uploaded when it is first drawn and again when its id holds
// another mesh; its place is given up when the mesh is freed, and an arena without meshes
// is deleted (its space is not reused before). The arrays of a shared geometry are uploaded
// once, under the geometry's id, for every mesh that places them; their place is given up
// when the geometry is freed. The context must be current for every call,
// the destructor included.
class MeshBuffers
{
public:
    // Where a mesh lies in the buffers.
    struct Place
    {
        quint32 arrayBuffer = 0;
        quint32 elementBuffer = 0;
        quint32 firstIndex = 0; // in the element buffer
        // The mesh's vertices in the array buffer: its indices lie from first to last.
        quint32 firstVertex = 0;
        quint32 lastVertex = 0;
        int stride = 0; // bytes per vertex: normals from byte 12, texture coordinates from 24
        bool texCoords = false;
    };

    explicit MeshBuffers(QOpenGLFunctions_1_5* functions);
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // The place of the existing mesh of the id (of its geometry for a placed mesh), uploaded
    // first when needed; false when OpenGL gives no buffer for it.
    bool place(quint32 meshId, const RenderMesh& mesh, Place& result);
    // Gives up the places of meshes and geometries that were freed or replaced since the last
    // call.
    void releaseStale(const RenderObjects& objects);
    // Forgets every buffer without OpenGL calls, for a context that goes with its buffers.
    void forget();

    // Arenas hold at most this many vertices and indices unless one mesh needs more.
    static constexpr quint32 ArenaVertices = 0x100000;
    static constexpr quint32 ArenaIndices = 0x400000;
    // The first arena of a kind holds this many, each further one twice as many as the arena
    // filled before it (up to the sizes above): a small model keeps small buffers, a large one
    // few arenas. OpenGL may keep the whole size of a buffer in memory, filled or not.
    static constexpr quint32 FirstArenaVertices = ArenaVertices / 16;
    static constexpr quint32 FirstArenaIndices = ArenaIndices / 16;

    quint32 arenaCount() const;
    // Bytes of the arenas' buffers as allocated, and of the vertices and indices stored in them.
    quint64 allocatedBytes() const;
    quint64 storedBytes() const;
    // Counts uploads and deleted arenas: a caller that caches buffer bindings knows when
    // they may be stale.
    quint64 changes() const { return m_changes; }

private:
    struct Arena
    {
        quint32 arrayBuffer = 0;
        quint32 elementBuffer = 0;
        quint32 vertexCapacity = 0;
        quint32 indexCapacity = 0;
        quint32 vertexCount = 0; // used from the start
        quint32 indexCount = 0;
        quint32 meshes = 0; // meshes with a place in it
        bool texCoords = false; // its vertices carry texture coordinates
    };
    struct Entry
    {
        quint64 serial = 0; // of the mesh uploaded; 0 when the id has no place
        quint32 arena = 0;
        quint32 firstIndex = 0;
        quint32 firstVertex = 0;
        quint32 vertexCount = 0; // as stored: a flat mesh has a vertex per distinct corner
    };

    bool upload(const RenderMesh& mesh, Entry& entry);
    // The upload itself; it leaves the arena's buffers bound.
    bool store(const RenderMesh& mesh, Entry& entry);
    // The arena that takes the counts, made when none does; false when OpenGL gives no buffer.
    bool arenaFor(quint32 vertices, quint32 indices, bool texCoords, quint32& arena);
    void release(Entry& entry);
    void deleteArena(Arena& arena);

    QOpenGLFunctions_1_5* m_gl;
    std::vector<Arena> m_arenas; // deleted arenas stay as empty slots with buffer 0
    std::vector<Entry> m_entries; // by mesh id
    std::vector<Entry> m_geometryEntries; // by geometry id
    // The arenas new meshes without and with texture coordinates go to first; none at first.
    quint32 m_fillArenas[2] = {~0u, ~0u};
    quint64 m_releasedMeshes = 0;
    quint64 m_changes = 0;
    std::vector<char> m_scratch;
    // The corners of the flat mesh being stored.
    std::vector<float> m_flatVertices;
    std::vector<float> m_flatNormals;
    std::vector<float> m_flatTexCoords;
    std::vector<quint32> m_flatIndices;
};

} // namespace xqtgl
