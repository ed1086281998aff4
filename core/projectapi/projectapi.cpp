/*
 * Gives scripts control of the project's 3D view: viewpoints, interaction modes, picked points,
 * measurements and tooltips, along with messages to a remote. Methods that need the view fetch it
 * from the project on every call and hold no pointer to it in between. A tool mode is set by
 * installing a handler on the view, and read back from the view's mode name and its current
 * handler. Picked points come from the measuring tool while it is active. Pins, measuring, cutting
 * and redlining work in a navigator project only, which the code finds out by a cast.
 */
#include "projectapi.h"

#include "remote.h"

#include <navigator/createobjecthandler.h>
#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <domainGeometry3DGL/cuttingplanehandler.h>
#include <domainGeometry3DGL/measurehandler.h>

#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/measureitemspainter.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglviewmodel.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandlerredlining.h>
#include <xqtgl/xqglwidgetoverlayhandler.h>

#include <xqtglData/xqgllocation.h>

#include <geometry/sitelimits.h>

#include <basic/filenumbers.h>

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QPen>

namespace velmarCore {

namespace {

using geometry3D::Point;

// Requires a project with a geometry domain. The view itself may be null, and callers have to
// allow for that.
xqtgl::xQGLWidget* viewOf(domainBim::BimProject* project)
{
    return project->getDomainGeometry()->getGLWidget();
}

xqtgl::xQGLViewModel* viewpointsOf(domainBim::BimProject* project)
{
    xqtgl::xQGLWidget* view = viewOf(project);
    return view ? view->getViewpointModel() : nullptr;
}

// Used by setNavigationMode, and by setHandlerMode when the map has no "scaleX".
constexpr double DefaultPinScale = 0.2;

// The built-in modes of the view; false for any other mode. A mode already active stays.
bool setBuiltInMode(xqtgl::xQGLWidget* view, const QString& mode)
{
    // These words are compared with their case, unlike the words for a tool's settings: "Orbit" is
    // not taken as a built-in mode.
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
    else
        return false;
    return true;
}

// A new pin handler of the navigator on the view, placing by the shared options set here; the
// created-pins list starts afresh. False, with nothing installed, for a project other than the
// navigator or a scale that is no usable scale.
bool installPinMode(xqtgl::xQGLWidget* view, domainBim::BimProject* project,
    const QString& containerId, int type, double scale)
{
    // Both checks come before any change, so a refusal leaves the list of created pins, the shared
    // options and the active handler as they were.
    auto* navigator = qobject_cast<NavigatorProject*>(project);
    if (!navigator || !CreateObjectOptions::isUsableScale(scale))
        return false;
    navigator->clearCreatedObjectIds();
    auto* handler = new CreateObjectHandler(view);
    // The options are one shared object and not part of the handler, so a later install changes
    // them for everyone who reads them; getHandlerMode takes the pin kind from the same object.
    CreateObjectOptions& options = CreateObjectOptions::instance();
    options.type = type;
    options.scale = scale;
    handler->setNavigator(navigator);
    handler->setContainerId(containerId);
    // Installed last, so the view receives a handler whose options, navigator and container are
    // already set.
    view->setWidgetHandler(handler);
    return true;
}

// The measuring tool of the navigator's geometry project on the view, measuring the kind its
// word names in any case ("points" ... "distance"); another word keeps the tool's own kind.
// False, with nothing installed, for a project other than the navigator.
bool installMeasureTool(
    xqtgl::xQGLWidget* view, domainBim::BimProject* project, const QString& kindWord)
{
    using Tool = domainGeometry3DGL::MeasureHandler;
    auto* navigator = qobject_cast<NavigatorProject*>(project);
    if (!navigator)
        return false;
    auto* tool = new Tool(view, navigator->getDomainGeometry()->getProject());
    const QString word = kindWord.toLower();
    // Each kind is asked for its word, and getHandlerMode reports the same words, so a reported
    // word can be passed back. The requested word is lowered and the tool's is not, so a kind's
    // word has to be lower case to be found. A new kind must lie between these two bounds to be
    // reachable.
    for (int kind = Tool::Points; kind <= Tool::Distance; ++kind) {
        if (Tool::wordOfMode(kind) == word)
            tool->setMeasureMode(kind);
    }
    view->setWidgetHandler(tool);
    return true;
}

// A word's position is the number given to and read from the tool, so "vertical" stands for
// cutting mode 1. Changing the order changes what scripts set and what getHandlerMode reports.
const QStringList& cuttingModeWords()
{
    static const QStringList words {QStringLiteral("horizontal"), QStringLiteral("vertical"),
        QStringLiteral("perpendicular")};
    return words;
}

// As with the cutting modes the position counts: "point" is snap mode 0 and "line" is 1.
const QStringList& cuttingSnapWords()
{
    static const QStringList words {QStringLiteral("point"), QStringLiteral("line")};
    return words;
}

// The cutting-line tool of the navigator's geometry project on the view, laying lines as the
// mode word says and snapping as the snap word says, both in any case; other words keep the
// tool's own settings. False, with nothing installed, for a project other than the navigator.
bool installCuttingTool(xqtgl::xQGLWidget* view, domainBim::BimProject* project,
    const QString& modeWord, const QString& snapWord)
{
    // Null stands for both cases that are refused below: a project that is not a navigator
    // project, and one without a geometry project.
    auto* navigator = qobject_cast<NavigatorProject*>(project);
    domainGeometry3D::Project* geometry
        = navigator ? navigator->getDomainGeometry()->getProject() : nullptr;
    if (!geometry)
        return false;
    auto* tool = new domainGeometry3DGL::CuttingPlaneHandler(
        view, geometry, &geometry->getCuttingObjectsModel());
    // An unknown or empty word gives -1 and leaves the tool's mode alone. setNavigationMode relies
    // on this when it passes empty words.
    const int mode = cuttingModeWords().indexOf(modeWord.toLower());
    if (mode >= 0)
        tool->setCuttingMode(mode);
    const int snap = cuttingSnapWords().indexOf(snapWord.toLower());
    if (snap >= 0)
        tool->setSnapMode(snap);
    if (basic::IProgress* progress = navigator->progress())
        tool->setProgress(progress);
    view->setWidgetHandler(tool);
    return true;
}

// A colour of the redlining map: "red", "green" and "blue" in any case, else any name that
// QColor reads; an invalid colour otherwise.
QColor redliningColour(const QString& name)
{
    // QColor reads the name "green" as the darker 0, 128, 0, so the three basic colours are fixed
    // here at full strength before other names go to QColor.
    const QString lower = name.toLower();
    if (lower == QLatin1String("red"))
        return QColor(0xff, 0, 0);
    if (lower == QLatin1String("green"))
        return QColor(0, 0xff, 0);
    if (lower == QLatin1String("blue"))
        return QColor(0, 0, 0xff);
    return QColor(name);
}

// The redlining settings of the map: a pen of "penWidth" (0 when absent) in "penColor", a
// solid brush in "brushColor" (none when empty) and the tool of "mode" in any case, freehand
// for any other.
xqtgl::RedliningSettings redliningSettings(const QVariantMap& handlerInfo)
{
    using Settings = xqtgl::RedliningSettings;
    static const QHash<QString, int> tools {{QStringLiteral("rect"), Settings::Rect},
        {QStringLiteral("oval"), Settings::Oval}, {QStringLiteral("line"), Settings::Line},
        {QStringLiteral("text"), Settings::Text}, {QStringLiteral("freehand"), Settings::Freehand},
        {QStringLiteral("erase"), Settings::Erase}, {QStringLiteral("arrow"), Settings::Arrow}};
    Settings settings;
    // A map without "mode" gives an empty word, which is not in the table and so ends at freehand
    // as well.
    settings.mode = tools.value(
        handlerInfo.value(QStringLiteral("mode")).toString().toLower(), Settings::Freehand);
    QPen pen(redliningColour(handlerInfo.value(QStringLiteral("penColor")).toString()));
    // QPen treats width 0 as a cosmetic pen, drawn one pixel wide whatever the scale.
    pen.setWidth(basic::plainInteger(handlerInfo.value(QStringLiteral("penWidth"))));
    settings.pen = pen;
    const QString brush = handlerInfo.value(QStringLiteral("brushColor")).toString();
    // A default brush has the style NoBrush and leaves shapes unfilled, while a brush made from a
    // colour is solid.
    settings.brush = brush.isEmpty() ? QBrush() : QBrush(redliningColour(brush));
    return settings;
}

// The measuring tool when it is the view's active mode; null otherwise.
const domainGeometry3DGL::MeasureHandler* activeMeasureTool(xqtgl::xQGLWidget* view)
{
    // Accepts a null view, so callers can pass on what viewOf returned. The mode name is tested
    // first, and the cast then makes sure that the current handler really is the measuring tool.
    if (!view || view->navigationMode() != QLatin1String("measure3DGL"))
        return nullptr;
    return qobject_cast<const domainGeometry3DGL::MeasureHandler*>(view->currentHandler());
}

// The last point picked with a click in the active measuring tool; null without one.
const Point* pickedPointOf(xqtgl::xQGLWidget* view)
{
    // The point belongs to the tool, so the pointer should be used at once and not kept across a
    // reset or a change of mode.
    const domainGeometry3DGL::MeasureHandler* tool = activeMeasureTool(view);
    return tool ? tool->lastClickedPoint() : nullptr;
}

// The points of the tool's measurement in progress, in picking order.
QVector<Point> measuredPoints(const domainGeometry3DGL::MeasureHandler& tool)
{
    using Tool = domainGeometry3DGL::MeasureHandler;
    QVector<Point> points;
    switch (tool.measureMode()) {
    case Tool::Points:
        for (const domainGeometry3DGL::MeasurePointItem& item : tool.pointItems())
            points.append(item.point);
        break;
    case Tool::Lines:
        // Each line gives its start and then its end: three lines give six points, and a corner
        // shared by two lines appears twice.
        for (const domainGeometry3DGL::MeasureLineItem& item : tool.lineItems())
            points << item.start << item.end;
        break;
    case Tool::Polylines:
    case Tool::Polygons:
        // Only the last polyline or polygon counts as the one in progress; earlier ones are left
        // out.
        if (!tool.polylineItems().isEmpty())
            points = tool.polylineItems().last().polygon.points;
        break;
    // The other kinds, Distance among them, yield no points here.
    default:
        break;
    }
    return points;
}

QVariantList coordinates(const Point& p)
{
    return {p.x, p.y, p.z};
}

// "ip", and "p" when the view holds a location.
QVariantMap pointMap(const Point& p, const xqtgl::xQGLLocation* location)
{
    // "ip" holds the model coordinates as a list of x, y and z. A script has to test for "p", the
    // global coordinates, because a view without a location leaves that key out.
    QVariantMap map {{QStringLiteral("ip"), coordinates(p)}};
    if (location)
        map.insert(QStringLiteral("p"), coordinates(location->modelToGlobal(p.x, p.y, p.z)));
    return map;
}

} // namespace

ProjectAPI::ProjectAPI(domainBim::BimProject* project)
    : domainBim::AutomationAPI(project, nullptr)
{
}

ProjectAPI::~ProjectAPI() = default;

// Returns the remote's code for the command. Without a remote the result is 0, the same as for a
// command that ends with code 0.
int ProjectAPI::message(const QString& text)
{
    Remote* remote = getBimProject()->getRemote();
    return remote ? remote->executeCommand(text).code : 0;
}

// True says that the message was handed to a remote; unlike message(), this brings back no result
// of it.
bool ProjectAPI::sendRemoteMessage(const QString& message)
{
    Remote* remote = getBimProject()->getRemote();
    if (!remote)
        return false;
    remote->sendMessage(message);
    return true;
}

// Returns 1 when the viewpoint was activated, and -1 when there is no view, no viewpoint model or
// no viewpoint of that name.
int ProjectAPI::showViewpoint(const QString& name)
{
    xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject());
    xqtgl::xQGLView* viewpoint = viewpoints ? viewpoints->getViewpointByName(name, true) : nullptr;
    if (!viewpoint)
        return -1;
    // The viewpoint was found through the view's own model, so the view is known to exist here.
    viewOf(getBimProject())->activateViewpoint(viewpoint);
    return 1;
}

bool ProjectAPI::deleteViewpointByID(const QString& id)
{
    // The id is resolved first, so an unknown one returns false and leaves the model untouched.
    xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject());
    xqtgl::xQGLView* viewpoint = viewpoints ? viewpoints->getViewpointById(id) : nullptr;
    if (!viewpoint)
        return false;
    viewpoints->deleteViewpoint(viewpoint);
    return true;
}

// True means that there was a model to clear, even if it held no viewpoints.
bool ProjectAPI::deleteAllViewpoints()
{
    xqtgl::xQGLViewModel* viewpoints = viewpointsOf(getBimProject());
    if (!viewpoints)
        return false;
    viewpoints->clearViewpoints();
    return true;
}

// Writes two error lines to the progress on every call, then uses the same install functions as
// setHandlerMode. Having no result, it does not tell the caller when a tool was refused or the
// mode word is unknown.
void ProjectAPI::setNavigationMode(const QString& mode, const QString& pinModeContainerID)
{
    progressError(QStringLiteral("USE OF DEPRECATED METHOD [%1]")
                      .arg(QStringLiteral(
                          "void velmarCore::ProjectAPI::setNavigationMode(QString,QString)")));
    progressError(QStringLiteral("Use ProjectAPI::setHandlerMode( QVariantMap ) instead!"));
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view || setBuiltInMode(view, mode))
        return;
    // The empty words leave the measuring and cutting tools at their own settings; this method has
    // no way to choose them.
    if (mode == QLatin1String("measure3DGL") || mode == QLatin1String("measure"))
        installMeasureTool(view, getBimProject(), QString());
    else if (mode == QLatin1String("cutting"))
        installCuttingTool(view, getBimProject(), QString(), QString());
    else if (mode == QLatin1String("pin"))
        installPinMode(
            view, getBimProject(), pinModeContainerID, CreateObjectOptions::Pin, DefaultPinScale);
}

// The container id matters for the mode "pin" alone, so the other modes can do without it.
void ProjectAPI::setNavigationMode(const QString& mode)
{
    setNavigationMode(mode, QString());
}

// The key "type" picks the mode and the other keys refine it. For example, type "cutting" with
// mode "Vertical" and snap "line" installs the cutting tool with cutting mode 1 and snap mode 1.
// Whenever the result is false, the handler active before is still in place.
bool ProjectAPI::setHandlerMode(const QVariantMap& handlerInfo)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    // The iterator may be read only after the test against the end, which also covers a map
    // without "type".
    const auto type = handlerInfo.constFind(QStringLiteral("type"));
    if (!view || type == handlerInfo.constEnd())
        return false;
    const QString mode = type->toString();
    if (setBuiltInMode(view, mode))
        return true;
    const QString setting = handlerInfo.value(QStringLiteral("mode")).toString();
    // The prefix lets both "measure" and "measure3DGL" through, so the type that getHandlerMode
    // reports for the tool is accepted here.
    if (mode.startsWith(QLatin1String("measure")))
        return installMeasureTool(view, getBimProject(), setting);
    if (mode == QLatin1String("cutting"))
        return installCuttingTool(view, getBimProject(), setting,
            handlerInfo.value(QStringLiteral("snap")).toString());
    if (mode == QLatin1String("redline")) {
        // Only the navigator project draws redlining; elsewhere nothing is installed.
        if (!qobject_cast<NavigatorProject*>(getBimProject()))
            return false;
        auto* handler = new xqtgl::xQGLWidgetHandlerRedlining(view);
        view->setWidgetHandler(handler);
        handler->setSettings(redliningSettings(handlerInfo));
        return true;
    }
    if (mode != QLatin1String("pin"))
        return false;
    bool read = false;
    // The default stands in for an absent key only. A "scaleX" that is present but cannot be read
    // as a number is refused below and not replaced.
    const double scale
        = basic::plainNumber(handlerInfo.value(QStringLiteral("scaleX"), DefaultPinScale), &read);
    // Checked here so that the script gets a message; installPinMode has a check of its own, which
    // returns false silently.
    if (!read || !geometry3D::withinSiteScale(scale, CreateObjectOptions::smallestScale)) {
        progressError(tr("Refused: the pin scale %1 is no number from %2 up to the site limit.")
                          .arg(handlerInfo.value(QStringLiteral("scaleX")).toString(),
                              QString::number(CreateObjectOptions::smallestScale)));
        return false;
    }
    // "cube" in any case gives the box, while any other word, or none, gives the pin.
    const bool cube = handlerInfo.value(QStringLiteral("mode"))
                          .toString()
                          .compare(QLatin1String("cube"), Qt::CaseInsensitive)
        == 0;
    return installPinMode(view, getBimProject(),
        handlerInfo.value(QStringLiteral("containerID")).toString(),
        cube ? CreateObjectOptions::Box : CreateObjectOptions::Pin, scale);
}

// Starts with the view's mode name and adds further keys only when the current handler has the
// expected class, so the map may hold "type" alone. It is empty only without a view. Cutting
// vertically with line snapping gives type "cutting", mode "vertical" and snap "line", which
// setHandlerMode takes as it stands.
QVariantMap ProjectAPI::getHandlerMode()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return QVariantMap();
    const QString type = view->navigationMode();
    QVariantMap map {{QStringLiteral("type"), type}};
    if (type.startsWith(QLatin1String("measure"))) {
        if (const domainGeometry3DGL::MeasureHandler* tool = activeMeasureTool(view)) {
            const QString word
                = domainGeometry3DGL::MeasureHandler::wordOfMode(tool->measureMode());
            if (!word.isEmpty())
                map.insert(QStringLiteral("mode"), word);
        }
    } else if (type == QLatin1String("cutting")) {
        if (auto* tool
            = qobject_cast<domainGeometry3DGL::CuttingPlaneHandler*>(view->currentHandler())) {
            const int mode = tool->cuttingMode();
            // A mode outside the word list leaves "mode" out, whereas an unlisted snap setting is
            // reported as "unknown".
            if (mode >= 0 && mode < cuttingModeWords().size())
                map.insert(QStringLiteral("mode"), cuttingModeWords().at(mode));
            const int snap = tool->snapMode();
            map.insert(QStringLiteral("snap"),
                snap >= 0 && snap < cuttingSnapWords().size() ? cuttingSnapWords().at(snap)
                                                              : QStringLiteral("unknown"));
        }
    } else if (type == QLatin1String("redline")) {
        if (auto* handler
            = qobject_cast<xqtgl::xQGLWidgetHandlerRedlining*>(view->currentHandler())) {
            // The list is indexed by the settings' mode number, so its order has to follow the
            // numbering of the redlining tools.
            static const QStringList tools {QStringLiteral("selection"), QStringLiteral("rect"),
                QStringLiteral("oval"), QStringLiteral("line"), QStringLiteral("text"),
                QStringLiteral("freehand"), QStringLiteral("erase"), QStringLiteral("arrow")};
            const xqtgl::RedliningSettings settings = handler->getSettings();
            if (settings.mode >= 0 && settings.mode < tools.size())
                map.insert(QStringLiteral("mode"), tools.at(settings.mode));
            map.insert(QStringLiteral("penWidth"), settings.pen.width());
            // QColor::name() writes the form #rrggbb, so a pen set as "red" reads back as
            // "#ff0000", which redliningColour reads as the same colour.
            map.insert(QStringLiteral("penColor"), settings.pen.color().name());
            map.insert(QStringLiteral("brushColor"), settings.brush.color().name());
        }
    } else if (type == QLatin1String("pin")) {
        if (auto* handler = qobject_cast<CreateObjectHandler*>(view->currentHandler())) {
            // The cast confirms that a pin handler is active, but the kind comes from the shared
            // options. A box is reported as "cube", the word that setHandlerMode expects.
            const int kind = CreateObjectOptions::instance().type;
            map.insert(QStringLiteral("mode"),
                kind == CreateObjectOptions::Box       ? QStringLiteral("cube")
                    : kind == CreateObjectOptions::Pin ? QStringLiteral("pin")
                                                       : QStringLiteral("unknown"));
            map.insert(QStringLiteral("containerID"), handler->getContainerId());
        }
    }
    return map;
}

// Writes two error lines to the progress on each call and returns the bare mode name without the
// tool's settings, or an empty string without a view.
QString ProjectAPI::getNavigationMode()
{
    progressError(QStringLiteral("USE OF DEPRECATED METHOD [%1]")
                      .arg(QStringLiteral("QString velmarCore::ProjectAPI::getNavigationMode()")));
    progressError(QStringLiteral("Use ProjectAPI::getHandlerMode() instead!"));
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    return view ? view->navigationMode() : QString();
}

// installPinMode empties this list, so a script has to read the ids before it sets the pin mode
// again.
QStringList ProjectAPI::getCreatedPins()
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    return navigator ? navigator->getCreatedObjectIds() : QStringList();
}

QVariantMap ProjectAPI::getPickedPoint()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    const Point* picked = pickedPointOf(view);
    // A picked point implies a view, since pickedPointOf returns null for a null one, so the view
    // can be used here without a test.
    return picked ? pointMap(*picked, view->getLocation()) : QVariantMap();
}

QVariantMap ProjectAPI::getAllPickedPoints()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    QVariantList points;
    if (const domainGeometry3DGL::MeasureHandler* tool = activeMeasureTool(view)) {
        for (const Point& point : measuredPoints(*tool))
            points.append(pointMap(point, view->getLocation()));
    }
    // The key "points" is present even when no measuring tool is active; its list is then empty.
    return {{QStringLiteral("points"), points}};
}

QVariantMap ProjectAPI::getPickedPointGPS()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    const Point* picked = pickedPointOf(view);
    const xqtgl::xQGLLocation* location = view ? view->getLocation() : nullptr;
    // Without a location there is nothing to convert with, so the map stays empty, whereas
    // getPickedPoint would still give the model coordinates.
    if (!picked || !location)
        return QVariantMap();
    // Only x and y enter the conversion, so the result says nothing about the height.
    const basic::GeoLocation place = location->modelToGeographic(picked->x, picked->y);
    return {{QStringLiteral("Lat"), place.latitude}, {QStringLiteral("Lon"), place.longitude}};
}

QVariantMap ProjectAPI::getPickedPointGK()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    const Point* picked = pickedPointOf(view);
    const xqtgl::xQGLLocation* location = view ? view->getLocation() : nullptr;
    if (!picked || !location)
        return QVariantMap();
    // The same global point that getPickedPoint lists under "p", here with a key for each
    // coordinate: x as "r", y as "h" and z as "z".
    const Point global = location->modelToGlobal(picked->x, picked->y, picked->z);
    return {{QStringLiteral("r"), global.x}, {QStringLiteral("h"), global.y},
        {QStringLiteral("z"), global.z}};
}

void ProjectAPI::clearMeasureItems()
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    // The view's painter has items apart from those of an active tool, so both places are cleared.
    // This one is emptied in every mode.
    if (xqtgl::MeasureItemsPainter* items = view->getMeasureItemsPainter()) {
        items->clear();
        view->repaint();
    }
    // The tool stays installed and is only reset, so measuring can go on at once. The cast asks
    // for the overlay base class, so it is not tied to one measuring tool.
    if (view->navigationMode().startsWith(QLatin1String("measure"))) {
        if (auto* tool = qobject_cast<xqtgl::xQGLWidgetOverlayHandler*>(view->currentHandler()))
            tool->resetTool();
        view->repaint();
    }
}

// Has no effect in a project that is not a navigator project.
void ProjectAPI::setDocumentsTooltipsVisible(bool v)
{
    if (auto* navigator = qobject_cast<NavigatorProject*>(getBimProject()))
        navigator->setDocumentsTooltipVisible(v);
}

// False means either that the tooltips are hidden or that the project is not a navigator project.
bool ProjectAPI::getDocumentsTooltipsVisible()
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    return navigator && navigator->isDocumentsTooltipVisible();
}

// Resources have a switch of their own, independent of the one for documents, and it too works in
// a navigator project only.
void ProjectAPI::setResourcesTooltipsVisible(bool v)
{
    if (auto* navigator = qobject_cast<NavigatorProject*>(getBimProject()))
        navigator->setResourcesTooltipVisible(v);
}

bool ProjectAPI::getResourcesTooltipsVisible()
{
    auto* navigator = qobject_cast<NavigatorProject*>(getBimProject());
    return navigator && navigator->isResourcesTooltipVisible();
}

// The first call makes the API object and hands it to the scripting model; later calls return that
// same object. The model owns it, so callers must not delete it. The cast also accepts an object
// of a class derived from ProjectAPI.
ProjectAPI* scriptApiOf(NavigatorProject& project)
{
    ScriptingModel& scripts = project.getScriptingModel();
    if (auto* api = qobject_cast<ProjectAPI*>(scripts.getScriptApi()))
        return api;
    auto api = std::make_unique<ProjectAPI>(&project);
    // The project's own scripts may do what its user may.
    api->setTrusted(true);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    ProjectAPI* made = api.get();
    scripts.setScriptApi(std::move(api));
    return made;
}

} // namespace velmarCore
