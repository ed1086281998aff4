/*
 * Builds a fixture project in C++, lets scripts call the automation slots on it and compares the
 * answers as JSON text. Each test owns its project and hands it by pointer to the API object, and
 * the API to the harness, so these are created after the project and destroyed before it. Several
 * calls often share one script array; JavaScript evaluates its elements from left to right, so a
 * later element sees what an earlier one changed. Script months count from 0 and QDate months from
 * 1, so the same day is written differently on the two sides.
 */
#include "scriptharness.h"

#include <domainBim/automationapi.h>
#include <domainBim/domains.h>

#include <domainActivities/taskvisualisationmodel.h>
#include <domainDocuments/documentelements.h>
#include <domainGeometry3D/gausskrueger.h>

#include <model/model.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QtTest>

// Task styles and modes, and documents found by location and date, through the automation
// level of "velmarAPI".
class TestAutomationApiSchedules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and every data row, when the project, API and
    // harness of that run, being locals, are already destroyed.
    void cleanup() { testSupport::resetSingletons(); }

    void taskStylesAndModes()
    {
        bimTestSupport::ScriptProject scripted;
        domainActivities::TaskVisualisationModel& styles
            = scripted.fixture.activities->getVisualisationModel();
        auto* style = new domainActivities::TaskVisualisation(QStringLiteral("v1"));
        style->setName(QStringLiteral("Walls"));
        styles.addVisualisation(style);
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // The list ' t1 ;;w1;' counts 1: blanks around an identifier are cut, the empty entry is
        // skipped, and w1 is a wall and not a task. After the removal the style is compared with
        // 'v1' instead of being listed, so the test leaves open what a task without a style
        // returns. Mode 7 is refused with -2, while a mode for the wall answers -1, and mode 2 has
        // been read back before either of them.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.getVisualisationList().list.filter(function(s) { return s.id == 'v1'; }),"
                     " velmarAPI.setVisualisationByID(' t1 ;;w1;', 'v1'), velmarAPI.getTaskVisualisation('t1'),"
                     " velmarAPI.setVisualisationByID('t1', 'nothing'), velmarAPI.removeVisualisation('t1;'),"
                     " velmarAPI.getTaskVisualisation('t1') == 'v1',"
                     " velmarAPI.setTaskMode('t1', 2), velmarAPI.getTaskMode('t1'),"
                     " velmarAPI.setTaskMode('t1', 7), velmarAPI.setTaskMode('w1', 1)]")),
            QStringLiteral("[[{\"id\":\"v1\",\"name\":\"Walls\"}],1,\"v1\",-1,1,false,1,2,-2,-1]"));
    }

    void propertyValuesOverTime()
    {
        bimTestSupport::ScriptProject scripted;
        bimTestSupport::ScriptFixture& f = scripted.fixture;
        // t1 (walls w1 and w2 of height 3 each) and t2 (its own cost 100) run Monday to
        // Tuesday with two working days; Wednesday is free.
        const QDateTime monday(QDate(2024, 6, 3), QTime(8, 0));
        for (domainActivities::Task* task : {f.t1, f.t2}) {
            task->setStart(monday);
            task->setFinish(QDateTime(QDate(2024, 6, 4), QTime(18, 0)));
            // Two working days of eight hours, in minutes.
            task->setDuration(2 * 8 * 60);
            task->setDurationUnit(domainActivities::Task::UnitDays);
        }
        // The type is registered and offered by the activities repository before t2 gets a value
        // of it. t1 gets no cost of its own, so the 100 of t2 is the whole sum.
        model::PropertyType::registerType(QStringLiteral("Cost"), model::DataTypeDouble,
            f.activities->getType(), QString(), true, QString());
        f.activities->getRepository()->addPropertyType(
            model::PropertyTypeKey(QStringLiteral("Cost"), model::DataTypeDouble));
        f.activities->setObjectPropertyValue(
            QStringLiteral("t2"), QStringLiteral("Cost"), model::DataTypeDouble, 100.0, true);
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        // Month 5 is June for a script, so the period runs from Monday 3 to Wednesday 5 June, with
        // both end days included in the answer.
        const QString period = QStringLiteral(
            "{StartDay: new Date(2024, 5, 3), EndDay: new Date(2024, 5, 5)}");
        // The cost spreads evenly over the two working days, 100 / 2 = 50 each, and the free
        // Wednesday still gets an entry, with 0.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.calcPropertyValuesOverTime('Cost', "
                                                 "'xs:double', %1)")
                                      .arg(period)),
            QStringLiteral("{\"2024-06-03\":50,\"2024-06-04\":50,\"2024-06-05\":0}"));
        // Height is not set on the tasks here but comes from the walls of t1: (3 + 3) / 2 days = 3
        // a day.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.calcPropertyValuesOverTime('Height', "
                                                 "'xs:double', %1)")
                                      .arg(period)),
            QStringLiteral("{\"2024-06-03\":3,\"2024-06-04\":3,\"2024-06-05\":0}"));
        // A period that ends before it starts gives an empty object, not an error. With a
        // BaseIndex of 7 the day is still a key of the answer, but with 0 instead of the 50 found
        // above.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "[velmarAPI.calcPropertyValuesOverTime('Cost', 'xs:double',"
                     " {StartDay: new Date(2024, 5, 5), EndDay: new Date(2024, 5, 3)}),"
                     " velmarAPI.calcPropertyValuesOverTime('Cost', 'xs:double',"
                     " {StartDay: new Date(2024, 5, 3), EndDay: new Date(2024, 5, 3), BaseIndex: 7})]")),
            QStringLiteral("[{},{\"2024-06-03\":0}]"));
    }

    // A search position or distance that is no number or lies beyond any site finds nothing.
    void locationsBeyondAnySiteFindNothing_data()
    {
        // The number is pasted into the script as a factor of the good values, while the text goes
        // inside a quoted 'north#east' position. A bad value so reaches the API both as a number
        // and as text it has to parse.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString nothing = QStringLiteral("[[],[],[],[],[],[]]");
        QTest::newRow("good") << "1" << "50" << "[[\"photo\"],[\"photo\"],[\"photo\"],"
                                             "[\"photo\"],[\"photo\"],[\"photo\"]]";
        QTest::newRow("nan") << "NaN" << "nan" << nothing;
        QTest::newRow("inf") << "Infinity" << "inf" << nothing;
        // 1e300 is still a finite double, so a check for NaN and infinity alone would let it
        // through. 1e400 exceeds the range of a double, and a script reads it as Infinity.
        QTest::newRow("1e300") << "1e300" << "1e300" << nothing;
        QTest::newRow("1e400") << "1e400" << "1e400" << nothing;
    }

    void locationsBeyondAnySiteFindNothing()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        bimTestSupport::ScriptProject scripted;
        model::IModel* model
            = scripted.project.getDomainDocuments()->createModel(QStringLiteral("Docs"));
        QVERIFY(model);
        auto* photo = new domainDocuments::Document(
            model->getRootContainer(), QStringLiteral("photo"), QStringLiteral("photo"));
        model->getRepository()->addObject(photo);
        // The photo lies 60 m north and 60 m east of the searched point, with a degree taken as
        // 111000 m and 111325 m. Both offsets stay below the distance of 70 that the good row
        // searches with.
        photo->getLocationMetaData().setGeoLocation(
            basic::GeoLocation(50.0 + 60 / 111000.0, 10.0 + 60 / 111325.0));
        domainBim::AutomationAPI api(&scripted.project);
        bimTestSupport::ScriptHarness harness(&api);
        const geometry3D::Point gk = domainGeometry::wgs84ToGaussKrueger(50.0, 10.0, 0.0, 2);
        // The searches take turns in spoiling the position and the distance. The arg with two
        // texts fills %1 and %2 in one pass, then each further arg fills the lowest marker left,
        // %3 before %4, so the order of the calls matters. Without the fixed notation a double
        // would be written with six significant digits, too coarse for these coordinates.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "function ids(hits) { return hits.map(function(h) { return h.ID; }); }"
                     "var n = %1;"
                     "[ids(velmarAPI.findDocumentsByLocationGps(50 * n, 10, 70)),"
                     " ids(velmarAPI.findDocumentsByLocationGps(50, 10, 70 * n)),"
                     " ids(velmarAPI.findDocumentsByLocationGk(%3 * n, %4, 120)),"
                     " ids(velmarAPI.findDocumentsByLocationGk(%3, %4, 120 * n)),"
                     " ids(velmarAPI.findDocumentsByLocationRangeGps(['%2#10'], 70, ['photo'])),"
                     " ids(velmarAPI.findDocumentsByLocationRangeGps(['50#10'], 70 * n, ['photo']))]")
                                      .arg(number, text)
                                      .arg(gk.x, 0, 'f', 4)
                                      .arg(gk.y, 0, 'f', 4)),
            expected);
    }

    void documentsByLocationAndDate()
    {
        bimTestSupport::ScriptProject scripted;
        domainBim::BimProject& project = scripted.project;
        model::IModel* model = project.getDomainDocuments()->createModel(QStringLiteral("Docs"));
        QVERIFY(model);
        // Offsets are metres from 50 north, 10 east. Zero for both leaves the document without a
        // location instead of placing it on that point; 'nowhere' and 'late' rely on this.
        const auto add = [&](model::IContainer* parent, const QString& id, double north, double east) {
            auto* document = new domainDocuments::Document(parent, id, id);
            model->getRepository()->addObject(document);
            if (north || east)
                document->getLocationMetaData().setGeoLocation(
                    basic::GeoLocation(50.0 + north / 111000.0, 10.0 + east / 111325.0));
            return document;
        };
        auto* folder = new domainDocuments::Container(model->getRootContainer(), QStringLiteral("folder"), "F");
        model->getRepository()->addObject(folder);
        domainDocuments::Document* photo = add(folder, QStringLiteral("photo"), 60, 60);
        add(model->getRootContainer(), QStringLiteral("far"), 500, 0);
        add(model->getRootContainer(), QStringLiteral("nowhere"), 0, 0);
        // The photo is created on 1 May and refers to 30 April to 2 May. 'late' refers to 1 to 31
        // May and is created on 31 May.
        const QDateTime day(QDate(2024, 5, 1), QTime(12, 0));
        photo->getLocationMetaData().setCreated(day);
        photo->getLocationMetaData().setReferenceDate(day.addDays(-1));
        photo->getLocationMetaData().setReferenceEndDate(day.addDays(1));
        auto* late = add(model->getRootContainer(), QStringLiteral("late"), 0, 0);
        late->getLocationMetaData().setReferenceDate(day);
        late->getLocationMetaData().setReferenceEndDate(day.addDays(30));
        late->getLocationMetaData().setCreated(day.addDays(30));
        domainBim::AutomationAPI api(&project);
        bimTestSupport::ScriptHarness harness(&api);

        // The search acts as a box: 70 finds the photo, 60 off on each axis, although its distance
        // d is the root of 60 * 60 + 60 * 60, 84.85, and 50 does not. Even the widest search omits
        // documents without a location. In the range search 50.0045 lies 0.0045 * 111000 = 499.5 m
        // north, half a metre from 'far', and one matching position is enough. Without a list of
        // identifiers the range search answers nothing, though the photo is near its first
        // position.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "function ids(hits) { return hits.map(function(h) { return h.ID; }).sort(); }"
                     "var near = velmarAPI.findDocumentsByLocationGps(50, 10, 70);"
                     "[ids(near), Math.round(near[0].d * 100) / 100,"
                     " ids(velmarAPI.findDocumentsByLocationGps(50, 10, 50)),"
                     " ids(velmarAPI.findDocumentsByLocationGps(50, 10, 1e7)),"
                     " ids(velmarAPI.findDocumentsByLocationGps(50, 10, 1e7, ['photo', 'folder', 'nothing'])),"
                     " velmarAPI.findDocumentsByLocationRangeGps(['50#10', '50.0045#10'], 70),"
                     " ids(velmarAPI.findDocumentsByLocationRangeGps(['0#0', '50.0045#10'], 70, ['photo', 'far']))]")),
            QStringLiteral("[[\"photo\"],84.85,[],[\"far\",\"photo\"],[\"photo\"],[],[\"far\"]]"));
        const geometry3D::Point gk = domainGeometry::wgs84ToGaussKrueger(50.0, 10.0, 0.0, 2);
        // 'far' lies 500 m off, so a distance of 120 leaves the photo alone.
        QCOMPARE(harness.evaluate(QStringLiteral("velmarAPI.findDocumentsByLocationGk(%1, %2, 120)"
                                                 ".map(function(h) { return h.ID; })")
                                      .arg(gk.x, 0, 'f', 4)
                                      .arg(gk.y, 0, 'f', 4)),
            QStringLiteral("[\"photo\"]"));
        // The window runs from 29 April to 3 May. 'late' begins inside it but ends, and is
        // created, on 31 May, so it appears only once the window reaches 1 July. An empty list of
        // identifiers means no restriction, and naming the folder does not reach the photo inside
        // it.
        QCOMPARE(harness.evaluate(QStringLiteral(
                     "var from = new Date(2024, 3, 29), to = new Date(2024, 4, 3);"
                     "[velmarAPI.findDocumentsByDate(from, to), velmarAPI.findDocumentsByDate(from, to, [], true),"
                     " velmarAPI.findDocumentsByDate(from, new Date(2024, 6, 1), [], true).sort(),"
                     " velmarAPI.findDocumentsByDate(from, to, ['folder'])]")),
            QStringLiteral("[[\"photo\"],[\"photo\"],[\"late\",\"photo\"],[]]"));
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc file included after the class, or its
// meta-object code would be missing at link time.
VELMAR_TEST(TestAutomationApiSchedules)
#include "tst_automationapischedules.moc"
