#pragma once

#include <basic/progress.h>

#include <model/filter.h>
#include <model/propertytype.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableView;
class QToolButton;
class QStyledItemDelegate;

namespace model {
class FilterListModel;
class FilterModel;
class IObjectHierarchy;
} // namespace model

namespace modelGui {

// The conditions of a filter as "[name][pattern]" joined by " & "; longer than the limit it
// becomes "..." and its last 90 characters (a limit of 0 always shortens).
QString filterSummaryText(const QList<model::Filter>& filters, int limit);

// The popup under a column header: previews up to 20 distinct values of the column's
// property, builds a pattern from picked values or takes a typed one, and adds the condition
// for the column to the project's filter.
class FilterWidget : public QWidget, public basic::IProgress
{
    Q_OBJECT

public:
    explicit FilterWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    void setObjectHierarchy(model::IObjectHierarchy* hierarchy);
    void setColumn(int column);
    int column() const { return m_column; }
    QListWidget* valueList() const { return m_values; }
    QLineEdit* patternLine() const { return m_pattern; }
    QString propertyLabel() const;
    QString summaryText() const;

    void clear() override;
    void setProgress(double fraction) override;
    void message(const QString& text) override;
    void status(const QString& text) override;
    bool isCanceled() const override { return m_abort; }

public slots:
    void onFilterChanged();

private slots:
    void filterReturnPressed();
    void itemSelectionChanged();
    void clearFilter();
    void abortPreview();
    void refreshPreview();

private:
    void buildForm();
    model::FilterModel* filterModel() const;

    QPointer<model::IObjectHierarchy> m_hierarchy;
    int m_column = -1;
    int m_lastColumn = -1;
    model::PropertyTypeKey m_key;
    bool m_abort = false;

    QLabel* m_property = nullptr;
    QLineEdit* m_pattern = nullptr;
    QToolButton* m_refresh = nullptr;
    QFrame* m_progressFrame = nullptr;
    QLineEdit* m_progress = nullptr;
    QCheckBox* m_inherited = nullptr;
    QListWidget* m_values = nullptr;
    QLineEdit* m_summary = nullptr;
};

// The filter settings popup of a domain panel: the current filter as a strip of conditions,
// each removable on its own, clearing the whole filter, and named filter bookmarks.
class FilterSettingsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FilterSettingsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Popup);

    void setFilterModel(model::FilterModel* filters);
    void reset();
    void showFilterList(const QList<model::Filter>& filters);
    // The labels of the strip in order.
    QStringList stripTexts() const;
    QList<QToolButton*> removalButtons() const;
    QComboBox* bookmarkBox() const { return m_bookmarks; }
    QCheckBox* globalBox() const { return m_global; }
    QString messageText() const;
    QToolButton* smartSetButton() const { return m_smartSet; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void onFilterChanged();

private slots:
    void addFilterBookmark();
    void removeFilterBookmark();
    void updateFilterBookmark();
    void applyFilter(int index);
    void clearFilter();
    void createSmartSetFromFilter();

private:
    void buildForm();
    void removeCondition(int position);

    QPointer<model::FilterModel> m_filters;
    int m_updating = 0;
    QHash<QObject*, int> m_removalIndex;
    QList<QWidget*> m_stripWidgets;

    QHBoxLayout* m_strip = nullptr;
    QToolButton* m_smartSet = nullptr;
    QComboBox* m_bookmarks = nullptr;
    QCheckBox* m_global = nullptr;
    QLabel* m_message = nullptr;
};

// An editor of a stand-alone filter list: adds and removes filters with its buttons, a property
// name chosen from a list (or typed), its pattern typed in the cell.
class FilterListWidget : public QWidget
{
    Q_OBJECT

public:
    // The delegates edit the "Datatype" and the "Name" column; neither is owned.
    FilterListWidget(QStyledItemDelegate* dataTypeDelegate, QStyledItemDelegate* nameDelegate,
        QWidget* parent = nullptr);

    void setFilterListModel(model::FilterListModel* filters);
    QTableView* view() const { return m_view; }
    // The property names offered in the "Name" column when no name delegate was given.
    void setPropertyNames(const QStringList& names);

public slots:
    void addFilter();
    void removeSelectedFilters();

private:
    QPointer<model::FilterListModel> m_filters;
    QTableView* m_view;
    QStyledItemDelegate* m_dataTypeDelegate;
    QStyledItemDelegate* m_nameDelegate;
    QStyledItemDelegate* m_namesDelegate;
    QStringList m_names;
};

} // namespace modelGui
