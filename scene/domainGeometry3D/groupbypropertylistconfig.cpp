/*
 * Writes the grouping options to a map under fixed keys and reads them back from one. Both
 * directions use the same key constants, so a key changed here no longer finds its value in maps
 * stored earlier.
 */
#include "groupbypropertylistconfig.h"

namespace domainGeometry3D {

namespace {

const QString maxItemsKey = QStringLiteral("maxItems");
const QString compositePartsKey = QStringLiteral("considerCompositeParts");
const QString partsKey = QStringLiteral("considerParts");
const QString openingsKey = QStringLiteral("considerOpenings");
const QString intervalKey = QStringLiteral("intervalSize");

} // namespace

QVariantMap GroupByPropertyListConfig::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map {
        {maxItemsKey, maxItems},
        {compositePartsKey, considerCompositeParts},
        {partsKey, considerParts},
        {openingsKey, considerOpenings},
        {intervalKey, intervalSize},
    };
    for (const QString& key : excludeKeys)
        map.remove(key);
    return map;
}

bool GroupByPropertyListConfig::fromVariantMap(const QVariantMap& map)
{
    bool taken = false;
    const auto take = [&](const QString& key, auto& field) {
        const auto found = map.constFind(key);
        if (found == map.constEnd())
            return;
        // The field arrives as a reference, and decay_t strips that so value gets int, bool or
        // double. A value that cannot be converted becomes 0 or false and still counts as taken.
        field = found->value<std::decay_t<decltype(field)>>();
        taken = true;
    };
    take(maxItemsKey, maxItems);
    take(compositePartsKey, considerCompositeParts);
    take(partsKey, considerParts);
    take(openingsKey, considerOpenings);
    take(intervalKey, intervalSize);
    return taken;
}

} // namespace domainGeometry3D
