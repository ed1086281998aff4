#pragma once

#include <QList>
#include <QSet>

namespace model {
class Element;
}

namespace domainClashDetection {

class ClashDetectionResultItem;

// The clash panel as the domain sees it: it shows results in the 3D view.
class IClashPanel
{
public:
    virtual ~IClashPanel() = default;
    // Hides every other object, shows the results' objects in the clash materials and, with
    // zoom, frames them.
    virtual void showClashResults(const QList<ClashDetectionResultItem*>& results, bool zoom) = 0;
    // The elements left the project (they may be deleted already): results among them are no
    // longer shown.
    virtual void objectsRemoved(const QSet<model::Element*>& removed) = 0;
};

} // namespace domainClashDetection
