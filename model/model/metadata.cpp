/*
 * Keeps the provenance of a model, meaning where it was exported from, where it came from and
 * where the project stores it, and converts these fields to a variant map and back. The storage
 * kind of the source and project sides is not stored but worked out on request from four texts of
 * each side. Modification tracking runs beside the fields: neither the setters nor the map reader
 * touch it, so whoever changes a field has to report the change too. The project's own metadata
 * tracks changes with a plain counter.
 */
#include <model/metadata.h>

namespace model {

namespace {

bool isSet(const QString& text)
{
    return !text.isEmpty();
}

// The kind of one side from its file name, record identifier, database link and URL; the
// tests run from "not stored" to "URL" and the first that holds wins.
int storageKind(
    const QString& fileName, const QString& recordId, const QString& dbLink, const QString& url)
{
    // The five tests exclude one another, so their order does not affect the result. A file name
    // counts only when it stands alone: file name "a.dat" with record "7" fails the second test
    // and passes the third, giving StorageDatabase.
    if (!isSet(fileName) && !isSet(recordId) && !isSet(dbLink) && !isSet(url))
        return MetaData::StorageNotStored;
    if (isSet(fileName) && !isSet(recordId) && !isSet(dbLink) && !isSet(url))
        return MetaData::StorageFile;
    if (isSet(recordId) && !isSet(dbLink) && !isSet(url))
        return MetaData::StorageDatabase;
    if (isSet(recordId) && isSet(dbLink) && !isSet(url))
        return MetaData::StorageExternalDatabase;
    if (isSet(url) && !isSet(recordId) && !isSet(dbLink))
        return MetaData::StorageUrl;
    // Left over are combinations such as a database link without a record identifier, or a URL
    // together with either of them.
    return MetaData::StorageUndefined;
}

QString dateTimeText(const QDateTime& value)
{
    // The ISO form used here has whole seconds, so 12:30:45.678 is written as 12:30:45 and the
    // fraction is gone after reading back. A null time becomes an empty text, which reads back as
    // an invalid time.
    return value.isNull() ? QString() : value.toString(Qt::ISODate);
}

// Reads one key when the map has it; answers whether it had.
bool readText(const QVariantMap& map, const QString& key, QString& target)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return false;
    target = it.value().toString();
    return true;
}

bool readDateTime(const QVariantMap& map, const QString& key, QDateTime& target)
{
    QString text;
    if (!readText(map, key, text))
        return false;
    // The answer tells that the key was there, not that the text was a date. An empty or malformed
    // text replaces the held time with an invalid one.
    target = QDateTime::fromString(text, Qt::ISODate);
    return true;
}

} // namespace

QVariantMap MetaData::toVariantMap(const QStringList& excludeKeys) const
{
    QVariantMap map;
    // Keys are inserted for empty members too. Reading a complete map therefore overwrites every
    // member the map covers, while a map shortened by excludeKeys leaves the excluded ones as they
    // were. The modification state is not part of the map.
    map.insert(QStringLiteral("SourceModelID"), m_sourceModelId);
    map.insert(QStringLiteral("ExportFileName"), m_exportFileName);
    map.insert(QStringLiteral("ExportFileNameUser"), m_exportFileNameUser);
    map.insert(QStringLiteral("ExportCreated"), dateTimeText(m_exportCreated));
    map.insert(QStringLiteral("ExportCreatedBy"), m_exportCreatedBy);
    map.insert(QStringLiteral("SourceApp"), m_sourceApp);
    map.insert(QStringLiteral("SourceFormat"), m_sourceFormat);
    map.insert(QStringLiteral("SourceFileName"), m_sourceFileName);
    map.insert(QStringLiteral("SourceModelRecID"), m_sourceModelRecId);
    map.insert(QStringLiteral("SourceDbLink"), m_sourceDbLink);
    map.insert(QStringLiteral("SourceUrl"), m_sourceUrl);
    map.insert(QStringLiteral("ProjectFileName"), m_projectFileName);
    map.insert(QStringLiteral("ProjectModelRecID"), m_projectModelRecId);
    map.insert(QStringLiteral("ProjectDbLink"), m_projectDbLink);
    map.insert(QStringLiteral("ProjectUrl"), m_projectUrl);
    map.insert(QStringLiteral("Imported"), dateTimeText(m_imported));
    map.insert(QStringLiteral("ImportedBy"), m_importedBy);
    map.insert(QStringLiteral("ExportFormatName"), m_exportFormatName);
    map.insert(QStringLiteral("ExportFormatVersion"), m_exportFormatVersion);
    basic::removeKeys(map, excludeKeys);
    return map;
}

bool MetaData::fromVariantMap(const QVariantMap& map)
{
    // Every key is read, so no short-circuiting of the results.
    bool any = false;
    // A member whose key is missing keeps its value, so a partial map updates the record in place.
    // Loading does not mark the record as modified.
    any |= readText(map, QStringLiteral("ExportFileName"), m_exportFileName);
    any |= readText(map, QStringLiteral("ExportFileNameUser"), m_exportFileNameUser);
    any |= readDateTime(map, QStringLiteral("ExportCreated"), m_exportCreated);
    any |= readText(map, QStringLiteral("ExportCreatedBy"), m_exportCreatedBy);
    any |= readText(map, QStringLiteral("SourceModelID"), m_sourceModelId);
    any |= readText(map, QStringLiteral("SourceApp"), m_sourceApp);
    any |= readText(map, QStringLiteral("SourceFormat"), m_sourceFormat);
    any |= readText(map, QStringLiteral("SourceFileName"), m_sourceFileName);
    any |= readText(map, QStringLiteral("SourceModelRecID"), m_sourceModelRecId);
    any |= readText(map, QStringLiteral("SourceDbLink"), m_sourceDbLink);
    any |= readText(map, QStringLiteral("SourceUrl"), m_sourceUrl);
    any |= readText(map, QStringLiteral("ProjectFileName"), m_projectFileName);
    any |= readText(map, QStringLiteral("ProjectModelRecID"), m_projectModelRecId);
    any |= readText(map, QStringLiteral("ProjectDbLink"), m_projectDbLink);
    any |= readText(map, QStringLiteral("ProjectUrl"), m_projectUrl);
    any |= readDateTime(map, QStringLiteral("Imported"), m_imported);
    any |= readText(map, QStringLiteral("ImportedBy"), m_importedBy);
    any |= readText(map, QStringLiteral("ExportFormatName"), m_exportFormatName);
    any |= readText(map, QStringLiteral("ExportFormatVersion"), m_exportFormatVersion);
    return any;
}

bool MetaData::isModified() const
{
    // True exactly when getModificationState() is not Unchanged; both look at the same two members
    // and have to be changed together.
    return m_modified || m_changeCount > 0;
}

int MetaData::getModificationState() const
{
    // The flag outranks the counter: two calls of addModification() give Changed, a following
    // setModified() gives Updated, and clearModified() leads back to Unchanged.
    if (m_modified)
        return Updated;
    return m_changeCount > 0 ? Changed : Unchanged;
}

void MetaData::addModification()
{
    // Counts a change without raising the flag, so on its own it gives the state Changed.
    ++m_changeCount;
}

void MetaData::setModified()
{
    m_modified = true;
}

void MetaData::clearModified()
{
    // Both have to be reset; a counter left above zero would keep isModified() true.
    m_changeCount = 0;
    m_modified = false;
}

QString MetaData::getSourceModelID() const
{
    return m_sourceModelId;
}

void MetaData::setSourceModelID(const QString& value)
{
    // Like the other setters here, this only assigns. The caller reports the change through
    // addModification() or setModified().
    m_sourceModelId = value;
}

QString MetaData::getExportFileName() const
{
    return m_exportFileName;
}

void MetaData::setExportFileName(const QString& value)
{
    m_exportFileName = value;
}

QString MetaData::getExportFileNameWithoutPath() const
{
    // Either separator: names recorded on Windows keep their backslashes.
    const int separator = qMax(m_exportFileName.lastIndexOf(QLatin1Char('/')),
        m_exportFileName.lastIndexOf(QLatin1Char('\\')));
    // For "D:\out\a.xml" the slash search gives -1 and the backslash search 6, so the text from
    // position 7, "a.xml", is returned. Without a separator both give -1 and the whole name comes
    // back; a name ending in a separator gives an empty text.
    return m_exportFileName.mid(separator + 1);
}

QString MetaData::getExportFileNameUser() const
{
    return m_exportFileNameUser;
}

void MetaData::setExportFileNameUser(const QString& value)
{
    // Held apart from the export file name: setting one does not change the other, and neither
    // getter falls back on the other.
    m_exportFileNameUser = value;
}

QDateTime MetaData::getExportCreated() const
{
    return m_exportCreated;
}

void MetaData::setExportCreated(const QDateTime& value)
{
    m_exportCreated = value;
}

QString MetaData::getExportCreatedBy() const
{
    return m_exportCreatedBy;
}

void MetaData::setExportCreatedBy(const QString& value)
{
    m_exportCreatedBy = value;
}

QString MetaData::getSourceApp() const
{
    return m_sourceApp;
}

void MetaData::setSourceApp(const QString& value)
{
    m_sourceApp = value;
}

QString MetaData::getSourceFormat() const
{
    return m_sourceFormat;
}

void MetaData::setSourceFormat(const QString& value)
{
    m_sourceFormat = value;
}

QString MetaData::getSourceFileName() const
{
    return m_sourceFileName;
}

void MetaData::setSourceFileName(const QString& value)
{
    // The other storage texts of the source stay set. Moving from a database record to a file also
    // takes clearing the record identifier, or the kind remains a database one.
    m_sourceFileName = value;
}

QString MetaData::getSourceModelRecID() const
{
    return m_sourceModelRecId;
}

void MetaData::setSourceModelRecID(const QString& value)
{
    m_sourceModelRecId = value;
}

QString MetaData::getSourceDbLink() const
{
    return m_sourceDbLink;
}

void MetaData::setSourceDbLink(const QString& value)
{
    m_sourceDbLink = value;
}

QString MetaData::getSourceUrl() const
{
    return m_sourceUrl;
}

void MetaData::setSourceUrl(const QString& value)
{
    m_sourceUrl = value;
}

QString MetaData::getProjectFileName() const
{
    return m_projectFileName;
}

void MetaData::setProjectFileName(const QString& value)
{
    m_projectFileName = value;
}

QString MetaData::getProjectModelRecID() const
{
    return m_projectModelRecId;
}

void MetaData::setProjectModelRecID(const QString& value)
{
    m_projectModelRecId = value;
}

QString MetaData::getProjectDbLink() const
{
    return m_projectDbLink;
}

void MetaData::setProjectDbLink(const QString& value)
{
    // Beside a record identifier and without a URL, a link turns StorageDatabase into
    // StorageExternalDatabase; without a record identifier it gives StorageUndefined.
    m_projectDbLink = value;
}

QString MetaData::getProjectUrl() const
{
    return m_projectUrl;
}

void MetaData::setProjectUrl(const QString& value)
{
    // A file name may stay set beside the URL and the kind is still StorageUrl, but a record
    // identifier or link has to be empty.
    m_projectUrl = value;
}

QDateTime MetaData::getImported() const
{
    return m_imported;
}

void MetaData::setImported(const QDateTime& value)
{
    m_imported = value;
}

QString MetaData::getImportedBy() const
{
    return m_importedBy;
}

void MetaData::setImportedBy(const QString& value)
{
    m_importedBy = value;
}

QString MetaData::getExportFormatVersion() const
{
    return m_exportFormatVersion;
}

void MetaData::setExportFormatVersion(const QString& value)
{
    m_exportFormatVersion = value;
}

QString MetaData::getExportFormatName() const
{
    return m_exportFormatName;
}

void MetaData::setExportFormatName(const QString& value)
{
    m_exportFormatName = value;
}

int MetaData::getSourceStorageKind() const
{
    // Worked out anew on each call, so it follows the setters and the map reader at once.
    return storageKind(m_sourceFileName, m_sourceModelRecId, m_sourceDbLink, m_sourceUrl);
}

int MetaData::getProjectStorageKind() const
{
    return storageKind(m_projectFileName, m_projectModelRecId, m_projectDbLink, m_projectUrl);
}

void ProjectMetaData::markModified()
{
    // Counts in a member of its own; resetModified() takes back all the marks at once, however
    // many there were.
    ++m_changes;
}

bool ProjectMetaData::isModified() const
{
    return m_changes > 0;
}

void ProjectMetaData::resetModified()
{
    m_changes = 0;
}

} // namespace model
