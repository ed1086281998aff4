#pragma once

#include <QSqlDatabase>

namespace basic {
class ErrorCode;
} // namespace basic

namespace domainRdbms {

class DataRDBMS;

// Nestable transactions on the one transaction of a server connection: only the outermost
// begin starts it and only the outermost commit or rollback ends it. An inner rollback marks
// the whole transaction for rollback, and the outermost commit then rolls back. With an owner
// the handler clears the owner's immediate-update flag while a transaction runs, lets the
// outermost commit write what the owner collected, and sends or drops its held notifications.
class TransactionHandler
{
public:
    explicit TransactionHandler(DataRDBMS* owner);
    explicit TransactionHandler(QSqlDatabase connection);
    TransactionHandler(const TransactionHandler&) = delete;
    TransactionHandler& operator=(const TransactionHandler&) = delete;
    // Rolls back the levels still open.
    virtual ~TransactionHandler();

    QSqlDatabase& getConnection() { return m_connection; }
    int depth() const { return m_depth; }
    bool isRollbackOnly() const { return m_rollbackOnly; }

    bool beginTransaction(basic::ErrorCode& result);
    bool commitTransaction(basic::ErrorCode& result);
    bool rollbackTransaction();

private:
    bool supportsTransactions() const;

    DataRDBMS* m_owner = nullptr;
    QSqlDatabase m_connection;
    int m_depth = 0;
    bool m_rollbackOnly = false;
};

} // namespace domainRdbms
