/*
 * Offers three ways to work with property filters: a popup for one column, a panel for the current
 * filter and its bookmarks, and a table of filter rules. The popup previews column values, turns
 * the selected ones into a pattern and hands that to the object hierarchy. The panel draws the
 * project's filter as a strip of conditions with remove buttons. Popup and panel both follow the
 * filter model's filterChanged signal, so the model holds the state and the widgets redraw from
 * it. The rule table edits a list model of its own through item delegates.
 */
#include "filterwidgets.h"

#include <model/bookmark.h>
#include <model/bookmarkmodels.h>
#include <model/filtermodel.h>
#include <model/objecthierarchy.h>
#include <model/patternlists.h>
#include <model/project.h>

#include <basic/textutils.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace modelGui {

namespace {

// Each button gets an object name, which style sheets and findChild can use. The parent owns the
// button; placing it in a layout is left to the caller.
QToolButton* tool(QWidget* parent, const QString& name, const QString& text, const QString& toolTip,
    const QString& icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setIcon(QIcon(icon));
    return button;
}

QString condition(const model::Filter& filter)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside a property name is not
    // taken for a placeholder. Name "ifcType" with pattern "IfcWall*" gives "[ifcType][IfcWall*]".
    return QStringLiteral("[%1][%2]").arg(filter.getKey().getName(), filter.getPattern());
}

} // namespace

// Joins the conditions with " & " and, when the result is longer than the limit, keeps its end, so
// the last conditions stay readable. With limit 80, a summary of 200 characters becomes "..." plus
// its last 90. An empty list gives an empty string.
QString filterSummaryText(const QList<model::Filter>& filters, int limit)
{
    QStringList parts;
    for (const model::Filter& filter : filters)
        parts << condition(filter);
    const QString summary = parts.join(QStringLiteral(" & "));
    if (summary.size() > limit)
        return QStringLiteral("...") + summary.right(90);
    return summary;
}

// --- FilterWidget ------------------------------------------------------------------------

FilterWidget::FilterWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    buildForm();
}

void FilterWidget::buildForm()
{
    setObjectName(QStringLiteral("FilterWidget"));
    setWindowTitle(tr("Form"));
    resize(609, 511);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* main = new QFrame(this);
    main->setObjectName(QStringLiteral("frameMain"));
    main->setStyleSheet(QStringLiteral("QFrame#frameMain { border: 1px solid #aaa; }"));
    outer->addWidget(main);
    auto* grid = new QGridLayout(main);

    auto* header = new QFrame(main);
    header->setObjectName(QStringLiteral("frameHeader"));
    auto* headerRow = new QHBoxLayout(header);
    auto* icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("labelIconFilter"));
    icon->setPixmap(QPixmap(QStringLiteral(":/search/Resources/search/funnel_32x32.png")));
    m_property = new QLabel(header);
    m_property->setObjectName(QStringLiteral("labelPropertyName"));
    m_property->setTextFormat(Qt::PlainText);
    m_pattern = new QLineEdit(header);
    m_pattern->setObjectName(QStringLiteral("lineEditFilterPattern"));
    m_pattern->setPlaceholderText(tr("Property Filter Pattern"));
    QToolButton* apply
        = tool(header, QStringLiteral("toolButtonReturn"), QString(), tr("Apply Filter Value"),
            QStringLiteral(":/misc/Resources/misc/keyboard_key_enter_32x24.png"));
    headerRow->addWidget(icon);
    headerRow->addWidget(m_property);
    headerRow->addWidget(m_pattern, 1);
    headerRow->addWidget(apply);
    grid->addWidget(header, 0, 0, 1, 2);

    auto* bar = new QFrame(main);
    bar->setObjectName(QStringLiteral("frame"));
    auto* barRow = new QHBoxLayout(bar);
    m_refresh = tool(bar, QStringLiteral("toolButtonRefreshPreview"), QString(),
        tr("Refresh Preview"), QStringLiteral(":/arrows/Resources/arrows/refresh_16x16.png"));
    m_progressFrame = new QFrame(bar);
    m_progressFrame->setObjectName(QStringLiteral("frameProgress"));
    auto* progressRow = new QHBoxLayout(m_progressFrame);
    progressRow->setContentsMargins(0, 0, 0, 0);
    QToolButton* cancel = tool(m_progressFrame, QStringLiteral("toolButtonCancelProgress"),
        QString(), tr("Cancel Preview of Property Values"),
        QStringLiteral(":/addremove/Resources/addremove/delete_blue_16x16.png"));
    m_progress = new QLineEdit(m_progressFrame);
    m_progress->setObjectName(QStringLiteral("lineEditProgress"));
    m_progress->setReadOnly(true);
    progressRow->addWidget(cancel);
    progressRow->addWidget(m_progress, 1);
    // The state is read when a preview starts and again when the filter is applied. Toggling the
    // box does not refresh the values by itself; the refresh button does that.
    m_inherited = new QCheckBox(tr("Check Inherited"), bar);
    m_inherited->setObjectName(QStringLiteral("checkBoxCheckInherited"));
    m_inherited->setChecked(true);
    barRow->addWidget(m_refresh);
    barRow->addWidget(m_progressFrame, 1);
    barRow->addWidget(m_inherited);
    grid->addWidget(bar, 1, 0, 1, 2);

    m_values = new QListWidget(main);
    m_values->setObjectName(QStringLiteral("listWidgetValues"));
    m_values->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_values->setAlternatingRowColors(true);
    m_values->setUniformItemSizes(true);
    m_values->setSpacing(1);
    grid->addWidget(m_values, 2, 0, 1, 2);

    auto* clearFrame = new QFrame(main);
    clearFrame->setObjectName(QStringLiteral("frameClearFilter"));
    clearFrame->setMaximumWidth(32);
    auto* clearRow = new QHBoxLayout(clearFrame);
    clearRow->setContentsMargins(0, 0, 0, 0);
    QToolButton* clear = tool(clearFrame, QStringLiteral("toolButtonClearFilter"), tr("Clear"),
        tr("Clear Filter"), QStringLiteral(":/addremove/Resources/addremove/delete_red_16x16.png"));
    clear->setIconSize(QSize(12, 12));
    clearRow->addWidget(clear);
    m_summary = new QLineEdit(main);
    m_summary->setObjectName(QStringLiteral("lineEditFilterPatternList"));
    m_summary->setReadOnly(true);
    m_summary->setStyleSheet(QStringLiteral("color: grey;"));
    grid->addWidget(clearFrame, 3, 0);
    grid->addWidget(m_summary, 3, 1);
    setTabOrder(m_values, m_pattern);
    setTabOrder(m_pattern, apply);
    setTabOrder(apply, clear);
    setTabOrder(clear, m_summary);

    // Return in the field and the button beside it share one slot, so both apply the pattern under
    // the same checks.
    connect(m_pattern, &QLineEdit::returnPressed, this, &FilterWidget::filterReturnPressed);
    connect(apply, &QToolButton::clicked, this, &FilterWidget::filterReturnPressed);
    connect(
        m_values, &QListWidget::itemSelectionChanged, this, &FilterWidget::itemSelectionChanged);
    connect(cancel, &QToolButton::clicked, this, &FilterWidget::abortPreview);
    connect(m_refresh, &QToolButton::clicked, this, &FilterWidget::refreshPreview);
    connect(clear, &QToolButton::clicked, this, &FilterWidget::clearFilter);
}

// Looks the model up anew on each call instead of storing it, so callers need to handle null:
// there may be no hierarchy, no project or no filter model.
model::FilterModel* FilterWidget::filterModel() const
{
    model::IProject* project = m_hierarchy ? m_hierarchy->getProject() : nullptr;
    return project ? project->getFilterModel() : nullptr;
}

void FilterWidget::setObjectHierarchy(model::IObjectHierarchy* hierarchy)
{
    m_hierarchy = hierarchy;
    // The unique connection keeps a second call with the same hierarchy from running
    // onFilterChanged twice for each change.
    if (model::FilterModel* filters = filterModel())
        connect(filters, &model::FilterModel::filterChanged, this, &FilterWidget::onFilterChanged,
            Qt::UniqueConnection);
}

QString FilterWidget::propertyLabel() const
{
    return m_property->text();
}

QString FilterWidget::summaryText() const
{
    return m_summary->text();
}

void FilterWidget::onFilterChanged()
{
    model::FilterModel* filters = filterModel();
    // Without a filter model the list is empty, which clears the summary instead of leaving an
    // outdated one.
    const QList<model::Filter> list = filters ? filters->getFilters() : QList<model::Filter>();
    m_summary->setText(filterSummaryText(list, 80));
    m_summary->setToolTip(filterSummaryText(list, 0));
}

// Prepares the popup for a column and fills the preview before it returns. The hierarchy collects
// the values synchronously and reports to this widget, whose message() lets events run meanwhile.
// The steps before that call therefore have to leave the widget in a usable state: old values and
// pattern gone, abort flag reset, cancel button visible.
void FilterWidget::setColumn(int column)
{
    m_column = column;
    m_lastColumn = column;
    onFilterChanged();
    m_key = m_hierarchy ? m_hierarchy->getColumnKey(column) : model::PropertyTypeKey();
    const model::PropertyType* type = model::PropertyType::lookupByKey(m_key);
    // A column without a known property type still gets its preview and can be filtered, since
    // both calls use the column number and not the key.
    if (!type) {
        m_property->setText(QStringLiteral("***"));
    } else {
        // A type with display name "Width" and unit "mm" is labelled "Width [mm]"; one without a
        // unit shows just the name.
        QString label = type->getDisplayName();
        if (!type->getUnit().isEmpty())
            label += QStringLiteral(" [") + type->getUnit() + QLatin1Char(']');
        m_property->setText(label);
    }
    m_values->clear();
    m_pattern->clear();
    m_abort = false;
    m_progressFrame->show();
    // Events are handled while the values are collected, so an enabled refresh button could start
    // a second preview inside the first.
    m_refresh->setEnabled(false);

    QStringList values;
    bool incomplete = false;
    bool hidden = false;
    // Asks for the values with a limit of 20. The two flags tell afterwards whether the list needs
    // the closing "..." entry. Passing this widget as the progress receiver is what brings the
    // calls to message() and status().
    if (m_hierarchy)
        m_hierarchy->getColumnValues(
            column, values, 20, incomplete, hidden, m_inherited->isChecked(), this);
    m_refresh->setEnabled(true);
    {
        // Keeps the filling of the list from reaching itemSelectionChanged, which would rewrite
        // the pattern field and take the focus.
        const QSignalBlocker blocker(m_values);
        for (const QString& value : qAsConst(values))
            m_values->addItem(value);
        if (incomplete || hidden) {
            auto* more = new QListWidgetItem(QStringLiteral("..."), m_values);
            // Without flags the entry cannot be selected, so "..." never ends up in the pattern as
            // if it were a value.
            more->setFlags(Qt::NoItemFlags);
            if (hidden)
                more->setBackground(QColor(170, 170, 170));
        }
    }
    m_progressFrame->hide();
}

// Rebuilds the pattern from the whole selection, replacing what was typed before; an empty
// selection empties the field. Values with a space are put in quotes so that they stay one term:
// selecting Door and Main Wall gives Door "Main Wall" followed by a space. filterReturnPressed
// trims that last space.
void FilterWidget::itemSelectionChanged()
{
    QString pattern;
    for (const QListWidgetItem* item : m_values->selectedItems()) {
        const QString text = item->text();
        pattern
            += (text.contains(QLatin1Char(' ')) ? QLatin1Char('"') + text + QLatin1Char('"') : text)
            + QLatin1Char(' ');
    }
    m_pattern->setText(pattern);
    // With the focus in the field, Return applies the pattern straight away.
    m_pattern->setFocus();
}

// A blank pattern is ignored and the popup stays open; removing a filter is the task of
// clearFilter. The pattern goes to the column last given to setColumn.
void FilterWidget::filterReturnPressed()
{
    const QString pattern = m_pattern->text().trimmed();
    if (pattern.isEmpty() || !m_hierarchy)
        return;
    m_hierarchy->filterColumn(m_column, pattern, m_inherited->isChecked());
    hide();
}

void FilterWidget::clearFilter()
{
    if (model::FilterModel* filters = filterModel())
        filters->clearFilterAndShowAll();
    hide();
}

// Reached through the cancel button while message() processes events in the middle of a preview.
// The flag is set before the text, and from then on message() returns early, so "Aborted" is not
// overwritten.
void FilterWidget::abortPreview()
{
    m_abort = true;
    m_progress->setText(tr("Aborted"));
}

// Runs the full preparation again for the last column, which also empties the pattern field.
void FilterWidget::refreshPreview()
{
    setColumn(m_lastColumn);
}

// Resets the abort flag alone; the values, pattern and summary stay as they are.
void FilterWidget::clear()
{
    m_abort = false;
}

void FilterWidget::setProgress(double)
{
}

void FilterWidget::message(const QString& text)
{
    if (m_abort)
        return;
    m_progress->setText(text);
    // The values are collected on the GUI thread, so without this call neither the new text would
    // be painted nor a click on cancel be noticed before the end. Slots may therefore run inside
    // setColumn.
    QApplication::processEvents();
}

void FilterWidget::status(const QString& text)
{
    message(text);
}

// --- FilterSettingsWidget ----------------------------------------------------------------

FilterSettingsWidget::FilterSettingsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    buildForm();
    // Hidden from the start, though its click is already connected, so showing the button is
    // enough to make it work.
    m_smartSet->hide();
}

void FilterSettingsWidget::buildForm()
{
    setObjectName(QStringLiteral("FilterSettingsWidget"));
    setWindowTitle(tr("Form"));
    resize(701, 238);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    outer->addWidget(frame);
    auto* grid = new QGridLayout(frame);

    QFont bold = font();
    bold.setBold(true);
    auto* current = new QLabel(tr("Current Filter"), frame);
    current->setObjectName(QStringLiteral("labelCurrentFilter"));
    current->setFont(bold);
    current->setFixedHeight(28);
    grid->addWidget(current, 1, 0);

    auto* header = new QFrame(frame);
    header->setObjectName(QStringLiteral("frameCurrentFilterHeader"));
    header->setMaximumHeight(42);
    auto* headerRow = new QHBoxLayout(header);
    QToolButton* clear
        = tool(header, QStringLiteral("toolButtonClearFilter"), tr("Clear"), tr("Clear Filter"),
            QStringLiteral(":/addremove/Resources/addremove/delete_blue_32x32.png"));
    clear->setIconSize(QSize(16, 16));
    m_smartSet = tool(header, QStringLiteral("toolButtonSaveAsSmartSet"), QStringLiteral("..."),
        tr("Save as SmartSet"),
        QStringLiteral(":/items/Resources/items/folder_open_gearwheel_32x32.png"));
    headerRow->addWidget(clear);
    headerRow->addWidget(m_smartSet);
    headerRow->addStretch();
    grid->addWidget(header, 2, 0);

    auto* stripFrame = new QFrame(frame);
    stripFrame->setObjectName(QStringLiteral("frameCurrentFilter"));
    stripFrame->setMinimumHeight(28);
    stripFrame->setStyleSheet(QStringLiteral("QFrame#frameCurrentFilter { background: #f3f3f3; }"));
    m_strip = new QHBoxLayout(stripFrame);
    m_strip->setSpacing(1);
    m_strip->setContentsMargins(1, 1, 1, 1);
    // The stretch stays the last entry of the strip. showFilterList inserts in front of it, which
    // keeps the conditions packed to the left.
    m_strip->addStretch();
    grid->addWidget(stripFrame, 3, 0);

    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line_3"));
    line->setFrameShape(QFrame::HLine);
    grid->addWidget(line, 4, 0);
    auto* bookmarksLabel = new QLabel(tr("Filter Bookmarks"), frame);
    bookmarksLabel->setObjectName(QStringLiteral("labelCurrentFilter_2"));
    bookmarksLabel->setFont(bold);
    grid->addWidget(bookmarksLabel, 5, 0);
    m_bookmarks = new QComboBox(frame);
    m_bookmarks->setObjectName(QStringLiteral("comboBoxFilterList"));
    m_bookmarks->setEditable(true);
    // Return on a typed name must not add a row to the combo box, whose model is the bookmark
    // model. New bookmarks come from addFilterBookmark.
    m_bookmarks->setInsertPolicy(QComboBox::NoInsert);
    m_bookmarks->setToolTip(tr("List of available Filter Bookmarks"));
    grid->addWidget(m_bookmarks, 6, 0);

    auto* row = new QHBoxLayout;
    m_global = new QCheckBox(tr("Global Bookmark"), frame);
    m_global->setObjectName(QStringLiteral("checkBoxGlobalBookmark"));
    m_global->setToolTip(tr("Global or User Bookmark"));
    QToolButton* add = tool(frame, QStringLiteral("toolButtonAddFilterBookmark"),
        QStringLiteral("+"), tr("Create Bookmark from Current Filter"),
        QStringLiteral(":/addremove/Resources/addremove/add_green_16x16.png"));
    QToolButton* remove = tool(frame, QStringLiteral("toolButtonRemoveFilterBookmark"),
        QStringLiteral("-"), tr("Remove Filter Bookmark"),
        QStringLiteral(":/addremove/Resources/addremove/remove_red_16x16.png"));
    QToolButton* update = tool(frame, QStringLiteral("toolButtonUpdateFilterBookmark"),
        QStringLiteral("..."), tr("Update Bookmark with current Filter"),
        QStringLiteral(":/create/Resources/create/arrow_circle2_16x16.png"));
    remove->setFixedSize(24, 24);
    update->setFixedSize(24, 24);
    m_message = new QLabel(QStringLiteral("..."), frame);
    m_message->setObjectName(QStringLiteral("labelProgressMessage"));
    m_message->setMinimumWidth(400);
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_global);
    row->addWidget(add);
    row->addWidget(remove);
    row->addWidget(update);
    row->addWidget(m_message, 1);
    grid->addLayout(row, 7, 0);

    connect(clear, &QToolButton::clicked, this, &FilterSettingsWidget::clearFilter);
    connect(
        m_smartSet, &QToolButton::clicked, this, &FilterSettingsWidget::createSmartSetFromFilter);
    connect(add, &QToolButton::clicked, this, &FilterSettingsWidget::addFilterBookmark);
    connect(remove, &QToolButton::clicked, this, &FilterSettingsWidget::removeFilterBookmark);
    connect(update, &QToolButton::clicked, this, &FilterSettingsWidget::updateFilterBookmark);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // resetting the index in code does not apply a bookmark.
    connect(m_bookmarks, QOverload<int>::of(&QComboBox::activated), this,
        &FilterSettingsWidget::applyFilter);
}

// Null detaches the panel: the slots that need the model test for it and return. The bookmark list
// of an earlier model stays in the combo box.
void FilterSettingsWidget::setFilterModel(model::FilterModel* filters)
{
    m_filters = filters;
    if (!filters)
        return;
    connect(filters, &model::FilterModel::filterChanged, this,
        &FilterSettingsWidget::onFilterChanged, Qt::UniqueConnection);
    m_bookmarks->setModel(filters->getBookmarkModel());
    // Setting a model makes the combo box choose its first row. Index -1 undoes that, so no
    // bookmark looks chosen, and updateFilterBookmark cannot overwrite one the user never picked.
    m_bookmarks->setCurrentIndex(-1);
}

// Empties the display without touching the filter model, so the next filterChanged signal brings
// the conditions back.
void FilterSettingsWidget::reset()
{
    m_message->setText(QStringLiteral("..."));
    m_global->setChecked(false);
    showFilterList({});
}

QString FilterSettingsWidget::messageText() const
{
    return m_message->text();
}

void FilterSettingsWidget::onFilterChanged()
{
    // While removeCondition is at work it redraws the strip itself. A redraw from here would
    // delete the strip's widgets at once, among them the button whose mouse press is still being
    // handled.
    if (!m_filters || m_updating > 0)
        return;
    showFilterList(m_filters->getFilters());
}

// Rebuilds the strip from nothing: a label and a remove button for each condition, with the button
// mapped to the condition's position. Positions hold just for the list drawn here, so a changed
// list needs a new strip. The old widgets are deleted immediately, which is why removeCondition
// takes its own out of m_stripWidgets before calling this.
void FilterSettingsWidget::showFilterList(const QList<model::Filter>& filters)
{
    qDeleteAll(m_stripWidgets);
    m_stripWidgets.clear();
    m_removalIndex.clear();
    // Lets the panel grow for the strip; clearFilter sets the narrower maximum again.
    if (!filters.isEmpty())
        setMaximumWidth(2500);
    // From five conditions on, names are elided to 8 and patterns to 20 characters to save room.
    // The tool tip always carries the full condition.
    const bool shorten = filters.size() >= 5;
    for (int i = 0; i < filters.size(); ++i) {
        const model::Filter& filter = filters.at(i);
        auto* label = new QLabel(m_strip->parentWidget());
        label->setTextFormat(Qt::PlainText);
        label->setText(shorten ? QStringLiteral("[%1][%2]")
                                     .arg(basic::elideMiddle(filter.getKey().getName(), 8),
                                         basic::elideMiddle(filter.getPattern(), 20))
                               : condition(filter));
        label->setToolTip(condition(filter).toHtmlEscaped());
        auto* remove = new QToolButton(m_strip->parentWidget());
        remove->setAutoRaise(true);
        remove->setIcon(
            QIcon(QStringLiteral(":/addremove/Resources/addremove/delete_blue_16x16.png")));
        remove->setToolTip(tr("Remove Part of Filter"));
        remove->installEventFilter(this);
        m_removalIndex.insert(remove, i);
        // Each condition takes two places in the layout, so the one at position 3 has its label at
        // 6 and its button at 7. Inserting from the front also puts new widgets ahead of old ones
        // still waiting for deletion.
        m_strip->insertWidget(2 * i, label);
        m_strip->insertWidget(2 * i + 1, remove);
        m_stripWidgets << label << remove;
    }
}

// Gives the label texts in strip order, in the elided form when the strip is shortened.
QStringList FilterSettingsWidget::stripTexts() const
{
    QStringList texts;
    for (QWidget* widget : m_stripWidgets)
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
    return texts;
}

QList<QToolButton*> FilterSettingsWidget::removalButtons() const
{
    QList<QToolButton*> buttons;
    for (QWidget* widget : m_stripWidgets)
        if (auto* button = qobject_cast<QToolButton*>(widget))
            buttons << button;
    return buttons;
}

// Removal starts on the mouse press, not on a click. Returning true keeps the press from the
// button, and the m_updating test ignores presses that arrive while a removal is still running.
bool FilterSettingsWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_updating < 1 && event->type() == QEvent::MouseButtonPress
        && m_removalIndex.contains(watched)) {
        removeCondition(m_removalIndex.value(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Takes one condition out of the model's current list and redraws the strip: with three
// conditions, position 1 leaves the first and third, now at 0 and 1. The position comes from the
// strip while the list comes from the model, so it is checked against the list's size first.
void FilterSettingsWidget::removeCondition(int position)
{
    if (!m_filters)
        return;
    QList<model::Filter> remaining = m_filters->getFilters();
    if (position < 0 || position >= remaining.size())
        return;
    remaining.removeAt(position);
    if (remaining.isEmpty()) {
        clearFilter();
        return;
    }
    // The counter blocks onFilterChanged and further removals until the end, and every path from
    // here has to reach the decrement. startFilterChange and finishFilterChange bracket the
    // model's change in the same way.
    ++m_updating;
    m_filters->startFilterChange();
    model::IProject* project = m_filters->getProject();
    if (project)
        project->setVisibleAll(true);
    m_filters->setFilters(remaining);
    if (project)
        project->forceUpdate();
    // The buttons of the strip go with it: the pressed one only after its event is done.
    for (QWidget* widget : qAsConst(m_stripWidgets))
        widget->hide();
    // Emptying the member list leaves showFilterList nothing to delete, while the local copy still
    // reaches the old widgets for deleteLater.
    const QList<QWidget*> old = m_stripWidgets;
    m_stripWidgets.clear();
    for (QWidget* widget : old)
        widget->deleteLater();
    showFilterList(remaining);
    m_filters->finishFilterChange();
    --m_updating;
}

void FilterSettingsWidget::addFilterBookmark()
{
    if (!m_filters || m_bookmarks->currentText().isEmpty())
        return;
    // The name is copied first because the combo box shows the bookmark model, and adding a row
    // there may change the current text.
    const QString name = m_bookmarks->currentText();
    m_filters->getBookmarkModel()->addFilterBookmark(name,
        m_global->isChecked() ? model::ITypedBookmark::KindGlobal : model::ITypedBookmark::KindUser,
        m_filters->getFilters());
    m_message->setText(tr("Bookmark '%1' added.").arg(name));
}

// The current index stays on the chosen row while its text is edited, so the row says which
// bookmark is meant and the text is passed as its name. Without a chosen row nothing happens.
void FilterSettingsWidget::updateFilterBookmark()
{
    if (!m_filters || m_bookmarks->currentIndex() < 0)
        return;
    const QString name = m_bookmarks->currentText();
    m_filters->getBookmarkModel()->updateFilterBookmark(m_bookmarks->currentIndex(), name,
        m_global->isChecked() ? model::ITypedBookmark::KindGlobal : model::ITypedBookmark::KindUser,
        m_filters->getFilters());
    m_message->setText(tr("Bookmark '%1' updated.").arg(name));
}

void FilterSettingsWidget::removeFilterBookmark()
{
    if (!m_filters)
        return;
    const int row = m_bookmarks->currentIndex();
    // With no row chosen the index is -1, and the null test below covers whatever row has no
    // bookmark.
    const model::FilterBookmark* bookmark = m_filters->getBookmarkModel()->bookmarkAt(row);
    if (!bookmark)
        return;
    // Copied before the removal, since the bookmark pointer must not be used once its row is gone.
    const QString name = bookmark->getName();
    m_filters->getBookmarkModel()->removeFilterBookmark(row);
    m_message->setText(tr("Bookmark '%1' removed.").arg(name));
}

void FilterSettingsWidget::applyFilter(int index)
{
    if (!m_filters || index < 0)
        return;
    const model::FilterBookmark* bookmark = m_filters->getBookmarkModel()->bookmarkAt(index);
    if (!bookmark)
        return;
    // The check box follows the bookmark's kind, so a later update keeps it unless the user
    // changes the box. Kinds other than global leave it unchecked.
    m_global->setChecked(bookmark->getType() == model::ITypedBookmark::KindGlobal);
    m_filters->setFilters(bookmark->getFilters());
    hide();
}

// Besides clearing the filter, this narrows the panel to 760 again, undoing the wider limit
// showFilterList sets, and closes it.
void FilterSettingsWidget::clearFilter()
{
    if (!m_filters)
        return;
    m_filters->clearFilterAndShowAll();
    setMaximumWidth(760);
    hide();
}

void FilterSettingsWidget::createSmartSetFromFilter()
{
    if (m_filters && m_filters->getProject())
        m_filters->getProject()->createSmartSetFromFilter();
}

// --- FilterListWidget --------------------------------------------------------------------

namespace {

// An editable choice of property names for the "Name" cells.
class PropertyNameDelegate : public QStyledItemDelegate
{
public:
    // Holds a pointer to the caller's list and not a copy, so names set later appear in the next
    // editor. The list has to outlive any use of the delegate.
    PropertyNameDelegate(const QStringList* names, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_names(names)
    {
    }

    // The names are read when the editor opens; one already open keeps the names it has. The view
    // takes over the returned widget.
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QComboBox(parent);
        editor->setEditable(true);
        editor->addItems(*m_names);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast relies on createEditor returning a combo box. As it is editable, a name that is
        // not in the list is shown too.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }

    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writes the text and not an index, so a typed name outside the list is stored like a
        // listed one.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    const QStringList* m_names;
};

} // namespace

// Both delegates may be null: data types then use the view's default editor, and names use the
// combo box delegate created here. That delegate gets the address of m_names, which is why
// setPropertyNames can simply assign to the list.
FilterListWidget::FilterListWidget(
    QStyledItemDelegate* dataTypeDelegate, QStyledItemDelegate* nameDelegate, QWidget* parent)
    : QWidget(parent)
    , m_view(new QTableView(this))
    , m_dataTypeDelegate(dataTypeDelegate)
    , m_nameDelegate(nameDelegate)
    , m_namesDelegate(new PropertyNameDelegate(&m_names, this))
{
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(tr("Each rule keeps the objects whose property matches its pattern: "
                               "for example Name \"ifcType\" with the pattern \"IfcWall*\", or "
                               "\"zrName\" with \"*Door*\". Double-click a cell to edit it."),
        this);
    hint->setObjectName(QStringLiteral("filterHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addWidget(m_view);
    auto* buttons = new QHBoxLayout;
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("addFilter"));
    add->setText(tr("Add Rule"));
    connect(add, &QToolButton::clicked, this, &FilterListWidget::addFilter);
    auto* remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("removeFilters"));
    remove->setText(tr("Remove Rule"));
    connect(remove, &QToolButton::clicked, this, &FilterListWidget::removeSelectedFilters);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void FilterListWidget::setPropertyNames(const QStringList& names)
{
    m_names = names;
}

// The model has to be set before the columns are measured, as the header has no sections without
// it. The view does not take ownership of the model or the delegates.
void FilterListWidget::setFilterListModel(model::FilterListModel* filters)
{
    m_filters = filters;
    m_view->setModel(filters);
    if (m_dataTypeDelegate)
        m_view->setItemDelegateForColumn(
            model::FilterListModel::ColumnDataType, m_dataTypeDelegate);
    m_view->setItemDelegateForColumn(
        model::FilterListModel::ColumnName, m_nameDelegate ? m_nameDelegate : m_namesDelegate);
    // Every column opens whole, the last one taking what room is left.
    QHeaderView* header = m_view->horizontalHeader();
    // Stretching is off during the measurement, since a stretched last column would report the
    // spare room as its own width.
    header->setStretchLastSection(false);
    m_view->resizeColumnsToContents();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column)
        columns += std::max(header->sectionSize(column), header->defaultSectionSize());
    header->setStretchLastSection(true);
    m_view->setMinimumWidth(columns + m_view->verticalHeader()->sizeHint().width()
        + 2 * m_view->frameWidth() + m_view->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void FilterListWidget::addFilter()
{
    if (m_filters)
        m_filters->addDefaultFilter();
}

// Several selected cells of one row count once, and the rows go to the model in ascending order:
// cells in rows 3, 1 and 1 give 1 and 3. The selection itself promises no order.
void FilterListWidget::removeSelectedFilters()
{
    if (!m_filters || !m_view->selectionModel())
        return;
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    std::sort(rows.begin(), rows.end());
    m_filters->removeFilters(rows);
}

} // namespace modelGui
