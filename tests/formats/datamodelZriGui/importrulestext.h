/*
 * Renders import options as text lines, so that a test can compare two sets of options in one step
 * and see the first line that differs. Two fixed lines come first, the flags and then the
 * placement. After them each rule has a line, with its conditions indented beneath. Callers cut
 * the list by position, mid(2) for the rules alone, so the two leading lines must stay two.
 */
#pragma once

#include <domainBim/importoptions.h>

#include <QString>
#include <QStringList>

namespace zriGuiTest {

// The settings and rules that an import-rule file holds, one line each, for comparisons that
// show what differs.
inline QStringList rulesText(const domainBim::ImportOptions& options)
{
    QStringList lines;
    lines << QStringLiteral("flags ro=%1 rg=%2 dec=%3 cbs=%4 poly=%5")
                 .arg(options.importOpenings)
                 .arg(options.importGenericObjects)
                 .arg(options.removeEmptyContainers)
                 .arg(options.createBuildingStructure)
                 .arg(options.keepPolygonData);
    // Doubles print with six significant digits, so the sine of 45 degrees reads 0.707107 and
    // smaller differences do not show.
    lines << QStringLiteral("offset %1 %2 %3 rot %4 (%5 %6) rotP %7 %8 %9")
                 .arg(options.offset.x)
                 .arg(options.offset.y)
                 .arg(options.offset.z)
                 .arg(options.rotationAngle)
                 .arg(options.rotationSine)
                 .arg(options.rotationCosine)
                 .arg(options.rotationPoint.x)
                 .arg(options.rotationPoint.y)
                 .arg(options.rotationPoint.z);
    for (const model::FilterBookmark& rule : options.filterBookmarks) {
        lines << QStringLiteral("rule %1 '%2' %3")
                     .arg(rule.getID(), rule.getName())
                     .arg(rule.getType());
        // The data type prints as its number, for example 2 for model::DataTypeString.
        for (const model::Filter& condition : rule.getFilters())
            lines << QStringLiteral("  '%1' %2 '%3' %4")
                         .arg(condition.getKey().getName())
                         .arg(condition.getKey().getDataType())
                         .arg(condition.getPattern())
                         .arg(condition.getCheckInh());
    }
    return lines;
}

} // namespace zriGuiTest
