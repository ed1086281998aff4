#pragma once

#include <QString>
#include <QStringList>

namespace basic {
class ErrorCode;
}

namespace domainActivities {

class ActivityProject;

// The settings of one export or synchronisation of a schedule: the target format, the target
// file, the mapping files and the log folder. Every path lies inside the project folder.
class ExportConfiguration
{
public:
    enum Type : int { TypeNone = -1, TypeMsProject = 0, TypePowerproject = 1, TypeScheduleFile = 2 };

    virtual ~ExportConfiguration() = default;

    QString configFilePath;
    QString exportPath;
    // Ends with a slash.
    QString prjLogPath;
    QString idMappingPath;
    QString attrMappingPath;
    int type = TypeNone;
    bool deleteTasks = true;
};

// "mpp", "pp", "tsxml"; empty for any other type.
QString exportTypeName(int type);

// The 4D options of the project ("apCfg"). The reader replaces the options as a whole; options
// that the file lacks take their defaults, the task numbering mode 1. An unopenable file
// changes nothing.
void writeActivityConfigFile(const QString& fileName, ActivityProject* project);
void readActivityConfigFile(const QString& fileName, ActivityProject* project);

// The export configuration ("root") at its filePath. Paths are stored relative to the project
// folder; one the user chose outside it climbs out with "..".
void writeExportConfiguration(
    basic::ErrorCode& result, const ExportConfiguration& configuration, const QString& projectFolder);
void writeExportConfiguration(basic::ErrorCode& result, const ExportConfiguration& configuration,
    const ActivityProject& project);
// Reads the file into the configuration, the paths put below the project folder. False when
// the file cannot be opened, holds an XML error, or names a path that would leave the project
// folder (absolute, or climbing out with ".."); then `error` says which and no path of the file
// is taken. With `outside`, a path climbing out with ".." is taken all the same and listed
// there, for the caller to have the user confirm it before anything uses it; absolute and
// drive paths are refused still.
bool readExportConfiguration(const QString& fileName, const QString& projectFolder,
    ExportConfiguration& configuration, QString* error = nullptr, QStringList* outside = nullptr);
bool readExportConfiguration(const QString& fileName, const ActivityProject& project,
    ExportConfiguration& configuration, QString* error = nullptr);

} // namespace domainActivities
