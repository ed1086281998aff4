/*
 * Answers questions about the project and the program from two main sources: the project
 * information for identifiers, names and folder, and the configuration copy m_appConfig for user,
 * version, edition and keyboard. The constructor registers commands and importers, hands that copy
 * to the base class and ties the object to the structure model's dataChanged signal and to the
 * desktop gate; the destructor undoes both ties. Visibility changes by identifier or element end
 * in one setVisibleList call, while edits in the structure tree flow back through the slot into
 * the owning model's name and metadata.
 */
#include "projectbase.h"

#include <basicGui/desktopopener.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/objecthierarchymodel.h>

#include <model/element.h>
#include <model/metadata.h>

#include <QGuiApplication>

namespace velmarCore {

ProjectBase::ProjectBase(QObject* parent)
    : domainBim::BimProject(parent)
    , m_appConfig(QString(), QStringLiteral("VELMAR"))
{
    registerProjectCommands();
    registerScheduleImporters();
    // Done in the body because m_appConfig does not exist yet while the base constructor runs.
    domainBim::BimProject::setApplicationConfig(&m_appConfig);
    connect(getDomainGeometry()->getProject()->getProjectStructureModel(),
        &QAbstractItemModel::dataChanged, this, &ProjectBase::onProjectStructureDataChanged);
    // Whatever hands an address to the desktop asks the project first.
    basicGui::setDesktopGate(this, [this](const QUrl& url, basicGui::DesktopSource source) {
        return mayOpenOnDesktop(url, source);
    });
}

ProjectBase::~ProjectBase()
{
    // The gate's function captured this object, so an empty one replaces it before the object
    // goes.
    basicGui::setDesktopGate(this, {});
    // The BIM project's destructor clears the structure tree after this part is gone.
    disconnect(
        getDomainGeometry()->getProject()->getProjectStructureModel(), nullptr, this, nullptr);
}

// An AppConfig is copied whole; any other configuration overwrites only the base part, leaving the
// fields AppConfig adds as they were. With null nothing is copied and the present copy is handed
// on again.
void ProjectBase::setApplicationConfig(domainBim::ApplicationConfig* config)
{
    if (const auto* full = dynamic_cast<const AppConfig*>(config))
        m_appConfig = *full;
    else if (config)
        static_cast<domainBim::ApplicationConfig&>(m_appConfig) = *config;
    domainBim::BimProject::setApplicationConfig(&m_appConfig);
}

QString ProjectBase::getProjectId() const
{
    return getProjectInfo().getProjectID();
}

qint64 ProjectBase::getVariantNumber() const
{
    return getProjectInfo().getVariantNumber();
}

QString ProjectBase::getNumberCode() const
{
    return getProjectInfo().getNumberCode();
}

QString ProjectBase::getShortDescription() const
{
    return getProjectInfo().getShortDescription();
}

QString ProjectBase::getLongDescription() const
{
    return getProjectInfo().getLongDescription();
}

QString ProjectBase::getProjectDirectory() const
{
    return getProjectInfo().getProjectDirectory();
}

QString ProjectBase::getProjectName() const
{
    return getProjectInfo().getProjectName();
}

// The reference points into m_appConfig, so its text changes with the next setApplicationConfig.
const QString& ProjectBase::getProjectUser() const
{
    return m_appConfig.userName;
}

QString ProjectBase::getApplicationVersionText(bool withBuildNumber) const
{
    QString text = QStringLiteral("%1.%2.%3")
                       .arg(m_appConfig.versionMajor)
                       .arg(m_appConfig.versionMinor)
                       .arg(m_appConfig.versionPatch);
    if (withBuildNumber)
        text += QStringLiteral(".%1").arg(m_appConfig.versionBuild);
    return text;
}

QString ProjectBase::getProductName() const
{
    return m_appConfig.editionName;
}

int ProjectBase::getKeyboardLayout() const
{
    return m_appConfig.keyboardLayout;
}

QFont ProjectBase::getApplicationFont() const
{
    return QGuiApplication::font();
}

void ProjectBase::setElementVisible(model::Element* element, bool visible)
{
    QList<model::Element*> elements;
    if (element)
        elements.append(element);
    getDomainGeometry()->getProject()->setVisibleList(elements, visible);
}

void ProjectBase::setElementVisibleById(const QString& id, bool visible)
{
    domainGeometry3D::Project* project = getDomainGeometry()->getProject();
    if (model::Element* element = project->findObject(id, nullptr))
        setElementVisible(element, visible);
}

void ProjectBase::onProjectStructureDataChanged(const QModelIndex& first, const QModelIndex&)
{
    // A repaint of the tree, as after every selection, changes no model.
    if (!first.isValid()
        || getDomainGeometry()->getProject()->getProjectStructureModel()->isRepainting())
        return;
    // internalPointer is untyped, so the structure model has to store exactly an IContainerObject
    // pointer there. A node that is no element, or that no model owns, ends the slot below.
    auto* node = static_cast<model::IContainerObject*>(first.internalPointer());
    auto* element = dynamic_cast<model::Element*>(node);
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    domainGeometry3D::Model* owner = element ? geometry->findModelOfObject(element) : nullptr;
    if (!owner)
        return;
    model::MetaData& metaData = owner->getMetaData();
    const model::IContainer* parent = domainGeometry3D::getParentGeometricContainer(node);
    // Only a node directly below the root container stands for its model as a whole; deeper
    // elements leave the model's name alone.
    if (parent && parent == geometry->getProjectStructureModel()->getRootContainer()) {
        owner->setName(element->getName());
        metaData.setSourceModelID(element->getName());
        metaData.addModification();
    }
    metaData.addModification();
}

} // namespace velmarCore
