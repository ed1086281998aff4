#pragma once

#include <cstddef>
#include <cstdint>

#include <QString>

#include <memory>

// The SketchUp interface of the system: the calls through which the SketchUp reader and writer
// reach a SketchUp model. Every call answers a result code (SUResult): 0 success; on loading
// 13 is a file version that is not supported; the other codes 1 to 18 are failures. Groups
// nested deeper than basic::maximumNestingDepth are out of range (8): such a model does not
// load, and its statistics and bounding boxes are not given. Objects are
// references passed by value; a null reference is invalid, and references taken from a model
// stay valid until the model is released. Lists are read in two steps: a count, then the list
// into an array of that capacity with the count actually given back.
//
// The calls are answered from the model's objects in memory (skpobjects.h). Files reach them
// through the file back end (SketchUpFiles): the one of this build reads and writes no
// SketchUp files and answers every load and save with SUErrorUnsupported.
namespace datamodelSKP {

namespace su {
class ComponentDefinition;
class ComponentInstance;
class Curve;
struct Dictionary;
class DrawingElement;
class Edge;
struct Entities;
class Entity;
class Face;
class Group;
class Layer;
class Material;
class Model;
class Polyline3d;
struct Texture;
struct TypedValue;
} // namespace su

enum SUResult {
    SUSuccess = 0,
    SUErrorNullInput = 1,
    SUErrorInvalidInput = 2,
    SUErrorNullOutput = 3,
    SUErrorInvalidOutput = 4,
    SUErrorOverwriteValid = 5,
    SUErrorGeneric = 6,
    SUErrorSerialization = 7,
    SUErrorOutOfRange = 8,
    SUErrorNoData = 9,
    SUErrorInsufficientSize = 10,
    SUErrorUnknownException = 11,
    SUErrorModelInvalid = 12,
    SUErrorModelVersion = 13,
    SUErrorLayerLocked = 14,
    SUErrorDuplicate = 15,
    SUErrorPartialSuccess = 16,
    SUErrorUnsupported = 17,
    SUErrorInvalidArgument = 18
};

struct SUModelRef
{
    su::Model* ptr = nullptr;
};
struct SUEntityRef
{
    su::Entity* ptr = nullptr;
};
struct SUDrawingElementRef
{
    su::DrawingElement* ptr = nullptr;
};
struct SUEntitiesRef
{
    su::Entities* ptr = nullptr;
};
struct SUFaceRef
{
    su::Face* ptr = nullptr;
};
struct SUEdgeRef
{
    su::Edge* ptr = nullptr;
};
struct SUCurveRef
{
    su::Curve* ptr = nullptr;
};
struct SUPolyline3dRef
{
    su::Polyline3d* ptr = nullptr;
};
struct SUGroupRef
{
    su::Group* ptr = nullptr;
};
struct SUComponentDefinitionRef
{
    su::ComponentDefinition* ptr = nullptr;
};
struct SUComponentInstanceRef
{
    su::ComponentInstance* ptr = nullptr;
};
struct SULayerRef
{
    su::Layer* ptr = nullptr;
};
struct SUMaterialRef
{
    su::Material* ptr = nullptr;
};
struct SUTextureRef
{
    su::Texture* ptr = nullptr;
};
struct SUAttributeDictionaryRef
{
    su::Dictionary* ptr = nullptr;
};
// An edge's end; the position is the edge's own.
struct SUVertexRef
{
    su::Edge* edge = nullptr;
    bool end = false;
};
struct SUStringRef
{
    QByteArray* ptr = nullptr;
};
struct SUTypedValueRef
{
    su::TypedValue* ptr = nullptr;
};
struct SUMeshHelper;
struct SUMeshHelperRef
{
    SUMeshHelper* ptr = nullptr;
};
struct SUGeometryInput;
struct SUGeometryInputRef
{
    SUGeometryInput* ptr = nullptr;
};
struct SULoopInput;
struct SULoopInputRef
{
    SULoopInput* ptr = nullptr;
};
struct SUOptionsManagerRef
{
    su::Model* ptr = nullptr;
};
struct SUOptionsProviderRef
{
    su::Model* model = nullptr;
    int index = -1;
};

struct SUPoint3D
{
    double x = 0, y = 0, z = 0;
};
struct SUVector3D
{
    double x = 0, y = 0, z = 0;
};
struct SUColor
{
    unsigned char red = 0, green = 0, blue = 0, alpha = 0;
};
struct SUTransformation
{
    double values[16] = {};
};
struct SUBoundingBox3D
{
    SUPoint3D min_point;
    SUPoint3D max_point;
};
// s, t and q of a texture coordinate.
struct SUPoint3DSTQ
{
    double x = 0, y = 0, z = 0;
};
struct SUMaterialInput
{
    SUMaterialRef material;
};

// The eight counts of a model's statistics, in this order.
struct SUModelStatistics
{
    enum Entry {
        Edges,
        Faces,
        ComponentInstances,
        Groups,
        Images,
        ComponentDefinitions,
        Layers,
        Materials,
        EntryCount
    };
    int entity_counts[EntryCount] = {};
};

// Typed value codes.
enum SUTypedValueType {
    SUTypedValueEmpty = 0,
    SUTypedValueByte = 1,
    SUTypedValueInt16 = 2,
    SUTypedValueInt32 = 3,
    SUTypedValueFloat = 4,
    SUTypedValueDouble = 5,
    SUTypedValueBool = 6,
    SUTypedValueColor = 7,
    SUTypedValueTime = 8,
    SUTypedValueString = 9,
    SUTypedValueVector3D = 10
};

// Where models come from and go to. The back end of this build reads and writes no SketchUp
// files: every load and save answers SUErrorUnsupported.
class SketchUpFiles
{
public:
    virtual ~SketchUpFiles();
    // A missing or unreadable file answers SUErrorSerialization.
    virtual SUResult load(const QString& path, std::unique_ptr<su::Model>& model);
    virtual SUResult save(const su::Model& model, const QString& path, int version);
};

// The back end the interface uses; null makes the one of this build current again. Not owned.
void setSketchUpFiles(SketchUpFiles* files);
// Whether the current back end is the one of this build, which reads and writes no files.
bool sketchUpFilesAvailable();

// Library --------------------------------------------------------------------------------------
void SUInitialize();
void SUTerminate();

// Strings --------------------------------------------------------------------------------------
SUResult SUStringCreate(SUStringRef* string);
SUResult SUStringRelease(SUStringRef* string);
SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length);
// Copies at most length bytes; count receives the number copied.
SUResult SUStringGetUTF8(SUStringRef string, size_t length, char* text, size_t* count);

// Typed values ---------------------------------------------------------------------------------
SUResult SUTypedValueCreate(SUTypedValueRef* value);
SUResult SUTypedValueRelease(SUTypedValueRef* value);
SUResult SUTypedValueGetType(SUTypedValueRef value, SUTypedValueType* type);
SUResult SUTypedValueGetByte(SUTypedValueRef value, char* byte);
SUResult SUTypedValueGetInt16(SUTypedValueRef value, int16_t* number);
SUResult SUTypedValueGetInt32(SUTypedValueRef value, int32_t* number);
SUResult SUTypedValueGetFloat(SUTypedValueRef value, float* number);
SUResult SUTypedValueGetDouble(SUTypedValueRef value, double* number);
SUResult SUTypedValueGetBool(SUTypedValueRef value, bool* flag);
SUResult SUTypedValueGetColor(SUTypedValueRef value, SUColor* colour);
SUResult SUTypedValueGetTime(SUTypedValueRef value, int64_t* milliseconds);
SUResult SUTypedValueGetString(SUTypedValueRef value, SUStringRef* text);
SUResult SUTypedValueGetVector3d(SUTypedValueRef value, double vector[3]);
SUResult SUTypedValueSetInt32(SUTypedValueRef value, int32_t number);
SUResult SUTypedValueSetFloat(SUTypedValueRef value, float number);
SUResult SUTypedValueSetDouble(SUTypedValueRef value, double number);
SUResult SUTypedValueSetBool(SUTypedValueRef value, bool flag);
SUResult SUTypedValueSetTime(SUTypedValueRef value, int64_t milliseconds);
SUResult SUTypedValueSetString(SUTypedValueRef value, const char* text);

// Models ---------------------------------------------------------------------------------------
SUResult SUModelCreate(SUModelRef* model);
SUResult SUModelCreateFromFile(SUModelRef* model, const char* utf8Path);
SUResult SUModelRelease(SUModelRef* model);
SUResult SUModelSaveToFileWithVersion(SUModelRef model, const char* utf8Path, int version);
SUResult SUModelGetVersion(SUModelRef model, int* major, int* minor, int* build);
SUResult SUModelGetName(SUModelRef model, SUStringRef* name);
SUResult SUModelGetUnits(SUModelRef model, int* units);
SUResult SUModelGetStatistics(SUModelRef model, SUModelStatistics* statistics);
SUResult SUModelGetNumAttributeDictionaries(SUModelRef model, size_t* count);
SUResult SUModelGetAttributeDictionaries(
    SUModelRef model, size_t length, SUAttributeDictionaryRef* dictionaries, size_t* count);
SUResult SUModelGetNumLayers(SUModelRef model, size_t* count);
SUResult SUModelGetLayers(SUModelRef model, size_t length, SULayerRef* layers, size_t* count);
SUResult SUModelGetNumMaterials(SUModelRef model, size_t* count);
SUResult SUModelGetMaterials(
    SUModelRef model, size_t length, SUMaterialRef* materials, size_t* count);
SUResult SUModelGetNumComponentDefinitions(SUModelRef model, size_t* count);
SUResult SUModelGetComponentDefinitions(
    SUModelRef model, size_t length, SUComponentDefinitionRef* definitions, size_t* count);
SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities);
// The model takes the materials and definitions over.
SUResult SUModelAddMaterials(SUModelRef model, size_t count, const SUMaterialRef* materials);
SUResult SUModelAddComponentDefinitions(
    SUModelRef model, size_t count, const SUComponentDefinitionRef* definitions);
SUResult SUModelMergeCoplanarFaces(SUModelRef model);
SUResult SUModelGetOptionsManager(SUModelRef model, SUOptionsManagerRef* manager);
SUResult SUOptionsManagerGetOptionsProviderByName(
    SUOptionsManagerRef manager, const char* name, SUOptionsProviderRef* provider);
SUResult SUOptionsProviderSetValue(
    SUOptionsProviderRef provider, const char* key, SUTypedValueRef value);

// Entities and drawing elements ----------------------------------------------------------------
SUEntityRef SUFaceToEntity(SUFaceRef face);
SUEntityRef SUEdgeToEntity(SUEdgeRef edge);
SUEntityRef SUCurveToEntity(SUCurveRef curve);
SUEntityRef SUPolyline3dToEntity(SUPolyline3dRef polyline);
SUEntityRef SUGroupToEntity(SUGroupRef group);
SUEntityRef SUComponentInstanceToEntity(SUComponentInstanceRef instance);
SUEntityRef SUComponentDefinitionToEntity(SUComponentDefinitionRef definition);
SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face);
SUDrawingElementRef SUEdgeToDrawingElement(SUEdgeRef edge);
SUDrawingElementRef SUPolyline3dToDrawingElement(SUPolyline3dRef polyline);
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group);
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance);
SUDrawingElementRef SUComponentDefinitionToDrawingElement(SUComponentDefinitionRef definition);

SUResult SUEntityGetID(SUEntityRef entity, int32_t* id);
SUResult SUEntityGetNumAttributeDictionaries(SUEntityRef entity, size_t* count);
SUResult SUEntityGetAttributeDictionaries(
    SUEntityRef entity, size_t length, SUAttributeDictionaryRef* dictionaries, size_t* count);
// The dictionary of the name, made when the entity has none of it.
SUResult SUEntityGetAttributeDictionary(
    SUEntityRef entity, const char* name, SUAttributeDictionaryRef* dictionary);
SUResult SUAttributeDictionaryGetName(SUAttributeDictionaryRef dictionary, SUStringRef* name);
SUResult SUAttributeDictionaryGetNumKeys(SUAttributeDictionaryRef dictionary, size_t* count);
// Fills strings made by the caller.
SUResult SUAttributeDictionaryGetKeys(
    SUAttributeDictionaryRef dictionary, size_t length, SUStringRef* keys, size_t* count);
// Copies the value of the key into a typed value made by the caller; SUErrorNoData without it.
SUResult SUAttributeDictionaryGetValue(
    SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef* value);
// Stores a copy under the key, replacing an earlier value; an empty key is refused.
SUResult SUAttributeDictionarySetValue(
    SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef value);
SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material);
SUResult SUDrawingElementGetLayer(SUDrawingElementRef element, SULayerRef* layer);
SUResult SUDrawingElementSetLayer(SUDrawingElementRef element, SULayerRef layer);
SUResult SUDrawingElementGetBoundingBox(SUDrawingElementRef element, SUBoundingBox3D* box);

SUResult SUEntitiesGetNumInstances(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetInstances(
    SUEntitiesRef entities, size_t length, SUComponentInstanceRef* instances, size_t* count);
SUResult SUEntitiesGetNumGroups(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetGroups(
    SUEntitiesRef entities, size_t length, SUGroupRef* groups, size_t* count);
SUResult SUEntitiesGetNumFaces(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t length, SUFaceRef* faces, size_t* count);
// With standalone only the edges that bound no face.
SUResult SUEntitiesGetNumEdges(SUEntitiesRef entities, bool standalone, size_t* count);
SUResult SUEntitiesGetEdges(
    SUEntitiesRef entities, bool standalone, size_t length, SUEdgeRef* edges, size_t* count);
SUResult SUEntitiesGetNumCurves(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetCurves(
    SUEntitiesRef entities, size_t length, SUCurveRef* curves, size_t* count);
SUResult SUEntitiesGetNumPolyline3ds(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetPolyline3ds(
    SUEntitiesRef entities, size_t length, SUPolyline3dRef* polylines, size_t* count);
SUResult SUEntitiesGetNumGuidePoints(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetNumImages(SUEntitiesRef entities, size_t* count);
// The entities take the group, instance and edges over.
SUResult SUEntitiesAddGroup(SUEntitiesRef entities, SUGroupRef group);
SUResult SUEntitiesAddInstance(
    SUEntitiesRef entities, SUComponentInstanceRef instance, SUStringRef* name);
SUResult SUEntitiesAddEdges(SUEntitiesRef entities, size_t count, const SUEdgeRef* edges);
// The faces of the input join the entities; with weld equal vertices are shared.
SUResult SUEntitiesFill(SUEntitiesRef entities, SUGeometryInputRef input, bool weld);

// Layers, materials, textures ------------------------------------------------------------------
SUResult SULayerGetName(SULayerRef layer, SUStringRef* name);
SUResult SULayerSetName(SULayerRef layer, const char* name);
SUResult SULayerGetMaterial(SULayerRef layer, SUMaterialRef* material);
SUResult SULayerGetVisibility(SULayerRef layer, bool* visible);
SUResult SULayerSetVisibility(SULayerRef layer, bool visible);

SUResult SUMaterialCreate(SUMaterialRef* material);
SUResult SUMaterialRelease(SUMaterialRef* material);
SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name);
SUResult SUMaterialSetName(SUMaterialRef material, const char* name);
SUResult SUMaterialGetType(SUMaterialRef material, int* type);
SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* colour);
SUResult SUMaterialSetColor(SUMaterialRef material, const SUColor* colour);
SUResult SUMaterialGetUseOpacity(SUMaterialRef material, bool* use);
SUResult SUMaterialSetUseOpacity(SUMaterialRef material, bool use);
SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity);
SUResult SUMaterialSetOpacity(SUMaterialRef material, double opacity);
SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture);
SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name);
SUResult SUTextureGetDimensions(
    SUTextureRef texture, size_t* width, size_t* height, double* sScale, double* tScale);
SUResult SUTextureGetImageDataSize(SUTextureRef texture, size_t* size, size_t* bitsPerPixel);
SUResult SUTextureGetImageData(SUTextureRef texture, size_t size, unsigned char* pixels);

// Component definitions, instances and groups --------------------------------------------------
SUResult SUComponentDefinitionCreate(SUComponentDefinitionRef* definition);
SUResult SUComponentDefinitionGetName(SUComponentDefinitionRef definition, SUStringRef* name);
SUResult SUComponentDefinitionSetName(SUComponentDefinitionRef definition, const char* name);
SUResult SUComponentDefinitionGetGuid(SUComponentDefinitionRef definition, SUStringRef* guid);
SUResult SUComponentDefinitionGetDescription(
    SUComponentDefinitionRef definition, SUStringRef* description);
SUResult SUComponentDefinitionGetEntities(
    SUComponentDefinitionRef definition, SUEntitiesRef* entities);
SUResult SUComponentDefinitionCreateInstance(
    SUComponentDefinitionRef definition, SUComponentInstanceRef* instance);
SUResult SUComponentInstanceGetDefinition(
    SUComponentInstanceRef instance, SUComponentDefinitionRef* definition);
SUResult SUComponentInstanceGetName(SUComponentInstanceRef instance, SUStringRef* name);
SUResult SUComponentInstanceSetName(SUComponentInstanceRef instance, const char* name);
SUResult SUComponentInstanceGetGuid(SUComponentInstanceRef instance, SUStringRef* guid);
SUResult SUComponentInstanceSetGuid(SUComponentInstanceRef instance, const char* guid);
SUResult SUComponentInstanceGetTransform(
    SUComponentInstanceRef instance, SUTransformation* transformation);
SUResult SUGroupCreate(SUGroupRef* group);
SUResult SUGroupGetName(SUGroupRef group, SUStringRef* name);
SUResult SUGroupSetName(SUGroupRef group, const char* name);
SUResult SUGroupGetGuid(SUGroupRef group, SUStringRef* guid);
SUResult SUGroupSetGuid(SUGroupRef group, const char* guid);
SUResult SUGroupGetEntities(SUGroupRef group, SUEntitiesRef* entities);
SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transformation);

// Faces, edges, curves, polylines --------------------------------------------------------------
SUResult SUFaceGetArea(SUFaceRef face, double* area);
SUResult SUFaceIsComplex(SUFaceRef face, bool* complex);
SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceIsFrontMaterialAffine(SUFaceRef face, bool* affine);
SUResult SUFaceIsBackMaterialAffine(SUFaceRef face, bool* affine);
SUResult SUEdgeCreate(SUEdgeRef* edge, const SUPoint3D* start, const SUPoint3D* end);
SUResult SUEdgeGetColor(SUEdgeRef edge, SUColor* colour);
SUResult SUEdgeSetColor(SUEdgeRef edge, const SUColor* colour);
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position);
SUResult SUCurveGetNumEdges(SUCurveRef curve, size_t* count);
SUResult SUCurveGetEdges(SUCurveRef curve, size_t length, SUEdgeRef* edges, size_t* count);
SUResult SUPolyline3dGetNumPoints(SUPolyline3dRef polyline, size_t* count);
SUResult SUPolyline3dGetPoints(
    SUPolyline3dRef polyline, size_t length, SUPoint3D* points, size_t* count);

// Face tessellation ----------------------------------------------------------------------------
// Meshes the face, holes cut out, through the project's mesher; a face it cannot mesh has no
// vertices. Texture coordinates are the vertex's x and y divided by the texture's scales.
SUResult SUMeshHelperCreate(SUMeshHelperRef* helper, SUFaceRef face);
SUResult SUMeshHelperRelease(SUMeshHelperRef* helper);
SUResult SUMeshHelperGetNumVertices(SUMeshHelperRef helper, size_t* count);
SUResult SUMeshHelperGetVertices(
    SUMeshHelperRef helper, size_t length, SUPoint3D* vertices, size_t* count);
SUResult SUMeshHelperGetNumTriangles(SUMeshHelperRef helper, size_t* count);
SUResult SUMeshHelperGetVertexIndices(
    SUMeshHelperRef helper, size_t length, size_t* indices, size_t* count);
SUResult SUMeshHelperGetFrontSTQCoords(
    SUMeshHelperRef helper, size_t length, SUPoint3DSTQ* coordinates, size_t* count);
SUResult SUMeshHelperGetBackSTQCoords(
    SUMeshHelperRef helper, size_t length, SUPoint3DSTQ* coordinates, size_t* count);

// Geometry input (faces written in one call) ---------------------------------------------------
SUResult SUGeometryInputCreate(SUGeometryInputRef* input);
SUResult SUGeometryInputRelease(SUGeometryInputRef* input);
SUResult SUGeometryInputAddVertex(SUGeometryInputRef input, const SUPoint3D* point);
SUResult SULoopInputCreate(SULoopInputRef* loop);
SUResult SULoopInputAddVertexIndex(SULoopInputRef loop, size_t index);
// The input takes the loop over (the reference becomes null); index receives the face number.
SUResult SUGeometryInputAddFace(SUGeometryInputRef input, SULoopInputRef* loop, size_t* index);
SUResult SUGeometryInputFaceSetLayer(SUGeometryInputRef input, size_t face, SULayerRef layer);
SUResult SUGeometryInputFaceSetFrontMaterial(
    SUGeometryInputRef input, size_t face, const SUMaterialInput* material);
SUResult SUGeometryInputFaceSetBackMaterial(
    SUGeometryInputRef input, size_t face, const SUMaterialInput* material);

} // namespace datamodelSKP
