#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QXmlStreamWriter;

namespace basic {
class IProgress;
} // namespace basic

namespace model {
class IProject;
} // namespace model

namespace domainBim {

// "F/N<suffix>": the file of the project's file set in the folder, N being the open project's
// name; empty when the domain project has no global project or that has no name.
QString projectFilePath(
    const model::IProject& project, const QString& folder, const QString& suffix);
// The progress of the domain project's global project; null without one.
basic::IProgress* projectProgress(const model::IProject& project);

// Reads a project file whole: 1 read, -1 the file cannot be opened, -2 it is no well-formed XML,
// `errorText` then says where: "Error: %1, line: %2, column: %3" and "File: %1" below. A
// damaged file is marked unread (model::markUnreadFile), so that no save replaces it.
int readProjectXmlFile(const QString& path, QByteArray& data, QString& errorText);
// The same for a reader that reports: a file that opens gets the reading line in the progress
// (may be null), a damaged one the error text after it.
int readProjectXmlFile(
    const QString& path, const QString& readingLine, basic::IProgress* progress, QByteArray& data);
// Writes a whole XML file of the project (basic::writeXmlDocumentFile). A file that could not
// be read whole when the project was opened is left as it is and counts as written: the save
// goes on with the other files.
bool writeProjectXmlFile(const QString& path, const QString& rootElement,
    const std::function<void(QXmlStreamWriter&)>& writeContent);

} // namespace domainBim
