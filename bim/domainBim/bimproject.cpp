#include "bimproject.h"

#include <domainBim/applicationconfig.h>

namespace domainBim {

BimProject::BimProject(QObject* parent)
    : QObject(parent)
{
    init();
    itClear();
}

BimProject::~BimProject()
{
    itClear();
}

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
    delete m_iteratorObjects;
    m_iteratorObjects = nullptr;
    m_iteratorPosition = -1;
}

void BimProject::setProjectInfo(const NavigatorProjectInfo& info)
{
    if (info == m_projectInfo)
        return;
    m_projectInfo = info;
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
    if (isEnabled())
        m_projectInfo.setVersionNumber(m_projectInfo.getVersionNumber() + 1);
}

void BimProject::onProjectReset(model::IProject*)
{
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
    raiseVersionNumber();
}

void BimProject::onModelsRemoved(model::IProject*, const QSet<model::IModel*>&)
{
    raiseVersionNumber();
}

} // namespace domainBim
