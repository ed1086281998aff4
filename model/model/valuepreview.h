#pragma once

#include <QString>
#include <QStringList>

namespace basic {
class IProgress;
} // namespace basic

namespace model {

class ContainerModel;

// The column filter of a hierarchy view's header. The hierarchy's own column operations run
// these for its property columns (a domain handles its fixed columns itself); fixed columns and
// columns beyond the property columns do nothing.

// Filters the project's elements by the value of the column's property, chained to the filters
// before (see FilterModel::filterElements), with the tolerance 0.0001.
void filterPropertyColumn(
    ContainerModel& hierarchy, int column, const QString& pattern, bool checkInh);

// The preview of a column filter: appends the distinct display texts of the column's property
// over the visible, unlocked objects below the hierarchy's root (formulas evaluated, numbers
// formatted, empty values left out), at most maxValues of them, and sorts the list as texts.
// `more` tells that further values exist or that the collection was cancelled; `hiddenExist`
// that some object below the root is hidden. Without a property column, or when cancelled while
// the visible objects are collected, the list and `hiddenExist` stay as they were.
void getPropertyColumnValues(ContainerModel& hierarchy, int column, QStringList& values,
    int maxValues, bool& more, bool& hiddenExist, bool withInherited, basic::IProgress* progress);

} // namespace model
