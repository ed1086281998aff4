#include <basicGui/dateeditdelegates.h>
#include <basicGui/dateeditwidgets.h>
#include <basicGui/editorheight.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const QDateTime lateJanuary(QDate(2024, 1, 31), QTime(10, 30));

// True when value lies between the two moments taken around the action.
bool isBetween(const QDateTime& value, const QDateTime& before, const QDateTime& after)
{
    return value >= before.addSecs(-60) && value <= after.addSecs(60);
}

} // namespace

class TestDateEditors : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void dateTimeKeys_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QDateTime>("expected");
        const QDate today = QDate::currentDate();
        QTest::newRow("+ into February")
            << lateJanuary << int(Qt::Key_Plus) << 0 << QDateTime(QDate(2024, 2, 1), QTime(10, 30));
        QTest::newRow("keypad +") << lateJanuary << int(Qt::Key_Plus) << int(Qt::KeypadModifier)
                                  << QDateTime(QDate(2024, 2, 1), QTime(10, 30));
        QTest::newRow("- into a leap February")
            << QDateTime(QDate(2024, 3, 1), QTime(10, 30)) << int(Qt::Key_Minus) << 0
            << QDateTime(QDate(2024, 2, 29), QTime(10, 30));
        QTest::newRow("H") << lateJanuary << int(Qt::Key_H) << 0 << QDateTime(today, QTime(8, 0));
        QTest::newRow("shift H") << lateJanuary << int(Qt::Key_H) << int(Qt::ShiftModifier)
                                 << QDateTime(today, QTime(8, 0));
        QTest::newRow("T") << lateJanuary << int(Qt::Key_T) << 0 << QDateTime(today, QTime(10, 30));
    }

    void dateTimeKeys()
    {
        QFETCH(QDateTime, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QDateTime, expected);
        basicGui::DateTimeEditWidget editor;
        QDateTimeEdit* field = editor.dateTimeEdit();
        field->setDateTime(start);
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(field->dateTime(), expected);
    }

    void dateTimeKeysWithTheClock()
    {
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        basicGui::DateTimeEditWidget editor;
        QDateTimeEdit* field = editor.dateTimeEdit();
        QCOMPARE(field->displayFormat(), QStringLiteral("dd.MM.yyyy HH:mm"));
        field->setDateTime(lateJanuary);
        QDateTime before = QDateTime::currentDateTime();
        QTest::keyClick(field, Qt::Key_Z);
        QCOMPARE(field->date(), lateJanuary.date());
        QVERIFY(isBetween(
            QDateTime(QDate::currentDate(), field->time()), before, QDateTime::currentDateTime()));

        field->setDateTime(lateJanuary);
        before = QDateTime::currentDateTime();
        QTest::keyClick(field, Qt::Key_J);
        QVERIFY(isBetween(field->dateTime(), before, QDateTime::currentDateTime()));
    }

    void dateKeys()
    {
        basicGui::DateEditWidget editor;
        QDateEdit* field = editor.dateEdit();
        QVERIFY(field->calendarPopup());
        field->setDate(QDate(2024, 12, 31));
        QTest::keyClick(field, Qt::Key_Plus);
        QCOMPARE(field->date(), QDate(2025, 1, 1));
        QTest::keyClick(field, Qt::Key_Minus);
        QTest::keyClick(field, Qt::Key_Minus);
        QCOMPARE(field->date(), QDate(2024, 12, 30));
        for (const Qt::Key key : {Qt::Key_H, Qt::Key_J, Qt::Key_T}) {
            field->setDate(QDate(2020, 5, 5));
            QTest::keyClick(field, key);
            QCOMPARE(field->date(), QDate::currentDate());
        }
    }

    void unhandledKeysGoOnToTheField_data()
    {
        QTest::addColumn<bool>("dateTime");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("consumed");
        QTest::newRow("date Z") << false << int(Qt::Key_Z) << false;
        QTest::newRow("date 5") << false << int(Qt::Key_5) << false;
        QTest::newRow("date +") << false << int(Qt::Key_Plus) << true;
        QTest::newRow("date-time Z") << true << int(Qt::Key_Z) << true;
        QTest::newRow("date-time A") << true << int(Qt::Key_A) << false;
    }

    void unhandledKeysGoOnToTheField()
    {
        QFETCH(bool, dateTime);
        QFETCH(int, key);
        QFETCH(bool, consumed);
        basicGui::DateEditWidget dateEditor;
        basicGui::DateTimeEditWidget dateTimeEditor;
        QWidget* editor = dateTime ? static_cast<QWidget*>(&dateTimeEditor) : &dateEditor;
        QWidget* field = dateTime ? static_cast<QWidget*>(dateTimeEditor.dateTimeEdit())
                                  : dateEditor.dateEdit();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCOMPARE(editor->eventFilter(field, &press), consumed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QVERIFY(!editor->eventFilter(field, &release));
        QCOMPARE(editor->focusProxy(), field);
    }

    void clearButtonMarksTheEditorAndFinishes()
    {
        basicGui::DateEditWidget editor;
        QSignalSpy finished(&editor, &basicGui::DateEditWidget::finishEditing);
        QVERIFY(!editor.isCleared());
        editor.findChild<QToolButton*>(QStringLiteral("toolButtonClear"))->click();
        QVERIFY(editor.isCleared());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).value<QWidget*>(), static_cast<QWidget*>(&editor));
    }

    void clearingWritesAnEmptyTextAndClosesTheEditor()
    {
        QStandardItemModel model(1, 2);
        model.setData(model.index(0, 0), QDate(2024, 1, 31));
        model.setData(model.index(0, 1), lateJanuary);
        QTableView view;
        view.setModel(&model);
        basicGui::DateEditDelegate dateDelegate;
        basicGui::DateTimeEditDelegate dateTimeDelegate;
        view.setItemDelegateForColumn(0, &dateDelegate);
        view.setItemDelegateForColumn(1, &dateTimeDelegate);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        for (int column : {0, 1}) {
            view.edit(model.index(0, column));
            QPointer<QToolButton> button
                = view.viewport()->findChild<QToolButton*>(QStringLiteral("toolButtonClear"));
            QVERIFY(button && button->isVisible());
            button->click();
            QVERIFY(!button->isVisible());
            const QVariant value = model.data(model.index(0, column), Qt::EditRole);
            QCOMPARE(value.userType(), int(QMetaType::QString));
            QVERIFY(value.toString().isEmpty());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!button);
        }
    }

    void dateDelegateRoundTrip()
    {
        QStandardItemModel model(2, 1);
        model.setData(model.index(0, 0), QDate(2024, 1, 31));
        basicGui::DateEditDelegate delegate;
        QWidget parent;
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0));
        auto* dateEditor = qobject_cast<basicGui::DateEditWidget*>(editor);
        QVERIFY(dateEditor);

        delegate.setEditorData(editor, model.index(0, 0));
        QCOMPARE(dateEditor->dateEdit()->date(), QDate(2024, 1, 31));
        QTest::keyClick(dateEditor->dateEdit(), Qt::Key_Plus);
        delegate.setModelData(editor, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(QDate(2024, 2, 1)));

        // An empty cell leaves the field at the date it has.
        delegate.setEditorData(editor, model.index(1, 0));
        QCOMPARE(dateEditor->dateEdit()->date(), QDate(2024, 2, 1));
        QDateEdit fresh;
        basicGui::DateEditWidget freshEditor;
        delegate.setEditorData(&freshEditor, model.index(1, 0));
        QCOMPARE(freshEditor.dateEdit()->date(), fresh.date());

        // Editors of another kind are left alone.
        QLineEdit other(QStringLiteral("2030-01-01"));
        delegate.setEditorData(&other, model.index(0, 0));
        delegate.setModelData(&other, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(QDate(2024, 2, 1)));
        QCOMPARE(other.text(), QStringLiteral("2030-01-01"));
    }

    void dateTimeDelegateRoundTrip()
    {
        QStandardItemModel model(2, 1);
        model.setData(model.index(0, 0), lateJanuary);
        basicGui::DateTimeEditDelegate delegate;
        const QDate madeOn = QDate::currentDate();
        QWidget parent;
        QWidget* editor = delegate.createEditor(&parent, QStyleOptionViewItem(), model.index(1, 0));
        auto* dateTimeEditor = qobject_cast<basicGui::DateTimeEditWidget*>(editor);
        QVERIFY(dateTimeEditor);
        QVERIFY(dateTimeEditor->dateTimeEdit()->calendarPopup());

        delegate.setEditorData(editor, model.index(1, 0));
        QCOMPARE(dateTimeEditor->dateTimeEdit()->dateTime(), QDateTime(madeOn, QTime(8, 0)));

        delegate.setEditorData(editor, model.index(0, 0));
        QTest::keyClick(dateTimeEditor->dateTimeEdit(), Qt::Key_Minus);
        delegate.setModelData(editor, &model, model.index(1, 0));
        QCOMPARE(model.data(model.index(1, 0), Qt::EditRole),
            QVariant(QDateTime(QDate(2024, 1, 30), QTime(10, 30))));
    }

    void editorMinimumHeight()
    {
        QStandardItemModel model(1, 1);
        basicGui::DateEditDelegate dateDelegate;
        basicGui::DateTimeEditDelegate dateTimeDelegate;
        QWidget parent;
        const QModelIndex index = model.index(0, 0);

        QCOMPARE(basicGui::editorMinimumHeight(), 0);
        QCOMPARE(dateDelegate.createEditor(&parent, {}, index)->minimumHeight(), 0);
        QCOMPARE(dateTimeDelegate.createEditor(&parent, {}, index)->minimumHeight(), 0);

        basicGui::setEditorMinimumHeight(34);
        QCOMPARE(dateDelegate.createEditor(&parent, {}, index)->minimumHeight(), 34);
        QCOMPARE(dateTimeDelegate.createEditor(&parent, {}, index)->minimumHeight(), 34);

        testSupport::resetSingletons();
        QCOMPARE(basicGui::editorMinimumHeight(), 0);
    }
};

VELMAR_TEST(TestDateEditors)
#include "tst_dateeditors.moc"
