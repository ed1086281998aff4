/*
 * Rates an object by how far its actual date lies from its planned date, and gives the text and
 * colour of the matching interval. intervalText and intervalColor both go through intervalOf,
 * which tries the rules first and then the deviation, which in turn reads the two dates through
 * the provider. Results are cached per object at each of these stages, so the caches have to be
 * emptied together when properties, keys or intervals change.
 */
#include "statusdefinition.h"

#include "dataproviderfanek.h"

#include <model/property.h>

namespace velmarCore {

StatusDefinition::StatusDefinition(NavigatorProject* navigatorProject, DataProviderFanek* owner)
    : navigator(navigatorProject)
    , provider(owner)
{
}

StatusDefinition::~StatusDefinition()
{
    // The intervals belong to this object, while navigator and provider are left alone.
    // intervalCache points to the same intervals, so deleting one elsewhere requires clearing that
    // cache.
    qDeleteAll(intervals);
}

// The intervals must be duplicated, because both objects delete their own on destruction. The
// caller owns the returned object.
StatusDefinition* StatusDefinition::copy() const
{
    auto* status = new StatusDefinition(navigator, provider);
    status->sollKey = sollKey;
    status->istKey = istKey;
    status->prefix = prefix;
    status->csv = csv;
    status->active = active;
    status->name = name;
    for (const DeviationInterval* interval : intervals)
        status->intervals.append(new DeviationInterval(*interval));
    return status;
}

void StatusDefinition::clearCaches()
{
    plannedDateCache.clear();
    actualDateCache.clear();
    deviationCache.clear();
    intervalCache.clear();
}

// The pointer serves only as a key and is not dereferenced.
void StatusDefinition::removeFromCaches(const model::IObject* object)
{
    plannedDateCache.remove(object);
    actualDateCache.remove(object);
    deviationCache.remove(object);
    intervalCache.remove(object);
}

QDate StatusDefinition::readDate(
    model::IObject* object, const model::PropertyTypeKey& key, bool& found) const
{
    found = false;
    if (!provider || key.getName().isEmpty())
        return QDate();
    const model::IProperty* value
        = provider->readGeometryProperty(object, key.getName(), key.getDataType(), true);
    if (!value)
        return QDate();
    // found tells that the property exists, not that it holds a date: an unreadable value gives
    // true with an invalid QDate.
    found = true;
    return value->getValue().toDate();
}

QDate StatusDefinition::plannedDate(model::IObject* object)
{
    const auto cached = plannedDateCache.constFind(object);
    if (cached != plannedDateCache.constEnd())
        return cached.value();
    bool found = false;
    const QDate date = readDate(object, sollKey, found);
    // A missing property is not cached and is looked up again at the next call.
    if (found)
        plannedDateCache.insert(object, date);
    return date;
}

QDate StatusDefinition::actualDate(model::IObject* object, bool& found)
{
    const auto cached = actualDateCache.constFind(object);
    if (cached != actualDateCache.constEnd()) {
        found = true;
        return cached.value();
    }
    const QDate date = readDate(object, istKey, found);
    // Today's date must stay out of the cache, because a cached entry is reported as found.
    if (!found)
        return QDate::currentDate();
    actualDateCache.insert(object, date);
    return date;
}

int StatusDefinition::deviation(model::IObject* object)
{
    const auto cached = deviationCache.constFind(object);
    if (cached != deviationCache.constEnd())
        return cached.value();
    bool found = false;
    const QDate actual = actualDate(object, found);
    const QDate planned = plannedDate(object);
    int days = 0;
    // The planned date is checked first, as actual is today's date when none was found; found then
    // tells the two special values apart.
    if (!planned.isValid())
        days = found ? NoPlannedDate : NoDates;
    else if (!actual.isValid())
        // An actual date that does not read as a date gives no usable deviation.
        days = NoDeviation;
    else
        days = static_cast<int>(actual.daysTo(planned));
    deviationCache.insert(object, days);
    return days;
}

DeviationInterval* StatusDefinition::intervalOf(model::IObject* object, int& deviationValue)
{
    deviationValue = 0;
    // With no intervals the value stays 0, so callers show neither text nor colour, even for
    // missing dates.
    if (intervals.isEmpty())
        return nullptr;
    const auto cached = intervalCache.constFind(object);
    if (cached != intervalCache.constEnd())
        return cached.value();
    // The first matching rule in list order wins, whatever the dates say.
    for (DeviationInterval* interval : intervals) {
        if (!interval->rule.isEmpty() && provider
            && provider->ruleMatches(interval->rule, object)) {
            intervalCache.insert(object, interval);
            return interval;
        }
    }
    deviationValue = deviation(object);
    // The special values end here with null, but deviationValue keeps them so that callers can
    // tell which date is missing. Null results are not cached; a cached hit can therefore leave
    // deviationValue at 0, which callers read only after null.
    if (deviationValue <= NoDeviation || !provider)
        return nullptr;
    DeviationInterval* interval = provider->bestInterval(intervals, deviationValue);
    if (interval)
        intervalCache.insert(object, interval);
    return interval;
}

QString StatusDefinition::intervalText(model::IObject* object)
{
    int days = 0;
    if (const DeviationInterval* interval = intervalOf(object, days))
        return prefix + interval->text;
    if (days == NoPlannedDate)
        return QStringLiteral("n.v. (SOLL)");
    if (days == NoDates)
        return QStringLiteral("n.v. (SOLL/IST)");
    return QString();
}

QColor StatusDefinition::intervalColor(model::IObject* object)
{
    int days = 0;
    if (const DeviationInterval* interval = intervalOf(object, days))
        return interval->color;
    // Without a provider the result is an invalid colour, whereas intervalText still gives its
    // text.
    if (days == NoPlannedDate && provider)
        return provider->getSollColor();
    if (days == NoDates && provider)
        return provider->getSollIstColor();
    return QColor();
}

} // namespace velmarCore
