#pragma once

#include <basic/errorcode.h>

#include <QString>

class QSqlQuery;

namespace domainRdbms {

// The result codes of the server database layer, carried in a basic::ErrorCode.
enum eErrorCode {
    SUCCESS_NO_MATCH = 3,
    SUCCESS_EXISTS = 2,
    SUCCESS = 1,
    UNDEFINED = 0,
    ERR_DATABASE = -1,
    ERR_NO_MATCH = -2,
    ERR_EXISTS = -3,
    ERR_RIGHTS = -4,
    ERR_PARAMETERS = -5,
    ERR_PRECONDITIONS = -6,
    ERR_UNSUPPORTED = -7
};

// The failure of a statement of the schema layer. It is thrown only inside this library: every
// operation of the server model catches it and copies code and message into its result.
class DbError : public basic::ErrorCode
{
public:
    DbError(int code, const QString& message = QString(), const QString& details = QString());
    // A failed statement: code -1, the query's error text (password columns masked) as
    // details; a message only when another user's save held the rows.
    explicit DbError(const QSqlQuery& query);

    // The message, or the text of the code when it is empty.
    QString message() const override;
    const QString& details() const { return m_details; }

    // Copies code and stored message (not the details) into a result.
    void copyTo(basic::ErrorCode& result) const;

private:
    QString m_details;
};

// The translated text of a result code; "Unknown error" for -7 and every code outside the table.
QString getErrorText(int code);
// The origin of the property types the server database keeps.
constexpr int OriginDatabase = 4;
// "Object", "Model Repository", "Project Repository", "Database"; "Undefined" otherwise.
QString getOriginName(int origin);

// The log text of a failed query, "ERROR on Query: %1 | Reported Error: %2 | Bound Values: %3",
// with the values bound to password hash and salt placeholders replaced by "***": a password
// digest never reaches a log or an error text.
QString getQueryErrorText(const QSqlQuery& query);
// Whether the statement failed because another user's open save holds the rows it needs (the
// session's short lock wait ran out, or the server broke a deadlock).
bool isLockConflict(const QSqlQuery& query);
// Whether the server broke a deadlock by undoing the statement's transaction.
bool isDeadlock(const QSqlQuery& query);
// Runs the prepared statement. Outside a transaction a statement the server undid to break a
// deadlock is a transaction of its own, undone whole: it runs again, up to six times in all.
// Inside one the whole transaction is gone, which its caller reports.
bool execStatement(QSqlQuery& query, bool inTransaction);
// What a user is told when the server could not be reached (the driver's text goes to the log).
QString connectionLostMessage();
// What a user is told of a failed statement: that another user is saving, or the server's
// reason, never the statement or its values (those go to the log); a lost connection is named
// in the program's own words.
QString getQueryFailureMessage(const QSqlQuery& query);
// The seconds a statement of the server model waits for rows that another session holds.
constexpr int LockWaitSeconds = 3;

} // namespace domainRdbms
