/*
 * Opens the database a project names, asks for a password login when the first attempt fails, and
 * takes the project info over from the server. A single result code runs through all steps: each
 * may turn it negative, and its last value decides between 1 and the warning with 0.
 */
#include "navigatorproject.h"

#include <domainBim/domains.h>

#include <domainRdbms/datardbms.h>

#include <domainDB/databasemodel.h>

#include <dbGui/logindialog.h>

#include <modelGui/projectdatabaselogin.h>

#include <basicGui/promptservice.h>

#include <db/connectiondata.h>

#include <QMessageBox>

namespace velmarCore {

int NavigatorProject::openRdbmsConnectionGui(
    const QString&, const db::ConnectionData& connection, const model::OpenProjectOptions&)
{
    // Returns 0 without a message, whereas a failed connection returns 0 after a warning.
    if (connection.getDbArchType() != 2)
        return 0;
    domainRdbms::DataRDBMS* server = getDomainRdbms()->getDataRDBMS();
    // The server model's own messages belong to the open log while it connects.
    server->setProgress(progress());
    progressMessage(tr("Connect to Database Server (%1) [%2] ...")
                        .arg(db::getDbTypeName(connection.DbType), connection.ServerName));
    // Both models are used through the same interface; the later isOpen test on the server tells
    // whether the project login is needed.
    db::IDatabase* database = connection.DbSchemaType == 0
        ? static_cast<db::IDatabase*>(getDataBaseModel())
        : static_cast<db::IDatabase*>(server);
    basic::ErrorCode result;
    database->openDB(result, connection, false);
    // The dialog works on the same database object, and its answer is mapped to 1 or -1 so that
    // the tests below need no second case.
    if (result.code <= 0
        && connection.AuthenticationMode == db::ConnectionData::AuthenticationPassword) {
        emit signalCloseSplashScreen();
        dbGui::LoginDialog dialog(
            database, connection, nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        result.code = basicGui::prompts().runDialog(&dialog) == QDialog::Accepted ? 1 : -1;
    }
    // Takes back the progress set above; no path returns between the two calls.
    server->popProgress();
    if (result.code > 0) {
        progressMessage(tr("Connected."));
        if (server->isOpen()) {
            // The project lives on the server: its user logs in to it.
            emit signalCloseSplashScreen();
            const domainBim::NavigatorProjectInfo& info = getProjectInfo();
            QString userName = connection.ProjectUserName;
            modelGui::loginToProjectDatabase(result, server, userName, info.getProjectName(),
                info.getProjectID(), info.getVariantNumber(), nullptr);
            // A negative login code closes the server again, and the code is tested once more
            // below.
            if (result.code < 0)
                server->closeDB(result.code);
        }
    }
    if (result.code > 0) {
        // The info is copied, filled and set back as a whole, so the change goes through
        // setProjectInfo.
        domainBim::NavigatorProjectInfo info = getProjectInfo();
        info.setFromDatabaseProject(server);
        setProjectInfo(info);
        return 1;
    }
    // The message is HTML, so the names are escaped to keep a character such as < from being read
    // as markup.
    QString text
        = tr("Failed to connect to Database [<b>%1</b>] on Server [<b>%2</b>]")
              .arg(connection.DbName.toHtmlEscaped(), connection.ServerName.toHtmlEscaped());
    if (result.code == -2)
        text += tr(":<br>Project not found");
    emit signalCloseSplashScreen();
    basicGui::prompts().message(nullptr, basicGui::IPromptService::Icon::Warning,
        tr("Project Database"), text, QMessageBox::Ok, QMessageBox::Ok);
    progressMessage(tr("Could not connect to database."));
    return 0;
}

} // namespace velmarCore
