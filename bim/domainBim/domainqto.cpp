/*
 * Mirrors take-off assignments into the geometry project, driven by three signals of the take-off
 * project. Creation goes from the "QTO" container to a container per construction element, then a
 * proxy per object, then an object per variable, each made through DomainGeometry and looked up
 * again by its identifier. Deletion runs the other way: proxies first, then containers that hold
 * nothing. DomainGeometry is reached through the owner and must exist before any of these slots
 * runs.
 */
#include "domainqto.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainWorkScope/constructionelement.h>
#include <domainWorkScope/qtomodel.h>

#include <model/property.h>
#include <model/propertytype.h>
#include <model/repository.h>

namespace domainBim {

namespace {

// Serves as the name of both the model and its top container.
const QString QtoName = QStringLiteral("QTO");

// "name" and "xs:type" of a PROPERTYVALUE(name, xs:type) function; false when malformed.
bool propertyOfFunction(const QString& function, QString& name, QString& dataTypeText)
{
    QString arguments = function;
    arguments.remove(QStringLiteral("PROPERTYVALUE(")).remove(QLatin1Char(')'));
    // A comma is tried first, then a semicolon, and exactly two parts are required.
    // PROPERTYVALUE("Area"; 'xs:double') gives one part by comma and two by semicolon, hence Area
    // and xs:double.
    QStringList parts = arguments.split(QLatin1Char(','));
    if (parts.size() != 2)
        parts = arguments.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return false;
    // Trims first and then drops the quotes, so blanks just inside the quotes stay.
    const auto clean = [](QString text) {
        return text.trimmed().remove(QLatin1Char('"')).remove(QLatin1Char('\''));
    };
    name = clean(parts.at(0));
    dataTypeText = clean(parts.at(1));
    return true;
}

} // namespace

DomainQto::DomainQto(BimProject* owner, domainGeometry3D::Project* geometry)
    : DomainOf(owner, owner, geometry)
{
    connectProvider();
    domainQto::QtoProject* project = getProject();
    connect(project, &domainQto::QtoProject::sigQtoCreateGeometryForConstructionElements, this,
        &DomainQto::createGeometryForConstructionElements);
    connect(project, &domainQto::QtoProject::sigQtoDeleteGeometryForConstructionElements, this,
        &DomainQto::deleteGeometryForConstructionElements);
    connect(project, &domainQto::QtoProject::sigQtoDeleteGeometryForAllConstructionElements, this,
        &DomainQto::deleteGeometryForAllConstructionElements);
}

domainGeometry3D::Project* DomainQto::geometryProject() const
{
    return getOwner()->getDomainGeometry()->getProject();
}

domainGeometry3D::GeometricContainer* DomainQto::qtoContainer(bool create)
{
    // The deleting slots come this way, so a deletion never creates the model or the container.
    // All models of the name are searched, but only directly below their roots.
    if (!create) {
        for (model::IModel* model : geometryProject()->getModelsByName(QtoName)) {
            model::IContainer* root = model->getRootContainer();
            for (int i = 0; root && i < root->childCount(); ++i) {
                auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(root->childAt(i));
                if (container && container->getName() == QtoName)
                    return container;
            }
        }
        return nullptr;
    }
    // The status is not needed: a refusal already shows as null, and an existing container is as
    // good as a new one.
    int status = 0;
    return getOwner()->getDomainGeometry()->createContainer(QtoName, QtoName, status);
}

bool DomainQto::createGeometryForConstructionElements(
    QSet<const domainQto::ConstructionElement*> elements,
    QSet<const domainGeometry3D::GeometricElement*> geometricElements, bool)
{
    if (elements.isEmpty() || geometricElements.isEmpty())
        return false;
    // Runs before the reset below starts, because createContainer opens and closes a reset of its
    // own.
    domainGeometry3D::GeometricContainer* qto = qtoContainer(true);
    if (!qto)
        return false;
    domainGeometry3D::Project* geometry = geometryProject();
    // One reset spans the whole batch; the creating calls inside pass false for `resetTree`.
    geometry->startReset();
    bool built = true;
    for (const domainQto::ConstructionElement* element : qAsConst(elements)) {
        domainGeometry3D::GeometricContainer* container = elementContainer(qto, *element);
        if (!container) {
            built = false;
            // Leaves the loop instead of returning, so that finishReset still runs.
            break;
        }
        // Every object goes into every element's container: 2 elements and 3 objects make up to 6
        // proxies.
        for (const domainGeometry3D::GeometricElement* object : qAsConst(geometricElements))
            addProxy(container, *element, *object);
    }
    geometry->finishReset();
    return built;
}

domainGeometry3D::GeometricContainer* DomainQto::elementContainer(
    domainGeometry3D::GeometricContainer* qto, const domainQto::ConstructionElement& element)
{
    // The container's identifier is the element's without the "qto:" mark, so "qto:abc" is
    // mirrored by "abc". This fixed relation lets a later call find the same container again.
    QString id = element.getID();
    id.remove(QStringLiteral("qto:"));
    domainGeometry3D::Project* geometry = geometryProject();
    // A container found here is returned as it is; its values are not written again.
    if (auto* existing = dynamic_cast<domainGeometry3D::GeometricContainer*>(
            geometry->findObject(id, nullptr)))
        return existing;
    const QString answer = getOwner()->getDomainGeometry()->createSubContainer(
        qto->getID(), element.getBusinessKey(), false, id);
    auto* container
        = dynamic_cast<domainGeometry3D::GeometricContainer*>(geometry->findObject(id, nullptr));
    // An empty answer needs no test of its own: nothing was made then, so the lookup gives no
    // container. That also covers an identifier taken by an object of another type.
    if (answer == QLatin1String("-1") || answer == QLatin1String("-2") || !container)
        return nullptr;
    model::IModel* holder = nullptr;
    geometry->findObject(qto->getID(), &holder);
    if (!holder)
        return container;
    // Keeps the full identifier, mark included, which the container's own identifier lacks.
    setValue(id, QStringLiteral("qto:CeID"), model::DataTypeString, element.getID());
    setValue(id, QStringLiteral("qto:OriginCeID"), model::DataTypeString, element.getOriginId());
    setValue(id, QStringLiteral("qto:OriginCeBk"), model::DataTypeString, element.getBusinessKey());
    setValue(id, QStringLiteral("qto:OriginCeCatalogBk"), model::DataTypeString,
        element.getOriginCatalogBusinessKey());
    // Searches for the take-off model that holds this very element. Comparing the address, not
    // just the identifier, rules out a different element with the same identifier in another
    // model. If no model matches, the three catalogue values are left unset.
    for (model::IModel* model : getProject()->getModels()) {
        auto* takeOff = dynamic_cast<domainQto::QtoModel*>(model);
        if (!takeOff || takeOff->getRepository()->getObject(element.getID()) != &element)
            continue;
        const domainQto::QuilletCatalogIdentifier catalog = takeOff->getCatalogIdentifier();
        setValue(id, QStringLiteral("qto:OriginCeLicensee"), model::DataTypeString,
            catalog.licenseeBusinessKey);
        setValue(id, QStringLiteral("qto:OriginCeOrganization"), model::DataTypeString,
            catalog.organizationBusinessKey);
        setValue(id, QStringLiteral("qto:CeCatalogBk"), model::DataTypeString,
            catalog.catalogBusinessKey);
        break;
    }
    return container;
}

void DomainQto::addProxy(domainGeometry3D::GeometricContainer* container,
    const domainQto::ConstructionElement& element, const domainGeometry3D::GeometricElement& object)
{
    // An object that already has a proxy here is left alone, so repeating an assignment adds no
    // second proxy and does not refresh the variables of the first.
    for (int i = 0; i < container->childCount(); ++i) {
        auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(container->childAt(i));
        if (proxy && proxy->getReferencedObject() == &object)
            return;
    }
    DomainGeometry* domain = getOwner()->getDomainGeometry();
    const QString proxyId = domain->createProxy(container->getID(), object.getName(), false);
    auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(
        geometryProject()->findObject(proxyId, nullptr));
    // The answer may be a status text instead of an identifier, so both it and the lookup are
    // checked before the proxy is used.
    if (proxyId == QLatin1String("-1") || proxyId == QLatin1String("-2") || !proxy)
        return;
    // The sets deliver const pointers while the proxy takes a mutable one. The reference is set
    // before the loop because fillVariableObject reads a property through this proxy.
    proxy->setReferencedObject(const_cast<domainGeometry3D::GeometricElement*>(&object));
    for (const domainQto::VariableHeader& variable : element.readVariables()) {
        if (variable.function.isEmpty())
            continue;
        // The proxy itself is the parent, which works because createGenericObject accepts any
        // container and not only a geometric one.
        const QString objectId = domain->createGenericObject(proxyId, variable.businessKey, false);
        // A refused creation yields no object under the answer, and the variable is skipped.
        if (geometryProject()->findObject(objectId, nullptr))
            fillVariableObject(objectId, proxy, variable);
    }
}

void DomainQto::fillVariableObject(const QString& objectId, domainGeometry3D::GeometricProxy* proxy,
    const domainQto::VariableHeader& variable)
{
    model::IModel* holder = nullptr;
    geometryProject()->findObject(objectId, &holder);
    if (!holder)
        return;
    // Name and function text are stored for every variable that gets here; "qto:Value" follows
    // only for a well-formed PROPERTYVALUE function.
    setValue(objectId, QStringLiteral("qto:Name"), model::DataTypeString, variable.name);
    setValue(objectId, QStringLiteral("qto:VelmarFunction"), model::DataTypeString,
        variable.function);
    QString name;
    QString dataTypeText;
    if (!variable.function.contains(QLatin1String("PROPERTYVALUE"))
        || !propertyOfFunction(variable.function, name, dataTypeText))
        return;
    const int dataType = model::stringToDataType(dataTypeText);
    const model::IProperty* property
        = geometryProject()->getProperty(proxy, name, dataType, true, nullptr);
    // The value has the type named in the function. A property that is not found gives an empty
    // value, so the entry exists either way.
    setValue(objectId, QStringLiteral("qto:Value"), dataType,
        property ? property->toString() : QString());
}

void DomainQto::setValue(
    const QString& objectId, const QString& name, int dataType, const QString& text)
{
    model::IModel* holder = nullptr;
    geometryProject()->findObject(objectId, &holder);
    if (!holder)
        return;
    // Types are looked up by name and data type together, so one name can exist with several data
    // types.
    model::PropertyType* type = model::PropertyType::lookupByName(name, dataType);
    if (!type) {
        // The temporary is dropped at once; the type used is the one the second lookup returns. If
        // that is still null, no value is set.
        model::PropertyType(dataType, name, 1, QString(), false, false);
        type = model::PropertyType::lookupByName(name, dataType);
    }
    if (type)
        holder->getRepository()->setProperty(objectId, type->createProperty(text));
}

void DomainQto::deleteGeometryForConstructionElements(
    QSet<const domainQto::ConstructionElement*> elements,
    QSet<const domainGeometry3D::GeometricElement*> geometricElements)
{
    domainGeometry3D::GeometricContainer* qto = qtoContainer(false);
    if (!qto)
        return;
    QList<model::Element*> proxies;
    for (const domainQto::ConstructionElement* element : qAsConst(elements)) {
        domainGeometry3D::GeometricContainer* container = nullptr;
        for (int i = 0; !container && i < qto->childCount(); ++i) {
            auto* candidate = dynamic_cast<domainGeometry3D::GeometricContainer*>(qto->childAt(i));
            // Matches by name, which elementContainer set to the business key, and takes the first
            // container that fits.
            if (candidate && candidate->getName() == element->getBusinessKey())
                container = candidate;
        }
        for (int i = 0; container && i < container->childCount(); ++i) {
            auto* proxy = dynamic_cast<domainGeometry3D::GeometricProxy*>(container->childAt(i));
            // The first test keeps a proxy from being listed twice when two elements lead to the
            // same container. The cast is needed because the set holds GeometricElement pointers.
            if (proxy && !proxies.contains(proxy)
                && geometricElements.contains(
                    dynamic_cast<const domainGeometry3D::GeometricElement*>(
                        proxy->getReferencedObject())))
                proxies.append(proxy);
        }
    }
    // Leaves before any reset starts; containers that were already empty then stay too.
    if (proxies.isEmpty())
        return;
    domainGeometry3D::Project* geometry = geometryProject();
    geometry->startReset();
    // Proxies are collected first and deleted together, because deleting inside the index loops
    // would shift the children being counted.
    getOwner()->deleteElements(proxies, static_cast<basic::IProgress*>(nullptr));
    // Must follow the deletion, since only now does a container that lost its last proxy count 0.
    // One with 2 proxies that lost 1 stays. The pass covers every container below "QTO", not just
    // those of the given elements.
    QList<model::Element*> empty;
    for (int i = 0; i < qto->childCount(); ++i) {
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(qto->childAt(i));
        if (container && container->childCount() == 0)
            empty.append(container);
    }
    if (!empty.isEmpty())
        getOwner()->deleteElements(empty, static_cast<basic::IProgress*>(nullptr));
    geometry->finishReset();
}

void DomainQto::deleteGeometryForAllConstructionElements()
{
    domainGeometry3D::GeometricContainer* qto = qtoContainer(false);
    if (!qto)
        return;
    // Gathered into a list first, so the child count does not change while the loop runs.
    QList<model::Element*> children;
    for (int i = 0; i < qto->childCount(); ++i) {
        if (auto* element = dynamic_cast<model::Element*>(qto->childAt(i)))
            children.append(element);
    }
    if (!children.isEmpty())
        getOwner()->deleteElements(children, static_cast<basic::IProgress*>(nullptr));
}

} // namespace domainBim
