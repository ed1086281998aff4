/*
 * Turns failed SQL statements and numeric result codes into texts, one kind for the user and one
 * for the log. A DbError built from a query carries both: a message that may be empty and details
 * with the statement and its bound values. The classification reads the query's last error, by
 * native code or by the server's wording, so a query has to be examined before it is executed
 * again. execStatement uses the same classification to decide whether a statement may be repeated.
 */
#include "rdbmserror.h"

#include <db/sqlhelpers.h>

#include <QCoreApplication>
#include <QObject>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>
#include <QVariant>

namespace domainRdbms {

namespace {

// Only the placeholder's name is looked at, in any letter case, so a statement that binds a secret
// has to carry "password" or "salt" in that name, as in :newSalt.
bool isSecretPlaceholder(const QString& name)
{
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("password")) || lower.contains(QLatin1String("salt"));
}

// Failures the user can act on get their message; every other one the text of its code.
QString messageOf(const QSqlQuery& query)
{
    // 1406: data too long; 1644: refused by a rule of the database.
    const QSqlError error = query.lastError();
    const QString number = error.nativeErrorCode();
    // In these two cases getQueryFailureMessage answers with the program's own words; its last
    // branch, which quotes the server, is not reached from here.
    if (isLockConflict(query) || db::isConnectionLost(query))
        return getQueryFailureMessage(query);
    if (number == QLatin1String("1406")
        || error.databaseText().contains(QLatin1String("Data too long"), Qt::CaseInsensitive)) {
        // The server names the column: "Data too long for column 'Name' at row 1".
        const QString column = error.databaseText().section(QLatin1Char('\''), 1, 1);
        // The text between the first two quotes is the column, so the wording above gives Name; a
        // server text without quotes gives an empty one and "a column" stands in.
        return QCoreApplication::translate("domainRdbms",
            "A text is longer than the database stores in '%1': the change was not saved.")
            .arg(
                column.isEmpty() ? QCoreApplication::translate("domainRdbms", "a column") : column);
    }
    // The user sees the database rule's own wording, put behind "The server refused the change:".
    if (number == QLatin1String("1644"))
        return getQueryFailureMessage(query);
    // An empty message makes DbError::message() fall back to the general text of ERR_DATABASE,
    // while the server's wording stays in the details.
    return QString();
}

} // namespace

DbError::DbError(int code, const QString& message, const QString& details)
    : basic::ErrorCode(code, message)
    , m_details(details)
{
}

DbError::DbError(const QSqlQuery& query)
    : basic::ErrorCode(ERR_DATABASE, messageOf(query))
    , m_details(getQueryErrorText(query))
{
}

QString DbError::message() const
{
    return text.isEmpty() ? getErrorText(code) : text;
}

// An empty text is copied as empty and not replaced by the text of the code, as message() would
// do.
void DbError::copyTo(basic::ErrorCode& result) const
{
    result.code = code;
    result.text = text;
}

// QT_TRANSLATE_NOOP only marks the literals for the translation tools. The lookup happens in the
// last line at each call, so the language installed at that moment applies.
QString getErrorText(int code)
{
    const char* text = "Unknown error";
    switch (code) {
    case SUCCESS_NO_MATCH:
        text = QT_TRANSLATE_NOOP("domainRdbms",
            "Successful execution, but no matching record found or insufficient information for "
            "the query.");
        break;
    case SUCCESS_EXISTS:
        text = QT_TRANSLATE_NOOP("domainRdbms", "Successful execution. Record already exists.");
        break;
    case SUCCESS:
        text = QT_TRANSLATE_NOOP("domainRdbms", "Successful execution.");
        break;
    case UNDEFINED:
        text = QT_TRANSLATE_NOOP(
            "domainRdbms", "Unknown error; no data retrieved and error flag not properly set");
        break;
    case ERR_DATABASE:
        text = QT_TRANSLATE_NOOP("domainRdbms", "Database or Query Error");
        break;
    case ERR_NO_MATCH:
        text = QT_TRANSLATE_NOOP("domainRdbms",
            "Error: No matching record found or insufficient information for the query.");
        break;
    case ERR_EXISTS:
        text = QT_TRANSLATE_NOOP("domainRdbms", "Error: Record already exists.");
        break;
    case ERR_RIGHTS:
        text = QT_TRANSLATE_NOOP("domainRdbms", "Error: Insufficient rights for this operation.");
        break;
    case ERR_PARAMETERS:
        text = QT_TRANSLATE_NOOP(
            "domainRdbms", "Error: Aborted because of missing critical parameters.");
        break;
    case ERR_PRECONDITIONS:
        text = QT_TRANSLATE_NOOP(
            "domainRdbms", "Error: Failed Preconditions (e.g. not in required state).");
        break;
    default:
        text = QT_TRANSLATE_NOOP("domainRdbms", "Unknown error");
        break;
    }
    return QCoreApplication::translate("domainRdbms", text);
}

// These texts are looked up in the QObject translation context, unlike the others here, which use
// "domainRdbms".
QString getOriginName(int origin)
{
    switch (origin) {
    case 1:
        return QObject::tr("Object");
    case 2:
        return QObject::tr("Model Repository");
    case 3:
        return QObject::tr("Project Repository");
    case 4:
        return QObject::tr("Database");
    default:
        return QObject::tr("Undefined");
    }
}

QString getQueryErrorText(const QSqlQuery& query)
{
    const QVariantMap bound = query.boundValues();
    QStringList values;
    QString statement = query.lastQuery();
    for (auto it = bound.cbegin(); it != bound.cend(); ++it) {
        const QString shown
            = isSecretPlaceholder(it.key()) ? QStringLiteral("***") : it.value().toString();
        values << it.key() + QLatin1Char('=') + shown;
    }
    // One arg call with three texts replaces the markers in a single pass, so a "%2" inside the
    // statement or a bound value stays as it is; chained calls would fill it in.
    return QStringLiteral("ERROR on Query: %1 | Reported Error: %2 | Bound Values: %3")
        .arg(statement, query.lastError().text(), values.join(QLatin1Char(';')));
}

bool isLockConflict(const QSqlQuery& query)
{
    // 1205: lock wait timeout exceeded, 1213: deadlock found; the ODBC driver hands the
    // server's numbers on as well.
    const QSqlError error = query.lastError();
    const QString number = error.nativeErrorCode();
    // A deadlock counts as a lock conflict too, so this is the wider test. execStatement asks
    // isDeadlock alone: a lock wait that ran out is not repeated, having used up its waiting time
    // already.
    return number == QLatin1String("1205")
        || error.databaseText().contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive)
        || isDeadlock(query);
}

bool isDeadlock(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    return error.nativeErrorCode() == QLatin1String("1213")
        || error.databaseText().contains(QLatin1String("Deadlock found"), Qt::CaseInsensitive);
}

bool execStatement(QSqlQuery& query, bool inTransaction)
{
    // Two users' rights changes meet in the triggers that keep the write rights, each holding
    // its own table's row while it reads the other's, so a statement the server undid often
    // meets the same partner again: it runs again after a short pause that grows, with some
    // chance in it so that two undone statements do not start again at once.
    constexpr int Attempts = 6;
    for (int attempt = 1;; ++attempt) {
        if (query.exec())
            return true;
        // On false the query still holds the error of its last run, from which the caller can
        // build a DbError.
        if (inTransaction || attempt == Attempts || !isDeadlock(query))
            return false;
        // The upper bound is exclusive: the first pause lasts 10 to 39 ms, the fifth and last 50
        // to 195 ms. The calling thread is blocked meanwhile, for at most 585 ms of pauses in all.
        QThread::msleep(QRandomGenerator::global()->bounded(10, 40) * attempt);
    }
}

QString connectionLostMessage()
{
    return QCoreApplication::translate("domainRdbms",
        "The connection to the server was lost: the change was not saved. Please try again when "
        "the server can be reached.");
}

QString getQueryFailureMessage(const QSqlQuery& query)
{
    // The order decides the wording: the server's own text is quoted only when neither a lost
    // connection nor a lock conflict explains the failure.
    if (db::isConnectionLost(query))
        return connectionLostMessage();
    if (isLockConflict(query))
        return QCoreApplication::translate("domainRdbms",
            "Another user is saving the same data right now: the change was not saved. Please "
            "try again in a moment.");
    return QCoreApplication::translate("domainRdbms", "The server refused the change: %1")
        .arg(query.lastError().databaseText());
}

} // namespace domainRdbms
