/*
 * Checks the life of the one viewpoint whose markup the view paints over its scene: it is set and
 * removed through slots, appears in the view's post painter list, and is dropped when the camera
 * moves or the viewpoint is destroyed. The tests own the viewpoints and the view only refers to
 * them, so the list and getRedliningViewpoint() must stay in step with their lifetime. List tests
 * work on a view that is never shown; those that depend on drawing or resizing show it and wait
 * until it is exposed.
 */
#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/redliningitems.h>

#include <basic/color.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <memory>

using xqtgl::xQGLView;
using xqtgl::xQGLWidget;

namespace {

// The caller owns the result. No size is set here, which matters to the tests that draw it.
std::unique_ptr<xQGLView> viewpoint(const QString& name)
{
    auto result = std::make_unique<xQGLView>(name + QLatin1String("-id"), QString(), QDateTime());
    result->setName(name);
    return result;
}

} // namespace

// The viewpoint whose markup the view draws over itself. The view reaches its own slots by
// name, as the viewpoint code does.
class TestXQGLWidgetRedliningViewpoint : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<xQGLWidget> m_view;

    // A direct call, so the slot has finished when this returns and the checks can follow at once.
    // Q_ARG passes the type as text, so it has to be spelled with its namespace as the slot's
    // signature has it. An unknown slot name makes invokeMethod() return false and fails the test.
    void call(const char* slot, xQGLView* viewpoint)
    {
        QVERIFY(QMetaObject::invokeMethod(
            m_view.get(), slot, Qt::DirectConnection, Q_ARG(xqtgl::xQGLView*, viewpoint)));
    }

    // Gives a count rather than a yes or no, so that a viewpoint entered twice shows up as 2. The
    // casts produce the exact pointer type the list holds.
    int listed(const xQGLView* viewpoint) const
    {
        return m_view->getPostPainterList().count(
            const_cast<xqtgl::IPainter*>(static_cast<const xqtgl::IPainter*>(viewpoint)));
    }

    // The colour at widget pixel (x, y) of the last frame.
    QColor pixel(int x, int y) { return m_view->grabFrameBuffer(false).pixelColor(x, y); }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        m_view = std::make_unique<xQGLWidget>();
    }

    void cleanup()
    {
        // The view goes before the backend. Viewpoints local to a test are already destroyed by
        // then, some of them while still set, so the view has to cope with that too.
        m_view.reset();
        m_backend.reset();
    }

    void aViewpointIsListedOnce()
    {
        auto first = viewpoint(QStringLiteral("North"));
        auto second = viewpoint(QStringLiteral("South"));
        call("setAsRedliningVp", first.get());
        // Setting the current viewpoint again must not add a second entry.
        call("setAsRedliningVp", first.get());
        QCOMPARE(m_view->getRedliningViewpoint(), first.get());
        QCOMPARE(listed(first.get()), 1);

        call("setAsRedliningVp", second.get());
        QCOMPARE(m_view->getRedliningViewpoint(), second.get());
        QCOMPARE(listed(first.get()), 0);
        QCOMPARE(listed(second.get()), 1);

        // The first viewpoint is no longer the current one, so asking to remove it must leave the
        // second in place.
        call("removeAsRedliningVp", first.get());
        QCOMPARE(m_view->getRedliningViewpoint(), second.get());
        call("setAsRedliningVp", nullptr);
        QVERIFY(!m_view->getRedliningViewpoint());
        QVERIFY(m_view->getPostPainterList().isEmpty());
    }

    void theHomeViewpointOnlyRemoves_data()
    {
        QTest::addColumn<QString>("name");
        // Two spellings, because the name is expected to match whatever its case.
        QTest::newRow("Home") << QStringLiteral("Home");
        QTest::newRow("HOME") << QStringLiteral("HOME");
    }

    void theHomeViewpointOnlyRemoves()
    {
        QFETCH(QString, name);
        auto current = viewpoint(QStringLiteral("North"));
        auto home = viewpoint(name);
        call("setAsRedliningVp", current.get());
        // The home viewpoint takes the place of nothing: the current one is removed and home
        // itself is not listed.
        call("setAsRedliningVp", home.get());
        QVERIFY(!m_view->getRedliningViewpoint());
        QVERIFY(m_view->getPostPainterList().isEmpty());
    }

    void movingTheCameraRemovesIt()
    {
        auto current = viewpoint(QStringLiteral("North"));
        call("setAsRedliningVp", current.get());
        m_view->getCamera().setEye(geometry3D::Point(3, 4, 5));
        QVERIFY(!m_view->getRedliningViewpoint());
        QCOMPARE(listed(current.get()), 0);
        // Once forgotten, its destruction reaches the view no more.
        current.reset();
        QVERIFY(m_view->getPostPainterList().isEmpty());
    }

    void aDestroyedViewpointIsForgotten()
    {
        auto other = viewpoint(QStringLiteral("Other"));
        // Listed as an ordinary post painter, not as the redlining viewpoint. When the current one
        // is destroyed the list must shrink from two entries to one, leaving this one.
        m_view->addPostPainter(other.get());
        auto current = viewpoint(QStringLiteral("North"));
        call("setAsRedliningVp", current.get());
        current.reset();
        QVERIFY(!m_view->getRedliningViewpoint());
        QCOMPARE(m_view->getPostPainterList().size(), 1);
        // The other viewpoint's destruction is none of the view's business.
        m_view->removePostPainter(other.get());
        other.reset();
    }

    // The markup is scaled to the view's height and centred: drawn on a 250 × 300 view, it
    // shows at half size on a 200 × 150 view, shifted right by (200 - 125) / 2 pixels.
    void theMarkupIsDrawnUntilTheCameraMoves()
    {
        m_view->resize(200, 150);
        // Grid and origin are switched off so that the sampled pixels can only show the background
        // or the bar.
        m_view->getOptions().setDrawGrid(false);
        m_view->getOptions().setDrawOrigin(false);
        m_view->getOptions().setMultisampling(false);
        m_view->getOptions().setBgColor(basic::Color3(0.0f, 1.0f, 0.0f));
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

        auto current = viewpoint(QStringLiteral("North"));
        current->sw = 250;
        current->sh = 300;
        // At scale 150 / 300 = 0.5 the bar is 10 pixels wide, and with the shift of 37.5 it covers
        // x from 37.5 to 47.5.
        auto* bar = new xqtgl::RedliningRect(0, 0, 20, 300);
        bar->pen = QPen(Qt::red, 1.0);
        bar->brush = QBrush(Qt::red);
        current->addRedliningItem(bar);
        call("setAsRedliningVp", current.get());
        m_view->repaint();
        // 43 lies inside the bar and would be green without the shift. 30 lies to its left; 52
        // lies to its right and would be red if the bar were shifted but kept its full width of
        // 20.
        QCOMPARE(pixel(43, 75), QColor(Qt::red));
        QCOMPARE(pixel(30, 75), QColor(Qt::green));
        QCOMPARE(pixel(52, 75), QColor(Qt::green));

        m_view->getCamera().setEye(geometry3D::Point(3, 4, 5));
        // Read without a repaint() from the test: moving the camera has to be enough to make the
        // markup vanish.
        QCOMPARE(pixel(43, 75), QColor(Qt::green));
    }

    // A panel that opens beside the view or a resized window changes the view's aspect: the
    // markup stays, drawn over the new size, until the user moves the camera.
    void resizingTheViewKeepsTheMarkup()
    {
        m_view->resize(200, 150);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        auto current = viewpoint(QStringLiteral("North"));
        call("setAsRedliningVp", current.get());
        const double ratio = m_view->getCamera().getAspectRatio();

        m_view->resize(320, 150);
        QTRY_COMPARE(m_view->size(), QSize(320, 150));
        // The camera must really have taken the new shape, from 200 × 150 to 320 × 150, or the
        // checks below would pass without testing anything.
        QTRY_VERIFY(m_view->getCamera().getAspectRatio() != ratio);
        QCOMPARE(m_view->getRedliningViewpoint(), current.get());
        QCOMPARE(listed(current.get()), 1);

        // The same viewpoint still goes when the eye moves, so the resize has not switched that
        // rule off.
        m_view->getCamera().setEye(geometry3D::Point(3, 4, 5));
        QVERIFY(!m_view->getRedliningViewpoint());
    }

    void aViewpointWithoutSizeTakesTheView()
    {
        m_view->resize(120, 90);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        auto current = viewpoint(QStringLiteral("North"));
        call("setAsRedliningVp", current.get());
        // The size is filled in when the markup is drawn, so a frame is needed before sw and sh
        // can be compared.
        m_view->repaint();
        QCOMPARE(current->sw, 120);
        QCOMPARE(current->sh, 90);
    }
};

VELMAR_TEST(TestXQGLWidgetRedliningViewpoint)

#include "tst_xqglwidgetredliningviewpoint.moc"
