/*
 * Checks the viewpoint table model along with the objects of a project, the 3D view and the
 * preview images on disk. Activating a viewpoint carries its stored sets and measure items out to
 * the scene, and storing takes the scene's present state back into the viewpoint. Tests that need
 * a view attach it to the navigator first, since this connects it to the project's model. They
 * detach it with a null pointer at the end, because the view is declared after the project and is
 * destroyed before it.
 */
#include "viewpointfixture.h"

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgetoverlayhandler.h>

#include <xqtglData/viewpointstatus.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using testSupport::ownIds;
using testSupport::sorted;
using testSupport::ViewpointFixture;

namespace {

// Builds an entry whose author and time are the same for all callers, so that the expected column
// and tool tip texts can be written out in full.
xqtgl::ViewpointStatus status(const QString& to, const QString& verbal, const QString& comment)
{
    xqtgl::ViewpointStatus entry;
    entry.assignedTo = to;
    entry.assignedBy = QStringLiteral("boss");
    entry.verbalStatus = verbal;
    entry.comment = comment;
    entry.bcfStatus = 'W';
    entry.assigned = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
    return entry;
}

// A tool of the named mode that counts how often the application aborts it.
class CountingTool : public xqtgl::xQGLWidgetOverlayHandler
{
public:
    // The count goes into a variable of the test, which keeps no pointer to the tool. The variable
    // has to exist for as long as the tool can be reset.
    CountingTool(xqtgl::xQGLWidget* widget, const QString& mode, int& resets)
        : xQGLWidgetOverlayHandler(widget)
        , m_mode(mode)
        , m_resets(resets)
    {
    }
    QString modeName() const override { return m_mode; }
    QCursor getCursor() const override { return QCursor(); }
    // Only counts; nothing of the base class is run.
    void resetTool() override { ++m_resets; }

private:
    QString m_mode;
    int& m_resets;
};

} // namespace

class TestViewPointModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The times in the columns and the tool tip in the user's form of dates.
    void columnsShowTheLastStatus()
    {
        // The locale is set before any text is made. In the German form 2 January 2024 reads
        // 02.01.2024, which the expected texts below rely on.
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        ViewpointFixture project;
        velmarCore::ViewPointModel& model = project.model();
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        xqtgl::xQGLView* plain = project.add(QStringLiteral("plain"));
        // The name looks like HTML, so the tool tip check can tell whether it was escaped.
        xqtgl::xQGLView* reviewed = project.add(QStringLiteral("a<b>"));
        xqtgl::ViewpointData* data = reviewed->getViewpointData(true);
        // Two entries are added in this order, so that "closed" is the last status and "open" an
        // older one.
        data->addStatus(status(QStringLiteral("old"), QStringLiteral("open"), QString()), false);
        data->addStatus(
            status(QStringLiteral("ann"), QStringLiteral("closed"), QStringLiteral("x\n<y>")),
            false);
        // The entries were added to the record directly, not through a method of the model, so the
        // model is reset before its cells are read.
        model.resetModel();

        QCOMPARE(model.headerLabels(),
            QStringList(
                {"Preview", "Name", "Description", "Created", "Assigned to", "Verbal Status"}));
        // A viewpoint without a status gives an empty text, not a lone separator or an empty date.
        QCOMPARE(model.index(0, 4).data().toString(), QString());
        // The cell joins the assigned person, the time and the author of the entry. The time stops
        // at the minutes, so the five seconds of the entry do not show.
        QCOMPARE(model.index(1, 4).data().toString(),
            QStringLiteral("ann / 02.01.2024 03:04\nby boss"));
        QCOMPARE(model.index(1, 5).data().toString(), QStringLiteral("closed"));
        QCOMPARE(model.findRows(QStringLiteral("closed")), QList<int>({1}));
        // The search sees what the columns show. "open" belongs to the older status, so it finds
        // nothing.
        QCOMPARE(model.findRows(QStringLiteral("open")), QList<int>());

        // Texts go into the tool tip's HTML as text.
        const QString tip = model.index(1, 1).data(Qt::ToolTipRole).toString();
        QVERIFY(tip.contains(QStringLiteral("<b>a&lt;b&gt;</b>")));
        QVERIFY(tip.contains(QStringLiteral("ann / 02.01.2024 03:04")));
        // The line break becomes a br tag while the angle brackets of the comment are escaped.
        // Escaping has to come first, or the inserted tag would itself be shown as text.
        QVERIFY(tip.contains(QStringLiteral("x<br>&lt;y&gt;")));
        // The label is left out entirely for a viewpoint without a status, rather than shown with
        // nothing behind it.
        QVERIFY(!model.index(0, 1)
                     .data(Qt::ToolTipRole)
                     .toString()
                     .contains(QStringLiteral("Assigned to:")));
        QVERIFY(!model.data(QModelIndex(), Qt::ToolTipRole).isValid());

        model.setShowCreatedColumn(false);
        model.resetModel();
        // Without the "Created" column the later ones move one place to the left, so "Assigned to"
        // is found at 3 instead of 4. Code that uses fixed column numbers has to allow for this.
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.index(1, 3).data().toString().left(6), QStringLiteral("ann / "));
        QVERIFY(plain);
    }

    void storedObjectsComeBackOnActivation_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("saveVis");
        QTest::addColumn<bool>("saveSel");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("visibleAfter");
        QTest::addColumn<QStringList>("selectedAfter");
        // Before: e1 and e2 visible, e3 hidden, nothing selected.
        QTest::newRow("no record") << false << true << true << QStringList() << QStringList()
                                   << QStringList({"e1", "e2"}) << QStringList();
        // An empty set in a record hides everything, while the row above, with no record, leaves
        // the scene alone. The two cases must therefore not be treated as one.
        QTest::newRow("empty visible set hides all")
            << true << true << false << QStringList() << QStringList() << QStringList()
            << QStringList();
        // The stored set replaces the visible objects and is not added to them: e1 and e2
        // disappear.
        QTest::newRow("visible set") << true << true << false << QStringList({"e3"})
                                     << QStringList() << QStringList({"e3"}) << QStringList();
        // e3 is hidden beforehand and becomes visible because it is selected. With saveVis off, e1
        // and e2 stay as they were.
        QTest::newRow("selection shows its objects")
            << true << false << true << QStringList() << QStringList({"e3"})
            << QStringList({"e1", "e2", "e3"}) << QStringList({"e3"});
        // The record has both sets filled, but with both flags off neither is applied.
        QTest::newRow("flags off")
            << true << false << false << QStringList({"e3"}) << QStringList({"e3"})
            << QStringList({"e1", "e2"}) << QStringList();
    }
    void storedObjectsComeBackOnActivation()
    {
        QFETCH(bool, record);
        QFETCH(bool, saveVis);
        QFETCH(bool, saveSel);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, visibleAfter);
        QFETCH(QStringList, selectedAfter);
        ViewpointFixture project;
        auto view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
        project.navigator.setGLWidget(view.get());
        QCOMPARE(view->getViewpointModel(), &project.model());
        project.geometry()->setVisibleAll(true);
        project.geometry()->setVisible(project.element(QStringLiteral("e3")), false);
        xqtgl::xQGLView* viewpoint = project.add(QStringLiteral("v"));
        viewpoint->saveVis = saveVis;
        viewpoint->saveSel = saveSel;
        // The record is asked for only in rows that need one, since getViewpointData(true) would
        // create it and spoil the "no record" case.
        if (record) {
            xqtgl::ViewpointData* data = viewpoint->getViewpointData(true);
            for (const QString& id : visible)
                data->addVisible(project.element(id));
            for (const QString& id : selected)
                data->addSelected(project.element(id));
        }

        view->activateViewpoint(viewpoint);
        QSet<model::Element*> shown;
        project.geometry()->getVisibleObjects(shown);
        QSet<model::Element*> chosen;
        project.geometry()->getSelectedObjects(chosen);
        QCOMPARE(ownIds(shown), visibleAfter);
        QCOMPARE(ownIds(chosen), selectedAfter);
        project.navigator.setGLWidget(nullptr);
    }

    void measureItemsFollowTheViewpoint()
    {
        ViewpointFixture project;
        auto view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
        project.navigator.setGLWidget(view.get());
        xqtgl::xQGLView* measured = project.add(QStringLiteral("measured"));
        measured->getMeasureItems(true)->items().appendPoint(geometry3D::Point(1, 2, 3));
        xqtgl::xQGLView* plain = project.add(QStringLiteral("plain"));

        view->activateViewpoint(measured);
        QCOMPARE(view->getMeasureItemsPainter()->items().points().size(), 1);
        view->activateViewpoint(plain);
        // The painter must be emptied when the next viewpoint has no measure items, or the point
        // of the earlier one would stay on the screen.
        QVERIFY(view->getMeasureItemsPainter()->items().isEmpty());
        project.navigator.setGLWidget(nullptr);
    }

    // A picking tool drops its half-picked points on every jump, also to a viewpoint without
    // measurements; other modes are left alone.
    void activationResetsPickingTools_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<int>("resets");
        // The view picks the tools to reset by mode name. The measuring and cutting modes are
        // reset once for each activation, whether or not the viewpoint brings measure items of its
        // own.
        QTest::newRow("measuring, plain viewpoint") << "measure3DGL" << false << 1;
        QTest::newRow("measuring, measured viewpoint") << "measure" << true << 1;
        QTest::newRow("cutting, plain viewpoint") << "cutting" << false << 1;
        QTest::newRow("selecting") << "select" << false << 0;
        // Mode names are compared with regard to case, so the capital M makes this an unrelated
        // mode.
        QTest::newRow("case counts") << "Measure" << false << 0;
    }

    void activationResetsPickingTools()
    {
        QFETCH(QString, mode);
        QFETCH(bool, measured);
        QFETCH(int, resets);
        ViewpointFixture project;
        auto view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
        project.navigator.setGLWidget(view.get());
        int count = 0;
        view->setWidgetHandler(new CountingTool(view.get(), mode, count));
        xqtgl::xQGLView* viewpoint = project.add(QStringLiteral("target"));
        if (measured)
            viewpoint->getMeasureItems(true)->items().appendPoint(geometry3D::Point(1, 2, 3));
        view->activateViewpoint(viewpoint);
        // The exact number matters: with a measured viewpoint the items are replaced as well, and
        // this must not lead to a second reset.
        QCOMPARE(count, resets);
        project.navigator.setGLWidget(nullptr);
    }

    void storingTakesVisibleLockedAndSelectedObjects()
    {
        ViewpointFixture project;
        // Locks are kept by the scene of a view.
        auto view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
        project.navigator.setGLWidget(view.get());
        domainGeometry3D::Project* geometry = project.geometry();
        // Each object gets a single state: e1 is visible, e2 is locked but hidden, and e3 is
        // selected but hidden.
        geometry->setVisibleAll(false);
        geometry->setVisible(project.element(QStringLiteral("e1")), true);
        geometry->setLocked(project.element(QStringLiteral("e2")), true);
        geometry->setSelected(project.element(QStringLiteral("e3")), true);
        xqtgl::xQGLView* viewpoint = project.add(QStringLiteral("v"));
        // A leftover identifier is put in first, to show that storing replaces the old set and
        // does not add to it.
        viewpoint->getViewpointData(true)->visible.insert(QStringLiteral("old"));

        project.model().storeElementSets(viewpoint);
        const xqtgl::ViewpointData* data = viewpoint->getViewpointData();
        // The locked object counts as visible although it was hidden. e3 is missing, as being
        // selected does not make an object count as visible.
        QCOMPARE(sorted(data->visible), QStringList({"e1", "e2"}));
        // e3 is selected in the scene, but saveSel has not been switched on yet, so the selection
        // is not taken.
        QVERIFY(data->selected.isEmpty());

        // Stored again with the same camera, the viewpoint still has to be saved.
        project.model().setModified(false);
        viewpoint->saveSel = true;
        project.model().storeElementSets(viewpoint);
        QVERIFY(project.model().isModified());
        // The pointer was fetched before the second call, so the test relies on the record being
        // refilled and not replaced by a new one.
        QCOMPARE(sorted(data->selected), QStringList({"e3"}));
        QCOMPARE(project.model().getViewpointsWithSelection(), QSet<xqtgl::xQGLView*>({viewpoint}));
        geometry->setSelectedAll(false);
        // The viewpoint still has e3 stored as selected. It is no longer returned because nothing
        // is selected in the scene, so the answer depends on the present selection as well as on
        // the stored one.
        QVERIFY(project.model().getViewpointsWithSelection().isEmpty());

        project.model().setModified(false);
        // The objects are taken out of both sets: e1 was in the visible one and e3 in the selected
        // one. e2 is not named and stays.
        project.model().removeObjectsFromViewpoints(project.elements({"e1", "e3"}));
        QCOMPARE(sorted(data->visible), QStringList({"e2"}));
        QVERIFY(data->selected.isEmpty());
        QVERIFY(project.model().isModified());
        project.navigator.setGLWidget(nullptr);
    }

    void viewpointsFromMaps()
    {
        ViewpointFixture project;
        velmarCore::ViewPointModel& model = project.model();
        basic::ErrorCode result;
        // An empty map is enough to make a viewpoint, and the returned text is its identifier.
        const QString first = model.fromJsonObject(result, QVariantMap());
        QCOMPARE(result.code, 1);
        const QString second = model.fromJsonObject(result, QVariantMap());
        const QString third = model.fromJsonObject(
            result, QVariantMap({{"ID", first}, {"createdBy", "ann"}, {"annotation", "note"}}));
        QCOMPARE(model.getViewpointById(first)->name, QStringLiteral("newViewpoint"));
        // Repeated default names are numbered from 0, so the second viewpoint gets ~(0) and the
        // third ~(1).
        QCOMPARE(model.getViewpointById(second)->name, QStringLiteral("newViewpoint~(0)"));
        // A taken identifier is replaced.
        QVERIFY(third != first);
        const xqtgl::xQGLView* made = model.getViewpointById(third);
        // Only the identifier is exchanged; the author and the annotation from the same map are
        // still taken over.
        QCOMPARE(made->name, QStringLiteral("newViewpoint~(1)"));
        QCOMPARE(made->createdBy, QStringLiteral("ann"));
        QCOMPARE(made->getAnnotation(), QStringLiteral("note"));
        QCOMPARE(model.rowCount(), 3);

        xqtgl::ViewpointData data;
        // A map with no key that belongs to viewpoint data is reported as false, so a caller can
        // tell it from a map with an empty list.
        QVERIFY(!model.viewpointDataFromVariantMap(data, QVariantMap({{"other", 1}})));
        QVERIFY(model.viewpointDataFromVariantMap(
            data, QVariantMap({{"vptVEList", QStringList({"e2", "gone", "e1"})}})));
        // "gone" matches no object and is dropped without making the call fail.
        QCOMPARE(sorted(data.visible), QStringList({"e1", "e2"}));
        data.addStatus(status(QStringLiteral("ann"), QStringLiteral("open"), QString()), false);
        QVariantMap map;
        velmarCore::ViewPointModel::viewpointDataToVariantMap(map, data, {"vptSEList"});
        // This list is compared without sorting it first. It was given as e2, e1 and must come out
        // as e1, e2, in a fixed order.
        QCOMPARE(map.value("vptVEList").toStringList(), QStringList({"e1", "e2"}));
        QVERIFY(!map.contains("vptSEList"));
        QCOMPARE(map.value("vptStatusList").toList().first().toMap().value("AssignedTo").toString(),
            QStringLiteral("ann"));
    }

    void imageFilesStayInTheViewpointsFolder()
    {
        ViewpointFixture project;
        velmarCore::ViewPointModel& model = project.model();
        // Width and height differ, so an image turned or scaled on its way through the file would
        // be noticed.
        QPixmap image(8, 6);
        image.fill(Qt::red);
        QVERIFY(model.saveImage(QStringLiteral("a"), image));
        // The folder takes the project's name P, and the file name is "vp_" followed by the
        // viewpoint's identifier.
        const QString file = project.folder.filePath(QStringLiteral("P.viewpoints/vp_a.png"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(model.loadImage(QStringLiteral("a")).size(), QSize(8, 6));
        model.removeImage(QStringLiteral("a"));
        QVERIFY(!QFile::exists(file));
        // A missing file gives a null pixmap and is no error.
        QVERIFY(model.loadImage(QStringLiteral("a")).isNull());

        // An identifier from a file must not reach outside the folder, even where the folder
        // it climbs through stands, nor read or remove what lies outside.
        QVERIFY(QDir(project.folder.path()).mkpath(QStringLiteral("P.viewpoints/vp_x")));
        QVERIFY(!model.saveImage(QStringLiteral("x/../../escaped"), image));
        // A backslash separates folders on Windows only, but the identifier has to be refused on
        // each platform.
        QVERIFY(!model.saveImage(QStringLiteral("..\\escaped"), image));
        // Only files directly in the project folder are listed, so the P.viewpoints folder itself
        // does not count.
        QCOMPARE(QDir(project.folder.path()).entryList(QDir::Files), QStringList());
        // A real image is placed outside, so that the null result below comes from the refused
        // path and not from a missing or unreadable file.
        QVERIFY(image.save(project.folder.filePath(QStringLiteral("outside.png")), "PNG"));
        QVERIFY(model.loadImage(QStringLiteral("x/../../outside")).isNull());
        model.removeImage(QStringLiteral("x/../../outside"));
        QVERIFY(QFile::exists(project.folder.filePath(QStringLiteral("outside.png"))));

        // Empty project information leaves no place for a viewpoints folder, so saving must report
        // failure and loading must give a null pixmap.
        project.navigator.setProjectInfo(domainBim::NavigatorProjectInfo());
        QVERIFY(!model.saveImage(QStringLiteral("a"), image));
        QVERIFY(model.loadImage(QStringLiteral("a")).isNull());
    }
};

VELMAR_TEST(TestViewPointModel)
#include "tst_viewpointmodel.moc"
