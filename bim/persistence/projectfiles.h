#pragma once

#include <QByteArray>
#include <QString>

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
// `errorText` then says where: "Error: %1, line: %2, column: %3" and "File: %1" below. Readers
// check a file this way first, so that a damaged file changes nothing.
int readProjectXmlFile(const QString& path, QByteArray& data, QString& errorText);
// The same for a reader that reports: a file that opens gets the reading line in the progress
// (may be null), a damaged one the error text after it.
int readProjectXmlFile(
    const QString& path, const QString& readingLine, basic::IProgress* progress, QByteArray& data);

} // namespace domainBim
