#pragma once

#include <basic/language.h>

#include <QString>

namespace domainBim {

// The part of the program's configuration that the project core and the model writers read:
// how geometry models are stored, the program version, the edition and the language.
class ApplicationConfig
{
public:
    enum StorageFormat { StorageZrixml = 0, StorageZrb = 1, StorageZr2 = 2 };

    ApplicationConfig(
        const QString& editionKey = QString(), const QString& editionName = QString());
    virtual ~ApplicationConfig();
    ApplicationConfig(const ApplicationConfig&) = default;
    ApplicationConfig& operator=(const ApplicationConfig&) = default;

    // The file suffix of geometry models: "zrb", "zr2", else "zrixml".
    QString storageSuffix() const;

    int storageFormat = StorageZr2;
    // 0 writes binary model files uncompressed.
    int compressionLevel = 5;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionPatch = 0;
    int versionBuild = 0;
    // The costing interface, which brings the quantity take-off domain with it.
    bool costingInterface10 = false;
    bool serverDatabaseLogging = false;
    QString editionKey;
    QString editionName;
    basic::Language language;
    basic::Language secondLanguage;
};

} // namespace domainBim
