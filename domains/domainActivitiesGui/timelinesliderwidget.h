#pragma once

#include <QDateTime>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QGraphicsLineItem;
class QGraphicsScene;
class QSlider;
class QTimer;

namespace Ui {
class TimelineSliderWidget;
}

namespace domainActivitiesGui {

// The time control of the 4D simulation: a slider of whole days over the project span (one
// day of margin at either end) with a red marker for today below it, a date field, buttons to
// rewind, step, pause, play and go to today, and a step size in days. Whatever moves the date
// ends in one current_datetime_changed.
class TimelineSliderWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineSliderWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~TimelineSliderWidget() override;

    // The range from one day before the start to one day after the finish; an invalid end
    // gives no range (a single position and today's date). Moving to the range start announces
    // it.
    void setRange(const QDateTime& start, const QDateTime& finish);
    QDateTime rangeStart() const { return m_rangeStart; }
    QDateTime rangeEnd() const { return m_rangeEnd; }
    // The script's date: the date field takes its day, the slider its day count, and the exact
    // date-time is announced.
    void set4dDateTime(const QDateTime& date);
    // Fits the scene to the marker view and places the marker at today.
    void updateTodayMarker();
    bool isPlaying() const { return m_playing; }
    // The pace of play; values of 0 or less keep the pace as it was.
    void setStepsPerSecond(double steps);
    double stepsPerSecond() const { return m_stepsPerSecond; }
    // The time between two steps of play, in milliseconds.
    int playInterval() const;

    QDateTimeEdit* dateTimeEdit() const;
    QDoubleSpinBox* stepSizeSpinBox() const;
    QSlider* slider() const;
    QGraphicsLineItem* todayMarker() const { return m_todayMarker; }

signals:
    void current_datetime_changed(const QDateTime& date);
    void playActivated(bool on);

public slots:
    void slider_moved(int days);
    void date_changed(const QDateTime& date);
    void go_today();
    // Steps on from the date field's date at the pace of stepsPerSecond until the range end,
    // which is the last date shown, or until stop() is called. Returns at once; the steps
    // follow from the event loop.
    void play();
    void rewind();
    void stop();
    void next();
    void previous();
    void enableControls(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Whole days from the range start; 0 without a range.
    int daysFromStart(const QDateTime& date) const;
    qint64 stepSeconds() const;
    void moveSlider(int days);
    void playStep();
    void endPlay();

    Ui::TimelineSliderWidget* m_ui;
    QDateTime m_rangeStart;
    QDateTime m_rangeEnd;
    bool m_echoGuard = false;
    bool m_playing = false;
    double m_stepsPerSecond = 4.0;
    QTimer* m_playTimer = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsLineItem* m_todayMarker = nullptr;
};

} // namespace domainActivitiesGui
