#pragma once

#include <model/filter.h>

#include <basic/tablemodel.h>

#include <QList>
#include <QString>

namespace model {

// The property filters an analysis run keeps for its selection: name, datatype and pattern
// per row, each cell edited in place. The run owns the list; it has no QObject parent.
class FilterListModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column { ColumnName = 0, ColumnDataType = 1, ColumnPattern = 2 };

    explicit FilterListModel(QObject* parent = nullptr);

    const QList<Filter>& getFilters() const { return m_filters; }

    // "*" on "zrName" of xs:string.
    void addDefaultFilter();
    void addFilter(const QString& name, int dataType, const QString& pattern);
    // Appends the filters in one reset of the table.
    void addFilters(const QList<Filter>& filters);
    // Rows outside the list are skipped; a row listed twice is removed once.
    void removeFilters(QList<int> rows);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The Edit role and Qt::UserRole; a text equal to the cell's one changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_filters.size(); }
    QString itemText(int i) const override;

private:
    QString cellText(const Filter& filter, int column) const;

    QList<Filter> m_filters;
};

// One text pattern of a quality check with the comment that explains it.
struct PatternEntry
{
    QString pattern;
    QString comment;
};

// The text patterns a quality-check run keeps, with a comment per row, each cell edited in
// place. The run owns the list; it has no QObject parent.
class PatternListModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column { ColumnPattern = 0, ColumnComment = 1 };

    explicit PatternListModel(QObject* parent = nullptr);

    const QList<PatternEntry>& getPatterns() const { return m_patterns; }
    void addPattern(const QString& pattern, const QString& comment);
    // Appends the entries in one reset of the table.
    void addPatterns(const QList<PatternEntry>& entries);
    void clearPatterns();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The Edit role and Qt::UserRole; a text equal to the cell's one changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_patterns.size(); }
    QString itemText(int i) const override;

private:
    QList<PatternEntry> m_patterns;
};

} // namespace model
