/*
 * Implements a tree node whose prefix and number depend on its place among its ancestors. Both are
 * worked out by walking up the parents at each call and are not stored, so moving an item needs no
 * update here.
 */
#include "typeitem.h"

#include <basic/identifiers.h>

#include <QStringList>

namespace domainTypes {

TypeItem::TypeItem(model::IContainer* parent, const QString& id, const QString& name)
    : model::IContainerObject(parent, true)
    , model::Container(parent, id, name)
{
}

TypeItem::TypeItem(model::IContainer* parent)
    : TypeItem(parent, basic::createGuid(), QString())
{
}

TypeItem::~TypeItem() = default;

QString TypeItem::getEffectivePrefix(bool inherit, bool* inherited) const
{
    if (inherited)
        *inherited = false;
    if (!inherit || !m_prefix.isEmpty())
        return m_prefix;
    // Nodes that are no type items are passed over and do not end the search.
    for (const model::IContainerObject* node = getParent(); node; node = node->getParent()) {
        const auto* item = dynamic_cast<const TypeItem*>(node);
        if (item && !item->m_prefix.isEmpty()) {
            if (inherited)
                *inherited = true;
            return item->m_prefix;
        }
    }
    return QString();
}

QString TypeItem::getOrdinalNumber() const
{
    // Upwards without recursion, so that deep trees cannot exhaust the stack.
    QStringList positions;
    const model::IContainerObject* node = this;
    while (node) {
        const auto* parent = dynamic_cast<const TypeItem*>(node->getParent());
        if (!parent)
            break;
        // For the second child of a root's third child, "2" is put in first and then "3" before
        // it, giving "3.2".
        positions.prepend(QString::number(parent->indexOf(node) + 1));
        node = parent;
    }
    return positions.join(QLatin1Char('.'));
}

} // namespace domainTypes
