#pragma once

#include "datardbms.h"
#include "rdbmserror.h"
#include "transactionhandler.h"

#include <basic/errorcode.h>

#include <QCoreApplication>
#include <QDateTime>

namespace domainRdbms {
namespace adminHelpers {

inline QString tr(const char* text)
{
    return QCoreApplication::translate("domainRdbms", text);
}

inline QString tableModelText(const char* text)
{
    return QCoreApplication::translate("basic::TableModel", text);
}

// The suffix that frees the name of a deleted row: " - " and the local date-time.
inline QString deletionSuffix()
{
    return QStringLiteral(" - ") + QDateTime::currentDateTime().toString(Qt::ISODate);
}

// Runs the work inside a nested transaction of the model: committed when it returns, rolled
// back when a statement throws. The result holds the outcome.
template <typename Work> bool inTransaction(basic::ErrorCode& result, DataRDBMS* model, Work work)
{
    TransactionHandler* handler = model->getTransactionHandler();
    if (!handler) {
        result = basic::ErrorCode(ERR_DATABASE, tr("Database is not open"));
        return false;
    }
    if (!handler->beginTransaction(result))
        return false;
    try {
        work();
    } catch (const DbError& error) {
        handler->rollbackTransaction();
        error.copyTo(result);
        return false;
    }
    return handler->commitTransaction(result);
}

} // namespace adminHelpers
} // namespace domainRdbms
