#pragma once

#include <QCoreApplication>
#include <QString>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace domainActivities {
class TaskModel;
} // namespace domainActivities

namespace domainBim {

class BimProject;
class ServerModelReads;

// Rebuilds schedules kept as records of the server database.
class PersistenceActivities
{
    Q_DECLARE_TR_FUNCTIONS(PersistenceActivities)

public:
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
