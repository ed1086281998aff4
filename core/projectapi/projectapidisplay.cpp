/*
 * Lets scripts steer the 3D view: drawing mode, display and painter options, lights, tooltips,
 * dimensions, and a camera placed before a box fitted around chosen elements. Calls that need the
 * GL widget or the navigator's project class look it up each time and do nothing, or return an
 * empty or negative result, when it is missing. Options are changed on a copy that is then written
 * back. Display lengths and light positions must pass a site limit check before anything changes.
 * The box methods share the counter m_nestingDepth with the 4D date setter, so neither runs inside
 * the other.
 */
#include "projectapi.h"
#include "scriptsitenumbers.h"

#include <navigator/navigatorproject.h>

#include <domainBim/domaingeometry.h>

#include <xqtgl/xqglwidget.h>

#include <xqtglData/visualisationmode.h>
#include <xqtglData/xqgllight.h>
#include <xqtglData/xqglwidgetoptions.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/elementcollection.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecttooltipmodel.h>
#include <domainGeometry3D/painteroptions.h>

#include <geometry/boundingbox.h>
#include <geometry/obb.h>

#include <model/element.h>

#include <QVector>

#include <algorithm>

// The visualisation, display-option, light and tooltip slots of the project API.

namespace velmarCore {

namespace {

// Expects a project with a geometry domain. The widget itself may be null, which is why callers
// test the result.
xqtgl::xQGLWidget* viewOf(domainBim::BimProject* project)
{
    return project->getDomainGeometry()->getGLWidget();
}

// Gives null for a project of another class as well as for no project, so one test covers both.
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
    // With repaint false a script can make several changes and then call repaint3DView once.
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
    // Grid distances, the walking speed and the north arrow's place are lengths of the model.
    if (!ScriptSiteNumbers::withinSite(opt, {"gridDistanceFine", "gridDistanceBold", "walkSpeed"})
        || !ScriptSiteNumbers::pointWithinSite(opt.value(QStringLiteral("northArrowPos")))) {
        // One bad length refuses the whole map: this comes before the options are copied, so the
        // view keeps its old settings and the user sees the reason.
        progressError(tr("Refused: the display options hold a length that is no number within "
                         "the site limit."));
        return;
    }
    xqtgl::xQGLWidgetOptions options(view->getOptions());
    options.fromVariantMap(opt);
    // The finished copy replaces the widget's options in one step. This method asks for no repaint
    // itself.
    view->getOptions() = options;
}

QVariantMap ProjectAPI::getPainterOptions()
{
    // The navigator is only a gate here; the options belong to the geometry project.
    if (!navigatorOf(getBimProject()))
        return QVariantMap();
    return getBimProject()->getDomainGeometry()->getProject()->getPainterOptions().toVariantMap();
}

void ProjectAPI::setPainterOptions(const QVariantMap& opt)
{
    if (!navigatorOf(getBimProject()))
        return;
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    // The map is read into a copy, and the geometry project learns of the change through its
    // setter.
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
    // An index without a light is skipped, so the list has at most six entries and may have fewer.
    for (int i = 0; i < ReadLights; ++i) {
        if (const xqtgl::xQGLLight* light = view->getOptions().light(i))
            lights.append(light->toVariantMap());
    }
    return lights;
}

// Works in two passes. The first checks the positions and the second applies the lights, so a bad
// position in the last entry still leaves the earlier lights untouched.
void ProjectAPI::setLightSources(const QVariantList& lList)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    // Entries beyond the widget's number of lights are ignored, and a shorter list leaves the
    // remaining lights as they are: two entries touch lights 0 and 1.
    const int count = std::min(int(lList.size()), int(xqtgl::xQGLWidgetOptions::LightCount));
    for (int i = 0; i < count; ++i) {
        if (!ScriptSiteNumbers::pointWithinSite(
                lList.at(i).toMap().value(QStringLiteral("position")))) {
            progressError(tr("Refused: the light %1 has a position that is no number within the "
                             "site limit.")
                              .arg(i));
            return;
        }
    }
    for (int i = 0; i < count; ++i) {
        const xqtgl::xQGLLight* current = view->getOptions().light(i);
        if (!current)
            continue;
        xqtgl::xQGLLight light(*current);
        // A map that the light does not accept leaves that light as it was; the loop goes on with
        // the next one.
        if (light.fromVariantMap(lList.at(i).toMap()))
            view->getOptions().setLight(i, light);
    }
}

// Returns -1 without a geometry domain and -2 for a project of another class. Otherwise it returns
// the row of the name; a negative row means that nothing was switched.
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
        // The row is made active before the tooltip is shown, so it does not come up with the
        // earlier choice.
        tooltips.setActiveIndex(row);
        navigator->setObjectInfoTooltipVisible(true);
    }
    return row;
}

void ProjectAPI::deactivateObjTooltip()
{
    // Only hides the tooltip; the row made active by activateObjTooltip is not reset here.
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

QVariantMap ProjectAPI::showElementsOOBBSide(const QString& IDList, double prec)
{
    // The last argument picks the pair of faces to look at: 0 side, 1 top, 2 front.
    return showElementsOOBB(IDList, prec, 0);
}

QVariantMap ProjectAPI::showElementsOOBBTop(const QString& IDList, double prec)
{
    return showElementsOOBB(IDList, prec, 1);
}

QVariantMap ProjectAPI::showElementsOOBBFront(const QString& idList, double prec)
{
    return showElementsOOBB(idList, prec, 2);
}

// Fits an oriented box around the vertices of the listed objects, puts the camera on one of two
// opposite faces, aims it at the box centre and zooms. Returns the box's height, length and width,
// or an empty map when there is no view or the call is nested.
QVariantMap ProjectAPI::showElementsOOBB(const QString& idList, double prec, int face)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (m_nestingDepth > 0 || !view)
        return QVariantMap();
    ++m_nestingDepth;
    domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
    QList<geometry3D::Point*> vertices;
    // Identifiers are separated by semicolons. One that names nothing, or an object that is
    // neither a geometric element nor a container, is passed over.
    for (const QString& id : idList.split(QLatin1Char(';'))) {
        model::Element* found = geometry->findObject(id, nullptr);
        if (dynamic_cast<domainGeometry3D::GeometricElement*>(found)
            || dynamic_cast<domainGeometry3D::GeometricContainer*>(found))
            domainGeometry3D::collectVertices(dynamic_cast<model::IContainer*>(found), vertices);
    }
    QVector<geometry3D::Point> points;
    geometry3D::BoundingBox box;
    for (const geometry3D::Point* vertex : qAsConst(vertices)) {
        points.append(*vertex);
        // The axis-aligned box grows in the same pass; it serves the zoom at the end, while the
        // points feed the oriented box.
        box.extend(*vertex);
    }
    const geometry3D::OBB oriented = geometry3D::OBB::fromPoints(points, prec);
    int h = 0;
    int l = 0;
    int w = 0;
    // Tells which of the box's axes serves as height, length and width, so that the faces below
    // can be named by role instead of by index.
    oriented.axisOrder(h, l, w);
    const QVariantMap dimensions {{QStringLiteral("Height"), oriented.height()},
        {QStringLiteral("Length"), oriented.length()}, {QStringLiteral("Width"), oriented.width()}};
    const geometry3D::Point eh = oriented.axis(h);
    const geometry3D::Point el = oriented.axis(l);
    const geometry3D::Point ew = oriented.axis(w);
    geometry3D::Point a;
    geometry3D::Point across;
    // Half the sum of two edges, added to the origin corner, is the centre of the face they span;
    // the third edge leads to the opposite face. With origin 0, length (10,0,0), height (0,0,3)
    // and width (0,0.2,0), the side gives a = (5,0,1.5) and b = (5,0.2,1.5).
    if (face == 0) {
        a = oriented.origin + (el + eh) * 0.5;
        across = ew;
    } else if (face == 1) {
        a = oriented.origin + (el + ew) * 0.5;
        across = eh;
    } else {
        a = oriented.origin + (eh + ew) * 0.5;
        across = el;
    }
    const geometry3D::Point b = a + across;
    xqtgl::xQGLCamera camera(view->getCamera());
    const geometry3D::Point eye = camera.getEye();
    // Takes the face nearer to the present eye, so the view does not jump to the far side. In the
    // example above an eye at (5,8,1.5) is 8 from a and 7.8 from b, so b is chosen; a tie also
    // goes to b.
    camera.setEye(a.distance(eye) < b.distance(eye) ? a : b);
    camera.setPointOfInterest(oriented.center());
    // The new camera must be in place before the zoom, so that the zoom starts from the chosen
    // direction.
    view->getCamera() = camera;
    view->zoomBoundingBox(box);
    --m_nestingDepth;
    return dimensions;
}

// Still applies the scheme, but reports its deprecation as an error on each call. Returns 1 when
// the scheme was applied and -1 otherwise.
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
