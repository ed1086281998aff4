#pragma once

#include <QString>

class QXmlStreamReader;

namespace datamodelZri {

// The object mapping file of a project file: in the same folder, its base name followed by
// ".objMap.xml".
QString objectMappingFilePath(const QString& projectFilePath);
// The activity mapping file of a schedule file: in the same folder, its base name followed by
// ".tsmap".
QString activityMappingFilePath(const QString& scheduleFilePath);

// The critical message box "XML parse error" of a file whose reader failed, with the stream's
// error text, line and column.
void showXmlParseError(const QXmlStreamReader& reader, const QString& fileName);

} // namespace datamodelZri
