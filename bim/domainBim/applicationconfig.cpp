/*
 * Sets up the configuration with English as its first language and turns the number of the storage
 * format into a file suffix.
 */
#include <domainBim/applicationconfig.h>

namespace domainBim {

ApplicationConfig::ApplicationConfig(const QString& editionKey, const QString& editionName)
    : editionKey(editionKey)
    , editionName(editionName)
    , language(basic::languageByCode(QStringLiteral("en")))
    , secondLanguage(basic::languageByCode(QString()))
{
}

ApplicationConfig::~ApplicationConfig() = default;

QString ApplicationConfig::storageSuffix() const
{
    switch (storageFormat) {
    case StorageZrb:
        return QStringLiteral("zrb");
    case StorageZr2:
        return QStringLiteral("zr2");
    // storageFormat is a plain int, so StorageZrixml and numbers outside the enum both end here.
    default:
        return QStringLiteral("zrixml");
    }
}

} // namespace domainBim
