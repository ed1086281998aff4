/*
 * Checks that an assimp scene keeps its content when it is written to a basic::Frame and read
 * back, and when it is read through the worker process. The pair writeScene and readScene is tried
 * on a scene made by hand, and readSceneInWorker on sample files that assimp also reads in the
 * test's own process. sceneDifference names the first mismatch it meets, going through counts,
 * metadata, meshes, materials, textures and nodes in that order. The last test damages a frame
 * place by place and uses itemsOf to bound what may still come out.
 */
#include <datamodelFBX/scenetransfer.h>
#include <datamodelFBX/sceneworker.h>

#include <basic/pipeframe.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <QtTest>

#include <cstring>
#include <vector>

namespace {

// The length is passed along, so the conversion does not stop at a zero byte inside the string.
QString text(const aiString& value)
{
    return QString::fromUtf8(value.C_Str(), int(value.length));
}

// Two empty blocks are equal even when a pointer is null, as for a mesh without vertices. With
// bytes to compare, a null on either side is a difference and never reaches memcmp. Floats are
// compared by their bits, so 0.0 and -0.0 differ.
bool sameBytes(const void* a, const void* b, size_t size)
{
    return size == 0 || (a && b && std::memcmp(a, b, size) == 0);
}

// The first difference between two scenes in what the import reads; empty when there is none.
QString metadataDifference(const aiMetadata* a, const aiMetadata* b)
{
    // Missing metadata counts as metadata with no entries. If the count is not zero, both pointers
    // are set and the loop may use them.
    const unsigned count = a ? a->mNumProperties : 0;
    if (count != (b ? b->mNumProperties : 0))
        return QStringLiteral("metadata count");
    for (unsigned i = 0; i < count; ++i) {
        const aiMetadataEntry& left = a->mValues[i];
        const aiMetadataEntry& right = b->mValues[i];
        // Types past AI_AIVECTOR3D have no place in the size table below, so such an entry is
        // reported as a difference even when both sides agree.
        if (a->mKeys[i] != b->mKeys[i] || left.mType != right.mType || left.mType > AI_AIVECTOR3D)
            return QStringLiteral("metadata key ") + text(a->mKeys[i]);
        // The table is indexed by mType and has to follow assimp's numbering, from AI_BOOL = 0 to
        // AI_AIVECTOR3D = 6. The 0 stands at the place of AI_AISTRING, which is compared as a
        // string, because the buffer behind the end of the text may differ between equal strings.
        const size_t sizes[] = {sizeof(bool), sizeof(int32_t), sizeof(uint64_t), sizeof(float),
            sizeof(double), 0, sizeof(aiVector3D)};
        const bool same = left.mType == AI_AISTRING
            ? *static_cast<const aiString*>(left.mData)
                == *static_cast<const aiString*>(right.mData)
            : sameBytes(left.mData, right.mData, sizes[left.mType]);
        if (!same)
            return QStringLiteral("metadata value ") + text(a->mKeys[i]);
    }
    return QString();
}

QString meshDifference(const aiMesh& a, const aiMesh& b)
{
    // The order matters: vertex counts are known to be equal before a.mNumVertices serves as the
    // size for both arrays. The comparisons with ! ask whether a channel is present at all, so an
    // array on one side alone is a difference. Channel 0 of the texture coordinates and colours is
    // compared; normals and further channels are not.
    if (a.mName != b.mName || a.mPrimitiveTypes != b.mPrimitiveTypes
        || a.mMaterialIndex != b.mMaterialIndex || a.mNumVertices != b.mNumVertices
        || a.mNumFaces != b.mNumFaces || a.mNumUVComponents[0] != b.mNumUVComponents[0]
        || !sameBytes(a.mVertices, b.mVertices, a.mNumVertices * sizeof(aiVector3D))
        || !a.mTextureCoords[0] != !b.mTextureCoords[0]
        || (a.mTextureCoords[0]
            && !sameBytes(
                a.mTextureCoords[0], b.mTextureCoords[0], a.mNumVertices * sizeof(aiVector3D)))
        || !a.mColors[0] != !b.mColors[0]
        || (a.mColors[0]
            && !sameBytes(a.mColors[0], b.mColors[0], a.mNumVertices * sizeof(aiColor4D))))
        return QStringLiteral("mesh ") + text(a.mName);
    for (unsigned f = 0; f < a.mNumFaces; ++f) {
        if (a.mFaces[f].mNumIndices != b.mFaces[f].mNumIndices
            || !sameBytes(a.mFaces[f].mIndices, b.mFaces[f].mIndices,
                a.mFaces[f].mNumIndices * sizeof(unsigned)))
            return QStringLiteral("face %1 of mesh ").arg(f) + text(a.mName);
    }
    return QString();
}

QString materialDifference(const aiMaterial& a, const aiMaterial& b)
{
    if (a.mNumProperties != b.mNumProperties)
        return QStringLiteral("material property count");
    for (unsigned p = 0; p < a.mNumProperties; ++p) {
        const aiMaterialProperty& left = *a.mProperties[p];
        const aiMaterialProperty& right = *b.mProperties[p];
        // Properties are paired by position, so the same set in another order counts as different.
        // The lengths are compared before the bytes, so neither block is read past its end.
        if (left.mKey != right.mKey || left.mSemantic != right.mSemantic
            || left.mIndex != right.mIndex || left.mType != right.mType
            || left.mDataLength != right.mDataLength
            || !sameBytes(left.mData, right.mData, left.mDataLength))
            return QStringLiteral("material property ") + text(left.mKey);
    }
    return QString();
}

QString nodeDifference(const aiNode* a, const aiNode* b)
{
    // A stack of node pairs takes the place of recursion, so the depth of the tree does not load
    // the call stack. The last child is taken first, so among several differences the one named
    // need not be the first in tree order.
    std::vector<std::pair<const aiNode*, const aiNode*>> open {{a, b}};
    while (!open.empty()) {
        const aiNode* left = open.back().first;
        const aiNode* right = open.back().second;
        open.pop_back();
        // Two scenes without a root are equal; a root on one side alone is a difference.
        if (!left || !right) {
            if (left != right)
                return QStringLiteral("root node");
            continue;
        }
        if (left->mName != right->mName || !(left->mTransformation == right->mTransformation)
            || left->mNumMeshes != right->mNumMeshes
            || !sameBytes(left->mMeshes, right->mMeshes, left->mNumMeshes * sizeof(unsigned))
            || left->mNumChildren != right->mNumChildren)
            return QStringLiteral("node ") + text(left->mName);
        for (unsigned c = 0; c < left->mNumChildren; ++c) {
            // Parent pointers are checked in b alone, so the scene that came out of the transfer
            // has to be the second argument, as it is in both tests.
            if (right->mChildren[c]->mParent != right)
                return QStringLiteral("parent of a child of ") + text(left->mName);
            open.emplace_back(left->mChildren[c], right->mChildren[c]);
        }
    }
    return QString();
}

QString sceneDifference(const aiScene& a, const aiScene& b)
{
    // Equal counts come first because the loops below index both scenes by the counts of a.
    if (a.mFlags != b.mFlags || a.mNumMeshes != b.mNumMeshes || a.mNumMaterials != b.mNumMaterials
        || a.mNumTextures != b.mNumTextures)
        return QStringLiteral("scene counts");
    QString difference = metadataDifference(a.mMetaData, b.mMetaData);
    // Each loop ends once difference is set, so a later part cannot overwrite the first finding.
    for (unsigned m = 0; difference.isEmpty() && m < a.mNumMeshes; ++m)
        difference = meshDifference(*a.mMeshes[m], *b.mMeshes[m]);
    for (unsigned m = 0; difference.isEmpty() && m < a.mNumMaterials; ++m)
        difference = materialDifference(*a.mMaterials[m], *b.mMaterials[m]);
    for (unsigned t = 0; difference.isEmpty() && t < a.mNumTextures; ++t) {
        const aiTexture& left = *a.mTextures[t];
        const aiTexture& right = *b.mTextures[t];
        // A height of 0 marks compressed data whose width is its length in bytes: 6 by 0 means 6
        // bytes. Otherwise a texel has four bytes, so 2 by 3 gives 24. The cast widens the product
        // before it can overflow 32 bits.
        const size_t bytes
            = left.mHeight == 0 ? left.mWidth : size_t(left.mWidth) * left.mHeight * 4;
        if (left.mWidth != right.mWidth || left.mHeight != right.mHeight
            || left.mFilename != right.mFilename
            || std::strcmp(left.achFormatHint, right.achFormatHint) != 0
            || !sameBytes(left.pcData, right.pcData, bytes))
            difference = QStringLiteral("texture %1").arg(t);
    }
    return difference.isEmpty() ? nodeDifference(a.mRootNode, b.mRootNode) : difference;
}

// A scene with every kind of thing the frame carries: metadata of each type, a mesh with
// texture coordinates, a quad and a line, a mesh without faces, a material with a string and a
// colour, an embedded compressed texture and a node tree three deep.
datamodelFBX::ScenePointer smallScene()
{
    // What is hung into the scene below is allocated with new or new[], because the destructors of
    // aiScene and its parts delete it that way.
    datamodelFBX::ScenePointer scene(new aiScene);
    scene->mFlags = AI_SCENE_FLAGS_VALIDATED;
    scene->mMetaData = aiMetadata::Alloc(7);
    scene->mMetaData->Set(0, "Flag", true);
    scene->mMetaData->Set(1, "UpAxis", int32_t(2));
    // This value does not fit into 32 bits, so a transfer that cut it short would show.
    scene->mMetaData->Set(2, "Big", uint64_t(1) << 40);
    scene->mMetaData->Set(3, "UnitScaleFactor", 2.54f);
    scene->mMetaData->Set(4, "Double", 0.1);
    scene->mMetaData->Set(5, "SourceAsset_FormatVersion", aiString("7400"));
    scene->mMetaData->Set(6, "Vector", aiVector3D(1, 2, 3));
    scene->mNumMeshes = 2;
    scene->mMeshes = new aiMesh*[2];
    aiMesh* mesh = new aiMesh;
    mesh->mName = aiString("slab");
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON;
    mesh->mMaterialIndex = 0;
    mesh->mNumVertices = 4;
    mesh->mVertices = new aiVector3D[4] {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
    mesh->mTextureCoords[0] = new aiVector3D[4] {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->mNumUVComponents[0] = 2;
    mesh->mColors[0] = new aiColor4D[4] {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {1, 1, 1, 1}};
    mesh->mNumFaces = 2;
    mesh->mFaces = new aiFace[2];
    mesh->mFaces[0].mNumIndices = 4;
    mesh->mFaces[0].mIndices = new unsigned[4] {0, 1, 2, 3};
    // Two indices after the quad's four: faces of different lengths follow each other, so an index
    // count has to travel with each face.
    mesh->mFaces[1].mNumIndices = 2;
    mesh->mFaces[1].mIndices = new unsigned[2] {3, 0};
    scene->mMeshes[0] = mesh;
    // This mesh keeps its zero counts and null arrays, the empty case for both the transfer and
    // sameBytes.
    scene->mMeshes[1] = new aiMesh;
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1];
    scene->mMaterials[0] = new aiMaterial;
    aiString name("concrete");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    aiColor3D colour(0.5f, 0.25f, 1.0f);
    scene->mMaterials[0]->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
    // In assimp "*0" refers to the embedded texture with index 0, the one set up below.
    aiString texture("*0");
    scene->mMaterials[0]->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
    scene->mNumTextures = 1;
    scene->mTextures = new aiTexture*[1];
    scene->mTextures[0] = new aiTexture;
    scene->mTextures[0]->mWidth = 6;
    scene->mTextures[0]->mHeight = 0;
    std::strcpy(scene->mTextures[0]->achFormatHint, "png");
    scene->mTextures[0]->mFilename = aiString("maps/concrete.png");
    // Six bytes need two texels of four bytes each. The last two bytes are padding, which the
    // width of 6 leaves out.
    scene->mTextures[0]->pcData = new aiTexel[2];
    std::memcpy(scene->mTextures[0]->pcData, "\x89PNG\r\n", 6);
    scene->mRootNode = new aiNode("root");
    scene->mRootNode->mNumChildren = 2;
    scene->mRootNode->mChildren = new aiNode*[2];
    // The children differ in name and in the x of their translation, 0 and 1, so swapped children
    // would show. The empty name of the second is an edge case of its own.
    for (unsigned c = 0; c < 2; ++c) {
        aiNode* child = new aiNode(c == 0 ? "storey" : "");
        // Filling mChildren directly does not set the parent, so each child gets it by hand.
        child->mParent = scene->mRootNode;
        child->mTransformation = aiMatrix4x4(
            aiVector3D(1, 1, 1), aiQuaternion(aiVector3D(0, 0, 1), 0.5f), aiVector3D(c, 2, 3));
        scene->mRootNode->mChildren[c] = child;
    }
    aiNode* leaf = new aiNode("wall");
    leaf->mParent = scene->mRootNode->mChildren[0];
    leaf->mNumMeshes = 2;
    leaf->mMeshes = new unsigned[2] {0, 1};
    scene->mRootNode->mChildren[0]->mNumChildren = 1;
    scene->mRootNode->mChildren[0]->mChildren = new aiNode* [1] { leaf };
    return scene;
}

// How many vertices, corners, meshes, properties and nodes a scene holds.
size_t itemsOf(const aiScene& scene)
{
    // For smallScene this gives 25: 4 for two meshes, a material and a texture, 6 for vertices and
    // faces, 6 for corners, 3 for material properties, and 6 for four nodes with two mesh
    // references. Metadata and texture bytes are not counted.
    size_t items = scene.mNumMeshes + scene.mNumMaterials + scene.mNumTextures;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        items += scene.mMeshes[m]->mNumVertices + scene.mMeshes[m]->mNumFaces;
        for (unsigned f = 0; f < scene.mMeshes[m]->mNumFaces; ++f)
            items += scene.mMeshes[m]->mFaces[f].mNumIndices;
    }
    for (unsigned m = 0; m < scene.mNumMaterials; ++m)
        items += scene.mMaterials[m]->mNumProperties;
    std::vector<const aiNode*> open {scene.mRootNode};
    while (!open.empty()) {
        const aiNode* node = open.back();
        open.pop_back();
        if (!node)
            continue;
        items += 1 + node->mNumMeshes;
        open.insert(open.end(), node->mChildren, node->mChildren + node->mNumChildren);
    }
    return items;
}

} // namespace

// The scene that assimp reads in the worker process comes into the program whole, and a frame
// that is cut short or carries a count its bytes cannot hold makes no scene.
class TestSceneTransfer : public QObject
{
    Q_OBJECT

private slots:
    void sameAsAssimpInProcess_data()
    {
        // The column name has to match the variable in QFETCH, which looks the value up by that
        // name.
        QTest::addColumn<QString>("file");
        for (const char* file :
            {"fbx/boxWithCompressedCTypeArray_bin7500.FBX", "fbx/cubes_with_names_ascii7500.fbx",
                "fbx/maxPbrMaterial_metalRough_ascii7700.fbx", "fbx/phong_cube_maya_bin7400.fbx",
                "dae/cube_with_2UVs_maxnextgen.DAE", "dae/duck/duck.dae"})
            QTest::newRow(file) << QString::fromLatin1(file);
    }
    void sameAsAssimpInProcess()
    {
        QFETCH(QString, file);
        const QString path = testSupport::dataPath(QStringLiteral("formats/mesh/samples/") + file);
        // The importer owns the reference scene, so it has to live until the comparison is done.
        Assimp::Importer importer;
        const aiScene* reference = datamodelFBX::readWithAssimp(importer, path.toStdString());
        QVERIFY(reference);
        // The limits come from one fixed number, not from the size of the sample.
        const datamodelFBX::SceneRead read
            = datamodelFBX::readSceneInWorker(path, basic::WorkerLimits::forInput(1 << 20));
        QVERIFY2(read.scene, qPrintable(read.error));
        // Comparing with an empty string makes QtTest print the name of the first difference when
        // the test fails.
        QCOMPARE(sceneDifference(*reference, *read.scene), QString());
    }

    void roundTripOfEveryKind()
    {
        const datamodelFBX::ScenePointer scene = smallScene();
        basic::Frame frame;
        datamodelFBX::writeScene(*scene, frame);
        // No worker takes part here: the bytes go straight from the frame to the reader, so a
        // difference lies with writeScene or readScene.
        basic::FrameReader reader(frame.buffer());
        const datamodelFBX::ScenePointer back = datamodelFBX::readScene(reader);
        QVERIFY(back);
        QCOMPARE(sceneDifference(*scene, *back), QString());
        // The lookup ignores the folder, so "concrete.png" finds maps/concrete.png and shows that
        // the texture kept its file name.
        QVERIFY(back->GetEmbeddedTexture("concrete.png"));
    }

    void damagedFrameMakesNoScene()
    {
        basic::Frame frame;
        // The temporary scene is destroyed at the end of this statement; the tests below work on
        // the bytes alone.
        datamodelFBX::writeScene(*smallScene(), frame);
        const std::string& whole = frame.buffer();
        // The cuts run from no bytes at all to one byte short of the whole, so each shorter length
        // is tried.
        for (size_t size = 0; size < whole.size(); ++size) {
            const std::string cut = whole.substr(0, size);
            basic::FrameReader reader(cut);
            QVERIFY2(!datamodelFBX::readScene(reader), qPrintable(QString::number(size)));
        }
        // A byte too many is refused as well: the scene has to end exactly where the frame ends.
        const std::string longer = whole + '\0';
        basic::FrameReader trailing(longer);
        QVERIFY(!datamodelFBX::readScene(trailing));
        // Four bytes made huge at every place in turn: whatever comes of it holds no more
        // vertices, faces and nodes than the bytes could carry.
        for (size_t at = 0; at + sizeof(uint32_t) <= whole.size(); ++at) {
            std::string inflated = whole;
            const uint32_t huge = 0xffffff00u;
            // The place moves on by one byte at a time, so a count is hit wherever it starts.
            // memcpy can write there without regard to alignment.
            std::memcpy(&inflated[at], &huge, sizeof huge);
            basic::FrameReader reader(inflated);
            const datamodelFBX::ScenePointer scene = datamodelFBX::readScene(reader);
            // Both outcomes are allowed, since the bytes may have hit a coordinate and not a
            // count. The bound rests on each counted item taking at least one byte of the frame; a
            // scene that took a count of 4294967040 at its word would go far beyond it.
            if (scene)
                QVERIFY2(itemsOf(*scene) <= inflated.size(), qPrintable(QString::number(at)));
        }
    }
};

VELMAR_TEST(TestSceneTransfer)
#include "tst_scenetransfer.moc"
