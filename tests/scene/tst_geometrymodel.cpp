/*
 * Checks the geometry model as a whole: its root and top-level containers, the repository that
 * finds objects by identifier, its materials, merging two models, proxies and the transformations
 * stored per container. Tests mostly build a small tree, call one model operation and then look at
 * the tree, the repository and the recorded callbacks. Tree and repository are separate: a parent
 * given to a constructor places an object in the tree, while addObject() makes it known by
 * identifier. Transformations are applied to the vertices themselves, so undoing or replacing one
 * means applying its inverse first. Collecting materials and reading property values give results
 * only while the model is in a project.
 */
#include "meshfixtures.h"

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>

#include <basic/progress.h>
#include <geometry/matrix.h>
#include <model/property.h>

#include <modelTestSupport/testdomain.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

#include <algorithm>
#include <cmath>

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Model;
using domainGeometry3D::Surface;
using geometry3D::Point;

namespace {

// A geometric element other than a surface, as line sets and points are.
class Marker : public GeometricElement
{
public:
    // The virtual base IContainerObject is constructed here because this is the most derived
    // class. One vertex is enough to make the element something a transformation can move.
    Marker(model::IContainer* parent, const QString& id)
        : model::IContainerObject(parent, true)
        , GeometricElement(parent, id, id)
    {
        std::unique_ptr<Point[]> points(new Point[1]);
        setVertices(std::move(points), 1);
    }
    void rebuildRenderData() override { }
    int getTriangleCount() const override { return 0; }
    int getLineCount() const override { return 0; }
    QVariantMap geometryToVariantMap() const override { return QVariantMap(); }
};

// Keeps the reported fractions in the order they arrive and drops the messages, so a whole
// progress run can be compared with a list.
class RecordingProgress : public basic::IProgress
{
public:
    void setProgress(double fraction) override { values.append(fraction); }
    void message(const QString&) override { }
    QList<double> values;
};

// The transformation is held by value, so the record does not depend on the reference the listener
// was given. The container is only pointed to.
struct ListenerCall
{
    GeometricContainer* container;
    geometry3D::STR str;
};

// The context is cast unchecked and must be a QList of ListenerCall that outlives the
// registration.
void recordTransformation(void* context, GeometricContainer* container, const geometry3D::STR& str)
{
    static_cast<QList<ListenerCall>*>(context)->append({container, str});
}

geometry3D::STR shift(double x, double y, double z)
{
    geometry3D::STR str;
    str.reset();
    str.translation = Point(x, y, z);
    return str;
}

// With points as row vectors the matrix maps (x, y, z) to (-y, x, z), so (1, 0, 0) becomes (0, 1,
// 0). The scale is the same on all axes, so it makes no difference whether turning or scaling
// comes first. Turn, scale and shift together make sure that undoing covers more than a
// translation.
geometry3D::STR turnAndScale()
{
    geometry3D::STR str;
    str.reset();
    const double quarterTurnAboutZ[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    str.rotation = vmp::aMatrix(3, 3, quarterTurnAboutZ);
    str.scale = Point(2, 2, 2);
    str.translation = Point(5, -3, 1);
    return str;
}

// A model with one top-level container "Level 1" holding a cube and a folder with a second
// cube, each registered.
struct SmallModel
{
    // Every identifier starts with the model's own, so two models with different ids have no
    // identifier in common, and two with the same id clash on each of them. The merge tests use
    // both cases.
    explicit SmallModel(const QString& id = QStringLiteral("M"))
        : model(id)
    {
        level = add(new GeometricContainer(
            model.getRoot(), id + QStringLiteral("-L1"), QStringLiteral("Level 1")));
        cube = add(new Surface(level, id + QStringLiteral("-c1"), QStringLiteral("c1")));
        // The cube spans 0 to 1 in x and the inner one 2 to 3, so the model's box runs from 0 to 3
        // and shows that both levels of the tree are included.
        meshFixtures::makeBox(*cube, Point(0, 0, 0), Point(1, 1, 1));
        folder = add(new GeometricContainer(level, id + QStringLiteral("-f"), QStringLiteral("f")));
        inner = add(new Surface(folder, id + QStringLiteral("-c2"), QStringLiteral("c2")));
        meshFixtures::makeBox(*inner, Point(2, 0, 0), Point(3, 1, 1));
    }

    // Registers an object that its constructor has already put into the tree, and returns it with
    // its own type so that creation and registration fit in one expression.
    template <class T> T* add(T* object)
    {
        model.getRepository()->addObject(object);
        return object;
    }

    // The pointers below are shortcuts into the tree. This struct deletes none of them.
    Model model;
    GeometricContainer* level;
    Surface* cube;
    GeometricContainer* folder;
    Surface* inner;
};

// Turning, scaling and undoing leave rounding errors, so points are compared by distance and not
// exactly.
bool near(const Point& a, const Point& b)
{
    return a.distance(b) < 1e-9;
}

} // namespace

class TestGeometryModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void identityAndRoot()
    {
        Model model(QStringLiteral("M7"));
        // The root's identifier is the model's with "-oh" added, and the root is registered in the
        // repository like any other object.
        QCOMPARE(model.getRoot()->getID(), QStringLiteral("M7-oh"));
        QCOMPARE(model.getName(), QStringLiteral("objects"));
        QCOMPARE(model.getProviderName(), QStringLiteral("objects"));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("M7-oh")),
            static_cast<model::Element*>(model.getRoot()));
        // Model and root share one name, so renaming the model is visible at its root.
        model.setName(QStringLiteral("site"));
        QCOMPARE(model.getRoot()->getName(), QStringLiteral("site"));
        QCOMPARE(model.getRootObject(), static_cast<model::IContainerObject*>(model.getRoot()));

        // Without an id given, the model makes one that is not empty, and its root follows the
        // same pattern.
        Model fresh;
        QVERIFY(!fresh.getID().isEmpty());
        QCOMPARE(fresh.getRoot()->getID(), fresh.getID() + QStringLiteral("-oh"));

        // Only a model root is taken.
        GeometricContainer plain(nullptr, QStringLiteral("x"), QStringLiteral("x"));
        // The return value is the root in effect afterwards: for a container that is not a model
        // root, the old one.
        QCOMPARE(model.setRootContainer(&plain), static_cast<model::IContainer*>(model.getRoot()));
        auto* root = new domainGeometry3D::ModelRootContainer(
            nullptr, QStringLiteral("r2"), QStringLiteral("r2"));
        // The old root hangs in a project tree and still holds a node: neither keeps a
        // pointer to it once it is gone.
        model::IContainer projectTree;
        projectTree.addChild(model.getRoot(), true);
        GeometricContainer left(model.getRoot(), QStringLiteral("l"), QStringLiteral("l"));
        // The replacement has to cut three ties of the old root: to the project tree above it, to
        // the node below it and to its entry in the repository.
        QCOMPARE(model.setRootContainer(root), static_cast<model::IContainer*>(root));
        QCOMPARE(projectTree.childCount(), 0);
        QVERIFY(!left.getParent());
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("M7-oh")));
        QCOMPARE(model.getRepository()->getObject(QStringLiteral("r2")),
            static_cast<model::Element*>(root));
    }

    void topLevelContainers()
    {
        SmallModel small;
        GeometricContainer* level = small.level;
        QCOMPARE(small.model.getContainers(), QList<GeometricContainer*> {level});
        QCOMPARE(small.model.getContainerById(QStringLiteral("M-L1")), level);
        QCOMPARE(small.model.getContainerByName(QStringLiteral("Level 1")), level);
        // Only containers directly below the root are found. The folder is registered and has this
        // identifier and name, but it sits one level deeper.
        QVERIFY(!small.model.getContainerById(QStringLiteral("M-f")));
        QVERIFY(!small.model.getContainerByName(QStringLiteral("f")));
        QVERIFY(small.model.isTopLevelContainer(level));
        QVERIFY(!small.model.isTopLevelContainer(small.folder));

        // From the inner cube the way up passes the folder and ends at the level.
        QCOMPARE(small.model.findTopLevelContainer(small.inner), level);
        QCOMPARE(small.model.findTopLevelContainer(small.cube), level);
        // The search looks above the given object, so a top-level container has none itself.
        QVERIFY(!small.model.findTopLevelContainer(level));
        // The way up leaves the containers at a surface.
        Surface part(small.inner, QStringLiteral("part"), QStringLiteral("part"));
        QVERIFY(!small.model.findTopLevelContainer(&part));
        // The part lives on the stack, so it is taken out of the surface before the scope ends.
        small.inner->removeChild(&part);
    }

    void countElements()
    {
        SmallModel small;
        new Surface(small.cube, QStringLiteral("p1"), QStringLiteral("p1"));
        new Surface(small.cube, QStringLiteral("p2"), QStringLiteral("p2"));
        auto* marker = new Marker(small.level, QStringLiteral("m"));
        // This is the case that tells the rules apart: parts below a surface count, a child below
        // another kind of element does not. Were it counted, the total would be 7.
        new Marker(marker, QStringLiteral("m-child"));
        auto* proxy = new GeometricProxy(small.level, QStringLiteral("p"), QStringLiteral("p"));
        new Marker(proxy, QStringLiteral("below-proxy"));
        // Neither the generic element nor the proxy counts, though the marker below the proxy
        // does.
        new domainGeometry3D::GenericElement(small.level, QStringLiteral("g"), QStringLiteral("g"));
        // cube with two parts 3, inner 1, marker 1, the element below the proxy 1.
        QCOMPARE(small.model.countElements(), 6);
    }

    void removeEmptyContainers()
    {
        // Alpha holds Beta with the empty Gamma, and Delta with an element. Beta has a child at
        // first and becomes empty only once Gamma is gone, so finding both in the result means
        // that emptiness is judged from the bottom up.
        Model model;
        auto* alpha
            = new GeometricContainer(model.getRoot(), QStringLiteral("A"), QStringLiteral("Alpha"));
        auto* beta = new GeometricContainer(alpha, QStringLiteral("B"), QStringLiteral("Beta"));
        auto* gamma = new GeometricContainer(beta, QStringLiteral("G"), QStringLiteral("Gamma"));
        auto* delta = new GeometricContainer(alpha, QStringLiteral("D"), QStringLiteral("Delta"));
        new Marker(delta, QStringLiteral("e"));
        auto* empty
            = new GeometricContainer(model.getRoot(), QStringLiteral("E"), QStringLiteral("Empty"));
        for (model::Element* object : {static_cast<model::Element*>(alpha),
                 static_cast<model::Element*>(beta), static_cast<model::Element*>(gamma),
                 static_cast<model::Element*>(delta), static_cast<model::Element*>(empty)})
            model.getRepository()->addObject(object);

        QSet<GeometricContainer*> removed;
        model.removeEmptyContainers(removed);
        QCOMPARE(removed, (QSet<GeometricContainer*> {beta, gamma}));
        QCOMPARE(alpha->getChildren(), QList<model::IContainerObject*> {delta});
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("B")));
        QVERIFY(!model.getRepository()->getObject(QStringLiteral("G")));
        QVERIFY(model.getRepository()->getObject(QStringLiteral("D")));
        // The container "Empty" has no content either but stays, because it is a top-level one.
        QCOMPARE(model.getContainers().size(), 2);
        // Both are detached; the caller deletes them.
        QVERIFY(!gamma->getParent());
        QVERIFY(!beta->getParent());
        delete gamma;
        delete beta;
    }

    void boundingBoxes()
    {
        Model empty;
        new GeometricContainer(empty.getRoot(), QStringLiteral("c"), QStringLiteral("c"));
        // A container without elements adds nothing, so the model's box is invalid instead of a
        // point at the origin.
        QVERIFY(!empty.getBoundingBox().isValid());

        SmallModel small;
        QCOMPARE(small.model.getBoundingBox(), geometry3D::BoundingBox(0, 3, 0, 1, 0, 1));
        // Writing to a vertex directly goes past the cached boxes. The old minimum of 0 stays
        // until updateBoundingBoxes() computes them again.
        small.cube->getVertex(0)->x = -1;
        QCOMPARE(small.model.getBoundingBox().minX, 0.0);
        small.model.updateBoundingBoxes();
        QCOMPARE(small.model.getBoundingBox().minX, -1.0);
    }

    void clearKeepsTheRoot()
    {
        SmallModel small;
        // A material and a stored transformation are added first so that clearing has something to
        // remove besides the objects.
        small.model.getOrCreateMaterial(QStringLiteral("m"), Qt::red, 0.0);
        small.model.applyTransformation(small.level, shift(1, 0, 0));
        small.model.clear();
        // The root is all that may remain: still registered, but without children.
        QCOMPARE(small.model.getRepository()->getObjects(),
            QList<model::Element*> {small.model.getRoot()});
        QCOMPARE(small.model.getRoot()->getChildren().size(), 0);
        QVERIFY(small.model.getMaterials().isEmpty());
        QVERIFY(small.model.getTransformations().isEmpty());
    }

    void deleteObjectsDropsTransformations()
    {
        SmallModel small;
        small.model.applyTransformation(small.level, shift(1, 0, 0));
        // Fills the folder's cached box while the cube is still inside; otherwise the check after
        // the deletion could not show that the old box was renewed.
        small.folder->getBoundingBox();
        QSet<model::Element*> removed;
        QHash<QString, QSet<model::IProperty*>> taken;
        // The object is taken out of the model and listed in the set, but it still exists. The
        // caller deletes it, as is done below.
        small.model.deleteObjects({small.inner}, removed, taken);
        QCOMPARE(removed, QSet<model::Element*> {small.inner});
        // The folder's box follows its remaining content: none.
        QVERIFY(!small.folder->peekBoundingBox()->isValid());
        delete small.inner;

        // Deleting a transformed container must drop its stored transformation as well, since that
        // is kept under the container.
        small.model.deleteObjects({small.level}, removed, taken);
        QVERIFY(small.model.getTransformations().isEmpty());
        // The level is out of the model by now, so the test frees its children and then the
        // container itself.
        small.level->deleteChildren();
        delete small.level;
    }

    void mergeModel_data()
    {
        QTest::addColumn<bool>("transformed");
        QTest::newRow("identity") << false;
        QTest::newRow("shifted") << true;
    }

    void mergeModel()
    {
        QFETCH(bool, transformed);
        SmallModel target(QStringLiteral("T"));
        auto* other = new SmallModel(QStringLiteral("O"));
        // The arriving containers are named after this file: the folder part of the path goes, and
        // "plan.dwg" plus a hyphen is put before "Level 1".
        other->model.getMetaData().setExportFileName(QStringLiteral("/drawings/plan.dwg"));
        Material* material = other->model.getOrCreateMaterial(QStringLiteral("red"), Qt::red, 0);
        // A value attached to an object by its identifier, to see whether values move along with
        // the objects.
        other->model.getRepository()->setProperty(QStringLiteral("O-c1"),
            model::PropertyType::createTypedProperty(QStringLiteral("Note"), model::DataTypeString,
                1, QString(), false, QStringLiteral("kept")));
        geometry3D::STR str = transformed ? shift(0, 0, 10) : shift(0, 0, 0);

        // Moves the content of the other model instead of copying it: the same object pointers are
        // found in the target afterwards, and the source ends up without objects, materials or
        // children.
        target.model.mergeModel(other->model, str);
        GeometricContainer* arrived
            = target.model.getContainerByName(QStringLiteral("plan.dwg-Level 1"));
        QVERIFY(arrived);
        QCOMPARE(target.model.getContainers().size(), 2);
        QCOMPARE(target.model.getRepository()->getObject(QStringLiteral("O-c2")),
            static_cast<model::Element*>(other->inner));
        // The other model's root is not carried over, only what hung below it.
        QVERIFY(!target.model.getRepository()->getObject(QStringLiteral("O-oh")));
        QVERIFY(target.model.getRepository()->getProperty(
            QStringLiteral("O-c1"), QStringLiteral("Note"), model::DataTypeString));
        QCOMPARE(target.model.getMaterials().last(), material);
        QVERIFY(other->model.getMaterials().isEmpty());
        QCOMPARE(other->model.getRepository()->objectCount(), 0);
        QCOMPARE(other->model.getRoot()->getChildren().size(), 0);
        // A merge with the identity stores no transformation, whereas applyTransformation() with
        // the identity does.
        QCOMPARE(target.model.hasTransformation(arrived), transformed);
        QCOMPARE(other->inner->getBoundingBox().minZ, transformed ? 10.0 : 0.0);
        // The source is deleted while the target lives on with the objects it took over.
        delete other;
    }

    // A model merged in that holds this one's identifiers (a drawing referenced twice): every
    // object of both stays where its identifier finds it, this model's under their own and the
    // newcomers numbered, with their values.
    void mergedIdentifiersTakeNoObjectsPlace()
    {
        SmallModel target(QStringLiteral("T"));
        // The same id as the target on purpose, so that all four objects of both models clash.
        auto* other = new SmallModel(QStringLiteral("T"));
        other->model.getRepository()->setProperty(QStringLiteral("T-c1"),
            model::PropertyType::createTypedProperty(QStringLiteral("Note"), model::DataTypeString,
                1, QString(), false, QStringLiteral("theirs")));
        // The pointers are noted before the merge because the identifiers of the arriving objects
        // change in it.
        const QList<model::Element*> own {target.level, target.cube, target.folder, target.inner};
        const QList<model::Element*> arriving {
            other->level, other->cube, other->folder, other->inner};
        target.model.mergeModel(other->model, shift(0, 0, 0));
        model::Repository& repository = *target.model.getRepository();
        for (model::Element* object : own)
            QCOMPARE(repository.getObject(object->getID()), object);
        QCOMPARE(target.cube->getID(), QStringLiteral("T-c1"));
        for (model::Element* object : arriving) {
            // An arriving "T-c1" becomes "T-c1:2", while the target's own object keeps the plain
            // identifier.
            QVERIFY2(object->getID().endsWith(QLatin1String(":2")), qPrintable(object->getID()));
            QCOMPARE(repository.getObject(object->getID()), object);
        }
        // The value belonged to the newcomer and has to follow its new identifier. Left under
        // "T-c1" it would have passed to the target's cube.
        QVERIFY(!repository.getProperty(
            QStringLiteral("T-c1"), QStringLiteral("Note"), model::DataTypeString));
        QVERIFY(repository.getProperty(
            QStringLiteral("T-c1:2"), QStringLiteral("Note"), model::DataTypeString));
        delete other;
    }

    void proxies()
    {
        Model model;
        auto* target = new Surface(model.getRoot(), QStringLiteral("t"), QStringLiteral("t"));
        model.getRepository()->addObject(target);
        auto* folder
            = new GeometricContainer(model.getRoot(), QStringLiteral("f"), QStringLiteral("f"));
        auto* proxy = new GeometricProxy(folder, QStringLiteral("p"), QStringLiteral("p"));
        // A proxy below a proxy shows that resolving also enters proxies on its way through the
        // tree.
        auto* nested = new GeometricProxy(proxy, QStringLiteral("q"), QStringLiteral("q"));
        auto* unknown = new GeometricProxy(folder, QStringLiteral("u"), QStringLiteral("u"));
        QVERIFY(!proxy->getObject());
        QVERIFY(proxy->acceptsChildType(QStringLiteral(" ")));
        QVERIFY(!proxy->acceptsChildType(QStringLiteral("Surface")));
        // Up to here the proxies know only an identifier; the object stays null until they are
        // resolved against the project.
        proxy->setReferencedId(QStringLiteral("t"));
        nested->setReferencedId(QStringLiteral("t"));
        unknown->setReferencedId(QStringLiteral("missing"));

        modelTestSupport::TestProject project(nullptr, 1);
        project.addModel(&model);
        domainGeometry3D::resolveGeometricProxies(project.root(), project);
        QCOMPARE(proxy->getObject(), static_cast<model::IObject*>(target));
        QCOMPARE(nested->getReferencedObject(),
            static_cast<domainGeometry3D::GeometryBaseElement*>(target));
        // An identifier that is not found leaves the proxy unresolved, with the identifier kept.
        QVERIFY(!unknown->getObject());
        QCOMPARE(unknown->getReferencedId(), QStringLiteral("missing"));
        // Once resolved, the identifier stays as it was.
        proxy->setReferencedId(QStringLiteral("other"));
        QCOMPARE(proxy->getReferencedId(), QStringLiteral("t"));
        // The model is a local object here, so it is taken out of the project before the scope
        // ends.
        project.removeModel(&model);
    }

    // Compares the fast path, where keys are turned into handles once and then used for many
    // objects, with a lookup by name for each value. Both have to agree for an object with all
    // values and for one that lacks some.
    void preparedReadsGiveTheValuesOfSingleReads()
    {
        Model model;
        auto* valued = new Surface(model.getRoot(), QStringLiteral("v"), QStringLiteral("v"));
        auto* bare = new Surface(model.getRoot(), QStringLiteral("b"), QStringLiteral("b"));
        model.getRepository()->addObject(valued);
        model.getRepository()->addObject(bare);
        model.getRepository()->setProperty(QStringLiteral("v"),
            model::PropertyType::createTypedProperty(QStringLiteral("Note"), model::DataTypeString,
                1, QString(), false, QStringLiteral("kept")));
        model.getRepository()->setProperty(QStringLiteral("v"),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Height"), model::DataTypeDouble, 1, QString(), true, 2.5));
        // The second surface gets a height but no note, so its prepared read of "Note" must leave
        // an invalid QVariant.
        model.getRepository()->setProperty(QStringLiteral("b"),
            model::PropertyType::createTypedProperty(
                QStringLiteral("Height"), model::DataTypeDouble, 1, QString(), true, 1.0));
        // Name and data type together make a key. The third one asks for "Note" as a double, which
        // no object has, although the name exists as a string.
        const QList<model::PropertyTypeKey> keys {
            model::PropertyTypeKey(QStringLiteral("Note"), model::DataTypeString),
            model::PropertyTypeKey(QStringLiteral("Height"), model::DataTypeDouble),
            model::PropertyTypeKey(QStringLiteral("Note"), model::DataTypeDouble)};
        QVector<int> handles;
        model.prepareValueReads(keys, handles);
        QCOMPARE(handles.size(), 3);
        QVERIFY(handles.at(0) >= 0 && handles.at(1) >= 0);
        // A key the repository has no value of is read by name.
        QCOMPARE(handles.at(2), -1);
        modelTestSupport::TestProject project(nullptr, 1);
        // The same reads run first outside a project and then inside one, with handles prepared
        // before the model joined.
        for (bool inProject : {false, true}) {
            if (inProject)
                project.addModel(&model);
            for (Surface* surface : {valued, bare}) {
                QVector<QVariant> values(2);
                // Reads only the first two handles, both valid ones. The output needs room for as
                // many values as are asked for.
                model.readPreparedValues(surface, handles.constData(), 2, values.data());
                for (int i = 0; i < 2; ++i) {
                    const model::IProperty* single = model.getProperty(
                        surface, keys.at(i).getName(), keys.at(i).getDataType(), false, nullptr);
                    QCOMPARE(values.at(i), single ? single->getValue() : QVariant());
                }
                // Both surfaces have a height, yet it can be read only while the model belongs to
                // a project.
                QCOMPARE(values.at(1).isValid(), inProject);
            }
        }
        project.removeModel(&model);
    }

    void materials()
    {
        Model model;
        QStringList created;
        // The hook should run for a new material only, so the list shows that the second request
        // for "red" creates nothing.
        model.setMaterialCreatedHook([&](Material* m) { created << m->getName(); });
        Material* red = model.getOrCreateMaterial(QStringLiteral("red"), QColor(255, 0, 0), 0.25);
        // Transparency and alpha are complements: 0.25 becomes an alpha of 0.75 in both colours.
        QCOMPARE(red->getDiffuse(), basic::Color4(1.0f, 0.0f, 0.0f, 0.75f));
        QCOMPARE(red->getAmbient(), basic::Color4(1.0f, 0.0f, 0.0f, 0.75f));
        QCOMPARE(red->getTransparency(), 0.25f);
        // The name alone decides. An existing material is returned as it is, and the blue colour
        // and the transparency of 0.9 are ignored.
        QCOMPARE(model.getOrCreateMaterial(QStringLiteral("red"), Qt::blue, 0.9), red);
        QCOMPARE(red->getTransparency(), 0.25f);
        QCOMPARE(created, QStringList {"red"});
        QCOMPARE(model.getMaterialById(red->getID()), red);
        QVERIFY(model.hasMaterial(red));
        // Adding a material that is already in the list does not enter it twice.
        model.addMaterial(red);
        QCOMPARE(model.getMaterials().size(), 1);

        Material* blue = model.getOrCreateMaterial(QStringLiteral("blue"), Qt::blue, 0);
        auto* shown = new Surface(model.getRoot(), QStringLiteral("s"), QStringLiteral("s"));
        auto* hidden = new Surface(model.getRoot(), QStringLiteral("h"), QStringLiteral("h"));
        shown->setMaterial(red);
        // Now red is the original and blue the current material of this surface. The hidden one
        // has blue as both, which lets the checks below tell the cases apart.
        shown->setMaterial(blue);
        hidden->setMaterial(blue);
        hidden->setVisible(false);

        QSet<Material*> found;
        model.collectMaterials(found, true);
        // Outside a project nothing is collected, although both surfaces have materials.
        QVERIFY(found.isEmpty());
        modelTestSupport::TestProject project(nullptr, 1);
        project.addModel(&model);
        model.collectMaterials(found, true);
        // With true the current materials are collected, with false the original ones. The hidden
        // surface is left out: its original is blue, and blue is missing from the second result.
        QCOMPARE(found, QSet<Material*> {blue});
        found.clear();
        model.collectMaterials(found, false);
        QCOMPARE(found, QSet<Material*> {red});
        project.removeModel(&model);

        hidden->setMaterial(red);
        // The set names the elements to leave alone. The shown surface goes back to its original
        // red; the hidden one keeps the red just set, while a reset would have given it blue.
        model.resetMaterials({hidden});
        QCOMPARE(shown->getMaterial(), red);
        QCOMPARE(hidden->getMaterial(), red);

        // Removing takes the material off the list without deleting it, so that is left to the
        // caller.
        model.removeMaterial(blue);
        QVERIFY(!model.hasMaterial(blue));
        delete blue;
    }

    // --- Container transformations ---

    void applyReplacesTheStoredTransformation()
    {
        SmallModel small;
        QList<ListenerCall> calls;
        small.model.setTransformationListener(&calls, recordTransformation);
        const geometry3D::STR t2 = turnAndScale();
        // A top-level container that was never transformed reports the identity, with a scale of
        // 1, and not the all-zero value.
        QCOMPARE(small.model.getTransformation(small.level).scale, Point(1, 1, 1));
        QVERIFY(!small.model.hasTransformation(small.level));

        small.model.applyTransformation(small.level, shift(7, 8, 9));
        // The second transformation replaces the first instead of adding to it, so the expected
        // corners come from the untouched cube and this transformation alone.
        small.model.applyTransformation(small.level, t2);
        QVector<Point> expected = meshFixtures::boxCorners(Point(2, 0, 0), Point(3, 1, 1));
        for (Point& corner : expected)
            t2.transform(corner);
        for (int i = 0; i < small.inner->getVertexCount(); ++i) {
            const Point* vertex = small.inner->getVertex(i);
            // Each vertex may match any of the expected corners, which keeps the test independent
            // of the vertex order of the box mesh.
            QVERIFY(std::any_of(expected.cbegin(), expected.cend(),
                [vertex](const Point& corner) { return near(*vertex, corner); }));
        }
        QCOMPARE(small.model.getTransformation(small.level).translation, Point(5, -3, 1));
        // The listener follows the elements: the first shift, its undo, then the new one.
        QCOMPARE(calls.size(), 3);
        QCOMPARE(calls.last().container, small.level);
        Point moved(1, 2, 3);
        // The first shift takes (1, 2, 3) to (8, 10, 12), and the second recorded call must bring
        // it back.
        calls.at(0).str.transform(moved);
        calls.at(1).str.transform(moved);
        QVERIFY(near(moved, Point(1, 2, 3)));
        // The boxes follow.
        QVERIFY(near(small.model.getRoot()->peekBoundingBox()->corner(6),
            small.model.getBoundingBox().corner(6)));

        // The identity moves everything back and is stored.
        small.model.applyTransformation(small.level, shift(0, 0, 0));
        QCOMPARE(small.inner->getBoundingBox(), geometry3D::BoundingBox(2, 3, 0, 1, 0, 1));
        // A stored identity still counts as a transformation; only resetTransformation() removes
        // the entry.
        QVERIFY(small.model.hasTransformation(small.level));
    }

    void resetUndoes()
    {
        SmallModel small;
        QList<ListenerCall> calls;
        small.model.setTransformationListener(&calls, recordTransformation);
        small.model.applyTransformation(small.level, shift(1, 2, 3));
        small.model.resetTransformation(small.level);
        QCOMPARE(small.cube->getBoundingBox(), geometry3D::BoundingBox(0, 1, 0, 1, 0, 1));
        QVERIFY(!small.model.hasTransformation(small.level));
        QCOMPARE(calls.size(), 2);
        // The listener hears the inverse that was applied.
        QCOMPARE(calls.last().str.translation, Point(-1, -2, -3));
        // With nothing stored any more, a second reset must not move anything or call the
        // listener.
        small.model.resetTransformation(small.level);
        QCOMPARE(calls.size(), 2);
    }

    void nestedContainersAreIgnored()
    {
        SmallModel small;
        QList<ListenerCall> calls;
        small.model.setTransformationListener(&calls, recordTransformation);
        RecordingProgress progress;
        // Transformations belong to top-level containers. For the folder one level down the call
        // has no effect at all: no vertex moves, nothing is stored, and neither listener nor
        // progress hears of it.
        small.model.applyTransformation(small.folder, shift(1, 0, 0), &progress);
        QCOMPARE(small.inner->getBoundingBox(), geometry3D::BoundingBox(2, 3, 0, 1, 0, 1));
        QVERIFY(!small.model.hasTransformation(small.folder));
        QVERIFY(small.model.getTransformations().isEmpty());
        QVERIFY(calls.isEmpty());
        QVERIFY(progress.values.isEmpty());
        // The all-zero value tells the caller that the container is no top-level one.
        QCOMPARE(small.model.getTransformation(small.folder).scale, Point(0, 0, 0));
        // Null is answered in the same way as a container that is not at the top.
        QCOMPARE(small.model.getTransformation(nullptr).scale, Point(0, 0, 0));
    }

    void progressReports_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("expected");
        // The list begins with 0.0 as the start report. The loop then adds 0.0 for n = 9, 0.1 for
        // n = 8 and so on up to 0.9 for n = 0, and 1.0 closes it, twelve values in all.
        QList<double> ten {0.0};
        for (int n = 9; n >= 0; --n)
            ten << 1.0 - (n + 1) / 10.0;
        ten << 1.0;
        QTest::newRow("10 elements") << 10 << ten;
        // Here n stands at 100, 50 and 0 when a report is made, so reports are 50 elements apart:
        // 1 - 101/120, 1 - 51/120 and 1 - 1/120 between the start and end values.
        QTest::newRow("120 elements")
            << 120
            << QList<double> {0.0, 1.0 - 101.0 / 120, 1.0 - 51.0 / 120, 1.0 - 1.0 / 120, 1.0};
    }

    void progressReports()
    {
        QFETCH(int, count);
        QFETCH(QList<double>, expected);
        Model model;
        auto* level
            = new GeometricContainer(model.getRoot(), QStringLiteral("L"), QStringLiteral("L"));
        // The markers are put into the tree only and not registered, which is enough for them to
        // be transformed and counted in the progress.
        for (int i = 0; i < count; ++i)
            new Marker(level, QString::number(i));
        RecordingProgress progress;
        model.applyTransformation(level, shift(1, 0, 0), &progress);
        QCOMPARE(progress.values, expected);
    }
};

VELMAR_TEST(TestGeometryModel)
#include "tst_geometrymodel.moc"
