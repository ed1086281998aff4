/*
 * Checks the registry of objects and their meshes, the geometries that placed meshes share, and
 * the stroke font that text is drawn with. The registry tests go through objects(), add short
 * lines with addSegment() and read an object's linked meshes back with chain(); singletons are
 * reset before each of them, so ids start at 1 and can be written as plain numbers. Where a mesh
 * gets its arrays late, mesh() makes them while meshRecord() only looks, so the order of these
 * calls decides what a test sees. The font tests use no registry state and check glyph points and
 * text transforms by value.
 */
#include <xqtglData/renderobjects.h>
#include <xqtglData/strokefont.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <set>
#include <thread>
#include <vector>

using xqtgl::RenderMesh;
using xqtgl::RenderObject;
using xqtgl::RenderObjects;

namespace {

RenderObjects& objects()
{
    return RenderObjects::instance();
}

// A line mesh from (x, 0, 0) to (x + 1, 0, 0) in the object.
quint32 addSegment(quint32 object, float x, quint32 flags = 0)
{
    const float vertices[] = {x, 0, 0, x + 1, 0, 0};
    const quint32 indices[] = {0, 1};
    // The zeros after the index count are the base material and the category, followed by the
    // flags. The result is the new mesh id, or 0 when the registry refuses the mesh, as it does
    // for an object that does not exist.
    return objects().createMesh(
        object, xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 2, 0, 0, flags);
}

// The mesh ids of an object's chain from the first, checking the backward links on the way.
QVector<quint32> chain(quint32 object)
{
    // The object must exist, as its record is read unchecked. A broken link gives an empty list,
    // so a comparison with the expected ids fails for a damaged chain just as for a wrong one.
    QVector<quint32> ids;
    // Starts at 0 because the first mesh of a chain must name 0 as its previous one.
    quint32 previous = 0;
    for (quint32 id = objects().object(object)->firstMesh; id; id = objects().mesh(id)->next) {
        if (objects().mesh(id)->previous != previous)
            return {};
        ids << id;
        previous = id;
    }
    // After the loop previous holds the last id visited, or 0 if there was none, so this also
    // requires an empty object to have lastMesh at 0.
    if (objects().object(object)->lastMesh != previous)
        return {};
    return ids;
}

// An empty box is stored inside out, with huge minima and hugely negative maxima, so that the
// first real point replaces both. One look at the stored numbers and one at objectBox() make sure
// that the inverted box is also reported as invalid.
bool hasEmptyBox(quint32 object)
{
    const RenderObject* o = objects().object(object);
    return o->boxMin[0] == 3.4028235e38f && o->boxMin[2] == 3.4028235e38f
        && o->boxMax[1] == -3.4028235e38f && !objects().objectBox(object).isValid();
}

} // namespace

class TestRenderObjects : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void idsStartAtOneAfterReset()
    {
        // Objects and meshes are numbered apart: the first object and its first mesh are both 1,
        // and a mesh in the second object is mesh 2, not 1, as mesh ids run over the whole
        // registry.
        const quint32 first = objects().createObject();
        QCOMPARE(first, 1u);
        QCOMPARE(addSegment(first, 0), 1u);
        QCOMPARE(addSegment(objects().createObject(), 0), 2u);

        // A reset has to void old ids and restart both counters; 0 stays the id of nothing.
        objects().reset();
        QVERIFY(!objects().object(first));
        QVERIFY(!objects().mesh(1));
        QCOMPARE(objects().createObject(), 1u);
        QCOMPARE(addSegment(1, 0), 1u);
        QVERIFY(!objects().object(0));
        QVERIFY(!objects().mesh(0));
    }

    void meshCopiesItsArraysIntoOneBlock()
    {
        const quint32 object = objects().createObject();
        float vertices[] = {0, 0, 0, 2, 0, 0, 0, 4, 6};
        float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        float texCoords[] = {0, 0, 1, 0, 0, 1};
        quint32 indices[] = {0, 1, 2};
        const quint32 id = objects().createMesh(
            object, xqtgl::Triangles, vertices, normals, texCoords, 3, indices, 3, 12, 7, 0x10);
        // Changes the caller's arrays after the call. The mesh must still show 0 in both places,
        // which proves that it holds copies.
        vertices[0] = 99;
        indices[0] = 2;

        const RenderMesh* mesh = objects().mesh(id);
        QVERIFY(mesh);
        QCOMPARE(mesh->primitive, int(xqtgl::Triangles));
        QCOMPARE(mesh->category, 7);
        // 0x10 was passed in; the registry adds the bit 0x01 itself when it makes the mesh.
        QCOMPARE(mesh->flags, 0x11u);
        QCOMPARE(mesh->vertexCount, 3u);
        QCOMPARE(mesh->indexCount, 3u);
        QCOMPARE(mesh->baseMaterial, 12);
        QCOMPARE(mesh->currentMaterial, 0);
        QCOMPARE(mesh->vertices[0], 0.0f);
        QCOMPARE(mesh->indices[0], 0u);
        QCOMPARE(mesh->vertices[8], 6.0f);
        // The arrays lie end to end: three vertices take 9 floats, the normals the next 9, the
        // texture coordinates 6 more at two per vertex, and the indices follow directly.
        QCOMPARE(mesh->normals, mesh->vertices + 9);
        QCOMPARE(mesh->texCoords, mesh->normals + 9);
        QCOMPARE(mesh->texCoords[5], 1.0f);
        QCOMPARE(
            static_cast<const void*>(mesh->indices), static_cast<const void*>(mesh->texCoords + 6));
        // The vertices span (0, 0, 0) to (2, 4, 6), so the centre is (1, 2, 3) and the half size
        // (1, 2, 3) as well. The radius is the length of the half diagonal, the root of 14.
        QCOMPARE(mesh->centre[1], 2.0f);
        QCOMPARE(mesh->halfSize[2], 3.0f);
        QCOMPARE(xqtgl::meshRadius(*mesh), std::sqrt(1.0f + 4.0f + 9.0f));
        QCOMPARE(objects().objectBox(object),
            geometry3D::BoundingBox(geometry3D::Point(0, 0, 0), geometry3D::Point(2, 4, 6)));

        // Without normals and texture coordinates no room is left for them: the indices start
        // right after the 6 floats of the two vertices.
        const float line[] = {1, 1, 1, 2, 2, 2};
        const quint32 lineIndices[] = {0, 1};
        const quint32 bare = objects().createMesh(
            object, xqtgl::Lines, line, nullptr, nullptr, 2, lineIndices, 2, 0, 0, 0);
        QVERIFY(!objects().mesh(bare)->normals);
        QVERIFY(!objects().mesh(bare)->texCoords);
        QCOMPARE(static_cast<const void*>(objects().mesh(bare)->indices),
            static_cast<const void*>(objects().mesh(bare)->vertices + 6));
    }

    void singlePointGetsAUnitBox()
    {
        // A single point spans nothing, so its mesh gets a half size of 0.5 along each axis.
        // Around (1, 2, 3) that gives the box (0.5, 1.5, 2.5) to (1.5, 2.5, 3.5) and a radius of
        // the root of three times 0.25.
        const quint32 object = objects().createObject();
        const float vertex[] = {1, 2, 3};
        const quint32 index[] = {0};
        const quint32 id = objects().createMesh(
            object, xqtgl::Points, vertex, nullptr, nullptr, 1, index, 1, 0, 0, 0);
        const RenderMesh* mesh = objects().mesh(id);
        QCOMPARE(mesh->halfSize[0], 0.5f);
        QCOMPARE(mesh->halfSize[2], 0.5f);
        QCOMPARE(xqtgl::meshRadius(*mesh), std::sqrt(0.75f));
        QCOMPARE(objects().objectBox(object),
            geometry3D::BoundingBox(
                geometry3D::Point(0.5, 1.5, 2.5), geometry3D::Point(1.5, 2.5, 3.5)));
    }

    void auxiliaryMeshesStayOutOfTheBox()
    {
        const quint32 object = objects().createObject();
        QVERIFY(addSegment(object, 5, RenderMesh::Auxiliary));
        QVERIFY(hasEmptyBox(object));

        // The auxiliary segment reaches x = 6 and would show in the box if it counted; the box
        // ends at 1, with this segment. Deleting this one must bring the empty box back although
        // the auxiliary mesh is still in the chain.
        const quint32 counted = addSegment(object, 0);
        QCOMPARE(objects().objectBox(object).maxX, 1.0);
        objects().deleteMesh(object, counted);
        QVERIFY(hasEmptyBox(object));
    }

    void refusedMeshesChangeNothing()
    {
        const quint32 object = objects().createObject();
        const float vertices[] = {0, 0, 0, 1, 0, 0};
        const quint32 indices[] = {0, 1};
        // With two vertices the valid indices are 0 and 1, so 2 is the first one out of range.
        const quint32 outOfRange[] = {0, 2};
        // The refusals in turn: no vertices, no indices, an index out of range, object 0, and an
        // object that was never created. Each answers 0.
        QCOMPARE(objects().createMesh(
                     object, xqtgl::Lines, vertices, nullptr, nullptr, 0, indices, 2, 0, 0, 0),
            0u);
        QCOMPARE(objects().createMesh(
                     object, xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 0, 0, 0, 0),
            0u);
        QCOMPARE(objects().createMesh(
                     object, xqtgl::Lines, vertices, nullptr, nullptr, 2, outOfRange, 2, 0, 0, 0),
            0u);
        QCOMPARE(objects().createMesh(
                     0, xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 2, 0, 0, 0),
            0u);
        QCOMPARE(addSegment(object + 1, 0), 0u);
        QVERIFY(chain(object).isEmpty());
        QVERIFY(hasEmptyBox(object));
        // No mesh id was used up.
        QCOMPARE(addSegment(object, 0), 1u);
    }

    // The indices stay the caller's: the mesh holds their owner until it is freed, and refuses
    // what createMesh refuses.
    void meshOnIndicesHoldsTheirOwner()
    {
        const quint32 object = objects().createObject();
        const float vertices[] = {0, 0, 0, 1, 0, 0, 1, 2, 0};
        auto owner = std::make_shared<const std::vector<quint32>>(std::vector<quint32> {0, 1, 1, 2});
        // A weak pointer sees whether the owner is still alive without keeping it alive itself.
        const std::weak_ptr<const std::vector<quint32>> watch = owner;
        const quint32* indices = owner->data();
        const quint32 outOfRange[] = {0, 3};
        // Out of range, no indices and an unknown object are refused as in createMesh. These calls
        // are given the owner too, and the owner must be gone after the last deletion, so a
        // refused call may not have kept a share of it.
        QCOMPARE(objects().createMeshOnIndices(
                     object, xqtgl::Lines, vertices, 3, outOfRange, 2, owner, 0, 0, 0),
            0u);
        QCOMPARE(objects().createMeshOnIndices(
                     object, xqtgl::Lines, vertices, 3, indices, 0, owner, 0, 0, 0),
            0u);
        QCOMPARE(objects().createMeshOnIndices(
                     object + 1, xqtgl::Lines, vertices, 3, indices, 4, owner, 0, 0, 0),
            0u);
        QVERIFY(chain(object).isEmpty());
        // Moving the owner in leaves the mesh as its only holder. The raw pointer taken before
        // stays good, since the move passes on the shared pointer and not the vector it points to.
        const quint32 mesh = objects().createMeshOnIndices(
            object, xqtgl::Lines, vertices, 3, indices, 4, std::move(owner), 7, 2, 0);
        QVERIFY(mesh);
        QVERIFY(!watch.expired());
        const RenderMesh* made = objects().mesh(mesh);
        // Comparing addresses shows that the indices are the caller's own array, while the
        // vertices were copied: another address, equal values.
        QCOMPARE(made->indices, indices);
        QVERIFY(made->vertices != vertices);
        QCOMPARE(std::vector<float>(made->vertices, made->vertices + 9),
            std::vector<float>(vertices, vertices + 9));
        QVERIFY(!made->normals && !made->texCoords && !made->colours && !made->faceNormals);
        QCOMPARE(made->primitive, int(xqtgl::Lines));
        QCOMPARE(made->baseMaterial, 7);
        QCOMPARE(made->category, 2);
        QCOMPARE(objects().objectBox(object).maxY, 2.0);
        // Deleting the mesh drops the last share, so the weak pointer expires here and not at some
        // later reset.
        objects().deleteMesh(object, mesh);
        QVERIFY(watch.expired());
    }

    // A deferred mesh reads its vertices and indices from the source once, when first asked
    // for or realised, with the box and the refusals of createMesh, and holds the source until
    // freed; indices out of range leave it unmade.
    void deferredMeshReadsItsSourceWhenAskedFor()
    {
        struct Source : xqtgl::VertexSource
        {
            std::vector<float> points {0, 0, 0, 1, 0, 0, 1, 2, 0};
            std::vector<quint32> indexList {0, 1, 1, 2};
            // The overridden methods are const, so the counters have to be mutable. read counts
            // vertices, indicesRead counts the successful calls for the index list.
            mutable quint32 read = 0;
            mutable quint32 indicesRead = 0;
            void positions(quint32 first, quint32 count, float* out) const override
            {
                std::copy(points.begin() + first * 3, points.begin() + (first + count) * 3, out);
                read += count;
            }
            bool indices(quint32* out, quint32 count) const override
            {
                // Writes nothing unless the room offered fits the list exactly, since out has
                // space for count indices only.
                if (size_t(count) != size_t(indexList.size()))
                    return false;
                std::copy(indexList.begin(), indexList.end(), out);
                ++indicesRead;
                return true;
            }
        };
        auto source = std::make_shared<Source>();
        const std::weak_ptr<Source> watch = source;
        const quint32 object = objects().createObject();
        // No source, no indices, no vertices and an unknown object are refused at once, as none of
        // them needs a read of the source.
        QCOMPARE(objects().createDeferredMesh(object, xqtgl::Lines, 3, 4, nullptr, 0, 0, 0), 0u);
        QCOMPARE(objects().createDeferredMesh(object, xqtgl::Lines, 3, 0, source, 0, 0, 0), 0u);
        QCOMPARE(objects().createDeferredMesh(object, xqtgl::Lines, 0, 4, source, 0, 0, 0), 0u);
        QCOMPARE(objects().createDeferredMesh(object + 1, xqtgl::Lines, 3, 4, source, 0, 0, 0), 0u);
        QVERIFY(chain(object).isEmpty());
        auto outOfRange = std::make_shared<Source>();
        // Index 3 is out of range for three vertices, but the indices are not read at creation, so
        // the mesh gets an id. The error shows at the first ask: no arrays are made, and the
        // record remains until it is deleted.
        outOfRange->indexList = {0, 3};
        const quint32 unmade
            = objects().createDeferredMesh(object, xqtgl::Lines, 3, 2, outOfRange, 0, 0, 0);
        QVERIFY(unmade);
        QVERIFY(!objects().mesh(unmade));
        QVERIFY(!objects().realiseMesh(unmade));
        QVERIFY(objects().meshRecord(unmade) && !objects().meshRecord(unmade)->indices);
        objects().deleteMesh(object, unmade);
        // A source whose indices grew after the mesh was made gives none into the room
        // counted then.
        auto grown = std::make_shared<Source>();
        const quint32 stale
            = objects().createDeferredMesh(object, xqtgl::Lines, 3, 4, grown, 0, 0, 0);
        // Room was counted for four indices and the source now has six. The source answers false,
        // so the mesh stays unmade and indicesRead stays at 0.
        grown->indexList = {0, 1, 1, 2, 2, 0};
        QVERIFY(stale);
        QVERIFY(!objects().realiseMesh(stale));
        QVERIFY(!objects().mesh(stale));
        QCOMPARE(grown->indicesRead, 0u);
        objects().deleteMesh(object, stale);
        const quint32 deferred
            = objects().createDeferredMesh(object, xqtgl::Lines, 3, 4, source, 5, 1, 0);
        QVERIFY(deferred);
        // Creation reads the three positions once, for the box. The record holds no arrays yet and
        // no index has been read.
        QCOMPARE(source->read, 3u);
        QCOMPARE(source->indicesRead, 0u);
        QVERIFY(!objects().meshRecord(deferred)->vertices);
        QVERIFY(!objects().meshRecord(deferred)->indices);
        // The same arrays given to createMesh in a second object serve as the yardstick for the
        // box, the centre and the radius.
        const quint32 other = objects().createObject();
        const quint32 copied = objects().createMesh(other, xqtgl::Lines, source->points.data(),
            nullptr, nullptr, 3, source->indexList.data(), 4, 5, 1, 0);
        QCOMPARE(objects().objectBox(object), objects().objectBox(other));

        // The first mesh() call makes the arrays: it reads the three positions a second time, 3 +
        // 3 = 6, and the index list once.
        const RenderMesh* made = objects().mesh(deferred);
        QVERIFY(made);
        QCOMPARE(source->read, 6u);
        QCOMPARE(source->indicesRead, 1u);
        const RenderMesh* expected = objects().mesh(copied);
        QCOMPARE(std::vector<quint32>(made->indices, made->indices + 4), source->indexList);
        QCOMPARE(std::vector<float>(made->vertices, made->vertices + 9), source->points);
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(made->centre[axis], expected->centre[axis]);
            QCOMPARE(made->halfSize[axis], expected->halfSize[axis]);
        }
        QCOMPARE(xqtgl::meshRadius(*made), xqtgl::meshRadius(*expected));
        QCOMPARE(made->primitive, expected->primitive);
        QCOMPARE(made->baseMaterial, 5);
        QCOMPARE(made->category, 1);
        QVERIFY(!made->normals && !made->texCoords && !made->colours);
        // The source now gives other values. Asking again must return the arrays made before, so
        // the old zeros remain and neither counter moves.
        source->points.assign(9, 7.0f);
        source->indexList.assign(4, 2);
        QVERIFY(objects().realiseMesh(deferred));
        QCOMPARE(objects().mesh(deferred)->vertices[0], 0.0f);
        QCOMPARE(objects().mesh(deferred)->indices[0], 0u);
        QCOMPARE(source->read, 6u);
        QCOMPARE(source->indicesRead, 1u);

        // The test gives up its share while the mesh still holds one, so the source lives on until
        // the mesh is deleted.
        source.reset();
        QVERIFY(!watch.expired());
        objects().deleteMesh(object, deferred);
        QVERIFY(watch.expired());
    }

    // A flat mesh whose positions wait for the first ask is, once asked for, the flat mesh of
    // the same arrays: its indices, normals and texture coordinates are those given, and until
    // then it holds none of its own bytes.
    void deferredFlatMeshIsTheFlatMeshOfItsPositions()
    {
        struct Source : xqtgl::VertexSource
        {
            std::vector<float> points {0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 3};
            void positions(quint32 first, quint32 count, float* out) const override
            {
                std::copy(points.begin() + first * 3, points.begin() + (first + count) * 3, out);
            }
            // The flat mesh is handed its triangles directly, so only positions() has to deliver;
            // a mesh that took its indices from here would get none.
            bool indices(quint32*, quint32) const override { return false; }
        };
        // Two triangles over four vertices. Normals come one per triangle, so there are two of
        // them, and texture coordinates one pair per corner, so six pairs.
        const quint32 triangles[] = {0, 1, 2, 0, 2, 3};
        const float normals[] = {0, 0, 1, 0, -0.6f, 0.8f};
        const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        const auto source = std::make_shared<Source>();
        const quint32 object = objects().createObject();
        // Five indices do not make whole triangles. The next two calls fail on index 4, which is
        // out of range for four vertices, and on missing normals.
        QCOMPARE(objects().createDeferredFlatMesh(
                     object, 4, triangles, 5, normals, corners, source, 3, 0, 0),
            0u);
        const quint32 beyond[] = {0, 1, 4};
        QCOMPARE(objects().createDeferredFlatMesh(
                     object, 4, beyond, 3, normals, corners, source, 3, 0, 0),
            0u);
        QCOMPARE(objects().createDeferredFlatMesh(
                     object, 4, triangles, 6, nullptr, corners, source, 3, 0, 0),
            0u);
        QVERIFY(chain(object).isEmpty());
        const quint64 before = objects().memoryUse().arrayBytes;
        const quint32 deferred = objects().createDeferredFlatMesh(
            object, 4, triangles, 6, normals, corners, source, 3, 0, 0);
        QVERIFY(deferred);
        // meshRecord() leaves the mesh waiting, which the byte count taken below depends on;
        // mesh() would fetch the positions.
        const RenderMesh* record = objects().meshRecord(deferred);
        QVERIFY(!record->vertices);
        QCOMPARE(record->indices, triangles);
        const quint64 waiting = objects().memoryUse().arrayBytes - before;

        const quint32 other = objects().createObject();
        // Builds the same flat mesh at once from the same arrays, for comparison. The empty last
        // argument of prepareFlatMesh() means that no owner of the arrays is handed over.
        const quint32 copied = objects().createFlatMesh(other,
            xqtgl::RenderObjects::prepareFlatMesh(
                source->points.data(), 4, triangles, 6, normals, corners, {}),
            3, 0, 0);
        QCOMPARE(objects().objectBox(object), objects().objectBox(other));
        const RenderMesh* expected = objects().mesh(copied);
        const RenderMesh* made = objects().mesh(deferred);
        QVERIFY(made && made->vertices);
        QCOMPARE(std::vector<float>(made->vertices, made->vertices + 12), source->points);
        // Compared by address: making the positions must not replace the index, normal and texture
        // arrays the mesh was given.
        QCOMPARE(made->indices, triangles);
        QCOMPARE(made->faceNormals, normals);
        QCOMPARE(made->texCoords, corners);
        QCOMPARE(made->vertexCount, expected->vertexCount);
        QCOMPARE(made->indexCount, expected->indexCount);
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(made->centre[axis], expected->centre[axis]);
            QCOMPARE(made->halfSize[axis], expected->halfSize[axis]);
        }
        // flatMeshCorners() spreads a flat mesh into arrays per corner. Comparing its output for
        // both meshes checks that they mean the same geometry, beyond holding equal fields.
        std::vector<float> vertices[2], cornerNormals[2], texCoords[2];
        std::vector<quint32> indices[2];
        xqtgl::flatMeshCorners(*made, vertices[0], cornerNormals[0], texCoords[0], indices[0]);
        xqtgl::flatMeshCorners(*expected, vertices[1], cornerNormals[1], texCoords[1], indices[1]);
        QCOMPARE(vertices[0], vertices[1]);
        QCOMPARE(cornerNormals[0], cornerNormals[1]);
        QCOMPARE(texCoords[0], texCoords[1]);
        QCOMPARE(indices[0], indices[1]);
        // Waiting, it counted the bytes of the flat mesh without its positions.
        const quint64 both = objects().memoryUse().arrayBytes - before;
        // Once made, both meshes count the same, so half the total is one of them. The waiting
        // mesh lacked exactly its four positions, 12 floats or 48 bytes.
        QCOMPARE(waiting + 12 * sizeof(float), both / 2);
    }

    // A drawing has a deferred mesh for each of its many line sets: waiting for its vertices
    // costs the registry no more than a mesh on indices does, but a bit, and the record of
    // each takes two cache lines.
    void deferredMeshesWaitAtTheCostOfABit()
    {
        QVERIFY(sizeof(RenderMesh) <= 128);
        struct Source : xqtgl::VertexSource
        {
            void positions(quint32 first, quint32 count, float* out) const override
            {
                for (quint32 i = first; i < first + count; ++i, out += 3) {
                    out[0] = float(i);
                    out[1] = float(i % 3);
                    out[2] = 0.0f;
                }
            }
            bool indices(quint32* out, quint32 count) const override
            {
                const quint32 pairs[] = {0, 1, 1, 2};
                if (count != 4)
                    return false;
                std::copy(pairs, pairs + 4, out);
                return true;
            }
        };
        // This source is also passed as the owner of the meshes on indices, so both kinds hold
        // something shared and the table sizes can be compared.
        const auto source = std::make_shared<Source>();
        const float points[] = {0, 0, 0, 1, 1, 0, 2, 2, 0};
        const quint32 indices[] = {0, 1, 1, 2};
        constexpr quint32 count = 4000;
        quint32 object = 0;
        // Fills an emptied registry with one kind of mesh and returns the size of its tables, or 0
        // if a mesh was refused. It resets first, so both runs start alike, and it leaves object
        // set to the one of the last run.
        auto tableBytes = [&](bool deferred) {
            objects().reset();
            object = objects().createObject();
            for (quint32 i = 0; i < count; ++i) {
                const quint32 mesh = deferred
                    ? objects().createDeferredMesh(object, xqtgl::Lines, 3, 4, source, 0, 0, 0)
                    : objects().createMeshOnIndices(
                          object, xqtgl::Lines, points, 3, indices, 4, source, 0, 0, 0);
                if (!mesh)
                    return quint64(0);
            }
            return objects().memoryUse().tableBytes;
        };
        const quint64 onIndices = tableBytes(false);
        // The deferred run has to come second, because the checks further down use the waiting
        // meshes it leaves behind.
        const quint64 waiting = tableBytes(true);
        QVERIFY(onIndices > 0 && waiting > 0);
        // One bit for each of the 4000 meshes is 500 bytes, and 64 more allow for rounding, so
        // waiting may cost at most 564 bytes above the other run.
        QVERIFY2(waiting <= onIndices + count / 8 + 64,
            qPrintable(QStringLiteral("%1 bytes waiting, %2 on indices").arg(waiting).arg(onIndices)));
        // Each still reads its vertices when asked for; a freed one leaves nothing waiting.
        const quint32 last = objects().object(object)->lastMesh;
        const RenderMesh* made = objects().mesh(last);
        QVERIFY(made && made->vertices);
        QCOMPARE(std::vector<float>(made->vertices, made->vertices + 6),
            std::vector<float>({0, 0, 0, 1, 1, 0}));
        // Deletes a mesh that is still waiting and reuses its id for one that has its arrays. If
        // the waiting mark outlived the deletion, the new mesh would be taken for one without
        // vertices.
        const quint32 first = objects().object(object)->firstMesh;
        objects().deleteMesh(object, first);
        const quint32 reused = objects().createMeshOnIndices(
            object, xqtgl::Lines, points, 3, indices, 4, source, 0, 0, 0);
        QCOMPARE(reused, first);
        QCOMPARE(objects().mesh(reused)->vertices[4], 1.0f);
        objects().reset();
    }

    // A mesh id freed while its mesh waited for its arrays goes to a mesh of the other kind
    // (a text after a deferred mesh and back): each makes its own arrays, and only a waiting
    // text counts as one.
    void reusedIdsMakeTheArraysOfTheirNewMesh()
    {
        struct Source : xqtgl::VertexSource
        {
            std::vector<float> points {0, 0, 0, 1, 0, 0, 1, 2, 0};
            std::vector<quint32> indexList {0, 1, 1, 2};
            void positions(quint32 first, quint32 count, float* out) const override
            {
                std::copy(points.begin() + first * 3, points.begin() + (first + count) * 3, out);
            }
            bool indices(quint32* out, quint32 count) const override
            {
                if (size_t(count) != size_t(indexList.size()))
                    return false;
                std::copy(indexList.begin(), indexList.end(), out);
                return true;
            }
        };
        const auto source = std::make_shared<Source>();
        const xqtgl::Vec3f position {1, 2, 3};
        const xqtgl::Vec3f angles {0.1f, 0.2f, 0.3f};
        const xqtgl::Vec3f scale {0.5f, 0.5f, 0.5f};
        const char* text = "Ab";
        // The listed count is the number of indices. Distinct vertices can be no more than that,
        // so room for three floats per listed index is enough, and textMeshArrays() returns how
        // many vertices it really wrote.
        const quint32 listed = RenderObjects::textMeshListedCount(text);
        std::vector<float> positions(listed * 3);
        std::vector<quint32> indices(listed);
        const quint32 distinct = RenderObjects::textMeshArrays(
            text, position, angles, scale, positions.data(), indices.data());

        const quint32 object = objects().createObject();
        const quint32 deferred
            = objects().createDeferredMesh(object, xqtgl::Lines, 3, 4, source, 0, 0, 0);
        // The count is for texts alone: a waiting deferred mesh must leave it at 0.
        QVERIFY(!objects().hasTextMeshesWithoutArrays());
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 0u);
        // Frees the id while its mesh still waits. The text below gets the same id and must make
        // glyph lines from it, not read the source of the mesh before.
        objects().deleteMesh(object, deferred);
        const quint32 textMesh
            = objects().createTextMesh(object, text, position, angles, scale, 0, 0, 0);
        QCOMPARE(textMesh, deferred);
        QVERIFY(objects().hasTextMeshesWithoutArrays());
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 1u);
        const RenderMesh* made = objects().mesh(textMesh);
        QVERIFY(made);
        QCOMPARE(made->vertexCount, distinct);
        QCOMPARE(std::vector<float>(made->vertices, made->vertices + distinct * 3),
            std::vector<float>(positions.begin(), positions.begin() + distinct * 3));
        QCOMPARE(std::vector<quint32>(made->indices, made->indices + listed), indices);
        // The mesh() call above made the arrays, so no text is waiting any more.
        QVERIFY(!objects().hasTextMeshesWithoutArrays());

        const quint32 waiting
            = objects().createTextMesh(object, text, position, angles, scale, 0, 0, 0);
        // The same exchange the other way round: a text deleted while it waits must leave the
        // count at once, and the deferred mesh that takes over the id must read its source.
        objects().deleteMesh(object, waiting);
        QVERIFY(!objects().hasTextMeshesWithoutArrays());
        const quint32 again
            = objects().createDeferredMesh(object, xqtgl::Lines, 3, 4, source, 0, 0, 0);
        QCOMPARE(again, waiting);
        QVERIFY(!objects().hasTextMeshesWithoutArrays());
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 0u);
        const RenderMesh* read = objects().mesh(again);
        QVERIFY(read);
        QCOMPARE(std::vector<quint32>(read->indices, read->indices + 4), source->indexList);
        QCOMPARE(std::vector<float>(read->vertices, read->vertices + 9), source->points);
        objects().deleteObject(object);
    }

    void freedMeshIdsAreReusedLastInFirstOut()
    {
        const quint32 object = objects().createObject();
        // Makes the meshes 1 to 10. Freeing 5 and then 9 gives back 9 first, then 5, and then the
        // next new id, 11.
        for (int i = 0; i < 10; ++i)
            addSegment(object, float(i));
        objects().deleteMesh(object, 5);
        objects().deleteMesh(object, 9);
        QCOMPARE(addSegment(object, 0), 9u);
        QCOMPARE(addSegment(object, 0), 5u);
        QCOMPARE(addSegment(object, 0), 11u);
    }

    // Copies of a mesh's arrays tell a new mesh under a reused id by its serial, and look for
    // freed meshes when the release count moves.
    void aReusedIdCarriesANewSerial()
    {
        const quint32 object = objects().createObject();
        const quint32 mesh = addSegment(object, 0);
        const quint64 serial = objects().mesh(mesh)->serial;
        // A serial is never 0 here, so a copy can use 0 for nothing copied yet.
        QVERIFY(serial);
        const quint64 released = objects().releasedMeshes();
        objects().deleteMesh(object, mesh);
        QCOMPARE(objects().releasedMeshes(), released + 1);
        QCOMPARE(addSegment(object, 1), mesh);
        QVERIFY(objects().mesh(mesh)->serial != serial);
        // The reset starts the ids over but not the serials: mesh 1 comes back with a higher
        // serial, so a copy kept over the reset is still recognised as outdated.
        objects().reset();
        QVERIFY(objects().releasedMeshes() > released + 1);
        QCOMPARE(addSegment(objects().createObject(), 0), 1u);
        QVERIFY(objects().mesh(1)->serial > serial);
    }

    // Meshes made in reserved slots on several threads at once, while this thread makes others
    // and the tables grow, are those this thread makes of the same arrays: the same records in
    // the same chains, ids and serials of their own. The ids of slots left empty are handed
    // out next, the first of them first.
    void meshesMadeInPlaceOnOtherThreads()
    {
        // Makes a hundred meshes and deletes them with their object, so that freed ids are on hand
        // when the slots are reserved.
        const quint32 scratch = objects().createObject();
        for (int i = 0; i < 100; ++i)
            addSegment(scratch, float(i));
        objects().deleteObject(scratch);
        // Taken before the reservation, to check later that the placed meshes carry newer serials
        // than a mesh made earlier.
        const quint64 earlierSerial = objects().mesh(addSegment(objects().createObject(), 0))->serial;
        constexpr int threadCount = 3;
        constexpr int perThread = 3000;
        constexpr int count = threadCount * perThread;
        std::vector<quint32> placed;
        std::vector<quint32> own;
        // Creates the objects here, before a worker starts; the workers only add meshes to objects
        // that already exist. Object k of placed is to end up equal to object k of own.
        for (int k = 0; k < count; ++k) {
            placed.push_back(objects().createObject());
            own.push_back(objects().createObject());
        }
        const quint32 lineIndices[] = {0, 1};
        const float normal[] = {0, 0, 1};
        // A triangle, and a line of its first two corners, but none for every fifth object.
        const auto make = [&](xqtgl::MeshReservation* reservation, quint32 object, int k) {
            const float v[] = {float(k), 0, 0, float(k) + 1, 0, 0, float(k), 2, 1};
            // The indices of a flat mesh stay in the caller's array, so each triangle gets a
            // shared one that the mesh keeps alive after this call returns.
            const auto triangle = std::make_shared<const std::array<quint32, 3>>(
                std::array<quint32, 3> {0, 1, 2});
            xqtgl::PreparedFlatMesh flat
                = RenderObjects::prepareFlatMesh(v, 3, triangle->data(), 3, normal, triangle);
            xqtgl::PreparedFlatMesh line = RenderObjects::prepareMesh(v, 2, lineIndices, 2);
            // Gives materials from 1 to 7 in turn, so a record that ended up in the wrong object
            // is likely to show by its material.
            const int material = k % 7 + 1;
            if (reservation) {
                // Object k owns the slots 2k and 2k + 1, so two threads never fill the same slot:
                // the second worker has k from 3000 to 5999 and with it the slots 6000 to 11999.
                objects().createFlatMesh(*reservation, size_t(2 * k), object, std::move(flat),
                    material, 0, 0);
            } else {
                objects().createFlatMesh(object, std::move(flat), material, 0, 0);
            }
            // Leaves slot 2k + 1 empty when k is a multiple of 5, which makes slot 1 for k = 0 and
            // slot 11 for k = 5 the first two empty ones.
            if (k % 5 == 0)
                return;
            if (reservation) {
                objects().createMesh(*reservation, size_t(2 * k + 1), object, xqtgl::Lines,
                    std::move(line), 3, 1, RenderMesh::Auxiliary);
            } else {
                objects().createMesh(
                    object, xqtgl::Lines, std::move(line), 3, 1, RenderMesh::Auxiliary);
            }
        };
        xqtgl::MeshReservation reservation = objects().reserveMeshes(2 * count);
        QCOMPARE(reservation.size(), size_t(2 * count));
        // Must be read before endReservation(), after which the reservation has no slots to ask.
        const quint32 firstEmpty = reservation.id(1);
        const quint32 secondEmpty = reservation.id(11);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t) {
            // Captures t by value, because the loop changes it while the threads already run; the
            // rest is shared by reference and outlives the joins below.
            threads.emplace_back([&, t] {
                for (int k = t * perThread; k < (t + 1) * perThread; ++k)
                    make(&reservation, placed[size_t(k)], k);
            });
        }
        // Adds ordinary meshes on this thread while the workers fill their slots, so the registry
        // hands out ids and grows its tables during the placing.
        for (int k = 0; k < count; ++k)
            make(nullptr, own[size_t(k)], k);
        // The workers have to finish before the reservation ends and before the chains are read.
        for (std::thread& thread : threads)
            thread.join();
        const float v[] = {0, 0, 0, 1, 0, 0};
        // Slot 0 was filled for k = 0, and a slot takes one mesh only, so a second one is refused
        // with 0.
        QCOMPARE(objects().createMesh(reservation, 0, placed[0], xqtgl::Lines,
                     RenderObjects::prepareMesh(v, 2, lineIndices, 2), 3, 1, 0),
            0u);
        objects().endReservation(reservation);
        QCOMPARE(reservation.size(), size_t(0));

        std::set<quint32> ids;
        std::set<quint64> serials;
        for (int k = 0; k < count; ++k) {
            const QVector<quint32> made = chain(placed[size_t(k)]);
            const QVector<quint32> expected = chain(own[size_t(k)]);
            // Multiples of 5 have the triangle alone, the others the triangle followed by the
            // line.
            QCOMPARE(made.size(), k % 5 == 0 ? 1 : 2);
            QCOMPARE(made.size(), expected.size());
            const RenderObject& placedObject = *objects().object(placed[size_t(k)]);
            const RenderObject& ownObject = *objects().object(own[size_t(k)]);
            QVERIFY(std::equal(placedObject.boxMin, placedObject.boxMin + 3, ownObject.boxMin));
            QVERIFY(std::equal(placedObject.boxMax, placedObject.boxMax + 3, ownObject.boxMax));
            for (int m = 0; m < made.size(); ++m) {
                const RenderMesh& a = *objects().mesh(made[m]);
                const RenderMesh& b = *objects().mesh(expected[m]);
                QCOMPARE(a.object, placed[size_t(k)]);
                QCOMPARE(a.primitive, b.primitive);
                QCOMPARE(a.category, b.category);
                QCOMPARE(a.flags, b.flags);
                QCOMPARE(a.baseMaterial, b.baseMaterial);
                QCOMPARE(a.vertexCount, b.vertexCount);
                QCOMPARE(a.indexCount, b.indexCount);
                QVERIFY(std::equal(a.vertices, a.vertices + a.vertexCount * 3, b.vertices));
                QVERIFY(std::equal(a.indices, a.indices + a.indexCount, b.indices));
                // The face normals are compared only for being there: the triangle has them, the
                // line does not.
                QCOMPARE(a.faceNormals != nullptr, b.faceNormals != nullptr);
                for (int axis = 0; axis < 3; ++axis) {
                    QCOMPARE(a.centre[axis], b.centre[axis]);
                    QCOMPARE(a.halfSize[axis], b.halfSize[axis]);
                }
                QVERIFY(a.serial > earlierSerial);
                ids.insert(made[m]);
                ids.insert(expected[m]);
                serials.insert(a.serial);
                serials.insert(b.serial);
            }
        }
        // Of 9000 objects 1800 lack the line, which leaves 18000 - 1800 = 16200 meshes per set and
        // 32400 in both. Sets of that size mean that no id and no serial was given out twice.
        const size_t meshes = 2 * (size_t(count) * 2 - size_t(count) / 5);
        QCOMPARE(ids.size(), meshes);
        QCOMPARE(serials.size(), meshes);
        QVERIFY(!ids.count(firstEmpty) && !ids.count(secondEmpty));
        // Ending the reservation returned the empty slots so that the lowest comes first: slot 1,
        // then slot 11.
        QCOMPARE(addSegment(placed[0], 0), firstEmpty);
        QCOMPARE(addSegment(placed[0], 0), secondEmpty);
    }

    void deletingFromTheChain()
    {
        const quint32 object = objects().createObject();
        const quint32 first = addSegment(object, 0);
        const quint32 middle = addSegment(object, 10);
        const quint32 last = addSegment(object, 20);
        QCOMPARE(chain(object), QVector<quint32>({first, middle, last}));
        QCOMPARE(objects().objectBox(object).maxX, 21.0);

        // deleteMesh() returns the id that followed the deleted mesh, here last, and links its two
        // neighbours to each other; chain() checks both directions.
        QCOMPARE(objects().deleteMesh(object, middle), last);
        QCOMPARE(chain(object), QVector<quint32>({first, last}));
        QVERIFY(!objects().mesh(middle));

        QCOMPARE(objects().deleteMesh(object, last), 0u);
        QCOMPARE(chain(object), QVector<quint32>({first}));
        // The far segments are gone, so the box has to shrink from 21 back to 1. It must be built
        // again from the meshes left, since merging alone could never make it smaller.
        QCOMPARE(objects().objectBox(object).maxX, 1.0);

        QCOMPARE(objects().deleteMesh(object, first), 0u);
        QVERIFY(chain(object).isEmpty());
        QVERIFY(hasEmptyBox(object));
    }

    void deletingWhileWalking()
    {
        const quint32 object = objects().createObject();
        // Makes the meshes 1 to 4 and marks the second and the fourth with 0x100; the walk below
        // removes those two.
        for (int i = 0; i < 4; ++i)
            addSegment(object, float(i), i % 2 ? 0x100 : 0);
        quint32 id = objects().object(object)->firstMesh;
        while (id) {
            // The next id is taken from deleteMesh() itself, as the record of a deleted mesh can
            // no longer be asked for its successor.
            if (objects().mesh(id)->flags & 0x100)
                id = objects().deleteMesh(object, id);
            else
                id = objects().mesh(id)->next;
        }
        QCOMPARE(chain(object), QVector<quint32>({1, 3}));
    }

    void deleteMeshRefusesForeignAndFreedMeshes()
    {
        const quint32 a = objects().createObject();
        const quint32 b = objects().createObject();
        const quint32 meshOfA = addSegment(a, 0);
        const quint32 meshOfB = addSegment(b, 0);

        // A refusal answers 0, and so does deleting the last mesh of a chain, so the chain is
        // checked as well to see that nothing was removed.
        QCOMPARE(objects().deleteMesh(b, meshOfA), 0u);
        QCOMPARE(chain(a), QVector<quint32>({meshOfA}));
        QCOMPARE(objects().deleteMesh(0, meshOfA), 0u);
        QCOMPARE(objects().deleteMesh(a, 0), 0u);

        // The second deletion must not put id 2 on the free list again, or two live meshes would
        // share it.
        objects().deleteMesh(b, meshOfB);
        objects().deleteMesh(b, meshOfB);
        // Freed once, so handed out once.
        QCOMPARE(addSegment(a, 0), meshOfB);
        QCOMPARE(addSegment(a, 0), 3u);
    }

    void clearingAndDeletingObjects()
    {
        const quint32 object = objects().createObject();
        const quint32 other = objects().createObject();
        // The meshes 1 and 2 go into object 1 and mesh 3 into object 2, so clearing the first
        // object must leave mesh 3 in place.
        addSegment(object, 0);
        addSegment(object, 1);
        const quint32 kept = addSegment(other, 0);

        objects().clearObject(object);
        QVERIFY(chain(object).isEmpty());
        QVERIFY(hasEmptyBox(object));
        // Clearing removes the meshes only; the object keeps its id and can take new ones.
        QVERIFY(objects().object(object));
        QCOMPARE(chain(other), QVector<quint32>({kept}));
        // The chain was freed from its head, so its tail comes back first.
        QCOMPARE(addSegment(object, 0), 2u);

        objects().deleteObject(object);
        QVERIFY(!objects().object(object));
        // None of these calls has a live object to act on. Had the repeated deletion freed id 1
        // twice, the second createObject() below would return 1 again instead of 3.
        objects().deleteObject(object);
        objects().deleteObject(0);
        objects().deleteObject(77);
        objects().clearObject(77);
        QCOMPARE(addSegment(object, 0), 0u);
        QCOMPARE(objects().createObject(), object);
        QCOMPARE(objects().createObject(), 3u);
    }

    void materialsAreSetWithoutRebuilding()
    {
        const quint32 object = objects().createObject();
        const quint32 id = addSegment(object, 0);
        // The address is kept to show that a change of material leaves the arrays where they are.
        const float* vertices = objects().mesh(id)->vertices;
        objects().setCurrentMaterial(id, 12);
        QCOMPARE(objects().mesh(id)->currentMaterial, 12);
        QCOMPARE(objects().mesh(id)->vertices, vertices);
        objects().setBaseMaterial(id, 4);
        QCOMPARE(objects().mesh(id)->baseMaterial, 4);
        QCOMPARE(objects().mesh(id)->currentMaterial, 12);
        // Ids without a mesh are ignored, so a caller may set materials from a list that has gone
        // out of date.
        objects().setCurrentMaterial(0, 5);
        objects().setCurrentMaterial(99, 5);
        objects().setBaseMaterial(99, 5);
    }

    void indexedMeshWeldsEqualVertices()
    {
        const quint32 object = objects().createObject();
        // Two segments that meet in (1, 0, 0). The four listed vertices weld to three, and the
        // second and third index both become 1.
        const float segments[] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0};
        const quint32 id = objects().createIndexedMesh(
            object, xqtgl::Lines, segments, nullptr, nullptr, 4, 3, 2, 0);
        const RenderMesh* mesh = objects().mesh(id);
        QCOMPARE(mesh->vertexCount, 3u);
        QCOMPARE(mesh->indexCount, 4u);
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + 4),
            std::vector<quint32>({0, 1, 1, 2}));
        QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + 9),
            std::vector<float>({0, 0, 0, 1, 0, 0, 1, 1, 0}));
        QCOMPARE(mesh->baseMaterial, 3);
        QCOMPARE(mesh->category, 2);

        // An unknown object and a vertex count of 0 are refused, as in createMesh.
        QCOMPARE(
            objects().createIndexedMesh(0, xqtgl::Lines, segments, nullptr, nullptr, 4, 0, 0, 0),
            0u);
        QCOMPARE(objects().createIndexedMesh(
                     object, xqtgl::Lines, segments, nullptr, nullptr, 0, 0, 0, 0),
            0u);
    }

    void indexedMeshKeepsCornersWithOtherNormalsOrTexCoords()
    {
        const quint32 object = objects().createObject();
        // Two triangles sharing the edge (1,0,0)-(0,1,0), one flat, one folded up.
        const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0, 1, 1, 0};
        // The shared positions carry the normal (0, 0, 1) in one triangle and (1, 1, 0) in the
        // other. Vertices weld only if their normals agree too, so all six remain.
        const quint32 id = objects().createIndexedMesh(
            object, xqtgl::Triangles, vertices, normals, nullptr, 6, 0, 0, 0);
        QCOMPARE(objects().mesh(id)->vertexCount, 6u);
        QVERIFY(objects().mesh(id)->normals);
        QVERIFY(!objects().mesh(id)->texCoords);

        const float flatNormals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float texCoords[] = {0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 0.5f, 1};
        const quint32 textured = objects().createIndexedMesh(
            object, xqtgl::Triangles, vertices, flatNormals, texCoords, 6, 0, 0, 0);
        // (0, 1, 0) has other texture coordinates in the second triangle; (1, 0, 0) not.
        const RenderMesh* mesh = objects().mesh(textured);
        QCOMPARE(mesh->vertexCount, 5u);
        QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + 6),
            std::vector<quint32>({0, 1, 2, 1, 3, 4}));
        // Element 8 is the first coordinate of vertex 4, the corner that kept its own 0.5.
        QCOMPARE(mesh->texCoords[8], 0.5f);
    }

    void indexedMeshOfManyVertices()
    {
        // Enough vertices for many buckets, each listed twice.
        std::vector<float> vertices;
        // The z of i / 4 differs for each i, so there are 5000 distinct positions, each listed
        // twice in a row. Listed vertex j must therefore get the index j / 2: 9998 and 9999 both
        // lead to 4999.
        for (int i = 0; i < 5000; ++i) {
            for (int repeat = 0; repeat < 2; ++repeat)
                vertices.insert(vertices.end(), {float(i % 17), float(i / 17), float(i) * 0.25f});
        }
        const quint32 object = objects().createObject();
        const quint32 id = objects().createIndexedMesh(
            object, xqtgl::Lines, vertices.data(), nullptr, nullptr, 10000, 0, 0, 0);
        const RenderMesh* mesh = objects().mesh(id);
        QCOMPARE(mesh->vertexCount, 5000u);
        QCOMPARE(mesh->indices[9998], 4999u);
        QCOMPARE(mesh->indices[9999], 4999u);
        QCOMPARE(mesh->vertices[4999 * 3 + 2], 4999 * 0.25f);
    }

    void textMeshes()
    {
        const quint32 object = objects().createObject();
        const xqtgl::Vec3f origin = {0, 0, 0};
        const xqtgl::Vec3f unit = {1, 1, 1};
        // The letter is a polyline of three points and a bar of two, so three segments or six
        // indices. They share only the top point, which leaves five vertices.
        const quint32 a = objects().createTextMesh(object, "A", origin, origin, unit, 14, 4, 0);
        const RenderMesh* mesh = objects().mesh(a);
        QVERIFY(mesh);
        QCOMPARE(mesh->primitive, int(xqtgl::Lines));
        QCOMPARE(mesh->indexCount, 6u);
        QCOMPARE(mesh->vertexCount, 5u);
        QCOMPARE(mesh->baseMaterial, 14);
        QCOMPARE(mesh->category, 4);
        // Glyphs are drawn in units of 1/114 of an advance, and a capital letter is 100 of them
        // high.
        QCOMPARE(objects().objectBox(object).maxY, double(100.0f / 114.0f));

        // A text that draws nothing makes no mesh: an empty one, one of blanks and a character
        // without a glyph, and a null pointer.
        QCOMPARE(objects().createTextMesh(object, "", origin, origin, unit, 1, 0, 0), 0u);
        QCOMPARE(objects().createTextMesh(object, " \t\xe9", origin, origin, unit, 1, 0, 0), 0u);
        QCOMPARE(objects().createTextMesh(object, nullptr, origin, origin, unit, 1, 0, 0), 0u);

        // Placed like drawn text: scaled by 2 and moved, the second glyph one advance on.
        const quint32 ones
            = objects().createTextMesh(object, "11", {10, 20, 30}, origin, {2, 2, 2}, 1, 0, 0);
        const RenderMesh* placed = objects().mesh(ones);
        // The digit is one polyline of three points, so a glyph has four indices and three
        // vertices, and two glyphs have eight and six.
        QCOMPARE(placed->vertexCount, 6u);
        QCOMPARE(placed->indexCount, 8u);
        // Index 1 is the end of the first segment, the top of the digit at (50, 100) in glyph
        // units, scaled by 2 and then moved by the position.
        const float* top = placed->vertices + placed->indices[1] * 3;
        QCOMPARE(top[0], 10 + 2 * 50 / 114.0f);
        QCOMPARE(top[1], 20 + 2 * 100 / 114.0f);
        QCOMPARE(top[2], 30.0f);
        // The second glyph starts at index 4, so index 5 is the same corner one advance on; the
        // advance of 1 is scaled by 2 as well.
        const float* secondTop = placed->vertices + placed->indices[5] * 3;
        QCOMPARE(secondTop[0], top[0] + 2.0f);
    }

    // The tables grow without moving their records: a mesh and an object stay where they are
    // while many more are made, and the tables hold at most one block beyond their records.
    void recordsStayWhereTheyAreWhileTheTablesGrow()
    {
        const quint32 object = objects().createObject();
        const quint32 first = addSegment(object, 0);
        const RenderMesh* mesh = objects().mesh(first);
        const RenderObject* record = objects().object(object);
        std::vector<quint32> made;
        for (int i = 0; i < 20000; ++i)
            made.push_back(objects().createObject());
        for (int i = 0; i < 20000; ++i)
            addSegment(made[size_t(i)], float(i));
        // The addresses must be the ones taken before the growth, as callers keep pointers to
        // records while other meshes are made.
        QCOMPARE(objects().mesh(first), mesh);
        QCOMPARE(objects().object(object), record);
        QCOMPARE(mesh->vertices[3], 1.0f);
        const xqtgl::RenderMemoryUse use = objects().memoryUse();
        // Allows 20001 records of each kind, 4096 more for blocks not yet full, and 100000 numbers
        // for the lists kept beside the records.
        QVERIFY(use.tableBytes < (20001 + 4096) * (sizeof(RenderMesh) + sizeof(RenderObject))
                + 100000 * sizeof(quint32));
        for (const quint32 id : made)
            objects().deleteObject(id);
        objects().deleteObject(object);
    }

    // A text mesh takes the memory of its arrays only when they are first asked for: its box,
    // materials and flags are there before, and the arrays are those of the text made at once.
    void textMeshesMakeTheirArraysWhenFirstAskedFor()
    {
        const quint32 object = objects().createObject();
        const char text[] = "Room 1.2 <Office> & store";
        const xqtgl::Vec3f position = {5, 1, 2};
        const xqtgl::Vec3f angles = {0.3f, -0.2f, 0.7f};
        const xqtgl::Vec3f scale = {0.25f, 0.25f, 0.25f};
        const quint32 listed = RenderObjects::textMeshListedCount(text);
        std::vector<float> positions(listed * 3);
        std::vector<quint32> indices(listed);
        const quint32 distinct = RenderObjects::textMeshArrays(
            text, position, angles, scale, positions.data(), indices.data());
        // Makes the mesh at once from the arrays of the same text, as the yardstick for the one
        // that waits.
        const quint32 atOnce = objects().createMesh(object, xqtgl::Lines, positions.data(),
            nullptr, nullptr, distinct, indices.data(), listed, 3, 2, 0);
        // Copies the record, but its array pointers still lead to the arrays of atOnce, which
        // therefore has to live until the last comparison.
        const RenderMesh expected = *objects().mesh(atOnce);

        const quint64 bytesBefore = objects().memoryUse().arrayBytes;
        const quint32 id
            = objects().createTextMesh(object, text, position, angles, scale, 3, 2, 0);
        // Sets materials and flags while the mesh has no arrays; these changes must neither make
        // the arrays nor be lost when they are made.
        objects().setCurrentMaterial(id, 5);
        objects().setBaseMaterial(id, 3);
        objects().setMeshEnabled(id, true);
        QCOMPARE(objects().memoryUse().arrayBytes, bytesBefore);
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 1u);
        const RenderMesh* record = objects().meshRecord(id);
        QVERIFY(record && !record->vertices && !record->indices);
        // The number of indices is known before the arrays are there; the vertex count is checked
        // only after they are made.
        QCOMPARE(record->indexCount, listed);
        for (int axis = 0; axis < 3; ++axis) {
            QCOMPARE(record->centre[axis], expected.centre[axis]);
            QCOMPARE(record->halfSize[axis], expected.halfSize[axis]);
        }
        QCOMPARE(xqtgl::meshRadius(*record), xqtgl::meshRadius(expected));

        const RenderMesh* mesh = objects().mesh(id);
        QVERIFY(mesh && mesh->vertices && mesh->indices);
        QCOMPARE(mesh->vertexCount, distinct);
        QCOMPARE(mesh->currentMaterial, 5);
        QVERIFY(mesh->flags & RenderMesh::Enabled);
        // The growth is exactly three floats per distinct vertex and one 4-byte index per listed
        // one, with no room kept for the duplicates that welding removed.
        QCOMPARE(objects().memoryUse().arrayBytes,
            bytesBefore + distinct * 12u + listed * 4u);
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 0u);
        QVERIFY(std::equal(
            mesh->vertices, mesh->vertices + distinct * 3, expected.vertices));
        QVERIFY(std::equal(mesh->indices, mesh->indices + listed, expected.indices));
        // Asked for again, the same arrays.
        QCOMPARE(objects().mesh(id)->vertices, mesh->vertices);

        // A text mesh deleted before its arrays were made leaves nothing behind.
        const quint32 dropped
            = objects().createTextMesh(object, text, position, angles, scale, 3, 2, 0);
        QVERIFY(dropped);
        // The waiting count has to drop with the deletion, although no arrays were ever made.
        objects().deleteMesh(object, dropped);
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 0u);
        QVERIFY(!objects().meshRecord(dropped));
        objects().deleteObject(object);
    }

    // A batch that lists a mesh twice (an element shown under two items) makes its arrays once:
    // the memory counted is that of each mesh's arrays, and nothing is left behind.
    void textMeshesListedTwiceInABatchMakeTheirArraysOnce()
    {
        const quint32 object = objects().createObject();
        std::vector<quint32> ids;
        for (int i = 0; i < 80; ++i) {
            const QByteArray text = QByteArray("Door ") + QByteArray::number(i);
            ids.push_back(objects().createTextMesh(object, text.constData(),
                {float(i), 0, 0}, {0, 0, 0.1f}, {1, 1, 1}, 3, 2, 0));
        }
        const quint64 bytesBefore = objects().memoryUse().arrayBytes;
        // Each id is in the list twice, a full round apart, so 160 entries ask for 80 meshes.
        std::vector<quint32> twice = ids;
        twice.insert(twice.end(), ids.begin(), ids.end());
        objects().makeTextMeshArrays(twice);
        // Adds up the arrays of each mesh once. Arrays made a second time would leave the counted
        // bytes above this sum.
        quint64 expected = bytesBefore;
        for (const quint32 id : ids) {
            const RenderMesh* record = objects().meshRecord(id);
            QVERIFY(record && record->vertices);
            expected += record->vertexCount * 12u + record->indexCount * 4u;
        }
        QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, 0u);
        QCOMPARE(objects().memoryUse().arrayBytes, expected);
        objects().deleteObject(object);
    }

    // Scene queries on worker threads ask for deferred line sets and texts, the same and
    // different ones at once, and read those made, while the scene builds further meshes: each
    // mesh's arrays are made once, and are those it gets when asked for alone.
    void concurrentAskersMakeEachMeshOnce()
    {
        struct Source : xqtgl::VertexSource
        {
            std::vector<float> points;
            std::vector<quint32> indexList;
            // Atomic because several threads may ask for the mesh at the same moment; a plain
            // counter could lose a read and hide that the source was read too often.
            mutable std::atomic<quint32> read {0};
            void positions(quint32 first, quint32 count, float* out) const override
            {
                std::copy(points.begin() + first * 3, points.begin() + (first + count) * 3, out);
                read += count;
            }
            bool indices(quint32* out, quint32 count) const override
            {
                if (size_t(count) != size_t(indexList.size()))
                    return false;
                std::copy(indexList.begin(), indexList.end(), out);
                return true;
            }
        };
        // A text with the arrays it should get, worked out alone before a worker starts.
        struct Text
        {
            quint32 id;
            xqtgl::Vec3f position;
            std::vector<float> positions;
            std::vector<quint32> indices;
            quint32 distinct;
        };
        const xqtgl::Vec3f angles {0, 0, 0.2f};
        const xqtgl::Vec3f scale {1, 1, 1};
        const QByteArray text = "Wall 12";
        constexpr int meshCount = 96; // of each kind: enough for a batch of texts
        constexpr int askerCount = 4;
        // Repeats the whole race from an empty registry, as a single run may happen to miss a bad
        // order. The round number goes into the coordinates, so arrays left over from an earlier
        // round would not match.
        for (int round = 0; round < 8; ++round) {
            objects().reset();
            const quint32 asked = objects().createObject();
            const quint32 growing = objects().createObject();
            std::vector<std::shared_ptr<Source>> sources;
            std::vector<quint32> deferredIds;
            std::vector<Text> texts;
            std::vector<quint32> textIds;
            for (int i = 0; i < meshCount; ++i) {
                auto source = std::make_shared<Source>();
                // Gives 4 to 10 vertices joined into a line of segments: four vertices make the
                // indices 0, 1, 1, 2, 2, 3. Different sizes make a mix-up between two meshes
                // visible.
                const quint32 count = 4 + quint32(i % 7);
                for (quint32 v = 0; v < count; ++v)
                    source->points.insert(source->points.end(), {float(i), float(v), float(round)});
                for (quint32 v = 0; v + 1 < count; ++v)
                    source->indexList.insert(source->indexList.end(), {v, v + 1});
                deferredIds.push_back(objects().createDeferredMesh(asked, xqtgl::Lines, count,
                    quint32(source->indexList.size()), source, 1, 0, 0));
                sources.push_back(std::move(source));

                Text made {0, {float(i), float(round), 0}, {}, {}, 0};
                const quint32 listed = RenderObjects::textMeshListedCount(text.constData());
                made.positions.resize(size_t(listed) * 3);
                made.indices.resize(listed);
                made.distinct = RenderObjects::textMeshArrays(text.constData(), made.position,
                    angles, scale, made.positions.data(), made.indices.data());
                made.id = objects().createTextMesh(
                    asked, text.constData(), made.position, angles, scale, 2, 0, 0);
                textIds.push_back(made.id);
                texts.push_back(std::move(made));
            }
            QVERIFY(deferredIds.back() && textIds.back());
            // Meshes with their arrays, which one worker reads throughout.
            const float segment[] = {0, 0, 0, 1, 2, 3};
            const quint32 segmentIndices[] = {0, 1};
            std::vector<quint32> readIds;
            for (int i = 0; i < 16; ++i) {
                readIds.push_back(objects().createMesh(asked, xqtgl::Lines, segment, nullptr,
                    nullptr, 2, segmentIndices, 2, 0, 0, 0));
            }

            // The deferred meshes come first and the texts after them, so text i is at
            // deferredIds.size() + i; the checks at the end rely on that order.
            std::vector<quint32> askedIds = deferredIds;
            askedIds.insert(askedIds.end(), textIds.begin(), textIds.end());
            // Holds the address each asker saw for each mesh. An asker writes only its own row and
            // the rows are compared after the joins, so no lock is needed.
            std::vector<std::vector<const float*>> seen(
                askerCount, std::vector<const float*>(askedIds.size()));
            // go holds the workers back until they have all been started, so that they begin close
            // together; built tells them that the scene has stopped growing.
            std::atomic<bool> go {false};
            std::atomic<bool> built {false};
            // The workers count what goes wrong instead of using QCOMPARE, which on failure would
            // only leave the lambda; the total is checked after the joins.
            std::atomic<int> wrongReads {0};
            std::vector<std::thread> workers;
            for (int asker = 0; asker < askerCount; ++asker) {
                workers.emplace_back([&, asker] {
                    while (!go)
                        std::this_thread::yield();
                    // Every asker asks for every mesh, each starting elsewhere; then they keep
                    // asking while the registry grows.
                    do {
                        for (size_t n = 0; n < askedIds.size(); ++n) {
                            // Of the 192 meshes the askers start at 0, 37, 74 and 111, so they ask
                            // for different ones first and then run into those another asker has
                            // made or is making.
                            const size_t i = (n + size_t(asker) * 37) % askedIds.size();
                            const quint32 id = askedIds[i];
                            // One asker calls realiseMesh() before every other mesh, so both ways
                            // of asking compete for the same arrays.
                            if (asker == 1 && n % 2)
                                objects().realiseMesh(id);
                            const RenderMesh* mesh = objects().mesh(id);
                            const float* vertices = mesh ? mesh->vertices : nullptr;
                            // A missing array is wrong, and so is an address other than the one
                            // this asker saw before, which would mean that the arrays were made
                            // again or moved.
                            if (!vertices || (seen[asker][i] && seen[asker][i] != vertices))
                                ++wrongReads;
                            seen[asker][i] = vertices;
                        }
                    } while (!built);
                });
            }
            workers.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                // Makes the texts as one batch while the askers ask for them singly, so both paths
                // meet on the same ids.
                objects().makeTextMeshArrays(textIds);
            });
            workers.emplace_back([&] {
                while (!go)
                    std::this_thread::yield();
                // Runs the body at least once, so there is a full pass even if the scene was
                // finished before this thread got its turn.
                do {
                    for (const quint32 id : readIds) {
                        const RenderMesh* mesh = objects().mesh(id);
                        // Checks values as well as pointers: vertices[4] is the y of the second
                        // point, which is 2.
                        if (!mesh || mesh->vertexCount != 2 || mesh->vertices[4] != 2.0f
                            || mesh->indices[1] != 1)
                            ++wrongReads;
                    }
                } while (!built);
            });

            // The scene goes on building: the tables grow, and what deferred and text meshes
            // are made of is added to.
            go = true;
            // One source serves all the late deferred meshes; they are never asked for, so it is
            // read only for their boxes.
            const auto late = std::make_shared<Source>();
            late->points = sources.front()->points;
            late->indexList = sources.front()->indexList;
            quint32 lateTexts = 0;
            for (int i = 0; i < 9000; ++i) {
                // Every fiftieth turn adds a text and a deferred mesh, 180 of each in 9000 turns,
                // among the plain segments that make the tables grow.
                if (i % 50 == 0) {
                    lateTexts += objects().createTextMesh(
                                     growing, "Late", {0, 0, float(i)}, angles, scale, 2, 0, 0)
                        ? 1
                        : 0;
                    objects().createDeferredMesh(growing, xqtgl::Lines,
                        quint32(late->points.size() / 3), quint32(late->indexList.size()), late, 1,
                        0, 0);
                }
                addSegment(growing, float(i));
            }
            // Set only after the last mesh is made, so the workers keep asking throughout the
            // growth; the joins then make it possible to read the results without a race.
            built = true;
            for (std::thread& worker : workers)
                worker.join();

            QCOMPARE(wrongReads.load(), 0);
            for (int i = 0; i < meshCount; ++i) {
                const Source& source = *sources[size_t(i)];
                // meshRecord() makes nothing, so a mesh the workers failed to make is found out
                // here instead of being made by the check.
                const RenderMesh* mesh = objects().meshRecord(deferredIds[size_t(i)]);
                QVERIFY(mesh && mesh->vertices);
                const quint32 count = mesh->vertexCount;
                // Read once for the box, once when made.
                QCOMPARE(source.read.load(), 2 * count);
                QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + count * 3),
                    source.points);
                QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + mesh->indexCount),
                    source.indexList);
                // The askers must have seen one and the same address, which is also the one the
                // record holds now.
                for (int asker = 0; asker < askerCount; ++asker)
                    QCOMPARE(seen[size_t(asker)][size_t(i)], mesh->vertices);
            }
            for (size_t i = 0; i < texts.size(); ++i) {
                const Text& made = texts[i];
                const RenderMesh* mesh = objects().meshRecord(made.id);
                QVERIFY(mesh && mesh->vertices);
                QCOMPARE(mesh->vertexCount, made.distinct);
                QCOMPARE(std::vector<float>(mesh->vertices, mesh->vertices + made.distinct * 3),
                    std::vector<float>(
                        made.positions.begin(), made.positions.begin() + made.distinct * 3));
                QCOMPARE(std::vector<quint32>(mesh->indices, mesh->indices + mesh->indexCount),
                    made.indices);
                for (int asker = 0; asker < askerCount; ++asker)
                    QCOMPARE(seen[size_t(asker)][deferredIds.size() + i], mesh->vertices);
            }
            // Only the texts made later wait for their arrays.
            QCOMPARE(objects().memoryUse().textMeshesWithoutArrays, lateTexts);
        }
    }

    // Two meshes place one geometry: they draw its arrays, each with its own box in world
    // coordinates, its own materials and flags, and the registry holds the arrays once.
    void placedMeshesShareOneGeometry()
    {
        // A tetrahedron: four vertices, one normal for each, and four triangles in twelve indices.
        const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const quint32 indices[] = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
        const quint32 geometryId = objects().createGeometry(
            xqtgl::Triangles, vertices, normals, nullptr, 4, indices, 12);
        const xqtgl::RenderGeometry* geometry = objects().geometry(geometryId);
        QVERIFY(geometry);
        QCOMPARE(geometry->centre[0], 0.5f);

        // Moved by (10, 0, 0); turned a quarter about z, stretched 2 along x and moved up 5.
        xqtgl::Matrix4 moved = xqtgl::identityMatrix();
        // The matrix is stored column by column, so the elements 12 to 14 hold the move.
        moved[12] = 10;
        // The columns send x to (0, 2, 0), y to (-1, 0, 0) and z to itself, followed by the move
        // of 5 along z. Vertex 1 at (1, 0, 0) so comes to (0, 2, 5).
        const xqtgl::Matrix4 turned = {0, 2, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
        const quint32 first = objects().createObject();
        const quint32 second = objects().createObject();
        const quint32 a = objects().createPlacedMesh(first, geometryId, moved, 3, 7, 0x10);
        const quint32 b = objects().createPlacedMesh(second, geometryId, turned, 4, 8, 0);
        QVERIFY(a && b);
        const RenderMesh* meshA = objects().mesh(a);
        const RenderMesh* meshB = objects().mesh(b);
        QCOMPARE(meshA->geometry, geometryId);
        // Compared by address: placing a geometry copies none of its arrays.
        QCOMPARE(meshA->vertices, geometry->vertices);
        QCOMPARE(meshB->indices, geometry->indices);
        QCOMPARE(meshB->normals, geometry->normals);
        // The placed mesh carries the serial of its geometry, so a copy of the arrays made for one
        // placement is recognised for the other.
        QCOMPARE(meshA->serial, geometry->serial);
        QCOMPARE(meshA->indexCount, 12u);
        QCOMPARE(meshA->primitive, int(xqtgl::Triangles));
        QCOMPARE(meshA->flags, 0x11u);
        QCOMPARE(meshA->category, 7);
        QCOMPARE(meshB->baseMaterial, 4);
        QCOMPARE(objects().objectBox(first),
            geometry3D::BoundingBox(geometry3D::Point(10, 0, 0), geometry3D::Point(11, 1, 1)));
        // Turned and stretched, x runs from -1 to 0, y from 0 to 2 and z from 5 to 6. The half
        // size is (0.5, 1, 0.5), which gives the radius checked below.
        QCOMPARE(objects().objectBox(second),
            geometry3D::BoundingBox(geometry3D::Point(-1, 0, 5), geometry3D::Point(0, 2, 6)));
        QCOMPARE(xqtgl::meshRadius(*meshB), std::sqrt(0.25f + 1.0f + 0.25f));
        QCOMPARE(xqtgl::meshVertex(*meshB, 1), (xqtgl::Vec3f {0, 2, 5}));
        QCOMPARE(xqtgl::meshVertex(*meshA, 2), (xqtgl::Vec3f {10, 1, 0}));

        // Changes one mesh through its material and the other through its flag, then looks at
        // both, to show that sharing the arrays does not share the state.
        objects().setCurrentMaterial(a, 9);
        objects().setMeshEnabled(b, true);
        QCOMPARE(objects().mesh(a)->currentMaterial, 9);
        QCOMPARE(objects().mesh(b)->currentMaterial, 0);
        QVERIFY(!(objects().mesh(a)->flags & RenderMesh::Enabled));
        QVERIFY(objects().mesh(b)->flags & RenderMesh::Enabled);

        // A mesh with arrays of its own, so that the totals below tell placed and ordinary meshes
        // apart.
        const float own[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        objects().createMesh(
            first, xqtgl::Triangles, own, nullptr, nullptr, 3, indices, 3, 0, 0, 0);
        const xqtgl::RenderMemoryUse use = objects().memoryUse();
        QCOMPARE(use.meshes, 3u);
        QCOMPARE(use.placedMeshes, 2u);
        QCOMPARE(use.geometries, 1u);
        // Triangles count as drawn, four for each placement and one for the own mesh; eight of the
        // nine come from shared arrays.
        QCOMPARE(use.triangles, quint64(4 + 4 + 1));
        QCOMPARE(use.sharedTriangles, quint64(8));
        // The geometry's positions, normals and indices once, and the own mesh's arrays.
        QCOMPARE(use.arrayBytes, quint64(4 * 24 + 12 * 4 + 3 * 12 + 3 * 4));
    }

    // A geometry lives while it is held or placed; with the last of them its arrays go, and
    // the copies of arrays learn of it. Placing what is not there changes nothing.
    void geometryLivesWhileHeldOrPlaced()
    {
        const float vertices[] = {0, 0, 0, 1, 0, 0};
        const quint32 indices[] = {0, 1};
        const quint32 geometryId
            = objects().createGeometry(xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 2);
        // A geometry needs indices, and they must be in range: with two vertices, index 2 is
        // refused.
        QVERIFY(!objects().createGeometry(xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 0));
        const quint32 wrong[] = {0, 2};
        QVERIFY(!objects().createGeometry(xqtgl::Lines, vertices, nullptr, nullptr, 2, wrong, 2));
        const quint32 object = objects().createObject();
        const xqtgl::Matrix4 identity = xqtgl::identityMatrix();
        // An unknown geometry, an unknown object and geometry 0 are refused, and the chain stays
        // empty.
        QVERIFY(!objects().createPlacedMesh(object, geometryId + 1, identity, 0, 0, 0));
        QVERIFY(!objects().createPlacedMesh(object + 1, geometryId, identity, 0, 0, 0));
        QVERIFY(!objects().createPlacedMesh(object, 0, identity, 0, 0, 0));
        QVERIFY(chain(object).isEmpty());

        // createGeometry() already left one hold, so this makes two, and the two releases below
        // drop them both. After that only the placement keeps the geometry alive.
        QVERIFY(objects().holdGeometry(geometryId));
        const quint32 placed = objects().createPlacedMesh(object, geometryId, identity, 0, 0, 0);
        objects().releaseGeometry(geometryId);
        objects().releaseGeometry(geometryId);
        QVERIFY(objects().geometry(geometryId));
        const quint64 released = objects().releasedMeshes();
        objects().deleteMesh(object, placed);
        QVERIFY(!objects().geometry(geometryId));
        // Deleting the mesh counts one release. The count must rise by more than that, because the
        // geometry went with it and copies of its arrays have to be dropped too.
        QVERIFY(objects().releasedMeshes() > released + 1);
        // The id is no longer live: releasing it does nothing, and holding it answers false
        // instead of bringing it back.
        objects().releaseGeometry(geometryId);
        QVERIFY(!objects().holdGeometry(geometryId));

        // Freed ids are reused under a new serial; a reset frees the geometries too.
        const quint32 again
            = objects().createGeometry(xqtgl::Lines, vertices, nullptr, nullptr, 2, indices, 2);
        QCOMPARE(again, geometryId);
        objects().createPlacedMesh(object, again, identity, 0, 0, 0);
        objects().reset();
        QVERIFY(!objects().geometry(again));
        // The geometry still had a hold and a placement, yet the reset must leave no array bytes
        // counted.
        QCOMPARE(objects().memoryUse().arrayBytes, quint64(0));
    }

    // Geometries made of arrays equal byte for byte are one geometry, held by each maker and
    // freed with the last hold and placement; arrays that differ in any value, in an optional
    // array or in the primitive make geometries of their own.
    void equalArraysShareOneGeometry()
    {
        const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float otherNormals[] = {0, 0, 1, 0, 0, 1, 0, 0, -1};
        const quint8 colours[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        const quint32 indices[] = {0, 1, 2};
        // Positions and indices are the same for each call; only the primitive, the normals and
        // the colours vary.
        const auto make = [&](int primitive, const float* n, const quint8* c) {
            return objects().createGeometry(primitive, vertices, n, nullptr, 3, indices, 3, c);
        };
        const quint32 first = make(xqtgl::Triangles, normals, nullptr);
        const quint64 bytes = objects().memoryUse().arrayBytes;
        // Equal arrays give the id made before and add a hold but no bytes, so each maker has to
        // release its own hold.
        const quint32 second = make(xqtgl::Triangles, normals, nullptr);
        QCOMPARE(second, first);
        QCOMPARE(objects().memoryUse().arrayBytes, bytes);
        QCOMPARE(objects().memoryUse().geometries, 1u);
        QCOMPARE(objects().geometry(first)->holds, 2u);

        // Each differs from the first in one thing: the sign of the last normal, no normals at
        // all, another primitive, and colours added. With the first that makes five geometries.
        const quint32 others[] = {make(xqtgl::Triangles, otherNormals, nullptr),
            make(xqtgl::Triangles, nullptr, nullptr), make(xqtgl::Points, normals, nullptr),
            make(xqtgl::Triangles, normals, colours)};
        for (const quint32 other : others)
            QVERIFY(other && other != first);
        QCOMPARE(objects().memoryUse().geometries, 5u);
        QCOMPARE(make(xqtgl::Triangles, normals, colours), others[3]);

        const quint32 object = objects().createObject();
        const quint32 placed
            = objects().createPlacedMesh(object, first, xqtgl::identityMatrix(), 0, 0, 0);
        // Both names stand for one id, so the two releases drop its two holds and leave the
        // placement.
        objects().releaseGeometry(first);
        objects().releaseGeometry(second);
        QVERIFY(objects().geometry(first));
        // Read before the deletion, since the record is gone with the last placement.
        const quint64 serial = objects().geometry(first)->serial;
        objects().deleteMesh(object, placed);
        QVERIFY(!objects().geometry(first));
        // A freed geometry is not found again: equal arrays make a new one.
        const quint32 again = make(xqtgl::Triangles, normals, nullptr);
        QVERIFY(objects().geometry(again));
        QVERIFY(objects().geometry(again)->serial != serial);
        QCOMPARE(objects().geometry(again)->holds, 1u);
        objects().reset();
        QVERIFY(!objects().geometry(again));
        // The reset also has to forget which arrays were known, or this call would find a geometry
        // that no longer exists. Ids start at 1 again, with a single hold.
        QCOMPARE(make(xqtgl::Triangles, normals, nullptr), 1u);
        QCOMPARE(objects().geometry(1)->holds, 1u);
    }

    void objectIdsRunOut()
    {
        quint32 last = 0;
        // Starts at 1 because id 0 is never given out, so one object fewer than ObjectCapacity
        // fits.
        for (quint32 i = 1; i < RenderObjects::ObjectCapacity; ++i)
            last = objects().createObject();
        QCOMPARE(last, RenderObjects::ObjectCapacity - 1);
        QCOMPARE(objects().createObject(), 0u);
        // A full table answers 0 but can still reuse what is freed: one deleted object makes room
        // for exactly one more, under the same id.
        objects().deleteObject(1234);
        QCOMPARE(objects().createObject(), 1234u);
        QCOMPARE(objects().createObject(), 0u);
    }

    void resetSingletonsFreesEveryMesh()
    {
        const quint32 object = objects().createObject();
        addSegment(object, 0);
        addSegment(object, 1);
        // Here the reset runs through the test support and not through objects().reset(); init()
        // relies on it for the fixed ids in the other tests.
        testSupport::resetSingletons();
        QVERIFY(!objects().object(object));
        QVERIFY(!objects().mesh(1));
        QCOMPARE(objects().createObject(), 1u);
    }
};

VELMAR_TEST(TestRenderObjects)

class TestStrokeFont : public QObject
{
    Q_OBJECT

private slots:
    void glyphTable()
    {
        int glyphs = 0;
        for (int code = 0; code < 256; ++code) {
            // Where char is signed the codes above 127 become negative, so this also checks that
            // the lookup copes with such values.
            const char c = char(code);
            const xqtgl::GlyphLines lines = xqtgl::strokeGlyph(c);
            QCOMPARE(lines.count, xqtgl::strokeGlyphVertexCount(c));
            QVERIFY2(lines.count <= 34, qPrintable(QString::number(code)));
            // The points are listed as separate segments, two for each, so an odd count would
            // leave one without an end.
            QCOMPARE(lines.count % 2, 0);
            // The codes 33 to 126 are 94 characters, and with the six listed above 127 that makes
            // the 100 glyphs counted below.
            const bool drawn = (code > 32 && code < 127) || code == 0xC4 || code == 0xD6
                || code == 0xDC || code == 0xE4 || code == 0xF6 || code == 0xFC;
            QVERIFY2((lines.count > 0) == drawn, qPrintable(QString::number(code)));
            glyphs += drawn;
            for (int p = 0; p < lines.count; ++p) {
                // Glyph units are divided by 114. Strokes stay between 0 and 100 across and reach
                // down to -25 for the parts below the base line.
                QVERIFY(lines.points[p][0] >= 0.0f && lines.points[p][0] <= 100 / 114.0f);
                QVERIFY(lines.points[p][1] >= -25 / 114.0f && lines.points[p][1] <= 100 / 114.0f);
            }
        }
        QCOMPARE(glyphs, 100);
        QCOMPARE(xqtgl::strokeGlyphAdvance(), 1.0f);
    }

    void glyphLines_data()
    {
        QTest::addColumn<char>("character");
        QTest::addColumn<int>("count");
        // A polyline of n points gives 2(n - 1) listed points: 4 for three and 2 for two, together
        // 6 for this letter. A closed loop of 8 has 8 segments and gives 16.
        QTest::newRow("A: two polylines") << 'A' << 6;
        QTest::newRow("X: two segments") << 'X' << 4;
        QTest::newRow("O: a loop of 8") << 'O' << 16;
        QTest::newRow("0: a loop and a polyline") << '0' << 18;
        QTest::newRow("1: a polyline of 3") << '1' << 4;
        QTest::newRow("space") << ' ' << 0;
        QTest::newRow("tab") << '\t' << 0;
        QTest::newRow("e acute") << '\xe9' << 0;
    }

    void glyphLines()
    {
        QFETCH(char, character);
        QFETCH(int, count);
        QCOMPARE(xqtgl::strokeGlyph(character).count, count);
    }

    void letterAIsTwoPolylines()
    {
        const xqtgl::GlyphLines a = xqtgl::strokeGlyph('A');
        // In glyph units before the division by 114. The top (50, 100) is listed twice, as the end
        // of one stroke and the start of the next.
        const float expected[6][2] = {{0, 0}, {50, 100}, {50, 100}, {100, 0}, {25, 50}, {75, 50}};
        for (int p = 0; p < 6; ++p) {
            QCOMPARE(a.points[p][0], expected[p][0] / 114.0f);
            QCOMPARE(a.points[p][1], expected[p][1] / 114.0f);
        }
        // A closed loop returns to its first point.
        const xqtgl::GlyphLines o = xqtgl::strokeGlyph('O');
        QCOMPARE(o.points[15][0], o.points[0][0]);
        QCOMPARE(o.points[15][1], o.points[0][1]);
    }

    void eulerRotationTurnsAboutXThenYThenZ()
    {
        // The arc cosine of -1 is half a turn, so this is 90 degrees in radians.
        const float quarter = std::acos(-1.0f) / 2;
        // Applies only the rotation part of a matrix stored column by column: x is multiplied by
        // the elements 0 to 2, y by 4 to 6 and z by 8 to 10.
        const auto rotate = [](const xqtgl::Matrix4& m, float x, float y, float z) {
            return xqtgl::Vec3f {x * m[0] + y * m[4] + z * m[8], x * m[1] + y * m[5] + z * m[9],
                x * m[2] + y * m[6] + z * m[10]};
        };
        // The cosine of a quarter turn does not come out as exactly 0 in float, so the results are
        // compared with a small tolerance.
        const auto near = [](const xqtgl::Vec3f& v, float x, float y, float z) {
            return std::fabs(v[0] - x) < 1e-6f && std::fabs(v[1] - y) < 1e-6f
                && std::fabs(v[2] - z) < 1e-6f;
        };
        // One axis at a time, to fix the direction of the turn: about x, y goes to z; about y, z
        // goes to x; about z, x goes to y.
        QVERIFY(near(rotate(xqtgl::eulerRotationMatrix(quarter, 0, 0), 0, 1, 0), 0, 0, 1));
        QVERIFY(near(rotate(xqtgl::eulerRotationMatrix(0, quarter, 0), 0, 0, 1), 1, 0, 0));
        QVERIFY(near(rotate(xqtgl::eulerRotationMatrix(0, 0, quarter), 1, 0, 0), 0, 1, 0));
        // x first: y goes to z, which the turn about y then takes to x.
        QVERIFY(near(rotate(xqtgl::eulerRotationMatrix(quarter, quarter, 0), 0, 1, 0), 1, 0, 0));
        // The turn about x leaves the x axis alone and the one about z takes it to y. In the
        // opposite order it would end at z.
        QVERIFY(near(rotate(xqtgl::eulerRotationMatrix(quarter, 0, quarter), 1, 0, 0), 0, 1, 0));
        const xqtgl::Matrix4 identity = xqtgl::eulerRotationMatrix(0, 0, 0);
        QCOMPARE(identity, xqtgl::identityMatrix());
    }

    void textTransformRotatesThenScalesThenMoves()
    {
        const float quarter = std::acos(-1.0f) / 2;
        // Turned a quarter about z, the text runs up the y axis; the scale applies along the
        // world axes after the turn.
        const xqtgl::Matrix4 m = xqtgl::strokeTextTransform({1, 2, 3}, {0, 0, quarter}, {2, 5, 1});
        // The point (1, 0) turns to (0, 1), is scaled to (0, 5) and moves to (1, 7, 3). Scaled
        // before the turn it would end at a y of 4 instead of 7.
        const xqtgl::Vec3f p = xqtgl::strokeTextPoint(m, 1, 0);
        QVERIFY(std::fabs(p[0] - 1) < 1e-5f);
        QCOMPARE(p[1], 7.0f);
        QCOMPARE(p[2], 3.0f);
    }
};

VELMAR_TEST(TestStrokeFont)
#include "tst_renderobjects.moc"
