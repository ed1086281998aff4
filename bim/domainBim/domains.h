#pragma once

#include <domainBim/dataproviderdomains.h>
#include <domainBim/domainbase.h>
#include <domainBim/postprocesscd.h>
#include <domainBim/postprocessqa.h>

#include <domainActivities/activityproject.h>
#include <domainActivities/isimulationpanel.h>
#include <domainBuildingStructure/buildingstructureproject.h>
#include <domainBuildingStructure/typeproject.h>
#include <domainClashDetection/clashdetectionproject.h>
#include <domainClashDetection/iclashdetectiontools.h>
#include <domainClashDetection/iclashpanel.h>
#include <domainDocuments/documentproject.h>
#include <domainQA/objectcheckproject.h>
#include <domainResources/processcomponentproject.h>
#include <domainResources/resourcesproject.h>
#include <domainWorkScope/workscopeproject.h>

#include <memory>

namespace domainRdbms {
class DataRDBMS;
}

namespace domainBim {

// The schedules: task models, listed as documents when made here.
class DomainActivities
    : public DomainOf<domainActivities::ActivityProject, DataProviderActivities, 2>
{
public:
    explicit DomainActivities(BimProject* owner);

    // An empty task model in the project's folder, listed in the document table. An empty
    // identifier gets a new one.
    domainActivities::TaskModel* createModel(const QString& name, const QString& id);

    // The schedule panel that runs the 4D simulation, null until the main window makes one
    // known; not owned.
    domainActivities::ISimulationPanel* getSimulationPanel() const { return m_simulationPanel; }
    void setSimulationPanel(domainActivities::ISimulationPanel* panel)
    {
        m_simulationPanel = panel;
    }

private:
    // "<short hash>.modTS.tsxml", numbered when another schedule or file has that name.
    QString freeScheduleFileName(const QString& id) const;

    domainActivities::ISimulationPanel* m_simulationPanel = nullptr;
};

class DomainDocuments : public DomainOf<domainDocuments::DocumentProject, DataProviderDocuments, 4>
{
public:
    // The web-service containers send through the owner's network access manager.
    DomainDocuments(BimProject* owner, domainGeometry3D::Project* geometry,
        domainBuildingStructure::BuildingStructureProject* buildingStructure);
    ~DomainDocuments();

    model::IModel* createModel(const QString& name);
    // -1 no object of the identifier, -2 the object is no container, 1 synchronised.
    void synchronizeContainer(const QString& containerId, int& status);
};

class DomainQA : public DomainOf<domainQA::ObjectCheckProject, DataProviderQA, 16>
{
public:
    explicit DomainQA(BimProject* owner);

    model::IModel* createModel(const QString& name);

private:
    PostProcessQA m_postProcess;
    RuleEvaluatorQA m_ruleEvaluator;
};

// The bill of quantities: work-scope models, listed as documents when made here.
class DomainBoq : public DomainOf<domainWorkScope::WorkScopeProject, DataProviderBoq, 32>
{
public:
    DomainBoq(BimProject* owner, domainGeometry3D::Project* geometry);

    model::IModel* createModel(const QString& name);
};

class DomainProcessComponents : public DomainOf<domainProcessComponents::ProcessComponentProject,
                                    DataProviderProcessComponents, 128>
{
public:
    DomainProcessComponents(BimProject* owner, domainGeometry3D::Project* geometry);

    model::IModel* createModel(const QString& name);
    // The schedule's visualisation styles and restrictions, not owned.
    void setTaskModels(domainActivities::TaskVisualisationModel* visualisations,
        domainActivities::TaskRestrictionsModel* restrictions);
    domainActivities::TaskVisualisationModel* getTaskVisualisationModel() const
    {
        return m_visualisations;
    }
    domainActivities::TaskRestrictionsModel* getTaskRestrictionsModel() const
    {
        return m_restrictions;
    }

private:
    domainActivities::TaskVisualisationModel* m_visualisations = nullptr;
    domainActivities::TaskRestrictionsModel* m_restrictions = nullptr;
};

class DomainClashDetection
    : public DomainOf<domainClashDetection::ClashDetectionProject, DataProviderClashDetection, 256>,
      public domainClashDetection::IClashDetectionTools
{
public:
    DomainClashDetection(BimProject* owner, domainGeometry3D::IDomainGeometry* geometry);

    model::IModel* createModel(const QString& name);

    // The clash panel, null until the main window makes one known; not owned.
    domainClashDetection::IClashPanel* getClashPanel() const { return m_panel; }
    void setClashPanel(domainClashDetection::IClashPanel* panel) { m_panel = panel; }
    // Shows the results that the ";"-separated identifiers name (runs and containers stand for
    // the results below them) in the clash panel, zoomed; nothing without a panel.
    void showClashList(const QString& idList);

    // --- Clash result geometry, in the "CLASHES" model of the geometry domain ---
    // Per call one new container; per result one object whose identifier follows from the
    // two element identifiers, so that a later call finds it again. Afterwards only the
    // clashing elements and the result objects are visible.
    void createIntersectionObjects(
        const QList<domainClashDetection::ClashDetectionResultItem*>& results) override;
    void createClearanceSpaceObjects(
        const QList<domainClashDetection::ClashDetectionResultItem*>& results) override;

private:
    PostProcessCD m_postProcess;
    domainClashDetection::IClashPanel* m_panel = nullptr;
};

class DomainTypes : public DomainOf<domainTypes::TypeProject, DataProviderTypes, 512>
{
public:
    DomainTypes(BimProject* owner, domainGeometry3D::Project* geometry);

    model::IModel* createModel(const QString& name);
};

class DomainResources
    : public DomainOf<domainResources::ResourcesProject, DataProviderResources, 1024>
{
public:
    DomainResources(BimProject* owner, domainGeometry3D::Project* geometry,
        domainBuildingStructure::BuildingStructureProject* buildingStructure);

    model::IModel* createModel(const QString& name);
};

// The server database: no domain bit, no project; it holds the connection.
class DomainRdbms : public DomainBase
{
public:
    explicit DomainRdbms(BimProject* owner);
    // Closes the connection first.
    ~DomainRdbms() override;

    int getDomainType() const override { return 0; }
    void clear() override { }

    domainRdbms::DataRDBMS* getDataRDBMS() const { return m_dataRDBMS.get(); }

private:
    std::unique_ptr<domainRdbms::DataRDBMS> m_dataRDBMS;
};

} // namespace domainBim
