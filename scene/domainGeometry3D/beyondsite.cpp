/*
 * Finds geometry leaves with unusable coordinates and takes them out of the model before they can
 * spoil its bounding boxes. One route scans the whole repository and deletes its finds at once;
 * the other checks only given elements and puts off their deletion until control is back in the
 * event loop. Both collect first, then detach each element from tree and repository, and then
 * refresh the boxes.
 */
#include "beyondsite.h"

#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometrymodel.h>

#include <model/globalproject.h>
#include <model/repository.h>

#include <geometry/sitelimits.h>

#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <utility>

namespace domainGeometry3D {

namespace {

// Takes the element out of its tree and its model's repository.
void detach(Model& model, GeometricElement* element)
{
    // The parent is used untested; isBeyondSite accepts only elements that have one.
    element->getParent()->removeChild(element);
    model::Repository* repository = model.getRepository();
    // Compared by pointer, since the ID may belong to another object in the repository, which must
    // stay registered.
    if (repository->getObject(element->getID()) == element)
        repository->removeObject(element);
}

// The elements left out while a call still runs; deleted with the holder. One that a caller
// put in a tree again meanwhile stays there, its tree's to delete.
struct LeftOut
{
    explicit LeftOut(QList<GeometricElement*> taken)
        : elements(std::move(taken))
    {
    }
    // A copy would delete the same elements a second time.
    LeftOut(const LeftOut&) = delete;
    LeftOut& operator=(const LeftOut&) = delete;
    ~LeftOut()
    {
        for (GeometricElement* element : qAsConst(elements)) {
            if (!element->getParent())
                delete element;
        }
    }
    const QList<GeometricElement*> elements;
};

} // namespace

bool isBeyondSite(const GeometricElement& element)
{
    if (!element.getParent() || !element.getChildren().isEmpty())
        return false;
    return !element.verticesWithinSite();
}

QList<GeometricElement*> elementsBeyondSite(Model& model)
{
    QList<GeometricElement*> beyond;
    // Only collects, so that callers can remove elements from the repository without disturbing
    // this loop.
    for (model::Element* object : model.getRepository()->getObjects()) {
        auto* element = dynamic_cast<GeometricElement*>(object);
        if (element && isBeyondSite(*element))
            beyond.append(element);
    }
    return beyond;
}

int leaveOutBeyondSite(Model& model)
{
    const QList<GeometricElement*> beyond = elementsBeyondSite(model);
    if (beyond.isEmpty())
        return 0;
    for (GeometricElement* element : beyond) {
        detach(model, element);
        delete element;
    }
    model.updateBoundingBoxes();
    return beyond.size();
}

int leaveOutJoinedBeyondSite(Model& model, const QList<GeometricElement*>& elements,
    QObject* context, model::IGlobalProject* global)
{
    QList<GeometricElement*> beyond;
    for (GeometricElement* element : elements) {
        // A repeated element must be taken once: after its first detach it has no parent left, and
        // a second entry would also be deleted twice.
        if (element && isBeyondSite(*element) && !beyond.contains(element))
            beyond.append(element);
    }
    if (beyond.isEmpty())
        return 0;
    // The boxes of the containers that held them are taken again without them.
    QList<GeometryBoundedElement*> holders;
    for (GeometricElement* element : qAsConst(beyond)) {
        // The way up has to be walked before the detach, which cuts the element off from its
        // containers. Containers shared by several elements are noted once.
        for (model::IContainer* above = element->getParent(); above; above = above->getParent()) {
            auto* bounded = dynamic_cast<GeometryBoundedElement*>(above->getObject());
            if (bounded && !holders.contains(bounded))
                holders.append(bounded);
        }
        detach(model, element);
    }
    for (GeometryBoundedElement* holder : qAsConst(holders))
        holder->computeBoundingBox();
    if (global)
        global->progressError(beyondSiteMessage(beyond.size()));
    // The empty callback exists to own the holder: when the timer has fired, or the context goes
    // first, the last reference drops and the destructor deletes the elements that are still
    // without a parent.
    QTimer::singleShot(0, context, [held = std::make_shared<LeftOut>(beyond)] {});
    return beyond.size();
}

QString beyondSiteMessage(int count)
{
    return QCoreApplication::translate("FactoryGeometry",
        "WARNING: %1 object(s) with coordinates beyond any real site (more than %L2 from the "
        "origin) or that are no number were left out.")
        .arg(count)
        .arg(geometry3D::maxSiteCoordinate, 0, 'g', 3);
}

} // namespace domainGeometry3D
