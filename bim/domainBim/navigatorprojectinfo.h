#pragma once

#include <basic/serializable.h>

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace domainRdbms {
class DataRDBMS;
} // namespace domainRdbms

namespace domainBim {

// The upper-case text form of a UUID without braces; empty text for a null UUID.
QString uuidToString(const QUuid& uuid);

// The descriptive data of the open project: its file, its identifiers in the server database,
// number code and descriptions, who saved it when, a thumbnail, an error text and the cloud
// account it is connected to. A plain value; the global project holds one and announces each
// replacement.
class NavigatorProjectInfo : public basic::ISerializable
{
public:
    NavigatorProjectInfo() = default;
    NavigatorProjectInfo(const NavigatorProjectInfo& other) = default;
    NavigatorProjectInfo& operator=(const NavigatorProjectInfo& other) = default;
    virtual ~NavigatorProjectInfo();

    // Every field but the version number is compared.
    bool operator==(const NavigatorProjectInfo& other) const;
    bool operator!=(const NavigatorProjectInfo& other) const { return !(*this == other); }

    // The text setters assign only when the text differs from the held one.
    void setFileName(const QString& fileName);
    void setProjectID(const QString& id);
    void setNumberCode(const QString& numberCode);
    void setShortDescription(const QString& shortDescription);
    void setLongDescription(const QString& longDescription);
    void setThumbData(const QString& thumbData);
    void setErrorMessage(const QString& errorMessage);
    void setRecordIDs(
        const QUuid& projectRecId, const QUuid& variantRecId, int variantNumber, int versionNumber);
    // The record identifiers and the number of the server database's current project variant,
    // version number 1; nothing without an open database or a logged-in variant.
    void setFromDatabaseProject(const domainRdbms::DataRDBMS* database);
    // The password is held only in protected form from here on.
    void setCloudAccount(const QUrl& url, const QString& user, const QString& password);

    // The absolute directory of the project file; empty without a file.
    QString getProjectDirectory() const;
    // The project file's name without its directory and its last suffix; empty without a file.
    QString getProjectName() const;

    QString getFileName() const { return m_fileName; }
    QString getProjectID() const { return m_id; }
    QUuid getProjectRecID() const { return m_projectRecId; }
    QUuid getVariantRecID() const { return m_variantRecId; }
    int getVariantNumber() const { return m_variantNumber; }
    int getVersionNumber() const { return m_versionNumber; }
    void setVersionNumber(int number) { m_versionNumber = number; }
    QString getNumberCode() const { return m_numberCode; }
    QString getShortDescription() const { return m_shortDescription; }
    QString getLongDescription() const { return m_longDescription; }
    QString getSavedWithVersion() const { return m_savedWithVersion; }
    QString getSavedBy() const { return m_savedBy; }
    QDateTime getSavedTimestamp() const { return m_savedTimestamp; }
    QString getThumbData() const { return m_thumbData; }
    QString getErrorMessage() const { return m_errorMessage; }
    QUrl getCloudUrl() const { return m_cloudUrl; }
    QString getCloudUser() const { return m_cloudUser; }
    // The clear text, for the cloud login only: never to be written, logged or shown.
    QString getCloudPassword() const;

    // Every field but the variant number; the cloud password in its protected form.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the descriptions, number code, saved-by data, thumbnail and error text. A value
    // that is no text (a list or a map) leaves the whole record unchanged and gives false.
    bool fromVariantMap(const QVariantMap& map) override;

private:
    QString m_fileName;
    QString m_id;
    QUuid m_projectRecId;
    QUuid m_variantRecId;
    int m_variantNumber = 0;
    int m_versionNumber = 0;
    QString m_numberCode;
    QString m_shortDescription;
    QString m_longDescription;
    QString m_savedWithVersion;
    QString m_savedBy;
    QDateTime m_savedTimestamp;
    QString m_thumbData;
    QString m_errorMessage;
    QUrl m_cloudUrl;
    QString m_cloudUser;
    QString m_cloudPassword; // protected form
};

} // namespace domainBim
