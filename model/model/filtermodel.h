#pragma once

#include <model/bookmarkmodels.h>
#include <model/filter.h>

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

namespace model {

class Element;
class FilterJudge;
class HierarchyProxyContainer;
class IContainer;
class IContainerObject;
class IProject;

// The filter state of a domain project: it narrows the visible elements by property filters
// and keeps the list of filters that made the current visibility, so that the list can be kept
// as a filter bookmark and applied again. Filters chain: each one is applied to the elements
// visible now, except that a pattern beginning with "#" starts over from all elements and
// replaces the list. A visibility change made by anybody else empties the list.
//
// Filter changes nest; the end of the outermost one emits filterChanged(). Every run reports
// to the progress of the project's global project, when there is one.
//
// The result trees of the filter runs are made of proxies: a HierarchyProxyContainer per
// scanned container, standing for the container's object, with a HierarchyProxy per accepted
// element. The caller owns them and releases them with deleteResultTree().
class FilterModel : public QObject
{
    Q_OBJECT

public:
    // Follows the project's visibility changes.
    explicit FilterModel(IProject* project);
    ~FilterModel() override;

    int changeDepth() const { return m_changeDepth; }
    IProject* getProject() const { return m_project; }
    // The filters applied since the list was last emptied, oldest first.
    QList<Filter> getFilters() const { return m_filters; }
    FilterBookmarkModel* getBookmarkModel() { return &m_bookmarks; }

    // Filters the visible elements (all elements when the trimmed pattern begins with "#", which
    // then empties the list and is cut off with everything before it) and makes the accepted
    // ones the only visible elements. The filter joins the list.
    void filterElements(
        const PropertyTypeKey& key, const QString& pattern, bool checkInh, double tolerance);
    // Replaces the list and applies it filter by filter to all elements; an empty list shows
    // every element.
    void setFilters(const QList<Filter>& filters);

    // One filter over the tree below the container; the accepted nodes join `hits`. An empty
    // property name or pattern accepts every element. Null without a container.
    virtual HierarchyProxyContainer* applyFilter(IContainer* container, const Filter& filter,
        QSet<IContainerObject*>& hits, double tolerance);
    // The nodes below the container whose (status & mask) == mask equals `wanted` join `hits`,
    // the others `misses`. Locked objects are skipped (a container with its subtree) below the
    // first container always, and in it without includeLocked. The project hierarchy's root is
    // not judged itself. Null without a container or project.
    virtual HierarchyProxyContainer* filterByStatus(IContainer* container, int mask, bool wanted,
        QSet<IContainerObject*>& hits, QSet<IContainerObject*>& misses, bool includeLocked);

    // Deletes a result tree with every node in it; the objects they stand for stay.
    static void deleteResultTree(IContainer* tree);

signals:
    void filterChanged();

public slots:
    void startFilterChange();
    void finishFilterChange();
    // Empties the filter list; nothing during a filter change.
    void resetFilterList();
    // Empties the bookmarks and the filter list and returns to idle without a signal (project
    // reset).
    void clearModel();
    // Nothing during a filter change; otherwise empties the list and shows every object of the
    // project.
    void clearFilterAndShowAll();

private:
    // The scan of a filter run; without a judge every element and container is a hit (the
    // full copy of an empty filter).
    HierarchyProxyContainer* scan(
        IContainer* container, FilterJudge* judge, QSet<IContainerObject*>& hits);
    // A flat container, standing for no object, with a proxy per element of the project.
    HierarchyProxyContainer* proxiesOf(const QSet<Element*>& elements) const;
    // Hides every object, shows the elements and announces the change at once, so that the
    // change does not empty the filter list.
    void showOnly(const QList<Element*>& elements);
    void reportMessage(const QString& text) const;
    void reportFraction(double fraction) const;

    QList<Filter> m_filters;
    FilterBookmarkModel m_bookmarks;
    IProject* m_project;
    int m_progressCount = 0;
    int m_changeDepth = 0;
};

} // namespace model
