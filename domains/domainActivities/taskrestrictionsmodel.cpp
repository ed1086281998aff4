/*
 * Keeps the task restrictions as table rows, together with a hash from tasks to them. A row number
 * is an index into the list, which owns the objects; the hash just points at them, so reordering
 * rows leaves the assignments alone, while deleting must empty both. Views read and edit cells
 * through data and setData, which share one column order. getRestrictionForTask answers which
 * restriction governs a task and lets a parent's stand in where inheritance is on.
 */
#include "taskrestrictionsmodel.h"

#include "objectlookup.h"
#include "task.h"

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QLocale>

#include <algorithm>
#include <climits>
#include <cmath>

namespace domainActivities {

namespace {

enum Column { ColumnName, ColumnComment, ColumnStartDay, ColumnStartTime, ColumnFixedTime };

constexpr int MinutesPerDay = 1440;

} // namespace

TaskRestrictions::TaskRestrictions(const QString& id)
    : m_id(id)
{
}

int TaskRestrictions::getType() const
{
    return model::DomainActivities;
}

TaskRestrictionsModel::TaskRestrictionsModel(QObject* parent)
    : basic::TableModel(parent)
{
}

TaskRestrictionsModel::~TaskRestrictionsModel()
{
    qDeleteAll(m_restrictions);
}

const QStringList& TaskRestrictionsModel::headerLabels() const
{
    // Static because a reference is returned; the texts are translated once, at the first call.
    static const QStringList labels {tr("Name"), tr("Comment"), tr("Start on Day"),
        tr("Start at Time"), tr("Fixed Time (Days)")};
    return labels;
}

QVariant TaskRestrictionsModel::data(const QModelIndex& index, int role) const
{
    // QList::value answers null for a row out of range, -1 of an invalid index included, so this
    // lookup may stand before the validity test.
    const TaskRestrictions* restriction = m_restrictions.value(index.row());
    if (!index.isValid() || !restriction)
        return QVariant();
    if (role == Qt::ToolTipRole && index.column() == ColumnName)
        return tr("ID: %1").arg(restriction->getID());
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    switch (index.column()) {
    case ColumnName:
        return restriction->getName();
    case ColumnComment:
        return restriction->getComment();
    case ColumnStartDay: {
        const int day = restriction->getStartDay();
        if (day < 1)
            return QVariant();
        // The day number is the index, so the first entry just fills place 0, which has already
        // left as an empty cell: 1 gives Monday, 7 Sunday, and 8 is shown as a bare number.
        const QStringList days {tr("No Restriction"), tr("Monday"), tr("Tuesday"), tr("Wednesday"),
            tr("Thursday"), tr("Friday"), tr("Saturday"), tr("Sunday")};
        return day < days.size() ? QVariant(days.at(day)) : QVariant(day);
    }
    case ColumnStartTime:
        return restriction->getStartTime().toString(QStringLiteral("hh:mm"));
    case ColumnFixedTime:
        if (restriction->getFixedTime() < 0)
            return QVariant();
        // 3600 minutes show as 2.5000 [d]; the L in %L1 puts in the decimal sign of the default
        // locale.
        return QStringLiteral("%L1 [d]").arg(
            double(restriction->getFixedTime()) / MinutesPerDay, 0, 'f', 4);
    default:
        return QVariant();
    }
}

bool TaskRestrictionsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TaskRestrictions* restriction = index.isValid() ? m_restrictions.value(index.row()) : nullptr;
    if (!restriction || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    switch (index.column()) {
    case ColumnName:
        restriction->setName(text);
        return true;
    case ColumnComment:
        restriction->setComment(text);
        return true;
    case ColumnStartDay:
        restriction->setStartDay(text.isEmpty() ? 0 : basic::plainInteger(value));
        return true;
    case ColumnStartTime:
        // A value that does not convert to a time gives an invalid one, which stands for no
        // restriction.
        restriction->setStartTime(value.toTime());
        return true;
    case ColumnFixedTime:
        if (text.isEmpty()) {
            restriction->setFixedTime(-1);
            return false;
        }
        {
            bool ok = false;
            double days = basic::plainNumber(value, &ok);
            // The default locale's notation is a second try, so a text that reads as a plain
            // number does not depend on the locale.
            if (!ok)
                days = basic::plainLocaleNumber(QLocale(), text, &ok);
            // Text that is no number changes nothing.
            if (!ok || !std::isfinite(days) || std::fabs(days) * MinutesPerDay >= double(INT_MAX))
                return false;
            // The bound above keeps the product within int. The fraction of a minute is cut off:
            // 0.25 days give 360, 0.0005 days (0.72 minutes) give 0.
            restriction->setFixedTime(int(days * MinutesPerDay));
            return true;
        }
    default:
        return false;
    }
}

Qt::ItemFlags TaskRestrictionsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return basic::TableModel::flags(index) | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

QMap<int, QVariant> TaskRestrictionsModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = basic::TableModel::itemData(index);
    if (const TaskRestrictions* restriction = index.isValid() ? m_restrictions.value(index.row()) : nullptr)
        roles.insert(Qt::UserRole, QStringLiteral("<tres>%1</tres>").arg(restriction->getID()));
    return roles;
}

void TaskRestrictionsModel::sort(int column, Qt::SortOrder order)
{
    if (column != ColumnName)
        return;
    // Equal names keep their order in both directions. The descending case swaps the operands
    // instead of negating the result, as a negated test would call equal names smaller than each
    // other, which std::stable_sort does not allow.
    std::stable_sort(m_restrictions.begin(), m_restrictions.end(),
        [order](const TaskRestrictions* a, const TaskRestrictions* b) {
            const QString left = a->getName().toLower();
            const QString right = b->getName().toLower();
            return order == Qt::AscendingOrder ? left < right : right < left;
        });
    resetModel();
}

void TaskRestrictionsModel::swapItems(int i, int j)
{
    // Both positions must exist. The assignment holds pointers, not rows, and needs no change.
    m_restrictions.swapItemsAt(i, j);
}

bool TaskRestrictionsModel::restrictionsInherited() const
{
    const model::PropertyType* type = model::PropertyType::lookupByName(
        QStringLiteral("zrRestrictions"), model::DataTypeString);
    // Without a registered property type, restrictions count as inherited.
    return !type || type->isInheritable();
}

TaskRestrictions* TaskRestrictionsModel::getRestrictionForTask(Task* task, bool* inherited) const
{
    return assignedOrInherited(m_assignment, task, restrictionsInherited(), inherited);
}

void TaskRestrictionsModel::setTaskRestriction(Task* task, TaskRestrictions* restriction)
{
    // A null restriction would be kept as an entry too; writeAssignment leaves such entries out of
    // the file.
    m_assignment.insert(task, restriction);
}

void TaskRestrictionsModel::setTaskRestriction(Task* task, const QString& id)
{
    if (TaskRestrictions* restriction = findRestriction(id))
        setTaskRestriction(task, restriction);
}

int TaskRestrictionsModel::removeTaskRestriction(Task* task)
{
    return m_assignment.remove(task);
}

void TaskRestrictionsModel::removeTaskRestrictions(const QList<Task*>& tasks)
{
    for (Task* task : tasks)
        m_assignment.remove(task);
}

TaskRestrictions* TaskRestrictionsModel::findRestriction(const QString& id) const
{
    return findFirstObject(m_restrictions, id, false);
}

TaskRestrictions* TaskRestrictionsModel::findRestrictionByName(const QString& name) const
{
    return findFirstObject(m_restrictions, name, true);
}

void TaskRestrictionsModel::clear()
{
    // Both containers are emptied before the reset, because a view that reads rows during it would
    // otherwise reach deleted objects.
    qDeleteAll(m_restrictions);
    m_restrictions.clear();
    m_assignment.clear();
    resetModel();
}

} // namespace domainActivities
