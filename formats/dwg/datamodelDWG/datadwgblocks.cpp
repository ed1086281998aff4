/*
 * Turns the block references of a drawing into containers of geometry.
 * processGeometryBlockReference makes a record of a reference; createObjectsFromBlockRef later
 * looks up its block and either imports the external drawing behind it or expands the block cell
 * by cell through expandBlockCell, which calls back for nested references. Each level appends its
 * own transformation to the list it hands down. Shared members bound the work: m_expandingBlocks
 * is the stack of blocks now open, m_expansionBudget the number of items still allowed,
 * m_blockSizes the sizes already worked out. A reference's size is estimated before any of its
 * objects is created, so one that is too large is refused whole.
 */
#include "datadwg.h"
#include "factorybase.h"

#include <drawing/drawingdatabase.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/sharedrendershape.h>
#include <domainGeometry3D/surface.h>

#include <basicGui/promptservice.h>

#include <basic/folderfile.h>

#include <model/fileobjectids.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QDebug>
#include <QDir>
#include <QVector>

#include <cmath>

namespace datamodelDWG {

using domainGeometry3D::GeometricContainer;

// Reads a reference into a new record without creating model objects. The block's base point is
// left at zero here, since blockTransformation subtracts it when the reference is expanded.
EntityBlockRef* DataDWG::processGeometryBlockReference(const drawing::Entity& reference)
{
    static const char* const signature = "processGeometryBlockReference";
    auto* record = new EntityBlockRef;
    const drawing::Affine map = reference.blockTransform(geometry3D::Point(), 0, 0);
    const geometry3D::Point position = map.offset;
    for (const std::unique_ptr<drawing::Entity>& attribute : reference.attributes) {
        if (attribute->type != drawing::EntityType::Attribute) {
            qDebug("<%s> type %s not handled!", signature, qPrintable(attribute->className));
            continue;
        }
        if (attribute->text.isEmpty())
            continue;
        // The property is set before the text is examined, so an attribute whose text cannot be
        // placed still leaves its value on the reference.
        if (factory->options.importBlockAttributes)
            record->setProperty(attribute->tag, model::DataTypeString, attribute->text);
        // An attribute of a reference stands in drawing coordinates: its height is the one
        // drawn, the reference's scale already in it.
        domainGeometry3D::TextItem item;
        if (!boundText(*attribute, item))
            continue;
        auto* text = new EntityText;
        text->textItems.append(item);
        text->insertionPoints.append(attribute->insertion);
        text->handle = attribute->handle;
        text->id = modelName.isEmpty() ? attribute->handle
                                       : modelName + QStringLiteral("::") + attribute->handle;
        text->className = attribute->className;
        text->setProperty(QStringLiteral("AcHandle"), model::DataTypeString, text->handle);
        text->setProperty(QStringLiteral("AcType"), model::DataTypeString, text->className);
        // A by-layer colour takes the layer's material and a by-block colour that of the
        // reference. An unknown layer leaves the material null, as does a plain colour; both then
        // fall through to the attribute's own colour below.
        if (attribute->color.isByLayer()) {
            if (const Layer* layer = factory->findLayer(attribute->layerHandle))
                text->material = layer->material;
        } else if (attribute->color.isByBlock()) {
            text->material = factory->getMaterialForColor(modelName, reference.color, 0.0f);
        }
        if (!text->material)
            text->material = factory->getMaterialForColor(modelName, attribute->color, 0.0f);
        record->attributes.append(text);
    }
    // A name with no block leaves the handle empty. createObjectsFromBlockRef looks the block up
    // by this handle and drops the reference if it finds none.
    const drawing::BlockRecord* block
        = m_database ? m_database->findBlockByName(reference.blockName) : nullptr;
    record->referencedBlock = block ? block->handle : QString();
    record->position = position;
    record->rotation = reference.rotation;
    record->scaleFactors = reference.scale;
    record->normal = reference.normal;
    // An array whose spacing is zero (or no number) in a direction places that direction's
    // cells on one another: one of them is drawn.
    if (reference.columns > 1 && reference.columnSpacing != 0.0
        && std::isfinite(reference.columnSpacing)) {
        record->columns = reference.columns;
        // The step is the difference between two placed origins, cell (1, 0) and cell (0, 0), so
        // the turn that blockTransform gives the array is already in it and must not be applied to
        // it again.
        record->columnStep = reference.blockTransform(geometry3D::Point(), 1, 0).offset - position;
    }
    if (reference.rows > 1 && reference.rowSpacing != 0.0 && std::isfinite(reference.rowSpacing)) {
        record->rows = reference.rows;
        record->rowStep = reference.blockTransform(geometry3D::Point(), 0, 1).offset - position;
    }
    record->transform = vmp::aMatrix(3);
    // Row i of the record takes column i of the map, which lets blockTransformation divide a whole
    // row by the scale factor of that axis.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            record->transform[i][j] = map.m[j][i];
    }
    return record;
}

// Splits the stored matrix into scale, rotation and translation for one cell of the array. The
// cell's offset goes into the position and therefore into both the translation and the centre of
// rotation.
geometry3D::STR DataDWG::blockTransformation(
    const EntityBlockRef* reference, const Block* block, const geometry3D::Point& cellOffset)
{
    geometry3D::STR x;
    x.reset();
    const geometry3D::Point& s = reference->scaleFactors;
    const geometry3D::Point position = reference->position + cellOffset;
    x.scale = s;
    // The base point has to land on the position. With base x 10, scale 2 and position x 100 the
    // translation is 100 - 20 = 80: the base point scales to 20, moves to 100 and is then the
    // centre, which the rotation leaves in place.
    x.translation = geometry3D::Point(position.x - block->basePoint.x * s.x,
        position.y - block->basePoint.y * s.y, position.z - block->basePoint.z * s.z);
    x.center = position;
    const double factors[3] = {s.x, s.y, s.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // A record whose matrix does not have three rows falls back on a diagonal of its scale
            // factors, which the division below turns into no rotation at all.
            const double value = reference->transform.rows() == 3 ? reference->transform[i][j]
                                                                  : (i == j ? factors[i] : 0.0);
            // Dividing by the factor takes the scale out of the row, since x.scale carries it
            // already. A factor of -1 with the row (-1, 0, 0) gives (1, 0, 0), so the mirroring
            // stays in the scale. A factor of zero cannot be divided by and gets the identity row.
            x.rotation[i][j] = factors[i] != 0.0 ? value / factors[i] : (i == j ? 1.0 : 0.0);
        }
    }
    return x;
}

QString DataDWG::budgetRefusal(const EntityBlockRef* reference, const Block* block) const
{
    return tr("Block [%1] would go beyond the drawing's budget of %2 items (elements, nested "
              "references and array cells); its reference %3 is not expanded whole.")
        .arg(block->name)
        .arg(expansionLimit)
        .arg(reference->handle);
}

// Only reports the refusal; the caller still has to leave the reference out. When a block is
// refused again for another reason, just the first reason is shown.
void DataDWG::refuseExpansion(const Block* block, const QString& refusal)
{
    // One line per block: a refused block may be referenced many times.
    if (!m_refusedBlocks.contains(block->handle)) {
        m_refusedBlocks.insert(block->handle);
        progressError(refusal);
        qDebug("%s", qPrintable(refusal));
    }
}

// Tests the block against the stack of open blocks, the nesting limit and the budget, in that
// order. It has to run before the block is put on the stack, or the block would be found there and
// taken for one that inserts itself.
bool DataDWG::mayExpand(const EntityBlockRef* reference, const Block* block)
{
    QString refusal;
    // The stack holds the whole chain of open blocks, so a cycle through others is caught too:
    // with A holding B and B holding A, the inner reference to A is refused.
    if (m_expandingBlocks.contains(block->handle))
        refusal = tr("Block [%1] inserts itself; its reference %2 is not expanded.")
                      .arg(block->name, reference->handle);
    else if (m_expandingBlocks.size() >= maxBlockNesting)
        refusal = tr("Block [%1] is nested more than %2 levels deep; its reference %3 is not "
                     "expanded.")
                      .arg(block->name)
                      .arg(maxBlockNesting)
                      .arg(reference->handle);
    else if (m_expansionBudget <= 0)
        refusal = budgetRefusal(reference, block);
    if (refusal.isEmpty())
        return true;
    refuseExpansion(block, refusal);
    return false;
}

// Estimates the items a reference would create, cut off at one above the limit. References that
// create nothing from the budget count as zero: unknown blocks, external drawings and those at the
// nesting limit.
qint64 DataDWG::expansionSize(const EntityBlockRef* reference, int depth)
{
    const Block* block = factory->findBlock(reference->referencedBlock);
    if (!block || block->isExternalReference || depth >= maxBlockNesting)
        return 0;
    const qint64 tooMany = expansionLimit + 1;
    // Widened before multiplying, because the product of two int counts may not fit an int. Counts
    // below one are taken as one cell.
    const qint64 cells = qint64(qMax(1, reference->columns)) * qMax(1, reference->rows);
    // One for the container, then the attributes and the content, the same charge that
    // expandBlockCell takes. It is at least 1, so the division below has a divisor.
    const qint64 cell = 1 + reference->attributes.size() + blockContentSize(block, depth + 1);
    // Comparing with a quotient keeps the product from overflowing. If tooMany were 1000 and a
    // cell 12 items, the quotient is 83: 100 cells give 1000 at once, while 50 cells give 600.
    return cells > tooMany / cell ? tooMany : qMin(tooMany, cells * cell);
}

// Counts the entities of a block and whatever its nested references add. A block of 3 entities,
// one of them a 2 by 5 array of a block with 4 lines and no attributes, has 3 + 10 * (1 + 4) = 53
// items.
qint64 DataDWG::blockContentSize(const Block* block, int depth)
{
    // A size is kept by block handle and reused while its entry stands, so the block's entities
    // have to be complete before it is first asked for. Without the cache, blocks nested several
    // times in one another would be counted again for each path to them.
    const auto known = m_blockSizes.constFind(block->handle);
    if (known != m_blockSizes.constEnd())
        return known.value();
    // A block that inserts itself is not expanded there: its own reference adds nothing.
    m_blockSizes.insert(block->handle, 0);
    const qint64 tooMany = expansionLimit + 1;
    qint64 size = block->entities.size();
    for (const Entity* entity : block->entities) {
        // Beyond the limit the exact figure no longer matters. Stopping here also keeps the sum
        // small enough for the type.
        if (size >= tooMany)
            break;
        if (entity->getType() == KindBlockRef)
            size += expansionSize(static_cast<const EntityBlockRef*>(entity), depth);
    }
    size = qMin(size, tooMany);
    // Replaces the zero entered above, which served only while the nested references were being
    // counted.
    m_blockSizes.insert(block->handle, size);
    return size;
}

// Expands a block only while mayExpand holds the blocks being expanded to the limit; DataDWG bounds
// it.
// NOLINTNEXTLINE(misc-no-recursion)
void DataDWG::createObjectsFromBlockRef(
    EntityBlockRef* reference, GeometricContainer* parent, Transformations transformations)
{
    Block* block = factory->findBlock(reference->referencedBlock);
    if (!block) {
        qDebug("no block %s for blockref %s!", qPrintable(reference->referencedBlock),
            qPrintable(reference->handle));
        return;
    }
    // Handled before the budget and nesting checks: an external drawing is not expanded from this
    // block's entities, and createExternalReference has a depth limit of its own.
    if (block->isExternalReference) {
        const geometry3D::STR x = blockTransformation(reference, block);
        transformations.append(x);
        createExternalReference(reference, block, x);
        return;
    }
    if (!mayExpand(reference, block))
        return;
    // mayExpand asks only whether any budget is left; this asks whether the whole reference fits,
    // arrays and nested blocks included, so that it is not left half drawn.
    if (expansionSize(reference) > m_expansionBudget) {
        refuseExpansion(block, budgetRefusal(reference, block));
        return;
    }
    // The same block placed twice: the key of each placement keeps its elements apart, and
    // the key of each further cell of an array those of the cells.
    const QString key
        = parent ? parent->getID() + QStringLiteral("::") + reference->handle : reference->id;
    // Paired with the removeLast after the loop. The loop is therefore left with break and not
    // with return: a handle left on the stack would make later references to the block look like
    // self-insertion.
    m_expandingBlocks.append(block->handle);
    const int columns = qMax(1, reference->columns);
    const qint64 cells = qint64(columns) * qMax(1, reference->rows);
    for (qint64 cell = 0; cell < cells; ++cell) {
        // Looked at again before each cell, since the earlier cells and the references nested in
        // them have drawn on the same budget.
        if (m_expansionBudget <= 0) {
            refuseExpansion(block, budgetRefusal(reference, block));
            break;
        }
        // Cells are numbered along the columns first. With 3 columns and 2 rows, cell 4 is column
        // 1 of row 1 and its key ends in "-4"; cell 0 keeps the plain key.
        const geometry3D::Point offset
            = reference->cellOffset(int(cell % columns), int(cell / columns));
        // Each cell starts from a fresh copy of the outer transformations; appending to the list
        // itself would pile the cells' placements on one another.
        Transformations placed = transformations;
        placed.append(blockTransformation(reference, block, offset));
        expandBlockCell(reference, block, parent, placed,
            cell == 0 ? key : key + QLatin1Char('-') + QString::number(cell), offset);
    }
    m_expandingBlocks.removeLast();
}

// Lets the surfaces made from one solid of a block use one render shape, each with its own matrix.
// The matrix is found by placing the origin and the three unit points and taking differences.
void DataDWG::shareBlockSolid(const Block* block, const Entity* record,
    domainGeometry3D::Surface* surface, const Transformations& transformations)
{
    // The transformations apply last first, as applyTransformations applies them; every one
    // is affine, so the images of the origin and the axes give the whole matrix.
    auto place = [&transformations](double x, double y, double z) {
        geometry3D::Point point(x, y, z);
        for (int i = transformations.size() - 1; i >= 0; --i) {
            if (!transformations.at(i).isIdentity(1e-6))
                transformations.at(i).transform(point);
        }
        return point;
    };
    const geometry3D::Point origin = place(0, 0, 0);
    const geometry3D::Point axes[3]
        = {place(1, 0, 0) - origin, place(0, 1, 0) - origin, place(0, 0, 1) - origin};
    domainGeometry3D::ShapePlacement placement = {};
    for (int c = 0; c < 3; ++c) {
        // The image of axis c fills places 4c to 4c + 2 and the origin places 12 to 14. Places 3,
        // 7 and 11 stay at the zero they were initialised with.
        placement[size_t(c * 4)] = axes[c].x;
        placement[size_t(c * 4 + 1)] = axes[c].y;
        placement[size_t(c * 4 + 2)] = axes[c].z;
    }
    placement[12] = origin.x;
    placement[13] = origin.y;
    placement[14] = origin.z;
    placement[15] = 1.0;
    // A negative determinant means the placement mirrors, which reverses the winding of the
    // triangles; such placements share a second shape, keyed with "/m". A scale of (-1, 1, 1)
    // without rotation gives -1 and is mirrored; (-1, -1, 1) gives 1 and is not.
    const bool mirrored = axes[0].dot(axes[1].cross(axes[2])) < 0.0;
    // A reference into the table, so the shape made below is stored for the next placement with
    // the same key.
    std::shared_ptr<domainGeometry3D::SharedRenderShape>& shape = m_blockShapes[block->handle
        + QLatin1Char('/') + record->handle + (mirrored ? QStringLiteral("/m") : QString())];
    if (!shape)
        shape = std::make_shared<domainGeometry3D::SharedRenderShape>();
    surface->setSharedRenderShape(shape, placement);
}

// Creates the container of one cell and fills it with the attribute texts and the block's
// entities. The entities belong to the block and are used again for every cell and reference, so
// what is written to them here holds only until the next expansion.
void DataDWG::expandBlockCell(EntityBlockRef* reference, Block* block, GeometricContainer* parent,
    const Transformations& transformations, const QString& key, const geometry3D::Point& offset)
{
    // The cell is charged in full before anything is created, ignored entities included. Nested
    // references see the reduced budget and charge their own cells.
    m_expansionBudget -= 1 + block->entities.size() + reference->attributes.size();
    GeometricContainer* container = factory->createContainer(parent, key, block->name);
    // The elements are named after the container, whose key is numbered when the drawing
    // repeats it.
    const QString prefix = container->getID() + QStringLiteral("::");
    setObjectProperties(container, reference);
    // Attribute texts are placed in drawing coordinates already; those of further cells move
    // with their cell.
    Transformations attributePlacement;
    if (offset.x != 0.0 || offset.y != 0.0 || offset.z != 0.0) {
        geometry3D::STR move;
        move.reset();
        move.translation = offset;
        attributePlacement.append(move);
    }
    for (EntityText* attribute : qAsConst(reference->attributes)) {
        if (domainGeometry3D::ObjectText* text
            = createText(prefix, attribute, container, attributePlacement))
            setObjectProperties(text, attribute);
    }
    const Layer* referenceLayer = factory->findLayer(reference->layerHandle);
    for (Entity* entity : qAsConst(block->entities)) {
        if (entity->ignored)
            continue;
        // Entities take the layer of the reference, nested references included, so the outermost
        // layer is passed down through all levels. This also overwrites what an earlier expansion
        // left here.
        entity->layerHandle = reference->layerHandle;
        domainGeometry3D::Material* inherited = nullptr;
        // Index 0 takes the colour from the reference and 256 that of the layer. An entity with 0
        // under a reference with colour 1 gets the material of index 1; under a reference with 256
        // it gets the material of the reference's layer, or null if that layer is unknown.
        if (entity->colorIndex == 0) {
            inherited = reference->colorIndex == 256
                ? (referenceLayer ? referenceLayer->material : nullptr)
                : factory->findMaterialByColorIndex(reference->colorIndex);
        } else if (entity->colorIndex == 256) {
            inherited = referenceLayer ? referenceLayer->material : nullptr;
        } else if (entity->colorIndex == 7 && entity->getType() == KindSolid) {
            inherited = reference->material;
        } else {
            inherited = factory->findMaterialByColorIndex(entity->colorIndex);
        }
        switch (entity->getType()) {
        case KindSolid: {
            // Null means that no colour rule gave a material, and the reference's own is used. The
            // creating calls receive only the entity, so its material has to be set before them.
            entity->material = inherited ? inherited : reference->material;
            auto* solid = static_cast<EntitySolid*>(entity);
            domainGeometry3D::Surface* surface = nullptr;
            if (!solid->triangles.isEmpty())
                surface = createSurface(prefix, entity, container, transformations);
            else if (entity->hasBoundingBox)
                surface = createBBox(entity, container, transformations, elementId(prefix, entity));
            else
                qDebug("no bounding box!");
            setObjectProperties(surface, entity);
            if (surface && !solid->triangles.isEmpty()) {
                // Finished with the others on all cores: its render data waits until then, and
                // its triangles are drawn as a placement of the shared shape once finished.
                surface->holdRenderData();
                shareBlockSolid(block, entity, surface, transformations);
                finishSurfaceLater(surface);
            } else {
                finishSurface(surface);
            }
            break;
        }
        case KindLines:
            entity->material = inherited ? inherited : reference->material;
            setObjectProperties(
                createObjectLines(prefix, entity, container, transformations), entity);
            break;
        case KindText:
            entity->material = inherited ? inherited : reference->material;
            setObjectProperties(createText(prefix, entity, container, transformations), entity);
            break;
        case KindPoint:
            setObjectProperties(
                createObjectPoint(prefix, entity, container, transformations), entity);
            break;
        case KindComposite:
            createObjectsFromComposite(
                static_cast<EntityComposite*>(entity), container, transformations);
            break;
        case KindBlockRef:
            // The container becomes the parent, so the nested key begins with this container's id,
            // and the transformations already include this cell.
            createObjectsFromBlockRef(
                static_cast<EntityBlockRef*>(entity), container, transformations);
            break;
        default: {
            qDebug("entity type %d ", entity->getType());
            qDebug("create generic element. (no geometry)");
            model::Repository* repository = factory->model->getRepository();
            auto* generic = new domainGeometry3D::GenericElement(container,
                model::uniqueObjectId(*repository, elementId(prefix, entity)), entity->handle);
            model::addFileObject(*repository, generic);
            setObjectProperties(generic, entity);
            break;
        }
        }
    }
}

// Returns the path of the drawing to import, or an empty string if none was found or chosen. The
// candidates are tried in order and the first existing file wins.
QString DataDWG::findExternalReference(const Block* block)
{
    // The path as stored, relative to the drawing's folder or absolute inside it, else the name
    // beside the drawing or in a folder the user chose for an earlier reference: a reference
    // never reads a file out of these folders unless the user picks it.
    const QString folder = fileInfo.absolutePath();
    QString stored = block->path;
    // Drawings may store Windows separators, which QFileInfo does not split on elsewhere. Here
    // "..\refs\plan.dwg" becomes "../refs/plan.dwg", with the file name "plan.dwg".
    stored.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString fileName = QFileInfo(stored).fileName();
    QVector<basic::FolderPath> candidates {
        basic::pathInFolder(
            folder, QDir::isAbsolutePath(stored) ? QDir(folder).relativeFilePath(stored) : stored),
        basic::fileInFolder(folder, fileName)};
    if (!skipMissingXrefs) {
        for (const QString& chosen : qAsConst(xrefFolders))
            candidates.append(basic::fileInFolder(chosen, fileName));
    }
    for (const basic::FolderPath& candidate : qAsConst(candidates)) {
        const QString found = basic::existingFile(candidate);
        if (!found.isEmpty())
            return found;
    }
    if (skipMissingXrefs)
        return QString();
    const QString text = QStringLiteral("<html>") + tr("The referenced file")
        + QStringLiteral("<br><b>") + block->path.toHtmlEscaped() + QStringLiteral("</b><br>")
        + tr("could not be found.") + QStringLiteral("<br><br>")
        + tr("Open file from different location?") + QStringLiteral("</html>");
    const QMessageBox::StandardButton answer = basicGui::prompts().message(nullptr,
        basicGui::IPromptService::Icon::Warning, tr("File not found"), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll, QMessageBox::No);
    QString candidate;
    // No to all silences the question for later references of this reader too. A plain No, which
    // is also the default, skips just this one, and the next missing file asks again.
    if (answer == QMessageBox::NoToAll) {
        skipMissingXrefs = true;
    } else if (answer == QMessageBox::Yes) {
        candidate
            = basicGui::prompts().openFileName(nullptr, tr("Open XRef file [%1]").arg(fileName),
                fileInfo.absolutePath(), QStringLiteral("AutoCAD (*.dwg *.dxf)"));
        // A cancelled file dialog gives an empty name, which is returned like a file not found and
        // adds no folder.
        if (!candidate.isEmpty()) {
            const QString folder = QFileInfo(candidate).absolutePath();
            if (!xrefFolders.contains(folder))
                xrefFolders.append(folder);
        }
    }
    return candidate;
}

void DataDWG::createExternalReference(
    const EntityBlockRef* reference, const Block* block, const geometry3D::STR& x)
{
    qDebug("block is XRef [%s]", qPrintable(block->path));
    // Without resolving, an empty container under the model's root stands for the reference and
    // carries the stored path as a property, so the link remains visible.
    if (!factory->options.resolveReferences) {
        GeometricContainer* container
            = factory->createContainer(factory->model->getRoot(), reference->id, block->name);
        model::IProperty* path = model::PropertyType::createTypedProperty(
            QStringLiteral("XRef-Path"), model::DataTypeString, 1, QString(), true, block->path);
        if (path)
            factory->model->getRepository()->setProperty(container->getID(), path);
        return;
    }
    const QString candidate = findExternalReference(block);
    if (candidate.isEmpty() || !QFileInfo(candidate).isFile()) {
        qDebug(
            "DataDWG::createObjectsFromBlockRef() - cannot open file %s", qPrintable(block->path));
        return;
    }
    // Each nested reader is one deeper than the one that started it, so drawings that refer to
    // each other come to an end here.
    if (m_xrefDepth >= maxXrefDepth) {
        progressError(tr("External reference [%1] nested too deeply, not imported.")
                          .arg(QFileInfo(candidate).fileName()));
        return;
    }
    FactoryBase second;
    // The nested drawing is read with scale 1, no offset and no rotation, because its placement is
    // given by x when the models are merged. The file name serves as its name space.
    second.options = factory->options;
    second.options.nameSpace = QFileInfo(candidate).fileName();
    second.options.scale = 1.0;
    second.options.offset = geometry3D::Point();
    second.options.rotationPoint = geometry3D::Point();
    second.options.setRotationAngle(0.0);
    int status = 0;
    {
        DataDWG nested;
        nested.m_xrefDepth = m_xrefDepth + 1;
        nested.importFile(&second, candidate, status, progress());
    }
    qDebug("xref scale returned: %.4lf", second.options.scale);
    qDebug("xref trans returned: (%.4lf/%.4lf/%.4lf)", second.options.offset.x,
        second.options.offset.y, second.options.offset.z);
    // An import that produced no model has nothing to merge. The merge has to come before
    // deleteModel, which discards the nested model.
    if (second.model) {
        factory->model->mergeModel(*second.model, x);
        second.deleteModel();
    }
}

} // namespace datamodelDWG
