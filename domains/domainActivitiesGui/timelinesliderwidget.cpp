/*
 * Keeps a day slider, a date field and a marker for today in step with one current date, and can
 * play that date forward on a timer. The buttons and the play steps only write the date field; its
 * change signal then moves the slider and the marker and announces the date. A dragged slider
 * takes the opposite path, from day count to date field. m_echoGuard is raised while one control
 * is set from the other, so that the second does not answer back. A range has to be set before day
 * counts mean anything, since they are measured from m_rangeStart.
 */
#include "timelinesliderwidget.h"

#include "ui_timelinesliderwidget.h"

#include <basic/displaydates.h>

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>
#include <QResizeEvent>
#include <QTimer>

#include <cmath>

namespace domainActivitiesGui {

namespace {

constexpr qint64 secondsPerDay = 86400;

} // namespace

TimelineSliderWidget::TimelineSliderWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(new Ui::TimelineSliderWidget)
{
    m_ui->setupUi(this);
    m_ui->dateTimeEdit->setDisplayFormat(basic::displayDateTimeFormat());
    // Before any connection: nothing is announced.
    const QDateTime now = QDateTime::currentDateTime();
    // The scene and the marker do not exist yet either, and updateTodayMarker, which both change
    // handlers call, needs them.
    setRange(now, now);

    connect(
        m_ui->horizontalSlider, &QSlider::valueChanged, this, &TimelineSliderWidget::slider_moved);
    connect(m_ui->dateTimeEdit, &QDateTimeEdit::dateTimeChanged, this,
        &TimelineSliderWidget::date_changed);
    connect(m_ui->toolButtonToday, &QToolButton::clicked, this, &TimelineSliderWidget::go_today);
    connect(m_ui->toolButtonPlay, &QToolButton::clicked, this, &TimelineSliderWidget::play);
    connect(m_ui->toolButtonRewind, &QToolButton::clicked, this, &TimelineSliderWidget::rewind);
    connect(m_ui->toolButtonStop, &QToolButton::clicked, this, &TimelineSliderWidget::stop);
    connect(m_ui->toolButtonNext, &QToolButton::clicked, this, &TimelineSliderWidget::next);
    connect(m_ui->toolButtonPrevious, &QToolButton::clicked, this, &TimelineSliderWidget::previous);

    m_scene = new QGraphicsScene(this);
    m_ui->graphicsView->setScene(m_scene);
    // The line is drawn at x 0 and is later shifted with setPos, so its own coordinates stay as
    // they are here.
    m_todayMarker = m_scene->addLine(0, 0, 0, 10, QPen(Qt::red));
    m_todayMarker->show();
    m_playTimer = new QTimer(this);
    m_playTimer->setInterval(playInterval());
    connect(m_playTimer, &QTimer::timeout, this, &TimelineSliderWidget::playStep);
    enableControls(true);
}

TimelineSliderWidget::~TimelineSliderWidget()
{
    m_playing = false;
    m_playTimer->stop();
    delete m_ui;
}

// The negated test also turns away NaN, which a plain comparison with 0 or less would let through
// to the division in playInterval.
void TimelineSliderWidget::setStepsPerSecond(double steps)
{
    if (!(steps > 0.0))
        return;
    m_stepsPerSecond = steps;
    m_playTimer->setInterval(playInterval());
}

// 4 steps per second give 250 ms. A pace above 2000 would round to 0 ms, so the result is held at
// 1 or more.
int TimelineSliderWidget::playInterval() const
{
    return std::max(1, int(std::lround(1000.0 / m_stepsPerSecond)));
}

QDateTimeEdit* TimelineSliderWidget::dateTimeEdit() const
{
    return m_ui->dateTimeEdit;
}

QDoubleSpinBox* TimelineSliderWidget::stepSizeSpinBox() const
{
    return m_ui->doubleSpinBoxStepSize;
}

QSlider* TimelineSliderWidget::slider() const
{
    return m_ui->horizontalSlider;
}

// Counts towards zero on both sides of the start. With a range start of 1 May 08:00, 3 May 07:00
// is 2 calendar days on but gives 1, and 29 April 09:00 gives -1 instead of -2.
int TimelineSliderWidget::daysFromStart(const QDateTime& date) const
{
    if (!m_rangeStart.isValid() || !date.isValid())
        return 0;
    // Calendar days, a part day not counted: a day with a clock change is a day all the same.
    qint64 days = m_rangeStart.date().daysTo(date.date());
    if (days > 0 && date.time() < m_rangeStart.time())
        --days;
    else if (days < 0 && date.time() > m_rangeStart.time())
        ++days;
    return int(days);
}

// The fraction of a second is cut off: a step size of 0.5 gives 43200 seconds.
qint64 TimelineSliderWidget::stepSeconds() const
{
    return qint64(m_ui->doubleSpinBoxStepSize->value() * secondsPerDay);
}

void TimelineSliderWidget::setRange(const QDateTime& start, const QDateTime& finish)
{
    if (start.isValid() && finish.isValid()) {
        // Both ends are stored before the slider is touched, because slider_moved computes its
        // date from m_rangeStart. A project from 10 to 20 May gets the range 9 to 21 May and a
        // slider maximum of 12.
        m_rangeStart = start.addDays(-1);
        m_rangeEnd = finish.addDays(1);
        m_ui->label_startdate->setText(basic::displayDate(m_rangeStart.date()));
        m_ui->label_finishdate->setText(basic::displayDate(m_rangeEnd.date()));
        m_ui->horizontalSlider->setMaximum(std::max(0, daysFromStart(m_rangeEnd)));
        m_ui->horizontalSlider->setValue(0);
        m_ui->dateTimeEdit->setDateTime(m_rangeStart);
        return;
    }
    m_ui->label_startdate->setText(QStringLiteral("---"));
    m_ui->label_finishdate->setText(QStringLiteral("---"));
    m_rangeStart = QDateTime();
    m_rangeEnd = QDateTime();
    m_ui->horizontalSlider->setMaximum(0);
    m_ui->horizontalSlider->setValue(0);
    m_ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
}

// Without the guard the slider would call slider_moved, which rebuilds the date from whole days. A
// time of 14:30 typed into the field would then fall back to the time of the range start.
void TimelineSliderWidget::moveSlider(int days)
{
    m_echoGuard = true;
    m_ui->horizontalSlider->setValue(days);
    m_echoGuard = false;
}

// The date carries the time of day of the range start, as the slider knows whole days only. The
// guard keeps date_changed from announcing the same move again.
void TimelineSliderWidget::slider_moved(int days)
{
    if (m_echoGuard)
        return;
    const QDateTime date = m_rangeStart.addDays(days);
    m_echoGuard = true;
    m_ui->dateTimeEdit->setDateTime(date);
    m_echoGuard = false;
    updateTodayMarker();
    emit current_datetime_changed(date);
}

void TimelineSliderWidget::date_changed(const QDateTime& date)
{
    if (m_echoGuard)
        return;
    moveSlider(daysFromStart(date));
    updateTodayMarker();
    emit current_datetime_changed(date);
}

void TimelineSliderWidget::set4dDateTime(const QDateTime& date)
{
    // One guard spans both edits, so neither handler runs and the signal below is the only one
    // sent from here. It is lowered before the signal, so that a receiver can set the date again
    // in the normal way.
    m_echoGuard = true;
    m_ui->dateTimeEdit->setDate(date.date());
    m_ui->horizontalSlider->setValue(daysFromStart(date));
    m_echoGuard = false;
    updateTodayMarker();
    emit current_datetime_changed(date);
}

// No guard here: date_changed has to run to move the slider and announce the date. A date outside
// the range stays in the field while the slider stops at its nearer end.
void TimelineSliderWidget::go_today()
{
    m_ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
}

void TimelineSliderWidget::rewind()
{
    m_ui->dateTimeEdit->setDateTime(m_rangeStart);
}

// The step starts from the field's full date and time, so parts of a day add up over several
// presses even when the slider does not move. Unlike playStep, it is not held to the range end.
void TimelineSliderWidget::next()
{
    m_ui->dateTimeEdit->setDateTime(m_ui->dateTimeEdit->dateTime().addSecs(stepSeconds()));
}

void TimelineSliderWidget::previous()
{
    m_ui->dateTimeEdit->setDateTime(m_ui->dateTimeEdit->dateTime().addSecs(-stepSeconds()));
}

// A running play ends through endPlay, which announces it. When nothing plays, only the timer and
// the buttons are put into the idle state, without a signal.
void TimelineSliderWidget::stop()
{
    if (m_playing) {
        endPlay();
        return;
    }
    m_playTimer->stop();
    enableControls(true);
}

// The slider, the date field and the today button are left alone, so the date can be moved during
// play; playStep reads the field and goes on from there.
void TimelineSliderWidget::enableControls(bool on)
{
    for (QWidget* control : {static_cast<QWidget*>(m_ui->toolButtonRewind),
             static_cast<QWidget*>(m_ui->toolButtonPrevious),
             static_cast<QWidget*>(m_ui->doubleSpinBoxStepSize),
             static_cast<QWidget*>(m_ui->toolButtonNext),
             static_cast<QWidget*>(m_ui->toolButtonPlay)})
        control->setEnabled(on);
    m_ui->toolButtonStop->setEnabled(!on);
}

void TimelineSliderWidget::play()
{
    if (m_playing)
        return;
    // Set before the signal, so that a receiver calling play again returns at once.
    m_playing = true;
    enableControls(false);
    emit playActivated(true);
    // The first step at once, so that play answers the press.
    playStep();
    // The first step may already have ended the play, at the range end or through a receiver that
    // called stop. The timer must not start then.
    if (m_playing)
        m_playTimer->start();
}

void TimelineSliderWidget::playStep()
{
    if (!m_playing)
        return;
    const QDateTime date = m_ui->dateTimeEdit->dateTime();
    // Covers a play started at or past the range end and one without a range: it ends without
    // changing the date.
    if (!m_rangeEnd.isValid() || date >= m_rangeEnd) {
        endPlay();
        return;
    }
    // The last step stops on the range end, the slider's last day.
    m_ui->dateTimeEdit->setDateTime(std::min(date.addSecs(stepSeconds()), m_rangeEnd));
    // Setting the date announces it, and a receiver may have stopped the play meanwhile. Ending
    // here rather than on the next tick frees the buttons as soon as the last date is shown.
    if (m_playing && m_ui->dateTimeEdit->dateTime() >= m_rangeEnd)
        endPlay();
}

void TimelineSliderWidget::endPlay()
{
    m_playTimer->stop();
    // Lets one play send playActivated(false) once, however often its end is requested.
    if (!m_playing)
        return;
    m_playing = false;
    enableControls(true);
    emit playActivated(false);
}

void TimelineSliderWidget::updateTodayMarker()
{
    // The scene takes the size of the view, so the marker is placed in view pixels: on day 3 of a
    // span of 12, a width of 600 gives x 150. Without a range the span is 0.
    const QSize size = m_ui->graphicsView->size();
    m_scene->setSceneRect(0, 0, size.width(), size.height());
    const qint64 span = daysFromStart(m_rangeEnd);
    // A range shorter than a day has no scale: the marker stays at the left end.
    const qint64 x
        = span > 0 ? daysFromStart(QDateTime::currentDateTime()) * size.width() / span : 0;
    m_todayMarker->setPos(double(x), 0.0);
}

void TimelineSliderWidget::resizeEvent(QResizeEvent* event)
{
    // The marker's place is a share of the view's width and has to be computed anew. Below 480
    // pixels the two end dates and the today button are hidden to leave room for the other
    // controls.
    updateTodayMarker();
    const bool wide = width() >= 480;
    m_ui->label_startdate->setVisible(wide);
    m_ui->label_finishdate->setVisible(wide);
    m_ui->toolButtonToday->setVisible(wide);
    QWidget::resizeEvent(event);
}

void TimelineSliderWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

} // namespace domainActivitiesGui
