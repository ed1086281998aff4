/*
 * Manages the check models of a project and a hierarchy with its own root folder, and ties check
 * data to objects of other projects. Check data names its objects by identifier; resolving looks
 * these up, for results in the geometry project and for check items in the global project, and
 * binds what is found. Deleting objects goes the other way and makes the runs in the hierarchy let
 * go of them. Resets and deletions are wrapped in a reset of the hierarchy.
 */
#include "objectcheckproject.h"

#include "checkelements.h"
#include "checkrun.h"
#include "objectcheckmodel.h"
#include "objecthierarchy.h"

#include <domainGeometry3D/geometrybaseelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

namespace domainQA {

namespace {
// The domains whose objects check items refer to: geometry, activities, building structure
// and types.
constexpr int CheckItemDomains = 1 | 2 | 8 | 512;
} // namespace

ObjectCheckProject::ObjectCheckProject(model::IGlobalProject* globalProject, QObject* parent)
    : model::IProject(DomainBit, globalProject, new model::ObjectToObjectSet, parent)
{
    getDomainNames();
    if (globalProject) {
        // The first geometry project is taken, and it must already be part of the global project
        // at this point to be found.
        const QList<model::IProject*> geometry = globalProject->getProjects(1);
        if (!geometry.isEmpty())
            m_geometryProject = dynamic_cast<domainGeometry3D::Project*>(geometry.first());
    }
    m_hierarchyRoot = new Container(nullptr, basic::createId(), QStringLiteral("OH"));
    m_hierarchy = new ObjectHierarchy(m_hierarchyRoot, QStringLiteral("domain-QA"), this);
    getPropertyTypeModel()->setTitle(QStringLiteral("MODEL CHECK"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
}

ObjectCheckProject::~ObjectCheckProject()
{
    // Works on a copy of the list, because removeModel changes the project's own list during the
    // loop.
    const QList<model::IModel*> models = getModels();
    for (model::IModel* model : models) {
        removeModel(model);
        delete model;
    }
    // The hierarchy was built on the root folder, so it goes first.
    delete m_hierarchy;
    m_hierarchyRoot->deleteChildren();
    delete m_hierarchyRoot;
}

void ObjectCheckProject::reset()
{
    m_hierarchy->startReset();
    model::IProject::reset();
    // The hierarchy is emptied before the nodes are deleted, all inside one reset, so that views
    // do not ask for deleted nodes.
    m_hierarchy->clear();
    m_hierarchyRoot->deleteChildren();
    m_hierarchy->finishReset();
}

model::IObjectHierarchy* ObjectCheckProject::getObjectHierarchy() const
{
    return m_hierarchy;
}

model::IContainerObject* ObjectCheckProject::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    const QString id = basic::createId();
    auto* parentElement = dynamic_cast<CheckBaseElement*>(parent);
    auto* parentContainer = dynamic_cast<model::IContainer*>(parent);
    // Folders are made only below a check run or another folder; any other parent, null included,
    // gives null.
    if (!parentContainer || !(dynamic_cast<CheckRun*>(parent) || dynamic_cast<Container*>(parent)))
        return nullptr;
    auto* container = new Container(parentContainer, id, name);
    // A parent that belongs to no model still gets its folder, but nothing is registered or
    // counted as a modification.
    if (model::IModel* model = getModelOfObject(parentElement)) {
        model::addOwnObject(*model->getRepository(), container);
        model->getMetaData().addModification();
    }
    m_hierarchy->sendLayoutChanged();
    return container;
}

void ObjectCheckProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(0, QStringLiteral("Not implemented"));
}

void ObjectCheckProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    m_hierarchy->startReset();
    model::IProject::deleteObjects(elements, removed, taken, progress);
    QList<CheckRun*> runs;
    // The runs are collected after the deletion, from the tree as it then stands. The elements may
    // be gone by now, which is why releaseDeletedObjects must only compare pointers.
    collectCheckRuns(m_hierarchyRoot, runs, 2, 0);
    for (CheckRun* run : qAsConst(runs)) {
        run->releaseDeletedObjects(elements, removed);
        // Items that lost their object now show the identifier in angle brackets, so the display
        // has to be refreshed.
        run->getCheckItemsModel()->sendDataChanged();
    }
    m_hierarchy->finishReset();
}

QString ObjectCheckProject::expandLinkedPlaceholders(
    const QString& text, model::IObject* linkedObject)
{
    if (!m_geometryProject)
        return text;
    return m_geometryProject->resolvePlaceholders(
        text, dynamic_cast<domainGeometry3D::GeometryBaseElement*>(linkedObject));
}

void ObjectCheckProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainQA");
    names.displayName = tr("Quality Check");
    names.itemName = tr("Check Run");
    names.itemsName = tr("Check Runs");
    names.itemsDativeName = tr("Check Runs", "Dative");
}

// --- Models ----------------------------------------------------------------------------------

ObjectCheckModel* ObjectCheckProject::createModel()
{
    auto* model = new ObjectCheckModel;
    // The project owns the model from here on: its destructor deletes the models it holds.
    addModel(model);
    return model;
}

QList<ObjectCheckModel*> ObjectCheckProject::getCheckModels() const
{
    QList<ObjectCheckModel*> models;
    for (model::IModel* model : getModels()) {
        if (auto* checks = dynamic_cast<ObjectCheckModel*>(model))
            models.append(checks);
    }
    return models;
}

ObjectCheckModel* ObjectCheckProject::findCheckModelOf(const model::Element* element) const
{
    return findModelHolding<ObjectCheckModel>(element);
}

// --- Resolution ------------------------------------------------------------------------------

void ObjectCheckProject::resolveRun(basic::ErrorCode& result, CheckRun* run)
{
    result = basic::ErrorCode();
    if (!run)
        return;
    QStringList unresolved;
    QList<ObjectCheckResult*> results;
    collectObjectCheckResults(run, results, 2, 0);
    for (ObjectCheckResult* checkResult : qAsConst(results)) {
        // Linked results are skipped, whereas the check items further down are looked up afresh on
        // each call.
        if (checkResult->getCheckedElement())
            continue;
        const QString id = checkResult->getCheckedElementId();
        model::Element* found
            = m_geometryProject ? m_geometryProject->findObject(id, nullptr) : nullptr;
        // An object of another kind under the same identifier counts as unresolved.
        if (dynamic_cast<domainGeometry3D::GeometryBaseElement*>(found)) {
            checkResult->setCheckedElement(found);
        } else {
            result.code = -1;
            unresolved.append(id);
        }
    }
    model::IGlobalProject* global = getGlobalProject();
    const QList<ObjectCheckItem*> items = run->getCheckItems();
    for (ObjectCheckItem* item : items) {
        const QString id = item->getReferencedId();
        model::Element* found
            = global ? global->findObject(id, CheckItemDomains, nullptr) : nullptr;
        // An item whose object is not found keeps the binding it had and is still reported.
        if (found) {
            item->setReferencedObject(found);
        } else {
            result.code = -1;
            unresolved.append(id);
        }
    }
    if (result.code < 0) {
        // Identifiers are listed results first and once per reference: two results missing "a" and
        // an item missing "b" give [a], [a], [b]. They are escaped because the text is HTML.
        QString text = tr("Could not resolve the following items:<br>");
        for (const QString& id : qAsConst(unresolved))
            text += QLatin1Char('[') + id.toHtmlEscaped() + QLatin1String("]<br/>");
        text += tr("Please check if the objects and sets are loaded.<br>");
        result.text = text;
    } else {
        result.code = 1;
    }
}

void ObjectCheckProject::resolveCheckItems(ObjectCheckModel* model)
{
    if (!model)
        return;
    QList<CheckRun*> runs;
    collectCheckRuns(model->getRootContainer(), runs, 2, 0);
    for (CheckRun* run : qAsConst(runs)) {
        basic::ErrorCode result;
        // The outcome is dropped: what is not found keeps its identifier, so a later call can bind
        // it once more objects are loaded.
        resolveRun(result, run);
    }
}

void ObjectCheckProject::resolveAllCheckItems()
{
    const QList<ObjectCheckModel*> models = getCheckModels();
    for (ObjectCheckModel* model : models)
        resolveCheckItems(model);
}

} // namespace domainQA
