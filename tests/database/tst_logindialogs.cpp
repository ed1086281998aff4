/*
 * Drives two login dialogs without showing them: widgets are looked up by object name, filled in
 * and clicked, and then button states, styles, messages and results are compared. RdbmsLoginDialog
 * is tested for its entry checks and for execLogin, whose modal run passes through the prompt
 * service, so that DialogSteps can act as the user in the middle of the call. LoginDialog is given
 * a database object to open: ScriptedDatabase returns a chosen code and records what it received,
 * while ServerDatabase opens a real connection. The server test is skipped when no test server is
 * available.
 */
#include "mariadbserver.h"

#include <dbGui/logindialog.h>
#include <dbGui/rdbmslogindialog.h>

#include <db/database.h>
#include <db/sqlhelpers.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTextBrowser>
#include <QtTest>

#include <functional>

using db::ConnectionData;

namespace {

// Both styles are compared with the whole styleSheet() text of an edit, so a changed blank or
// colour in the dialog must be repeated here.
const QString GreenStyle = QStringLiteral("border: none; border-bottom: 1px solid #a1c057;");
const QString RedStyle = QStringLiteral("border: none; border-bottom: 1px solid #f00;");

// The name must be the widget's object name and T must fit its class, otherwise findChild gives
// null. Callers use the pointer at once, so renaming a widget in a dialog means renaming it here
// too.
template <typename T> T* child(QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QLatin1String(name));
}

// A database whose open answers a given code and message and keeps the record it was given.
class ScriptedDatabase : public db::IDatabase
{
public:
    // The result is reset first and then filled, so the scripted code and text are what the dialog
    // sees. The record is kept as it arrived, which lets a test check that the typed user and
    // password were merged into it.
    void openDB(basic::ErrorCode& result, ConnectionData connection, bool) override
    {
        result.reset();
        result.code = code;
        result.text = text;
        received = connection;
        ++calls;
    }
    // Only code 1 counts as open here. For code 2 this stays false although the dialog is expected
    // to accept, so that case rests on the code alone.
    bool isOpen() const override { return code == 1; }

    int code = 1;
    QString text;
    ConnectionData received;
    // Counts the attempts, so a test can tell one click leading to one open from none or several.
    int calls = 0;
};

// A database on the server, opened the way the server database model opens its connection.
class ServerDatabase : public db::IDatabase
{
public:
    // Qt wants a connection to be out of use before it is removed. In the test the dialog is
    // declared after the database and is therefore destroyed before this runs.
    ~ServerDatabase() override { QSqlDatabase::removeDatabase(Name); }
    void openDB(basic::ErrorCode& result, ConnectionData connection, bool) override
    {
        // The record is a by-value copy, so the fixed name does not reach the caller's record.
        // isOpen and the destructor find the connection under this same name.
        connection.ConnectionName = Name;
        db::openConnection(result, connection, nullptr);
    }
    // The false keeps the look-up from opening the connection itself; with Qt's default of true,
    // asking whether it is open could make it so.
    bool isOpen() const override { return QSqlDatabase::database(Name, false).isOpen(); }

    const QString Name = QStringLiteral("loginTest");
};

// Runs the step on the dialog that the prompt service is asked to show, then answers with the
// dialog's own result.
class DialogSteps : public testSupport::ScopedPrompts
{
public:
    // The result is set to Rejected before the step, so a step that closes nothing counts as a
    // cancel, and an acceptance left from an earlier run of the same dialog cannot leak into this
    // one.
    int runDialog(QDialog* dialog) override
    {
        dialog->setResult(QDialog::Rejected);
        if (step)
            step();
        return dialog->result();
    }

    // May be empty, in which case the dialog is answered as rejected. The tests store lambdas that
    // capture their locals by reference, so a step must not be run after those locals are gone.
    std::function<void()> step;
};

} // namespace

class TestLoginDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Umlauts are accepted in the domain but not in its ending, and the ending must be letters
    // after a point: "BÜRO.DE" passes, while "example.dä" and "example.d3" do not.
    void emailAndPasswordEnableLogin_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("address") << "anna.berg@example.de"
                                 << "secret" << true;
        QTest::newRow("capitals and umlauts") << "ANNA.MÜLLER@BÜRO.DE"
                                              << "secret" << true;
        QTest::newRow("signs in the local part") << "a_b%c+d@x-y.org"
                                                 << "secret" << true;
        QTest::newRow("no point after @") << "anna@localhost"
                                          << "secret" << false;
        QTest::newRow("digits in the ending") << "anna@example.d3"
                                              << "secret" << false;
        QTest::newRow("umlaut in the ending") << "anna@example.dä"
                                              << "secret" << false;
        QTest::newRow("two @") << "anna@berg@example.de"
                               << "secret" << false;
        QTest::newRow("no password") << "anna.berg@example.de"
                                     << "" << false;
    }

    void emailAndPasswordEnableLogin()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        dbGui::RdbmsLoginDialog dialog;
        auto* login = child<QPushButton>(dialog, "pushButtonLogin");
        QVERIFY(!login->isEnabled());
        // The password goes in first, so the e-mail is the last change and the button state
        // compared below reflects both entries.
        child<QLineEdit>(dialog, "lineEditPassword")->setText(password);
        auto* emailEdit = child<QLineEdit>(dialog, "lineEditEmail");
        emailEdit->setText(email);
        QCOMPARE(login->isEnabled(), enabled);
        // The style is skipped without a password: the address of that row is valid while enabled
        // is false, so mapping enabled to a colour would demand red for a good address.
        if (!password.isEmpty())
            QCOMPARE(emailEdit->styleSheet(), enabled ? GreenStyle : RedStyle);
    }

    void repeatedPasswordMustMatch()
    {
        dbGui::RdbmsLoginDialog dialog;
        auto* password = child<QLineEdit>(dialog, "lineEditPassword");
        auto* repeated = child<QLineEdit>(dialog, "lineEditPasswordRep");
        auto* login = child<QPushButton>(dialog, "pushButtonLogin");
        // isHidden reads the widget's own flag. isVisible would be false for every child here,
        // because the dialog itself is not shown.
        QVERIFY(repeated->isHidden());
        // Showing the edit brings the repetition into play; with it hidden, the other tests enable
        // the login from e-mail and password alone. "secret" against "secreT" then proves that
        // case counts.
        repeated->show();
        child<QLineEdit>(dialog, "lineEditEmail")->setText(QStringLiteral("anna@example.de"));
        password->setText(QStringLiteral("secret"));
        repeated->setText(QStringLiteral("secreT"));
        QVERIFY(!login->isEnabled());
        QCOMPARE(password->styleSheet(), RedStyle);
        QCOMPARE(repeated->styleSheet(), RedStyle);
        repeated->setText(QStringLiteral("secret"));
        QVERIFY(login->isEnabled());
        QCOMPARE(password->styleSheet(), GreenStyle);
        QCOMPARE(repeated->styleSheet(), GreenStyle);
    }

    void showPasswordSwitchesBothEdits()
    {
        // The box is clicked twice to cover both directions. The repeated edit must follow even
        // while it is hidden, so that it has the right mode whenever it is shown.
        dbGui::RdbmsLoginDialog dialog;
        auto* box = child<QCheckBox>(dialog, "checkBoxShowPassword");
        box->click();
        QCOMPARE(child<QLineEdit>(dialog, "lineEditPassword")->echoMode(), QLineEdit::Normal);
        QCOMPARE(child<QLineEdit>(dialog, "lineEditPasswordRep")->echoMode(), QLineEdit::Normal);
        box->click();
        QCOMPARE(child<QLineEdit>(dialog, "lineEditPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(dialog, "lineEditPasswordRep")->echoMode(), QLineEdit::Password);
    }

    // A click that gets past the disabled button is refused with a message.
    void loginWithoutValidEntriesIsRefused()
    {
        dbGui::RdbmsLoginDialog dialog;
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        child<QLineEdit>(dialog, "lineEditEmail")->setText(QStringLiteral("anna"));
        child<QLineEdit>(dialog, "lineEditPassword")->setText(QStringLiteral("secret"));
        // The slot is called directly because click() does nothing on a disabled button, and
        // "anna" is not a valid address.
        dialog.onLoginClicked();
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!child<QFrame>(dialog, "frameMessages")->isHidden());
        QCOMPARE(child<QTextBrowser>(dialog, "textBrowserMessages")->toPlainText(),
            QStringLiteral("You must enter a valid e-mail and password!"));
        // focusWidget also works for a dialog that is not active: it names the child that would
        // have the focus.
        QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, "lineEditEmail"));
    }

    // The dialog runs again after a failed login with the error; only an accepted run hands
    // the entries back. It runs through the prompt service, which here plays the user.
    void execLoginHandsBackTheEntries()
    {
        DialogSteps prompts;
        // One dialog serves both runs below, so whatever the first run leaves in the widgets could
        // show up in the second.
        dbGui::RdbmsLoginDialog dialog(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
        QString user = QStringLiteral("anna@example.de");
        QString password = QStringLiteral("old");
        bool messageShown = false;
        bool filled = false;
        // First run: record what the dialog shows on entry, type another password and cancel. The
        // step runs inside execLogin, so its findings are checked after the call returns.
        prompts.step = [&] {
            messageShown = !child<QFrame>(dialog, "frameMessages")->isHidden()
                && child<QTextBrowser>(dialog, "textBrowserMessages")->toPlainText()
                    == QStringLiteral("Login failed");
            filled = child<QPushButton>(dialog, "pushButtonLogin")->isEnabled();
            child<QLineEdit>(dialog, "lineEditPassword")->setText(QStringLiteral("typed"));
            child<QPushButton>(dialog, "pushButtonCancel")->click();
        };
        QCOMPARE(dialog.execLogin(
                     user, password, QStringLiteral("Header"), QStringLiteral("Login failed")),
            0);
        QVERIFY(messageShown);
        QVERIFY(filled);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Authentication"));
        QCOMPARE(child<QLabel>(dialog, "labelHeader")->text(), QStringLiteral("Header"));
        // "typed" was entered before the cancel, yet the caller's variable must still hold "old".
        QCOMPARE(password, QStringLiteral("old"));

        // Second run, with an empty error text: the message of the first run must be gone, and the
        // edit must be refilled with the caller's "old" instead of keeping "typed". This time the
        // changed entries are accepted.
        prompts.step = [&] {
            messageShown = !child<QFrame>(dialog, "frameMessages")->isHidden();
            filled = child<QLineEdit>(dialog, "lineEditPassword")->text() == QStringLiteral("old");
            child<QLineEdit>(dialog, "lineEditEmail")->setText(QStringLiteral("berg@example.de"));
            child<QLineEdit>(dialog, "lineEditPassword")->setText(QStringLiteral("new"));
            child<QPushButton>(dialog, "pushButtonLogin")->click();
        };
        QCOMPARE(dialog.execLogin(user, password, QStringLiteral("Header"), QString()), 1);
        QVERIFY(!messageShown);
        QVERIFY(filled);
        QCOMPARE(user, QStringLiteral("berg@example.de"));
        QCOMPARE(password, QStringLiteral("new"));
    }

    void databaseLoginStartsFromTheRecord()
    {
        ConnectionData connection;
        // The angle brackets show that the name is escaped before it goes into the header label,
        // which could otherwise take it for markup.
        connection.DbName = QStringLiteral("Plant<1>");
        connection.ServerName = QStringLiteral("db.example");
        connection.DbUserName = QStringLiteral("anna");
        ScriptedDatabase database;
        dbGui::LoginDialog dialog(&database, connection);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Login"));
        // With a user name in the record the password is the next thing to enter; the empty record
        // further down puts the focus on the user name instead.
        QCOMPARE(dialog.focusWidget(), child<QLineEdit>(dialog, "lineEditPassword"));
        const QString header = child<QLabel>(dialog, "labelHeader")->text();
        QVERIFY(header.contains(QStringLiteral("[Plant&lt;1&gt;]")));
        QVERIFY(header.contains(QStringLiteral("[db.example]")));
        QVERIFY(child<QFrame>(dialog, "frameMessages")->isHidden());

        auto* connect = child<QPushButton>(dialog, "pushButtonConnect");
        QVERIFY(!connect->isEnabled());
        child<QLineEdit>(dialog, "lineEditPassword")->setText(QStringLiteral("secret"));
        QVERIFY(connect->isEnabled());
        child<QLineEdit>(dialog, "lineEditUserName")->clear();
        QVERIFY(!connect->isEnabled());

        dbGui::LoginDialog withoutUser(&database, ConnectionData());
        QCOMPARE(withoutUser.focusWidget(), child<QLineEdit>(withoutUser, "lineEditUserName"));
    }

    // The result column holds the dialog's finish code, or -1 when the dialog must stay open. Code
    // -10 accepts without any message, leaving its error to the caller, while 0 gives the bare
    // message because there is no error text to append.
    void openResultDecidesTheDialog_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("open") << 1 << "" << int(QDialog::Accepted) << "";
        QTest::newRow("already open") << 2 << "" << int(QDialog::Accepted) << "";
        QTest::newRow("code for the caller")
            << -10 << "unsupported" << int(QDialog::Accepted) << "";
        QTest::newRow("cancelled") << -2 << "" << int(QDialog::Rejected) << "";
        QTest::newRow("failed") << -1 << "Access denied" << -1 << "Could not login:\nAccess denied";
        QTest::newRow("not tried") << 0 << "" << -1 << "Could not login";
    }

    void openResultDecidesTheDialog()
    {
        QFETCH(int, code);
        QFETCH(QString, error);
        QFETCH(int, result);
        QFETCH(QString, message);
        ScriptedDatabase database;
        database.code = code;
        database.text = error;
        ConnectionData connection;
        connection.DbName = QStringLiteral("plant");
        dbGui::LoginDialog dialog(&database, connection);
        QSignalSpy finished(&dialog, &QDialog::finished);
        child<QLineEdit>(dialog, "lineEditUserName")->setText(QStringLiteral("anna"));
        child<QLineEdit>(dialog, "lineEditPassword")->setText(QStringLiteral("secret"));
        child<QPushButton>(dialog, "pushButtonConnect")->click();

        QCOMPARE(database.calls, 1);
        QCOMPARE(database.received.DbUserName, QStringLiteral("anna"));
        QCOMPARE(database.received.DbPassword, QStringLiteral("secret"));
        QCOMPARE(database.received.DbName, QStringLiteral("plant"));
        // Accepted is 1 and Rejected is 0, so a negative value can only be the marker for a dialog
        // that stays open.
        if (result >= 0) {
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.first().first().toInt(), result);
            return;
        }
        QCOMPARE(finished.count(), 0);
        // After a failure the user must be able to read the message and try again, so neither the
        // entries nor the footer may stay hidden.
        for (const char* frame : {"frameCredentials", "frameFooter", "frameTitel", "frameMessages"})
            QVERIFY2(!child<QFrame>(dialog, frame)->isHidden(), frame);
        const QString shown = child<QTextBrowser>(dialog, "textBrowser")->toPlainText();
        QCOMPARE(shown, message);
        QVERIFY(!shown.contains(QStringLiteral("secret")));
    }

    void databaseLoginOnTheServer()
    {
        ConnectionData connection;
        if (!testSupport::mariadbTestServer(connection, false))
            QSKIP(testSupport::MariadbSkipText);
        connection.setDbType(ConnectionData::DbTypeMySql);
        // The real password is put aside before the record is spoilt; the second attempt needs it.
        const QString password = connection.DbPassword;
        connection.DbPassword = QStringLiteral("wrong");
        ServerDatabase database;
        dbGui::LoginDialog dialog(&database, connection);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        auto* connect = child<QPushButton>(dialog, "pushButtonConnect");
        // The dialog is prefilled from the record, so the button can be clicked without typing and
        // sends the wrong password.
        connect->click();
        QCOMPARE(accepted.count(), 0);
        QVERIFY(!database.isOpen());
        QVERIFY(child<QTextBrowser>(dialog, "textBrowser")
                    ->toPlainText()
                    .startsWith(QStringLiteral("Could not login:\n")));

        // The retry uses the same dialog and the same connection name, so a refused attempt must
        // not block the next one.
        child<QLineEdit>(dialog, "lineEditPassword")->setText(password);
        connect->click();
        QCOMPARE(accepted.count(), 1);
        QVERIFY(database.isOpen());
    }
};

VELMAR_TEST(TestLoginDialogs)
#include "tst_logindialogs.moc"
