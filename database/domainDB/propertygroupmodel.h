#pragma once

#include <basic/tablemodel.h>

#include <QList>
#include <QMetaType>
#include <QModelIndexList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

namespace domainDB {

// One property group of the database with its switch and the ids of its property types.
struct DataBasePropertyGroupRecord
{
    int id = -1;
    QString name;
    QString annotation;
    bool active = false;
    QSet<int> typeIds;
};

// The property groups of the open property database as a table model with a check box per
// group. The switches live in memory only: every reload starts with all groups off. Works
// only through the named connection and does nothing while that is not open.
class DataBasePropertyGroupModel : public basic::TableModel
{
    Q_OBJECT

public:
    enum Column { ColumnActive, ColumnName, ColumnAnnotation, ColumnTypeCount };

    explicit DataBasePropertyGroupModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Names and annotations only; true also when the stored text could not be changed.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // By name or annotation; other columns keep the order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QStringList& headerLabels() const override;
    void swapItems(int i, int j) override;
    int itemCount() const override { return m_items.size(); }
    QString itemText(int) const override { return QString(); }

    const QString& connectionName() const { return m_connectionName; }
    void setConnectionName(const QString& name) { m_connectionName = name; }

    // Reloads the groups and their links, all switched off; unchanged without an open
    // connection.
    void updateFromDataBase();
    void clear();
    QList<DataBasePropertyGroupRecord> activeGroups() const;
    DataBasePropertyGroupRecord recordAt(const QModelIndex& index) const;
    void setRecordAt(const QModelIndex& index, const DataBasePropertyGroupRecord& record);
    // The group with the highest id, switched off and without types; an empty record when
    // there is none.
    DataBasePropertyGroupRecord readNewestGroup() const;

signals:
    void groupActivationChanged(const domainDB::DataBasePropertyGroupRecord& group);

public slots:
    // Toggles the switch of a group when its check box is clicked.
    void itemClicked(const QModelIndex& index);
    void createPropertyGroup(const QString& name, const QString& annotation, bool active);
    // Deletes the groups with their links and reloads.
    void deletePropertyGroups(const QModelIndexList& indexes);

private:
    QSqlDatabase openConnection() const;
    bool updateText(const QModelIndex& index, const QString& column, const QString& text);

    QList<DataBasePropertyGroupRecord> m_items;
    QString m_connectionName;
};

} // namespace domainDB

Q_DECLARE_METATYPE(domainDB::DataBasePropertyGroupRecord)
