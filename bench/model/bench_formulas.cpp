#include <model/domainmask.h>
#include <model/project.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <modelTestSupport/testdomain.h>
#include <modelTestSupport/testglobalproject.h>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QScriptEngine>

#include <memory>

namespace {

using modelTestSupport::TestElement;
using modelTestSupport::TestGlobalProject;
using modelTestSupport::TestProject;

void setValue(model::IProject& project, model::Element* element, const QString& name, int dataType,
    const QVariant& value)
{
    project.getRepository()->setProperty(element->getID(),
        model::PropertyType::createTypedProperty(
            name, dataType, model::DomainAll, QString(), true, value));
}

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "modelBench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The script formula of one property over the objects of a sheet, as a column of the
// object tree shows it: every object evaluates its own formula once.
void runFormulas(benchmark::State& state, const QString& formula)
{
    application();
    const int count = int(state.range(0));
    TestGlobalProject global;
    TestProject project(&global, model::DomainGeometry);
    global.addProject(&project);
    modelTestSupport::TestModel* sheet = project.createModel(QStringLiteral("sheet"));
    QList<TestElement*> elements;
    for (int i = 0; i < count; ++i) {
        TestElement* element = sheet->addElement(QStringLiteral("e%1").arg(i));
        setValue(project, element, QStringLiteral("Width"), model::DataTypeDouble, 0.5 + i);
        setValue(project, element, QStringLiteral("Height"), model::DataTypeInt, i % 7);
        setValue(project, element, QStringLiteral("Result"), model::DataTypeDouble, formula);
        elements.append(element);
    }
    const model::PropertyTypeKey result(QStringLiteral("Result"), model::DataTypeDouble);
    for (auto _ : state) {
        double sum = 0.0;
        for (TestElement* element : qAsConst(elements))
            sum += project.getPropertyValue(element, result, true, true, nullptr, false, {})
                       .toDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Arithmetic and a built-in over placeholders: the formulas of most sheets.
void BM_ScriptFormulas(benchmark::State& state)
{
    runFormulas(state,
        QStringLiteral("=Math.round([[Width##xs:double]] * [[Height##xs:int]] * 100) / 100"));
}
BENCHMARK(BM_ScriptFormulas)->Arg(2000)->Unit(benchmark::kMillisecond);

// A formula with a statement block and a local variable.
void BM_ScriptFormulasWithStatements(benchmark::State& state)
{
    runFormulas(state,
        QStringLiteral("=var w = [[Width##xs:double]]; if (w > 100) { w / 2 } else { w * 2 }"));
}
BENCHMARK(BM_ScriptFormulasWithStatements)->Arg(2000)->Unit(benchmark::kMillisecond);

// The anchor: the same scripts, placeholders already replaced, on one kept engine, each in a
// context of its own, as a formula runs at best.
void BM_KeptEngineAnchor(benchmark::State& state)
{
    application();
    const int count = int(state.range(0));
    QStringList scripts;
    for (int i = 0; i < count; ++i)
        scripts << QStringLiteral("Math.round(%1 * %2 * 100) / 100").arg(0.5 + i).arg(i % 7);
    QScriptEngine engine;
    for (auto _ : state) {
        double sum = 0.0;
        for (const QString& script : qAsConst(scripts)) {
            engine.pushContext();
            sum += engine.evaluate(script, QString(), 1).toNumber();
            engine.popContext();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_KeptEngineAnchor)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
