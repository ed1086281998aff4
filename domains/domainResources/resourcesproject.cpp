/*
 * Sets up and tears down the resources domain's project and creates its items. A request in XML
 * passes from createObjectFromXml to one of the two create methods, which build the item below a
 * resource type and hand it to addItem. That method registers it in the repository of the parent's
 * model, marks the model modified and then tells the tree model, so callers need do none of this
 * themselves.
 */
#include "resourcesproject.h"

#include "resourceitems.h"
#include "resourcesmodel.h"
#include "resourcestree.h"
#include "xmlfragment.h"

#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/linkrulemodel.h>
#include <model/objecthierarchy.h>
#include <model/propertytype.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

#include <QXmlStreamReader>

namespace domainResources {

// The header declares m_root before m_hierarchy, and members are initialised in that order, so the
// tree model receives a root that already exists. Swapping the declarations would pass it an
// uninitialised pointer.
ResourcesProject::ResourcesProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject,
    domainBuildingStructure::BuildingStructureProject* buildingStructureProject, QObject* parent)
    : model::IProject(DomainBit, globalProject, nullptr, parent)
    , m_root(new ResourceType(nullptr, basic::createId(), QStringLiteral("OH")))
    , m_hierarchy(new ObjectHierarchy(m_root, QStringLiteral("domain-res"), this))
    , m_geometryProject(geometryProject)
    , m_buildingStructureProject(buildingStructureProject)
{
    // Called here because a virtual call made in the base constructor cannot reach this class's
    // override, which adds the count of linked resources.
    registerDefaultPropertyTypes();
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString),
        model::PropertyAccessRights::AccessChangeValues);
    m_overlayOptions.setMaxItems(5);
    m_overlayOptions.setBorderWidthSelected(2);
    setName(QStringLiteral("RESOURCES"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
    getLinkRuleModel()->setLinkedProject(geometryProject);
}

ResourcesProject::~ResourcesProject()
{
    // The models go first, while the project's root that their own roots hang below still exists.
    // The tree model was built on m_root and therefore goes before it.
    model::deleteProjectModels(*this);
    delete m_hierarchy;
    delete m_root;
}

void ResourcesProject::reset()
{
    m_hierarchy->startReset();
    model::IProject::reset();
    m_hierarchy->clear();
    m_hierarchy->finishReset();
}

model::IContainerObject* ResourcesProject::createContainer(model::IContainerObject*, const QString&)
{
    return nullptr;
}

void ResourcesProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createObjectFromXml(result, id, parent, xml);
}

model::Element* ResourcesProject::createObjectFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    result.reset();
    // A null parent fails this cast too, so it ends in the same -2 as a parent of another kind.
    auto* parentType = dynamic_cast<ResourceType*>(parent);
    if (!parentType) {
        result = basic::ErrorCode(-2, tr("Resources can only be created below a resource type."));
        return nullptr;
    }
    // The callback sets recognised for the two element names it knows and leaves it untouched for
    // others, which tells an unknown element apart from one that was known but gave no object.
    model::Element* created = createElementFromXml(result, xml, staticMetaObject.className(),
        [&](const QXmlStreamReader& reader, bool& recognised) -> model::Element* {
            const QString name = reader.attributes().value(QStringLiteral("name")).toString();
            if (reader.name() == QLatin1String("resourceItem")) {
                recognised = true;
                return createResourceType(parentType, id, name);
            }
            if (reader.name() == QLatin1String("resourceInstance")) {
                recognised = true;
                return createResourceInstance(parentType, id, name);
            }
            return nullptr;
        });
    if (created) {
        if (model::IModel* model = getModelOfObject(parentType))
            model->getMetaData().setModified();
    }
    return created;
}

QString ResourcesProject::expandLinkedPlaceholders(
    const QString& text, model::IObject* linkedObject)
{
    return m_geometryProject ? m_geometryProject->expandLinkedPlaceholders(text, linkedObject)
                             : text;
}

QString ResourcesProject::getProviderName() const
{
    return QStringLiteral("Resources Project");
}

xqtgl::OverlayPainterOptions* ResourcesProject::getOverlayPainterOptions() const
{
    return new xqtgl::OverlayPainterOptions(m_overlayOptions);
}

ResourcesModel* ResourcesProject::createModel()
{
    auto* model = new ResourcesModel;
    addModel(model);
    return model;
}

ResourceType* ResourcesProject::createResourceType(
    ResourceType* parent, const QString& id, const QString& name)
{
    if (!parent)
        return nullptr;
    auto* type = new ResourceType(parent, id.isEmpty() ? basic::createId() : id, name);
    addItem(parent, type);
    return type;
}

ResourceInstance* ResourcesProject::createResourceInstance(
    ResourceType* parent, const QString& id, const QString& name)
{
    if (!parent)
        return nullptr;
    auto* instance = new ResourceInstance(parent, id.isEmpty() ? basic::createId() : id, name);
    addItem(parent, instance);
    return instance;
}

void ResourcesProject::addItem(ResourceType* parent, model::Element* item)
{
    // If no model holds the parent, the item is not registered here and nothing is marked
    // modified, yet the tree model is still told.
    if (model::IModel* model = getModelOfObject(parent)) {
        model::addOwnObject(*model->getRepository(), item);
        model->getMetaData().setModified();
    }
    m_hierarchy->sendLayoutChanged();
}

void ResourcesProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainResources");
    names.displayName = tr("Resources");
    names.itemName = tr("Resource");
    names.itemsName = tr("Resources");
    // The second argument of tr is a disambiguation: it lets translators give this use of the same
    // source text its own form.
    names.itemsDativeName = tr("Resources", "Dative");
}

} // namespace domainResources
