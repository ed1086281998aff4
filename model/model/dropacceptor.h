#pragma once

#include <Qt>

class QMimeData;

namespace model {

class IContainerObject;

// What an item model lets be dropped on its tree: the kinds of dragged data and the items
// (or no item, the empty space below the rows) that take a drop.
class IDropAcceptor
{
public:
    virtual ~IDropAcceptor();
    virtual bool acceptsMimeData(const QMimeData* data) const = 0;
    // item is null for a drop on no item.
    virtual bool acceptsDropOn(
        IContainerObject* item, const QMimeData* data, Qt::DropAction action) const = 0;
};

} // namespace model
