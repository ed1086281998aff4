#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace domainDocumentsGui {

// The login of a document web service: address, user name and password, empty fields marked
// red, the login button enabled only when the fields it checks are filled. The entered values
// are kept only until the dialog goes and are never written anywhere.
class WebserviceAuthenticationDialog : public QDialog
{
    Q_OBJECT

public:
    // A blank heading becomes "Login"; the second text is not used.
    WebserviceAuthenticationDialog(
        QWidget* parent, const QString& heading, const QString& text = QString());

    void setUrl(const QString& address);
    // Hides the address row.
    void hideUrl();
    // The values taken at the login; empty before and after a cancel.
    QString getUserName() const { return m_userName; }
    QString getPassword() const { return m_password; }

private slots:
    void onShowPasswordClicked(bool on);
    void onLoginClicked();
    void onUserNameTextChanged();
    void onPasswordTextChanged();
    void onWebserviceUrlTextChanged();

private:
    QString m_userName;
    QString m_password;
    QString m_url;
    QLabel* m_labelUrl;
    QLineEdit* m_lineEditUrl;
    QLineEdit* m_lineEditUserName;
    QLineEdit* m_lineEditPassword;
    QCheckBox* m_checkBoxShowPassword;
    QPushButton* m_pushButtonLogin;
};

} // namespace domainDocumentsGui
