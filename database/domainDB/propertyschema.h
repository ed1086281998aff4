#pragma once

#include <QSqlDatabase>

namespace domainDB {

// Creates what the property database on the open connection lacks: its 23 tables, the columns
// that older databases miss and, with a new history table, the history triggers in the form of
// the trigger type (SQLite or SQL Server; other types get none). Names are compared with exact
// letter case. Every failure is skipped and the next step runs.
void updatePropertySchema(QSqlDatabase connection, int triggerDbType);

} // namespace domainDB
