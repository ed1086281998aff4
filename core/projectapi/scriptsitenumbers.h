#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>

namespace velmarCore {

// The site-limit check of the numbers a script hands to the project API in its maps and lists:
// every coordinate, length and scale passes it before anything of the map is taken.
class ScriptSiteNumbers
{
public:
    // Whether the value is a number within the site limit, as value then is.
    static bool readSiteNumber(const QVariant& given, double& value);
    // Whether the map's value under the key, when it has one, is a number within the site
    // limit; the number goes to value.
    static bool readSiteNumber(const QVariantMap& map, const QString& key, double& value);
    // Whether each of the keys that the map has holds a number within the site limit.
    static bool withinSite(const QVariantMap& map, std::initializer_list<const char*> keys);
    // Whether the point, a list of numbers or a map of "x", "y" and "z" (those it has), lies
    // within the site limit; no point counts as such.
    static bool pointWithinSite(const QVariant& point);
    // Whether every number in the value, through its maps and lists, lies within the site
    // limit: for maps whose numbers are all coordinates, lengths, angles, indices or colours
    // (viewpoints, measure items). Texts are no numbers here. Maps and lists nested deeper
    // than basic::maximumNestingDepth are not taken either: the check stops there, and tooDeep,
    // when given, says so.
    static bool allWithinSite(const QVariant& value, bool* tooDeep = nullptr);

private:
    // allWithinSite() at the nesting depth counted in depth.
    static bool nestedWithinSite(const QVariant& value, int& depth, bool& tooDeep);
};

} // namespace velmarCore
