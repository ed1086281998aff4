/*
 * Sets up and takes down the project that ties the domains, the scene graph and the 3D view
 * together, and runs its shared services. The constructor makes sure that a render backend and a
 * scene exist, registers one observer with the projects of all domains and starts a timer that
 * drives the scene, the projects and the view. setGLWidget() connects a view to these parts later.
 * Saving and opening are counted by depth, so that calls can nest, and busyStatus() reads those
 * counters. The rest answers questions about the project's state, lists message files and prints
 * the view.
 */
#include "navigatorproject.h"

#include <domainBimGui/savingprogressdialog.h>

#include <domainGeometry3DGL/dimensionspainter.h>
#include <domainGeometry3DGL/objectinfotooltippainter.h>

#include <domainDocuments/documentstooltippainter.h>
#include <domainResources/resourcestooltippainter.h>

#include <domainBim/documentmodel.h>
#include <domainBim/domainbuildingstructure.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domainqto.h>
#include <domainBim/domains.h>
#include <domainDB/databasemodel.h>

#include <xqtgl/renderbackendglcompatibility.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/colorscheme.h>
#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainQA/objectcheckproject.h>
#include <domainQA/objecthierarchy.h>

#include <geometry/point3d.h>
#include <geometry/ray.h>

#include <basic/identifiers.h>

#include <xqtglData/viewmessages.h>
#include <xqtglData/visualisationmode.h>

#include <basic/messageservice.h>

#include <viewpoints/viewpointmodel.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTimer>

#include <algorithm>

namespace velmarCore {

namespace {

// Every domain of the global project.
constexpr int AllDomains = 0xffffff;

} // namespace

NavigatorProject::NavigatorProject()
    : ProjectBase(nullptr)
    , m_sessionId(basic::createId())
{
    // A backend or scene that already exists is shared. Only those created here are held by the
    // m_own members, and the destructor relies on this to tell the two cases apart.
    if (!xqtgl::RenderBackend::instance())
        m_ownRenderBackend = std::make_unique<xqtgl::RenderBackendGLCompatibility>();
    if (!domainGeometry3D::SceneGraph::instance())
        m_ownSceneGraph = std::make_unique<domainGeometry3D::SceneGraph>();
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    // The scene has to exist by now, as instance() is used here without a test.
    domainGeometry3D::SceneGraph::instance()->setPainterOptions(&geometry->getPainterOptions());
    geometry->registerSceneCallbacks();
    getDomainActivities()->getProject()->setLinkedProject(geometry);
    setDomainFileWriter(&m_domainFiles);
    connect(geometry, &domainGeometry3D::Project::coordsTransformationApplied, this,
        &NavigatorProject::coordsTransformationApplied);
    connect(&geometry->getLocationData(), &xqtgl::xQGLLocation::locationdataChanged, this,
        &NavigatorProject::onLocationChanged);
    m_viewPointModel = std::make_unique<ViewPointModel>(this);

    // The timer fires once and updateTick() starts it again at its end, so a slow tick delays the
    // next one instead of having ticks pile up behind it.
    m_tickTimer.setSingleShot(true);
    m_tickTimer.setInterval(TickInterval);
    connect(&m_tickTimer, &QTimer::timeout, this, &NavigatorProject::updateTick);
    // Started before the first tick, which measures its elapsed time from here.
    m_tickClock.start();
    armTick();
    // The projects store the address of a member of this object, so the destructor has to take it
    // out of each list again.
    for (model::IProject* project : getProjects(AllDomains))
        project->observers().append(&m_projectObserver);
    // The check tree shows the selection of the elements it lists.
    if (auto* checks = qobject_cast<domainQA::ObjectHierarchy*>(
            getDomainQA()->getProject()->getObjectHierarchy()))
        connect(&domainGeometry3D::SceneGraph::itemMessages(), &basic::MessageService::ptr, checks,
            &domainQA::ObjectHierarchy::graphicsItemChanged);
}

NavigatorProject::~NavigatorProject()
{
    // The document list owns none of its documents: they go with their models as on closing,
    // while everything they reach still stands, and no rule hears of it.
    m_projectObserver.setEnabled(false);
    getDocumentModel()->clear();
    // The customer provider consumes the domains' providers: it goes first.
    customerPanels.clear();
    m_customerProvider.reset();
    for (model::IProject* project : getProjects(AllDomains))
        project->observers().removeAll(&m_projectObserver);
    // No tick may arrive while the parts it works on are being taken down.
    m_tickTimer.stop();
    // The painters leave their views here, ahead of the scene and the render backend.
    removeOverlayPainters();
    itClear();
    m_pinModel.reset();
    m_boxModel.reset();
    m_viewPointModel.reset();
    delete m_savingDialog;
    delete m_finishedSavingDialog;
    // A scene created by this project is destroyed with it; for a shared one the instance is reset
    // instead. The project's own backend goes after the scene.
    if (m_ownSceneGraph)
        m_ownSceneGraph.reset();
    else
        domainGeometry3D::SceneGraph::resetInstance();
    m_ownRenderBackend.reset();
}

// The base class takes the configuration first, as getAppConfig() is read right after it. The mail
// settings are changed on a local object and take effect only with setEmail().
void NavigatorProject::setApplicationConfig(domainBim::ApplicationConfig* config)
{
    ProjectBase::setApplicationConfig(config);
    const AppConfig& applied = getAppConfig();
    basic::Email email = getEmail();
    email.setProgram(applied.emailProgram);
    email.setArguments(applied.emailArguments);
    email.setMessage(QString(), applied.emailSubject, applied.emailBody);
    setEmail(email);
    // The provider is created once, by the first configuration that arrives after an installer was
    // set; later configurations keep it. The project owns what the installer returns.
    if (m_customerProviderInstaller && !m_customerProvider)
        m_customerProvider.reset(m_customerProviderInstaller(*this));
}

// Only stores the installer. It runs in setApplicationConfig(), so it has to be set before that
// call.
void NavigatorProject::setCustomerProviderInstaller(CustomerProviderInstaller installer)
{
    m_customerProviderInstaller = std::move(installer);
}

// A null view detaches the geometry project from its view and its options, and nothing is
// connected.
void NavigatorProject::setGLWidget(xqtgl::xQGLWidget* view)
{
    ProjectBase::setGLWidget(view);
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    geometry->setView(view, view ? &view->getOptions() : nullptr);
    if (!view)
        return;
    view->setViewpointModel(m_viewPointModel.get());
    connect(&view->getOptions(), &xqtgl::xQGLWidgetOptions::changed, this,
        &NavigatorProject::onGlWidgetOptionsChanged);
    // A direct connection runs the slot inside the emitting call, so the colour schemes are
    // already marked when the view carries on.
    connect(view, &xqtgl::xQGLWidget::visibilityChangeFinished, this,
        &NavigatorProject::visibilityChanged, Qt::DirectConnection);
    connect(view, &xqtgl::xQGLWidget::viewpointActivated, m_viewPointModel.get(),
        &ViewPointModel::onViewPointActivated, Qt::DirectConnection);
    // The property values of a new selection are read from the property database.
    connect(view, &xqtgl::xQGLWidget::selectionFinished, getDataBaseModel(),
        &model::BaseDbModel::updateFromDB, Qt::DirectConnection);
    connect(view, &xqtgl::xQGLWidget::fastPaintChanged, geometry,
        &domainGeometry3D::Project::onFastPaintChanged, Qt::DirectConnection);
    connect(&xqtgl::viewMessages(), &basic::MessageService::message, geometry,
        &domainGeometry3D::Project::onVisualizationModeChanged, Qt::DirectConnection);
    // The connection above reports only later changes of the mode, so the current one is handed
    // over here.
    domainGeometry3D::SceneGraph::instance()->setVisualisationMode(xqtgl::visualisationMode());
    view->setSceneGraph(domainGeometry3D::SceneGraph::instance());
}

// Only the measuring and cutting tools are left for orbiting; any other navigation mode stays as
// the user set it.
void NavigatorProject::resetToolNavigationMode()
{
    xqtgl::xQGLWidget* view = getViewWidget();
    if (!view)
        return;
    const QString mode = view->navigationMode();
    if (mode == QLatin1String("measure3DGL") || mode == QLatin1String("cutting"))
        view->set_mode_orbit();
}

// Each call needs a matching endSaving(). Only the outermost one decides about the dialog:
// beginSaving(false) followed by a nested beginSaving(true) shows none.
void NavigatorProject::beginSaving(bool showDialog)
{
    ++m_saveDepth;
    if (m_saveDepth != 1 || !showDialog)
        return;
    // The log of the save before gives way to this one's.
    if (m_finishedSavingDialog)
        m_finishedSavingDialog->close();
    m_savingDialog = new domainBimGui::SavingProgressDialog(nullptr, Qt::FramelessWindowHint);
    m_savingDialog->setWindowModality(Qt::ApplicationModal);
    m_savingDialog->show();
}

void NavigatorProject::endSaving()
{
    --m_saveDepth;
    if (m_saveDepth > 0)
        return;
    // Without a dialog the pointer is null and the delete has no effect. Setting it to null
    // afterwards keeps the destructor from deleting the dialog twice.
    delete m_savingDialog;
    m_savingDialog = nullptr;
}

// Turns the observers off for the whole time of opening. After two calls one endOpening() leaves
// the depth at 1 and they stay off; the second turns them on again.
void NavigatorProject::beginOpening()
{
    if (++m_openingDepth == 1) {
        model::IProjectObserver::setEnabled(false);
        m_projectObserver.setEnabled(false);
    }
}

void NavigatorProject::endOpening()
{
    if (--m_openingDepth == 0) {
        model::IProjectObserver::setEnabled(true);
        m_projectObserver.setEnabled(true);
    }
}

domainBimGui::SavingProgressDialog* NavigatorProject::getFinishedSavingDialog() const
{
    return m_finishedSavingDialog;
}

// When several operations overlap, the first match counts: saving comes before opening, and
// opening before export.
NavigatorProject::BusyStatus NavigatorProject::busyStatus() const
{
    if (m_saveDepth > 0)
        return SavingBusy;
    if (m_openingDepth > 0)
        return OpeningBusy;
    if (m_exportDepth > 0)
        return ExportBusy;
    return NotBusy;
}

// The error code is the BusyStatus value itself, so callers can tell the cases apart without the
// text. When nothing runs, the result is code 1 with no text.
basic::ErrorCode NavigatorProject::busyError() const
{
    switch (busyStatus()) {
    case SavingBusy:
        return basic::ErrorCode(SavingBusy, tr("Project saving is in progress!"));
    case OpeningBusy:
        return basic::ErrorCode(OpeningBusy, tr("Project opening is already in progress!"));
    case ExportBusy:
        return basic::ErrorCode(ExportBusy, tr("Project export is in progress!"));
    case NotBusy:
        break;
    }
    return basic::ErrorCode(1, QString());
}

// A file name alone is enough, so a named project without any model or document counts as having
// content.
bool NavigatorProject::hasProjectContent() const
{
    if (!getProjectInfo().getFileName().isEmpty() || getDocumentModel()->itemCount() > 0)
        return true;
    const QList<model::IProject*> projects = getProjects(AllDomains);
    return std::any_of(projects.cbegin(), projects.cend(),
        [](const model::IProject* project) { return !project->getModels().isEmpty(); });
}

// One modified model in any domain is enough; the search stops there.
bool NavigatorProject::hasUnsavedChanges() const
{
    const QList<model::IProject*> projects = getProjects(AllDomains);
    return std::any_of(projects.cbegin(), projects.cend(), [](const model::IProject* project) {
        if (!project)
            return false;
        const QList<model::IModel*> models = project->getModels();
        return std::any_of(models.cbegin(), models.cend(),
            [](const model::IModel* model) { return model->getMetaData().isModified(); });
    });
}

void NavigatorProject::setColorLocked(bool on)
{
    m_colorLocked = on;
    domainGeometry3D::SceneGraph::instance()->setColorLocked(on);
}

void NavigatorProject::addModelToGeometryProject(domainGeometry3D::Model* model)
{
    getDomainGeometry()->getProject()->addModel(model);
}

// On a miss point keeps its old value, so the return value has to be checked. The ray is passed on
// in single precision: around 1,000,000 a float moves in steps of 0.0625, so 1000000.03 becomes
// 1000000.
bool NavigatorProject::intersectSceneRay(const geometry3D::Ray& ray, geometry3D::Point& point) const
{
    const float origin[3] = {float(ray.origin.x), float(ray.origin.y), float(ray.origin.z)};
    float direction[3]
        = {float(ray.direction().x), float(ray.direction().y), float(ray.direction().z)};
    const domainGeometry3D::SceneGraph::RayHit hit
        = domainGeometry3D::SceneGraph::instance()->intersectRay(origin, direction, nullptr, 0);
    if (!hit.hit)
        return false;
    point = geometry3D::Point(hit.point[0], hit.point[1], hit.point[2]);
    return true;
}

// Builds the list from scratch and always emits the signal, also when there is no folder and the
// list ends up empty.
void NavigatorProject::readMessageFiles()
{
    m_messageFiles.clear();
    const QString directory = getProjectDirectory();
    const QString name = getProjectName();
    const QString folder = directory.isEmpty() || name.isEmpty()
        ? QString()
        : directory + QLatin1Char('/') + name + QStringLiteral(".messages");
    // A QDir with an empty path means the current directory, so the test for an empty folder keeps
    // unrelated files there from being listed.
    const QDir messages(folder);
    if (!folder.isEmpty() && messages.exists()) {
        const QDate today = QDate::currentDate();
        const QStringList entries
            = messages.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString& entry : entries) {
            if (!entry.startsWith(QLatin1String("msg")))
                continue;
            const QString path = messages.filePath(entry);
            // The date is the last "_" part of the name without its suffix: the program
            // itself names its messages "msg_<time>_<user>_<date>.html".
            const QStringList parts = QFileInfo(entry).completeBaseName().split(QLatin1Char('_'));
            // Four parts are the least a full name gives; a user name with "_" adds more, but the
            // date stays last. Only a readable date before today drops an entry. A name such as
            // "msg_note.html" has two parts and is listed.
            if (parts.size() > 3) {
                const QDate date = QDate::fromString(parts.last(), QStringLiteral("yyyy-MM-dd"));
                if (date.isValid() && date < today)
                    continue;
            }
            m_messageFiles.append(path);
        }
    }
    emit projectLogMessagesChanged();
}

// updateTick() goes through the projects in this order, geometry first. The quantity domain is the
// only one here that may be absent.
QList<model::IProject*> NavigatorProject::getTickProjects() const
{
    QList<model::IProject*> projects {getDomainGeometry()->getProject(),
        getDomainActivities()->getProject(), getDomainBuildingStructure()->getProject()};
    if (getDomainQto())
        projects.append(getDomainQto()->getProject());
    projects << getDomainBoq()->getProject() << getDomainDocuments()->getProject()
             << getDomainQA()->getProject() << getDomainTypes()->getProject()
             << getDomainProcessComponents()->getProject()
             << getDomainClashDetection()->getProject() << getDomainResources()->getProject();
    return projects;
}

void NavigatorProject::__resetMaterials()
{
    domainGeometry3D::Project* geometry = getDomainGeometry()->getProject();
    QSet<model::Element*> locked;
    geometry->getLockedObjects(locked);
    // Locked objects keep their materials. Those that are not geometric elements are left out, as
    // the material model takes only that type.
    QSet<domainGeometry3D::GeometricElement*> keep;
    for (model::Element* element : qAsConst(locked)) {
        if (auto* geometric = dynamic_cast<domainGeometry3D::GeometricElement*>(element))
            keep.insert(geometric);
    }
    geometry->getMaterialModel().resetMaterials(keep, true);
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->update();
}

void NavigatorProject::printView(QPrinter* printer)
{
    xqtgl::xQGLWidget* view = getViewWidget();
    if (!view || !printer)
        return;
    QPainter painter(printer);
    const QImage image = view->grabFrameBuffer(false);
    // Besides skipping a failed grab, this keeps the divisions below from dividing by zero.
    if (image.isNull())
        return;
    const QRect page = printer->pageRect();
    const double sx = double(page.width()) / image.width();
    const double sy = double(page.height()) / image.height();
    // The smaller factor wins, so that the whole image fits with its proportions kept. A page of
    // 3000 x 2000 and an image of 1000 x 1000 give the factors 3 and 2, and a target of 1998 x
    // 1998. The 2 pixels taken off leave room for the frame.
    const QRect target = sx > sy ? QRect(0, 0, int(image.width() * sy) - 2, page.height() - 2)
                                 : QRect(0, 0, page.width() - 2, int(image.height() * sx) - 2);
    painter.drawImage(target, image);
    painter.setPen(QPen(QColor(220, 220, 220, 255)));
    painter.drawRect(target);
    painter.end();
}

void NavigatorProject::updateTick()
{
    // restart() returns the milliseconds since the last tick and starts counting anew, so 40 ms
    // arrive as 0.04 and a late tick passes on its real length.
    const double seconds = m_tickClock.restart() / 1000.0;
    domainGeometry3D::SceneGraph::instance()->updateTick(seconds);
    const QList<model::IProject*> projects = getTickProjects();
    for (model::IProject* project : projects)
        project->updateTick(seconds);
    if (xqtgl::xQGLWidget* view = getViewWidget())
        view->updateTick(seconds);
    // Comes last, so that the interval starts only after the work of this tick.
    armTick();
}

// Only marks the counts of the colour schemes as outdated; nothing is counted here, which keeps
// this slot cheap inside the view's direct call.
void NavigatorProject::visibilityChanged()
{
    const QList<domainGeometry3D::ColorScheme*>& schemes
        = getDomainGeometry()->getProject()->getColorSchemeModel().getColorSchemes();
    for (domainGeometry3D::ColorScheme* scheme : schemes)
        scheme->markCountsDirty();
}

// Passes the change on without the info object, so receivers read the current values from the
// project.
void NavigatorProject::slotProjectInfoChanged(domainBim::NavigatorProjectInfo*)
{
    emit projectInfoChanged();
}

// Starting a timer that already runs begins its interval again, so there is at most one tick
// waiting.
void NavigatorProject::armTick()
{
    m_tickTimer.start();
}

} // namespace velmarCore
