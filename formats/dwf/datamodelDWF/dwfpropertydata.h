#pragma once

#include <QString>

namespace datamodelDWF {

// One property of a package element as read: the owner's identifier when it was read, the
// property's name, value, category, type and units, and its customized attributes dataType,
// value and unit.
struct DwfPropertyData
{
    QString id;
    QString name;
    QString value;
    QString category;
    QString type;
    QString units;
    QString dataType;
    QString value2;
    QString unit2;
};

} // namespace datamodelDWF
