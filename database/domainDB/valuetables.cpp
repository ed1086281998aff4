/*
 * Maps a datatype to the table and column that keep its values; the lookup does not fold datatypes
 * itself, so a caller runs storedDatatype first and passes its result on.
 */
#include "valuetables.h"

#include <model/propertytype.h>

namespace domainDB {

QPair<QString, QString> valueTableForDatatype(int datatype)
{
    switch (datatype) {
    case model::DataTypeString:
        return {QStringLiteral("PropertyString"), QStringLiteral("sValue")};
    case model::DataTypeLong:
        return {QStringLiteral("PropertyLong"), QStringLiteral("lValue")};
    case model::DataTypeDouble:
        return {QStringLiteral("PropertyDouble"), QStringLiteral("dValue")};
    case model::DataTypeBoolean:
        return {QStringLiteral("PropertyBool"), QStringLiteral("bValue")};
    case model::DataTypeDate:
        return {QStringLiteral("PropertyDate"), QStringLiteral("dateValue")};
    case model::DataTypeDateTime:
        return {QStringLiteral("PropertyDateTime"), QStringLiteral("dtValue")};
    case model::DataTypeAnyURI:
        return {QStringLiteral("PropertyURI"), QStringLiteral("uValue")};
    // DataTypeInt and DataTypeFloat end here too, so a datatype passed in without storedDatatype
    // gives two empty strings, which a caller must test for before using them as names.
    default:
        return {};
    }
}

int storedDatatype(int datatype)
{
    if (datatype == model::DataTypeFloat)
        return model::DataTypeDouble;
    if (datatype == model::DataTypeInt)
        return model::DataTypeLong;
    return datatype;
}

} // namespace domainDB
