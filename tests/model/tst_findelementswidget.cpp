/*
 * Clicks through the buttons of the find popup and checks after each group whether the popup is
 * still visible. The two stepping arrows are clicked first, so a single show() covers all four
 * clicks; each closing button then needs a show() of its own, because the button before it has
 * hidden the popup. The text and grid checks at the end read the layout and do not depend on
 * visibility.
 */
#include <modelGui/findelementswidget.h>

#include <testSupport/testregistry.h>

#include <QGridLayout>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The find popup: the arrows step with the popup open, every other button closes it.
class TestFindElementsWidget : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheArrowsLeaveThePopupOpen()
    {
        modelGui::FindElementsWidget popup(nullptr, Qt::Window);
        popup.show();
        // The spy watches the next arrow only, so the click on the previous arrow below leaves the
        // count at 3. QToolButton::click() does nothing on a disabled button, so the count also
        // shows that the arrow was enabled.
        QSignalSpy next(popup.scrollToNextSelectedButton(), &QToolButton::clicked);
        for (int i = 0; i < 3; ++i)
            popup.scrollToNextSelectedButton()->click();
        popup.scrollToPreviousVisibleButton()->click();
        QCOMPARE(next.count(), 3);
        QVERIFY(popup.isVisible());

        const QList<QToolButton*> closing {popup.scrollToFirstSelectedButton(),
            popup.scrollToLastSelectedButton(), popup.clearSelectionButton(),
            popup.scrollToFirstVisibleButton(), popup.scrollToLastVisibleButton(),
            popup.showAllButton(), popup.showObjectsOfVisibleTasksButton(),
            popup.isolateLinkedButton(), popup.selectedLinkedButton()};
        for (QToolButton* button : closing) {
            popup.show();
            button->click();
            QVERIFY2(!popup.isVisible(), qPrintable(button->objectName()));
        }
        QCOMPARE(popup.scrollToLastSelectedButton()->text(), QStringLiteral("Last Selected"));
        QVERIFY(!popup.grid()->itemAtPosition(5, 1));
        // Row 5 leaves column 1 empty, where itemAtPosition() returns null, and the isolate button
        // sits in column 2.
        QCOMPARE(popup.grid()->itemAtPosition(5, 2)->widget(), popup.isolateLinkedButton());
    }
};

VELMAR_TEST(TestFindElementsWidget)
#include "tst_findelementswidget.moc"
