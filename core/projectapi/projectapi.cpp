#include "projectapi.h"

#include "remote.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>

namespace velmarCore {

namespace {

xqtgl::xQGLWidget* viewOf(domainBim::BimProject* project)
{
    return project->getDomainGeometry()->getGLWidget();
}

xqtgl::xQGLViewModel* viewpointsOf(domainBim::BimProject* project)
{
    xqtgl::xQGLWidget* view = viewOf(project);
    return view ? view->getViewpointModel() : nullptr;
}

} // namespace

ProjectAPI::ProjectAPI(domainBim::BimProject* project)
    : domainBim::AutomationAPI(project, nullptr)
{
}

ProjectAPI::~ProjectAPI() = default;

int ProjectAPI::message(const QString& text)
{
    Remote* remote = getBimProject()->getRemote();
    return remote ? remote->executeCommand(text).code : 0;
}

bool ProjectAPI::sendRemoteMessage(const QString& message)
{
    Remote* remote = getBimProject()->getRemote();
    if (!remote)
        return false;
    remote->sendMessage(message);
    return true;
}

int ProjectAPI::showViewpoint(const QString& name)
{
    xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject());
    xqtgl::xQGLView* viewpoint = viewpoints ? viewpoints->getViewpointByName(name, true) : nullptr;
    if (!viewpoint)
        return -1;
    viewOf(getBimProject())->activateViewpoint(viewpoint);
    return 1;
}

bool ProjectAPI::deleteViewpointByID(const QString& id)
{
    xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject());
    xqtgl::xQGLView* viewpoint = viewpoints ? viewpoints->getViewpointById(id) : nullptr;
    if (!viewpoint)
        return false;
    viewpoints->deleteViewpoint(viewpoint);
    return true;
}

bool ProjectAPI::deleteAllViewpoints()
{
    if (xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject()))
        viewpoints->clearViewpoints();
    return true;
}

void ProjectAPI::setNavigationMode(const QString& mode, const QString& pinModeContainerID)
{
    Q_UNUSED(pinModeContainerID)
    progressError(QStringLiteral("USE OF DEPRECATED METHOD [%1]")
                      .arg(QStringLiteral(
                          "void velmarCore::ProjectAPI::setNavigationMode(QString,QString)")));
    progressError(QStringLiteral("Use ProjectAPI::setHandlerMode( QVariantMap ) instead!"));
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    if (mode == QLatin1String("select"))
        view->set_mode_select();
    else if (mode == QLatin1String("orbit"))
        view->set_mode_orbit();
    else if (mode == QLatin1String("pan"))
        view->set_mode_pan();
    else if (mode == QLatin1String("lookaround"))
        view->set_mode_lookaround();
    else if (mode == QLatin1String("zoom"))
        view->set_mode_zoom();
}

void ProjectAPI::setNavigationMode(const QString& mode)
{
    setNavigationMode(mode, QString());
}

ProjectAPI* scriptApiOf(NavigatorProject& project)
{
    ScriptingModel& scripts = project.getScriptingModel();
    if (auto* api = qobject_cast<ProjectAPI*>(scripts.getScriptApi()))
        return api;
    auto api = std::make_unique<ProjectAPI>(&project);
    ProjectAPI* made = api.get();
    scripts.setScriptApi(std::move(api));
    return made;
}

} // namespace velmarCore
