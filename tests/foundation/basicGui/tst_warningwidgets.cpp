/*
 * Opens the warning dialog and the transformation help widget and inspects them through child
 * widgets found by object name, so the tests depend on those names. Table-driven tests take their
 * rows from the method with the same name plus _data. For the dialog, a row carries the user's
 * action as a function, which runs while exec() is blocking.
 */
#include <basicGui/helptransformationwidget.h>
#include <basicGui/warningwidget.h>

#include <testSupport/testregistry.h>

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

using DialogAction = std::function<void(basicGui::WarningWidget&)>;
// A QTest data column keeps its values by meta type, so the function type has to be declared as
// one.
Q_DECLARE_METATYPE(DialogAction)

class TestWarningWidgets : public QObject
{
    Q_OBJECT

private slots:
    void warningShowsTextAndSign()
    {
        basicGui::WarningWidget dialog(nullptr, QStringLiteral("Delete 3 objects?"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Warning"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("labelText"))->text(),
            QStringLiteral("Delete 3 objects?"));
        const QPixmap* sign = dialog.findChild<QLabel*>(QStringLiteral("label"))->pixmap();
        QVERIFY(sign && !sign->isNull());
    }

    void onlyYesAccepts_data()
    {
        QTest::addColumn<DialogAction>("action");
        QTest::addColumn<int>("result");
        // Builds the action for a button's object name. Only the pointer is captured, which is
        // enough because string literals live as long as the program and the row runs later.
        const auto click = [](const char* name) {
            return DialogAction([name](basicGui::WarningWidget& dialog) {
                dialog.findChild<QPushButton*>(QLatin1String(name))->click();
            });
        };
        // A value streamed into a row must have exactly the column's type, so the enum is cast to
        // int.
        QTest::newRow("Yes") << click("pushButtonAccept") << int(QDialog::Accepted);
        QTest::newRow("Cancel") << click("pushButtonReject") << int(QDialog::Rejected);
        QTest::newRow("Escape") << DialogAction([](basicGui::WarningWidget& dialog) {
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }) << int(QDialog::Rejected);
        QTest::newRow("closed") << DialogAction([](basicGui::WarningWidget& dialog) {
            dialog.close();
        }) << int(QDialog::Rejected);
    }

    void onlyYesAccepts()
    {
        QFETCH(DialogAction, action);
        QFETCH(int, result);
        basicGui::WarningWidget dialog(nullptr, QStringLiteral("Overwrite?"));
        dialog.setResult(-1);
        // exec() blocks in its own event loop, so the action is queued beforehand and fires once
        // that loop runs. The captured references hold because exec() returns before the locals
        // are destroyed.
        QTimer::singleShot(0, &dialog, [&] { action(dialog); });
        QCOMPARE(dialog.exec(), result);
    }

    void helpPictureFollowsThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("picture");
        const QString move
            = QStringLiteral(":/geometry/Resources/geometry/ImportTransform-05_500x345.png");
        const QString origin
            = QStringLiteral(":/geometry/Resources/geometry/ImportTransform-04_500x345.png");
        // Page 0 and below show the origin picture, page 1 and above the move picture.
        QTest::newRow("0") << 0 << origin;
        QTest::newRow("-1") << -1 << origin;
        QTest::newRow("1") << 1 << move;
        QTest::newRow("2") << 2 << move;
    }

    void helpPictureFollowsThePage()
    {
        QFETCH(int, page);
        QFETCH(QString, picture);
        basicGui::HelpTransformationWidget help;
        auto* label = help.findChild<QLabel*>(QStringLiteral("label"));
        // The move picture is already there before setPage() is called, so pages 1 and 2 expect no
        // change while 0 and -1 expect a switch.
        const QImage move = label->pixmap()->toImage();
        QCOMPARE(move.size(), QSize(500, 345));
        QCOMPARE(move,
            QPixmap(QStringLiteral(":/geometry/Resources/geometry/ImportTransform-05_500x345.png"))
                .toImage());
        help.setPage(page);
        QCOMPARE(label->pixmap()->toImage(), QPixmap(picture).toImage());
        QCOMPARE(label->minimumSize(), QSize(500, 345));
        QCOMPARE(label->maximumSize(), QSize(500, 345));
    }
};

VELMAR_TEST(TestWarningWidgets)
#include "tst_warningwidgets.moc"
