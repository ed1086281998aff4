/*
 * Drives RedLineSettingsWidget as a user would and checks what its choices do to the panel's own
 * settings, to the redlining mode of an xQGLWidget and to the markup of a viewpoint. Most tests
 * start from RedliningFixture, which connects model, view and panel; choose() then operates one
 * control by its text or object name. Pen, fill and mode travel from the panel to the view's
 * current handler, while undo, redo and clear act on the view's redlining viewpoint and show in
 * the button states and the model's resets.
 */
#include "../view3d/stubviewmodel.h"

#include <velmarApp/redlinesettingswidget.h>

#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlerredlining.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

namespace {

using xqtgl::RedliningSettings;

// A view in redlining mode with a viewpoint list of one viewpoint, which is the view's
// redlining viewpoint, and the panel acting on the view.
struct RedliningFixture
{
    // The view gets its viewpoint model and enters redlining mode before the panel is attached, so
    // the panel meets a view whose redlining handler is already current.
    RedliningFixture()
    {
        viewpoint = new xqtgl::xQGLView(QStringLiteral("A"), QStringLiteral("tester"), QDateTime());
        model.addViewpoint(1, viewpoint);
        view.setViewpointModel(&model);
        view.setModeRedlining();
        panel.setGLWidget(&view);
    }

    // The saved viewpoint brought back and drawn over: drawing goes into a viewpoint of its
    // own that starts with the saved markup, and the panel acts on that one.
    void makeRedliningViewpoint()
    {
        // The slot is called by name, so a wrong name or argument type shows up as false at run
        // time and not when compiling. The direct connection makes it finish before the next line
        // asks for the drawing viewpoint.
        QVERIFY(QMetaObject::invokeMethod(
            &view, "setAsRedliningVp", Qt::DirectConnection, Q_ARG(xqtgl::xQGLView*, viewpoint)));
        // From here on saved is the viewpoint from the list and viewpoint the one being drawn on.
        // Pointers a test copied earlier still mean the saved one.
        saved = viewpoint;
        viewpoint = view.takeDrawingViewpoint();
        QVERIFY(viewpoint && viewpoint != saved);
    }

    xqtgl::xQGLWidgetHandlerRedlining* handler() const
    {
        // The cast gives null when the view is in another mode, which the tests use to tell
        // whether redlining is active.
        return qobject_cast<xqtgl::xQGLWidgetHandlerRedlining*>(view.currentHandler());
    }

    // Members are destroyed in reverse order: the panel goes before the view it acts on, and the
    // view before the model it shows. Reordering them changes that.
    StubViewModel model;
    xqtgl::xQGLWidget view;
    xqtgl::xQGLView* viewpoint;
    xqtgl::xQGLView* saved = nullptr;
    RedLineSettingsWidget panel;
};

void choose(RedLineSettingsWidget& panel, const QString& choice)
{
    // Texts ending in " pt" are entries of the line size box, anything else is the object name of
    // a tool button. Choosing "5 pt" on a fresh panel would change nothing, since that entry is
    // already current.
    if (choice.endsWith(QLatin1String(" pt"))) {
        panel.ui.comboBoxLineSize->setCurrentText(choice);
        return;
    }
    auto* button = panel.findChild<QToolButton*>(choice);
    QVERIFY2(button, qPrintable(choice));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestRedLineSettings : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void withoutViewNothingChanges()
    {
        RedLineSettingsWidget panel;
        // These defaults are the starting point for the data rows further down: what a row does
        // not choose stays at red, 5 pt, no fill and freehand.
        QCOMPARE(panel.ui.comboBoxLineSize->currentText(), QStringLiteral("5 pt"));
        QVERIFY(panel.ui.toolButtonDraw->isChecked());
        QVERIFY(panel.ui.toolButtonPenRed->isChecked());
        QVERIFY(panel.ui.toolButtonBrushNone->isChecked());
        QSignalSpy changed(&panel, &RedLineSettingsWidget::settingsChanged);
        // One choice each for pen width, mode and fill; without a view none of them may reach the
        // settings or emit.
        choose(panel, QStringLiteral("10 pt"));
        choose(panel, QStringLiteral("toolButtonRect"));
        choose(panel, QStringLiteral("toolButtonBrushBlue"));
        QCOMPARE(changed.count(), 0);
        const RedliningSettings& settings = panel.getSettings();
        QCOMPARE(settings.pen.color(), QColor(Qt::red));
        QCOMPARE(settings.pen.widthF(), 5.0);
        QCOMPARE(settings.brush.style(), Qt::NoBrush);
        QCOMPARE(settings.mode, int(RedliningSettings::Freehand));
    }

    // Each choice emits once; the redlining mode receives what the panel keeps.
    void choicesReachTheRedliningMode_data()
    {
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QColor>("pen");
        QTest::addColumn<double>("width");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<int>("mode");
        // An invalid colour stands for no fill, since every valid colour, black included, could be
        // a real one.
        const QColor none;
        QTest::newRow("10 pt") << QStringList {"10 pt"} << QColor(Qt::red) << 10.0 << none
                               << int(RedliningSettings::Freehand);
        QTest::newRow("1 pt rectangles")
            << QStringList {"1 pt", "toolButtonRect"} << QColor(Qt::red) << 1.0 << none
            << int(RedliningSettings::Rect);
        QTest::newRow("green ellipses")
            << QStringList {"toolButtonPenGreen", "toolButtonEllipse"} << QColor(Qt::green) << 5.0
            << none << int(RedliningSettings::Oval);
        // The width is chosen first and has to survive the later choices of mode and pen colour,
        // so each control changes its own part of the settings.
        QTest::newRow("blue lines, 10 pt kept")
            << QStringList {"10 pt", "toolButtonLine", "toolButtonPenBlue"} << QColor(Qt::blue)
            << 10.0 << none << int(RedliningSettings::Line);
        QTest::newRow("arrows filled green")
            << QStringList {"toolButtonArrow", "toolButtonBrushGreen"} << QColor(Qt::red) << 5.0
            << QColor(Qt::green) << int(RedliningSettings::Arrow);
        QTest::newRow("red fill, then none")
            << QStringList {"toolButtonBrushRed", "toolButtonBrushNone"} << QColor(Qt::red) << 5.0
            << none << int(RedliningSettings::Freehand);
        // A fill chosen while erasing is kept and applies once freehand is back.
        QTest::newRow("erase, then freehand")
            << QStringList {"toolButtonErase", "toolButtonBrushBlue", "toolButtonDraw"}
            << QColor(Qt::red) << 5.0 << QColor(Qt::blue) << int(RedliningSettings::Freehand);
    }
    void choicesReachTheRedliningMode()
    {
        QFETCH(QStringList, choices);
        QFETCH(QColor, pen);
        QFETCH(double, width);
        QFETCH(QColor, fill);
        QFETCH(int, mode);
        RedliningFixture fixture;
        QVERIFY(fixture.handler());
        QSignalSpy changed(&fixture.panel, &RedLineSettingsWidget::settingsChanged);
        for (const QString& choice : choices)
            choose(fixture.panel, choice);
        // One signal per choice holds only if each choice is a real change, so a new row should
        // not pick a line size that is already set.
        QCOMPARE(changed.count(), choices.size());
        // The last signal carries the settings after all choices, not just the part changed last,
        // so it can be compared with the complete expectation.
        const auto emitted = changed.last().at(0).value<RedliningSettings>();
        // The same settings are read in three places: the panel, the view's handler and the
        // signal. A choice that stopped at one of them would fail here.
        for (const RedliningSettings& settings :
            {fixture.panel.getSettings(), fixture.handler()->getSettings(), emitted}) {
            QCOMPARE(settings.pen.color(), pen);
            QCOMPARE(settings.pen.widthF(), width);
            QCOMPARE(settings.brush.style(), fill.isValid() ? Qt::SolidPattern : Qt::NoBrush);
            // Without a fill the brush's colour has no effect, so just its style is compared.
            if (fill.isValid())
                QCOMPARE(settings.brush.color(), fill);
            QCOMPARE(settings.mode, mode);
        }
        // This holds because every row ends in a drawing mode; a row ending with the eraser would
        // leave the view with a cursor other than the handler's.
        QCOMPARE(fixture.view.cursor(), fixture.handler()->getCursor());
    }

    void eraseSetsTheEraserCursorWhileRedlining()
    {
        RedliningFixture fixture;
        choose(fixture.panel, QStringLiteral("toolButtonErase"));
        QVERIFY(fixture.view.cursor() != fixture.handler()->getCursor());
        // The hot spot in the top left corner identifies the eraser's cursor more closely than
        // merely being different from the handler's.
        QCOMPARE(fixture.view.cursor().hotSpot(), QPoint(0, 0));
        choose(fixture.panel, QStringLiteral("toolButtonRect"));
        QCOMPARE(fixture.view.cursor(), fixture.handler()->getCursor());
    }

    void inAnotherModeOnlyThePanelChanges()
    {
        RedliningFixture fixture;
        fixture.view.set_mode_select();
        QVERIFY(!fixture.handler());
        // Taken after the change of mode, so the comparison at the end sees just what the choice
        // of the eraser does.
        const QCursor cursor = fixture.view.cursor();
        QSignalSpy changed(&fixture.panel, &RedLineSettingsWidget::settingsChanged);
        choose(fixture.panel, QStringLiteral("toolButtonErase"));
        // The panel has a view, so the choice is kept and emitted even though no redlining handler
        // is there to take it; only the cursor stays as it was.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fixture.panel.getSettings().mode, int(RedliningSettings::Erase));
        QCOMPARE(fixture.view.cursor(), cursor);
    }

    void undoRedoAndClearActOnTheRedliningViewpoint()
    {
        RedliningFixture fixture;
        RedLineSettingsWidget& panel = fixture.panel;
        xqtgl::xQGLView* viewpoint = fixture.viewpoint;
        viewpoint->addRedliningItem(new xqtgl::RedliningLine(0, 0, 10, 10));
        // Without a redlining viewpoint nothing happens.
        QTest::mouseClick(panel.ui.toolButtonClearAll, Qt::LeftButton);
        // The viewpoint is in the list with one item, but the view is not drawing on it, so Clear
        // leaves the item and Undo stays disabled.
        QCOMPARE(viewpoint->redliningItems.size(), 1);
        QVERIFY(!panel.ui.toolButtonUndo->isEnabled());

        fixture.makeRedliningViewpoint();
        // The fixture now points to the drawing viewpoint; without this line the checks would go
        // on looking at the saved one.
        viewpoint = fixture.viewpoint;
        QCOMPARE(viewpoint->redliningItems.size(), 1);
        // The new item is the second one, after the line copied from the saved markup. Adding it
        // straight to the viewpoint is enough to enable Undo, without a click in the panel.
        viewpoint->addRedliningItem(new xqtgl::RedliningRect(0, 0, 5, 5));
        QVERIFY(panel.ui.toolButtonUndo->isEnabled());
        QVERIFY(!panel.ui.toolButtonRedo->isEnabled());
        // Starts after the setup, so the counts below contain just the resets caused by undo, redo
        // and clear.
        QSignalSpy reset(&fixture.model, &QAbstractItemModel::modelReset);

        panel.ui.toolButtonUndo->click();
        QCOMPARE(viewpoint->redliningItems.size(), 1);
        // One item is left, but it came with the saved markup, and undo does not reach back beyond
        // what was drawn since.
        QVERIFY(!panel.ui.toolButtonUndo->isEnabled());
        QVERIFY(panel.ui.toolButtonRedo->isEnabled());
        QCOMPARE(reset.count(), 1);

        panel.ui.toolButtonRedo->click();
        QCOMPARE(viewpoint->redliningItems.size(), 2);
        QVERIFY(panel.ui.toolButtonUndo->isEnabled());
        QVERIFY(!panel.ui.toolButtonRedo->isEnabled());

        // An undo without anything to remove still refreshes the lists.
        panel.ui.toolButtonUndo->click();
        // Called directly because click() does nothing on a disabled button, and the undo before
        // has just disabled it. The resets so far are undo, redo, undo and this call, hence 4.
        panel.onUndoClicked();
        QCOMPARE(reset.count(), 4);

        // Clear goes further than undo: it removes the copied line too, and it drops the redo step
        // that the last undo had left.
        panel.ui.toolButtonClearAll->click();
        QVERIFY(viewpoint->redliningItems.isEmpty());
        QVERIFY(!panel.ui.toolButtonUndo->isEnabled());
        QVERIFY(!panel.ui.toolButtonRedo->isEnabled());
        QCOMPARE(reset.count(), 5);
        // The saved viewpoint keeps its markup throughout.
        QCOMPARE(fixture.saved->redliningItems.size(), 1);

        // Clearing over a saved viewpoint brought back takes the markup from the view only.
        QVERIFY(QMetaObject::invokeMethod(&fixture.view, "setAsRedliningVp",
            Qt::DirectConnection, Q_ARG(xqtgl::xQGLView*, fixture.saved)));
        panel.ui.toolButtonClearAll->click();
        QCOMPARE(fixture.saved->redliningItems.size(), 1);
        // The view has a drawing viewpoint apart from the saved one, and that one is empty while
        // the saved one still has its line.
        QVERIFY(fixture.view.getRedliningViewpoint() != fixture.saved);
        QVERIFY(fixture.view.getRedliningViewpoint()->redliningItems.isEmpty());
    }

    void viewpointsOtherThanTheRedliningOneLeaveTheButtons()
    {
        RedliningFixture fixture;
        // The drawing viewpoint has just its copied markup and nothing to undo, so Undo is
        // disabled at the start and could become enabled below only through the other viewpoint.
        fixture.makeRedliningViewpoint();
        auto* other
            = new xqtgl::xQGLView(QStringLiteral("B"), QStringLiteral("tester"), QDateTime());
        fixture.model.addViewpoint(1, other);
        other->addRedliningItem(new xqtgl::RedliningLine(0, 0, 1, 1));
        QVERIFY(!fixture.panel.ui.toolButtonUndo->isEnabled());
    }
};

VELMAR_TEST(TestRedLineSettings)
#include "tst_redlinesettings.moc"
