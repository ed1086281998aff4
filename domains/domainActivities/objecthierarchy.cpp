/*
 * Answers the view's questions about the schedule tree, cell by cell. Each call turns the index
 * into its Task through taskOf, picks a branch by column (0 the number, 1 the name, later ones
 * found by their property key) and leaves what it does not handle to model::IObjectHierarchy.
 * data() hands text, tooltip and colour roles to helpers, and setData() takes back what
 * displayData() gives for editing, with work in hours outside and in minutes inside. The helpers
 * below recognise columns by property name, so the names listed there decide which cells get
 * special treatment.
 */
#include "objecthierarchy.h"

#include "activityproject.h"
#include "calendar.h"
#include "task.h"
#include "taskmodel.h"

#include <basic/displaydates.h>
#include <basic/errorcode.h>
#include <model/domainmask.h>
#include <model/filtermodel.h>
#include <model/globalproject.h>
#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>
#include <model/tablecolumnsmodel.h>
#include <model/tablecolumnsvisiblemodel.h>

#include <basic/filenumbers.h>

#include <QGuiApplication>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QSet>
#include <QXmlStreamWriter>

namespace domainActivities {

namespace {

const QString OrdinalKey = QStringLiteral("OrdinalNumber");
// Key of the name column, used both to fix it as column 1 and to filter by it.
const QString NameKey = QStringLiteral("_OBJECT_NAME_");
const QString GanttKey = QStringLiteral("zrGantt");
constexpr double FilterTolerance = 0.0001;

// Null for an invalid index, an empty node or an object that is not a task, so callers need a
// single test. The index must come from this model and not from a proxy, because its internal
// pointer is read as an IContainerObject without a check.
Task* taskOf(const QModelIndex& index)
{
    auto* node = static_cast<model::IContainerObject*>(index.internalPointer());
    return node ? dynamic_cast<Task*>(node->getObject()) : nullptr;
}

// Callers use only whether the result is negative, to tell work columns from others; they check
// the data type themselves, as the name alone does not settle it.
int workKind(const QString& name)
{
    if (name == QLatin1String("Work"))
        return Task::Planned;
    if (name == QLatin1String("ActualWork"))
        return Task::Actual;
    if (name == QLatin1String("BaselineWork"))
        return Task::Baseline;
    return -1;
}

// Unlike that of workKind, this result is also passed on to the task and used as an array index in
// toolTipData, so a caller must rule out -1 first.
int durationKind(const QString& name)
{
    if (name == QLatin1String("Duration"))
        return Task::Planned;
    if (name == QLatin1String("ActualDuration"))
        return Task::Actual;
    if (name == QLatin1String("BaselineDuration"))
        return Task::Baseline;
    return -1;
}

// The colour of a summary task's date column; invalid for other columns.
QColor summaryDateColour(const QString& name)
{
    if (name == QLatin1String("Start") || name == QLatin1String("Finish"))
        return QColor(QStringLiteral("#428ecc"));
    if (name == QLatin1String("ActualStart") || name == QLatin1String("ActualFinish"))
        return QColor(QStringLiteral("#22808e"));
    if (name == QLatin1String("BaselineStart") || name == QLatin1String("BaselineFinish"))
        return QColor(QStringLiteral("#d49e2c"));
    return QColor();
}

QDateTime dateOf(const Task& task, const QString& name)
{
    // The order carries meaning: three starts, then three finishes in the same sequence, so that a
    // position gives both the method and its argument. "ActualStart" is at 1 and calls
    // getStart(1); "ActualFinish" is at 4 and calls getFinish(1).
    static const QStringList names {QStringLiteral("Start"), QStringLiteral("ActualStart"),
        QStringLiteral("BaselineStart"), QStringLiteral("Finish"), QStringLiteral("ActualFinish"),
        QStringLiteral("BaselineFinish")};
    const int at = names.indexOf(name);
    // A name that is not in the list gives an invalid date, which the tooltip shows as empty text.
    if (at < 0)
        return QDateTime();
    return at < 3 ? task.getStart(at) : task.getFinish(at - 3);
}

} // namespace

ObjectHierarchy::ObjectHierarchy(
    model::IContainer* root, const QString& name, model::IProject* project, QObject* parent)
    : model::IObjectHierarchy(root, name, project, parent)
{
    // The number column needs a registered property type before it can be a fixed column. The
    // modified mark is cleared last, after the display name is set, so that setting up the view
    // does not itself count as a change.
    if (model::PropertyType* type = model::PropertyType::registerType(
            OrdinalKey, model::DataTypeString, model::DomainActivities, QString(), false, QString())) {
        type->setDisplayName(QStringLiteral("#"));
        type->clearModified();
    }
    // The order of the keys makes the number column 0 and the name column 1. The methods below
    // test for these positions literally, so a key added or moved here means changing them too.
    getTableColumnsModel()->getVisibleModel()->setFixedKeys(
        {model::PropertyTypeKey(OrdinalKey, model::DataTypeString),
            model::PropertyTypeKey(NameKey, model::DataTypeString)});
}

// Null when the hierarchy has no project or one of another class; callers test for it and fall
// back to plainer behaviour.
ActivityProject* ObjectHierarchy::activityProject() const
{
    return qobject_cast<ActivityProject*>(getProject());
}

// Serves both the display and the edit role. Special columns are tried in turn, and whatever none
// of them answers, such as a work column whose property is not there, ends in propertyData.
QVariant ObjectHierarchy::displayData(const QModelIndex& index, int role) const
{
    Task* task = taskOf(index);
    if (!task)
        return QVariant();
    ActivityProject* project = activityProject();
    if (index.column() == 0)
        return task->getOrdinalNumber();
    if (index.column() == 1) {
        const int linked = project ? project->getLinkSet()->countLinkedObjects(task) : 0;
        // The count is for display only. The edit role gets the bare name, otherwise the editor
        // would write the count back into the task's name.
        if (role == Qt::DisplayRole && linked > 0)
            return QStringLiteral("%1 ( %2 %3)").arg(task->getName(), QStringLiteral("\u00bb")).arg(linked);
        return task->getName();
    }
    // With the columns blocked nothing is computed for the property columns.
    if (isBlockColumns() && role == Qt::DisplayRole && index.column() >= getFixedColumnCount())
        return QStringLiteral("###");
    const model::PropertyTypeKey key = getPropertyColumnKey(index.column());
    if (key.getDataType() == model::DataTypeDateTime) {
        // The raw date is fetched with the edit role whatever role was asked for, because it is
        // formatted here according to the project's option.
        const QDateTime date = propertyData(index, Qt::EditRole).toDateTime();
        if (role == Qt::EditRole)
            return date;
        if (!date.isValid())
            return QVariant();
        const bool withTime = project && project->getOptions().getStartFinishWithTime();
        return withTime ? basic::displayDateTime(date) : basic::displayDate(date.date());
    }
    if (key.getDataType() == model::DataTypeInt && workKind(key.getName()) >= 0 && project) {
        const model::IProperty* work
            = project->getProperty(task, key.getName(), model::DataTypeInt, false, nullptr);
        if (work) {
            // Work is stored in whole minutes and shown in hours: 90 gives 1.5.
            const double hours = basic::plainInteger(work->getValue()) / 60.0;
            // The editor gets the number without a unit, since setData parses the text as a plain
            // number. It carries six significant digits: 100 minutes become 1.66667, which setData
            // turns into 100.0002 and rounds back to 100.
            if (role == Qt::EditRole)
                return QStringLiteral("%1").arg(hours);
            return QStringLiteral("%1 %2").arg(QString::number(hours, 'f', 1), getUnitText(2));
        }
    }
    // Only the editor's text is made here; for display a duration column goes on to propertyData.
    if (role == Qt::EditRole && key.getDataType() == model::DataTypeString
        && durationKind(key.getName()) >= 0 && project) {
        basic::ErrorCode result;
        return project->getDurationText(result, task, durationKind(key.getName()), 2);
    }
    return propertyData(index, role);
}

QVariant ObjectHierarchy::toolTipData(const QModelIndex& index) const
{
    Task* task = taskOf(index);
    if (!task)
        return QVariant();
    if (index.column() == 0)
        return getTaskModeText(task->getMode());
    if (index.column() == 1)
        return task->getID();
    const model::PropertyTypeKey key = getPropertyColumnKey(index.column());
    const int kind = durationKind(key.getName());
    if (key.getDataType() == model::DataTypeString && kind >= 0) {
        // Indexed by the kind, so the order must follow the values of Task::Planned, Task::Actual
        // and Task::Baseline. The texts are only marked for translation here and translated by tr
        // at each call, so a static table does not freeze the language.
        static const char* const texts[] = {QT_TR_NOOP("%1 [h] Work"), QT_TR_NOOP("%1 [h] Actual Work"),
            QT_TR_NOOP("%1 [h] Baseline Work")};
        // The duration is in minutes: 480 gives 8.0 hours.
        return tr(texts[kind]).arg(QString::number(task->getDuration(kind) / 60.0, 'f', 1));
    }
    // A valid colour serves here as the test for one of the six date columns. The tooltip appears
    // for ordinary tasks as well, not only for summaries.
    if (key.getDataType() == model::DataTypeDateTime && summaryDateColour(key.getName()).isValid()) {
        // Taken from the task itself and not from the property, and shown with weekday and time
        // even where the cell shows only the date.
        const QDateTime date = dateOf(*task, key.getName());
        return date.isValid() ? QLocale().toString(date, QStringLiteral("ddd ") + basic::displayDateTimeFormat())
                              : QString();
    }
    return QVariant();
}

QVariant ObjectHierarchy::data(const QModelIndex& index, int role) const
{
    model::IContainerObject* node = nodeOf(index);
    if (!index.isValid() || !node || !node->getObject())
        return QVariant();
    Task* task = taskOf(index);
    const bool propertyColumn = index.column() >= getFixedColumnCount();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayData(index, role);
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        // Rows at the top level show the icon of their object; the mode icons are for the tasks
        // below them.
        if (index.parent() == QModelIndex())
            return decorationData(node->getObject());
        if (task && task->getMode() == Task::ModeAutomatic)
            return QIcon(QStringLiteral(":/activities/Resources/activities/bar_blue_16x16_play.png"));
        if (task && task->getMode() == Task::ModeManual)
            return QIcon(QStringLiteral(":/activities/Resources/activities/pin2_16x16.png"));
        return QVariant();
    case Qt::ToolTipRole:
        return toolTipData(index);
    // Property columns do not ask the base class: floating-point ones get a fixed alignment and
    // the others an empty value, which leaves the choice to the view.
    case Qt::TextAlignmentRole: {
        const int dataType = getPropertyColumnKey(index.column()).getDataType();
        if (propertyColumn && (dataType == model::DataTypeDouble || dataType == model::DataTypeFloat))
            return 130;
        return propertyColumn ? QVariant() : model::IObjectHierarchy::data(index, role);
    }
    case Qt::BackgroundRole:
        // Tested before the task's colour, so the number column stays grey whatever state a task
        // is in.
        if (index.column() == 0)
            return QColor(QStringLiteral("#f3f3f3"));
        if (task && task->getStateColor().isValid())
            return task->getStateColor();
        return backgroundData(index);
    case Qt::ForegroundRole:
        // The task's own text colour comes first; the colours of summary dates in foregroundData
        // show only where it is not set.
        if (task && task->getTextColor().isValid())
            return task->getTextColor();
        return foregroundData(index);
    default:
        return model::IObjectHierarchy::data(index, role);
    }
}

// Returns false both for a refused value and for an unchanged one, so confirming an editor without
// a change does not mark the schedule as modified.
bool ObjectHierarchy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    if (role != Qt::EditRole)
        return model::IObjectHierarchy::setData(index, value, role);
    Task* task = taskOf(index);
    if (!task)
        return false;
    ActivityProject* project = activityProject();
    // Records the change in the schedule that holds the task, then tells the views. It holds the
    // index by reference and must not outlive this call.
    const auto markChanged = [this, project, task, &index]() {
        if (project) {
            if (TaskModel* model = project->findTaskModel(task))
                model->getMetaData().addModification();
        }
        emit dataChanged(index, index);
    };
    const QString text = value.toString();
    if (index.column() == 0) {
        // Column 0 writes the WBS text, the same one that filterColumn and getColumnValues use for
        // it, while displayData shows the ordinal number there.
        if (text == task->getWbs())
            return false;
        task->setWbs(text);
        markChanged();
        return true;
    }
    if (index.column() == 1) {
        if (text == task->getName())
            return false;
        task->setName(text);
        markChanged();
        return true;
    }
    const model::PropertyTypeKey key = getPropertyColumnKey(index.column());
    if (!key.isValid())
        return false;
    if (key.getDataType() == model::DataTypeInt && workKind(key.getName()) >= 0 && project) {
        bool ok = false;
        // Text that is not a number leaves the stored work as it was; the user is told through the
        // status line when there is a global project to show it.
        const double hours = basic::plainNumber(text, &ok);
        if (!ok) {
            if (model::IGlobalProject* global = project->getGlobalProject()) {
                global->progressStatus(
                    tr("Could not convert work [%1] to hours. Please enter work as a number in hours.")
                        .arg(text));
            }
            return false;
        }
        // 4.1 h is 245.99999... minutes in floating point: the minute the user meant is 246.
        project->setPropertyValue(
            task->getID(), key.getName(), model::DataTypeInt, qRound(hours * 60.0));
        return true;
    }
    return model::IObjectHierarchy::setData(index, value, role);
}

Qt::ItemFlags ObjectHierarchy::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags inherited = model::IObjectHierarchy::flags(index);
    if (!index.isValid())
        return inherited;
    // Without an activity project the base class's flags are set aside for Qt's plain defaults.
    if (!activityProject())
        return QAbstractItemModel::flags(index);
    if (index.column() == 0)
        return inherited | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == 1)
        return inherited | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    // A Gantt cell can be neither selected nor edited, whatever the base class allows.
    if (getPropertyColumnKey(index.column()).getName() == GanttKey)
        return Qt::NoItemFlags;
    return inherited;
}

QMap<int, QVariant> ObjectHierarchy::itemData(const QModelIndex& index) const
{
    if (!index.isValid())
        return QAbstractItemModel::itemData(index);
    QMap<int, QVariant> roles = model::IObjectHierarchy::itemData(index);
    model::IContainerObject* node = nodeOf(index);
    model::IObject* object = node ? node->getObject() : nullptr;
    if (!object)
        return roles;
    // The drag text goes into Qt::UserRole. The Gantt column is tested first, so a Gantt cell in a
    // schedule root's row still gives the Gantt text and not the root's.
    if (getPropertyColumnKey(index.column()).getName() == GanttKey) {
        QString text;
        QXmlStreamWriter writer(&text);
        writer.writeTextElement(QStringLiteral("gantt"), object->getID());
        roles.insert(Qt::UserRole, text);
    } else if (getProject() && getProject()->isModelRoot(node, nullptr)) {
        roles.insert(Qt::UserRole, QStringLiteral("<actRoot>%1</actRoot>").arg(object->getID()));
    } else {
        roles.insert(Qt::UserRole, QStringLiteral("<task>%1</task>").arg(object->getID()));
    }
    return roles;
}

void ObjectHierarchy::filterColumn(int column, const QString& pattern, bool checkInh)
{
    // Without a project these two columns go to the base class like the rest.
    if ((column == 0 || column == 1) && getProject()) {
        const model::PropertyTypeKey key(
            column == 0 ? QStringLiteral("WBS") : NameKey, model::DataTypeString);
        getProject()->getFilterModel()->filterElements(key, pattern, checkInh, FilterTolerance);
        return;
    }
    model::IObjectHierarchy::filterColumn(column, pattern, checkInh);
}

// For the first two columns the tree is walked breadth first with a queue of containers;
// withInherited and progress play no part there. The texts are added to what values already holds.
void ObjectHierarchy::getColumnValues(int column, QStringList& values, int maxValues, bool& more,
    bool& hiddenExist, bool withInherited, basic::IProgress* progress)
{
    if (column != 0 && column != 1) {
        model::IObjectHierarchy::getColumnValues(
            column, values, maxValues, more, hiddenExist, withInherited, progress);
        return;
    }
    more = false;
    hiddenExist = false;
    QSet<QString> texts;
    QList<model::IContainer*> pending {getRootContainer()};
    while (!pending.isEmpty() && !more) {
        model::IContainer* container = pending.takeFirst();
        for (int i = 0; i < container->childCount() && !more; ++i) {
            model::IContainerObject* child = container->childAt(i);
            auto* element = child ? dynamic_cast<model::Element*>(child->getObject()) : nullptr;
            // An object that is not an element is passed over together with everything below it.
            if (!element)
                continue;
            // Queued before the visibility test, so visible tasks below a hidden one are still
            // found.
            if (auto* childContainer = dynamic_cast<model::IContainer*>(child))
                pending.append(childContainer);
            if (!element->isVisible()) {
                // Tells only of the part walked: a hidden object that comes after the limit is
                // reached goes unnoticed.
                hiddenExist = true;
                continue;
            }
            auto* task = dynamic_cast<Task*>(element);
            const QString text = column == 0 ? (task ? task->getWbs() : QString()) : element->getName();
            if (!text.isEmpty())
                texts.insert(text);
            // Only distinct texts count towards the limit. With maxValues 100 the walk ends when
            // the hundredth is in, without looking for another.
            if (texts.size() >= maxValues)
                more = true;
        }
    }
    // A QSet has no defined order, so a caller that needs one must sort.
    values.append(texts.values());
}

QVariant ObjectHierarchy::foregroundData(const QModelIndex& index) const
{
    Task* task = taskOf(index);
    // The column test comes before the key lookup and keeps the number and name of a summary in
    // the usual colour.
    if (task && task->isSummary() && index.column() >= getFixedColumnCount()) {
        const QColor colour = summaryDateColour(getPropertyColumnKey(index.column()).getName());
        if (colour.isValid())
            return colour;
    }
    return model::IObjectHierarchy::foregroundData(index);
}

QVariant ObjectHierarchy::fontData(const QModelIndex& index) const
{
    Task* task = taskOf(index);
    // The same condition as in foregroundData, so that bold and colour appear on the same cells;
    // change both together.
    if (task && task->isSummary() && index.column() >= getFixedColumnCount()
        && summaryDateColour(getPropertyColumnKey(index.column()).getName()).isValid()) {
        // Starts from the application's font, so family and size follow the user's settings and
        // only the weight differs.
        QFont font = QGuiApplication::font();
        font.setBold(true);
        return font;
    }
    return model::IObjectHierarchy::fontData(index);
}

} // namespace domainActivities
