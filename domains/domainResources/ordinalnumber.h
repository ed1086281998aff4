#pragma once

#include <model/element.h>

#include <QString>

namespace domainResources {

// "1.2.1": the node's position from 1 among its parent's children, behind the parent's own
// number when that is not empty; empty when the parent is no Numbered (a node of another kind,
// or none).
template <class Numbered> QString ordinalNumberOf(const model::IContainerObject* node)
{
    const auto* parent = dynamic_cast<const Numbered*>(node->getParent());
    if (!parent)
        return QString();
    const QString parentNumber = parent->getOrdinalNumber();
    const int position = parent->indexOf(node) + 1;
    if (parentNumber.isEmpty())
        return QString::number(position);
    return QStringLiteral("%1.%2").arg(parentNumber).arg(position);
}

} // namespace domainResources
