/*
 * Imports FBX and Collada files through assimp into the factory's geometry model.
 * DataFBX::importFile has the scene read, checks the depth of its node tree, sets up the model and
 * its import root, and then runs a SceneReader over the scene. The reader works in two passes: a
 * walk over the nodes creates named surfaces with their materials in file order, then threads fill
 * in the points and triangles. What was left out is counted along the way and reported at the end,
 * and for FBX the objects read are compared with the numbers taken from the file itself.
 */
#include "datafbx.h"

#include "factory.h"
#include "fbxdefinitions.h"
#include "sceneworker.h"

#include <meshImport/pointtransform.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/imagefiles.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <basic/identifiers.h>
#include <basic/nesting.h>
#include <basic/parallel.h>
#include <basic/textutils.h>

#include <assimp/material.h>
#include <assimp/scene.h>

#include <basic/filenumbers.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

namespace datamodelFBX {

namespace {

// Applied to points already in the import's unit and placement, so it is not a distance in the
// file's own unit.
constexpr double MergeTolerance = 1e-5;
const char* const DefaultMaterial = "fbx-default-mat-faces";

// assimp strings hold UTF-8 and give their length in bytes.
QString text(const aiString& string)
{
    return QString::fromUtf8(string.C_Str(), int(string.length));
}

// A number of the scene's metadata whatever its stored type; the fallback without one.
double metaNumber(const aiScene* scene, const char* key, double fallback)
{
    const aiMetadata* data = scene->mMetaData;
    if (!data)
        return fallback;
    for (unsigned i = 0; i < data->mNumProperties; ++i) {
        // Compares the whole key, length included, so a longer key with the same beginning does
        // not match.
        if (data->mKeys[i] != aiString(key))
            continue;
        const aiMetadataEntry& entry = data->mValues[i];
        // The same setting may be stored as an integer, a float or a double, so the value is read
        // by its stated type and widened to double. A type not listed gives the fallback.
        switch (entry.mType) {
        case AI_INT32:
            return basic::plainFromBytes<int32_t>(entry.mData);
        case AI_UINT64:
            return double(basic::plainFromBytes<uint64_t>(entry.mData));
        case AI_FLOAT:
            return basic::plainFromBytes<float>(entry.mData);
        case AI_DOUBLE:
            return basic::plainFromBytes<double>(entry.mData);
        default:
            return fallback;
        }
    }
    return fallback;
}

// Empty when the scene has no metadata or no text under the key.
QString metaText(const aiScene* scene, const char* key)
{
    aiString value;
    if (scene->mMetaData && scene->mMetaData->Get(key, value))
        return text(value);
    return QString();
}

// The frame the file's settings state, as assimp gives them; a Collada file's is that of
// no settings (assimp has turned its axes and unit already).
FileFrame sceneFrame(const aiScene* scene, bool collada)
{
    FileFrame frame;
    // The defaults of FileFrame stand here, whatever settings the metadata may hold.
    if (collada)
        return frame;
    frame.unitScaleFactor = metaNumber(scene, "UnitScaleFactor", 1.0);
    // Without settings, axis 1 points up, axis 2 to the front and axis 0 is the remaining one, all
    // with positive sign.
    frame.upAxis = int(metaNumber(scene, "UpAxis", 1));
    frame.frontAxis = int(metaNumber(scene, "FrontAxis", 2));
    frame.coordAxis = int(metaNumber(scene, "CoordAxis", 0));
    frame.coordAxisSign = int(metaNumber(scene, "CoordAxisSign", 1));
    frame.upAxisSign = int(metaNumber(scene, "UpAxisSign", 1));
    frame.frontAxisSign = int(metaNumber(scene, "FrontAxisSign", 1));
    return frame;
}

// Whether the node and the nodes below it nest no deeper than basic::maximumNestingDepth; the
// scene's reading calls itself once per level.
bool nestingWithinLimit(const aiNode* node, int& depth)
{
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return false;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        if (!nestingWithinLimit(node->mChildren[i], depth))
            return false;
    }
    return true;
}

// True when the selectors turn a right-handed frame into a left-handed one, which would leave the
// triangles facing the wrong way unless their corners are swapped.
bool selectorsMirror(const int selectors[3])
{
    // The selectors pick a permutation with signs; its determinant tells a mirror.
    double m[3][3] = {};
    for (int r = 0; r < 3; ++r) {
        const int s = selectors[r];
        // A negative selector s means axis -s - 1 with its sign turned: -1 is minus axis 0, -3 is
        // minus axis 2. The offset is needed because 0 has no negative.
        const int axis = s >= 0 ? s : -s - 1;
        m[r][axis] = s >= 0 ? 1.0 : -1.0;
    }
    // The selectors {0, 2, 1} give -1, a mirror; {0, -3, 1} give +1, a plain rotation.
    const double determinant = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
        - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
        + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return determinant < 0.0;
}

// The nodes below the node that stand for the file's models: assimp's helper nodes of pivots
// and offsets ("$AssimpFbx$") are none.
// Walks the node tree checked before; nestingWithinLimit bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
qint64 modelNodes(const aiNode* node)
{
    qint64 count = 0;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        const aiNode* child = node->mChildren[i];
        if (!std::strstr(child->mName.C_Str(), "$AssimpFbx$"))
            ++count;
        // Goes on below helper nodes as well, since the models they serve hang beneath them. The
        // start node itself is not counted.
        count += modelNodes(child);
    }
    return count;
}

// The nodes below the node whose meshes hold faces: the objects with geometry that were read.
// Walks the node tree checked before; nestingWithinLimit bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
qint64 nodesWithGeometry(const aiScene* scene, const aiNode* node)
{
    qint64 count = 0;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
        const aiNode* child = node->mChildren[i];
        for (unsigned k = 0; k < child->mNumMeshes; ++k) {
            const unsigned mesh = child->mMeshes[k];
            if (mesh < scene->mNumMeshes && scene->mMeshes[mesh]->mNumFaces > 0) {
                ++count;
                // One mesh with faces is enough: a node counts once, however many meshes it has.
                break;
            }
        }
        count += nodesWithGeometry(scene, child);
    }
    return count;
}

// Reads one scene into one factory and is used for a single read(). It keeps references to the
// factory and the reporter and pointers into the scene, so all three must outlive it.
class SceneReader
{
    // Shares the translation context of DataFBX, so the texts of both classes are looked up
    // together.
    Q_DECLARE_TR_FUNCTIONS(DataFBX)

public:
    SceneReader(Factory& factory, const aiScene* scene, const QString& fileName,
        const basic::IProgressDelegate& reporter)
        : m_factory(factory)
        , m_scene(scene)
        , m_folder(QFileInfo(fileName).absolutePath())
        , m_reporter(reporter)
        , m_nameSpace(factory.options.nameSpace)
    {
        const bool collada
            = QFileInfo(fileName).suffix().compare(QLatin1String("dae"), Qt::CaseInsensitive) == 0;
        if (factory.frameInOptions) {
            // The import's options hold the file's unit and axes as the user took them.
            m_reverse = selectorsMirror(factory.options.axisIndex);
            // The unit factor stays 1 and the axes stay {0, 1, 2}, so meshArrays does not apply
            // the file's frame on top of the options.
            return;
        }
        // Collada: assimp has put the unit into the root node's transform already.
        const FileFrame frame = sceneFrame(scene, collada);
        m_unitFactor = collada ? 1.0 : frame.metresPerUnit();
        frame.axisSelectors(m_axes);
        // Must follow axisSelectors, which fills in the axes examined here.
        m_reverse = selectorsMirror(m_axes);
    }

    // The order matters: the total is needed for progress during the walk, the walk collects the
    // surfaces to finish, and the dropped triangles are known only once those are finished.
    void read()
    {
        m_meshTotal = countMeshes(m_scene->mRootNode);
        walk(m_scene->mRootNode, aiMatrix4x4());
        finishSurfaces();
        reportLeftOut();
    }

private:
    // A surface made and named while walking, whose mesh is set afterwards from the file's
    // mesh placed by the node's transform.
    struct PendingSurface
    {
        domainGeometry3D::Surface* surface;
        const aiMesh* mesh;
        aiMatrix4x4 world;
    };

    // The surfaces take their points and triangles from the file's meshes, merge the points and
    // make their render arrays on all cores, each touching only itself and reading the scene;
    // the render registry then takes the arrays here, in the order the meshes were read, as
    // one thread would have given them.
    void finishSurfaces()
    {
        // Every surface is put on hold before the first thread starts, so that none passes its
        // arrays to the registry from a worker.
        for (PendingSurface& pending : m_pending)
            pending.surface->holdRenderData();
        basic::forEachOnThreads(m_pending.size(), 1, 0, [this](size_t i) {
            const PendingSurface& pending = m_pending[i];
            QVector<geometry3D::Point> points;
            QVector<quint32> indices;
            QVector<basic::TriangleUV> uvs;
            meshArrays(*pending.mesh, pending.world, points, indices, uvs);
            pending.surface->setTriangles(points, indices, uvs, MergeTolerance);
            // The triangles handed over less those the surface kept: 5 given and 4 kept adds 1.
            // Several threads add to this counter, hence the atomic.
            m_degenerate += indices.size() / 3 - pending.surface->getTriangleCount();
            pending.surface->prepareHeldRenderData();
        });
        for (const PendingSurface& pending : m_pending)
            pending.surface->releaseRenderData();
        m_pending.clear();
    }

    // Walks the node tree checked before; nestingWithinLimit bounds it.
    // NOLINTNEXTLINE(misc-no-recursion)
    int countMeshes(const aiNode* node) const
    {
        int count = int(node->mNumMeshes);
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            count += countMeshes(node->mChildren[i]);
        return count;
    }

    // Walks the node tree checked before; nestingWithinLimit bounds it.
    // NOLINTNEXTLINE(misc-no-recursion)
    void walk(const aiNode* node, const aiMatrix4x4& parent)
    {
        // The parent's transform stands on the left, so a point goes through the node's own
        // transform first and then through those above it up to the root.
        const aiMatrix4x4 world = parent * node->mTransformation;
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            // A mesh index outside the scene's list is passed over.
            if (node->mMeshes[i] < m_scene->mNumMeshes)
                readMesh(m_scene->mMeshes[node->mMeshes[i]], world);
        }
        // Meshes without triangles are in the total but not among those done, so the value can end
        // below 1; importFile reports 1.0 itself at the end. A scene without meshes gives 0
        // instead of a division by zero.
        m_reporter.progressValue(m_meshTotal > 0 ? double(m_meshesDone) / m_meshTotal : 0.0);
        m_reporter.progressStatus(QString());
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            walk(node->mChildren[i], world);
    }

    // What the import does not take: points and line segments (they come in meshes of their
    // own), vertex colours (a surface takes its material's colour) and faces of other kinds.
    void countLeftOut(const aiMesh* mesh)
    {
        const bool triangles = mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned corners = mesh->mFaces[f].mNumIndices;
            if (corners == 1)
                ++m_points;
            else if (corners == 2)
                ++m_segments;
            else if (corners != 3)
                ++m_otherFaces;
        }
        // Only meshes that can become a surface count here, and only their first colour set is
        // looked at.
        if (triangles && mesh->mNumFaces > 0 && mesh->mColors[0])
            ++m_colouredMeshes;
    }

    // Dropped triangles are reported as an error line, the other counts as plain messages. A count
    // of zero says nothing.
    void reportLeftOut() const
    {
        if (m_degenerate > 0)
            m_reporter.progressError(tr("WARNING: %1 triangle(s) whose corners fall together have "
                                        "no area and are left out.")
                                         .arg(m_degenerate.load()));
        if (m_points > 0)
            m_reporter.progressMessage(
                tr("WARNING: %1 point(s) of the file are not imported.").arg(m_points));
        if (m_segments > 0)
            m_reporter.progressMessage(
                tr("WARNING: %1 line segment(s) of the file are not imported.").arg(m_segments));
        if (m_otherFaces > 0)
            m_reporter.progressMessage(
                tr("WARNING: %1 face(s) that are not triangles are not imported.")
                    .arg(m_otherFaces));
        if (m_colouredMeshes > 0)
            m_reporter.progressMessage(
                tr("WARNING: the vertex colours of %1 mesh(es) are not imported; their "
                   "surfaces take the colour of their material.")
                    .arg(m_colouredMeshes));
    }

    void readMesh(const aiMesh* mesh, const aiMatrix4x4& world)
    {
        countLeftOut(mesh);
        // The primitive types are a set of bits, so a mesh mixing triangles with other faces
        // passes, and meshArrays picks out its triangles.
        if (!(mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || mesh->mNumFaces == 0)
            return;
        domainGeometry3D::Material* material = materialOf(mesh);
        QString name = text(mesh->mName);
        QString id;
        if (name.isEmpty()) {
            // Numbered from the surfaces made so far, starting at 1: with two done, a nameless
            // mesh becomes "Object-3".
            name = tr("Object-%1").arg(m_meshesDone + 1);
            id = m_nameSpace + QStringLiteral("::S-") + material->getName();
        } else {
            id = m_nameSpace + QStringLiteral("::S-") + name;
        }
        // All surfaces go directly below the import root; the node tree survives only in their
        // points, through the world transform.
        domainGeometry3D::Surface* surface
            = m_factory.createSurface(m_factory.importRoot(), id, name);
        m_reporter.progressMessage(tr("New object id=[%1] created.").arg(surface->getID()));
        surface->setMaterial(material);
        m_reporter.progressStatus(tr("Reading vertices ..."));
        // Only queued here. The position in this list is the order in which the render data is
        // released later.
        m_pending.push_back({surface, mesh, world});
        ++m_meshesDone;
    }

    // The mesh's points placed by the transform, in the import's unit, axes and placement, its
    // triangles (turned round when the axes mirror) and their texture coordinates.
    void meshArrays(const aiMesh& mesh, const aiMatrix4x4& world,
        QVector<geometry3D::Point>& points, QVector<quint32>& indices,
        QVector<basic::TriangleUV>& uvs) const
    {
        points.reserve(int(mesh.mNumVertices));
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D p = world * mesh.mVertices[v];
            // The steps do not commute: node transform first, then unit, then axes, and last the
            // placement from the options.
            const geometry3D::Point file(
                double(p.x) * m_unitFactor, double(p.y) * m_unitFactor, double(p.z) * m_unitFactor);
            points.append(datamodelMesh::transformPoint(m_factory.options,
                datamodelMesh::reorderAxes(file, m_axes[0], m_axes[1], m_axes[2])));
        }
        const aiVector3D* uv = m_factory.options.importTextures ? mesh.mTextureCoords[0] : nullptr;
        indices.reserve(int(mesh.mNumFaces) * 3);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3)
                continue;
            // Swapping the last two corners turns the triangle round: 4, 5, 6 becomes 4, 6, 5.
            const unsigned corners[3]
                = {face.mIndices[0], m_reverse ? face.mIndices[2] : face.mIndices[1],
                    m_reverse ? face.mIndices[1] : face.mIndices[2]};
            // Drops a triangle that names a point the mesh does not have, before anything is
            // appended, so indices and uvs stay in step.
            if (corners[0] >= mesh.mNumVertices || corners[1] >= mesh.mNumVertices
                || corners[2] >= mesh.mNumVertices)
                continue;
            basic::TriangleUV triangleUv;
            for (int c = 0; c < 3; ++c) {
                indices.append(corners[c]);
                if (uv) {
                    // Looked up by the corner after the swap, so each coordinate stays with its
                    // point.
                    triangleUv.corners[c].u = uv[corners[c]].x;
                    triangleUv.corners[c].v = uv[corners[c]].y;
                }
            }
            if (uv)
                uvs.append(triangleUv);
        }
    }

    domainGeometry3D::Material* materialOf(const aiMesh* mesh)
    {
        // Null when the mesh's material index lies outside the scene's list; such a mesh gets the
        // fallback material.
        const aiMaterial* source = mesh->mMaterialIndex < m_scene->mNumMaterials
            ? m_scene->mMaterials[mesh->mMaterialIndex]
            : nullptr;
        aiString sourceName;
        if (source)
            source->Get(AI_MATKEY_NAME, sourceName);
        // assimp gives a mesh without material its own default one.
        if (!source || text(sourceName) == QLatin1String(AI_DEFAULT_MATERIAL_NAME))
            return fallbackMaterial();
        QString texturePath;
        aiString textureName;
        if (m_factory.options.importTextures
            && source->GetTexture(aiTextureType_DIFFUSE, 0, &textureName) == aiReturn_SUCCESS)
            texturePath = text(textureName);
        QString name = text(sourceName);
        if (!texturePath.isEmpty()) {
            QString file = texturePath;
            file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // A textured material is named after its image instead: "maps\brick.old.png" gives
            // "brick.old", since only the last suffix is cut off.
            name = QFileInfo(file).completeBaseName();
        }
        // A material already known by this name is used as it is; its colours and texture are not
        // read again.
        if (domainGeometry3D::Material* known = m_factory.findMaterial(name))
            return known;
        domainGeometry3D::Material* material
            = m_factory.startMaterial(basic::qualifiedName(name, m_nameSpace), name);
        aiColor3D ambient(0.2f, 0.2f, 0.2f);
        aiColor3D diffuse(0.8f, 0.8f, 0.8f);
        aiColor3D specular(1.0f, 1.0f, 1.0f);
        const bool hasAmbient = source->Get(AI_MATKEY_COLOR_AMBIENT, ambient) == aiReturn_SUCCESS;
        const bool hasDiffuse = source->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == aiReturn_SUCCESS;
        // The result of Get is not needed: without the key the value stays 0, which is neither
        // Phong nor Blinn.
        int shading = 0;
        source->Get(AI_MATKEY_SHADING_MODEL, shading);
        if (hasAmbient)
            material->setAmbient(basic::Color4(ambient.r, ambient.g, ambient.b, 1.0f));
        if (hasDiffuse)
            material->setDiffuse(basic::Color4(diffuse.r, diffuse.g, diffuse.b, 1.0f));
        if (shading == aiShadingMode_Phong || shading == aiShadingMode_Blinn) {
            if (source->Get(AI_MATKEY_COLOR_SPECULAR, specular) == aiReturn_SUCCESS)
                material->setSpecular(basic::Color4(specular.r, specular.g, specular.b, 1.0f));
        } else if (hasAmbient || hasDiffuse) {
            // Other shading models get a white specular colour with no shininess, provided the
            // file gave an ambient or diffuse colour. With neither, the values from startMaterial
            // stay.
            material->setSpecular(basic::Color4(1.0f, 1.0f, 1.0f, 1.0f));
            material->setShininess(0.0f);
        }
        if (!texturePath.isEmpty())
            setTexture(material, texturePath);
        return material;
    }

    void setTexture(domainGeometry3D::Material* material, const QString& path)
    {
        QImage image;
        // An image inside the scene comes first; only without one is the path looked up on disk.
        if (const aiTexture* embedded = m_scene->GetEmbeddedTexture(path.toUtf8().constData())) {
            // In assimp a height of 0 marks a compressed image file held in memory, and mWidth is
            // then its size in bytes, not in pixels.
            if (embedded->mHeight == 0) {
                image.loadFromData(
                    reinterpret_cast<const uchar*>(embedded->pcData), int(embedded->mWidth));
            }
        } else {
            QString file = path;
            file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            // Files made on another machine name folders that are not here, absolute ones among
            // them: the texture beside the model file is taken then. No file outside the
            // model's folder is read.
            basic::FolderPath existing = datamodelMesh::findFile(basic::pathInFolder(m_folder, file));
            // Second try: only the file name, directly in the model's folder.
            if (existing.isEmpty())
                existing = datamodelMesh::findFile(
                    basic::fileInFolder(m_folder, QFileInfo(file).fileName()));
            if (!existing.isEmpty())
                image = domainGeometry3D::readImageFile(existing);
            // A texture not found keeps the name the file gave, taken against the model's folder.
            material->setTextureFile(existing.isEmpty()
                    ? (QFileInfo(file).isAbsolute() ? file : QDir(m_folder).filePath(file))
                    : existing.path());
        }
        // Flipped top to bottom, not left to right. Without an image the material gets no texture,
        // though for a file on disk its name is still recorded.
        if (!image.isNull())
            material->setTexture(QPixmap::fromImage(image.mirrored(false, true)));
    }

    domainGeometry3D::Material* fallbackMaterial()
    {
        const QString name = QLatin1String(DefaultMaterial);
        domainGeometry3D::Material* material
            = m_factory.startMaterial(basic::qualifiedName(name, m_nameSpace), name);
        const basic::Color4 white(1.0f, 1.0f, 1.0f, 1.0f);
        material->setAmbient(white);
        material->setDiffuse(white);
        material->setSpecular(white);
        return material;
    }

    Factory& m_factory;
    const aiScene* m_scene;
    QString m_folder;
    const basic::IProgressDelegate& m_reporter;
    QString m_nameSpace;
    // Metres per unit of the file. It stays 1 for Collada and when the options carry the frame.
    double m_unitFactor = 1.0;
    // Selectors in the form selectorsMirror explains; these defaults leave the axes as they are.
    int m_axes[3] = {0, 1, 2};
    bool m_reverse = false;
    int m_meshTotal = 0;
    // Counts the surfaces made, for the progress and for naming nameless meshes.
    int m_meshesDone = 0;
    qint64 m_points = 0;
    qint64 m_segments = 0;
    qint64 m_otherFaces = 0;
    int m_colouredMeshes = 0;
    // The triangles the surfaces dropped, their corners merged into fewer than three points.
    std::atomic<int> m_degenerate {0};
    std::vector<PendingSurface> m_pending;
};

} // namespace

DataFBX::DataFBX() = default;

DataFBX::~DataFBX() = default;

// Holds for the imports that follow; until it is called, importFile derives the limits from the
// size of the input file.
void DataFBX::setReaderLimits(const basic::WorkerLimits& limits)
{
    m_readerLimits = limits;
}

// Answers 1 when the scene was read, -1 when it has no root node, and -2 without a factory, when
// the file cannot be read or when its nodes nest too deeply. The warnings about objects left out
// do not change the answer.
int DataFBX::importFile(Factory* factory, const QString& fileName, basic::IProgress* progress)
{
    if (!factory)
        return -2;
    const QFileInfo info(fileName);
    const bool collada = info.suffix().compare(QLatin1String("dae"), Qt::CaseInsensitive) == 0;
    if (progress)
        progress->message(tr("Initialize Importer ..."));
    const SceneRead read = readSceneInWorker(info.absoluteFilePath(),
        m_readerLimits ? *m_readerLimits : basic::WorkerLimits::forInput(info.size()));
    if (!read.scene) {
        if (progress)
            progress->error(tr("The file cannot be read: %1").arg(read.error));
        return -2;
    }
    const aiScene* scene = read.scene.get();
    int depth = 0;
    // Checked before the factory is touched, so a scene refused here leaves no model behind.
    if (scene->mRootNode && !nestingWithinLimit(scene->mRootNode, depth)) {
        if (progress)
            progress->error(tr("The file cannot be read: %1").arg(basic::nestingDepthError()));
        return -2;
    }
    // From here on messages go through the delegate's own methods, and each return below must call
    // popProgress to match. The earlier returns use the pointer directly and check it for null.
    setProgress(progress);
    const QString modelName = (collada ? tr("DAE Model") : tr("FBX Model")) + QStringLiteral(" [")
        + info.fileName() + QLatin1Char(']');
    factory->initModel(modelName);
    datamodelMesh::setImportMetaData(
        *factory, collada ? QStringLiteral("DAE") : QStringLiteral("FBX"), modelName, fileName);
    const QString rootId = basic::createId();
    // Has to come before the reader runs, which puts its surfaces below importRoot().
    factory->createRootContainer(rootId, info.fileName());
    datamodelMesh::addImportFileName(*factory, rootId, fileName);

    QString version = metaText(scene, "SourceAsset_FormatVersion");
    // Four characters are taken as major, minor and a two-digit revision: "7400" splits into 7, 4
    // and 00. Any other length is shown as it stands.
    if (!collada && version.size() == 4)
        version = QStringLiteral("%1.%2.%3")
                      .arg(version.at(0))
                      .arg(version.at(1))
                      .arg(basic::plainInteger(version.mid(2)));
    progressMessage(tr("File Version %1").arg(version));
    progressMessage(tr("Triangulate Scene, please wait ..."));
    if (!scene->mRootNode) {
        popProgress();
        return -1;
    }
    SceneReader reader(*factory, scene, fileName, *this);
    reader.read();
    qint64 declared = 0;
    // The count comes from the file itself, not from the scene, so objects lost in reading show
    // up: 12 declared and 10 read warns of 2. When no count can be had, nothing is compared.
    if (!collada && readDeclaredModelCount(info.absoluteFilePath(), declared)) {
        const qint64 read = modelNodes(scene->mRootNode);
        if (read < declared)
            progressError(tr("WARNING: the file declares %1 object(s), of which %2 were read: "
                             "%3 object(s) are left out, and the file may be damaged.")
                              .arg(declared)
                              .arg(read)
                              .arg(declared - read));
    }
    qint64 withGeometry = 0;
    // A separate check, because an object can be present as a node and still have lost its faces.
    if (!collada && readMeshModelCount(info.absoluteFilePath(), withGeometry)) {
        const qint64 read = nodesWithGeometry(scene, scene->mRootNode);
        if (read < withGeometry)
            progressError(tr("WARNING: the file holds %1 object(s) with geometry, of which %2 "
                             "were read: the geometry of %3 object(s) is left out, and the file "
                             "may be damaged.")
                              .arg(withGeometry)
                              .arg(read)
                              .arg(withGeometry - read));
    }
    // Reports through this object, so it has to run before popProgress.
    factory->postProcess(*this, 10);
    progressValue(1.0);
    popProgress();
    return 1;
}

} // namespace datamodelFBX
