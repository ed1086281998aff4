/*
 * Calculates one clash run: it resolves the left and right sets, has ClashPairChecks compare them
 * and brings the stored results up to date. Results from earlier calculations are kept and start
 * out as unconfirmed; those still unconfirmed after a completed calculation become resolved. A
 * cancelled calculation keeps what it made but resolves nothing, since not every pair was looked
 * at. m_postProcess, m_contact and m_clearance are set up for one calculation and dropped at its
 * end. The run also owns its two sets of check items, forgets removed objects and clears its
 * results.
 */
#include "clashdetectionrun.h"

#include "clashcalculation.h"
#include "clashdetectionmodel.h"
#include "clashdetectionproject.h"
#include "clashsetresolution.h"
#include "ipostprocess.h"

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometryboundedelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/idomaingeometry.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <domainQA/resultstatus.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/progress.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/projectfilereads.h>
#include <model/repository.h>

#include <QCoreApplication>

#include <algorithm>

namespace domainClashDetection {

namespace {

// Gives the functions here the translation context "ClashDetectionRun". The default n of -1 means
// no plural; a count of 0 or more picks the plural form and replaces %n.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1)
{
    return QCoreApplication::translate("ClashDetectionRun", text, disambiguation, n);
}

// The children are deleted first because a container does not delete them itself.
void deleteSet(ClashDetectionCheckItem* root)
{
    root->deleteChildren();
    delete root;
}

} // namespace

// The roots of the two sets have no parent, so they are not among the run's children: walking the
// tree from the run does not reach them, and the destructor has to delete them.
ClashDetectionRun::ClashDetectionRun(ClashDetectionProject* project, model::IContainer* parent,
    const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , ClashDetectionBaseElement(parent, id, name)
    , m_project(project)
    , m_leftRoot(new ClashDetectionCheckItem(nullptr))
    , m_rightRoot(new ClashDetectionCheckItem(nullptr))
{
    m_options.checkClashes = true;
    m_options.cutLines = true;
}

ClashDetectionRun::~ClashDetectionRun()
{
    deleteSet(m_leftRoot);
    deleteSet(m_rightRoot);
}

bool ClashDetectionRun::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

void ClashDetectionRun::releaseRemovedObjects(
    const QList<model::Element*>& objects, QSet<model::Element*>& found)
{
    bool released = false;
    // The check items hang below the two set roots and not below the run, so they need a walk of
    // their own beside the one over the results.
    for (ClashDetectionCheckItem* root : {m_leftRoot, m_rightRoot}) {
        QList<model::IContainerObject*> nodes;
        model::collectChildObjects(root, nodes);
        for (model::IContainerObject* node : qAsConst(nodes)) {
            auto* item = dynamic_cast<ClashDetectionCheckItem*>(node);
            if (!item)
                continue;
            // The search goes on after a hit because one node can refer to several of the removed
            // objects; a result has a left and a right one.
            for (model::Element* object : objects) {
                if (item->forgetObject(object)) {
                    found.insert(object);
                    released = true;
                }
            }
        }
    }
    QList<ClashDetectionResultItem*> results;
    collectResultItems(this, results);
    for (ClashDetectionResultItem* result : qAsConst(results)) {
        for (model::Element* object : objects) {
            if (result->forgetObject(object)) {
                found.insert(object);
                released = true;
            }
        }
    }
    // Only state 1 turns into 2, which marks the run as changed. In any other state the run keeps
    // it, even though references were dropped.
    if (released && getState() == 1)
        setState(2);
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void ClashDetectionRun::collectResultItems(
    const model::IContainer* container, QList<ClashDetectionResultItem*>& results)
{
    if (!container)
        return;
    for (int i = 0; i < container->childCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        // Only folders are descended into, so the list holds the results directly in the container
        // and in folders at any depth. Results that have not been read from the file yet are not
        // included.
        if (auto* result = dynamic_cast<ClashDetectionResultItem*>(child))
            results.append(result);
        else if (auto* folder = dynamic_cast<Container*>(child))
            collectResultItems(folder, results);
    }
}

ClashDetectionRun* ClashDetectionRun::owningRun(model::IObject* object)
{
    auto* node = dynamic_cast<model::IContainerObject*>(object);
    // The object itself is tested first, so a run is its own owner. The climb ends with null at a
    // parent that is null or no container object.
    while (node) {
        if (auto* run = dynamic_cast<ClashDetectionRun*>(node))
            return run;
        node = dynamic_cast<model::IContainerObject*>(node->getParent());
    }
    return nullptr;
}

void ClashDetectionRun::calculate(
    ClashDetectionProject* project, IPostProcess* postProcess, basic::IProgress* progress)
{
    // Leaves before anything is changed, so the runs after a cancel keep their state, times and
    // results.
    if (progress && progress->isCanceled())
        return;
    auto message = [progress](const QString& text) {
        if (progress)
            progress->message(text);
    };
    // A null project keeps the one the run already has.
    if (project)
        m_project = project;
    ClashDetectionModel* model = m_project ? m_project->getModelOfElement(this) : nullptr;
    // Held as a member only while the calculation lasts; every return below has to clear it
    // together with m_calculating.
    m_postProcess = postProcess;
    m_calculating = true;
    if (!m_active) {
        message(QStringLiteral("<html><font color=\"#00f\">")
            + tr("Run <b>%1</b> is not active.").arg(getName().toHtmlEscaped())
            + QStringLiteral("</font><br/></html>"));
        m_calculating = false;
        m_postProcess = nullptr;
        return;
    }
    if (!m_options.hasActiveCheck()) {
        message(tr("No checks activated for run <b>%1</b><br/>").arg(getName().toHtmlEscaped()));
        m_calculating = false;
        m_postProcess = nullptr;
        return;
    }
    // Stored results must be in the tree before the pairs are checked, or they could not be
    // recognised and given a new status.
    if (hasUnreadResults())
        loadResults(progress);
    if (m_unreadableResults) {
        // New results beside the unreadable ones could never be saved.
        message(QStringLiteral("<font color=\"#f00\">")
            + tr("The results of run <b>%1</b> could not be read; the run is not calculated.")
                  .arg(getName().toHtmlEscaped())
            + QStringLiteral("</font><br/>"));
        m_calculating = false;
        m_postProcess = nullptr;
        return;
    }
    m_runStart = QDateTime::currentDateTime();
    // The finish time starts out equal to the start, so a calculation that does not complete shows
    // no false duration.
    m_runFinish = m_runStart;
    message(QString());
    message(QStringLiteral("<br/><br/><font color=\"#444\">")
        + tr("Run calculation of <b>%1</b> <br>").arg(getName().toHtmlEscaped())
        + tr("Started on: <b>%1</b>").arg(m_runStart.toString(Qt::ISODate))
        + QStringLiteral("<hr/>") + m_options.toHtml() + QStringLiteral("</font><hr/>"));
    message(tr("Resolve References ... <br/>"));
    if (m_project) {
        basic::ErrorCode resolved;
        m_project->resolveRunReferences(resolved, this);
        // Unresolved references are reported but do not stop the run; it goes on with the objects
        // that could be found.
        if (resolved.code < 0) {
            message(QStringLiteral("<font color=\"#f00\">")
                + tr("Error while resolving check items!") + QStringLiteral("</font><br/>"));
            message(resolved.message());
            message(QStringLiteral("<br/>"));
        }
    }
    ElementSet left;
    ElementSet right;
    resolveSet(this, RunSide::Left, left);
    resolveSet(this, RunSide::Right, right);
    if (left.isEmpty())
        message(QStringLiteral("<font color=\"#f00\">") + tr("Left set is empty.")
            + QStringLiteral("</font><br/>"));
    if (right.isEmpty())
        message(QStringLiteral("<font color=\"#f00\">") + tr("Right set is empty.")
            + QStringLiteral("</font><br/>"));
    // Both messages can appear, which is why the sets are tested again here. Returning now leaves
    // all earlier results with their status and the model unmarked.
    if (left.isEmpty() || right.isEmpty()) {
        m_calculating = false;
        m_postProcess = nullptr;
        return;
    }
    ClashCounters counters;
    message(tr("Got <b>%1</b> objects in left set and <b>%2</b> objects in right set.")
                .arg(left.size())
                .arg(right.size())
        + QStringLiteral("<br/>"));

    // Starts both from empty, so that an option switched off since then leaves no geometry of an
    // earlier calculation in use.
    m_contact = CalculationGeometry();
    m_clearance = CalculationGeometry();
    if (m_options.contact && m_options.contact_asObj)
        setupContactModel();
    if ((m_options.clspCheckLeft || m_options.clspCheckRight) && m_options.clspCreateObjects)
        setupClearanceModel();

    ResultsByElement byElement;
    // Holds every existing result at first. Results found again have to be taken out, because
    // whatever is left after a completed calculation is set to resolved.
    QSet<ClashDetectionResultItem*> unconfirmed;
    ClashDetectionProject::indexResults(this, byElement, unconfirmed);
    model::IObjectHierarchy* hierarchy = m_project ? m_project->getObjectHierarchy() : nullptr;
    domainGeometry3D::Project* geometry = m_project ? m_project->getGeometryProject() : nullptr;
    model::IObjectHierarchy* geometryHierarchy
        = geometry ? geometry->getObjectHierarchy() : nullptr;
    // Opened only after the last early return, so that each startReset() meets its finishReset().
    // The geometry tree is included because contact and clearance objects are created in it.
    if (hierarchy)
        hierarchy->startReset();
    if (geometryHierarchy)
        geometryHierarchy->startReset();

    const QString user = basic::currentUserName();
    ClashPairChecks checks(this, model, user, progress);
    const bool completed = checks.checkPairs(left, right, counters, byElement, unconfirmed) > 0;
    if (completed) {
        ResultsByElement again;
        QSet<ClashDetectionResultItem*> all;
        // Indexed again because the pair checks may have added results; an element with a new
        // finding must not be reported as having none.
        ClashDetectionProject::indexResults(this, again, all);
        reportElementsWithoutResults(left, true, again, unconfirmed, model, user);
        reportElementsWithoutResults(right, false, again, unconfirmed, model, user);
        // Has to follow both reports, which take the still valid ones out of the set. Results
        // whose status is already at or above resolved keep it.
        for (ClashDetectionResultItem* result : qAsConst(unconfirmed)) {
            if (result->status < domainQA::StatusResolved)
                result->status = domainQA::StatusResolved;
        }
    }
    m_calculating = false;
    m_postProcess = nullptr;
    // The created objects stay in their geometry model; only the run's hold on them ends, so the
    // next calculation starts a new container.
    m_contact = CalculationGeometry();
    m_clearance = CalculationGeometry();
    if (geometryHierarchy)
        geometryHierarchy->finishReset();
    if (hierarchy)
        hierarchy->finishReset();
    // The model's changed mark makes the save rewrite the result file; a cancelled
    // calculation keeps the results it made, and they are saved too.
    if (model)
        model->getMetaData().addModification();
    // A cancelled calculation ends here with its old state and without a summary.
    if (!completed)
        return;
    m_runFinish = QDateTime::currentDateTime();
    setState(2);
    if (progress)
        progress->setProgress(1.0);
    // Milliseconds become seconds: 1500 ms is shown as "1.5".
    QString summary = tr("Start: %1, Finish: %2, Duration: %3 secs")
                          .arg(m_runStart.toString(Qt::ISODate), m_runFinish.toString(Qt::ISODate),
                              QString::number(m_runStart.msecsTo(m_runFinish) * 0.001, 'g'))
        + QStringLiteral("<br/>");
    // Only enabled checks get a line, also when they found nothing: "0" then tells the user that
    // the check did run.
    auto line = [&summary](bool enabled, const char* text, int count) {
        if (enabled)
            summary
                += QStringLiteral("<b>") + tr(text, nullptr, count) + QStringLiteral("</b><br/>");
    };
    line(m_options.checkClashes, "%n clash(es)", counters.clashes);
    line(m_options.checkInclusionLeft, "%n inclusion(s) (LEFT)", counters.inclusionsLeft);
    line(m_options.checkInclusionRight, "%n inclusion(s) (RIGHT)", counters.inclusionsRight);
    line(m_options.contact, "%n contact(s)", counters.contacts);
    line(m_options.checkEqualObjects, "%n equal object(s)", counters.equalObjects);
    line(m_options.checkDistances, "%n distance fail(s)", counters.distanceFails);
    message(summary);
}

// Handles one side. An element without results gets a new report directly below the run; an
// element whose only results are such reports has the matching one confirmed. byElement was built
// before either side was handled, so reports added here do not show up in it.
void ClashDetectionRun::reportElementsWithoutResults(const ElementSet& elements, bool left,
    const ResultsByElement& byElement, QSet<ClashDetectionResultItem*>& unconfirmed,
    ClashDetectionModel* model, const QString& user)
{
    if (!(left ? m_options.cReportLeft : m_options.cReportRight))
        return;
    for (domainGeometry3D::GeometryBoundedElement* element : elements) {
        const QList<ClashDetectionResultItem*> results = byElement.value(element);
        if (results.isEmpty()) {
            auto* result = new ClashDetectionResultItem(this);
            result->setName(
                (left ? tr("NO RESULT IN LEFT SET: %1") : tr("NO RESULT IN RIGHT SET: %1"))
                    .arg(element->getName()));
            result->status = domainQA::StatusNew;
            if (left)
                result->setLeftObject(element);
            else
                result->setRightObject(element);
            result->created = m_runStart;
            result->createdBy = user;
            if (model)
                model::addOwnObject(*model->getRepository(), result);
            if (m_project)
                m_project->getLinkSet()->addLink(result, element, user, m_runStart);
            // The script runs last, when the result already has its object, its dates and its
            // link.
            if (m_postProcess && !m_code.isEmpty()) {
                basic::ErrorCode code;
                m_postProcess->process(code, result, m_code, nullptr);
            }
            continue;
        }
        // Once the element has a finding, its report of having none is no longer found.
        if (std::any_of(results.begin(), results.end(), [](const ClashDetectionResultItem* r) {
                return r->resultType != domainQA::TypeUnknown;
            }))
            continue;
        for (ClashDetectionResultItem* result : results) {
            domainGeometry3D::GeometryBoundedElement* own
                = left ? result->getLeftObject() : result->getRightObject();
            domainGeometry3D::GeometryBoundedElement* other
                = left ? result->getRightObject() : result->getLeftObject();
            // Confirms only a report that is still open to confirmation, names this element on
            // this side and has nothing on the other. A report for the right set thus does not
            // count for the left one.
            if (!unconfirmed.contains(result) || own != element || other)
                continue;
            // A report that had been resolved is opened again, as the element once more has no
            // result. Other statuses from StatusOpen upwards stay as they are.
            if (result->status < domainQA::StatusOpen || result->status == domainQA::StatusResolved)
                result->status = domainQA::StatusOpen;
            result->updated = m_runStart;
            result->updatedBy = user;
            // Without this, calculate() would set the report to resolved right after it was
            // confirmed.
            unconfirmed.remove(result);
        }
    }
}

// Returns an empty geometry when there is no geometry project or no model could be had. The model
// and the material are looked up by name and shared between calculations, while the container is
// new each time.
ClashDetectionRun::CalculationGeometry ClashDetectionRun::setupModel(
    const QString& name, const QString& materialName, const QColor& colour)
{
    CalculationGeometry geometry;
    domainGeometry3D::Project* project = m_project ? m_project->getGeometryProject() : nullptr;
    if (!project)
        return geometry;
    const QList<domainGeometry3D::Model*> named = project->getGeometricModelsByName(name);
    if (!named.isEmpty())
        geometry.model = named.first();
    else if (m_project->getDomainGeometry())
        geometry.model = m_project->getDomainGeometry()->createModel(name);
    if (!geometry.model)
        return geometry;
    geometry.material = project->getMaterialModel().getOrCreateMaterial(materialName, colour, 0.0);
    if (geometry.material)
        geometry.material->setShininess(0.5f);
    // The name holds the run and the time to the minute. Two calculations within one minute give
    // equal names, but the new identifier keeps their containers apart.
    geometry.container
        = new domainGeometry3D::GeometricContainer(geometry.model->getRoot(), basic::createId(),
            QStringLiteral("Contacts [%1] - %2")
                .arg(getName(),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmm"))));
    model::addOwnObject(*geometry.model->getRepository(), geometry.container);
    return geometry;
}

void ClashDetectionRun::setupContactModel()
{
    m_contact
        = setupModel(contactModelName(), QStringLiteral("ContactMat"), QColor(200, 200, 255, 255));
}

void ClashDetectionRun::setupClearanceModel()
{
    m_clearance = setupModel(
        clearanceModelName(), QStringLiteral("ClearingMat"), QColor(240, 128, 128, 255));
}

void ClashDetectionRun::clearResults(ClashDetectionProject* project)
{
    m_calculating = false;
    // The children are copied to a list first, since removing them changes the child list. Folders
    // are in it as well and go with everything inside them.
    QList<model::Element*> children;
    for (model::IContainerObject* child : getChildren()) {
        if (auto* element = dynamic_cast<model::Element*>(child))
            children.append(element);
    }
    // Without a project nothing is deleted; only the run's own flags and state change.
    if (project)
        project->removeElements(children);
    // Results never read are only in the file: the changed model has the save empty it.
    if (ClashDetectionModel* model = project ? project->getModelOfElement(this) : nullptr)
        model->getMetaData().addModification();
    // The user dropped what the damaged file held: the save writes it again.
    if (m_unreadableResults)
        model::releaseDamagedProjectFile(getResultFilePath());
    // Lets calculate() run again, which refuses to work while this flag is set. It is cleared only
    // after the test above has used it.
    m_unreadableResults = false;
    setState(2);
}

} // namespace domainClashDetection
