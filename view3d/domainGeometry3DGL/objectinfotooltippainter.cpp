/*
 * Collects the objects to label and paints their filled template texts over the view. The
 * constructor and the view's selectionFinished signal store a snapshot of the selection, sorted by
 * identifier. A paint call first runs candidates, which checks that snapshot against the present
 * selection, adds the active template's objects and drops what is hidden, out of view or too
 * small. Depending on how many remain, paint then draws a single warning line or turns them into
 * labels.
 */
#include "objectinfotooltippainter.h"

#include <xqtgl/overlaylabels.h>
#include <xqtgl/xqglwidget.h>
#include <xqtglData/overlaypainteroptions.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometricelement.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/objecttooltipmodel.h>

#include <QPainter>
#include <QSet>

#include <algorithm>

namespace domainGeometry3DGL {

namespace {

// A QSet has no defined iteration order, so the sort keeps the label order the same from one
// repaint to the next.
QList<model::Element*> byId(const QSet<model::Element*>& elements)
{
    QList<model::Element*> sorted = elements.values();
    std::sort(sorted.begin(), sorted.end(),
        [](const model::Element* a, const model::Element* b) { return a->getID() < b->getID(); });
    return sorted;
}

// The box that stands for the object, or false for objects that get no label.
bool labelBox(model::Element* object, geometry3D::BoundingBox& box)
{
    // Elements bring their own box, while a container needs one computed and qualifies only when
    // composite. On false the box is left untouched.
    if (auto* element = dynamic_cast<domainGeometry3D::GeometricElement*>(object)) {
        box = element->getBoundingBox();
        return true;
    }
    auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(object);
    if (!container || !container->isComposite())
        return false;
    box = domainGeometry3D::computeContainerBoundingBox(container);
    return true;
}

} // namespace

ObjectInfoTooltipPainter::ObjectInfoTooltipPainter(
    domainGeometry3D::Project* project, QObject* parent)
    : QObject(parent)
    , m_project(project)
{
    // Taken at once, so that objects selected before construction have labels without waiting for
    // a signal. With no view at this moment nothing gets connected, and the snapshot stays as it
    // is here.
    onSelectionChanged();
    if (xqtgl::xQGLWidget* view = m_project ? m_project->getView() : nullptr)
        connect(view, &xqtgl::xQGLWidget::selectionFinished, this,
            &ObjectInfoTooltipPainter::onSelectionChanged);
}

ObjectInfoTooltipPainter::~ObjectInfoTooltipPainter() = default;

void ObjectInfoTooltipPainter::onSelectionChanged()
{
    if (!m_project)
        return;
    QSet<model::Element*> selected;
    m_project->getSelectedObjects(selected);
    m_selectedObjects = byId(selected);
}

QList<ObjectInfoTooltipPainter::Candidate> ObjectInfoTooltipPainter::candidates(
    const xqtgl::xQGLWidget* widget) const
{
    QList<Candidate> result;
    if (!m_project || !widget)
        return result;
    // Deleting selected objects announces no selection change: objects the project no longer
    // selects may be gone, so they are left out before anything reads them.
    QSet<model::Element*> selectedNow;
    m_project->getSelectedObjects(selectedNow);
    QList<model::Element*> objects;
    // contains compares pointer values and reads nothing through them. Walking the snapshot rather
    // than the set also keeps the identifier order.
    for (model::Element* object : m_selectedObjects)
        if (selectedNow.contains(object))
            objects.append(object);
    const domainGeometry3D::ObjectTooltipModel& tooltips = m_project->getTooltipModel();
    const int active = tooltips.getActiveIndex();
    if (active >= 0 && active < tooltips.itemCount()) {
        QSet<model::Element*> listed = tooltips.getObjectList(tooltips.getTemplateId(active));
        // An object that is both selected and listed would otherwise get two labels.
        for (model::Element* object : qAsConst(objects))
            listed.remove(object);
        objects.append(byId(listed));
    }

    const xqtgl::OverlayScope scope(*widget);
    for (model::Element* object : qAsConst(objects)) {
        geometry3D::BoundingBox box;
        // The visibility test comes first, so no container box is computed for a hidden object.
        if (m_project->isVisible(object) != 1 || !labelBox(object, box))
            continue;
        const geometry3D::Point centre = box.center();
        // With a diagonal of 0.5 seen in perspective from a distance of 100, the ratio is 0.005
        // and the object is left out.
        if (!scope.contains(centre) || !scope.appearsLarge(centre, box.diagonal(), 0.01))
            continue;
        result.append({object, centre});
    }
    return result;
}

void ObjectInfoTooltipPainter::paint(xqtgl::xQGLWidget* widget, QPainter* painter)
{
    if (!m_project || !widget || !painter)
        return;
    const QList<Candidate> taken = candidates(widget);
    const int maxItems = m_project->getOverlayPainterOptions().maxItems();
    // A count equal to the limit still gets its labels. Leaving here also saves filling the
    // template for a long list.
    if (taken.size() > maxItems) {
        xqtgl::drawOverlayWarning(painter,
            QCoreApplication::translate("ObjectInfoTooltipPainter", "More than %1 elements !")
                .arg(maxItems),
            Qt::black, 11);
        return;
    }

    domainGeometry3D::ObjectTooltipModel& tooltips = m_project->getTooltipModel();
    const int active = tooltips.getActiveIndex();
    const QString templateText = tooltips.getTemplateText(active);
    const QString style = tooltips.getTemplateStylesheet(active);
    painter->setOpacity(0.85);
    // The template holds bare declarations: "color: red" becomes "QLabel { color: red}".
    const QString styleSheet
        = style.isEmpty() ? QString() : QStringLiteral("QLabel { ") + style + QStringLiteral("}");

    xqtgl::OverlayLabels labels;
    for (const Candidate& candidate : taken) {
        const QString text = tooltips.fillPlaceholders(candidate.object, templateText);
        // An object whose filled template is empty gets no label, but it has counted towards the
        // limit above.
        if (!text.isEmpty())
            labels.add(text, styleSheet, widget->worldToScreen(candidate.centre), candidate.object);
    }
    labels.paint(painter);
}

} // namespace domainGeometry3DGL
