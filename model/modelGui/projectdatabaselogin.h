#pragma once

#include <basic/errorcode.h>

#include <QString>

class QWidget;

namespace db {
class ConnectionData;
class IDatabase;
} // namespace db

namespace model {
class BaseDbModel;
} // namespace model

namespace modelGui {

// Logs in to a project on the server database behind the database model: asks for user name
// and password, logs in as that user and then into the project, and asks again with the
// server's message until both succeed or the user cancels. A positive code on success, -1 when
// the database is not open or not a server database, -2 when the user cancelled. The typed
// password is overwritten before the function returns; the user name is handed back.
void loginToProjectDatabase(basic::ErrorCode& error, model::BaseDbModel* database,
    QString& userName, const QString& projectName, const QString& projectId, int variant,
    QWidget* parent);
// The same on any database with its connection data (the server and database names shown).
void loginToProjectDatabase(basic::ErrorCode& error, db::IDatabase* database,
    const db::ConnectionData& connection, QString& userName, const QString& projectName,
    const QString& projectId, int variant, QWidget* parent);

} // namespace modelGui
