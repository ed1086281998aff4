#include <basicGui/basiclogindialog.h>

#include <testSupport/testregistry.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

namespace {

const QString red = QStringLiteral("border: none; border-bottom: 1px solid #f00;");
const QString green = QStringLiteral("border: none; border-bottom: 1px solid #a1c057;");

// The dialog's controls by their object names.
struct Controls
{
    explicit Controls(basicGui::BasicLoginDialog& dialog)
        : userName(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditUserName")))
        , password(dialog.findChild<QLineEdit*>(QStringLiteral("lineEditPassword")))
        , showPassword(dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxShowPassword")))
        , login(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonLogin")))
        , cancel(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonCancel")))
    {
    }

    QLineEdit* userName;
    QLineEdit* password;
    QCheckBox* showPassword;
    QPushButton* login;
    QPushButton* cancel;
};

} // namespace

class TestBasicLoginDialog : public QObject
{
    Q_OBJECT

private slots:
    void headingAndInfo()
    {
        basicGui::BasicLoginDialog blank(nullptr, QStringLiteral("  "), QStringLiteral(" \n"));
        auto* heading = blank.findChild<QLabel*>(QStringLiteral("labelHeader"));
        QCOMPARE(heading->text(), QStringLiteral("<b>Login</b>"));
        QVERIFY(blank.findChild<QFrame*>(QStringLiteral("frameMessages"))->isHidden());

        basicGui::BasicLoginDialog titled(nullptr, QStringLiteral("Schedule & <i>Server</i>"),
            QStringLiteral("Use your <b>office</b> account."));
        QCOMPARE(titled.findChild<QLabel*>(QStringLiteral("labelHeader"))->text(),
            QStringLiteral("<b>Schedule & <i>Server</i></b>"));
        QCOMPARE(
            titled.findChild<QLabel*>(QStringLiteral("labelHeader"))->textFormat(), Qt::RichText);
        QVERIFY(!titled.findChild<QFrame*>(QStringLiteral("frameMessages"))->isHidden());
        QCOMPARE(titled.findChild<QTextBrowser*>(QStringLiteral("textBrowserInfo"))->toPlainText(),
            QStringLiteral("Use your office account."));
    }

    void loginReturnsWhatWasTyped()
    {
        basicGui::BasicLoginDialog dialog(nullptr, QStringLiteral("Schedule"), QString());
        Controls controls(dialog);
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClicks(controls.userName, QStringLiteral("  anna "));
            QTest::keyClicks(controls.password, QStringLiteral(" s3cr&t "));
            controls.login->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(dialog.userName(), QStringLiteral("anna"));
        QCOMPARE(dialog.password(), QStringLiteral(" s3cr&t "));
    }

    void cancelReturnsNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void cancelReturnsNothing()
    {
        QFETCH(bool, escape);
        basicGui::BasicLoginDialog dialog(nullptr, QString(), QString());
        Controls controls(dialog);
        QTimer::singleShot(0, &dialog, [&] {
            QTest::keyClicks(controls.userName, QStringLiteral("anna"));
            QTest::keyClicks(controls.password, QStringLiteral("secret"));
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                controls.cancel->click();
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QVERIFY(dialog.userName().isEmpty());
        QVERIFY(dialog.password().isEmpty());
    }

    void loginNeedsBothValues()
    {
        basicGui::BasicLoginDialog dialog(nullptr, QString(), QString());
        Controls controls(dialog);
        QVERIFY(dialog.isPasswordRequired());
        QVERIFY(!controls.login->isEnabled());
        QVERIFY(controls.userName->styleSheet().isEmpty());

        QTest::keyClicks(controls.userName, QStringLiteral("anna"));
        QCOMPARE(controls.userName->styleSheet(), green);
        QVERIFY(!controls.login->isEnabled());
        QTest::keyClicks(controls.password, QStringLiteral("x"));
        QCOMPARE(controls.password->styleSheet(), green);
        QVERIFY(controls.login->isEnabled());

        controls.userName->clear();
        QCOMPARE(controls.userName->styleSheet(), red);
        QVERIFY(!controls.login->isEnabled());
        QTest::keyClicks(controls.userName, QStringLiteral("b"));
        QVERIFY(controls.login->isEnabled());

        QTest::keyClick(controls.password, Qt::Key_Backspace);
        QCOMPARE(controls.password->styleSheet(), red);
        QVERIFY(!controls.login->isEnabled());
    }

    void passwordNotRequired()
    {
        basicGui::BasicLoginDialog dialog(nullptr, QString(), QString());
        dialog.setPasswordRequired(false);
        Controls controls(dialog);
        QTest::keyClicks(controls.userName, QStringLiteral("   "));
        QVERIFY(controls.login->isEnabled());
        QTest::keyClicks(controls.password, QStringLiteral("x"));
        QTest::keyClick(controls.password, Qt::Key_Backspace);
        QCOMPARE(controls.password->styleSheet(), green);
        QVERIFY(controls.login->isEnabled());
        controls.login->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.userName().isEmpty());
        QVERIFY(dialog.password().isEmpty());
    }

    void showPasswordUnmasksWithoutChangingIt()
    {
        basicGui::BasicLoginDialog dialog(nullptr, QString(), QString());
        Controls controls(dialog);
        QCOMPARE(controls.password->echoMode(), QLineEdit::Password);
        QTest::keyClicks(controls.password, QStringLiteral("p4ss"));
        controls.showPassword->click();
        QCOMPARE(controls.password->echoMode(), QLineEdit::Normal);
        controls.showPassword->click();
        QCOMPARE(controls.password->echoMode(), QLineEdit::Password);
        QCOMPARE(controls.password->text(), QStringLiteral("p4ss"));
    }
};

VELMAR_TEST(TestBasicLoginDialog)
#include "tst_basiclogindialog.moc"
