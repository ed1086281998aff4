/*
 * Checks the slider that moves a schedule's simulation date, its play mode, and the form that
 * shows the simulation settings. Most tests set a range, let a spy record the dates the slider
 * announces, move it by position, date field, step or playback, and compare the whole list, so a
 * missing or doubled announcement fails as well. Playback makes its first step at once and the
 * later ones from the event loop, which is why those tests have to process events. The range is a
 * day wider at either end than the dates given, so positions count from the day before the start.
 */
#include <domainActivitiesGui/simulationconfigwidget.h>
#include <domainActivitiesGui/timelinesliderwidget.h>

#include <domainActivities/activityprojectoptions.h>
#include <xqtgl/xqglanimation.h>

#include <testSupport/scopedlocale.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using domainActivitiesGui::SimulationConfigWidget;
using domainActivitiesGui::TimelineSliderWidget;

namespace {

// Gives local time, so the result follows the time zone set in the clock change test.
QDateTime march(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// A slider over 3 to 10 March (08:00) that records every date it announces.
struct SliderSite
{
    // The spy is connected before the range is set and therefore also holds the announcement of
    // the range start. Tests that don't want it call announced() once to drop it.
    SliderSite()
        : spy(&slider, &TimelineSliderWidget::current_datetime_changed)
    {
        slider.setRange(march(3, 8), march(10, 8));
    }

    // Returns the dates since the last call and forgets them, so each check sees only what its own
    // action caused.
    QList<QDateTime> announced()
    {
        QList<QDateTime> dates;
        for (const QList<QVariant>& call : qAsConst(spy))
            dates.append(call.at(0).toDateTime());
        spy.clear();
        return dates;
    }

    template <class T> T* child(const char* name) const
    {
        return slider.findChild<T*>(QString::fromLatin1(name));
    }

    // The slider must stay declared before the spy: members are built in this order, and the spy's
    // constructor connects to the slider.
    TimelineSliderWidget slider;
    QSignalSpy spy;
};

} // namespace

class TestTimelineSlider : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }

    void rangeHasADayOfMarginAtEitherEnd()
    {
        const testSupport::ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
        SliderSite s;
        QCOMPARE(s.child<QLabel>("label_startdate")->text(), QStringLiteral("02.03.2026"));
        QCOMPARE(s.child<QLabel>("label_finishdate")->text(), QStringLiteral("11.03.2026"));
        // 2 to 11 March is a distance of 9 days, so the positions run from 0 to 9.
        QCOMPARE(s.slider.slider()->maximum(), 9);
        QCOMPARE(s.announced(), QList<QDateTime> {march(2, 8)});
        // One invalid end is enough to void the range, even though the finish is valid. The date
        // field then shows today.
        s.slider.setRange(QDateTime(), march(10, 8));
        QCOMPARE(s.child<QLabel>("label_startdate")->text(), QStringLiteral("---"));
        QCOMPARE(s.slider.slider()->maximum(), 0);
        QVERIFY(!s.slider.rangeStart().isValid());
        QCOMPARE(s.slider.dateTimeEdit()->date(), QDate::currentDate());
    }

    void sliderAndDateFieldMoveEachOtherOnce()
    {
        SliderSite s;
        s.announced();
        // Position 4 is 2 March + 4 days. The time of day, 08:00, is kept, and a single
        // announcement shows that the update of the date field does not echo back.
        s.slider.slider()->setValue(4);
        QCOMPARE(s.announced(), QList<QDateTime> {march(6, 8)});
        QCOMPARE(s.slider.dateTimeEdit()->dateTime(), march(6, 8));
        s.slider.dateTimeEdit()->setDateTime(march(5, 14, 30));
        QCOMPARE(s.announced(), QList<QDateTime> {march(5, 14, 30)});
        // 5 March 14:30 is 3 whole days and some hours after 2 March 08:00; the part of a day is
        // dropped.
        QCOMPARE(s.slider.slider()->value(), 3);
        // Outside the range the date stays as given and the slider stops at its end.
        s.slider.dateTimeEdit()->setDateTime(march(20, 9));
        QCOMPARE(s.announced(), QList<QDateTime> {march(20, 9)});
        QCOMPARE(s.slider.slider()->value(), 9);
    }

    // Slider positions count calendar days: a day of 23 hours at the change to summer time is
    // still a whole day, so the range keeps its last day and a typed date its position.
    void positionsCountCalendarDaysOverTheClockChange()
    {
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        {
            // The inner block destroys the slider before the time zone is put back.
            TimelineSliderWidget slider;
            slider.setRange(march(20, 8), QDateTime(QDate(2026, 4, 5), QTime(8, 0)));
            // The range is 19 March to 6 April, 18 calendar days. The clocks change on 29 March,
            // so it is an hour short of 18 times 24 hours, and dividing seconds would give only
            // 17.
            QCOMPARE(slider.slider()->maximum(), 18);
            slider.dateTimeEdit()->setDateTime(QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
            QCOMPARE(slider.slider()->value(), 13);
            // One minute before 08:00 the 13th day is not complete yet, so the position is 12.
            slider.dateTimeEdit()->setDateTime(QDateTime(QDate(2026, 4, 1), QTime(7, 59)));
            QCOMPARE(slider.slider()->value(), 12);
        }
        // A null value means the variable was not set at all, which differs from being set but
        // empty, so it has to be removed again.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    }

    void scriptDateKeepsTheFieldsTime()
    {
        SliderSite s;
        s.announced();
        s.slider.set4dDateTime(march(7, 17, 45));
        QCOMPARE(s.announced(), QList<QDateTime> {march(7, 17, 45)});
        // The announcement carries the given 17:45, but the field takes over only the date and
        // keeps its own 08:00.
        QCOMPARE(s.slider.dateTimeEdit()->dateTime(), march(7, 8));
        QCOMPARE(s.slider.slider()->value(), 5);
    }

    void stepsMoveByTruncatedSeconds_data()
    {
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("seconds");
        // Seconds are the step times 86400, cut to a whole number: 1.5 gives 129600, and 0.001
        // gives 86 from 86.4.
        QTest::newRow("one and a half days") << 1.5 << 129600;
        QTest::newRow("a thousandth of a day") << 0.001 << 86;
    }
    void stepsMoveByTruncatedSeconds()
    {
        QFETCH(double, step);
        QFETCH(int, seconds);
        SliderSite s;
        s.slider.stepSizeSpinBox()->setValue(step);
        s.announced();
        s.slider.next();
        QCOMPARE(s.announced(), QList<QDateTime> {march(2, 8).addSecs(seconds)});
        s.slider.next();
        s.slider.previous();
        // Two steps forward and one back end one step after the start, so both directions must cut
        // the seconds alike.
        QCOMPARE(s.announced().last(), march(2, 8).addSecs(seconds));
        s.slider.rewind();
        QCOMPARE(s.announced(), QList<QDateTime> {march(2, 8)});
    }

    void playRunsToTheRangeEndOrUntilStopped()
    {
        SliderSite s;
        s.slider.stepSizeSpinBox()->setValue(2.0);
        s.slider.setStepsPerSecond(1000.0);
        QSignalSpy playing(&s.slider, &TimelineSliderWidget::playActivated);
        s.announced();
        bool stopEnabled = false;
        // Overwritten at each announcement, so in the end it tells whether the stop button was
        // still enabled while the last date went out.
        QObject::connect(&s.slider, &TimelineSliderWidget::current_datetime_changed, &s.slider,
            [&] { stopEnabled = s.child<QToolButton>("toolButtonStop")->isEnabled(); });
        s.slider.play();
        // The first step answers the press; the others follow from the event loop.
        QCOMPARE(s.announced(), QList<QDateTime> {march(4, 8)});
        QVERIFY(s.slider.isPlaying());
        // The signal comes twice, at the start and at the end of playing, so the second one marks
        // the end.
        QTRY_COMPARE_WITH_TIMEOUT(playing.size(), 2, 10000);
        // The last step stops on the range end rather than a step beyond it.
        QCOMPARE(s.announced(),
            (QList<QDateTime> {march(6, 8), march(8, 8), march(10, 8), march(11, 8)}));
        QCOMPARE(s.slider.slider()->value(), s.slider.slider()->maximum());
        QVERIFY(stopEnabled);
        QCOMPARE(playing.at(1).at(0).toBool(), false);
        QVERIFY(!s.child<QToolButton>("toolButtonStop")->isEnabled());
        QVERIFY(s.child<QToolButton>("toolButtonPlay")->isEnabled());

        // Playing has ended at the range end, so the next run needs the slider back at the start.
        s.slider.rewind();
        s.announced();
        playing.clear();
        // Stops from inside the first announcement, while play() is still running. No further step
        // may follow, even after the events are processed.
        QObject::connect(&s.slider, &TimelineSliderWidget::current_datetime_changed, &s.slider,
            &TimelineSliderWidget::stop);
        s.slider.play();
        QCoreApplication::processEvents();
        QCOMPARE(s.announced(), QList<QDateTime> {march(4, 8)});
        QVERIFY(!s.slider.isPlaying());
        QCOMPARE(playing.size(), 2);
    }

    void playKeepsThePaceOfTheSettings_data()
    {
        QTest::addColumn<double>("stepsPerSecond");
        QTest::addColumn<int>("interval");
        // The interval is 1000 ms divided by the rate. A rate of 0 stands for the default of 250
        // ms, and 5000 would give 0.2 ms, which is raised to 1.
        QTest::newRow("default") << 0.0 << 250;
        QTest::newRow("ten") << 10.0 << 100;
        QTest::newRow("slow") << 0.5 << 2000;
        QTest::newRow("fast") << 5000.0 << 1;
    }

    void playKeepsThePaceOfTheSettings()
    {
        QFETCH(double, stepsPerSecond);
        QFETCH(int, interval);
        TimelineSliderWidget slider;
        slider.setStepsPerSecond(stepsPerSecond);
        QCOMPARE(slider.playInterval(), interval);
    }

    // Closing the panel while it plays deletes the slider between two steps.
    void playEndsWhenTheSliderIsDeletedMeanwhile()
    {
        auto* slider = new TimelineSliderWidget;
        slider->setRange(march(3, 8), march(10, 8));
        slider->setStepsPerSecond(1000.0);
        QPointer<TimelineSliderWidget> guard(slider);
        int steps = 0;
        QObject::connect(
            slider, &TimelineSliderWidget::current_datetime_changed, slider, [&steps] { ++steps; });
        slider->play();
        // Deleted at once, with the next step still to come. Only the first step, made inside
        // play(), may have been counted.
        delete slider;
        QCoreApplication::processEvents();
        QVERIFY(guard.isNull());
        QCOMPARE(steps, 1);
    }

    void todayMarkerAndNarrowWidths()
    {
        QWidget window;
        window.resize(1000, 100);
        // The window is the parent and deletes the slider.
        auto& slider = *new TimelineSliderWidget(&window);
        const QDateTime now = QDateTime::currentDateTime();
        slider.setRange(now.addDays(-3), now.addDays(1));
        slider.resize(900, 68);
        window.show();
        // Widths and isVisible() mean something only once the window is on screen, so the marker
        // is updated after this.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        slider.updateTodayMarker();
        const int width = slider.findChild<QWidget*>(QStringLiteral("graphicsView"))->width();
        // With the margins the range runs from 4 days before now to 2 days after, 6 days in all,
        // so today stands at 4/6 of the width.
        QCOMPARE(int(slider.todayMarker()->pos().x()), 4 * width / 6);
        QVERIFY(slider.findChild<QLabel*>(QStringLiteral("label_startdate"))->isVisible());
        slider.resize(400, 68);
        QVERIFY(!slider.findChild<QLabel*>(QStringLiteral("label_startdate"))->isVisible());
        QVERIFY(!slider.findChild<QToolButton*>(QStringLiteral("toolButtonToday"))->isVisible());
        // No range: one position and no scale.
        slider.setRange(QDateTime(), QDateTime());
        slider.updateTodayMarker();
        QCOMPARE(slider.todayMarker()->pos().x(), 0.0);
    }

    void settingsFormShowsTheOptions()
    {
        domainActivities::ActivityProjectOptions options;
        // Written in capitals while the animation is called Round: the name is matched without
        // regard to case.
        options.setAnimationName(QStringLiteral("ROUND"));
        options.setLegendMaxRows(12);
        options.setDrawTasks(false);
        options.setShowOnlyTasksWithLinkedObjects(true);
        options.setTaskNumberingMode(1);
        // The form gets pointers to the animations, so they are declared before it and outlive it.
        xqtgl::xQGLAnimation fly;
        fly.setName(QStringLiteral("Fly"));
        xqtgl::xQGLAnimation round;
        round.setName(QStringLiteral("Round"));
        SimulationConfigWidget form;
        form.setOptions(options, {&fly, &round});
        QCOMPARE(form.animation()->count(), 2);
        QCOMPARE(form.animation()->currentText(), QStringLiteral("Round"));
        QCOMPARE(form.maxRows()->value(), 12);
        QVERIFY(!form.drawTasks()->isChecked());
        QVERIFY(form.showTasksLinkedToObjects()->isChecked());
        QCOMPARE(form.wbs()->currentText(), QStringLiteral("Property WBS"));
        options.setAnimationName(QStringLiteral("Walk"));
        form.setOptions(options, {&fly, &round});
        // No animation is called Walk, so nothing is selected rather than the first entry or the
        // earlier choice.
        QCOMPARE(form.animation()->currentIndex(), -1);
    }
};

VELMAR_TEST(TestTimelineSlider)

#include "tst_timelineslider.moc"
