/*
 * Sorts the containers of a tree by one column, and groups or ungroups a container's children by a
 * property value. The comparison functions take just two nodes, as std::stable_sort calls them, so
 * the project, the key and the chosen comparison travel in the shared g_sort, which has to be set
 * before the tree walk and serves one sort at a time. sortContainerByColumn() sets it through
 * SortScope and starts the walk. Grouping marks each container it creates with the GroupedByName
 * property, and ungrouping dissolves only children that carry this mark.
 */
#include "containersort.h"

#include "globalproject.h"
#include "objecthierarchy.h"
#include "project.h"
#include "property.h"
#include "propertyprovider.h"

#include <basic/platform.h>
#include <basic/progress.h>
#include <basic/singletons.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>
#include <QHash>
#include <QPair>

#include <algorithm>
#include <cmath>

namespace model {

namespace {

const QString ObjectNameKey = QStringLiteral("_OBJECT_NAME_");
const QString GroupedByName = QStringLiteral("zrGroupedBy");
constexpr int AllDomains = 0xffffff;

struct ContainerSortState
{
    IProject* project = nullptr;
    QString keyName;
    int dataType = DataTypeUndefined;
    ContainerComparison compare = nullptr;
};

ContainerSortState g_sort;

const basic::SingletonResetRegistrar sortReset(&resetContainerSort);

QString translate(const char* text)
{
    // The context is a fixed string, so translations of these texts are found only under that
    // name.
    return QCoreApplication::translate("ObjectHierarchyModel", text);
}

QString nameOf(IContainerObject* node)
{
    IObject* object = node ? node->getObject() : nullptr;
    return object ? object->getName() : QString();
}

// 0 a visible element, 1 a hidden one, 2 a node without element.
int rankOf(IContainerObject* node)
{
    auto* element = node ? dynamic_cast<Element*>(node->getObject()) : nullptr;
    if (!element)
        return 2;
    // Only a negative answer ranks as hidden; 0 ranks with the visible elements, whereas grouping
    // below asks for exactly 1. Without a project every element ranks as visible.
    return g_sort.project && g_sort.project->isVisible(element) < 0 ? 1 : 0;
}

const IProperty* valueOf(IContainerObject* node)
{
    if (!g_sort.project)
        return nullptr;
    return g_sort.project->getProperty(node, g_sort.keyName, g_sort.dataType, true, nullptr);
}

double numberOf(IContainerObject* node)
{
    const IProperty* value = valueOf(node);
    // A missing value counts as 0, so in ascending order it stands after -5 and before 3.
    const double number = value ? basic::plainNumber(value->getValue()) : 0.0;
    // Not-a-number would break the order; it sorts as a missing value.
    return std::isnan(number) ? 0.0 : number;
}

QString textOf(IContainerObject* node)
{
    const IProperty* value = valueOf(node);
    return value ? value->getValue().toString() : QString();
}

// Orders the groups of rankOf; within the visible elements `less` decides.
template <typename Less> bool compareRanked(IContainerObject* a, IContainerObject* b, Less less)
{
    const int rankA = rankOf(a);
    const int rankB = rankOf(b);
    // The rank decides before the direction comes into play, so hidden elements and nodes without
    // an element come last in descending order too.
    if (rankA != rankB)
        return rankA < rankB;
    // Two nodes of the same rank 1 or 2 compare as equal both ways, and the stable sort leaves
    // them in their present order.
    return rankA == 0 && less(a, b);
}

bool compareByValue(IContainerObject* a, IContainerObject* b, bool descending)
{
    return compareRanked(a, b, [descending](IContainerObject* x, IContainerObject* y) {
        // Numeric types compare as numbers, so 9 comes before 10; as texts "10" would come first.
        if (isNumericDataType(g_sort.dataType)) {
            const double left = numberOf(x);
            const double right = numberOf(y);
            // Descending swaps the operator instead of negating the result. A negated "less" would
            // be true both ways for equal values, which std::stable_sort does not allow.
            return descending ? left > right : left < right;
        }
        const int order = QString::compare(textOf(x), textOf(y), Qt::CaseSensitive);
        return descending ? order > 0 : order < 0;
    });
}

bool compareByName(IContainerObject* a, IContainerObject* b, bool descending)
{
    return compareRanked(a, b, [descending](IContainerObject* x, IContainerObject* y) {
        const int order = QString::compare(nameOf(x), nameOf(y), Qt::CaseSensitive);
        return descending ? order > 0 : order < 0;
    });
}

// Resets the comparison when the sort ends, so that no project outlives it here.
struct SortScope
{
    SortScope(IProject* project, const PropertyTypeKey& key, ContainerComparison compare)
    {
        setContainerSort(project, key, compare);
    }
    // Goes back to the empty state, not to the one before, so a scope opened inside another would
    // end the outer sort's comparison as well.
    ~SortScope() { resetContainerSort(); }
};

} // namespace

void setContainerSort(IProject* project, const PropertyTypeKey& key, ContainerComparison compare)
{
    g_sort.project = project;
    g_sort.keyName = key.getName();
    g_sort.dataType = key.getDataType();
    g_sort.compare = compare;
}

ContainerComparison containerSortComparison()
{
    return g_sort.compare;
}

void resetContainerSort()
{
    // This also clears the comparison, and without one sortChildrenRecursive() returns at once.
    g_sort = ContainerSortState();
}

bool compareByValueAscending(IContainerObject* a, IContainerObject* b)
{
    return compareByValue(a, b, false);
}

bool compareByValueDescending(IContainerObject* a, IContainerObject* b)
{
    return compareByValue(a, b, true);
}

bool compareByNameAscending(IContainerObject* a, IContainerObject* b)
{
    return compareByName(a, b, false);
}

bool compareByNameDescending(IContainerObject* a, IContainerObject* b)
{
    return compareByName(a, b, true);
}

// --- The tree walk of a sort -----------------------------------------------------------------

void IContainer::sortChildrenRecursive(basic::IProgress* progress, int depth, int depthLimit)
{
    const ContainerComparison compare = g_sort.compare;
    if (!compare)
        return;
    // An explicit stack: trees may be deeper than the call stack allows. Children go on it
    // from the last, so containers are sorted in tree order.
    QVector<QPair<IContainer*, int>> pending {qMakePair(this, depth)};
    while (!pending.isEmpty()) {
        const QPair<IContainer*, int> next = pending.takeLast();
        IContainer* container = next.first;
        const int level = next.second;
        // A limit of 0 or less means no limit. Starting at depth 0 with a limit of 1, only this
        // container is sorted: its children are taken from the stack at level 1 and skipped.
        if (depthLimit > 0 && level >= depthLimit)
            continue;
        const int count = container->childCount();
        const QString name = nameOf(container);
        // A container above the limit keeps its order, but its children still go on the stack
        // below, so smaller containers inside it are sorted.
        if (count <= MaxSortedChildren) {
            if (progress && container->getObject() && count > 0) {
                progress->status(translate("Sorting container [%1] (%2 items) ...")
                                     .arg(name, QString::number(count)));
            }
            // Only the counted children take part; those stored behind them keep their places. As
            // the sort is stable, sorting by one column and then by another keeps the first order
            // among equal values.
            std::stable_sort(container->m_children.begin(),
                container->m_children.begin() + container->m_countedChildren, compare);
            container->childrenChanged();
            container->setState(2);
        } else if (progress) {
            progress->message(translate("Skip container [%1], more than 5000 items!").arg(name));
        }
        for (int i = container->childCount() - 1; i >= 0; --i) {
            if (auto* child = dynamic_cast<IContainer*>(container->childAt(i)))
                pending.append(qMakePair(child, level + 1));
        }
    }
}

// --- Sorting and grouping in the hierarchy ---------------------------------------------------

void IObjectHierarchy::sortContainerByColumn(
    IContainer* container, int column, bool descending, int depthLimit)
{
    const PropertyTypeKey key = getColumnKey(column);
    // Returning here, before the layout change begins, keeps every begin paired with its end.
    if (!container || !key.isValid())
        return;
    ContainerComparison compare = nullptr;
    if (key.getName() == ObjectNameKey)
        compare = descending ? &compareByNameDescending : &compareByNameAscending;
    else
        compare = descending ? &compareByValueDescending : &compareByValueAscending;
    // Has to be a named variable: a temporary would be destroyed at the end of this statement and
    // clear the comparison before the walk starts.
    const SortScope scope(getProject(), key, compare);
    IGlobalProject* global = getProject() ? getProject()->getGlobalProject() : nullptr;
    beginTreeLayoutChange();
    container->sortChildrenRecursive(global ? global->progress() : nullptr, 0, depthLimit);
    if (global)
        global->progressMessage(translate("Container [%1] sorted.").arg(nameOf(container)));
    endTreeLayoutChange();
}

void IObjectHierarchy::groupContainerByPropertyValue(IContainer* container, int column)
{
    const PropertyTypeKey key = getColumnKey(column);
    IProject* project = getProject();
    if (!container || !project || !key.isValid())
        return;
    startReset();
    // Must come before the lookup in the loop, whose result is used without a null test.
    PropertyType::registerType(
        GroupedByName, DataTypeString, AllDomains, QString(), false, QString());
    const QString user = basic::currentUserName();
    // A copy of the list, because creating groups and moving nodes changes the container's
    // children during the loop. New groups are thus not visited themselves.
    const QList<IContainerObject*> members
        = container->getChildren().mid(0, container->childCount());
    QHash<QString, IContainer*> groups;
    for (IContainerObject* node : members) {
        auto* element = dynamic_cast<Element*>(node->getObject());
        // Nodes without an element, or whose visibility is not exactly 1, stay directly in the
        // container.
        if (!element || project->isVisible(element) != 1)
            continue;
        const IProperty* value
            = project->getProperty(node, key.getName(), key.getDataType(), true, nullptr);
        // The text is the group's identity: values A, B, A make two groups, the third node joining
        // the first. Nodes without a value share one group, together with any value whose text
        // reads the same as the translated "(empty)".
        const QString text = value ? value->toString() : translate("(empty)");
        IContainer* group = groups.value(text);
        if (!group) {
            IContainerObject* created = project->createContainer(container, text);
            group = dynamic_cast<IContainer*>(created);
            IObject* object = created ? created->getObject() : nullptr;
            // Nothing has been entered in the table yet, so this node stays where it is and the
            // next one with the same text tries again.
            if (!group || !object)
                continue;
            groups.insert(text, group);
            PropertyType* type = PropertyType::lookupByName(GroupedByName, DataTypeString);
            // This is the mark ungroupContainer() looks for. It tests only that the property
            // exists; the user name stored in it plays no part there.
            project->getRepository()->setProperty(object->getID(), type->createProperty(user));
        }
        node->moveTo(group);
    }
    project->notifyPropConsumersAvailablePropertiesChanged(nextAvailablePropertiesChangeNumber());
    finishReset();
}

void IObjectHierarchy::ungroupContainer(IContainer* container)
{
    IProject* project = getProject();
    if (!container || !project)
        return;
    startReset();
    QList<Element*> groups;
    QList<IContainerObject*> members;
    const QList<IContainerObject*> children
        = container->getChildren().mid(0, container->childCount());
    for (IContainerObject* child : children) {
        // A group has to be container and element at once: the first gives its members, the second
        // is what deleteElements() takes.
        auto* group = dynamic_cast<IContainer*>(child->getObject());
        auto* element = dynamic_cast<Element*>(child->getObject());
        if (!group || !element
            || !project->getProperty(child, GroupedByName, DataTypeString, false, nullptr))
            continue;
        groups.append(element);
        // Members are only collected here and moved after the loop, once all groups are known. The
        // full child list is taken, not just the counted part, so nothing is left behind in a
        // group.
        members.append(group->getChildren());
    }
    // Moving comes before deleting, so the groups no longer hold these members when they are
    // deleted.
    for (IContainerObject* member : qAsConst(members))
        member->moveTo(container);
    if (IGlobalProject* global = project->getGlobalProject())
        global->deleteElements(groups, false);
    finishReset();
}

} // namespace model
