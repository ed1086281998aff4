#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class RdbmsLoginDialog;
}

namespace dbGui {

// Asks for the user name (an e-mail address) and the password of a server database project.
// The address and the password are checked while they are typed; Login is enabled only for a
// valid address with a password. The dialog neither logs nor keeps the password: it hands it
// back to the caller of execLogin.
class RdbmsLoginDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RdbmsLoginDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RdbmsLoginDialog() override;

    // Runs the dialog with the header text and, when not empty, the message above the buttons,
    // the edits filled from the arguments. When accepted the arguments take the entered values.
    // Answers the dialog's result (1 accepted, 0 rejected).
    int execLogin(
        QString& userName, QString& password, const QString& header, const QString& message);
    // Runs the dialog for a new password of the user, typed twice, with the header text and the
    // message. When accepted the password takes the entered one.
    int execNewPassword(
        const QString& userName, QString& password, const QString& header, const QString& message);

public slots:
    void onLoginClicked();
    void onCreateAndLoginClicked();
    void onEmailTextChanged();
    void onPasswordTextChanged();
    void onShowPasswordClicked(bool show);

private:
    bool isEmailValid() const;
    bool isPasswordValid() const;
    void showMessage(const QString& message);

    std::unique_ptr<Ui::RdbmsLoginDialog> m_ui;
};

} // namespace dbGui
