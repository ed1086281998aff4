/*
 * Turns an assimp scene into one run of bytes in a basic::Frame and builds an equal tree of assimp
 * objects from such a frame. The writers and readers come in pairs that must agree on field order,
 * as the frame carries no field names. Both sides go through flags, metadata, meshes, materials,
 * textures and last the node tree. Readers hang new objects on the scene before filling them, so
 * one failed read can unwind through a chain of false returns to readScene, which then gives no
 * scene. Normals, bones, animations, cameras and lights are not carried.
 */
#include "scenetransfer.h"

#include <basic/filenumbers.h>

#include <basic/pipeframe.h>

#include <assimp/material.h>
#include <assimp/metadata.h>
#include <assimp/texture.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace datamodelFBX {
namespace {

// "VMSCENE1": the first number of a scene's frame.
constexpr uint64_t sceneMagic = 0x31454e4543534d56;
// The fewest bytes that an item of a list takes in a frame: a count beyond what the bytes left
// can hold is refused before anything is made for it.
constexpr size_t leastNodeBytes = 3 * sizeof(uint64_t) + 16 * sizeof(float);
constexpr size_t leastMeshBytes = 7 * sizeof(uint64_t);
// Key length, semantic, index, type and data length: 40 bytes, before any characters or data.
constexpr size_t leastPropertyBytes = 5 * sizeof(uint64_t);
constexpr size_t leastMaterialBytes = sizeof(uint64_t);
constexpr size_t leastTextureBytes = 4 * sizeof(uint64_t) + HINTMAXTEXTURELEN;
// Key length and type. With 100 bytes left, a count of 7 entries is refused, since 7 * 16 = 112.
constexpr size_t leastEntryBytes = 2 * sizeof(uint64_t);

// Arrays of these types are copied as raw memory, so an assimp built with double precision numbers
// must stop the compilation here instead of giving frames of another layout.
static_assert(sizeof(aiVector3D) == 3 * sizeof(float), "vertices go as three floats each");
static_assert(sizeof(aiMatrix4x4) == 16 * sizeof(float), "transforms go as sixteen floats");
static_assert(sizeof(aiTexel) == 4, "texels go as four bytes each");
static_assert(sizeof(aiColor4D) == 4 * sizeof(float), "colours go as four floats each");
static_assert(sizeof(unsigned) == sizeof(uint32_t), "face indices go as 32-bit numbers");

// Takes the stated length, not the first zero, so text with a zero inside goes whole.
void writeText(basic::Frame& frame, const aiString& text)
{
    frame.text(std::string(text.C_Str(), text.length));
}

bool readText(basic::FrameReader& frame, aiString& text)
{
    std::string value;
    // An aiString has a fixed buffer of MAXLEN characters including the terminating zero, so the
    // longest text accepted is MAXLEN - 1.
    if (!frame.text(value) || value.size() >= MAXLEN)
        return false;
    text.Set(value);
    return true;
}

// A count of items that take at least bytesEach bytes each, as assimp holds it.
bool readCount(basic::FrameReader& frame, unsigned& count, size_t bytesEach)
{
    uint64_t value = 0;
    // The frame holds counts as 64-bit numbers while assimp holds unsigned ones; a larger value is
    // refused, because the cast below would cut it to a wrong count.
    if (!frame.count(value, bytesEach) || value > UINT_MAX)
        return false;
    count = unsigned(value);
    return true;
}

bool readNumber(basic::FrameReader& frame, unsigned& number)
{
    uint64_t value = 0;
    if (!frame.number(value) || value > UINT_MAX)
        return false;
    number = unsigned(value);
    return true;
}

// Vectors as a count of floats and the floats.
void writeVectors(basic::Frame& frame, const aiVector3D* vectors, unsigned count)
{
    // A null array goes as a count of 0 whatever count says, so callers may pass the vertex count
    // for an array that a mesh lacks.
    frame.values(reinterpret_cast<const float*>(vectors), vectors ? size_t(count) * 3 : 0);
}

// Vectors back into a new array; false when their floats do not make whole vectors.
bool readVectors(basic::FrameReader& frame, aiVector3D*& vectors, unsigned& count)
{
    uint64_t floats = 0;
    // Six floats make two vectors; seven are refused.
    if (!frame.count(floats, sizeof(float)) || floats % 3 != 0 || floats / 3 > UINT_MAX)
        return false;
    count = unsigned(floats / 3);
    if (count == 0)
        return true;
    // The array is stored through the reference, so it belongs to the mesh even when the read of
    // its floats fails.
    vectors = new aiVector3D[count];
    return frame.bytes(vectors, size_t(floats) * sizeof(float));
}

// Colours as a count of floats and the floats.
void writeColours(basic::Frame& frame, const aiColor4D* colours, unsigned count)
{
    frame.values(reinterpret_cast<const float*>(colours), colours ? size_t(count) * 4 : 0);
}

// Colours back into a new array; false when their floats do not make whole colours.
bool readColours(basic::FrameReader& frame, aiColor4D*& colours, unsigned& count)
{
    uint64_t floats = 0;
    // Eight floats make two colours; six are refused.
    if (!frame.count(floats, sizeof(float)) || floats % 4 != 0 || floats / 4 > UINT_MAX)
        return false;
    count = unsigned(floats / 4);
    if (count == 0)
        return true;
    colours = new aiColor4D[count];
    return frame.bytes(colours, size_t(floats) * sizeof(float));
}

// Accepts the run of types from AI_BOOL to AI_AIVECTOR3D. Types that assimp numbers after it, such
// as nested metadata, are left out. Widening this range needs a case in both writeMetadata and
// readMetadata.
bool transferable(const aiMetadataEntry& entry)
{
    return entry.mData && entry.mType >= AI_BOOL && entry.mType <= AI_AIVECTOR3D;
}

void writeMetadata(basic::Frame& frame, const aiMetadata* data)
{
    // The entries are chosen first because their number goes ahead of them. Entries with empty
    // keys are dropped: aiMetadata::Set refuses such a key, and readMetadata would then reject the
    // whole frame.
    std::vector<unsigned> kept;
    for (unsigned i = 0; data && i < data->mNumProperties; ++i) {
        if (data->mKeys[i].length > 0 && transferable(data->mValues[i]))
            kept.push_back(i);
    }
    frame.number(kept.size());
    for (unsigned i : kept) {
        const aiMetadataEntry& entry = data->mValues[i];
        writeText(frame, data->mKeys[i]);
        frame.number(uint64_t(entry.mType));
        switch (entry.mType) {
        case AI_BOOL: {
            // A bool goes as one byte of 0 or 1, independent of how the platform stores a bool.
            const uint8_t value = *static_cast<const bool*>(entry.mData) ? 1 : 0;
            frame.bytes(&value, sizeof value);
            break;
        }
        case AI_INT32:
            frame.bytes(entry.mData, sizeof(int32_t));
            break;
        case AI_UINT64:
            frame.bytes(entry.mData, sizeof(uint64_t));
            break;
        case AI_FLOAT:
            frame.bytes(entry.mData, sizeof(float));
            break;
        case AI_DOUBLE:
            frame.bytes(entry.mData, sizeof(double));
            break;
        case AI_AISTRING:
            writeText(frame, *static_cast<const aiString*>(entry.mData));
            break;
        // Only AI_AIVECTOR3D gets here, as transferable let no other type through.
        default:
            frame.bytes(entry.mData, sizeof(aiVector3D));
            break;
        }
    }
}

// Reads a value whose bytes in the frame are those in memory. Strings and bools need their own
// handling in readMetadata.
template <typename T>
bool readEntry(basic::FrameReader& frame, aiMetadata& data, unsigned index, const std::string& key)
{
    T value {};
    return frame.bytes(&value, sizeof value) && data.Set(index, key, value);
}

bool readMetadata(basic::FrameReader& frame, aiScene& scene)
{
    unsigned count = 0;
    if (!readCount(frame, count, leastEntryBytes))
        return false;
    if (count == 0)
        return true;
    // The scene owns the metadata from here on, so the early returns below need no clean-up. Alloc
    // makes nothing for a count of 0, hence the return above.
    scene.mMetaData = aiMetadata::Alloc(count);
    for (unsigned i = 0; i < count; ++i) {
        std::string key;
        uint64_t type = 0;
        if (!frame.text(key) || key.size() >= MAXLEN || !frame.number(type))
            return false;
        bool read = false;
        switch (type) {
        case AI_BOOL: {
            // Read as a number and compared with 0, because copying a byte other than 0 or 1 into
            // a bool would be undefined behaviour.
            uint8_t value = 0;
            read = frame.bytes(&value, sizeof value) && scene.mMetaData->Set(i, key, value != 0);
            break;
        }
        case AI_INT32:
            read = readEntry<int32_t>(frame, *scene.mMetaData, i, key);
            break;
        case AI_UINT64:
            read = readEntry<uint64_t>(frame, *scene.mMetaData, i, key);
            break;
        case AI_FLOAT:
            read = readEntry<float>(frame, *scene.mMetaData, i, key);
            break;
        case AI_DOUBLE:
            read = readEntry<double>(frame, *scene.mMetaData, i, key);
            break;
        case AI_AISTRING: {
            aiString value;
            read = readText(frame, value) && scene.mMetaData->Set(i, key, value);
            break;
        }
        case AI_AIVECTOR3D:
            read = readEntry<aiVector3D>(frame, *scene.mMetaData, i, key);
            break;
        // An unknown type leaves read false and ends the reading: the size of its value is not
        // known, so the next entry could not be found.
        default:
            break;
        }
        if (!read)
            return false;
    }
    return true;
}

// Only the first texture coordinate channel and the first colour set go. Without vertices, both of
// them go as empty.
void writeMesh(basic::Frame& frame, const aiMesh& mesh)
{
    writeText(frame, mesh.mName);
    frame.number(mesh.mPrimitiveTypes);
    frame.number(mesh.mMaterialIndex);
    writeVectors(frame, mesh.mVertices, mesh.mVertices ? mesh.mNumVertices : 0);
    const aiVector3D* uv = mesh.mVertices ? mesh.mTextureCoords[0] : nullptr;
    frame.number(uv ? mesh.mNumUVComponents[0] : 0);
    writeVectors(frame, uv, mesh.mNumVertices);
    writeColours(frame, mesh.mVertices ? mesh.mColors[0] : nullptr, mesh.mNumVertices);
    const unsigned faces = mesh.mFaces ? mesh.mNumFaces : 0;
    frame.number(faces);
    // Each face as its number of corners and their indices, gathered for one write.
    std::vector<uint32_t> words;
    // Four words fit a triangle: corners 0, 1, 2 go as 3, 0, 1, 2. Faces with more corners merely
    // make the vector grow.
    words.reserve(size_t(faces) * 4);
    for (unsigned f = 0; f < faces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const uint32_t corners = face.mIndices ? face.mNumIndices : 0;
        words.push_back(corners);
        words.insert(words.end(), face.mIndices, face.mIndices + corners);
    }
    // No total goes ahead of the words, since the number of faces and the corner count before each
    // face already say where they end.
    frame.bytes(words.data(), words.size() * sizeof(uint32_t));
}

// The bytes that writeMesh gives the mesh's arrays, so that the frame grows once for them.
size_t meshArrayBytes(const aiMesh& mesh)
{
    // An estimate for reserving only; names and counts are not in it. Four vertices with texture
    // coordinates and two triangles give 48 + 48 + 2 * 16 = 128 bytes.
    if (!mesh.mVertices)
        return 0;
    size_t bytes = size_t(mesh.mNumVertices) * sizeof(aiVector3D);
    if (mesh.mTextureCoords[0])
        bytes += size_t(mesh.mNumVertices) * sizeof(aiVector3D);
    if (mesh.mColors[0])
        bytes += size_t(mesh.mNumVertices) * sizeof(aiColor4D);
    for (unsigned f = 0; mesh.mFaces && f < mesh.mNumFaces; ++f)
        bytes
            += sizeof(uint32_t) * (1 + (mesh.mFaces[f].mIndices ? mesh.mFaces[f].mNumIndices : 0));
    return bytes;
}

bool readMesh(basic::FrameReader& frame, aiMesh& mesh)
{
    unsigned uvComponents = 0;
    unsigned uvCount = 0;
    unsigned colourCount = 0;
    // The conditions run from left to right in the order of writeMesh, so none may be moved alone.
    // Texture coordinates and colours must be absent or number as many as the vertices, because
    // assimp's users index them by vertex; mNumVertices is already set when they are compared.
    if (!readText(frame, mesh.mName) || !readNumber(frame, mesh.mPrimitiveTypes)
        || !readNumber(frame, mesh.mMaterialIndex)
        || !readVectors(frame, mesh.mVertices, mesh.mNumVertices)
        || !readNumber(frame, uvComponents) || uvComponents > 3
        || !readVectors(frame, mesh.mTextureCoords[0], uvCount)
        || (uvCount != 0 && uvCount != mesh.mNumVertices)
        || !readColours(frame, mesh.mColors[0], colourCount)
        || (colourCount != 0 && colourCount != mesh.mNumVertices))
        return false;
    mesh.mNumUVComponents[0] = uvComponents;
    unsigned faces = 0;
    // Four bytes is the least a face takes: its corner count with no corners.
    if (!readCount(frame, faces, sizeof(uint32_t)))
        return false;
    if (faces == 0)
        return true;
    mesh.mFaces = new aiFace[faces];
    mesh.mNumFaces = faces;
    for (unsigned f = 0; f < faces; ++f) {
        aiFace& face = mesh.mFaces[f];
        uint32_t corners = 0;
        // The corner count is checked against the bytes left before memory is taken for it: with 8
        // bytes left, a face of 3 corners is refused.
        if (!frame.bytes(&corners, sizeof corners) || corners > frame.left() / sizeof(unsigned))
            return false;
        face.mIndices = corners > 0 ? new unsigned[corners] : nullptr;
        face.mNumIndices = corners;
        if (!frame.bytes(face.mIndices, corners * sizeof(unsigned)))
            return false;
    }
    return true;
}

void writeMaterial(basic::Frame& frame, const aiMaterial& material)
{
    std::vector<const aiMaterialProperty*> kept;
    for (unsigned p = 0; p < material.mNumProperties; ++p) {
        const aiMaterialProperty* property = material.mProperties[p];
        // Properties without data are dropped before the count is written, because wellFormed
        // refuses empty data and would fail the whole scene on reading.
        if (property && property->mData && property->mDataLength > 0)
            kept.push_back(property);
    }
    frame.number(kept.size());
    for (const aiMaterialProperty* property : kept) {
        writeText(frame, property->mKey);
        frame.number(property->mSemantic);
        frame.number(property->mIndex);
        frame.number(uint64_t(property->mType));
        frame.values(property->mData, property->mDataLength);
    }
}

// Whether the bytes of a property hold what its type says: a string property its length, its
// characters and their terminating zero.
bool wellFormed(uint64_t type, const std::vector<char>& data)
{
    // The upper limit on size is there because AddBinaryProperty takes the length as an unsigned.
    if (type < aiPTI_Float || type > aiPTI_Buffer || data.empty() || data.size() > UINT_MAX)
        return false;
    if (type != aiPTI_String)
        return true;
    uint32_t length = 0;
    // Even an empty string takes 5 bytes: 4 for its length and 1 for the terminating zero.
    if (data.size() < sizeof length + 1)
        return false;
    length = basic::plainFromBytes<uint32_t>(data.data());
    // The text "abc" must take exactly 8 bytes: a length of 3, three characters and the zero. The
    // sum is made in 64 bits so that a huge length cannot wrap round to a matching size.
    return length < MAXLEN && uint64_t(length) + sizeof length + 1 == data.size()
        && data.back() == '\0';
}

bool readMaterial(basic::FrameReader& frame, aiMaterial& material)
{
    unsigned count = 0;
    if (!readCount(frame, count, leastPropertyBytes))
        return false;
    // One buffer serves all properties, since AddBinaryProperty copies the data. A later property
    // with the same key, semantic and index replaces the earlier one.
    std::vector<char> data;
    for (unsigned p = 0; p < count; ++p) {
        aiString key;
        unsigned semantic = 0;
        unsigned index = 0;
        uint64_t type = 0;
        if (!readText(frame, key) || !readNumber(frame, semantic) || !readNumber(frame, index)
            || !frame.number(type) || !frame.values(data) || !wellFormed(type, data)
            || material.AddBinaryProperty(data.data(), unsigned(data.size()), key.C_Str(), semantic,
                   index, aiPropertyTypeInfo(type))
                != aiReturn_SUCCESS)
            return false;
    }
    return true;
}

// The bytes of a texture's data: the compressed file when its height is 0, else its texels.
uint64_t textureBytes(uint64_t width, uint64_t height)
{
    // Width 1000 and height 0 mean 1000 bytes of a compressed file; 2 by 3 texels mean 24 bytes.
    return height == 0 ? width : width * height * sizeof(aiTexel);
}

void writeTexture(basic::Frame& frame, const aiTexture& texture)
{
    // A texture without data goes with width and height 0, so that the size readTexture works out
    // from them agrees with the empty data.
    const bool data = texture.pcData != nullptr;
    frame.number(data ? texture.mWidth : 0);
    frame.number(data ? texture.mHeight : 0);
    frame.bytes(texture.achFormatHint, HINTMAXTEXTURELEN);
    writeText(frame, texture.mFilename);
    frame.values(reinterpret_cast<const char*>(texture.pcData),
        data ? size_t(textureBytes(texture.mWidth, texture.mHeight)) : 0);
}

bool readTexture(basic::FrameReader& frame, aiTexture& texture)
{
    uint64_t size = 0;
    if (!readNumber(frame, texture.mWidth) || !readNumber(frame, texture.mHeight)
        || !frame.bytes(texture.achFormatHint, HINTMAXTEXTURELEN)
        || !readText(frame, texture.mFilename) || !frame.count(size, 1)
        || size != textureBytes(texture.mWidth, texture.mHeight))
        return false;
    // The hint comes as raw bytes, so its end is set here for code that reads it as a C string.
    texture.achFormatHint[HINTMAXTEXTURELEN - 1] = '\0';
    if (size == 0)
        return true;
    // Rounded up to whole texels, as aiTexture frees its data as an array of them: a compressed
    // file of 10 bytes gets 3 texels, 12 bytes.
    texture.pcData = new aiTexel[(size + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    return frame.bytes(texture.pcData, size_t(size));
}

// The node tree in depth-first order, each node with its name, transform, mesh indices and
// number of children.
void writeNodes(basic::Frame& frame, const aiNode* root)
{
    // A list of nodes still to be written replaces recursion, so the depth of the tree does not
    // use up the call stack. The root must not be null.
    std::vector<const aiNode*> open {root};
    while (!open.empty()) {
        const aiNode* node = open.back();
        open.pop_back();
        writeText(frame, node->mName);
        frame.bytes(&node->mTransformation, sizeof node->mTransformation);
        frame.values(node->mMeshes, node->mMeshes ? node->mNumMeshes : 0);
        std::vector<const aiNode*> children;
        for (unsigned c = 0; node->mChildren && c < node->mNumChildren; ++c) {
            if (node->mChildren[c])
                children.push_back(node->mChildren[c]);
        }
        // Null children are already left out, so the count equals the nodes that follow.
        frame.number(children.size());
        // Put on in reverse so that the first child is taken off first. A root A with children B
        // and C, where B has a child D, goes as A, B, D, C, the order readNodes relies on.
        open.insert(open.end(), children.rbegin(), children.rend());
    }
}

// One node with room for its children, which are still to be read.
bool readNode(basic::FrameReader& frame, aiNode& node)
{
    unsigned meshes = 0;
    unsigned children = 0;
    if (!readText(frame, node.mName)
        || !frame.bytes(&node.mTransformation, sizeof node.mTransformation)
        || !readCount(frame, meshes, sizeof(unsigned)))
        return false;
    if (meshes > 0) {
        node.mMeshes = new unsigned[meshes];
        node.mNumMeshes = meshes;
        if (!frame.bytes(node.mMeshes, meshes * sizeof(unsigned)))
            return false;
    }
    // A node takes at least 88 bytes, so a count of 1000 children needs 88000 bytes left.
    if (!readCount(frame, children, leastNodeBytes))
        return false;
    if (children > 0) {
        // The slots start as null, so a tree whose reading stops halfway can still be deleted.
        node.mChildren = new aiNode*[children]();
        node.mNumChildren = children;
    }
    return true;
}

// The node tree in the order writeNodes wrote it; each node joins the tree before it is read,
// so that the scene owns it whatever comes.
bool readNodes(basic::FrameReader& frame, aiScene& scene)
{
    // A node whose children are being read, with the index of the next child slot to fill.
    struct Open
    {
        aiNode* node;
        unsigned next;
    };
    scene.mRootNode = new aiNode;
    if (!readNode(frame, *scene.mRootNode))
        return false;
    std::vector<Open> open {{scene.mRootNode, 0}};
    while (!open.empty()) {
        Open& top = open.back();
        // The node has its children complete, or has none, so reading goes on with its parent's
        // next child.
        if (top.next == top.node->mNumChildren) {
            open.pop_back();
            continue;
        }
        aiNode* child = new aiNode;
        child->mParent = top.node;
        top.node->mChildren[top.next++] = child;
        if (!readNode(frame, *child))
            return false;
        // This must stay the last step of the round: adding to the vector may move its entries,
        // which leaves top dangling.
        open.push_back({child, 0});
    }
    return true;
}

// A list of the scene (meshes, materials, textures): its length, then each entry; an entry
// without its object goes as an empty one.
template <typename T>
void writeList(
    basic::Frame& frame, T* const* list, unsigned count, void (*write)(basic::Frame&, const T&))
{
    // Stands in for a null entry. Skipping the entry would shift the ones after it, while nodes
    // name meshes, and meshes name materials, by their position in the list.
    const T none;
    frame.number(list ? count : 0);
    for (unsigned i = 0; list && i < count; ++i)
        write(frame, list[i] ? *list[i] : none);
}

// A list back, each entry in the scene before it is read.
template <typename T>
bool readList(basic::FrameReader& frame, T**& list, unsigned& count, size_t leastBytes,
    bool (*read)(basic::FrameReader&, T&))
{
    unsigned length = 0;
    if (!readCount(frame, length, leastBytes))
        return false;
    // Null slots and the count are in place before the first entry is read, so the scene can be
    // deleted after a failure at any entry.
    list = new T*[length]();
    count = length;
    for (unsigned i = 0; i < length; ++i) {
        list[i] = new T;
        if (!read(frame, *list[i]))
            return false;
    }
    return true;
}

} // namespace

// Deletes the nodes one by one from a list, because aiNode's destructor deletes children
// recursively and a very deep tree could exhaust the call stack.
void SceneDeleter::operator()(aiScene* scene) const
{
    if (!scene)
        return;
    std::vector<aiNode*> nodes;
    if (scene->mRootNode)
        nodes.push_back(scene->mRootNode);
    // Taken from the scene so that aiScene's destructor does not delete the root a second time.
    scene->mRootNode = nullptr;
    while (!nodes.empty()) {
        aiNode* node = nodes.back();
        nodes.pop_back();
        for (unsigned c = 0; node->mChildren && c < node->mNumChildren; ++c) {
            if (node->mChildren[c])
                nodes.push_back(node->mChildren[c]);
        }
        // The children are already in the list; with a count of 0 the node's destructor frees only
        // its arrays and leaves them alone.
        node->mNumChildren = 0;
        delete node;
    }
    delete scene;
}

// Writes the parts in the order readScene expects; a change to the layout has to be made in both.
void writeScene(const aiScene& scene, basic::Frame& frame)
{
    size_t meshBytes = 0;
    for (unsigned m = 0; scene.mMeshes && m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m])
            meshBytes += meshArrayBytes(*scene.mMeshes[m]);
    }
    frame.reserve(meshBytes);
    frame.number(sceneMagic);
    frame.number(scene.mFlags);
    writeMetadata(frame, scene.mMetaData);
    writeList(frame, scene.mMeshes, scene.mNumMeshes, writeMesh);
    writeList(frame, scene.mMaterials, scene.mNumMaterials, writeMaterial);
    writeList(frame, scene.mTextures, scene.mNumTextures, writeTexture);
    // A scene may have no root, so a 0 or 1 tells the reader whether a node tree follows.
    frame.number(scene.mRootNode ? 1 : 0);
    if (scene.mRootNode)
        writeNodes(frame, scene.mRootNode);
}

// Gives the whole scene or null, never a part of one.
ScenePointer readScene(basic::FrameReader& frame)
{
    ScenePointer scene(new aiScene);
    uint64_t magic = 0;
    uint64_t root = 0;
    // The magic number is compared first, so a frame of something else is refused before anything
    // is read into the scene. Bytes left over at the end also refuse it, as they mean that the
    // writer and the reader disagree on the layout.
    if (!frame.number(magic) || magic != sceneMagic || !readNumber(frame, scene->mFlags)
        || !readMetadata(frame, *scene)
        || !readList(frame, scene->mMeshes, scene->mNumMeshes, leastMeshBytes, readMesh)
        || !readList(
            frame, scene->mMaterials, scene->mNumMaterials, leastMaterialBytes, readMaterial)
        || !readList(frame, scene->mTextures, scene->mNumTextures, leastTextureBytes, readTexture)
        || !frame.number(root) || root > 1 || (root == 1 && !readNodes(frame, *scene))
        || frame.left() != 0)
        return nullptr;
    return scene;
}

} // namespace datamodelFBX
