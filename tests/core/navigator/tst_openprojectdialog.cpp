/*
 * Drives a real OpenProjectDialog window in two ways. One data-driven test leaves the dialog by a
 * named route and compares its result code, the other checks the texts and defaults of a newly
 * built dialog. Both build their own dialog on the stack, so nothing carries over between rows or
 * tests.
 */
#include <navigator/openprojectdialog.h>

#include <testSupport/testregistry.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using velmarCoreGui::OpenProjectDialog;

class TestOpenProjectDialog : public QObject
{
    Q_OBJECT

private slots:
    // Only "Continue" opens the project; every other way out cancels, whatever the check box.
    void answers_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("result");
        QTest::newRow("continue") << "continue" << int(QDialog::Accepted);
        QTest::newRow("cancel") << "cancel" << int(QDialog::Rejected);
        QTest::newRow("escape") << "escape" << int(QDialog::Rejected);
        // "close" has no branch of its own in answers() and is served by the final else, so a
        // misspelled way would be tested as a close too.
        QTest::newRow("close button") << "close" << int(QDialog::Rejected);
    }
    void answers()
    {
        QFETCH(QString, way);
        QFETCH(int, result);
        OpenProjectDialog dialog;
        // Ticked in each row, so the three rejected rows also show that a ticked box does not turn
        // leaving into accepting.
        dialog.removeLockCheckBox()->setChecked(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (way == QLatin1String("continue"))
            dialog.continueButton()->click();
        else if (way == QLatin1String("cancel"))
            dialog.findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->click();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QCOMPARE(dialog.result(), result);
        QVERIFY(!dialog.isVisible());
    }

    void formTexts()
    {
        OpenProjectDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Open Project"));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.messageLabel()->objectName(), QStringLiteral("labelMessage"));
        QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("..."));
        QCOMPARE(dialog.removeLockCheckBox()->text(), QStringLiteral("Remove existing lock"));
        QVERIFY(!dialog.removeLockCheckBox()->isChecked());
        QCOMPARE(dialog.continueButton()->toolTip(), QStringLiteral("Open project"));
        // The cancel button is found by object name; after a renaming findChild returns null and
        // this line crashes instead of failing.
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("pushButtonCancel"))->toolTip(),
            QStringLiteral("Do not open project"));
    }
};

VELMAR_TEST(TestOpenProjectDialog)
#include "tst_openprojectdialog.moc"
