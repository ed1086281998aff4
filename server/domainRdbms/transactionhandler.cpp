/*
 * Counts nested begins in m_depth and passes only the steps from 0 to 1 and from 1 to 0 on to the
 * database. Begin and commit report through a boolean and an ErrorCode, whose code is 1 on success
 * and -1 on the failures set here; rollback has only the boolean. An owner, where there is one,
 * provides the connection, can restore a lost one, persists its collected changes just before the
 * commit and hears the outcome through onTransactionEnded. Each begin that raised the depth needs
 * its own commit or rollback.
 */
#include "transactionhandler.h"

#include "datardbms.h"
#include "logrdbms.h"
#include "rdbmserror.h"

#include <basic/errorcode.h>
#include <db/sqlhelpers.h>

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>

namespace domainRdbms {

namespace {

// Guards the outermost commit against the persisting calling it again.
bool g_persisting = false;

// Translations of these messages must be filed under the context "domainRdbms", or the lookup
// returns the source text.
QString tr(const char* text)
{
    return QCoreApplication::translate("domainRdbms", text);
}

} // namespace

// The connection is taken once, here, so restoreConnection must reopen this same connection for
// the handler to see it. A null owner leaves an invalid connection, which is never open, and each
// begin then fails with -1.
TransactionHandler::TransactionHandler(DataRDBMS* owner)
    : m_owner(owner)
    , m_connection(owner ? owner->connection() : QSqlDatabase())
{
}

TransactionHandler::TransactionHandler(QSqlDatabase connection)
    : m_connection(connection)
{
}

TransactionHandler::~TransactionHandler()
{
    // Each pass takes one level off, so a depth of 3 needs three. A refused rollback at the last
    // level leaves the depth at 1; without the break the destructor would loop forever.
    while (m_depth > 0) {
        if (!m_connection.isOpen() || !rollbackTransaction())
            break;
    }
}

bool TransactionHandler::supportsTransactions() const
{
    return m_connection.driver() && m_connection.driver()->hasFeature(QSqlDriver::Transactions);
}

bool TransactionHandler::beginTransaction(basic::ErrorCode& result)
{
    result.reset();
    // A connection that a failed reconnection left closed is made again first.
    if (!m_connection.isOpen()) {
        // With levels open the connection is not restored: their work went with it, and a new
        // transaction would hold only what follows.
        if (!m_owner || m_depth > 0) {
            result = basic::ErrorCode(-1,
                tr("TRANSACTION START: FAILED - Database not open! Connection [%1]")
                    .arg(m_connection.connectionName()));
            return false;
        }
        if (!m_owner->restoreConnection()) {
            result = basic::ErrorCode(
                -1, tr("TRANSACTION START: FAILED [%1]").arg(connectionLostMessage()));
            return false;
        }
    }
    if (!supportsTransactions()) {
        // The code is positive although there is a text: the caller may go on without a
        // transaction. The depth stays 0, and commit answers the same way.
        result = basic::ErrorCode(1, tr("DRIVER DOES NOT SUPPORT TRANSACTIONS"));
        return true;
    }
    if (m_depth > 0) {
        ++m_depth;
        result.code = 1;
        return true;
    }
    // Nothing of the lost connection is open at this point: a server that restarted or ended
    // a silent connection is reached again. The user is told in the program's words; the
    // driver's text goes to the log.
    if (!m_connection.transaction()) {
        // Judged before the retry, since restoreConnection and the second transaction() can
        // replace the last error, while the message below still depends on why the first attempt
        // failed.
        const bool lost = db::isConnectionLost(m_connection.lastError());
        if (!(m_owner && lost && m_owner->restoreConnection() && m_connection.transaction())) {
            const QString driverText = m_connection.lastError().text();
            if (m_owner)
                m_owner->getLog()->write(QStringLiteral("Transaction not started: ") + driverText);
            result = basic::ErrorCode(-1,
                tr("TRANSACTION START: FAILED [%1]")
                    .arg(lost || !m_connection.isOpen()
                            ? connectionLostMessage()
                            : (m_owner ? tr("The server did not start the transaction: the "
                                            "change was not saved.")
                                       : driverText)));
            return false;
        }
    }
    m_depth = 1;
    if (m_owner)
        m_owner->setImmediateUpdate(false);
    result.code = 1;
    return true;
}

// Commits the outermost transaction once, which writes the changed types without a transaction of
// its own: one level.
bool TransactionHandler::commitTransaction(basic::ErrorCode& result)
{
    result.reset();
    // A closed connection has no transaction left, so all levels are dropped at once, even when an
    // inner commit is the one to notice.
    if (!m_connection.isOpen()) {
        m_depth = 0;
        m_rollbackOnly = false;
        if (m_owner)
            m_owner->onTransactionEnded(false);
        result = basic::ErrorCode(-1, tr("TRANSACTION COMMIT: FAILED - Database not open!"));
        return false;
    }
    if (!supportsTransactions()) {
        result = basic::ErrorCode(1, tr("DRIVER DOES NOT SUPPORT TRANSACTIONS"));
        return true;
    }
    if (m_depth == 0) {
        m_rollbackOnly = false;
        result = basic::ErrorCode(-1, tr("TRANSACTION COMMIT: FAILED - No transaction running!"));
        return false;
    }
    if (m_depth > 1) {
        --m_depth;
        result.code = 1;
        return true;
    }
    if (m_rollbackOnly)
        return rollbackTransaction();
    if (m_owner) {
        m_owner->setImmediateUpdate(true);
        if (!g_persisting) {
            g_persisting = true;
            // Runs while the depth is still 1, so these writes share the fate of the earlier ones:
            // a code below 1 undoes both. The rollback does not touch result, so the caller gets
            // the code and text set by the persisting.
            m_owner->persistPropertiesAndTypes(result);
            g_persisting = false;
            if (result.code < 1) {
                rollbackTransaction();
                return false;
            }
        }
    }
    if (!m_connection.commit()) {
        result = basic::ErrorCode(-1, tr("Could not commit transaction"));
        m_connection.rollback();
        m_depth = 0;
        m_rollbackOnly = false;
        if (m_owner) {
            m_owner->dropPendingNotifications();
            m_owner->onTransactionEnded(false);
        }
        return false;
    }
    m_depth = 0;
    m_rollbackOnly = false;
    if (m_owner) {
        // Sent only after the server accepted the commit, so nobody hears of changes that were
        // refused. The depth is already 0, so a begin made in reaction starts a transaction of its
        // own.
        m_owner->sendPendingNotifications();
        m_owner->onTransactionEnded(true);
    }
    result.code = 1;
    return true;
}

bool TransactionHandler::rollbackTransaction()
{
    if (!m_connection.isOpen()) {
        m_depth = 0;
        m_rollbackOnly = false;
        if (m_owner)
            m_owner->onTransactionEnded(false);
        return false;
    }
    if (!supportsTransactions())
        return true;
    if (m_depth == 0) {
        m_rollbackOnly = false;
        return false;
    }
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return true;
    }
    if (m_owner)
        m_owner->setImmediateUpdate(true);
    const bool rolledBack = m_connection.rollback();
    if (m_owner)
        m_owner->onTransactionEnded(false);
    // A transaction whose connection was lost is gone with it: the server rolled it back, and
    // the next transaction begins afresh on a connection made again.
    if (!rolledBack && !db::isConnectionLost(m_connection.lastError()))
        return false;
    m_depth = 0;
    m_rollbackOnly = false;
    if (m_owner)
        m_owner->dropPendingNotifications();
    return true;
}

} // namespace domainRdbms
