#pragma once

#include "objecthierarchy.h"

namespace model {

// A tree whose first two columns are the fixed ones of the domains' numbered trees (see
// fixedcolumns.h): column 0 the ordinal number, column 1 the name. Filters and column values of
// those two columns come from the project; the other columns are the base tree's.
class NumberedObjectHierarchy : public IObjectHierarchy
{
    Q_OBJECT

public:
    using IObjectHierarchy::IObjectHierarchy;

    // Columns 0 and 1 filter by the ordinal number and the name.
    void filterColumn(int column, const QString& pattern, bool checkInh) override;
    // Columns 0 and 1: the distinct non-empty ordinal numbers or names of the visible objects, up
    // to `maxValues`, unsorted.
    void getColumnValues(int column, QStringList& values, int maxValues, bool& more,
        bool& hiddenExist, bool withInherited, basic::IProgress* progress) override;

protected:
    // The ordinal number of an object of the tree; empty for objects that have none.
    virtual QString ordinalNumberOf(IObject* object) const = 0;
    // Registers the ordinal number column ("#", of the domain) and keeps it and the name column
    // shown, as the first two.
    void fixOrdinalAndNameColumns(int domainBit);
    // The object's name; shown (display role), with " ( » N)" for the N objects it is linked
    // with in the project's link set.
    QString linkedName(IObject* object, int role) const;
    // The base tree's flags; the ordinal number and the name drag and take drops, the name is
    // editable.
    Qt::ItemFlags numberedFlags(const QModelIndex& index) const;
};

} // namespace model
