#include <testbimproject.h>

#include <domainBim/automationapi.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/propertytype.h>
#include <model/repository.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScriptEngine>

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

} // namespace
