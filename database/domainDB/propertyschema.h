#pragma once

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace domainDB {

// Creates what the property database on the open connection lacks: its 23 tables, the columns
// that older databases miss and, with a new history table, the history triggers in the form of
// the trigger type (SQLite or SQL Server; other types get none). Names are compared with exact
// letter case. Every failure is skipped and the next step runs; false when a statement failed,
// with the first error in `error` when given.
bool updatePropertySchema(QSqlDatabase connection, int triggerDbType, QString* error = nullptr);
// The names of the tables that updatePropertySchema creates, in lower case.
const QSet<QString>& propertySchemaTables();
// Whether every table of the list belongs to the property database, in any letter case.
bool holdsOnlyPropertyTables(const QStringList& tables);

} // namespace domainDB
