/*
 * Turns the records of a SketchUp file into containers, surfaces, lines and materials in the
 * factory's model. Each component definition is first built once as a detached container; the
 * model's own entities are then walked, and an instance copies the finished definition and moves
 * the copied vertices into place. Both passes run through addChildren, which calls itself for
 * groups and hands down the composed matrix. The steps depend on their order: setModelData, then
 * the default material and visible layers, then the definitions, then the geometry. The set of
 * used identifiers spans both passes.
 */
#include "dataskp.h"

#include "factory.h"
#include "skpreader.h"

#include <meshImport/meshfactory.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <basic/identifiers.h>
#include <basic/nesting.h>
#include <basic/textutils.h>

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <stdexcept>

namespace datamodelSKP {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;

DataSKP::DataSKP() = default;

DataSKP::~DataSKP()
{
    // Frees definition containers that remain when the building steps were called directly,
    // without the release at the end of importFile.
    releaseDefinitions();
}

QString DataSKP::qualified(const QString& name) const
{
    return basic::qualifiedName(name, m_nameSpace);
}

QString DataSKP::indent() const
{
    return QString(2 * m_depth, QLatin1Char(' '));
}

bool DataSKP::isTaken(const QString& id) const
{
    // Elements built with registered false are not added to the repository, so the repository
    // alone would miss them; m_usedIds holds the identifiers given out during this import.
    return m_usedIds.contains(id) || m_factory->model->getRepository()->getObject(id);
}

QString DataSKP::uniqueId(const QString& id) const
{
    // The callback lets the numbering skip identifiers known only to m_usedIds. It does not enter
    // the result there: the caller inserts it once the element is made.
    return m_ids.unique(*m_factory->model->getRepository(), id,
        [this](const QString& known) { return m_usedIds.contains(known); });
}

void DataSKP::setModelData(Factory* factory, const ModelInfo& data)
{
    m_factory = factory;
    m_modelData = data;
    // simplified() trims the ends and folds runs of white space into one space, so " My  House "
    // becomes "My_House".
    m_nameSpace
        = factory->options.nameSpace.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
    m_defaultMaterialId = qualified(QStringLiteral("skp-default-material"));
}

int DataSKP::importFile(Factory* factory, const QString& fileName, basic::IProgress* progress)
{
    // Identifiers from an earlier import by the same object must not force numbered names in this
    // one.
    m_usedIds.clear();
    m_ids = model::FileObjectIds();
    {
        // The file is tried before any progress or model is set up, so this early return has
        // nothing to undo.
        QFile probe(fileName);
        if (!probe.open(QIODevice::ReadOnly | QIODevice::Text))
            return -1;
    }
    setProgress(progress);
    m_factory = factory;
    const QString shortName = QFileInfo(fileName).fileName();
    const QString modelName = tr("SKP Model") + QStringLiteral(" [") + shortName + QLatin1Char(']');
    if (!factory->model) {
        factory->createModel();
        // Only a model created here takes the generated name. A model the caller supplied, or a
        // name given in the options, is left as it is.
        if (factory->options.modelName.isEmpty())
            factory->model->getRoot()->setName(modelName);
    }
    datamodelMesh::setImportMetaData(*factory, QStringLiteral("SKP"), modelName, fileName);
    progressValue(0.0);
    // Called with empty records because qualified() needs the namespace for the root identifier
    // just below; the real records replace them after reading.
    setModelData(factory, ModelInfo());
    const QString rootId = qualified(QStringLiteral("root"));
    factory->createRootContainer(rootId, shortName);
    datamodelMesh::addImportFileName(*factory, rootId, fileName);
    // Common way out for a refused step and for an exception: it frees the detached definitions,
    // drops the model and balances the setProgress call above.
    const auto fail = [this, factory]() {
        releaseDefinitions();
        factory->deleteModel();
        popProgress();
        return -1;
    };
    try {
        progressMessage(tr("Reading SketchUp file ..."));
        {
            // The inner block ends the reader's life as soon as the records are held in
            // m_modelData, before any geometry is built.
            SkpReader reader;
            m_modelData = reader.readModel(fileName, progress);
        }
        factory->model->getMetaData().setExportFormatVersion(m_modelData.version);
        // Needed before any geometry: getMaterial falls back on this material, and
        // copyDefinitionGeometry compares surfaces with it to find the unpainted ones.
        createDefaultMaterial();
        // layerPasses reads this set, so filling it later would drop faces and edges on visible
        // layers.
        collectVisibleLayers();
        qDebug("***** Create component definitions ...");
        progressMessage(tr("Loading component definitions ..."));
        if (!createComponentDefinitions())
            return fail();
        qDebug("***** Create geometric data ...");
        progressMessage(tr("Loading geometric data ..."));
        if (!createGeometricData())
            return fail();
        factory->postProcess(progress);
        progressMessage(tr("Releasing elements ..."));
        releaseDefinitions();
        progressMessage(tr("Done."));
        progressValue(1.0);
    } catch (const std::exception& failure) {
        qDebug("%s", failure.what());
        return fail();
    }
    popProgress();
    return 1;
}

void DataSKP::collectVisibleLayers()
{
    m_visibleLayers.clear();
    for (const LayerInfo& layer : qAsConst(m_modelData.layers)) {
        if (layer.visible)
            m_visibleLayers.insert(layer.name);
    }
}

bool DataSKP::layerPasses(const QString& layer) const
{
    // A layer name missing from the file's layer list counts as hidden, since only listed visible
    // layers are in the set.
    return m_factory->options.importHiddenLayers || m_visibleLayers.contains(layer);
}

void DataSKP::releaseDefinitions()
{
    // This list owns the containers, while m_definitions merely points at them by name. Releasing
    // through the list also reaches a container whose name was taken over by a later definition,
    // and one whose build stopped halfway. Both are cleared together so that no pointer to a
    // deleted container remains.
    for (GeometricContainer* container : qAsConst(m_definitionContainers)) {
        container->deleteChildren();
        delete container;
    }
    m_definitionContainers.clear();
    m_definitions.clear();
}

// The tree -----------------------------------------------------------------------------------

bool DataSKP::createComponentDefinitions()
{
    m_definitionDepths.clear();
    for (int i = 0; i < m_modelData.componentDefinitions.size(); ++i) {
        const ComponentDefinitionInfo& definition = m_modelData.componentDefinitions.at(i);
        // The list index stands in for a missing GUID.
        const QString id = definition.guid.isEmpty() ? QString::number(i) : definition.guid;
        auto* container = new GeometricContainer(nullptr, id, definition.name);
        container->setComposite(true);
        // Entered before the build, so that releaseDefinitions also frees the container when
        // addChildren fails.
        m_definitionContainers.append(container);
        // These two members tell the next addChildren call that it builds the definition itself
        // and not something nested in it. That call takes them over and clears them.
        m_definitionBeingBuilt = definition.name;
        m_definitionRoot = container;
        m_deepest = 0;
        // The identity matrix keeps the definition in its own coordinates; each instance later
        // moves its own copy. With registered false the parts stay out of the repository.
        const bool built = addChildren(
            container, definition.name, identityTransform(), definition.entities, true, false);
        // Cleared again for the case where addChildren returned at the nesting check, before it
        // took the values over.
        m_definitionBeingBuilt.clear();
        m_definitionRoot = nullptr;
        if (!built)
            return false;
        // m_deepest now holds the levels of this definition, including those of the definitions
        // copied into it. One with faces and a single group gives 2.
        m_definitionDepths.insert(definition.name, m_deepest);
    }
    return true;
}

bool DataSKP::createGeometricData()
{
    // Runs after the definitions so that instances find something to copy. No definition is marked
    // as being built here, so this call enters nothing in m_definitions.
    return addChildren(m_factory->getRootContainer(), QString(), identityTransform(),
        m_modelData.entities, true, true);
}

bool DataSKP::withinNestingLimit(const basic::NestingLevel& level, int depth)
{
    // The level guards the recursion itself, while the depth may lie further down when a copy
    // brings several levels at once. An instance at depth 1 that copies a definition of 2 levels
    // is tested with 3, and m_deepest then becomes at least 3.
    if (level.withinLimit() && depth <= basic::maximumNestingDepth) {
        m_deepest = std::max(m_deepest, depth);
        return true;
    }
    progressError(basic::nestingDepthError());
    return false;
}

QString DataSKP::containerId(const QString& guid, int entityId) const
{
    const QString id = guid.isEmpty() ? basic::createId() : guid;
    if (!isTaken(id))
        return id;
    qDebug("%s*** WARNING: ID=[%s] already exists, append entityID %d! ***",
        qUtf8Printable(indent()), qUtf8Printable(id), entityId);
    // With GUID "A" taken and entity ID 17 the result is "A:17", and "A:17:2" if that is taken as
    // well.
    return uniqueId(id + QStringLiteral(":%1").arg(entityId));
}

void DataSKP::addContainerProperties(
    const QString& id, const QString& layer, const QString& guid, const AttributeList& attributes)
{
    // One record serves both properties: objectId stays, while name, type and value are replaced
    // between the two calls.
    model::zriPropertyData data;
    data.objectId = id;
    data.name = QStringLiteral("skp:Layer");
    data.dataType = model::DataTypeString;
    data.value = layer;
    m_factory->createProperty(data);
    data.name = QStringLiteral("skp:Guid");
    data.dataType = model::DataTypeID;
    data.value = guid;
    m_factory->createProperty(data);
    m_factory->setProperties(id, attributes, -1);
}

// Builds the content of one container: instances first, then groups, then the faces and lines that
// lie directly in it. The containers store no matrix; transform is the product of all matrices
// from the start of the pass down to this level and is applied to the vertices. False means the
// nesting limit was exceeded, and callers pass it straight up.
bool DataSKP::addChildren(GeometricContainer* parent, const QString& name,
    const vmp::aMatrix& transform, const EntitiesInfo& entities, bool merge, bool registered)
{
    const basic::NestingLevel level(m_depth);
    if (!withinNestingLimit(level, m_depth))
        return false;
    // A definition's own call: the definition is complete once its entities are built.
    const bool definitionCall = parent == m_definitionRoot && !m_definitionBeingBuilt.isEmpty();
    // Kept locally because the member is cleared before the loops, yet the name is needed after
    // them.
    const QString definitionName = m_definitionBeingBuilt;
    if (definitionCall) {
        m_definitionBeingBuilt.clear();
        m_definitionRoot = nullptr;
    }
    for (const InstanceInfo& instance : entities.instances) {
        const QString instanceName
            = instance.name.isEmpty() ? QStringLiteral("Instance") : instance.name;
        // The arg() form with two strings replaces both markers in one pass, so an instance name
        // that contains "%2" is not altered.
        const QString displayName
            = QStringLiteral("%1 <%2>").arg(instanceName, instance.definitionName);
        GeometricContainer* container = m_factory->startContainer(
            parent, containerId(instance.guid, instance.entityId), displayName, true, registered);
        const QString id = container->getID();
        qDebug("%sCreate Instance Container: name=[%s] id=[%s], Parent: name=[%s] id=[%s]",
            qUtf8Printable(indent()), qUtf8Printable(displayName), qUtf8Printable(id),
            qUtf8Printable(parent->getName()), qUtf8Printable(parent->getID()));
        // Detached containers get no properties.
        if (registered)
            addContainerProperties(id, instance.layerName, instance.guid, instance.attributes);
        // Entered before the content is built, so that a nested container with the same GUID gets
        // another identifier.
        m_usedIds.insert(id);
        // The instance's matrix stands on the right and so acts on a point first, followed by the
        // parent's. Swapping the factors would rotate an instance's offset wrongly.
        const vmp::aMatrix instanceTransform = transform * instance.transformation;
        // value() gives a null pointer for a definition that is not complete yet, which selects
        // the else branch.
        if (GeometricContainer* definition = m_definitions.value(instance.definitionName)) {
            // The copy nests the definition's levels below this one.
            if (!withinNestingLimit(
                    level, m_depth + m_definitionDepths.value(instance.definitionName)))
                return false;
            Material* material = getMaterial(instance.materialName);
            // The copy takes the definition's name, so the "name <definition>" text remains only
            // on instances built in the else branch.
            container->setName(definition->getName());
            container->setComposite(definition->isComposite());
            copyDefinitionGeometry(definition, container, material, registered);
            qDebug("%s-> geometry copied from component definition %s", qUtf8Printable(indent()),
                qUtf8Printable(instance.definitionName));
            // Must follow the copying: it moves the vertices now in this container and leaves the
            // definition's own in place for the next instance.
            transformContainer(container, instanceTransform);
        } else {
            qDebug("WARNING DataSKP::addChildren() : unforeseen case, component definition [%s] "
                   "not already processed!",
                qUtf8Printable(instance.definitionName));
            // Reached when the definition comes later in the list, is unknown or contains itself.
            // Its entities are built directly with the full matrix, so neither a copy nor
            // transformContainer is needed. A definition that contains itself comes here again at
            // each level until withinNestingLimit refuses.
            const ComponentDefinitionInfo found = findComponentDefinition(instance.definitionName);
            if (!addChildren(
                    container, displayName, instanceTransform, found.entities, true, false))
                return false;
        }
    }
    for (const GroupInfo* group : entities.groups) {
        const QString groupName = group->name.isEmpty() ? QStringLiteral("Group") : group->name;
        GeometricContainer* container = m_factory->startContainer(
            parent, containerId(group->guid, group->entityId), groupName, false, registered);
        const QString id = container->getID();
        qDebug("%sCreate Group Container: name=[%s] id=[%s], Parent name=[%s] id=[%s]",
            qUtf8Printable(indent()), qUtf8Printable(groupName), qUtf8Printable(id),
            qUtf8Printable(parent->getName()), qUtf8Printable(parent->getID()));
        if (registered)
            addContainerProperties(id, group->layerName, group->guid, group->attributes);
        m_usedIds.insert(id);
        if (!addChildren(container, groupName, transform * group->transformation, *group->content,
                true, registered))
            return false;
    }
    // Entered only after the instances and groups. Any earlier, an instance of the definition
    // within itself would find the half-built container and copy it while it is being filled.
    if (definitionCall)
        m_definitions.insert(definitionName, parent);
    getSurfacesFromFaces(parent, transform, entities.faces, merge, registered);
    getLinesFromEdges(parent, transform, entities.edges, registered, QStringLiteral("Edge"), false);
    getLinesFromCurves(parent, transform, entities.curves, registered);
    getLinesFromPolylines(parent, transform, entities.polylines, registered);
    Q_UNUSED(name)
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void DataSKP::copyDefinitionGeometry(
    GeometricContainer* source, GeometricContainer* target, Material* material, bool registered)
{
    model::Repository* repository = m_factory->model->getRepository();
    // Surfaces are compared with this pointer to tell those without a material of their own.
    const Material* defaultMaterial = m_factory->model->getMaterialById(m_defaultMaterialId);
    for (model::IContainerObject* child : source->getChildren()) {
        if (auto* container = dynamic_cast<GeometricContainer*>(child)) {
            // Each copied part needs a fresh GUID, because several instances may copy the same
            // definition into one model.
            GeometricContainer* copy = m_factory->startContainer(target, basic::createGuid(),
                container->getName(), container->isComposite(), registered);
            copyDefinitionGeometry(container, copy, material, registered);
        } else if (auto* surface = dynamic_cast<domainGeometry3D::Surface*>(child)) {
            auto* copy
                = new domainGeometry3D::Surface(target, basic::createGuid(), surface->getName());
            copy->copyGeometry(surface, true);
            if (registered) {
                // The instance's material reaches only surfaces that carry the default material; a
                // face painted inside the definition keeps its own. Nested containers receive the
                // same material through the recursion.
                if (material && defaultMaterial && surface->getMaterial() == defaultMaterial)
                    copy->setMaterial(material);
                model::addFileObject(*repository, copy);
            }
        } else if (auto* lines = dynamic_cast<domainGeometry3D::ObjectLines*>(child)) {
            auto* copy
                = new domainGeometry3D::ObjectLines(target, basic::createGuid(), lines->getName());
            copy->copyGeometry(lines);
            if (lines->getMaterial())
                copy->setMaterial(lines->getMaterial());
            if (registered)
                model::addFileObject(*repository, copy);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void DataSKP::transformContainer(GeometricContainer* container, const vmp::aMatrix& transform) const
{
    // Every level gets the same matrix, because the vertices of nested containers are already
    // expressed in the coordinates of the definition's root.
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* nested = dynamic_cast<GeometricContainer*>(child))
            transformContainer(nested, transform);
        else if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(child))
            transformElement(element, transform);
    }
}

void DataSKP::transformElement(
    domainGeometry3D::GeometricElement* element, const vmp::aMatrix& m) const
{
    for (geometry3D::Point* vertex : element->getVertexList()) {
        // The old coordinates are saved first, since y and z are computed after x has been
        // overwritten.
        const double x = vertex->x;
        const double y = vertex->y;
        const double z = vertex->z;
        // The translation is in the fourth column: with 10 in m[0][3] and an otherwise identity
        // matrix, (1, 2, 3) becomes (11, 2, 3). The fourth row is not used.
        vertex->x = m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3];
        vertex->y = m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3];
        vertex->z = m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3];
    }
    // The box and what is drawn follow the moved vertices.
    element->computeBoundingBox();
    element->rebuildRenderData();
}

ComponentDefinitionInfo DataSKP::findComponentDefinition(const QString& name) const
{
    // The first record of that name is taken; an unknown name gives a default-constructed record,
    // not an error.
    for (const ComponentDefinitionInfo& definition : m_modelData.componentDefinitions) {
        if (definition.name == name)
            return definition;
    }
    return ComponentDefinitionInfo();
}

// Materials ----------------------------------------------------------------------------------

namespace {

basic::Color4 colourOf(unsigned char red, unsigned char green, unsigned char blue)
{
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2. Alpha stays 1 because transparency is set
    // separately on the material.
    return basic::Color4(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

const basic::Color4 white(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

void DataSKP::createDefaultMaterial()
{
    domainGeometry3D::Model* model = m_factory->model;
    // A further import into the same model with the same namespace reuses the material.
    if (model->getMaterialById(m_defaultMaterialId))
        return;
    auto* material
        = new Material(nullptr, m_defaultMaterialId, QStringLiteral("skp-default-material"));
    material->setAmbient(white);
    material->setDiffuse(white);
    material->setShininess(0.5f);
    model->addMaterial(material);
}

// Looks for a usable record first, then for a material already in the model, then takes the
// default. Materials are thus created on first use, and records nobody refers to create none.
Material* DataSKP::getMaterial(const QString& name)
{
    domainGeometry3D::Model* model = m_factory->model;
    const QString id = qualified(QStringLiteral("MTL-") + name);
    for (const MaterialInfo& record : qAsConst(m_modelData.materials)) {
        if (record.name != name)
            continue;
        if (!record.hasColour && !record.hasTexture) {
            qDebug("<%s> Material %s with no color or texture!", Q_FUNC_INFO, qUtf8Printable(name));
            // Goes on searching, as a later record of the same name may have a colour or texture.
            continue;
        }
        if (Material* known = model->getMaterialById(id))
            return known;
        auto* material = new Material(nullptr, id, name);
        // Opacity is turned round: 0.25 gives a transparency of 0.75, and a record without opacity
        // gives 0, fully opaque.
        const float transparency = 1.0f - float(record.hasOpacity ? record.opacity : 1.0);
        if (record.hasColour) {
            const basic::Color4 colour
                = colourOf(record.colour.red, record.colour.green, record.colour.blue);
            material->setAmbient(colour);
            material->setDiffuse(colour);
            material->setSpecular(white);
            material->setTransparency(transparency);
            material->setShininess(0.5f);
        }
        if (record.hasTexture && m_factory->options.importTextures) {
            if (record.textureImage)
                material->setTexture(*record.textureImage);
            material->setTextureFile(record.textureFileName);
            // A texture without a colour gets white in its place; where both exist, the colour set
            // above stays.
            if (!record.hasColour) {
                material->setAmbient(white);
                material->setDiffuse(white);
                material->setSpecular(white);
                material->setTransparency(transparency);
                material->setShininess(0.5f);
            }
        }
        model->addMaterial(material);
        return material;
    }
    // Finds materials that have no record, such as "255-0-0" from getColorMaterial, because both
    // methods form the identifier from "MTL-" and the name.
    if (Material* known = model->getMaterialById(id))
        return known;
    return model->getMaterialById(m_defaultMaterialId);
}

QString DataSKP::colorText(unsigned char red, unsigned char green, unsigned char blue)
{
    // Without separators 1, 23, 4 and 12, 3, 4 would both read "1234".
    return QStringLiteral("%1-%2-%3").arg(red).arg(green).arg(blue);
}

Material* DataSKP::getColorMaterial(unsigned char red, unsigned char green, unsigned char blue)
{
    domainGeometry3D::Model* model = m_factory->model;
    const QString text = colorText(red, green, blue);
    const QString id = qualified(QStringLiteral("MTL-") + text);
    // Edges of one colour share a single material, however many ask for it.
    if (Material* known = model->getMaterialById(id))
        return known;
    auto* material = new Material(nullptr, id, text);
    const basic::Color4 colour = colourOf(red, green, blue);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    material->setShininess(0.5f);
    model->addMaterial(material);
    return material;
}

} // namespace datamodelSKP
