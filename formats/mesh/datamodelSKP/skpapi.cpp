/*
 * Implements a C-style set of SU functions over an object tree held in memory. Reading and writing
 * files is left to a replaceable SketchUpFiles object. A caller loads or creates a model, asks for
 * a count, fetches that many references and asks those for their data; to build a model it creates
 * objects and adds them, which passes their ownership on. References are thin wrappers around
 * pointers into the tree and are valid only as long as the object behind them. Failures come back
 * as result codes, with bad input tested before the outputs.
 */
#include "skpapi.h"

#include "skpobjects.h"

#include <basic/filenumbers.h>
#include <geometry/meshgenerator.h>
#include <geometry/polygon3d.h>
#include <geometry/triangle.h>

#include <basic/nesting.h>

#include <QColor>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace datamodelSKP {

namespace su {

Entity::~Entity() = default;

// Searches by exact name and, with create set, appends an empty dictionary when none matches. Each
// dictionary is allocated on its own, so the pointer handed out stays valid when the list grows.
Dictionary* Entity::dictionary(const QString& name, bool create)
{
    for (const std::unique_ptr<Dictionary>& known : dictionaries) {
        if (known->name == name)
            return known.get();
    }
    if (!create)
        return nullptr;
    dictionaries.push_back(std::make_unique<Dictionary>());
    dictionaries.back()->name = name;
    return dictionaries.back().get();
}

Entities::Entities() = default;
Entities::~Entities() = default;

Model::Model()
{
    // A new model starts with one layer, so numberEntities finds a front layer to use as the
    // default.
    layers.push_back(std::make_unique<Layer>());
    layers.back()->name = QStringLiteral("Layer0");
}

Model::~Model() = default;

namespace {

// Numbers every entity without an ID and puts every drawing element without a layer on the
// default layer.
struct Numbering
{
    // The last number given out, raised before use: starting from a highest ID of 7, the first new
    // entity gets 8.
    int next = 0;
    // Null when the model has no layers; elements without a layer then stay without one.
    Layer* defaultLayer = nullptr;

    void entity(Entity& object)
    {
        // An ID of 0 means none was given yet; other IDs are kept as they are.
        if (object.id == 0)
            object.id = ++next;
        auto* element = dynamic_cast<DrawingElement*>(&object);
        if (element && !element->layer)
            element->layer = defaultLayer;
    }

    // Walks the groups of a model after highestId held them to the nesting limit; highestId bounds
    // it.
    // NOLINTNEXTLINE(misc-no-recursion)
    void entities(Entities& list)
    {
        for (auto& instance : list.instances)
            entity(*instance);
        for (auto& group : list.groups) {
            // The group takes its number before its content does, so the numbers run from the
            // outside inwards.
            entity(*group);
            entities(group->entities);
        }
        for (auto& face : list.faces)
            entity(*face);
        for (auto& edge : list.edges)
            entity(*edge);
        for (auto& curve : list.curves)
            entity(*curve);
        for (auto& polyline : list.polylines)
            entity(*polyline);
    }
};

// Raises next to the highest ID among the entities and the groups below them; false, part of
// them taken, when the groups nest deeper than basic::maximumNestingDepth.
bool highestId(const Entities& entities, int& next, int& depth)
{
    // The same depth counter is passed on from sibling to sibling and from one definition to the
    // next without a reset. The level therefore has to undo its step when this call ends.
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return false;
    // Starting from 0, negative IDs do not raise the maximum.
    auto take = [&next](const Entity& entity) { next = std::max(next, entity.id); };
    for (const auto& instance : entities.instances)
        take(*instance);
    for (const auto& group : entities.groups) {
        take(*group);
        if (!highestId(group->entities, next, depth))
            return false;
    }
    for (const auto& face : entities.faces)
        take(*face);
    for (const auto& edge : entities.edges)
        take(*edge);
    for (const auto& curve : entities.curves)
        take(*curve);
    for (const auto& polyline : entities.polylines)
        take(*polyline);
    return true;
}

} // namespace

bool Model::numberEntities()
{
    // Works in two passes. The first finds the highest ID in the entity lists and tests the
    // nesting, the second hands out numbers above it. In one pass a new number could equal an ID
    // met later in the walk. With the IDs 0, 5, 0 in the model's list the highest is 5, and they
    // become 6, 5, 7.
    Numbering numbering;
    numbering.defaultLayer = layers.empty() ? nullptr : layers.front().get();
    int depth = 0;
    // Returning here or in the loop below leaves the model untouched, since nothing has been
    // numbered yet.
    if (!highestId(entities, numbering.next, depth))
        return false;
    for (const auto& definition : definitions) {
        if (!highestId(definition->entities, numbering.next, depth))
            return false;
    }
    // The groups nest within the limit: the numbering's descent is bounded by it.
    for (auto& definition : definitions) {
        numbering.entity(*definition);
        numbering.entities(definition->entities);
    }
    numbering.entities(entities);
    return true;
}

} // namespace su

// Objects that only the interface knows.
struct SUMeshHelper
{
    // Filled once by SUMeshHelperCreate and copied out by the getters, so the helper does not
    // refer back to the face.
    QVector<geometry3D::Point> vertices;
    // Three entries per triangle, each a position in vertices.
    QVector<size_t> indices;
    // One entry per vertex when the side's material has a texture, otherwise empty. The same holds
    // for back.
    QVector<SUPoint3DSTQ> front;
    QVector<SUPoint3DSTQ> back;
};

struct SULoopInput
{
    // Positions in the vertex list of the geometry input that the loop will be added to; their
    // range is not tested until SUEntitiesFill.
    QVector<size_t> indices;
};

struct SUGeometryInput
{
    // The layer and the materials are borrowed pointers. They stay null until the face setters are
    // called, and a null is passed on to the finished face.
    struct FaceInput
    {
        QVector<size_t> loop;
        su::Layer* layer = nullptr;
        su::Material* front = nullptr;
        su::Material* back = nullptr;
    };
    QVector<geometry3D::Point> vertices;
    QVector<FaceInput> faces;
};

SketchUpFiles::~SketchUpFiles() = default;

// The base class reads nothing and reports that the operation is unsupported; a derived class has
// to supply the real reading and writing.
SUResult SketchUpFiles::load(const QString&, std::unique_ptr<su::Model>&)
{
    return SUErrorUnsupported;
}

SUResult SketchUpFiles::save(const su::Model&, const QString&, int)
{
    return SUErrorUnsupported;
}

namespace {

// Made on first use, as a function-local static, and used while no other object is installed.
SketchUpFiles& systemFiles()
{
    static SketchUpFiles files;
    return files;
}

// Borrowed, not owned. Null selects the base implementation through files().
SketchUpFiles* currentFiles = nullptr;

SketchUpFiles& files()
{
    return currentFiles ? *currentFiles : systemFiles();
}

// Copies the valid part of a list into the caller's array.
template <typename Ref, typename Source, typename Make>
SUResult fillList(const Source& source, size_t length, Ref* out, size_t* count, Make make)
{
    // A null array is accepted for a length of 0, but the count is required. The copy stops at the
    // shorter of the list and the array: 5 items with length 3 give 3, with length 10 they give 5.
    // The count tells how many were written, not how many exist, so callers ask the matching count
    // function first.
    if (!count || (length > 0 && !out))
        return SUErrorNullOutput;
    size_t n = 0;
    for (const auto& item : source) {
        if (n >= length)
            break;
        out[n++] = make(item);
    }
    *count = n;
    return SUSuccess;
}

// Works for standard vectors and Qt lists alike, since it needs nothing but size().
template <typename Source> SUResult countOf(const Source& source, size_t* count)
{
    if (!count)
        return SUErrorNullOutput;
    *count = source.size();
    return SUSuccess;
}

// The target must have been made with SUStringCreate; a reference that is still null gives
// SUErrorInvalidOutput. Earlier text in it is replaced.
SUResult setText(SUStringRef* string, const QString& text)
{
    if (!string || !string->ptr)
        return SUErrorInvalidOutput;
    *string->ptr = text.toUtf8();
    return SUSuccess;
}

SUPoint3D toSU(const geometry3D::Point& point)
{
    SUPoint3D result;
    result.x = point.x;
    result.y = point.y;
    result.z = point.z;
    return result;
}

SUColor toSU(const su::Colour& colour)
{
    SUColor result;
    result.red = colour.red;
    result.green = colour.green;
    result.blue = colour.blue;
    result.alpha = colour.alpha;
    return result;
}

// Adds the entities and those of the groups below them to the counts; false, part of them
// counted, when the groups nest deeper than basic::maximumNestingDepth.
bool countEntities(const su::Entities& entities, SUModelStatistics& statistics, int& depth)
{
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return false;
    // The counts are added to, not set, so the caller has to start from a cleared structure.
    int* counts = statistics.entity_counts;
    counts[SUModelStatistics::Edges] += int(entities.edges.size());
    counts[SUModelStatistics::Faces] += int(entities.faces.size());
    counts[SUModelStatistics::ComponentInstances] += int(entities.instances.size());
    counts[SUModelStatistics::Groups] += int(entities.groups.size());
    for (const auto& group : entities.groups) {
        if (!countEntities(group->entities, statistics, depth))
            return false;
    }
    return true;
}

// Sums the edge terms of Newell's method, which give a normal vector twice as long as the area,
// whatever plane the ring lies in. For the unit square (0,0), (1,0), (1,1), (0,1) at z = 0 the
// third edge alone contributes, nz becomes 2 and the area 1. An empty ring skips the loop and
// gives 0.
double ringArea(const QVector<geometry3D::Point>& ring)
{
    double nx = 0, ny = 0, nz = 0;
    for (int i = 0; i < ring.size(); ++i) {
        const geometry3D::Point& a = ring.at(i);
        // The remainder joins the last point to the first, so rings are stored without a repeated
        // closing point.
        const geometry3D::Point& b = ring.at((i + 1) % ring.size());
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
    }
    return 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz);
}

template <typename Value> SUResult readValue(SUTypedValueRef value, int type, Value* out)
{
    // The type has to match exactly: asking an Int32 value for a double gives SUErrorNoData rather
    // than a conversion. On failure the output keeps its old content.
    if (!value.ptr)
        return SUErrorInvalidInput;
    if (!out)
        return SUErrorNullOutput;
    if (value.ptr->type != type)
        return SUErrorNoData;
    *out = value.ptr->value.value<Value>();
    return SUSuccess;
}

SUResult writeValue(SUTypedValueRef value, int type, const QVariant& data)
{
    if (!value.ptr)
        return SUErrorInvalidInput;
    // Type and content change together, so a value can be reused for another type.
    value.ptr->type = type;
    value.ptr->value = data;
    return SUSuccess;
}

QString fromUtf8(const char* text)
{
    return QString::fromUtf8(text ? text : "");
}

} // namespace

void setSketchUpFiles(SketchUpFiles* files)
{
    // The pointer is kept as it is: the caller owns the object and has to keep it alive until
    // another one, or null, is set. Null brings back the base implementation.
    currentFiles = files;
}

bool sketchUpFilesAvailable()
{
    return currentFiles != nullptr;
}

// There is no global state to set up or tear down, so both calls are empty.
void SUInitialize()
{
}

void SUTerminate()
{
}

// Strings ------------------------------------------------------------------------------------

SUResult SUStringCreate(SUStringRef* string)
{
    // A reference has to be null before it is filled, because overwriting a pointer in it would
    // lose the object behind it. The other Create functions hold to the same rule, so callers must
    // initialise their references.
    if (!string)
        return SUErrorNullOutput;
    if (string->ptr)
        return SUErrorOverwriteValid;
    string->ptr = new QByteArray;
    return SUSuccess;
}

SUResult SUStringRelease(SUStringRef* string)
{
    if (!string || !string->ptr)
        return SUErrorInvalidInput;
    // Clearing the caller's reference turns a second release into SUErrorInvalidInput instead of a
    // second delete. Copies of the reference are not cleared and must not be used any more.
    delete string->ptr;
    string->ptr = nullptr;
    return SUSuccess;
}

SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length)
{
    // The length is counted in UTF-8 bytes, not characters, so an accented letter such as é counts
    // 2.
    if (!string.ptr)
        return SUErrorInvalidInput;
    if (!length)
        return SUErrorNullOutput;
    *length = size_t(string.ptr->size());
    return SUSuccess;
}

SUResult SUStringGetUTF8(SUStringRef string, size_t length, char* text, size_t* count)
{
    if (!string.ptr)
        return SUErrorInvalidInput;
    if (!text || !count)
        return SUErrorNullOutput;
    // Copies at most length bytes and writes no terminating zero; a caller that needs one has to
    // reserve room and add it. For "abcd" and a length of 3 it writes "abc" and a count of 3. Such
    // a cut can fall inside a character of several bytes.
    const size_t n = std::min(length, size_t(string.ptr->size()));
    std::memcpy(text, string.ptr->constData(), n);
    *count = n;
    return SUSuccess;
}

// Typed values -------------------------------------------------------------------------------

SUResult SUTypedValueCreate(SUTypedValueRef* value)
{
    if (!value)
        return SUErrorNullOutput;
    if (value->ptr)
        return SUErrorOverwriteValid;
    value->ptr = new su::TypedValue;
    return SUSuccess;
}

SUResult SUTypedValueRelease(SUTypedValueRef* value)
{
    if (!value || !value->ptr)
        return SUErrorInvalidInput;
    delete value->ptr;
    value->ptr = nullptr;
    return SUSuccess;
}

SUResult SUTypedValueGetType(SUTypedValueRef value, SUTypedValueType* type)
{
    if (!value.ptr)
        return SUErrorInvalidInput;
    if (!type)
        return SUErrorNullOutput;
    *type = SUTypedValueType(value.ptr->type);
    return SUSuccess;
}

SUResult SUTypedValueGetByte(SUTypedValueRef value, char* byte)
{
    // Read as int and then narrowed; when the type does not match, the caller's byte keeps its
    // value.
    int number = 0;
    const SUResult result = readValue(value, SUTypedValueByte, &number);
    if (result == SUSuccess)
        *byte = char(number);
    return result;
}

SUResult SUTypedValueGetInt16(SUTypedValueRef value, int16_t* number)
{
    int read = 0;
    const SUResult result = readValue(value, SUTypedValueInt16, &read);
    if (result == SUSuccess)
        *number = int16_t(read);
    return result;
}

SUResult SUTypedValueGetInt32(SUTypedValueRef value, int32_t* number)
{
    return readValue(value, SUTypedValueInt32, number);
}

SUResult SUTypedValueGetFloat(SUTypedValueRef value, float* number)
{
    return readValue(value, SUTypedValueFloat, number);
}

SUResult SUTypedValueGetDouble(SUTypedValueRef value, double* number)
{
    return readValue(value, SUTypedValueDouble, number);
}

SUResult SUTypedValueGetBool(SUTypedValueRef value, bool* flag)
{
    return readValue(value, SUTypedValueBool, flag);
}

SUResult SUTypedValueGetColor(SUTypedValueRef value, SUColor* colour)
{
    // A colour is held as a list of numbers in the order red, green, blue, alpha. A shorter list
    // counts as no data, and entries past the fourth are ignored.
    QVariantList parts;
    const SUResult result = readValue(value, SUTypedValueColor, &parts);
    if (result != SUSuccess)
        return result;
    if (parts.size() < 4)
        return SUErrorNoData;
    colour->red = static_cast<unsigned char>(basic::plainInteger(parts.at(0)));
    colour->green = static_cast<unsigned char>(basic::plainInteger(parts.at(1)));
    colour->blue = static_cast<unsigned char>(basic::plainInteger(parts.at(2)));
    colour->alpha = static_cast<unsigned char>(basic::plainInteger(parts.at(3)));
    return SUSuccess;
}

SUResult SUTypedValueGetTime(SUTypedValueRef value, int64_t* milliseconds)
{
    // Read through qint64, the type the setter stores. On some platforms int64_t is a different
    // C++ type of the same size, so it is not used with the variant directly.
    qint64 read = 0;
    const SUResult result = readValue(value, SUTypedValueTime, &read);
    if (result == SUSuccess)
        *milliseconds = read;
    return result;
}

SUResult SUTypedValueGetString(SUTypedValueRef value, SUStringRef* text)
{
    QString read;
    const SUResult result = readValue(value, SUTypedValueString, &read);
    // The text output has to exist already, as setText demands; a failed read leaves it untouched.
    return result == SUSuccess ? setText(text, read) : result;
}

SUResult SUTypedValueGetVector3d(SUTypedValueRef value, double vector[3])
{
    // Expects at least three numbers and writes the caller's array only after that test.
    QVariantList parts;
    const SUResult result = readValue(value, SUTypedValueVector3D, &parts);
    if (result != SUSuccess)
        return result;
    if (parts.size() < 3)
        return SUErrorNoData;
    for (int i = 0; i < 3; ++i)
        vector[i] = basic::plainNumber(parts.at(i));
    return SUSuccess;
}

SUResult SUTypedValueSetInt32(SUTypedValueRef value, int32_t number)
{
    return writeValue(value, SUTypedValueInt32, number);
}

SUResult SUTypedValueSetFloat(SUTypedValueRef value, float number)
{
    return writeValue(value, SUTypedValueFloat, number);
}

SUResult SUTypedValueSetDouble(SUTypedValueRef value, double number)
{
    return writeValue(value, SUTypedValueDouble, number);
}

SUResult SUTypedValueSetBool(SUTypedValueRef value, bool flag)
{
    return writeValue(value, SUTypedValueBool, flag);
}

SUResult SUTypedValueSetTime(SUTypedValueRef value, int64_t milliseconds)
{
    // The cast stores the same type that SUTypedValueGetTime reads back.
    return writeValue(value, SUTypedValueTime, qint64(milliseconds));
}

SUResult SUTypedValueSetString(SUTypedValueRef value, const char* text)
{
    // A null text is refused here, before the value is touched, so its former type and content
    // stay.
    if (!text)
        return SUErrorNullInput;
    return writeValue(value, SUTypedValueString, QString::fromUtf8(text));
}

// Models -------------------------------------------------------------------------------------

SUResult SUModelCreate(SUModelRef* model)
{
    if (!model)
        return SUErrorNullOutput;
    if (model->ptr)
        return SUErrorOverwriteValid;
    // The new model already holds the default layer from its constructor. The caller owns it until
    // SUModelRelease.
    model->ptr = new su::Model;
    return SUSuccess;
}

SUResult SUModelCreateFromFile(SUModelRef* model, const char* utf8Path)
{
    if (!model)
        return SUErrorNullOutput;
    if (model->ptr)
        return SUErrorOverwriteValid;
    if (!utf8Path)
        return SUErrorNullInput;
    // The model stays in the local pointer until loading, the null test and the numbering have all
    // succeeded. On an early return it is freed there and the caller's reference is still null.
    std::unique_ptr<su::Model> loaded;
    const SUResult result = files().load(QString::fromUtf8(utf8Path), loaded);
    if (result != SUSuccess)
        return result;
    if (!loaded)
        return SUErrorModelInvalid;
    // Fails when the groups nest too deeply. The later recursive walks run over trees that have
    // passed this test if they came from a file.
    if (!loaded->numberEntities())
        return SUErrorOutOfRange;
    // From here on the caller owns the model and has to release it.
    model->ptr = loaded.release();
    return SUSuccess;
}

SUResult SUModelRelease(SUModelRef* model)
{
    if (!model || !model->ptr)
        return SUErrorInvalidInput;
    // Takes the whole tree with it, so references obtained from the model, such as layers or
    // entities, dangle afterwards.
    delete model->ptr;
    model->ptr = nullptr;
    return SUSuccess;
}

SUResult SUModelSaveToFileWithVersion(SUModelRef model, const char* utf8Path, int version)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    if (!utf8Path)
        return SUErrorNullInput;
    // The version is noted in the model after a successful save; a failed one leaves the earlier
    // note in place.
    const SUResult result = files().save(*model.ptr, QString::fromUtf8(utf8Path), version);
    if (result == SUSuccess)
        model.ptr->savedVersion = version;
    return result;
}

SUResult SUModelGetVersion(SUModelRef model, int* major, int* minor, int* build)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    if (!major || !minor || !build)
        return SUErrorNullOutput;
    *major = model.ptr->versionMajor;
    *minor = model.ptr->versionMinor;
    *build = model.ptr->versionBuild;
    return SUSuccess;
}

SUResult SUModelGetName(SUModelRef model, SUStringRef* name)
{
    return model.ptr ? setText(name, model.ptr->name) : SUErrorInvalidInput;
}

SUResult SUModelGetUnits(SUModelRef model, int* units)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    if (!units)
        return SUErrorNullOutput;
    *units = model.ptr->units;
    return SUSuccess;
}

SUResult SUModelGetStatistics(SUModelRef model, SUModelStatistics* statistics)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    if (!statistics)
        return SUErrorNullOutput;
    *statistics = SUModelStatistics();
    // The walk covers the model's own entities and the groups below them; what lies inside
    // component definitions is not added. When the nesting is too deep the caller is left with
    // partial counts and SUErrorOutOfRange.
    int depth = 0;
    if (!countEntities(model.ptr->entities, *statistics, depth))
        return SUErrorOutOfRange;
    statistics->entity_counts[SUModelStatistics::ComponentDefinitions]
        = int(model.ptr->definitions.size());
    statistics->entity_counts[SUModelStatistics::Layers] = int(model.ptr->layers.size());
    statistics->entity_counts[SUModelStatistics::Materials] = int(model.ptr->materials.size());
    return SUSuccess;
}

SUResult SUModelGetNumAttributeDictionaries(SUModelRef model, size_t* count)
{
    return model.ptr ? countOf(model.ptr->dictionaries, count) : SUErrorInvalidInput;
}

SUResult SUModelGetAttributeDictionaries(
    SUModelRef model, size_t length, SUAttributeDictionaryRef* dictionaries, size_t* count)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    // The references point at objects the model keeps owning, so the caller must not free them.
    // The other list getters work the same way.
    return fillList(model.ptr->dictionaries, length, dictionaries, count,
        [](const auto& item) { return SUAttributeDictionaryRef {item.get()}; });
}

SUResult SUModelGetNumLayers(SUModelRef model, size_t* count)
{
    return model.ptr ? countOf(model.ptr->layers, count) : SUErrorInvalidInput;
}

SUResult SUModelGetLayers(SUModelRef model, size_t length, SULayerRef* layers, size_t* count)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    return fillList(model.ptr->layers, length, layers, count,
        [](const auto& item) { return SULayerRef {item.get()}; });
}

SUResult SUModelGetNumMaterials(SUModelRef model, size_t* count)
{
    return model.ptr ? countOf(model.ptr->materials, count) : SUErrorInvalidInput;
}

SUResult SUModelGetMaterials(
    SUModelRef model, size_t length, SUMaterialRef* materials, size_t* count)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    return fillList(model.ptr->materials, length, materials, count,
        [](const auto& item) { return SUMaterialRef {item.get()}; });
}

SUResult SUModelGetNumComponentDefinitions(SUModelRef model, size_t* count)
{
    return model.ptr ? countOf(model.ptr->definitions, count) : SUErrorInvalidInput;
}

SUResult SUModelGetComponentDefinitions(
    SUModelRef model, size_t length, SUComponentDefinitionRef* definitions, size_t* count)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    return fillList(model.ptr->definitions, length, definitions, count,
        [](const auto& item) { return SUComponentDefinitionRef {item.get()}; });
}

SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    if (!entities)
        return SUErrorNullOutput;
    // Points at a member of the model rather than a copy, so adding through this reference changes
    // the model.
    entities->ptr = &model.ptr->entities;
    return SUSuccess;
}

SUResult SUModelAddMaterials(SUModelRef model, size_t count, const SUMaterialRef* materials)
{
    if (!model.ptr || (count > 0 && !materials))
        return SUErrorInvalidInput;
    for (size_t i = 0; i < count; ++i) {
        // The list is checked as it is added: with a null as the second of three references, the
        // first is already in the model when the error comes back.
        if (!materials[i].ptr)
            return SUErrorInvalidInput;
        // The model owns the material from here on. The caller's reference still holds the pointer
        // but must not be released.
        model.ptr->materials.emplace_back(materials[i].ptr);
    }
    return SUSuccess;
}

SUResult SUModelAddComponentDefinitions(
    SUModelRef model, size_t count, const SUComponentDefinitionRef* definitions)
{
    if (!model.ptr || (count > 0 && !definitions))
        return SUErrorInvalidInput;
    for (size_t i = 0; i < count; ++i) {
        if (!definitions[i].ptr)
            return SUErrorInvalidInput;
        // Ownership passes to the model. Instances refer to their definition by a borrowed
        // pointer, so it has to live as long as they do.
        model.ptr->definitions.emplace_back(definitions[i].ptr);
    }
    return SUSuccess;
}

SUResult SUModelMergeCoplanarFaces(SUModelRef model)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    // Records the request as a flag and leaves the faces as they are.
    model.ptr->coplanarFacesMerged = true;
    return SUSuccess;
}

SUResult SUModelGetOptionsManager(SUModelRef model, SUOptionsManagerRef* manager)
{
    if (!model.ptr)
        return SUErrorInvalidInput;
    if (!manager)
        return SUErrorNullOutput;
    // The manager has no object of its own; it is the model under another reference type.
    manager->ptr = model.ptr;
    return SUSuccess;
}

SUResult SUOptionsManagerGetOptionsProviderByName(
    SUOptionsManagerRef manager, const char* name, SUOptionsProviderRef* provider)
{
    if (!manager.ptr || !name)
        return SUErrorInvalidInput;
    if (!provider)
        return SUErrorNullOutput;
    const QString wanted = QString::fromUtf8(name);
    auto& options = manager.ptr->options;
    // An unknown name is not an error: an empty provider is appended and returned. The provider is
    // given as a position in the model's list, because a pointer to an entry could go stale when
    // the list grows.
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].first == wanted) {
            *provider = SUOptionsProviderRef {manager.ptr, int(i)};
            return SUSuccess;
        }
    }
    options.push_back({wanted, {}});
    *provider = SUOptionsProviderRef {manager.ptr, int(options.size() - 1)};
    return SUSuccess;
}

SUResult SUOptionsProviderSetValue(
    SUOptionsProviderRef provider, const char* key, SUTypedValueRef value)
{
    // The position is tested against the present list, so a default or foreign provider reference
    // with a bad index is refused.
    if (!provider.model || provider.index < 0
        || size_t(provider.index) >= provider.model->options.size() || !key || !value.ptr)
        return SUErrorInvalidInput;
    auto& entries = provider.model->options[size_t(provider.index)].second;
    const QString name = QString::fromUtf8(key);
    // An existing key keeps its place and gets the new value, otherwise the pair is appended. The
    // value is copied, so the caller still owns its own and has to release it.
    for (auto& entry : entries) {
        if (entry.first == name) {
            entry.second = *value.ptr;
            return SUSuccess;
        }
    }
    entries.push_back({name, *value.ptr});
    return SUSuccess;
}

// Entities -----------------------------------------------------------------------------------

SUEntityRef SUFaceToEntity(SUFaceRef face)
{
    // The conversions below hand on the same object under its base type. They allocate nothing,
    // pass no ownership and keep a null reference null.
    return {face.ptr};
}
SUEntityRef SUEdgeToEntity(SUEdgeRef edge)
{
    return {edge.ptr};
}
SUEntityRef SUCurveToEntity(SUCurveRef curve)
{
    return {curve.ptr};
}
SUEntityRef SUPolyline3dToEntity(SUPolyline3dRef polyline)
{
    return {polyline.ptr};
}
SUEntityRef SUGroupToEntity(SUGroupRef group)
{
    return {group.ptr};
}
SUEntityRef SUComponentInstanceToEntity(SUComponentInstanceRef instance)
{
    return {instance.ptr};
}
SUEntityRef SUComponentDefinitionToEntity(SUComponentDefinitionRef definition)
{
    return {definition.ptr};
}
SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face)
{
    return {face.ptr};
}
SUDrawingElementRef SUEdgeToDrawingElement(SUEdgeRef edge)
{
    return {edge.ptr};
}
SUDrawingElementRef SUPolyline3dToDrawingElement(SUPolyline3dRef polyline)
{
    return {polyline.ptr};
}
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group)
{
    return {group.ptr};
}
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance)
{
    return {instance.ptr};
}
SUDrawingElementRef SUComponentDefinitionToDrawingElement(SUComponentDefinitionRef definition)
{
    return {definition.ptr};
}

SUResult SUEntityGetID(SUEntityRef entity, int32_t* id)
{
    if (!entity.ptr)
        return SUErrorInvalidInput;
    // The numbers are given while a file is loaded; the Create functions do not assign one.
    if (!id)
        return SUErrorNullOutput;
    *id = entity.ptr->id;
    return SUSuccess;
}

SUResult SUEntityGetNumAttributeDictionaries(SUEntityRef entity, size_t* count)
{
    return entity.ptr ? countOf(entity.ptr->dictionaries, count) : SUErrorInvalidInput;
}

SUResult SUEntityGetAttributeDictionaries(
    SUEntityRef entity, size_t length, SUAttributeDictionaryRef* dictionaries, size_t* count)
{
    if (!entity.ptr)
        return SUErrorInvalidInput;
    return fillList(entity.ptr->dictionaries, length, dictionaries, count,
        [](const auto& item) { return SUAttributeDictionaryRef {item.get()}; });
}

SUResult SUEntityGetAttributeDictionary(
    SUEntityRef entity, const char* name, SUAttributeDictionaryRef* dictionary)
{
    if (!entity.ptr || !name)
        return SUErrorInvalidInput;
    if (!dictionary)
        return SUErrorNullOutput;
    // Creates the dictionary when the entity has none of that name, so even a mere query can add
    // an empty one. To see what exists without changing the entity, use the count and list
    // functions.
    dictionary->ptr = entity.ptr->dictionary(QString::fromUtf8(name), true);
    return SUSuccess;
}

SUResult SUAttributeDictionaryGetName(SUAttributeDictionaryRef dictionary, SUStringRef* name)
{
    return dictionary.ptr ? setText(name, dictionary.ptr->name) : SUErrorInvalidInput;
}

SUResult SUAttributeDictionaryGetNumKeys(SUAttributeDictionaryRef dictionary, size_t* count)
{
    return dictionary.ptr ? countOf(dictionary.ptr->entries, count) : SUErrorInvalidInput;
}

SUResult SUAttributeDictionaryGetKeys(
    SUAttributeDictionaryRef dictionary, size_t length, SUStringRef* keys, size_t* count)
{
    if (!dictionary.ptr)
        return SUErrorInvalidInput;
    // Each string in the array must have been made with SUStringCreate beforehand. The first one
    // that was not ends the copy with an error, and the count is then left unset.
    if (!count || (length > 0 && !keys))
        return SUErrorNullOutput;
    size_t n = 0;
    for (const auto& entry : dictionary.ptr->entries) {
        if (n >= length)
            break;
        const SUResult result = setText(&keys[n], entry.first);
        if (result != SUSuccess)
            return result;
        ++n;
    }
    *count = n;
    return SUSuccess;
}

SUResult SUAttributeDictionaryGetValue(
    SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef* value)
{
    if (!dictionary.ptr || !key)
        return SUErrorInvalidInput;
    // The value has to be created by the caller; it receives a copy with type and content,
    // independent of the dictionary.
    if (!value || !value->ptr)
        return SUErrorNullOutput;
    const QString name = QString::fromUtf8(key);
    for (const auto& entry : dictionary.ptr->entries) {
        if (entry.first == name) {
            *value->ptr = entry.second;
            return SUSuccess;
        }
    }
    return SUErrorNoData;
}

SUResult SUAttributeDictionarySetValue(
    SUAttributeDictionaryRef dictionary, const char* key, SUTypedValueRef value)
{
    if (!dictionary.ptr || !key || !value.ptr)
        return SUErrorInvalidInput;
    const QString name = QString::fromUtf8(key);
    // An empty key is refused with its own error code, unlike a null one.
    if (name.isEmpty())
        return SUErrorInvalidArgument;
    // Replacing in place keeps the keys unique and in the order in which they were first set.
    for (auto& entry : dictionary.ptr->entries) {
        if (entry.first == name) {
            entry.second = *value.ptr;
            return SUSuccess;
        }
    }
    dictionary.ptr->entries.push_back({name, *value.ptr});
    return SUSuccess;
}

SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material)
{
    if (!element.ptr)
        return SUErrorInvalidInput;
    if (!material)
        return SUErrorNullOutput;
    // No material is an ordinary answer, reported as SUErrorNoData with the output left alone, so
    // callers should not treat it as a failure. The other optional links answer in the same way.
    if (!element.ptr->material)
        return SUErrorNoData;
    material->ptr = element.ptr->material;
    return SUSuccess;
}

SUResult SUDrawingElementGetLayer(SUDrawingElementRef element, SULayerRef* layer)
{
    if (!element.ptr)
        return SUErrorInvalidInput;
    if (!layer)
        return SUErrorNullOutput;
    if (!element.ptr->layer)
        return SUErrorNoData;
    layer->ptr = element.ptr->layer;
    return SUSuccess;
}

SUResult SUDrawingElementSetLayer(SUDrawingElementRef element, SULayerRef layer)
{
    if (!element.ptr || !layer.ptr)
        return SUErrorInvalidInput;
    // The element borrows the layer, which must outlive it, normally by belonging to the same
    // model.
    element.ptr->layer = layer.ptr;
    return SUSuccess;
}

namespace {

void growBox(SUBoundingBox3D& box, bool& empty, const geometry3D::Point& point)
{
    // The first point sets both corners, otherwise the box would be stretched to the origin it
    // starts from. The points (5,5,5) and (3,6,5) give the corners (3,5,5) and (5,6,5).
    if (empty) {
        box.min_point = box.max_point = toSU(point);
        empty = false;
        return;
    }
    box.min_point.x = std::min(box.min_point.x, point.x);
    box.min_point.y = std::min(box.min_point.y, point.y);
    box.min_point.z = std::min(box.min_point.z, point.z);
    box.max_point.x = std::max(box.max_point.x, point.x);
    box.max_point.y = std::max(box.max_point.y, point.y);
    box.max_point.z = std::max(box.max_point.z, point.z);
}

// Grows the box by the entities and those of the groups below them; false, part of them taken,
// when the groups nest deeper than basic::maximumNestingDepth.
bool boxOf(const su::Entities& entities, SUBoundingBox3D& box, bool& empty, int& depth)
{
    const basic::NestingLevel level(depth);
    if (!level.withinLimit())
        return false;
    for (const auto& face : entities.faces) {
        // The outer ring bounds the face, so its holes cannot widen the box.
        for (const geometry3D::Point& point : face->outer)
            growBox(box, empty, point);
    }
    for (const auto& edge : entities.edges) {
        growBox(box, empty, edge->start);
        growBox(box, empty, edge->end);
    }
    for (const auto& polyline : entities.polylines) {
        for (const geometry3D::Point& point : polyline->points)
            growBox(box, empty, point);
    }
    for (const auto& group : entities.groups) {
        if (!boxOf(group->entities, box, empty, depth))
            return false;
    }
    return true;
}

} // namespace

SUResult SUDrawingElementGetBoundingBox(SUDrawingElementRef element, SUBoundingBox3D* box)
{
    if (!element.ptr)
        return SUErrorInvalidInput;
    if (!box)
        return SUErrorNullOutput;
    *box = SUBoundingBox3D();
    // Stays set until a point arrives, so an element without points leaves the box as it was
    // constructed.
    bool empty = true;
    int depth = 0;
    bool whole = true;
    // The reference carries just the base type, so the kind is found at run time.
    if (auto* definition = dynamic_cast<su::ComponentDefinition*>(element.ptr))
        whole = boxOf(definition->entities, *box, empty, depth);
    else if (auto* group = dynamic_cast<su::Group*>(element.ptr))
        whole = boxOf(group->entities, *box, empty, depth);
    else if (auto* face = dynamic_cast<su::Face*>(element.ptr))
        for (const geometry3D::Point& point : face->outer)
            growBox(*box, empty, point);
    // With SUErrorOutOfRange the box covers merely the part that was reached and should not be
    // used.
    return whole ? SUSuccess : SUErrorOutOfRange;
}

SUResult SUEntitiesGetNumInstances(SUEntitiesRef entities, size_t* count)
{
    return entities.ptr ? countOf(entities.ptr->instances, count) : SUErrorInvalidInput;
}

SUResult SUEntitiesGetInstances(
    SUEntitiesRef entities, size_t length, SUComponentInstanceRef* instances, size_t* count)
{
    if (!entities.ptr)
        return SUErrorInvalidInput;
    return fillList(entities.ptr->instances, length, instances, count,
        [](const auto& item) { return SUComponentInstanceRef {item.get()}; });
}

SUResult SUEntitiesGetNumGroups(SUEntitiesRef entities, size_t* count)
{
    return entities.ptr ? countOf(entities.ptr->groups, count) : SUErrorInvalidInput;
}

SUResult SUEntitiesGetGroups(
    SUEntitiesRef entities, size_t length, SUGroupRef* groups, size_t* count)
{
    if (!entities.ptr)
        return SUErrorInvalidInput;
    return fillList(entities.ptr->groups, length, groups, count,
        [](const auto& item) { return SUGroupRef {item.get()}; });
}

SUResult SUEntitiesGetNumFaces(SUEntitiesRef entities, size_t* count)
{
    return entities.ptr ? countOf(entities.ptr->faces, count) : SUErrorInvalidInput;
}

SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t length, SUFaceRef* faces, size_t* count)
{
    if (!entities.ptr)
        return SUErrorInvalidInput;
    return fillList(entities.ptr->faces, length, faces, count,
        [](const auto& item) { return SUFaceRef {item.get()}; });
}

namespace {

std::vector<su::Edge*> edgesOf(const su::Entities& entities, bool standalone)
{
    // With standalone set, edges marked as lying on a face are left out, such as those
    // SUEntitiesFill makes. The list is built again on each call, in the order of the entities.
    std::vector<su::Edge*> edges;
    for (const auto& edge : entities.edges) {
        if (!standalone || !edge->onFace)
            edges.push_back(edge.get());
    }
    return edges;
}

} // namespace

SUResult SUEntitiesGetNumEdges(SUEntitiesRef entities, bool standalone, size_t* count)
{
    return entities.ptr ? countOf(edgesOf(*entities.ptr, standalone), count) : SUErrorInvalidInput;
}

SUResult SUEntitiesGetEdges(
    SUEntitiesRef entities, bool standalone, size_t length, SUEdgeRef* edges, size_t* count)
{
    if (!entities.ptr)
        return SUErrorInvalidInput;
    // The flag must be the one the count was asked with, or the array size and the list do not
    // match.
    return fillList(edgesOf(*entities.ptr, standalone), length, edges, count,
        [](su::Edge* item) { return SUEdgeRef {item}; });
}

SUResult SUEntitiesGetNumCurves(SUEntitiesRef entities, size_t* count)
{
    return entities.ptr ? countOf(entities.ptr->curves, count) : SUErrorInvalidInput;
}

SUResult SUEntitiesGetCurves(
    SUEntitiesRef entities, size_t length, SUCurveRef* curves, size_t* count)
{
    if (!entities.ptr)
        return SUErrorInvalidInput;
    return fillList(entities.ptr->curves, length, curves, count,
        [](const auto& item) { return SUCurveRef {item.get()}; });
}

SUResult SUEntitiesGetNumPolyline3ds(SUEntitiesRef entities, size_t* count)
{
    return entities.ptr ? countOf(entities.ptr->polylines, count) : SUErrorInvalidInput;
}

SUResult SUEntitiesGetPolyline3ds(
    SUEntitiesRef entities, size_t length, SUPolyline3dRef* polylines, size_t* count)
{
    if (!entities.ptr)
        return SUErrorInvalidInput;
    return fillList(entities.ptr->polylines, length, polylines, count,
        [](const auto& item) { return SUPolyline3dRef {item.get()}; });
}

SUResult SUEntitiesGetNumGuidePoints(SUEntitiesRef entities, size_t* count)
{
    // The number is zero for a valid list; the tests for null are still made.
    if (!entities.ptr)
        return SUErrorInvalidInput;
    if (!count)
        return SUErrorNullOutput;
    *count = 0;
    return SUSuccess;
}

SUResult SUEntitiesGetNumImages(SUEntitiesRef entities, size_t* count)
{
    // Images are answered as guide points are: checked, then zero.
    return SUEntitiesGetNumGuidePoints(entities, count);
}

SUResult SUEntitiesAddGroup(SUEntitiesRef entities, SUGroupRef group)
{
    if (!entities.ptr || !group.ptr)
        return SUErrorInvalidInput;
    // The list takes over the group, which must not be added a second time, as it would then have
    // two owners.
    entities.ptr->groups.emplace_back(group.ptr);
    return SUSuccess;
}

SUResult SUEntitiesAddInstance(
    SUEntitiesRef entities, SUComponentInstanceRef instance, SUStringRef* name)
{
    if (!entities.ptr || !instance.ptr)
        return SUErrorInvalidInput;
    // The name is an input here despite its pointer type: a created string replaces the instance's
    // name, and null leaves it alone.
    if (name && name->ptr)
        instance.ptr->name = QString::fromUtf8(*name->ptr);
    // The instance now belongs to the list, while the definition it points to has to be added to
    // the model separately.
    entities.ptr->instances.emplace_back(instance.ptr);
    return SUSuccess;
}

SUResult SUEntitiesAddEdges(SUEntitiesRef entities, size_t count, const SUEdgeRef* edges)
{
    if (!entities.ptr || (count > 0 && !edges))
        return SUErrorInvalidInput;
    for (size_t i = 0; i < count; ++i) {
        // Edges before a null reference have already been taken over when the error is returned.
        if (!edges[i].ptr)
            return SUErrorInvalidInput;
        entities.ptr->edges.emplace_back(edges[i].ptr);
    }
    return SUSuccess;
}

SUResult SUEntitiesFill(SUEntitiesRef entities, SUGeometryInputRef input, bool weld)
{
    if (!entities.ptr || !input.ptr)
        return SUErrorInvalidInput;
    // Resolves the vertex numbers of each input face into points and appends the faces to the
    // list. Points are copied, so the input stays with the caller, who can release it afterwards;
    // layers and materials are passed on as borrowed pointers.
    const QVector<geometry3D::Point>& vertices = input.ptr->vertices;
    for (const SUGeometryInput::FaceInput& faceInput : qAsConst(input.ptr->faces)) {
        // Held in a smart pointer so that a bad index frees the half-built face on return. Faces
        // finished before it, and their edges, stay in the list.
        auto face = std::make_unique<su::Face>();
        for (size_t index : faceInput.loop) {
            if (index >= size_t(vertices.size()))
                return SUErrorOutOfRange;
            face->outer.append(vertices.at(int(index)));
        }
        face->layer = faceInput.layer;
        face->front = faceInput.front;
        face->back = faceInput.back;
        // The welded faces share vertices; their edges bound the face and are not standalone.
        if (weld) {
            for (int i = 0; i < face->outer.size(); ++i) {
                // One edge per side, the last leading back to the start: a triangle gives 0-1, 1-2
                // and 2-0.
                auto edge = std::make_unique<su::Edge>();
                edge->start = face->outer.at(i);
                edge->end = face->outer.at((i + 1) % face->outer.size());
                // Keeps the edge out of the standalone lists that edgesOf builds.
                edge->onFace = true;
                edge->layer = face->layer;
                entities.ptr->edges.push_back(std::move(edge));
            }
        }
        entities.ptr->faces.push_back(std::move(face));
    }
    return SUSuccess;
}

// Layers, materials, textures ----------------------------------------------------------------

SUResult SULayerGetName(SULayerRef layer, SUStringRef* name)
{
    return layer.ptr ? setText(name, layer.ptr->name) : SUErrorInvalidInput;
}

SUResult SULayerSetName(SULayerRef layer, const char* name)
{
    if (!layer.ptr || !name)
        return SUErrorInvalidInput;
    layer.ptr->name = fromUtf8(name);
    return SUSuccess;
}

SUResult SULayerGetMaterial(SULayerRef layer, SUMaterialRef* material)
{
    if (!layer.ptr)
        return SUErrorInvalidInput;
    if (!material)
        return SUErrorNullOutput;
    if (!layer.ptr->material)
        return SUErrorNoData;
    material->ptr = layer.ptr->material;
    return SUSuccess;
}

SUResult SULayerGetVisibility(SULayerRef layer, bool* visible)
{
    if (!layer.ptr)
        return SUErrorInvalidInput;
    if (!visible)
        return SUErrorNullOutput;
    *visible = layer.ptr->visible;
    return SUSuccess;
}

SUResult SULayerSetVisibility(SULayerRef layer, bool visible)
{
    if (!layer.ptr)
        return SUErrorInvalidInput;
    layer.ptr->visible = visible;
    return SUSuccess;
}

SUResult SUMaterialCreate(SUMaterialRef* material)
{
    if (!material)
        return SUErrorNullOutput;
    if (material->ptr)
        return SUErrorOverwriteValid;
    material->ptr = new su::Material;
    return SUSuccess;
}

SUResult SUMaterialRelease(SUMaterialRef* material)
{
    if (!material || !material->ptr)
        return SUErrorInvalidInput;
    // Meant for a material that was not handed over: once SUModelAddMaterials has taken it, the
    // model deletes it.
    delete material->ptr;
    material->ptr = nullptr;
    return SUSuccess;
}

SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name)
{
    return material.ptr ? setText(name, material.ptr->name) : SUErrorInvalidInput;
}

SUResult SUMaterialSetName(SUMaterialRef material, const char* name)
{
    if (!material.ptr || !name)
        return SUErrorInvalidInput;
    material.ptr->name = fromUtf8(name);
    return SUSuccess;
}

SUResult SUMaterialGetType(SUMaterialRef material, int* type)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    if (!type)
        return SUErrorNullOutput;
    *type = material.ptr->type;
    return SUSuccess;
}

SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* colour)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    if (!colour)
        return SUErrorNullOutput;
    // A colour exists once it has been loaded or set; until then the answer is SUErrorNoData.
    if (!material.ptr->hasColour)
        return SUErrorNoData;
    *colour = toSU(material.ptr->colour);
    return SUSuccess;
}

SUResult SUMaterialSetColor(SUMaterialRef material, const SUColor* colour)
{
    if (!material.ptr || !colour)
        return SUErrorInvalidInput;
    // Setting a colour also raises the flag that SUMaterialGetColor tests.
    material.ptr->hasColour = true;
    material.ptr->colour = su::Colour {colour->red, colour->green, colour->blue, colour->alpha};
    return SUSuccess;
}

SUResult SUMaterialGetUseOpacity(SUMaterialRef material, bool* use)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    if (!use)
        return SUErrorNullOutput;
    *use = material.ptr->useOpacity;
    return SUSuccess;
}

SUResult SUMaterialSetUseOpacity(SUMaterialRef material, bool use)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    // Separate from the opacity value: setting an opacity does not switch its use on, so a caller
    // has to set both.
    material.ptr->useOpacity = use;
    return SUSuccess;
}

SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    if (!opacity)
        return SUErrorNullOutput;
    *opacity = material.ptr->opacity;
    return SUSuccess;
}

SUResult SUMaterialSetOpacity(SUMaterialRef material, double opacity)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    // Written as a negated range test so that NaN is refused too, since comparisons with it are
    // false.
    if (!(opacity >= 0.0 && opacity <= 1.0))
        return SUErrorOutOfRange;
    material.ptr->opacity = opacity;
    return SUSuccess;
}

SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture)
{
    if (!material.ptr)
        return SUErrorInvalidInput;
    if (!texture)
        return SUErrorNullOutput;
    if (!material.ptr->texture)
        return SUErrorNoData;
    // The texture belongs to the material, and the reference lasts as long as the material keeps
    // it.
    texture->ptr = material.ptr->texture.get();
    return SUSuccess;
}

SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name)
{
    return texture.ptr ? setText(name, texture.ptr->fileName) : SUErrorInvalidInput;
}

SUResult SUTextureGetDimensions(
    SUTextureRef texture, size_t* width, size_t* height, double* sScale, double* tScale)
{
    if (!texture.ptr)
        return SUErrorInvalidInput;
    // Negative sizes are raised to 0 below, because converting -1 to size_t would give a huge
    // number.
    if (!width || !height || !sScale || !tScale)
        return SUErrorNullOutput;
    *width = size_t(std::max(0, texture.ptr->width));
    *height = size_t(std::max(0, texture.ptr->height));
    *sScale = texture.ptr->sScale;
    *tScale = texture.ptr->tScale;
    return SUSuccess;
}

SUResult SUTextureGetImageDataSize(SUTextureRef texture, size_t* size, size_t* bitsPerPixel)
{
    if (!texture.ptr)
        return SUErrorInvalidInput;
    // The size is in bytes and is what SUTextureGetImageData needs as a minimum.
    if (!size || !bitsPerPixel)
        return SUErrorNullOutput;
    *size = size_t(texture.ptr->pixels.size());
    *bitsPerPixel = size_t(std::max(0, texture.ptr->bitsPerPixel));
    return SUSuccess;
}

SUResult SUTextureGetImageData(SUTextureRef texture, size_t size, unsigned char* pixels)
{
    if (!texture.ptr)
        return SUErrorInvalidInput;
    if (!pixels)
        return SUErrorNullOutput;
    // The copy is all or nothing: a buffer that is too small gets no bytes, unlike the list
    // getters, which fill what fits.
    if (size < size_t(texture.ptr->pixels.size()))
        return SUErrorInsufficientSize;
    std::memcpy(pixels, texture.ptr->pixels.constData(), size_t(texture.ptr->pixels.size()));
    return SUSuccess;
}

// Component definitions, instances and groups ------------------------------------------------

SUResult SUComponentDefinitionCreate(SUComponentDefinitionRef* definition)
{
    if (!definition)
        return SUErrorNullOutput;
    if (definition->ptr)
        return SUErrorOverwriteValid;
    // The definition belongs to the caller until SUModelAddComponentDefinitions takes it.
    definition->ptr = new su::ComponentDefinition;
    return SUSuccess;
}

SUResult SUComponentDefinitionGetName(SUComponentDefinitionRef definition, SUStringRef* name)
{
    return definition.ptr ? setText(name, definition.ptr->name) : SUErrorInvalidInput;
}

SUResult SUComponentDefinitionSetName(SUComponentDefinitionRef definition, const char* name)
{
    if (!definition.ptr || !name)
        return SUErrorInvalidInput;
    definition.ptr->name = fromUtf8(name);
    return SUSuccess;
}

SUResult SUComponentDefinitionGetGuid(SUComponentDefinitionRef definition, SUStringRef* guid)
{
    return definition.ptr ? setText(guid, definition.ptr->guid) : SUErrorInvalidInput;
}

SUResult SUComponentDefinitionGetDescription(
    SUComponentDefinitionRef definition, SUStringRef* description)
{
    return definition.ptr ? setText(description, definition.ptr->description) : SUErrorInvalidInput;
}

SUResult SUComponentDefinitionGetEntities(
    SUComponentDefinitionRef definition, SUEntitiesRef* entities)
{
    if (!definition.ptr)
        return SUErrorInvalidInput;
    if (!entities)
        return SUErrorNullOutput;
    // Leads to the definition's own content, so the entity functions can read and fill it like
    // that of a model.
    entities->ptr = &definition.ptr->entities;
    return SUSuccess;
}

SUResult SUComponentDefinitionCreateInstance(
    SUComponentDefinitionRef definition, SUComponentInstanceRef* instance)
{
    if (!definition.ptr)
        return SUErrorInvalidInput;
    if (!instance)
        return SUErrorNullOutput;
    if (instance->ptr)
        return SUErrorOverwriteValid;
    // The instance notes its definition without owning it, and the definition is neither copied
    // nor added to a model here. Its own ownership passes on with SUEntitiesAddInstance.
    instance->ptr = new su::ComponentInstance;
    instance->ptr->definition = definition.ptr;
    return SUSuccess;
}

SUResult SUComponentInstanceGetDefinition(
    SUComponentInstanceRef instance, SUComponentDefinitionRef* definition)
{
    if (!instance.ptr)
        return SUErrorInvalidInput;
    if (!definition)
        return SUErrorNullOutput;
    if (!instance.ptr->definition)
        return SUErrorNoData;
    definition->ptr = instance.ptr->definition;
    return SUSuccess;
}

SUResult SUComponentInstanceGetName(SUComponentInstanceRef instance, SUStringRef* name)
{
    return instance.ptr ? setText(name, instance.ptr->name) : SUErrorInvalidInput;
}

SUResult SUComponentInstanceSetName(SUComponentInstanceRef instance, const char* name)
{
    if (!instance.ptr || !name)
        return SUErrorInvalidInput;
    instance.ptr->name = fromUtf8(name);
    return SUSuccess;
}

SUResult SUComponentInstanceGetGuid(SUComponentInstanceRef instance, SUStringRef* guid)
{
    return instance.ptr ? setText(guid, instance.ptr->guid) : SUErrorInvalidInput;
}

SUResult SUComponentInstanceSetGuid(SUComponentInstanceRef instance, const char* guid)
{
    if (!instance.ptr || !guid)
        return SUErrorInvalidInput;
    instance.ptr->guid = fromUtf8(guid);
    return SUSuccess;
}

SUResult SUComponentInstanceGetTransform(
    SUComponentInstanceRef instance, SUTransformation* transformation)
{
    if (!instance.ptr)
        return SUErrorInvalidInput;
    if (!transformation)
        return SUErrorNullOutput;
    // The numbers are copied into the caller's structure, which does not follow later changes of
    // the instance.
    std::copy(std::begin(instance.ptr->transformation.values),
        std::end(instance.ptr->transformation.values), transformation->values);
    return SUSuccess;
}

SUResult SUGroupCreate(SUGroupRef* group)
{
    if (!group)
        return SUErrorNullOutput;
    if (group->ptr)
        return SUErrorOverwriteValid;
    // Owned by the caller until SUEntitiesAddGroup hands it to a list.
    group->ptr = new su::Group;
    return SUSuccess;
}

SUResult SUGroupGetName(SUGroupRef group, SUStringRef* name)
{
    return group.ptr ? setText(name, group.ptr->name) : SUErrorInvalidInput;
}

SUResult SUGroupSetName(SUGroupRef group, const char* name)
{
    if (!group.ptr || !name)
        return SUErrorInvalidInput;
    group.ptr->name = fromUtf8(name);
    return SUSuccess;
}

SUResult SUGroupGetGuid(SUGroupRef group, SUStringRef* guid)
{
    return group.ptr ? setText(guid, group.ptr->guid) : SUErrorInvalidInput;
}

SUResult SUGroupSetGuid(SUGroupRef group, const char* guid)
{
    if (!group.ptr || !guid)
        return SUErrorInvalidInput;
    group.ptr->guid = fromUtf8(guid);
    return SUSuccess;
}

SUResult SUGroupGetEntities(SUGroupRef group, SUEntitiesRef* entities)
{
    if (!group.ptr)
        return SUErrorInvalidInput;
    if (!entities)
        return SUErrorNullOutput;
    // A group carries its content itself, while an instance reaches its content through its
    // definition.
    entities->ptr = &group.ptr->entities;
    return SUSuccess;
}

SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transformation)
{
    if (!group.ptr)
        return SUErrorInvalidInput;
    if (!transformation)
        return SUErrorNullOutput;
    std::copy(std::begin(group.ptr->transformation.values),
        std::end(group.ptr->transformation.values), transformation->values);
    return SUSuccess;
}

// Faces, edges, curves, polylines ------------------------------------------------------------

SUResult SUFaceGetArea(SUFaceRef face, double* area)
{
    if (!face.ptr)
        return SUErrorInvalidInput;
    if (!area)
        return SUErrorNullOutput;
    // The holes are subtracted from the outer ring: 10 with holes of 2 and 3 gives 5. The result
    // is held at 0, so holes larger than the ring, or rounding, cannot make it negative. The area
    // is in the square of the coordinates' unit.
    double total = ringArea(face.ptr->outer);
    for (const QVector<geometry3D::Point>& hole : qAsConst(face.ptr->holes))
        total -= ringArea(hole);
    *area = std::max(0.0, total);
    return SUSuccess;
}

SUResult SUFaceIsComplex(SUFaceRef face, bool* complex)
{
    if (!face.ptr)
        return SUErrorInvalidInput;
    if (!complex)
        return SUErrorNullOutput;
    *complex = face.ptr->complex;
    return SUSuccess;
}

SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material)
{
    if (!face.ptr)
        return SUErrorInvalidInput;
    if (!material)
        return SUErrorNullOutput;
    if (!face.ptr->front)
        return SUErrorNoData;
    material->ptr = face.ptr->front;
    return SUSuccess;
}

SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material)
{
    if (!face.ptr)
        return SUErrorInvalidInput;
    if (!material)
        return SUErrorNullOutput;
    if (!face.ptr->back)
        return SUErrorNoData;
    material->ptr = face.ptr->back;
    return SUSuccess;
}

SUResult SUFaceIsFrontMaterialAffine(SUFaceRef face, bool* affine)
{
    if (!face.ptr)
        return SUErrorInvalidInput;
    // Reported for each face alike, which fits textureCoordinates: it writes 1.0 as the third
    // component, so there is no perspective part.
    if (!affine)
        return SUErrorNullOutput;
    *affine = true;
    return SUSuccess;
}

SUResult SUFaceIsBackMaterialAffine(SUFaceRef face, bool* affine)
{
    return SUFaceIsFrontMaterialAffine(face, affine);
}

SUResult SUEdgeCreate(SUEdgeRef* edge, const SUPoint3D* start, const SUPoint3D* end)
{
    if (!edge)
        return SUErrorNullOutput;
    if (edge->ptr)
        return SUErrorOverwriteValid;
    if (!start || !end)
        return SUErrorNullInput;
    // An edge of no length is refused. The comparison is exact, so ends that differ by the
    // smallest amount still pass, and nothing has been allocated yet when it fails.
    if (start->x == end->x && start->y == end->y && start->z == end->z)
        return SUErrorGeneric;
    // The caller holds the edge until SUEntitiesAddEdges takes it over.
    edge->ptr = new su::Edge;
    edge->ptr->start = geometry3D::Point(start->x, start->y, start->z);
    edge->ptr->end = geometry3D::Point(end->x, end->y, end->z);
    return SUSuccess;
}

SUResult SUEdgeGetColor(SUEdgeRef edge, SUColor* colour)
{
    if (!edge.ptr)
        return SUErrorInvalidInput;
    if (!colour)
        return SUErrorNullOutput;
    *colour = toSU(edge.ptr->colour);
    return SUSuccess;
}

SUResult SUEdgeSetColor(SUEdgeRef edge, const SUColor* colour)
{
    if (!edge.ptr || !colour)
        return SUErrorInvalidInput;
    edge.ptr->colour = su::Colour {colour->red, colour->green, colour->blue, colour->alpha};
    return SUSuccess;
}

// There is no vertex object: the reference is the edge and a flag for which end is meant. It needs
// no release and is valid while the edge lives.
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex)
{
    if (!edge.ptr)
        return SUErrorInvalidInput;
    if (!vertex)
        return SUErrorNullOutput;
    *vertex = SUVertexRef {edge.ptr, false};
    return SUSuccess;
}

SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex)
{
    if (!edge.ptr)
        return SUErrorInvalidInput;
    if (!vertex)
        return SUErrorNullOutput;
    *vertex = SUVertexRef {edge.ptr, true};
    return SUSuccess;
}

SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position)
{
    // The position is read from the edge at the time of the call.
    if (!vertex.edge)
        return SUErrorInvalidInput;
    if (!position)
        return SUErrorNullOutput;
    *position = toSU(vertex.end ? vertex.edge->end : vertex.edge->start);
    return SUSuccess;
}

SUResult SUCurveGetNumEdges(SUCurveRef curve, size_t* count)
{
    // The curve lists its edges as plain pointers, and the references given out lead to those same
    // edges.
    return curve.ptr ? countOf(curve.ptr->edges, count) : SUErrorInvalidInput;
}

SUResult SUCurveGetEdges(SUCurveRef curve, size_t length, SUEdgeRef* edges, size_t* count)
{
    if (!curve.ptr)
        return SUErrorInvalidInput;
    return fillList(
        curve.ptr->edges, length, edges, count, [](su::Edge* item) { return SUEdgeRef {item}; });
}

SUResult SUPolyline3dGetNumPoints(SUPolyline3dRef polyline, size_t* count)
{
    return polyline.ptr ? countOf(polyline.ptr->points, count) : SUErrorInvalidInput;
}

SUResult SUPolyline3dGetPoints(
    SUPolyline3dRef polyline, size_t length, SUPoint3D* points, size_t* count)
{
    if (!polyline.ptr)
        return SUErrorInvalidInput;
    // Points are converted one by one into the caller's array, so they are copies and not
    // references.
    return fillList(polyline.ptr->points, length, points, count,
        [](const geometry3D::Point& point) { return toSU(point); });
}

// Face tessellation --------------------------------------------------------------------------

namespace {

// Derives one texture coordinate per mesh vertex by dividing x and y by the texture's scales: x =
// 36 with a scale of 24 gives 1.5. Without a material or texture the list is left empty, and the
// getters then report a count of 0.
void textureCoordinates(
    const SUMeshHelper& helper, const su::Material* material, QVector<SUPoint3DSTQ>& coordinates)
{
    coordinates.clear();
    if (!material || !material->texture)
        return;
    const su::Texture& texture = *material->texture;
    for (const geometry3D::Point& vertex : helper.vertices) {
        SUPoint3DSTQ stq;
        // A scale of 0 gives the coordinate 0 instead of a division by zero.
        stq.x = texture.sScale != 0.0 ? vertex.x / texture.sScale : 0.0;
        stq.y = texture.tScale != 0.0 ? vertex.y / texture.tScale : 0.0;
        stq.z = 1.0;
        coordinates.append(stq);
    }
}

} // namespace

SUResult SUMeshHelperCreate(SUMeshHelperRef* helper, SUFaceRef face)
{
    if (!helper)
        return SUErrorNullOutput;
    if (helper->ptr)
        return SUErrorOverwriteValid;
    if (!face.ptr)
        return SUErrorInvalidInput;
    // Builds the triangles and texture coordinates once, at creation. A face with fewer than three
    // outer points still succeeds and gives an empty mesh, so callers have to expect zero
    // vertices.
    auto mesh = std::make_unique<SUMeshHelper>();
    if (face.ptr->outer.size() >= 3) {
        geometry3D::Polygon outer;
        outer.points = face.ptr->outer;
        QVector<geometry3D::Polygon> holes;
        for (const QVector<geometry3D::Point>& ring : qAsConst(face.ptr->holes)) {
            holes.append(geometry3D::Polygon());
            holes.last().points = ring;
        }
        QVector<geometry3D::IndexTriangle> triangles;
        geometry3D::MeshGenerator mesher;
        // A face the mesher cannot mesh (no area, say) has no tessellation.
        if (!mesher.triangulateWithHoles(
                outer, holes.constData(), holes.size(), triangles, mesh->vertices))
            mesh->vertices.clear();
        // Flattens the triangles: (0,1,2) and (0,2,3) become 0, 1, 2, 0, 2, 3.
        for (const geometry3D::IndexTriangle& triangle : qAsConst(triangles)) {
            mesh->indices.append(size_t(triangle.a));
            mesh->indices.append(size_t(triangle.b));
            mesh->indices.append(size_t(triangle.c));
        }
    }
    // Has to follow the triangulation, because the coordinates are computed from the mesh
    // vertices, whose number and order the mesher decides.
    textureCoordinates(*mesh, face.ptr->front, mesh->front);
    textureCoordinates(*mesh, face.ptr->back, mesh->back);
    // The caller owns the helper and frees it with SUMeshHelperRelease; later changes to the face
    // do not reach it.
    helper->ptr = mesh.release();
    return SUSuccess;
}

SUResult SUMeshHelperRelease(SUMeshHelperRef* helper)
{
    if (!helper || !helper->ptr)
        return SUErrorInvalidInput;
    delete helper->ptr;
    helper->ptr = nullptr;
    return SUSuccess;
}

SUResult SUMeshHelperGetNumVertices(SUMeshHelperRef helper, size_t* count)
{
    return helper.ptr ? countOf(helper.ptr->vertices, count) : SUErrorInvalidInput;
}

SUResult SUMeshHelperGetVertices(
    SUMeshHelperRef helper, size_t length, SUPoint3D* vertices, size_t* count)
{
    if (!helper.ptr)
        return SUErrorInvalidInput;
    return fillList(helper.ptr->vertices, length, vertices, count,
        [](const geometry3D::Point& point) { return toSU(point); });
}

SUResult SUMeshHelperGetNumTriangles(SUMeshHelperRef helper, size_t* count)
{
    // Counts triangles, not indices: the array for SUMeshHelperGetVertexIndices needs three times
    // as many places, 6 for 2 triangles.
    if (!helper.ptr)
        return SUErrorInvalidInput;
    if (!count)
        return SUErrorNullOutput;
    *count = size_t(helper.ptr->indices.size() / 3);
    return SUSuccess;
}

SUResult SUMeshHelperGetVertexIndices(
    SUMeshHelperRef helper, size_t length, size_t* indices, size_t* count)
{
    if (!helper.ptr)
        return SUErrorInvalidInput;
    return fillList(
        helper.ptr->indices, length, indices, count, [](size_t index) { return index; });
}

SUResult SUMeshHelperGetFrontSTQCoords(
    SUMeshHelperRef helper, size_t length, SUPoint3DSTQ* coordinates, size_t* count)
{
    if (!helper.ptr)
        return SUErrorInvalidInput;
    // Gives as many entries as there are vertices, or a count of 0 when the front has no textured
    // material; callers can tell the two apart by the count.
    return fillList(
        helper.ptr->front, length, coordinates, count, [](const SUPoint3DSTQ& stq) { return stq; });
}

SUResult SUMeshHelperGetBackSTQCoords(
    SUMeshHelperRef helper, size_t length, SUPoint3DSTQ* coordinates, size_t* count)
{
    if (!helper.ptr)
        return SUErrorInvalidInput;
    return fillList(
        helper.ptr->back, length, coordinates, count, [](const SUPoint3DSTQ& stq) { return stq; });
}

// Geometry input -----------------------------------------------------------------------------

SUResult SUGeometryInputCreate(SUGeometryInputRef* input)
{
    if (!input)
        return SUErrorNullOutput;
    if (input->ptr)
        return SUErrorOverwriteValid;
    input->ptr = new SUGeometryInput;
    return SUSuccess;
}

SUResult SUGeometryInputRelease(SUGeometryInputRef* input)
{
    if (!input || !input->ptr)
        return SUErrorInvalidInput;
    // Releasing does not affect faces already made by SUEntitiesFill, since those hold their own
    // points.
    delete input->ptr;
    input->ptr = nullptr;
    return SUSuccess;
}

SUResult SUGeometryInputAddVertex(SUGeometryInputRef input, const SUPoint3D* point)
{
    if (!input.ptr || !point)
        return SUErrorInvalidInput;
    // The vertex's number is its place in the order of adding, from 0. Equal points are not
    // merged, so a caller that wants faces to share a vertex has to reuse its number.
    input.ptr->vertices.append(geometry3D::Point(point->x, point->y, point->z));
    return SUSuccess;
}

SUResult SULoopInputCreate(SULoopInputRef* loop)
{
    if (!loop)
        return SUErrorNullOutput;
    if (loop->ptr)
        return SUErrorOverwriteValid;
    loop->ptr = new SULoopInput;
    return SUSuccess;
}

SUResult SULoopInputAddVertexIndex(SULoopInputRef loop, size_t index)
{
    if (!loop.ptr)
        return SUErrorInvalidInput;
    // Accepts numbers of vertices that have not been added yet; the test comes when the input is
    // filled into entities.
    loop.ptr->indices.append(index);
    return SUSuccess;
}

SUResult SUGeometryInputAddFace(SUGeometryInputRef input, SULoopInputRef* loop, size_t* index)
{
    if (!input.ptr || !loop || !loop->ptr)
        return SUErrorInvalidInput;
    // Refused with the loop still in the caller's hands, so the caller has to go on using it or
    // drop it.
    if (loop->ptr->indices.size() < 3)
        return SUErrorInvalidArgument;
    SUGeometryInput::FaceInput face;
    face.loop = loop->ptr->indices;
    input.ptr->faces.append(face);
    // Success uses the loop up: it is deleted and the caller's reference cleared, which lets the
    // same variable create the next loop.
    delete loop->ptr;
    loop->ptr = nullptr;
    // The position is optional for the caller, but it is what the layer and material setters below
    // expect as face.
    if (index)
        *index = size_t(input.ptr->faces.size() - 1);
    return SUSuccess;
}

SUResult SUGeometryInputFaceSetLayer(SUGeometryInputRef input, size_t face, SULayerRef layer)
{
    if (!input.ptr || face >= size_t(input.ptr->faces.size()) || !layer.ptr)
        return SUErrorInvalidInput;
    // Kept as a borrowed pointer and copied to the finished face, and with weld to its edges as
    // well.
    input.ptr->faces[int(face)].layer = layer.ptr;
    return SUSuccess;
}

SUResult SUGeometryInputFaceSetFrontMaterial(
    SUGeometryInputRef input, size_t face, const SUMaterialInput* material)
{
    if (!input.ptr || face >= size_t(input.ptr->faces.size()) || !material)
        return SUErrorInvalidInput;
    // The structure itself must be given, but the reference in it may be null, which leaves this
    // side without a material.
    input.ptr->faces[int(face)].front = material->material.ptr;
    return SUSuccess;
}

SUResult SUGeometryInputFaceSetBackMaterial(
    SUGeometryInputRef input, size_t face, const SUMaterialInput* material)
{
    if (!input.ptr || face >= size_t(input.ptr->faces.size()) || !material)
        return SUErrorInvalidInput;
    input.ptr->faces[int(face)].back = material->material.ptr;
    return SUSuccess;
}

} // namespace datamodelSKP
