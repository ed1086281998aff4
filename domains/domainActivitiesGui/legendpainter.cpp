/*
 * Builds the legend as an HTML table, lays it out once into a pixmap and draws that pixmap on each
 * repaint. setDate does the costly part: it writes the heading, walks the task tree through
 * taskRowsHtml and renders the result; paint only copies the image. Task dates, subtree spans and
 * progress bars are cached in hashes that are filled on first use and never cleared here, so dates
 * changed in the project later do not reach an existing painter.
 */
#include "legendpainter.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <basic/displaydates.h>

#include <QBuffer>
#include <QTextDocument>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace domainActivitiesGL {

namespace {

// The task rows show the day alone, also when the heading shows a time.
QString dayText(const QDateTime& date)
{
    return basic::displayDate(date.date());
}

} // namespace

// The project is kept as a plain pointer and not deleted here; it has to be non-null and outlive
// the painter.
LegendPainter::LegendPainter(domainActivities::ActivityProject* project)
    : m_project(project)
{
}

LegendPainter::~LegendPainter() = default;

QString LegendPainter::propertyName(const model::PropertyTypeKey& key)
{
    const model::PropertyType* type = model::PropertyType::lookupByKey(key);
    return type ? type->getDisplayName() : key.getName();
}

double LegendPainter::progressPercent(
    const QDateTime& start, const QDateTime& finish, const QDateTime& date, bool withTime)
{
    // Both end days count: 1 March to 4 March is 4 days.
    const qint64 days = start.date().daysTo(finish.date()) + 1;
    double x = double(start.date().daysTo(date.date()));
    if (!withTime) {
        // Without times the current day counts as done: on 2 March of a task from 1 to 4 March x
        // is 2, which gives 50 percent.
        x += 1.0;
    } else {
        const QTime workStart(8, 0);
        const double d = std::max<qint64>(0, workStart.secsTo(date.time()));
        const double e = workStart.secsTo(finish.time());
        // With times the current day counts by its share of the span from 08:00 to the finish
        // time, at most 1. For a finish at 16:00, 12:00 on the second of 4 days gives x = 1 + 4/8
        // = 1.5, so 37.5 percent. A finish time at or before 08:00 leaves no span to divide by,
        // and the day adds nothing.
        if (e > 0)
            x += std::min(d / e, 1.0);
    }
    return days > 0 ? x * 100.0 / double(days) : 100.0;
}

QString LegendPainter::progressBar(double percent)
{
    // The filled width is a whole number of pixels; each width is drawn and encoded once.
    const int filled = int(std::lround(percent / 100.0 * 50.0));
    const auto known = m_bars.constFind(filled);
    if (known != m_bars.cend())
        return known.value();
    QPixmap bar(50, 10);
    bar.fill(QColor(230, 230, 230));
    {
        // The painter lives in a block of its own so that it has ended before the pixmap is saved.
        QPainter painter(&bar);
        painter.setPen(QColor(230, 230, 230));
        painter.setBrush(QColor(0, 0, 255));
        // The pen's outline adds one pixel to the width and height of a rectangle, hence filled -
        // 1 and 9 for an area 10 pixels high.
        painter.drawRect(0, 0, filled - 1, 9);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    bar.save(&buffer, "PNG");
    const QString html = QStringLiteral("<img src=\"data:image/png;base64,{")
        + QString::fromLatin1(png.toBase64()) + QStringLiteral("}\" />");
    m_bars.insert(filled, html);
    return html;
}

// The reference points into m_dates. Both callers copy the pair, so entries added later cannot
// affect what they hold.
const QPair<QDateTime, QDateTime>& LegendPainter::datesOf(domainActivities::Task* task)
{
    auto it = m_dates.find(task);
    if (it == m_dates.end())
        it = m_dates.insert(task, {m_project->getTaskStart(task), m_project->getTaskFinish(task)});
    return it.value();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
QPair<qint64, qint64> LegendPainter::spanOf(domainActivities::Task* task)
{
    const auto known = m_spans.constFind(task);
    if (known != m_spans.cend())
        return known.value();
    // The empty span is neutral for min and max: a task without both dates takes over the span of
    // its children, and a leaf without them contains no date at all.
    QPair<qint64, qint64> span(
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min());
    const QPair<QDateTime, QDateTime> dates = datesOf(task);
    if (dates.first.isValid() && dates.second.isValid())
        span = {dates.first.toMSecsSinceEpoch(), dates.second.toMSecsSinceEpoch()};
    const QList<domainActivities::Task*> children = task->getChildTasks();
    for (domainActivities::Task* child : children) {
        const QPair<qint64, qint64> below = spanOf(child);
        span.first = std::min(span.first, below.first);
        span.second = std::max(span.second, below.second);
    }
    // Storing the result for each level means that a subtree is walked once per painter, not once
    // per date.
    m_spans.insert(task, span);
    return span;
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
QString LegendPainter::taskRowsHtml(domainActivities::Task* task, const QDateTime& date, int maxRows, int& counter)
{
    // The counter is past the limit once the row about further tasks is written; from then on each
    // call ends here without looking at the task or its children.
    if (counter > maxRows) {
        ++counter;
        return QString();
    }
    // A task whose span, with the tasks below it, leaves the date out writes no row, and the
    // counter is left as it is.
    const QPair<qint64, qint64> span = spanOf(task);
    // The span is tested instead of the task's own dates because a child may lie outside its
    // parent's dates. Skipping the subtree loses no row, as no task in it can be active.
    const qint64 at = date.toMSecsSinceEpoch();
    if (at < span.first || span.second < at)
        return QString();
    const domainActivities::ActivityProjectOptions& options = m_project->getOptions();
    QString html;
    const QPair<QDateTime, QDateTime> dates = datesOf(task);
    const QDateTime& start = dates.first;
    const QDateTime& finish = dates.second;
    // Start and finish themselves count as active. The two filters are asked only when their
    // option is on.
    const bool shown = start.isValid() && finish.isValid() && !(date < start) && !(finish < date)
        && (!options.getSimulateVisibleTasks() || m_project->isVisible(task) > 0)
        && (!options.getShowOnlyTasksWithLinkedObjects()
            || m_project->getLinkSet()->countLinkedObjects(task) > 0);
    // Beyond the row limit the legend only tells that more active tasks exist, once the
    // traversal meets the first of them.
    if (counter == maxRows) {
        if (shown) {
            // With maxRows 2 and three active tasks the counter goes 0, 1, 2; the third task
            // writes this row and sets it to 3, which stops the rest of the walk.
            ++counter;
            return QStringLiteral("<tr><td/><td colspan=\"5\">") + tr("... more active tasks")
                + QStringLiteral("</td></tr>");
        }
    } else if (shown) {
        const QColor colour = task->getStateColor();
        const double percent = progressPercent(start, finish, date, options.getStartFinishWithTime());
        // Names, numbers and durations are escaped, since a character such as < would otherwise be
        // read as markup.
        const QString name = task->getName().toHtmlEscaped();
        html += QStringLiteral("<tr><td bgcolor=\"")
            + (colour.isValid() ? colour.name() : QStringLiteral("#000000")) + QStringLiteral("\"></td>");
        html += QStringLiteral("<td>")
            + (options.getTaskNumberingMode() != 0 ? task->getWbs() : task->getOrdinalNumber()).toHtmlEscaped()
            + QStringLiteral("</td>");
        html += task->isSummary() ? QStringLiteral("<td><b>") + name + QStringLiteral("</b></td>")
                                  : QStringLiteral("<td>") + name + QStringLiteral("</td>");
        html += QStringLiteral("<td>") + dayText(start) + QStringLiteral("</td><td>") + dayText(finish)
            + QStringLiteral("</td>");
        html += QStringLiteral("<td>") + m_project->getTaskDurationText(task).toHtmlEscaped()
            + QStringLiteral("</td>");
        html += QStringLiteral("<td>") + progressBar(percent) + QStringLiteral("</td>");
        // Adding 0.5 before the truncation rounds the figure: 37.5 is shown as 38.
        html += QStringLiteral("<td>") + tr("%1 %").arg(int(percent + 0.5)) + QStringLiteral("</td></tr>");
        ++counter;
    }
    // The children are visited also when the task itself got no row, because they are filtered by
    // their own dates and visibility.
    const QList<domainActivities::Task*> children = task->getChildTasks();
    for (domainActivities::Task* child : children)
        html += taskRowsHtml(child, date, maxRows, counter);
    return html;
}

void LegendPainter::setDate(const QDateTime& date)
{
    const domainActivities::ActivityProjectOptions& options = m_project->getOptions();
    const bool withTime = options.getStartFinishWithTime();
    m_date = date;
    // Midnight would miss tasks that start later on the same day: one from 08:00 to 17:00 is not
    // active at 00:00 but is at 12:00. Other times of day are kept.
    if (!withTime && m_date.time() == QTime(0, 0))
        m_date.setTime(QTime(12, 0));

    QString html = QStringLiteral("<table cellpadding=\"3\">");
    html += QStringLiteral("<tr><td width=\"8\"/><td colspan=\"5\"><b>")
        + tr("Calendar Week %1").arg(m_date.date().weekNumber()) + QStringLiteral(" - ")
        + (withTime ? basic::displayDateTime(m_date) : basic::displayDate(m_date.date()))
        + QStringLiteral("</b></td></tr>");
    if (options.getDrawTasks()) {
        const auto header = [](const QString& text) {
            return QStringLiteral("<td bgcolor=\"#eee\">") + text.toHtmlEscaped() + QStringLiteral("</td>");
        };
        html += QStringLiteral("<tr><td/>") + header(tr("WBS")) + header(tr("Name"))
            + header(propertyName(options.getStartProperty()))
            + header(propertyName(options.getFinishProperty()))
            + header(propertyName(options.getDurationProperty()))
            + QStringLiteral("<td colspan=\"2\" bgcolor=\"#eee\"/><td/></tr>");
        // One counter runs through all top-level tasks, so the row limit holds for the whole
        // table.
        int counter = 0;
        const QList<domainActivities::Task*> tasks = m_project->getActivitiesRoot()->getChildTasks();
        for (domainActivities::Task* task : tasks)
            html += taskRowsHtml(task, m_date, options.getLegendMaxRows(), counter);
    }
    html += QStringLiteral("</table>");
    m_text = html;

    // One layout of the table, drawn as a label with the legend's style sheet would draw it:
    // Arial 12 px on white inside a 1 px frame of #dddddd.
    QTextDocument document;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    document.setDefaultFont(font);
    document.setHtml(m_text);
    // Two more pixels each way leave room for the frame; the contents are moved by (1, 1) to lie
    // inside it.
    const QSize size = document.size().toSize() + QSize(2, 2);
    m_image = QPixmap(size);
    m_image.fill(Qt::white);
    QPainter painter(&m_image);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.translate(1, 1);
    document.drawContents(&painter);
    // The painter has to be finished before pending events run, because a repaint among them may
    // draw m_image.
    painter.end();
    QCoreApplication::processEvents();
}

void LegendPainter::paint(xqtgl::xQGLWidget*, QPainter* painter)
{
    // Before the first setDate there is no image and nothing is drawn.
    if (m_image.isNull() || !painter)
        return;
    painter->save();
    painter->setOpacity(0.85);
    painter->drawPixmap(10, 10, m_image);
    painter->restore();
}

} // namespace domainActivitiesGL
