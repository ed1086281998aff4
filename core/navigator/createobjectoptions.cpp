#include "createobjectoptions.h"

#include <basic/singletons.h>

namespace velmarCore {

namespace {

const QString KeyType = QStringLiteral("type");
const QString KeyScale = QStringLiteral("scale");

CreateObjectOptions& sharedOptions()
{
    static CreateObjectOptions options;
    return options;
}

void resetSharedOptions()
{
    sharedOptions() = CreateObjectOptions();
}

const basic::SingletonResetRegistrar resetRegistrar(&resetSharedOptions);

} // namespace

QVariantMap CreateObjectOptions::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    if (!excludeKeys.contains(KeyType))
        map.insert(KeyType, type);
    if (!excludeKeys.contains(KeyScale))
        map.insert(KeyScale, scale);
    return map;
}

bool CreateObjectOptions::fromVariantMap(const QVariantMap& map)
{
    bool found = false;
    if (map.contains(KeyType)) {
        type = map.value(KeyType).toInt();
        found = true;
    }
    if (map.contains(KeyScale)) {
        scale = map.value(KeyScale).toDouble();
        found = true;
    }
    return found;
}

CreateObjectOptions& CreateObjectOptions::instance()
{
    return sharedOptions();
}

} // namespace velmarCore
