#pragma once

#include <db/connectiondata.h>

#include <QDialog>

#include <memory>

namespace Ui {
class LoginDialog;
}

namespace db {
class IDatabase;
}

namespace dbGui {

// Asks for the database user name and password of a connection and opens the database with
// them. A failed login keeps the dialog open with the error for another try; an open
// database, or a code its caller handles, accepts it. The typed password lives only in the
// password edit and in the dialog's copy of the connection record.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // The database is not owned and must outlive the dialog.
    LoginDialog(db::IDatabase* database, db::ConnectionData connection, QWidget* parent = nullptr,
        Qt::WindowFlags flags = Qt::WindowFlags());
    ~LoginDialog() override;

public slots:
    void onConnectClicked();
    void onUserNameTextChanged();
    void onPasswordTextChanged();

private:
    void setCredentialsShown(bool shown);

    std::unique_ptr<Ui::LoginDialog> m_ui;
    db::ConnectionData m_connection;
    db::IDatabase* m_database;
};

} // namespace dbGui
