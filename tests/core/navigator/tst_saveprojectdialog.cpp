#include <navigator/saveprojectdialog.h>

#include <textediting/texteditpanels.h>

#include <domainDB/databasemodel.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolButton>
#include <QtTest>

using velmarCoreGui::SaveProjectDialog;

namespace {

// The dialog with the comment "walls moved", the cursor in it.
struct DialogFixture
{
    testSupport::ScopedPrompts prompts;
    SaveProjectDialog dialog {nullptr, Qt::Tool};

    DialogFixture()
    {
        dialog.commentEdit()->setPlainText(QStringLiteral("walls moved"));
        QTextCursor cursor = dialog.commentEdit()->textCursor();
        cursor.setPosition(2);
        dialog.commentEdit()->setTextCursor(cursor);
    }
    velmarCoreGui::TextEditToolsWidget* tools() const { return dialog.formatTools(); }
    QTextCharFormat formatAt(int position) const
    {
        QTextCursor cursor(dialog.commentEdit()->document());
        cursor.setPosition(position);
        return cursor.charFormat();
    }
    void activateStyle(int index) const
    {
        QComboBox* style = tools()->getComboStyle();
        style->setCurrentIndex(index);
        emit style->activated(index);
    }
};

} // namespace

class TestSaveProjectDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    // Every answer of the question says in words what it does, not by its picture alone.
    void everyButtonHasItsText()
    {
        DialogFixture fixture;
        QStringList silent;
        for (const QPushButton* button : fixture.dialog.findChildren<QPushButton*>()) {
            if (button->text().trimmed().isEmpty())
                silent << button->objectName();
        }
        QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char(' '))));
    }

    // The format popup opens over the format button with the nine paragraph styles and
    // without the picture sizes.
    void formatToolsOpenAtTheirButton()
    {
        DialogFixture fixture;
        velmarCoreGui::TextEditToolsWidget* tools = fixture.tools();
        QVERIFY(!tools->isVisible());
        QCOMPARE(tools->getComboStyle()->count(), 9);
        QCOMPARE(tools->getComboStyle()->itemText(8), QStringLiteral("Ordered List (Roman upper)"));
        fixture.dialog.show();
        fixture.dialog.findChild<QToolButton*>(QStringLiteral("toolButtonFormatTools"))->click();
        QVERIFY(tools->isVisible());
        QVERIFY(!tools->getFrameImageSize()->isVisible());
        tools->hide();
    }

    // The format popup lies on the screen wherever the dialog stands: with room, its
    // bottom-right corner on the button's; at the screen's left edge moved right onto it.
    // Escape closes it and leaves no popup holding the input.
    void formatToolsStayOnTheScreen_data()
    {
        QTest::addColumn<bool>("atTheLeftEdge");
        QTest::newRow("room to the left") << false;
        QTest::newRow("at the left edge") << true;
    }
    void formatToolsStayOnTheScreen()
    {
        QFETCH(bool, atTheLeftEdge);
        DialogFixture fixture;
        fixture.dialog.show();
        auto* button = fixture.dialog.findChild<QToolButton*>(QStringLiteral("toolButtonFormatTools"));
        QVERIFY(button);
        const QRect screen = fixture.dialog.screen()->geometry();
        const int left = atTheLeftEdge ? screen.left() : screen.right() - fixture.dialog.width();
        fixture.dialog.move(left, screen.top() + 100);
        QTest::qWait(50);
        button->click();
        velmarCoreGui::TextEditToolsWidget* tools = fixture.tools();
        QVERIFY(tools->isVisible());
        const QString where = QStringLiteral("%1,%2 %3x%4 on %5 wide")
                                  .arg(tools->x())
                                  .arg(tools->y())
                                  .arg(tools->width())
                                  .arg(tools->height())
                                  .arg(screen.width());
        // A popup wider than the screen keeps its right side on it, 5 pixels in.
        if (tools->width() + 10 <= screen.width())
            QVERIFY2(screen.contains(tools->frameGeometry()), qPrintable(where));
        else
            QVERIFY2(tools->x() + tools->width() == screen.right() - 5, qPrintable(where));
        const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
        if (!atTheLeftEdge && corner.x() - tools->width() >= screen.left() + 5)
            QCOMPARE(tools->geometry().bottomRight() + QPoint(1, 1), corner);
        QTest::keyClick(tools, Qt::Key_Escape);
        QTRY_VERIFY(!tools->isVisible());
        QVERIFY(!QApplication::activePopupWidget());
    }

    // The popup's buttons format the word under the cursor.
    void characterFormatsReachTheWord()
    {
        DialogFixture fixture;
        fixture.tools()->getToolButtonBold()->click();
        fixture.tools()->getToolButtonUnderline()->click();
        QCOMPARE(fixture.formatAt(3).fontWeight(), 75);
        QVERIFY(fixture.formatAt(3).fontUnderline());
        QCOMPARE(fixture.formatAt(8).fontWeight(), 50);
        fixture.tools()->getToolButtonBold()->click();
        QCOMPARE(fixture.formatAt(3).fontWeight(), 50);
        QVERIFY(fixture.dialog.commentEdit()->toHtml().contains(QStringLiteral("underline")));
    }

    // A size of 0 or one that is no number changes nothing.
    void sizeMustBeANumberAboveZero_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("applied");
        QTest::newRow("18") << "18" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("text") << "big" << false;
    }
    void sizeMustBeANumberAboveZero()
    {
        QFETCH(QString, size);
        QFETCH(bool, applied);
        DialogFixture fixture;
        const qreal before = fixture.formatAt(3).fontPointSize();
        emit fixture.tools()->getComboSize()->textActivated(size);
        QCOMPARE(fixture.formatAt(3).fontPointSize(), applied ? 18.0 : before);
    }

    // "Ordered List (Roman upper)" makes the paragraph a list item; "Standard" takes it back.
    void paragraphStyles()
    {
        DialogFixture fixture;
        fixture.activateStyle(8);
        QTextList* list = fixture.dialog.commentEdit()->textCursor().currentList();
        QVERIFY(list);
        QCOMPARE(list->format().style(), QTextListFormat::ListUpperRoman);
        fixture.activateStyle(0);
        QVERIFY(!fixture.dialog.commentEdit()->textCursor().currentList());
    }

    // The alignment buttons align the cursor's paragraph.
    void alignment()
    {
        DialogFixture fixture;
        fixture.tools()->getToolButtonAlignCenter()->click();
        QCOMPARE(fixture.dialog.commentEdit()->alignment(), Qt::AlignHCenter);
        fixture.tools()->getToolButtonAlignBlock()->click();
        QCOMPARE(fixture.dialog.commentEdit()->alignment(), Qt::AlignJustify);
    }

    // A cancelled colour dialog leaves the text as it was.
    void cancelledColourChangesNothing()
    {
        DialogFixture fixture;
        const QString before = fixture.dialog.commentEdit()->toHtml();
        fixture.tools()->getToolButtonFontColor()->click();
        QCOMPARE(fixture.dialog.commentEdit()->toHtml(), before);
    }

    // A check-in that fails shows its error and keeps the check-in part; the database's
    // announcement of a check-in removes it.
    void checkInReportsAndHides()
    {
        DialogFixture fixture;
        domainDB::DataBaseModel database(nullptr);
        fixture.dialog.setDatabase(&database);
        fixture.dialog.show();
        fixture.dialog.findChild<QPushButton*>(QStringLiteral("pushButtonCheckIn"))->click();
        auto* progress = fixture.dialog.findChild<QLabel*>(QStringLiteral("labelProgress"));
        QVERIFY(progress->text().startsWith(QStringLiteral("ERROR: Could not check in data.")));
        QVERIFY(fixture.dialog.checkInFrame()->isVisible());

        emit database.sigPropertiesCheckedIn();
        QVERIFY(fixture.dialog.checkInFrame()->isHidden());
        QVERIFY(fixture.dialog.warningLabel()->isHidden());
    }
};

VELMAR_TEST(TestSaveProjectDialog)
#include "tst_saveprojectdialog.moc"
