#pragma once

#include <basic/serializable.h>

#include <QDateTime>
#include <QString>

namespace model {

// What a writer of a model or project file did: below 0 failed, 0 nothing to do, 1 written; a
// model-file writer answers 2 when the model was up to date and not written.
enum ePersistenceStatus {
    PersistenceFailed = -1,
    PersistenceNothing = 0,
    PersistenceWritten = 1,
    PersistenceUpToDate = 2
};

// Where a model came from, where it was last exported to and where the project stores it, plus
// a modification state that its owner drives. A plain value: copies carry everything along,
// the modification state included.
class MetaData : public basic::ISerializable
{
public:
    // How one side (source or project) of a model is stored.
    enum StorageKind {
        StorageUndefined = 0,
        StorageNotStored = 1,
        StorageFile = 2,
        StorageDatabase = 3,
        StorageExternalDatabase = 4,
        StorageUrl = 5
    };

    // The modification states that getModificationState answers.
    enum ModificationState { Unchanged = 0, Changed = 1, Updated = 2 };

    MetaData() = default;
    MetaData(const MetaData& other) = default;
    MetaData& operator=(const MetaData& other) = default;

    // Every stored field under its key, the date-times as ISO 8601 text (empty when null);
    // the modification state is never written.
    QVariantMap toVariantMap(const QStringList& excludeKeys = QStringList()) const override;
    // Reads the keys present in the map; true when at least one was. The modification state
    // stays as it is.
    bool fromVariantMap(const QVariantMap& map) override;

    virtual ~MetaData() = default;

    // Counted changes or marked as modified.
    virtual bool isModified() const;
    // Updated when marked, else Changed when changes were counted, else Unchanged.
    virtual int getModificationState() const;
    virtual void addModification();
    virtual void setModified();
    virtual void clearModified();

    // The setters only store; they leave the modification state to the owner.
    virtual QString getSourceModelID() const;
    virtual void setSourceModelID(const QString& value);
    virtual QString getExportFileName() const;
    virtual void setExportFileName(const QString& value);
    // The export file name after its last directory separator, extension kept.
    virtual QString getExportFileNameWithoutPath() const;
    virtual QString getExportFileNameUser() const;
    virtual void setExportFileNameUser(const QString& value);
    virtual QDateTime getExportCreated() const;
    virtual void setExportCreated(const QDateTime& value);
    virtual QString getExportCreatedBy() const;
    virtual void setExportCreatedBy(const QString& value);
    virtual QString getSourceApp() const;
    virtual void setSourceApp(const QString& value);
    virtual QString getSourceFormat() const;
    virtual void setSourceFormat(const QString& value);
    virtual QString getSourceFileName() const;
    virtual void setSourceFileName(const QString& value);
    virtual QString getSourceModelRecID() const;
    virtual void setSourceModelRecID(const QString& value);
    virtual QString getSourceDbLink() const;
    virtual void setSourceDbLink(const QString& value);
    virtual QString getSourceUrl() const;
    virtual void setSourceUrl(const QString& value);
    virtual QString getProjectFileName() const;
    virtual void setProjectFileName(const QString& value);
    virtual QString getProjectModelRecID() const;
    virtual void setProjectModelRecID(const QString& value);
    virtual QString getProjectDbLink() const;
    virtual void setProjectDbLink(const QString& value);
    virtual QString getProjectUrl() const;
    virtual void setProjectUrl(const QString& value);
    virtual QDateTime getImported() const;
    virtual void setImported(const QDateTime& value);
    virtual QString getImportedBy() const;
    virtual void setImportedBy(const QString& value);
    virtual QString getExportFormatVersion() const;
    virtual void setExportFormatVersion(const QString& value);
    virtual QString getExportFormatName() const;
    virtual void setExportFormatName(const QString& value);

    // StorageKind of the source side (file name, record identifier, database link, URL).
    virtual int getSourceStorageKind() const;
    // StorageKind of the project side.
    virtual int getProjectStorageKind() const;

private:
    int m_changeCount = 0;
    bool m_modified = false;
    QString m_sourceModelId;
    QString m_exportFileName;
    QString m_exportFileNameUser;
    QDateTime m_exportCreated;
    QString m_exportCreatedBy;
    QString m_sourceApp;
    QString m_sourceFormat;
    QString m_sourceFileName;
    QString m_sourceModelRecId;
    QString m_sourceDbLink;
    QString m_sourceUrl;
    QString m_projectFileName;
    QString m_projectModelRecId;
    QString m_projectDbLink;
    QString m_projectUrl;
    QDateTime m_imported;
    QString m_importedBy;
    QString m_exportFormatName;
    QString m_exportFormatVersion;
};

// The modification counter of a domain project.
class ProjectMetaData
{
public:
    ProjectMetaData() = default;
    virtual ~ProjectMetaData() = default;

    virtual void markModified();
    virtual bool isModified() const;
    virtual void resetModified();

private:
    int m_changes = 0;
};

} // namespace model
