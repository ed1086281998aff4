/*
 * Decides which tree nodes satisfy property filters. A FilterJudge turns one filter into a list of
 * condition items, reads a node's value and hands it to the test for the filter's kind, where one
 * accepting condition is enough. Sets of nodes are filtered with one judge per filter, and the
 * filters of a bookmark run one after the other on a shrinking set, so a node must pass them all.
 */
#include "filterevaluation.h"

#include "bookmark.h"
#include "element.h"
#include "formula.h"
#include "project.h"

#include <basic/filenumbers.h>

#include <QDateTime>
#include <QStringList>

namespace model {

namespace {

const QString objectNameKey = QStringLiteral("_OBJECT_NAME_");

// Items that are no FilterItemString fail the cast and are passed over, so an empty list accepts
// nothing.
bool anyStringConditionMatches(const QString& text, const QList<FilterItem*>& items)
{
    for (FilterItem* item : items) {
        const auto* condition = dynamic_cast<const FilterItemString*>(item);
        if (condition && condition->matches(text))
            return true;
    }
    return false;
}

} // namespace

const QSet<QString>& formulasSkippedByFilters()
{
    // Both iterators must belong to the same list; they do because aggregateFormulaNames() returns
    // a reference to one static list.
    static const QSet<QString> skipped(
        aggregateFormulaNames().cbegin(), aggregateFormulaNames().cend());
    return skipped;
}

bool anyTextConditionMatches(const QString& text, const QList<FilterItem*>& items)
{
    return anyStringConditionMatches(text, items);
}

bool anyIdConditionMatches(const QString& text, const QList<FilterItem*>& items)
{
    return anyStringConditionMatches(text, items);
}

bool anyDateConditionMatches(const QDateTime* value, const QList<FilterItem*>& items)
{
    for (FilterItem* item : items) {
        const auto* condition = dynamic_cast<const FilterItemDateTime*>(item);
        if (condition && condition->matches(value))
            return true;
    }
    return false;
}

bool anyNumberConditionMatches(
    const double* value, const QList<FilterItem*>& items, double tolerance)
{
    for (FilterItem* item : items) {
        const auto* condition = dynamic_cast<const FilterItemDouble*>(item);
        if (condition && condition->matches(value, tolerance))
            return true;
    }
    return false;
}

// --- FilterJudge -----------------------------------------------------------------------------

FilterJudge::FilterJudge(const Filter& filter, IProject* project, double tolerance)
    : m_filter(filter)
    , m_project(project)
    , m_tolerance(tolerance)
    , m_byName(filter.getKey().getName() == objectNameKey)
{
    // Fills m_items, which the judge owns from here on, and sets m_kind, on which accepts()
    // switches.
    m_filter.createFilterItems(m_items, m_kind);
}

FilterJudge::~FilterJudge()
{
    qDeleteAll(m_items);
}

QVariant FilterJudge::readValue(IContainerObject* node) const
{
    if (!m_project || !node)
        return QVariant();
    // Evaluated but not turned into text, so that numbers and dates keep their type. An aggregate
    // formula gives an invalid value, which accepts() treats as missing.
    return m_project->getPropertyValue(node, m_filter.getKey(), true, m_filter.getCheckInh(),
        nullptr, false, formulasSkippedByFilters());
}

bool FilterJudge::acceptsText(const QString& text)
{
    // The conditions do not change during the judge's life, so a remembered answer stays right.
    const auto known = m_textAnswers.constFind(text);
    if (known != m_textAnswers.constEnd())
        return known.value();
    const bool accepted = anyTextConditionMatches(text, m_items);
    m_textAnswers.insert(text, accepted);
    return accepted;
}

bool FilterJudge::accepts(IContainerObject* node)
{
    switch (m_kind) {
    case Filter::FilterKindText: {
        if (m_byName) {
            const IObject* object = node ? node->getObject() : nullptr;
            return acceptsText(object ? object->getName() : QString());
        }
        const QVariant value = readValue(node);
        // A missing value is tested as empty text, so such a node passes when a condition accepts
        // the empty text.
        return acceptsText(value.isValid() ? value.toString() : QString());
    }
    case Filter::FilterKindIdentifier: {
        const QVariant value = readValue(node);
        return anyIdConditionMatches(value.isValid() ? value.toString() : QString(), m_items);
    }
    case Filter::FilterKindNumber: {
        const QVariant value = readValue(node);
        // The number is computed even for an invalid value; only the null pointer below tells a
        // missing value from a real 0.
        const double number = basic::plainNumber(value);
        return anyNumberConditionMatches(value.isValid() ? &number : nullptr, m_items, m_tolerance);
    }
    case Filter::FilterKindDate: {
        const QVariant value = readValue(node);
        // A valid value that cannot be read as a date still arrives as a non-null pointer, to an
        // invalid QDateTime.
        const QDateTime time = value.toDateTime();
        return anyDateConditionMatches(value.isValid() ? &time : nullptr, m_items);
    }
    default:
        return false;
    }
}

// --- Sets of nodes -----------------------------------------------------------------------------

QSet<IContainerObject*> filterObjects(
    const QSet<IContainerObject*>& nodes, const Filter& filter, IProject* project, double tolerance)
{
    FilterJudge judge(filter, project, tolerance);
    QSet<IContainerObject*> kept;
    for (IContainerObject* node : nodes) {
        if (judge.accepts(node))
            kept.insert(node);
    }
    return kept;
}

QSet<IContainerObject*> applyFilterBookmark(const QSet<IContainerObject*>& nodes,
    const FilterBookmark& bookmark, IProject* project, double tolerance)
{
    QSet<IContainerObject*> current = nodes;
    for (const Filter& filter : bookmark.getFilters())
        current = filterObjects(current, filter, project, tolerance);
    return current;
}

QString describeFilters(const QList<Filter>& filters)
{
    QStringList parts;
    // The two-argument arg() fills both places in one step, so a "%2" inside a property name stays
    // as it is.
    for (const Filter& filter : filters)
        parts.append(
            QStringLiteral("[%1][%2]").arg(filter.getKey().getName(), filter.getPattern()));
    return parts.join(QStringLiteral(" & "));
}

} // namespace model
