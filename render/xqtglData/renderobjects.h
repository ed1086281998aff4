#pragma once

#include <xqtglData/recordtable.h>
#include <xqtglData/rendercommands.h>

#include <geometry/boundingbox.h>

#include <QtGlobal>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace xqtgl {

// One drawable item of the scene: the chain of its meshes and the box that encloses them. The
// empty box runs from +3.4028235e38 to -3.4028235e38 on every axis.
struct RenderObject
{
    float boxMin[3];
    float boxMax[3];
    quint32 firstMesh; // 0 when none
    quint32 lastMesh;
    bool inUse; // handed out and not deleted
};

// Arrays of one primitive held once for every mesh that places them (a door drawn at every
// place it stands, one block at every insert): vertices in the geometry's own coordinates,
// optional normals, texture coordinates and per-vertex colours, and an index array, in one
// allocation. A geometry lives while its creator holds it or a placed mesh refers to it.
struct RenderGeometry
{
    qint32 primitive; // Primitive
    quint32 vertexCount;
    quint32 indexCount;
    // The placed meshes referring to it, plus the holds of createGeometry and holdGeometry.
    quint32 holds;
    float* vertices; // the start of the allocation
    float* normals;
    float* texCoords;
    quint32* indices;
    quint8* colours;
    // The box of the vertices in the geometry's own coordinates.
    float centre[3];
    float halfSize[3];
    // Tells these arrays from those of every earlier geometry and mesh; never 0 for an existing
    // geometry.
    quint64 serial;
    // Of the arrays' bytes, for finding an equal geometry.
    quint64 contentHash;
};

// One mesh: a vertex array with optional normals and texture coordinates and an index array
// of one primitive, drawn with its current material. The four arrays share one allocation,
// the mesh's own, or are those of a shared geometry that the mesh places: then its vertices
// and normals are in the geometry's coordinates, and placement takes them to the world
// (meshVertex gives a vertex in world coordinates for either kind). Box (meshRadius its sphere),
// materials, flags and object are the mesh's own in both cases, in world coordinates.
struct RenderMesh
{
    enum Flag : quint32 {
        Exists = 0x1,
        Auxiliary = 0x2, // left out of the object's box and out of picking
        Enabled = 0x4, // drawn in the frame; set and cleared by the scene
    };

    // A drawing has a mesh for each of its many line sets: the record is kept small.
    qint16 primitive; // Primitive
    qint16 category; // the caller's classification (0 to 32767); state materials are chosen by it
    quint32 flags; // Flag bits and the caller's further bits
    quint32 vertexCount;
    quint32 indexCount;
    // The shared geometry whose arrays these are, or 0 for arrays of the mesh's own.
    quint32 geometry;
    quint32 object; // the owning object
    float* vertices; // x, y, z per vertex; the start of the allocation of the mesh's own arrays
    float* normals; // x, y, z per vertex, or null
    // u, v per vertex, or null; of a flat mesh u, v per corner (six per triangle), the
    // mesh's corners being its triangles' corners.
    const float* texCoords;
    const quint32* indices;
    // r, g, b per vertex, drawn in place of the base material's colour; or null.
    quint8* colours;
    // Of a flat mesh (see RenderObjects::createFlatMesh): x, y, z per triangle, the normal of
    // each of its corners; its vertices have no normals then. Null for every other mesh.
    const float* faceNormals;
    float centre[3];
    float halfSize[3];
    qint32 baseMaterial; // the material given at creation
    qint32 currentMaterial; // the material drawn; 0 at creation, so a new mesh draws nothing
    quint32 previous; // neighbours in the object's chain, 0 at the ends
    quint32 next;
    // Tells this mesh's arrays from those of every earlier mesh that had the same id, so that
    // copies of them (vertex buffers) know when they are stale; never 0 for an existing mesh.
    // A placed mesh has its geometry's serial: copies of shared arrays are keyed by the
    // geometry id.
    quint64 serial;
    // A placed mesh's matrix (16 floats, column-major as Matrix4) from the geometry's
    // coordinates to world coordinates; null for a mesh whose arrays are in world coordinates.
    // Owned by the registry; stays where it is until the mesh is freed.
    const float* placement;
};

// What RenderObjects::createFlatMesh makes of its arrays before the registry takes them, made
// without the registry so that any thread may make it (RenderObjects::prepareFlatMesh): the
// copy of the vertices and their box, with the arrays that stay; invalid under the conditions
// on the arrays. A mesh on indices (createMeshOnIndices) is made the same way, without face
// normals and corner texture coordinates.
class PreparedFlatMesh
{
public:
    PreparedFlatMesh() = default;
    PreparedFlatMesh(PreparedFlatMesh&& other) noexcept;
    PreparedFlatMesh& operator=(PreparedFlatMesh&& other) noexcept;
    ~PreparedFlatMesh();

    bool valid() const { return m_vertices != nullptr; }

private:
    friend class RenderObjects;

    float* m_vertices = nullptr;
    quint32 m_vertexCount = 0;
    const quint32* m_indices = nullptr;
    quint32 m_indexCount = 0;
    const float* m_faceNormals = nullptr;
    const float* m_cornerTexCoords = nullptr;
    std::shared_ptr<const void> m_owner;
    float m_centre[3] = {0.0f, 0.0f, 0.0f};
    float m_halfSize[3] = {0.0f, 0.0f, 0.0f};
};

// The arrays a flat mesh is drawn from: a vertex per distinct pair of mesh vertex and triangle
// normal (the normals compared as floats), numbered in the order of their first corner, with
// the position and normal, and three indices per triangle into them. The same arrays
// createMesh is given for a flat-shaded mesh with a vertex per corner whose equal corners are
// welded. Of a mesh with corner texture coordinates, the vertices are those of distinct
// triples of mesh vertex, normal and texture coordinates (compared as floats), each with its
// u and v in texCoords; texCoords is left empty for any other mesh.
void flatMeshCorners(const RenderMesh& mesh, std::vector<float>& vertices,
    std::vector<float>& normals, std::vector<float>& texCoords, std::vector<quint32>& indices);
void flatMeshCorners(const RenderMesh& mesh, std::vector<float>& vertices,
    std::vector<float>& normals, std::vector<quint32>& indices);

// The length of the mesh's half size: the radius of the bounding sphere of size culling.
inline float meshRadius(const RenderMesh& mesh)
{
    float squaredRadius = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
        squaredRadius += mesh.halfSize[axis] * mesh.halfSize[axis];
    return std::sqrt(squaredRadius);
}

// Vertex v of the mesh in world coordinates (placed when the mesh is placed).
Vec3f meshVertex(const RenderMesh& mesh, quint32 v);
// The point p (x, y, z) taken by the column-major matrix m.
Vec3f transformPoint(const float* m, const float* p);

// What the registry holds for drawing: the bytes of mesh and geometry arrays (each shared
// geometry counted once) and of the tables, and the triangles of the existing triangle meshes
// (every placement counted: the triangles a frame of everything draws).
struct RenderMemoryUse
{
    quint64 arrayBytes = 0;
    quint64 sharedArrayBytes = 0; // of the array bytes, those of shared geometries
    // Mesh, object and geometry records, placement matrices and the index of geometries by
    // content.
    quint64 tableBytes = 0;
    quint64 triangles = 0;
    quint64 sharedTriangles = 0; // of the triangles, those of placed meshes
    quint32 meshes = 0;
    quint32 placedMeshes = 0;
    quint32 geometries = 0;
    // Of the meshes, the text meshes whose arrays were not asked for yet.
    quint32 textMeshesWithoutArrays = 0;
};

// The box of a text mesh, as createMesh gives it to the mesh of the text's arrays, and the
// number of vertices the text's lines list (0 for a text without glyph lines).
struct TextMeshBox
{
    float centre[3] = {0, 0, 0};
    float halfSize[3] = {0, 0, 0};
    quint32 listedCount = 0;
};

// What gives the positions and the indices of a deferred mesh (see
// RenderObjects::createDeferredMesh).
class VertexSource
{
public:
    virtual ~VertexSource();
    // Vertices first to first + count - 1, x, y, z each, into out.
    virtual void positions(quint32 first, quint32 count, float* out) const = 0;
    // Every index of the mesh into out, count of them (as many as the mesh was made with);
    // false, and nothing written, when the source has another number of them.
    virtual bool indices(quint32* out, quint32 count) const = 0;
    // The smallest and largest of every coordinate that positions gives, when the source
    // knows them without giving the positions; false here.
    virtual bool box(float* minimum, float* maximum) const;
};

// What a text mesh's arrays are made of: the text and its placement.
struct TextMeshSource
{
    std::string text;
    Vec3f position;
    Vec3f angles;
    Vec3f scale;
};

// Mesh ids and serials taken on the registry's thread for meshes that other threads make in
// place (the create functions that take a reservation and a slot), so that the registry's
// thread need not touch what they made: one id per slot, none (0) when the ids were exhausted.
// What the registry notes of deferred and text meshes under its lock waits in the reservation
// until it ends, so that the threads making them do not wait for each other.
class MeshReservation
{
public:
    MeshReservation() = default;
    MeshReservation(MeshReservation&&) = default;
    MeshReservation& operator=(MeshReservation&&) = default;
    MeshReservation(const MeshReservation&) = delete;
    MeshReservation& operator=(const MeshReservation&) = delete;

    size_t size() const { return m_ids.size(); }
    // The id of the slot, whether or not a mesh was made there yet.
    quint32 id(size_t slot) const { return m_ids[slot]; }

private:
    friend class RenderObjects;

    enum Made : char { NotMade, MadeMesh, MadeDeferred, MadeText };

    std::vector<quint32> m_ids;
    // By slot, what was made there; each slot is written by the thread making it.
    std::vector<char> m_made;
    // By slot, the text of a text mesh made there.
    std::vector<TextMeshSource> m_texts;
    quint64 m_firstSerial = 0;
};

// The process-wide registry of render objects and meshes by integer id; id 0 of both means
// none. Every geometric element owns one object and hangs its meshes in it; the scene graph
// sets the meshes' current materials and adds their draw commands; the back end draws a mesh
// straight from its arrays. Repeated shapes are kept once as shared geometries (id 0 means
// none) and hung in objects as placed meshes. The capacities are limits: the tables grow on
// demand, and freed ids are reused last in, first out.
class RenderObjects
{
public:
    static constexpr quint32 ObjectCapacity = 0x200000;
    static constexpr quint32 MeshCapacity = 0x300000;
    static constexpr quint32 GeometryCapacity = MeshCapacity;

    // The registry, made empty on first use.
    static RenderObjects& instance();
    // Frees every mesh and object of the registry, when there is one (for tests). The registry
    // itself stays for the rest of the process, as elements that outlive every project still
    // hold ids into it.
    static void resetInstance();

    ~RenderObjects();
    RenderObjects(const RenderObjects&) = delete;
    RenderObjects& operator=(const RenderObjects&) = delete;

    // A new object with the empty box and no meshes; 0 when the ids are exhausted.
    quint32 createObject();
    // Frees the object's meshes and its id; 0 and ids not in use are ignored.
    void deleteObject(quint32 objectId);
    // Frees every mesh of the object and empties its box; 0 and ids not in use are ignored.
    void clearObject(quint32 objectId);

    // Copies the arrays (the caller keeps its own) into a new mesh at the end of the object's
    // chain; flags gain Exists, and unless Auxiliary is given the object's box grows to
    // enclose the mesh. A single point is given a box of 0.5 on each side. Returns 0, and
    // changes nothing, when a count is 0, an array is missing, an index is not below the
    // vertex count, the object is not in use or the mesh ids are exhausted. Colours, when given,
    // are r, g, b bytes per vertex: an unlit mesh drawn with its base material shows them in
    // place of the material's colour (one mesh for points of many colours).
    quint32 createMesh(quint32 objectId, int primitive, const float* vertices, const float* normals,
        const float* texCoords, quint32 vertexCount, const quint32* indices, quint32 indexCount,
        int baseMaterial, int category, quint32 flags, const quint8* colours = nullptr);
    // A flat mesh of triangles: one normal per triangle, for all three corners. The vertices
    // are copied; the indices (three per triangle) and the normals (x, y, z per triangle) are
    // not: they stay where they are, and the owner, which keeps them there unchanged, is held
    // until the mesh is freed. Draws, picks and counts as the mesh createMesh makes of the
    // arrays of flatMeshCorners. Returns 0 under the conditions of createMesh, and for an
    // index count that is no multiple of 3.
    quint32 createFlatMesh(quint32 objectId, const float* vertices, quint32 vertexCount,
        const quint32* indices, quint32 indexCount, const float* faceNormals,
        std::shared_ptr<const void> owner, int baseMaterial, int category, quint32 flags);
    // A mesh of one primitive on indices that are not copied: the vertices (positions only)
    // are, the indices stay where they are, and the owner, which keeps them there unchanged,
    // is held until the mesh is freed (a line set draws from its own list of lines). Draws,
    // picks and counts as the mesh createMesh makes of the same arrays, and returns 0 under
    // the same conditions.
    quint32 createMeshOnIndices(quint32 objectId, int primitive, const float* vertices,
        quint32 vertexCount, const quint32* indices, quint32 indexCount,
        std::shared_ptr<const void> owner, int baseMaterial, int category, quint32 flags);
    // A mesh of one primitive whose arrays, the vertices (positions only) and the indices, are
    // read from the source when the mesh is first asked for (mesh()) or realised: until then
    // it holds no copy of them, and its record (meshRecord) has no vertices and no indices.
    // Its box is read from the source now. The source, which gives the same positions and
    // indices until the mesh is realised or freed, is held until the mesh is freed. Returns 0
    // under the conditions of createMesh but the one on indices: a mesh whose source gives an
    // index that is not below the vertex count is never realised (mesh() gives none).
    quint32 createDeferredMesh(quint32 objectId, int primitive, quint32 vertexCount,
        quint32 indexCount, std::shared_ptr<const VertexSource> source, int baseMaterial,
        int category, quint32 flags);
    // A flat mesh as createFlatMesh makes it whose positions are read from the source when the
    // mesh is first asked for (mesh()) or realised, as a deferred mesh's are: until then it
    // holds no copy of them, and its record (meshRecord) has no vertices. The indices, the
    // normals and the corner texture coordinates (null for none) stay where they are, held by
    // the source, which gives the same positions until the mesh is realised or freed; the
    // source's indices are not asked for. Its box is read from the source now. Returns 0 under
    // the conditions of createFlatMesh.
    quint32 createDeferredFlatMesh(quint32 objectId, quint32 vertexCount, const quint32* indices,
        quint32 indexCount, const float* faceNormals, const float* cornerTexCoords,
        std::shared_ptr<const VertexSource> source, int baseMaterial, int category,
        quint32 flags);
    // Reads the arrays of a deferred mesh now, so that its source no longer needs to give
    // them, or makes a text mesh's arrays; false when no memory is left for them (or the
    // source gave an index out of range). True for every other mesh.
    bool realiseMesh(quint32 meshId);
    // The same from count vertices listed in full, primitive by primitive: equal vertices
    // (position, normal and texture coordinates) are stored once and an index array is built.
    quint32 createIndexedMesh(quint32 objectId, int primitive, const float* vertices,
        const float* normals, const float* texCoords, quint32 count, int baseMaterial, int category,
        quint32 flags);
    // A line mesh of a zero-terminated Latin-1 text in the stroke font, placed as
    // drawStrokeText places it; 0 for a text without glyph lines. It is the mesh createMesh
    // makes of the arrays of textMeshArrays, but those arrays are made only when the mesh is
    // first asked for through mesh(): until then the registry keeps the text and its placement,
    // and the mesh's record (meshRecord) has its box, materials and flags, and no vertices.
    quint32 createTextMesh(quint32 objectId, const char* text, const Vec3f& position,
        const Vec3f& angles, const Vec3f& scale, int material, int category, quint32 flags);
    // The same with the box textMeshBox gave for the same text and placement.
    quint32 createTextMesh(quint32 objectId, const char* text, const Vec3f& position,
        const Vec3f& angles, const Vec3f& scale, const TextMeshBox& box, int material,
        int category, quint32 flags);
    // The box of the text mesh of createTextMesh, made without the registry, so that any
    // thread may make it.
    static TextMeshBox textMeshBox(
        const char* text, const Vec3f& position, const Vec3f& angles, const Vec3f& scale);
    // The arrays createTextMesh hands on, made without the registry, so that any thread may
    // make them: the number of vertices the text's lines list (two a line), and, into arrays
    // of that many positions (x, y, z each) and indices, its distinct vertices and the index of
    // each listed one. Returns the number of distinct vertices, the vertex count of the mesh
    // createMesh then makes of them with the listed count of indices as a Lines mesh.
    static quint32 textMeshListedCount(const char* text);
    static quint32 textMeshArrays(const char* text, const Vec3f& position, const Vec3f& angles,
        const Vec3f& scale, float* positions, quint32* indices);
    // A shared geometry of copies of the arrays, under the same conditions as createMesh (0
    // when they fail or the geometry ids are exhausted). The caller holds it once: it stays
    // until releaseGeometry and the last mesh placing it are gone. Arrays equal byte for byte
    // to those of an existing geometry (same primitive, counts and optional arrays) copy
    // nothing: the caller gets that geometry with one more hold, so that the same shape made
    // by several owners (two models of one file) is kept once.
    quint32 createGeometry(int primitive, const float* vertices, const float* normals,
        const float* texCoords, quint32 vertexCount, const quint32* indices, quint32 indexCount,
        const quint8* colours = nullptr);
    // Another hold of an existing geometry, for a second owner; false for an id not in use.
    bool holdGeometry(quint32 geometryId);
    // Gives up one hold; the arrays are freed with the last hold and the last placed mesh.
    // 0 and ids not in use are ignored.
    void releaseGeometry(quint32 geometryId);
    // A mesh at the end of the object's chain that draws the geometry's arrays through the
    // placement (column-major, geometry to world; any invertible affine matrix, non-uniform
    // scaling included): its box encloses the placed vertices as createMesh's would, and it
    // has its own materials and flags like a mesh of its own arrays. Returns 0, and changes
    // nothing, when the geometry or the object is not in use or the mesh ids are exhausted.
    quint32 createPlacedMesh(quint32 objectId, quint32 geometryId, const Matrix4& placement,
        int baseMaterial, int category, quint32 flags);
    // The prepared arrays of createFlatMesh (see PreparedFlatMesh).
    static PreparedFlatMesh prepareFlatMesh(const float* vertices, quint32 vertexCount,
        const quint32* indices, quint32 indexCount, const float* faceNormals,
        std::shared_ptr<const void> owner);
    // The same for a textured flat mesh: u, v per corner (six per triangle, in the order of
    // the indices) stay where they are too, held by the owner, and become the mesh's texture
    // coordinates (RenderMesh::texCoords); null for none.
    static PreparedFlatMesh prepareFlatMesh(const float* vertices, quint32 vertexCount,
        const quint32* indices, quint32 indexCount, const float* faceNormals,
        const float* cornerTexCoords, std::shared_ptr<const void> owner);
    // createFlatMesh of the prepared arrays, which it takes; 0, and the arrays dropped, when
    // they are invalid, the object is not in use or the mesh ids are exhausted.
    quint32 createFlatMesh(quint32 objectId, PreparedFlatMesh&& prepared, int baseMaterial,
        int category, quint32 flags);
    // The copy and box that createMesh makes of positions and indices alone (no normals,
    // texture coordinates or colours), made without the registry so that any thread may make
    // it; invalid under the conditions of createMesh.
    static PreparedFlatMesh prepareMesh(
        const float* vertices, quint32 vertexCount, const quint32* indices, quint32 indexCount);
    // createMesh of the prepared arrays, which it takes: the same mesh, with the same serial;
    // 0, and the arrays dropped, when they are invalid, the object is not in use or the mesh
    // ids are exhausted.
    quint32 createMesh(quint32 objectId, int primitive, PreparedFlatMesh&& prepared,
        int baseMaterial, int category, quint32 flags);
    // Takes count mesh ids (freed ones first, as the create functions do) and as many serials
    // for meshes made in place, with room for text meshes when asked; endReservation gives back
    // the ids of the slots where none was made, and notes what the deferred and text meshes
    // made are to make their arrays of. The registry must not be reset meanwhile.
    MeshReservation reserveMeshes(size_t count, bool withTexts = false);
    void endReservation(MeshReservation& reservation);
    // createFlatMesh and createMesh of prepared arrays made at the slot's id, on any thread:
    // several threads may make meshes at once, each in slots of its own and for objects that
    // no other thread changes or reads until the reservation ends (the registry's thread goes on
    // with other objects meanwhile). The mesh is the one the call without a reservation makes,
    // its serial apart; 0, and nothing made, under the same conditions, or for a slot without
    // an id or one made already.
    quint32 createFlatMesh(MeshReservation& reservation, size_t slot, quint32 objectId,
        PreparedFlatMesh&& prepared, int baseMaterial, int category, quint32 flags);
    quint32 createMesh(MeshReservation& reservation, size_t slot, quint32 objectId, int primitive,
        PreparedFlatMesh&& prepared, int baseMaterial, int category, quint32 flags);
    // createDeferredMesh and createTextMesh (with its box) the same way; the source of a
    // deferred mesh is read on the calling thread. What their arrays are to be made of is
    // noted when the reservation ends, for a text mesh in a reservation with room for texts.
    quint32 createDeferredMesh(MeshReservation& reservation, size_t slot, quint32 objectId,
        int primitive, quint32 vertexCount, quint32 indexCount,
        std::shared_ptr<const VertexSource> source, int baseMaterial, int category,
        quint32 flags);
    quint32 createTextMesh(MeshReservation& reservation, size_t slot, quint32 objectId,
        const char* text, const Vec3f& position, const Vec3f& angles, const Vec3f& scale,
        const TextMeshBox& box, int material, int category, quint32 flags);
    // Unlinks and frees the mesh and recomputes the object's box. Returns the mesh that
    // followed it in the chain, so that a caller can delete while walking; 0 at the tail and
    // for a mesh that does not exist or belongs to another object (nothing changes then).
    quint32 deleteMesh(quint32 objectId, quint32 meshId);
    // Recomputes the object's box from its meshes that are not auxiliary.
    void updateObjectBox(quint32 objectId);
    // Frees every mesh and geometry and empties the id spaces: the next ids handed out are 1.
    void reset();

    // The object in use, or none.
    const RenderObject* object(quint32 objectId) const;
    // The existing mesh, or none. The record stays where it is until the mesh is freed or the
    // registry reset. A deferred mesh is realised and a text mesh makes its arrays here when it
    // has none yet, so the call may allocate (none when no memory is left for them). The
    // registry is changed from one thread; while it is, other threads (scene queries) may ask
    // for meshes that exist and read them: mesh(), realiseMesh() and makeTextMeshArrays() make
    // each mesh's arrays once, whichever threads ask, and cost nothing more for a mesh that has
    // them.
    const RenderMesh* mesh(quint32 meshId) const;
    // Makes the arrays of the text meshes among the meshes that have none yet, several at once
    // on all cores when there are many (the scene, before drawing what it shows): mesh() then
    // finds them made. The arrays are those mesh() would make.
    void makeTextMeshArrays(const std::vector<quint32>& meshIds) const;
    // Whether some text mesh has no arrays yet.
    bool hasTextMeshesWithoutArrays() const
    {
        return m_textMeshesWithoutArrays.load(std::memory_order_relaxed) != 0;
    }
    // The existing mesh's record as it stands, or none: a text mesh whose arrays were not asked
    // for yet has no vertices, no indices and a vertex count of 0, a deferred mesh not yet
    // realised no vertices and, unless it is a flat one, no indices; everything else is as mesh()
    // gives it. For walking the chains and reading boxes, flags and materials.
    const RenderMesh* meshRecord(quint32 meshId) const;
    // Ask the processor to fetch into its cache, ahead of their use, the record of a mesh, and
    // the placement of a placed mesh (best once its record is there); nothing for an id beyond
    // the table.
    void prefetchMesh(quint32 meshId) const;
    void prefetchPlacement(quint32 meshId) const;
    // The existing geometry, or none; valid until the next create or reset.
    const RenderGeometry* geometry(quint32 geometryId) const;
    // Walks the registry (linear in the meshes): for memory reports and benchmarks.
    RenderMemoryUse memoryUse() const;
    // The object's box; the empty box of geometry3D when it has none.
    geometry3D::BoundingBox objectBox(quint32 objectId) const;
    // Switches the material an existing mesh is drawn with, without rebuilding it.
    void setCurrentMaterial(quint32 meshId, int material);
    // Switches the Enabled flag of an existing mesh.
    void setMeshEnabled(quint32 meshId, bool enabled);
    // Counts the meshes and geometries freed so far; a copy of mesh arrays need look for stale
    // meshes and geometries only when it changed.
    quint64 releasedMeshes() const { return m_releasedMeshes; }
    // Replaces the material an existing mesh returns to when it shows no particular state
    // (an element whose display material changed); the drawn material stays until it is set.
    void setBaseMaterial(quint32 meshId, int material);

private:
    RenderObjects();

    bool isObjectInUse(quint32 objectId) const;
    quint32 allocateMeshId();
    void freeMesh(quint32 meshId);
    void releaseAllMeshes();
    void dropGeometryHold(quint32 geometryId);
    // Fills what every kind of mesh record holds alike: its object, kind, counts and material.
    RenderMesh& startMesh(quint32 meshId, quint32 objectId, int primitive, quint32 vertexCount,
        quint32 indexCount, int baseMaterial, int category, quint32 flags);
    // The copy of the vertices and their box for a mesh on indices that are not copied
    // (createMeshOnIndices), without face normals; invalid under the conditions of createMesh.
    static PreparedFlatMesh prepareMeshOnIndices(const float* vertices, quint32 vertexCount,
        const quint32* indices, quint32 indexCount, std::shared_ptr<const void> owner);
    // The id and serial of a new mesh, in the reservation's slot when one is given (0 for a
    // slot made already); madeInSlot notes the slot made.
    quint32 takeMeshId(MeshReservation* reservation, size_t slot);
    quint64 takeSerial(const MeshReservation* reservation, size_t slot);
    static void madeInSlot(
        MeshReservation* reservation, size_t slot, char made = MeshReservation::MadeMesh);
    // The record of a deferred mesh, its box read from the source, which is held as its owner;
    // noted as still to read its arrays unless it is made in a reservation's slot.
    RenderMesh& startDeferredMesh(quint32 meshId, quint32 objectId, int primitive,
        quint32 vertexCount, quint32 indexCount, std::shared_ptr<const VertexSource> source,
        int baseMaterial, int category, quint32 flags, const MeshReservation* reservation);
    // Both forms of the public functions, in the reservation's slot when one is given.
    quint32 createDeferredMesh(quint32 objectId, int primitive, quint32 vertexCount,
        quint32 indexCount, std::shared_ptr<const VertexSource> source, int baseMaterial,
        int category, quint32 flags, MeshReservation* reservation, size_t slot);
    quint32 createTextMesh(quint32 objectId, const char* text, const Vec3f& position,
        const Vec3f& angles, const Vec3f& scale, const TextMeshBox& box, int material,
        int category, quint32 flags, MeshReservation* reservation, size_t slot);
    // A mesh of one primitive of the prepared arrays, which it takes; 0, and the arrays
    // dropped, when they are invalid, the object is not in use or the mesh ids are exhausted.
    // In the reservation's slot when one is given.
    quint32 createPreparedMesh(quint32 objectId, int primitive, PreparedFlatMesh&& prepared,
        int baseMaterial, int category, quint32 flags, MeshReservation* reservation = nullptr,
        size_t slot = 0);
    // Holds what keeps the arrays of the mesh that are not its own until the mesh is freed.
    void keepOwner(quint32 meshId, std::shared_ptr<const void> owner);
    // Links a filled mesh record at the end of the object's chain and grows the object's box.
    void appendToObject(quint32 objectId, quint32 meshId);

    using TextOfMesh = TextMeshSource;

    // Makes the arrays of a mesh that has none yet; false when no memory is left for them.
    // True for every mesh that has its arrays.
    bool makeArrays(quint32 meshId) const;
    // Drops what the mesh's arrays were to be made of, when they were not made. The caller
    // holds m_arraysToMake, as for everything below that reads or changes what is to be made.
    void forgetArraysToMake(quint32 meshId) const;
    // Whether the mesh is a text mesh whose arrays are not made yet.
    bool isTextWithoutArrays(quint32 meshId) const;
    // Whether the mesh is a deferred mesh whose arrays are not read from its source yet.
    bool isDeferredWithoutVertices(quint32 meshId) const;
    // Makes the arrays of a text mesh that has none yet from its text and placement; false
    // when no memory is left for them.
    bool makeTextMeshArrays(quint32 meshId, const TextOfMesh& text) const;
    // Gives the text mesh the arrays made of its text: distinct positions and the listed
    // indices. False, and the mesh left without arrays, when no memory is left for them.
    bool takeTextMeshArrays(quint32 meshId, const float* positions, quint32 distinct,
        const quint32* indices) const;

    // Neither table moves its records when it grows: a record stays where it is until reset.
    RecordTable<RenderObject, ObjectCapacity> m_objects; // ids below its size have been handed out
    std::vector<quint32> m_freeObjects;
    RecordTable<RenderMesh, MeshCapacity> m_meshes;
    // By mesh id: what keeps the arrays of a flat mesh that are not its own, and the source of
    // a deferred mesh; null for others. Its entries stay where they are while it grows, so that
    // a thread making meshes in place writes those of its ids meanwhile.
    RecordTable<std::shared_ptr<const void>, MeshCapacity> m_meshOwners;
    std::vector<quint32> m_freeMeshes;
    std::vector<RenderGeometry> m_geometries; // id 0 reserved; holds 0 marks a free id
    std::vector<quint32> m_freeGeometries;
    // Making the arrays of a mesh that has none yet changes neither the mesh nor what it
    // draws, only when its memory is taken.
    // Held while the arrays of a mesh are made and while the tables below are read or changed
    // (their bits share words, their entries move), and while m_meshOwners grows. A mesh's
    // vertices are stored last when made, and read first by an asker (acquire): an asker that
    // finds them needs no lock.
    mutable std::mutex m_arraysToMake;
    // By mesh id: the text meshes whose arrays are not made yet, and what they are made of.
    mutable std::unordered_map<quint32, TextOfMesh> m_meshesWithoutArrays;
    // Their count; the map keeps no empty texts.
    mutable std::atomic<quint32> m_textMeshesWithoutArrays {0};
    // By mesh id: whether a deferred mesh is still to read its arrays from its source (held as
    // its owner). One bit each, as there may be very many.
    mutable std::vector<bool> m_deferredWithoutVertices;
    // The geometries in use by the hash of their arrays.
    std::unordered_multimap<quint64, quint32> m_geometriesByContent;
    // Neither is reset with the registry: serials stay unique for the whole process.
    quint64 m_nextSerial = 1;
    quint64 m_releasedMeshes = 0;
};

} // namespace xqtgl
