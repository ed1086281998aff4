#include "projectapi.h"

#include <domainBim/bimproject.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/domains.h>

#include <domainDocuments/documentproject.h>

#include <domainResources/resourceitems.h>
#include <domainResources/resourcesproject.h>

#include <xqtgl/xqglwidget.h>

#include <xqtglData/xqgllocation.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>

#include <geometry/boundingbox.h>
#include <geometry/sitelimits.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/project.h>

#include <QSet>

#include <cmath>

// The visibility, selection and zoom slots of the project API.

namespace velmarCore {

namespace {

// The margin around the boxes the zoom slots frame, in model units.
constexpr double ZoomMargin = 2.0;

// True while selectElements selects in the geometry domain, for every API object of the run.
bool selectingGeometry = false;

xqtgl::xQGLWidget* viewOf(domainBim::BimProject* project)
{
    return project->getDomainGeometry()->getGLWidget();
}

QList<model::IProject*> projectsOf(domainBim::BimProject* project, const QString& domains)
{
    const int mask = model::domainsFromString(domains);
    return mask == 0 ? QList<model::IProject*>() : project->getProjects(mask);
}

QList<model::Element*> findAll(model::IProject* project, const QStringList& ids)
{
    QList<model::Element*> found;
    for (const QString& id : ids) {
        if (model::Element* element = project->findObject(id, nullptr))
            found.append(element);
    }
    return found;
}

QStringList idsOf(const QSet<model::Element*>& elements)
{
    QStringList ids;
    for (const model::Element* element : elements)
        ids.append(element->getID());
    return ids;
}

QString joined(const QStringList& ids)
{
    QString text;
    for (const QString& id : ids)
        text += id + QLatin1Char(';');
    return text;
}

// Raises the counter for its life.
class NestingGuard
{
public:
    explicit NestingGuard(int& depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~NestingGuard() { --m_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_depth;
};

// Whether the degrees of a script name a place on earth whose model point lies within the site
// limit, as the point then is.
bool earthPlace(const xqtgl::xQGLLocation& location, double latitude, double longitude,
    geometry2D::Point& point)
{
    // Written this way round so that NaN is refused as well.
    if (!(std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0))
        return false;
    point = location.geographicToModel(latitude, longitude);
    return geometry3D::withinSite(point.x) && geometry3D::withinSite(point.y);
}

void refuseLocation(basic::IProgressDelegate& delegate)
{
    delegate.progressError(
        ProjectAPI::tr("Refused: the location is no place within the site limit."));
}

void zoomAround(xqtgl::xQGLWidget* view, const geometry3D::Point& point)
{
    geometry3D::BoundingBox box;
    box.extend(point);
    box.enlarge(ZoomMargin);
    view->zoomBoundingBox(box);
}

// The place of a resource in model coordinates: its GPS position through the location at
// height 0, else its model reference point; false when it has neither.
bool resourcePlace(const domainResources::ResourceInstance& resource,
    const xqtgl::xQGLLocation* location, geometry3D::Point& place)
{
    const model::LocationMetaData& data = resource.getLocation();
    const basic::GeoLocation& gps = data.getGeoLocation();
    if (gps.isValid() && location) {
        const geometry2D::Point xy = location->geographicToModel(gps.latitude, gps.longitude);
        place = geometry3D::Point(xy.x, xy.y, 0.0);
        return true;
    }
    if (!data.hasModelRefPoint())
        return false;
    place = data.getModelRefPoint();
    return true;
}

} // namespace

void ProjectAPI::showAll(bool, const QString& domainCombination)
{
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination))
        project->setVisibleAll(true);
}

void ProjectAPI::hideAll(bool, const QString& domainCombination)
{
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination))
        project->setVisibleAll(false);
}

void ProjectAPI::showElements(const QString& idList, bool, const QString& domainCombination)
{
    if (m_nestingDepth > 0)
        return;
    const QStringList ids = idList.split(QLatin1Char(';'));
    NestingGuard guard(m_nestingDepth);
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination))
        project->setVisibleList(findAll(project, ids), true);
}

void ProjectAPI::showElementsOnly(const QString& idList, const QString& domainCombination)
{
    if (m_nestingDepth > 0)
        return;
    const QStringList ids = idList.split(QLatin1Char(';'));
    NestingGuard guard(m_nestingDepth);
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination)) {
        project->setVisibleAll(false);
        project->setVisibleList(findAll(project, ids), true);
    }
}

void ProjectAPI::showClashList(const QString& clashIdList)
{
    if (m_nestingDepth > 0)
        return;
    NestingGuard guard(m_nestingDepth);
    getBimProject()->getDomainClashDetection()->showClashList(clashIdList);
}

void ProjectAPI::hideElements(const QString& idList, bool, const QString& domainCombination)
{
    if (m_nestingDepth > 0)
        return;
    const QStringList ids = idList.split(QLatin1Char(';'));
    NestingGuard guard(m_nestingDepth);
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination))
        project->setVisibleList(findAll(project, ids), false);
}

QStringList ProjectAPI::getVisibleElements(const QString& domainFilter)
{
    QStringList ids;
    for (model::IProject* project : projectsOf(getBimProject(), domainFilter)) {
        QSet<model::Element*> visible;
        project->getVisibleObjects(visible);
        ids += idsOf(visible);
    }
    return ids;
}

QString ProjectAPI::getVisible(const QString& domainFilter)
{
    return joined(getVisibleElements(domainFilter));
}

bool ProjectAPI::hasVisible(const QString& domainFilter)
{
    for (model::IProject* project : projectsOf(getBimProject(), domainFilter)) {
        if (project->hasVisibleObjects())
            return true;
    }
    return false;
}

int ProjectAPI::countVisible(const QString& domainFilter)
{
    return getVisibleElements(domainFilter).size();
}

QStringList ProjectAPI::getSelectedElements(const QString& domainFilter)
{
    QStringList ids;
    for (model::IProject* project : projectsOf(getBimProject(), domainFilter)) {
        QSet<model::Element*> selected;
        project->getSelectedObjects(selected);
        ids += idsOf(selected);
    }
    return ids;
}

QString ProjectAPI::getSelected(const QString& domainFilter)
{
    return joined(getSelectedElements(domainFilter));
}

bool ProjectAPI::hasSelected(const QString& domainFilter)
{
    for (model::IProject* project : projectsOf(getBimProject(), domainFilter)) {
        if (project->hasSelectedObjects())
            return true;
    }
    return false;
}

int ProjectAPI::countSelected(const QString& domainFilter)
{
    return getSelectedElements(domainFilter).size();
}

void ProjectAPI::clearSelection(bool, const QString& domainCombination)
{
    const int mask = model::domainsFromString(domainCombination);
    model::IProject* geometry = getBimProject()->getDomainGeometry()->getProject();
    if (mask & model::DomainGeometry) {
        if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
            view->unselectAll();
        else
            geometry->setSelectedAll(false);
    }
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination)) {
        if (project != geometry)
            project->setSelectedAll(false);
    }
}

void ProjectAPI::selectVisible()
{
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->selectVisible();
}

void ProjectAPI::selectVisibleGeometric()
{
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->selectVisibleGeometric();
}

void ProjectAPI::selectElements(const QString& idList, bool flag, const QString& domainCombination)
{
    if (selectingGeometry)
        return;
    const QStringList ids = idList.split(QLatin1Char(';'));
    const int mask = model::domainsFromString(domainCombination);
    model::IProject* geometry = getBimProject()->getDomainGeometry()->getProject();
    if (mask & model::DomainGeometry) {
        selectingGeometry = true;
        for (const QString& id : ids)
            getBimProject()->setSelectedById(id, flag);
        selectingGeometry = false;
    }
    for (model::IProject* project : projectsOf(getBimProject(), domainCombination)) {
        if (project != geometry)
            project->setSelectedList(findAll(project, ids), flag);
    }
}

void ProjectAPI::zoomToSelected()
{
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->zoomToSelected();
}

void ProjectAPI::zoomToVisible()
{
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->zoomToVisible();
}

void ProjectAPI::zoomTopView()
{
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->zoomTopView();
}

void ProjectAPI::zoomToObjects(const QString& objIDs)
{
    if (m_nestingDepth > 0)
        return;
    geometry3D::BoundingBox box;
    {
        NestingGuard guard(m_nestingDepth);
        domainGeometry3D::Project* geometry = getBimProject()->getDomainGeometry()->getProject();
        for (const QString& id : objIDs.split(QLatin1Char(';'))) {
            model::Element* found = geometry->findObject(id, nullptr);
            QList<domainGeometry3D::GeometricElement*> elements;
            if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(found)) {
                elements.append(element);
            } else if (auto* container
                = dynamic_cast<domainGeometry3D::GeometricContainer*>(found)) {
                for (model::IContainerObject* child : container->getChildren()) {
                    if (auto* childElement
                        = dynamic_cast<domainGeometry3D::GeometricElement*>(child))
                        elements.append(childElement);
                    else if (auto* childContainer = dynamic_cast<model::IContainer*>(child))
                        domainGeometry3D::collectGeometricElements(childContainer, elements);
                }
            }
            for (domainGeometry3D::GeometricElement* element : qAsConst(elements))
                box.extend(element->getBoundingBox());
        }
    }
    if (xqtgl::xQGLWidget* view = viewOf(getBimProject()))
        view->zoomBoundingBox(box);
}

void ProjectAPI::zoomToDocumentList(const QList<model::Element*>& documents)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    domainBim::DomainDocuments* domain = getBimProject()->getDomainDocuments();
    if (!view || !domain || documents.isEmpty())
        return;
    geometry3D::BoundingBox box = domain->getProject()->getBoundingBox(documents);
    if (!box.isValid())
        return;
    box.enlarge(ZoomMargin);
    view->zoomBoundingBox(box);
}

void ProjectAPI::zoomToAllDocuments()
{
    if (domainBim::DomainDocuments* domain = getBimProject()->getDomainDocuments()) {
        QSet<model::Element*> all;
        domain->getProject()->getAllElements(all);
        zoomToDocumentList(all.values());
    }
}

void ProjectAPI::zoomToSelectedDocuments()
{
    if (domainBim::DomainDocuments* domain = getBimProject()->getDomainDocuments()) {
        QSet<model::Element*> selected;
        domain->getProject()->getSelectedObjects(selected);
        zoomToDocumentList(selected.values());
    }
}

void ProjectAPI::zoomToVisibleDocuments()
{
    if (domainBim::DomainDocuments* domain = getBimProject()->getDomainDocuments()) {
        QSet<model::Element*> visible;
        domain->getProject()->getVisibleObjects(visible);
        zoomToDocumentList(visible.values());
    }
}

void ProjectAPI::zoomToDocuments(const QStringList& idList)
{
    if (domainBim::DomainDocuments* domain = getBimProject()->getDomainDocuments())
        zoomToDocumentList(findAll(domain->getProject(), idList));
}

void ProjectAPI::zoomToResourceList(const QList<model::Element*>& resources)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    if (!view)
        return;
    geometry3D::BoundingBox box;
    bool placed = false;
    for (const model::Element* element : resources) {
        const auto* resource = dynamic_cast<const domainResources::ResourceInstance*>(element);
        geometry3D::Point place;
        if (resource && resourcePlace(*resource, view->getLocation(), place)) {
            box.extend(place);
            placed = true;
        }
    }
    if (!placed)
        return;
    box.enlarge(ZoomMargin);
    view->zoomBoundingBox(box);
}

void ProjectAPI::zoomToAllResources()
{
    if (domainBim::DomainResources* domain = getBimProject()->getDomainResources()) {
        QSet<model::Element*> all;
        domain->getProject()->getAllElements(all);
        zoomToResourceList(all.values());
    }
}

void ProjectAPI::zoomToSelectedResources()
{
    if (domainBim::DomainResources* domain = getBimProject()->getDomainResources()) {
        QSet<model::Element*> selected;
        domain->getProject()->getSelectedObjects(selected);
        zoomToResourceList(selected.values());
    }
}

void ProjectAPI::zoomToVisibleResources()
{
    if (domainBim::DomainResources* domain = getBimProject()->getDomainResources()) {
        QSet<model::Element*> visible;
        domain->getProject()->getVisibleObjects(visible);
        zoomToResourceList(visible.values());
    }
}

void ProjectAPI::zoomToResources(const QStringList& idList)
{
    if (domainBim::DomainResources* domain = getBimProject()->getDomainResources())
        zoomToResourceList(findAll(domain->getProject(), idList));
}

void ProjectAPI::zoomToLocationGK(double rw, double hw, double h)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    xqtgl::xQGLLocation* location = view ? view->getLocation() : nullptr;
    if (!location)
        return;
    const geometry3D::Point global(rw, hw, h);
    const geometry3D::Point place
        = geometry3D::withinSite(global) ? location->globalToModel(rw, hw, h) : global;
    if (!geometry3D::withinSite(place)) {
        refuseLocation(*this);
        return;
    }
    zoomAround(view, place);
}

void ProjectAPI::zoomToLocationGps(double lat, double lon)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    xqtgl::xQGLLocation* location = view ? view->getLocation() : nullptr;
    if (!location)
        return;
    geometry2D::Point point;
    if (!earthPlace(*location, lat, lon, point)) {
        refuseLocation(*this);
        return;
    }
    zoomAround(view, geometry3D::Point(point.x, point.y, 0.0));
}

void ProjectAPI::moveToLocationGps(double lat, double lon)
{
    xqtgl::xQGLWidget* view = viewOf(getBimProject());
    xqtgl::xQGLLocation* location = view ? view->getLocation() : nullptr;
    if (!location)
        return;
    geometry2D::Point place;
    if (!earthPlace(*location, lat, lon, place)) {
        refuseLocation(*this);
        return;
    }
    xqtgl::xQGLCamera camera(view->getCamera());
    const geometry3D::Point poi = camera.getPointOfInterest();
    const geometry3D::Point eye = camera.getEye();
    camera.setPointOfInterest(geometry3D::Point(place.x, place.y, poi.z));
    camera.setEye(geometry3D::Point(place.x - poi.x + eye.x, place.y - poi.y + eye.y, eye.z));
    view->getCamera() = camera;
}

} // namespace velmarCore
