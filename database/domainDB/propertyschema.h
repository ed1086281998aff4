#pragma once

#include <QSqlDatabase>
#include <QString>

namespace domainDB {

// Creates what the property database on the open connection lacks: its 23 tables, the columns
// that older databases miss and, with a new history table, the history triggers in the form of
// the trigger type (SQLite or SQL Server; other types get none). Names are compared with exact
// letter case. Every failure is skipped and the next step runs; false when a statement failed,
// with the first error in `error` when given.
bool updatePropertySchema(QSqlDatabase connection, int triggerDbType, QString* error = nullptr);

} // namespace domainDB
