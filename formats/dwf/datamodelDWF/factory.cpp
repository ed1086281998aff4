/*
 * Keeps the model side of a DWF import: it makes the model when first needed, hangs containers and
 * generic elements into it, and holds the tables that join nodes, GUIDs, aliases, textures and
 * material names. Node and GUID lookups go through the alias table when they are read, so an alias
 * added late still counts. Containers, generic elements and materials get their model through
 * ensureModel. Starting a model empties the material, include, node, GUID and alias tables, so
 * entries made before the model exists do not outlast its creation.
 */
#include "factory.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/propertydata.h>
#include <model/repository.h>

#include <geometry/str.h>

#include <basic/identifiers.h>

#include <QColor>
#include <QDebug>
#include <QFileInfo>
#include <QPixmap>

namespace datamodelDWF {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::Material;

Factory::Factory()
    : m_sectionMatrix(4)
{
    // The identity lets transformPoint multiply by the section matrix before a section has set
    // one.
    m_sectionMatrix.setIdentity();
}

Factory::~Factory()
{
    // Include definitions and pixmaps belong to the factory; materials went to the model in
    // addMaterial and are not deleted here.
    qDeleteAll(m_includes);
    qDeleteAll(m_texturePixmaps);
}

// The fallback name reaches the root only when this call makes the model and the options give no
// model name.
void Factory::ensureModel(const char* rootName)
{
    if (!model)
        startModel(QLatin1String(rootName));
}

void Factory::startModel(const QString& name)
{
    if (!model) {
        createModel();
        if (options.modelName.isEmpty())
            model->getRoot()->setName(name);
    }
    // The tables are emptied even when the model is kept, so a second start on it begins without
    // the earlier nodes, GUIDs and aliases. The texture tables and m_givenIds stay filled.
    m_materials.clear();
    clearIncludes();
    m_nodeIds.clear();
    m_guidIds.clear();
    m_idAliases.clear();
}

GeometricContainer* Factory::startContainer(
    model::IContainer* parent, const QString& id, const QString& name, bool composite)
{
    ensureModel("startContainer");
    model::IContainer* owner = parent ? parent : model->getRoot();
    model::Repository* repository = model->getRepository();
    if (composite) {
        model::Element* known = repository->getObject(id);
        // A container that is no composite, or that sits under another parent, is left alone, and
        // the new one gets a numbered identifier instead.
        if (auto* existing = dynamic_cast<GeometricContainer*>(known)) {
            // A composite is met again under its parent as each of its parts arrives.
            if (existing->isComposite() && existing->getParent() == owner)
                return existing;
        } else if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(known);
                   element && dynamic_cast<GeometricContainer*>(element->getParent())) {
            // The element goes before the identifier is asked for below, so that the composite can
            // have it unnumbered.
            deleteReplaced(element);
        }
    }
    auto* container = new GeometricContainer(owner, m_objectIds.unique(*repository, id), name);
    container->setComposite(composite);
    model::addFileObject(*repository, container);
    return container;
}

GeometricContainer* Factory::createRootContainer(const QString& id, const QString& name)
{
    ensureModel("rootContainer");
    // Only the latest top container is remembered. Another ID makes a new one, while the
    // unreferenced and materials containers made earlier stay under the older one.
    if (m_topContainer && m_topContainer->getID() == id)
        return m_topContainer;
    m_topContainer = new GeometricContainer(model->getRoot(), id, name);
    model::addFileObject(*model->getRepository(), m_topContainer);
    model::zriPropertyData data;
    data.name = QStringLiteral("ImportFileName");
    // The path is cut off: "jobs/plan.dwf" is stored as "plan.dwf".
    data.value = QFileInfo(model->getMetaData().getExportFileName()).fileName();
    data.objectId = m_topContainer->getID();
    data.dataType = model::DataTypeString;
    createProperty(data);
    return m_topContainer;
}

domainGeometry3D::GenericElement* Factory::createGenericElement(
    GeometricContainer* container, const QString& id, const QString& name)
{
    ensureModel("createGenericElement");
    auto* element = new domainGeometry3D::GenericElement(
        container ? static_cast<model::IContainer*>(container) : model->getRoot(),
        model::uniqueObjectId(*model->getRepository(), id), name);
    model::addFileObject(*model->getRepository(), element);
    return element;
}

// The slot is the member itself, taken by reference, so the next call finds the container made
// here. Without a top container one is made first, so that the slot's container has a parent.
GeometricContainer* Factory::subContainer(GeometricContainer*& slot, const QString& name)
{
    if (slot)
        return slot;
    ensureModel("subContainer");
    if (!m_topContainer) {
        m_topContainer = new GeometricContainer(
            model->getRoot(), model->getID() + QStringLiteral("-root"), QStringLiteral("Root"));
        model::addFileObject(*model->getRepository(), m_topContainer);
    }
    slot = new GeometricContainer(m_topContainer, basic::createId(), name);
    model::addFileObject(*model->getRepository(), slot);
    return slot;
}

GeometricContainer* Factory::getUnreferencedContainer()
{
    return subContainer(m_unreferenced, tr("Unreferenced"));
}

GeometricContainer* Factory::getMaterialsContainer()
{
    return subContainer(m_materialsContainer, tr("Revit Materials"));
}

// Expects vertices that already stand in model coordinates, hence the identity transform. Without
// a model nothing is registered.
void Factory::finishElement(domainGeometry3D::GeometricElement* element)
{
    if (!element || !model)
        return;
    geometry3D::STR identity;
    identity.reset();
    element->transform(identity);
    model::addFileObject(*model->getRepository(), element);
    m_streamElements.append(element);
}

// The first entry for a node wins; a later one is only logged.
void Factory::addNodeObjectId(int node, const QString& id)
{
    if (m_nodeIds.contains(node)) {
        qDebug("**** Node %d already in Hash ****", node);
        return;
    }
    m_nodeIds.insert(node, id);
}

model::IObject* Factory::getObjectByNode(int node) const
{
    if (!model || !m_nodeIds.contains(node))
        return nullptr;
    // If node 7 has the entry A and A has the alias B, the object registered as B is returned.
    return model->getRepository()->getObject(mapObjectId(m_nodeIds.value(node)));
}

QString Factory::mapObjectId(const QString& id) const
{
    // Follows a single step: with aliases A to B and B to C, A gives B. An identifier without an
    // alias comes back unchanged.
    return m_idAliases.value(id, id);
}

bool Factory::addObjectIdAlias(const QString& id, const QString& replacement)
{
    if (m_idAliases.contains(id))
        return false;
    m_idAliases.insert(id, replacement);
    return true;
}

bool Factory::addGuidObjectId(const QString& guid, const QString& id)
{
    if (m_guidIds.contains(guid))
        return false;
    m_guidIds.insert(guid, id);
    return true;
}

QString Factory::getObjectIdByGuid(const QString& guid) const
{
    return m_guidIds.contains(guid) ? mapObjectId(m_guidIds.value(guid)) : QString();
}

void Factory::addTexture(const QString& name, QPixmap* pixmap)
{
    if (m_texturePixmaps.contains(name)) {
        qDebug("*** WARNING *** Texture [%s] already in hash!", qUtf8Printable(name));
        // The factory owns the pixmap from the call on, so the caller must not use its pointer
        // after adding a known name.
        delete pixmap;
        return;
    }
    m_texturePixmaps.insert(name, pixmap);
    qDebug("Texture [%s] inserted in Hash", qUtf8Printable(name));
}

void Factory::addTextureAlias(const QString& name, const QString& image)
{
    if (m_textureAliases.contains(name)) {
        qDebug("*** WARNING *** Texture name [%s] already in alias hash!", qUtf8Printable(name));
        return;
    }
    m_textureAliases.insert(name, image);
}

QPixmap* Factory::getTexture(const QString& name) const
{
    // A name without an alias serves as its own key. The pixmap returned remains the factory's.
    const QString key = m_textureAliases.value(name, name);
    QPixmap* pixmap = m_texturePixmaps.value(key);
    if (!pixmap)
        qDebug("Texture [%s] not found in Hash", qUtf8Printable(key));
    return pixmap;
}

// The result may be an earlier material of the same name and not the one passed, so callers must
// go on with the returned pointer.
Material* Factory::addMaterial(Material* material)
{
    if (Material* known = m_materials.value(material->getName()))
        return known;
    ensureModel("addMaterial");
    // The insert has to follow ensureModel, because starting a model clears m_materials.
    m_materials.insert(material->getName(), material);
    model->addMaterial(material);
    return material;
}

namespace {

Material* plainMaterial(const QString& name, int grey)
{
    auto* material = new Material(nullptr, basic::createId(), name);
    const basic::Color4 colour(grey, grey, grey, 1.0f);
    material->setAmbient(colour);
    material->setDiffuse(colour);
    material->setShininess(0.5f);
    material->setTransparency(0.0f);
    return material;
}

} // namespace

Material* Factory::defaultMaterial()
{
    // Looked up before building, so that later calls do not create a material that addMaterial
    // would not take.
    if (Material* known = m_materials.value(QStringLiteral("m:default")))
        return known;
    return addMaterial(plainMaterial(QStringLiteral("m:default"), 255));
}

Material* Factory::defaultLinesMaterial()
{
    if (Material* known = m_materials.value(QStringLiteral("m:default-lines")))
        return known;
    return addMaterial(plainMaterial(QStringLiteral("m:default-lines"), 127));
}

Material* Factory::convertIntoMaterial(const W3DColorData& d)
{
    if (!d.hasColorRGB && !d.hasDiffuse && !d.hasTexture)
        return d.isLineColor() ? defaultLinesMaterial() : defaultMaterial();
    const basic::Color4 white(255, 255, 255, 1.0f);
    basic::Color4 main;
    // Without a texture, a diffuse or an RGB colour is certain here, since the first check has
    // returned for records with neither.
    if (d.hasTexture)
        main = d.hasDiffuse ? d.diffuse : white;
    else
        main = d.hasDiffuse ? d.diffuse : d.colorRGB;
    QString name;
    if (d.hasTexture) {
        // "wood.oak.jpg" becomes "wood.oak"; ".jpg" has an empty base name, so the whole name is
        // used.
        name = QFileInfo(d.textureName).completeBaseName();
        if (name.isEmpty())
            name = d.textureName;
    } else {
        // Colour and opacity form the name: pure red with transmission 0.5 gives int(127.5) = 127
        // and so "m:ff00007f". Gloss and specular colour are not in it, so records that differ
        // only there share the material made first.
        const int opacity = int((1.0f - d.transmission) * 255.0f);
        name = QStringLiteral("m:")
            + QColor::fromRgbF(double(main.r), double(main.g), double(main.b)).name().mid(1)
            + QString::number(opacity, 16);
    }
    if (Material* known = m_materials.value(name))
        return known;
    auto* material = new Material(nullptr, basic::createId(), name);
    material->setDiffuse(main);
    material->setAmbient(d.hasColorRGB ? d.colorRGB : white);
    material->setShininess(d.gloss);
    material->setTransparency(d.transmission);
    if (d.hasSpecular)
        material->setSpecular(d.specular);
    return addMaterial(material);
}

QString Factory::uniqueId(const QString& base)
{
    ensureModel("uniqueId");
    const QString result = m_objectIds.unique(*model->getRepository(), base,
        [this](const QString& name) { return m_givenIds.contains(name); });
    // Recorded at once, so a second call with the same base gets another identifier even while the
    // first element is still unregistered.
    m_givenIds.insert(result);
    return result;
}

} // namespace datamodelDWF
