/*
 * Reads the layers, blocks and entities of a drawing into the factory's records, from which the
 * element hierarchy is made later. Layers have to be read before blocks and entities, since
 * materials, colours and the hidden-layer test look them up by handle. The model space can come in
 * two ways: streamed, with beginModelSpace followed by one takeModelSpaceEntity per entity, or
 * from the database in getEntities, which also completes a streamed block. Both ways meet in
 * takeEntity, which filters, and processEntity, which makes the record and fills in its common
 * fields.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>

#include <domainBim/importoptions.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <QDebug>
#include <QScopeGuard>

#include <memory>
#include <vector>

namespace datamodelDWG {

namespace {

const char* yesNo(bool flag)
{
    return flag ? "1" : "0";
}

// The transparency handed to the material lookup: by alpha, 1 - alpha / 255; else opaque.
float transparencyOf(quint32 transparency)
{
    // The top byte gives the method and the low byte the alpha. For 0x02000080 the method is 2 and
    // the alpha 128, so the result is 1 - 128 / 255, about 0.498; for any other method the low
    // byte is not looked at.
    if ((transparency >> 24) == 2)
        return 1.0f - float(transparency & 0xff) / 255.0f;
    return 0.0f;
}

QString pointText(const geometry3D::Point& p)
{
    return QString::asprintf("(%.4f/%.4f/%.4f)", p.x, p.y, p.z);
}

// Whether an entity of the drawing places the block: a reference or dimension naming it, or
// a leader drawing its arrowheads with it.
bool isPlaced(const drawing::Database& database, const drawing::BlockRecord& target)
{
    for (const drawing::BlockRecord& block : database.blocks) {
        for (const std::unique_ptr<drawing::Entity>& entity : block.entities) {
            // The name is resolved through the database and the blocks are compared by address, so
            // a name that leads to a different block does not count.
            if (!entity->blockName.isEmpty()
                && database.findBlockByName(entity->blockName) == &target)
                return true;
            if (!entity->arrowBlockHandle.isEmpty() && entity->arrowBlockHandle == target.handle)
                return true;
        }
    }
    return false;
}

// The identifier of an entity's record, in no more room than it takes: it becomes the
// identifier of the record's element, and a drawing makes very many.
QString recordIdentifier(const QString& modelName, const QString& handle)
{
    // Model M and handle 2F give M::2F, and an empty model name gives 2F alone. DataDWG::elementId
    // builds on the same form.
    if (modelName.isEmpty())
        return handle;
    QString identifier;
    identifier.reserve(modelName.size() + 2 + handle.size());
    identifier += modelName;
    identifier += QLatin1String("::");
    identifier += handle;
    return identifier;
}

// The block's line records give back the room their growth kept in reserve.
void squeezeLines(Block& block)
{
    // Called after the last entity of a block, because a record that merges a group can grow until
    // then.
    for (Entity* record : qAsConst(block.entities)) {
        if (record->getType() == KindLines) {
            static_cast<EntityLines*>(record)->segments.squeeze();
        } else if (record->getType() == KindComposite) {
            for (EntityLines* part : qAsConst(static_cast<EntityComposite*>(record)->lines))
                part->segments.squeeze();
        }
    }
}

} // namespace

// A cancel leaves the layers read so far in the factory.
void DataDWG::getLayers(const drawing::Database& database)
{
    qDebug("DataDWG::getLayers() : %s ", "AcDbLayerTable");
    for (const drawing::Layer& source : database.layers) {
        if (progressCanceled())
            return;
        auto* layer = new Layer;
        layer->handle = source.handle;
        layer->name = source.name;
        layer->description = source.description;
        layer->off = source.off;
        layer->frozen = source.frozen;
        layer->colorIndex = source.color.index;
        // A hidden layer gets no material here when hidden layers are not imported; takeEntity
        // drops the entities on such a layer by the same option.
        if (factory->options.importHiddenLayers || (!layer->off && !layer->frozen))
            layer->material = factory->getMaterialForColor(modelName, source.color, 0.0f);
        factory->addLayer(layer->handle, layer);
        qDebug("Layer [%s] [%s] colIdx:%d off:%s frozen:%s", qPrintable(layer->handle),
            qPrintable(layer->name), layer->colorIndex, yesNo(layer->off), yesNo(layer->frozen));
    }
}

// Walks every block but the paper spaces and hands its entities on. The database is not const
// because the model space's entities may be moved out of it and destroyed on the way, to hold less
// in memory at once.
void DataDWG::getEntities(drawing::Database& database)
{
    const int blockCount = int(database.blocks.size());
    // Counts the paper space entities too, although they are skipped below, so the progress can
    // jump at the end, where it is set to 1.0.
    qint64 total = 0;
    for (const drawing::BlockRecord& record : database.blocks)
        total += qint64(record.entities.size());
    progressValue(0.0);
    progressStatus(QString());
    qint64 counter = 0;
    for (int blockNumber = 0; blockNumber < blockCount; ++blockNumber) {
        if (progressCanceled())
            return;
        drawing::BlockRecord& record = database.blocks[size_t(blockNumber)];
        // The streamed model space has its block and the records of the entities streamed.
        const bool streamed = m_streamBlock && blockNumber == 0;
        // For a streamed model space the block was made by beginModelSpace; making it again here
        // would leave two blocks for one record.
        Block* block = streamed ? m_streamBlock : nullptr;
        if (!streamed) {
            progressMessage(
                tr("Get entities from block %1 / %2 ...").arg(blockNumber + 1).arg(blockCount));
            qDebug("OdDbBlockTableRecordPtr [%s] handle [%s]", qPrintable(record.name),
                qPrintable(record.handle));
            if (record.name.toLower().startsWith(QLatin1String("*paper_space"))) {
                qDebug("=> is *paper_space, skip ...");
                continue;
            }
            geometry3D::BoundingBox extents;
            const bool validExtents = database.blockExtents(record, extents);
            describeBlock(record, validExtents, extents);
            block = beginBlock(record, validExtents, extents);
        }
        const int entityCount = int(record.entities.size());
        // The decision to release is taken once, before the loop. Entities moved out leave null
        // pointers behind, and isPlaced, which goes through the entities of every block, would
        // dereference them.
        qDebug("Block entities: %d", entityCount);
        const bool releaseDrawn = block == factory->modelSpaceBlock && !keepModelSpaceRecords
            && !isPlaced(database, record);
        for (int index = 0; index < entityCount; ++index) {
            if (progressCanceled())
                return;
            // Released at the end of its turn when the model space's entities are.
            std::unique_ptr<drawing::Entity> drawn;
            // Moving the pointer into a local of the loop body destroys the entity at the end of
            // its turn, on an early return as well.
            if (releaseDrawn)
                drawn = std::move(record.entities[size_t(index)]);
            const drawing::Entity& entity = releaseDrawn ? *drawn : *record.entities[size_t(index)];
            ++counter;
            if (counter % 5 == 0) {
                progressStatus(tr("Block [%1] Entity [%2/%3]")
                                   .arg(blockNumber + 1)
                                   .arg(index + 1)
                                   .arg(entityCount));
                progressValue(total > 0 ? double(counter) / double(total) : 1.0);
            }
            if (streamed)
                takeStreamedEntity(entity, block);
            else
                takeEntity(entity, block);
        }
        // Swapping with an empty vector removes the null entries and also gives back the storage,
        // which clear() would keep.
        if (releaseDrawn)
            std::vector<std::unique_ptr<drawing::Entity>>().swap(record.entities);
        // The extents of a streamed block are complete only after its last entity, so the
        // description, the automatic offset and the block's extents, which come first for other
        // blocks, are made up for here.
        if (streamed) {
            geometry3D::BoundingBox extents;
            const bool validExtents = m_streamExtents->get(extents);
            m_streamExtents.reset();
            describeBlock(record, validExtents, extents);
            if (validExtents)
                block->extents = extents;
        }
        squeezeLines(*block);
    }
    progressValue(1.0);
}

// More than a log: it can also set the import offset, so it has to be called for every block read,
// even when nobody looks at the output.
void DataDWG::describeBlock(
    const drawing::BlockRecord& record, bool validExtents, const geometry3D::BoundingBox& extents)
{
    qDebug("Anonymous     : %s", qPrintable(boolText(record.anonymous)));
    qDebug("Comments      : %s", qPrintable(textOrQuotes(record.comments)));
    qDebug("Origin        : %s", qPrintable(pointText(record.origin)));
    qDebug("Scaling       : %s", qPrintable(blockScalingName(record.scaling)));
    qDebug("Insert units  : %s", qPrintable(unitsName(record.insertUnits)));
    qDebug("Explodable    : %s", qPrintable(boolText(record.explodable)));
    if (validExtents) {
        qDebug("Min Extents   : %s", qPrintable(pointText(extents.minPoint())));
        qDebug("Max Extents   : %s",
            qPrintable(pointText(geometry3D::Point(extents.maxX, extents.maxY, extents.maxZ))));
    } else {
        qDebug("Invalid extents!");
    }
    qDebug("IsLayout      : %s", qPrintable(boolText(record.isLayout)));
    qDebug("Xref Status   : %s", qPrintable(xrefStatusName(record.isXref ? 1 : 0)));
    if (record.isXref) {
        qDebug("Xref Path         [%s]", qPrintable(record.xrefPath));
        qDebug("From Xref Attach  %d", int(!record.isOverlay));
        qDebug("From Xref Overlay %d", int(record.isOverlay));
    }
    domainBim::ImportOptions& options = factory->options;
    // Map coordinates far off the origin: the first such block moves the drawing near it.
    if (validExtents && extents.minX > 200000.0 && extents.minY > 5000000.0
        && extents.minZ < 10000.0 && options.getTransformation().isIdentity(1e-6)) {
        // A block starting at (350000, 5600000, 40) gives the offset (350000, 5600000, 0). The
        // height stays as drawn, and the message shows the opposite signs because the drawing is
        // moved back by the offset.
        options.offset = geometry3D::Point(extents.minX, extents.minY, 0.0);
        progressMessage(tr("Automatic translation dx=%1, dy=%2 applied.")
                            .arg(QString::number(-extents.minX, 'g', 6),
                                QString::number(-extents.minY, 'g', 6)));
    }
}

// Makes the factory's block for a record and settles its colour and material, which entities
// coloured by block take over. The extents may be unknown at this point; they are then left unset
// for the caller to fill in.
Block* DataDWG::beginBlock(
    const drawing::BlockRecord& record, bool validExtents, const geometry3D::BoundingBox& extents)
{
    auto* block = new Block;
    block->isExternalReference = record.isXref;
    if (record.isXref)
        block->path = record.xrefPath;
    factory->addBlock(record.handle, block);
    block->handle = record.handle;
    block->name = record.name;
    block->basePoint = record.origin;
    if (validExtents)
        block->extents = extents;
    // The name is compared without regard to case, and the first match alone becomes the model
    // space. Its block and its container are set together, and createHierarchy needs both.
    if (record.name.toLower() == QLatin1String("*model_space") && !factory->modelSpaceBlock) {
        factory->modelSpaceContainer = factory->createContainer(
            nullptr, modelName + QStringLiteral("::") + record.handle, record.name);
        factory->modelSpaceBlock = block;
        model::zriPropertyData handle;
        handle.name = QStringLiteral("AcHandle");
        handle.dataType = model::DataTypeString;
        handle.value = record.handle;
        handle.objectId = factory->modelSpaceContainer->getID();
        factory->createProperty(handle);
    }
    const Layer* beginLayer = factory->findLayer(record.beginLayerHandle);
    qDebug("block on layer [%s], colorIndex: %d",
        qPrintable(beginLayer ? beginLayer->name : record.beginLayerHandle),
        record.beginColor.index);
    // Kept unresolved: getColorIndex reads it for entities of colour index 0 and resolves a 256
    // through the entity's layer.
    block->colorIndex = record.beginColor.index;
    // Index 256 means by layer. When the layer is not found, the block's material stays as the
    // constructor left it.
    if (record.beginColor.index == 256) {
        if (beginLayer)
            block->material = beginLayer->material;
        else
            qDebug("layer %s could not be found!!!", qPrintable(record.beginLayerHandle));
    } else {
        block->material = factory->getMaterialForColor(
            modelName, record.beginColor, transparencyOf(record.beginTransparency));
    }
    return block;
}

// The filter shared by both ways of reading. An entity whose layer is missing is logged but still
// read, since nothing says that it is hidden.
void DataDWG::takeEntity(const drawing::Entity& entity, Block* block)
{
    if (!entity.visible) {
        qDebug("INFO : Skip invisible entity %s", qPrintable(entity.handle));
        return;
    }
    const Layer* layer = factory->findLayer(entity.layerHandle);
    if (!layer)
        qDebug("ERROR : Layer %s not found.", qPrintable(entity.layerHandle));
    else if (!factory->options.importHiddenLayers && (layer->off || layer->frozen))
        return;
    // A record that merges the entities of its group is added with the first of them.
    if (Entity* result = processEntity(entity, block))
        block->addEntity(result);
}

// Returns false before anything is read when the import is cancelled or the first block is not the
// model space. After true, takeModelSpaceEntity may be called, and getEntities completes the
// block. The database needs at least one block, as front() is taken unchecked.
bool DataDWG::beginModelSpace(drawing::Database& database)
{
    const drawing::BlockRecord& record = database.blocks.front();
    if (progressCanceled() || !record.isModelSpace())
        return false;
    readHeader(database);
    progressMessage(tr("Getting layers ..."));
    getLayers(database);
    progressMessage(tr("Got %1 layers from file.").arg(factory->layerList().size()));
    progressStatus(QString());
    progressMessage(tr("Getting objects ..."));
    qDebug("OdDbBlockTableRecordPtr [%s] handle [%s]", qPrintable(record.name),
        qPrintable(record.handle));
    // No extents can be given yet; m_streamExtents gathers them entity by entity.
    m_streamBlock = beginBlock(record, false, geometry3D::BoundingBox());
    m_streamExtents = std::make_unique<drawing::BlockExtents>(database);
    return true;
}

void DataDWG::takeModelSpaceEntity(const drawing::Entity& entity)
{
    if (progressCanceled())
        return;
    takeStreamedEntity(entity, m_streamBlock);
}

// Serves streamed entities and those left in the database for getEntities, so that both count
// towards the same extents. An entity is measured before takeEntity filters it, so invisible ones
// are handed to the measuring as well.
void DataDWG::takeStreamedEntity(const drawing::Entity& entity, Block* block)
{
    if (!m_database) {
        m_streamExtents->add(entity);
        takeEntity(entity, block);
        return;
    }
    // Measured once, for the model space's extents and for the entity's record: a block
    // reference's walk through its block is the larger part of reading it.
    KnownExtents known;
    known.entity = &entity;
    qint64 visits = 0;
    known.valid = entity.getGeomExtents(*m_database, known.box, visits);
    // An entity without valid extents is still reported, with a null box, so that its visits are
    // counted.
    m_streamExtents->addMeasured(entity, known.valid ? &known.box : nullptr, visits);
    m_knownExtents = &known;
    // The member points to a local variable, so it has to be cleared on every way out, an
    // exception included.
    const auto forget = qScopeGuard([this] { m_knownExtents = nullptr; });
    takeEntity(entity, block);
}

// Makes the record of one entity and fills in the fields all kinds share. A record that is ignored
// or merged goes back untouched, so a merged one keeps the handle, colour and material of the
// entity that opened its group.
Entity* DataDWG::processEntity(const drawing::Entity& entity, Block* block)
{
    const QString identifier = recordIdentifier(modelName, entity.handle);
    bool merged = false;
    Entity* record = processEntityGeometry(entity, identifier, merged, block);
    if (!record || record->ignored || merged)
        return record;
    record->handle = entity.handle;
    record->id = identifier;
    record->className = entity.className;
    record->layerHandle = entity.layerHandle;
    record->ownerBlockHandle = block ? block->handle : entity.ownerHandle;
    record->colorIndex = getColorIndex(entity);
    record->visible = entity.visible;
    geometry3D::BoundingBox extents;
    // Compared by address, so the box measured beforehand is used for that one entity and not for
    // another read while it is being processed.
    if (m_knownExtents && m_knownExtents->entity == &entity) {
        record->hasBoundingBox = m_knownExtents->valid;
        extents = m_knownExtents->box;
    } else {
        // Without a database nothing can be measured, and the record has no bounding box.
        record->hasBoundingBox = m_database && entity.getGeomExtents(*m_database, extents);
    }
    if (record->hasBoundingBox)
        record->boundingBox = extents;
    record->material = materialFor(entity, block);
    setEntityProperties(entity, record);
    return record;
}

// The result may be null: for a missing layer, for a layer without material, or for a colour by
// block outside a block. The element creators test for that before they set it.
domainGeometry3D::Material* DataDWG::materialFor(const drawing::Entity& entity, const Block* block)
{
    if (entity.color.isByLayer()) {
        const Layer* layer = factory->findLayer(entity.layerHandle);
        if (!layer) {
            qDebug("layer %s could not be found!!!", qPrintable(entity.layerHandle));
            return nullptr;
        }
        return layer->material;
    }
    if (entity.color.isByBlock())
        return block ? block->material : nullptr;
    return factory->getMaterialForColor(
        modelName, entity.color, transparencyOf(entity.transparency));
}

// The order of the two steps matters. An entity of index 0 in a block of index 256, itself on a
// layer of index 3, first becomes 256 and then 3. The layer is the entity's own, not the block's.
// When an owner or layer is not found, the index stays 0 or 256.
int DataDWG::getColorIndex(const drawing::Entity& entity) const
{
    int index = entity.color.index;
    if (index == 0) {
        if (const Block* owner = factory->findBlock(entity.ownerHandle))
            index = owner->colorIndex;
    }
    if (index == 256) {
        if (const Layer* layer = factory->findLayer(entity.layerHandle))
            index = layer->colorIndex;
    }
    return index;
}

void DataDWG::appendLineSegment(const drawing::Entity& line, Entity* lines)
{
    // Anything but a line record, and any line without exactly two points, adds nothing.
    auto* target = dynamic_cast<EntityLines*>(lines);
    if (!target || line.points.size() != 2)
        return;
    const geometry3D::Point& start = line.points[0];
    const geometry3D::Point& end = line.points[1];
    // The drawing layer's equal-point tolerance.
    if ((end - start).length() <= 1e-10)
        return;
    target->segments.append(Segment {start, end});
}

} // namespace datamodelDWG
