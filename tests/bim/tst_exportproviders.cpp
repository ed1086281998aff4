/*
 * Checks how the scripts of a property provider are made to cache their values for the time of an
 * export and are put back afterwards. prepareExportCaches switches the scripts that did not cache
 * and returns them, and releaseExportCaches needs exactly that list to undo the change.
 * ExportCachesScope ties the two steps to the lifetime of a local object.
 */
#include "testbimproject.h"

#include <domainBim/domaingeometry.h>
#include <domainBim/exportproviders.h>
#include <domainBim/propertycode.h>
#include <domainBim/propertycodemodel.h>

#include <model/propertytype.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

using domainBim::PropertyCode;

namespace {

// The geometry provider with three scripts: "cached" caches its values, "first" and "second"
// compute them afresh; each holds one cached value.
class Scripts
{
public:
    explicit Scripts(bimTestSupport::TestBimProject& project)
        : provider(project.getDomainGeometry()->getDataProvider())
    {
        domainBim::PropertyCodeModel* table = provider->getPropertyCodeModel();
        // The caching script stands between the other two, so the list of switched scripts is only
        // right if it leaves out a row in the middle.
        for (const auto& [name, isCached] :
            {std::pair {"first", false}, std::pair {"cached", true}, std::pair {"second", false}}) {
            const int row = table->addPropertyCode(QString::fromLatin1(name), model::DataTypeDouble,
                QString(), QStringLiteral("1"), QString(), isCached);
            // One value under the null key makes it visible later whether a cache was emptied or
            // left alone.
            table->getPropertyCode(row)->valueCache().insert(nullptr, PropertyCode::CachedValue());
        }
        // Fixed rows 0 to 2 are right only while the table was empty before the loop. The pointers
        // are not owned here.
        first = table->getPropertyCode(0);
        cached = table->getPropertyCode(1);
        second = table->getPropertyCode(2);
    }

    domainBim::DataProviderGeometry* provider;
    PropertyCode* first;
    PropertyCode* cached;
    PropertyCode* second;
};

} // namespace

class TestExportProviders : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { testSupport::resetSingletons(); }

    void providersNotChosenStayAsTheyAre()
    {
        bimTestSupport::TestBimProject project;
        Scripts scripts(project);
        // The mask has bits 1 to 23 set and bit 0 clear. The test relies on the geometry provider
        // not being in this list; the added null entry has to be passed over.
        const QList<model::IPropertyProvider*> others
            = project.getDataProviders(0xfffffe) + QList<model::IPropertyProvider*> {nullptr};
        QVERIFY(domainBim::prepareExportCaches(&project, others).isEmpty());
        QVERIFY(domainBim::prepareExportCaches(&project, {}).isEmpty());
        QVERIFY(!scripts.first->isCached());
        QVERIFY(!scripts.second->isCached());
        // The value is still there, so a provider that was not chosen does not lose its cache
        // either.
        QCOMPARE(scripts.first->valueCache().size(), 1);
    }

    void geometryScriptsCacheForTheExport()
    {
        bimTestSupport::TestBimProject project;
        Scripts scripts(project);
        const QList<PropertyCode*> switched
            = domainBim::prepareExportCaches(&project, {scripts.provider});
        // Compared as a list: the scripts come in table order, and "cached" is missing because it
        // needed no switch.
        QCOMPARE(switched, (QList<PropertyCode*> {scripts.first, scripts.second}));
        QVERIFY(scripts.first->isCached());
        QVERIFY(scripts.second->isCached());

        // Filled again after the switch, so the empty cache below must come from the release,
        // whatever the switch did to earlier values.
        scripts.first->valueCache().insert(nullptr, PropertyCode::CachedValue());
        domainBim::releaseExportCaches(switched);
        QVERIFY(!scripts.first->isCached());
        QVERIFY(!scripts.second->isCached());
        QVERIFY(scripts.first->valueCache().isEmpty());
        // A script that cached before the export keeps its caching and its values.
        QVERIFY(scripts.cached->isCached());
        QCOMPARE(scripts.cached->valueCache().size(), 1);
    }

    void scopePutsTheProvidersBackOnEveryWay()
    {
        bimTestSupport::TestBimProject project;
        Scripts scripts(project);
        const auto exportThatFails = [&]() {
            // The scope is local to the lambda, so its destructor runs on both return paths and
            // before the checks that follow the call.
            domainBim::ExportCachesScope scope(&project, {scripts.provider});
            if (scope.getSwitchedScripts().size() != 2 || !scripts.first->isCached())
                return false;
            scripts.second->valueCache().insert(nullptr, PropertyCode::CachedValue());
            return false;
        };
        QVERIFY(!exportThatFails());
        QVERIFY(!scripts.first->isCached());
        QVERIFY(!scripts.second->isCached());
        // Values computed during the export must not survive it, since a script that does not
        // cache is expected to compute afresh.
        QVERIFY(scripts.second->valueCache().isEmpty());
        QVERIFY(scripts.cached->isCached());
    }
};

VELMAR_TEST(TestExportProviders)
#include "tst_exportproviders.moc"
