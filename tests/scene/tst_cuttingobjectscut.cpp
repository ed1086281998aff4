/*
 * Checks how cutting lines divide surfaces into parts. CutSite provides a project with one cube
 * and a cutting model, cutAt() adds a line for an element, and cutElement() or updateAll() then
 * hangs the parts below the surface as its children. The tests read the outcome from the
 * children's names and from the names of deleted elements that the site records.
 */
#include "projectfixtures.h"

#include <domainGeometry3D/cuttingline.h>
#include <domainGeometry3D/cuttingobjectsmodel.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainGeometry3D::CuttingLine;
using domainGeometry3D::CuttingObjectsModel;
using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometryBaseElement;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using geometry3D::Point;
using projectFixtures::Site;

namespace {

// A unit cube "c" at the origin in a model of the project.
struct CutSite : Site
{
    // The base class and the members are ready before this body runs, so the project and cuts can
    // be used here.
    CutSite()
    {
        model = addModel(QStringLiteral("m"), 0);
        cube = addCube(model, model->getRoot(), QStringLiteral("c"));
    }

    // A vertical line whose plane is x = at.
    CuttingLine* cutAt(double at, GeometryBaseElement* object)
    {
        CuttingLine* line = cuts.createCuttingLine();
        line->setMode(CuttingLine::Vertical);
        // The line runs from y = -1 to y = 2, beyond both sides of the cube. Only its direction
        // and position matter for the plane.
        line->setStart(Point(at, -1, 0));
        line->setEnd(Point(at, 2, 0));
        line->setObjects({object});
        return line;
    }

    // Lists the names in child order, so comparisons check the order of the parts too. Every child
    // must be a model::Element.
    static QStringList childNames(const Surface* surface)
    {
        QStringList names;
        for (model::IContainerObject* child : surface->getChildren())
            names.append(dynamic_cast<model::Element*>(child)->getName());
        return names;
    }

    // The project belongs to the base class, so it is created before cuts and destroyed after it.
    CuttingObjectsModel cuts {project.get()};
    Model* model = nullptr;
    Surface* cube = nullptr;
};

} // namespace

class TestCuttingObjectsCut : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    void surfaceIsCutIntoNamedParts()
    {
        CutSite site;
        site.cutAt(0.5, site.cube);
        QVERIFY(site.cuts.cutElement(site.cube));
        QCOMPARE(CutSite::childNames(site.cube), (QStringList {"c - Part 1", "c - Part 2"}));
        auto* part = dynamic_cast<Surface*>(site.cube->getChildren().first());
        // Parts are full members of the model: marked as parts, given edges and found in the
        // repository by their ID.
        QVERIFY(part->isCompositePart());
        QVERIFY(!part->getEdges().isEmpty());
        QCOMPARE(site.model->getRepository()->getObject(part->getID()), part);
        QVERIFY(site.model->getMetaData().isModified());

        // Cutting again replaces the parts.
        site.cube->setName(QString());
        // With an empty name the prefix goes as well, leaving "Part 1" in place of "c - Part 1".
        QVERIFY(site.cuts.cutElement(site.cube));
        QCOMPARE(CutSite::childNames(site.cube), (QStringList {"Part 1", "Part 2"}));
        QCOMPARE(site.global.deletedNames, (QStringList {"c - Part 1", "c - Part 2"}));

        // A plane that misses the surface leaves its parts.
        site.cuts.clear();
        // The cube spans x = 0 to 1, so the plane x = 5 does not touch it; cutElement() still
        // reports success.
        site.cutAt(5.0, site.cube);
        QVERIFY(site.cuts.cutElement(site.cube));
        QCOMPARE(CutSite::childNames(site.cube), (QStringList {"Part 1", "Part 2"}));
    }

    void updateAllCutsEveryElementOnce()
    {
        CutSite site;
        auto* plain
            = Site::addContainer(site.model, site.model->getRoot(), QStringLiteral("plain"));
        // The cube hangs on two lines but is one element. The planes x = 0.25 and x = 0.5 give
        // three parts: 0 to 0.25, 0.25 to 0.5 and 0.5 to 1.
        site.cutAt(0.5, site.cube);
        site.cutAt(0.25, site.cube);
        site.cutAt(0.5, plain);
        site.cube->setName(QString());

        QList<GeometryBaseElement*> failed;
        QCOMPARE(site.cuts.updateAll(failed), 1);

        // The container is not composite and so cannot be cut, which does not stop the cube from
        // being cut.
        QCOMPARE(failed, (QList<GeometryBaseElement*> {plain}));
        // Both planes cut the cube in one go: the parts are not cut a second time.
        QCOMPARE(CutSite::childNames(site.cube), (QStringList {"Part 1", "Part 2", "Part 3"}));
    }

    void elementsWithoutPlaneOrSurfaceAreRefused()
    {
        CutSite site;
        // No line refers to the cube yet, so there is nothing to cut with.
        QVERIFY(!site.cuts.cutElement(site.cube));
        CuttingLine* line = site.cutAt(0.5, site.cube);
        // An alignment line has no plane, so it does not count as a cut either.
        line->setMode(CuttingLine::Alignment);
        QVERIFY(!site.cuts.cutElement(site.cube));
        QVERIFY(site.cube->getChildren().isEmpty());

        auto* plain
            = Site::addContainer(site.model, site.model->getRoot(), QStringLiteral("plain"));
        Site::addCube(site.model, plain, QStringLiteral("inPlain"));
        site.cutAt(0.5, plain);
        // The cube inside is not reached, because the container is not composite.
        QVERIFY(!site.cuts.cutElement(plain));
    }

    void compositeContainerIsCutSurfaceBySurface()
    {
        CutSite site;
        auto* composite
            = Site::addContainer(site.model, site.model->getRoot(), QStringLiteral("wall"));
        composite->setComposite(true);
        Surface* first = Site::addCube(site.model, composite, QStringLiteral("first"));
        auto* nested = Site::addContainer(site.model, composite, QStringLiteral("nested"));
        Surface* second = Site::addCube(site.model, nested, QStringLiteral("second"));
        site.cutAt(0.5, site.cube);
        // The line names only the container; its plane applies to the surfaces below, including
        // those in nested containers.
        site.cutAt(0.5, composite);
        QVERIFY(site.cuts.cutElement(composite));
        QCOMPARE(first->getChildren().size(), 2);
        QCOMPARE(second->getChildren().size(), 2);
        // The cube has a line of its own but lies outside the container, so this call leaves it
        // alone.
        QVERIFY(site.cube->getChildren().isEmpty());

        // The former parts go with the new cut and are not cut themselves.
        QVERIFY(site.cuts.cutElement(composite));
        QCOMPARE(CutSite::childNames(first), (QStringList {"first - Part 1", "first - Part 2"}));
        // Two parts of each of the two surfaces were replaced: 2 * 2 = 4.
        QCOMPARE(site.global.deletedNames.size(), 4);
    }
};

VELMAR_TEST(TestCuttingObjectsCut)

#include "tst_cuttingobjectscut.moc"
