#pragma once

#include <QString>

class QSqlQuery;

namespace basic {
class IProgress;
}

namespace domainDB {

// Sends the line when a progress object is given.
void progressLine(basic::IProgress* progress, const QString& text);

// Runs the prepared query; a failure leaves its error text in the developer trace.
bool executeTraced(QSqlQuery& query);

} // namespace domainDB
