/*
 * Checks when a CalculationConfig emits changed and what copying, assigning and clearing carry
 * over. fill() first moves the object away from its defaults, so that a later change is measured
 * against a known state. The spies are created after fill(), otherwise the filling itself would be
 * counted. Two tests take their change as a Setter callable from a data table, and the last one
 * looks at the settings of a Tools4D without a project.
 */
#include <domainBim/calculationconfig.h>
#include <domainBim/tools4d.h>

#include <testSupport/testregistry.h>

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using domainBim::CalculationConfig;

namespace {

using Setter = std::function<void(CalculationConfig&)>;

// The settings keep the element pointers without looking at them: any distinct address stands
// for an element.
int elementStorage[2];
// An int lies behind this address, so the pointer may be compared but must not be dereferenced.
auto* const bsElement
    = reinterpret_cast<domainBuildingStructure::BuildingStructureElement*>(&elementStorage[0]);
auto* const pcElement
    = reinterpret_cast<domainProcessComponents::ProcessComponent*>(&elementStorage[1]);
// The 6:30 differs from the default 8:00, so this start cannot equal the default even on a run on
// that very date.
const QDateTime OtherStart(QDate(2027, 3, 1), QTime(6, 30), Qt::LocalTime);

// Gives every field a value other than its default.
void fill(CalculationConfig& config)
{
    config.setBsRoot(QStringLiteral("bs-1"));
    config.setPcRoot(QStringLiteral("pc-1"));
    config.setCalendarID(QStringLiteral("cal-1"));
    config.setBsRootElement(bsElement);
    config.setPcRootElement(pcElement);
    config.setStart(OtherStart);
}

} // namespace

// The data tables store their cells by metatype, so the callable is declared as one before
// addColumn<Setter> and QFETCH use it.
Q_DECLARE_METATYPE(Setter)

class TestCalculationConfig : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const CalculationConfig config;
        QVERIFY(config.getBsRoot().isEmpty());
        QVERIFY(config.getPcRoot().isEmpty());
        QVERIFY(config.getCalendarID().isEmpty());
        QVERIFY(!config.getBsRootElement());
        QVERIFY(!config.getPcRootElement());
        // The default depends on the day of the run, so the expected value is computed here
        // instead of being a fixed date.
        QCOMPARE(config.getStart(), QDateTime(QDate::currentDate(), QTime(8, 0), Qt::LocalTime));
        QVERIFY(!config.parent());
    }

    void setterAnnouncesOnlyChanges_data()
    {
        QTest::addColumn<Setter>("setter");
        // Every row must differ from what fill() set, such as "bs-2" against "bs-1" or nullptr
        // against an element; an equal value would announce nothing.
        QTest::newRow("bsRoot") << Setter([](CalculationConfig& c) { c.setBsRoot("bs-2"); });
        QTest::newRow("pcRoot") << Setter([](CalculationConfig& c) { c.setPcRoot("pc-2"); });
        QTest::newRow("calID") << Setter([](CalculationConfig& c) { c.setCalendarID("cal-2"); });
        QTest::newRow("bsRootElement")
            << Setter([](CalculationConfig& c) { c.setBsRootElement(nullptr); });
        QTest::newRow("pcRootElement")
            << Setter([](CalculationConfig& c) { c.setPcRootElement(nullptr); });
        QTest::newRow("start") << Setter(
            [](CalculationConfig& c) { c.setStart(OtherStart.addDays(1)); });
    }

    void setterAnnouncesOnlyChanges()
    {
        QFETCH(Setter, setter);
        CalculationConfig config;
        fill(config);
        QSignalSpy spy(&config, &CalculationConfig::changed);
        setter(config);
        QCOMPARE(spy.count(), 1);
        // The signal carries the address of the changed object as its argument.
        QCOMPARE(spy.at(0).at(0).value<CalculationConfig*>(), &config);
        // The second call passes the value already stored, so the count stays at 1.
        setter(config);
        QCOMPARE(spy.count(), 1);
    }

    void sameValuesAnnounceNothing()
    {
        CalculationConfig config;
        fill(config);
        QSignalSpy spy(&config, &CalculationConfig::changed);
        fill(config);
        QCOMPARE(spy.count(), 0);
    }

    void assignmentAnnouncesOnce_data()
    {
        QTest::addColumn<Setter>("change");
        QTest::addColumn<int>("announcements");
        QTest::newRow("equal") << Setter([](CalculationConfig&) {}) << 0;
        QTest::newRow("only calID")
            << Setter([](CalculationConfig& c) { c.setCalendarID("cal-9"); }) << 1;
        // clear() alters several fields of the source, yet the assignment reports them to the
        // target's listeners as one change.
        QTest::newRow("every field") << Setter([](CalculationConfig& c) { c.clear(); }) << 1;
    }

    void assignmentAnnouncesOnce()
    {
        QFETCH(Setter, change);
        QFETCH(int, announcements);
        CalculationConfig target;
        fill(target);
        // The source starts as a copy of the target, so what change does to it is the whole
        // difference between the two.
        CalculationConfig source(target);
        change(source);
        QSignalSpy spy(&target, &CalculationConfig::changed);
        target = source;
        QCOMPARE(spy.count(), announcements);
        QCOMPARE(target.getCalendarID(), source.getCalendarID());
        QCOMPARE(target.getBsRoot(), source.getBsRoot());
        QCOMPARE(target.getBsRootElement(), source.getBsRootElement());
        QCOMPARE(target.getPcRootElement(), source.getPcRootElement());
        QCOMPARE(target.getStart(), source.getStart());
    }

    void selfAssignmentDoesNothing()
    {
        CalculationConfig config;
        fill(config);
        QSignalSpy spy(&config, &CalculationConfig::changed);
        CalculationConfig& same = config;
        config = same;
        QCOMPARE(spy.count(), 0);
        QCOMPARE(config.getBsRoot(), QStringLiteral("bs-1"));
    }

    void copyAndClearAnnounceNothing()
    {
        // Declared before config and so destroyed after it: a dying QObject leaves its parent, and
        // the owner does not try to delete a stack object.
        QObject owner;
        CalculationConfig config;
        config.setParent(&owner);
        fill(config);
        QSignalSpy spy(&config, &CalculationConfig::changed);
        const CalculationConfig copy(config);
        QVERIFY(!copy.parent());
        QCOMPARE(copy.getPcRoot(), QStringLiteral("pc-1"));
        QCOMPARE(copy.getPcRootElement(), pcElement);
        QCOMPARE(copy.getStart(), OtherStart);

        // Unlike an assignment from a cleared object, which announces once, clear() resets the
        // fields silently.
        config.clear();
        QCOMPARE(spy.count(), 0);
        QVERIFY(config.getBsRoot().isEmpty() && config.getPcRoot().isEmpty());
        QVERIFY(config.getCalendarID().isEmpty());
        QVERIFY(!config.getBsRootElement() && !config.getPcRootElement());
        QCOMPARE(config.getStart(), CalculationConfig::defaultStart());
        config.setParent(nullptr);
    }

    void toolsOwnDefaultSettings()
    {
        domainBim::Tools4D tools(nullptr);
        QVERIFY(!tools.getBimProject());
        QVERIFY(tools.getCalculationConfig().getBsRoot().isEmpty());
        QCOMPARE(tools.getCalculationConfig().getStart(), CalculationConfig::defaultStart());
    }
};

VELMAR_TEST(TestCalculationConfig)
#include "tst_calculationconfig.moc"
