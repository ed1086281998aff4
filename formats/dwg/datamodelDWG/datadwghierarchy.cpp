/*
 * Turns the records of the model space into the elements of the model, sorted into containers for
 * lines, solids, texts and generic objects. createHierarchy walks the records once and hands each
 * to the creator for its kind; a creator builds the element, moves it by the given transformations
 * and then adds it to the repository. Surfaces and texts hold back their render data: surfaces are
 * finished in batches on several threads, and texts wait for releaseTexts. Line records placed
 * more than once share one set of merged vertices, kept by the address of the record until the
 * walk ends.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <domainGeometry3D/elementcreation.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/parallel.h>

#include <QDebug>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace datamodelDWG {

using domainGeometry3D::GeometricContainer;

namespace {

const int geometryDomain = 1;
// Vertices closer than this are to become one; it is used for lines and for surfaces alike.
const double mergeTolerance = 1e-5;

// Does nothing when no property can be made for the type.
void setTypedProperty(model::Repository* repository, const QString& objectId, const QString& name,
    int dataType, const QVariant& value)
{
    model::IProperty* property = model::PropertyType::createTypedProperty(
        name, dataType, geometryDomain, QString(), true, value);
    if (property)
        repository->setProperty(objectId, property);
}

// The identifier the drawing gives an element, numbered when an object of the model holds it
// already (a handle that repeats an identifier the import made of another one).
QString freeId(const FactoryBase* factory, const QString& id)
{
    return model::uniqueObjectId(*factory->model->getRepository(), id);
}

// Whether a block reference of any block places the target block.
bool isReferenced(const QList<Block*>& blocks, const Block* target)
{
    // Looks at the finished records, where isPlaced looks at the entities of the drawing; block
    // references alone count here, as they are what reads the records again.
    for (const Block* block : blocks) {
        for (const Entity* record : block->entities) {
            if (record->getType() == KindBlockRef
                && static_cast<const EntityBlockRef*>(record)->referencedBlock == target->handle)
                return true;
        }
    }
    return false;
}

} // namespace

// Needs the blocks and layers to be read already. A cancel ends the walk and leaves the elements
// made so far in the model. With release in force the model space has lost its records afterwards,
// so a second run would find none.
void DataDWG::createHierarchy()
{
    qDebug() << "--------   ENTITIES  ---------------";
    progressMessage(tr("Creating objects ..."));
    progressStatus(QString());
    // The state of an earlier run is dropped first: the merged lines above all are found by record
    // address, which a new record could have taken over.
    m_expandingBlocks.clear();
    m_refusedBlocks.clear();
    m_blockSizes.clear();
    m_expansionBudget = expansionLimit;
    m_mergedLines.clear();
    // The surfaces made are finished on every way out, a cancel and a failure among them; the
    // merged lines kept for the records are let go then.
    const auto finishing = qScopeGuard([this] {
        finishSurfaces();
        m_mergedLines.clear();
        m_stepsMadeOf.clear();
        m_placementSteps.reset();
    });
    Block* modelSpace = factory->modelSpaceBlock;
    const int count = modelSpace ? modelSpace->entities.size() : 0;
    progressMessage(tr("%1 entities in model space").arg(count));
    qDebug("%d entities in model space", count);
    GeometricContainer* space = factory->modelSpaceContainer;
    // Nothing can be attached without a container and a model. The guard above still runs on this
    // return.
    if (!space || !factory->model) {
        qDebug("<%s> WARNING: Empty ModelSpaceAsContainer !", Q_FUNC_INFO);
        return;
    }
    model::Repository* repository = factory->model->getRepository();
    const domainBim::ImportOptions& options = factory->options;
    const QString& unit = options.unit;
    const auto offsetProperty = [&](const char* name, double value) {
        model::IProperty* property = model::PropertyType::createTypedProperty(
            QLatin1String(name), model::DataTypeDouble, geometryDomain, unit, true, value);
        if (property)
            repository->setProperty(space->getID(), property);
    };
    offsetProperty("ImportDX", options.offset.x);
    offsetProperty("ImportDY", options.offset.y);
    offsetProperty("ImportDZ", options.offset.z);
    setTypedProperty(repository, space->getID(), QStringLiteral("ImportHiddenLayers"),
        model::DataTypeBoolean, options.importHiddenLayers);
    setTypedProperty(repository, space->getID(), QStringLiteral("ImportFileName"),
        model::DataTypeString, fileInfo.fileName());
    // The ids of the four group containers are built from that of the model space, so they stay
    // apart from the ids of entities.
    const QString spaceId = space->getID();
    GeometricContainer* lines = factory->createContainer(
        space, spaceId + QStringLiteral("-Lines"), QStringLiteral("Lines, Circles, Arcs, ..."));
    GeometricContainer* solids = factory->createContainer(
        space, spaceId + QStringLiteral("-Solids"), QStringLiteral("Solids, Blocks"));
    GeometricContainer* texts = factory->createContainer(
        space, spaceId + QStringLiteral("-Text"), QStringLiteral("Text"));
    GeometricContainer* generic = factory->createContainer(
        space, spaceId + QStringLiteral("-Generic"), QStringLiteral("Generic"));
    if (!modelSpace) {
        qDebug("<%s> ERROR: Empty ModelSpace !", Q_FUNC_INFO);
        return;
    }
    // Each group has its own map, since a layer's container hangs under one group and cannot serve
    // another.
    QHash<QString, GeometricContainer*> lineLayers;
    QHash<QString, GeometricContainer*> solidLayers;
    QHash<QString, GeometricContainer*> textLayers;
    QHash<QString, GeometricContainer*> genericLayers;
    const Transformations none;
    // Each record of the model space is released as soon as its elements are made, unless a
    // reference places the model space (its expansion reads them) or they are to be kept.
    const bool release = !keepModelSpaceRecords && !isReferenced(factory->blockList(), modelSpace);
    // With release the block gives up its list, and the records belong to this function from here
    // on.
    const QList<Entity*> records = release ? modelSpace->takeEntities() : modelSpace->entities;
    std::vector<std::unique_ptr<Entity>> owned;
    if (release) {
        // All records get an owner before the first is used, so that a cancel halfway also deletes
        // those whose turn never came.
        owned.reserve(size_t(records.size()));
        for (Entity* record : records)
            owned.emplace_back(record);
    } else {
        // Kept records are whole from the start: a reference may expand them, or they are
        // looked at after the import.
        for (Entity* record : records)
            record->realise();
    }
    int number = 0;
    for (Entity* record : records) {
        // Released at the end of its turn, whichever way the turn ends.
        const std::unique_ptr<Entity> done(release ? owned[size_t(number)].release() : nullptr);
        // Raised after it has served as the zero-based index into owned; from here it is the
        // one-based number shown in the progress.
        ++number;
        if (number % 5 == 0) {
            if (progressCanceled())
                return;
            progressValue(double(number) / double(count));
            progressStatus(tr("Create Object %1 / %2").arg(number).arg(count));
        }
        // A record to be released is realised only now, so that its full form exists for one turn.
        // Kept records were realised before the loop.
        record->realise();
        if (record->ignored)
            continue;
        domainGeometry3D::GeometricElement* element = nullptr;
        switch (record->getType()) {
        case KindLines: {
            GeometricContainer* layer = getLayerContainer(lineLayers, lines, record);
            // A released record can give its points away, which saves a copy; a kept one has to
            // retain them for later readers.
            element = release ? createReleasedObjectLines(static_cast<EntityLines*>(record), layer)
                              : createObjectLines(QString(), record, layer, none);
            break;
        }
        case KindComposite:
            // Composites and block references set the properties of their elements themselves, so
            // they skip the common step after the switch.
            createObjectsFromComposite(static_cast<EntityComposite*>(record),
                getLayerContainer(solidLayers, solids, record), none);
            continue;
        case KindSolid: {
            GeometricContainer* layer = getLayerContainer(solidLayers, solids, record);
            auto* solid = static_cast<EntitySolid*>(record);
            domainGeometry3D::Surface* surface = nullptr;
            // A solid without triangles falls back to its bounding box. The box is complete as it
            // stands and is not queued for finishing.
            if (!solid->triangles.isEmpty()) {
                surface = createSurface(QString(), record, layer, none);
                finishSurfaceLater(surface);
            } else if (record->hasBoundingBox) {
                surface = createBBox(record, layer, none);
            } else {
                qDebug() << "DataDWG::createHierarchy() no bounding box!";
            }
            // Has to follow createSurface, which may add properties to the record.
            setObjectProperties(surface, record);
            continue;
        }
        case KindText:
            element
                = createText(QString(), record, getLayerContainer(textLayers, texts, record), none);
            break;
        case KindPoint:
            element = createObjectPoint(
                QString(), record, getLayerContainer(genericLayers, generic, record), none);
            break;
        case KindBlockRef:
            createObjectsFromBlockRef(static_cast<EntityBlockRef*>(record),
                getLayerContainer(solidLayers, solids, record), none);
            continue;
        case KindGeneric:
        default:
            // Goes directly under the generic container, without a container for its layer.
            if (record->hasBoundingBox)
                element = createBBox(record, generic, none);
            break;
        }
        if (element)
            setObjectProperties(element, record);
    }
}

// Without a prefix it is the id of the record. With model M, prefix M::A1- and handle 2F the model
// name is first taken out of the prefix, and the result is M::A1-2F, with the model named once.
QString DataDWG::elementId(const QString& prefix, const Entity* record) const
{
    if (prefix.isEmpty())
        return record->id;
    QString reduced = prefix;
    if (!modelName.isEmpty())
        reduced.remove(modelName + QStringLiteral("::"));
    return modelName.isEmpty() ? reduced + record->handle
                               : modelName + QStringLiteral("::") + reduced + record->handle;
}

// Runs from the last to the first: for the list (T0, T1) a point p ends at T0(T1(p)). Changing the
// direction would put nested blocks in the wrong place. Near-identities are left out to save the
// work.
void DataDWG::applyTransformations(
    domainGeometry3D::GeometricElement* element, const Transformations& transformations)
{
    for (int i = transformations.size() - 1; i >= 0; --i) {
        if (!transformations.at(i).isIdentity(1e-6))
            element->transform(transformations.at(i));
    }
}

domainGeometry3D::ObjectPoint* DataDWG::createObjectPoint(const QString& prefix,
    const Entity* record, GeometricContainer* parent, const Transformations& transformations)
{
    const auto* source = dynamic_cast<const EntityPoint*>(record);
    if (!source)
        return nullptr;
    auto* point = new domainGeometry3D::ObjectPoint(
        parent, freeId(factory, elementId(prefix, record)), QString());
    point->setName(record->handle);
    if (record->material)
        point->setMaterial(record->material);
    else
        qDebug() << "DataDWG::createObjectPoint() material = 0";
    // The point is set in the coordinates of its block and moved afterwards; transforming first
    // would have nothing to move.
    point->setPoint(source->point);
    applyTransformations(point, transformations);
    model::addFileObject(*factory->model->getRepository(), point);
    return point;
}

// Copies the points and leaves the record usable for further placements.
domainGeometry3D::ObjectLines* DataDWG::createObjectLines(const QString& prefix,
    const Entity* record, GeometricContainer* parent, const Transformations& transformations)
{
    return makeObjectLines(prefix, record, parent, transformations, nullptr);
}

// Empties the record's segments, so it is meant for a record that nobody reads again. It is placed
// without transformations, and so never enters the shared merge.
domainGeometry3D::ObjectLines* DataDWG::createReleasedObjectLines(
    EntityLines* record, GeometricContainer* parent)
{
    return makeObjectLines(QString(), record, parent, Transformations(), &record->segments);
}

// Makes the element for both functions above. A non-null handedOver has to be the segments of the
// same record, as the chain starts are read from the record and the points from handedOver.
domainGeometry3D::ObjectLines* DataDWG::makeObjectLines(const QString& prefix, const Entity* record,
    GeometricContainer* parent, const Transformations& transformations, SegmentChains* handedOver)
{
    const auto* source = dynamic_cast<const EntityLines*>(record);
    if (!source || source->segments.isEmpty()) {
        qDebug() << "no lines in Entitylines";
        return nullptr;
    }
    auto* lines = new domainGeometry3D::ObjectLines(
        parent, freeId(factory, elementId(prefix, record)), QString());
    lines->setName(record->handle);
    if (record->material)
        lines->setMaterial(record->material);
    else
        qDebug() << "DataDWG::createObjectLines() material =! 0";
    // Every segment from a point of its chain to the next. A record of a block is made again
    // for each placement, from the same points before its transformation: their merge is made
    // once, and every placement shows the merged vertices placed instead of a copy.
    const auto known = transformations.isEmpty() ? m_mergedLines.end() : m_mergedLines.find(record);
    // The key is the address of the record, so a record must neither change nor be destroyed while
    // its merge is kept. Records placed without a transformation are not looked up or stored.
    if (known != m_mergedLines.end()) {
        lines->setPlacedLines(
            known->second.vertices, placementSteps(transformations), known->second.lines);
    } else {
        // The starts first: handing the points over leaves no chains.
        const QVector<int> starts = source->segments.chainStarts();
        // Taking the points moves them out of the record; otherwise the element gets its own copy.
        lines->setChains(handedOver ? handedOver->takePoints()
                                    : QVector<geometry3D::Point>(source->segments.points()),
            starts, mergeTolerance);
        // First placement of this record: the merge was made from untransformed points, and its
        // vertices are read back before anything moves them. They are then shared with each later
        // placement, and this element is switched to them too.
        if (!transformations.isEmpty()) {
            QVector<geometry3D::Point> vertices;
            vertices.reserve(lines->getVertexCount());
            for (int i = 0; i < lines->getVertexCount(); ++i)
                vertices.append(lines->vertexAt(i));
            MergedLines& merged = m_mergedLines[record];
            merged.vertices = std::make_shared<const QVector<geometry3D::Point>>(vertices);
            merged.lines = lines->getLines();
            lines->setPlacedLines(merged.vertices, placementSteps(transformations), merged.lines);
        }
    }
    // An element left without lines is deleted before it reaches the repository, so nothing there
    // can refer to it.
    if (lines->getLineCount() == 0) {
        factory->deleteElement(lines);
        return nullptr;
    }
    model::addFileObject(*factory->model->getRepository(), lines);
    return lines;
}

domainGeometry3D::PlacedVertices::Steps DataDWG::placementSteps(
    const Transformations& transformations)
{
    // As applyTransformations moves an element: the last transformation first, those within
    // the tolerance of the identity left out.
    if (!m_placementSteps || !m_stepsMadeOf.isSharedWith(transformations)) {
        // Made anew only when the list differs from the last one. The many elements of one block
        // reference pass the same list and so share one set of steps. An equal list built
        // separately merely costs another set.
        auto steps = std::make_shared<std::vector<geometry3D::STR>>();
        for (int i = transformations.size() - 1; i >= 0; --i) {
            if (!transformations.at(i).isIdentity(1e-6))
                steps->push_back(transformations.at(i));
        }
        // Keeping a copy keeps the shared data of the list alive, so that isSharedWith cannot
        // mistake a new list at the same address for the old one.
        m_stepsMadeOf = transformations;
        m_placementSteps = std::move(steps);
    }
    return m_placementSteps;
}

// Makes one element for all the items of a text record. Null comes back for a record of another
// kind and for a text with nothing to show.
domainGeometry3D::ObjectText* DataDWG::createText(const QString& prefix, const Entity* record,
    GeometricContainer* parent, const Transformations& transformations)
{
    const auto* source = dynamic_cast<const EntityText*>(record);
    if (!source)
        return nullptr;
    auto* text = new domainGeometry3D::ObjectText(
        parent, freeId(factory, elementId(prefix, record)), QString());
    // Held from the start, so that the changes below do not each produce render data; releaseTexts
    // lets it go.
    text->holdRenderData();
    text->setName(record->handle);
    if (record->material)
        text->setMaterial(record->material);
    else
        qDebug() << "DataDWG::createText() material =! 0";
    // There is one position for each item, with a default point where the record has too few,
    // because each item refers to its position by its own index.
    QVector<geometry3D::Point> positions;
    for (int i = 0; i < source->textItems.size(); ++i)
        positions.append(
            i < source->insertionPoints.size() ? source->insertionPoints[i] : geometry3D::Point());
    text->setPositions(positions);
    // The texts of the items one after another, apart by blanks; the text of a single item
    // is shared with it rather than copied.
    QStringList texts;
    for (const domainGeometry3D::TextItem& item : source->textItems)
        texts.append(item.text);
    // Made from the texts as drawn, so the AcText property keeps the characters that are replaced
    // for display below.
    const QString summary = texts.size() == 1 ? texts.first() : texts.join(QLatin1Char(' '));
    for (int i = 0; i < source->textItems.size(); ++i) {
        const domainGeometry3D::TextItem& item = source->textItems[i];
        // A sharp s becomes ss, raised 2 and 3 become plain digits, and the code %%U is taken out:
        // a text of %%U12 m with a raised 2 is shown as 12 m2.
        QString normalised = item.text;
        normalised.replace(QChar(0x00df), QStringLiteral("ss"));
        normalised.remove(QStringLiteral("%%U"));
        normalised.replace(QChar(0x00b2), QLatin1Char('2'));
        normalised.replace(QChar(0x00b3), QLatin1Char('3'));
        domainGeometry3D::TextItem placed;
        placed.text = normalised;
        placed.height = item.height;
        placed.setRotationZ(item.rz);
        placed.position = i;
        text->addTextItem(placed);
    }
    applyTransformations(text, transformations);
    // Empty when there are no items or a single one without text. The element is in neither the
    // repository nor m_heldTexts yet, so it can be deleted here.
    if (summary.isEmpty()) {
        factory->deleteElement(text);
        return nullptr;
    }
    model::Repository* repository = factory->model->getRepository();
    model::addFileObject(*repository, text);
    // The list holds plain pointers, so a text entered here has to live until releaseTexts has
    // run.
    m_heldTexts.push_back(text);
    setTypedProperty(
        repository, text->getID(), QStringLiteral("AcText"), model::DataTypeString, summary);
    return text;
}

// The surface comes back without normals, faces or edges. The caller passes it to finishSurface or
// finishSurfaceLater. The record is not const because properties may be added to it.
domainGeometry3D::Surface* DataDWG::createSurface(const QString& prefix, Entity* record,
    GeometricContainer* parent, const Transformations& transformations)
{
    auto* source = dynamic_cast<EntitySolid*>(record);
    if (!source)
        return nullptr;
    auto* surface = new domainGeometry3D::Surface(
        parent, freeId(factory, elementId(prefix, record)), QString());
    surface->setName(record->handle);
    if (record->material)
        surface->setMaterial(record->material);
    else
        qDebug() << "DataDWG::createSurface() material == 0";
    QVector<geometry3D::Point> points;
    QVector<quint32> indices;
    points.reserve(source->triangles.size() * 3);
    indices.reserve(source->triangles.size() * 3);
    for (int i = 0; i < source->triangles.size(); ++i) {
        // Every triangle brings its own three points, so triangle 2 uses the indices 6, 7 and 8.
        // Corners shared between triangles are left to the merge in setTriangles.
        for (int corner = 0; corner < 3; ++corner) {
            points.append(source->triangles[i].corners[corner]);
            indices.append(quint32(3 * i + corner));
        }
    }
    surface->setTriangles(points, indices, {}, mergeTolerance);
    applyTransformations(surface, transformations);
    model::addFileObject(*factory->model->getRepository(), surface);
    // These go to the record, not to the surface, so they reach the element only through a call of
    // setObjectProperties afterwards.
    if (!record->originalClassName.isEmpty())
        record->setProperty(
            QStringLiteral("OriginalClassName"), model::DataTypeString, record->originalClassName);
    if (!record->originalDxfName.isEmpty())
        record->setProperty(
            QStringLiteral("OriginalDxfName"), model::DataTypeString, record->originalDxfName);
    if (!record->appDescription.isEmpty())
        record->setProperty(
            QStringLiteral("AppDescription"), model::DataTypeString, record->appDescription);
    return surface;
}

// Stands in for geometry that could not be read. An empty id means that of the record; a placement
// in a block has to pass its own, as the record's would repeat.
domainGeometry3D::Surface* DataDWG::createBBox(const Entity* record, GeometricContainer* parent,
    const Transformations& transformations, const QString& id)
{
    if (!record->hasBoundingBox)
        return nullptr;
    const QString boxId = freeId(factory, id.isEmpty() ? record->id : id);
    const geometry3D::BoundingBox& box = record->boundingBox;
    // Below 0.001 an extent counts as none, and the box is drawn as a flat rectangle instead of a
    // solid with two coinciding sides.
    const bool flatX = box.maxX - box.minX < 0.001;
    const bool flatY = box.maxY - box.minY < 0.001;
    const bool flatZ = box.maxZ - box.minZ < 0.001;
    QVector<int> corners;
    // A box of 5 by 2 by 0.0005 is flat in z alone and takes the corners 0, 1, 2, 3. When several
    // extents are flat the first test wins, so one flat in x and z takes the corners for x.
    if (!flatX && !flatY && !flatZ)
        corners = {0, 1, 2, 3, 4, 5, 6, 7};
    else if (flatX)
        corners = {0, 3, 7, 4};
    else if (flatY)
        corners = {0, 1, 5, 4};
    else
        corners = {0, 1, 2, 3};
    QVector<geometry3D::Point> points;
    for (int corner : qAsConst(corners)) {
        geometry3D::Point p = box.corner(corner);
        // The corners are moved one by one, in the order of applyTransformations. The box of the
        // untransformed record is placed this way, so under a rotation it turns with the block.
        for (int i = transformations.size() - 1; i >= 0; --i)
            transformations.at(i).transform(p);
        points.append(p);
    }
    domainGeometry3D::Surface* surface = nullptr;
    if (points.size() == 8) {
        surface = domainGeometry3D::createSurfaceFromBox(
            parent, boxId, points, QStringLiteral("newObject"));
    } else {
        surface = new domainGeometry3D::Surface(parent, boxId, QString());
        // The four corners follow each other round the rectangle, so two triangles over the
        // diagonal from the first to the third cover it.
        surface->setTriangles(points, {0, 1, 2, 0, 2, 3}, {}, mergeTolerance);
    }
    if (!surface)
        return nullptr;
    surface->setName(record->handle);
    if (record->material)
        surface->setMaterial(record->material);
    else
        qDebug() << "DataDWG::createBBox() material = 0";
    model::addFileObject(*factory->model->getRepository(), surface);
    return surface;
}

// Three lines and one text give a container with the composite's id, in it a container for the
// lines, and the text beside that. A composite of a single part gets no container, and its element
// hangs directly under the parent.
void DataDWG::createObjectsFromComposite(
    EntityComposite* composite, GeometricContainer* parent, const Transformations& transformations)
{
    const int solidCount = composite->solids.size();
    const int lineCount = composite->lines.size();
    const int textCount = composite->texts.size();
    GeometricContainer* lineParent = parent;
    GeometricContainer* textParent = parent;
    GeometricContainer* solidParent = parent;
    const QString& id = composite->id;
    if (solidCount + lineCount + textCount >= 2) {
        GeometricContainer* container = factory->createContainer(parent, id, composite->handle);
        // Only a composite with its own container has a place for its properties; otherwise the
        // element carries those of its part.
        setObjectProperties(container, composite);
        lineParent = lineCount >= 2 ? factory->createContainer(
                         container, id + QStringLiteral("-Lines"), QStringLiteral("Lines"))
                                    : container;
        textParent = textCount >= 2 ? factory->createContainer(
                         container, id + QStringLiteral("-Text"), QStringLiteral("Text"))
                                    : container;
        solidParent = solidCount >= 2 ? factory->createContainer(
                          container, id + QStringLiteral("-Solids"), QStringLiteral("Solids"))
                                      : container;
    }
    // Numbers are added only where a kind has several parts: a lone line ends in -line, two in
    // -line-1 and -line-2.
    const auto partId = [&](const char* suffix, int count, int number) {
        return count == 1 ? id + QLatin1String(suffix)
                          : id + QLatin1String(suffix) + QLatin1Char('-') + QString::number(number);
    };
    for (int i = 0; i < lineCount; ++i) {
        EntityLines* part = composite->lines[i];
        // A line part may bring its own material and keeps it, whereas texts and solids below take
        // that of the composite in any case.
        if (!part->material)
            part->material = composite->material;
        // Has to be set before the element is made: with an empty prefix elementId returns this id
        // unchanged.
        part->id = partId("-line", lineCount, i + 1);
        setObjectProperties(createObjectLines(QString(), part, lineParent, transformations), part);
    }
    for (int i = 0; i < textCount; ++i) {
        EntityText* part = composite->texts[i];
        part->material = composite->material;
        part->id = partId("-text", textCount, i + 1);
        setObjectProperties(createText(QString(), part, textParent, transformations), part);
    }
    for (int i = 0; i < solidCount; ++i) {
        EntitySolid* part = composite->solids[i];
        part->material = composite->material;
        part->id = partId("-solid", solidCount, i + 1);
        domainGeometry3D::Surface* surface
            = createSurface(QString(), part, solidParent, transformations);
        // May finish a whole batch at once, this surface included, so nothing after it should
        // change the geometry.
        finishSurfaceLater(surface);
        setObjectProperties(surface, part);
    }
}

// Finishes one surface at once on the calling thread; null is accepted.
void DataDWG::finishSurface(domainGeometry3D::Surface* surface)
{
    if (surface && !finishGeometry(surface))
        surface->setEdgesEnabled(false);
}

// Runs on worker threads, so it may touch nothing but the surface given. False means that faces
// and edges were not computed, and the caller has to switch the edges off. It does not do so
// itself, so that finishSurfaces can do it on its own thread.
bool DataDWG::finishGeometry(domainGeometry3D::Surface* surface)
{
    int code = 0;
    if (surface->isClosedShell(code) || code == -1) {
        // The triangles have to agree in orientation before the sign of the volume says anything;
        // a negative volume then means that they all face inwards, and they are turned round.
        surface->unifyOrientation(false);
        if (surface->computeVolume() < 0.0)
            surface->invertOrientation();
    }
    // Comes after the orientation is settled, since inverting the triangles would turn the normals
    // as well.
    surface->computeTriangleNormals();
    // Large meshes stop here to save time: 4999 triangles still get faces and edges, 5000 do not.
    if (surface->getTriangleCount() >= 5000)
        return false;
    surface->computeFaces(15.0);
    surface->computeEdges();
    return true;
}

void DataDWG::finishSurfaceLater(domainGeometry3D::Surface* surface)
{
    if (!surface)
        return;
    // The hold has to be in place before the surface waits in the list, and it lasts until
    // finishSurfaces releases it.
    surface->holdRenderData();
    m_unfinished.push_back(surface);
    // A block at a time, so that the arrays of few surfaces wait at once.
    if (m_unfinished.size() >= 1024)
        finishSurfaces();
}

// Lets the held texts go in blocks: 2500 texts make blocks of 1024, 1024 and 452. In each block
// the room is reserved and the data released on this thread, in order, and only the preparing
// between them is spread over threads. The guard in createHierarchy finishes surfaces alone, so
// texts wait for this call.
void DataDWG::releaseTexts()
{
    constexpr size_t block = 1024;
    for (size_t first = 0; first < m_heldTexts.size(); first += block) {
        const size_t count = std::min(block, m_heldTexts.size() - first);
        domainGeometry3D::ObjectText* const* texts = m_heldTexts.data() + first;
        for (size_t k = 0; k < count; ++k)
            texts[k]->reserveHeldRenderData();
        basic::forEachOnThreads(count, 16, 0, [&](size_t k) { texts[k]->prepareHeldRenderData(); });
        for (size_t k = 0; k < count; ++k)
            texts[k]->releaseRenderData();
    }
    m_heldTexts.clear();
}

// Finishes all waiting surfaces and empties the list; with none waiting it does nothing. Each
// surface has to be in the list once, as two threads would otherwise work on the same one.
void DataDWG::finishSurfaces()
{
    const size_t count = m_unfinished.size();
    // One char for each surface, not vector<bool>, whose packed bits could not be written from
    // several threads at once.
    std::vector<char> withEdges(count, 1);
    basic::forEachOnThreads(count, 1, 0, [&](size_t k) {
        withEdges[k] = finishGeometry(m_unfinished[k]) ? 1 : 0;
        m_unfinished[k]->prepareHeldRenderData();
    });
    // The render registry takes the arrays on this thread, in the order the surfaces were made.
    for (size_t k = 0; k < count; ++k) {
        m_unfinished[k]->releaseRenderData();
        // Left to this thread, after the release, for the surfaces whose edges were not computed.
        if (!withEdges[k])
            m_unfinished[k]->setEdgesEnabled(false);
    }
    m_unfinished.clear();
}

} // namespace datamodelDWG
