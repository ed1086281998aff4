/*
 * Clicks and types through the save and close questions and the viewpoint panel, then checks what
 * each leaves for the code that opened it. A question's answer is read from two places: the result
 * carried by QDialog's finished signal, and the cancelled flag, since "do not save" and "cancel"
 * are both Rejected. The viewpoint panel gives no such answer but hands the typed name to its
 * owner, so a recording object takes the owner's place. Panels are shown more than once in some
 * tests, because state kept from an earlier showing must not leak into the next answer.
 */
#include <velmarApp/closeprojectwidget.h>
#include <velmarApp/saveprojectwidget.h>
#include <velmarApp/saveviewpointwidget.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Stands in for the main window: records every name handed to it and whether the panel was
// still visible at that moment.
class NameReceiver : public QObject
{
    Q_OBJECT

public:
    QStringList names;
    // Runs parallel to names: the entry at an index belongs to the name at the same index.
    QList<bool> panelVisible;
    // Has to be set before the panel can send a name, because the slot reads it without a null
    // check.
    QWidget* panel = nullptr;

public slots:
    // The panel cannot know this local class, so it can reach the slot only through the
    // meta-object system; renaming the slot or changing its parameter would stop names from
    // arriving.
    void saveViewpointByName(QString name)
    {
        names << name;
        panelVisible << panel->isVisible();
    }
};

} // namespace

class TestSavePanels : public QObject
{
    Q_OBJECT

private slots:
    // Under a window manager a question's title bar names the question.
    void questionsNameTheirWindows()
    {
        SaveProjectWidget save;
        CloseProjectWidget close;
        SaveViewpointWidget viewpoint;
        QCOMPARE(save.windowTitle(), QStringLiteral("Save Project"));
        QCOMPARE(close.windowTitle(), QStringLiteral("Close Project"));
        QCOMPARE(viewpoint.windowTitle(), QStringLiteral("Save Viewpoint"));
    }

    // A button pressed in an earlier showing of a question comes back in the theme colour, not
    // in the paler one of a button under the mouse.
    void answersComeBackAsTheyWereBeforeTheFirstShowing()
    {
        SaveProjectWidget save;
        save.show();
        QVERIFY(QTest::qWaitForWindowExposed(&save));
        QToolButton* cancel = save.ui.toolButtonAbort;
        // One fixed point, centred and three pixels below the top edge, is sampled in all three
        // grabs so that their colours can be compared.
        const QPoint inside(cancel->width() / 2, 3);
        const QColor before = cancel->grab().toImage().pixelColor(inside);
        QTest::mouseMove(cancel);
        // The enter event comes through the event loop, so the hover state is awaited rather than
        // read at once.
        QTRY_VERIFY(cancel->underMouse());
        // Shows that hovering really changes this pixel; without it the final comparison would
        // also pass for a button that never changes colour.
        QVERIFY(cancel->grab().toImage().pixelColor(inside) != before);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The click hides the window while the pointer is still on the button, which is how a
        // hover state could survive into the next showing.
        QVERIFY(!save.isVisible());
        save.show();
        QVERIFY(QTest::qWaitForWindowExposed(&save));
        QVERIFY(!cancel->underMouse());
        QCOMPARE(cancel->grab().toImage().pixelColor(inside), before);
    }

    // The answers, the second one after the owner's reset of cancelled.
    void saveProjectAnswers_data()
    {
        // Result and cancelled describe the last answer of a row; the answers before it only leave
        // their traces in the widget.
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("save") << QStringList {"save"} << int(QDialog::Accepted) << false;
        QTest::newRow("do not save")
            << QStringList {"doNotSave"} << int(QDialog::Rejected) << false;
        QTest::newRow("cancel") << QStringList {"cancel"} << int(QDialog::Rejected) << true;
        // Escape only dismisses the question: the user stays in the project, nothing is lost.
        QTest::newRow("escape") << QStringList {"escape"} << int(QDialog::Rejected) << true;
        QTest::newRow("cancel, then escape")
            << QStringList {"cancel", "escape"} << int(QDialog::Rejected) << true;
        // The reverse danger of the row above: a dismissal followed by a real answer must end with
        // cancelled false, or the owner would take "do not save" for staying in the project.
        QTest::newRow("escape, then do not save")
            << QStringList {"escape", "doNotSave"} << int(QDialog::Rejected) << false;
        QTest::newRow("cancel, then save")
            << QStringList {"cancel", "save"} << int(QDialog::Accepted) << false;
    }
    void saveProjectAnswers()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, result);
        QFETCH(bool, cancelled);
        SaveProjectWidget question(nullptr, Qt::FramelessWindowHint);
        QSignalSpy finished(&question, &QDialog::finished);
        // One widget serves the whole row. A word other than save, doNotSave or cancel falls
        // through to the Escape key, so a misspelt answer would be played as Escape.
        for (const QString& answer : answers) {
            // Plays the owner's part before each showing, so a true at the end can only come from
            // the last answer.
            question.cancelled = false;
            // Unlike exec(), open() returns immediately, which lets the loop press the button
            // itself.
            question.open();
            if (answer == QLatin1String("save"))
                QTest::mouseClick(question.ui.toolButtonSave, Qt::LeftButton);
            else if (answer == QLatin1String("doNotSave"))
                QTest::mouseClick(question.ui.toolButtonDoNotSave, Qt::LeftButton);
            else if (answer == QLatin1String("cancel"))
                QTest::mouseClick(question.ui.toolButtonAbort, Qt::LeftButton);
            else
                QTest::keyClick(&question, Qt::Key_Escape);
            QVERIFY(!question.isVisible());
        }
        // Each answer must finish the dialog exactly once: "cancel, then save" gives two signals,
        // the last one with Accepted.
        QCOMPARE(finished.count(), answers.size());
        QCOMPARE(finished.last().at(0).toInt(), result);
        QCOMPARE(question.cancelled, cancelled);
    }

    void saveViewpointHandsTheNameOn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("save") << "Level 2 east" << true << QStringList {"Level 2 east"};
        // An empty name is still handed on, as a list holding one empty string, unlike the empty
        // list expected after cancel.
        QTest::newRow("save an empty name") << "" << true << QStringList {""};
        QTest::newRow("cancel") << "Level 2 east" << false << QStringList();
        // Played with the Return key in the line edit, so the save column is not consulted for
        // this row.
        QTest::newRow("return in the name") << "Roof" << true << QStringList {"Roof"};
    }
    void saveViewpointHandsTheNameOn()
    {
        QFETCH(QString, text);
        QFETCH(bool, save);
        QFETCH(QStringList, names);
        SaveViewpointWidget panel(nullptr, Qt::FramelessWindowHint);
        NameReceiver window;
        window.panel = &panel;
        panel.owner = &window;
        panel.ui.lineEditVpName->setText(text);
        panel.show();
        // The row is recognised by its tag; renaming it in the data function would silently turn
        // the key press into a click.
        if (QByteArray(QTest::currentDataTag()) == "return in the name")
            QTest::keyClick(panel.ui.lineEditVpName, Qt::Key_Return);
        else
            QTest::mouseClick(
                save ? panel.ui.toolButtonSave : panel.ui.toolButtonCancel, Qt::LeftButton);
        QVERIFY(!panel.isVisible());
        QCOMPARE(window.names, names);
        // The panel is closed before the owner acts on the name.
        QCOMPARE(window.panelVisible, QVector<bool>(names.size(), false).toList());
        // Neither saving nor cancelling clears the line edit.
        QCOMPARE(panel.ui.lineEditVpName->text(), text);
    }

    // The receiver dies at the end of the inner block, so Save is clicked when the owner set
    // earlier no longer exists. The panel must hide as usual without calling into it.
    void saveViewpointWithoutOwnerOnlyHides()
    {
        SaveViewpointWidget panel;
        {
            NameReceiver gone;
            panel.owner = &gone;
        }
        panel.show();
        QTest::mouseClick(panel.ui.toolButtonSave, Qt::LeftButton);
        QVERIFY(!panel.isVisible());
    }
};

VELMAR_TEST(TestSavePanels)
#include "tst_savepanels.moc"
