/*
 * Builds the elements of a bill's tree and drops, without a report, a part number or index set on
 * a kind that does not carry it.
 */
#include "workscopeitem.h"

namespace domainWorkScope {

WorkScopeItem::WorkScopeItem(
    model::IContainer* parent, const QString& id, const QString& name, Kind kind)
    : model::IContainerObject(parent, true)
    , WorkScopeBaseElement(parent, id, name)
    , m_kind(kind)
{
}

WorkScopeItem::~WorkScopeItem() = default;

WorkScopeItem* WorkScopeItem::getParentItem() const
{
    // Null for a root item as well, so walks up the tree end there.
    return dynamic_cast<WorkScopeItem*>(getParent());
}

bool WorkScopeItem::acceptsChildType(const QString& type) const
{
    return model::IContainer::acceptsChildType(type);
}

void WorkScopeItem::setPartNo(const QString& partNo)
{
    if (m_kind == Category || m_kind == Item || m_kind == MarkupItem)
        m_partNo = partNo;
}

void WorkScopeItem::setIndex(const QString& index)
{
    if (m_kind == Item || m_kind == MarkupItem)
        m_index = index;
}

} // namespace domainWorkScope
