/*
 * Holds the 4D display styles of tasks as an editable table and applies a style to the geometry
 * linked to a task. A cell edit changes only the state of one phase; the phase's material takes
 * the new colour and transparency when updateMaterials() runs, unless it has not been made yet.
 * For a given date, phaseAt() picks the phase from the task's start and finish, and
 * applyToObjects() then hides the elements, gives them the phase material or returns them to their
 * model material. The assignment table borrows its task and style pointers, while the style list
 * owns the styles. Tasks without an assigned or inherited style fall back to one default style
 * that belongs to no table.
 */
#include "taskvisualisationmodel.h"

#include "objectlookup.h"
#include "task.h"

#include "activityproject.h"

#include <basic/identifiers.h>
#include <basicGui/colors.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <model/domainmask.h>

#include <basic/filenumbers.h>

#include <QBrush>
#include <QCoreApplication>

#include <algorithm>

namespace domainActivities {

namespace {

// Translation context of the type names. Both typeText() and, through it, typeFromText() depend on
// it, so the two always agree on the wording.
const char* const StateContext = "TaskVisualisationState";

// Positions match headerLabels(). The missing numbers 1, 4 and 7 are the black separator columns,
// so inserting a column means changing this list, the labels and isSeparatorColumn() together.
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

// Colour phases show a solid fill and hidden phases a grey hatching; the other types get no
// background.
QVariant colourBackground(const TaskVisualisationState& state)
{
    if (state.type == TaskVisualisationState::TypeColor) {
        QColor opaque = state.colour;
        // Works on a copy, so the state keeps its own alpha. The cell shows transparency as a
        // number, not through the fill.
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

// Tries each type from 1 to 3 against its displayed name, which relies on the enum values staying
// contiguous. The result depends on the current translation, so these texts suit editing in the
// table and not storage. The "..." of an unset state matches none of them and so comes back as
// TypeNotSet.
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

TaskVisualisation::~TaskVisualisation()
{
    delete m_activeMaterial;
    delete m_beforeMaterial;
    delete m_afterMaterial;
}

int TaskVisualisation::getType() const
{
    return model::DomainActivities;
}

namespace {

// Ambient and diffuse get the same colour; colourOf() relies on this when it reads the colour back
// from ambient alone.
void applyState(domainGeometry3D::Material& material, const TaskVisualisationState& state)
{
    const basic::Color4 colour = basicGui::toColor4(state.colour);
    material.setAmbient(colour);
    material.setDiffuse(colour);
    material.setShininess(0.5f);
    material.setTransparency(state.transparency);
}

// Scales each component from 0..1 to 0..255 and cuts off the fraction: 1.0 gives 255, 0.5 gives
// 127 (from 127.5). The result is opaque whatever the material's transparency.
QColor colourOf(const domainGeometry3D::Material& material)
{
    const basic::Color4& ambient = material.getAmbient();
    return QColor(int(ambient.r * 255.0f), int(ambient.g * 255.0f), int(ambient.b * 255.0f), 255);
}

} // namespace

// The slot is a reference to the member pointer, so the new material is kept there and later calls
// return the same object. The state is applied only at creation; afterwards a changed state
// reaches the material through updateMaterials().
domainGeometry3D::Material* TaskVisualisation::materialOf(
    domainGeometry3D::Material*& slot, const TaskVisualisationState& state, const char* name)
{
    if (!slot) {
        slot = new domainGeometry3D::Material(nullptr, basic::createId(), QString::fromLatin1(name));
        applyState(*slot, state);
    }
    return slot;
}

domainGeometry3D::Material* TaskVisualisation::getBeforeMaterial()
{
    return materialOf(m_beforeMaterial, before, "beforeMat");
}

domainGeometry3D::Material* TaskVisualisation::getActiveMaterial()
{
    return materialOf(m_activeMaterial, active, "activeMat");
}

domainGeometry3D::Material* TaskVisualisation::getAfterMaterial()
{
    return materialOf(m_afterMaterial, after, "afterMat");
}

domainGeometry3D::Material* TaskVisualisation::getMaterial(int phase)
{
    switch (phase) {
    case PhaseBefore:
        return getBeforeMaterial();
    case PhaseActive:
        return getActiveMaterial();
    case PhaseAfter:
        return getAfterMaterial();
    default:
        return nullptr;
    }
}

// The getters create what is missing, and existing materials are rewritten in place, so pointers
// handed out earlier stay valid.
void TaskVisualisation::updateMaterials()
{
    applyState(*getBeforeMaterial(), before);
    applyState(*getActiveMaterial(), active);
    applyState(*getAfterMaterial(), after);
}

// Both comparisons are strict, which puts the limits inside the active phase. With a start on
// Monday 08:00 and a finish on Friday 17:00, Friday 17:00 is still active and Friday 17:01 is
// after. Project must not be null.
int TaskVisualisation::phaseAt(ActivityProject* project, Task* task, const QDateTime& date)
{
    const QDateTime start = project->getTaskStart(task);
    const QDateTime finish = project->getTaskFinish(task);
    if (!start.isValid() || !finish.isValid())
        return PhaseAfter;
    if (date < start)
        return PhaseBefore;
    if (finish < date)
        return PhaseAfter;
    return PhaseActive;
}

// Any value other than 1 or 2 yields the after state, whereas getMaterial() answers null for an
// unknown phase.
const TaskVisualisationState& TaskVisualisation::stateOfPhase(int phase) const
{
    return phase == PhaseBefore ? before : phase == PhaseActive ? active : after;
}

// The colour comes from the material and not from the state, so an edited colour appears here only
// after updateMaterials() if the material already exists.
QColor TaskVisualisation::getColorAtDate(ActivityProject* project, Task* task, const QDateTime& date)
{
    const int phase = phaseAt(project, task, date);
    domainGeometry3D::Material* material = getMaterial(phase);
    if (stateOfPhase(phase).type != TaskVisualisationState::TypeColor)
        return QColor();
    return colourOf(*material);
}

void TaskVisualisation::applyToObjects(ActivityProject* project, Task* task,
    const QSet<model::IObject*>& linked, const QDateTime& date, domainGeometry3D::Project* geometry,
    const QHash<domainGeometry3D::GeometricElement*, domainGeometry3D::Material*>& remembered)
{
    const int phase = phaseAt(project, task, date);
    const TaskVisualisationState& state = stateOfPhase(phase);
    // Reset ahead of the early returns, so a task that moves from a coloured phase to another kind
    // does not keep the old colour.
    task->setStateColor(QColor());
    // With the option off, a task without linked objects carries on, because it can still receive
    // the phase colour as its state colour below.
    if (linked.isEmpty() && project->getOptions().getShowOnlyTasksWithLinkedObjects())
        return;
    // An unset phase leaves both the visibility and the materials of the elements as they were.
    if (state.type == TaskVisualisationState::TypeNotSet)
        return;
    // Without a geometry project no parts are drawn, and composite elements are treated as single
    // elements.
    const bool drawParts = geometry && geometry->getPainterOptions().drawParts;
    QList<domainGeometry3D::GeometricElement*> elements;
    for (model::IObject* object : linked) {
        if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
            if (drawParts && element->hasCompositeParts()) {
                QList<model::IObject*> parts;
                element->getCompositeParts(parts);
                for (model::IObject* part : qAsConst(parts)) {
                    auto* partElement = dynamic_cast<domainGeometry3D::GeometricElement*>(part);
                    // Openings are left out. A part that is itself linked is skipped because the
                    // outer loop handles it in its own turn.
                    if (partElement && !partElement->isOpening() && !linked.contains(part))
                        elements.append(partElement);
                }
            } else {
                elements.append(element);
            }
        } else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
                   container && container->isComposite()) {
            // A container stands for its elements only as one object; a plain container (a
            // storey, a model's folder) linked to a task is no building element of it.
            QList<domainGeometry3D::GeometricElement*> below;
            domainGeometry3D::collectGeometricElements(container, below, 1);
            for (domainGeometry3D::GeometricElement* element : qAsConst(below)) {
                // Elements linked directly are added by their own pass of the loop, so they are
                // not added twice here.
                if (!linked.contains(element))
                    elements.append(element);
            }
        }
    }
    // A list of derived pointers does not convert to a list of base pointers, so the elements are
    // copied into the type setVisibleList() takes.
    QList<model::Element*> changed;
    for (domainGeometry3D::GeometricElement* element : qAsConst(elements))
        changed.append(element);
    if (state.type == TaskVisualisationState::TypeHide) {
        if (geometry)
            geometry->setVisibleList(changed, false);
        // Hidden elements keep their current material; the phase that shows them again sets the
        // one it needs.
        return;
    }
    if (state.type == TaskVisualisationState::TypeColor) {
        // Not null here, since phaseAt() returns only the three known phases. The material is
        // shared by all elements of the phase, and the task takes its colour even when no element
        // was found.
        domainGeometry3D::Material* material = getMaterial(phase);
        task->setStateColor(colourOf(*material));
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements))
            element->setMaterial(material);
    } else {
        for (domainGeometry3D::GeometricElement* element : qAsConst(elements)) {
            // Searching with constFind() tells a missing entry from one that holds null: a missing
            // entry resets the element, a stored material is put back, and a null entry leaves the
            // element's material alone.
            const auto kept = remembered.constFind(element);
            if (kept == remembered.cend())
                element->resetMaterial();
            else if (kept.value())
                element->setMaterial(kept.value());
        }
    }
    // Needed for coloured and model-colour phases alike, because an earlier phase may have hidden
    // the same elements.
    if (geometry)
        geometry->setVisibleList(changed, true);
}

// --- TaskVisualisationModel --------------------------------------------------------------------

TaskVisualisationModel::TaskVisualisationModel(QObject* parent)
    : basic::TableModel(parent)
{
}

// Deletes only the listed styles. The default style is never in the list unless a caller adds it,
// which must not happen, as it is shared by other tables.
TaskVisualisationModel::~TaskVisualisationModel()
{
    qDeleteAll(m_styles);
}

// Built on the first call and kept, so a later change of language does not alter the labels.
const QStringList& TaskVisualisationModel::headerLabels() const
{
    static const QStringList labels {tr("Name"), tr(" "), tr("< Start"), tr("< Start Color"),
        tr(" "), tr("Active"), tr("Active Color"), tr(" "), tr("> Finish"), tr("> Finish Color")};
    return labels;
}

// An out-of-range row gives a null style through value(), so it ends in an empty answer. A colour
// cell has its transparency as text and its colour as background; under the user role it tells
// whether the phase is of the colour type.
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

// Edits only the state and the table; materials are not touched. A colour cell takes two kinds of
// value: a transparency under the edit role and a QColor under the user role.
bool TaskVisualisationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TaskVisualisation* style = index.isValid() ? m_styles.value(index.row()) : nullptr;
    if (!style)
        return false;
    const int column = index.column();
    // The cast is sound because the styles in the list are not const; it lets stateOfColumn()
    // serve both reading and writing.
    auto* state = const_cast<TaskVisualisationState*>(stateOfColumn(*style, column));
    bool changed = false;
    if (role == Qt::EditRole) {
        if (column == ColumnName && value.toString() != style->getName()) {
            style->setName(value.toString());
            changed = true;
        } else if (state && isColourColumn(column)) {
            bool ok = false;
            const double transparency = basic::plainNumber(value, &ok);
            // Numbers outside 0 to 1 are refused and the old value stays. The comparison is made
            // as float, the stored type: 0.3 as a double differs from 0.3 as a float, so
            // re-entering the same number would otherwise count as a change.
            if (ok && transparency >= 0.0 && transparency <= 1.0
                && float(transparency) != state->transparency) {
                state->transparency = float(transparency);
                changed = true;
            }
        } else if (state) {
            // Unknown text is not refused but sets the phase to TypeNotSet.
            const int type = TaskVisualisationState::typeFromText(value.toString());
            if (type != state->type) {
                state->type = type;
                changed = true;
            }
        }
    } else if (role == Qt::UserRole && state && isColourColumn(column)) {
        const QColor colour = value.value<QColor>();
        if (colour != state->colour) {
            state->colour = colour;
            changed = true;
        }
    }
    if (changed)
        emit dataChanged(index, index);
    return changed;
}

Qt::ItemFlags TaskVisualisationModel::flags(const QModelIndex& index) const
{
    const TaskVisualisation* style = index.isValid() ? m_styles.value(index.row()) : nullptr;
    if (!style || isSeparatorColumn(index.column()))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = basic::TableModel::flags(index) | Qt::ItemIsDragEnabled;
    const TaskVisualisationState* state = stateOfColumn(*style, index.column());
    // The colour cell can still be selected and dragged, but opens for editing only while its
    // phase is of the colour type.
    if (state && isColourColumn(index.column()) && state->type != TaskVisualisationState::TypeColor)
        return base;
    return base | Qt::ItemIsEditable;
}

// Adds the style's identifier, wrapped in a marker, under the user role, replacing any value the
// base class put there. The same entry is given for every column of the row, so the style can be
// identified from any cell.
QMap<int, QVariant> TaskVisualisationModel::itemData(const QModelIndex& index) const
{
    QMap<int, QVariant> roles = basic::TableModel::itemData(index);
    if (const TaskVisualisation* style = index.isValid() ? m_styles.value(index.row()) : nullptr)
        roles.insert(Qt::UserRole, QStringLiteral("<tv>%1</tv>").arg(style->getID()));
    return roles;
}

// Descending order swaps the operands instead of negating the result, as a negated comparison
// would call equal names smaller than each other and break the sort. Names that differ only in
// case, such as "Wall" and "wall", keep their relative order in both directions.
void TaskVisualisationModel::sort(int column, Qt::SortOrder order)
{
    if (column != ColumnName)
        return;
    std::stable_sort(m_styles.begin(), m_styles.end(),
        [order](const TaskVisualisation* a, const TaskVisualisation* b) {
            const QString left = a->getName().toLower();
            const QString right = b->getName().toLower();
            return order == Qt::AscendingOrder ? left < right : right < left;
        });
    resetModel();
}

void TaskVisualisationModel::updateMaterials()
{
    for (TaskVisualisation* style : qAsConst(m_styles))
        style->updateMaterials();
}

void TaskVisualisationModel::swapItems(int i, int j)
{
    m_styles.swapItemsAt(i, j);
}

// The style must not be null, as sorting and updating the materials use each entry unchecked. It
// must not be added twice either, because each entry is deleted.
void TaskVisualisationModel::addVisualisation(TaskVisualisation* style)
{
    m_styles.append(style);
    resetModel();
}

// Stores the pointers only; neither the task nor the style becomes owned, and views are not told.
void TaskVisualisationModel::setTaskVisualisation(Task* task, TaskVisualisation* style)
{
    m_assignment.insert(task, style);
}

int TaskVisualisationModel::removeTaskVisualisation(Task* task)
{
    return m_assignment.remove(task);
}

// Tasks without an assignment are passed over. The views are reset once after the loop, unlike
// removeTaskVisualisation(), which leaves them alone.
void TaskVisualisationModel::removeTaskVisualisations(const QList<Task*>& tasks)
{
    for (Task* task : tasks)
        m_assignment.remove(task);
    resetModel();
}

// The result may be the shared default style, so a change made to it would show in every table.
TaskVisualisation* TaskVisualisationModel::getTaskVisualisation(
    Task* task, bool searchParents, bool* inherited) const
{
    TaskVisualisation* style = assignedOrInherited(m_assignment, task, searchParents, inherited);
    return style ? style : defaultVisualisation();
}

TaskVisualisation* TaskVisualisationModel::findVisualisation(const QString& id) const
{
    return findFirstObject(m_styles, id, false);
}

// Names need not be unique, since neither adding nor renaming a style checks for duplicates;
// identifiers are the surer key.
TaskVisualisation* TaskVisualisationModel::findVisualisationByName(const QString& name) const
{
    return findFirstObject(m_styles, name, true);
}

// Both containers are emptied before the reset, so views that read the table again find no deleted
// style. Style pointers obtained from this table earlier are invalid afterwards.
void TaskVisualisationModel::clear()
{
    qDeleteAll(m_styles);
    m_styles.clear();
    m_assignment.clear();
    resetModel();
}

// Made on the first call and never deleted. The active phase keeps the initial red and zero
// transparency of a new state.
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
