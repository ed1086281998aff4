/*
 * Saves the state of a view as viewpoints in a list model and shows them again, checking camera,
 * clip planes, markup, thumbnails, measurements and element sets. The view works on the model it
 * was given, asks for names through scripted prompts and announces shown viewpoints by a signal.
 * Creating or capturing fills a viewpoint without showing it; applying takes it over silently, and
 * activating also announces and repaints. The last shown viewpoint stays the redlining viewpoint,
 * whose markup later saves copy. The model has to exist before the view, and several tests delete
 * it or its entries early on purpose.
 */
#include "../stubviewmodel.h"
#include "viewtestsupport.h"

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_measurehandler.h>
#include <xqtglData/redliningitems.h>

#include <basic/color.h>
#include <basic/platform.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>
#include <testSupport/scriptedprompts.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using geometry3D::Plane;
using geometry3D::Point;
using xqtgl::ViewpointData;
using xqtgl::xQGLView;
using xqtgl::xQGLWidget;

namespace {

// A viewpoint list that records the images handed to it and stores as element sets the
// elements the test calls visible and selected.
class RecordingViewModel : public StubViewModel
{
public:
    // Keeps the size instead of the picture, which is enough to tell the full frame from a
    // thumbnail. Answers true, so the view sees the image as stored.
    bool saveImage(const QString& id, const QPixmap& image) override
    {
        savedImages.append(qMakePair(id, image.size()));
        return true;
    }
    // Counts each call, even one that stores nothing. The old sets are cleared first, so saving
    // again replaces them instead of adding to them, and the viewpoint's own flags decide which of
    // the two sets is filled.
    void storeElementSets(xQGLView* viewpoint) override
    {
        ++elementSetsStored;
        ViewpointData* data = viewpoint->getViewpointData(true);
        data->clearVisible();
        data->clearSelected();
        for (const model::Element* element : qAsConst(visibleNow))
            if (viewpoint->saveVis)
                data->addVisible(element);
        for (const model::Element* element : qAsConst(selectedNow))
            if (viewpoint->saveSel)
                data->addSelected(element);
    }

    QList<QPair<QString, QSize>> savedImages;
    int elementSetsStored = 0;
    // Bare pointers to elements the test's model owns. A test that deletes an element has to take
    // it out here before the next save reads the lists.
    QList<model::Element*> visibleNow;
    QList<model::Element*> selectedNow;
};

// A measuring tool holding one measured distance, or none.
class MeasureTool : public xqtgl::xQGLWidget_MeasureHandler
{
public:
    MeasureTool(xQGLWidget* widget, bool holdsItems)
        : xQGLWidget_MeasureHandler(widget)
        , m_holdsItems(holdsItems)
    {
    }

    bool hasMeasureItems() override { return m_holdsItems; }
    // Adds its line without looking at m_holdsItems, so a viewpoint left without measurements
    // shows that the view did not call this.
    void storeMeasureItems(xQGLView* viewpoint) override
    {
        viewpoint->getMeasureItems(true)->items().appendLine(
            geometry3D::Line(Point(0, 0, 0), Point(1, 0, 0)));
    }

private:
    bool m_holdsItems;
};

// Answers as scripted, after doing what the test wants done while a dialog is open.
class PromptsWithEvents : public testSupport::ScopedPrompts
{
public:
    // The hook runs after the dialog was built and before its answer takes effect, so the calling
    // code meets the changed state when the dialog returns. An empty function must be skipped, as
    // calling one throws.
    int runDialog(QDialog* dialog) override
    {
        if (whileOpen)
            whileOpen();
        return ScopedPrompts::runDialog(dialog);
    }

    std::function<void()> whileOpen;
};

// Counts the frames it is painted over.
class FrameCounter : public xqtgl::IPainter
{
public:
    void paint(xQGLWidget*, QPainter*) override { ++frames; }
    int frames = 0;
};

// Reads the frame that was last drawn, including markup painted over the scene; alpha is left out,
// so the colours compare as opaque ones.
QColor framePixel(xQGLWidget& view, int x, int y)
{
    return view.grabFrameBuffer(false).pixelColor(x, y);
}

// A red bar over the whole height of a drawing of 1000 × 1200 pixels, x from 480 to 520.
xqtgl::RedliningRect* redBar()
{
    // Centred on x = 500, the middle of the drawing. Pen and brush share one colour, so pixels at
    // the edge of the bar look like those inside.
    auto* bar = new xqtgl::RedliningRect(480, 0, 520, 1200);
    bar->pen = QPen(Qt::red, 1.0);
    bar->brush = QBrush(Qt::red);
    return bar;
}

} // namespace

// Saving the view as a viewpoint of its list and showing a viewpoint again.
class TestXQGLWidgetViewpoints : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<xqtgl::RenderBackendGLCompatibility> m_backend;
    std::unique_ptr<RecordingViewModel> m_model;
    std::unique_ptr<xQGLWidget> m_view;

    // A shown view of the size with a green background, nothing else drawn.
    std::unique_ptr<xQGLWidget> showView(int width, int height)
    {
        auto view = std::make_unique<xQGLWidget>();
        view->resize(width, height);
        xqtgl::xQGLWidgetOptions& options = view->getOptions();
        options.setDrawGrid(false);
        options.setDrawOrigin(false);
        options.setMultisampling(false);
        options.setBgColor(basic::Color3(0.0f, 1.0f, 0.0f));
        view->setViewpointModel(m_model.get());
        view->show();
        // Callers have to check for null before they use the view.
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        // Draws the first frame here, so that it is not counted or compared by what a test does
        // next.
        view->repaint();
        return view;
    }

    // The identifier follows from the name ("Entrance" gives "Entrance-id"), which lets a test
    // check that overwriting keeps it. Viewpoints added with equal names would share it.
    xQGLView* addViewpoint(const QString& name)
    {
        auto* viewpoint = new xQGLView(name + QLatin1String("-id"), QString(), QDateTime());
        viewpoint->setName(name);
        m_model->addViewpoint(0, viewpoint);
        return viewpoint;
    }

    // Names in list order, so one comparison covers number, order and duplicates.
    QStringList names() const
    {
        QStringList result;
        for (const xQGLView* viewpoint : m_model->getViewpoints())
            result.append(viewpoint->name);
        return result;
    }

private slots:
    void init()
    {
        testSupport::resetSingletons();
        m_backend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
        // Comes before showView, which hands the model to the view.
        m_model = std::make_unique<RecordingViewModel>();
        m_view = showView(200, 100);
        QVERIFY(m_view);
    }

    void cleanup()
    {
        // The view goes before the model it points to. Tests that have already deleted the model
        // lose nothing here, since resetting an empty pointer does nothing.
        m_view.reset();
        m_model.reset();
        m_backend.reset();
    }

    // Thumbnails fit the frame into squares of 100 and 400 pixels and keep its ratio: 200 × 100
    // becomes 100 × 50 and 400 × 200.
    void aNewViewpointTakesTheView_data()
    {
        QTest::addColumn<QSize>("viewSize");
        QTest::addColumn<QSize>("thumbnail");
        QTest::addColumn<QSize>("largeThumbnail");
        QTest::newRow("wide") << QSize(200, 100) << QSize(100, 50) << QSize(400, 200);
        // Small frames are enlarged.
        QTest::newRow("small square") << QSize(50, 50) << QSize(100, 100) << QSize(400, 400);
    }

    void aNewViewpointTakesTheView()
    {
        QFETCH(QSize, viewSize);
        QFETCH(QSize, thumbnail);
        QFETCH(QSize, largeThumbnail);
        m_view->resize(viewSize);
        m_view->repaint();
        xqtgl::xQGLCamera& camera = m_view->getCamera();
        camera.setEye(Point(10, -20, 5));
        camera.setPointOfInterest(Point(1, 2, 3));
        const Plane plane(Point(0, 0, 1), Point(0, 0, 2));
        m_view->getOptions().setClipPlane(plane, 2);
        m_view->getOptions().setClipPlaneActive(true, 2);
        m_view->getClippingOptions().setEdgeWidth(7);
        m_view->repaint();
        // A copy, because camera is a reference to the view's own and would follow any change made
        // by createViewpoint.
        const xqtgl::xQGLCamera cameraBefore(camera);
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);
        const QDateTime before = QDateTime::currentDateTime();

        xQGLView* viewpoint = m_view->createViewpoint(QString(), true, false, false, false);

        QVERIFY(viewpoint);
        QCOMPARE(m_model->getViewpoints(), QList<xQGLView*> {viewpoint});
        QCOMPARE(viewpoint->name, QStringLiteral("Viewpoint"));
        // The length of a UUID written without braces: 32 hexadecimal digits and 4 hyphens.
        QCOMPARE(viewpoint->id.size(), 36);
        QCOMPARE(viewpoint->createdBy, basic::currentUserName());
        // The second of slack allows for a creation time kept without its fraction of a second.
        QVERIFY(viewpoint->created >= before.addSecs(-1));
        QVERIFY(viewpoint->saveVis);
        QVERIFY(!viewpoint->saveSel);
        QCOMPARE(viewpoint->sw, viewSize.width());
        QCOMPARE(viewpoint->sh, viewSize.height());
        QVERIFY(viewpoint->camera == camera);
        // Goes through all slots, so a plane stored in the wrong slot or switched on by mistake is
        // noticed as well.
        for (int i = 0; i < xQGLView::ClipPlaneCount; ++i) {
            QCOMPARE(viewpoint->isClipPlaneActive(i), i == 2);
            QVERIFY(viewpoint->getClipPlane(i) == m_view->getOptions().clipPlane(i));
        }
        QVERIFY(viewpoint->clipOptions == m_view->getClippingOptions());
        QCOMPARE(viewpoint->getThumbnail().size(), thumbnail);
        QCOMPARE(viewpoint->getLargeThumbnail().size(), largeThumbnail);
        // Taken close to the upper edge, where a picture padded to a square would show its border
        // instead of the view.
        QCOMPARE(viewpoint->getThumbnail().toImage().pixelColor(thumbnail.width() / 2, 5),
            QColor(Qt::green));
        QCOMPARE(m_model->savedImages.size(), 1);
        QCOMPARE(m_model->savedImages.first().first, viewpoint->id);
        // The model gets the full frame, not one of the scaled thumbnails.
        QCOMPARE(m_model->savedImages.first().second, viewSize);
        QCOMPARE(m_model->elementSetsStored, 1);
        // The view stays as it was.
        QCOMPARE(activated.count(), 0);
        QVERIFY(m_view->getCamera() == cameraBefore);
        QVERIFY(!m_view->getRedliningViewpoint());
    }

    // createViewpoint counts up from ~(1) until the name is free, and an empty name stands for
    // "Viewpoint". Letter case counts, so "garden" does not block "Garden". Saving through the
    // dialog numbers from ~(2) instead.
    void createViewpointMakesTheNameUnique_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << QStringList {"Roof"} << "Garden"
                              << "Garden";
        QTest::newRow("taken") << QStringList {"Garden"} << "Garden"
                               << "Garden~(1)";
        QTest::newRow("empty, taken twice") << QStringList {"Viewpoint", "Viewpoint~(1)"} << ""
                                            << "Viewpoint~(2)";
        QTest::newRow("other letter case") << QStringList {"garden"} << "Garden"
                                           << "Garden";
    }

    void createViewpointMakesTheNameUnique()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        for (const QString& taken : qAsConst(existing))
            addViewpoint(taken);
        const xQGLView* viewpoint = m_view->createViewpoint(name, false, true, false, false);
        QCOMPARE(viewpoint->name, expected);
        QVERIFY(!viewpoint->saveVis);
        QVERIFY(viewpoint->saveSel);
        QCOMPARE(m_model->getViewpoints().size(), existing.size() + 1);
    }

    // A name handed in is taken as it is, without asking; the new viewpoint is shown.
    void savingWithANameAsksNothingAndShowsIt_data()
    {
        QTest::addColumn<bool>("writeImageFile");
        QTest::newRow("with image file") << true;
        QTest::newRow("without image file") << false;
    }

    void savingWithANameAsksNothingAndShowsIt()
    {
        QFETCH(bool, writeImageFile);
        testSupport::ScopedPrompts prompts;
        xQGLView* existing = addViewpoint(QStringLiteral("Entrance"));
        m_view->getCamera().setEye(Point(7, 7, 7));
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);
        QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);

        xQGLView* saved = nullptr;
        // Called by name, as code without the class at hand does. The return type is matched as
        // text, so it is spelled with its namespace, and the connection must be direct for a value
        // to come back.
        QVERIFY(QMetaObject::invokeMethod(m_view.get(), "saveViewpointGui", Qt::DirectConnection,
            Q_RETURN_ARG(xqtgl::xQGLView*, saved), Q_ARG(bool, writeImageFile),
            Q_ARG(QString, QStringLiteral("Entrance"))));

        QVERIFY(saved && saved != existing);
        QVERIFY(prompts.askedTitles().isEmpty());
        // Two equal names are accepted here: the name handed in gets no number and no question
        // about overwriting.
        QCOMPARE(names(), (QStringList {"Entrance", "Entrance"}));
        QVERIFY(saved->saveVis);
        QVERIFY(!saved->saveSel);
        QVERIFY(saved->camera.getEye() == Point(7, 7, 7));
        QCOMPARE(m_model->savedImages.size(), writeImageFile ? 1 : 0);
        QVERIFY(!reset.isEmpty());
        QCOMPARE(activated.count(), 1);
        QCOMPARE(activated.first().first().value<xQGLView*>(), saved);
        QCOMPARE(m_view->getRedliningViewpoint(), saved);
    }

    // A map sets the dialog's fields by object name and accepts it, while plain true accepts it as
    // it opens. An invalid question means that no second prompt may come up. Rows that leave the
    // check boxes alone show their defaults: visible elements on, selected ones off.
    void savingAsksForTheName_data()
    {
        QTest::addColumn<QVariant>("dialog");
        QTest::addColumn<QVariant>("question");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("saveVis");
        QTest::addColumn<bool>("saveSel");
        const QVariant none;
        QTest::newRow("new name") << QVariant(QVariantMap {{"lineEditName", "Garden"},
            {"checkBoxSaveVisible", false}, {"checkBoxSaveSelected", true}})
                                  << none << "Garden" << false << true;
        QTest::newRow("empty field") << QVariant(true) << none << "Viewpoint" << true << false;
        QTest::newRow("existing, not overwritten")
            << QVariant(QVariantMap {{"lineEditName", "Entrance"}})
            << QVariant(int(QMessageBox::No)) << "Entrance~(2)" << true << false;
        QTest::newRow("other letter case") << QVariant(QVariantMap {{"lineEditName", "entrance"}})
                                           << none << "entrance" << true << false;
    }

    void savingAsksForTheName()
    {
        QFETCH(QVariant, dialog);
        QFETCH(QVariant, question);
        QFETCH(QString, expected);
        QFETCH(bool, saveVis);
        QFETCH(bool, saveSel);
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(dialog);
        if (question.isValid())
            prompts.enqueue(question);
        addViewpoint(QStringLiteral("Entrance"));
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);

        xQGLView* saved = m_view->saveViewpointGui(true);

        QVERIFY(saved);
        // Together the two counts pin the prompts down: none beyond the scripted ones, and none of
        // the scripted ones left out.
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        QCOMPARE(prompts.pendingAnswers(), 0);
        QCOMPARE(names(), (QStringList {"Entrance", expected}));
        QCOMPARE(saved->name, expected);
        QCOMPARE(saved->saveVis, saveVis);
        QCOMPARE(saved->saveSel, saveSel);
        QCOMPARE(activated.count(), 1);
    }

    void anEmptyFieldTakesTheNextFreeDefaultName()
    {
        testSupport::ScopedPrompts prompts;
        // Accepts the dialog without typing. "Viewpoint" is taken, so the next free name is used
        // without asking about overwriting.
        prompts.enqueue(true);
        addViewpoint(QStringLiteral("Viewpoint"));
        QCOMPARE(m_view->saveViewpointGui(false)->name, QStringLiteral("Viewpoint~(2)"));
    }

    // The existing viewpoint takes the current view and keeps who it is; it is not shown.
    void overwritingKeepsIdentityAndFlags()
    {
        testSupport::ScopedPrompts prompts;
        // The box is checked on purpose: when an existing viewpoint is overwritten, its own flags
        // win over the dialog's, so saveSel has to stay false.
        prompts.enqueue(QVariantMap {{"lineEditName", "Entrance"}, {"checkBoxSaveSelected", true}});
        prompts.enqueue(int(QMessageBox::Yes));
        xQGLView* existing = addViewpoint(QStringLiteral("Entrance"));
        existing->saveVis = false;
        // Differs from the view's 200 × 100, so that taking over the view's size would show. The
        // viewpoint's markup is placed in a drawing of this size, and overwriting leaves both
        // alone.
        existing->sw = 30;
        existing->sh = 40;
        m_view->getCamera().setEye(Point(3, -4, 5));
        m_view->getOptions().setClipPlaneActive(true, 0);
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);
        QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy rowChanged(m_model.get(), &QAbstractItemModel::dataChanged);

        QCOMPARE(m_view->saveViewpointGui(true), existing);

        QCOMPARE(prompts.askedTitles(),
            (QStringList {QStringLiteral("Create Viewpoint"), QStringLiteral("Create Viewpoint")}));
        QCOMPARE(names(), QStringList {QStringLiteral("Entrance")});
        QCOMPARE(existing->id, QStringLiteral("Entrance-id"));
        QVERIFY(!existing->saveVis);
        QVERIFY(!existing->saveSel);
        QCOMPARE(existing->sw, 30);
        QCOMPARE(existing->sh, 40);
        // Camera, clip planes and pictures are the part that overwriting does replace.
        QVERIFY(existing->camera.getEye() == Point(3, -4, 5));
        QVERIFY(existing->isClipPlaneActive(0));
        QCOMPARE(existing->getThumbnail().size(), QSize(100, 50));
        QCOMPARE(m_model->savedImages.size(), 1);
        QCOMPARE(m_model->elementSetsStored, 1);
        QCOMPARE(activated.count(), 0);
        // A changed row is reported as changed data. A reset would make attached lists drop their
        // selection and scroll position.
        QCOMPARE(reset.count(), 0);
        QVERIFY(!m_view->getRedliningViewpoint());
        // The lists learn that the row shows another picture now.
        QCOMPARE(rowChanged.count(), 1);
        // The signal carries the top left and bottom right index, which here have to span row 0
        // over its full width.
        const QModelIndex first = rowChanged.first().at(0).toModelIndex();
        const QModelIndex last = rowChanged.first().at(1).toModelIndex();
        QCOMPARE(first.row(), 0);
        QCOMPARE(first.column(), 0);
        QCOMPARE(last.row(), 0);
        QCOMPARE(last.column(), m_model->columnCount() - 1);
    }

    void cancellingChangesNothing()
    {
        testSupport::ScopedPrompts prompts;
        // False rejects the dialog.
        prompts.enqueue(false);
        addViewpoint(QStringLiteral("Entrance"));
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);
        QVERIFY(!m_view->saveViewpointGui(true));
        QCOMPARE(names(), QStringList {QStringLiteral("Entrance")});
        QVERIFY(m_model->savedImages.isEmpty());
        QCOMPARE(activated.count(), 0);
    }

    // The viewpoint chosen for overwriting is deleted while the dialog is open: it is saved
    // anew. The list itself deleted meanwhile: nothing is saved.
    void theListChangingDuringTheDialogIsHandled()
    {
        PromptsWithEvents prompts;
        prompts.enqueue(QVariantMap {{"lineEditName", "Entrance"}});
        prompts.enqueue(int(QMessageBox::Yes));
        xQGLView* doomed = addViewpoint(QStringLiteral("Entrance"));
        // The view has chosen its target by the time the answer counts, so it has to check that
        // the viewpoint is still in the list before writing to it.
        prompts.whileOpen = [this, doomed] { m_model->deleteViewpoint(doomed); };
        const xQGLView* saved = m_view->saveViewpointGui(true);
        QVERIFY(saved);
        QCOMPARE(m_model->getViewpoints(), QList<xQGLView*> {const_cast<xQGLView*>(saved)});
        // The deletion freed the name, so the new viewpoint gets it without a number.
        QCOMPARE(saved->name, QStringLiteral("Entrance"));

        prompts.enqueue(QVariantMap {{"lineEditName", "Garden"}});
        // From here on m_model is empty, so nothing below may use it.
        prompts.whileOpen = [this] { m_model.reset(); };
        QVERIFY(!m_view->saveViewpointGui(true));
        // The answer was used up, so the dialog did open and the view gave up afterwards.
        QCOMPARE(prompts.pendingAnswers(), 0);
    }

    // Without its list the view has nowhere to keep a viewpoint: it asks nothing.
    void withoutAViewpointModelNothingIsSaved()
    {
        testSupport::ScopedPrompts prompts;
        // The model itself lives on, which allows the check below that it stayed empty.
        m_view->setViewpointModel(nullptr);
        QVERIFY(!m_view->saveViewpointGui(true));
        QVERIFY(!m_view->saveViewpointGui(true, QStringLiteral("Entrance")));
        QVERIFY(!m_view->createViewpoint(QString(), true, false, false, false));
        QVERIFY(prompts.askedTitles().isEmpty());
        QVERIFY(m_model->getViewpoints().isEmpty());

        // A viewpoint outside any list can still be updated: it gets its thumbnails, but although
        // an image file is asked for, there is no model to take the image.
        xQGLView loose(QStringLiteral("loose"), QString(), QDateTime());
        m_view->updateViewpoint(&loose, true);
        QCOMPARE(loose.getThumbnail().size(), QSize(100, 50));
        QVERIFY(m_model->savedImages.isEmpty());
    }

    void aDeletedModelIsForgotten()
    {
        // The view has to notice the deletion by itself, as nobody calls setViewpointModel here.
        m_model.reset();
        QVERIFY(!m_view->getViewpointModel());
        QVERIFY(!m_view->createViewpoint(QString(), true, false, false, false));
    }

    // The dialog offers the measuring tool's items, checked, only while it holds some.
    void measurementsAreStoredWhenTheToolHoldsThem_data()
    {
        QTest::addColumn<bool>("holdsItems");
        QTest::addColumn<QVariant>("dialog");
        QTest::addColumn<bool>("stored");
        QTest::newRow("holds items") << true << QVariant(true) << true;
        QTest::newRow("holds items, unchecked")
            << true << QVariant(QVariantMap {{"checkBoxSaveDimensioning", false}}) << false;
        QTest::newRow("holds none") << false << QVariant(true) << false;
    }

    void measurementsAreStoredWhenTheToolHoldsThem()
    {
        QFETCH(bool, holdsItems);
        QFETCH(QVariant, dialog);
        QFETCH(bool, stored);
        testSupport::ScopedPrompts prompts;
        prompts.enqueue(dialog);
        m_view->setWidgetHandler(new MeasureTool(m_view.get(), holdsItems));
        xQGLView* saved = m_view->saveViewpointGui(false);
        QVERIFY(saved);
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        // Asked with false, a viewpoint without measurements answers null, which tells "nothing
        // stored" from an empty set.
        QCOMPARE(saved->getMeasureItems(false) != nullptr, stored);
    }

    // Asking is not enough: without a measuring tool as the view's handler there is nothing to
    // store, and the viewpoint stays without measurements.
    void createViewpointStoresMeasurementsWhenAsked_data()
    {
        QTest::addColumn<bool>("withMeasureItems");
        QTest::addColumn<bool>("measuring");
        QTest::newRow("asked") << true << true;
        QTest::newRow("not asked") << false << true;
        QTest::newRow("asked, other mode") << true << false;
    }

    void createViewpointStoresMeasurementsWhenAsked()
    {
        QFETCH(bool, withMeasureItems);
        QFETCH(bool, measuring);
        if (measuring)
            m_view->setWidgetHandler(new MeasureTool(m_view.get(), true));
        xQGLView* viewpoint
            = m_view->createViewpoint(QString(), true, false, false, withMeasureItems);
        const bool stored = withMeasureItems && measuring;
        QCOMPARE(viewpoint->getMeasureItems(false) != nullptr, stored);
        // The tool adds one line per call, so more than one would mean that it was asked twice.
        if (stored)
            QCOMPARE(viewpoint->getMeasureItems(false)->items().lines().size(), 1);
    }

    // Capturing with copyRedlining replaces the viewpoint's markup by copies of the redlining
    // viewpoint's, with its drawing size; the redlining viewpoint itself keeps its own.
    void capturingCopiesTheRedliningMarkup_data()
    {
        // The target starts with two lines, so the count alone tells the cases apart: 1 is the
        // copied bar, 2 the untouched markup, 0 markup replaced by nothing. In the last case the
        // target keeps its 30 × 40, as there is no drawing whose size it could take.
        QTest::addColumn<bool>("sourceHasItems");
        QTest::addColumn<bool>("copyRedlining");
        QTest::addColumn<int>("items");
        QTest::addColumn<QSize>("size");
        QTest::newRow("copied") << true << true << 1 << QSize(1000, 1200);
        QTest::newRow("not asked") << true << false << 2 << QSize(30, 40);
        QTest::newRow("nothing to copy") << false << true << 0 << QSize(30, 40);
    }

    void capturingCopiesTheRedliningMarkup()
    {
        QFETCH(bool, sourceHasItems);
        QFETCH(bool, copyRedlining);
        QFETCH(int, items);
        QFETCH(QSize, size);
        xQGLView* source = addViewpoint(QStringLiteral("Source"));
        source->sw = 1000;
        source->sh = 1200;
        if (sourceHasItems)
            source->addRedliningItem(redBar());
        // Makes the source the redlining viewpoint, from which captureViewpoint copies.
        m_view->activateViewpoint(source);

        xQGLView* target = addViewpoint(QStringLiteral("Target"));
        target->sw = 30;
        target->sh = 40;
        target->addRedliningItem(new xqtgl::RedliningLine(0, 0, 5, 5));
        target->addRedliningItem(new xqtgl::RedliningLine(5, 5, 9, 9));
        m_view->captureViewpoint(target, false, copyRedlining, false);
        QCOMPARE(target->redliningItems.size(), items);
        QCOMPARE(QSize(target->sw, target->sh), size);
        QCOMPARE(source->redliningItems.size(), sourceHasItems ? 1 : 0);
        // Each viewpoint needs items of its own; with a shared one, editing or deleting the markup
        // of one viewpoint would reach the other.
        if (items == 1)
            QVERIFY(target->redliningItems.first() != source->redliningItems.first());

        // Source and target are the same here. Clearing the target before copying would lose the
        // markup for good.
        m_view->captureViewpoint(source, false, true, false);
        QCOMPARE(source->redliningItems.size(), sourceHasItems ? 1 : 0);
    }

    // An orthographic eye moves back along its line of sight until it is at least the ortho height
    // away from the point of interest. At height 10 the distance of 2 becomes 10, so x = 1 + 10 =
    // 11; at height 1 the distance of 2 suffices and x stays 3. A perspective eye stays where it
    // is, because moving it would change the picture.
    void applyingMovesAnOrthographicEyeBack_data()
    {
        QTest::addColumn<int>("projection");
        QTest::addColumn<double>("orthoHeight");
        // The eye looks along -x at the point of interest (1, 2, 3) from 2 units away.
        QTest::addColumn<double>("eyeX");
        QTest::newRow("orthographic, height beyond the eye") << 1 << 10.0 << 11.0;
        QTest::newRow("orthographic, eye beyond the height") << 1 << 1.0 << 3.0;
        QTest::newRow("perspective") << 0 << 10.0 << 3.0;
    }

    void applyingMovesAnOrthographicEyeBack()
    {
        QFETCH(int, projection);
        QFETCH(double, orthoHeight);
        QFETCH(double, eyeX);
        const Point eye(eyeX, 2, 3);
        xQGLView* viewpoint = addViewpoint(QStringLiteral("Plan"));
        xqtgl::xQGLCamera camera;
        camera.setProjection(projection);
        camera.setOrthoHeight(orthoHeight);
        camera.setPointOfInterest(Point(1, 2, 3));
        camera.setEye(Point(3, 2, 3));
        // Deliberately not the view's ratio: applying has to keep the view's own 200 / 100 = 2.
        camera.setAspectRatio(3.0);
        viewpoint->setCamera(camera);

        m_view->applyViewpoint(viewpoint);
        const xqtgl::xQGLCamera& applied = m_view->getCamera();
        QVERIFY2(isNear(applied.getEye(), eye, 1e-9), describe(applied.getEye()).constData());
        QVERIFY(applied.getPointOfInterest() == Point(1, 2, 3));
        QCOMPARE(applied.getProjection(), projection);
        QCOMPARE(applied.getOrthoHeight(), orthoHeight);
        QCOMPARE(applied.getAspectRatio(), 2.0);
        // The viewpoint keeps its own camera.
        QVERIFY(viewpoint->camera.getEye() == Point(3, 2, 3));
    }

    // Applying takes over camera, clip planes and clipping options without repainting and
    // keeps the viewpoint as the redlining viewpoint; the next camera move drops it.
    void applyingTakesTheViewpointsStateWithoutRepainting()
    {
        xQGLView* viewpoint = addViewpoint(QStringLiteral("Cut"));
        const Plane plane(Point(0, 0, 2), Point(0, 0, -1));
        viewpoint->setClipPlane(plane, 4);
        viewpoint->setClipPlaneActive(true, 4);
        xqtgl::ClippingOptions clipping;
        clipping.setEdgeWidth(9);
        clipping.setFillColor(Qt::blue);
        viewpoint->clipOptions = clipping;
        xqtgl::xQGLCamera camera;
        camera.setEye(Point(9, 9, 9));
        viewpoint->setCamera(camera);
        // Active in the view but not in the viewpoint, so applying has to switch it off and not
        // merely add plane 4.
        m_view->getOptions().setClipPlaneActive(true, 1);
        FrameCounter counter;
        m_view->addPostPainter(&counter);
        QSignalSpy optionsChanged(&m_view->getOptions(), &xqtgl::xQGLWidgetOptions::changed);
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);

        m_view->applyViewpoint(viewpoint);

        QCOMPARE(counter.frames, 0);
        QCOMPARE(activated.count(), 0);
        // Camera, planes and clipping options arrive as one change, so listeners do not see the
        // view half taken over.
        QCOMPARE(optionsChanged.count(), 1);
        QVERIFY(m_view->getCamera().getEye() == Point(9, 9, 9));
        for (int i = 0; i < xQGLView::ClipPlaneCount; ++i)
            QCOMPARE(m_view->getOptions().clipPlaneActive(i), i == 4);
        QVERIFY(m_view->getOptions().clipPlane(4) == plane);
        QVERIFY(m_view->getClippingOptions() == clipping);
        QCOMPARE(m_view->getRedliningViewpoint(), viewpoint);

        m_view->getCamera().setEye(Point(8, 9, 9));
        QVERIFY(!m_view->getRedliningViewpoint());
        QVERIFY(counter.frames > 0);
        // The counter lives on the stack and the view outlives this function, so it has to be
        // taken out before the function ends.
        m_view->removePostPainter(&counter);
    }

    void activatingAnnouncesAndRepaintsOnce()
    {
        xQGLView* viewpoint = addViewpoint(QStringLiteral("North"));
        FrameCounter counter;
        m_view->addPostPainter(&counter);
        QSignalSpy activated(m_view.get(), &xQGLWidget::viewpointActivated);
        // Null is ignored: no signal and no frame.
        m_view->activateViewpoint(nullptr);
        QCOMPARE(activated.count(), 0);
        QCOMPARE(counter.frames, 0);
        m_view->activateViewpoint(viewpoint);
        // Showing the same viewpoint again is announced again; the view does not skip it as
        // already shown.
        m_view->activateViewpoint(viewpoint);
        QCOMPARE(activated.count(), 2);
        QCOMPARE(activated.last().first().value<xQGLView*>(), viewpoint);
        // A lower bound, since the window system may ask for extra frames.
        QVERIFY(counter.frames >= 2);
        m_view->removePostPainter(&counter);
    }

    // A viewpoint saved in a 1000 × 1200 view shown in an 800 × 600 view: its markup is
    // scaled to the height (by one half) and centred, and the camera takes the new aspect.
    void aViewpointOfAnotherSizeIsShownScaled()
    {
        std::unique_ptr<xQGLWidget> large = showView(1000, 1200);
        QVERIFY(large);
        // A window manager may shrink a window to the screen. The numbers below hold only for the
        // full height, so this fails first and names the cause.
        QCOMPARE(large->height(), 1200);
        xQGLView* draft
            = large->createViewpoint(QStringLiteral("Draft"), true, false, false, false);
        QCOMPARE(QSize(draft->sw, draft->sh), QSize(1000, 1200));
        draft->addRedliningItem(redBar());
        // The bar's coordinates are pixels of the draft's drawing, which here has the size of the
        // view, so it appears unscaled around x = 500.
        large->activateViewpoint(draft);
        QCOMPARE(framePixel(*large, 500, 600), QColor(Qt::red));
        xQGLView* saved = large->saveViewpointGui(false, QStringLiteral("Bar"));
        // The bar was copied from the draft, which is the redlining viewpoint since it was
        // activated.
        QCOMPARE(saved->redliningItems.size(), 1);
        // The saved viewpoint belongs to the model and outlives the view it was made in.
        large.reset();

        std::unique_ptr<xQGLWidget> small = showView(800, 600);
        QVERIFY(small);
        small->activateViewpoint(saved);
        QCOMPARE(small->getRedliningViewpoint(), saved);
        QCOMPARE(small->getCamera().getAspectRatio(), 800.0 / 600.0);
        // Showing it elsewhere adapts the view's camera and leaves the saved one with its old
        // ratio.
        QCOMPARE(saved->camera.getAspectRatio(), 1000.0 / 1200.0);
        // The drawing is 500 pixels wide at half size, from x = 150; the bar from 390 to 410.
        QCOMPARE(framePixel(*small, 400, 300), QColor(Qt::red));
        // Near the lower edge, since the scaled bar has to span the full 600 pixels. The next two
        // pixels lie 5 beside its edges, and x = 500 is where an unscaled bar would be.
        QCOMPARE(framePixel(*small, 400, 590), QColor(Qt::red));
        QCOMPARE(framePixel(*small, 385, 300), QColor(Qt::green));
        QCOMPARE(framePixel(*small, 415, 300), QColor(Qt::green));
        QCOMPARE(framePixel(*small, 500, 300), QColor(Qt::green));
    }

    // A viewpoint keeps its elements by identifier: shown after one of them was deleted, the
    // listeners of the activation find the others and never the deleted one.
    void anElementDeletedAfterSavingIsNotReached()
    {
        modelTestSupport::TestGlobalProject global;
        modelTestSupport::TestProject project(&global);
        // global is declared before project and thus destroyed after it, so the project's pointer
        // to it holds until the end.
        global.addProject(&project);
        modelTestSupport::TestModel* model = project.createModel(QStringLiteral("m"));
        model::Element* kept = model->addElement(QStringLiteral("kept"));
        model::Element* doomed = model->addElement(QStringLiteral("doomed"));
        m_model->visibleNow = {kept, doomed};
        m_model->selectedNow = {doomed};
        xQGLView* viewpoint = m_view->createViewpoint(QString(), true, true, false, false);
        QCOMPARE(viewpoint->getViewpointData(false)->visible.size(), 2);
        QCOMPARE(viewpoint->getViewpointData(false)->selected.size(), 1);

        // Takes the bare pointers out before the element is deleted, as storeElementSets would
        // otherwise read a dead one at the next save.
        m_model->visibleNow = {kept};
        m_model->selectedNow.clear();
        QList<model::Element*> deletion {doomed};
        global.deleteElements(deletion, false);

        // Turns a stored identifier into the element that has it now. A deleted element is no
        // longer found, so it drops out of the resulting lists.
        const ViewpointData::ElementLookup lookup = [&global](const QString& id) {
            return global.findObject(id, modelTestSupport::TestDomain, nullptr);
        };
        QList<model::Element*> shown;
        QList<model::Element*> selected;
        // The lambda holds references to local variables, while this object and the view live on
        // after the test. That is why the connection is cut right after the activation.
        connect(m_view.get(), &xQGLWidget::viewpointActivated, this, [&](xQGLView* activated) {
            const ViewpointData* data = activated->getViewpointData(false);
            shown = data->visibleElements(lookup);
            selected = data->selectedElements(lookup);
            // Touches the elements found, so a pointer to the deleted one would be used here and
            // not merely listed.
            for (model::Element* element : qAsConst(selected))
                element->setSelected(true);
        });
        m_view->activateViewpoint(viewpoint);
        disconnect(m_view.get(), &xQGLWidget::viewpointActivated, this, nullptr);

        QCOMPARE(shown, QList<model::Element*> {kept});
        QVERIFY(selected.isEmpty());
        // The stored identifiers stay as they were saved.
        QCOMPARE(viewpoint->getViewpointData(false)->visible.size(), 2);
    }
};

VELMAR_TEST(TestXQGLWidgetViewpoints)

#include "tst_xqglwidgetviewpoints.moc"
