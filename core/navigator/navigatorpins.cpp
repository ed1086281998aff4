/*
 * Creates pin and box markers on the selected surface from template models read out of the
 * resources. loadPinModels() has to run first, since createPinElement() copies its geometry from
 * those templates. The two public ways in, createPinOnSelection() for one parent and createPins()
 * for many, check the selection, build each pin with createPinElement() and then enter it in its
 * model with registerPin(). Both keep one reset of the object tree open around this work.
 */
#include "navigatorproject.h"

#include "createobjectoptions.h"

#include <domainBim/domaingeometry.h>
#include <domainBim/importoptions.h>

#include <datamodelZri/datazri.h>
#include <datamodelZri/factorybase.h>

#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/surface.h>

#include <model/fileobjectids.h>
#include <model/objecthierarchy.h>
#include <model/objectlinks.h>
#include <model/propertytype.h>

#include <geometry/str.h>

#include <basic/identifiers.h>
#include <basic/platform.h>
#include <basic/unitcatalog.h>

#include <QColor>
#include <QDateTime>
#include <QFile>

#include <cmath>
#include <memory>
#include <utility>

namespace velmarCore {

namespace {

// The template ids below name objects inside these two resources, so a resource and its id have to
// change together.
const QString PinModelResource = QStringLiteral(":/velmarCore/Resources/pinModels/pin.zrixml");
const QString BoxModelResource = QStringLiteral(":/velmarCore/Resources/pinModels/Quader.zrixml");
const QString PinTemplateId = QStringLiteral("Pin.dwg::zrPin");
const QString BoxTemplateId = QStringLiteral("Quader.dwg::Pin");
const QString PinName = QStringLiteral("Pin");
const QString PinMaterialName = QStringLiteral("MaterialPin");
// The domain of the geometry.
constexpr int GeometryDomain = 1;

// Holds one reset of the geometry project's object tree open until it goes out of scope, so
// that the tree views show the new pins once, whichever way an operation ends.
class HierarchyResetGuard
{
public:
    // The project may have no object tree; the guard then does nothing.
    explicit HierarchyResetGuard(domainGeometry3D::Project* project)
        : m_hierarchy(project->getObjectHierarchy())
    {
        if (m_hierarchy)
            m_hierarchy->startReset();
    }
    // A copy would finish the same reset a second time.
    HierarchyResetGuard(const HierarchyResetGuard&) = delete;
    HierarchyResetGuard& operator=(const HierarchyResetGuard&) = delete;
    ~HierarchyResetGuard() { finish(); }

    // May be called early to close the reset before the scope ends; m_done keeps the destructor
    // from closing it again.
    void finish()
    {
        if (m_hierarchy && !m_done)
            m_hierarchy->finishReset();
        m_done = true;
    }

private:
    model::IObjectHierarchy* m_hierarchy;
    bool m_done = false;
};

// A geometry model read from a zrixml resource, without progress output; null when the
// resource is missing or does not read.
std::unique_ptr<domainGeometry3D::Model> readTemplateModel(
    domainBim::BimProject* project, const QString& resource)
{
    if (!QFile::exists(resource))
        return nullptr;
    datamodelZri::FactoryBase factory;
    factory.options = domainBim::ImportOptions();
    datamodelZri::DataZri driver(project);
    basic::ErrorCode result;
    driver.importFile(result, &factory, resource, nullptr);
    if (!result.succeeded())
        return nullptr;
    // Takes the model out of the factory and leaves null behind, so that the returned pointer is
    // its only owner. The result is still null if the import succeeded without producing a model.
    return std::unique_ptr<domainGeometry3D::Model>(std::exchange(factory.model, nullptr));
}

// The turn that stands the template's z axis on the normal: the rows are the new x, y and z
// axes, as points are row vectors.
void setStandingRotation(geometry3D::STR& str, const geometry3D::Point& normal)
{
    // Needs a normal that is not zero; createPinElement() puts (0, 0, 1) in place of an empty one.
    const geometry3D::Point z = normal.normalized();
    // Either choice is perpendicular to the normal, as its dot product with it is zero. The first
    // one avoids dividing by a z close to zero. For the normal (0, 0, 1) the axes come out as x
    // (1, 0, 0) and y (0, 1, 0), so the template is not turned. For (1, 0, 0) they are x (0, 0, 1)
    // and y (0, -1, 0).
    geometry3D::Point y = std::fabs(normal.z) < 0.001
        ? geometry3D::Point(normal.y, -normal.x, 0.0)
        : geometry3D::Point(0.0, 1.0, -normal.y / normal.z);
    y.normalize();
    const geometry3D::Point x = y.cross(normal).normalized();
    const geometry3D::Point axes[3] = {x, y, z};
    for (int row = 0; row < 3; ++row) {
        str.rotation[row][0] = axes[row].x;
        str.rotation[row][1] = axes[row].y;
        str.rotation[row][2] = axes[row].z;
    }
}

// Null when the element belongs to no model or to one that is not a geometry model;
// createPinElement() turns such a null down.
domainGeometry3D::Model* geometryModelOf(
    domainGeometry3D::Project* project, const model::Element* element)
{
    return dynamic_cast<domainGeometry3D::Model*>(project->getModelOfObject(element));
}

} // namespace

// A template that cannot be read leaves the one loaded before in place, so calling this again
// never loses a working template.
void NavigatorProject::loadPinModels()
{
    if (std::unique_ptr<domainGeometry3D::Model> pins = readTemplateModel(this, PinModelResource))
        m_pinModel = std::move(pins);
    if (std::unique_ptr<domainGeometry3D::Model> boxes = readTemplateModel(this, BoxModelResource))
        m_boxModel = std::move(boxes);
}

// Builds the pin under parent and links it with target, but does not enter it in the model's
// repository: the caller has to pass a non-null result to registerPin(). Null means that an
// argument, the view, the template or the material was not available, and then no link has been
// made.
domainGeometry3D::Surface* NavigatorProject::createPinElement(const geometry3D::Point& point,
    domainGeometry3D::Surface* target, domainGeometry3D::GeometricContainer* parent,
    domainGeometry3D::Model* model, const CreateObjectOptions& options)
{
    xqtgl::xQGLWidget* view = getViewWidget();
    if (!target || !model || !parent || !view)
        return nullptr;

    // The triangle that faces the eye most counts: a face modelled from both sides gets its
    // pin on the side the user looks at.
    const geometry3D::Point eye = view->getCamera().getEye();
    // The second argument of the normal lookup grows with the distance to the eye: at a distance
    // of 100 it is 2.
    const double distance = point.distance(eye);
    geometry3D::Point normal = target->surfaceNormalAt(point, distance / 50.0, eye - point);
    if (normal.length() <= 0.0)
        normal = geometry3D::Point(0.0, 0.0, 1.0);

    // A type other than Pin or Box leaves templates null and ends in a null result, as does a
    // template that was not loaded.
    domainGeometry3D::Model* templates = nullptr;
    QString templateId;
    if (options.type == CreateObjectOptions::Pin) {
        templates = m_pinModel.get();
        templateId = PinTemplateId;
    } else if (options.type == CreateObjectOptions::Box) {
        templates = m_boxModel.get();
        templateId = BoxTemplateId;
    }
    if (!templates)
        return nullptr;
    const auto* source = dynamic_cast<const domainGeometry3D::Surface*>(
        templates->getRepository()->getObject(templateId));
    if (!source)
        return nullptr;

    // Each pin gets an id of its own, while the name is the same for all of them; it is the id
    // that registerPin() uses to attach the properties.
    auto* pin = new domainGeometry3D::Surface(parent, basic::createGuid(), PinName);
    pin->copyGeometry(source, false);
    domainGeometry3D::Material* material
        = model->getOrCreateMaterial(PinMaterialName, QColor(0, 255, 0), 0.0);
    // This is the last step that can fail, so the pin is deleted here and the links are written
    // only for a pin that will be returned.
    if (!material) {
        delete pin;
        return nullptr;
    }
    pin->setMaterial(material);

    geometry3D::STR str;
    str.reset();
    // One factor for all three axes keeps the proportions of the template.
    str.scale = geometry3D::Point(options.scale, options.scale, options.scale);
    str.translation = point;
    str.center = point;
    setStandingRotation(str, normal);
    pin->transform(str);

    const QString user = basic::currentUserName();
    const QDateTime now = QDateTime::currentDateTime();
    // The link is stored in both directions, with the same user and time, so that it can be
    // followed from the pin as well as from the surface. Without a link set the pin is still
    // created.
    model::ObjectToObjectSet* links = getDomainGeometry()->getProject()->getLinkSet();
    if (links) {
        links->addLink(pin, target, user, now);
        links->addLink(target, pin, user, now);
    }
    return pin;
}

// The model must not be null. Both callers get here only with a pin from createPinElement(), which
// returns none without a model.
void NavigatorProject::registerPin(
    domainGeometry3D::Surface* pin, domainGeometry3D::Model* model, const geometry3D::Point& point)
{
    model::Repository* repository = model->getRepository();
    // The object goes in first, because the properties below are written to the repository under
    // its id.
    model::addOwnObject(*repository, pin);
    model->getMetaData().addModification();
    const QString unit = basic::UnitCatalog::findUnit(QStringLiteral("m"));
    const auto write
        = [&](const QString& name, int dataType, const QString& unitCode, const QVariant& value) {
              repository->setProperty(pin->getID(),
                  model::PropertyType::createTypedProperty(
                      name, dataType, GeometryDomain, unitCode, false, value));
          };
    // The texts and the date carry an empty unit; the three coordinates share the one found for
    // "m" and hold the point as it was passed in.
    write(QStringLiteral("zriComponentType"), model::DataTypeString, QString(), PinName);
    write(QStringLiteral("zrSetCreated"), model::DataTypeDateTime, QString(),
        QDateTime::currentDateTime());
    write(QStringLiteral("PinX"), model::DataTypeDouble, unit, point.x);
    write(QStringLiteral("PinY"), model::DataTypeDouble, unit, point.y);
    write(QStringLiteral("PinZ"), model::DataTypeDouble, unit, point.z);
}

// Exactly one Surface has to be selected. The outcome is in result: 1 for success, -1 for several
// selected elements, -2 for none, -3 for an element that is no Surface and -4 when no pin could be
// built, which includes a missing parent.
domainGeometry3D::Surface* NavigatorProject::createPinOnSelection(basic::ErrorCode& result,
    domainGeometry3D::GeometricContainer* parent, const geometry3D::Point& point,
    const CreateObjectOptions& options)
{
    result = basic::ErrorCode();
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    QSet<model::Element*> selected;
    geometry->getSelectedObjects(selected);
    if (selected.size() > 1) {
        result = basic::ErrorCode(-1, tr("More than one element selected!"));
        return nullptr;
    }
    if (selected.isEmpty()) {
        result = basic::ErrorCode(-2, tr("No element selected!"));
        return nullptr;
    }
    auto* target = dynamic_cast<domainGeometry3D::Surface*>(*selected.constBegin());
    if (!target) {
        result = basic::ErrorCode(-3, tr("Selected element is not a geometric Surface!"));
        return nullptr;
    }
    domainGeometry3D::Model* model = parent ? geometryModelOf(geometry, parent) : nullptr;
    // Opened only after the selection has passed, so a refused call does not reset the tree views.
    HierarchyResetGuard reset(geometry);
    domainGeometry3D::Surface* pin = createPinElement(point, target, parent, model, options);
    if (!pin) {
        result = basic::ErrorCode(-4, tr("Failed to create Pin object!"));
        return nullptr;
    }
    registerPin(pin, model, point);
    result = basic::ErrorCode(1, QString());
    return pin;
}

// Puts a pin at the same point under each usable node and returns how many were made: of three
// nodes, one of them not a GeometricContainer, at most two get a pin. A status of 1 tells only
// that the number of selected elements was right, so the count has to be looked at too. New pins
// are appended to created, which is not cleared first.
int NavigatorProject::createPins(const QList<model::IContainerObject*>& nodes,
    const geometry3D::Point& point, const CreateObjectOptions& options,
    QList<model::Element*>& created, int& status)
{
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    QSet<model::Element*> selected;
    geometry->getSelectedObjects(selected);
    if (selected.size() > 1) {
        status = -1;
        return 0;
    }
    if (selected.isEmpty()) {
        status = -2;
        return 0;
    }
    auto* target = dynamic_cast<domainGeometry3D::Surface*>(*selected.constBegin());
    int count = 0;
    HierarchyResetGuard reset(geometry);
    for (model::IContainerObject* node : nodes) {
        auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(node);
        if (!container)
            continue;
        domainGeometry3D::Model* model = geometryModelOf(geometry, container);
        domainGeometry3D::Surface* pin = createPinElement(point, target, container, model, options);
        if (!pin)
            continue;
        m_createdObjectIds.append(pin->getID());
        registerPin(pin, model, point);
        created.append(pin);
        ++count;
    }
    // Closes the tree reset before the result is reported; the guard's destructor then has nothing
    // left to do.
    reset.finish();
    status = 1;
    return count;
}

} // namespace velmarCore
