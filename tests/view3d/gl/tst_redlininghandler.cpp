/*
 * Sends mouse, key and wheel events to a GL widget in redlining mode and checks which items reach
 * the viewpoint that takes the markup. init() sets up the backend, the view, the mode and the
 * viewpoint in that order; a test then picks a tool with setMode() and acts through drag(),
 * click() and typeNote(). The handler turns these gestures into items in drawing coordinates,
 * which the tests read back from m_viewpoint and compare with drawingPoint(), worked out
 * separately from RedliningSpace. Later tests exchange, remove or delete the viewpoint while the
 * handler is in use.
 */
#include "../stubviewmodel.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlerredlining.h>
#include <xqtglData/redliningitems.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using xqtgl::RedliningItem;
using xqtgl::RedliningSettings;
using xqtgl::RedliningSpace;
using xqtgl::RedliningText;
using xqtgl::xQGLView;
using xqtgl::xQGLWidget;
using xqtgl::xQGLWidgetHandlerRedlining;

namespace {

// Items keep geometry2D points; as QPointF they can go through isNear() and describe() like the
// expected values.
QPointF pointOf(const geometry2D::Point& p)
{
    return QPointF(p.x, p.y);
}

// The tolerance is absolute and only absorbs rounding from the division by the scale; the
// coordinates compared here stay below a thousand.
bool isNear(const QPointF& a, const QPointF& b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// How a note being edited is lost.
enum Loss { Undone, UndoneAndDropped, ViewpointDeleted };

// Text for a failure message. The numbers have six significant digits, so two points that differ
// only slightly can print alike.
QByteArray describe(const QPointF& p)
{
    return QByteArray::number(p.x()) + ' ' + QByteArray::number(p.y());
}

} // namespace

// The redlining mode driven by mouse and key events as a user gives them, on a view of
// 400 × 300 pixels whose redlining viewpoint was drawn on 500 × 600 pixels: the drawing is
// shown at half size (s = 0.5) with a margin of 75 pixels on the left (m = 75), so the view
// pixel (px, py) is the drawing point ((px − 75) × 2, py × 2).
class TestRedliningHandler : public QObject
{
    Q_OBJECT

private:
    // The scale is the ratio of the heights, 300 / 600 = 0.5, and the drawing is centred across
    // the width: (400 - 500 × 0.5) / 2 = 75. drawingPoint() has these results built in, so a
    // change of the view size or of the size in makeViewpoint() must be carried over there.
    static constexpr int viewWidth = 400;
    static constexpr int viewHeight = 300;

    // The order of declaration matters when the object is destroyed: members go in reverse, so the
    // backend outlasts the view. cleanup() releases them explicitly after each test.
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<xQGLWidget> m_view;
    std::unique_ptr<xQGLView> m_viewpoint;

    static QPointF drawingPoint(const QPoint& pixel)
    {
        // The pixel (100, 50) gives (50, 100), and the pixel (75, 0) gives the origin. Pixels left
        // of 75 lie in the margin and give a negative x.
        return QPointF((pixel.x() - 75) * 2.0, pixel.y() * 2.0);
    }

    std::unique_ptr<xQGLView> makeViewpoint(const QString& name)
    {
        auto viewpoint = std::make_unique<xQGLView>(name, QString(), QDateTime());
        viewpoint->setName(name);
        // The size of the drawing, from which the view derives scale and margin; it differs from
        // the view's shape on purpose, so that a missing margin or scale shows up in the
        // coordinates.
        viewpoint->setSw(500);
        viewpoint->setSh(600);
        return viewpoint;
    }

    void setRedliningViewpoint(xQGLView* viewpoint)
    {
        // The slot is called by name, so a wrong name or argument type shows only at run time, as
        // a false result. A null viewpoint is passed by some tests to take the viewpoint away.
        // QVERIFY returns from this helper only; the calling test runs on, marked as failed.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "setAsRedliningVp", Qt::DirectConnection,
            Q_ARG(xqtgl::xQGLView*, viewpoint)));
    }

    // Looked up afresh at each use because the view changes its handler with the mode; the cast
    // gives null when the current handler is not the redlining one.
    xQGLWidgetHandlerRedlining* handler() const
    {
        return qobject_cast<xQGLWidgetHandlerRedlining*>(m_view->currentHandler());
    }

    void setMode(int mode)
    {
        // Starts from default settings, so pen and brush go back to their defaults along with the
        // change of tool. Tests that look for red pixels rely on the default pen.
        RedliningSettings settings;
        settings.mode = mode;
        handler()->setSettings(settings);
    }

    void mouse(QEvent::Type type, const QPoint& pixel, Qt::MouseButton button = Qt::LeftButton)
    {
        sendMouseEvent(m_view.get(), type, button, pixel);
    }

    // A press, a move to each point in turn and the release at the last one.
    void drag(const QList<QPoint>& path, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, path.first(), button);
        // Begins at 1 because the press has already used the first point. A path of one point is a
        // press and a release without a move, which is how click() works; an empty path is not
        // allowed, since first() and last() need an element.
        for (int i = 1; i < path.size(); ++i)
            mouse(QEvent::MouseMove, path.at(i), button);
        mouse(QEvent::MouseButtonRelease, path.last(), button);
    }

    void click(const QPoint& pixel) { drag({pixel}); }

    void typeNote(const QString& text)
    {
        // The keys go straight to the editor and do not depend on which widget has the focus.
        // Return without a modifier finishes the note.
        QTest::keyClicks(handler()->getEditor(), text);
        QTest::keyClick(handler()->getEditor(), Qt::Key_Return);
    }

    const RedliningText* onlyNote() const
    {
        const QList<RedliningText*> notes = m_viewpoint->getRedliningTextItems();
        // Null stands for no note as well as for several, so QVERIFY(onlyNote()) also proves that
        // no second note was made. Items of other types are not counted.
        return notes.size() == 1 ? notes.first() : nullptr;
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        // The backend has to exist before the view is shown, and the view must be in redlining
        // mode before handler() gives something to work with.
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_view = showPlainView(QSize(viewWidth, viewHeight));
        QVERIFY(m_view);
        // The pixel numbers in the tests hold only for this exact size; a window system that
        // forces another one fails here and not in some later comparison.
        QCOMPARE(m_view->size(), QSize(viewWidth, viewHeight));
        m_view->setModeRedlining();
        QVERIFY(handler());
        m_viewpoint = makeViewpoint(QStringLiteral("Markup"));
        // The view gets a plain pointer while m_viewpoint keeps the ownership, so a test that
        // deletes the viewpoint decides itself when the view gets another one.
        setRedliningViewpoint(m_viewpoint.get());
    }

    void cleanup()
    {
        // The view goes first because it still refers to the viewpoint and draws with the backend.
        m_view.reset();
        m_viewpoint.reset();
        m_backend.reset();
    }

    void theModeSlotInstallsTheModeOnce()
    {
        // The spy starts after init() has installed the mode, so it counts only what happens from
        // here on.
        QSignalSpy changes(m_view.get(), &xQGLWidget::navigationModeChanged);
        xQGLWidgetHandlerRedlining* installed = handler();
        m_view->setModeRedlining();
        // Asking for the mode that is already active keeps the same handler, and with it an open
        // editor or a started stroke, and sends no signal.
        QCOMPARE(handler(), installed);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(m_view->navigationMode(), QStringLiteral("redline"));
        QCOMPARE(m_view->cursor().hotSpot(), QPoint(0, 32));
        QVERIFY(!m_view->cursor().pixmap().isNull());
        // Without mouse tracking Qt sends move events only while a button is held, which is when a
        // stroke needs them.
        QVERIFY(!m_view->hasMouseTracking());

        m_view->set_mode_orbit();
        m_view->setModeRedlining();
        // One change to orbit and one back; the last signal carries the name of the mode that is
        // now active.
        QCOMPARE(changes.count(), 2);
        QCOMPARE(changes.last().first().toString(), QStringLiteral("redline"));
    }

    void mappingBetweenViewAndDrawing_data()
    {
        QTest::addColumn<QSize>("viewSize");
        QTest::addColumn<QSize>("drawingSize");
        QTest::addColumn<QPointF>("viewPixel");
        QTest::addColumn<QPointF>("drawingPoint");

        // Scale 600 / 1200 = 0.5 and margin (800 - 1000 × 0.5) / 2 = 150, so the pixel (150, 0) is
        // the drawing's origin.
        QTest::newRow("wider view, taller drawing")
            << QSize(800, 600) << QSize(1000, 1200) << QPointF(150, 0) << QPointF(0, 0);
        QTest::newRow("far corner")
            << QSize(800, 600) << QSize(1000, 1200) << QPointF(550, 300) << QPointF(800, 600);
        QTest::newRow("same size")
            << QSize(640, 480) << QSize(640, 480) << QPointF(17, 33) << QPointF(17, 33);
        // The heights are equal, so the scale is 1 although the drawing is wider than the view:
        // the margin is (300 - 800) / 2 = -250 and the left edge of the view shows x = 250. The
        // scale does not shrink to make the width fit.
        QTest::newRow("narrower view, wider drawing: negative margin")
            << QSize(300, 400) << QSize(800, 400) << QPointF(0, 100) << QPointF(250, 100);
        // Scale 200 / 100 = 2, and the enlarged drawing fills the width, so the margin is 0 and
        // (100, 50) becomes (50, 25).
        QTest::newRow("view twice as tall")
            << QSize(200, 200) << QSize(100, 100) << QPointF(100, 50) << QPointF(50, 25);
    }

    void mappingBetweenViewAndDrawing()
    {
        QFETCH(QSize, viewSize);
        QFETCH(QSize, drawingSize);
        QFETCH(QPointF, viewPixel);
        QFETCH(QPointF, drawingPoint);
        // The space is made from sizes alone and needs no view. The same pair of points is checked
        // in both directions, so toView() has to undo toDrawing().
        const RedliningSpace space(viewSize, drawingSize.width(), drawingSize.height());
        QVERIFY2(isNear(space.toDrawing(viewPixel), drawingPoint),
            describe(space.toDrawing(viewPixel)).constData());
        QVERIFY2(isNear(space.toView(drawingPoint), viewPixel),
            describe(space.toView(drawingPoint)).constData());
    }

    void aDragBecomesAnItemInDrawingSpace_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("type");

        // In drawing coordinates this corner is (400, 300), since (275 - 75) × 2 = 400 and 150 × 2
        // = 300.
        const QPoint corner(275, 150);
        QTest::newRow("rectangle")
            << int(RedliningSettings::Rect) << corner << int(RedliningItem::RectType);
        QTest::newRow("oval") << int(RedliningSettings::Oval) << corner
                              << int(RedliningItem::OvalType);
        QTest::newRow("line") << int(RedliningSettings::Line) << corner
                              << int(RedliningItem::LineType);
        QTest::newRow("arrow") << int(RedliningSettings::Arrow) << corner
                               << int(RedliningItem::ArrowType);
        // The drag starts at the pixel (75, 0), so this end is 5 pixels away and just counts as a
        // drag; the row below stops at 4 pixels. The distance is one of view pixels: on the
        // drawing the item is 10 wide.
        QTest::newRow("rectangle of 5 pixels")
            << int(RedliningSettings::Rect) << QPoint(80, 0) << int(RedliningItem::RectType);
        QTest::newRow("rectangle of 4 pixels: inside the dead zone")
            << int(RedliningSettings::Rect) << QPoint(79, 0) << 0;
        // In this column 0 means that no item is expected.
        QTest::newRow("text makes no item from a drag")
            << int(RedliningSettings::Text) << corner << 0;
        QTest::newRow("erase makes no item") << int(RedliningSettings::Erase) << corner << 0;
    }

    void aDragBecomesAnItemInDrawingSpace()
    {
        QFETCH(int, mode);
        QFETCH(QPoint, to);
        QFETCH(int, type);
        RedliningSettings settings;
        settings.mode = mode;
        // Pen and brush differ from the defaults, so the checks below show that the item took them
        // from the settings.
        settings.pen = QPen(Qt::blue, 3);
        settings.brush = QBrush(Qt::yellow);
        handler()->setSettings(settings);

        // The left edge of the drawing in the view, which maps to the origin.
        const QPoint from(75, 0);
        drag({from, to});

        if (type == 0) {
            QVERIFY(m_viewpoint->redliningItems.isEmpty());
            return;
        }
        QCOMPARE(m_viewpoint->redliningItems.size(), 1);
        const RedliningItem* item = m_viewpoint->redliningItems.first();
        QCOMPARE(item->type(), type);
        QCOMPARE(item->pen, settings.pen);
        QPointF start, end;
        // The oval passes only if it is a RedliningRect too, and the arrow only if it is a
        // RedliningLine. An item that is neither would leave end at (0, 0) and fail the last
        // check, because the corner maps elsewhere.
        if (const auto* rect = dynamic_cast<const xqtgl::RedliningRect*>(item)) {
            start = pointOf(rect->rect.p1);
            end = pointOf(rect->rect.p2);
            QCOMPARE(rect->brush, settings.brush);
        } else if (const auto* line = dynamic_cast<const xqtgl::RedliningLine*>(item)) {
            start = pointOf(line->line.p1);
            end = pointOf(line->line.p2);
        }
        if (const auto* arrow = dynamic_cast<const xqtgl::RedliningArrow*>(item))
            QCOMPARE(arrow->arrowHeadType, int(xqtgl::RedliningArrow::BarbedHead));
        QVERIFY2(isNear(start, QPointF(0, 0)), describe(start).constData());
        QVERIFY2(isNear(end, drawingPoint(to)), describe(end).constData());
    }

    // The drag is previewed over the frozen frame, and the item made at the release is drawn
    // at the same place by the viewpoint.
    void theDragShowsWhereTheItemGoes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<QPoint>("onItem");

        QTest::newRow("line") << int(RedliningSettings::Line)
                              << QList<QPoint> {{100, 150}, {300, 150}} << QPoint(200, 150);
        QTest::newRow("rectangle edge")
            << int(RedliningSettings::Rect) << QList<QPoint> {{100, 100}, {300, 200}}
            << QPoint(200, 100);
        // The stroke begins with the first move and not with the press, so the path has an extra
        // point at x = 150; the probe at x = 200 then lies on the segment from 150 to 300.
        QTest::newRow("freehand") << int(RedliningSettings::Freehand)
                                  << QList<QPoint> {{100, 150}, {150, 150}, {300, 150}}
                                  << QPoint(200, 150);
    }

    void theDragShowsWhereTheItemGoes()
    {
        QFETCH(int, mode);
        QFETCH(QList<QPoint>, path);
        QFETCH(QPoint, onItem);
        setMode(mode);
        const QColor red(Qt::red);
        const auto shown
            = [this](const QPoint& p) { return m_view->grabFrameBuffer(false).pixelColor(p); };
        // Makes sure that the red found later comes from the drag and not from the scene.
        QVERIFY(shown(onItem) != red);

        // The steps of drag() are written out because the state between the last move and the
        // release is examined: the preview is visible while the viewpoint has no item yet.
        mouse(QEvent::MouseButtonPress, path.first());
        for (int i = 1; i < path.size(); ++i)
            mouse(QEvent::MouseMove, path.at(i));
        QCOMPARE(shown(onItem), red);
        QVERIFY(m_viewpoint->redliningItems.isEmpty());

        mouse(QEvent::MouseButtonRelease, path.last());
        QCOMPARE(m_viewpoint->redliningItems.size(), 1);
        // By now the preview is over and the item itself is drawn; red at the same pixel means
        // that the way into drawing space and back ends where it began.
        QCOMPARE(shown(onItem), red);
    }

    void aStrokeIsKeptInDrawingSpace()
    {
        setMode(RedliningSettings::Freehand);
        // The three moves become (90, 200), (130, 220) and (170, 260) in the drawing.
        const QList<QPoint> path {{100, 100}, {120, 100}, {140, 110}, {160, 130}};
        drag(path);

        QCOMPARE(m_viewpoint->redliningItems.size(), 1);
        const auto* stroke
            = dynamic_cast<const xqtgl::RedliningDraw*>(m_viewpoint->redliningItems.first());
        QVERIFY(stroke);
        // The points of the moves, not the press.
        QCOMPARE(stroke->points.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QPointF p = pointOf(stroke->points.at(i));
            QVERIFY2(isNear(p, drawingPoint(path.at(i + 1))), describe(p).constData());
        }
        QCOMPARE(stroke->pen, RedliningSettings().pen);

        // Undo takes it out, redo puts the same stroke back.
        m_viewpoint->undoRedlining();
        QVERIFY(m_viewpoint->redliningItems.isEmpty());
        m_viewpoint->redoRedlining();
        QCOMPARE(m_viewpoint->redliningItems.size(), 1);
        // The comparison is by address: undo sets the item aside without deleting it, which is
        // also why stroke may still be used here.
        QCOMPARE(m_viewpoint->redliningItems.first(), stroke);
    }

    void aClosedStrokeIsKeptWhole()
    {
        // A circle around something ends where it began.
        setMode(RedliningSettings::Freehand);
        // The last point is only 2 pixels right of and 1 below the press, inside the dead zone,
        // but the stroke has left the zone on the way. For freehand that is enough, while a
        // rectangle or a line is judged by where it ends.
        const QList<QPoint> path {{100, 100}, {130, 100}, {130, 130}, {100, 130}, {102, 101}};
        drag(path);
        QCOMPARE(m_viewpoint->redliningItems.size(), 1);
        const auto* stroke
            = dynamic_cast<const xqtgl::RedliningDraw*>(m_viewpoint->redliningItems.first());
        QVERIFY(stroke);
        // Four moves give four points; the last one, the pixel (102, 101), is kept as (54, 202).
        QCOMPARE(stroke->points.size(), 4);
        const QPointF last = pointOf(stroke->points.last());
        QVERIFY2(isNear(last, drawingPoint(path.last())), describe(last).constData());
    }

    void aShapeEndingInTheDeadZoneIsDropped_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<QPoint>>("path");
        // No point is more than 3 pixels from the press in either direction, so this is an
        // unsteady click and not a stroke.
        QTest::newRow("freehand that never leaves it") << int(
            RedliningSettings::Freehand) << QList<QPoint> {{100, 100}, {103, 101}, {101, 102}};
        // Goes 30 pixels out and returns to 2; the way in between does not count, since the shape
        // would be almost empty.
        QTest::newRow("rectangle brought back")
            << int(RedliningSettings::Rect) << QList<QPoint> {{100, 100}, {130, 100}, {102, 101}};
        QTest::newRow("line brought back")
            << int(RedliningSettings::Line) << QList<QPoint> {{100, 100}, {130, 100}, {102, 101}};
    }

    void aShapeEndingInTheDeadZoneIsDropped()
    {
        QFETCH(int, mode);
        QFETCH(QList<QPoint>, path);
        setMode(mode);
        drag(path);
        QVERIFY(m_viewpoint->redliningItems.isEmpty());
    }

    void eraseRemovesTheTopmostItemUnderThePress_data()
    {
        QTest::addColumn<QList<QPoint>>("path");

        // The rectangles' left edges meet at drawing x = 50, the pixel x = 100.
        QTest::newRow("click") << QList<QPoint> {{100, 100}};
        // 7 pixels of movement still count as a click for the eraser, a wider limit than the one
        // for drawing; the test after this one shows that 8 are too many.
        QTest::newRow("short drag") << QList<QPoint> {{100, 100}, {107, 100}};
    }

    void eraseRemovesTheTopmostItemUnderThePress()
    {
        QFETCH(QList<QPoint>, path);
        // The press at the pixel (100, 100) is the drawing point (50, 200). It lies on the left
        // edges of both rectangles, whose y ranges are 100 to 400 and 150 to 350, so the order of
        // adding decides which one is on top.
        auto* lower = new xqtgl::RedliningRect(50, 100, 300, 400);
        auto* upper = new xqtgl::RedliningRect(50, 150, 250, 350);
        m_viewpoint->addRedliningItem(lower);
        m_viewpoint->addRedliningItem(upper);
        // The item added last, but far from the press: the eraser has to look for what is under
        // the mouse and must not simply take the newest item.
        m_viewpoint->addRedliningItem(new xqtgl::RedliningLine(400, 0, 500, 0));
        setMode(RedliningSettings::Erase);

        drag(path);
        QCOMPARE(m_viewpoint->redliningItems.size(), 2);
        QCOMPARE(m_viewpoint->redliningItems.first(), lower);

        // An erased item is put where redo finds it, so redo works here without an undo before it.
        // The rectangle returns to index 1, its old place between lower and the line, and not to
        // the end of the list.
        m_viewpoint->redoRedlining();
        QCOMPARE(m_viewpoint->redliningItems.size(), 3);
        QCOMPARE(m_viewpoint->redliningItems.at(1), upper);
    }

    void aLongEraseDragErasesNothing()
    {
        m_viewpoint->addRedliningItem(new xqtgl::RedliningRect(50, 100, 300, 400));
        setMode(RedliningSettings::Erase);
        // One pixel more than the longest drag accepted as a click, starting on the same edge of
        // the rectangle.
        drag({{100, 100}, {108, 100}});
        QCOMPARE(m_viewpoint->redliningItems.size(), 1);
    }

    void aNoteIsPlacedAndEdited()
    {
        setMode(RedliningSettings::Text);
        click(QPoint(100, 50));
        xqtgl::xQLineEdit* editor = handler()->getEditor();
        QVERIFY(editor->isVisible());
        // The editor is placed in view pixels at the click, while the note made from it gets the
        // drawing point (50, 100).
        QCOMPARE(editor->pos(), QPoint(100, 50));
        QCOMPARE(editor->width(), 400);
        // Opening the editor makes no item; the note comes into being with Return.
        QVERIFY(m_viewpoint->redliningItems.isEmpty());

        typeNote(QStringLiteral("ab"));
        QVERIFY(!editor->isVisible());
        const RedliningText* note = onlyNote();
        QVERIFY(note);
        QCOMPARE(note->text, QStringLiteral("ab"));
        QVERIFY2(isNear(pointOf(note->position), QPointF(50, 100)),
            describe(pointOf(note->position)).constData());
        QCOMPARE(note->pen.width(), 1);
        QCOMPARE(note->pen.color(), QColor(Qt::red));

        // A click on the note opens it at its place; Return replaces its text.
        click(QPoint(104, 54));
        // The click was 4 pixels right of and below the note's position, on its text. The editor
        // opens at the note's own place and not at the click, so editing a note does not shift it.
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->toPlainText(), QStringLiteral("ab"));
        QCOMPARE(editor->pos(), QPoint(100, 50));
        // Selects the old text so that typing replaces it; otherwise the new characters would join
        // the old ones.
        editor->selectAll();
        typeNote(QStringLiteral("xyz"));
        // The same object with a new text: editing neither adds a second note nor replaces the
        // item.
        QCOMPARE(onlyNote(), note);
        QCOMPARE(note->text, QStringLiteral("xyz"));
    }

    // Presses while the editor is open (another button, or a drawing after the panel changed
    // the tool) do not move the note away from the place where it is being written.
    void aNoteGoesWhereItsEditorOpened_data()
    {
        QTest::addColumn<bool>("drawRectangle");
        QTest::newRow("right click") << false;
        QTest::newRow("rectangle drawn") << true;
    }

    void aNoteGoesWhereItsEditorOpened()
    {
        QFETCH(bool, drawRectangle);
        setMode(RedliningSettings::Text);
        click(QPoint(100, 50));
        xqtgl::xQLineEdit* editor = handler()->getEditor();
        QTest::keyClicks(editor, QStringLiteral("here"));
        if (drawRectangle) {
            // Only the settings change, the handler stays, so the editor remains open with its
            // text and the pointer to it stays valid.
            setMode(RedliningSettings::Rect);
            drag({{300, 200}, {350, 250}});
        } else {
            drag({{300, 200}}, Qt::RightButton);
        }
        // By now the latest press was at (300, 200). The note must still use the place remembered
        // when the editor opened, which is (50, 100) in the drawing.
        QTest::keyClick(editor, Qt::Key_Return);
        const RedliningText* note = onlyNote();
        QVERIFY(note);
        QCOMPARE(note->text, QStringLiteral("here"));
        QVERIFY2(isNear(pointOf(note->position), drawingPoint(QPoint(100, 50))),
            describe(pointOf(note->position)).constData());
    }

    void editorKeys()
    {
        setMode(RedliningSettings::Text);
        click(QPoint(100, 50));
        xqtgl::xQLineEdit* editor = handler()->getEditor();
        QTest::keyClicks(editor, QStringLiteral("a"));
        // Alt+Return puts a line break into the text, while plain Return finishes the note.
        QTest::keyClick(editor, Qt::Key_Return, Qt::AltModifier);
        QTest::keyClicks(editor, QStringLiteral("b"));
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->toPlainText(), QStringLiteral("a\nb"));
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(onlyNote());
        QCOMPARE(onlyNote()->text, QStringLiteral("a\nb"));
        // The editor is emptied once the note is taken, otherwise the next note would start with
        // this text.
        QCOMPARE(editor->toPlainText(), QString());

        // Well away from the first note, so that the click begins a new one and does not open the
        // existing one.
        click(QPoint(300, 250));
        QTest::keyClicks(editor, QStringLiteral("gone"));
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        // Escape closes the editor and throws the text away; the one note is that from the first
        // half.
        QCOMPARE(m_viewpoint->getRedliningTextItems().size(), 1);
    }

    void aPendingNoteIsKeptWhenTheModeChanges()
    {
        setMode(RedliningSettings::Text);
        click(QPoint(100, 50));
        QTest::keyClicks(handler()->getEditor(), QStringLiteral("kept"));
        // Leaves the redlining mode without Return; the pending text has to be stored on the way
        // out. After this the test reads only from m_viewpoint, because the redlining handler is
        // no longer the current one.
        m_view->set_mode_orbit();
        QVERIFY(onlyNote());
        QCOMPARE(onlyNote()->text, QStringLiteral("kept"));
    }

    // The editor opened on a note that is then undone (and perhaps deleted), or whose
    // viewpoint goes, while the view draws into another viewpoint: Return writes into none of
    // them. A deleted note shows under AddressSanitizer when freed memory is filled
    // (max_free_fill_size); the undone one that is kept for redo shows always.
    void returnLeavesANoteAloneThatIsGone_data()
    {
        // The enum is passed as int, which QtTest can store without a metatype declaration for
        // Loss.
        QTest::addColumn<int>("loss");
        QTest::newRow("undone") << int(Undone);
        QTest::newRow("undone, then dropped by a new item") << int(UndoneAndDropped);
        QTest::newRow("its viewpoint deleted") << int(ViewpointDeleted);
    }

    void returnLeavesANoteAloneThatIsGone()
    {
        QFETCH(int, loss);
        setMode(RedliningSettings::Text);
        click(QPoint(100, 50));
        typeNote(QStringLiteral("first"));
        const RedliningText* note = onlyNote();
        QVERIFY(note);
        // Opens the existing note, so the editor now stands for that item and not for a new one.
        // The cases below take the item away while this is so.
        click(QPoint(104, 54));
        xqtgl::xQLineEdit* editor = handler()->getEditor();
        QCOMPARE(editor->toPlainText(), QStringLiteral("first"));

        auto other = makeViewpoint(QStringLiteral("Other"));
        if (loss == ViewpointDeleted) {
            // Deletes the viewpoint together with the note being edited while both are still in
            // use by the view and the editor; cleanup() later finds the pointer empty.
            m_viewpoint.reset();
        } else {
            m_viewpoint->undoRedlining();
            QVERIFY(m_viewpoint->redliningItems.isEmpty());
            if (loss == UndoneAndDropped)
                m_viewpoint->addRedliningItem(new xqtgl::RedliningLine(0, 0, 10, 10));
        }
        // The editor is still open when the target changes. A Return that acted on the current
        // viewpoint alone would put "second" into other, which must stay empty.
        setRedliningViewpoint(other.get());
        typeNote(QStringLiteral("second"));

        QVERIFY(!editor->isVisible());
        QVERIFY(other->redliningItems.isEmpty());
        if (loss == Undone) {
            m_viewpoint->redoRedlining();
            // The undone note returns as the same object, with the old text and pen width: Return
            // did not write into it while it was set aside for redo.
            QCOMPARE(onlyNote(), note);
            QCOMPARE(note->text, QStringLiteral("first"));
            QCOMPARE(note->pen.width(), 1);
        } else if (loss == UndoneAndDropped) {
            // Only the line is left; the dropped note has not come back through the editor.
            QCOMPARE(m_viewpoint->redliningItems.size(), 1);
            QCOMPARE(m_viewpoint->redliningItems.first()->type(), int(RedliningItem::LineType));
        }
        // The view has to let go of other here, since the local viewpoint is destroyed at the end
        // of this function and the view only in cleanup().
        setRedliningViewpoint(nullptr);
    }

    void withoutRedliningViewpointOrListNothingIsMade()
    {
        // The view has neither a viewpoint to draw into nor a viewpoint model where a new one
        // could be stored.
        setRedliningViewpoint(nullptr);
        setMode(RedliningSettings::Rect);
        drag({{100, 100}, {200, 200}});
        QVERIFY(m_viewpoint->redliningItems.isEmpty());
        setMode(RedliningSettings::Text);
        click(QPoint(100, 50));
        // With no place for a note the click does not open the editor at all, so no text can be
        // typed and then lost.
        QVERIFY(!handler()->getEditor()->isVisible());
    }

    void withoutRedliningViewpointAReleaseSavesOne()
    {
        StubViewModel model;
        m_view->setViewpointModel(&model);
        setRedliningViewpoint(nullptr);
        setMode(RedliningSettings::Rect);
        drag({{100, 100}, {200, 200}});
        // The release creates a viewpoint, adds it to the model and makes it the view's redlining
        // viewpoint, so the rectangle that caused it is already in it.
        QCOMPARE(model.itemCount(), 1);
        xQGLView* saved = m_view->getRedliningViewpoint();
        QVERIFY(saved);
        QCOMPARE(saved->name, QStringLiteral("RedLining ..."));
        QCOMPARE(saved->redliningItems.size(), 1);
        QCOMPARE(saved->redliningItems.first()->type(), int(RedliningItem::RectType));
        // The next stroke goes to the same viewpoint.
        drag({{120, 120}, {220, 180}});
        QCOMPARE(model.itemCount(), 1);
        QCOMPARE(saved->redliningItems.size(), 2);
        // The model is a local object, so the view is detached before it goes out of scope.
        m_view->setViewpointModel(nullptr);
    }

    // Drawing over a saved viewpoint brought back leaves it as it was saved, thumbnail and
    // camera included: the markup goes into a new viewpoint of the view that starts with the
    // saved markup, and the next strokes go there too. Erasing and notes do the same.
    void aSavedViewpointIsKeptWhenDrawnOver_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("markup");
        // The expected count includes the one rectangle copied from the saved viewpoint: two drawn
        // rectangles make 1 + 2 = 3, erasing the copy leaves 0, and a note makes 1 + 1 = 2.
        QTest::newRow("rectangle") << int(RedliningSettings::Rect) << 3;
        QTest::newRow("erase") << int(RedliningSettings::Erase) << 0;
        QTest::newRow("note") << int(RedliningSettings::Text) << 2;
    }

    void aSavedViewpointIsKeptWhenDrawnOver()
    {
        QFETCH(int, mode);
        QFETCH(int, markup);
        StubViewModel model;
        m_view->setViewpointModel(&model);
        // Declared after the model and therefore run before the model is destroyed, even when a
        // failed check returns early.
        const auto forget = qScopeGuard([this] { m_view->setViewpointModel(nullptr); });
        auto* saved = new xQGLView(QStringLiteral("south"), QString(), QDateTime());
        saved->setName(QStringLiteral("South side"));
        // Saved at the view's own size, so scale is 1 and margin 0: in this test, view pixels and
        // drawing coordinates are the same numbers.
        saved->setSw(viewWidth);
        saved->setSh(viewHeight);
        saved->camera = m_view->getCamera();
        saved->addRedliningItem(new xqtgl::RedliningRect(100, 100, 200, 200));
        QPixmap thumbnail(10, 10);
        // A plain blue picture that no rendering of the view would give, so a thumbnail taken anew
        // would be noticed.
        thumbnail.fill(Qt::blue);
        saved->setThumbnail(thumbnail, false);
        model.addViewpoint(0, saved);
        m_view->activateViewpoint(saved);
        QCOMPARE(m_view->getRedliningViewpoint(), saved);

        setMode(mode);
        if (mode == RedliningSettings::Text) {
            click(QPoint(300, 250));
            typeNote(QStringLiteral("Look"));
        } else if (mode == RedliningSettings::Erase) {
            // On the left edge of the saved rectangle, which runs from y = 100 to 200 at x = 100.
            // The eraser must remove the copy in the new viewpoint and leave the saved one.
            click(QPoint(100, 150));
        } else {
            // Two drags show that only the first one makes a new viewpoint; the model holds two
            // below and not three.
            drag({{20, 20}, {60, 60}});
            drag({{220, 20}, {260, 60}});
        }
        QCOMPARE(saved->redliningItems.size(), 1);
        QCOMPARE(saved->getThumbnail().toImage(), thumbnail.toImage());
        QCOMPARE(model.itemCount(), 2);
        xQGLView* drawn = m_view->getRedliningViewpoint();
        QVERIFY(drawn && drawn != saved);
        QCOMPARE(drawn->name, QStringLiteral("RedLining ..."));
        QCOMPARE(drawn->redliningItems.size(), markup);
        QVERIFY(drawn->camera == saved->camera);

        // Brought back again it shows its own markup, and is kept again.
        m_view->activateViewpoint(saved);
        QCOMPARE(m_view->getRedliningViewpoint(), saved);
        setMode(RedliningSettings::Rect);
        // The saved viewpoint was activated again, so this stroke starts another copy: the model
        // now holds the saved one and two drawn ones, and the saved one still has its single
        // rectangle.
        drag({{20, 20}, {60, 60}});
        QCOMPARE(saved->redliningItems.size(), 1);
        QCOMPARE(model.itemCount(), 3);
    }

    void theWheelLeavesTheCameraAndTheMarkup()
    {
        // A copy, since getCamera() gives access to the view's own camera and a reference would
        // change with it.
        const xqtgl::xQGLCamera before(m_view->getCamera());
        const QPoint pixel(200, 150);
        // Puts the real cursor where the event says it is, so that code asking either of them gets
        // the same place.
        QCursor::setPos(m_view->mapToGlobal(pixel));
        // An angle delta of 120 is one notch of a usual mouse wheel.
        QWheelEvent wheel(pixel, m_view->mapToGlobal(pixel), QPoint(), QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_view.get(), &wheel);
        QVERIFY(m_view->getCamera() == before);
        QCOMPARE(m_view->getRedliningViewpoint(), m_viewpoint.get());
    }

    void otherButtonsMakeNoItem()
    {
        setMode(RedliningSettings::Rect);
        // The same drag with the left button would make a rectangle, as it is far longer than the
        // dead zone; the button alone makes the difference.
        drag({{100, 100}, {200, 200}}, Qt::RightButton);
        QVERIFY(m_viewpoint->redliningItems.isEmpty());
    }
};

VELMAR_TEST(TestRedliningHandler)

#include "tst_redlininghandler.moc"
