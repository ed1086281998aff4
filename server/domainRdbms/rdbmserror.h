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
    // A failed statement: code -1, no message, the query's error text (password columns
    // masked) as details.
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

} // namespace domainRdbms
