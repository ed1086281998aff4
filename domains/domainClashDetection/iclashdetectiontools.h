#pragma once

#include <QList>

namespace domainClashDetection {

class ClashDetectionResultItem;

// What a clash view asks of the application to show clash results as geometry: the
// application builds the objects in the geometry domain, links them to the results and the
// clashing elements and shows only those.
class IClashDetectionTools
{
public:
    virtual ~IClashDetectionTools() = default;
    // One line object per result from its intersection lines; nothing for an empty list.
    virtual void createIntersectionObjects(const QList<ClashDetectionResultItem*>& results) = 0;
    // One body per result from its clearance spaces; nothing for an empty list.
    virtual void createClearanceSpaceObjects(const QList<ClashDetectionResultItem*>& results) = 0;
};

} // namespace domainClashDetection
