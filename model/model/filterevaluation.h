#pragma once

#include <model/filter.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

class QDateTime;

namespace model {

class FilterBookmark;
class IContainerObject;
class IProject;

// The aggregate formulas ("=SUM", "=AVG", "=MINMAX" and their inheriting forms) give no value
// while filtering; script formulas and linked sums are evaluated.
const QSet<QString>& formulasSkippedByFilters();

// Whether at least one of the conditions accepts the value, the conditions tried in list order.
// Conditions of another kind accept nothing. A null number or date stands for a missing value.
bool anyTextConditionMatches(const QString& text, const QList<FilterItem*>& items);
bool anyIdConditionMatches(const QString& text, const QList<FilterItem*>& items);
bool anyDateConditionMatches(const QDateTime* value, const QList<FilterItem*>& items);
bool anyNumberConditionMatches(
    const double* value, const QList<FilterItem*>& items, double tolerance);

// Judges the objects of tree nodes by one filter. The conditions are made once for the judge's
// life; for text conditions each distinct value text is judged once.
class FilterJudge
{
public:
    // Without a project only the object name can be tested; every property counts as missing.
    FilterJudge(const Filter& filter, IProject* project, double tolerance);
    ~FilterJudge();
    FilterJudge(const FilterJudge&) = delete;
    FilterJudge& operator=(const FilterJudge&) = delete;

    // One of Filter::FilterKind; FilterKindNone accepts nothing.
    int kind() const { return m_kind; }
    // Reads the filter's property of the node's object (the object's name for "_OBJECT_NAME_")
    // with formulas evaluated and the filter's inherited flag, and tests it.
    bool accepts(IContainerObject* node);

private:
    QVariant readValue(IContainerObject* node) const;
    bool acceptsText(const QString& text);

    Filter m_filter;
    IProject* m_project;
    double m_tolerance;
    QList<FilterItem*> m_items;
    int m_kind = Filter::FilterKindNone;
    bool m_byName;
    QHash<QString, bool> m_textAnswers;
};

// The nodes whose objects satisfy the filter.
QSet<IContainerObject*> filterObjects(const QSet<IContainerObject*>& nodes, const Filter& filter,
    IProject* project, double tolerance);
// The nodes that satisfy every filter of the bookmark: each filter narrows the result of the
// one before it. A bookmark without filters answers the nodes.
QSet<IContainerObject*> applyFilterBookmark(const QSet<IContainerObject*>& nodes,
    const FilterBookmark& bookmark, IProject* project, double tolerance);
// "[name][pattern]" per filter, joined by " & ".
QString describeFilters(const QList<Filter>& filters);

} // namespace model
