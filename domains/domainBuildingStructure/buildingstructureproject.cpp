#include "buildingstructureproject.h"

#include "bsrelation.h"
#include "buildingstructureelement.h"
#include "buildingstructuremodel.h"
#include "elementtree.h"
#include "projectsupport.h"

#include <domainGeometry3D/geometryproject.h>

#include <model/fileobjectids.h>
#include <model/linkrulemodel.h>

#include <basic/errorcode.h>
#include <basic/identifiers.h>

namespace domainBuildingStructure {

BuildingStructureProject::BuildingStructureProject(model::IGlobalProject* globalProject,
    domainGeometry3D::Project* geometryProject, QObject* parent)
    : model::IProject(DomainBit, globalProject, new model::ObjectToObjectSet, parent)
    , m_relation(std::make_unique<BsRelation>(this))
    , m_geometryProject(geometryProject)
    , m_treeRoot(new BuildingStructureElement(
          typeBsContainer, nullptr, basic::createId(), QStringLiteral("OH")))
{
    registerDefaultPropertyTypes();
    m_treeRoot->setKey(QStringLiteral("."));
    m_hierarchy = new ObjectHierarchy(m_treeRoot, QStringLiteral("domain-bs"), this);
    setAccessRights(model::PropertyTypeKey(QStringLiteral("Comment"), model::DataTypeString),
        AccessChangeValues);
    addCapabilities(1);
    getPropertyTypeModel()->setTitle(QStringLiteral("BUILDING STRUCTURE"));
    getPropertyTypeModel()->addPropertyProvider(this, false);
    getLinkRuleModel()->setLinkedProject(m_geometryProject);
}

BuildingStructureProject::~BuildingStructureProject()
{
    m_relation->clear();
    model::deleteProjectModels(*this);
    delete m_hierarchy;
    m_treeRoot->deleteChildren();
    delete m_treeRoot;
}

BuildingStructureElement* BuildingStructureProject::createElement(
    int type, BuildingStructureElement* parent, const QString& id, const QString& name)
{
    if (!parent)
        return nullptr;
    m_hierarchy->startReset();
    auto* element
        = new BuildingStructureElement(type, parent, id.isEmpty() ? basic::createGuid() : id, name);
    if (model::IModel* model = getModelOfObject(parent)) {
        model::addOwnObject(*model->getRepository(), element);
        model->getMetaData().addModification();
    }
    m_hierarchy->finishReset();
    return element;
}

BuildingStructureModel* BuildingStructureProject::createModel()
{
    auto* model = new BuildingStructureModel;
    model->getMetaData().addModification();
    addModel(model);
    return model;
}

BuildingStructureModel* BuildingStructureProject::getBuildingStructureModel(
    const BuildingStructureElement* element) const
{
    return findModelHolding<BuildingStructureModel>(element);
}

void BuildingStructureProject::reset()
{
    m_hierarchy->startReset();
    m_relation->clear();
    if (!getGlobalProject())
        model::deleteProjectModels(*this);
    model::IProject::reset();
    m_hierarchy->clear();
    m_hierarchy->finishReset();
}

void BuildingStructureProject::removeModel(model::IModel* model)
{
    if (model && getModels().contains(model))
        m_relation->removeElements(model->getRepository()->getObjects());
    model::IProject::removeModel(model);
}

void BuildingStructureProject::deleteObjects(const QList<model::Element*>& elements,
    QSet<model::Element*>& removed, QHash<QString, QSet<model::IProperty*>>& taken,
    basic::IProgress* progress)
{
    m_relation->removeElements(elements);
    model::IProject::deleteObjects(elements, removed, taken, progress);
}

model::IObjectHierarchy* BuildingStructureProject::getObjectHierarchy() const
{
    return m_hierarchy;
}

BuildingStructureElement* BuildingStructureProject::createObjectFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    auto* parentElement = dynamic_cast<BuildingStructureElement*>(parent);
    if (!parentElement) {
        result = basic::ErrorCode(-2, QString());
        return nullptr;
    }
    BuildingStructureElement* created = nullptr;
    const int code = createFromFirstElement(*this, parentElement, xml, QStringLiteral("section"),
        [&](const QXmlStreamAttributes& attributes) {
            created = createElement(typeFromKey(attributes.value(QLatin1String("type")).toString()),
                parentElement, id, attributes.value(QLatin1String("name")).toString());
            return created != nullptr;
        });
    result = basic::ErrorCode(code, QString());
    return code == 1 ? created : nullptr;
}

void BuildingStructureProject::createObjectsFromXml(
    basic::ErrorCode& result, const QString& id, model::Element* parent, const QString& xml)
{
    createObjectFromXml(result, id, parent, xml);
}

void BuildingStructureProject::getPlaceholders(QStringList& placeholders)
{
    appendPlaceholders(placeholders, m_geometryProject, *this, DomainBit);
}

QString BuildingStructureProject::expandLinkedPlaceholders(
    const QString& text, model::IObject* linkedObject)
{
    return resolveLinkedPlaceholders(m_geometryProject, text, linkedObject);
}

void BuildingStructureProject::getDomainNames()
{
    model::DomainNames& names = domainNamesRecord();
    names.key = QStringLiteral("domainBuildingStructure");
    names.displayName = tr("Building Structure");
    names.itemName = tr("Section");
    names.itemsName = tr("Sections");
    names.itemsDativeName = tr("Sections", "Dative");
}

} // namespace domainBuildingStructure
