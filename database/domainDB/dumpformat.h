#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace domainDB {

// The record lines of a property database dump: every field followed by "/-/". Inside a field
// "[#" opens an escape: "[#newline]" stands for a line feed, "[#return]" for a carriage return,
// "[#sep]" for a "/" (written before a "-" only) and "[#open]" for "[#"
// itself, so that no field can end its record, its
// line or its section. Dumps without escapes read as they stand.
namespace dump {

extern const QString FieldSeparator;

QString escapeField(const QString& text);
QString unescapeField(const QString& text);
// The fields of a record line, unescaped; the part after the last separator is dropped.
QStringList splitRecord(const QString& line);
QString joinRecord(const QStringList& fields);
// A line that ends a section: it begins with "END" and, unlike every record line, has no
// field separator.
bool isSectionEnd(const QString& line);
// A line that opens a section: "BEGIN" and the section's name, no field separator.
bool isSectionBegin(const QString& line);
// The text of a dump file: UTF-8, or, for dumps written in an older 8-bit encoding, Windows-1252.
// A file that mixes both (UTF-8 text with a damaged byte) cannot be read exactly: false.
bool decode(const QByteArray& bytes, QString& text);

} // namespace dump

} // namespace domainDB
