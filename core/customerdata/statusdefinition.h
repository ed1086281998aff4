#pragma once

#include <model/propertytype.h>

#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

namespace model {
class IObject;
}

namespace velmarCore {

class DataProviderFanek;
class NavigatorProject;

// One interval of a status: a deviation band above its bound in days, or, with a rule, the
// objects the rule picks.
class DeviationInterval
{
public:
    int abw = 10000;
    QString text;
    QColor color;
    QString rule;
    QString remark;
    bool active = true;
    float trans = 0.0f;
};

// One status of the interval list: the planned and actual date properties of the objects and
// the intervals their deviation falls into. The evaluation caches are valid until the
// provider's next update ends.
class StatusDefinition
{
public:
    // The special deviations: no planned date with an actual one, neither date, and the
    // bound at or below which no deviation counts.
    enum : int { NoPlannedDate = -10002, NoDates = -10003, NoDeviation = -10000 };

    StatusDefinition(NavigatorProject* navigator, DataProviderFanek* provider);
    ~StatusDefinition();
    StatusDefinition(const StatusDefinition&) = delete;
    StatusDefinition& operator=(const StatusDefinition&) = delete;

    NavigatorProject* navigator = nullptr;
    DataProviderFanek* provider = nullptr;
    model::PropertyTypeKey sollKey;
    model::PropertyTypeKey istKey;
    QString prefix;
    QList<DeviationInterval*> intervals;
    bool csv = false;
    QHash<const model::IObject*, QDate> plannedDateCache;
    QHash<const model::IObject*, QDate> actualDateCache;
    QHash<const model::IObject*, int> deviationCache;
    QHash<const model::IObject*, DeviationInterval*> intervalCache;
    bool active = false;
    QString name;

    // Days from the actual date (today without one) to the planned date, or a special value.
    int deviation(model::IObject* object);
    // Invalid when the object has no planned date.
    QDate plannedDate(model::IObject* object);
    // Today with found false when the object has no actual date.
    QDate actualDate(model::IObject* object, bool& found);
    QString intervalText(model::IObject* object);
    QColor intervalColor(model::IObject* object);
    void clearCaches();
    void removeFromCaches(const model::IObject* object);

    // A copy with copied intervals and empty caches.
    StatusDefinition* copy() const;

private:
    // The interval of the object (rules first), or null for a special deviation.
    DeviationInterval* intervalOf(model::IObject* object, int& deviationValue);
    QDate readDate(model::IObject* object, const model::PropertyTypeKey& key, bool& found) const;
};

} // namespace velmarCore
