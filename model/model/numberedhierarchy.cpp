#include "numberedhierarchy.h"

#include "fixedcolumns.h"

namespace model {

void NumberedObjectHierarchy::filterColumn(int column, const QString& pattern, bool checkInh)
{
    if (!filterFixedColumn(*this, column, pattern, checkInh))
        IObjectHierarchy::filterColumn(column, pattern, checkInh);
}

void NumberedObjectHierarchy::getColumnValues(int column, QStringList& values, int maxValues,
    bool& more, bool& hiddenExist, bool withInherited, basic::IProgress* progress)
{
    const auto ordinalOf = [this](IObject* object) { return ordinalNumberOf(object); };
    if (!getFixedColumnValues(*this, column, values, maxValues, more, hiddenExist, ordinalOf))
        IObjectHierarchy::getColumnValues(
            column, values, maxValues, more, hiddenExist, withInherited, progress);
}

} // namespace model
