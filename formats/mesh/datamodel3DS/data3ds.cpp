/*
 * Imports a 3DS file into a mesh model. importFile loads all bytes and walks the chunks: a surface
 * is created as soon as its mesh chunk is read, while the nodes of the hierarchy are only
 * collected. Afterwards the surfaces get normals and edges, buildTree puts the objects below their
 * parents or the import root, and surfaces waiting for a material receive it. Maps keyed by name
 * or node id link these steps and are emptied before and after each run. Damage sets a flag that
 * shows in the final status, but what was read before it is still finished.
 */
#include "data3ds.h"

#include "factorybase.h"

#include <meshImport/meshfactory.h>
#include <meshImport/pointtransform.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <model/propertydata.h>
#include <model/propertytype.h>

#include <basic/identifiers.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>

namespace datamodel3DS {

namespace {

constexpr double MergeTolerance = 1e-5;

// The ids the walks act on. Chunks with other ids are stepped over by their length.
enum ChunkId : quint16 {
    MainChunk = 0x4D4D,
    EditorChunk = 0x3D3D,
    MeshVersionChunk = 0x3D3E,
    NamedObjectChunk = 0x4000,
    TriangleMeshChunk = 0x4100,
    PointArrayChunk = 0x4110,
    FaceArrayChunk = 0x4120,
    MaterialGroupChunk = 0x4130,
    TextureVerticesChunk = 0x4140,
    MaterialBlockChunk = 0xAFFF,
    KeyframerChunk = 0xB000,
    ObjectNodeChunk = 0xB002,
    NodeHeaderChunk = 0xB010,
    InstanceNameChunk = 0xB011,
    NodeIdChunk = 0xB030
};

} // namespace

Data3ds::Data3ds() = default;

Data3ds::~Data3ds() = default;

// Equal names give equal identifiers: with the namespace house.3ds, each object named Roof gets
// house.3ds::Roof.
QString Data3ds::identifierOf(const QString& name) const
{
    return m_nameSpace + QStringLiteral("::") + name;
}

// Does not stop anything itself: the caller decides whether to go on, and importFile turns the
// flag into status -1.
void Data3ds::reportDamage(const QString& text)
{
    m_damaged = true;
    progressError(text);
}

// Reports the damage itself, so a caller only has to return on false.
bool Data3ds::withinNestingLimit(const basic::NestingLevel& level)
{
    if (level.withinLimit())
        return true;
    reportDamage(basic::nestingDepthError());
    return false;
}

void Data3ds::reportProgress(int offset)
{
    // Reading takes the first half of the progress: offset 300 of 600 bytes gives 0.25. The test
    // avoids a division by zero.
    if (!m_bytes.isEmpty())
        progressValue(offset * 0.5 / m_bytes.size());
}

void Data3ds::importFile(
    FactoryBase* factory, const QString& fileName, int& status, basic::IProgress* progress)
{
    status = 0;
    if (!factory)
        return;
    m_factory = factory;
    setProgress(progress);
    progressMessage(tr("3ds: Import file: %1").arg(fileName));
    progressMessage(tr("3ds: Scale factor: %1").arg(factory->options.scale));
    m_file = QFileInfo(fileName);
    m_nameSpace = factory->options.nameSpace;
    // Without a namespace in the options the file name serves as one; spaces are removed from
    // either.
    if (m_nameSpace.isEmpty())
        m_nameSpace = m_file.fileName();
    m_nameSpace.remove(QLatin1Char(' '));
    progressMessage(tr("3ds: Namespace: %1").arg(m_nameSpace));

    const QString modelName
        = tr("3DS Model") + QStringLiteral(" [") + m_file.fileName() + QLatin1Char(']');
    factory->initModel(modelName);
    datamodelMesh::setImportMetaData(*factory, QStringLiteral("3ds"), modelName, fileName);
    factory->model->getMetaData().setExportFormatVersion(QStringLiteral("3"));
    // Made before reading starts, since createSurface falls back to it for each mesh whose
    // material is not known yet.
    m_defaultMaterial = factory->createMaterial(basic::createId(), QStringLiteral("dummy-mat"));
    if (!m_defaultMaterial)
        progressError(tr("No default material!"));
    QString rootId = m_file.completeBaseName();
    rootId.remove(QLatin1Char(' '));
    const QString importRootId = factory->createRootContainer(rootId, m_file.fileName())->getID();
    // Nothing of an earlier run may remain: an old node id would make readObjectNode refuse the
    // new node, and an old name would lead to an object of another model.
    m_nodes.clear();
    m_materials.clear();
    m_objects.clear();
    m_surfaces.clear();
    m_waiting.clear();
    m_highestNode = 0;
    m_ignoreMissingTextures = false;
    m_objectsStarted = m_materialsStarted = m_structureStarted = false;
    m_damaged = false;

    QFile file(fileName);
    bool opened = file.open(QIODevice::ReadOnly);
    if (opened) {
        m_bytes = file.readAll();
        // A read that ends short counts as not opened, so no chunk is taken from incomplete bytes.
        opened = m_bytes.size() == file.size();
    }
    if (!opened) {
        progressError(tr("3ds: ERROR could not open file [") + fileName + QLatin1Char(']'));
    } else {
        // The chunk readers hold a reference to m_bytes, not a copy, so it must stay unchanged
        // until the walk is over.
        ChunkReader reader(m_bytes, 0, m_bytes.size());
        readChunks(reader, 0);
        // When damage was already reported, the missing mesh is its likely result and gets no
        // second message.
        if (m_surfaces.isEmpty() && !m_damaged)
            reportDamage(tr("3ds: ERROR the file holds no mesh."));
    }

    // Also runs after damage, so that the surfaces created so far are finished and placed.
    finishSurfaces();
    buildTree();
    datamodelMesh::addImportFileName(*factory, importRootId, fileName);
    // Only now have all material blocks been read, wherever they stand in the file. A surface
    // whose material name is still unknown keeps the default material.
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it) {
        if (domainGeometry3D::Material* material = m_materials.value(it.key()))
            it.value()->setMaterial(material);
    }
    m_nodes.clear();
    m_materials.clear();
    m_objects.clear();
    m_surfaces.clear();
    m_waiting.clear();
    m_bytes.clear();
    if (const int beyond = factory->leaveOutBeyondSite())
        progressMessage(factory->beyondSiteMessage(beyond));
    popProgress();
    // 0 means the file could not be read, -1 that it is damaged or holds no mesh, and 1 that it
    // was read through. With -1 the model still has what was read.
    status = !opened ? 0 : m_damaged ? -1 : 1;
}

// Bounded by its own limit: two chunk levels (level < 2).
void Data3ds::readChunks(ChunkReader& reader, int level)
{
    Chunk chunk;
    while (!reader.atEnd()) {
        if (!reader.nextChunk(chunk)) {
            reportDamage(tr("3ds: ERROR the file is damaged or cut off at offset %1.")
                             .arg(reader.position()));
            return;
        }
        reportProgress(chunk.body);
        // Each body gets a reader that ends with its chunk, so a wrong length inside cannot run
        // into the next chunk, and a failure there does not mark the outer reader.
        ChunkReader body(m_bytes, chunk.body, chunk.end);
        switch (chunk.id) {
        case MainChunk:
        case EditorChunk:
            // The file itself is level 0, the body of a main chunk 1 and that of an editor chunk
            // inside it 2. A main or editor chunk found at level 2 is skipped.
            if (level < 2)
                readChunks(body, level + 1);
            break;
        case MeshVersionChunk:
            progressMessage(tr("3ds: Version %1 ").arg(body.readByte()));
            break;
        case NamedObjectChunk:
            // The flag lets the message appear once per import, however many objects follow.
            if (!m_objectsStarted)
                progressMessage(tr("3ds: Read objects ..."));
            m_objectsStarted = true;
            readNamedObject(body, chunk);
            break;
        case MaterialBlockChunk:
            if (!m_materialsStarted)
                progressMessage(tr("3ds: Read materials ..."));
            m_materialsStarted = true;
            readMaterial(body);
            break;
        case KeyframerChunk:
            if (!m_structureStarted)
                progressMessage(tr("3ds: Read model structure ..."));
            m_structureStarted = true;
            readKeyframer(body);
            break;
        default:
            break;
        }
        // Moves past the whole chunk, whatever part of its body was read.
        reader.skipTo(chunk.end);
    }
}

// The name stands before the inner chunks and must be read first. An object without a triangle
// mesh chunk creates nothing; one with several gets a surface for each, all of the same name.
void Data3ds::readNamedObject(ChunkReader& reader, const Chunk&)
{
    const QString name = reader.readText(120);
    Chunk chunk;
    while (!reader.atEnd()) {
        if (!reader.nextChunk(chunk)) {
            reportDamage(tr("3ds: ERROR object [%1] is damaged or cut off.").arg(name));
            return;
        }
        if (chunk.id == TriangleMeshChunk) {
            Mesh mesh;
            mesh.name = name;
            ChunkReader body(m_bytes, chunk.body, chunk.end);
            readMeshChunks(body, mesh);
            // Also called when the mesh was cut off, so the lists read up to then still make a
            // surface.
            createSurface(mesh);
        }
        reader.skipTo(chunk.end);
    }
}

// Fills mesh from the chunks in the range, and calls itself for the rest of a face chunk. Order
// matters only among chunks of one kind, where the later one replaces the earlier.
void Data3ds::readMeshChunks(ChunkReader& reader, Mesh& mesh)
{
    // A face chunk with no faces can hold another in only 8 bytes more, so the file alone would
    // set the depth of the recursion. The level bounds it before the stack runs out.
    const basic::NestingLevel level(m_depth);
    if (!withinNestingLimit(level))
        return;
    const domainBim::ImportOptions& options = m_factory->options;
    Chunk chunk;
    while (!reader.atEnd()) {
        if (!reader.nextChunk(chunk)) {
            reportDamage(tr("3ds: ERROR mesh [%1] is damaged or cut off.").arg(mesh.name));
            return;
        }
        ChunkReader body(m_bytes, chunk.body, chunk.end);
        switch (chunk.id) {
        case PointArrayChunk: {
            // A point is three floats of 4 bytes. A count that does not fit the chunk is refused
            // here, so the reserve below stays within the file's size and the reads in the loop
            // cannot run short.
            const auto declared = body.readCount(12);
            if (!declared) {
                reportDamage(tr("3ds: ERROR point list of [%1] is cut off.").arg(mesh.name));
                break;
            }
            const int count = declared->toInt();
            mesh.points.clear();
            mesh.points.reserve(count);
            for (int i = 0; i < count; ++i) {
                const float x = body.readFloat();
                const float y = body.readFloat();
                const float z = body.readFloat();
                // Points are transformed one for one in their order, so face indices and texture
                // coordinates still refer to them by position.
                mesh.points.append(
                    datamodelMesh::transformPointKeepAxes(options, geometry3D::Point(x, y, z)));
            }
            break;
        }
        case FaceArrayChunk: {
            // A face is four 16-bit values: three point indices and one more.
            const auto declared = body.readCount(8);
            if (!declared) {
                reportDamage(tr("3ds: ERROR face list of [%1] is cut off.").arg(mesh.name));
                break;
            }
            const int count = declared->toInt();
            mesh.indices.clear();
            mesh.indices.reserve(count * 3);
            for (int i = 0; i < count; ++i) {
                for (int corner = 0; corner < 3; ++corner)
                    mesh.indices.append(body.readUInt16());
                // The fourth value is not used, but must be read to reach the next face.
                body.readUInt16();
            }
            // The material groups and smoothing groups follow the faces inside this chunk.
            readMeshChunks(body, mesh);
            break;
        }
        case MaterialGroupChunk:
            // A mesh has one material: with several groups the last name counts, and the face list
            // behind the name is not read.
            mesh.material = body.readText(30);
            mesh.material.replace(QLatin1Char('\\'), QLatin1Char('/'));
            break;
        case TextureVerticesChunk: {
            // Two floats of 4 bytes for each point.
            const auto declared = body.readCount(8);
            if (!declared) {
                reportDamage(tr("3ds: ERROR texture list of [%1] is cut off.").arg(mesh.name));
                break;
            }
            const int count = declared->toInt();
            mesh.uv.clear();
            mesh.uv.reserve(count);
            for (int i = 0; i < count; ++i) {
                basic::TriangleUV::Corner corner;
                corner.u = body.readFloat();
                corner.v = body.readFloat();
                mesh.uv.append(corner);
            }
            break;
        }
        default:
            break;
        }
        reader.skipTo(chunk.end);
    }
}

void Data3ds::createSurface(Mesh& mesh)
{
    domainGeometry3D::Surface* surface
        = m_factory->createObject3D(nullptr, identifierOf(mesh.name), mesh.name);
    // Gives null for a name not read so far, as when the material block follows the mesh. The
    // surface then takes the default and waits under the material's name.
    domainGeometry3D::Material* material = m_materials.value(mesh.material);
    if (!material) {
        material = m_defaultMaterial;
        if (!mesh.material.isEmpty())
            m_waiting.insert(mesh.material, surface);
    }
    surface->setMaterial(material);
    model::zriPropertyData handle;
    handle.name = QStringLiteral("Handle");
    handle.dataType = model::DataTypeString;
    handle.value = mesh.name;
    // Ties the property to the surface, so the surface must exist before it.
    handle.objectId = surface->getID();
    m_factory->createProperty(handle);

    // A face naming a point the mesh does not have is dropped.
    QVector<quint32> indices;
    indices.reserve(mesh.indices.size());
    QVector<basic::TriangleUV> uvs;
    // Texture coordinates are given per point; each triangle takes those of its corners.
    const bool textured = m_factory->options.importTextures && !mesh.uv.isEmpty()
        && mesh.uv.size() == mesh.points.size();
    const quint32 pointCount = quint32(mesh.points.size());
    // The bound leaves out an incomplete triple at the end. With 8 points the indices 0 to 7 are
    // valid, so a face 5, 6, 8 is dropped as a whole.
    for (int t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const quint32 a = mesh.indices.at(t);
        const quint32 b = mesh.indices.at(t + 1);
        const quint32 c = mesh.indices.at(t + 2);
        if (a >= pointCount || b >= pointCount || c >= pointCount)
            continue;
        indices << a << b << c;
        if (textured) {
            basic::TriangleUV uv;
            uv.corners[0] = mesh.uv.at(int(a));
            uv.corners[1] = mesh.uv.at(int(b));
            uv.corners[2] = mesh.uv.at(int(c));
            // Appended only together with a kept triangle, so that entry k of uvs belongs to
            // triangle k.
            uvs.append(uv);
        }
    }
    if (!mesh.uv.isEmpty() && mesh.uv.size() != mesh.points.size())
        qDebug() << "Data3ds::readMesh: ERROR number of uv coords wrong." << mesh.uv.size();
    // With a wrong number of texture coordinates uvs is empty here, and the surface is made
    // without them.
    surface->setTriangles(mesh.points, indices, uvs, MergeTolerance);
    // Holds every surface, also those without a name or with a repeated one, which the lookup by
    // name does not reach.
    m_surfaces.append(surface);
    // For a repeated name the lookup finds the latest mesh, so the hierarchy places that one.
    if (!mesh.name.isEmpty())
        m_objects.insert(mesh.name, surface);
}

// Takes only the object nodes and passes over the other chunks. The nodes are not linked here, as
// a parent may stand after its child.
void Data3ds::readKeyframer(ChunkReader& reader)
{
    Chunk chunk;
    while (!reader.atEnd()) {
        if (!reader.nextChunk(chunk)) {
            reportDamage(tr("3ds: ERROR the model structure is damaged or cut off."));
            return;
        }
        reportProgress(chunk.body);
        if (chunk.id == ObjectNodeChunk) {
            ChunkReader body(m_bytes, chunk.body, chunk.end);
            readObjectNode(body);
        }
        reader.skipTo(chunk.end);
    }
}

void Data3ds::readObjectNode(ChunkReader& reader)
{
    Node node;
    bool hasId = false;
    Chunk chunk;
    while (!reader.atEnd()) {
        // A broken part ends the node quietly; what was read before it still counts if the id was
        // among it.
        if (!reader.nextChunk(chunk))
            break;
        ChunkReader body(m_bytes, chunk.body, chunk.end);
        switch (chunk.id) {
        case NodeHeaderChunk:
            node.name = body.readText(30);
            // Two values that are not used stand between the name and the parent.
            body.readUInt16();
            body.readUInt16();
            // Read as signed, so that a stored 0xFFFF becomes -1, which buildTree takes as the
            // import root.
            node.parent = body.readInt16();
            break;
        case InstanceNameChunk:
            node.instance = body.readText(30);
            break;
        case NodeIdChunk:
            node.id = body.readInt16();
            // A chunk too short for the id reads as 0, which would pass for a real id; the
            // reader's state tells the two apart.
            hasId = !body.failed();
            break;
        default:
            break;
        }
        reader.skipTo(chunk.end);
    }
    // A node without an id cannot be a parent nor be found; its object is placed at the end.
    if (!hasId || node.id < 0 || m_nodes.contains(node.id))
        return;
    // The first node with an id keeps it; a later one with the same id is refused above.
    m_nodes.insert(node.id, node);
    m_highestNode = std::max(m_highestNode, node.id);
}

void Data3ds::finishSurfaces()
{
    progressMessage(tr("3ds: Post processing objects ..."));
    QElapsedTimer timer;
    timer.start();
    const int count = m_surfaces.size();
    for (int k = 0; k < count; ++k) {
        domainGeometry3D::Surface* surface = m_surfaces.at(k);
        // Comes before the normals, so that these are computed from the final orientation.
        if (m_factory->options.swapAxes)
            surface->invertOrientation();
        surface->computeTriangleNormals();
        // From this number of triangles on, neither faces nor edges are computed, and the display
        // of edges is switched off with them.
        if (surface->getTriangleCount() >= domainBim::FactoryGeometry::maxTrianglesForFaces) {
            surface->setEdgesEnabled(false);
        } else {
            surface->computeFaces(15.0);
            surface->computeEdges();
        }
        // Runs from 0.5 towards 0.8, where buildTree takes over. count is not 0 here, as the loop
        // would not have been entered.
        progressValue(0.5 + k * 0.3 / count);
    }
    progressMessage(tr("3ds: Post processing objects. OK (%1 msecs).").arg(timer.elapsed()));
}

// Visits the nodes by ascending id. A node whose name matches no object becomes a container known
// by its instance name, so a container serves as parent only for nodes with a higher id; others
// fall to the loops at the end.
void Data3ds::buildTree()
{
    progressMessage(tr("3ds: Building tree ..."));
    domainGeometry3D::GeometricContainer* root = m_factory->importRoot();
    QSet<model::Element*> placed;
    // With a highest id of 32767 the 16-bit counter would wrap to a negative value and never
    // exceed it; the second condition ends the loop there.
    for (qint16 i = 0; i <= m_highestNode && i >= 0; ++i) {
        // A highest id of 0 would divide by zero, so that case stays at 0.8.
        progressValue(0.8 + (m_highestNode > 0 ? i * 0.2 / m_highestNode : 0.0));
        const auto found = m_nodes.constFind(i);
        if (found == m_nodes.constEnd())
            continue;
        const Node& node = found.value();
        model::Element* object = m_objects.value(node.name);
        if (!object) {
            // Starts out under the import root and is moved if its parent is found below.
            object = m_factory->createContainer(root, identifierOf(node.instance), node.instance);
            if (!node.instance.isEmpty())
                m_objects.insert(node.instance, object);
        }
        if (object->getID().isEmpty())
            continue;
        if (node.parent == -1) {
            if (m_factory->insertIntoContainer(root, object))
                placed.insert(object);
            continue;
        }
        // A parent id that no node carries leaves the object to the loops at the end.
        const auto parentNode = m_nodes.constFind(node.parent);
        if (parentNode == m_nodes.constEnd())
            continue;
        model::Element* parent = m_objects.value(parentNode->name);
        // Meshes are known by the node's name, the containers made above by the instance name, so
        // both are tried.
        if (!parent)
            parent = m_objects.value(parentNode->instance);
        // A node may name itself as parent, and an object must not go into itself. An insertion
        // that is refused leaves the object unplaced for the loops below.
        if (parent && parent != object && m_factory->insertIntoContainer(parent, object))
            placed.insert(object);
    }
    // Everything not placed by the hierarchy (also meshes below a mesh, and earlier meshes
    // of a repeated name) goes to the import root.
    for (domainGeometry3D::Surface* surface : qAsConst(m_surfaces)) {
        if (!placed.contains(surface) && !surface->getParent())
            m_factory->insertIntoContainer(root, surface);
    }
    // Catches the named containers whose parent was missing or did not take them.
    for (model::Element* object : qAsConst(m_objects)) {
        if (!placed.contains(object))
            m_factory->insertIntoContainer(root, object);
    }
    progressMessage(tr("3ds: Building tree. OK."));
}

} // namespace datamodel3DS
