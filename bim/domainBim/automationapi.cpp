/*
 * Lets callers look up, create, change and delete objects of the project with plain strings: ids,
 * id lists and XML. The methods take the current project from getBimProject, resolve the ids there
 * or in the projects of a domain, and hand the work on to what they find. Outcomes go back as
 * return values: an id or a number as text, a count, or a code whose meaning differs from method
 * to method. No pointer is kept here between calls, so ids are resolved afresh each time. The
 * shorter overloads fill in defaults and end in the full ones.
 */
#include "automationapi.h"

#include "bimproject.h"
#include "domainbuildingstructure.h"
#include "domaingeometry.h"
#include "domains.h"

#include <domainActivities/taskmodel.h>

#include <domainBuildingStructure/buildingstructureelement.h>
#include <domainBuildingStructure/buildingstructuremodel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/typeitem.h>
#include <domainBuildingStructure/typeproject.h>

#include <domainDocuments/documentelements.h>

#include <domainResources/processcomponentproject.h>
#include <domainResources/resourceitems.h>
#include <domainResources/resourcesproject.h>

#include <domainGeometry3D/beyondsite.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>

#include <basic/identifiers.h>

#include <geometry/sitelimits.h>
#include <geometry/str.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/fileobjectids.h>
#include <model/metadata.h>
#include <model/model.h>
#include <model/project.h>
#include <model/propertydatabase.h>
#include <model/propertytype.h>
#include <model/repository.h>

#include <QSet>

#include <algorithm>
#include <QXmlStreamReader>

namespace domainBim {

namespace {

// Twenty-four set bits, which include the domain bits that createModel tells apart, 0x1 to 0x400.
constexpr int AllDomains = 0xffffff;
constexpr int GeometryDomain = 1;
// The most objects whose values one write may create.
constexpr int MaxCreatedValues = 5000;

// The identifiers of a list text ("a;b;"), empty parts dropped.
QStringList splitIdList(const QString& text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Whether the object is the root container of one of the project's models.
bool isModelRoot(const model::IProject* project, const model::IObject* object)
{
    if (!project)
        return false;
    // The root container is cast to IObject before the comparison, since pointers to different
    // base classes of one object need not be equal.
    for (const model::IModel* candidate : project->getModels())
        if (dynamic_cast<const model::IObject*>(candidate->getRootContainer()) == object)
            return true;
    return false;
}

// The object below the model's root container joins the model's repository.
void addRootChild(model::IModel* owner, model::Element* child)
{
    model::addOwnObject(*owner->getRepository(), child);
}

} // namespace

bool AutomationAPI::hasElement(const QString& id)
{
    int mask = AllDomains;
    return getBimProject()->findObject(id, mask) != nullptr;
}

QString AutomationAPI::createModel(const QString& name, bool createRootC, const QString& domain)
{
    const int mask = model::domainsFromString(domain);
    if (mask == 0)
        return QStringLiteral("-2");
    BimProject* project = getBimProject();
    model::IModel* created = nullptr;
    // One bit picks one domain. A mask of two bits, such as 0x3, matches no case and ends as "-1",
    // as does a domain that returned no model; "-2" is kept for a domain text that gave no bit.
    switch (mask) {
    case 0x1:
        created = project->getDomainGeometry()->createModel(name, createRootC, QString(), QString());
        break;
    case 0x2:
        created = project->getDomainActivities()->createModel(name, QString());
        break;
    case 0x4:
        created = project->getDomainDocuments()->createModel(name);
        // createModel of this domain takes no flag for a first container, so createRootC is met
        // here by a child of the root that bears the model's name. The resources do the same,
        // geometry gets the flag passed on, and the remaining domains ignore it.
        if (created && createRootC)
            addRootChild(created,
                new domainDocuments::Container(created->getRootContainer(), basic::createId(), name));
        break;
    case 0x8:
        created = project->getDomainBuildingStructure()->createModel(name);
        break;
    case 0x20:
        created = project->getDomainBoq()->createModel(name);
        break;
    case 0x80:
        created = project->getDomainProcessComponents()->createModel(name);
        break;
    case 0x100:
        created = project->getDomainClashDetection()->createModel(name);
        break;
    case 0x200:
        created = project->getDomainTypes()->createModel(name);
        break;
    case 0x400:
        created = project->getDomainResources()->createModel(name);
        if (created && createRootC)
            addRootChild(created,
                new domainResources::ResourceItem(
                    created->getRootContainer(), basic::createId(), name));
        break;
    default:
        break;
    }
    return created ? created->getID() : QStringLiteral("-1");
}

QString AutomationAPI::createModel(const QString& name, bool createRootC)
{
    return createModel(name, createRootC, QStringLiteral("geometry"));
}

QString AutomationAPI::createModel(const QString& name)
{
    return createModel(name, true);
}

int AutomationAPI::deleteObjects(const QString& idList)
{
    BimProject* project = getBimProject();
    QList<model::Element*> elements;
    for (const QString& id : splitIdList(idList)) {
        model::IProject* domainProject = nullptr;
        model::IObject* object = project->findObjectAndProject(id, AllDomains, domainProject);
        auto* element = dynamic_cast<model::Element*>(object);
        // Passes over ids that lead to no element, root containers of models, and repeats: "a;a;"
        // gives one entry, so no pointer is handed over twice.
        if (!element || isModelRoot(domainProject, object) || elements.contains(element))
            continue;
        elements.append(element);
    }
    // The result is how far the list shrinks across deleteElements: 5 handed over and 2 left gives
    // 3. The size therefore has to be taken before the call.
    const int handedOver = elements.size();
    project->deleteElements(elements, static_cast<basic::IProgress*>(nullptr));
    return handedOver - elements.size();
}

QString AutomationAPI::createObjectFromXml(const QString& parentId, const QString& objectXML)
{
    BimProject* project = getBimProject();
    model::IProject* domainProject = nullptr;
    auto* parent = dynamic_cast<model::Element*>(
        project->findObjectAndProject(parentId, AllDomains, domainProject));
    if (!parent)
        return QStringLiteral("-1");
    QXmlStreamReader reader(objectXML);
    // Only the ID of the outermost element is read here; the domain's own reader gets the whole
    // text again together with the id to use.
    reader.readNextStartElement();
    QString id = reader.attributes().value(QStringLiteral("ID")).toString();
    int anyDomain = AllDomains;
    // An id already in use in the project is replaced, so giving an object's own XML back makes a
    // second object with another id. Callers must go on with the returned id, not the one in their
    // XML.
    if (id.isEmpty() || project->findObject(id, anyDomain))
        id = basic::createId();
    basic::ErrorCode result(0, QString());
    const model::Element* created = nullptr;
    // The project that holds the parent decides which reader takes the XML. The types tested by
    // name hand back the new object directly; the last branch has to find it.
    if (auto* geometry = dynamic_cast<domainGeometry3D::Project*>(domainProject))
        created = geometry->createObjectFromXml(result, id, parent, objectXML);
    else if (auto* structure
        = dynamic_cast<domainBuildingStructure::BuildingStructureProject*>(domainProject))
        created = structure->createObjectFromXml(result, id, parent, objectXML);
    else if (auto* types = dynamic_cast<domainTypes::TypeProject*>(domainProject))
        created = types->createObjectFromXml(result, id, parent, objectXML);
    else if (auto* resources = dynamic_cast<domainResources::ResourcesProject*>(domainProject))
        created = resources->createObjectFromXml(result, id, parent, objectXML);
    else if (auto* components
        = dynamic_cast<domainProcessComponents::ProcessComponentProject*>(domainProject))
        created = components->createObjectFromXml(result, id, parent, objectXML);
    else if (domainProject) {
        // The other domains read their own element XML under the identifier given.
        domainProject->createObjectsFromXml(result, id, parent, objectXML);
        // The new object is looked up by the id passed in, and only after a positive code.
        if (result.code > 0)
            created = domainProject->findObject(id, nullptr);
    }
    // Without an object the text is the result code, still the 0 it started with if no reader
    // changed it.
    return created ? created->getID() : QString::number(result.code);
}

int AutomationAPI::transformObject(const QString& objId, const QString& transformation)
{
    int mask = AllDomains;
    model::IObject* object = getBimProject()->findObject(objId, mask);
    if (!object)
        return -1;
    // What the XML does not mention keeps the values from reset.
    geometry3D::STR str;
    str.reset();
    QXmlStreamReader reader(transformation);
    // What is no number reads as 0; "nan", an endless number or one beyond any site spoils
    // the whole transformation.
    bool withinSite = true;
    const auto site = [&withinSite](QStringView text) {
        double value = 0.0;
        if (!geometry3D::readOptionalSiteNumber(text, value))
            withinSite = false;
        return value;
    };
    const auto number = [&reader, &site](const char* name) {
        return site(reader.attributes().value(QLatin1String(name)));
    };
    // Names are matched at any depth, so the outer element may be called anything. A second
    // element of the same name replaces the earlier values and does not add to them.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = reader.name();
        if (name == QLatin1String("scale")) {
            str.scale = geometry3D::Point(number("sx"), number("sy"), number("sz"));
        } else if (name == QLatin1String("translate")) {
            str.translation = geometry3D::Point(number("dx"), number("dy"), number("dz"));
        } else if (name == QLatin1String("rotate")) {
            str.center = geometry3D::Point(number("x"), number("y"), number("z"));
            const QString matrix = reader.attributes().value(QStringLiteral("m")).toString();
            const QStringList values = matrix.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // An absent or blank m leaves the rotation as it is.
            if (!values.isEmpty()) {
                // Numbers beyond the nine entries are left unread.
                str.rotation.setZero();
                // The numbers fill the matrix row by row: entry 5 goes to rotation[1][2]. Where
                // there are fewer than nine, the remaining entries stay 0.
                for (int i = 0; i < std::min(int(values.size()), 9); ++i)
                    str.rotation[i / 3][i % 3] = site(values.at(i));
            }
        }
    }
    // This check and the next come before any change, so -2 and the first -3 leave the object as
    // it was. A wrong type is reported ahead of a number beyond the site.
    auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object);
    if (!element)
        return -2;
    if (!withinSite)
        return -3;
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    // An element without a model is still transformed, but there is then nothing to mark as
    // modified and no check of where it ended up.
    domainGeometry3D::Model* holder = geometry->findModelOfObject(element);
    element->transform(str);
    if (!holder)
        return 1;
    // The element has been transformed by now, so the -3 below, unlike the one above, is returned
    // after a change and with the model marked.
    holder->getMetaData().setModified();
    // Numbers within the site may still move the element beyond it.
    if (domainGeometry3D::leaveOutJoinedBeyondSite(
            *holder, {element}, geometry, geometry->getGlobalProject()))
        return -3;
    return 1;
}

QString AutomationAPI::createMaterial(const QString& matXml, const QString& modelId)
{
    QXmlStreamReader reader(matXml);
    // Held by the unique_ptr so that the early returns below free it.
    std::unique_ptr<domainGeometry3D::Material> material(
        domainGeometry3D::readMaterialXml(reader));
    if (!material)
        return QString();
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    domainGeometry3D::MaterialModel& table = geometry->getMaterialModel();
    // A known id wins over the new XML: the material in the table stays as it is, and the one just
    // read is dropped.
    if (const domainGeometry3D::Material* existing = table.getMaterialById(material->getID()))
        return existing->getID();
    // A modelId that names no geometry model is no error; the default model takes the material
    // instead.
    auto* owner = dynamic_cast<domainGeometry3D::Model*>(geometry->getModel(modelId));
    if (!owner)
        owner = geometry->getDefaultModel();
    if (!owner)
        return QString();
    const QString id = material->getID();
    // From here the unique_ptr no longer frees the material. The model and the table are given the
    // same object, not a copy each.
    domainGeometry3D::Material* added = material.release();
    owner->addMaterial(added);
    table.addMaterial(added);
    table.resetModel();
    return id;
}

QString AutomationAPI::createMaterial(const QString& matXml)
{
    return createMaterial(matXml, QString());
}

int AutomationAPI::setMaterialToObjects(const QString& matId, const QString& objectIds)
{
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    domainGeometry3D::Material* material = geometry->getMaterialModel().getMaterialById(matId);
    if (!material)
        return -1;
    // A set, so an element named directly and again through its container is changed and counted
    // once. Ids that are unknown or of another kind are passed over without an error.
    QSet<domainGeometry3D::GeometricElement*> changed;
    for (const QString& part : splitIdList(objectIds)) {
        model::Element* object = geometry->findObject(part.trimmed(), nullptr);
        if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
            changed.insert(element);
        } else if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object)) {
            // A container stands for the geometric elements collected below it; children of other
            // types are skipped.
            QSet<model::Element*> below;
            model::collectChildElements(container, below);
            for (model::Element* child : below)
                if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(child))
                    changed.insert(element);
        }
    }
    for (domainGeometry3D::GeometricElement* element : changed)
        element->setMaterial(material);
    return changed.size();
}

int AutomationAPI::setPropertyValueDB(const QString& objIdList, const QString& propName,
    const QString& propDataType, const QString& propDomain, const QVariant& value,
    bool createType)
{
    const int dataType = model::stringToDataType(propDataType);
    if (dataType == model::DataTypeUnknown)
        return -5;
    // Without a domain the ids are looked for in the geometry domain alone.
    const int mask = propDomain.isEmpty() ? GeometryDomain : model::domainsFromString(propDomain);
    BimProject* project = getBimProject();
    const QStringList ids = splitIdList(objIdList);
    if (ids.isEmpty())
        return -2;
    const QList<model::IProject*> projects = project->getProjects(mask);
    QStringList found;
    // One unknown id ends the call with -2 before anything is written: for "a;b;x" without an x, a
    // and b keep their values too. The first project that knows the id is enough.
    for (const QString& id : ids) {
        const QString trimmed = id.trimmed();
        model::IProject* holder = nullptr;
        for (model::IProject* candidate : projects) {
            if (candidate->findObject(trimmed, nullptr)) {
                holder = candidate;
                break;
            }
        }
        if (!holder)
            return -2;
        found.append(trimmed);
    }
    model::IPropertyDatabase* database = project->getActiveDatabase();
    if (!database)
        return -1;
    // The limit applies only with createType set: 5000 ids pass, 5001 do not. Repeated ids count
    // each time, as found keeps them.
    if (createType && found.size() > MaxCreatedValues) {
        progressError(tr("More than %1 elements selected").arg(MaxCreatedValues));
        return -2;
    }
    basic::ErrorCode result;
    database->writePropertyValues(
        result, found, propName, dataType, mask, value, createType, QString(), false);
    // Past the checks above, the code is whatever writePropertyValues left in result.
    return result.code;
}

int AutomationAPI::setPropertyValueDB(const QString& objIdList, const QString& propName,
    const QString& propDataType, const QString& propDomain, const QVariant& value)
{
    // Creating is switched on here, so this form is bound by MaxCreatedValues.
    return setPropertyValueDB(objIdList, propName, propDataType, propDomain, value, true);
}

} // namespace domainBim
