/*
 * Ties geometry models to the process-wide scene graph and to the project's own structures:
 * materials, colour and wire schemes, tooltips, coordinate schemas, working set and selection
 * sets. A listed model is checked against the site, put into the scene and then given hooks,
 * through which later objects, materials, transformations and clearing reach the project. Taking a
 * model out runs the other way, hooks first and scene items next. A default model and a lent
 * post-processing model stand beside the list and are handled separately. Deleted objects must
 * leave every structure while they still exist, because some structures read them on the way out.
 */
#include "geometryproject.h"

#include "beyondsite.h"
#include "colorschememodel.h"
#include "coordtransformationschema.h"
#include "cuttingobjectsmodel.h"
#include "geometriccontainer.h"
#include "geometricelement.h"
#include "geometricproxy.h"
#include "geometrymodel.h"
#include "materialmodel.h"
#include "modelrootcontainer.h"
#include "objecthierarchymodel.h"
#include "objecttooltipmodel.h"
#include "projectpainteroptions.h"
#include "quickinfomodel.h"
#include "scenegraph.h"
#include "selectionsetscontainer.h"
#include "selectionsettree.h"
#include "wiremodeschemamodel.h"

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/progress.h>
#include <model/globalproject.h>
#include <model/objecthierarchy.h>

#include <xqtglData/rendermaterials.h>
#include <xqtglData/renderobjects.h>
#include <xqtglData/scenegraphinterface.h>

#include <QCoreApplication>

#include <functional>
#include <utility>

namespace domainGeometry3D {

namespace {

// Every model that enters the project's scene, of the list or the default one, comes through
// here first: its elements beyond any real site are left out, with the warning that counts them
// to the global project.
void admitWithinSite(Model& model, model::IGlobalProject* global)
{
    // The elements are left out whether or not there is a global project; only the warning depends
    // on it.
    if (const int beyond = leaveOutBeyondSite(model)) {
        if (global)
            global->progressError(beyondSiteMessage(beyond));
    }
}

// Materials a model makes for itself join the project's table.
Model::MaterialCreatedHook materialTableHook(MaterialModel* table)
{
    // The hook keeps the bare table pointer, so it has to be taken off the model before the
    // project's material table goes; removeModelHooks does that.
    return [table](Material* material) { table->addMaterials({material}); };
}

template <class Objects> void removeItemsOf(const Objects& objects)
{
    SceneGraph* graph = SceneGraph::instance();
    if (!graph)
        return;
    // Each index is looked up just before its removal, so the objects must still exist here,
    // though not necessarily in their repository.
    for (const model::Element* object : objects)
        graph->removeItem(graph->getItemIndex(object));
}

// Every object of the tree below the root, without the root.
QList<model::Element*> elementsBelow(const model::IContainer* root)
{
    // Works on the tree and not on the repository, so it still finds the objects of a model whose
    // repository has been emptied. Nodes that are no model::Element are dropped.
    QList<model::IContainerObject*> nodes;
    model::collectChildObjects(root, nodes);
    QList<model::Element*> elements;
    for (model::IContainerObject* node : qAsConst(nodes)) {
        if (auto* element = dynamic_cast<model::Element*>(node))
            elements.append(element);
    }
    return elements;
}

} // namespace

// Passes the clearing of a model on to the project. It is registered with geometry models only, in
// installModelHooks and setDefaultModel, and the unchecked cast below depends on that.
class Project::ModelClearing : public model::IModelListener
{
public:
    explicit ModelClearing(Project& project)
        : m_project(project)
    {
    }

    void modelCleared(model::IModel* model) override
    {
        m_project.onModelCleared(static_cast<Model*>(model));
    }

private:
    Project& m_project;
};

qint32 sceneGroupTag(const QString& text)
{
    return xqtgl::groupTag(text);
}

Project::Project(model::IGlobalProject* globalProject, QObject* parent)
    : model::IProject(1, globalProject, nullptr, parent)
{
    // Made here when the process has none yet. They stay for the rest of the process: the
    // elements and materials of a model may hold render ids into them after the project went.
    xqtgl::RenderMaterials::instance();
    xqtgl::RenderObjects::instance();
    // The colour scheme model is built on the material model, which then gets a pointer back to
    // it; the two are therefore made in this order and linked afterwards.
    m_materialModel = std::make_unique<MaterialModel>(this);
    m_colorSchemeModel = std::make_unique<ColorSchemeModel>(this, m_materialModel.get());
    m_materialModel->setColorSchemeModel(m_colorSchemeModel.get());
    connect(m_colorSchemeModel.get(), &ColorSchemeModel::colorSchemeApplied, this,
        &Project::onColorSchemeApplied);
    m_wireModeSchemaModel = std::make_unique<WireModeSchemaModel>();
    m_cuttingObjectsModel = std::make_unique<CuttingObjectsModel>(this);
    m_tooltipModel = std::make_unique<ObjectTooltipModel>();
    m_tooltipModel->setProject(this);
    m_quickInfoModel = std::make_unique<QuickInfoModel>();
    m_quickInfoModel->setProject(this);
    // A bare pointer that the destructor deletes. The root comes first because the hierarchy below
    // is built over it, and the destructor takes them down in the opposite order.
    m_projectStructureRoot
        = new GeometricContainer(nullptr, basic::createId(), QStringLiteral("ProjectStructure"));
    m_projectStructureHierarchy = new ObjectHierarchyModel(
        m_projectStructureRoot, QStringLiteral("ProjectStructure"), this, nullptr);
    m_selectionSets = std::make_unique<SelectionSetTree>(*this);
    m_modelClearing = std::make_unique<ModelClearing>(*this);
    m_workingSet = new GeometricContainer(nullptr, basic::createId(), QStringLiteral("WorkingSet"));
    addCapabilities(1);
    m_painterOptions.drawNegative = true;
    m_painterOptions.selectionColor = basic::Color3 {0.0f, 1.0f, 0.0f};
    getPropertyTypeModel()->setTitle(QStringLiteral("GEOMETRY"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
}

Project::~Project()
{
    // The scene lives on: nothing of it may call back into the project any more.
    if (SceneGraph* graph = scene())
        graph->removeCallbacks(this);
    // The models may outlive the project: their items leave the scene.
    for (Model* model : getGeometricModels()) {
        // Hooks go first, so that nothing the model does from here on reaches this project. The
        // default model is not in this list; releaseDefaultModel does the same for it further
        // down.
        removeModelHooks(model);
        removeSceneItems(model);
    }
    // A model lent for post-processing goes back to its own project.
    if (m_postProcessModel)
        m_postProcessModel->swapProject(nullptr);

    m_workingSet->deleteChildren();
    delete m_workingSet;
    // The model roots hang below the structure root but belong to their models, so they are taken
    // out before that root is deleted.
    detachModelRoots();
    delete std::exchange(m_projectStructureHierarchy, nullptr);
    delete std::exchange(m_projectStructureRoot, nullptr);
    m_selectionSets.reset();
    // Still needs the material table, which is a member and lives until this body has ended.
    // Without a default model this deletes null, which does nothing.
    delete releaseDefaultModel();
    deleteCoordSchemas();
}

// --- Tree ------------------------------------------------------------------------------------

model::IObjectHierarchy* Project::getObjectHierarchy() const
{
    return m_projectStructureHierarchy;
}

void Project::setPainterOptions(const domainGeometry3DGL::PainterOptions& options)
{
    // The old options are kept so that pushPainterOptions gets both states; the signal follows
    // once the new ones have been pushed.
    const domainGeometry3DGL::PainterOptions previous = std::exchange(m_painterOptions, options);
    pushPainterOptions(previous, m_painterOptions, *this, m_materialModel->getMaterials());
    emit optionsChanged(m_painterOptions);
}

model::IObjectHierarchy* Project::getSecondObjectHierarchy() const
{
    return m_selectionSets->getHierarchy();
}

model::IContainerObject* Project::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    return m_selectionSets->createContainer(parent, name);
}

void Project::addObjectsToContainers(basic::ErrorCode& result,
    const QList<model::IObject*>& objects, const QSet<model::IContainer*>& containers)
{
    m_selectionSets->addObjectsToContainers(result, objects, containers);
}

void Project::removeObjectsFromContainers(basic::ErrorCode& result,
    const QList<model::Element*>& elements, const QSet<model::IContainer*>& containers)
{
    m_selectionSets->removeObjectsFromContainers(result, elements, containers);
}

void Project::createSmartSetFromFilter()
{
    m_selectionSets->createSmartSetFromFilter();
}

void Project::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createObjectFromXml(result, id, parent, xml);
}

model::Element* Project::createObjectFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    result = basic::ErrorCode();
    // A null parent ends here too, since the cast of null gives null. The codes -2 and -3 are set
    // only here, apart from those of importObjectsXml (1, -1, -4, -5 and -10), so a caller can
    // tell which step refused.
    if (!dynamic_cast<GeometricContainer*>(parent) && !dynamic_cast<GeometricProxy*>(parent)) {
        result = basic::ErrorCode(-2, tr("The parent object is not a container."));
        return nullptr;
    }
    Model* model = findModelOfObject(parent);
    if (!model) {
        result = basic::ErrorCode(-3, tr("The parent object belongs to no geometry model."));
        return nullptr;
    }
    // The import adds to the tree, so it runs between the two reset calls; finishReset follows on
    // failure as well, and the result code is that of the import.
    startReset();
    model::Element* created = model->importObjectsXml(result, id, parent->getID(), xml);
    finishReset();
    return created;
}

bool Project::acceptsLinks(model::Element* element)
{
    return isLinkable(element);
}

bool Project::isLinkable(const model::IObject* object) const
{
    const auto* container = dynamic_cast<const GeometricContainer*>(object);
    // Only a geometric container that is not composite is refused. Anything that is no geometric
    // container passes, a null object included.
    return !container || container->isComposite();
}

void Project::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainGeometry");
    names.displayName = tr("Geometry");
    names.itemName = tr("Object");
    names.itemsName = tr("Objects");
    names.itemsDativeName = tr("Objects", "Dative");
}

// --- Scene -----------------------------------------------------------------------------------

SceneGraph* Project::scene()
{
    return SceneGraph::instance();
}

quint32 Project::itemOf(const model::Element* element) const
{
    const SceneGraph* graph = scene();
    // 0 stands for "no item", both without a scene and for a null element.
    return graph && element ? graph->getItemIndex(element) : 0;
}

void Project::setSceneGroup(const QString& text)
{
    // Only stored here: the tag is read when items are added, so items already in the scene keep
    // the group they were given.
    m_sceneGroup = sceneGroupTag(text);
}

void Project::registerSceneCallbacks()
{
    SceneGraph* graph = scene();
    if (!graph)
        return;
    // The scene hands the project pointer back to the static functions below, which cast it
    // without a check. The scene outlives the project, so the destructor has to remove these
    // callbacks. Without a scene at this moment nothing is registered.
    graph->addCallback(xqtgl::ISceneGraph::VisibilityChanged, this, &onSceneVisibilityChanged);
    graph->addCallback(xqtgl::ISceneGraph::SelectionChanged, this, &onSceneSelectionChanged);
    graph->addCallback(xqtgl::ISceneGraph::LockChanged, this, &onSceneLockChanged);
    graph->addCallback(xqtgl::ISceneGraph::WireChanged, this, &onSceneWireChanged);
}

void Project::onSceneVisibilityChanged(void* project)
{
    static_cast<Project*>(project)->raiseVisibilityChanged();
}

void Project::onSceneSelectionChanged(void* project)
{
    static_cast<Project*>(project)->raiseSelectionChanged();
}

void Project::onSceneLockChanged(void* project)
{
    static_cast<Project*>(project)->raiseLockChanged();
}

void Project::onSceneWireChanged(void* project)
{
    emit static_cast<Project*>(project)->wireModeChanged();
}

void Project::onModelTransformed(
    void* project, GeometricContainer* container, const geometry3D::STR& transformation)
{
    if (!container)
        return;
    auto* self = static_cast<Project*>(project);
    // A transformation may take an admitted element beyond any real site.
    if (Model* model = self->findModelOfObject(container)) {
        // The elements have already been moved when the listener runs, so the check sees their new
        // place. Replacing a stored transformation calls this twice, once for the undo and once
        // for the new one, and both times the elements stand at their final place.
        QList<GeometricElement*> moved;
        collectGeometricElements(container, moved);
        leaveOutJoinedBeyondSite(*model, moved, self, self->getGlobalProject());
    }
    if (SceneGraph* graph = scene())
        graph->forceUpdate();
    // A reset reports the inverse it applied, so one call serves both.
    self->m_cuttingObjectsModel->onCoordinatesTransformed(container, transformation);
}

void Project::forceUpdate()
{
    if (SceneGraph* graph = scene())
        graph->forceUpdate();
    model::IProject::forceUpdate();
}

void Project::setView(xqtgl::xQGLWidget* view, xqtgl::xQGLWidgetOptions* viewOptions)
{
    m_view = view;
    m_viewOptions = viewOptions;
}

// --- Models ----------------------------------------------------------------------------------

void Project::installModelHooks(Model* model)
{
    model->setTransformationListener(this, &onModelTransformed);
    model->setMaterialCreatedHook(materialTableHook(m_materialModel.get()));
    model->addModelListener(m_modelClearing.get());
    // The hook holds both the project and the model, so it must be cleared before either of them
    // goes.
    model->getRepository()->setObjectAddedHook([this, model](model::Element* object) {
        // What joins the model after it was admitted is held to the site as the model was.
        if (auto* geometric = dynamic_cast<GeometricElement*>(object)) {
            // An element left out here gets no scene item.
            if (leaveOutJoinedBeyondSite(*model, {geometric}, this, getGlobalProject()))
                return;
        }
        auto* element = dynamic_cast<GeometryBaseElement*>(object);
        SceneGraph* graph = scene();
        // An object registered again keeps the one item it has.
        if (element && graph && !graph->getItemIndex(element))
            graph->addElement(element, 0, m_sceneGroup);
    });
    model->getRepository()->setObjectRemovedHook([](model::Element* object) {
        if (SceneGraph* graph = scene())
            graph->removeItem(graph->getItemIndex(object));
    });
}

void Project::removeModelHooks(Model* model)
{
    // Undoes installModelHooks. It also serves the default model, which setDefaultModel gives only
    // the first three; the repository hooks are cleared there all the same. Since removals no
    // longer reach the scene afterwards, the callers go on to removeSceneItems.
    model->setTransformationListener(nullptr, nullptr);
    model->setMaterialCreatedHook(nullptr);
    model->removeModelListener(m_modelClearing.get());
    model->getRepository()->setObjectAddedHook(nullptr);
    model->getRepository()->setObjectRemovedHook(nullptr);
}

void Project::removeSceneItems(Model* model)
{
    removeItemsOf(model->getRepository()->getObjects());
    // Nodes of the tree that the repository does not know.
    removeItemsOf(elementsBelow(model->getRoot()));
    // elementsBelow leaves the root out, so its item goes separately. The list type is spelled out
    // because a template parameter cannot be deduced from a bare braced list.
    removeItemsOf(QList<model::Element*> {model->getRoot()});
}

void Project::detachModelRoots()
{
    // The roots stay with their models.
    const QList<model::IContainerObject*> roots = m_projectStructureRoot->getChildren();
    for (model::IContainerObject* root : roots)
        m_projectStructureRoot->removeChild(root);
}

void Project::addModel(model::IModel* model)
{
    // Null and a model already listed change nothing, so a model gets its items and hooks once.
    if (!model || getModels().contains(model))
        return;
    model::IProject::addModel(model);
    // A model of another kind is listed by the base and gets no scene items, hooks or materials
    // here.
    auto* geometryModel = dynamic_cast<Model*>(model);
    if (!geometryModel)
        return;
    // Comes before the scene is filled, so that the root enters it with the elements beyond the
    // site already left out.
    admitWithinSite(*geometryModel, getGlobalProject());
    QCoreApplication::processEvents();
    SceneGraph* graph = scene();
    if (geometryModel->getRoot()) {
        // Brings in the whole tree through its root. The hooks follow only afterwards, so the
        // added hook deals with objects that join later and not with those already here.
        if (graph)
            graph->addContainer(geometryModel->getRoot(), 0, m_sceneGroup);
        m_projectStructureHierarchy->tooltipOverrides().insert(
            geometryModel->getRoot(), buildModelDocument(geometryModel, geometryModel->getRoot()));
    }
    QCoreApplication::processEvents();
    installModelHooks(geometryModel);
    // Covers the materials the model brought along; those it creates later arrive through the hook
    // installed just before.
    m_materialModel->addMaterials(geometryModel->getMaterials());
}

void Project::removeModel(model::IModel* model)
{
    if (!model || !getModels().contains(model))
        return;
    startReset();
    // The tooltip override is keyed by the root's address, so it goes while the model can still
    // name its root.
    if (model->getRootContainer()) {
        m_projectStructureHierarchy->tooltipOverrides().remove(
            dynamic_cast<model::Element*>(model->getRootContainer()));
    }
    if (auto* geometryModel = dynamic_cast<Model*>(model)) {
        // With the hooks gone the repository no longer clears the scene by itself, so the items
        // are removed explicitly right after.
        removeModelHooks(geometryModel);
        removeSceneItems(geometryModel);
        m_materialModel->removeMaterials(geometryModel->getMaterials());
        // Its objects go with it: no structure of the project may keep them.
        const QList<model::Element*> objects = elementsBelow(geometryModel->getRoot());
        m_tooltipModel->removeObjects(objects);
        removeObjectsFromStructures(objects);
    }
    model::IProject::removeModel(model);
    finishReset();
    if (model::IGlobalProject* global = getGlobalProject())
        global->progressMessage(QCoreApplication::translate("Project", "Model removed."));
}

Model* Project::releaseDefaultModel()
{
    // The member is null before the clean-up starts, so code reached from it finds no default
    // model. The caller owns the result and has to delete it; null comes back when there was none.
    Model* old = std::exchange(m_defaultModel, nullptr);
    if (old) {
        removePropertyProvider(old);
        removeModelHooks(old);
        removeSceneItems(old);
        m_materialModel->removeMaterials(old->getMaterials());
    }
    return old;
}

void Project::setDefaultModel(Model* model)
{
    if (model == m_defaultModel)
        return;
    if (m_defaultModel) {
        // Its containers leave every project before the model goes, while it is still the
        // default model: the global project deletes only what a project gave up, and this
        // project gives up the default model's elements.
        if (model::IGlobalProject* global = getGlobalProject()) {
            // The containers are gathered into a set first, so the deletion does not run over the
            // list it shortens.
            QSet<model::IContainerObject*> containers;
            for (GeometricContainer* container : m_defaultModel->getContainers())
                containers.insert(container);
            global->deleteObjects(containers);
        }
        delete releaseDefaultModel();
    }
    // Null just takes the default model away; the old one is already deleted at this point.
    if (!model)
        return;
    admitWithinSite(*model, getGlobalProject());
    model->setTransformationListener(this, &onModelTransformed);
    model->setMaterialCreatedHook(materialTableHook(m_materialModel.get()));
    // Unlike installModelHooks, this sets no repository hooks. Objects deleted from the default
    // model therefore keep their scene items until the project removes them itself, as
    // deleteObjects does.
    model->addModelListener(m_modelClearing.get());
    SceneGraph* graph = scene();
    // Marked as auxiliary, whereas the roots of listed models enter the scene with 0.
    if (graph && model->getRoot())
        graph->addContainer(model->getRoot(), SceneGraph::ItemAuxiliary, m_sceneGroup);
    m_defaultModel = model;
    model->setProject(this);
    addPropertyProvider(model, false);
    m_materialModel->addMaterials(model->getMaterials());
}

void Project::setPostProcessModel(Model* model)
{
    if (model == m_postProcessModel)
        return;
    // The model is only lent, so the old one is handed back with swapProject and never deleted
    // here. It also stops being a property provider before the new one takes its place.
    if (m_postProcessModel) {
        removePropertyProvider(m_postProcessModel);
        m_postProcessModel->swapProject(nullptr);
    }
    m_postProcessModel = model;
    if (model) {
        model->swapProject(this);
        addPropertyProvider(model, false);
    }
    // Also sent when the model was just taken away, since its properties are then no longer on
    // offer.
    notifyPropConsumersAvailablePropertiesChanged(model::nextAvailablePropertiesChangeNumber());
}

QList<Model*> Project::getGeometricModels() const
{
    QList<Model*> models;
    for (model::IModel* model : getModels()) {
        // Holds listed models only. The default and the post-processing model are separate
        // members, so callers that need them must add them, as findPropertyInModels does.
        if (auto* geometryModel = dynamic_cast<Model*>(model))
            models.append(geometryModel);
    }
    return models;
}

Model* Project::findModelOfObject(const model::Element* object) const
{
    return findModelHolding<Model>(object);
}

Model* Project::getModelByName(const QString& name) const
{
    const QList<Model*> models = getGeometricModelsByName(name);
    // Names need not be unique; the first match in list order wins.
    return models.isEmpty() ? nullptr : models.first();
}

QList<Model*> Project::getGeometricModelsByName(const QString& name) const
{
    QList<Model*> models;
    for (Model* model : getGeometricModels()) {
        if (model->getName() == name)
            models.append(model);
    }
    return models;
}

model::IProperty* Project::findPropertyInModels(model::Element* object, const QString& name,
    int dataType, bool inherited, bool* foundInherited) const
{
    if (!object || name.isEmpty())
        return nullptr;
    QList<Model*> models = getGeometricModels();
    // The order decides when several models hold a value: listed models first, then the default
    // one, then the post-processing one. The last two may be null, hence the check in the loop.
    models << m_defaultModel << m_postProcessModel;
    for (Model* model : qAsConst(models)) {
        if (!model)
            continue;
        if (model::IProperty* value
            = model->getProperty(object, name, dataType, inherited, foundInherited))
            return value;
    }
    return nullptr;
}

void Project::getAllGeometricElements(QList<GeometricElement*>& elements) const
{
    for (Model* model : getGeometricModels())
        collectGeometricElements(model->getRoot(), elements);
}

// --- Working set -----------------------------------------------------------------------------

void Project::clearWorkingSet()
{
    m_workingSet->deleteChildren();
    emit workingSetChanged();
}

// --- Deleting objects and resetting the project -----------------------------------------------

void Project::deleteObjects(const QList<model::Element*>& elements, QSet<model::Element*>& removed,
    QHash<QString, QSet<model::IProperty*>>& taken, basic::IProgress* progress)
{
    // The base goes first, and the default model follows separately below. Both fill the same
    // taken values, which the caller has to dispose of.
    model::IProject::deleteObjects(elements, removed, taken, progress);
    m_tooltipModel->removeObjects(elements);
    if (m_defaultModel) {
        if (progress)
            progress->setPrefix(tr("Default Model. "));
        // The default model's repository tells the scene nothing.
        QSet<model::Element*> removedHere;
        m_defaultModel->deleteObjects(elements, removedHere, taken, progress);
        removeItemsOf(removedHere);
        removed.unite(removedHere);
        if (progress)
            progress->setPrefix(QString());
    }
    // Runs last but with the objects still alive, because releaseProxyTargets reads their
    // identifiers.
    removeObjectsFromStructures(elements);
}

void Project::removeObjectsFromStructures(const QList<model::Element*>& objects)
{
    // Shared by deleteObjects and removeModel. The listeners are told at the end, when the
    // structures above have let go of the objects.
    m_colorSchemeModel->removeElements(objects);
    removeObjectsFromCoordSchemas(objects);
    removeObjectsFromWorkingSet(objects);
    m_wireModeSchemaModel->removeElements(objects);
    releaseProxyTargets(objects);
    m_cuttingObjectsModel->removeObjects(objects);
    tellReleaseListeners();
}

void Project::setReleaseListener(const QObject* owner, std::function<void()> listener)
{
    // The owner serves only as the key here and is not used otherwise; removeReleaseListener has
    // to be called with the same pointer to stop the calls.
    m_releaseListeners.insert(owner, std::move(listener));
}

void Project::removeReleaseListener(const QObject* owner)
{
    m_releaseListeners.remove(owner);
}

void Project::tellReleaseListeners()
{
    // Runs over a copy, so a listener may register or remove one during the round; such a change
    // counts from the next round.
    const QList<std::function<void()>> listeners = m_releaseListeners.values();
    for (const std::function<void()>& listener : listeners)
        listener();
}

void Project::onModelCleared(Model* model)
{
    // The model deletes its materials and tree next; its repository is empty already.
    m_materialModel->removeMaterials(model->getMaterials());
    const QList<model::Element*> objects = elementsBelow(model->getRoot());
    // Only filled because deleteObjects asks for it: the model deletes its own tree, so these
    // objects must not be deleted here. The values in taken have no other owner left and are
    // deleted below.
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    deleteObjects(objects, removed, taken);
    for (const QSet<model::IProperty*>& values : qAsConst(taken))
        qDeleteAll(values);
    // The repository was emptied without telling the scene; the root keeps its item.
    removeItemsOf(objects);
}

void Project::releaseProxyTargets(const QList<model::Element*>& objects)
{
    const QSet<const model::Element*> targets(objects.cbegin(), objects.cend());
    QList<GeometricProxy*> proxies;
    // Collects the proxies first and changes them only after the walk, so none changes while its
    // children are being visited. A proxy that is a container is descended into as well.
    const std::function<void(const model::IContainer*)> walk
        // NOLINTNEXTLINE(misc-no-recursion): walks the model tree
        = [&](const model::IContainer* container) {
              for (int i = 0; i < container->childCount(); ++i) {
                  model::IContainerObject* child = container->childAt(i);
                  if (auto* proxy = dynamic_cast<GeometricProxy*>(child))
                      proxies.append(proxy);
                  if (const auto* childContainer = dynamic_cast<const model::IContainer*>(child))
                      walk(childContainer);
              }
          };
    walk(m_projectStructureRoot);
    for (GeometricProxy* proxy : qAsConst(proxies)) {
        const GeometryBaseElement* target = proxy->getReferencedObject();
        if (!target || !targets.contains(target))
            continue;
        // The pointer is cleared first and the identifier written after it, so the proxy still
        // names its target once the object is gone. Reading the identifier needs the target alive.
        proxy->setReferencedObject(nullptr);
        proxy->setReferencedId(target->getID());
    }
}

void Project::removeObjectsFromWorkingSet(const QList<model::Element*>& objects)
{
    // The working set holds nodes of its own that refer to objects. They are compared by the
    // object behind them, and only the node is deleted, never that object.
    const QSet<const model::IObject*> deleted(objects.cbegin(), objects.cend());
    const QList<model::IContainerObject*> nodes = m_workingSet->getChildren();
    for (model::IContainerObject* node : nodes) {
        if (!deleted.contains(node->getObject()))
            continue;
        m_workingSet->removeChild(node);
        delete node;
    }
    // Sent once for the whole list, also when no node matched.
    emit workingSetChanged();
}

void Project::removeObjectsFromCoordSchemas(const QList<model::Element*>& objects)
{
    // The current schema need not be in the list, so it is asked separately; if it is in the list,
    // it is asked twice and the second call finds the elements already removed.
    if (m_currentCoordSchema)
        m_currentCoordSchema->removeElements(objects);
    for (CoordTransformationSchema* schema : qAsConst(m_coordSchemas))
        schema->removeElements(objects);
    m_coordSchemasModified = true;
}

void Project::addCoordSchema(CoordTransformationSchema* schema)
{
    // The list owns its schemas and deletes each one in deleteCoordSchemas, so a schema must not
    // stand in it twice.
    if (schema && !m_coordSchemas.contains(schema))
        m_coordSchemas.append(schema);
}

void Project::dropCoordSchema(CoordTransformationSchema* schema)
{
    // Deletes a schema only if the list does not own it. Null is not in the list, and deleting it
    // does nothing.
    if (!m_coordSchemas.contains(schema))
        delete schema;
}

void Project::deleteCoordSchemas()
{
    // The current schema has to go while the list is still filled. If the list were emptied first,
    // a current schema that is also in it would no longer be found there and would be deleted
    // twice.
    dropCoordSchema(std::exchange(m_currentCoordSchema, nullptr));
    qDeleteAll(std::exchange(m_coordSchemas, {}));
}

int Project::deletePropertyValues(const QSet<QString>& keyTexts, QList<model::IModel*>& models)
{
    int count = model::IProject::deletePropertyValues(keyTexts, models);
    // The default model is no member of the project's list, so its removed values are added to the
    // count separately.
    if (m_defaultModel)
        count += m_defaultModel->getRepository()->removePropertyTypes(keyTexts);
    return count;
}

void Project::reset()
{
    startReset();
    model::IProject::reset();
    m_colorSchemeModel->clearColorSchemes();
    m_materialModel->clear();
    m_wireModeSchemaModel->clearSchemas();
    deleteCoordSchemas();
    // Removing objects from the schemas sets this flag, so it is cleared only after the schemas
    // are gone.
    m_coordSchemasModified = false;
    m_cuttingObjectsModel->clear();
    tellReleaseListeners();
    // Has to come before the hierarchy is cleared, so that the roots, which belong to their
    // models, no longer hang in it.
    detachModelRoots();
    m_projectStructureHierarchy->clear();
    m_selectionSets->getRoot()->deleteChildren();
    m_selectionSets->getHierarchy()->clear();
    clearWorkingSet();
    m_tooltipModel->clear();
    m_quickInfoModel->clear();
    // Deletes directly and not through setDefaultModel, so the global project is not asked to
    // delete the containers first.
    delete releaseDefaultModel();
    // Hands the lent model back to its project and tells the property consumers, still within the
    // reset.
    setPostProcessModel(nullptr);
    finishReset();
    m_locationData.reset();
}

} // namespace domainGeometry3D
