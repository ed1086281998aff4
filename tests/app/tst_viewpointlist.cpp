/*
 * Checks the list of viewpoints at three levels: the rows and actions of ViewpointListModel, the
 * pictures served by ImageProvider, and the QML page driven by mouse clicks. A ViewpointFixture
 * joins a stub view model holding three viewpoints, a 3D view and the list, so that a change in
 * the stub reaches the list and a row shown in the list reaches the view as viewpointActivated.
 * Results are read back through the model's roles, signal spies and the items of the page. The
 * software scene graph has to be chosen before a Qt Quick window is made, hence in initTestCase.
 */
#include "../view3d/stubviewmodel.h"

#include <velmarApp/viewpointlistmodel.h>
#include <velmarApp/viewpointslistwidget.h>

#include <xqtgl/viewpointdata.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/viewpointstatus.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <functional>

namespace {

// The author "tester" is one of the texts that the details test looks for; the date is left null.
xqtgl::xQGLView* newViewpoint(const QString& name)
{
    auto* viewpoint = new xqtgl::xQGLView(name, QStringLiteral("tester"), QDateTime());
    viewpoint->name = name;
    return viewpoint;
}

// Three viewpoints: "A" with a 200 × 50 thumbnail, "B" with a 100 × 200 large thumbnail (and a
// small one) and an annotation with a long part, "C" without pictures.
struct ViewpointFixture
{
    // The viewpoints are added before the list gets the model, so the list has to pick up what is
    // already there. The order of adding gives the rows: A is 0, B is 1, C is 2.
    ViewpointFixture()
    {
        xqtgl::xQGLView* a = newViewpoint(QStringLiteral("A"));
        a->setThumbnail(filled(200, 50), false);
        xqtgl::xQGLView* b = newViewpoint(QStringLiteral("B"));
        // The small square differs in shape from the large thumbnail, so the size of a preview
        // tells which of the two it was made from.
        b->setThumbnail(filled(20, 20), false);
        b->setLargeThumbnail(filled(100, 200));
        b->setAnnotation(QStringLiteral("short-----long part"));
        model.addViewpoint(1, a);
        model.addViewpoint(1, b);
        model.addViewpoint(1, newViewpoint(QStringLiteral("C")));
        list.setViewpointModel(&model);
        list.setView(&view);
    }

    static QPixmap filled(int width, int height)
    {
        QPixmap pixmap(width, height);
        pixmap.fill(Qt::red);
        return pixmap;
    }

    // Reads the names through rowCount and data as a view would, so that comparing the result
    // checks the number of rows, their order and their names at once.
    QStringList names() const
    {
        QStringList texts;
        for (int r = 0; r < list.rowCount(); ++r)
            texts << list.data(list.index(r), ViewpointListModel::NameRole).toString();
        return texts;
    }

    // The list is given pointers to the model and the view. Members are destroyed in reverse
    // order, so the list declared last goes first and the two outlive it.
    StubViewModel model;
    xqtgl::xQGLWidget view;
    ViewpointListModel list;
};

} // namespace

class TestViewpointList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software); }
    // Qt Test runs this before each test function and each data row, so no singleton state carries
    // over from one to the next.
    void init() { testSupport::resetSingletons(); }

    // The details of a viewpoint give its description and its topic's comments with their
    // authors and statuses; a row outside the list has none.
    void detailsShowTheTopicsComments()
    {
        ViewpointFixture fixture;
        int row = fixture.names().indexOf(QStringLiteral("B"));
        xqtgl::xQGLView* b = fixture.list.viewpoint(row);
        xqtgl::ViewpointStatus status;
        // The angle brackets and the line break below are there on purpose: details returns HTML,
        // where an unescaped "<site>" would be taken for a tag and a bare newline for a space, and
        // the plain text would lack them.
        status.assignedBy = QStringLiteral("Ann <site>");
        status.verbalStatus = QStringLiteral("Open");
        status.comment = QStringLiteral("Move the duct\nby 20 cm");
        b->getViewpointData(true)->addStatus(status, false);
        QTextDocument page;
        page.setHtml(fixture.list.details(row));
        const QString text = page.toPlainText();
        for (const char* part : {"short-----long part", "Comments", "Ann <site>", "Open",
                 "Move the duct\nby 20 cm", "tester"})
            QVERIFY2(text.contains(QLatin1String(part)), qPrintable(text));
        QVERIFY(fixture.list.details(99).isEmpty());
        // Showing a row announces it exactly once, with the row as the signal's first argument.
        QSignalSpy current(&fixture.list, &ViewpointListModel::currentViewpointChanged);
        fixture.list.showViewpoint(row);
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.first().first().toInt(), row);
    }

    void rowsFollowTheViewpointModel()
    {
        // A list without a viewpoint model or a view has no rows and gives an invalid value
        // instead of failing.
        ViewpointListModel empty;
        QCOMPARE(empty.rowCount(), 0);
        QVERIFY(!empty.data(empty.index(0), ViewpointListModel::NameRole).isValid());

        ViewpointFixture fixture;
        // Checks the rules of Qt's item models now and again at the list's signals, and reports a
        // breach as a failure of this test.
        QAbstractItemModelTester tester(
            &fixture.list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(fixture.names(), QStringList({"A", "B", "C"}));
        const ViewpointListModel& list = fixture.list;
        QCOMPARE(list.data(list.index(1), ViewpointListModel::CommentRole).toString(),
            QStringLiteral("short-----long part"));
        // Role 35 gives nothing even on an existing row, and neither does a known role on an
        // invalid index.
        QVERIFY(!list.data(list.index(1), 35).isValid());
        QVERIFY(!list.data(QModelIndex(), ViewpointListModel::NameRole).isValid());
    }

    // A viewpoint saved or deleted anywhere shows in the list at once; one saved anew over an
    // existing one changes its row and the address of its preview, so that the page shows the
    // new picture.
    void theListFollowsChangesOfTheViewpointModel()
    {
        ViewpointFixture fixture;
        ViewpointListModel& list = fixture.list;
        QAbstractItemModelTester tester(
            &list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies start after the fixture has added its viewpoints, so they count only the
        // changes made below.
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);

        fixture.model.addViewpoint(1, newViewpoint(QStringLiteral("D")));
        QCOMPARE(reset.count(), 1);
        QCOMPARE(fixture.names(), QStringList({"A", "B", "C", "D"}));

        // Kept for the comparison after the retake. Qt Quick caches pictures by their address, so
        // with an unchanged address the page would go on showing the old one. The address starts
        // with the row, here 1, and what follows the row has to change.
        const QString preview
            = list.data(list.index(1), ViewpointListModel::PreviewRole).toString();
        QVERIFY(preview.startsWith(QLatin1String("image://vp/1/")));
        fixture.model.viewpointRetaken(fixture.model.getViewpoints().at(1));
        QVERIFY(!changed.isEmpty());
        // The two arguments are the first and last index changed. Both are row 1, so only the
        // retaken viewpoint's row is refreshed.
        QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.last().at(1).toModelIndex().row(), 1);
        const QString retaken
            = list.data(list.index(1), ViewpointListModel::PreviewRole).toString();
        QVERIFY(retaken.startsWith(QLatin1String("image://vp/1/")));
        QVERIFY(retaken != preview);

        fixture.model.removeViewpoints({fixture.model.getViewpoints().at(0)});
        // One reset for the addition and one for the removal: the retake in between reports
        // changed data and does not reset the list.
        QCOMPARE(reset.count(), 2);
        QCOMPARE(fixture.names(), QStringList({"B", "C", "D"}));
    }

    void showViewpoint_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("withView");
        QTest::addColumn<bool>("withViewpoints");
        // The row expected to be current afterwards, -1 for none.
        QTest::addColumn<int>("current");
        QTest::newRow("row 1") << 1 << true << true << 1;
        QTest::newRow("negative") << -1 << true << true << -1;
        QTest::newRow("past the end") << 3 << true << true << -1;
        QTest::newRow("no view") << 1 << false << true << -1;
        QTest::newRow("no viewpoint model") << 1 << true << false << -1;
    }
    void showViewpoint()
    {
        QFETCH(int, row);
        QFETCH(bool, withView);
        QFETCH(bool, withViewpoints);
        QFETCH(int, current);
        ViewpointFixture fixture;
        // Row 0 is made current first, so that a -1 at the end means the earlier choice was
        // dropped and not that there never was one.
        fixture.list.showViewpoint(0);
        if (!withView)
            fixture.list.setView(nullptr);
        if (!withViewpoints)
            fixture.list.setViewpointModel(nullptr);
        // Created after row 0 was shown, so that activation is not counted.
        QSignalSpy activated(&fixture.view, &xqtgl::xQGLWidget::viewpointActivated);
        fixture.list.showViewpoint(row);
        QCOMPARE(fixture.list.currentIndex(), current);
        QCOMPARE(activated.count(), current < 0 ? 0 : 1);
        // Without an activation the spy is empty and has no first entry to read.
        if (current >= 0)
            QCOMPARE(activated.at(0).at(0).value<xqtgl::xQGLView*>(), fixture.list.viewpoint(row));
    }

    void deleteCurrentViewpoint()
    {
        ViewpointFixture fixture;
        ViewpointListModel& list = fixture.list;
        // Nothing has been shown yet, so there is no current viewpoint and the deletion leaves the
        // three rows alone.
        list.deleteCurrentViewpoint();
        QCOMPARE(fixture.names(), QStringList({"A", "B", "C"}));

        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        list.showViewpoint(1);
        list.deleteCurrentViewpoint();
        QCOMPARE(fixture.names(), QStringList({"A", "C"}));
        QCOMPARE(reset.count(), 1);
        // The index stays at 1 when B goes, which makes C, moved up from row 2, the current
        // viewpoint. The next deletion therefore removes C.
        QCOMPARE(list.currentIndex(), 1);
        list.deleteCurrentViewpoint();
        QCOMPARE(fixture.names(), QStringList({"A"}));
        // Only row 0 is left while the index is still 1, so it points past the end and the
        // deletion below has to do nothing.
        QCOMPARE(list.currentIndex(), 1);
        list.deleteCurrentViewpoint();
        QCOMPARE(fixture.names(), QStringList({"A"}));
    }

    void previews_data()
    {
        QTest::addColumn<QString>("id");
        // Previews are 100 pixels high and keep the picture's proportions: A's 200 × 50 is doubled
        // to 400 × 100, B's 100 × 200 is halved to 50 × 100. B's small 20 × 20 thumbnail would
        // have given 100 × 100.
        QTest::addColumn<QSize>("size");
        QTest::newRow("0") << "0" << QSize(400, 100);
        QTest::newRow("large thumbnail first") << "1" << QSize(50, 100);
        // What follows the slash serves to make the address new and does not affect which row is
        // read.
        QTest::newRow("row with the list's revision") << "1/7" << QSize(50, 100);
        // An id that is no number gives the picture of row 0.
        QTest::newRow("not a number") << "x" << QSize(400, 100);
        // What has no picture gets an empty square, never a null picture that the page
        // would report as a failure.
        QTest::newRow("no picture") << "2" << QSize(100, 100);
        QTest::newRow("negative") << "-1" << QSize(100, 100);
        QTest::newRow("row count") << "3" << QSize(100, 100);
    }
    void previews()
    {
        QFETCH(QString, id);
        QFETCH(QSize, size);
        ViewpointFixture fixture;
        ImageProvider provider(&fixture.list);
        QSize reported;
        // The requested size of 10 × 10 has no influence: the picture and the size reported both
        // have to be the expected one.
        const QPixmap preview = provider.requestPixmap(id, &reported, QSize(10, 10));
        QCOMPARE(preview.size(), size);
        QCOMPARE(reported, size);
    }

    void providerServesThePage()
    {
        ViewpointFixture fixture;
        ViewpointsListWidget widget;
        // Made with new, unlike in the test above, because a QML engine owns its image providers
        // and deletes them. The widget is declared after the fixture and so is destroyed before
        // the list the provider reads.
        auto* provider = new ImageProvider(&fixture.list);
        widget.setImageProvider(provider);
        QCOMPARE(widget.view()->engine()->imageProvider(QStringLiteral("vp")), provider);
    }

    void pageShowsTheViewpointsAndTapsShowThem()
    {
        // The page is loaded by a path relative to the working directory, so it is copied from the
        // resources into a temporary folder that becomes the current one for the loading.
        const QString previous = QDir::currentPath();
        testSupport::TempFolder pages;
        QFile page(QStringLiteral(":/velmarZenta/Resources/viewpointlist - orange.qml"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        pages.writeFile(QStringLiteral("Resources/viewpointlist - orange.qml"), page.readAll());
        QVERIFY(QDir::setCurrent(pages.path()));

        ViewpointFixture fixture;
        ViewpointsListWidget widget;
        QQuickWidget* view = widget.view();
        // Set before the source, since the page's bindings look up myModel while it loads.
        view->rootContext()->setContextProperty(QStringLiteral("myModel"), &fixture.list);
        // Without the preview pictures: Qt's software scene graph keeps pictures of providers
        // beyond the engine's end. The provider is tried on its own above.
        view->setSource(QUrl(QStringLiteral("file:Resources/viewpointlist - orange.qml")));
        // Restored before the next check, because a failing check leaves the function at once and
        // would leave later tests in the temporary folder.
        QDir::setCurrent(previous);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        widget.resize(400, 800);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));

        QSignalSpy activated(&fixture.view, &xqtgl::xQGLWidget::viewpointActivated);
        // Entries are 150 pixels high below a margin of 5, and start 30 pixels from the left.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 5 + 150 + 75));
        // The click at y = 230 is halfway down the second entry, which reaches from 155 to 305,
        // hence row 1.
        QCOMPARE(fixture.list.currentIndex(), 1);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(view->rootObject()
                     ->findChild<QQuickItem*>(QStringLiteral("listView"))
                     ->property("count")
                     .toInt(),
            3);

        // The entry tapped shows its whole name, white on the highlight, in a side panel of
        // 400 pixels.
        fixture.model.addViewpoint(1, newViewpoint(QStringLiteral("Maximum Content")));
        QTRY_COMPARE(view->rootObject()
                         ->findChild<QQuickItem*>(QStringLiteral("listView"))
                         ->property("count")
                         .toInt(),
            4);
        const int row = fixture.names().indexOf(QStringLiteral("Maximum Content"));
        auto* listView = view->rootObject()->findChild<QQuickItem*>(QStringLiteral("listView"));
        // A list view creates items only for entries in or near its visible part, so the last
        // entry is scrolled into view before it is searched for.
        QVERIFY(QMetaObject::invokeMethod(listView, "positionViewAtEnd"));
        QQuickItem* name = nullptr;
        // The entries are items of the list, not its children among objects.
        std::function<QQuickItem*(QQuickItem*)> findName = [&findName](QQuickItem* item) {
            // The object name alone does not tell which entry a label belongs to, so the text has
            // to match as well.
            if (item->objectName() == QLatin1String("viewpointName")
                && item->property("text").toString() == QLatin1String("Maximum Content"))
                return item;
            for (QQuickItem* child : item->childItems())
                if (QQuickItem* found = findName(child))
                    return found;
            // The cast gives this return the same type as the others; a bare nullptr would break
            // the deduction of the lambda's return type.
            return static_cast<QQuickItem*>(nullptr);
        };
        // Repeated until the entry's item exists, as it may be created only in a later pass of the
        // event loop. The assignment keeps the item found for the steps below.
        QTRY_VERIFY((name = findName(listView)) != nullptr);
        // Clicks 20 pixels below the name, so the entry has to react outside its text too.
        QTest::mouseClick(
            view, Qt::LeftButton, {}, name->mapToScene(QPointF(10, name->height() + 20)).toPoint());
        QCOMPARE(fixture.list.currentIndex(), row);
        auto* highlight = listView->property("highlightItem").value<QQuickItem*>();
        QVERIFY(highlight);
        // The highlight moves to the entry and takes its size.
        auto* current = listView->property("currentItem").value<QQuickItem*>();
        QTRY_VERIFY(qAbs(highlight->y() - current->y()) < 1
            && qAbs(highlight->width() - current->width()) < 1);
        // A shortened name would fit the highlight as well, so the check of the width below means
        // something only if the name is complete.
        QVERIFY(!name->property("truncated").toBool());
        // Uses the painted width, since the item itself may be wider or narrower than the text
        // drawn in it.
        const QRectF shown = name->mapRectToItem(highlight,
            QRectF(0, 0, name->property("paintedWidth").toReal(), name->height()));
        QVERIFY2(QRectF(0, 0, highlight->width(), highlight->height()).contains(shown),
            qPrintable(QStringLiteral("name %1 to %2 on a highlight %3 wide")
                           .arg(shown.left())
                           .arg(shown.right())
                           .arg(highlight->width())));
    }
};

VELMAR_TEST(TestViewpointList)

#include "tst_viewpointlist.moc"
