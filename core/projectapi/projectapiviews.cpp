#include "projectapi.h"
#include "scriptsitenumbers.h"

#include <navigator/navigatorproject.h>
#include <viewpoints/viewpointmodel.h>

#include <domainBim/domaingeometry.h>

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/viewpointdata.h>
#include <xqtgl/viewpointmeasureitems.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidget_measurehandler.h>

#include <xqtglData/viewpointstatus.h>

#include <domainGeometry3D/geometryproject.h>

#include <model/element.h>

#include <basic/identifiers.h>
#include <basic/nesting.h>
#include <basic/platform.h>

#include <QDateTime>

// The viewpoint, camera and clipping slots of the project API.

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

// The navigator's viewpoint list; null for any other project.
ViewPointModel* navigatorViewpoints(domainBim::BimProject* project)
{
    auto* navigator = qobject_cast<NavigatorProject*>(project);
    return navigator ? navigator->getViewPointModel() : nullptr;
}

xqtgl::xQGLView* navigatorViewpoint(domainBim::BimProject* project, const QString& id)
{
    ViewPointModel* viewpoints = navigatorViewpoints(project);
    return viewpoints ? viewpoints->getViewpointById(id) : nullptr;
}

QString statusWord(int status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Error");
    case 2:
        return QStringLiteral("Warning");
    case 3:
        return QStringLiteral("Info");
    default:
        return QStringLiteral("Unknown");
    }
}

void changeShownElements(
    domainBim::BimProject* project, const QString& vpID, const QString& objIdList, bool add)
{
    xqtgl::xQGLView* viewpoint = navigatorViewpoint(project, vpID);
    xqtgl::ViewpointData* data = viewpoint ? viewpoint->getViewpointData(false) : nullptr;
    if (!data)
        return;
    domainGeometry3D::Project* geometry = project->getDomainGeometry()->getProject();
    for (const QString& part : objIdList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const model::Element* element = geometry->findObject(part.trimmed(), nullptr);
        if (!element)
            continue;
        if (add)
            data->addVisible(element);
        else
            data->visible.remove(element->getID());
    }
    viewpoint->notifyModel();
}

// Whether every number a camera map of a script gives (the short form's points as maps, the
// long form's as lists) lies within the site limit; keys it lacks count as such.
bool cameraWithinSite(const QVariantMap& map)
{
    if (!ScriptSiteNumbers::withinSite(
            map, {"far", "near", "angle", "orthoH", "orthoHeight", "aspectRatio"}))
        return false;
    for (const char* key : {"eye", "poi", "up"})
        if (!ScriptSiteNumbers::pointWithinSite(map.value(QLatin1String(key))))
            return false;
    return true;
}

// Whether every number of a viewpoint map lies within the site limit, its camera's texts read
// as numbers too; tooDeep says whether the map nests too deep to be checked.
bool viewMapWithinSite(const QVariantMap& map, bool& tooDeep)
{
    return ScriptSiteNumbers::allWithinSite(map, &tooDeep)
        && cameraWithinSite(map.value(QStringLiteral("camera")).toMap());
}

void writeDeprecation(basic::IProgressDelegate& delegate, const char* signature, const char* use)
{
    delegate.progressError(
        QStringLiteral("USE OF DEPRECATED METHOD [%1]").arg(QLatin1String(signature)));
    delegate.progressError(QLatin1String(use));
}

} // namespace

int ProjectAPI::showViewpointByID(const QString& id)
{
    xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject());
    xqtgl::xQGLView* viewpoint = viewpoints ? viewpoints->getViewpointById(id) : nullptr;
    if (!viewpoint)
        return -1;
    viewOf(getBimProject())->activateViewpoint(viewpoint);
    return 1;
}

QVariantMap ProjectAPI::getViewpointList()
{
    QVariantList list;
    if (xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject())) {
        for (const xqtgl::xQGLView* viewpoint : viewpoints->getViewpoints())
            list.append(QVariantMap {{QStringLiteral("ID"), viewpoint->id},
                {QStringLiteral("name"), viewpoint->name},
                {QStringLiteral("annotation"), viewpoint->getAnnotation()}});
    }
    return QVariantMap {{QStringLiteral("list"), list}};
}

QVariantMap ProjectAPI::getViewpointMetadata(const QString& id)
{
    const xqtgl::xQGLView* viewpoint = navigatorViewpoint(getBimProject(), id);
    if (!viewpoint)
        return QVariantMap();
    QVariantMap map {
        {QStringLiteral("ID"), viewpoint->id}, {QStringLiteral("Name"), viewpoint->name}};
    if (const xqtgl::ViewpointData* data = viewpoint->getViewpointData()) {
        QVariantList comments;
        for (const xqtgl::ViewpointStatus* status : data->statuses)
            comments.append(QVariantMap {{QStringLiteral("ID"), status->id},
                {QStringLiteral("AssignedTo"), status->assignedTo},
                {QStringLiteral("Assigned"), status->assigned.toString(Qt::ISODate)},
                {QStringLiteral("Status"), statusWord(status->bcfStatus)},
                {QStringLiteral("VerbalStatus"), status->verbalStatus},
                {QStringLiteral("Comment"), status->comment}});
        map.insert(QStringLiteral("comments"), comments);
    }
    return map;
}

void ProjectAPI::addToViewPoint(const QString& vpID, const QString& objIdList)
{
    changeShownElements(getBimProject(), vpID, objIdList, true);
}

void ProjectAPI::removeFromViewPoint(const QString& vpID, const QString& objIdList)
{
    changeShownElements(getBimProject(), vpID, objIdList, false);
}

QString ProjectAPI::saveViewpoint(const QString& name, bool saveVisible, bool saveSelected,
    const QString& desc, bool saveRedlining, bool copyMeasureItems)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    xqtgl::xQGLView* viewpoint = view
        ? view->createViewpoint(name, saveVisible, saveSelected, saveRedlining, copyMeasureItems)
        : nullptr;
    if (!viewpoint)
        return QString();
    viewpoint->setAnnotation(desc);
    return viewpoint->id;
}

QString ProjectAPI::getCurrentViewAsImage()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    return view ? view->getViewAsBase64() : QString();
}

bool ProjectAPI::saveCurrentViewToFile(const QString& filename)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    return view && view->savePixmap(filename);
}

QVariantMap ProjectAPI::getViewpointAsJsonObject(const QString& vpID, const QStringList& blacklist)
{
    const xqtgl::xQGLView* viewpoint = navigatorViewpoint(getBimProject(), vpID);
    return viewpoint ? viewpoint->toVariantMap(blacklist) : QVariantMap();
}

QString ProjectAPI::createViewpointFromJsonObject(const QVariantMap& vm)
{
    ViewPointModel* viewpoints = navigatorViewpoints(getBimProject());
    if (!viewpoints)
        return QString();
    bool tooDeep = false;
    if (!viewMapWithinSite(vm, tooDeep)) {
        refuseViewMap(tooDeep);
        return QString::number(-1);
    }
    basic::ErrorCode result;
    const QString id = viewpoints->fromJsonObject(result, vm);
    return result.code < 1 ? QString::number(result.code) : id;
}

QVariantMap ProjectAPI::getViewpointObjectDataAsJsonObject(const QString& vpID)
{
    const xqtgl::xQGLView* viewpoint = navigatorViewpoint(getBimProject(), vpID);
    const xqtgl::ViewpointData* data = viewpoint ? viewpoint->getViewpointData() : nullptr;
    QVariantMap map;
    if (data)
        ViewPointModel::viewpointDataToVariantMap(map, *data, QStringList());
    return map;
}

int ProjectAPI::setViewpointObjectDataFromJsonObject(const QString& vpID, const QVariantMap& vm)
{
    xqtgl::xQGLView* viewpoint = navigatorViewpoint(getBimProject(), vpID);
    if (!viewpoint)
        return -1;
    if (!vm.contains(QStringLiteral("vptVEList")) && !vm.contains(QStringLiteral("vptSEList"))
        && !vm.contains(QStringLiteral("vptStatusList")))
        return 0;
    const bool read = navigatorViewpoints(getBimProject())
                          ->viewpointDataFromVariantMap(*viewpoint->getViewpointData(true), vm);
    viewpoint->notifyModel();
    return read ? 1 : 0;
}

QVariantMap ProjectAPI::getViewpointMeasureItemsAsJsonObject(const QString& vpID)
{
    const xqtgl::xQGLView* viewpoint = navigatorViewpoint(getBimProject(), vpID);
    const xqtgl::ViewpointMeasureItems* items = viewpoint ? viewpoint->getMeasureItems() : nullptr;
    return items ? items->toVariantMap() : QVariantMap();
}

int ProjectAPI::addMeasureItemsToViewpointFromJsonObject(const QString& vpID, const QVariantMap& vm)
{
    xqtgl::xQGLView* viewpoint = navigatorViewpoint(getBimProject(), vpID);
    if (!viewpoint)
        return -1;
    bool tooDeep = false;
    if (!ScriptSiteNumbers::allWithinSite(vm, &tooDeep)) {
        refuseViewMap(tooDeep);
        return 0;
    }
    const bool read = viewpoint->getMeasureItems(true)->fromVariantMap(vm);
    viewpoint->notifyModel();
    return read ? 1 : 0;
}

void ProjectAPI::applyViewByJsonObject(const QVariantMap& vm)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    bool tooDeep = false;
    if (!viewMapWithinSite(vm, tooDeep)) {
        refuseViewMap(tooDeep);
        return;
    }
    if (!m_jsonView)
        m_jsonView = std::make_unique<xqtgl::xQGLView>(
            basic::createGuid(), basic::currentUserName(), QDateTime::currentDateTime());
    m_jsonView->clearRedliningItems();
    m_jsonView->deleteMeasureItems();
    m_jsonView->deactivateClipPlanes(false);
    m_jsonView->fromVariantMap(vm);
    if (xqtgl::MeasureItemsPainter* painter = view->getMeasureItemsPainter()) {
        painter->clear();
        if (auto* tool = qobject_cast<xqtgl::xQGLWidget_MeasureHandler*>(view->currentHandler()))
            tool->resetTool();
        if (const xqtgl::ViewpointMeasureItems* items = m_jsonView->getMeasureItems())
            items->copyTo(painter);
    }
    view->applyViewpoint(m_jsonView.get());
    view->repaint();
}

void ProjectAPI::applyMeasureItemsFromJsonObject(const QVariantMap& vm)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    xqtgl::MeasureItemsPainter* painter = view ? view->getMeasureItemsPainter() : nullptr;
    bool tooDeep = false;
    if (!ScriptSiteNumbers::allWithinSite(vm, &tooDeep)) {
        refuseViewMap(tooDeep);
        return;
    }
    xqtgl::ViewpointMeasureItems items;
    items.fromVariantMap(vm);
    if (!painter)
        return;
    painter->clear();
    items.copyTo(painter);
}

QVariantMap ProjectAPI::getCameraAsJsonObject()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    return view ? view->getCamera().toShortVariantMap() : QVariantMap();
}

void ProjectAPI::setCameraFromJsonObject(const QVariantMap& camJSON)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    if (!cameraWithinSite(camJSON)) {
        refuseCamera();
        return;
    }
    xqtgl::xQGLCamera camera(view->getCamera());
    camera.fromShortVariantMap(camJSON);
    view->getCamera() = camera;
}

void ProjectAPI::refuseCamera()
{
    progressError(tr("Refused: the camera holds a value that is no number within the site limit."));
}

void ProjectAPI::refuseViewMap(bool tooDeep)
{
    progressError(tooDeep
            ? tr("Refused: the map is nested deeper than %1 levels.")
                  .arg(basic::maximumNestingDepth)
            : tr("Refused: the map holds a value that is no number within the site limit."));
}

QVariantMap ProjectAPI::getCamera()
{
    writeDeprecation(*this, "QVariantMap velmarCore::ProjectAPI::getCamera()",
        "Use ProjectAPI::getCameraAsJsonObject() instead!");
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    return view ? view->getCamera().toLongVariantMap() : QVariantMap();
}

void ProjectAPI::setCamera(const QVariantMap& cam)
{
    writeDeprecation(*this, "void velmarCore::ProjectAPI::setCamera(QVariantMap)",
        "Use ProjectAPI::setCameraFromJsonObject() instead!");
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    if (!cameraWithinSite(cam)) {
        refuseCamera();
        return;
    }
    xqtgl::xQGLCamera camera(view->getCamera());
    camera.fromLongVariantMap(cam);
    view->getCamera() = camera;
}

QVariantMap ProjectAPI::getClipping(int i)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view || i < 0 || i >= xqtgl::xQGLView::ClipPlaneCount)
        return QVariantMap();
    const geometry3D::Plane plane = view->getOptions().clipPlane(i);
    return QVariantMap {{QStringLiteral("enabled"), view->getOptions().clipPlaneActive(i)},
        {QStringLiteral("nx"), plane.normal.x}, {QStringLiteral("ny"), plane.normal.y},
        {QStringLiteral("nz"), plane.normal.z}, {QStringLiteral("d"), plane.d}};
}

void ProjectAPI::setClipping(int i, const QVariantMap& clp)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view || i < 0 || i >= xqtgl::xQGLView::ClipPlaneCount)
        return;
    // What the map lacks is 0; a value that is no number within the site limit changes nothing.
    geometry3D::Point normal;
    double d = 0.0;
    if (!ScriptSiteNumbers::readSiteNumber(clp, QStringLiteral("nx"), normal.x)
        || !ScriptSiteNumbers::readSiteNumber(clp, QStringLiteral("ny"), normal.y)
        || !ScriptSiteNumbers::readSiteNumber(clp, QStringLiteral("nz"), normal.z)
        || !ScriptSiteNumbers::readSiteNumber(clp, QStringLiteral("d"), d)) {
        progressError(
            tr("Refused: the clip plane %1 holds a value that is no number within the site limit.")
                .arg(i));
        return;
    }
    // A zero normal makes no plane.
    if (!(normal.length() > 0.0))
        return;
    xqtgl::xQGLWidgetOptions options(view->getOptions());
    options.setClipPlane(geometry3D::Plane(normal.normalized(), d), i);
    options.setClipPlaneActive(clp.value(QStringLiteral("enabled"), false).toBool(), i);
    view->getOptions() = options;
}

} // namespace velmarCore
