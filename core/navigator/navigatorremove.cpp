/*
 * Takes documents, models, objects and selection sets out of the open project and keeps what
 * refers to them in step. Removing a document branches on its file suffix: bis and database files
 * finish early, while other documents give up their model, which is removed after the document is
 * gone. Objects are dropped from viewpoints and attribute checks before BimProject removes them,
 * and the clash panel is told last. Deleting elements widens the list to everything beneath them,
 * whereas selection sets are narrowed to the topmost ones of a name.
 */
#include "navigatorproject.h"

#include <domainQA/attributecheckmodel.h>

#include <domainBim/document.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainDB/databasemodel.h>

#include <domainClashDetection/iclashpanel.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/selectionsetscontainer.h>
#include <domainGeometry3D/selectionsettree.h>

#include <model/element.h>
#include <model/globalproject.h>
#include <model/model.h>

#include <QFileInfo>

#include <memory>
#include <utility>

namespace velmarCore {

namespace {

bool isBisFile(const QString& suffix)
{
    return suffix == QLatin1String("bis") || suffix == QLatin1String("qvw");
}

bool isDatabaseFile(const QString& suffix)
{
    return suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")
        || suffix == QLatin1String("db");
}

// Whether one of the sets lies above the node.
bool liesBelowAny(const model::IContainerObject* node, const QSet<model::IContainerObject*>& sets)
{
    // The walk starts at the parent, so a node that is itself in the set does not count as below
    // it. It ends at the first parent that is missing or not a container object.
    for (auto* above = dynamic_cast<model::IContainerObject*>(node->getParent()); above;
         above = dynamic_cast<model::IContainerObject*>(above->getParent())) {
        if (sets.contains(above))
            return true;
    }
    return false;
}

} // namespace

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectElements(
    model::IContainer* container, QList<model::Element*>& elements, int depth, int maximum)
{
    // A maximum of 0 or less means no limit. Starting at depth 1 with maximum 2, children and
    // grandchildren are collected, and the call for depth 3 returns here.
    if (!container || (maximum > 0 && depth > maximum))
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* element = dynamic_cast<model::Element*>(child))
            elements.append(element);
        // Not an else: an element that is also a container is listed and then searched, so it
        // stands before its descendants.
        if (auto* inner = dynamic_cast<model::IContainer*>(child))
            collectElements(inner, elements, depth + 1, maximum);
    }
}

void NavigatorProject::deleteDocument(domainBim::Document* document)
{
    removeModelOrDatabase(document);
}

void NavigatorProject::removeModelOrDatabase(domainBim::Document* document)
{
    if (!document)
        return;
    // From here the document is owned, so every return below deletes it; the caller must not use
    // the pointer afterwards.
    std::unique_ptr<domainBim::Document> owned(document);
    const QString fileName = document->getMetaData().getProjectFileName();
    progressMessage(tr("Removing model [%1]. Please wait ...").arg(fileName));
    resetToolNavigationMode();
    // Emitted while the document still exists, so directly connected receivers can read it.
    emit documentRemoved(document);

    const QString suffix
        = QFileInfo(document->getMetaData().getExportFileName()).suffix().toLower();
    if (isBisFile(suffix)) {
        reportRemoved(
            tr("Model [%1] removed").arg(fileName), tr("Model [%1] removed.").arg(fileName));
        return;
    }
    if (isDatabaseFile(suffix)) {
        domainDB::DataBaseModel* database = getDataBaseModel();
        if (database && database->isOpen())
            database->closeDB(0);
        reportRemoved(
            tr("Database [%1] removed").arg(fileName), tr("Database [%1] removed.").arg(fileName));
        return;
    }
    // The kind is copied and the model pointer taken out before the document is destroyed, since
    // both are needed after that.
    const int kind = document->kind;
    model::IModel* loaded = std::exchange(document->model, nullptr);
    owned.reset();
    // A model goes with its document, whatever kind the document names.
    if (!loaded)
        return;
    // Read now because the report comes after the model has been removed.
    const QString modelName = loaded->getName();
    // The object information of the view may stand over the model's elements.
    if (kind == domainBim::Document::KindGeometry)
        removeObjectInfoTooltipPainter();
    removeModel(loaded, false);
    reportRemoved(
        tr("Model [%1] removed").arg(modelName), tr("Model [%1] removed.").arg(modelName));
    if (kind == domainBim::Document::KindGeometry) {
        if (xqtgl::xQGLWidget* view = getViewWidget())
            view->markRepaintPending();
    }
}

void NavigatorProject::reportRemoved(const QString& message, const QString& record)
{
    progressMessage(message);
    model::appendChangeRecord(this, record);
}

void NavigatorProject::removeObjects(const QList<model::Element*>& objects,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    resetToolNavigationMode();
    itClear();
    if (progress)
        progress->message(tr("Removing objects from viewpoints ..."));
    removeObjectsFromViewpoints(objects);
    if (progress)
        progress->message(tr("Removing objects from attribute checks ..."));
    getAttributeCheckModel()->removeObjects(objects);
    // Both sets of results are passed by reference, so the panel below gets the removed set as
    // this call leaves it.
    BimProject::removeObjects(objects, removed, taken, progress);
    if (domainClashDetection::IClashPanel* panel = getDomainClashDetection()->getClashPanel())
        panel->objectsRemoved(removed);
}

void NavigatorProject::removeObjectsFromViewpoints(const QList<model::Element*>& objects)
{
    const xqtgl::xQGLWidget* view = getViewWidget();
    const xqtgl::xQGLViewModel* viewpoints = view ? view->getViewpointModel() : nullptr;
    if (!viewpoints || objects.isEmpty())
        return;
    // Viewpoints hold objects by identifier, so the pointers become a set of IDs that is
    // subtracted from each viewpoint; IDs it lacks change nothing.
    QSet<QString> ids;
    for (const model::Element* object : objects) {
        if (object)
            ids.insert(object->getID());
    }
    for (xqtgl::xQGLView* viewpoint : viewpoints->getViewpoints()) {
        if (xqtgl::ViewpointData* data = viewpoint->getViewpointData(false)) {
            data->visible.subtract(ids);
            data->selected.subtract(ids);
        }
    }
}

void NavigatorProject::deleteElements(QList<model::Element*>& elements, basic::IProgress* progress)
{
    // Everything below a listed container goes with it, each element once, in list order.
    QList<model::Element*> all;
    QSet<model::Element*> seen;
    for (model::Element* element : qAsConst(elements)) {
        QList<model::Element*> below;
        collectElements(dynamic_cast<model::IContainer*>(element), below, 1, 0);
        below.append(element);
        for (model::Element* entry : qAsConst(below)) {
            if (!seen.contains(entry)) {
                seen.insert(entry);
                all.append(entry);
            }
        }
    }
    // The caller's list changes too. If A contains B and the list is A, B, the result is B, A:
    // descendants come before their container, and the second B is skipped.
    elements = all;
    resetToolNavigationMode();
    itClear();
    BimProject::deleteElements(elements, progress);
}

void NavigatorProject::removeSelectionSets(const QString& name)
{
    domainGeometry3D::SelectionSetTree& tree
        = getDomainGeometry()->getProject()->getSelectionSets();
    QList<domainGeometry3D::SelectionSetsContainer*> sets;
    domainGeometry3D::collectSelectionSets(tree.getRoot(), sets);
    QSet<model::IContainerObject*> named;
    for (domainGeometry3D::SelectionSetsContainer* set : qAsConst(sets)) {
        if (set->getName() == name)
            named.insert(set);
    }
    // A set below another named one goes with that one's subtree.
    QSet<model::IContainerObject*> going;
    // The whole chain of parents counts: where a set X holds Y and Y holds another X, removing X
    // passes on only the outer one.
    for (model::IContainerObject* set : qAsConst(named)) {
        if (!liesBelowAny(set, named))
            going.insert(set);
    }
    if (!going.isEmpty())
        tree.deleteNodes(going);
}

} // namespace velmarCore
