/*
 * Applies, swaps and takes back the transformation of a top-level container by moving the bounded
 * elements below it in place, so the map of stored transformations has to tell what their
 * coordinates already contain. A new transformation therefore first undoes the stored one through
 * its inverse. The moving itself runs through transformElements, which neither touches the map nor
 * notifies; its callers keep the map in step and decide whether the listener hears of the move.
 */
#include "geometrymodel.h"

#include "geometriccontainer.h"
#include "modelrootcontainer.h"

#include <basic/progress.h>

#include <utility>

namespace domainGeometry3D {

namespace {

// Below this many elements every element is reported; above, every 50th.
constexpr int progressStep = 50;
// An undo this close to the identity is dropped: it moves no element and the listener does not
// hear of it.
constexpr double identityTolerance = 1e-6;

// The bounded objects below the container, each before its descendants, without the container.
QList<GeometryBoundedElement*> elementsOf(GeometricContainer* container)
{
    QList<GeometryBoundedElement*> elements;
    for (int i = 0; i < container->countedChildCount(); ++i) {
        model::IContainerObject* child = container->childAt(i);
        if (auto* element = dynamic_cast<GeometryBoundedElement*>(child))
            elements.append(element);
        // A child that is itself bounded was appended just above, so its descendants follow it;
        // transformElements relies on this order when it walks the list backwards.
        if (auto* node = dynamic_cast<model::IContainer*>(child))
            collectBoundedElements(node, elements, 2, 0);
    }
    return elements;
}

geometry3D::STR identity()
{
    geometry3D::STR str;
    str.reset();
    return str;
}

} // namespace

geometry3D::STR Model::getTransformation(GeometricContainer* container) const
{
    if (!isTopLevelContainer(container))
        return geometry3D::STR();
    return m_transformations.value(container, identity());
}

bool Model::hasTransformation(GeometricContainer* container) const
{
    return isTopLevelContainer(container) && m_transformations.contains(container);
}

void Model::applyTransformation(GeometricContainer* container,
    const geometry3D::STR& transformation, basic::IProgress* progress)
{
    if (!isTopLevelContainer(container))
        return;
    if (progress)
        progress->setProgress(0.0);
    const auto stored = m_transformations.constFind(container);
    // Taken before the insert below replaces the stored value. With a shift by 5 stored and a
    // shift by 2 requested, the elements move by -5 and then by 2, ending 2 from their original
    // place and not 7.
    const geometry3D::STR undo = stored != m_transformations.constEnd() ? stored->inverse() : identity();
    const bool undoNeeded = !undo.isIdentity(identityTolerance);
    m_transformations.insert(container, transformation);
    transformElements(container, undoNeeded ? &undo : nullptr, &transformation, progress);
    // The listener follows the elements step by step: back to their stored place, then on.
    if (undoNeeded)
        notifyTransformation(container, undo);
    notifyTransformation(container, transformation);
}

void Model::resetTransformation(GeometricContainer* container, basic::IProgress* progress)
{
    if (!hasTransformation(container))
        return;
    if (progress)
        progress->setProgress(0.0);
    const geometry3D::STR undo = m_transformations.take(container).inverse();
    transformElements(container, &undo, nullptr, progress);
    notifyTransformation(container, undo);
}

void Model::runUntransformed(const std::function<void()>& work, basic::IProgress* progress)
{
    // The work sees a model without transformations, as after resetting each of them.
    const QMap<GeometricContainer*, geometry3D::STR> stored = std::exchange(m_transformations, {});
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        const geometry3D::STR undo = it.value().inverse();
        transformElements(it.key(), &undo, nullptr, progress);
    }
    // The map is empty while work runs, so getTransformation answers the identity for these
    // containers.
    work();
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
        transformElements(it.key(), nullptr, &it.value(), progress);
    m_transformations = stored;
}

void Model::setTransformationListener(void* context, TransformationListener listener)
{
    m_listenerContext = context;
    m_listener = listener;
}

void Model::transformElements(GeometricContainer* container, const geometry3D::STR* undo,
    const geometry3D::STR* transformation, basic::IProgress* progress)
{
    const QList<GeometryBoundedElement*> elements = elementsOf(container);
    const int size = elements.size();
    // Descendants before their ancestors, so that a container's box sees its moved content.
    for (int n = size - 1; n >= 0; --n) {
        // n counts down, so the share done grows: with 200 elements the reports come at n = 150,
        // 100, 50 and 0, the first as 1 - 151/200 = 0.245.
        if (progress && (size < progressStep || n % progressStep == 0))
            progress->setProgress(1.0 - double(n + 1) / size);
        GeometryBoundedElement* element = elements.at(n);
        if (undo)
            element->transform(*undo);
        if (transformation)
            element->transform(*transformation);
    }
    // The list leaves out the container itself, so its box follows here from the moved content,
    // and the root's box comes after it because the root holds the container.
    if (container->hasBoundingBox())
        container->computeBoundingBox();
    getRoot()->computeBoundingBox();
    if (progress)
        progress->setProgress(1.0);
}

void Model::notifyTransformation(GeometricContainer* container, const geometry3D::STR& applied)
{
    if (m_listener)
        m_listener(m_listenerContext, container, applied);
}

} // namespace domainGeometry3D
