/*
 * Narrows the visible elements of a project by property filters and remembers the filters that led
 * there. A filter change collects candidate elements in a flat proxy container, runs applyFilter()
 * over it and makes the accepted elements the only visible ones. It is bracketed by
 * startFilterChange() and finishFilterChange(), because the project's visibility signal leads to
 * resetFilterList(), which spares the list only while a change is open. The tree walks in scan()
 * and filterByStatus() keep an explicit stack of frames and build result trees, which have to be
 * released after use.
 */
#include "filtermodel.h"

#include "containerutils.h"
#include "domainmask.h"
#include "filterevaluation.h"
#include "globalproject.h"
#include "objecthierarchy.h"
#include "project.h"

#include <QVector>

namespace model {

namespace {

// The tolerance of number conditions when a stored filter list is applied again.
constexpr double ListTolerance = 0.0001;
// Progress fractions are reported at every this many examined objects, never per object.
constexpr int ProgressStep = 250;

Element* elementOf(IContainerObject* node)
{
    return node ? dynamic_cast<Element*>(node->getObject()) : nullptr;
}

HierarchyProxyContainer* newResult(IObject* object)
{
    auto* result = new HierarchyProxyContainer;
    result->setObject(object);
    return result;
}

// No addChild() follows: the proxy is given its parent on construction.
void addProxy(HierarchyProxyContainer* result, IObject* object)
{
    auto* proxy = new HierarchyProxy(result);
    proxy->setObject(object);
}

// One container of a tree walk in progress: the walks keep their own stack, so that deep trees
// cannot exhaust the call stack.
struct Frame
{
    IContainer* source;
    // Owned by the frame until the container is finished; then it is added to the result one level
    // up, deleted or returned.
    HierarchyProxyContainer* result;
    // Index of the child to look at next. The container is finished when it reaches childCount().
    int next;
    // Read by filterByStatus() only; scan() does not look at locks.
    bool includeLocked;
};

} // namespace

FilterModel::FilterModel(IProject* project)
    : m_project(project)
{
    if (m_project)
        connect(
            m_project, &IProject::visibilityChangeFinished, this, &FilterModel::resetFilterList);
}

FilterModel::~FilterModel() = default;

void FilterModel::deleteResultTree(IContainer* tree)
{
    // Null is accepted, so the result of a filter run can be passed on unchecked.
    if (!tree)
        return;
    tree->deleteChildren();
    delete tree;
}

// --- Filter changes --------------------------------------------------------------------------

void FilterModel::startFilterChange()
{
    ++m_changeDepth;
}

void FilterModel::finishFilterChange()
{
    // The depth is tested before it is decremented, so a finish without a start leaves it at 0.
    // With two nested changes the depth goes from 2 to 1 silently and from 1 to 0 with the signal.
    if (m_changeDepth > 0 && --m_changeDepth == 0)
        emit filterChanged();
}

void FilterModel::resetFilterList()
{
    if (m_changeDepth > 0)
        return;
    // The pair serves to emit filterChanged(), which goes out even if the list was already empty.
    startFilterChange();
    m_filters.clear();
    finishFilterChange();
}

void FilterModel::clearModel()
{
    m_bookmarks.clearFilterBookmarks();
    m_filters.clear();
    // A finishFilterChange() that arrives after this finds depth 0 and emits nothing.
    m_changeDepth = 0;
}

void FilterModel::clearFilterAndShowAll()
{
    if (m_changeDepth > 0)
        return;
    // Opened before the visibility changes, so that a signal raised by setVisibleAll() finds depth
    // 1 and does not cause a second filterChanged().
    startFilterChange();
    m_filters.clear();
    if (m_project)
        m_project->setVisibleAll(true);
    finishFilterChange();
}

// --- Filtering the project's elements ----------------------------------------------------------

void FilterModel::filterElements(
    const PropertyTypeKey& key, const QString& pattern, bool checkInh, double tolerance)
{
    Filter filter(pattern, key, checkInh);
    reportMessage(tr("Filter elements ..."));
    startFilterChange();

    const bool fromAll = pattern.trimmed().startsWith(QLatin1Char('#'));
    if (fromAll) {
        m_filters.clear();
        // Only blanks can precede the first "#", since the trimmed pattern begins with it. " #A*"
        // becomes "A*"; blanks after the "#" are kept.
        filter.setPattern(pattern.mid(pattern.indexOf(QLatin1Char('#')) + 1));
    }
    m_filters.append(filter);

    // Stays empty without a project; the run then goes over an empty container and showOnly() does
    // nothing.
    QSet<Element*> candidates;
    if (m_project && fromAll)
        m_project->getAllElements(candidates);
    else if (m_project)
        m_project->getVisibleObjects(candidates);
    HierarchyProxyContainer* flat = proxiesOf(candidates);
    QSet<IContainerObject*> hits;
    HierarchyProxyContainer* result = applyFilter(flat, filter, hits, tolerance);

    QList<Element*> accepted;
    // The hits are nodes of `flat`, so it must live until this loop is done. With an empty name or
    // pattern `flat` is a hit itself; it stands for no object and drops out here.
    for (IContainerObject* hit : qAsConst(hits)) {
        if (Element* element = elementOf(hit))
            accepted.append(element);
    }
    showOnly(accepted);
    deleteResultTree(result);
    deleteResultTree(flat);
    reportMessage(tr("Filter elements. Done."));
    finishFilterChange();
}

void FilterModel::setFilters(const QList<Filter>& filters)
{
    startFilterChange();
    m_filters = filters;

    QSet<Element*> all;
    if (m_project)
        m_project->getAllElements(all);
    HierarchyProxyContainer* current = proxiesOf(all);
    for (const Filter& filter : qAsConst(m_filters)) {
        QSet<IContainerObject*> hits;
        HierarchyProxyContainer* next = applyFilter(current, filter, hits, ListTolerance);
        // The next tree's proxies refer to the objects, not to the old nodes, so the old tree can
        // go. `hits` points into it and must not be read after this.
        deleteResultTree(current);
        current = next;
        if (!current)
            break;
    }

    QList<Element*> shown;
    // With an empty filter list `current` is still the container of all elements. After a null
    // result nothing is collected and every element stays hidden.
    for (int i = 0; current && i < current->childCount(); ++i) {
        if (Element* element = elementOf(current->childAt(i)))
            shown.append(element);
    }
    showOnly(shown);
    deleteResultTree(current);
    finishFilterChange();
}

HierarchyProxyContainer* FilterModel::proxiesOf(const QSet<Element*>& elements) const
{
    auto* flat = new HierarchyProxyContainer;
    for (Element* element : elements)
        addProxy(flat, element);
    return flat;
}

// Must run inside a filter change; at depth 0 the project's visibility signal would make
// resetFilterList() empty the list just built.
void FilterModel::showOnly(const QList<Element*>& elements)
{
    if (!m_project)
        return;
    m_project->setVisibleAll(false);
    m_project->setVisibleList(elements, true);
    m_project->forceUpdate();
}

// --- Filter runs -------------------------------------------------------------------------------

HierarchyProxyContainer* FilterModel::applyFilter(
    IContainer* container, const Filter& filter, QSet<IContainerObject*>& hits, double tolerance)
{
    if (!container)
        return nullptr;
    // scan() only counts up, so each run has to start from 0 here.
    m_progressCount = 0;
    if (filter.getKey().getName().isEmpty() || filter.getPattern().isEmpty())
        return scan(container, nullptr, hits);

    FilterJudge judge(filter, m_project, tolerance);
    reportMessage(tr("Filter [%1 = '%2'] in Domain [%3] ...")
                      .arg(filter.getKey().getName(), filter.getPattern(),
                          domainsToString(m_project ? m_project->getType() : 0)));
    return scan(container, &judge, hits);
}

HierarchyProxyContainer* FilterModel::scan(
    IContainer* container, FilterJudge* judge, QSet<IContainerObject*>& hits)
{
    QVector<Frame> stack;
    const auto open = [&](IContainer* source) {
        ++m_progressCount;
        reportFraction(0.0);
        // A container's own object is judged here; it gets no proxy besides its result.
        if (!judge || (elementOf(source) && judge->accepts(source)))
            hits.insert(source);
        stack.append({source, newResult(source->getObject()), 0, false});
    };

    open(container);
    for (;;) {
        // A reference into the stack: open() may reallocate it, so `top` must not be used after
        // that call. Each round fetches it again.
        Frame& top = stack.last();
        if (top.next < top.source->childCount()) {
            IContainerObject* child = top.source->childAt(top.next++);
            // The count runs over the whole tree but is divided by the current container's
            // children, hence the cap at 1. For a flat container of 1000 elements, itself counted
            // as 1, the first report comes at the 249th child with 250 / 1000 = 0.25.
            if (++m_progressCount % ProgressStep == 0)
                reportFraction(qMin(1.0, double(m_progressCount) / top.source->childCount()));
            if (auto* sub = dynamic_cast<IContainer*>(child)) {
                open(sub);
            } else if (elementOf(child) && (!judge || judge->accepts(child))) {
                hits.insert(child);
                addProxy(top.result, child->getObject());
            }
            continue;
        }
        reportFraction(1.0);
        HierarchyProxyContainer* done = top.result;
        stack.removeLast();
        if (stack.isEmpty())
            return done;
        // A container with an object keeps its place in the result even when nothing in it was
        // accepted; only `hits` tells whether it passed itself.
        if (done->childCount() == 0 && !done->getObject())
            deleteResultTree(done);
        else
            stack.last().result->addChild(done, true);
    }
}

HierarchyProxyContainer* FilterModel::filterByStatus(IContainer* container, int mask, bool wanted,
    QSet<IContainerObject*>& hits, QSet<IContainerObject*>& misses, bool includeLocked)
{
    if (!container || !m_project)
        return nullptr;
    const IObjectHierarchy* hierarchy = m_project->getObjectHierarchy();
    const IContainer* hierarchyRoot = hierarchy ? hierarchy->getRootContainer() : nullptr;
    const auto bits = static_cast<quint32>(mask);
    const auto matches = [&](const Element* element) {
        // With mask 6, status 7 has both bits (7 & 6 = 6) and matches when `wanted` is true;
        // status 2 gives 2 and matches when it is false. Every status meets mask 0.
        return ((m_project->getStatus(element) & bits) == bits) == wanted;
    };

    QVector<Frame> stack;
    // Opens the container's frame; false when the container is locked and so skipped whole.
    const auto open = [&](IContainer* source, bool withLocked) {
        // The hierarchy's root and containers without an element get a null element: they are
        // walked, but never skipped as locked and never put into either set.
        Element* element = source != hierarchyRoot ? elementOf(source) : nullptr;
        if (element && !withLocked && m_project->isLocked(element) > 0)
            return false;
        // Unlike in scan(), the result gets its object only when the container matches.
        HierarchyProxyContainer* result = newResult(nullptr);
        if (element && matches(element)) {
            hits.insert(source);
            result->setObject(source->getObject());
        } else if (element) {
            misses.insert(source);
        }
        stack.append({source, result, 0, withLocked});
        return true;
    };

    // A locked first container gives an empty result, not null, and leaves both sets as they were.
    if (!open(container, includeLocked))
        return newResult(nullptr);
    for (;;) {
        Frame& top = stack.last();
        if (top.next < top.source->childCount()) {
            IContainerObject* child = top.source->childAt(top.next++);
            if (auto* sub = dynamic_cast<IContainer*>(child)) {
                // Containers below the first are filtered without their locked objects.
                open(sub, false);
                continue;
            }
            Element* element = elementOf(child);
            if (!element || (!top.includeLocked && m_project->isLocked(element) > 0))
                continue;
            if (matches(element)) {
                hits.insert(child);
                addProxy(top.result, child->getObject());
            } else {
                misses.insert(child);
            }
            continue;
        }
        HierarchyProxyContainer* done = top.result;
        // Copied before removeLast(), which ends the life of the frame that `top` refers to.
        IContainer* source = top.source;
        stack.removeLast();
        if (stack.isEmpty())
            return done;
        // A container that did not match stays when something below it did, as a node without an
        // object; otherwise it is dropped from the tree, though still listed in `misses`.
        if (done->childCount() == 0 && !hits.contains(source))
            deleteResultTree(done);
        else
            stack.last().result->addChild(done, true);
    }
}

// --- Progress ----------------------------------------------------------------------------------

void FilterModel::reportMessage(const QString& text) const
{
    if (IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr)
        global->progressMessage(text);
}

void FilterModel::reportFraction(double fraction) const
{
    if (IGlobalProject* global = m_project ? m_project->getGlobalProject() : nullptr)
        global->progressValue(fraction);
}

} // namespace model
