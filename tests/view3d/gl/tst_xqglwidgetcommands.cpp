/*
 * Tests the commands of a view as callers reach them, by method name through Qt's meta-object
 * system or by direct call. A recording scene graph writes down each selection or visibility
 * operation as text, so a test can compare the operation number and tag that a command sends.
 * Other tests cover the order of the meta-methods, the toggle shared between views, the navigation
 * mode, the camera reset, the painter lists, buffer swapping and clipping progress. The view is
 * given a plain pointer to the scene, so init() creates the scene first and cleanup() destroys it
 * after the view.
 */
#include "stubscenegraph.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglpainter.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandler.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using xqtgl::xQGLWidget;

namespace {

// A scene graph that records the selection and visibility operations it is asked for.
class RecordingScene : public StubSceneGraph
{
public:
    // One entry per call in the order received, such as "select 0 999494": the operation number,
    // then the tag.
    QStringList operations;

    void applySelectionOperation(int operation, qint32 tag) override
    {
        operations << QStringLiteral("select %1 %2").arg(operation).arg(tag);
    }
    void applyVisibilityOperation(int operation, qint32 tag) override
    {
        operations << QStringLiteral("visibility %1 %2").arg(operation).arg(tag);
    }
};

// Draws nothing; the painter lists are compared by address, so any two distinct instances will do.
class NullPainter : public xqtgl::IPainter
{
public:
    void paint(xQGLWidget*, QPainter*) override { }
};

// Calls the view's slot by name, as scripts and connections made by name do.
bool invokeByName(xQGLWidget& view, const QByteArray& slot, const QVariant& argument)
{
    // An invalid argument picks the overload without parameters. The direct connection runs the
    // slot before invokeMethod() returns, so callers can check its effects at once; the result is
    // false when no slot of that name and signature exists.
    if (!argument.isValid())
        return QMetaObject::invokeMethod(&view, slot.constData(), Qt::DirectConnection);
    // Q_ARG must name the parameter type exactly as the slot declares it, so this reaches just the
    // overloads that take a QString.
    return QMetaObject::invokeMethod(
        &view, slot.constData(), Qt::DirectConnection, Q_ARG(QString, argument.toString()));
}

} // namespace

// QtTest runs init() and cleanup() around every test function and every data row, so recorded
// operations do not carry over from one row to the next.
class TestXQGLWidgetCommands : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<RecordingScene> m_scene;
    std::unique_ptr<xQGLWidget> m_view;

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_scene = std::make_unique<RecordingScene>();
        m_view = std::make_unique<xQGLWidget>();
        m_view->setSceneGraph(m_scene.get());
    }

    void cleanup()
    {
        m_view.reset();
        m_scene.reset();
        m_backend.reset();
    }

    // Callers connect to the commands by name and rely on their order among the view's
    // methods: the signals, then the public commands, then the private ones.
    void commandsAreMetaMethodsInTheirOrder()
    {
        // Signatures are in the normalized form that the meta-object stores, without spaces and
        // with namespaces spelled out. The order is part of the check: a new slot needs an entry
        // here at the place of its declaration.
        const char* const publicSlots[] = {"resetCameraPlanesAndAngle()",
            "saveViewpointGui(bool,QString)", "saveViewpointGui(bool)", "createAnimation()",
            "deleteAllAnimations()", "savePixmap()", "getViewAsBase64()", "savePixmap(QString)",
            "saveScreenshotAsPdf(QString)", "copyToClippboard()", "getScreenshotLastPath()",
            "setScreenshotLastPath(QString)", "view_X()", "view_negX()", "view_Y()", "view_negY()",
            "viewXY()", "view_XY()", "view_X_Y()", "viewX_Y()", "zoomIn()", "zoomOut()",
            "zoomToSelected()", "zoomToSelected(QString)", "zoomToVisible()",
            "zoomToVisible(QString)", "zoomAll()", "zoomTopView()", "zoomHome()", "set_mode_zoom()",
            "set_mode_select()", "set_mode_orbit()", "set_mode_walk()", "set_mode_pan()",
            "set_mode_lookaround()", "setModeRedlining()",
            "setWidgetHandler(xqtgl::xQGLWidgetHandler*)", "currentHandler()", "navigationMode()",
            "selectAll()", "selectAll(QString)", "selectVisible()", "selectVisibleGeometric()",
            "selectVisibleGeometric(QString)", "selectVisible(QString)", "unselectAll()",
            "unselectAll(QString)", "toggleSelectionAll()", "toggleSelectionVisible()",
            "emitSelectionChanged()", "emitVisibilityChanged()", "showHideSelected()",
            "hideSelected()", "hideSelected(QString)", "showSelected()", "showSelected(QString)",
            "showOnlySelected()", "showAll()", "showAll(QString)", "hideAll()", "hideAll(QString)",
            "toggleVisibility()", "autoSwap(bool)", "autoSwap()", "addPrePainter(xqtgl::IPainter*)",
            "removePrePainter(xqtgl::IPainter*)", "addPostPainter(xqtgl::IPainter*)",
            "removePostPainter(xqtgl::IPainter*)", "getPrePainterList()", "getPostPainterList()",
            "setSceneGraph(xqtgl::ISceneGraph*)", "getSceneGraph()", "getRenderCommands()",
            "onClippingProgressValueChanged(double)", "onClippingDataCalculationStarted()",
            "onClippingDataCalculationFinished()", "updateTick(double)"};
        const char* const privateSlots[] = {"cameraChanged()", "setAsRedliningVp(xqtgl::xQGLView*)",
            "removeAsRedliningVp(xqtgl::xQGLView*)", "removeAsRedliningVp_cast(QObject*)",
            "invalidateWidget()"};
        const QMetaObject& meta = xQGLWidget::staticMetaObject;
        // methodOffset() is the index of the first method the class declares itself, after the
        // inherited ones. Adding 10 gives its eleventh method, the last signal before the
        // commands.
        int previous = meta.methodOffset() + 10;
        QCOMPARE(
            meta.method(previous).methodSignature(), QByteArray("clippingProgressValue(double)"));
        const auto expectInOrder = [&](const char* signature, QMetaMethod::Access access) {
            const int index = meta.indexOfMethod(signature);
            // A missing signature has index -1 and a misplaced one has some other index; neither
            // equals previous + 1, so this catches both. On success previous moves on by one,
            // which chains the public list to the private one without a gap.
            QVERIFY2(index == previous + 1, signature);
            QCOMPARE(meta.method(index).methodType(), QMetaMethod::Slot);
            QCOMPARE(meta.method(index).access(), access);
            previous = index;
        };
        for (const char* signature : publicSlots)
            expectInOrder(signature, QMetaMethod::Public);
        for (const char* signature : privateSlots)
            expectInOrder(signature, QMetaMethod::Private);
        // 11 signals, 77 public and 5 private commands make 93. The count catches methods added
        // after the last listed one, which the chain of indices would not notice.
        QCOMPARE(meta.methodCount() - meta.methodOffset(), 93);
    }

    void commandsReachTheSceneGraphWithTheirTag_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("operation");

        // An invalid QVariant marks a command called without an argument; invokeByName() tests for
        // it. The expected tag is then 0.
        const QVariant none;
        const QVariant abc(QStringLiteral("abc"));
        // QtTest stores a plain string literal as a QString, which fits the operation column. The
        // slot name must be wrapped explicitly, since its column holds a QByteArray.
        QTest::newRow("selectAll") << QByteArray("selectAll") << none << "select 0 0";
        // The tag agrees with multiplying by 101 and adding the next character: 97 for a, 97 * 101
        // + 98 = 9895 for ab, 9895 * 101 + 99 = 999494 for abc.
        QTest::newRow("selectAll abc") << QByteArray("selectAll") << abc << "select 0 999494";
        // A Latin-1 byte above 0x7f counts as a negative value: 0xc4 is -60.
        QTest::newRow("selectAll A umlaut")
            << QByteArray("selectAll") << QVariant(QStringLiteral("\u00c4")) << "select 0 -60";
        // The explicit length 3 keeps the zero and the b in the string. The tag is still that of a
        // alone, 97, so what follows a zero does not count.
        QTest::newRow("selectAll up to a zero")
            << QByteArray("selectAll") << QVariant(QString::fromLatin1("a\0b", 3)) << "select 0 97";
        // Wraps in 32 bits.
        QTest::newRow("selectAll long")
            << QByteArray("selectAll") << QVariant(QStringLiteral("abcdefgh"))
            << "select 0 -1320016044";
        // The first number tells the selection commands apart, from 0 for selectAll to 5 for
        // unselectAll. It stays the same with or without a tag.
        QTest::newRow("selectVisible") << QByteArray("selectVisible") << none << "select 1 0";
        QTest::newRow("selectVisible abc")
            << QByteArray("selectVisible") << abc << "select 1 999494";
        QTest::newRow("selectVisibleGeometric")
            << QByteArray("selectVisibleGeometric") << none << "select 2 0";
        QTest::newRow("selectVisibleGeometric abc")
            << QByteArray("selectVisibleGeometric") << abc << "select 2 999494";
        QTest::newRow("toggleSelectionAll")
            << QByteArray("toggleSelectionAll") << none << "select 3 0";
        QTest::newRow("toggleSelectionVisible")
            << QByteArray("toggleSelectionVisible") << none << "select 4 0";
        QTest::newRow("unselectAll") << QByteArray("unselectAll") << none << "select 5 0";
        QTest::newRow("unselectAll abc") << QByteArray("unselectAll") << abc << "select 5 999494";
        // Visibility operations have a numbering of their own that also starts at 0, which is why
        // the recorded text begins with the kind of operation.
        QTest::newRow("showAll") << QByteArray("showAll") << none << "visibility 0 0";
        QTest::newRow("showAll abc") << QByteArray("showAll") << abc << "visibility 0 999494";
        QTest::newRow("showSelected") << QByteArray("showSelected") << none << "visibility 1 0";
        QTest::newRow("showSelected abc")
            << QByteArray("showSelected") << abc << "visibility 1 999494";
        QTest::newRow("showOnlySelected")
            << QByteArray("showOnlySelected") << none << "visibility 2 0";
        QTest::newRow("toggleVisibility")
            << QByteArray("toggleVisibility") << none << "visibility 3 0";
        QTest::newRow("hideAll") << QByteArray("hideAll") << none << "visibility 4 0";
        QTest::newRow("hideAll abc") << QByteArray("hideAll") << abc << "visibility 4 999494";
        QTest::newRow("hideSelected") << QByteArray("hideSelected") << none << "visibility 5 0";
        QTest::newRow("hideSelected abc")
            << QByteArray("hideSelected") << abc << "visibility 5 999494";
    }

    void commandsReachTheSceneGraphWithTheirTag()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QVariant, argument);
        QFETCH(QString, operation);

        // The spies are set up before the command so that a signal sent during the call would be
        // counted.
        QSignalSpy selections(m_view.get(), &xQGLWidget::selectionFinished);
        QSignalSpy visibilities(m_view.get(), &xQGLWidget::visibilityChangeFinished);
        QVERIFY(invokeByName(*m_view, slot, argument));
        // Comparing the whole list also shows that the command sent a single operation.
        QCOMPARE(m_scene->operations, QStringList {operation});
        // The graph reports the change on its tick; the command itself says nothing.
        QCOMPARE(selections.count(), 0);
        QCOMPARE(visibilities.count(), 0);

        // Without a scene graph the command does nothing.
        m_view->setSceneGraph(nullptr);
        // The call still succeeds, because the slot exists and runs. The recorder keeps its one
        // entry from before, so nothing reached the old scene graph either.
        QVERIFY(invokeByName(*m_view, slot, argument));
        QCOMPARE(m_scene->operations.size(), 1);
    }

    void showHideSelectedAlternatesForEveryView()
    {
        // A local view, destroyed at the end of the method and so before cleanup() removes the
        // scene graph and the back end.
        xQGLWidget second;
        second.setSceneGraph(m_scene.get());
        // The calls alternate hide (5), show (1), hide (5) although they go to different views, so
        // the state belongs to all views together. With a state per view, the second call would
        // hide as well.
        m_view->showHideSelected();
        second.showHideSelected();
        m_view->showHideSelected();
        QCOMPARE(m_scene->operations,
            QStringList({"visibility 5 0", "visibility 1 0", "visibility 5 0"}));
        // Leave the shared toggle as a fresh process has it.
        second.showHideSelected();
    }

    void modeCommandsChangeOnlyWhatDiffers()
    {
        QSignalSpy modes(m_view.get(), &xQGLWidget::navigationModeChanged);
        xqtgl::xQGLWidgetHandler* orbit = m_view->currentHandler();
        QVERIFY(orbit);
        QCOMPARE(m_view->navigationMode(), QStringLiteral("orbit"));
        // Choosing the current mode, setting the current handler and passing null all leave the
        // handler as it is and send no signal.
        m_view->set_mode_orbit();
        m_view->setWidgetHandler(orbit);
        m_view->setWidgetHandler(nullptr);
        QCOMPARE(m_view->currentHandler(), orbit);
        QCOMPARE(modes.count(), 0);
    }

    void resetCameraPlanesAndAngleDropsTheHistory()
    {
        xqtgl::xQGLCamera& camera = m_view->getCamera();
        // A fresh camera supplies the expected values, so the test holds if the defaults change.
        const xqtgl::xQGLCamera defaults;
        camera.setEye(geometry3D::Point(1, 2, 3));
        camera.setAngle(20.0);
        camera.updateHistory();
        // Makes sure there is a history to drop; otherwise the final check for 0 would prove
        // nothing.
        QVERIFY(camera.getHistorySize() > 0);
        m_view->resetCameraPlanesAndAngle();
        QCOMPARE(camera.getEye(), defaults.getEye());
        QCOMPARE(camera.getAngle(), defaults.getAngle());
        QCOMPARE(camera.getHistorySize(), 0);
    }

    void painterListsKeepEveryOccurrence()
    {
        NullPainter first;
        NullPainter second;
        // Both member functions have the same type, so one loop can fill both lists with first,
        // second, first.
        for (auto add : {&xQGLWidget::addPrePainter, &xQGLWidget::addPostPainter}) {
            (m_view.get()->*add)(&first);
            (m_view.get()->*add)(&second);
            (m_view.get()->*add)(&first);
        }
        const QList<xqtgl::IPainter*> listed {&first, &second, &first};
        QCOMPARE(m_view->getPrePainterList(), listed);
        QCOMPARE(m_view->getPostPainterList(), listed);
        // One removal takes out both occurrences of the painter, not just the first, and keeps the
        // others.
        m_view->removePrePainter(&first);
        m_view->removePostPainter(&first);
        const QList<xqtgl::IPainter*> left {&second};
        QCOMPARE(m_view->getPrePainterList(), left);
        QCOMPARE(m_view->getPostPainterList(), left);
    }

    void autoSwapHoldsUntilTheNextPaintEvent()
    {
        m_view->resize(32, 32);
        m_view->show();
        // The window has to be on screen, since repaint() does nothing for a hidden widget.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        // The overload with an argument sets the flag, the one without reads it.
        m_view->autoSwap(false);
        QVERIFY(!m_view->autoSwap());
        // repaint() delivers the paint event before it returns, so the flag can be read right
        // after; painting has turned it on again.
        m_view->repaint();
        QVERIFY(m_view->autoSwap());
    }

    void clippingProgressFollowsTheCalculation()
    {
        QSignalSpy progress(m_view.get(), &xQGLWidget::clippingProgressValue);
        m_view->onClippingDataCalculationStarted();
        QVERIFY(m_view->isClippingCalculationRunning());
        // 0.25 has an exact binary form, so the value comes back without rounding.
        m_view->onClippingProgressValueChanged(0.25);
        QCOMPARE(m_view->getClippingProgress(), 0.25);
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(0).toDouble(), 0.25);
        m_view->onClippingDataCalculationFinished();
        QVERIFY(!m_view->isClippingCalculationRunning());
        // Finishing puts the progress back to 0 without another signal: the count stays at the one
        // from the value change, so listeners do not see the reset as progress.
        QCOMPARE(m_view->getClippingProgress(), 0.0);
        QCOMPARE(progress.count(), 1);
    }
};

VELMAR_TEST(TestXQGLWidgetCommands)
#include "tst_xqglwidgetcommands.moc"
