#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace model {
class Element;
} // namespace model

namespace xqtgl {

class ViewpointStatus;

// What a viewpoint keeps beside its view state: the elements that were visible and selected
// when it was saved, and its history of status entries (the last one is the current status).
//
// Elements are kept by identifier, not by pointer. Elements are deleted while viewpoints live
// on, and nothing tells a viewpoint; an identifier of a deleted element simply finds nothing
// when the viewpoint is applied, and identifiers are what the viewpoint files store anyway.
class ViewpointData
{
public:
    // The element of an identifier, or null when there is none (any more).
    using ElementLookup = std::function<model::Element*(const QString& id)>;

    ViewpointData() = default;
    // Shares nothing: every status entry is copied.
    ViewpointData(const ViewpointData& other);
    ViewpointData& operator=(const ViewpointData& other);
    ~ViewpointData();

    void clearVisible() { visible.clear(); }
    void clearSelected() { selected.clear(); }
    // Null elements are passed over.
    void addVisible(const model::Element* element);
    void addSelected(const model::Element* element);
    // The elements of the stored identifiers that the lookup still finds, ordered by identifier;
    // none without a lookup.
    QList<model::Element*> visibleElements(const ElementLookup& lookup) const;
    QList<model::Element*> selectedElements(const ElementLookup& lookup) const;

    // Appends a copy of the entry; with unique, not when an entry of its identifier exists.
    void addStatus(const ViewpointStatus& status, bool unique);
    // Copies the last entry into status and removes it from the list; false (status unchanged)
    // when the list is empty.
    bool takeLastStatus(ViewpointStatus& status);

    // Identifiers of the elements stored as visible and as selected.
    QSet<QString> visible;
    QSet<QString> selected;
    // Objects a received viewpoint named that the project did not have when it was read.
    QSet<QString> unresolved;
    // Owned, oldest first.
    QList<ViewpointStatus*> statuses;

private:
    void copyStatuses(const QList<ViewpointStatus*>& from);
};

} // namespace xqtgl
