#pragma once

#include <QCoreApplication>
#include <QString>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

class QXmlStreamReader;
class QXmlStreamWriter;

namespace domainActivities {
class ActivityProject;
class ActivityProjectSettings;
class TaskModel;
} // namespace domainActivities

namespace domainBim {

class BimProject;
class ServerModelReads;

// The activities project's file "N.prjACT.xml" beside the project file (schedule settings,
// repository, task links and link rules; the schedules themselves are stored apart), the view
// configuration that projects before version 1.5 kept in the project file, and the schedules
// kept as records of the server database.
class PersistenceActivities
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceActivities)

public:
    // Writes the file into the folder, whole: 1, or -1 when anything failed (an old file then
    // stays as it was).
    static int writeProject(domainActivities::ActivityProject& project, const QString& folder);
    // Reads the file of the folder into the project. Status 1, -1 when the file cannot be
    // opened, -2 when it is damaged (nothing is read then), or the repository's failure.
    static void readProject(
        domainActivities::ActivityProject& project, const QString& folder, int& status);
    // The column bookmarks and visible columns of the activities tree from a project file of a
    // version before 1.5. Status 1, -1 (cannot open) or -2 (damaged, nothing read).
    static void readConfigV14(
        domainActivities::ActivityProject& project, const QString& projectFile, int& status);

    // The steps of writeProject and readProject: status 1, or the last failure (-1 file, -2
    // content).
    static void writeModelList(
        domainActivities::ActivityProject& project, const QString& folder, int& status);
    static void writeSettings(
        QXmlStreamWriter& writer, const domainActivities::ActivityProjectSettings& settings);
    static void readModelList(
        domainActivities::ActivityProject& project, const QString& folder, int& status);
    // Takes the non-empty "start" and "finish" of the "settings" element the reader stands on.
    static void readSettings(
        QXmlStreamReader& reader, domainActivities::ActivityProjectSettings& settings);

    // The schedule stored under the identifier, with or without its "model-" prefix, or null
    // with the reason in the result.
    static domainActivities::TaskModel* readModelFromDatabase(
        ServerModelReads& database, const QString& modelId, basic::ErrorCode& result);

    // The configuration and bookmark files of the activities' table (see
    // PersistenceDomainConfig).
    static void readConfig(BimProject& project, const QString& folder, int& status);
    static void writeConfig(
        BimProject& project, const QString& folder, basic::IProgress* progress, int& status);
};

} // namespace domainBim
