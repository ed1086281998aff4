#pragma once

#include <QString>
#include <QStringList>

namespace velmarCore {

// A customer provider that keeps files of its own with the project: the save writes them
// together with the project's other files, and a file that could not be written fails the
// save like any other.
class IProjectFilesWriter
{
public:
    virtual ~IProjectFilesWriter() = default;
    // Writes the provider's files for the project file. False, with a line in errors for each
    // file that could not be written (or was refused), which stays as it was.
    virtual bool writeProjectFiles(const QString& projectFile, QStringList& errors) = 0;
};

} // namespace velmarCore
