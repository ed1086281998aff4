#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QXmlStreamReader;

namespace basic {
class IProgressDelegate;
} // namespace basic

namespace datamodelZri {

// The object mapping file of a project file: in the same folder, its base name followed by
// ".objMap.xml".
QString objectMappingFilePath(const QString& projectFilePath);
// The activity mapping file of a schedule file: in the same folder, its base name followed by
// ".tsmap".
QString activityMappingFilePath(const QString& scheduleFilePath);

// Reads the XML document of the device token by token and hands each start element to
// `readElement`, setting the progress at the start elements whose character offset is a
// multiple of 1 plus the size divided by 10000, and to 1 at the end. False, after telling
// `failed` with the stream, when the document does not read to its end.
bool readXmlDocument(QIODevice& device, qint64 size, const basic::IProgressDelegate& progress,
    const std::function<void(QXmlStreamReader&)>& readElement,
    const std::function<void(const QXmlStreamReader&)>& failed);

// The critical message box "XML parse error" of a file whose reader failed, with the stream's
// error text, line and column.
void showXmlParseError(const QXmlStreamReader& reader, const QString& fileName);

} // namespace datamodelZri
