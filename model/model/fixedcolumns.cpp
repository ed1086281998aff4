/*
 * Filters by, and collects the texts of, the two fixed columns of a tree. Both functions work
 * through the filter model of the tree's project: one passes the pattern to filterElements(), the
 * other has filterByStatus() split the nodes into visible and hidden ones.
 */
#include "fixedcolumns.h"

#include "containerutils.h"
#include "filtermodel.h"
#include "objecthierarchy.h"
#include "project.h"
#include "propertytype.h"

#include <QSet>

namespace model {

namespace {

constexpr double FilterTolerance = 0.0001;

} // namespace

bool filterFixedColumn(IObjectHierarchy& tree, int column, const QString& pattern, bool checkInh)
{
    if ((column != 0 && column != 1) || !tree.getProject())
        return false;
    const PropertyTypeKey key(
        column == 0 ? QStringLiteral("OrdinalNumber") : QStringLiteral("_OBJECT_NAME_"),
        DataTypeString);
    tree.getProject()->getFilterModel()->filterElements(key, pattern, checkInh, FilterTolerance);
    return true;
}

bool getFixedColumnValues(IObjectHierarchy& tree, int column, QStringList& values, int maxValues,
    bool& more, bool& hiddenExist, const std::function<QString(IObject*)>& ordinalOf)
{
    if ((column != 0 && column != 1) || !tree.getProject())
        return false;
    more = false;
    hiddenExist = false;
    IContainer* root = tree.getRootContainer();
    QSet<IContainerObject*> visible;
    QSet<IContainerObject*> hidden;
    // Only the two sets are needed. They hold nodes of the tree itself, so they outlive the result
    // tree.
    FilterModel::deleteResultTree(tree.getProject()->getFilterModel()->filterByStatus(
        root, IStatusObject::Visible, true, visible, hidden, true));
    // filterByStatus() leaves out the root of the project's own hierarchy only, and `tree` may be
    // another one.
    hidden.remove(root);
    hiddenExist = !hidden.isEmpty();
    visible.remove(root);
    QSet<QString> texts;
    for (IContainerObject* node : qAsConst(visible)) {
        IObject* object = node->getObject();
        if (!object)
            continue;
        const QString text = column == 0 ? ordinalOf(object) : object->getName();
        if (!text.isEmpty())
            texts.insert(text);
        // Reaching the limit is enough: with maxValues 2, the texts A and B already set `more`.
        if (texts.size() >= maxValues) {
            more = true;
            break;
        }
    }
    values.append(texts.values());
    return true;
}

} // namespace model
