/*
 * Drives modelGui::PropertyEditDelegate as an item view would: it creates an editor for a cell,
 * loads and writes back its text, and places it. The Editing fixture supplies a one-cell model and
 * a word list for the delegate's completer. Tests set the editor's text and look at the
 * completer's popup, or emit the completer's signal in place of a user's choice. A last test
 * covers the separate TableActionsWidget.
 */
#include <modelGui/propertyeditdelegate.h>

#include <basicGui/editorheight.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QToolButton>
#include <QtTest>

namespace {

// The expected counts depend on this list: six entries begin with "=", three with "=S" and two
// with "=A".
const QStringList Words {QString(), QStringLiteral("=AVG"), QStringLiteral("=AVG_INH"),
    QStringLiteral("=MINMAX"), QStringLiteral("=SUM"), QStringLiteral("=SUM_INH"),
    QStringLiteral("=SUM_LINKED"), QStringLiteral("[[Height##geometry]]")};

// Members are destroyed in reverse order, so the delegate with its completer goes before the
// models it uses, and the parent widget goes last.
struct Editing
{
    Editing()
        : words(Words)
        , cells(1, 1)
    {
        // The cell model takes ownership of the item.
        cells.setItem(0, 0, new QStandardItem(QStringLiteral("2")));
        delegate.completer()->setModel(&words);
        editor = qobject_cast<QLineEdit*>(
            delegate.createEditor(&parent, QStyleOptionViewItem(), cells.index(0, 0)));
        // The editor is a child of this widget and becomes visible with it.
        parent.show();
    }

    QWidget parent;
    QStringListModel words;
    QStandardItemModel cells;
    modelGui::PropertyEditDelegate delegate;
    // Owned by parent as its child widget, so it is not deleted here.
    QLineEdit* editor = nullptr;
};

} // namespace

// The property cell editor: completion of the word at the cursor, and writing only changes.
class TestPropertyEditDelegate : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void completionOffersWordsOfTheTypedBeginning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("offered");
        QTest::newRow("one letter") << "S" << false << 0;
        QTest::newRow("equals sign") << "=" << true << 6;
        // The beginning must match exactly, so "=s" in the next row finds nothing.
        QTest::newRow("=S narrows") << "=S" << true << 3;
        QTest::newRow("case matters") << "=s" << false << 0;
        // Completion looks at "=A" after the blank, which leaves =AVG and =AVG_INH.
        QTest::newRow("word after the last blank") << "1 =A" << true << 2;
    }

    void completionOffersWordsOfTheTypedBeginning()
    {
        QFETCH(QString, typed);
        QFETCH(bool, shown);
        QFETCH(int, offered);
        Editing e;
        // setText() puts the cursor at the end, so the last word is the one being completed.
        e.editor->setText(typed);
        QCOMPARE(e.delegate.completer()->popup()->isVisible(), shown);
        // The count has a meaning here just when the popup was opened.
        if (shown)
            QCOMPARE(e.delegate.completer()->completionCount(), offered);
    }

    void aChosenEntryCompletesTheWord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("result");
        QTest::newRow("=SU") << "=SU" << "=SUM_INH" << "=SUM_INH";
        QTest::newRow("=") << "=" << "=AVG" << "=AVG";
        // Only the word being typed is replaced; the "1 " in front stays.
        QTest::newRow("after a number") << "1 =A" << "=AVG" << "1 =AVG";
    }

    void aChosenEntryCompletesTheWord()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QFETCH(QString, result);
        Editing e;
        e.editor->setText(typed);
        // Emitting the signal takes the place of picking the entry in the popup.
        emit e.delegate.completer()->activated(entry);
        QCOMPARE(e.editor->text(), result);
        QVERIFY(!e.delegate.completer()->popup()->isVisible());
    }

    void withoutWordsNothingIsOffered()
    {
        QWidget parent;
        // The completer gets no word list here, so even "=" must not open an empty popup.
        modelGui::PropertyEditDelegate delegate;
        QStandardItemModel cells(1, 1);
        auto* editor = qobject_cast<QLineEdit*>(
            delegate.createEditor(&parent, QStyleOptionViewItem(), cells.index(0, 0)));
        parent.show();
        editor->setText(QStringLiteral("="));
        QVERIFY(!delegate.completer()->popup()->isVisible());
        QCOMPARE(editor->minimumHeight(), 0);
    }

    void onlyAChangedTextIsWritten()
    {
        Editing e;
        // Watches the model from before the editor is filled, so a write while loading would be
        // counted as well.
        QSignalSpy changed(&e.cells, &QAbstractItemModel::dataChanged);
        e.delegate.setEditorData(e.editor, e.cells.index(0, 0));
        QCOMPARE(e.editor->text(), QStringLiteral("2"));
        // The text is still the "2" that was loaded, so writing back must not report a change.
        e.delegate.setModelData(e.editor, &e.cells, e.cells.index(0, 0));
        QCOMPARE(changed.count(), 0);
        e.editor->setText(QStringLiteral("=SUM"));
        e.delegate.setModelData(e.editor, &e.cells, e.cells.index(0, 0));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(e.cells.item(0, 0)->text(), QStringLiteral("=SUM"));
    }

    void aCheckableCellsEditorLeavesRoomForBoxAndIcon()
    {
        Editing e;
        QStandardItem* item = e.cells.item(0, 0);
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        QStyleOptionViewItem option;
        option.rect = QRect(10, 0, 200, 20);
        option.decorationSize = QSize(16, 16);
        option.decorationPosition = QStyleOptionViewItem::Left;
        e.delegate.updateEditorGeometry(e.editor, option, e.cells.index(0, 0));
        // The left edge moves by 20 + 16 + 4 = 40, from 10 to 50, where 16 is the icon width. The
        // width shrinks by the same 40 to 160, so the right edge stays at 210.
        QCOMPARE(e.editor->geometry(), QRect(10 + 20 + 16 + 4, 0, 200 - 40, 20));
    }

    void theTableActionsHideThePopup()
    {
        modelGui::TableActionsWidget popup(nullptr, Qt::Window);
        for (QToolButton* button : {popup.getFirstSelectedButton(), popup.getFirstVisibleButton(),
                 popup.getConfigureColumnsButton()}) {
            // Shown again for each button, because the previous click has hidden it.
            popup.show();
            button->click();
            QVERIFY(!popup.isVisible());
        }
        QCOMPARE(popup.getConfigureColumnsButton()->text(), QStringLiteral("Configure Columns"));
    }
};

VELMAR_TEST(TestPropertyEditDelegate)
#include "tst_propertyeditdelegate.moc"
