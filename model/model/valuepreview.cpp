#include "valuepreview.h"

#include "containermodel.h"
#include "containerutils.h"
#include "filtermodel.h"
#include "project.h"

#include <basic/progress.h>

#include <QCoreApplication>
#include <QVector>

namespace model {

namespace {

const char* const TranslationContext = "IObjectHierarchy";
constexpr double ColumnFilterTolerance = 0.0001;

// The nodes of the set in the order of the tree below the root, so that a preview cut short at
// its limit shows the same values on every run.
QList<IContainerObject*> inTreeOrder(IContainer* root, const QSet<IContainerObject*>& nodes)
{
    QList<IContainerObject*> ordered;
    QVector<QPair<IContainer*, int>> stack {{root, 0}};
    while (!stack.isEmpty()) {
        auto& top = stack.last();
        if (top.second >= top.first->childCount()) {
            stack.removeLast();
            continue;
        }
        IContainerObject* child = top.first->childAt(top.second++);
        if (nodes.contains(child))
            ordered.append(child);
        if (auto* container = dynamic_cast<IContainer*>(child))
            stack.append({container, 0});
    }
    return ordered;
}

void report(basic::IProgress* progress, const char* text)
{
    if (progress)
        progress->message(text ? QCoreApplication::translate(TranslationContext, text) : QString());
}

} // namespace

void filterPropertyColumn(
    ContainerModel& hierarchy, int column, const QString& pattern, bool checkInh)
{
    const PropertyTypeKey key = hierarchy.getPropertyColumnKey(column);
    IProject* project = hierarchy.getProject();
    if (!key.isValid() || !project)
        return;
    project->getFilterModel()->filterElements(key, pattern, checkInh, ColumnFilterTolerance);
}

void getPropertyColumnValues(ContainerModel& hierarchy, int column, QStringList& values,
    int maxValues, bool& more, bool& hiddenExist, bool withInherited, basic::IProgress* progress)
{
    more = false;
    const PropertyTypeKey key = hierarchy.getPropertyColumnKey(column);
    IProject* project = hierarchy.getProject();
    IContainer* root = hierarchy.getRootContainer();
    if (!key.isValid() || !project || !root)
        return;

    report(progress, QT_TRANSLATE_NOOP("IObjectHierarchy", "Get visible objects ..."));
    QSet<IContainerObject*> hits;
    QSet<IContainerObject*> misses;
    FilterModel::deleteResultTree(project->getFilterModel()->filterByStatus(
        root, IStatusObject::Visible, true, hits, misses, false));
    hits.remove(root);
    misses.remove(root);
    if (progress && progress->isCanceled()) {
        report(progress, QT_TRANSLATE_NOOP("IObjectHierarchy", "Preview aborted"));
        return;
    }

    report(progress, QT_TRANSLATE_NOOP("IObjectHierarchy", "Get property values ..."));
    const QList<QVariant> distinct = project->getDistinctValues(
        inTreeOrder(root, hits), key, true, withInherited, true, maxValues, &more, progress, false);
    for (const QVariant& value : distinct)
        values.append(value.toString());
    values.sort(Qt::CaseSensitive);
    hiddenExist = project->anyObjectWithStatus(root, IStatusObject::Visible, false);
    report(progress, nullptr);
}

} // namespace model
