#pragma once

#include <model/propertytype.h>

#include <QString>
#include <QVariant>

namespace model {

// One property value on its way from a reader or an importer to the repository: which object
// it belongs to, and its type given by code or, for DataTypeUnknown, by the datatype text found
// in the source.
struct zriPropertyData
{
    QString name;
    QString unit;
    QVariant value;
    QString objectId;
    int dataType = DataTypeUnknown;
    QString dataTypeName;
    // The IFC type of the value's type as the source gives it; empty when unknown.
    QString ifcType;
    // The IFC set the value's type came from as the source gives it; empty when unknown.
    QString ifcSet;
};

} // namespace model
