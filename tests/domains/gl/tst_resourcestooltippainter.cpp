#include "../../view3d/gl/overlayview.h"

#include <domainResources/resourceitems.h>
#include <domainResources/resourcesmodel.h>
#include <domainResources/resourcesproject.h>
#include <domainResources/resourcestooltippainter.h>

#include <xqtgl/xqglwidget.h>

#include <domainBuildingStructure/buildingstructureproject.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtGui/qopengl.h>
#include <QtTest>

#include <memory>

using domainResources::ResourceInstance;
using domainResourcesGL::ResourcesTooltipPainter;
using geometry3D::Point;
using overlayViews::paintedTexts;

namespace {

// The resources project on the overlay view; resources are placed by their model positions.
struct Site : overlayViews::GeometryViewSite
{
    domainBuildingStructure::BuildingStructureProject structure {&global, geometry.get()};
    std::unique_ptr<domainResources::ResourcesProject> resources
        = std::make_unique<domainResources::ResourcesProject>(&global, geometry.get(), &structure);
    domainResources::ResourcesModel* model = resources->createModel();

    Site() { global.addProject(resources.get()); }

    // A resource at the model position; none leaves it without a position.
    ResourceInstance* add(const QString& id, const Point* position)
    {
        ResourceInstance* resource = resources->createResourceInstance(
            model->getRootType(), id, QStringLiteral("res ") + id);
        if (position)
            resource->location().setModelRefPoint(*position);
        return resource;
    }
    ResourceInstance* add(const QString& id, const Point& position) { return add(id, &position); }
};

// How many pixels of the view's frame inside the rectangle differ from the colour.
int pixelsDifferingFrom(xqtgl::xQGLWidget* view, const QRect& rect, const QColor& colour)
{
    view->makeCurrent();
    glReadBuffer(GL_BACK);
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            uchar bytes[4] = {0, 0, 0, 0};
            xqtgl::RenderBackend::instance()->readPixels(
                x, overlayViews::viewSize - 1 - y, 1, 1, bytes);
            if (QColor(bytes[0], bytes[1], bytes[2]) != colour)
                ++count;
        }
    }
    return count;
}

QStringList ids(const QList<ResourcesTooltipPainter::Entry>& entries)
{
    QStringList result;
    for (const ResourcesTooltipPainter::Entry& entry : entries)
        result.append(entry.resource->getID());
    return result;
}

} // namespace

class TestResourcesTooltipPainter : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Near resources become labels, far ones (beyond 2000 m) icons, and those behind the
    // camera or outside the view nothing; a resource without any position stands at the
    // origin. In an orthographic view every resource in view is a label.
    void nearFarAndOutside()
    {
        Site site;
        QVERIFY(site.shown());
        site.add(QStringLiteral("near"), Point(0, 1, 0));
        site.add(QStringLiteral("far"), Point(-2500, 0, 0));
        site.add(QStringLiteral("behind"), Point(30, 0, 0));
        site.add(QStringLiteral("aside"), Point(0, 500, 0));
        site.add(QStringLiteral("nowhere"), nullptr);
        ResourcesTooltipPainter painter(site.resources.get(), site.view.get());
        ResourcesTooltipPainter::Layout layout = painter.layout();
        QCOMPARE(ids(layout.labels), QStringList({"near", "nowhere"}));
        QCOMPARE(ids(layout.icons), QStringList({"far"}));
        QVERIFY(layout.selectedIcons.isEmpty());
        QVERIFY(!layout.tooMany);
        QCOMPARE(painter.resourcePosition(layout.labels.at(1).resource), Point(0, 0, 0));

        site.view->getCamera().setProjection(1);
        site.view->getCamera().setOrthoHeight(10);
        site.view->repaint();
        layout = painter.layout();
        QCOMPARE(ids(layout.labels), QStringList({"far", "near", "nowhere"}));
    }

    // A selected resource is drawn even when hidden; a hidden one that is not selected is not.
    void selectedAndHidden()
    {
        Site site;
        QVERIFY(site.shown());
        ResourceInstance* shown = site.add(QStringLiteral("a"), Point(-2500, 0, 0));
        ResourceInstance* hiddenSelected = site.add(QStringLiteral("b"), Point(-2500, 1, 0));
        ResourceInstance* hidden = site.add(QStringLiteral("c"), Point(-2500, 2, 0));
        site.resources->setVisibleList({hiddenSelected, hidden}, false);
        site.resources->setSelectedList({shown, hiddenSelected}, true);
        ResourcesTooltipPainter painter(site.resources.get(), site.view.get());
        const ResourcesTooltipPainter::Layout layout = painter.layout();
        QCOMPARE(ids(layout.selectedIcons), QStringList({"a", "b"}));
        QVERIFY(layout.icons.isEmpty());
        QVERIFY(layout.labels.isEmpty());
    }

    void tooManyLabels_data()
    {
        QTest::addColumn<int>("maxItems");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("five") << 5 << QStringList({"More than 5 resources !"});
        QTest::newRow("none allowed") << 0 << QStringList();
    }

    // Beyond maxItems near resources the warning replaces the labels (none with maxItems 0)
    // and every resource is drawn as an icon.
    void tooManyLabels()
    {
        QFETCH(int, maxItems);
        QFETCH(QStringList, texts);
        Site site;
        QVERIFY(site.shown());
        for (int i = 0; i < 6; ++i)
            site.add(QStringLiteral("r%1").arg(i), Point(0, i - 3, 0));
        site.resources->overlayOptions().setMaxItems(maxItems);
        ResourcesTooltipPainter painter(site.resources.get(), site.view.get());
        const ResourcesTooltipPainter::Layout layout = painter.layout();
        QVERIFY(layout.tooMany);
        QVERIFY(layout.labels.isEmpty());
        QCOMPARE(layout.icons.size(), 6);
        const RecordedTexts recorder = paintedTexts(painter, site.view.get());
        QCOMPARE(recorder.texts, texts);
        if (!texts.isEmpty())
            QCOMPARE(recorder.positions.value(0), QPointF(20, 20));
        QCOMPARE(painter.hitAreas().size(), 6);
    }

    // Installed as a post painter of the view, the overlay reaches the frame: the icon of a far
    // resource and the label of a near one are drawn where they stand.
    void iconsAndLabelsAreDrawnIntoTheView()
    {
        Site site;
        QVERIFY(site.shown());
        const QPoint icon = site.view->worldToScreen(Point(-2500, 0, 0));
        const QPoint label = site.view->worldToScreen(Point(0, 1, 0));
        const QRect iconRect(icon, QSize(16, 16));
        const QRect labelRect(label, QSize(24, 24));
        const QRect emptyRect(QPoint(2, 2), QSize(8, 8));
        uchar bytes[4] = {0, 0, 0, 0};
        site.view->makeCurrent();
        glReadBuffer(GL_BACK);
        xqtgl::RenderBackend::instance()->readPixels(
            emptyRect.left(), overlayViews::viewSize - 1 - emptyRect.top(), 1, 1, bytes);
        const QColor background(bytes[0], bytes[1], bytes[2]);
        QCOMPARE(pixelsDifferingFrom(site.view.get(), iconRect, background), 0);
        QCOMPARE(pixelsDifferingFrom(site.view.get(), labelRect, background), 0);

        site.add(QStringLiteral("far"), Point(-2500, 0, 0));
        site.add(QStringLiteral("near"), Point(0, 1, 0));
        ResourcesTooltipPainter painter(site.resources.get(), site.view.get());
        site.view->addPostPainter(&painter);
        site.view->repaint();
        QVERIFY(pixelsDifferingFrom(site.view.get(), iconRect, background) > 20);
        QVERIFY(pixelsDifferingFrom(site.view.get(), labelRect, background) > 20);
        QCOMPARE(pixelsDifferingFrom(site.view.get(), emptyRect, background), 0);
        site.view->removePostPainter(&painter);
    }

    // Deleting resources announces no change; the deleted ones are not drawn and not read.
    void deletedResourcesAreLeftOut()
    {
        Site site;
        QVERIFY(site.shown());
        ResourceInstance* gone = site.add(QStringLiteral("gone"), Point(0, 0, 0));
        ResourceInstance* selected = site.add(QStringLiteral("selected"), Point(0, 1, 0));
        site.add(QStringLiteral("kept"), Point(0, -1, 0));
        site.resources->setSelectedList({gone, selected}, true);
        ResourcesTooltipPainter painter(site.resources.get(), site.view.get());
        QSet<model::IContainerObject*> deleted {gone, selected};
        site.global.deleteObjects(deleted);
        QCOMPARE(ids(painter.layout().labels), QStringList({"kept"}));
        paintedTexts(painter, site.view.get());
    }

    // The name is shown as written, also when it looks like markup.
    void labelTextShowsTheNameAsWritten()
    {
        QCOMPARE(ResourcesTooltipPainter::labelText(QStringLiteral("Crane <b>2</b> & co")),
            QStringLiteral("<table><tr><td><img src=\":/resources/Resources/resources/"
                           "bulldozer_32x32.png\"></td></tr><tr><td>Crane &lt;b&gt;2&lt;/b&gt; "
                           "&amp; co</td></tr></table>"));
    }

    // A plain click on an icon makes its resource the only selected one, a second click
    // deselects it; a click beside everything clears the selection and is left to the view.
    void clicksToggleTheSelection()
    {
        Site site;
        QVERIFY(site.shown());
        ResourceInstance* far = site.add(QStringLiteral("far"), Point(-2500, 0, 0));
        ResourceInstance* other = site.add(QStringLiteral("other"), Point(0, 1, 0));
        site.resources->setSelectedList({other}, true);
        ResourcesTooltipPainter painter(site.resources.get(), site.view.get());
        paintedTexts(painter, site.view.get());
        const QPoint icon = site.view->worldToScreen(Point(-2500, 0, 0)) + QPoint(8, 8);

        int result = 0;
        painter.clickAt(result, icon.x(), icon.y(), 1, 1, 0, false, true);
        QCOMPARE(result, -1);
        QCOMPARE(site.resources->isSelected(far), 1);
        QCOMPARE(site.resources->isSelected(other), -1);

        painter.clickAt(result, icon.x(), icon.y(), 1, 1, 0, false, true);
        QCOMPARE(site.resources->isSelected(far), -1);

        site.resources->setSelectedList({other}, true);
        painter.clickAt(result, icon.x(), icon.y(), 1, 1, 0, true, true);
        QCOMPARE(site.resources->isSelected(far), 1);
        QCOMPARE(site.resources->isSelected(other), 1);

        painter.clickAt(result, 1, 1, 1, 1, 0, false, true);
        QCOMPARE(result, 1);
        QCOMPARE(site.resources->isSelected(far), -1);
        QCOMPARE(site.resources->isSelected(other), -1);
    }
};

VELMAR_TEST(TestResourcesTooltipPainter)
#include "tst_resourcestooltippainter.moc"
