/*
 * Drives the settings popup and a 3D view with synthetic mouse events, then reads the resulting
 * stroke back from the view's redlining viewpoint. The press goes to the popup but the moves and
 * the release go to the view, so a stroke can come out only if the closing press also reached the
 * view.
 */
#include "../../view3d/stubviewmodel.h"

#include <velmarApp/redlinesettingswidget.h>

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

// The redlining settings as the popup over a shown 3D view in redlining mode.
class TestRedLineSettingsPopup : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The popup takes the press that closes it; over the view that press starts the stroke,
    // drawn with the pen chosen a moment before.
    void thePressThatClosesThePopupStartsTheStroke()
    {
        // Locals are destroyed in reverse order, so the backend and the model declared here
        // outlast the view that works with them.
        xqtgl::RenderBackendGLCompatibility backend;
        StubViewModel model;
        auto* viewpoint
            = new xqtgl::xQGLView(QStringLiteral("A"), QStringLiteral("tester"), QDateTime());
        model.addViewpoint(1, viewpoint);
        xqtgl::xQGLWidget view;
        view.setViewpointModel(&model);
        view.setModeRedlining();
        QVERIFY(QMetaObject::invokeMethod(
            &view, "setAsRedliningVp", Qt::DirectConnection, Q_ARG(xqtgl::xQGLView*, viewpoint)));
        view.setGeometry(0, 0, 300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        RedLineSettingsWidget popup(nullptr, Qt::Popup);
        popup.setGLWidget(&view);
        popup.move(400, 0);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QTest::mouseClick(popup.ui.toolButtonLine, Qt::LeftButton);
        QTest::mouseClick(popup.ui.toolButtonPenBlue, Qt::LeftButton);

        // Moves the real cursor along with the event, so that code asking QCursor::pos() and code
        // reading the event see the same place.
        const auto at = [&view](const QPoint& pixel) {
            const QPoint global = view.mapToGlobal(pixel);
            QCursor::setPos(global);
            return global;
        };
        const QPoint start = at(QPoint(50, 50));
        // The popup was moved to x 400 and the press lies near x 50, so its position in the
        // popup's coordinates is about -350: outside the popup, which is what closes it.
        QTest::mousePress(&popup, Qt::LeftButton, {}, popup.mapFromGlobal(start));
        QTRY_VERIFY(!popup.isVisible());
        for (const QPoint& pixel : {QPoint(100, 80), QPoint(150, 100)}) {
            // A move is caused by no button, while the held left button stays in the button state.
            QMouseEvent move(QEvent::MouseMove, pixel, at(pixel), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &move);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(150, 100), at(QPoint(150, 100)),
            Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(&view, &release);
        // The saved viewpoint stays as saved; the stroke is the view's markup.
        QVERIFY(viewpoint->redliningItems.isEmpty());
        const xqtgl::xQGLView* drawn = view.getRedliningViewpoint();
        QVERIFY(drawn && drawn != viewpoint);
        QCOMPARE(drawn->redliningItems.size(), 1);
        QCOMPARE(drawn->redliningItems.first()->pen.color(), QColor(Qt::blue));
    }
};

VELMAR_TEST(TestRedLineSettingsPopup)

#include "tst_redlinesettingspopup.moc"
