/*
 * Checks that each way of leaving the dialog stores its own number in choice, which is what a
 * caller has to read to learn the answer.
 */
#include <navigator/updatelinksdialog.h>

#include <testSupport/testregistry.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using velmarCoreGui::UpdateLinksDialog;

class TestUpdateLinksDialog : public QObject
{
    Q_OBJECT

private slots:
    // One click ends the dialog with the choice; the run itself ends rejected for all three.
    void buttonsChoose_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("choice");
        QTest::newRow("delete all") << "pushButtonDeleteAllLinks" << 1;
        QTest::newRow("delete rule links") << "pushButtonDeletelinksByRules" << 2;
        QTest::newRow("keep") << "pushButtonCancel" << 3;
        // An empty button name stands for closing the window, which leaves choice at 0.
        QTest::newRow("window closed") << "" << 0;
    }
    void buttonsChoose()
    {
        QFETCH(QString, button);
        QFETCH(int, choice);
        UpdateLinksDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Links"));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.show();
        if (button.isEmpty())
            dialog.close();
        else
            dialog.findChild<QPushButton*>(button)->click();
        QCOMPARE(dialog.choice, choice);
        QVERIFY(!dialog.isVisible());
        // result() is Rejected even after a click, so it cannot tell a button from a closed
        // window. The accepted signal can: it fires once for a click and not at all for a close.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(accepted.count(), button.isEmpty() ? 0 : 1);
    }
};

VELMAR_TEST(TestUpdateLinksDialog)
#include "tst_updatelinksdialog.moc"
