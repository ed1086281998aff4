/*
 * Runs modelGui::loginToProjectDatabase against fake databases and a scripted log-in dialog,
 * without a real server or user. A test queues the dialog input in LoginAnswers and the server
 * replies in ServerDatabase, makes the call, then compares the returned error with the recorded
 * log-ins and dialog contents. The two queues run dry differently: a server without queued replies
 * accepts, while a dialog without queued input cancels. So a test queues just the refusals it
 * wants, and a log-in that keeps asking still comes to an end.
 */
#include <modelGui/projectdatabaselogin.h>

#include <model/rdbms.h>

#include <db/connectiondata.h>
#include <db/database.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQueue>
#include <QTextBrowser>
#include <QtTest>

namespace {

// A server database that answers the log-ins from queues and records them.
class ServerDatabase : public db::IDatabase, public model::IRdbms
{
public:
    void openDB(basic::ErrorCode& result, db::ConnectionData, bool) override
    {
        // Positive codes mean success and negative ones failure in these tests. Nothing is opened
        // here; isOpen() follows the open field alone.
        result = basic::ErrorCode(1, QString());
    }
    bool isOpen() const override { return open; }
    void login(basic::ErrorCode& error, const QString& userName, const QString& password) override
    {
        // Recorded before the reply is chosen, so refused log-ins are in the list too.
        logins << userName + QLatin1Char('/') + password;
        // With one refusal queued, the first call gets it and the second succeeds with code 1.
        error = userAnswers.isEmpty() ? basic::ErrorCode(1, QString()) : userAnswers.dequeue();
    }
    // Takes its reply from the same queue as login(), so userAnswers must be filled in the order
    // in which both kinds of call arrive.
    void loginWithNewPassword(basic::ErrorCode& error, const QString& userName,
        const QString& password, const QString& newPassword) override
    {
        logins << userName + QLatin1Char('/') + password + QLatin1Char('>') + newPassword;
        error = userAnswers.isEmpty() ? basic::ErrorCode(1, QString()) : userAnswers.dequeue();
    }
    void projectLogin(basic::ErrorCode& error, const QString& projectId, int variant) override
    {
        projectLogins << QStringLiteral("%1/%2").arg(projectId).arg(variant);
        error
            = projectAnswers.isEmpty() ? basic::ErrorCode(1, QString()) : projectAnswers.dequeue();
    }

    // Cleared by a test to get the refusal for a closed database.
    bool open = true;
    QQueue<basic::ErrorCode> userAnswers;
    QQueue<basic::ErrorCode> projectAnswers;
    QStringList logins;
    QStringList projectLogins;
};

// A database without the server log-in.
class FileDatabase : public db::IDatabase
{
public:
    void openDB(basic::ErrorCode&, db::ConnectionData, bool) override { }
    // Reports open, so that a refusal of this database comes from the lacking model::IRdbms
    // interface and not from a closed state.
    bool isOpen() const override { return true; }
};

// Answers the log-in dialog run by run: a "user/password" text is typed in and "Login" is
// pressed, an empty text cancels. Records what each run showed.
class LoginAnswers : public testSupport::ScopedPrompts
{
public:
    // The widgets are found by object name and used without a null check, so these names must
    // match those in the dialog.
    int runDialog(QDialog* dialog) override
    {
        auto* email = dialog->findChild<QLineEdit*>(QStringLiteral("lineEditEmail"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"));
        // isHidden() looks at the frame's own hidden flag. isVisible() would also be false
        // whenever the dialog itself is not on screen.
        const bool messageShown
            = !dialog->findChild<QFrame*>(QStringLiteral("frameMessages"))->isHidden();
        shown << QStringLiteral("%1/%2 [%3]")
                     .arg(email->text(), password->text(),
                         messageShown
                             ? dialog
                                   ->findChild<QTextBrowser*>(QStringLiteral("textBrowserMessages"))
                                   ->toPlainText()
                             : QString());
        headers << dialog->findChild<QLabel*>(QStringLiteral("labelHeader"))->text();
        // An exhausted queue counts as an empty answer and cancels, which keeps a repeated log-in
        // from running forever.
        const QString answer = answers.isEmpty() ? QString() : answers.dequeue();
        if (answer.isEmpty())
            return QDialog::Rejected;
        // The answer is split at '/', so neither the user name nor a password in a test may
        // contain that character.
        email->setText(answer.section(QLatin1Char('/'), 0, 0));
        password->setText(answer.section(QLatin1Char('/'), 1, 1));
        // A new password is typed twice.
        auto* repeated = dialog->findChild<QLineEdit*>(QStringLiteral("lineEditPasswordRep"));
        if (!repeated->isHidden())
            repeated->setText(answer.section(QLatin1Char('/'), 2, 2));
        // Clicking the real button runs the dialog's own handling of the input; result() then
        // passes on what the dialog decided.
        dialog->findChild<QPushButton*>(QStringLiteral("pushButtonLogin"))->click();
        return dialog->result();
    }

    QQueue<QString> answers;
    QStringList shown;
    QStringList headers;
};

// Both names turn up again in the dialog header, as "[projects/db.example.de]".
db::ConnectionData serverConnection()
{
    db::ConnectionData connection;
    connection.ServerName = QStringLiteral("db.example.de");
    connection.DbName = QStringLiteral("projects");
    return connection;
}

} // namespace

// The log-in to a project of a server database: asked again with the server's message until
// both log-ins succeed or the user cancels.
class TestProjectDatabaseLogin : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, so no singleton state reaches
    // the next one.
    void cleanup() { testSupport::resetSingletons(); }

    void aWrongPasswordIsAskedAgainWithTheMessage()
    {
        // The prompts object is not passed to the call below, so it has to exist before the call
        // and outlive it.
        LoginAnswers prompts;
        prompts.answers << QStringLiteral("ann@example.de/bad")
                        << QStringLiteral("ann@example.de/good");
        ServerDatabase server;
        // One refusal is queued: the password "bad" uses it up, and "good" then meets the empty
        // queue and is accepted.
        server.userAnswers << basic::ErrorCode(
            -3, QStringLiteral("Could not login. Wrong Password."));
        basic::ErrorCode error;
        QString user = QStringLiteral("ann@example.de");
        modelGui::loginToProjectDatabase(error, &server, serverConnection(), user,
            QStringLiteral("Tower <A>"), QStringLiteral("P1"), 2, nullptr);

        QVERIFY(error.code > 0);
        QCOMPARE(user, QStringLiteral("ann@example.de"));
        QCOMPARE(server.logins,
            QStringList(
                {QStringLiteral("ann@example.de/bad"), QStringLiteral("ann@example.de/good")}));
        // A single entry shows that the project log-in waits until the user log-in has succeeded.
        QCOMPARE(server.projectLogins, QStringList({QStringLiteral("P1/2")}));
        // The first run has the user name filled in from the user argument and no message. The
        // second keeps the refused password and shows the server's text.
        QCOMPARE(prompts.shown,
            QStringList({QStringLiteral("ann@example.de/ []"),
                QStringLiteral("ann@example.de/bad [Could not login. Wrong Password.]")}));
        // The project name must arrive HTML-escaped, so "<A>" is expected as "&lt;A&gt;".
        QVERIFY(prompts.headers.first().contains(QStringLiteral("[Tower &lt;A&gt;]")));
        QVERIFY(prompts.headers.first().contains(QStringLiteral("[projects/db.example.de]")));
    }

    // A right password that the database now finds too short: the user types a new one twice,
    // logs in with both, and on to the project; typed apart, the new one is not taken.
    void aTooShortPasswordIsReplacedAtLogin()
    {
        LoginAnswers prompts;
        // Run 1 logs in with "short" and is told to change it. Run 2 types two different new
        // passwords, which sends nothing to the server. Run 3 logs in with "short" again, and run
        // 4 types the same new password twice.
        prompts.answers << QStringLiteral("ann@example.de/short")
                        << QStringLiteral("ann@example.de/Long-enough-1/Long-enough-2")
                        << QStringLiteral("ann@example.de/short")
                        << QStringLiteral("ann@example.de/Long-enough-1/Long-enough-1");
        ServerDatabase server;
        const QString tooShort = QStringLiteral("Your password is too short.");
        // Two replies for the two plain log-ins in runs 1 and 3; the password change in run 4
        // finds the queue empty and succeeds.
        server.userAnswers << basic::ErrorCode(model::IRdbms::NewPasswordNeeded, tooShort)
                           << basic::ErrorCode(model::IRdbms::NewPasswordNeeded, tooShort);
        basic::ErrorCode error;
        QString user;
        modelGui::loginToProjectDatabase(error, &server, serverConnection(), user,
            QStringLiteral("Tower"), QStringLiteral("P1"), 2, nullptr);

        QVERIFY(error.code > 0);
        QCOMPARE(server.logins,
            QStringList(
                {QStringLiteral("ann@example.de/short"), QStringLiteral("ann@example.de/short"),
                    QStringLiteral("ann@example.de/short>Long-enough-1")}));
        QCOMPARE(server.projectLogins, QStringList({QStringLiteral("P1/2")}));
        // When a new password is asked for, the password field starts empty; after the mismatch it
        // holds the old password again, with the same message.
        QCOMPARE(prompts.shown.at(1), QStringLiteral("ann@example.de/ [%1]").arg(tooShort));
        QCOMPARE(prompts.shown.at(2), QStringLiteral("ann@example.de/short [%1]").arg(tooShort));
    }

    void missingProjectRightsLetTheUserCancel()
    {
        LoginAnswers prompts;
        prompts.answers << QStringLiteral("bob@example.de/pw");
        ServerDatabase server;
        // The user log-in succeeds by default, so the refusal comes from the project log-in. The
        // dialog opens again, finds no further answer and is cancelled.
        server.projectAnswers << basic::ErrorCode(-5, QStringLiteral("Insufficient Rights."));
        basic::ErrorCode error;
        QString user;
        modelGui::loginToProjectDatabase(error, &server, serverConnection(), user,
            QStringLiteral("Tower"), QStringLiteral("P1"), 0, nullptr);

        // The result is the cancellation and not the server's -5, which was shown in the dialog.
        QCOMPARE(error.code, -2);
        QCOMPARE(error.text, QStringLiteral("Rejected by user."));
        QCOMPARE(prompts.shown.last(), QStringLiteral("bob@example.de/pw [Insufficient Rights.]"));
        QCOMPARE(server.projectLogins.size(), 1);
    }

    void refusedBeforeAnyLogin_data()
    {
        // Selects the database: 0 is an open server, 1 a closed server, 2 a database without
        // model::IRdbms, 3 a null pointer.
        QTest::addColumn<int>("database");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Zero proves that the database was refused before the user was asked for anything.
        QTest::addColumn<int>("dialogs");
        QTest::newRow("cancel at once") << 0 << -2 << "Rejected by user." << 1;
        QTest::newRow("closed") << 1 << -1 << "Database is not open." << 0;
        QTest::newRow("no server") << 2 << -1 << "Database is not an RDBMS." << 0;
        QTest::newRow("none") << 3 << -1 << "Database is not open." << 0;
    }

    void refusedBeforeAnyLogin()
    {
        QFETCH(int, database);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(int, dialogs);
        LoginAnswers prompts;
        ServerDatabase server;
        server.open = database != 1;
        FileDatabase file;
        // The casts give the branches a common type; pointers to the two unrelated classes could
        // not be mixed in one conditional expression.
        db::IDatabase* chosen = database == 2 ? static_cast<db::IDatabase*>(&file)
            : database == 3                   ? nullptr
                                              : static_cast<db::IDatabase*>(&server);
        basic::ErrorCode error;
        QString user;
        modelGui::loginToProjectDatabase(error, chosen, serverConnection(), user,
            QStringLiteral("Tower"), QStringLiteral("P1"), 0, nullptr);
        QCOMPARE(error.code, code);
        QCOMPARE(error.text, message);
        QCOMPARE(prompts.shown.size(), dialogs);
        QVERIFY(server.logins.isEmpty());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file, and it has to come after the class.
VELMAR_TEST(TestProjectDatabaseLogin)
#include "tst_projectdatabaselogin.moc"
