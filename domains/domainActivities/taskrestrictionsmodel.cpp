#include "taskrestrictionsmodel.h"

#include "objectlookup.h"
#include "task.h"

#include <model/domainmask.h>
#include <model/propertytype.h>

#include <QLocale>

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
    static const QStringList labels {tr("Name"), tr("Comment"), tr("Start on Day"),
        tr("Start at Time"), tr("Fixed Time (Days)")};
    return labels;
}

QVariant TaskRestrictionsModel::data(const QModelIndex& index, int role) const
{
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
        const QStringList days {tr("No Restriction"), tr("Monday"), tr("Tuesday"), tr("Wednesday"),
            tr("Thursday"), tr("Friday"), tr("Saturday"), tr("Sunday")};
        return day < days.size() ? QVariant(days.at(day)) : QVariant(day);
    }
    case ColumnStartTime:
        return restriction->getStartTime().toString(QStringLiteral("hh:mm"));
    case ColumnFixedTime:
        if (restriction->getFixedTime() < 0)
            return QVariant();
        return QStringLiteral("%L1 [d]").arg(
            double(restriction->getFixedTime()) / MinutesPerDay, 0, 'f', 4);
    default:
        return QVariant();
    }
}

void TaskRestrictionsModel::swapItems(int i, int j)
{
    m_restrictions.swapItemsAt(i, j);
}

TaskRestrictions* TaskRestrictionsModel::getRestrictionForTask(Task* task, bool* inherited) const
{
    if (inherited)
        *inherited = false;
    if (TaskRestrictions* own = m_assignment.value(task))
        return own;
    const model::PropertyType* type = model::PropertyType::lookupByName(
        QStringLiteral("zrRestrictions"), model::DataTypeString);
    if (!task || (type && !type->isInheritable()))
        return nullptr;
    for (Task* parent = task->getParentTask(); parent; parent = parent->getParentTask()) {
        if (TaskRestrictions* restriction = m_assignment.value(parent)) {
            if (inherited)
                *inherited = true;
            return restriction;
        }
    }
    return nullptr;
}

void TaskRestrictionsModel::setTaskRestriction(Task* task, TaskRestrictions* restriction)
{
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
    qDeleteAll(m_restrictions);
    m_restrictions.clear();
    m_assignment.clear();
    resetModel();
}

} // namespace domainActivities
