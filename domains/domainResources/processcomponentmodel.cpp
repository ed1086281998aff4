/*
 * Offers the fields of process components as properties and writes edited values back into them. A
 * read asks the repository for a stored property first and otherwise builds one from the
 * component's field, for some fields falling back to enclosing components. A write goes to the
 * addressed element itself, not to an ancestor, and changes are counted in the model's metadata.
 * The root is held both in m_root and in the repository, so the constructors, clear() and
 * setRootContainer() have to keep the two in step.
 */
#include "processcomponentmodel.h"

#include "builtintypes.h"
#include "processcomponents.h"

#include <model/fileobjectids.h>
#include <model/propertytype.h>

#include <basic/identifiers.h>

#include <basic/filenumbers.h>

#include <QColor>

#include <cmath>

namespace domainProcessComponents {

namespace {

using domainResources::BuiltInType;

// The properties of process components, in the order of registration.
const BuiltInType ModelTypes[] = {
    {"Prefix", model::DataTypeString, true, "", model::PropertyAccessRights::AccessChangeValues},
    {"Comment", model::DataTypeString, false, "", 0},
    {"OrdinalNumber", model::DataTypeString, false, "#", 2},
    {"OrderFlag", model::DataTypeBoolean, false, "", 0},
    {"OrderKeys", model::DataTypeString, false, "", 0},
    {"ProductionRate", model::DataTypeDouble, true, "", 0},
    {"ProductionRateAvg", model::DataTypeDouble, true, "", 0},
    {"ProductionRateMin", model::DataTypeDouble, true, "", 0},
    {"ProductionRateMax", model::DataTypeDouble, true, "", 0},
    {"Resource", model::DataTypeDouble, true, "", 0},
    {"Quantity", model::DataTypeDouble, true, "", 0},
    {"UoM", model::DataTypeString, true, "", 0},
    {"Trade", model::DataTypeString, true, "", 0},
};

// Called from a constructor's initializer list, so it must not need the model. The name given to
// the three-argument constructor is only temporary; both branches end as "newModel".
ProcessComponent* newRoot(const QString& id)
{
    auto* root = id.isEmpty()
        ? new ProcessComponent(nullptr)
        : new ProcessComponent(nullptr, id, QStringLiteral("newProcessComponent"));
    root->setName(QStringLiteral("newModel"));
    return root;
}

// The own text, else with `inherit` the nearest enclosing component's non-empty one.
template <class Text>
QString inheritedText(const ProcessComponent* component, bool inherit, bool* inherited, Text text)
{
    QString own = text(component);
    // Without inheritance an empty own text is returned as it is, and the caller decides whether
    // that makes a property.
    if (!own.isEmpty() || !inherit)
        return own;
    for (const model::IContainerObject* node = component->getParent(); node;
         node = node->getParent()) {
        const auto* ancestor = dynamic_cast<const ProcessComponent*>(node);
        // Enclosing nodes of other kinds and components with an empty text are stepped over; they
        // do not end the search.
        if (!ancestor || text(ancestor).isEmpty())
            continue;
        // The flag is only ever set to true here, so the caller has to clear it beforehand, as
        // getProperty() does.
        if (inherited)
            *inherited = true;
        return text(ancestor);
    }
    return QString();
}

// The own number, else with `inherit` the nearest enclosing component's number above 0.0001;
// the topmost component's number when none is.
template <class Number>
double inheritedNumber(
    const ProcessComponent* component, bool inherit, bool* inherited, Number number)
{
    double value = number(component);
    // A magnitude below 0.0001 counts as not set, and negative numbers count by their size. With
    // own 0.00005, parent 0 and grandparent 2.5 the result is 2.5 and is flagged as inherited.
    if (!inherit || std::abs(value) >= 0.0001)
        return value;
    for (const model::IContainerObject* node = component->getParent(); node;
         node = node->getParent()) {
        const auto* ancestor = dynamic_cast<const ProcessComponent*>(node);
        if (!ancestor)
            continue;
        value = number(ancestor);
        if (std::abs(value) > 0.0001) {
            if (inherited)
                *inherited = true;
            return value;
        }
    }
    // Holds the last number read. The inherited flag stays untouched on this path, even though the
    // number may come from an ancestor.
    return value;
}

} // namespace

ProcessComponentModel::ProcessComponentModel(
    const QString& modelId, const QString& name, const QString& rootId)
    : model::IModel(modelId)
    , m_root(new ProcessComponent(nullptr, rootId, name))
{
    m_root->setOrderFlag(true);
    // Entering the root in the repository makes it reachable by identifier, which
    // setPropertyValue() depends on.
    model::addOwnObject(*getRepository(), m_root);
    // getProperty() looks types up by name and returns null for an unregistered one, so the types
    // have to exist before fields can be read.
    registerDefaultPropertyTypes();
}

// The prefix keeps the two identifiers apart: "P7" gives the model "model-P7" and the root "P7".
ProcessComponentModel::ProcessComponentModel(const QString& id)
    : model::IModel(QStringLiteral("model-") + id)
    , m_root(newRoot(id))
{
    m_root->setOrderFlag(true);
    model::addOwnObject(*getRepository(), m_root);
    registerDefaultPropertyTypes();
}

ProcessComponentModel::~ProcessComponentModel()
{
    // clear() enters the root in the repository again, so the root tree still has to be deleted
    // afterwards. Inside a destructor the virtual call runs this class's version.
    clear();
    model::deleteModelTree(*this, m_root);
}

// The model keeps no name of its own; it is the root's, so replacing the root also changes the
// model's name.
const QString& ProcessComponentModel::getName() const
{
    return m_root->getName();
}

void ProcessComponentModel::setName(const QString& name)
{
    m_root->setName(name);
}

QString ProcessComponentModel::getProviderName() const
{
    return QStringLiteral("ProcessComponentModel");
}

void ProcessComponentModel::registerDefaultPropertyTypes()
{
    // The model is passed as the rights holder, so the rights in the table apply to this model,
    // while the types are registered for the domain.
    domainResources::registerBuiltInTypes(ModelTypes, DomainBit, *this);
}

void ProcessComponentModel::clear()
{
    model::IModel::clear();
    // The root outlives a clear and is entered again, so its identifier still resolves in the
    // emptied model.
    model::addOwnObject(*getRepository(), m_root);
}

model::IContainer* ProcessComponentModel::getRootContainer() const
{
    return m_root;
}

model::IContainer* ProcessComponentModel::setRootContainer(model::IContainer* root)
{
    // The helper decides which root is in use afterwards, so callers should work with the returned
    // one and not assume that it is their argument.
    m_root = model::replaceModelRoot(*this, m_root, root);
    return m_root;
}

// Returns null for a node that is no process component, for an unregistered type and for a name
// without a field here.
model::IProperty* ProcessComponentModel::getProperty(
    model::IContainerObject* node, const QString& name, int dataType, bool inherit, bool* inherited)
{
    auto* component = dynamic_cast<ProcessComponent*>(node ? node->getObject() : nullptr);
    if (!component)
        return nullptr;
    // A stored property wins over the component's field of the same name.
    if (model::IProperty* stored
        = getRepository()->getProperty(node, name, dataType, inherit, inherited))
        return stored;
    // Cleared after the repository lookup, because the helpers above only ever raise it.
    if (inherited)
        *inherited = false;
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type)
        return nullptr;
    const QString& id = component->getID();
    // Empty text means no property at all. Prefix, OrderKeys and Trade go through this, while
    // Comment and UoM return a property even when empty.
    auto text = [&](const QString& value) -> model::IProperty* {
        return value.isEmpty() ? nullptr : m_computed.value(id, type, value);
    };
    auto number
        = [&](double value) -> model::IProperty* { return m_computed.value(id, type, value); };
    if (dataType == model::DataTypeString) {
        if (name == QLatin1String("Comment"))
            return m_computed.value(id, type, component->getComment());
        if (name == QLatin1String("OrdinalNumber")) {
            return m_computed.colorValue(id, type, component->getOrdinalNumber(),
                QColor(QStringLiteral("#eee")), QColor(QStringLiteral("#000")));
        }
        if (name == QLatin1String("Prefix")) {
            return text(inheritedText(component, inherit, inherited,
                [](const ProcessComponent* c) { return c->getPrefix(); }));
        }
        if (name == QLatin1String("UoM")) {
            return m_computed.value(id, type,
                inheritedText(component, inherit, inherited,
                    [](const ProcessComponent* c) { return c->getQuantityUnit(); }));
        }
        if (name == QLatin1String("OrderKeys")) {
            return text(inheritedText(component, inherit, inherited,
                [](const ProcessComponent* c) { return c->getOrderKeysText(); }));
        }
        if (name == QLatin1String("Trade")) {
            return text(inheritedText(component, inherit, inherited,
                [](const ProcessComponent* c) { return c->getTrade(); }));
        }
        return nullptr;
    }
    // Reads the component's own flag whatever `inherit` says. Only an active flag is coloured; the
    // invalid colours leave the other state plain.
    if (dataType == model::DataTypeBoolean && name == QLatin1String("OrderFlag")) {
        const bool on = component->getOrderFlag();
        return m_computed.colorValue(id, type, on,
            on ? QColor(QStringLiteral("#558b2f")) : QColor(),
            on ? QColor(QStringLiteral("#fff")) : QColor());
    }
    if (dataType != model::DataTypeDouble)
        return nullptr;
    if (name == QLatin1String("Resource")) {
        return number(inheritedNumber(component, inherit, inherited,
            [](const ProcessComponent* c) { return c->getResource(); }));
    }
    if (name == QLatin1String("ProductionRate")) {
        return number(inheritedNumber(component, inherit, inherited,
            [](const ProcessComponent* c) { return c->getProductionRate(); }));
    }
    if (name == QLatin1String("ProductionRateAvg"))
        return number(component->getProductionRateAvg());
    if (name == QLatin1String("ProductionRateMin"))
        return number(component->getProductionRateMin());
    if (name == QLatin1String("ProductionRateMax"))
        return number(component->getProductionRateMax());
    if (name == QLatin1String("Quantity")) {
        // One source object is kept per component identifier and reused, and the model owns it. A
        // later call for the same component rewrites the object handed out before, so callers
        // should not keep it as a snapshot.
        std::unique_ptr<model::PropertyDoubleSource>& quantity = m_quantities[id];
        if (!quantity)
            quantity = std::make_unique<model::PropertyDoubleSource>(0.0, type);
        // Puts the number back to 0.0 before the formula is set, so that a value belonging to an
        // earlier formula does not linger.
        quantity->setValue(0.0);
        quantity->setSource(inheritedText(component, inherit, inherited,
            [](const ProcessComponent* c) { return c->getQuantityFormula(); }));
        return quantity.get();
    }
    return nullptr;
}

void ProcessComponentModel::getPropertyTypes(
    int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // A mask without this domain leaves `types` untouched.
    if (!(domainMask & DomainBit))
        return;
    getRepository()->getPropertyTypes(types);
    for (const domainResources::BuiltInType& builtIn : ModelTypes) {
        const model::PropertyTypeKey key(QString::fromLatin1(builtIn.name), builtIn.dataType);
        // Entries are keyed by name and type together, so a built-in type that the repository also
        // reports appears once.
        types.insert(key.toString(), key);
    }
}

void ProcessComponentModel::getPropertyTypesOfObject(
    const QString&, int domainMask, QHash<QString, model::PropertyTypeKey>& types)
{
    // The object identifier is not used: every object of the model offers the same types.
    getPropertyTypes(domainMask, types);
}

int ProcessComponentModel::setPropertyValue(
    const QString& objectId, const QString& name, int dataType, const QVariant& value)
{
    // A nonzero code from the base model is final; only 0 goes on to the fields below.
    if (const int renamed = model::IModel::setPropertyValue(objectId, name, dataType, value))
        return renamed;
    // Looks for the wider base type, because Comment, Prefix and OrderKeys are set on any such
    // element. The remaining fields need a ProcessComponent and report read-only for other
    // elements.
    auto* element
        = dynamic_cast<ProcessComponentBaseElement*>(getRepository()->getObject(objectId));
    if (!element)
        return ValueNotHandled;
    auto* component = dynamic_cast<ProcessComponent*>(element);
    const QString text = value.toString();
    // A text field of process components only, changed when the text differs.
    auto storeText = [&](const QString& (ProcessComponent::*get)() const,
                         void (ProcessComponent::*set)(const QString&)) -> int {
        if (!component)
            return ValueReadOnly;
        // Setting an equal text still reports success but does not count as a modification.
        if (text != (component->*get)()) {
            (component->*set)(text);
            getMetaData().addModification();
        }
        return ValueSet;
    };
    if (dataType == model::DataTypeString) {
        if (name == QLatin1String("Comment")) {
            if (text != element->getComment()) {
                element->setComment(text);
                getMetaData().addModification();
            }
            return ValueSet;
        }
        if (name == QLatin1String("Prefix")) {
            if (text != element->getPrefix()) {
                element->setPrefix(text);
                getMetaData().addModification();
                // A changed prefix is announced to the property consumers as a change in the
                // available properties, under a fresh change number. The other fields handled here
                // do not do this.
                notifyPropConsumersAvailablePropertiesChanged(
                    model::nextAvailablePropertiesChangeNumber());
            }
            return ValueSet;
        }
        if (name == QLatin1String("OrderKeys")) {
            element->setOrderKeysText(text);
            getMetaData().addModification();
            return ValueSet;
        }
        if (name == QLatin1String("UoM"))
            return storeText(
                &ProcessComponent::getQuantityUnit, &ProcessComponent::setQuantityUnit);
        if (name == QLatin1String("Trade"))
            return storeText(&ProcessComponent::getTrade, &ProcessComponent::setTrade);
        return ValueNotHandled;
    }
    if (dataType == model::DataTypeBoolean && name == QLatin1String("OrderFlag")) {
        if (!component)
            return ValueReadOnly;
        if (value.toBool() != component->getOrderFlag()) {
            component->setOrderFlag(value.toBool());
            getMetaData().addModification();
        }
        return ValueSet;
    }
    if (dataType != model::DataTypeDouble)
        return ValueNotHandled;
    using Getter = double (ProcessComponent::*)() const;
    using Setter = void (ProcessComponent::*)(double);
    // Pairs a property name with its accessors, so a further plain number field needs only a new
    // row in the table below.
    struct NumberField
    {
        const char* name;
        Getter get;
        Setter set;
    };
    static const NumberField Fields[] = {
        {"Resource", &ProcessComponent::getResource, &ProcessComponent::setResource},
        {"ProductionRate", &ProcessComponent::getProductionRate,
            &ProcessComponent::setProductionRate},
        {"ProductionRateMin", &ProcessComponent::getProductionRateMin,
            &ProcessComponent::setProductionRateMin},
        {"ProductionRateMax", &ProcessComponent::getProductionRateMax,
            &ProcessComponent::setProductionRateMax},
        {"ProductionRateAvg", &ProcessComponent::getProductionRateAvg,
            &ProcessComponent::setProductionRateAvg},
    };
    for (const NumberField& field : Fields) {
        if (name != QLatin1String(field.name))
            continue;
        if (!component)
            return ValueReadOnly;
        const double number = basic::plainNumber(value);
        // The comparison is exact, without the 0.0001 tolerance used for reading, so even tiny
        // differences are stored. NaN equals nothing and is therefore written every time.
        if (!(number == (component->*field.get)())) {
            (component->*field.set)(number);
            getMetaData().addModification();
        }
        return ValueSet;
    }
    // Registered as a double but written as text: "2*3" is stored unevaluated as the formula, and
    // getProperty() hands it out as the source of the value.
    if (name == QLatin1String("Quantity"))
        return storeText(
            &ProcessComponent::getQuantityFormula, &ProcessComponent::setQuantityFormula);
    return ValueNotHandled;
}

} // namespace domainProcessComponents
