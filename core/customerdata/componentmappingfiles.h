#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace velmarCore {

// One line of a component mapping file: the property and the member of a component's JSON
// record it is exchanged with.
struct PropertyMappingEntry
{
    QString propertyName;
    QString sourceKey;
    // Read mapping only: a member with a later date.
    QString secondSourceKey;
    // 0 when the file's datatype text is no xs: name.
    int dataType = 0;
    // Custom fields only: "INTEGER", "DOUBLE", "DATE" or "STRING".
    QString serviceType;
};

// One line of the precast parts' extension-field list.
struct PrecastExtField
{
    QString targetName;
    int dataType = 0;
    QString unitCode;
};

// The files of the configuration folder, their default contents and readers. The files are
// text in the system code page.
namespace componentfiles {

extern const char* const readComponentsFile;
extern const char* const writeComponentsFile;
extern const char* const customFieldsFile;
extern const char* const precastExtFieldsFile;
extern const char* const syncInfoFile;

// Writes the default content unless the file exists; true when it was written.
bool writeDefaultFile(const QString& path, const QByteArray& content);
QByteArray defaultReadComponentsMapping();
QByteArray defaultWriteComponentsMapping();
QByteArray defaultPrecastExtFields();
// The lines of exactly `columns` comma-separated fields, in file order.
QList<PropertyMappingEntry> readMappingFile(const QString& path, int columns);
// False when the file cannot be opened.
bool readPrecastExtFields(const QString& path, QHash<QString, PrecastExtField>& fields);
// The service's type word of a datatype.
QString serviceTypeOf(int dataType);
QString readSyncInfo(const QString& path, bool uploaded);
// Stamps the current local time into one element and keeps the other.
bool writeSyncInfo(const QString& path, bool uploaded);

} // namespace componentfiles

} // namespace velmarCore
