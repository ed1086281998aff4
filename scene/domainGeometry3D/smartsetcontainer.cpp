/*
 * Recomputes a rule-driven set in place and carries renamed sub-sets across the recomputation.
 * evaluate() works between the hierarchy's startReset and finishReset: it deletes the old members,
 * notes the current names, runs the rules in order and puts the names back. The names travel in a
 * hash whose key is the path of generated names, so recordNames has to run before the first rule
 * and restoreNames after the last.
 */
#include "smartsetcontainer.h"

#include "selectionsettree.h"

#include <model/objecthierarchy.h>

#include <QHash>

namespace domainGeometry3D {

// The virtual base IContainerObject is constructed here, by the most derived class. m_updated is
// declared before m_created, so it is already set when m_created copies it.
SmartSetContainer::SmartSetContainer(
    model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , SelectionSetsContainer(parent, id, name)
    , m_updated(QDateTime::currentDateTime())
    , m_created(m_updated)
{
}

SmartSetContainer::~SmartSetContainer() = default;

void SmartSetContainer::appendRule(std::unique_ptr<RuleBase> rule)
{
    // readSmartSetRule gives null for an unknown type; dropping it here lets evaluate() call the
    // stored rules without a check.
    if (rule)
        m_rules.push_back(std::move(rule));
}

void SmartSetContainer::evaluate(SelectionSetTree& sets)
{
    m_updated = QDateTime::currentDateTime();
    model::IObjectHierarchy* hierarchy = sets.getHierarchy();
    hierarchy->startReset();

    QList<model::IContainerObject*> below;
    model::collectChildObjects(this, below, 0);
    // While there are rules, the old sub-sets stay for now because recordNames still has to read
    // their names.
    QSet<model::IContainerObject*> discarded;
    for (model::IContainerObject* node : qAsConst(below)) {
        if (m_rules.empty() || !dynamic_cast<SelectionSetsContainer*>(node))
            discarded.insert(node);
    }
    sets.deleteNodes(discarded);

    if (!m_rules.empty()) {
        QHash<QString, QString> names;
        const QString rootKey = sets.getSourceName(this);
        if (!rootKey.isEmpty())
            names.insert(rootKey, getName());
        recordNames(sets, this, rootKey, names);

        m_rules.front()->evaluate(sets, nullptr, this, m_config);
        for (std::size_t i = 1; i < m_rules.size(); ++i) {
            // A further rule reads this set as its source, so it fills a separate result that is
            // copied back afterwards.
            SelectionSetsContainer result(nullptr);
            m_rules[i]->evaluate(sets, this, &result, m_config);
            sets.unregisterSetsBelow(this);
            copyStructureFrom(&result);
            sets.unregisterSetsBelow(&result);
            result.deleteChildren();
        }

        sets.registerSetsBelow(this);
        // With a generated name "Walls" that was renamed "Outer", names holds "Walls" -> "Outer".
        // The key is taken before setName because the keys of the sub-sets start with the
        // generated name.
        const QString key = getName();
        if (names.contains(key))
            setName(names.value(key));
        restoreNames(this, key, names);
    }
    hierarchy->finishReset();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void SmartSetContainer::recordNames(SelectionSetTree& sets, model::IContainer* container,
    const QString& key, QHash<QString, QString>& names)
{
    for (int i = 0; i < container->childCount(); ++i) {
        auto* set = dynamic_cast<SelectionSetsContainer*>(container->childAt(i));
        if (!set)
            continue;
        const QString sourceName = sets.getSourceName(set);
        const QString childKey = key + sourceName;
        // A set without a source name is not recorded, yet its sub-sets are still visited under
        // the unchanged key.
        if (!sourceName.isEmpty())
            names.insert(childKey, set->getName());
        recordNames(sets, set, childKey, names);
    }
}

// NOLINTNEXTLINE(misc-no-recursion): walks the model tree
void SmartSetContainer::restoreNames(
    model::IContainer* container, const QString& key, const QHash<QString, QString>& names)
{
    for (int i = 0; i < container->childCount(); ++i) {
        auto* set = dynamic_cast<SelectionSetsContainer*>(container->childAt(i));
        if (!set)
            continue;
        const QString childKey = key + set->getName();
        const auto found = names.constFind(childKey);
        if (found != names.constEnd())
            set->setName(*found);
        restoreNames(set, childKey, names);
    }
}

} // namespace domainGeometry3D
