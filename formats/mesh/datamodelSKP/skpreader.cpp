/*
 * Reads a SketchUp file through the C interface into plain records. readModel opens the file,
 * collects layers, materials, component definitions and the model's own entities in that order,
 * and releases the model before it returns or rethrows. getEntities handles the content of the
 * model, of a definition and of a group alike, and is entered again through readGroups for nested
 * groups. Elements that inherit are pushed on m_inheritance while they are read, because the
 * record methods ask that stack for layer, material and colour. A failure caught by check ends the
 * read with an exception, cancelling ends it without one.
 */
#include "skpreader.h"

#include <basic/nesting.h>

#include <QImage>
#include <QtDebug>

#include <stdexcept>
#include <vector>

namespace datamodelSKP {

namespace {

QString translateDataSkp(const char* text)
{
    return QCoreApplication::translate("DataSKP", text);
}

// A null ref gives an empty name and does not reach getLayerName, which throws when its getter
// fails.
QString layerNameOf(SULayerRef layer)
{
    return layer.ptr ? getLayerName(layer) : QString();
}

// Gives 0 for a coloured material and also when there is no usable one, so in a comparison by type
// a missing material ranks no higher than a plain colour.
int materialType(SUMaterialRef material)
{
    int type = 0;
    if (!material.ptr || SUMaterialGetType(material, &type) != SUSuccess)
        return 0;
    return type;
}

ColourBytes toBytes(const SUColor& colour)
{
    ColourBytes bytes;
    bytes.red = colour.red;
    bytes.green = colour.green;
    bytes.blue = colour.blue;
    bytes.alpha = colour.alpha;
    return bytes;
}

geometry3D::Point toPoint(const SUPoint3D& point)
{
    return geometry3D::Point(point.x, point.y, point.z);
}

// An entity whose number cannot be read gets 0, and reading goes on.
int entityIdOf(SUEntityRef entity)
{
    int32_t id = 0;
    if (SUEntityGetID(entity, &id) != SUSuccess)
        return 0;
    return id;
}

} // namespace

// The interface stores the values column by column while matrix is indexed by row first, hence 4 *
// c + r. The translation in values 12, 13 and 14 lands in the last column: r = 1, c = 3 puts
// values[13] into matrix[1][3].
vmp::aMatrix toMatrix(const SUTransformation& transformation)
{
    vmp::aMatrix matrix(4);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            matrix[r][c] = transformation.values[4 * c + r];
    }
    return matrix;
}

// readModel clears m_model on success and on a std::exception, so this release acts only on a
// model that is still open at destruction.
SkpReader::~SkpReader()
{
    if (m_model.ptr)
        SUModelRelease(&m_model);
}

// The model goes first, then SUTerminate closes the interface that SUInitialize opened in
// readModel. The null ptr keeps the destructor from releasing the same model again.
void SkpReader::releaseModel()
{
    if (m_model.ptr)
        SUModelRelease(&m_model);
    m_model.ptr = nullptr;
    SUTerminate();
}

// Looks for a cancel between the stages and then returns what has been read so far: a cancel
// noticed after the materials leaves layers and materials filled and the later stages out. The
// progress set at the start is popped on both ways out, by the handler and at the normal end.
ModelInfo SkpReader::readModel(const QString& fileName, basic::IProgress* progress)
{
    ModelInfo info;
    setProgress(progress);
    try {
        progressMessage(tr("Initializing, please wait ..."));
        SUInitialize();
        const SUResult opened = SUModelCreateFromFile(&m_model, fileName.toUtf8().constData());
        // The open result is examined by hand and not through check, so that the known causes
        // reach the user as a message before the throw. Any other code throws as well, but without
        // a message from here.
        if (opened != SUSuccess) {
            if (opened == SUErrorModelVersion)
                progressError(tr("The model cannot be loaded due to an invalid version! "
                                 "Supported are versions up to 2017."));
            else if (opened == SUErrorOutOfRange)
                progressError(basic::nestingDepthError());
            else if (opened == SUErrorUnsupported)
                progressError(tr("This build reads no SketchUp files: the SketchUp library is "
                                 "not part of it."));
            throw std::runtime_error("SUModelCreateFromFile");
        }
        int major = 0;
        int minor = 0;
        int build = 0;
        check(SUModelGetVersion(m_model, &major, &minor, &build));
        info.version = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
        progressMessage(tr("File version: %1").arg(info.version));
        info.name = getModelName(m_model);
        if (info.name.isEmpty())
            info.name = QStringLiteral("<untitled>");
        progressMessage(tr("Model name: %1").arg(info.name));
        int units = -1;
        check(SUModelGetUnits(m_model, &units));
        static const char* const unitTexts[] = {"in", "ft", "mm", "cm", "m"};
        // A code outside 0 to 4 would index past unitTexts, so info.unit is then left as it was,
        // also for the initial -1. Code 2 gives "mm".
        if (units >= 0 && units <= 4)
            info.unit = QLatin1String(unitTexts[units]);
        progressMessage(tr("Model internal unit: %1").arg(info.unit));
        size_t dictionaries = 0;
        // The dictionary count and the statistics below feed only the progress messages; the
        // stages that fill the records ask for their own counts.
        SUModelGetNumAttributeDictionaries(m_model, &dictionaries);
        progressMessage(tr("Model contains %1 dictionaries.").arg(dictionaries));
        SUModelStatistics statistics;
        SUModelGetStatistics(m_model, &statistics);
        const int* counts = statistics.entity_counts;
        progressMessage(tr("Content:"));
        progressMessage(tr("- %1 Component Instances of %2 Component Definitions")
                            .arg(counts[SUModelStatistics::ComponentInstances])
                            .arg(counts[SUModelStatistics::ComponentDefinitions]));
        progressMessage(tr("- %1 Groups").arg(counts[SUModelStatistics::Groups]));
        progressMessage(tr("- %1 Faces").arg(counts[SUModelStatistics::Faces]));
        progressMessage(tr("- %1 Edges").arg(counts[SUModelStatistics::Edges]));
        progressMessage(tr("- %1 Images").arg(counts[SUModelStatistics::Images]));
        progressMessage(tr("- %1 Layers").arg(counts[SUModelStatistics::Layers]));
        progressMessage(tr("- %1 Materials").arg(counts[SUModelStatistics::Materials]));
        if (!progressCanceled()) {
            progressMessage(tr("Reading layers ..."));
            info.layers = getLayers();
        }
        if (!progressCanceled()) {
            progressMessage(tr("Reading materials ..."));
            info.materials = getMaterials();
        }
        if (!progressCanceled()) {
            progressMessage(tr("Reading component definitions ..."));
            info.componentDefinitions = getComponentDefinitions();
        }
        if (!progressCanceled()) {
            progressMessage(tr("Reading geometric data ..."));
            info.entities = getGeometricEntities();
        }
    } catch (const std::exception&) {
        // Has to run even when the open failed, because SUInitialize was already called and needs
        // its SUTerminate.
        releaseModel();
        popProgress();
        throw;
    }
    progressMessage(translateDataSkp("Releasing model objects ..."));
    progressSetBusy(true);
    // The records were filled with converted names, numbers and copied pixels, so the model can go
    // before info is returned.
    releaseModel();
    progressSetBusy(false);
    popProgress();
    return info;
}

// count first sizes the buffer and then receives the number of refs delivered, so the loop covers
// only those. Null refs are skipped, which can make the list shorter than the number announced in
// the message.
QList<LayerInfo> SkpReader::getLayers()
{
    QList<LayerInfo> layers;
    size_t count = 0;
    check(SUModelGetNumLayers(m_model, &count));
    progressMessage(tr("%1 layer(s) found.").arg(count));
    if (count == 0)
        return layers;
    std::vector<SULayerRef> refs(count);
    check(SUModelGetLayers(m_model, count, refs.data(), &count));
    for (size_t i = 0; i < count; ++i) {
        if (!refs[i].ptr)
            qDebug("*** WARNING SkpReader: invalid layer found! ***");
        else
            layers.append(getLayerInfo(refs[i]));
    }
    return layers;
}

// Takes the same steps as getLayers and, like it, does not look for a cancel: once begun, the list
// is completed.
QList<MaterialInfo> SkpReader::getMaterials()
{
    QList<MaterialInfo> materials;
    size_t count = 0;
    check(SUModelGetNumMaterials(m_model, &count));
    progressMessage(tr("%1 material(s) found.").arg(count));
    if (count == 0)
        return materials;
    std::vector<SUMaterialRef> refs(count);
    check(SUModelGetMaterials(m_model, count, refs.data(), &count));
    for (size_t i = 0; i < count; ++i) {
        if (!refs[i].ptr)
            qDebug("*** WARNING SkpReader: invalid material found! ***");
        else
            materials.append(getMaterialInfo(refs[i]));
    }
    return materials;
}

LayerInfo SkpReader::getLayerInfo(SULayerRef layer)
{
    LayerInfo info;
    info.name = getLayerName(layer);
    SUMaterialRef material;
    // The ref is looked at only after the call has succeeded. Without a material, info.material
    // stays as constructed and hasMaterial tells so.
    info.hasMaterial = SULayerGetMaterial(layer, &material) == SUSuccess && material.ptr;
    if (info.hasMaterial)
        info.material = getMaterialInfo(material);
    bool visible = true;
    check(SULayerGetVisibility(layer, &visible));
    info.visible = visible;
    return info;
}

// The type code decides what is read: 0 gives a colour, 1 a texture, 2 both. A colour or texture
// that cannot be fetched just leaves its flag unset, whereas a failure while reading the details
// of a fetched texture throws.
MaterialInfo SkpReader::getMaterialInfo(SUMaterialRef material)
{
    MaterialInfo info;
    info.name = getMaterialName(material);
    int type = 0;
    check(SUMaterialGetType(material, &type));
    if (type == 0 || type == 2) {
        SUColor colour;
        if (SUMaterialGetColor(material, &colour) == SUSuccess) {
            info.hasColour = true;
            info.colour = toBytes(colour);
        }
    }
    bool useOpacity = false;
    check(SUMaterialGetUseOpacity(material, &useOpacity));
    if (useOpacity) {
        check(SUMaterialGetOpacity(material, &info.opacity));
        info.hasOpacity = true;
    }
    SUTextureRef texture;
    if ((type == 1 || type == 2) && SUMaterialGetTexture(material, &texture) == SUSuccess) {
        info.hasTexture = true;
        SUStringRef name = createSUString();
        const SUResult named = SUTextureGetFileName(texture, &name);
        info.textureFileName = suStringToQString(name);
        releaseSUString(name);
        // Checked after the release, since a throw before it would leave the string behind.
        check(named);
        size_t width = 0;
        size_t height = 0;
        check(SUTextureGetDimensions(
            texture, &width, &height, &info.textureScaleS, &info.textureScaleT));
        size_t size = 0;
        size_t bitsPerPixel = 0;
        check(SUTextureGetImageDataSize(texture, &size, &bitsPerPixel));
        std::vector<unsigned char> pixels(size);
        check(SUTextureGetImageData(texture, size, pixels.data()));
        // The part after the last dot in lower case, so "Wall.JPG" gives "jpg". It takes part in
        // choosing the pixel format below.
        const QString suffix = info.textureFileName.section(QLatin1Char('.'), -1).toLower();
        QImage::Format format = QImage::Format_Invalid;
        bool swap = false;
        int bytesPerPixel = 0;
        // The suffix matters for two depths: 24-bit pixels of a jpg get red and blue swapped, and
        // 32-bit pixels keep their alpha only for a png, as RGB32 ignores it. A depth not listed
        // leaves Format_Invalid and ends in an empty pixmap.
        switch (bitsPerPixel) {
        case 24:
            format = QImage::Format_RGB888;
            swap = suffix == QLatin1String("jpg");
            bytesPerPixel = 3;
            break;
        case 32:
            format = suffix == QLatin1String("png") ? QImage::Format_ARGB32 : QImage::Format_RGB32;
            bytesPerPixel = 4;
            break;
        case 16:
            format = QImage::Format_RGB16;
            bytesPerPixel = 2;
            break;
        case 8:
            format = QImage::Format_Indexed8;
            bytesPerPixel = 1;
            break;
        default:
            progressMessage(
                tr("WARNING: Can't estimate right format for texture %1 (w/h/bpp = %2/%3/%4)")
                    .arg(info.textureFileName)
                    .arg(width)
                    .arg(height)
                    .arg(bitsPerPixel));
            break;
        }
        // The pixels must cover the image; rows are packed.
        const size_t needed = width * height * size_t(bytesPerPixel);
        // A 5 x 2 image at 24 bits needs 5 * 2 * 3 = 30 bytes; with fewer, QImage would read past
        // the end of pixels.
        if (format != QImage::Format_Invalid && width > 0 && height > 0 && size >= needed) {
            // The line length is passed because QImage otherwise expects rows aligned to 4 bytes:
            // 5 pixels at 24 bits take 15 bytes here, not 16. The image only wraps pixels, which
            // ends with this block, so the pixmap is made from rgbSwapped() or copy(), which hold
            // data of their own.
            const QImage image(
                pixels.data(), int(width), int(height), int(width) * bytesPerPixel, format);
            info.textureImage = std::make_shared<QPixmap>(
                QPixmap::fromImage(swap ? image.rgbSwapped() : image.copy()));
        } else {
            // A textured record gets an empty pixmap and not a null pointer when the pixels cannot
            // be used.
            info.textureImage = std::make_shared<QPixmap>();
        }
        qDebug().noquote() << QStringLiteral(
            "Get Material with Texture h/w=%1/%2 sf=%3/%4 size=%5 bpp=%6 name=%7 filename=")
                                  .arg(width)
                                  .arg(height)
                                  .arg(info.textureScaleS, 0, 'g')
                                  .arg(info.textureScaleT, 0, 'g')
                                  .arg(size)
                                  .arg(bitsPerPixel)
                                  .arg(info.textureFileName);
    }
    return info;
}

// Reads the content of each definition once, however many instances use it; the instances refer to
// it by name. A cancel empties the list, so no partial set is handed on. With 4 definitions the
// progress runs 0, 0.25, 0.5, 0.75 and then 1 after the loop.
QList<ComponentDefinitionInfo> SkpReader::getComponentDefinitions()
{
    QList<ComponentDefinitionInfo> definitions;
    size_t count = 0;
    check(SUModelGetNumComponentDefinitions(m_model, &count));
    progressValue(0.0);
    progressMessage(tr("%1 component definition(s) found.").arg(count));
    if (count > 0) {
        std::vector<SUComponentDefinitionRef> refs(count);
        check(SUModelGetComponentDefinitions(m_model, count, refs.data(), &count));
        for (size_t i = 0; i < count; ++i) {
            if (progressCanceled()) {
                definitions.clear();
                break;
            }
            progressValue(double(i) / double(count));
            const SUComponentDefinitionRef definition = refs[i];
            const QString name = getDefinitionName(definition);
            // Box, material and layer material are looked up for the debug lines only; what the
            // content inherits comes from the push below.
            SUBoundingBox3D box;
            SUDrawingElementGetBoundingBox(SUComponentDefinitionToDrawingElement(definition), &box);
            qDebug("Component Definition [%s] has bbox3d [%.2f/%.2f/%.2f - %.2f/%.2f/%.2f]",
                qUtf8Printable(name), box.min_point.x, box.min_point.y, box.min_point.z,
                box.max_point.x, box.max_point.y, box.max_point.z);
            SUMaterialRef material;
            if (SUDrawingElementGetMaterial(
                    SUComponentDefinitionToDrawingElement(definition), &material)
                == SUSuccess)
                qDebug("Component Definition [%s] has material [%s]", qUtf8Printable(name),
                    qUtf8Printable(getMaterialName(material)));
            SULayerRef layer;
            SUMaterialRef layerMaterial;
            if (SUDrawingElementGetLayer(SUComponentDefinitionToDrawingElement(definition), &layer)
                    == SUSuccess
                && SULayerGetMaterial(layer, &layerMaterial) == SUSuccess)
                qDebug("Component Definition [%s] has layer material [%s]", qUtf8Printable(name),
                    qUtf8Printable(getMaterialName(layerMaterial)));
            // Pushed before the content is read, so that a face without a material takes the one
            // of the definition. The material of an instance plays no part there, since the
            // content is read apart from the instances that use it.
            m_inheritance.pushComponentDefinition(definition);
            const ComponentDefinitionInfo info = getComponentDefinitionInfo(definition);
            definitions.append(info);
            qDebug("ComponentDefinition name=[%s] guid=[%s] id=[%ld] read",
                qUtf8Printable(info.name), qUtf8Printable(info.guid), long(info.entityId));
            m_inheritance.pop();
        }
    }
    progressValue(1.0);
    return definitions;
}

// Expects the definition on m_inheritance already, because getEntities reads its content against
// that stack.
ComponentDefinitionInfo SkpReader::getComponentDefinitionInfo(SUComponentDefinitionRef definition)
{
    ComponentDefinitionInfo info;
    info.name = getDefinitionName(definition);
    info.guid = getDefinitionGuid(definition);
    SUEntitiesRef entities;
    check(SUComponentDefinitionGetEntities(definition, &entities));
    const SUEntityRef entity = SUComponentDefinitionToEntity(definition);
    info.entityId = entityIdOf(entity);
    info.attributes = m_attributes.getAttributes(entity);
    info.hasAttributes = !info.attributes.isEmpty();
    info.entities = getEntities(entities);
    return info;
}

// Nothing encloses these entities, so no push comes first and at this level only their own layer
// and material count.
EntitiesInfo SkpReader::getGeometricEntities()
{
    progressValue(0.0);
    SUEntitiesRef entities;
    check(SUModelGetEntities(m_model, &entities));
    qDebug("============== START GETTING GEOMETRIC ENTITIES ================");
    EntitiesInfo result = getEntities(entities);
    progressValue(1.0);
    return result;
}

// Records where an instance stands and which definition it uses, but does not follow the
// definition's entities, so instances add no recursion. On a cancel the list is emptied and false
// returned.
bool SkpReader::readInstances(SUEntitiesRef entities, size_t count, QList<InstanceInfo>& result)
{
    std::vector<SUComponentInstanceRef> refs(count);
    check(SUEntitiesGetInstances(entities, count, refs.data(), &count));
    for (size_t i = 0; i < count; ++i) {
        if (progressCanceled()) {
            result.clear();
            return false;
        }
        const SUComponentInstanceRef instance = refs[i];
        m_inheritance.pushComponentInstance(instance);
        InstanceInfo info;
        SUComponentDefinitionRef definition;
        check(SUComponentInstanceGetDefinition(instance, &definition));
        info.definitionName = getDefinitionName(definition);
        info.definitionDescription = getDefinitionDescription(definition);
        const SUEntityRef entity = SUComponentInstanceToEntity(instance);
        info.entityId = entityIdOf(entity);
        info.attributes = m_attributes.getAttributes(entity);
        info.hasAttributes = !info.attributes.isEmpty();
        info.name = getInstanceName(instance);
        info.guid = getInstanceGuid(instance);
        qDebug("Instance name=[%s] guid=[%s] id=[%ld] of component definition name=[%s] "
               "descr=[%s] read",
            qUtf8Printable(info.name), qUtf8Printable(info.guid), long(info.entityId),
            qUtf8Printable(info.definitionName), qUtf8Printable(info.definitionDescription));
        // Asked while the instance is on the stack: without a layer of its own it reports the one
        // of the nearest enclosing element.
        info.layerName = layerNameOf(m_inheritance.getLayer());
        const SUMaterialRef front = m_inheritance.getFrontMaterial();
        const SUMaterialRef back = m_inheritance.getBackMaterial();
        // The back material wins only with a strictly higher type code. Front 0 and back 1 picks
        // the back, front 1 and back 1 keeps the front.
        const SUMaterialRef chosen = materialType(front) < materialType(back) ? back : front;
        info.materialName = chosen.ptr ? getMaterialName(chosen) : QString();
        SUTransformation transformation;
        check(SUComponentInstanceGetTransform(instance, &transformation));
        info.transformation = toMatrix(transformation);
        m_inheritance.pop();
        result.append(info);
    }
    return true;
}

// Walks the groups of a model that the interface held to the nesting limit at load; highestId
// bounds it.
// NOLINTNEXTLINE(misc-no-recursion)
bool SkpReader::readGroups(SUEntitiesRef entities, size_t count, QList<GroupInfo*>& result)
{
    std::vector<SUGroupRef> refs(count);
    check(SUEntitiesGetGroups(entities, count, refs.data(), &count));
    for (size_t i = 0; i < count; ++i) {
        if (progressCanceled()) {
            // The list holds raw pointers, and clear() alone would drop the records without
            // deleting them.
            qDeleteAll(result);
            result.clear();
            return false;
        }
        const SUGroupRef group = refs[i];
        // The unique_ptr deletes the unfinished record if one of the checks below throws;
        // release() hands it to the list once it is complete.
        auto info = std::make_unique<GroupInfo>();
        m_inheritance.pushGroup(group);
        info->name = getGroupName(group);
        info->guid = getGroupGuid(group);
        const SUEntityRef entity = SUGroupToEntity(group);
        info->entityId = entityIdOf(entity);
        qDebug("Group name=[%s] guid=[%s] id=[%ld] read", qUtf8Printable(info->name),
            qUtf8Printable(info->guid), long(info->entityId));
        info->attributes = m_attributes.getAttributes(entity);
        info->hasAttributes = !info->attributes.isEmpty();
        SUEntitiesRef content;
        check(SUGroupGetEntities(group, &content));
        info->layerName = layerNameOf(m_inheritance.getLayer());
        SUTransformation transformation;
        check(SUGroupGetTransform(group, &transformation));
        info->transformation = toMatrix(transformation);
        *info->content = getEntities(content);
        // Must follow getEntities, because the content of the group inherits from the entry
        // removed here.
        m_inheritance.pop();
        result.append(info.release());
    }
    return true;
}

// Reads one level of content, kind by kind: a count, then the refs, then a record for each. Only
// groups open a further level, through readGroups, and the stack entry of each group stays in
// place for as long as its level is read.
EntitiesInfo SkpReader::getEntities(SUEntitiesRef entities)
{
    EntitiesInfo result;
    size_t instances = 0;
    size_t groups = 0;
    size_t faces = 0;
    size_t edges = 0;
    size_t curves = 0;
    size_t polylines = 0;
    size_t guidePoints = 0;
    size_t images = 0;
    // The counts start at 0, so a kind whose call fails without writing a number is skipped. Of
    // these calls only the one for curves can end the read.
    SUEntitiesGetNumInstances(entities, &instances);
    SUEntitiesGetNumGroups(entities, &groups);
    SUEntitiesGetNumFaces(entities, &faces);
    // The flag asks for standalone edges, those that bound no face. SUEntitiesGetEdges below has
    // to get the same flag, or the count would not match the refs.
    SUEntitiesGetNumEdges(entities, true, &edges);
    check(SUEntitiesGetNumCurves(entities, &curves));
    SUEntitiesGetNumPolyline3ds(entities, &polylines);
    SUEntitiesGetNumGuidePoints(entities, &guidePoints);
    SUEntitiesGetNumImages(entities, &images);

    if (instances > 0)
        readInstances(entities, instances, result.instances);
    if (groups > 0)
        readGroups(entities, groups, result.groups);
    if (faces > 0) {
        std::vector<SUFaceRef> refs(faces);
        check(SUEntitiesGetFaces(entities, faces, refs.data(), &faces));
        for (size_t i = 0; i < faces; ++i) {
            if (progressCanceled()) {
                result.faces.clear();
                break;
            }
            if (!refs[i].ptr) {
                qDebug("*** WARNING *** SkpReader: invalid SUFaceRef!");
                continue;
            }
            // getFaceTesselated finds layer and materials through m_inheritance, so the face has
            // to be on top while it runs.
            m_inheritance.pushFace(refs[i]);
            result.faces.append(getFaceTesselated(refs[i]));
            m_inheritance.pop();
        }
    }
    if (edges > 0) {
        std::vector<SUEdgeRef> refs(edges);
        check(SUEntitiesGetEdges(entities, true, edges, refs.data(), &edges));
        for (size_t i = 0; i < edges; ++i) {
            if (progressCanceled()) {
                result.edges.clear();
                break;
            }
            if (!refs[i].ptr) {
                qDebug("*** WARNING *** SkpReader: invalid SUEdgeRef!");
                continue;
            }
            m_inheritance.pushEdge(refs[i]);
            EdgeInfo edge = getEdge(refs[i]);
            // Added here and not in getEdge, because getCurve calls getEdge too and keeps
            // attributes for the curve as a whole.
            edge.attributes = m_attributes.getAttributes(SUEdgeToEntity(refs[i]));
            edge.hasAttributes = !edge.attributes.isEmpty();
            result.edges.append(edge);
            m_inheritance.pop();
        }
    }
    if (curves > 0) {
        std::vector<SUCurveRef> refs(curves);
        check(SUEntitiesGetCurves(entities, curves, refs.data(), &curves));
        for (size_t i = 0; i < curves; ++i) {
            if (progressCanceled()) {
                result.curves.clear();
                break;
            }
            if (!refs[i].ptr) {
                qDebug("*** WARNING *** SkpReader: invalid SUCurveRef!");
                continue;
            }
            // The curve itself is not pushed; getCurve pushes its edges one at a time.
            result.curves.append(getCurve(refs[i]));
        }
    }
    if (polylines > 0) {
        std::vector<SUPolyline3dRef> refs(polylines);
        check(SUEntitiesGetPolyline3ds(entities, polylines, refs.data(), &polylines));
        for (size_t i = 0; i < polylines; ++i) {
            if (progressCanceled()) {
                result.polylines.clear();
                break;
            }
            if (!refs[i].ptr) {
                qDebug("*** WARNING *** SkpReader: invalid SUPolyline3dRef!");
                continue;
            }
            // Puts a default colour on top, so that the polyline does not pick up the colour of
            // the group around it, and gives the pop below its entry.
            m_inheritance.pushEmpty();
            result.polylines.append(getPolyline(refs[i]));
            m_inheritance.pop();
        }
    }
    // Also covers a cancel noticed inside readInstances or readGroups, whose return values are not
    // used. The whole level comes back empty instead of as a mix of full and cleared lists.
    if (progressCanceled())
        result.clear();
    return result;
}

// Turns a face into a triangle mesh of shared vertices and three indices per triangle: a square
// with 4 vertices and 2 triangles gives 6 indices. The mesh helper is a plain handle, so each way
// out after its creation releases it: the early return, the handler and the normal end.
FaceInfo SkpReader::getFaceTesselated(SUFaceRef face)
{
    FaceInfo info;
    info.attributes = m_attributes.getAttributes(SUFaceToEntity(face));
    info.hasAttributes = !info.attributes.isEmpty();
    info.layerName = layerNameOf(m_inheritance.getLayer());
    check(SUFaceGetArea(face, &info.area));
    check(SUFaceIsComplex(face, &info.complex));
    SUTextureRef texture;
    const SUMaterialRef front = m_inheritance.getFrontMaterial();
    if (front.ptr) {
        info.frontMaterialName = getMaterialName(front);
        // The material can be an inherited one, and its texture then counts for this face. The
        // flag decides whether texture coordinates are fetched further down.
        info.hasFrontTexture = SUMaterialGetTexture(front, &texture) == SUSuccess;
        bool affine = true;
        SUFaceIsFrontMaterialAffine(face, &affine);
        info.frontMaterialAffine = affine;
    }
    const SUMaterialRef back = m_inheritance.getBackMaterial();
    if (back.ptr) {
        info.backMaterialName = getMaterialName(back);
        info.hasBackTexture = SUMaterialGetTexture(back, &texture) == SUSuccess;
        bool affine = true;
        SUFaceIsBackMaterialAffine(face, &affine);
        info.backMaterialAffine = affine;
    }
    info.singleLoopPolygon = false;
    SUMeshHelperRef helper;
    // Stands before the try block: if the creation fails, there is no helper for the handler to
    // release.
    check(SUMeshHelperCreate(&helper, face));
    try {
        size_t vertexCount = 0;
        check(SUMeshHelperGetNumVertices(helper, &vertexCount));
        if (vertexCount == 0) {
            qDebug("<%s>WARNING: Face with no vertices!", Q_FUNC_INFO);
            SUMeshHelperRelease(&helper);
            return info;
        }
        std::vector<SUPoint3D> vertices(vertexCount);
        // vertexCount now holds the number delivered, and the coordinate lists and the final loop
        // are sized by it.
        check(SUMeshHelperGetVertices(helper, vertexCount, vertices.data(), &vertexCount));
        size_t triangles = 0;
        check(SUMeshHelperGetNumTriangles(helper, &triangles));
        std::vector<size_t> indices(3 * triangles);
        size_t indexCount = 0;
        check(SUMeshHelperGetVertexIndices(helper, indices.size(), indices.data(), &indexCount));
        for (size_t i = 0; i < indexCount; ++i)
            info.indices.append(quint64(indices[i]));
        std::vector<SUPoint3DSTQ> frontStq;
        if (info.hasFrontTexture) {
            frontStq.resize(vertexCount);
            size_t given = 0;
            check(SUMeshHelperGetFrontSTQCoords(helper, vertexCount, frontStq.data(), &given));
            if (given != vertexCount)
                qDebug("<%s> Number of vertices does not match number of front texture uv "
                       "coordinates!",
                    Q_FUNC_INFO);
            // Cut to the number delivered, so that unfilled slots are not taken for coordinates.
            // With 4 vertices and 3 coordinates, the last vertex keeps the frontU and frontV it
            // was constructed with.
            frontStq.resize(given);
        }
        std::vector<SUPoint3DSTQ> backStq;
        if (info.hasBackTexture) {
            backStq.resize(vertexCount);
            size_t given = 0;
            check(SUMeshHelperGetBackSTQCoords(helper, vertexCount, backStq.data(), &given));
            if (given != vertexCount)
                qDebug("<%s> Number of vertices does not match number of back texture uv "
                       "coordinates!",
                    Q_FUNC_INFO);
            backStq.resize(given);
        }
        // Each list is tested by index, since it is empty when that side has no texture and can be
        // shorter than the vertices.
        for (size_t i = 0; i < vertexCount; ++i) {
            FaceVertex vertex;
            vertex.x = vertices[i].x;
            vertex.y = vertices[i].y;
            vertex.z = vertices[i].z;
            if (i < frontStq.size()) {
                vertex.frontU = float(frontStq[i].x);
                vertex.frontV = float(frontStq[i].y);
            }
            if (i < backStq.size()) {
                vertex.backU = float(backStq[i].x);
                vertex.backV = float(backStq[i].y);
            }
            info.vertices.append(vertex);
        }
    } catch (const std::exception&) {
        SUMeshHelperRelease(&helper);
        throw;
    }
    SUMeshHelperRelease(&helper);
    return info;
}

// The edge must be on m_inheritance through pushEdge, because the colour is read from the top
// entry, where pushEdge put the edge's own colour or the default.
EdgeInfo SkpReader::getEdge(SUEdgeRef edge)
{
    EdgeInfo info;
    info.hasLayer = true;
    if (m_inheritance.getLayer().ptr) {
        SULayerRef layer;
        check(SUDrawingElementGetLayer(SUEdgeToDrawingElement(edge), &layer));
        info.layerName = getLayerName(layer);
    } else {
        info.hasLayer = false;
    }
    info.colour = toBytes(m_inheritance.getColor());
    info.hasColour = true;
    SUVertexRef start;
    SUVertexRef end;
    check(SUEdgeGetStartVertex(edge, &start));
    check(SUEdgeGetEndVertex(edge, &end));
    SUPoint3D position;
    check(SUVertexGetPosition(start, &position));
    info.start = toPoint(position);
    check(SUVertexGetPosition(end, &position));
    info.end = toPoint(position);
    return info;
}

// The attributes of the first edge stand for the whole curve, and the single edges get none. A
// curve without edges gives a record without edges and attributes.
CurveInfo SkpReader::getCurve(SUCurveRef curve)
{
    CurveInfo info;
    size_t count = 0;
    check(SUCurveGetNumEdges(curve, &count));
    std::vector<SUEdgeRef> edges(count);
    if (count > 0)
        check(SUCurveGetEdges(curve, count, edges.data(), &count));
    if (count > 0) {
        info.attributes = m_attributes.getAttributes(SUEdgeToEntity(edges[0]));
        info.hasAttributes = !info.attributes.isEmpty();
    }
    for (size_t i = 0; i < count; ++i) {
        // Pushed one at a time, so that the top entry holds the colour of the edge that getEdge
        // reads.
        m_inheritance.pushEdge(edges[i]);
        info.edges.append(getEdge(edges[i]));
        m_inheritance.pop();
    }
    return info;
}

// Expects the entry of pushEmpty on top, from which the colour is taken. Without points the second
// call is skipped, and the record still gets its colour and attributes.
PolylineInfo SkpReader::getPolyline(SUPolyline3dRef polyline)
{
    PolylineInfo info;
    size_t count = 0;
    check(SUPolyline3dGetNumPoints(polyline, &count));
    std::vector<SUPoint3D> points(count);
    if (count > 0)
        check(SUPolyline3dGetPoints(polyline, count, points.data(), &count));
    for (size_t i = 0; i < count; ++i)
        info.points.append(toPoint(points[i]));
    if (m_inheritance.getLayer().ptr) {
        SULayerRef layer;
        check(SUDrawingElementGetLayer(SUPolyline3dToDrawingElement(polyline), &layer));
        info.layerName = getLayerName(layer);
        info.hasLayer = true;
    } else {
        info.hasLayer = false;
    }
    info.colour = toBytes(m_inheritance.getColor());
    info.hasColour = true;
    info.attributes = m_attributes.getAttributes(SUPolyline3dToEntity(polyline));
    info.hasAttributes = !info.attributes.isEmpty();
    return info;
}

} // namespace datamodelSKP
