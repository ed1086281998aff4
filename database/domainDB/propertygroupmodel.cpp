/*
 * Holds the property groups and the ids of their linked types in m_items and shows them as an
 * editable table. Loading fills the list from PropertyGroups and PropertyType_Group; edits,
 * creation and deletion go to the database first and reach the list afterwards. Methods that use
 * the database ask openConnection() for the connection and leave rows and tables alone when it is
 * invalid. The active flag lives in memory only: no query reads or writes it, so a reload sets it
 * back to the record's default.
 */
#include "propertygroupmodel.h"

#include <basic/filenumbers.h>
#include <basic/messageservice.h>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace domainDB {

namespace {

// The picture of a checked or an unchecked check box, 24 by 24 pixels, drawn once.
QPixmap checkBoxPicture(bool checked)
{
    // A null pixmap marks a picture that is not drawn yet. The pictures are kept for the whole
    // run, so a later change of the application style does not alter them.
    static QPixmap pictures[2];
    QPixmap& picture = pictures[checked ? 1 : 0];
    if (picture.isNull()) {
        picture = QPixmap(24, 24);
        // A new pixmap has undefined content, and the check box covers only the middle 16 by 16
        // pixels.
        picture.fill(Qt::transparent);
        QStyleOptionButton option;
        option.rect = QRect(4, 4, 16, 16);
        option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
        QPainter painter(&picture);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
    }
    return picture;
}

} // namespace

DataBasePropertyGroupModel::DataBasePropertyGroupModel(QObject* parent)
    : basic::TableModel(parent)
{
    // Lets the record be passed by groupActivationChanged through queued connections.
    qRegisterMetaType<DataBasePropertyGroupRecord>();
}

const QStringList& DataBasePropertyGroupModel::headerLabels() const
{
    static const QStringList labels {
        tr("Active"), tr("Property Group"), tr("Annotation"), tr("#Types")};
    return labels;
}

QSqlDatabase DataBasePropertyGroupModel::openConnection() const
{
    if (m_connectionName.isEmpty())
        return QSqlDatabase();
    // The false keeps Qt from opening a closed connection here. A closed one is returned as an
    // invalid object, so callers need to test isValid() only.
    QSqlDatabase connection = QSqlDatabase::database(m_connectionName, false);
    return connection.isValid() && connection.isOpen() ? connection : QSqlDatabase();
}

QVariant DataBasePropertyGroupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const DataBasePropertyGroupRecord& group = m_items.at(index.row());
    // The active column has a picture but no text; for the display and edit roles it ends in the
    // default branch below.
    if (role == Qt::DecorationRole && index.column() == ColumnActive)
        return checkBoxPicture(group.active);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case ColumnName:
        return group.name;
    case ColumnAnnotation:
        return group.annotation;
    case ColumnTypeCount:
        return group.typeIds.size();
    default:
        return QVariant();
    }
}

bool DataBasePropertyGroupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_items.size() || role != Qt::EditRole
        || !openConnection().isValid())
        return false;
    switch (index.column()) {
    case ColumnName:
        return updateText(index, QStringLiteral("Name"), value.toString());
    case ColumnAnnotation:
        return updateText(index, QStringLiteral("Annotation"), value.toString());
    default:
        return false;
    }
}

// The column name is put into the SQL text because a placeholder cannot stand for an identifier,
// so callers must pass fixed names only; text and id are bound. Any column other than "Name"
// selects the annotation field.
bool DataBasePropertyGroupModel::updateText(
    const QModelIndex& index, const QString& column, const QString& text)
{
    DataBasePropertyGroupRecord& group = m_items[index.row()];
    QString& field = column == QLatin1String("Name") ? group.name : group.annotation;
    if (text == field)
        return true;
    QSqlQuery query(openConnection());
    query.prepare(QStringLiteral("UPDATE PropertyGroups SET %1 = ? WHERE Id = ?").arg(column));
    query.addBindValue(text);
    query.addBindValue(group.id);
    if (query.exec()) {
        // The row changes only after the UPDATE succeeded; otherwise the table keeps showing the
        // old text.
        field = text;
        emit dataChanged(index, index);
    }
    return true;
}

Qt::ItemFlags DataBasePropertyGroupModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = basic::TableModel::flags(index);
    // The active column is not edited through setData(); a click toggles it in itemClicked().
    if (index.isValid() && index.column() != ColumnActive)
        result |= Qt::ItemIsEditable;
    return result;
}

// Sorts the list in memory by name or annotation; other columns leave the order as it is.
// QString's operator< compares character codes, so "Zebra" comes before "apple".
void DataBasePropertyGroupModel::sort(int column, Qt::SortOrder order)
{
    if (column != ColumnName && column != ColumnAnnotation)
        return;
    const auto key = [column](const DataBasePropertyGroupRecord& group) -> const QString& {
        return column == ColumnName ? group.name : group.annotation;
    };
    beginResetModel();
    // Only the rows counted by cachedRowCount() take part: with 3 of 5 counted, the last two keep
    // their places. The minimum keeps the end iterator inside the list.
    const int shown = std::min(cachedRowCount(), int(m_items.size()));
    std::stable_sort(m_items.begin(), m_items.begin() + shown,
        [&key, order](const DataBasePropertyGroupRecord& a, const DataBasePropertyGroupRecord& b) {
            // Descending order swaps the operands instead of negating the result, so equal keys
            // still compare as equal and keep their order.
            return order == Qt::DescendingOrder ? key(b) < key(a) : key(a) < key(b);
        });
    endResetModel();
}

// Emits no signal and checks no range: both positions must exist in the list.
void DataBasePropertyGroupModel::swapItems(int i, int j)
{
    m_items.swapItemsAt(i, j);
}

// Replaces the whole list inside one model reset. Without an open connection the old rows stay; if
// the SELECT on the groups fails, the model ends up empty. The rows come in the order the database
// delivers, as the query names none.
void DataBasePropertyGroupModel::updateFromDataBase()
{
    basic::traceMessage(QStringLiteral("enter DataBasePropertyGroupModel::updateFromDataBase"));
    const QSqlDatabase database = openConnection();
    if (database.isValid()) {
        beginResetModel();
        // Set to zero before the list is emptied, so the count does not exceed the list in
        // between.
        setCachedRowCount(0);
        m_items.clear();
        QSqlQuery groups(database);
        groups.setForwardOnly(true);
        if (groups.exec(QStringLiteral("SELECT Id, Name, Annotation FROM PropertyGroups"))) {
            while (groups.next()) {
                DataBasePropertyGroupRecord group;
                group.id = basic::plainInteger(groups.value(0));
                group.name = groups.value(1).toString();
                group.annotation = groups.value(2).toString();
                m_items.append(group);
            }
        }
        QSqlQuery links(database);
        links.setForwardOnly(true);
        links.prepare(QStringLiteral(
            "SELECT PropertyTypeID FROM PropertyType_Group WHERE PropertyGroupID = ?"));
        for (DataBasePropertyGroupRecord& group : m_items) {
            // The statement is prepared once and run per group; each exec() restarts the
            // positional binding, so this value goes to the first placeholder again.
            links.addBindValue(group.id);
            if (links.exec()) {
                while (links.next())
                    group.typeIds.insert(basic::plainInteger(links.value(0)));
            }
        }
        // Must precede endResetModel(), after which views ask for the rows again.
        setCachedRowCount(m_items.size());
        endResetModel();
    }
    basic::traceMessage(QStringLiteral("leave DataBasePropertyGroupModel::updateFromDataBase"));
}

// Empties the model only; the tables in the database keep their rows.
void DataBasePropertyGroupModel::clear()
{
    beginResetModel();
    setCachedRowCount(0);
    m_items.clear();
    endResetModel();
}

// Returns copies in list order, so later clicks or reloads do not change a list already handed
// out.
QList<DataBasePropertyGroupRecord> DataBasePropertyGroupModel::activeGroups() const
{
    QList<DataBasePropertyGroupRecord> result;
    for (const DataBasePropertyGroupRecord& group : m_items)
        if (group.active)
            result.append(group);
    return result;
}

DataBasePropertyGroupRecord DataBasePropertyGroupModel::recordAt(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return DataBasePropertyGroupRecord();
    return m_items.at(index.row());
}

// Replaces the record in memory without writing it to the database; the reset makes views read the
// row afresh.
void DataBasePropertyGroupModel::setRecordAt(
    const QModelIndex& index, const DataBasePropertyGroupRecord& record)
{
    if (!index.isValid() || index.row() >= m_items.size())
        return;
    beginResetModel();
    m_items[index.row()] = record;
    endResetModel();
}

// Reads the group with the highest Id, without its linked types. An empty table makes Max(Id)
// null, which matches no row, and the default record is returned.
DataBasePropertyGroupRecord DataBasePropertyGroupModel::readNewestGroup() const
{
    DataBasePropertyGroupRecord group;
    const QSqlDatabase database = openConnection();
    if (!database.isValid())
        return group;
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("SELECT Id, Name, Annotation FROM PropertyGroups WHERE Id = "
                                  "(SELECT Max(Id) FROM PropertyGroups)"))
        && query.next()) {
        group.id = basic::plainInteger(query.value(0));
        group.name = query.value(1).toString();
        group.annotation = query.value(2).toString();
    }
    return group;
}

void DataBasePropertyGroupModel::itemClicked(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_items.size() || index.column() != ColumnActive)
        return;
    DataBasePropertyGroupRecord& group = m_items[index.row()];
    group.active = !group.active;
    emit dataChanged(index, index);
    // Passes a copy because group refers into m_items: a slot that reloads or clears the model
    // would destroy that element while the signal is still being delivered.
    emit groupActivationChanged(DataBasePropertyGroupRecord(group));
}

void DataBasePropertyGroupModel::createPropertyGroup(
    const QString& name, const QString& annotation, bool active)
{
    const QSqlDatabase database = openConnection();
    if (!database.isValid())
        return;
    int id = -1;
    QSqlQuery max(database);
    // The new Id is one above the highest in use: 8 after 7.
    if (max.exec(QStringLiteral("SELECT Max(Id) FROM PropertyGroups")) && max.next())
        id = basic::plainInteger(max.value(0)) + 1;
    QSqlQuery insert(database);
    insert.prepare(
        QStringLiteral("INSERT INTO PropertyGroups (Id, Name, Annotation) VALUES (?, ?, ?)"));
    insert.addBindValue(id);
    insert.addBindValue(name);
    insert.addBindValue(annotation);
    if (!insert.exec())
        return;
    // Reads the row back as the database stored it; the active flag is not stored and has to be
    // set by hand.
    DataBasePropertyGroupRecord group = readNewestGroup();
    group.active = active;
    beginResetModel();
    // The new group goes to the end of the list, whatever sort order was applied before.
    m_items.append(group);
    setCachedRowCount(m_items.size());
    endResetModel();
}

void DataBasePropertyGroupModel::deletePropertyGroups(const QModelIndexList& indexes)
{
    QSqlDatabase database = openConnection();
    if (!database.isValid())
        return;
    // Collects ids before deleting: a selection can hold several cells of one row, and the set
    // reduces them to one deletion.
    QSet<int> ids;
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.row() < m_items.size())
            ids.insert(m_items.at(index.row()).id);
    // Each group has its own transaction, so a failure with one does not undo the groups deleted
    // before it.
    for (const int id : ids) {
        // A group goes together with its links or not at all.
        const bool ownTransaction
            = database.driver()->hasFeature(QSqlDriver::Transactions) && database.transaction();
        QSqlQuery query(database);
        query.prepare(QStringLiteral("DELETE FROM PropertyGroups WHERE Id = ?"));
        query.addBindValue(id);
        bool ok = query.exec();
        if (ok) {
            query.prepare(
                QStringLiteral("DELETE FROM PropertyType_Group WHERE PropertyGroupID = ?"));
            query.addBindValue(id);
            ok = query.exec();
        }
        if (ownTransaction) {
            // A failed commit counts as a failure too and leads to the rollback below. Without a
            // transaction started here, neither call is made.
            if (ok)
                ok = database.commit();
            if (!ok)
                database.rollback();
        }
    }
    // Reloads even after a failed deletion, so the table shows what the database really holds.
    updateFromDataBase();
}

} // namespace domainDB
