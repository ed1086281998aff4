#pragma once

#include <QCoreApplication>
#include <QString>

namespace basic {
class ErrorCode;
} // namespace basic

namespace domainActivities {
class TaskModel;
} // namespace domainActivities

namespace domainBim {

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
};

} // namespace domainBim
