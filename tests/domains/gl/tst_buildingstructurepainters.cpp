#include "../../view3d/gl/overlayview.h"

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/painter.h>

#include <geometry/polygon3d.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtGui/qopengl.h>
#include <QtTest>

using domainBuildingStructure::BuildingStructureElement;
using geometry3D::Line;
using geometry3D::Point;

namespace {

// The building-structure project on a shown view, with both painters installed; its model's
// root is hidden, so that only the elements the test adds are drawn.
struct Site : overlayViews::GeometryViewSite
{
    domainBuildingStructure::BuildingStructureProject structure {&global, geometry.get()};
    domainBuildingStructure::BuildingStructureModel* model = structure.createModel();
    domainBuildingStructureGL::Painter* painter = new domainBuildingStructureGL::Painter;
    domainBuildingStructureGL::PainterUnderlay* underlay
        = new domainBuildingStructureGL::PainterUnderlay;

    Site()
    {
        global.addProject(&structure);
        structure.setVisible(model->getRootElement(), false);
        painter->setProject(&structure);
        underlay->setProject(&structure);
    }
    ~Site()
    {
        // The view deletes the painters it still lists, the site the others.
        for (xqtgl::xQGLPainter* own : {static_cast<xqtgl::xQGLPainter*>(painter),
                 static_cast<xqtgl::xQGLPainter*>(underlay)}) {
            if (!view->getPainters().contains(own))
                delete own;
        }
        view.reset();
    }

    BuildingStructureElement* element(const QString& name)
    {
        return structure.createElement(
            domainBuildingStructure::typeBsBuilding, model->getRootElement(), name, name);
    }

    QColor pixel(const Point& at)
    {
        const QPoint screen = view->worldToScreen(at);
        view->makeCurrent();
        glReadBuffer(GL_BACK);
        uchar bytes[4] = {0, 0, 0, 0};
        xqtgl::RenderBackend::instance()->readPixels(
            screen.x(), overlayViews::viewSize - 1 - screen.y(), 1, 1, bytes);
        return QColor(bytes[0], bytes[1], bytes[2]);
    }

    // Whether a pixel within the radius around the point has the colour (each channel
    // within 8).
    bool drawnNear(const Point& at, const QColor& colour, int radius = 2)
    {
        const QPoint centre = view->worldToScreen(at);
        view->makeCurrent();
        glReadBuffer(GL_BACK);
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                uchar bytes[4] = {0, 0, 0, 0};
                xqtgl::RenderBackend::instance()->readPixels(
                    centre.x() + dx, overlayViews::viewSize - 1 - centre.y() - dy, 1, 1, bytes);
                if (qAbs(bytes[0] - colour.red()) < 8 && qAbs(bytes[1] - colour.green()) < 8
                    && qAbs(bytes[2] - colour.blue()) < 8)
                    return true;
            }
        }
        return false;
    }
};

QColor colour(double r, double g, double b)
{
    return QColor::fromRgbF(r, g, b);
}

} // namespace

// The building structure drawn into the 3D view, read back from the frame.
class TestBuildingStructurePainters : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // A line and a face in their own colours; selected, both in yellow; hidden, nothing.
    void elementsAreDrawnByKindAndSelection()
    {
        Site site;
        QVERIFY(site.shown());
        const Point onLine(0, 2, 1);
        // Away from the face's centre, where its reference point is drawn.
        const Point onFace(0, -2.6, -1.4);
        const QColor background = site.pixel(onLine);
        QCOMPARE(site.pixel(onFace), background);

        BuildingStructureElement* lined = site.element(QStringLiteral("lined"));
        const Line line(Point(0, -3, 1), Point(0, 3, 1));
        lined->setLine(&line);
        BuildingStructureElement* faced = site.element(QStringLiteral("faced"));
        geometry3D::Mesh face;
        face.setPointsAndTriangles(
            {Point(0, -3, -3), Point(0, -1, -3), Point(0, -1, -1), Point(0, -3, -1)},
            {geometry3D::IndexTriangle(0, 1, 2), geometry3D::IndexTriangle(0, 2, 3)});
        faced->setFace(&face);
        site.view->addPainter(site.painter);
        site.view->repaint();
        QVERIFY(site.drawnNear(onLine, colour(0.78, 0.39, 0.78)));
        QVERIFY(site.drawnNear(onFace, colour(0, 0, 0.78), 0));

        site.structure.setSelectedList({lined, faced}, true);
        site.view->repaint();
        QVERIFY(site.drawnNear(onLine, Qt::yellow));
        QVERIFY(site.drawnNear(onFace, Qt::yellow, 0));

        site.structure.setVisibleList({lined, faced}, false);
        site.view->repaint();
        QCOMPARE(site.pixel(onLine), background);
        QCOMPARE(site.pixel(onFace), background);
    }

    // The underlay draws the bounding lines and the plan lines of visible elements only, as
    // long as it is installed.
    void underlayDrawsBothLineLists()
    {
        Site site;
        QVERIFY(site.shown());
        const Point onPlan(0, 2, 2);
        const Point onBounds(0, 2, -2);
        const QColor background = site.pixel(onPlan);

        BuildingStructureElement* plan = site.element(QStringLiteral("plan"));
        plan->setLineList({Line(Point(0, -3, 2), Point(0, 3, 2))});
        plan->setBoundingLineList({Line(Point(0, -3, -2), Point(0, 3, -2))});
        site.view->addPainter(site.underlay);
        site.view->repaint();
        QVERIFY(site.drawnNear(onPlan, colour(0.78, 0.78, 0.78)));
        QVERIFY(site.drawnNear(onBounds, colour(0.31, 0.47, 1)));

        site.structure.setVisibleList({plan}, false);
        site.view->repaint();
        QVERIFY(!site.drawnNear(onPlan, colour(0.78, 0.78, 0.78)));

        site.structure.setVisibleList({plan}, true);
        site.view->removePainter(site.underlay);
        site.view->repaint();
        QCOMPARE(site.pixel(onPlan), background);
    }
};

VELMAR_TEST(TestBuildingStructurePainters)
#include "tst_buildingstructurepainters.moc"
