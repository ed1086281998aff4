#include "typeitem.h"

#include <basic/identifiers.h>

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

} // namespace domainTypes
