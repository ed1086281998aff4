/*
 * Manages a tree of geometric containers and elements together with a repository that holds its
 * objects by identifier, a list of materials and a map of container transformations. Operations
 * that add, remove or move objects have to keep tree and repository in step, which is why many of
 * them work in two passes. A composite's own geometry may hang in no container, so the destructor
 * and deleteObjects gather such elements from the composites before deleting anything. Materials
 * belong to the model until they are removed or handed over in a merge.
 */
#include "geometrymodel.h"

#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometricproxy.h"
#include "material.h"
#include "modelrootcontainer.h"
#include "surface.h"

#include <basic/identifiers.h>
#include <model/containerutils.h>
#include <model/fileobjectids.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <typeinfo>

namespace domainGeometry3D {

namespace {

const QString rootName = QStringLiteral("objects");

// The elements of the containers' own geometry below the container that hang in no container,
// each once, in tree order.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectDetachedReferences(
    const model::IContainer* container, QList<GeometricElement*>& references)
{
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* node = dynamic_cast<GeometricContainer*>(child)) {
            GeometricElement* reference = node->getReference();
            // An element with a parent is left to that parent. Composites may share a reference,
            // and the last test keeps the destructor from deleting it twice.
            if (reference && !reference->getParent() && !references.contains(reference))
                references.append(reference);
        }
        // Any kind of container is entered, so composites below a proxy or a surface are found
        // too.
        if (auto* inner = dynamic_cast<const model::IContainer*>(child))
            collectDetachedReferences(inner, references);
    }
}

// Containers below the container whose own geometry is one of the removed objects keep no
// pointer to it. Only addresses are compared: the removed objects are gone.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void forgetRemovedReferences(
    const model::IContainer* container, const QSet<model::Element*>& removed)
{
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* node = dynamic_cast<GeometricContainer*>(child)) {
            if (removed.contains(static_cast<model::Element*>(node->getReference())))
                node->setReference(nullptr);
        }
        if (auto* inner = dynamic_cast<const model::IContainer*>(child))
            forgetRemovedReferences(inner, removed);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
int countElementsBelow(const model::IContainer* container)
{
    int count = 0;
    for (int i = 0; i < container->countedChildCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        // Tested first because a surface counts itself and is also entered. Containers and proxies
        // add only their contents: a container with one loose element and a surface holding two
        // elements gives 1 + 1 + 2 = 4.
        if (auto* surface = dynamic_cast<Surface*>(child))
            count += 1 + countElementsBelow(surface);
        else if (dynamic_cast<GeometricElement*>(child))
            count += 1;
        else if (auto* node = dynamic_cast<GeometricContainer*>(child))
            count += countElementsBelow(node);
        else if (auto* proxy = dynamic_cast<GeometricProxy*>(child))
            count += countElementsBelow(proxy);
    }
    return count;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void removeEmptyBelow(GeometricContainer* container, QSet<GeometricContainer*>& removed)
{
    // The loop runs over a copy of the list, since removeChild changes the container's children
    // meanwhile.
    const QList<model::IContainerObject*> children = container->getChildren();
    for (model::IContainerObject* child : children) {
        auto* sub = dynamic_cast<GeometricContainer*>(child);
        if (!sub)
            continue;
        // Children come before their parent, so a container that becomes empty here goes in the
        // same pass. If A holds only B and B only an empty C, then C goes first and B after it.
        removeEmptyBelow(sub, removed);
        // A composite whose geometry is its own element is not empty.
        if (sub->getChildren().isEmpty() && !sub->getReference()) {
            container->removeChild(sub);
            removed.insert(sub);
        }
    }
}


} // namespace

// The root's identifier derives from the model's: a model m1 gets the root m1-oh. The base class
// is built first, so the identifier is there to read.
Model::Model()
    : m_root(new ModelRootContainer(nullptr, getID() + QStringLiteral("-oh"), rootName))
{
    model::addOwnObject(*getRepository(), m_root);
}

Model::Model(const QString& id)
    : model::IModel(id)
    , m_root(new ModelRootContainer(nullptr, getID() + QStringLiteral("-oh"), rootName))
{
    model::addOwnObject(*getRepository(), m_root);
}

Model::~Model()
{
    // The keys are containers of the tree, so the map is emptied before they are deleted.
    m_transformations.clear();
    getRepository()->removeObject(m_root);
    // The own geometry of composites hangs in no container: nothing else deletes it.
    QList<GeometricElement*> references;
    // Has to come before deleteTree, because the references are reached through the composites
    // that it deletes.
    collectDetachedReferences(m_root, references);
    deleteTree();
    for (GeometricElement* reference : qAsConst(references)) {
        reference->deleteChildren();
        delete reference;
    }
    model::detachAndDelete(m_root);
    qDeleteAll(m_materials);
}

void Model::deleteTree()
{
    m_root->deleteChildren();
}

const QString& Model::getName() const
{
    return m_root->getName();
}

void Model::setName(const QString& name)
{
    m_root->setName(name);
}

void Model::prepareValueReads(const QList<model::PropertyTypeKey>& keys, QVector<int>& handles)
{
    // Sizes the result to the keys and marks each entry as unresolved. A derived class returns
    // with nothing but -1, while here handle i belongs to key i.
    handles.fill(-1, keys.size());
    // A class of its own may answer otherwise than the repository.
    if (typeid(*this) != typeid(Model))
        return;
    for (int i = 0; i < keys.size(); ++i) {
        const model::PropertyTypeKey& key = keys.at(i);
        handles[i] = getRepository()->findPropertyTypeIndex(
            model::PropertyTypeKey::lookupKeyString(key.getName(), key.getDataType()));
    }
}

void Model::readPreparedValues(
    model::IContainerObject* node, const int* handles, int count, QVariant* values)
{
    // A proxy answers with its target, so the values read are the target's; an unresolved proxy
    // gives null and ends in the blank branch.
    model::IObject* object = node ? node->getObject() : nullptr;
    // Without an object, without a project or with an object of another type, all count entries
    // are still written, so the caller never sees values left from an earlier read.
    if (!object || !getProject() || object->getType() != getProject()->getType()) {
        for (int i = 0; i < count; ++i)
            values[i] = QVariant();
        return;
    }
    getRepository()->readValues(object->getID(), handles, count, values);
}

void Model::clear()
{
    model::IModel::clear();
    qDeleteAll(m_materials);
    m_materials.clear();
    m_transformations.clear();
    deleteTree();
    // The root outlives the clearing, as only its children are deleted, and is registered again
    // for the next filling.
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* Model::getRootContainer() const
{
    return m_root;
}

model::IContainerObject* Model::getRootObject() const
{
    return m_root;
}

void Model::deleteObjects(const QList<model::Element*>& objects, QSet<model::Element*>& removed,
    QHash<QString, QSet<model::IProperty*>>& taken, basic::IProgress* progress)
{
    // The own geometry of a composite that hangs in no container goes with the container.
    QList<model::Element*> withReferences = objects;
    // The set answers quickly whether an object was asked for anyway; the search in withReferences
    // below catches a reference shared by two listed composites.
    const QSet<model::Element*> listed(objects.cbegin(), objects.cend());
    for (model::Element* object : objects) {
        auto* container = dynamic_cast<GeometricContainer*>(object);
        GeometricElement* reference = container ? container->getReference() : nullptr;
        if (reference && !reference->getParent() && !listed.contains(reference)
            && !withReferences.contains(reference))
            withReferences.append(reference);
    }
    // Kept apart from the caller's set, which may already hold objects from earlier calls.
    QSet<model::Element*> removedHere;
    model::IModel::deleteObjects(withReferences, removedHere, taken, progress);
    forgetRemovedReferences(m_root, removedHere);
    for (model::Element* object : qAsConst(removedHere)) {
        if (auto* container = dynamic_cast<GeometricContainer*>(object))
            m_transformations.remove(container);
    }
    removed.unite(removedHere);
    // The pass covers every registered container, not only the parents of what was removed.
    for (model::Element* object : getRepository()->getObjects()) {
        if (auto* container = dynamic_cast<GeometricContainer*>(object))
            container->computeBoundingBox();
    }
}

model::IContainer* Model::setRootContainer(model::IContainer* root)
{
    // Only a ModelRootContainer can become the root. For another kind, null or the present root
    // nothing changes, and the caller can tell from the returned pointer.
    auto* newRoot = dynamic_cast<ModelRootContainer*>(root);
    if (!newRoot || newRoot == m_root)
        return m_root;
    // Detached from its former parent first, since findTopLevelContainer climbs until a node has
    // no parent.
    newRoot->moveTo(nullptr);
    getRepository()->removeObject(m_root);
    model::detachAndDelete(m_root);
    m_root = newRoot;
    model::addOwnObject(*getRepository(), m_root);
    return m_root;
}

geometry3D::BoundingBox Model::getBoundingBox() const
{
    // Joins the boxes of the registered elements and stays empty when there are none. Cached boxes
    // are taken as they are, so after points moved updateBoundingBoxes has to run first.
    geometry3D::BoundingBox box;
    for (model::Element* object : getRepository()->getObjects()) {
        if (auto* element = dynamic_cast<GeometricElement*>(object))
            box.extend(element->getBoundingBox());
    }
    return box;
}

void Model::updateBoundingBoxes()
{
    for (model::Element* object : getRepository()->getObjects()) {
        if (auto* element = dynamic_cast<GeometricElement*>(object))
            element->computeBoundingBox();
    }
}

QList<GeometricContainer*> Model::getContainers() const
{
    QList<GeometricContainer*> containers;
    // Looks at the root's direct children only. The list is a snapshot, which lets mergeModel move
    // the containers away while it walks over them.
    for (int i = 0; i < m_root->countedChildCount(); ++i) {
        if (auto* container = dynamic_cast<GeometricContainer*>(m_root->childAt(i)))
            containers.append(container);
    }
    return containers;
}

GeometricContainer* Model::getContainerById(const QString& id) const
{
    for (GeometricContainer* container : getContainers()) {
        if (container->getID() == id)
            return container;
    }
    return nullptr;
}

GeometricContainer* Model::getContainerByName(const QString& name) const
{
    // Names need not be unique: the first match in tree order wins.
    for (GeometricContainer* container : getContainers()) {
        if (container->getName() == name)
            return container;
    }
    return nullptr;
}

bool Model::isTopLevelContainer(const GeometricContainer* container) const
{
    return container && container->getParent() == m_root;
}

GeometricContainer* Model::findTopLevelContainer(const model::IContainerObject* element) const
{
    if (!element)
        return nullptr;
    // The climb starts at the parent, so a top-level container passed in gives null itself. For an
    // element in B, with B in A and A below the root, B is tested first and A is returned.
    for (model::IContainer* parent = element->getParent(); parent;
         parent = parent->getParent()) {
        auto* container = dynamic_cast<GeometricContainer*>(parent->getObject());
        // A parent that stands for no geometric container, such as an unresolved proxy, ends the
        // search without a result.
        if (!container)
            return nullptr;
        if (isTopLevelContainer(container))
            return container;
    }
    return nullptr;
}

int Model::countElements() const
{
    return countElementsBelow(m_root);
}

void Model::removeEmptyContainers(QSet<GeometricContainer*>& removed)
{
    // Top-level containers are searched but stay even when empty. The separate set limits the
    // repository step to what this call removed.
    QSet<GeometricContainer*> removedHere;
    for (GeometricContainer* container : getContainers())
        removeEmptyBelow(container, removedHere);
    // Another object may bear a removed container's identifier; it stays registered.
    for (GeometricContainer* container : qAsConst(removedHere))
        getRepository()->removeObject(container);
    removed.unite(removedHere);
}

void Model::mergeModel(Model& other, const geometry3D::STR& transformation)
{
    // Tells containers of different sources apart by name: if the metadata answers site, the
    // container Walls arrives as site-Walls.
    const QString prefix = other.getMetaData().getExportFileNameWithoutPath() + QLatin1Char('-');
    const QList<GeometricContainer*> moved = other.getContainers();
    for (GeometricContainer* container : moved) {
        container->setName(prefix + container->getName());
        container->moveTo(m_root);
    }

    // The other model may hold identifiers of this one (a drawing referenced twice): those
    // objects arrive numbered, and their values follow them.
    model::Repository* source = other.getRepository();
    model::FileObjectIds ids;
    QHash<QString, QString> renamed;
    for (model::Element* object : source->getObjects()) {
        // The other root is not moved; it stays with its own model.
        if (object == other.m_root)
            continue;
        // Read before the change, because the values are still listed under it. If this model
        // already holds w1, the arriving w1 gets a new identifier and renamed leads from w1 to
        // that one.
        const QString before = object->getID();
        const QString id
            = model::changeObjectId(*getRepository(), object, ids.unique(*getRepository(), before));
        if (id != before)
            renamed.insert(before, id);
        model::addFileObject(*getRepository(), object);
    }
    // Values follow only after all objects have their final identifiers, so one lookup in renamed
    // is enough for each key.
    QHash<QString, QVector<model::IProperty*>> values;
    source->getAllProperties(values);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // A key that was not renamed stands for itself.
        const QString id = renamed.value(it.key(), it.key());
        for (model::IProperty* value : it.value())
            getRepository()->setProperty(id, value);
    }
    for (Material* material : qAsConst(other.m_materials))
        addMaterial(material);
    // Emptied without deleting: the materials belong to this model now, and the other one's
    // destructor would otherwise delete them.
    other.m_materials.clear();

    // A transformation within 1e-6 of the identity is skipped, which leaves the coordinates
    // exactly as they were.
    if (!transformation.isIdentity(1e-6)) {
        for (GeometricContainer* container : moved)
            applyTransformation(container, transformation);
    }
    // Comes last, because the steps above still read the objects and values from it.
    source->clear(false);
}

Material* Model::getMaterialByName(const QString& name) const
{
    for (Material* material : m_materials) {
        if (material->getName() == name)
            return material;
    }
    return nullptr;
}

Material* Model::getMaterialById(const QString& id) const
{
    for (Material* material : m_materials) {
        if (material->getID() == id)
            return material;
    }
    return nullptr;
}

bool Model::hasMaterial(const Material* material) const
{
    // The cast only matches the list's element type; the material is not changed.
    return m_materials.contains(const_cast<Material*>(material));
}

void Model::addMaterial(Material* material)
{
    if (material && !m_materials.contains(material))
        m_materials.append(material);
}

void Model::removeMaterial(Material* material)
{
    // Takes the material off the list without deleting it, so from here on the model no longer
    // frees it.
    m_materials.removeAll(material);
}

Material* Model::getOrCreateMaterial(
    const QString& name, const QColor& colour, double transparency)
{
    // A name already in use wins: that material comes back unchanged, and colour and transparency
    // are ignored.
    if (Material* material = getMaterialByName(name))
        return material;
    auto* material = new Material(nullptr, basic::createId(), name);
    // Red, green and blue go in as 0 to 255 but alpha as 0 to 1: the colour (255, 0, 0) with alpha
    // 51 gives 255, 0, 0 and 0.2.
    const basic::Color4 rgba(colour.red(), colour.green(), colour.blue(), float(colour.alphaF()));
    material->setAmbient(rgba);
    material->setDiffuse(rgba);
    material->setTransparency(float(transparency));
    // Added before the hook runs, so the hook already finds the material in the model.
    addMaterial(material);
    if (m_materialCreatedHook)
        m_materialCreatedHook(material);
    return material;
}

void Model::collectMaterials(QSet<Material*>& materials, bool current) const
{
    const model::IProject* project = getProject();
    // Visibility is the project's to answer; without one the caller's set stays as it came.
    if (!project)
        return;
    QList<GeometricElement*> elements;
    collectGeometricElements(m_root, elements);
    for (GeometricElement* element : qAsConst(elements)) {
        // Only the answer 1 counts as visible here.
        if (project->isVisible(element) != 1)
            continue;
        Material* material = current ? element->getMaterial() : element->getOriginalMaterial();
        if (material)
            materials.insert(material);
    }
}

void Model::resetMaterials(const QSet<GeometricElement*>& keep)
{
    QList<GeometricElement*> elements;
    collectGeometricElements(m_root, elements);
    for (GeometricElement* element : qAsConst(elements)) {
        // Elements in keep hold on to their current material, and an empty set resets them all.
        if (!keep.contains(element))
            element->resetMaterial();
    }
}

} // namespace domainGeometry3D
