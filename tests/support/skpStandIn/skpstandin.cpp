/*
 * Saves a SketchUp model to a flat binary file and rebuilds it from there, so tests can work with
 * model files of their own. The write and read helpers come in pairs that must agree field by
 * field, because the stream carries no tags or field lengths. Pointers between objects travel as
 * list positions: save() numbers the objects in Indices, load() collects them in the same order in
 * Lists, and each list has to be complete before something refers to it. Failures pass up as a
 * false ok that ends the loops. The functions in skp build small models by hand.
 */
#include "skpstandin.h"

#include <basic/nesting.h>

#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace testSupport {

using namespace datamodelSKP;

namespace {

const quint32 magic = 0x564b5350; // "VSKP"
// Number of the file layout, separate from the SketchUp version passed to save(). A change to what
// a write helper emits needs a new number here, or load() would take old files and read their
// fields shifted.
const quint32 formatVersion = 1;

// Indices of the shared objects (layers, materials, definitions, edges of one entities list).
struct Indices
{
    QHash<const su::Layer*, int> layers;
    QHash<const su::Material*, int> materials;
    QHash<const su::ComponentDefinition*, int> definitions;
};

// Borrowed pointers in file order; the model under construction owns the objects. They stay good
// when the owning unique_ptr is moved into the model, since the object itself does not move.
struct Lists
{
    std::vector<su::Layer*> layers;
    std::vector<su::Material*> materials;
    std::vector<su::ComponentDefinition*> definitions;
};

// Gives -1 for a null pointer and also for an object that was never numbered, so a reference to
// something outside the model comes back from pick() as null.
template <typename T> int indexOf(const QHash<const T*, int>& map, const T* object)
{
    return object ? map.value(object, -1) : -1;
}

// Turns a stored position back into a pointer. With three entries, 2 gives the last one, -1 gives
// null as a valid "none", and 3 gives null and clears ok. It never sets ok to true, so an earlier
// failure survives the call.
template <typename T> T* pick(const std::vector<T*>& list, int index, bool& ok)
{
    if (index < 0)
        return nullptr;
    if (size_t(index) >= list.size()) {
        ok = false;
        return nullptr;
    }
    return list[size_t(index)];
}

void writePoint(QDataStream& out, const geometry3D::Point& point)
{
    out << point.x << point.y << point.z;
}

bool readPoint(QDataStream& in, geometry3D::Point& point)
{
    in >> point.x >> point.y >> point.z;
    return in.status() == QDataStream::Ok;
}

void writePoints(QDataStream& out, const QVector<geometry3D::Point>& points)
{
    out << quint32(points.size());
    for (const geometry3D::Point& point : points)
        writePoint(out, point);
}

// Guards the loops and resizes that follow against a damaged count: with 120 bytes left, a count
// of 500 is refused before memory is reserved for it. The test works because each list element
// takes at least one byte. A count of 0 passes even at the end of the file.
bool readCount(QDataStream& in, quint32& count)
{
    in >> count;
    // No list of the stand-in is longer than what is left of the file.
    return in.status() == QDataStream::Ok && count <= quint32(in.device()->bytesAvailable());
}

bool readPoints(QDataStream& in, QVector<geometry3D::Point>& points)
{
    quint32 count = 0;
    if (!readCount(in, count))
        return false;
    points.resize(int(count));
    for (geometry3D::Point& point : points) {
        if (!readPoint(in, point))
            return false;
    }
    return true;
}

void writeColour(QDataStream& out, const su::Colour& colour)
{
    out << colour.red << colour.green << colour.blue << colour.alpha;
}

void readColour(QDataStream& in, su::Colour& colour)
{
    in >> colour.red >> colour.green >> colour.blue >> colour.alpha;
}

// The type number is stored beside the QVariant, which streams its own Qt type as well, so both
// survive the round trip independently.
void writeEntity(QDataStream& out, const su::Entity& entity)
{
    out << qint32(entity.id) << quint32(entity.dictionaries.size());
    for (const auto& dictionary : entity.dictionaries) {
        out << dictionary->name << quint32(dictionary->entries.size());
        for (const auto& entry : dictionary->entries)
            out << entry.first << qint32(entry.second.type) << entry.second.value;
    }
}

// Appends to the dictionaries the entity already has, so it expects a freshly made one.
bool readEntity(QDataStream& in, su::Entity& entity)
{
    qint32 id = 0;
    quint32 count = 0;
    in >> id;
    entity.id = id;
    if (!readCount(in, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        auto dictionary = std::make_unique<su::Dictionary>();
        quint32 entries = 0;
        in >> dictionary->name;
        if (!readCount(in, entries))
            return false;
        for (quint32 e = 0; e < entries; ++e) {
            QString key;
            qint32 type = 0;
            QVariant value;
            in >> key >> type >> value;
            dictionary->entries.push_back({key, su::TypedValue {type, value}});
        }
        entity.dictionaries.push_back(std::move(dictionary));
    }
    // QDataStream keeps its first error until it is reset, so this one test also covers the reads
    // above that were not checked one by one.
    return in.status() == QDataStream::Ok;
}

void writeDrawing(QDataStream& out, const su::DrawingElement& element, const Indices& indices)
{
    writeEntity(out, element);
    out << qint32(indexOf(indices.layers, element.layer))
        << qint32(indexOf(indices.materials, element.material));
}

bool readDrawing(QDataStream& in, su::DrawingElement& element, const Lists& lists)
{
    if (!readEntity(in, element))
        return false;
    qint32 layer = -1;
    qint32 material = -1;
    in >> layer >> material;
    // Starting from the stream status lets the two pick() calls add their own failure, a position
    // beyond the list, to a short read.
    bool ok = in.status() == QDataStream::Ok;
    element.layer = pick(lists.layers, layer, ok);
    element.material = pick(lists.materials, material, ok);
    return ok;
}

// No count is written: the reader takes as many doubles as its own Transformation holds, so the
// size of values is part of the file layout.
void writeTransformation(QDataStream& out, const su::Transformation& transformation)
{
    for (double value : transformation.values)
        out << value;
}

void readTransformation(QDataStream& in, su::Transformation& transformation)
{
    for (double& value : transformation.values)
        in >> value;
}

// Instances store the position of their definition, while groups write their content in place by
// recursion. All materials, layers and definitions must be in indices before the first call. Edges
// go before curves because curves refer to them by position.
void writeEntities(QDataStream& out, const su::Entities& entities, const Indices& indices)
{
    out << quint32(entities.instances.size());
    for (const auto& instance : entities.instances) {
        writeDrawing(out, *instance, indices);
        out << instance->name << instance->guid
            << qint32(indexOf(indices.definitions, instance->definition));
        writeTransformation(out, instance->transformation);
    }
    out << quint32(entities.groups.size());
    for (const auto& group : entities.groups) {
        writeDrawing(out, *group, indices);
        out << group->name << group->guid;
        writeTransformation(out, group->transformation);
        writeEntities(out, group->entities, indices);
    }
    out << quint32(entities.faces.size());
    for (const auto& face : entities.faces) {
        writeDrawing(out, *face, indices);
        writePoints(out, face->outer);
        out << quint32(face->holes.size());
        for (const QVector<geometry3D::Point>& hole : face->holes)
            writePoints(out, hole);
        out << qint32(indexOf(indices.materials, face->front))
            << qint32(indexOf(indices.materials, face->back)) << face->complex;
    }
    // Numbers the edges of this entities list alone; a nested group starts again at 0 in its own
    // call.
    QHash<const su::Edge*, int> edgeIndex;
    out << quint32(entities.edges.size());
    for (const auto& edge : entities.edges) {
        // The size is taken before the insertion, so the first edge gets 0, the second 1, matching
        // their places in the vector the reader fills.
        edgeIndex.insert(edge.get(), edgeIndex.size());
        writeDrawing(out, *edge, indices);
        writePoint(out, edge->start);
        writePoint(out, edge->end);
        writeColour(out, edge->colour);
        out << edge->onFace;
    }
    out << quint32(entities.curves.size());
    for (const auto& curve : entities.curves) {
        writeEntity(out, *curve);
        // The edges of a curve must belong to the same entities list. One from elsewhere is
        // written as -1, which readEntities() refuses.
        out << quint32(curve->edges.size());
        for (const su::Edge* edge : curve->edges)
            out << qint32(edgeIndex.value(edge, -1));
    }
    out << quint32(entities.polylines.size());
    for (const auto& polyline : entities.polylines) {
        writeDrawing(out, *polyline, indices);
        writePoints(out, polyline->points);
    }
}

// Follows groups to twice the readers' depth, so that a model nested too deep for the
// interface reaches it.
bool readEntities(QDataStream& in, su::Entities& entities, const Lists& lists, int depth)
{
    // load() starts at 0 for the model and for each definition, and only groups add to the depth,
    // as instances are not followed. A depth equal to the limit is still read; one more fails the
    // whole load.
    if (depth > 2 * basic::maximumNestingDepth)
        return false;
    quint32 count = 0;
    bool ok = readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto instance = std::make_unique<su::ComponentInstance>();
        qint32 definition = -1;
        ok = readDrawing(in, *instance, lists);
        in >> instance->name >> instance->guid >> definition;
        readTransformation(in, instance->transformation);
        // pick() can only clear ok, so a failed readDrawing() above is not covered up by a valid
        // definition index here.
        instance->definition = pick(lists.definitions, definition, ok);
        // A half-read object is still added after a failure. The loop then ends, and load() drops
        // the model as a whole instead of handing it out.
        entities.instances.push_back(std::move(instance));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto group = std::make_unique<su::Group>();
        ok = readDrawing(in, *group, lists);
        in >> group->name >> group->guid;
        readTransformation(in, group->transformation);
        // The test of ok comes first so that a group whose header failed does not send the reader
        // down another level.
        ok = ok && readEntities(in, group->entities, lists, depth + 1);
        entities.groups.push_back(std::move(group));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto face = std::make_unique<su::Face>();
        ok = readDrawing(in, *face, lists) && readPoints(in, face->outer);
        quint32 holes = 0;
        ok = ok && readCount(in, holes);
        for (quint32 h = 0; ok && h < holes; ++h) {
            // The hole is added empty and filled in place through last(), which spares a copy of
            // its points.
            face->holes.append(QVector<geometry3D::Point>());
            ok = readPoints(in, face->holes.last());
        }
        qint32 front = -1;
        qint32 back = -1;
        in >> front >> back >> face->complex;
        // -1 leaves that side of the face without a material; front and back are independent of
        // each other.
        face->front = pick(lists.materials, front, ok);
        face->back = pick(lists.materials, back, ok);
        entities.faces.push_back(std::move(face));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto edge = std::make_unique<su::Edge>();
        ok = readDrawing(in, *edge, lists) && readPoint(in, edge->start)
            && readPoint(in, edge->end);
        readColour(in, edge->colour);
        in >> edge->onFace;
        entities.edges.push_back(std::move(edge));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto curve = std::make_unique<su::Curve>();
        quint32 edges = 0;
        ok = readEntity(in, *curve) && readCount(in, edges);
        for (quint32 e = 0; ok && e < edges; ++e) {
            qint32 index = -1;
            in >> index;
            // Stricter than pick(): a curve has no use for a missing edge, so -1 is an error here.
            // With four edges read, 0 to 3 are accepted. The edges loop above must have run in
            // full for this test to mean anything.
            ok = index >= 0 && size_t(index) < entities.edges.size();
            if (ok)
                curve->edges.push_back(entities.edges[size_t(index)].get());
        }
        entities.curves.push_back(std::move(curve));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto polyline = std::make_unique<su::Polyline3d>();
        ok = readDrawing(in, *polyline, lists) && readPoints(in, polyline->points);
        entities.polylines.push_back(std::move(polyline));
    }
    // Catches a file that ends inside the last element, after its counts had passed.
    return ok && in.status() == QDataStream::Ok;
}

} // namespace

// Makes this object the one that serves SketchUp files until it is destroyed. The destructor
// clears the registration without asking who holds it, so the lifetimes of two instances should
// not overlap.
SkpStandInFiles::SkpStandInFiles()
{
    setSketchUpFiles(this);
}

SkpStandInFiles::~SkpStandInFiles()
{
    setSketchUpFiles(nullptr);
}

SUResult SkpStandInFiles::save(const su::Model& model, const QString& path, int version)
{
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a save that
    // fails leaves an earlier file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return SUErrorSerialization;
    QDataStream out(&file);
    // Must equal the setting in load(): the encoding of QVariant and other Qt types depends on it,
    // and pinning it keeps files the same across Qt releases.
    out.setVersion(QDataStream::Qt_4_8);
    Indices indices;
    out << magic << formatVersion << qint32(version) << model.name << qint32(model.versionMajor)
        << qint32(model.versionMinor) << qint32(model.versionBuild) << qint32(model.units);
    // Materials come first because layers, definitions and faces refer to them, then layers
    // because drawing elements refer to those.
    out << quint32(model.materials.size());
    for (const auto& material : model.materials) {
        indices.materials.insert(material.get(), indices.materials.size());
        writeEntity(out, *material);
        out << material->name << qint32(material->type) << material->hasColour;
        writeColour(out, material->colour);
        // The last flag tells the reader whether a texture block follows; without it the next
        // fields would be taken for texture data.
        out << material->useOpacity << material->opacity << bool(material->texture);
        if (material->texture) {
            const su::Texture& texture = *material->texture;
            out << texture.fileName << qint32(texture.width) << qint32(texture.height)
                << texture.sScale << texture.tScale << qint32(texture.bitsPerPixel)
                << texture.pixels;
        }
    }
    out << quint32(model.layers.size());
    for (const auto& layer : model.layers) {
        indices.layers.insert(layer.get(), indices.layers.size());
        writeEntity(out, *layer);
        out << layer->name << layer->visible << qint32(indexOf(indices.materials, layer->material));
    }
    // All definitions are numbered before the first is written, since one may contain an instance
    // of a later one: definition 0 can refer to definition 2.
    for (const auto& definition : model.definitions)
        indices.definitions.insert(definition.get(), indices.definitions.size());
    out << quint32(model.definitions.size());
    for (const auto& definition : model.definitions) {
        writeDrawing(out, *definition, indices);
        out << definition->name << definition->guid << definition->description;
        writeEntities(out, definition->entities, indices);
    }
    writeEntities(out, model.entities, indices);
    writeEntity(out, model);
    out << quint32(model.options.size());
    for (const auto& provider : model.options) {
        out << provider.first << quint32(provider.second.size());
        for (const auto& entry : provider.second)
            out << entry.first << qint32(entry.second.type) << entry.second.value;
    }
    out << model.coplanarFacesMerged;
    // When the stream has failed, commit() is not reached and the temporary file is discarded.
    if (out.status() != QDataStream::Ok || !file.commit())
        return SUErrorSerialization;
    savedVersion = version;
    return SUSuccess;
}

SUResult SkpStandInFiles::load(const QString& path, std::unique_ptr<su::Model>& result)
{
    // A refusal set in advance is used up by one call and comes before the path is looked at, so
    // it is returned even if the file does not exist. The call after that loads normally.
    if (refuseNextLoad != SUSuccess) {
        const SUResult refusal = refuseNextLoad;
        refuseNextLoad = SUSuccess;
        return refusal;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SUErrorSerialization;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_8);
    quint32 readMagic = 0;
    quint32 readFormat = 0;
    qint32 version = 0;
    in >> readMagic >> readFormat >> version;
    // An empty file ends here too, as its failed reads leave zeros. A wrong header is reported as
    // an invalid model, whereas damage further on gives SUErrorSerialization.
    if (readMagic != magic || readFormat != formatVersion)
        return SUErrorModelInvalid;
    auto model = std::make_unique<su::Model>();
    // The file lists all layers, so any that a new Model brings along would remain as extras
    // beside those read.
    model->layers.clear();
    qint32 major = 0;
    qint32 minor = 0;
    qint32 build = 0;
    qint32 units = 0;
    in >> model->name >> major >> minor >> build >> units;
    model->versionMajor = major;
    model->versionMinor = minor;
    model->versionBuild = build;
    model->units = units;
    Lists lists;
    quint32 count = 0;
    bool ok = readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto material = std::make_unique<su::Material>();
        qint32 type = 0;
        bool hasTexture = false;
        ok = readEntity(in, *material);
        in >> material->name >> type >> material->hasColour;
        material->type = type;
        readColour(in, material->colour);
        in >> material->useOpacity >> material->opacity >> hasTexture;
        if (hasTexture) {
            material->texture = std::make_unique<su::Texture>();
            su::Texture& texture = *material->texture;
            qint32 width = 0;
            qint32 height = 0;
            qint32 bits = 0;
            in >> texture.fileName >> width >> height >> texture.sScale >> texture.tScale >> bits
                >> texture.pixels;
            texture.width = width;
            texture.height = height;
            texture.bitsPerPixel = bits;
        }
        lists.materials.push_back(material.get());
        model->materials.push_back(std::move(material));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        auto layer = std::make_unique<su::Layer>();
        qint32 material = -1;
        ok = readEntity(in, *layer);
        in >> layer->name >> layer->visible >> material;
        // Works because the materials loop has finished; a position outside that list fails the
        // load.
        layer->material = pick(lists.materials, material, ok);
        lists.layers.push_back(layer.get());
        model->layers.push_back(std::move(layer));
    }
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        // Creates the definitions empty first so that their addresses exist before any content is
        // read. Instances can then point to definitions that are filled later. The second loop
        // relies on count being unchanged.
        model->definitions.push_back(std::make_unique<su::ComponentDefinition>());
        lists.definitions.push_back(model->definitions.back().get());
    }
    for (quint32 i = 0; ok && i < count; ++i) {
        su::ComponentDefinition& definition = *model->definitions[i];
        ok = readDrawing(in, definition, lists);
        in >> definition.name >> definition.guid >> definition.description;
        ok = ok && readEntities(in, definition.entities, lists, 0);
    }
    ok = ok && readEntities(in, model->entities, lists, 0) && readEntity(in, *model);
    ok = ok && readCount(in, count);
    for (quint32 i = 0; ok && i < count; ++i) {
        QString provider;
        quint32 entries = 0;
        in >> provider;
        ok = readCount(in, entries);
        model->options.push_back({provider, {}});
        for (quint32 e = 0; ok && e < entries; ++e) {
            QString key;
            qint32 type = 0;
            QVariant value;
            in >> key >> type >> value;
            model->options.back().second.push_back({key, su::TypedValue {type, value}});
        }
    }
    in >> model->coplanarFacesMerged;
    // result is assigned only past this point, so after a failure the caller's pointer still holds
    // what it held before.
    if (!ok || in.status() != QDataStream::Ok)
        return SUErrorSerialization;
    model->savedVersion = version;
    result = std::move(model);
    return SUSuccess;
}

namespace skp {

// The model owns the material. The returned pointer stays valid while more are added, because the
// list stores owning pointers and not the objects.
su::Material* addMaterial(su::Model& model, const QString& name, unsigned char red,
    unsigned char green, unsigned char blue)
{
    model.materials.push_back(std::make_unique<su::Material>());
    su::Material* material = model.materials.back().get();
    material->name = name;
    material->colour = su::Colour {red, green, blue, 255};
    return material;
}

su::Layer* addLayer(su::Model& model, const QString& name, bool visible)
{
    model.layers.push_back(std::make_unique<su::Layer>());
    su::Layer* layer = model.layers.back().get();
    layer->name = name;
    layer->visible = visible;
    return layer;
}

su::Face* addRectangle(su::Entities& entities, double x0, double y0, double x1, double y1, double z)
{
    entities.faces.push_back(std::make_unique<su::Face>());
    su::Face* face = entities.faces.back().get();
    // Corners run from (x0, y0) along x first, without repeating the start at the end. For 0, 0,
    // 4, 3 they are (0,0), (4,0), (4,3), (0,3), counterclockwise seen from above; swapping x0 and
    // x1 turns the direction round. No edges are added to the list.
    face->outer = {geometry3D::Point(x0, y0, z), geometry3D::Point(x1, y0, z),
        geometry3D::Point(x1, y1, z), geometry3D::Point(x0, y1, z)};
    return face;
}

su::Edge* addEdge(
    su::Entities& entities, const geometry3D::Point& start, const geometry3D::Point& end)
{
    entities.edges.push_back(std::make_unique<su::Edge>());
    su::Edge* edge = entities.edges.back().get();
    edge->start = start;
    edge->end = end;
    return edge;
}

void setValue(su::Entity& entity, const QString& dictionary, const QString& key, int type,
    const QVariant& value)
{
    // Appends without searching for the key, so a second call with the same key leaves two
    // entries.
    entity.dictionary(dictionary, true)->entries.push_back({key, su::TypedValue {type, value}});
}

// Overwrites the offset and leaves the other values alone. Calls do not add up: (1, 0, 0) followed
// by (0, 2, 0) ends at (0, 2, 0).
void translate(su::Transformation& transformation, double x, double y, double z)
{
    transformation.values[12] = x;
    transformation.values[13] = y;
    transformation.values[14] = z;
}

} // namespace skp

} // namespace testSupport
