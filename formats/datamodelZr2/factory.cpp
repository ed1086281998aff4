/*
 * Creates the objects of one geometry model, registers them in its repository and finishes the
 * model once reading is done. The create methods make the model on demand, so the first of them
 * may also empty the tables. Proxies and containers that name another element by identifier are
 * only noted in lists while reading, and the resolve methods work through those lists later.
 * Whatever deletes a noted object must first take it out of the lists, since they hold plain
 * pointers.
 */
#include "factory.h"

#include <datamodelZri/factoryparts.h>
#include <datamodelZri/objectprovider.h>

#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectalignment.h>
#include <domainGeometry3D/objectlines.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/objecttext.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/repository.h>

#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <typeinfo>

namespace datamodelZr2 {

using domainGeometry3D::GeometricContainer;
using domainGeometry3D::GeometricElement;
using domainGeometry3D::GeometricProxy;
using domainGeometry3D::Material;
using domainGeometry3D::Surface;

namespace {

const int reportEvery = 50;

// Casting to const void* gives the address of the complete object, so pointers of different base
// types compare correctly; the node must be passed as such an address. The cast reads the object,
// so every object still in the list has to be alive when this runs.
template <typename Reference>
void dropReferences(QList<QPair<Reference*, QString>>& references, const void* node)
{
    references.erase(std::remove_if(references.begin(), references.end(),
                         [node](const QPair<Reference*, QString>& reference) {
                             return dynamic_cast<const void*>(reference.first) == node;
                         }),
        references.end());
}

void noParent(const char* signature, const QString& id)
{
    qDebug().noquote()
        << QStringLiteral("<%1> NO PARENT, OBJECT ID = %2 !").arg(QLatin1String(signature), id);
}

} // namespace

Factory::Factory() = default;

Factory::~Factory() = default;

void Factory::initModel()
{
    if (!model) {
        createModel();
        model->getRoot()->setName(model->getName());
    }
    // The tables are emptied even when the model is kept. The remembered default goes with them,
    // because it points to a material of the table and is trusted only as long as that material is
    // in it.
    m_materials.clear();
    m_defaultGiven = DefaultGiven();
    m_proxyReferences.clear();
    m_containerGeometryReferences.clear();
}

void Factory::forget(const void* node)
{
    dropReferences(m_proxyReferences, node);
    dropReferences(m_containerGeometryReferences, node);
}

GeometricContainer* Factory::createContainer(model::IContainer* parent, const QString& id,
    const QString& name, bool composite, const QString& geometryId)
{
    if (!model)
        initModel();
    // A composite takes the place of the element of its identifier that sits in a geometric
    // container; any other container read under a taken identifier is numbered. The records of
    // the file reach their objects by index; one that names the identifier reaches the object
    // read first under it.
    GeometricContainer* container = createReplacingContainer(
        parent, takesPlaceOf(id, composite) ? id : freeObjectId(id), name, composite);
    model::addFileObject(*model->getRepository(), container);
    // Noted whenever a geometry identifier is given, whatever the composite flag says;
    // resolveContainerGeometry does the lookup.
    if (!geometryId.isEmpty())
        m_containerGeometryReferences.append(qMakePair(container, geometryId));
    return container;
}

void Factory::deleteReplaced(GeometricElement* element)
{
    // Comes before the base call, because forget has to compare against a living element.
    forget(dynamic_cast<const void*>(element));
    FactoryGeometry::deleteReplaced(element);
}

GeometricProxy* Factory::createProxy(
    model::IContainer* parent, const QString& id, const QString& name, const QString& referencedId)
{
    if (!model)
        initModel();
    // Only the proxy's own identifier is made free; the referenced one is kept as read, since it
    // has to match the target.
    auto* proxy = new GeometricProxy(parent ? parent : model->getRoot(), freeObjectId(id), name);
    proxy->setReferencedId(referencedId);
    m_proxyReferences.append(qMakePair(proxy, referencedId));
    model::addFileObject(*model->getRepository(), proxy);
    return proxy;
}

// The shared body of the element creators; the signature serves only the log line for a missing
// parent. The element can end up with another identifier than the one passed in, so callers should
// keep the returned pointer instead of looking it up by the old identifier.
template <typename T>
T* Factory::createElement(
    model::IContainer* parent, const QString& id, const QString& name, const char* signature)
{
    if (!model)
        initModel();
    if (!parent) {
        noParent(signature, id);
        return nullptr;
    }
    auto* element = new T(parent, freeObjectId(id), name);
    model::addFileObject(*model->getRepository(), element);
    return element;
}

Surface* Factory::createObject3D(
    model::IContainer* parent, const QString& id, const QString& name, bool opening)
{
    Surface* surface = createElement<Surface>(parent, id, name,
        "virtual Surface* Factory::createObject3D(IContainer*, const QString&, const QString&, "
        "bool)");
    // The surface is null when there was no parent.
    if (surface)
        surface->setOpening(opening);
    return surface;
}

domainGeometry3D::ObjectLines* Factory::createObjectLines(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectLines>(parent, id, name,
        "virtual ObjectLines* Factory::createObjectLines(IContainer*, const QString&, const "
        "QString&)");
}

domainGeometry3D::ObjectText* Factory::createObjectText(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectText>(parent, id, name,
        "virtual ObjectText* Factory::createObjectText(IContainer*, const QString&, const "
        "QString&)");
}

domainGeometry3D::ObjectPoint* Factory::createObjectPoint(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectPoint>(parent, id, name,
        "virtual ObjectPoint* Factory::createObjectPoint(IContainer*, const QString&, const "
        "QString&)");
}

domainGeometry3D::ObjectAlignment* Factory::createObjectAlignment(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::ObjectAlignment>(parent, id, name,
        "virtual ObjectAlignment* Factory::createObjectAlignment(IContainer*, const QString&, "
        "const QString&)");
}

domainGeometry3D::GenericElement* Factory::createGenericObject(
    model::IContainer* parent, const QString& id, const QString& name)
{
    return createElement<domainGeometry3D::GenericElement>(parent, id, name,
        "virtual GenericElement* Factory::createGenericObject(IContainer*, const QString&, "
        "const QString&)");
}

Material* Factory::createMaterial(const QString& id, const QString& name)
{
    if (!model)
        initModel();
    // The first call for an identifier decides the name: after ("a", "X"), a call with ("a", "Y")
    // returns the material named X.
    Material* material = m_materials.value(id);
    if (!material) {
        material = new Material(nullptr, id, name);
        m_materials.insert(id, material);
    }
    // Table and model are separate, so a material found in the table is still checked against the
    // model.
    if (!model->hasMaterial(material))
        model->addMaterial(material);
    return material;
}

Material* Factory::getMaterial(const QString& id) const
{
    return m_materials.value(id);
}

void Factory::setMaterial(model::IObject* object, Material* material)
{
    // An object that is no GeometricElement becomes null in the cast and ends in the log line of
    // setElementMaterial.
    setElementMaterial(dynamic_cast<GeometricElement*>(object), material);
}

void Factory::setElementMaterial(GeometricElement* element, Material* material)
{
    if (!element) {
        qDebug().noquote() << "<virtual void Factory::setMaterial(IObject*, Material*)> OBJECT "
                              "== NULL, FAIL !";
        return;
    }
    if (!material) {
        // Remembers the answer for the last kind, so a run of elements of one kind does the lookup
        // once: of three surfaces in a row without material, the second and third take the short
        // way. typeid of the dereferenced element gives its dynamic type. Should one type have two
        // type_info addresses, the comparison merely fails and the lookup is done again.
        const std::type_info& kind = typeid(*element);
        if (m_defaultGiven.kind == &kind) {
            // The table holds the material since it was given last.
            if (!m_defaultGiven.defaults)
                return;
            material = m_defaultGiven.material;
            if (!model->hasMaterial(material))
                model->addMaterial(material);
            // True is what the long way would pass too, as the identifier is in the table by now.
            m_defaultGiven.defaults->giveTo(*material, true);
            element->setMaterial(material);
            return;
        }
        const datamodelZri::DefaultMaterial* defaults = datamodelZri::defaultMaterial(element);
        // Stored before the null check, so that a kind without a default is remembered as well.
        m_defaultGiven = {&kind, defaults, nullptr};
        if (!defaults)
            return;
        // A material of the file under the default's identifier is no stand-in: it is written
        // again as read.
        const QString id = QString::fromLatin1(defaults->id);
        // Must be asked before createMaterial, which inserts the identifier and would make the
        // answer true every time.
        const bool inFile = m_materials.contains(id);
        material = createMaterial(id, id);
        m_defaultGiven.material = material;
        defaults->giveTo(*material, inFile);
    }
    element->setMaterial(material);
}

void Factory::insertIntoContainer(model::IObject* parent, model::IObject* object)
{
    datamodelZri::insertIntoGeometricContainer(parent, object, QStringLiteral("Factory"));
}

void Factory::updateGeometry(model::IObject* object)
{
    // Null and objects of other kinds are left as they are.
    auto* surface = dynamic_cast<Surface*>(object);
    if (!surface)
        return;
    surface->computeTriangleNormals();
    finishSurface(surface);
}

void Factory::removeEmptyContainers()
{
    log(tr("Removing empty Containers ..."));
    QSet<GeometricContainer*> removed;
    model->removeEmptyContainers(removed);
    // The removed containers are still alive here and belong to this method. All of them leave the
    // lists before the first is deleted, because forget reads every object that is still listed.
    for (GeometricContainer* container : qAsConst(removed)) {
        model->getRepository()->removeProperties(container->getID());
        forget(dynamic_cast<const void*>(container));
    }
    if (!removed.isEmpty()) {
        log(tr("%1 empty %2 removed.")
                .arg(removed.size())
                .arg(removed.size() == 1 ? tr("Container") : tr("Containers")));
    }
    qDeleteAll(removed);
}

void Factory::finishModel()
{
    if (!model)
        return;
    if (options.removeEmptyContainers)
        removeEmptyContainers();
    // Fetched after the removal, which deletes containers that an earlier list could still hold.
    const QList<model::Element*> objects = model->getRepository()->getObjects();
    log(tr("Updating Geometry (%1 Objects)...").arg(objects.size()));
    const geometry3D::STR transformation = options.getTransformation();
    for (int i = 0; i < objects.size(); ++i) {
        // With 120 objects this reports at 0, 50 and 100, as 0, about 0.42 and about 0.83; the
        // call after the loop supplies the 1.0, also for an empty list.
        if (i % reportEvery == 0)
            report(double(i) / objects.size());
        model::Element* object = objects.at(i);
        // Most objects are surfaces, line sets or texts, which no cast needs to look through.
        const std::type_info& type = typeid(*object);
        // Compares exact types; an object of a class derived from one of these goes on to the
        // cast.
        if (type == typeid(Surface) || type == typeid(domainGeometry3D::ObjectLines)
            || type == typeid(domainGeometry3D::ObjectText)) {
            continue;
        }
        if (auto* container = dynamic_cast<GeometricContainer*>(object))
            container->domainGeometry3D::GeometryBoundedElement::transform(transformation);
    }
    report(1.0);
}

void Factory::resolveProxyReferences()
{
    datamodelZri::resolveProxies(
        m_proxyReferences, m_provider, QStringLiteral("void Factory::resolveProxyReferences()"));
}

void Factory::resolveContainerGeometry()
{
    for (const auto& reference : qAsConst(m_containerGeometryReferences)) {
        // Without a model, an unknown identifier or an object of another type all give null; the
        // container is then logged and left without this geometry.
        auto* element = model
            ? dynamic_cast<GeometricElement*>(model->getRepository()->getObject(reference.second))
            : nullptr;
        if (!element) {
            qDebug().noquote() << QStringLiteral(
                "No GeometricElement with id %1 available for container %2 / %3!")
                                      .arg(reference.second, reference.first->getName(),
                                          reference.first->getID());
            continue;
        }
        // Taken out of its parent first, so that the element is not a child there and the
        // container's own geometry at once.
        if (model::IContainer* parent = element->getParent())
            parent->removeChild(element);
        reference.first->setReference(element);
    }
}

void Factory::log(const QString& text) const
{
    // The factory also works without a provider; messages and progress are then dropped.
    if (m_provider)
        m_provider->progressMessage(text);
}

void Factory::report(double fraction) const
{
    if (m_provider)
        m_provider->progressValue(fraction);
}

} // namespace datamodelZr2
