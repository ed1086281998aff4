/*
 * Small shared helpers for database steps: an optional progress line, and running a prepared query
 * whose failure is traced and returned as false.
 */
#include "querysteps.h"

#include <db/sqlhelpers.h>

#include <basic/messageservice.h>
#include <basic/progress.h>

#include <QSqlQuery>

namespace domainDB {

void progressLine(basic::IProgress* progress, const QString& text)
{
    if (progress)
        progress->message(text);
}

bool executeTraced(QSqlQuery& query)
{
    if (query.exec())
        return true;
    basic::traceMessage(db::getQueryErrorText(query));
    return false;
}

} // namespace domainDB
