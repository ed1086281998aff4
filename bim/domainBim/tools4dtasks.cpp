// The data that the 4D tools copy from process components and building-structure elements
// onto tasks: source links, component data, quantities and work, and the property types.

#include "tools4d.h"

#include <domainActivities/activityproject.h>
#include <domainActivities/task.h>
#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainGeometry3D/geometrybaseelement.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/processcomponents.h>

#include <model/objectlinks.h>
#include <model/property.h>
#include <model/propertytype.h>

#include <basic/filenumbers.h>

#include <QCoreApplication>

#include <algorithm>

namespace domainBim {

namespace {

constexpr int ActivitiesDomain = 2;

// Together with SourceBs this must stay equal to the names in the first two rows of TaskTypes:
// registerTaskPropertyTypes compares against both constants to pick out the source types.
const QString SourcePc = QStringLiteral("pc:SourcePc");
const QString SourceBs = QStringLiteral("pc:SourceBs");

// The context has to be the one given to QT_TRANSLATE_NOOP below, otherwise the lookup finds no
// translation and the source text is shown.
QString translated(const char* text)
{
    return QCoreApplication::translate("Tools4D", text);
}

// One property type of generated tasks: its failure text when the repository refuses it.
struct TaskTypeRow
{
    const char* name;
    int dataType;
    bool inheritable;
    bool readOnly;
    // Null means that a refusal by the repository passes without a message.
    const char* failure;
};

// QT_TRANSLATE_NOOP only marks the text for extraction. The translation happens in translated()
// when a message is built, because these constants are initialised before a translator can be
// installed.
const char* const AddFailure
    = QT_TRANSLATE_NOOP("Tools4D", "Could not add property type to repository: %1");
const char* const CreateFailure
    = QT_TRANSLATE_NOOP("Tools4D", "Could not create property type: %1");

// The flags decide how values are found later. pc:SourcePc is inheritable, so updateQuantities can
// find the component of a subtask through its parent, while quantities and resources count for the
// task that carries them.
const TaskTypeRow TaskTypes[] = {
    {"pc:SourcePc", model::DataTypeIDREF, true, true, nullptr},
    {"pc:SourceBs", model::DataTypeIDREF, false, true, nullptr},
    {"pc:Trade", model::DataTypeString, true, true, AddFailure},
    {"pc:QtyUoM", model::DataTypeString, true, false, AddFailure},
    {"pc:ProductionRate", model::DataTypeDouble, true, false, nullptr},
    {"pc:BaselineProductionRate", model::DataTypeDouble, true, false, nullptr},
    {"pc:ActualProductionRate", model::DataTypeDouble, true, false, nullptr},
    {"pc:Resource", model::DataTypeDouble, false, false, CreateFailure},
    {"pc:BaselineResource", model::DataTypeDouble, false, false, CreateFailure},
    {"pc:ActualResource", model::DataTypeDouble, false, false, CreateFailure},
    {"pc:Qty", model::DataTypeDouble, false, false, AddFailure},
    {"pc:BaselineQty", model::DataTypeDouble, false, false, AddFailure},
    {"pc:ActualQty", model::DataTypeDouble, false, false, AddFailure},
};

bool isQuantityType(const QString& name)
{
    return name == QLatin1String("pc:Qty") || name == QLatin1String("pc:BaselineQty")
        || name == QLatin1String("pc:ActualQty");
}

// The number a formula result or value text stands for; 0 for a text that is no number.
double numberOf(const QVariant& value)
{
    bool ok = false;
    const double number = basic::plainNumber(value.toString(), &ok);
    // A text that cannot be parsed thus adds nothing to a sum instead of stopping the calculation.
    return ok ? number : 0.0;
}

} // namespace

// Start, task mode and source link are written in every case. The config switches only matter when
// sameAsParent is false. Quantities are not touched here; updateQuantities derives them later from
// the source link written here.
void Tools4D::applyProcessComponent(
    Component* component, Task* task, bool sameAsParent, const UpdateConfig& config)
{
    if (!component || !task)
        return;
    domainActivities::ActivityProject* schedules = scheduleProject();
    // The start comes from the calculation settings of the tools object, not from the config
    // argument.
    task->setStart(m_calculationConfig.getStart());
    setTaskMode(task);
    setTaskValue(task, SourcePc, model::DataTypeIDREF, component->getID());
    if (sameAsParent)
        return;
    if (config.updateUnit)
        setTaskValue(
            task, QStringLiteral("pc:QtyUoM"), model::DataTypeString, component->getQuantityUnit());
    // The current and the baseline value get the same rate, so they do not differ right after the
    // update. The actual rate is left alone; resources below follow the same pattern.
    if (config.updateProductionRate) {
        setTaskValue(task, QStringLiteral("pc:ProductionRate"), model::DataTypeDouble,
            component->getProductionRate());
        setTaskValue(task, QStringLiteral("pc:BaselineProductionRate"), model::DataTypeDouble,
            component->getProductionRate());
    }
    if (config.updateResources) {
        setTaskValue(
            task, QStringLiteral("pc:Resource"), model::DataTypeDouble, component->getResource());
        setTaskValue(task, QStringLiteral("pc:BaselineResource"), model::DataTypeDouble,
            component->getResource());
    }
    if (config.updateVisualisation) {
        // The lookup is inherited: a component without an identifier of its own takes the one of
        // the nearest ancestor that has one.
        const QString id = componentText(
            component, QStringLiteral("TaskVisualisationID"), model::DataTypeID, true);
        // An identifier that names no known visualisation leaves the task's present one in place.
        domainActivities::TaskVisualisationModel& styles = schedules->getVisualisationModel();
        if (domainActivities::TaskVisualisation* style
            = id.isEmpty() ? nullptr : styles.findVisualisation(id))
            styles.setTaskVisualisation(task, style);
    }
    if (config.updateRestrictions) {
        const QString id = componentText(
            component, QStringLiteral("TaskRestrictionsID"), model::DataTypeID, true);
        // Unlike the visualisation, the identifier is handed over without being looked up first.
        // An empty one leaves the task's restriction unchanged.
        if (!id.isEmpty())
            schedules->getRestrictionsModel().setTaskRestriction(task, id);
    }
    if (config.updateTrade)
        setTaskValue(task, QStringLiteral("pc:Trade"), model::DataTypeString,
            componentText(component, QStringLiteral("Trade"), model::DataTypeString, true));
}

void Tools4D::applyBuildingStructureElement(StructureElement* element, Task* task)
{
    // The task must already belong to a task model of the schedule project; otherwise nothing is
    // written.
    if (!element || !task || !scheduleProject()->findTaskModel(task))
        return;
    task->setStart(m_calculationConfig.getStart());
    setTaskMode(task);
    setTaskValue(task, SourceBs, model::DataTypeIDREF, element->getID());
}

// Looks in two places and returns the first text that is not empty: the property provider, then
// the fields of the component and, if inherited is set, of its ancestors. The component must not
// be null. An empty result means that neither place has a value.
QString Tools4D::componentText(
    Component* component, const QString& name, int dataType, bool inherited)
{
    if (const model::IProperty* property
        = componentProject()->getProperty(component, name, dataType, inherited, nullptr)) {
        const QString text = property->toString();
        // An empty property counts as missing, so the search goes on with the fields.
        if (!text.isEmpty())
            return text;
    }
    // The component's own fields stand for the values the provider does not hold.
    const auto field = [&name](ComponentElement* element) -> QString {
        // Ancestors need not be components. Such elements can answer for the two identifiers only,
        // and the other names yield an empty text for them.
        auto* asComponent = dynamic_cast<Component*>(element);
        if (name == QLatin1String("TaskVisualisationID"))
            return element->getTaskVisualisationID();
        if (name == QLatin1String("TaskRestrictionsID"))
            return element->getTaskRestrictionsID();
        if (!asComponent)
            return QString();
        if (name == QLatin1String("Trade"))
            return asComponent->getTrade();
        if (name == QLatin1String("Quantity"))
            return asComponent->getQuantityFormula();
        return QString();
    };
    // Without inheritance the loop ends after the component itself. With it, the loop climbs until
    // a text is found or the parent is missing or no ComponentElement. If the component has no
    // trade and its parent has "Concrete", the result is "Concrete".
    for (auto* element = static_cast<ComponentElement*>(component); element;
         element = inherited ? dynamic_cast<ComponentElement*>(element->getParent()) : nullptr) {
        const QString text = field(element);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

// NOLINTNEXTLINE(misc-no-recursion): walks the task tree of the schedule model
void Tools4D::updateQuantities(Task* task)
{
    if (!task)
        return;
    domainActivities::ActivityProject* schedules = scheduleProject();
    Component* component = nullptr;
    // The inherited lookup lets a task without a source link of its own use the one of an
    // ancestor.
    const model::IProperty* source
        = schedules->getProperty(task, SourcePc, model::DataTypeIDREF, true, nullptr);
    if (source && !source->toString().isEmpty()) {
        component = findComponent(source->toString());
        // If the identifier found leads to no component, the ancestors' own links are tried from
        // the nearest upwards until one resolves.
        for (Task* parent = task->getParentTask(); !component && parent;
             parent = parent->getParentTask())
            component = findComponent(ownText(parent, SourcePc, model::DataTypeIDREF));
    }
    // Only objects linked to this very task count. Without a component or linked objects, the
    // quantity and work values the task already has stay as they are.
    const ObjectSet objects = component ? objectsIn(schedules->getLinkSet(), task) : ObjectSet();
    if (component && !objects.isEmpty()) {
        domainProcessComponents::ProcessComponentProject* components = componentProject();
        const QString quantity
            = componentText(component, QStringLiteral("Quantity"), model::DataTypeDouble, false);
        double sum = 0.0;
        // A text with a leading "=" is a formula, evaluated once per object and added up. Other
        // text is a fixed total that does not depend on the number of objects: "12.5" gives 12.5
        // for one object and for ten.
        if (quantity.startsWith(QLatin1Char('='))) {
            const QString expression = quantity.mid(1);
            // By identifier, so that the reports come in the same order on every run.
            QList<domainGeometry3D::GeometryBaseElement*> ordered = objects.values();
            std::sort(ordered.begin(), ordered.end(),
                [](const model::IObject* a, const model::IObject* b) {
                    return a->getID() < b->getID();
                });
            for (domainGeometry3D::GeometryBaseElement* object : qAsConst(ordered)) {
                const QVariant value = components->evaluateFormula(expression, component, object);
                // A successful evaluation answers a number; a failure the error's text.
                if (value.userType() == QMetaType::QString) {
                    progressMessage(translated("Quantity of process component [%1] not "
                                               "calculated for object [%2/%3]: %4")
                                        .arg(component->getID(), object->getName(), object->getID(),
                                            value.toString()));
                    // The failed object is left out, but the others still count towards the sum.
                    continue;
                }
                sum += numberOf(value);
            }
        } else {
            sum = numberOf(quantity);
        }
        setTaskValue(task, QStringLiteral("pc:Qty"), model::DataTypeDouble, sum);
        setTaskValue(task, QStringLiteral("pc:BaselineQty"), model::DataTypeDouble, sum);
        const double resources = component->getResource();
        // The quotient gives hours, turned into minutes. A rate of 0.5, a sum of 120 and 2
        // resources give 0.5 * 120 / 2 * 60 = 1800. The threshold keeps a zero or tiny resource
        // value out of the division; the work is then 0.
        const double minutes
            = resources > 0.001 ? component->getProductionRate() * sum / resources * 60.0 : 0.0;
        // The cast drops the fraction, so 10.9 minutes become 10.
        setTaskValue(task, QStringLiteral("Work"), model::DataTypeInt, static_cast<int>(minutes));
    }
    // Runs for every task, even when this one had no component or objects, since subtasks may have
    // their own.
    for (Task* child : task->getChildTasks())
        updateQuantities(child);
}

void Tools4D::registerTaskPropertyTypes()
{
    domainActivities::ActivityProject* schedules = scheduleProject();
    model::Repository* repository = schedules->getRepository();
    // All additions lie between beginUpdate and endUpdate. The loop therefore skips a failed row
    // with continue; a return would leave the update open.
    repository->beginUpdate();
    for (const TaskTypeRow& row : TaskTypes) {
        const QString name = QString::fromLatin1(row.name);
        model::PropertyType* type = model::PropertyType::registerType(
            name, row.dataType, ActivitiesDomain, QString(), row.inheritable, QString());
        // Without a type there is no key to add or protect, so the row is skipped and the
        // remaining ones still go through.
        if (!type) {
            if (isQuantityType(name))
                progressMessage(translated(CreateFailure).arg(name));
            continue;
        }
        const model::PropertyTypeKey key = type->getKey();
        int added = 0;
        if (name == SourcePc || name == SourceBs) {
            added = repository->addPropertyType(key);
            schedules->setAccessRights(key, model::PropertyAccessRights::AccessReadValues);
        } else if (row.readOnly) {
            // Of the present rows only pc:Trade gets here, as the two source types are handled
            // above.
            schedules->setAccessRights(key, model::PropertyAccessRights::AccessReadValues);
            added = repository->addPropertyType(key);
        } else {
            added = repository->addPropertyType(key);
        }
        // A negative result marks the refusal; zero and positive results pass.
        if (added < 0 && row.failure)
            progressMessage(translated(row.failure).arg(type->getName()));
    }
    repository->endUpdate();
}

// Links to anything but geometry are dropped. Null arguments give an empty set. The set has no
// stable order, which is why updateQuantities sorts it before evaluating.
Tools4D::ObjectSet Tools4D::objectsIn(model::ObjectToObjectSet* links, model::IObject* source)
{
    ObjectSet objects;
    if (!links || !source)
        return objects;
    QSet<model::IObject*> linked;
    links->getLinkedObjects(source, linked);
    for (model::IObject* object : qAsConst(linked)) {
        if (auto* geometric = dynamic_cast<domainGeometry3D::GeometryBaseElement*>(object))
            objects.insert(geometric);
    }
    return objects;
}

} // namespace domainBim
