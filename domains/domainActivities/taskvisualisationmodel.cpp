#include "taskvisualisationmodel.h"

#include "objectlookup.h"
#include "task.h"

#include <basic/identifiers.h>
#include <model/domainmask.h>

#include <QBrush>
#include <QCoreApplication>

namespace domainActivities {

namespace {

const char* const StateContext = "TaskVisualisationState";

enum Column {
    ColumnName = 0,
    ColumnBeforeType = 2,
    ColumnBeforeColour = 3,
    ColumnActiveType = 5,
    ColumnActiveColour = 6,
    ColumnAfterType = 8,
    ColumnAfterColour = 9
};

// The state a type or colour column shows; null for the name and separator columns.
const TaskVisualisationState* stateOfColumn(const TaskVisualisation& style, int column)
{
    switch (column) {
    case ColumnBeforeType:
    case ColumnBeforeColour:
        return &style.before;
    case ColumnActiveType:
    case ColumnActiveColour:
        return &style.active;
    case ColumnAfterType:
    case ColumnAfterColour:
        return &style.after;
    default:
        return nullptr;
    }
}

bool isColourColumn(int column)
{
    return column == ColumnBeforeColour || column == ColumnActiveColour
        || column == ColumnAfterColour;
}

bool isSeparatorColumn(int column)
{
    return column == 1 || column == 4 || column == 7;
}

QVariant colourBackground(const TaskVisualisationState& state)
{
    if (state.type == TaskVisualisationState::TypeColor) {
        QColor opaque = state.colour;
        opaque.setAlpha(255);
        return QBrush(opaque);
    }
    if (state.type == TaskVisualisationState::TypeHide)
        return QBrush(Qt::gray, Qt::BDiagPattern);
    return QVariant();
}

} // namespace

// --- TaskVisualisationState --------------------------------------------------------------------

TaskVisualisationState::~TaskVisualisationState() = default;

int TaskVisualisationState::typeFromText(const QString& text)
{
    for (int type = TypeHide; type <= TypeColor; ++type) {
        if (text == typeText(type))
            return type;
    }
    return TypeNotSet;
}

QString TaskVisualisationState::typeText(int type)
{
    switch (type) {
    case TypeHide:
        return QCoreApplication::translate(StateContext, "Hide");
    case TypeModelColor:
        return QCoreApplication::translate(StateContext, "Model Color");
    case TypeColor:
        return QCoreApplication::translate(StateContext, "Color");
    default:
        return QStringLiteral("...");
    }
}

// --- TaskVisualisation -------------------------------------------------------------------------

TaskVisualisation::TaskVisualisation()
    : TaskVisualisation(basic::createId())
{
}

TaskVisualisation::TaskVisualisation(const QString& id)
    : m_id(id)
{
}

int TaskVisualisation::getType() const
{
    return model::DomainActivities;
}

// --- TaskVisualisationModel --------------------------------------------------------------------

TaskVisualisationModel::TaskVisualisationModel(QObject* parent)
    : basic::TableModel(parent)
{
}

TaskVisualisationModel::~TaskVisualisationModel()
{
    qDeleteAll(m_styles);
}

const QStringList& TaskVisualisationModel::headerLabels() const
{
    static const QStringList labels {tr("Name"), tr(" "), tr("< Start"), tr("< Start Color"),
        tr(" "), tr("Active"), tr("Active Color"), tr(" "), tr("> Finish"), tr("> Finish Color")};
    return labels;
}

QVariant TaskVisualisationModel::data(const QModelIndex& index, int role) const
{
    const TaskVisualisation* style = m_styles.value(index.row());
    if (!index.isValid() || !style)
        return QVariant();
    const int column = index.column();
    const TaskVisualisationState* state = stateOfColumn(*style, column);
    const bool colourColumn = isColourColumn(column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == ColumnName)
            return style->getName();
        if (state && !colourColumn)
            return TaskVisualisationState::typeText(state->type);
        if (state && state->type == TaskVisualisationState::TypeColor)
            return state->transparency;
        return QVariant();
    case Qt::BackgroundRole:
        if (isSeparatorColumn(column))
            return QBrush(Qt::black);
        return state && colourColumn ? colourBackground(*state) : QVariant();
    case Qt::ToolTipRole:
        return column == ColumnName ? QVariant(tr("ID: %1").arg(style->getID())) : QVariant();
    case Qt::UserRole:
        return state && colourColumn && state->type == TaskVisualisationState::TypeColor;
    default:
        return QVariant();
    }
}

void TaskVisualisationModel::swapItems(int i, int j)
{
    m_styles.swapItemsAt(i, j);
}

void TaskVisualisationModel::addVisualisation(TaskVisualisation* style)
{
    m_styles.append(style);
    resetModel();
}

void TaskVisualisationModel::setTaskVisualisation(Task* task, TaskVisualisation* style)
{
    m_assignment.insert(task, style);
}

int TaskVisualisationModel::removeTaskVisualisation(Task* task)
{
    return m_assignment.remove(task);
}

void TaskVisualisationModel::removeTaskVisualisations(const QList<Task*>& tasks)
{
    for (Task* task : tasks)
        m_assignment.remove(task);
    resetModel();
}

TaskVisualisation* TaskVisualisationModel::getTaskVisualisation(
    Task* task, bool searchParents, bool* inherited) const
{
    if (inherited)
        *inherited = false;
    if (TaskVisualisation* own = m_assignment.value(task))
        return own;
    for (Task* parent = searchParents && task ? task->getParentTask() : nullptr; parent;
         parent = parent->getParentTask()) {
        if (TaskVisualisation* style = m_assignment.value(parent)) {
            if (inherited)
                *inherited = true;
            return style;
        }
    }
    return defaultVisualisation();
}

TaskVisualisation* TaskVisualisationModel::findVisualisation(const QString& id) const
{
    return findFirstObject(m_styles, id, false);
}

TaskVisualisation* TaskVisualisationModel::findVisualisationByName(const QString& name) const
{
    return findFirstObject(m_styles, name, true);
}

void TaskVisualisationModel::clear()
{
    qDeleteAll(m_styles);
    m_styles.clear();
    m_assignment.clear();
    resetModel();
}

TaskVisualisation* TaskVisualisationModel::defaultVisualisation()
{
    // Shared by every table for the rest of the process.
    static TaskVisualisation* const style = [] {
        auto* made = new TaskVisualisation;
        made->setName(QStringLiteral("..."));
        made->before.type = TaskVisualisationState::TypeHide;
        made->active.type = TaskVisualisationState::TypeColor;
        made->after.type = TaskVisualisationState::TypeModelColor;
        return made;
    }();
    return style;
}

} // namespace domainActivities
