#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace model {

class IObject;
class IObjectHierarchy;

// The two fixed columns that the domains' numbered trees share: column 0 the ordinal number
// (the property "OrdinalNumber", xs:string), column 1 the name ("_OBJECT_NAME_", xs:string).

// Filters the project's objects by the column's property through the project's filter model,
// with the tolerance 0.0001. False (nothing done) for any other column or without project.
bool filterFixedColumn(IObjectHierarchy& tree, int column, const QString& pattern, bool checkInh);

// The distinct non-empty texts of the column over the visible objects below the tree's root (the
// root itself left out), unsorted: for column 0 what `ordinalOf` gives (empty for objects that
// have no number), for column 1 the names. `more` tells that `maxValues` texts were reached and
// the walk stopped, `hiddenExist` that objects below the root are hidden. False (nothing done)
// for any other column or without project.
bool getFixedColumnValues(IObjectHierarchy& tree, int column, QStringList& values, int maxValues,
    bool& more, bool& hiddenExist, const std::function<QString(IObject*)>& ordinalOf);

} // namespace model
