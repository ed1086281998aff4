/*
 * Checks numbers from scripts against the site limit, which geometry3D decides. Single values, map
 * entries and points go through readSiteNumber(), while allWithinSite() walks nested maps and
 * lists by recursion. The checks stop at the first value that fails.
 */
#include "scriptsitenumbers.h"

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>
#include <basic/nesting.h>

#include <QVariantList>

#include <algorithm>

namespace velmarCore {

bool ScriptSiteNumbers::readSiteNumber(const QVariant& given, double& value)
{
    return geometry3D::readSiteValue(given, value);
}

// A missing key counts as success and leaves value as it was, so a default set by the caller
// stays.
bool ScriptSiteNumbers::readSiteNumber(const QVariantMap& map, const QString& key, double& value)
{
    const auto found = map.constFind(key);
    return found == map.constEnd() || readSiteNumber(*found, value);
}

bool ScriptSiteNumbers::withinSite(const QVariantMap& map, std::initializer_list<const char*> keys)
{
    double value = 0.0;
    for (const char* key : keys)
        if (!readSiteNumber(map, QLatin1String(key), value))
            return false;
    return true;
}

bool ScriptSiteNumbers::pointWithinSite(const QVariant& point)
{
    if (point.type() == QVariant::List || point.type() == QVariant::StringList) {
        double value = 0.0;
        for (const QVariant& coordinate : point.toList())
            if (!readSiteNumber(coordinate, value))
                return false;
        return true;
    }
    return !point.isValid() || withinSite(point.toMap(), {"x", "y", "z"});
}

bool ScriptSiteNumbers::allWithinSite(const QVariant& value, bool* tooDeep)
{
    int depth = 0;
    bool deep = false;
    // The walk ends at the first failure, so an out-of-limit number met before the deep part
    // returns false with tooDeep false.
    const bool within = nestedWithinSite(value, depth, deep);
    if (tooDeep)
        *tooDeep = deep;
    return within;
}

// The depth is shared by reference through the recursion: for a map that holds a list of numbers,
// the map and the list each open a level, the numbers none.
bool ScriptSiteNumbers::nestedWithinSite(const QVariant& value, int& depth, bool& tooDeep)
{
    switch (int(value.type())) {
    case QVariant::Map:
    case QVariant::List: {
        const basic::NestingLevel level(depth);
        if (!level.withinLimit()) {
            tooDeep = true;
            return false;
        }
        const auto itemWithinSite = [&depth, &tooDeep](const QVariant& item) {
            return nestedWithinSite(item, depth, tooDeep);
        };
        if (value.type() == QVariant::List) {
            const QVariantList list = value.toList();
            return std::all_of(list.cbegin(), list.cend(), itemWithinSite);
        }
        // Iterating a QVariantMap yields its values; the keys are not checked.
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), itemWithinSite);
    }
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return geometry3D::withinSite(basic::plainNumber(value));
    default:
        return true;
    }
}

} // namespace velmarCore
