/*
 * Carries out the project's work across domains: finding and listing objects, removing and
 * deleting them, filtering them, and serving the object iterator that scripts use. A domain mask
 * is turned by getProjects into a list of domain projects, and most functions walk that list. The
 * iterator functions share one list and one position, where a null list means "unset" and differs
 * from an empty one. Deletion runs in stages: removeObjects detaches objects from the projects and
 * the iterator and tells the observers, and only afterwards does the caller delete the objects and
 * their values.
 */
#include "bimproject.h"

#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>

#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/typeitem.h>
#include <domainDocuments/documentelements.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainResources/processcomponents.h>
#include <domainResources/resourceitems.h>
#include <domainWorkScope/qtobaseelement.h>
#include <domainWorkScope/workscopebaseelement.h>
#include <model/bookmarkmodels.h>
#include <model/filterevaluation.h>
#include <model/objecthierarchy.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytypetree.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cmath>

namespace domainBim {

namespace {

const char* const TranslationContext = "BimProject";
// Sets the low 24 bits, which covers every domain bit that createModelByType knows, the highest
// being 1024.
const int AllDomains = 0xffffff;
// The filter reports its progress before every this many objects.
const int FilterStatusStep = 500;
const double FilterTolerance = 1e-4;
// 2^63: products at or beyond it do not fit a 64-bit integer.
const double Int64Limit = 9223372036854775808.0;

// A text that has no translation in this context comes back unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate(TranslationContext, text);
}

// A set of pointers has no repeatable order, so sorting by identifier gives scripts and observers
// the same sequence on each run. The set must not hold null, because the comparison reads the
// identifier of both sides.
QList<model::Element*> sortedById(const QSet<model::Element*>& elements)
{
    QList<model::Element*> ordered = elements.values();
    std::sort(ordered.begin(), ordered.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return ordered;
}

// Appends, project by project, what the collector puts in a set, by identifier.
template <typename Collect>
void appendByProject(
    const QList<model::IProject*>& projects, QList<model::Element*>& elements, Collect collect)
{
    // A fresh set for each project keeps the project order and sorts only within a project. The
    // list is extended, not cleared, so what the caller already had in it stays in front.
    for (model::IProject* project : projects) {
        QSet<model::Element*> found;
        collect(project, found);
        elements += sortedById(found);
    }
}

// Every element of the counted runs below the container, also those a subclass hides from its
// child count (a surface's openings): what is deleted with the container.
// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void collectOwnedElements(const model::IContainer* container, QSet<model::Element*>& elements)
{
    for (int i = 0; i < container->countedChildCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        // A proxy goes itself; the object it stands for lives elsewhere and stays.
        auto* element = dynamic_cast<model::Element*>(child);
        // Only a child that is no element itself is replaced by the object it stands for.
        if (!element)
            element = dynamic_cast<model::Element*>(child->getObject());
        if (element)
            elements.insert(element);
        // The descent follows the child and not the object behind it, so the walk stays inside
        // this tree.
        if (const auto* inner = dynamic_cast<const model::IContainer*>(child))
            collectOwnedElements(inner, elements);
    }
}

// The listed elements with every element below the containers among them, each once.
QList<model::Element*> withDescendants(const QList<model::Element*>& elements)
{
    // The set answers whether an element was already taken, while the list keeps the order. If A
    // contains B and C and the input is A, B, the result is A, B, C: B arrives with the subtree of
    // A and is skipped when its own turn comes.
    QList<model::Element*> all;
    QSet<model::Element*> seen;
    for (model::Element* element : elements) {
        QSet<model::Element*> below;
        if (const auto* container = dynamic_cast<const model::IContainer*>(element))
            collectOwnedElements(container, below);
        // A null entry in the input has no subtree and is dropped by the test in the loop below.
        const QList<model::Element*> subtree = QList<model::Element*> {element} + sortedById(below);
        for (model::Element* member : subtree) {
            if (member && !seen.contains(member)) {
                seen.insert(member);
                all.append(member);
            }
        }
    }
    return all;
}

// The elements of the model's tree and repository.
QSet<model::IObject*> objectsOfModel(model::IModel* model)
{
    // Repository and tree are both read, so an element found in just one of them is still
    // included. The set holds the same pointer type as the script iterator, which lets its entries
    // be looked up without a cast.
    QSet<model::IObject*> objects;
    const QList<model::Element*> registered = model->getRepository()->getObjects();
    for (model::Element* element : registered)
        objects.insert(element);
    if (model::IContainer* root = model->getRootContainer()) {
        QSet<model::Element*> below;
        model::collectChildElements(root, below);
        for (model::Element* element : qAsConst(below))
            objects.insert(element);
        if (auto* rootElement = dynamic_cast<model::Element*>(root))
            objects.insert(rootElement);
    }
    return objects;
}

// The text a filter's text conditions test: booleans as true or false, dates in ISO 8601,
// other values trimmed.
QString filterText(const QVariant& value)
{
    // A missing value becomes an empty text, so the text conditions decide what absence means.
    if (!value.isValid())
        return QString();
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString().trimmed();
    }
}

// The project of the object's domain, which answers its stored values and those its
// providers compute; null for objects of domains that offer no values here.
model::IPropertyProvider* providerOfObject(const BimProject& project, model::IObject* object)
{
    // The first matching cast decides. Objects of quality checks and clash detection match none of
    // them and get null, which forEachValue skips.
    if (dynamic_cast<domainGeometry3D::GeometricElement*>(object))
        return project.getDomainGeometry()->getProject();
    if (dynamic_cast<domainActivities::Task*>(object))
        return project.getDomainActivities()->getProject();
    if (dynamic_cast<domainDocuments::DocumentsBaseElement*>(object))
        return project.getDomainDocuments()->getProject();
    if (dynamic_cast<domainBuildingStructure::BuildingStructureElement*>(object))
        return project.getDomainBuildingStructure()->getProject();
    // This domain exists only when the configuration switched the costing interface on, hence the
    // null test that the other domains do without.
    if (dynamic_cast<domainQto::QtoBaseElement*>(object))
        return project.getDomainQto() ? project.getDomainQto()->getProject() : nullptr;
    if (dynamic_cast<domainWorkScope::WorkScopeBaseElement*>(object))
        return project.getDomainBoq()->getProject();
    if (dynamic_cast<domainTypes::TypeItem*>(object))
        return project.getDomainTypes()->getProject();
    if (dynamic_cast<domainResources::ResourceItem*>(object))
        return project.getDomainResources()->getProject();
    if (dynamic_cast<domainProcessComponents::ProcessComponent*>(object))
        return project.getDomainProcessComponents()->getProject();
    return nullptr;
}

// Hands each object's value of the property, from its domain's provider, to the taker until
// it answers false.
template <typename Take>
void forEachValue(const BimProject& project, const QList<model::IObject*>& objects,
    const QString& name, int dataType, bool inherited, Take take)
{
    // Objects without a provider, without a place in a tree or without the property are passed
    // over and never reach the taker. The taker's false ends the whole walk, not just the current
    // object.
    for (model::IObject* object : objects) {
        model::IPropertyProvider* provider = providerOfObject(project, object);
        auto* node = dynamic_cast<model::IContainerObject*>(object);
        if (!provider || !node)
            continue;
        const model::IProperty* property
            = provider->getProperty(node, name, dataType, inherited, nullptr);
        if (property && !take(*property))
            return;
    }
}

} // namespace

// The script iterator is not touched here; itClear is the call that drops it.
void BimProject::clear()
{
    clearProjectInformation();
    m_propertyTypeModel->getBookmarkModel()->clear();
    m_propertyTypeModel->setAllActive(true);
    m_tempValues.clear();
}

QNetworkAccessManager* BimProject::getNetworkAccessManager()
{
    // The manager belongs to the thread that makes the first call, as every QObject does, and has
    // no parent in the object tree.
    if (!m_networkAccessManager)
        m_networkAccessManager = new QNetworkAccessManager();
    return m_networkAccessManager;
}

model::IObject* BimProject::findObject(const QString& id, int& domainMask) const
{
    model::IProject* project = nullptr;
    model::Element* found = findObject(id, domainMask, &project);
    // The mask serves as input and output: a search with 0xffffff that succeeds in the activities
    // project leaves 2 in it. A caller that searches again must set the mask anew.
    if (found)
        domainMask = project->getType();
    return found;
}

int BimProject::getDomainOfObject(const QString& id) const
{
    // The search needs a variable it can overwrite. It starts with all domains and holds the
    // single bit of the finding project afterwards, which is read only when something was found.
    int domain = AllDomains;
    return findObject(id, domain) ? domain : 0;
}

void BimProject::getAllElements(QList<model::Element*>& elements, int domainMask) const
{
    appendByProject(getProjects(domainMask), elements,
        [](model::IProject* project, QSet<model::Element*>& found) {
            project->getAllElements(found);
        });
}

void BimProject::getVisibleElements(QList<model::Element*>& elements, int domainMask) const
{
    appendByProject(getProjects(domainMask), elements,
        [](model::IProject* project, QSet<model::Element*>& found) {
            project->getVisibleObjects(found);
        });
}

void BimProject::getHiddenElements(QList<model::Element*>& elements, int domainMask) const
{
    appendByProject(getProjects(domainMask), elements,
        [](model::IProject* project, QSet<model::Element*>& found) {
            project->getHiddenObjects(found);
        });
}

void BimProject::getSelectedElements(QList<model::Element*>& elements, int domainMask) const
{
    getSelectedObjects(elements, domainMask);
}

model::IObject* BimProject::findObjectAndProject(
    const QString& id, int domainMask, model::IProject*& project) const
{
    // Cleared first, so that a failed search does not leave the caller with an earlier project.
    project = nullptr;
    return findObject(id, domainMask, &project);
}

// Nothing is deleted here. The removed objects and their values pass to the caller, who has to
// delete them, as deleteElements does, or keep them.
void BimProject::removeObjects(const QList<model::Element*>& objects,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    // Every project enters its update before the first one loses an object, and none leaves it
    // until all have finished, because one call may take objects out of several projects.
    const QList<model::IProject*> projects = getProjects(AllDomains);
    for (model::IProject* project : projects)
        project->beginUpdate();
    // Collected apart from the caller's set, which may already hold objects of earlier calls; the
    // iterator and the observers must deal with the objects of this call only.
    QSet<model::Element*> removedHere;
    for (model::IProject* project : projects)
        project->deleteObjects(objects, removedHere, taken, progress);
    for (model::IProject* project : projects)
        project->endUpdate();
    removed.unite(removedHere);

    // The script iterator must not keep objects that are about to go; the position stays
    // before the same next object.
    if (m_iteratorObjects) {
        QList<model::IObject*> kept;
        for (int i = 0; i < m_iteratorObjects->size(); ++i) {
            model::IObject* object = m_iteratorObjects->at(i);
            auto* element = dynamic_cast<model::Element*>(object);
            if (!element || !removedHere.contains(element))
                kept.append(object);
            else if (i <= m_iteratorPosition)
                --m_iteratorPosition;
        }
        *m_iteratorObjects = kept;
    }
    // Comes after the updates have ended and while the objects still exist. Sorting reads their
    // identifiers, so this must stay ahead of any deletion.
    notifyElementRefObservers(sortedById(removedHere));
}

// The order matters: detach everything, take the removed elements out of the caller's list, then
// free them. Elements that no project gave up remain in the list and stay alive.
void BimProject::deleteElements(QList<model::Element*>& elements, basic::IProgress* progress)
{
    if (progress)
        progress->message(translated("Remove elements ..."));
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    // The descendants are listed explicitly, so that each of them is also detached from the
    // projects, reported to the observers and deleted.
    removeObjects(withDescendants(elements), removed, taken, progress);
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                       [&removed](model::Element* element) { return removed.contains(element); }),
        elements.end());

    if (progress)
        progress->message(translated("Delete elements ..."));
    // Containers and the elements below them are deleted one by one from the same set. A container
    // must therefore no longer own a child that was removed with it, or that child would be
    // deleted twice.
    qDeleteAll(removed);
    // The values are freed after the objects they were taken from.
    for (const QSet<model::IProperty*>& values : qAsConst(taken))
        qDeleteAll(values);
    if (progress)
        progress->message(translated("Elements deleted."));
}

// The flag has no effect. The cast names the overload with the progress sink, so the function does
// not call itself.
void BimProject::deleteElements(QList<model::Element*>& elements, bool)
{
    deleteElements(elements, static_cast<basic::IProgress*>(nullptr));
}

void BimProject::removeModel(model::IModel* model, bool)
{
    if (!model)
        return;
    // Whoever deletes the model, the iterator must not keep its objects.
    if (m_iteratorObjects) {
        // Gathered first, while the model still has its tree and repository.
        const QSet<model::IObject*> going = objectsOfModel(model);
        // Walking backwards keeps the indexes still to be visited valid after a removal. With A,
        // B, C, D and position 1, removing A and B lowers the position to 0 at index 1 and to -1
        // at index 0, so the next object is C.
        for (int i = m_iteratorObjects->size() - 1; i >= 0; --i) {
            if (!going.contains(m_iteratorObjects->at(i)))
                continue;
            m_iteratorObjects->removeAt(i);
            if (i <= m_iteratorPosition)
                --m_iteratorPosition;
        }
    }
    // A model that belongs to a document leaves together with it, and the document list does the
    // rest. The steps below are for models that no document lists.
    if (Document* document = m_documentModel->findDocumentByModel(model)) {
        m_documentModel->removeDocument(document);
        return;
    }
    model::IProject* project = model->getProject();
    if (!project)
        return;

    // Held around the whole removal. The calls to deleteElements and removeObjects below open and
    // close updates of their own, so these pairs have to nest.
    const QList<model::IProject*> projects = getProjects(AllDomains);
    for (model::IProject* held : projects)
        held->beginUpdate();
    model::IContainer* root = model->getRootContainer();
    auto* rootElement = dynamic_cast<model::Element*>(root);
    QList<model::Element*> elements;
    if (auto* geometryModel = dynamic_cast<domainGeometry3D::Model*>(model)) {
        // Listener and hook are disconnected before the first element goes, so that taking the
        // model apart does not call back into them.
        geometryModel->setTransformationListener(nullptr, nullptr);
        geometryModel->setMaterialCreatedHook(nullptr);
        // The direct children are enough, since deleteElements adds everything below them.
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (auto* top = dynamic_cast<model::Element*>(root->childAt(i)))
                elements.append(top);
        }
    } else {
        // Other models hand over their whole repository. The root is left out because it is
        // treated separately after the other elements.
        elements = model->getRepository()->getObjects();
        elements.removeAll(rootElement);
    }
    // The reset spans the deletion of the elements and of the model, so it must begin before the
    // first of them and end when the model is gone.
    project->startReset();
    deleteElements(elements, static_cast<basic::IProgress*>(nullptr));
    // The root is detached last, after its content. This block frees only the values taken with
    // it, not the root element.
    if (rootElement) {
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        removeObjects({rootElement}, removed, taken, nullptr);
        for (const QSet<model::IProperty*>& values : qAsConst(taken))
            qDeleteAll(values);
    }
    // The project has to let go of the model before it is deleted, or it would keep a dangling
    // pointer.
    project->removeModel(model);
    delete model;
    project->finishReset();

    // The second hierarchy and the colour schemes exist only in the geometry project. Both are
    // refreshed after the model has gone, so they work with the remaining models.
    if (project == m_domainGeometry->getProject()) {
        domainGeometry3D::Project* geometry = m_domainGeometry->getProject();
        if (model::IObjectHierarchy* second = geometry->getSecondObjectHierarchy())
            second->resetModel();
        domainGeometry3D::ColorSchemeModel& schemes = geometry->getColorSchemeModel();
        const QString active = schemes.getActiveSchemeName();
        // Without an active scheme there is nothing to apply again. When the last geometry model
        // has gone, the active name is not passed on.
        if (!active.isEmpty())
            schemes.applyColorScheme(geometry->getModels().isEmpty() ? QString() : active, true);
    }
    for (model::IProject* held : projects)
        held->endUpdate();
}

// Expects exactly one bit. A combined mask such as 2 | 4 = 6 matches no case and gives null, just
// like an unknown bit.
model::IModel* BimProject::createModelByType(int domainBit)
{
    switch (domainBit) {
    case 2:
        return m_domainActivities->createModel(translated("newTaskModel"), QString());
    case 4:
        return m_domainDocuments->createModel(translated("newDocModel"));
    case 8:
        return m_domainBuildingStructure->createModel(translated("newBsModel"));
    case 16:
        return m_domainQA->createModel(translated("newQaModel"));
    case 32:
        return m_domainBoq->createModel(translated("newBoqModel"));
    case 128:
        return m_domainProcessComponents->createModel(translated("newPcModel"));
    case 256:
        return m_domainClashDetection->createModel(translated("newCdModel"));
    case 512:
        return m_domainTypes->createModel(translated("newTypeModel"));
    case 1024:
        return m_domainResources->createModel(translated("newResModel"));
    default:
        return nullptr;
    }
}

QList<model::IModel*> BimProject::getModels(int domainMask) const
{
    QList<model::IModel*> models;
    for (model::IProject* project : getProjects(domainMask))
        models += project->getModels();
    return models;
}

model::IProject* BimProject::getFirstProject(int domainMask) const
{
    // First means first in the fixed domain order, not the lowest bit: mask 48 gives the bill of
    // quantities (32), which comes before the quality checks (16).
    const QList<model::IProject*> projects = getProjects(domainMask);
    return projects.isEmpty() ? nullptr : projects.first();
}

void BimProject::startResetAll()
{
    // Must be followed by finishResetAll. Both ask for the projects anew, so no domain may be
    // added between the two calls, or it would finish a reset that it never started.
    for (model::IProject* project : getProjects(AllDomains))
        project->startReset();
}

void BimProject::finishResetAll()
{
    for (model::IProject* project : getProjects(AllDomains))
        project->finishReset();
}

void BimProject::startReset()
{
    startResetAll();
}

void BimProject::finishReset()
{
    finishResetAll();
}

void BimProject::filterObjects(const model::Filter& filter, const QList<model::IObject*>& objects,
    QList<model::IObject*>& result, bool inherited, int domainMask)
{
    QList<model::FilterItem*> items;
    int kind = model::Filter::FilterKindNone;
    // The items belong to this function from here on and are deleted at its end. An additional
    // early return after this point would have to delete them too.
    filter.createFilterItems(items, kind);
    // A filter without conditions accepts nothing; it does not let everything through.
    if (items.isEmpty())
        return;
    const QString name = filter.getKey().getName();
    const int dataType = filter.getKey().getDataType();
    // This name stands for the object's own name and not for a stored property. It is honoured for
    // text and identifier conditions only.
    const bool byName = name == QLatin1String("_OBJECT_NAME_");
    const QList<model::IProject*> projects = getProjects(domainMask);
    // The first project in domain order that knows the property supplies the value. When none
    // does, the invalid variant lets each kind of condition below see that the value is missing.
    const auto valueOf = [&](model::IContainerObject* node) {
        for (model::IProject* project : projects) {
            if (const model::IProperty* property
                = project->getProperty(node, name, dataType, inherited, nullptr))
                return property->getValue();
        }
        return QVariant();
    };

    for (int i = 0; i < objects.size(); ++i) {
        // The report precedes the check, so 1200 objects give the messages for 0, 500 and 1000 and
        // no closing one.
        if (i % FilterStatusStep == 0)
            progressStatus(translated("Check %1 / %2").arg(i).arg(objects.size()));
        model::IObject* object = objects.at(i);
        auto* node = dynamic_cast<model::IContainerObject*>(object);
        // Objects that cannot be a node of a tree have no property to ask for and are rejected,
        // even when the filter tests the name.
        if (!node)
            continue;
        bool accepted = false;
        switch (kind) {
        case model::Filter::FilterKindText:
        case model::Filter::FilterKindIdentifier: {
            const QString text = byName ? object->getName() : filterText(valueOf(node));
            accepted = kind == model::Filter::FilterKindText
                ? model::anyTextConditionMatches(text, items)
                : model::anyIdConditionMatches(text, items);
            break;
        }
        case model::Filter::FilterKindNumber: {
            bool ok = false;
            // A value that is not a number reaches the conditions as a null pointer, so it cannot
            // be mistaken for 0.
            const double number = basic::plainNumber(valueOf(node), &ok);
            accepted
                = model::anyNumberConditionMatches(ok ? &number : nullptr, items, FilterTolerance);
            break;
        }
        case model::Filter::FilterKindDate: {
            // Works like the number case: a value that cannot be read as a date is passed as null.
            const QDateTime time = valueOf(node).toDateTime();
            accepted = model::anyDateConditionMatches(time.isValid() ? &time : nullptr, items);
            break;
        }
        default:
            break;
        }
        if (accepted)
            result.append(object);
    }
    qDeleteAll(items);
}

model::IModel* BimProject::getModelById(const QString& id) const
{
    for (model::IProject* project : getProjects(AllDomains)) {
        if (model::IModel* found = project->getModel(id))
            return found;
    }
    return nullptr;
}

// Looks in the repositories only, model by model, and stops at the first hit, so the cost grows
// with the number of models.
model::IModel* BimProject::getModelOfObject(const QString& objectId) const
{
    for (model::IProject* project : getProjects(AllDomains)) {
        for (model::IModel* candidate : project->getModels()) {
            if (candidate->getRepository()->getObject(objectId))
                return candidate;
        }
    }
    return nullptr;
}

QStringList BimProject::getModelIds(int domainMask) const
{
    QStringList ids;
    for (model::IProject* project : getProjects(domainMask))
        ids += project->getModelIDs();
    return ids;
}

int BimProject::itCount() const
{
    // Zero stands for an unset list as well as for an empty one; itObjects tells them apart.
    return m_iteratorObjects ? m_iteratorObjects->size() : 0;
}

bool BimProject::itHasNext() const
{
    // The position is that of the object last returned. With three objects the answer is true at
    // -1, 0 and 1 and false at 2.
    return m_iteratorObjects && m_iteratorPosition < m_iteratorObjects->size() - 1;
}

model::IObject* BimProject::itNext()
{
    if (!m_iteratorObjects)
        return nullptr;
    // Advancing comes before reading, so that the first call after itToFront, from -1, gives index
    // 0.
    ++m_iteratorPosition;
    return m_iteratorPosition < m_iteratorObjects->size()
        ? m_iteratorObjects->at(m_iteratorPosition)
        : nullptr;
}

QString BimProject::itGetObjectList() const
{
    QString text;
    if (!m_iteratorObjects)
        return text;
    // The text can be handed back to itByObjectList, which ignores the empty part after the last
    // separator.
    for (const model::IObject* object : qAsConst(*m_iteratorObjects))
        text += object->getID() + QLatin1Char(';');
    return text;
}

// Repeated calls narrow the list further. The mask chooses the objects only when no list exists,
// but it limits in every call which projects are asked for the value. To search all objects again,
// call itClear first.
int BimProject::itByFilter(
    const QString& name, int dataType, const QString& pattern, bool inherited, int domainMask)
{
    m_iteratorPosition = -1;
    QList<model::IObject*> source;
    if (m_iteratorObjects) {
        // The copy is needed because the same list is emptied below and then receives the result.
        source = *m_iteratorObjects;
    } else {
        m_iteratorObjects = new QList<model::IObject*>();
        QList<model::Element*> elements;
        getAllElements(elements, domainMask);
        for (model::Element* element : qAsConst(elements))
            source.append(element);
    }
    m_iteratorObjects->clear();
    const model::Filter filter(pattern, model::PropertyTypeKey(name, dataType));
    filterObjects(filter, source, *m_iteratorObjects, inherited, domainMask);
    return m_iteratorObjects->size();
}

int BimProject::itByObjectList(const QString& ids)
{
    m_iteratorPosition = -1;
    if (ids.trimmed().isEmpty())
        return 0;
    if (!m_iteratorObjects)
        m_iteratorObjects = new QList<model::IObject*>();
    // Replaces the previous list instead of narrowing it. Unknown identifiers are dropped and
    // repeated ones are kept, so "A;B;A;" gives three entries when both objects exist. Blanks
    // around an identifier count as part of it.
    m_iteratorObjects->clear();
    const QStringList parts = ids.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& id : parts) {
        if (model::Element* found = findObject(id, AllDomains, nullptr))
            m_iteratorObjects->append(found);
    }
    return m_iteratorObjects->size();
}

int BimProject::itFilterByStatus(int statusBits, bool wanted, int domainMask)
{
    // Tested before anything changes, so a refused call leaves list and position as they were.
    if (domainMask == 0 || statusBits == 0)
        return -1;
    m_iteratorPosition = -1;
    const QList<model::IProject*> projects = getProjects(domainMask);
    const auto bits = static_cast<quint32>(statusBits);
    if (m_iteratorObjects) {
        QList<model::IObject*> kept;
        for (model::IObject* object : qAsConst(*m_iteratorObjects)) {
            auto* element = dynamic_cast<model::Element*>(object);
            if (!element)
                continue;
            for (model::IProject* project : projects) {
                // Only the project of the element's own domain can tell its status. An element
                // whose domain is not in the mask finds no project and drops out of the list.
                if (project->getType() != element->getType())
                    continue;
                // All the asked bits must be set for a match. With bits 6, a status of 7 matches
                // and a status of 2 does not, so the latter is kept only when the wanted state is
                // false.
                if (((project->getStatus(element) & bits) == bits) == wanted) {
                    kept.append(object);
                    break;
                }
            }
        }
        *m_iteratorObjects = kept;
        return kept.size();
    }
    m_iteratorObjects = new QList<model::IObject*>();
    // One set for all projects, so the new list is ordered by identifier across the domains and
    // not project by project.
    QSet<model::Element*> found;
    for (model::IProject* project : projects) {
        model::IObjectHierarchy* hierarchy = project->getObjectHierarchy();
        if (model::IContainer* root = hierarchy ? hierarchy->getRootContainer() : nullptr)
            project->collectObjectsByStatus(root, found, statusBits, wanted, 0);
    }
    for (model::Element* element : sortedById(found))
        m_iteratorObjects->append(element);
    return m_iteratorObjects->size();
}

void BimProject::itSetupDbCache(const QString&, int, int& status)
{
    status = 0;
}

int BimProject::itSetMaterial(const QString& materialName)
{
    // Without a list the answer is 0 even when the material is unknown; the name is looked up only
    // afterwards.
    if (!m_iteratorObjects)
        return 0;
    domainGeometry3D::Material* material
        = m_domainGeometry->getProject()->getMaterialModel().getMaterialByName(materialName);
    if (!material)
        return -1;
    int count = 0;
    for (model::IObject* object : qAsConst(*m_iteratorObjects)) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
            element->setMaterial(material);
            ++count;
        }
    }
    return count;
}

// Elements that already have a box are neither computed nor counted unless forced, so a second
// call with the same list normally answers 0.
int BimProject::itCalcOOBB(double tolerance, bool force)
{
    if (!m_iteratorObjects)
        return 0;
    int count = 0;
    for (model::IObject* object : qAsConst(*m_iteratorObjects)) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        if (element && (force || !element->hasOBB())) {
            element->updateOBB(tolerance);
            ++count;
        }
    }
    return count;
}

int BimProject::itCalcOOBBxy(double tolerance, bool force)
{
    if (!m_iteratorObjects)
        return 0;
    int count = 0;
    for (model::IObject* object : qAsConst(*m_iteratorObjects)) {
        auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
        // The flat box is tracked separately from the one itCalcOOBB makes, so having one does not
        // spare computing the other.
        if (element && (force || !element->hasOBB2D())) {
            element->updateOBB2D(tolerance);
            ++count;
        }
    }
    return count;
}

void BimProject::getAvailablePropertyValues(
    const QString& name, int dataType, QSet<QString>& values, int limit, bool inherited)
{
    // The limit counts the whole set, including what the caller already put in. With limit 3 and
    // two values present, the walk stops after one new value. A limit of zero or less means no
    // limit.
    if (!m_iteratorObjects || (limit > 0 && values.size() >= limit))
        return;
    forEachValue(*this, *m_iteratorObjects, name, dataType, inherited,
        [&](const model::IProperty& property) {
            values.insert(property.toString());
            // Judged by the size of the set, so repeated values do not use up the limit.
            return limit <= 0 || values.size() < limit;
        });
}

void BimProject::getAvailablePropertyValues(const QString& name, int dataType, QSet<qint64>& values,
    int limit, bool inherited, double factor)
{
    if (!m_iteratorObjects || (limit > 0 && values.size() >= limit))
        return;
    forEachValue(*this, *m_iteratorObjects, name, dataType, inherited,
        [&](const model::IProperty& property) {
            bool ok = false;
            // The factor is applied before the fraction is cut off: -1.75 with factor 10 becomes
            // -17.5 and then -17. Different values may thus fall on the same key.
            const double scaled = std::trunc(basic::plainNumber(property.getValue(), &ok) * factor);
            // Keys that would not fit the integer are left out rather than wrapped.
            if (ok && std::isfinite(scaled) && scaled > -Int64Limit && scaled < Int64Limit)
                values.insert(static_cast<qint64>(scaled));
            return limit <= 0 || values.size() < limit;
        });
}

} // namespace domainBim
