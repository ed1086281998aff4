#include "projectapi.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <xqtgl/xqglwidget.h>

#include <xqtglData/visualisationmode.h>
#include <xqtglData/xqgllight.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/painteroptions.h>

#include <algorithm>

// The visualisation, display-option, light and tooltip slots of the project API.

namespace velmarCore {

namespace {

xqtgl::xQGLWidget* viewOf(domainBim::BimProject* project)
{
    return project->getDomainGeometry()->getGLWidget();
}

NavigatorProject* navigatorOf(domainBim::BimProject* project)
{
    return qobject_cast<NavigatorProject*>(project);
}

// Lights that scripts read.
constexpr int ReadLights = 6;

} // namespace

void ProjectAPI::setVisualisationMode(int mode, bool repaint)
{
    xqtgl::setVisualisationMode(mode);
    if (repaint)
        repaint3DView();
}

int ProjectAPI::getVisualisationMode()
{
    return xqtgl::visualisationMode();
}

void ProjectAPI::repaint3DView()
{
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->repaint();
}

QVariantMap ProjectAPI::getVisualizationOptions()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    return view ? view->getOptions().toVariantMap() : QVariantMap();
}

void ProjectAPI::setVisualizationOptions(const QVariantMap& opt)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    xqtgl::xQGLWidgetOptions options(view->getOptions());
    options.fromVariantMap(opt);
    view->getOptions() = options;
}

QVariantMap ProjectAPI::getPainterOptions()
{
    if (!navigatorOf(getBimProject()))
        return QVariantMap();
    return getBimProject()->getDomainGeometry()->getProject()->getPainterOptions().toVariantMap();
}

void ProjectAPI::setPainterOptions(const QVariantMap& opt)
{
    if (!navigatorOf(getBimProject()))
        return;
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    domainGeometry3DGL::PainterOptions options(geometry->getPainterOptions());
    options.fromVariantMap(opt);
    geometry->setPainterOptions(options);
}

QVariantList ProjectAPI::getLightSources()
{
    QVariantList lights;
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return lights;
    for (int i = 0; i < ReadLights; ++i) {
        if (const xqtgl::xQGLLight* light = view->getOptions().light(i))
            lights.append(light->toVariantMap());
    }
    return lights;
}

void ProjectAPI::setLightSources(const QVariantList& lList)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    const int count = std::min(int(lList.size()), int(xqtgl::xQGLWidgetOptions::LightCount));
    for (int i = 0; i < count; ++i) {
        const xqtgl::xQGLLight* current = view->getOptions().light(i);
        if (!current)
            continue;
        xqtgl::xQGLLight light(*current);
        if (light.fromVariantMap(lList.at(i).toMap()))
            view->getOptions().setLight(i, light);
    }
}

int ProjectAPI::activateObjTooltip(const QString& name)
{
    if (!getBimProject()->getDomainGeometry())
        return -1;
    NavigatorProject* navigator = navigatorOf(getBimProject());
    if (!navigator)
        return -2;
    domainGeometry3D::ObjectTooltipModel& tooltips
        = getBimProject()->getDomainGeometry()->getProject()->getTooltipModel();
    const int row = tooltips.indexOfItem(name);
    if (row >= 0) {
        tooltips.setActiveIndex(row);
        navigator->setObjectInfoTooltipVisible(true);
    }
    return row;
}

void ProjectAPI::deactivateObjTooltip()
{
    if (NavigatorProject* navigator = navigatorOf(getBimProject()))
        navigator->setObjectInfoTooltipVisible(false);
}

QString ProjectAPI::getActiveTooltipName()
{
    NavigatorProject* navigator = navigatorOf(getBimProject());
    return navigator ? navigator->getActiveTooltipName() : QString();
}

void ProjectAPI::showDimensionsPainter(bool showAABB, bool showOOBB)
{
    if (NavigatorProject* navigator = navigatorOf(getBimProject()))
        navigator->setDimensionsVisible(showAABB, showOOBB);
}

void ProjectAPI::hideDimensionsPainter()
{
    if (NavigatorProject* navigator = navigatorOf(getBimProject()))
        navigator->removeDimensionsPainter();
}

int ProjectAPI::showColorSchema(const QString& name)
{
    progressError(QStringLiteral("USE OF DEPRECATED METHOD [%1]")
                      .arg(QStringLiteral("int velmarCore::ProjectAPI::showColorSchema(QString)")));
    progressError(
        QStringLiteral("Use AutomationAPI::activateColorSchemaByName(QString name) instead!"));
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    return geometry->getColorSchemeModel().applyColorScheme(name, true) ? 1 : -1;
}

} // namespace velmarCore
