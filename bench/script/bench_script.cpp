#include <testbimproject.h>

#include <domainBim/automationapi.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/elementtests.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/surface.h>

#include <geometry/obb.h>

#include <basic/errorcode.h>

#include <model/propertytype.h>
#include <model/repository.h>
#include <model/scripttimelimit.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScriptEngine>
#include <QScriptValueIterator>

#include <cmath>
#include <memory>

namespace {

// A project of `count` elements in one container, each with the text property "Code", and
// an engine whose "velmarAPI" is the project's automation API.
struct ScriptedProject
{
    explicit ScriptedProject(int count)
    {
        project.deletesDocuments = true;
        domainGeometry3D::Model* model = project.getDomainGeometry()->createModel(
            QStringLiteral("M"), true, QString(), QString());
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        model::PropertyType::registerType(QStringLiteral("Code"), model::DataTypeString, 1,
            QString(), true, QString());
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("e%1").arg(i);
            model->getRepository()->addObject(new domainGeometry3D::GenericElement(top, id, id));
            model->getRepository()->setProperty(id,
                model::PropertyType::createTypedProperty(QStringLiteral("Code"),
                    model::DataTypeString, 1, QString(), true, QStringLiteral("C%1").arg(i % 97)));
        }
        api = std::make_unique<domainBim::AutomationAPI>(&project);
        engine.globalObject().setProperty(QStringLiteral("velmarAPI"), engine.newQObject(api.get()));
    }

    ~ScriptedProject()
    {
        project.itClear();
        api.reset();
        project.getDocumentModel()->clear();
    }

    bimTestSupport::TestBimProject project;
    std::unique_ptr<domainBim::AutomationAPI> api;
    QScriptEngine engine;
};

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "scriptBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The script walks every object of the iterator and reads one property of each.
void BM_ScriptWalksObjectsReadingAProperty(benchmark::State& state)
{
    application();
    const int count = int(state.range(0));
    ScriptedProject scripted(count);
    scripted.engine.evaluate(QStringLiteral("velmarAPI.itByFilter('Code', 'xs:string', '*', false)"));
    const QString walk = QStringLiteral(
        "velmarAPI.itToFront(); var n = 0;"
        "while (velmarAPI.itHasNext()) {"
        " var id = velmarAPI.itNext();"
        " if (velmarAPI.getPropertyValue(id, 'Code', 'xs:string', false)) ++n; }"
        "n");
    for (auto _ : state) {
        const QScriptValue read = scripted.engine.evaluate(walk);
        if (read.toInt32() != count)
            state.SkipWithError("the walk missed objects");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScriptWalksObjectsReadingAProperty)->Arg(100000)->Unit(benchmark::kMillisecond);

// The iterator's filter over all objects of the project, as the walk above starts.
void BM_ScriptFiltersObjects(benchmark::State& state)
{
    application();
    const int count = int(state.range(0));
    ScriptedProject scripted(count);
    const QString filter = QStringLiteral(
        "velmarAPI.itClear(); velmarAPI.itByFilter('Code', 'xs:string', 'C1*', false)");
    for (auto _ : state)
        benchmark::DoNotOptimize(scripted.engine.evaluate(filter).toInt32());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScriptFiltersObjects)->Arg(100000)->Unit(benchmark::kMillisecond);

// One slot call from a script loop: a slot without arguments, and one with two texts. The
// loop alone is measured too, so that the difference is the call itself.
void BM_ScriptSlotCall(benchmark::State& state)
{
    application();
    ScriptedProject scripted(1);
    static const char* const bodies[] = {"", "velmarAPI.itCount();",
        "velmarAPI.checkRegExp('Wall-01', 'Wall*');"};
    const QString loop = QStringLiteral("for (var i = 0; i < 100000; ++i) { %1 }")
                             .arg(QLatin1String(bodies[state.range(0)]));
    for (auto _ : state)
        scripted.engine.evaluate(loop);
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ScriptSlotCall)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A tight loop of ten million passes as a script someone asked to run, watched for its time and
// memory (1), against the same loop evaluated plainly in the same kind of engine (0, the anchor).
void BM_TightLoopWatched(benchmark::State& state)
{
    application();
    QScriptEngine engine;
    const bool watched = state.range(0) != 0;
    const QString loop
        = QStringLiteral("var s = 0; for (var i = 0; i < 10000000; ++i) { s += i % 7; } s");
    for (auto _ : state) {
        bool stopped = false;
        const QScriptValue sum = watched
            ? model::ScriptTimeLimit::evaluateRequested(&engine, loop, stopped)
            : engine.evaluate(loop);
        if (stopped || sum.toNumber() != 29999994.0)
            state.SkipWithError("the loop did not run to its end");
    }
    state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_TightLoopWatched)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Unit boxes on a grid of spacing 0.8 (neighbours overlap), as surfaces of one model, with
// "velmarAPI" and the list of their identifiers as the script's "ids".
struct BoxProject
{
    explicit BoxProject(int count)
    {
        project.deletesDocuments = true;
        domainGeometry3D::Model* model = project.getDomainGeometry()->createModel(
            QStringLiteral("Boxes"), true, QString(), QString());
        auto* top = dynamic_cast<model::IContainer*>(model->getRootContainer()->childAt(0));
        const int side = int(std::ceil(std::cbrt(double(count))));
        for (int i = 0; i < count; ++i) {
            const double x = 0.8 * (i % side);
            const double y = 0.8 * ((i / side) % side);
            const double z = 0.8 * (i / (side * side));
            const QString id = QStringLiteral("b%1").arg(i);
            auto* box = new domainGeometry3D::Surface(top, id, id);
            box->setBox({{x, y, z}, {x + 1, y, z}, {x + 1, y + 1, z}, {x, y + 1, z},
                {x, y, z + 1}, {x + 1, y, z + 1}, {x + 1, y + 1, z + 1}, {x, y + 1, z + 1}});
            domainBim::FactoryGeometry::finishSurface(box);
            model->getRepository()->addObject(box);
            boxes.append(box);
            ids.append(id);
            idList += id + QLatin1Char(';');
        }
        api = std::make_unique<domainBim::AutomationAPI>(&project);
        engine.globalObject().setProperty(QStringLiteral("velmarAPI"), engine.newQObject(api.get()));
        engine.globalObject().setProperty(QStringLiteral("ids"), qScriptValueFromSequence(&engine, ids));
    }

    ~BoxProject()
    {
        api.reset();
        project.getDocumentModel()->clear();
    }

    bimTestSupport::TestBimProject project;
    std::unique_ptr<domainBim::AutomationAPI> api;
    QScriptEngine engine;
    QList<domainGeometry3D::Surface*> boxes;
    QStringList ids;
    QString idList;
};

bool boxesApart(const geometry3D::BoundingBox& a, const geometry3D::BoundingBox& b)
{
    return a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY
        || a.minZ > b.maxZ || b.minZ > a.maxZ;
}

// Every pair of 1,000 boxes through checkOverlapOBB, the boxes' oriented boxes computed
// before.
void BM_ApiOverlapOfAllPairs(benchmark::State& state)
{
    application();
    BoxProject boxes(int(state.range(0)));
    boxes.api->calcOOBB(boxes.idList);
    const QString pairs = QStringLiteral(
        "var n = 0; for (var i = 0; i < ids.length; ++i) for (var j = i + 1; j < ids.length; ++j)"
        " if (velmarAPI.checkOverlapOBB(ids[i], ids[j], 0.001) > 0) ++n; n");
    int overlapping = 0;
    for (auto _ : state)
        overlapping = boxes.engine.evaluate(pairs).toInt32();
    state.counters["overlapping"] = overlapping;
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1) / 2);
}
BENCHMARK(BM_ApiOverlapOfAllPairs)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same pairs through the geometry library: the box test, then the oriented boxes.
void BM_LibraryOverlapOfAllPairs(benchmark::State& state)
{
    application();
    BoxProject boxes(int(state.range(0)));
    boxes.api->calcOOBB(boxes.idList);
    int overlapping = 0;
    for (auto _ : state) {
        overlapping = 0;
        for (int i = 0; i < boxes.boxes.size(); ++i)
            for (int j = i + 1; j < boxes.boxes.size(); ++j) {
                domainGeometry3D::Surface* a = boxes.boxes.at(i);
                domainGeometry3D::Surface* b = boxes.boxes.at(j);
                if (boxesApart(a->getBoundingBox(), b->getBoundingBox()))
                    continue;
                double ratio = 0.0;
                if (geometry3D::OBB::overlaps(a->getOBB(), b->getOBB(), ratio, false, 0.000001)
                    && ratio > 0.0)
                    ++overlapping;
            }
        benchmark::DoNotOptimize(overlapping);
    }
    state.counters["overlapping"] = overlapping;
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1) / 2);
}
BENCHMARK(BM_LibraryOverlapOfAllPairs)->Arg(1000)->Unit(benchmark::kMillisecond);

// Every pair of 1,000 boxes through calcDistance.
void BM_ApiDistanceOfAllPairs(benchmark::State& state)
{
    application();
    BoxProject boxes(int(state.range(0)));
    const QString pairs = QStringLiteral(
        "var sum = 0; for (var i = 0; i < ids.length; ++i) for (var j = i + 1; j < ids.length; ++j)"
        " sum += velmarAPI.calcDistance(ids[i], ids[j]); sum");
    double sum = 0.0;
    for (auto _ : state)
        sum = boxes.engine.evaluate(pairs).toNumber();
    state.counters["sum"] = sum;
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1) / 2);
}
BENCHMARK(BM_ApiDistanceOfAllPairs)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_LibraryDistanceOfAllPairs(benchmark::State& state)
{
    application();
    BoxProject boxes(int(state.range(0)));
    double sum = 0.0;
    for (auto _ : state) {
        sum = 0.0;
        for (int i = 0; i < boxes.boxes.size(); ++i)
            for (int j = i + 1; j < boxes.boxes.size(); ++j) {
                basic::ErrorCode status;
                sum += domainGeometry3D::computeDistance(status, boxes.boxes.at(i), boxes.boxes.at(j));
            }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["sum"] = sum;
    state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1) / 2);
}
BENCHMARK(BM_LibraryDistanceOfAllPairs)->Arg(1000)->Unit(benchmark::kMillisecond);

// The oriented boxes of 10,000 boxes, recomputed: one updateOOBB call with the list, against
// the elements' own computation.
void BM_ApiOrientedBoxes(benchmark::State& state)
{
    application();
    BoxProject boxes(int(state.range(0)));
    const QString update = QStringLiteral("velmarAPI.updateOOBB(ids.join(';'), 0.001)");
    for (auto _ : state)
        benchmark::DoNotOptimize(boxes.engine.evaluate(update).toInt32());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApiOrientedBoxes)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LibraryOrientedBoxes(benchmark::State& state)
{
    application();
    BoxProject boxes(int(state.range(0)));
    for (auto _ : state)
        for (domainGeometry3D::Surface* box : std::as_const(boxes.boxes))
            box->updateOBB(0.001);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LibraryOrientedBoxes)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
