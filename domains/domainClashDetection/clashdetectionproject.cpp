/*
 * Keeps clash runs, their folders and results in one tree under a root container, and runs,
 * clears, groups and deletes them. Runs are found by walking that tree afresh for each operation,
 * so no separate list of runs has to be kept in step. New nodes are registered in the repository
 * of the model that holds their parent, and that model counts a change. Changes to the tree are
 * bracketed by startReset() and finishReset() of m_hierarchy or followed by sendLayoutChanged().
 * Deletion first makes every run forget the objects and only then frees them.
 */
#include "clashdetectionproject.h"

#include "clashdetectionelements.h"
#include "clashdetectionmodel.h"
#include "clashdetectionrun.h"
#include "clashobjecthierarchy.h"

#include <domainGeometry3D/geometryboundedelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/globalproject.h>
#include <model/objecthierarchy.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/textutils.h>
#include <model/objectlinks.h>
#include <model/repository.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace domainClashDetection {

namespace {

// Registration, the type list and the lookup in getProperty() must all use the same key, so it is
// spelled once; only the display name is translated.
const QString ActiveProperty = QStringLiteral("Active");

// The domains whose objects a check item may name: geometry, schedule, building structure and
// types.
constexpr int CheckItemDomains = 0x20b;

// Appends matches in pre-order: a node comes before what lies below it. A depth limit of 0 or less
// means no limit. Counting starts with the caller's depth for the direct children, so depth 2 with
// limit 2 yields the direct children only, and limit 3 adds the grandchildren. A null container
// adds nothing.
template <class T>
void collectBelow(const model::IContainer* container, QList<T*>& found, int depth, int depthLimit)
{
    if (!container || (depthLimit > 0 && depth > depthLimit))
        return;
    for (model::IContainerObject* child : container->getChildren()) {
        if (auto* match = dynamic_cast<T*>(child))
            found.append(match);
        // A match is descended into as well, so check items nested in check items are found too.
        if (auto* childContainer = dynamic_cast<const model::IContainer*>(child))
            collectBelow(childContainer, found, depth + 1, depthLimit);
    }
}

// Null when there is no global project, when it has no geometry project, or when the first one is
// of another class. Code that uses m_geometryProject has to allow for null.
domainGeometry3D::Project* geometryProjectOf(model::IGlobalProject* globalProject)
{
    if (!globalProject)
        return nullptr;
    const QList<model::IProject*> projects = globalProject->getProjects(1);
    return projects.isEmpty() ? nullptr
                              : qobject_cast<domainGeometry3D::Project*>(projects.first());
}

} // namespace

// The root is created without a parent, so the project has to delete it itself. m_hierarchy is
// built from m_root, which therefore must stay declared before it in the class: members are
// initialised in declaration order.
ClashDetectionProject::ClashDetectionProject(model::IGlobalProject* globalProject,
    domainGeometry3D::IDomainGeometry* domainGeometry, QObject* parent)
    : model::IProject(DomainBit, globalProject, nullptr, parent)
    , m_root(new Container(nullptr, basic::createId(), QStringLiteral("cd_root")))
    , m_hierarchy(new ObjectHierarchy(m_root, this))
    , m_domainGeometry(domainGeometry)
    , m_geometryProject(geometryProjectOf(globalProject))
{
    // getProperty() returns null for a name and type that are not registered, so "Active" has to
    // be known before the first lookup.
    registerDefaultPropertyTypes();
    setName(QStringLiteral("CLASH DETECTION"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
}

// The models go first, while the tree model and the root still exist. The tree model was built
// over the root and so goes before it.
ClashDetectionProject::~ClashDetectionProject()
{
    model::deleteProjectModels(*this);
    delete m_hierarchy;
    delete m_root;
}

void ClashDetectionProject::reset()
{
    m_hierarchy->startReset();
    model::IProject::reset();
    m_hierarchy->clear();
    // The tree model is cleared before the nodes go, and all of it happens inside the reset. The
    // root itself stays, because it lives as long as the project.
    m_root->deleteChildren();
    m_hierarchy->finishReset();
}

model::IContainerObject* ClashDetectionProject::createContainer(
    model::IContainerObject* parent, const QString& name)
{
    // The empty identifier selects the three-argument overload and makes it generate a new one.
    return createContainer(parent, QString(), name);
}

Container* ClashDetectionProject::createContainer(
    model::IContainerObject* parent, const QString& id, const QString& name)
{
    auto* run = dynamic_cast<ClashDetectionRun*>(parent);
    // A null parent ends here too, since both casts then give null.
    if (!run && !dynamic_cast<Container*>(parent))
        return nullptr;
    auto* container = new Container(
        dynamic_cast<model::IContainer*>(parent), id.isEmpty() ? basic::createId() : id, name);
    // A parent that no model holds gets its container in the tree only: nothing is registered and
    // no change is counted.
    if (model::IModel* model = getModelOfObject(dynamic_cast<model::Element*>(parent))) {
        model::addOwnObject(*model->getRepository(), container);
        model->getMetaData().addModification();
    }
    if (run)
        run->setState(2);
    m_hierarchy->sendLayoutChanged();
    return container;
}

void ClashDetectionProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString&, model::Element*, const QString&)
{
    result = basic::ErrorCode(0, QStringLiteral("Not implemented"));
}

void ClashDetectionProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    m_hierarchy->startReset();
    model::IProject::deleteObjects(elements, removed, taken, progress);
    QList<ClashDetectionRun*> runs;
    // Every run is asked, not just those among the elements, because a run can refer to removed
    // objects of another domain, such as geometry. Depth 2 with limit 0 walks the whole tree.
    collectRuns(m_root, runs, 2, 0);
    for (ClashDetectionRun* run : qAsConst(runs))
        run->releaseRemovedObjects(elements, removed);
    m_hierarchy->finishReset();
}

QString ClashDetectionProject::expandLinkedPlaceholders(
    const QString& text, model::IObject* linkedObject)
{
    return m_geometryProject ? m_geometryProject->expandLinkedPlaceholders(text, linkedObject)
                             : text;
}

QString ClashDetectionProject::getProviderName() const
{
    return QStringLiteral("ClashDetection Project");
}

model::IProperty* ClashDetectionProject::getProperty(model::IContainerObject* node,
    const QString& name, int dataType, bool inherited, bool* foundInherited)
{
    if (!node || !model::PropertyType::lookupByName(name, dataType))
        return nullptr;
    // Everything but the Boolean "Active" is left to the base class, and that includes an "Active"
    // registered with another data type.
    if (name != ActiveProperty || dataType != model::DataTypeBoolean)
        return model::IProject::getProperty(node, name, dataType, inherited, foundInherited);
    // The flag belongs to the run itself and is not inherited from a container, whatever the
    // caller asked for.
    if (foundInherited)
        *foundInherited = false;
    auto* run = dynamic_cast<ClashDetectionRun*>(node->getObject());
    // The flag is a member of the run and not a stored property, so m_computed supplies a property
    // for the run's identifier and the current flag value. Nodes that are no run have no "Active".
    return run ? m_computed.value(run->getID(), model::PropertyType::lookupByName(name, dataType),
               run->isActive())
               : nullptr;
}

void ClashDetectionProject::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    model::IProject::getPropertyTypes(domainMask, types);
    // This is a comparison and not a bit test: a mask that combines this domain with another one
    // does not get "Active" here.
    if (domainMask == DomainBit) {
        types.insert(model::PropertyTypeKey::makeKeyString(ActiveProperty, model::DataTypeBoolean),
            model::PropertyTypeKey(ActiveProperty, model::DataTypeBoolean));
    }
}

void ClashDetectionProject::registerDefaultPropertyTypes()
{
    model::IProject::registerDefaultPropertyTypes();
    if (model::PropertyType* active = model::PropertyType::registerType(
            ActiveProperty, model::DataTypeBoolean, DomainBit, QString(), false, QString()))
        active->setDisplayName(tr("Active"));
}

ClashDetectionRun* ClashDetectionProject::createRun(
    model::IContainerObject* parent, const QString& id, const QString& name)
{
    auto* container = dynamic_cast<model::IContainer*>(parent);
    // owningRun() starts at the parent itself and climbs, so both a run and a folder anywhere
    // inside a run are refused.
    if (!container || ClashDetectionRun::owningRun(parent->getObject()))
        return nullptr;
    QString runName = name;
    if (runName.isEmpty()) {
        QList<ClashDetectionRun*> runs;
        // The names are gathered over the whole project, so a generated name is also unique across
        // models. A name the caller passes in is used as it is, even when another run has it.
        collectRuns(m_root, runs, 2, 0);
        QSet<QString> taken;
        for (const ClashDetectionRun* run : qAsConst(runs))
            taken.insert(run->getName());
        runName = basic::makeUniqueName(tr("newClashRun"), taken, QLatin1Char('~'));
    }
    auto* run
        = new ClashDetectionRun(this, container, id.isEmpty() ? basic::createId() : id, runName);
    // The model is looked up through the parent; without one the run is in the tree but in no
    // repository.
    if (ClashDetectionModel* model
        = getModelOfElement(dynamic_cast<ClashDetectionBaseElement*>(parent->getObject()))) {
        model::addOwnObject(*model->getRepository(), run);
        model->getMetaData().addModification();
    }
    m_hierarchy->sendLayoutChanged();
    return run;
}

QList<ClashDetectionResultItem*> ClashDetectionProject::collectResultsByIds(const QString& idList)
{
    QList<ClashDetectionResultItem*> results;
    QSet<ClashDetectionResultItem*> seen;
    // Empty parts are skipped and blanks around an identifier are cut off, so "a; b;;" asks for
    // "a" and "b".
    for (const QString& part : idList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        model::Element* object = nullptr;
        for (model::IModel* model : getModels()) {
            // The first model that knows the identifier wins. When none does, object stays null,
            // both casts below fail and the identifier adds nothing.
            if ((object = model->getRepository()->getObject(id)))
                break;
        }
        // Must come before collecting: results that are still only in the result file are not in
        // the tree and would be missed.
        ClashDetectionRun::readUnreadResults(object);
        QList<ClashDetectionResultItem*> found;
        if (auto* result = dynamic_cast<ClashDetectionResultItem*>(object))
            found.append(result);
        else if (auto* container = dynamic_cast<model::IContainer*>(object))
            ClashDetectionRun::collectResultItems(container, found);
        for (ClashDetectionResultItem* result : qAsConst(found)) {
            // A list may name a run and also one of its results. For "run;r1" with r1 inside the
            // run, r1 is appended with the run's results and then skipped. The set finds
            // duplicates while the list keeps the order.
            if (!seen.contains(result)) {
                seen.insert(result);
                results.append(result);
            }
        }
    }
    return results;
}

void ClashDetectionProject::runChecks(basic::IProgress* progress)
{
    if (progress)
        progress->clear();
    QList<ClashDetectionRun*> runs;
    collectRuns(m_root, runs, 2, 0);
    calculateRuns(progress, runs);
}

void ClashDetectionProject::calculateRuns(
    basic::IProgress* progress, const QList<ClashDetectionRun*>& runs)
{
    // The outer reset spans all runs. calculate() opens another one on the same tree model for
    // each run, so resets are nested here.
    m_hierarchy->startReset();
    // There is no check for a cancel in this loop: calculate() returns at once when the progress
    // is cancelled, so the remaining runs pass through unchanged.
    for (ClashDetectionRun* run : runs)
        run->calculate(this, m_postProcess, progress);
    m_hierarchy->finishReset();
    if (!progress)
        return;
    // The cancel is tested before the empty list, so a cancelled call reports the abort even when
    // it had no runs.
    if (progress->isCanceled()) {
        progress->setProgress(0.0);
        progress->message(
            QStringLiteral("<br><b>") + tr("Calculation aborted.") + QStringLiteral("</b><br>"));
    } else if (runs.isEmpty()) {
        progress->message(QStringLiteral("<br><b>")
            + tr("No clash run was calculated: select a run or a container of runs.")
            + QStringLiteral("</b><br>"));
    } else {
        progress->setProgress(1.0);
        // Each run says what it found, also when it found nothing or could not be calculated.
        QString counts = QStringLiteral("<br>");
        for (ClashDetectionRun* run : runs) {
            QList<ClashDetectionResultItem*> results;
            // Counts all results that are now below the run, including those kept from earlier
            // calculations, and not just the new ones.
            ClashDetectionRun::collectResultItems(run, results);
            const QString name = run->getName().toHtmlEscaped();
            // The name is escaped because the message is HTML. It is put in after tr() has
            // replaced %n, so a "%n" within a run name stays as it is.
            counts
                += (run->getState() == 2 ? tr("%1: %n result(s)", nullptr, results.size()).arg(name)
                                         : tr("%1: not calculated").arg(name))
                + QStringLiteral("<br>");
        }
        progress->message(counts + QStringLiteral("<b>") + tr("Calculation finished.")
            + QStringLiteral("</b><br>"));
    }
    progress->status(tr("Ready."));
}

void ClashDetectionProject::clearChecks(basic::IProgress*, const QList<ClashDetectionRun*>& runs)
{
    // Clearing a run with results leads through removeElements() to deleteObjects(), which opens
    // its own reset inside this one.
    m_hierarchy->startReset();
    for (ClashDetectionRun* run : runs)
        run->clearResults(this);
    m_hierarchy->finishReset();
}

void ClashDetectionProject::clearAllChecks(basic::IProgress* progress)
{
    QList<ClashDetectionRun*> runs;
    collectRuns(m_root, runs, 2, 0);
    clearChecks(progress, runs);
}

void ClashDetectionProject::groupResultsByPairs(const QList<model::IContainer*>& containers)
{
    m_hierarchy->startReset();
    for (model::IContainer* container : containers) {
        auto* parent = dynamic_cast<model::IContainerObject*>(container);
        // Only runs and folders are grouped, since createContainer() accepts no other parent;
        // other containers are passed over.
        if (!dynamic_cast<ClashDetectionRun*>(container) && !dynamic_cast<Container*>(container))
            continue;
        QHash<QString, QList<ClashDetectionResultItem*>> groups;
        // A QHash has no defined order, so this list remembers the order in which the pairs first
        // appear, and the folders are created in it.
        QStringList order;
        for (model::IContainerObject* child : container->getChildren()) {
            auto* result = dynamic_cast<ClashDetectionResultItem*>(child);
            if (!result)
                continue;
            const QString forward = result->getLeftID() + result->getRightID();
            const QString backward = result->getRightID() + result->getLeftID();
            // Both directions of a pair share the key that was seen first. A result with left A
            // and right B opens the key "AB". A later one with left B and right A finds no "BA"
            // but does find "AB", and joins that group.
            const QString key
                = groups.contains(forward) || !groups.contains(backward) ? forward : backward;
            if (!groups.contains(key))
                order.append(key);
            groups[key].append(result);
        }
        // Moving starts only after the loop over the children has ended, because moveTo() and
        // createContainer() change the child list.
        for (const QString& key : qAsConst(order)) {
            const QList<ClashDetectionResultItem*>& members = groups.value(key);
            const ClashDetectionResultItem* first = members.first();
            // A side whose object is not connected is shown by its identifier in angle brackets,
            // so the folder can still be told apart.
            auto side
                = [](const domainGeometry3D::GeometryBoundedElement* object, const QString& id) {
                      return object ? object->getName() : QStringLiteral("<%1>").arg(id);
                  };
            // The first result of the group decides which name stands left. Both names go into one
            // arg() call, so a "%2" within the left name is not replaced by the right one. A pair
            // with a single result gets a folder too.
            Container* group = createContainer(parent, QString(),
                QStringLiteral("[%1]-[%2]")
                    .arg(side(first->getLeftObject(), first->getLeftID()),
                        side(first->getRightObject(), first->getRightID())));
            if (!group)
                continue;
            for (ClashDetectionResultItem* result : members)
                result->moveTo(group);
        }
    }
    m_hierarchy->finishReset();
}

// No element of the list may lie below another one: each is expanded with everything below it, and
// every entry of the expanded list is deleted once.
void ClashDetectionProject::removeElements(const QList<model::Element*>& elements)
{
    QList<model::Element*> all;
    for (model::Element* element : elements) {
        all.append(element);
        QList<model::IContainerObject*> nodes;
        if (auto* container = dynamic_cast<model::IContainer*>(element))
            model::collectChildObjects(container, nodes);
        for (model::IContainerObject* node : qAsConst(nodes)) {
            if (auto* below = dynamic_cast<model::Element*>(node))
                all.append(below);
        }
    }
    if (all.isEmpty())
        return;
    QSet<model::Element*> removed;
    QHash<QString, QSet<model::IProperty*>> taken;
    // Runs, links and models let go of the objects while all of them still exist. The two output
    // sets are of no further use here.
    deleteObjects(all, removed, taken);
    // Children first: a container never deletes its children.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (auto* container = dynamic_cast<model::IContainer*>(*it)) {
            // Containers are left to the helper. A plain element is first taken out of its parent
            // with moveTo(nullptr), so that no child list keeps a pointer to it.
            model::detachAndDelete(container);
        } else {
            (*it)->moveTo(nullptr);
            delete *it;
        }
    }
}

// The two collections are added to and not cleared. A result with both sides connected is listed
// under both objects; one with no connected side is only in `results`.
void ClashDetectionProject::indexResults(ClashDetectionRun* run,
    QHash<model::IObject*, QList<ClashDetectionResultItem*>>& byElement,
    QSet<ClashDetectionResultItem*>& results)
{
    QList<ClashDetectionResultItem*> items;
    ClashDetectionRun::collectResultItems(run, items);
    for (ClashDetectionResultItem* item : qAsConst(items)) {
        results.insert(item);
        if (item->getLeftObject())
            byElement[item->getLeftObject()].append(item);
        if (item->getRightObject())
            byElement[item->getRightObject()].append(item);
    }
}

QString ClashDetectionProject::getClashFolder(const QString& folder, const QString& name) const
{
    model::IGlobalProject* global = getGlobalProject();
    // Each empty text is replaced on its own: an empty folder with the name "a" gives "<project
    // directory>/a.clash".
    const QString base = folder.isEmpty() && global ? global->getProjectDirectory() : folder;
    const QString file = name.isEmpty() && global ? global->getProjectName() : name;
    // Without a project folder there is no clash folder: "/.clash" would lie in the root.
    if (base.isEmpty() || file.isEmpty())
        return QString();
    return QStringLiteral("%1/%2.clash").arg(base, file);
}

void ClashDetectionProject::copyResultFiles(const QString& oldFolder, const QString& oldName) const
{
    const QString source = getClashFolder(oldFolder, oldName);
    if (!QDir(source).exists())
        return;
    const QString target = getClashFolder(QString(), QString());
    // After a save to the same place, source and target are one folder and nothing has to be
    // copied. Absolute paths are compared so that different spellings of a relative path do not
    // matter.
    if (target.isEmpty()
        || QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return;
    QDir().mkpath(target);
    QList<ClashDetectionRun*> runs;
    collectRuns(m_root, runs, 2, 0);
    for (const ClashDetectionRun* run : qAsConst(runs)) {
        const QString name = run->getResultFileName();
        // The file name comes from the run and is the same in both folders. A copy that fails does
        // not stop the others.
        QFile::copy(
            QStringLiteral("%1/%2").arg(source, name), QStringLiteral("%1/%2").arg(target, name));
    }
}

ClashDetectionModel* ClashDetectionProject::createModel()
{
    auto* model = new ClashDetectionModel(this, basic::createId());
    model->getMetaData().addModification();
    addModel(model);
    return model;
}

ClashDetectionModel* ClashDetectionProject::getModelOfElement(
    const ClashDetectionBaseElement* element) const
{
    return findModelHolding<ClashDetectionModel>(element);
}

void ClashDetectionProject::collectRuns(
    const model::IContainer* container, QList<ClashDetectionRun*>& runs, int depth, int depthLimit)
{
    collectBelow(container, runs, depth, depthLimit);
}

void ClashDetectionProject::collectCheckItems(const model::IContainer* container,
    QList<ClashDetectionCheckItem*>& items, int depth, int depthLimit)
{
    collectBelow(container, items, depth, depthLimit);
}

void ClashDetectionProject::resolveRunReferences(basic::ErrorCode& result, ClashDetectionRun* run)
{
    // With a null run the caller gets the reset result back, neither code 1 nor -1.
    result.reset();
    if (!run)
        return;
    QSet<QString> unresolved;
    QList<ClashDetectionResultItem*> results;
    ClashDetectionRun::collectResultItems(run, results);
    const QString user = basic::currentUserName();
    for (ClashDetectionResultItem* result : qAsConst(results)) {
        // Only an unconnected side is looked up, and a link is added only when that succeeds, so
        // calling this again enters no second link for a connected side. The link carries the
        // run's start time.
        if (!result->getLeftObject() && result->resolveLeft(m_geometryProject))
            getLinkSet()->addLink(result, result->getLeftObject(), user, run->getRunStart());
        if (!result->getRightObject() && result->resolveRight(m_geometryProject))
            getLinkSet()->addLink(result, result->getRightObject(), user, run->getRunStart());
        const bool left = result->getLeftObject();
        const bool right = result->getRightObject();
        // A typed result needs both objects, and each missing one is reported. A result of type 0
        // is satisfied by one: with left "a" and an empty right side it is reported, as "a", only
        // when "a" is not found.
        if (result->resultType != 0) {
            if (!left)
                unresolved.insert(result->getLeftID());
            if (!right)
                unresolved.insert(result->getRightID());
        } else if (!left && !right) {
            if (!result->getLeftID().isEmpty())
                unresolved.insert(result->getLeftID());
            else if (!result->getRightID().isEmpty())
                unresolved.insert(result->getRightID());
        }
    }
    QList<ClashDetectionCheckItem*> items;
    collectCheckItems(run->getLeftRoot(), items, 2, 0);
    collectCheckItems(run->getRightRoot(), items, 2, 0);
    model::IGlobalProject* globalProject = getGlobalProject();
    for (ClashDetectionCheckItem* item : qAsConst(items)) {
        // Connected items keep their object and are not searched for again.
        if (item->getReferencedObject())
            continue;
        // Without a global project nothing can be found, so every unconnected item ends up in the
        // list of unresolved ones.
        model::Element* object = globalProject
            ? globalProject->findObject(item->getRefID(), CheckItemDomains, nullptr)
            : nullptr;
        if (object)
            item->setReferencedObject(object);
        else
            unresolved.insert(item->getRefID());
    }
    if (unresolved.isEmpty()) {
        result.code = 1;
        return;
    }
    // The set has dropped duplicates but has no stable order; sorting makes the same failure give
    // the same message each time.
    QStringList identifiers = unresolved.values();
    std::sort(identifiers.begin(), identifiers.end());
    QString message = tr("Could not resolve the following items:<br>");
    for (const QString& identifier : qAsConst(identifiers))
        message += QStringLiteral("[") + identifier + QStringLiteral("]<br/>");
    message += tr("Please check if the objects and sets are loaded.<br>");
    result = basic::ErrorCode(-1, message);
}

void ClashDetectionProject::resolveCheckItems(ClashDetectionModel* model)
{
    if (!model)
        return;
    QList<ClashDetectionRun*> runs;
    collectRuns(model->getRoot(), runs, 2, 0);
    for (ClashDetectionRun* run : qAsConst(runs)) {
        basic::ErrorCode dropped;
        // An item that cannot be found is no error at this point: calculate() resolves the
        // references again and then reports what is still missing.
        resolveRunReferences(dropped, run);
    }
}

void ClashDetectionProject::resolveAllCheckItems()
{
    for (model::IModel* model : getModels())
        resolveCheckItems(dynamic_cast<ClashDetectionModel*>(model));
}

void ClashDetectionProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainClashDetection");
    names.displayName = tr("Clash Detection");
    names.itemName = tr("Clash Run");
    names.itemsName = tr("Clash Runs");
    // The second argument tells translators that this is a separate grammatical form, so it can
    // differ from the plain plural with the same source text.
    names.itemsDativeName = tr("Clash Runs", "Dative");
}

} // namespace domainClashDetection
