/*
 * Decides which materials and objects of the models go into a document and numbers their
 * identifiers ahead of the writing. Visibility comes from the geometry project, and
 * collectVisibleContainers turns it into the set of containers above shown elements. The material
 * filter and the tree walks consult that set, so in a visible-only export it has to be filled
 * before them. collectMaterialLists comes next, because setUpIdMapping numbers the materials it
 * finds in the two lists before it walks the object trees. The order of these walks decides the
 * numbers, so a change of order changes the written document.
 */
#include <datamodelZri/zriwriterbase.h>

#include <datamodelZri/zripropertysectionwriter.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/surface.h>

#include <domainBuildingStructure/buildingstructureelement.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QVector>

namespace datamodelZri {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Model;

namespace {

// The materials without the stand-ins: the elements that have one are written without a
// material, as the file they were read from gave them.
QList<Material*> written(const QList<Material*>& materials)
{
    QList<Material*> kept;
    kept.reserve(materials.size());
    for (Material* material : materials) {
        if (!material->isStandIn())
            kept.append(material);
    }
    return kept;
}

} // namespace

// The set answers the membership test and the list keeps the order of first use: inserting A, B, A
// leaves A, B. Null is ignored, so callers may pass an element's material untested.
void UsedMaterials::insert(Material* material)
{
    if (!material || m_set.contains(material))
        return;
    m_set.insert(material);
    m_list.append(material);
}

ZriWriterBase::ZriWriterBase(domainGeometry3D::Project* geometryProject)
    : m_geometryProject(geometryProject)
{
}

ZriWriterBase::~ZriWriterBase() = default;

// Without a project or an element the answer is 0, which makes isShown and isHidden both false.
// Testing for not hidden is therefore a weaker condition than testing for shown.
int ZriWriterBase::visibility(const model::Element* element) const
{
    return m_geometryProject && element ? m_geometryProject->isVisible(element) : 0;
}

// Without visibleOnly everything passes. Otherwise a container passes for being shown itself,
// unless keptContainersOnly is set, or for standing above a shown element; other objects have to
// be shown themselves. An object that is no model::Element gives a null pointer here and counts as
// not shown.
bool ZriWriterBase::passesExportFilter(model::IContainerObject* object) const
{
    if (!m_exportOptions.visibleOnly)
        return true;
    const auto* element = dynamic_cast<const model::Element*>(object);
    if (dynamic_cast<const GeometricContainer*>(object)) {
        return (!m_exportOptions.keptContainersOnly && isShown(element))
            || m_visibleContainers.contains(object);
    }
    return isShown(element);
}

// Applies to the direct children of the current model's root alone: with three top-level
// containers, indices 1 and 2 are left out and 0 stays. Without a current model nothing is left
// out, so a project document keeps them all.
bool ZriWriterBase::isBeyondFirstRoot(const model::IContainer* container, int index) const
{
    return index > 0 && m_currentModel && m_exportOptions.firstRootContainerOnly
        && container == m_currentModel->getRootContainer();
}

void ZriWriterBase::collectVisibleMaterials(Model* model, QSet<Material*>& materials) const
{
    // The same choice between current and original material has to hold for the model's own
    // collection and for the hidden surfaces added below, or the set would mix the two.
    const bool current = m_exportOptions.currentMaterials;
    model->collectMaterials(materials, current);
    // A hidden surface whose parts are shown is written with them (the set holds such surfaces
    // of the written models only): its material must be in the document too, or the surface
    // would name a material the file does not carry.
    for (model::IContainerObject* node : qAsConst(m_visibleContainers)) {
        const auto* surface = dynamic_cast<const domainGeometry3D::Surface*>(node);
        if (!surface)
            continue;
        if (Material* material = current ? surface->getMaterial() : surface->getOriginalMaterial())
            materials.insert(material);
    }
}

// Materials take the first numbers, then the objects in tree order, then the values without an
// object. The material lists must already be filled for this model.
void ZriWriterBase::setUpIdMapping(Model* model)
{
    progressMessage(tr("Setting up ID mapping ..."));
    clear();
    QSet<Material*> visibleMaterials;
    if (m_exportOptions.visibleOnly) {
        // Visibility can't be worked out without a model, so a visible-only export leaves the
        // mapping empty here.
        if (!model)
            return;
        collectVisibleMaterials(model, visibleMaterials);
    }
    for (Material* material : qAsConst(m_materialList)) {
        if (!m_exportOptions.visibleOnly || visibleMaterials.contains(material))
            getIndex(material->getID());
    }
    // Elements look up the index of their material even when the document does not carry it, so
    // the foreign ones need a number too.
    for (Material* material : qAsConst(m_foreignMaterialList))
        getIndex(material->getID());
    if (model) {
        registerObjectIds(model->getRootContainer(), model);
        registerValuesWithoutObject({model});
    }
}

void ZriWriterBase::setUpIdMapping(const QList<Model*>& models)
{
    progressMessage(tr("Setting up ID mapping ..."));
    clear();
    // In this case the list was built from used materials that had already passed the export
    // filter, so no second visibility test is needed.
    if (m_exportOptions.currentMaterials) {
        for (Material* material : qAsConst(m_materialList))
            getIndex(material->getID());
    } else {
        QSet<Material*> visibleMaterials;
        // The visible set grows from model to model and the whole list is gone through again after
        // each one. With the list A, B, where the first model shows B and the second A, B is
        // numbered before A. Materials met again are expected to keep their number.
        for (Model* model : models) {
            if (m_exportOptions.visibleOnly)
                collectVisibleMaterials(model, visibleMaterials);
            for (Material* material : qAsConst(m_materialList)) {
                if (!m_exportOptions.visibleOnly || visibleMaterials.contains(material))
                    getIndex(material->getID());
            }
        }
        for (Material* material : qAsConst(m_foreignMaterialList))
            getIndex(material->getID());
    }
    for (Model* model : models)
        registerObjectIds(model->getRootContainer(), model);
    registerValuesWithoutObject(models);
}

void ZriWriterBase::registerValuesWithoutObject(const QList<Model*>& models)
{
    // QMap iterates in ascending key order, so the same values get the same numbers on each run.
    const QMap<QString, QVector<model::IProperty*>> values = valuesWithoutObject(models);
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        getIndex(entry.key());
        for (const model::IProperty* value : entry.value()) {
            const int dataType = value->getDataType();
            if (dataType == model::DataTypeID || dataType == model::DataTypeIDREF)
                getIndex(value->toString());
        }
    }
}

void ZriWriterBase::registerElementIds(const model::Element& element, Model* model)
{
    // Identifiers named by the values are numbered before the element: an element E with an IDREF
    // value X gives X the lower number if neither has one yet. Without a model the element alone
    // is numbered.
    if (model) {
        QVector<model::IProperty*> values;
        model->getRepository()->getProperties(element.getID(), values);
        for (const model::IProperty* value : qAsConst(values)) {
            const int dataType = value->getDataType();
            // The element's own identifier, which a model read from a document also holds as
            // a value, is numbered with the element: where the value stands among the others
            // must not change the numbers of a document written again.
            if ((dataType == model::DataTypeID || dataType == model::DataTypeIDREF)
                && value->toString() != element.getID())
                getIndex(value->toString());
        }
    }
    getIndex(element.getID());
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriterBase::registerObjectIds(model::IContainer* container, Model* model)
{
    // Numbers each node before what lies below it, using the filters of the export so that
    // left-out objects take no number. Proxies are numbered whether shown or not; their target has
    // to be shown in a visible-only export.
    if (!container)
        return;
    const bool visibleOnly = m_exportOptions.visibleOnly;
    for (int i = 0; i < container->countedChildCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (isBeyondFirstRoot(container, i))
            continue;
        if (auto* proxy = dynamic_cast<GeometricProxy*>(child)) {
            getIndex(proxy->getID());
            const model::Element* target = proxy->getReferencedObject();
            if (target && (!visibleOnly || isShown(target)))
                getIndex(target->getID());
            registerObjectIds(proxy, model);
        } else if (auto* subContainer = dynamic_cast<GeometricContainer*>(child)) {
            // Only a visible-only export leaves out containers without shown content, and
            // the root containers of a model are written whatever they hold.
            const bool isRoot = model && container == model->getRootContainer();
            if (visibleOnly && m_exportOptions.keptContainersOnly && !isRoot
                && !m_visibleContainers.contains(child))
                continue;
            registerElementIds(*subContainer, model);
            // A reference element is written unless it is hidden; it has no item of its own
            // in the scene.
            const GeometricElement* reference = subContainer->getReference();
            if (reference && (!visibleOnly || !isHidden(reference)))
                getIndex(reference->getID());
            registerObjectIds(subContainer, model);
        } else if (auto* element = dynamic_cast<GeometricElement*>(child)) {
            // A hidden surface whose parts are shown is written for them.
            if (!visibleOnly || isShown(element) || m_visibleContainers.contains(child))
                registerElementIds(*element, model);
            // Done outside the visibility test above on purpose: a hidden surface can have shown
            // parts, and each part is tested for itself.
            if (dynamic_cast<domainGeometry3D::Surface*>(element)
                || dynamic_cast<domainGeometry3D::ObjectAlignment*>(element))
                registerObjectIds(element, model);
        } else if (auto* generic = dynamic_cast<domainGeometry3D::GenericElement*>(child)) {
            if (!visibleOnly || isShown(generic))
                registerElementIds(*generic, model);
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriterBase::registerBuildingStructureIds(
    domainBuildingStructure::BuildingStructureElement* element)
{
    // Ends the recursion for children of another type too, since their cast below gives null.
    if (!element)
        return;
    getIndex(element->getID());
    for (int i = 0; i < element->countedChildCount(); ++i) {
        registerBuildingStructureIds(
            dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(element->childAt(i)));
    }
}

void ZriWriterBase::collectVisibleContainers(const QList<Model*>& models)
{
    m_visibleContainers.clear();
    if (!m_geometryProject)
        return;
    const model::IContainer* top = m_geometryProject->getProjectStructureRoot();
    for (Model* model : models) {
        QList<model::IContainerObject*> shown;
        m_geometryProject->collectVisibleTreeItems(model->getRootContainer(), shown);
        for (model::IContainerObject* node : qAsConst(shown)) {
            if (!dynamic_cast<GeometricElement*>(node))
                continue;
            // Climbs from the shown element to the project structure root, which is not entered
            // itself.
            for (model::IContainer* parent = node->getParent(); parent && parent != top;
                 parent = parent->getParent()) {
                // A parent already in the set was entered together with its ancestors, so the
                // climb can stop. Two shown surfaces in one container climb the full way once; the
                // second stops at that container.
                if (m_visibleContainers.contains(parent))
                    break;
                m_visibleContainers.insert(parent);
            }
        }
    }
}

// NOLINTNEXTLINE(misc-no-recursion): writer: walks what the program holds
void ZriWriterBase::collectUsedMaterials(model::IContainer* container, UsedMaterials& materials)
{
    // The walk goes on below elements that fail the filter, because their children may pass it.
    // Children that are no containers arrive here as null and end the recursion.
    if (!container)
        return;
    for (int i = 0; i < container->countedChildCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (isBeyondFirstRoot(container, i))
            continue;
        auto* element = dynamic_cast<GeometricElement*>(child);
        if (element && element->getMaterial()
            && (passesExportFilter(element) || m_visibleContainers.contains(child)))
            materials.insert(element->getMaterial());
        collectUsedMaterials(dynamic_cast<model::IContainer*>(child), materials);
    }
}

// With currentMaterials the used materials are the list and the foreign list stays empty.
// Otherwise the model's own materials are listed, used or not: a model holding M1 and M2 whose
// elements use M2 and M3 gives M1, M2 and the foreign M3.
void ZriWriterBase::collectMaterialLists(Model* model)
{
    m_materialList.clear();
    m_foreignMaterialList.clear();
    UsedMaterials used;
    collectUsedMaterials(model->getRootContainer(), used);
    if (m_exportOptions.currentMaterials) {
        m_materialList = written(used.list());
        return;
    }
    m_materialList = written(model->getMaterials());
    for (Material* material : used.list()) {
        if (!model->hasMaterial(material) && !material->isStandIn())
            m_foreignMaterialList.append(material);
    }
}

void ZriWriterBase::collectMaterialLists(const QList<Model*>& models)
{
    m_materialList.clear();
    m_foreignMaterialList.clear();
    UsedMaterials used;
    for (Model* model : models)
        collectUsedMaterials(model->getRootContainer(), used);
    if (m_exportOptions.currentMaterials) {
        m_materialList = written(used.list());
        return;
    }
    // All models have to be listed before the foreign ones are sought: a material used in one
    // model and held by another is not foreign.
    for (Model* model : models)
        m_materialList.append(written(model->getMaterials()));
    for (Material* material : used.list()) {
        if (!m_materialList.contains(material) && !material->isStandIn())
            m_foreignMaterialList.append(material);
    }
}

} // namespace datamodelZri
