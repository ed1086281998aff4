/*
 * Holds the process-wide creation options and converts them to and from a variant map. A singleton
 * reset assigns default values to the same object, so references from instance() stay valid.
 */
#include "createobjectoptions.h"

#include <basic/filenumbers.h>
#include <basic/singletons.h>

#include <geometry/sitelimits.h>

namespace velmarCore {

namespace {

const QString KeyType = QStringLiteral("type");
const QString KeyScale = QStringLiteral("scale");

CreateObjectOptions& sharedOptions()
{
    // Built on first use, so it does not depend on the order in which source files initialise
    // their statics.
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
        type = basic::plainInteger(map.value(KeyType));
        found = true;
    }
    if (map.contains(KeyScale)) {
        const double read = basic::plainNumber(map.value(KeyScale));
        if (isUsableScale(read))
            scale = read;
        // Set for a refused scale as well: a map holding only the scale 0.001 returns true and
        // leaves the scale unchanged.
        found = true;
    }
    return found;
}

bool CreateObjectOptions::isUsableScale(double scale)
{
    return geometry3D::withinSiteScale(scale, smallestScale);
}

CreateObjectOptions& CreateObjectOptions::instance()
{
    return sharedOptions();
}

} // namespace velmarCore
