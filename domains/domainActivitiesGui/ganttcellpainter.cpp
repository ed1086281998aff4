/*
 * Paints one row of the Gantt chart, taking x positions from the GanttTimeAxis and the vertical
 * layout from the cell height. paint has collectBars turn the task's dates into bars, then layers
 * background, bars, name and now line in an order that depends on the scale level, since later
 * layers cover earlier ones. The axis and the options are held by reference, so both must outlive
 * the painter.
 */
#include "ganttcellpainter.h"

#include "gantttimeaxis.h"

#include <domainActivities/calendar.h>
#include <domainActivities/task.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace domainActivitiesGui {

namespace {

constexpr int SecondsPerDay = 86400;
// A bar must last longer than this to be drawn as a rectangle: 60 seconds give a rectangle, 59 a
// diamond.
constexpr qint64 MilestoneSeconds = 59;

// The fourth value is the alpha. The working-time spans are painted over the bars at scale level
// 1, so they must stay translucent for the bars to show through.
const QColor WorkingTimeColor(35, 128, 142, 150);
const QColor HourLineColor(220, 220, 220);
const QColor YearLineColor(160, 190, 60);
const QColor MonthLineColor(66, 142, 204);
const QColor UserDayColor(144, 238, 144);
const QColor SaturdayColor(245, 245, 250);
const QColor SundayColor(235, 235, 240);
const QColor WeekdayColor(210, 230, 225);
const QColor HiddenBarColor(220, 220, 220);
const QColor NameColor(QStringLiteral("#777"));

QColor summaryGrey(int kind)
{
    switch (kind) {
    case domainActivities::Task::Actual:
        return QColor(120, 120, 120);
    case domainActivities::Task::Baseline:
        return QColor(140, 140, 140);
    default:
        return QColor(80, 80, 80);
    }
}

QPen pen(const QColor& color, int width)
{
    return QPen(QBrush(color), width);
}

QDate firstOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

} // namespace

GanttCellPainter::GanttCellPainter(
    const GanttTimeAxis& axis, const GanttOptions& options, const QSize& size)
    : m_axis(axis)
    , m_options(options)
    , m_width(size.width())
    , m_height(size.height())
{
}

// Shares the cell height, less 4 pixels, evenly among the shown kinds, so a hidden kind leaves no
// gap. With a height of 24 and three kinds, each bar is int(20 / 3) = 6 high and the tops are 2, 8
// and 15. Bars with invalid dates are returned too; drawBars and drawName skip them.
QVector<BarData> GanttCellPainter::collectBars(const domainActivities::Task& task) const
{
    using domainActivities::Task;
    struct Kind
    {
        bool shown;
        QColor color;
        int kind;
    };
    const Kind kinds[] = {{m_options.plannedShown, m_options.plannedColor, Task::Planned},
        {m_options.actualShown, m_options.actualColor, Task::Actual},
        {m_options.baselineShown, m_options.baselineColor, Task::Baseline}};
    int shown = 0;
    for (const Kind& kind : kinds)
        shown += kind.shown ? 1 : 0;
    QVector<BarData> bars;
    // Also keeps the division below from a divisor of zero.
    if (shown == 0)
        return bars;
    const int height = int(double(m_height - 4) / shown);
    const bool summary = task.isSummary();
    int y = 2;
    for (const Kind& kind : kinds) {
        if (!kind.shown)
            continue;
        BarData bar;
        bar.start = task.getStart(kind.kind);
        bar.finish = task.getFinish(kind.kind);
        bar.startX = m_axis.xOf(bar.start);
        bar.finishX = m_axis.xOf(bar.finish);
        bar.topY = y;
        bar.height = height;
        bar.color = summary ? summaryGrey(kind.kind) : kind.color;
        bars.append(bar);
        // The actual bar sits directly below the planned one, the baseline bar one pixel
        // below the actual one.
        y += kind.kind == Task::Actual ? height + 1 : height;
    }
    return bars;
}

void GanttCellPainter::paint(QPainter& painter, const Row& row) const
{
    if (!row.task)
        return;
    const QVector<BarData> bars = collectBars(*row.task);
    const int level = m_axis.scaleLevel();
    // A hidden task gets only its greyed bars and the now line, without background or name. At
    // level 1 the translucent working time and the hour lines go over the bars. At the other
    // levels the background fills are opaque, so they have to come before the bars.
    if (!row.visible) {
        drawBars(painter, row, bars);
    } else if (level == 1) {
        drawBars(painter, row, bars);
        drawHours(painter, row);
    } else {
        if (level == 4)
            drawMonths(painter);
        else
            drawDays(painter, row, level);
        drawBars(painter, row, bars);
        drawName(painter, row, bars);
    }
    drawNowLine(painter, row.now);
}

void GanttCellPainter::drawBars(
    QPainter& painter, const Row& row, const QVector<BarData>& bars) const
{
    const int level = m_axis.scaleLevel();
    const bool summary = row.task->isSummary();
    // At level 3 a hidden task of zero duration is drawn as a diamond, however far apart its dates
    // are.
    const bool hiddenMilestones = !row.visible && level == 3 && row.task->getDuration() == 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A pen of width 0 is cosmetic: it draws a white outline one pixel wide under any
    // transformation, which sets touching bars apart.
    painter.setPen(QPen(QBrush(Qt::white), 0));
    for (int i = 0; i < bars.size(); ++i) {
        BarData bar = bars.at(i);
        if (!bar.start.isValid() || !bar.finish.isValid())
            continue;
        // Only the first collected bar of a summary task gets the bracket shape, because that
        // shape takes the full cell height. The other kinds are drawn as ordinary bars in their
        // summary grey.
        const bool summaryShape = i == 0 && summary;
        if (!row.visible) {
            if (summaryShape)
                bar.color = level == 1 ? QColor(130, 130, 130) : QColor(230, 230, 230);
            else
                bar.color = HiddenBarColor;
        }
        painter.setBrush(bar.color);
        if (summaryShape) {
            drawSummary(painter, bar);
        } else if (!hiddenMilestones
            && GanttTimeAxis::secondsSinceEpoch(bar.finish)
                    - GanttTimeAxis::secondsSinceEpoch(bar.start)
                > MilestoneSeconds) {
            painter.drawRect(bar.startX, bar.topY, bar.finishX - bar.startX, bar.height);
        } else {
            drawDiamond(painter, bar);
        }
    }
    painter.restore();
}

void GanttCellPainter::drawSummary(QPainter& painter, const BarData& bar) const
{
    const int xs = bar.startX;
    const int xf = bar.finishX;
    const int h = m_height;
    // A bar with a pointed tip hanging down at each end. In a cell 24 high it runs from y 2 to 14
    // and the tips reach 24, sloping back over 8 pixels. The bar's own topY and height are not
    // used.
    const QPolygon shape({QPoint(xs, 2), QPoint(xs, h), QPoint(xs + 8, h - 10),
        QPoint(xf - 8, h - 10), QPoint(xf, h), QPoint(xf, 2)});
    painter.drawPolygon(shape, Qt::OddEvenFill);
}

void GanttCellPainter::drawDiamond(QPainter& painter, const BarData& bar) const
{
    // The diamond is centred on the start date and fills the cell height, whatever the kind. For a
    // height of 24, r is 11.5 and the corners are (x, 1), (x - 11, 11), (x, 22) and (x + 11, 11).
    const double r = (m_height - 1) * 0.5;
    const int c = int(r);
    const int x = bar.startX;
    const QPolygon shape(
        {QPoint(x, 1), QPoint(x - int(r), c), QPoint(x, m_height - 2), QPoint(x + int(r), c)});
    painter.drawPolygon(shape);
}

// With a day width of 20, a day at x = -43 still counts, since -43 + 40 + 3 = 0, and one at -44
// does not.
bool GanttCellPainter::dayTouchesArea(int x, int dayWidth) const
{
    // Lines up to 5 pixels wide stand centred on their x.
    return x + 2 * dayWidth + 3 >= 0 && x - 3 <= m_width;
}

void GanttCellPainter::drawHours(QPainter& painter, const Row& row) const
{
    // The loop covers whole months: a view from 10 to 12 March walks 1 to 31 March, and
    // dayTouchesArea drops the days outside the cell. The end date is exclusive.
    const QDate first = firstOfMonth(m_axis.dateAt(0).date());
    const QDate end = firstOfMonth(m_axis.dateAt(m_width).date()).addMonths(1);
    const int dayWidth = m_axis.pixelsOf(SecondsPerDay);
    const int top = 1;
    const int bottom = m_height - 2;
    for (QDate day = first; day < end; day = day.addDays(1)) {
        const int x = m_axis.xOf(day, QTime(0, 0));
        if (!dayTouchesArea(x, dayWidth))
            continue;
        // Without a calendar, or without an entry for this day, only the hour and day lines are
        // drawn.
        if (const domainActivities::CalendarDay* calendarDay
            = row.calendar ? row.calendar->getDay(day) : nullptr) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WorkingTimeColor);
            for (const domainActivities::TimeSpan& span : calendarDay->getTimeSpans()) {
                const int from = m_axis.xOf(day, span.getFrom());
                // A span that ends at 00:00 runs to the end of the day.
                const int to = span.getTo() == QTime(0, 0) ? m_axis.xOf(day.addDays(1), QTime(0, 0))
                                                           : m_axis.xOf(day, span.getTo());
                painter.drawRect(from, top, to - from, m_height - 2);
            }
        }
        painter.setPen(pen(HourLineColor, 0));
        for (int hour = 0; hour < 24; ++hour) {
            const int hourX = m_axis.xOf(day, QTime(hour, 0));
            painter.drawLine(hourX, top, hourX, bottom);
        }
        // Drawn after the hour lines, because the line of hour 0 lies on the same x and would
        // otherwise cover the day line.
        painter.setPen(pen(YearLineColor, 2));
        painter.drawLine(x, top, x, bottom);
    }
}

void GanttCellPainter::drawDays(QPainter& painter, const Row& row, int level) const
{
    const QDate first = firstOfMonth(m_axis.dateAt(0).date());
    const QDate end = firstOfMonth(m_axis.dateAt(m_width).date()).addMonths(1);
    const int dayWidth = m_axis.pixelsOf(SecondsPerDay);
    const int h = m_height;
    for (QDate day = first; day < end; day = day.addDays(1)) {
        const int x = m_axis.xOf(day, QTime(0, 0));
        if (!dayTouchesArea(x, dayWidth))
            continue;
        // A user-defined day takes precedence over the weekend and weekday colours.
        if (row.calendar && row.calendar->hasUserDefinedDay(int(day.toJulianDay()))) {
            painter.fillRect(x + 1, 1, dayWidth - 2, h - 2, UserDayColor);
        } else if (day.dayOfWeek() == Qt::Saturday) {
            painter.fillRect(x, 1, dayWidth, h - 2, SaturdayColor);
            // Saturday fills the Sunday as well, and a Sunday's own pass adds a fill only if it is
            // user-defined. The days must therefore run in ascending order, so that such a fill
            // lands on top.
            painter.fillRect(x + dayWidth, 1, dayWidth, h - 2, SundayColor);
        } else if (level == 2 && day.dayOfWeek() < Qt::Saturday) {
            // Level 2 only. Leaving one pixel free on either side keeps neighbouring days apart.
            painter.fillRect(x + 1, 1, dayWidth - 2, h - 2, WeekdayColor);
        }
        if (day.day() != 1)
            continue;
        painter.setPen(pen(MonthLineColor, 1));
        painter.drawLine(x, 0, x, h);
        // The year line is wider and covers the month line just drawn. In July the line is shorter
        // than the month line, which stays visible at both ends.
        if (day.month() == 1) {
            painter.setPen(pen(YearLineColor, 3));
            painter.drawLine(x, 0, x, h);
        } else if (day.month() == 7) {
            painter.setPen(pen(YearLineColor, 1));
            painter.drawLine(x, 1, x, h - 2);
        }
    }
}

void GanttCellPainter::drawMonths(QPainter& painter) const
{
    const QDate first = firstOfMonth(m_axis.dateAt(0).date());
    const QDate end = firstOfMonth(m_axis.dateAt(m_width).date()).addMonths(1);
    const int h = m_height;
    for (QDate month = first; month < end; month = month.addMonths(1)) {
        const int x = m_axis.xOf(month, QTime(12, 0));
        // The widest line here is 5 pixels, so a line centred up to 3 pixels outside the cell may
        // still reach into it.
        if (x < -3 || x > m_width + 3)
            continue;
        switch (month.month()) {
        case 1:
            painter.setPen(pen(YearLineColor, 5));
            painter.drawLine(x, 0, x, h);
            break;
        case 7:
            painter.setPen(pen(YearLineColor, 2));
            painter.drawLine(x, 1, x, h - 2);
            break;
        case 4:
        case 10:
            painter.setPen(pen(MonthLineColor, 1));
            painter.drawLine(x, 1, x, h - 2);
            break;
        default:
            painter.setPen(pen(MonthLineColor, 1));
            painter.drawLine(x, 0, x, h);
            break;
        }
    }
}

void GanttCellPainter::drawName(
    QPainter& painter, const Row& row, const QVector<BarData>& bars) const
{
    // The name goes to the right of the furthest valid finish. Starting from 0 means that a task
    // whose bars all end at or before the left edge gets no name.
    int right = 0;
    for (const BarData& bar : bars) {
        if (bar.start.isValid() && bar.finish.isValid())
            right = qMax(right, bar.finishX);
    }
    if (right <= 0)
        return;
    // In a cell 200 wide, bars ending at 195 leave a width of 0, which makes the rectangle invalid
    // and drops the name. Ending at 194 leaves one pixel, and the text is elided to fit.
    const QRect area(right + 5, 0, m_width - right - 5, m_height);
    if (!area.isValid())
        return;
    painter.save();
    painter.setPen(NameColor);
    QFont font = row.font;
    // Qt reports a point size of -1 for a font set in pixels, so such a font falls through to the
    // pixel branch. The limits keep the reduced size above zero.
    if (font.pointSizeF() > 2)
        font.setPointSizeF(font.pointSizeF() - 2);
    else if (font.pixelSize() > 2)
        font.setPixelSize(font.pixelSize() - 2);
    painter.setFont(font);
    const QString text
        = QFontMetrics(font).elidedText(row.task->getName(), Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void GanttCellPainter::drawNowLine(QPainter& painter, const QDateTime& now) const
{
    // A current time exactly on either edge of the cell is still drawn.
    if (!now.isValid() || now < m_axis.dateAt(0) || m_axis.dateAt(m_width) < now)
        return;
    const int x = m_axis.xOf(now);
    painter.setPen(pen(Qt::red, 3));
    painter.drawLine(x, 0, x, m_height);
}

} // namespace domainActivitiesGui
