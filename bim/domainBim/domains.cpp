/*
 * Wires a group of domains to their BimProject and creates their models. Every domain here except
 * DomainRdbms connects a provider in its constructor. Models come about in two ways:
 * DomainActivities and DomainBoq also list the new model in the document table and record its
 * creation, while the others only name what their project's createModel returns.
 */
#include "domains.h"

#include <domainBim/bimproject.h>
#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/modelcreation.h>

#include <basic/identifiers.h>
#include <domainActivities/taskmodel.h>
#include <domainBuildingStructure/typemodel.h>
#include <domainClashDetection/clashdetectionmodel.h>
#include <domainDocuments/documentelements.h>
#include <domainDocuments/documentmodel.h>
#include <domainDocuments/webservice.h>
#include <domainQA/objectcheckmodel.h>
#include <domainRdbms/datardbms.h>
#include <domainResources/processcomponentmodel.h>
#include <domainResources/resourcesmodel.h>
#include <domainWorkScope/workscopemodel.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace domainBim {

namespace {

// Names a model the domain made when a name is given.
template <typename Model> Model* named(Model* model, const QString& name)
{
    // Passes null through, so callers can wrap a creating call directly. An empty name leaves the
    // name the model already has.
    if (model && !name.isEmpty())
        model->setName(name);
    return model;
}

} // namespace

QString DomainActivities::freeScheduleFileName(const QString& id) const
{
    // The short hash has 65,536 values: two schedules may share one, and then the second
    // takes a numbered name rather than the first one's file.
    QSet<QString> taken;
    // Names are compared in lower case, because two names that differ only in case mean the same
    // file on some file systems.
    for (model::IModel* model : m_project.getModels())
        taken.insert(model->getMetaData().getProjectFileName().toLower());
    const QString stem = QString::number(basic::shortHash(id));
    const QDir folder(owner->getProjectDirectory());
    QString name = QStringLiteral("%1.modTS.tsxml").arg(stem);
    // Both the names held by loaded models and the files on disk count as taken, since either may
    // exist without the other. If 517.modTS.tsxml is taken, 517-2.modTS.tsxml is tried, then
    // 517-3.modTS.tsxml.
    for (int number = 2; taken.contains(name.toLower()) || folder.exists(name); ++number)
        name = QStringLiteral("%1-%2.modTS.tsxml").arg(stem).arg(number);
    return name;
}

DomainActivities::DomainActivities(BimProject* owner)
    : DomainOf(owner, owner)
{
    connectProvider();
}

domainActivities::TaskModel* DomainActivities::createModel(const QString& name, const QString& id)
{
    auto* created
        = new domainActivities::TaskModel(id.isEmpty() ? basic::createId() : id, QString());
    named(created, name);
    // Chosen from the final identifier, which may just have been generated, and before the model
    // joins the project, so the search sees only the other schedules.
    const QString projectFileName = freeScheduleFileName(created->getID());
    m_project.addModel(created);
    model::MetaData& metaData = created->getMetaData();
    stampCreatedModel(metaData, projectFileName, QString());
    // Set after the stamp, so these two values stand whatever the stamp writes.
    metaData.setSourceApp(QStringLiteral("VELMAR QUON"));
    metaData.setSourceFormat(QStringLiteral("tsxml"));

    auto* document = new Document;
    document->kind = Document::KindSchedule;
    document->model = created;
    metaData.setModified();
    owner->getDocumentModel()->addDocument(document);
    recordCreatedModel(owner, "DomainActivities", projectFileName);
    return created;
}

DomainDocuments::DomainDocuments(BimProject* owner, domainGeometry3D::Project* geometry,
    domainBuildingStructure::BuildingStructureProject* buildingStructure)
    : DomainOf(owner, owner, geometry, buildingStructure)
{
    connectProvider();
    // A function is handed over instead of the manager, so the manager is asked of the owner when
    // it is needed and not already here. The setting is static and therefore shared by all users
    // of WebService.
    domainDocuments::WebService::setNetworkAccessManagerSource(
        [owner] { return owner->getNetworkAccessManager(); });
}

DomainDocuments::~DomainDocuments()
{
    // The static setting outlives this object, so the manager is withdrawn here.
    domainDocuments::WebService::setNetworkAccessManager(nullptr);
}

model::IModel* DomainDocuments::createModel(const QString& name)
{
    return named(m_project.createModel(), name);
}

// Reports through `status`: -1 when no object has the identifier, -2 when the object is not a
// document container, 1 once the synchronisation has been called. The initial 0 is replaced on
// every path.
void DomainDocuments::synchronizeContainer(const QString& containerId, int& status)
{
    status = 0;
    model::Element* object = m_project.findObject(containerId, nullptr);
    if (!object) {
        status = -1;
        return;
    }
    auto* container = dynamic_cast<domainDocuments::Container*>(object);
    if (!container) {
        status = -2;
        return;
    }
    m_project.synchronizeDirectory(container);
    // Says that the call was made; synchronizeDirectory hands back no result that is looked at
    // here.
    status = 1;
}

DomainQA::DomainQA(BimProject* owner)
    : DomainOf(owner, owner, nullptr)
    , m_postProcess(owner)
    , m_ruleEvaluator(owner)
{
    // Both helpers are members passed by address and are set before the provider is connected.
    m_project.setPostProcess(&m_postProcess);
    m_project.setRuleEvaluator(&m_ruleEvaluator);
    connectProvider();
}

model::IModel* DomainQA::createModel(const QString& name)
{
    return named(m_project.createModel(), name);
}

DomainBoq::DomainBoq(BimProject* owner, domainGeometry3D::Project* geometry)
    : DomainOf(owner, owner, geometry)
{
    connectProvider();
}

model::IModel* DomainBoq::createModel(const QString& name)
{
    // The project takes the name itself, so `named` is not used. The project file name recorded
    // below is read from the metadata and not built here, unlike for schedules.
    domainWorkScope::WorkScopeModel* created = m_project.createModel(name);
    auto* document = new Document;
    document->kind = Document::KindWorkScope;
    document->model = created;
    owner->getDocumentModel()->addDocument(document);
    created->getMetaData().setModified();
    recordCreatedModel(owner, "DomainBoq", created->getMetaData().getProjectFileName());
    return created;
}

DomainProcessComponents::DomainProcessComponents(
    BimProject* owner, domainGeometry3D::Project* geometry)
    : DomainOf(owner, owner, geometry)
{
    connectProvider();
}

model::IModel* DomainProcessComponents::createModel(const QString& name)
{
    return named(m_project.createModel(), name);
}

// Keeps both pointers and passes the same ones to the project, so the two sides agree. Both are
// replaced on each call: passing null for one drops the earlier model.
void DomainProcessComponents::setTaskModels(
    domainActivities::TaskVisualisationModel* visualisations,
    domainActivities::TaskRestrictionsModel* restrictions)
{
    m_visualisations = visualisations;
    m_restrictions = restrictions;
    m_project.setTaskVisualisationModel(visualisations);
    m_project.setTaskRestrictionsModel(restrictions);
}

DomainClashDetection::DomainClashDetection(
    BimProject* owner, domainGeometry3D::IDomainGeometry* geometry)
    : DomainOf(owner, owner, geometry)
    , m_postProcess(owner)
{
    m_project.setPostProcess(&m_postProcess);
    connectProvider();
}

void DomainClashDetection::showClashList(const QString& idList)
{
    // Without a panel the call does nothing, and the identifiers are not even resolved.
    if (m_panel)
        m_panel->showClashResults(getProject()->collectResultsByIds(idList), true);
}

model::IModel* DomainClashDetection::createModel(const QString& name)
{
    return named(m_project.createModel(), name);
}

DomainTypes::DomainTypes(BimProject* owner, domainGeometry3D::Project* geometry)
    : DomainOf(owner, owner, geometry)
{
    connectProvider();
}

model::IModel* DomainTypes::createModel(const QString& name)
{
    return named(m_project.createModel(), name);
}

DomainResources::DomainResources(BimProject* owner, domainGeometry3D::Project* geometry,
    domainBuildingStructure::BuildingStructureProject* buildingStructure)
    : DomainOf(owner, owner, geometry, buildingStructure)
{
    connectProvider();
}

model::IModel* DomainResources::createModel(const QString& name)
{
    return named(m_project.createModel(), name);
}

// Derives from DomainBase directly: there is no project and no provider to connect, only the
// database object it owns.
DomainRdbms::DomainRdbms(BimProject* owner)
    : DomainBase(owner)
    , m_dataRDBMS(std::make_unique<domainRdbms::DataRDBMS>(owner))
{
}

DomainRdbms::~DomainRdbms()
{
    // Closed explicitly while the object still exists; the owning pointer destroys it only after
    // this body.
    m_dataRDBMS->closeDB(1);
}

} // namespace domainBim
