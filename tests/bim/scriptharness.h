#pragma once

// Scripts against a small project: a fixture that fills a BIM project with a geometry model,
// an alignment and a schedule of two linked tasks, and a harness that evaluates script texts
// against a "velmarAPI" object in its own engine and writes the answer as one comparable text.
// Test classes of every level of the script API add their rows with `addScriptColumns` and
// check them with `ScriptHarness::evaluate`.

#include "testbimproject.h"

#include <domainBim/bimproject.h>
#include <domainBim/console.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>
#include <domainBim/factorygeometry.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainActivities/taskmodel.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <model/objectlinks.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/recordingprogress.h>

#include <QDateTime>
#include <QScriptEngine>
#include <QScriptValue>
#include <QTest>

#include <memory>

namespace bimTestSupport {

// The objects of the script fixture, all in one geometry model "Site" (identifier "m-site"):
//
//   c-top "Site"
//     c-walls "Walls": unit boxes w1 (x 0..1, with the opening w1-door), w2 (x 2..3, with the
//                      parts w2-a and w2-b), w3 (x 4..5) and w4 (x 6..7)
//     c-slabs "Slabs": s1 "Roof" (5 x 2 m at z 3, facing up), s2 "Floor" (the same at z 0,
//                      facing down) and the container c-sub "Level" with s3 (1 x 1 m at z 1)
//     c-axes "Axes":   the alignment "axis" through (0,0,0), (10,0,0), (10,10,0), from
//                      station 100
//
// The geometry project has a default model, which keeps the materials that scripts make.
// Walls carry "Material" (xs:string: Concrete, Concrete, Brick, Wood) and "Height" (xs:double:
// 3, 3, 2.5, 4). The schedule "Schedule" (identifier "m-schedule") holds the tasks t1 "Walls",
// linked to w1 and w2, and t2 "Roof", linked to s1.
class ScriptFixture
{
public:
    explicit ScriptFixture(domainBim::BimProject& bim)
        : project(bim)
        , geometry(bim.getDomainGeometry()->getProject())
        , model(bim.getDomainGeometry()->createModel(
              QStringLiteral("Site"), true, QStringLiteral("m-site"), QStringLiteral("c-top")))
        , top(dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0)))
    {
        // As in an open project: the default model keeps the materials that scripts make.
        geometry->setDefaultModel(new domainGeometry3D::Model);
        auto* walls = container(top, QStringLiteral("c-walls"), QStringLiteral("Walls"));
        w1 = box(walls, QStringLiteral("w1"), 0);
        opening = quad(w1, QStringLiteral("w1-door"), {{0.2, 0, 0}, {0.6, 0, 0}, {0.6, 0, 0.8}});
        opening->setOpening(true);
        w2 = box(walls, QStringLiteral("w2"), 2);
        quad(w2, QStringLiteral("w2-a"), {{2, 0, 0}, {3, 0, 0}, {3, 0, 1}});
        quad(w2, QStringLiteral("w2-b"), {{2, 1, 0}, {3, 1, 0}, {3, 1, 1}});
        w3 = box(walls, QStringLiteral("w3"), 4);
        w4 = box(walls, QStringLiteral("w4"), 6);
        auto* slabs = container(top, QStringLiteral("c-slabs"), QStringLiteral("Slabs"));
        roof = quad(slabs, QStringLiteral("s1"), {{0, 0, 3}, {5, 0, 3}, {5, 2, 3}, {0, 2, 3}});
        roof->setName(QStringLiteral("Roof"));
        quad(slabs, QStringLiteral("s2"), {{0, 0, 0}, {0, 2, 0}, {5, 2, 0}, {5, 0, 0}})
            ->setName(QStringLiteral("Floor"));
        auto* level = container(slabs, QStringLiteral("c-sub"), QStringLiteral("Level"));
        quad(level, QStringLiteral("s3"), {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
        auto* axes = container(top, QStringLiteral("c-axes"), QStringLiteral("Axes"));
        alignment = add(
            new domainGeometry3D::ObjectAlignment(axes, QStringLiteral("axis"), QStringLiteral("Axis")));
        alignment->setSegments(2, 3,
            {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {10, 10, 0})}, 100.0, 20.0);

        const QStringList materials {QStringLiteral("Concrete"), QStringLiteral("Concrete"),
            QStringLiteral("Brick"), QStringLiteral("Wood")};
        const QList<double> heights {3, 3, 2.5, 4};
        const QList<domainGeometry3D::Surface*> wallList {w1, w2, w3, w4};
        for (int i = 0; i < wallList.size(); ++i) {
            setValue(wallList[i]->getID(), QStringLiteral("Material"), model::DataTypeString,
                materials[i]);
            setValue(wallList[i]->getID(), QStringLiteral("Height"), model::DataTypeDouble,
                heights[i]);
        }

        activities = bim.getDomainActivities()->getProject();
        schedule = bim.getDomainActivities()->createModel(
            QStringLiteral("Schedule"), QStringLiteral("m-schedule"));
        t1 = activities->createTask(
            schedule->getRootTask(), QStringLiteral("t1"), QStringLiteral("Walls"));
        t2 = activities->createTask(
            schedule->getRootTask(), QStringLiteral("t2"), QStringLiteral("Roof"));
        model::ObjectToObjectSet* links = activities->getLinkSet();
        const QDateTime time = QDateTime::currentDateTime();
        links->addLink(t1, w1, QString(), time);
        links->addLink(t1, w2, QString(), time);
        links->addLink(t2, roof, QString(), time);
    }

    // As the project navigator does when objects go, the iterator lets go of them first.
    ~ScriptFixture()
    {
        project.itClear();
        project.getDocumentModel()->clear();
        geometry->setDefaultModel(nullptr);
    }

    ScriptFixture(const ScriptFixture&) = delete;
    ScriptFixture& operator=(const ScriptFixture&) = delete;

    // A value in the geometry project's own store; the type is registered first.
    void setValue(const QString& id, const QString& name, int dataType, const QVariant& value)
    {
        model::PropertyType::registerType(
            name, dataType, geometry->getType(), QString(), true, QString());
        geometry->getRepository()->addPropertyType(model::PropertyTypeKey(name, dataType));
        geometry->setObjectPropertyValue(id, name, dataType, value, true);
    }

    template <class T> T* add(T* object)
    {
        model->getRepository()->addObject(object);
        return object;
    }

    domainGeometry3D::GeometricContainer* container(
        model::IContainer* parent, const QString& id, const QString& name)
    {
        return add(new domainGeometry3D::GeometricContainer(parent, id, name));
    }

    // A unit box from (x, 0, 0) to (x + 1, 1, 1).
    domainGeometry3D::Surface* box(model::IContainer* parent, const QString& id, double x)
    {
        auto* surface = add(new domainGeometry3D::Surface(parent, id, id));
        surface->setBox({{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}, {x, 0, 1},
            {x + 1, 0, 1}, {x + 1, 1, 1}, {x, 1, 1}});
        domainBim::FactoryGeometry::finishSurface(surface);
        return surface;
    }

    // A fan of triangles over the corners, in their order.
    domainGeometry3D::Surface* quad(
        model::IContainer* parent, const QString& id, const QVector<geometry3D::Point>& corners)
    {
        auto* surface = add(new domainGeometry3D::Surface(parent, id, id));
        QVector<quint32> indices;
        for (int i = 2; i < corners.size(); ++i)
            indices << 0 << quint32(i - 1) << quint32(i);
        surface->setTriangles(corners, indices, {}, 1e-5);
        domainBim::FactoryGeometry::finishSurface(surface);
        return surface;
    }

    static domainGeometry3D::AlignmentSegment segment(
        const geometry3D::Point& from, const geometry3D::Point& to)
    {
        domainGeometry3D::AlignmentSegment record;
        record.type = 1;
        record.length = (to - from).length();
        record.startPoint = from;
        record.endPoint = to;
        record.samplePoints = {from, to};
        return record;
    }

    domainBim::BimProject& project;
    domainGeometry3D::Project* geometry;
    domainGeometry3D::Model* model;
    model::IContainer* top;
    domainGeometry3D::Surface* w1 = nullptr;
    domainGeometry3D::Surface* w2 = nullptr;
    domainGeometry3D::Surface* w3 = nullptr;
    domainGeometry3D::Surface* w4 = nullptr;
    domainGeometry3D::Surface* opening = nullptr;
    domainGeometry3D::Surface* roof = nullptr;
    domainGeometry3D::ObjectAlignment* alignment = nullptr;
    domainActivities::ActivityProject* activities = nullptr;
    domainActivities::TaskModel* schedule = nullptr;
    domainActivities::Task* t1 = nullptr;
    domainActivities::Task* t2 = nullptr;
};

// The test project with the fixture's content, deleted with it.
struct ScriptProject
{
    ScriptProject()
    {
        project.deletesDocuments = true;
        // The schedules read their linked objects' values from the geometry, as the navigator
        // links them.
        project.getDomainActivities()->getProject()->setLinkedProject(
            project.getDomainGeometry()->getProject());
    }

    // The process-wide scene that answers the geometric objects' state.
    std::unique_ptr<domainGeometry3D::SceneGraph> scene
        = std::make_unique<domainGeometry3D::SceneGraph>();
    TestBimProject project;
    ScriptFixture fixture {project};
};

// One engine with the API object as "velmarAPI" and a console that writes to the API object's
// progress, which the harness records.
class ScriptHarness
{
public:
    explicit ScriptHarness(QObject* api)
        : m_api(api)
        , m_delegate(dynamic_cast<basic::IProgressDelegate*>(api))
    {
        QScriptValue global = engine.globalObject();
        global.setProperty(QStringLiteral("velmarAPI"), engine.newQObject(api));
        if (m_delegate) {
            m_delegate->setProgress(&progress);
            m_console = std::make_unique<domainBim::Console>(m_delegate);
            global.setProperty(QStringLiteral("console"), engine.newQObject(m_console.get()));
        }
        engine.setGlobalObject(global);
    }

    ~ScriptHarness()
    {
        if (m_delegate)
            m_delegate->removeProgress(&progress);
    }

    ScriptHarness(const ScriptHarness&) = delete;
    ScriptHarness& operator=(const ScriptHarness&) = delete;

    // The value of the script's last statement as JSON (maps with their keys in order, dates
    // as ISO texts), "undefined" for no value, or "throws: " and the exception's text.
    QString evaluate(const QString& script)
    {
        engine.clearExceptions();
        const QScriptValue result = engine.evaluate(script);
        if (engine.hasUncaughtException())
            return QStringLiteral("throws: ") + result.toString();
        if (result.isUndefined())
            return QStringLiteral("undefined");
        QScriptValue stringify
            = engine.globalObject().property(QStringLiteral("JSON")).property(
                QStringLiteral("stringify"));
        return stringify.call(QScriptValue(), QScriptValueList {result}).toString();
    }

    QScriptEngine engine;
    testSupport::RecordingProgress progress;

private:
    QObject* m_api;
    basic::IProgressDelegate* m_delegate;
    std::unique_ptr<domainBim::Console> m_console;
};

// The two columns of a script table: the script text and its expected answer as
// `ScriptHarness::evaluate` writes it.
inline void addScriptColumns()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
}

} // namespace bimTestSupport
