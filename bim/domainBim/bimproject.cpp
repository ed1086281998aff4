/*
 * Builds, connects and takes apart the domains of a building project. The constructor creates the
 * geometry domain first, because other domains work on its project, then links the domain projects
 * with property providers and registers itself as their observer; the observer methods raise the
 * project's version number. Lookups by domain mask go through forEachDomainInMask(), which skips
 * null domains, so they also answer while the destructor takes the domains down. DomainQto is the
 * exception: setApplicationConfig() creates it, and only when the configuration asks for it.
 */
#include "bimproject.h"

#include <domainBim/applicationconfig.h>
#include <domainBim/automationproject.h>
#include <domainBim/dataproviderrest.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainBim/tools4d.h>

#include <domainDB/databasemodel.h>
#include <domainGeometry3D/geometricproxy.h>
#include <domainQA/attributecheckmodel.h>
#include <domainRdbms/datardbms.h>
#include <model/containermodel.h>
#include <model/domainmask.h>
#include <model/objecthierarchy.h>
#include <model/projectfilereads.h>
#include <model/propertytypetree.h>

#include <QFileInfo>
#include <QNetworkAccessManager>

#include <utility>

namespace domainBim {

namespace {

// The projects of the domains, in the order given.
template <typename... Domains> QList<model::IProject*> projectsOf(Domains*... domains)
{
    // The cast gives the list one element type, whatever class each getProject() returns. No
    // pointer is tested, so DomainQto, which may be null, must not be passed.
    return {static_cast<model::IProject*>(domains->getProject())...};
}

} // namespace

// Calls the function for each existing domain whose type is in the mask. The order of the visits
// below becomes the order of getProjects() and getDataProviders(). The domains are passed with
// their own types, so the function has to be generic, such as a lambda taking auto*. A new domain
// is found by mask only once it has a visit() line.
template <typename Function>
void BimProject::forEachDomainInMask(int domainMask, Function function) const
{
    const auto visit = [&](auto* domain) {
        if (domain && model::maskContains(domain->getDomainType(), domainMask))
            function(domain);
    };
    visit(m_domainGeometry);
    visit(m_domainActivities);
    visit(m_domainDocuments);
    visit(m_domainBuildingStructure);
    visit(m_domainQto);
    visit(m_domainBoq);
    visit(m_domainTypes);
    visit(m_domainProcessComponents);
    visit(m_domainResources);
    visit(m_domainQA);
    visit(m_domainClashDetection);
}

BimProject::BimProject(QObject* parent)
    : QObject(parent)
{
    // init() has to come first: itClear() deletes m_iteratorObjects, which must be null by then.
    init();
    itClear();
    // Made before the domains, since their property types are added to it as soon as each one
    // exists.
    m_propertyTypeModel = new model::PropertyTypeModel_Model();
    m_documentModel = new DocumentModel(this, this);

    // Its project is handed to the constructors of building structure, boq, types, process
    // components, documents and resources, so geometry comes before them.
    m_domainGeometry = new DomainGeometry(this);
    domainGeometry3D::Project* geometry = m_domainGeometry->getProject();
    m_propertyTypeModel->addPropertyTypeModel(geometry->getPropertyTypeModel());
    m_domainActivities = new DomainActivities(this);
    m_propertyTypeModel->addPropertyTypeModel(
        m_domainActivities->getProject()->getPropertyTypeModel());
    m_domainBuildingStructure = new DomainBuildingStructure(this, geometry);
    domainBuildingStructure::BuildingStructureProject* buildingStructure
        = m_domainBuildingStructure->getProject();
    m_propertyTypeModel->addPropertyTypeModel(buildingStructure->getPropertyTypeModel());
    m_domainBoq = new DomainBoq(this, geometry);
    m_propertyTypeModel->addPropertyTypeModel(m_domainBoq->getProject()->getPropertyTypeModel());
    m_domainTypes = new DomainTypes(this, geometry);
    m_propertyTypeModel->addPropertyTypeModel(m_domainTypes->getProject()->getPropertyTypeModel());
    m_domainProcessComponents = new DomainProcessComponents(this, geometry);
    domainActivities::ActivityProject* activities = m_domainActivities->getProject();
    // The addresses point to models obtained from the activity project, so the activities have to
    // exist by now.
    m_domainProcessComponents->setTaskModels(
        &activities->getVisualisationModel(), &activities->getRestrictionsModel());
    m_propertyTypeModel->addPropertyTypeModel(
        m_domainProcessComponents->getProject()->getPropertyTypeModel());
    m_domainDocuments = new DomainDocuments(this, geometry, buildingStructure);
    m_propertyTypeModel->addPropertyTypeModel(
        m_domainDocuments->getProject()->getPropertyTypeModel());
    m_domainQA = new DomainQA(this);
    m_propertyTypeModel->addPropertyTypeModel(m_domainQA->getProject()->getPropertyTypeModel());
    m_domainClashDetection = new DomainClashDetection(this, m_domainGeometry);
    m_propertyTypeModel->addPropertyTypeModel(
        m_domainClashDetection->getProject()->getPropertyTypeModel());
    m_domainResources = new DomainResources(this, geometry, buildingStructure);
    m_propertyTypeModel->addPropertyTypeModel(
        m_domainResources->getProject()->getPropertyTypeModel());

    m_dataProviderREST = new DataProviderREST(this);
    m_domainRdbms = new DomainRdbms(this);
    // providerTakers() uses every domain it names without a null test, so this waits until the
    // last of them exists.
    const QList<model::IProject*> takers = providerTakers();
    for (model::IProject* project : takers)
        project->addPropertyProvider(m_domainRdbms->getDataRDBMS(), false);
    m_dataBaseModel = new domainDB::DataBaseModel(this);
    for (model::IProject* project : takers)
        project->addPropertyProvider(m_dataBaseModel, false);
    m_domainResources->getProject()->setDataBaseModel(m_dataBaseModel);
    // The link in the other direction: the geometry project takes these seven domain projects as
    // property providers. It is not in the list itself, so it never becomes its own provider.
    const QList<model::IProject*> geometryProviders
        = projectsOf(m_domainActivities, m_domainBuildingStructure, m_domainBoq, m_domainTypes,
            m_domainProcessComponents, m_domainDocuments, m_domainResources);
    for (model::IProject* project : geometryProviders)
        geometry->addPropertyProvider(project, false);

    m_automationProject = new AutomationProject(this);
    m_tools4D = new Tools4D(this);
    m_attributeCheckModel = new domainQABase::AttributeCheckModel(
        QStringLiteral("Attribute Check"), geometry, this, m_dataBaseModel);

    const QList<model::IProject*> observed = projectsOf(m_domainGeometry, m_domainActivities,
        m_domainBuildingStructure, m_domainDocuments, m_domainBoq, m_domainQA,
        m_domainProcessComponents, m_domainTypes, m_domainResources, m_domainClashDetection);
    for (model::IProject* project : observed) {
        // A second entry for this project could count one change twice in the version number.
        if (!project->observers().contains(this))
            project->observers().append(this);
    }
    model::PropertyType::clearAllModified();
}

BimProject::~BimProject()
{
    itClear();
    // The tools leave the schedule project, so they go before the domains. Each pointer is
    // cleared before its object goes: a domain that leaves its models tells the providers, which
    // ask this project for the domains still standing.
    delete std::exchange(m_tools4D, nullptr);
    delete std::exchange(m_dataBaseModel, nullptr);
    delete std::exchange(m_propertyTypeModel, nullptr);
    delete std::exchange(m_domainQto, nullptr);
    delete std::exchange(m_domainActivities, nullptr);
    delete std::exchange(m_domainBoq, nullptr);
    delete std::exchange(m_domainBuildingStructure, nullptr);
    delete std::exchange(m_domainDocuments, nullptr);
    delete std::exchange(m_domainGeometry, nullptr);
    delete std::exchange(m_domainRdbms, nullptr);
    delete std::exchange(m_domainQA, nullptr);
    delete std::exchange(m_domainTypes, nullptr);
    delete std::exchange(m_domainProcessComponents, nullptr);
    delete std::exchange(m_domainResources, nullptr);
    delete std::exchange(m_domainClashDetection, nullptr);
    delete std::exchange(m_attributeCheckModel, nullptr);
    delete std::exchange(m_automationProject, nullptr);
    delete std::exchange(m_networkAccessManager, nullptr);
}

// The domain projects that are given the database providers. DomainQto is not among them: the
// constructor calls this before setApplicationConfig() can create it.
QList<model::IProject*> BimProject::providerTakers() const
{
    return projectsOf(m_domainGeometry, m_domainActivities, m_domainBuildingStructure,
        m_domainDocuments, m_domainBoq, m_domainQA, m_domainProcessComponents, m_domainTypes,
        m_domainResources, m_domainClashDetection);
}

QList<model::IPropertyProvider*> BimProject::getDataProviders(int domainMask) const
{
    QList<model::IPropertyProvider*> providers;
    forEachDomainInMask(
        domainMask, [&](auto* domain) { providers.append(domain->getDataProvider()); });
    return providers;
}

// Empty when no domain matches. Rule::selectObjects() builds on this: it asks with one bit, takes
// the first entry and reports failure when there is none.
QList<model::IProject*> BimProject::getProjects(int domainMask) const
{
    QList<model::IProject*> projects;
    forEachDomainInMask(domainMask, [&](auto* domain) { projects.append(domain->getProject()); });
    return projects;
}

model::BaseDbModel* BimProject::getPropertyDatabaseModel() const
{
    return m_dataBaseModel;
}

// The configuration is kept as a plain pointer that the destructor does not delete, so its owner
// must keep it alive while the project uses it. DomainQto is created at most once: a later call
// finds m_domainQto set and returns, and a configuration without costingInterface10 does not
// remove it.
void BimProject::setApplicationConfig(ApplicationConfig* config)
{
    m_applicationConfig = config;
    if (!config || !config->costingInterface10 || m_domainQto)
        return;
    m_domainQto = new DomainQto(this, m_domainGeometry->getProject());
    m_propertyTypeModel->addPropertyTypeModel(m_domainQto->getProject()->getPropertyTypeModel());
}

// Hands the progress to the project or the server it reports to, which does not report back.
// NOLINTNEXTLINE(misc-no-recursion)
void BimProject::setProgress(basic::IProgress* progress)
{
    model::IGlobalProject::setProgress(progress);
    // The element type is spelled out because the providers are of different classes, from which
    // no common type could be deduced. The domains are used without a null test, so they must all
    // exist before this is called.
    for (basic::IProgressDelegate* provider :
        std::initializer_list<basic::IProgressDelegate*> {m_domainGeometry->getDataProvider(),
            m_domainActivities->getDataProvider(), m_domainResources->getDataProvider(),
            m_domainBoq->getDataProvider(), m_domainTypes->getDataProvider(),
            m_domainDocuments->getDataProvider(), m_domainProcessComponents->getDataProvider(),
            m_domainBuildingStructure->getDataProvider(), m_domainClashDetection->getDataProvider(),
            m_domainQA->getDataProvider()})
        provider->setProgress(progress);
    // Domain projects that report progress themselves take the sink too.
    const QList<model::IProject*> projects = projectsOf(m_domainGeometry, m_domainActivities,
        m_domainDocuments, m_domainBoq, m_domainBuildingStructure, m_domainProcessComponents,
        m_domainTypes, m_domainResources, m_domainClashDetection, m_domainQA);
    for (model::IProject* project : projects) {
        if (auto* delegate = dynamic_cast<basic::IProgressDelegate*>(project))
            delegate->setProgress(progress);
    }
}

void BimProject::resolveGeometryProxies()
{
    domainGeometry3D::Project* geometry = m_domainGeometry->getProject();
    domainGeometry3D::resolveGeometricProxies(
        geometry->getObjectHierarchy()->getRootContainer(), *geometry);
}

void BimProject::onGeometryDocumentAdded()
{
    // The proxies go first, so that the check items of clash detection and QA are resolved with
    // the proxies already dealt with.
    resolveGeometryProxies();
    if (m_domainClashDetection)
        m_domainClashDetection->getProject()->resolveAllCheckItems();
    if (m_domainQA)
        m_domainQA->getProject()->resolveAllCheckItems();
}

// Only sets the members and deletes nothing, so a call on a project in use would lose the objects
// it owns. It belongs at the start of the constructor, before the first object is created.
void BimProject::init()
{
    m_propertyTypeModel = nullptr;
    m_domainGeometry = nullptr;
    m_domainActivities = nullptr;
    m_domainBuildingStructure = nullptr;
    m_domainQto = nullptr;
    m_domainBoq = nullptr;
    m_domainDocuments = nullptr;
    m_domainQA = nullptr;
    m_domainTypes = nullptr;
    m_domainProcessComponents = nullptr;
    m_domainClashDetection = nullptr;
    m_domainResources = nullptr;
    m_automationProject = nullptr;
    m_dataBaseModel = nullptr;
    m_domainRdbms = nullptr;
    m_dataProviderREST = nullptr;
    m_networkAccessManager = nullptr;
    m_documentModel = nullptr;
    m_applicationConfig = nullptr;
    m_iteratorObjects = nullptr;
    m_iteratorPosition = -1;
    m_tools4D = nullptr;
    m_attributeCheckModel = nullptr;
    m_tempValues.clear();
}

void BimProject::itClear()
{
    // Resetting the pointer makes a repeated call harmless, as the next delete gets null. The
    // position -1 goes with having no objects.
    delete m_iteratorObjects;
    m_iteratorObjects = nullptr;
    m_iteratorPosition = -1;
}

void BimProject::setProjectInfo(const NavigatorProjectInfo& info)
{
    if (info == m_projectInfo)
        return;
    m_projectInfo = info;
    // The project's files are those of its folder: none is read or written through a link
    // that leads out of it.
    model::setProjectFolder(
        info.getFileName().isEmpty() ? QString() : QFileInfo(info.getFileName()).absolutePath());
    // Sent after the information and the folder have been replaced, so that a directly connected
    // slot finds the new values. For the file "/work/tower/plan.x" the folder is "/work/tower".
    emit projectInfoChanged();
}

void BimProject::exportPropertiesIFC(int& result, const QHash<int, QSet<model::Element*>>&,
    const QHash<int, QSet<model::PropertyTypeKey>>&, const ExportOptionsProperties&,
    basic::IProgress*)
{
    result = 0;
}

void BimProject::importIfcProperties(
    int&, const ImportOptionsProperties&, basic::IProgress*, QTextStream*)
{
}

void BimProject::raiseVersionNumber()
{
    // Only an enabled project counts. The number is changed in place and not through
    // setProjectInfo(), so 7 becomes 8 without projectInfoChanged() being emitted.
    if (isEnabled())
        m_projectInfo.setVersionNumber(m_projectInfo.getVersionNumber() + 1);
}

void BimProject::onProjectReset(model::IProject*)
{
    // A reset is counted like any other change: the number goes up and does not start again.
    raiseVersionNumber();
}

void BimProject::onModelAdded(model::IProject*, model::IModel*)
{
    raiseVersionNumber();
}

void BimProject::onModelRemoved(model::IProject*, model::IModel*)
{
    raiseVersionNumber();
}

void BimProject::onModelsAdded(model::IProject*, const QSet<model::IModel*>&)
{
    // One notification counts once, whatever the size of the set: five models added together raise
    // the version by 1, while five calls of onModelAdded() raise it by 5.
    raiseVersionNumber();
}

void BimProject::onModelsRemoved(model::IProject*, const QSet<model::IModel*>&)
{
    // As in onModelsAdded(), the whole set is one step.
    raiseVersionNumber();
}

} // namespace domainBim
