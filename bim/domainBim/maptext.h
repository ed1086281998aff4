#pragma once

#include <QVariant>

namespace domainBim {

// Whether a map value can be read as text: no list or map, a null value counts as empty text.
inline bool isTextValue(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return false;
    default:
        return value.isNull() || value.canConvert<QString>();
    }
}

} // namespace domainBim
