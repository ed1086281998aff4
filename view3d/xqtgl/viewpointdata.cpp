/*
 * Stores element identifiers in sets and turns them back into elements only on request, through a
 * lookup the caller supplies. Status entries are heap copies held by raw pointer, so copying,
 * assignment and destruction are written out here to keep one owner per entry. The status list
 * works as a stack: entries are appended and taken back at its end.
 */
#include "viewpointdata.h"

#include <model/element.h>
#include <xqtglData/viewpointstatus.h>

#include <QStringList>

#include <algorithm>
#include <memory>

namespace xqtgl {
namespace {

QList<model::Element*> findElements(
    const QSet<QString>& ids, const ViewpointData::ElementLookup& lookup)
{
    if (!lookup)
        return {};
    // A QSet iterates in no fixed order; sorting makes equal sets give equally ordered results.
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    QList<model::Element*> elements;
    for (const QString& id : qAsConst(sorted)) {
        if (model::Element* element = lookup(id))
            elements.append(element);
    }
    return elements;
}

} // namespace

ViewpointData::ViewpointData(const ViewpointData& other)
    : visible(other.visible)
    , selected(other.selected)
    , unresolved(other.unresolved)
{
    copyStatuses(other.statuses);
}

ViewpointData& ViewpointData::operator=(const ViewpointData& other)
{
    // Without this check, self-assignment would delete the very entries it is about to copy.
    if (&other == this)
        return *this;
    visible = other.visible;
    selected = other.selected;
    unresolved = other.unresolved;
    qDeleteAll(statuses);
    // qDeleteAll leaves the dangling pointers in the list, and copyStatuses only appends, so the
    // list must be emptied in between.
    statuses.clear();
    copyStatuses(other.statuses);
    return *this;
}

ViewpointData::~ViewpointData()
{
    qDeleteAll(statuses);
}

void ViewpointData::addVisible(const model::Element* element)
{
    if (element)
        visible.insert(element->getID());
}

void ViewpointData::addSelected(const model::Element* element)
{
    if (element)
        selected.insert(element->getID());
}

QList<model::Element*> ViewpointData::visibleElements(const ElementLookup& lookup) const
{
    return findElements(visible, lookup);
}

QList<model::Element*> ViewpointData::selectedElements(const ElementLookup& lookup) const
{
    return findElements(selected, lookup);
}

void ViewpointData::addStatus(const ViewpointStatus& status, bool unique)
{
    if (unique) {
        // Only identifiers are compared: with a and b stored, a unique b is dropped even if its
        // other contents differ, while a non-unique b gives a, b, b.
        const bool present = std::any_of(statuses.cbegin(), statuses.cend(),
            [&status](const ViewpointStatus* entry) { return entry->id == status.id; });
        if (present)
            return;
    }
    statuses.append(new ViewpointStatus(status));
}

bool ViewpointData::takeLastStatus(ViewpointStatus& status)
{
    if (statuses.isEmpty())
        return false;
    // takeLast gives up the list's pointer, so the unique_ptr becomes the owner and frees the
    // entry on return.
    std::unique_ptr<ViewpointStatus> last(statuses.takeLast());
    status = *last;
    return true;
}

void ViewpointData::copyStatuses(const QList<ViewpointStatus*>& from)
{
    for (const ViewpointStatus* entry : from)
        statuses.append(new ViewpointStatus(*entry));
}

} // namespace xqtgl
