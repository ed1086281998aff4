/*
 * Runs the login dialogs for a project database until both the server login and the project login
 * succeed or the user gives up. The first overload only looks up the connection data and passes on
 * to the second, which holds the loop. Results come back in error, where a code above 0 means
 * success; -1 is set for an unusable database and -2 for a cancelled login.
 */
#include "projectdatabaselogin.h"

#include <model/basedbmodel.h>
#include <model/rdbms.h>

#include <dbGui/rdbmslogindialog.h>

#include <db/connectiondata.h>
#include <db/database.h>

#include <QCoreApplication>
#include <QObject>

namespace modelGui {

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("modelGui", source);
}

// Overwrites the characters in place, so that no copy of the typed password stays behind.
void wipe(QString& password)
{
    // Without a size argument fill keeps the length: a password of six characters becomes six
    // zeros, not an empty string.
    password.fill(QLatin1Char('0'));
}

} // namespace

void loginToProjectDatabase(basic::ErrorCode& error, model::BaseDbModel* database,
    QString& userName, const QString& projectName, const QString& projectId, int variant,
    QWidget* parent)
{
    if (!database) {
        error = basic::ErrorCode(-1, text("Database is not open."));
        return;
    }
    loginToProjectDatabase(error, database, database->getConnectionData(), userName, projectName,
        projectId, variant, parent);
}

void loginToProjectDatabase(basic::ErrorCode& error, db::IDatabase* database,
    const db::ConnectionData& connectionData, QString& userName, const QString& projectName,
    const QString& projectId, int variant, QWidget* parent)
{
    error.reset();
    if (!database || !database->isOpen()) {
        error = basic::ErrorCode(-1, text("Database is not open."));
        return;
    }
    auto* rdbms = dynamic_cast<model::IRdbms*>(database);
    if (!rdbms) {
        error = basic::ErrorCode(-1, text("Database is not an RDBMS."));
        return;
    }
    // A copy, wiped with its passwords when it goes.
    const db::ConnectionData connection = connectionData;
    dbGui::RdbmsLoginDialog dialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    // The names are escaped because the dialog text is HTML. Passing all three to one arg call
    // fills the places in a single pass, so a project name that contains %2 stays as it is.
    const QString information = QStringLiteral("<html>")
        + QObject::tr(
            "Login to VELMAR Project <br><b>[%1]</b><br>on Database<br><b>[%2/%3]</b><br>")
              .arg(projectName.toHtmlEscaped(), connection.DbName.toHtmlEscaped(),
                  connection.ServerName.toHtmlEscaped())
        + QStringLiteral("</html>");

    QString password;
    QString message;
    // A failed attempt comes round again with its error text as the message for the next dialog.
    // The user name and password variables live outside the loop and carry over as well.
    for (;;) {
        if (dialog.execLogin(userName, password, information, message) != QDialog::Accepted) {
            wipe(password);
            error = basic::ErrorCode(-2, text("Rejected by user."));
            return;
        }
        rdbms->login(error, userName, password);
        if (error.code == model::IRdbms::NewPasswordNeeded) {
            // The password was right, but is too short now.
            QString newPassword;
            if (dialog.execNewPassword(userName, newPassword, information, error.text)
                == QDialog::Accepted) {
                rdbms->loginWithNewPassword(error, userName, password, newPassword);
                // Only after a successful change does the new password replace the old one. Wiping
                // newPassword below leaves this copy intact, since a QString detaches before it is
                // written to.
                if (error.code > 0) {
                    wipe(password);
                    password = newPassword;
                }
            }
            wipe(newPassword);
        }
        // The project login needs a successful server login first. If it fails, the loop asks for
        // the credentials again.
        if (error.code > 0) {
            rdbms->projectLogin(error, projectId, variant);
            if (error.code > 0) {
                wipe(password);
                return;
            }
        }
        if (!error.text.isEmpty())
            message = error.text;
    }
}

} // namespace modelGui
