/*
 * A click that did not turn into a drag and hits a surface puts a pin or box there. On release the
 * world point under the cursor is read, the object around it is selected, a container in the
 * "Pins" model is found or made, and the project creates the object on that selection. The
 * identifier of the container is kept between clicks and resolved afresh for each one. Press and
 * drag state are inherited from the touch-select mode and are reset here once the click has been
 * dealt with.
 */
#include "createobjecthandlerzenta.h"

#include "createobjectoptions.h"
#include "navigatorproject.h"

#include <domainBim/domaingeometry.h>

#include <xqtgl/cameradrag.h>
#include <xqtgl/handlercursors.h>
#include <xqtgl/xqglwidget.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <basic/errorcode.h>

#include <QMouseEvent>

namespace velmarCore {

namespace {

// Lookup, creation and isPinsModel share this name, so pins in a model of any other name are not
// found again.
const QString PinsModelName = QStringLiteral("Pins");
// The side of the square around the cursor whose objects a placement selects.
constexpr int PickSquare = 4;

} // namespace

// The flag behind pinCreated is not owned and must outlive the handler, since later releases write
// through it.
CreateObjectHandlerZenta::CreateObjectHandlerZenta(
    xqtgl::xQGLWidget* widget, int depthPickOnTap, NavigatorProject* project, bool* pinCreated)
    : xqtgl::xQGLWidgetHandlerTouchSelect(widget, depthPickOnTap)
    , m_project(project)
    , m_pinCreated(pinCreated)
{
}

CreateObjectHandlerZenta::~CreateObjectHandlerZenta() = default;

QString CreateObjectHandlerZenta::modeName() const
{
    return QStringLiteral("pin");
}

QCursor CreateObjectHandlerZenta::getCursor() const
{
    static const QCursor pin
        = xqtgl::imageCursor(QStringLiteral(":/misc/Resources/misc/pin2_cursor_32x32.png"), 0, 0);
    static const QCursor box = xqtgl::imageCursor(
        QStringLiteral(":/misc/Resources/misc/object_cube_cursor_32x32.png"), 0, 0);
    return CreateObjectOptions::instance().type == CreateObjectOptions::Box ? box : pin;
}

domainGeometry3D::GeometricContainer* CreateObjectHandlerZenta::getPinContainer() const
{
    // The watched pointer reads null once the navigator is gone, and the identifier is empty until
    // a container has been found.
    if (!m_project || m_pinContainerId.isEmpty())
        return nullptr;
    return dynamic_cast<domainGeometry3D::GeometricContainer*>(
        m_project->getDomainGeometry()->getProject()->findObject(m_pinContainerId, nullptr));
}

QString CreateObjectHandlerZenta::pinsModelName()
{
    return PinsModelName;
}

// Both the type and the exact name count: "pins" in lower case or a model of another kind is
// refused, and so is null, because the cast then fails first.
bool CreateObjectHandlerZenta::isPinsModel(const model::IModel* model)
{
    return dynamic_cast<const domainGeometry3D::Model*>(model) && model->getName() == PinsModelName;
}

// Needs a live navigator, which mouse_released checks before the call. A stored identifier that no
// longer resolves falls through to the search by name and is then overwritten.
domainGeometry3D::GeometricContainer* CreateObjectHandlerZenta::findPinContainer()
{
    if (domainGeometry3D::GeometricContainer* known = getPinContainer())
        return known;
    domainBim::DomainGeometry* domain = m_project->getDomainGeometry();
    const QList<model::IModel*> models = domain->getProject()->getModelsByName(PinsModelName);
    // Only the first model of the name is considered; when it is no geometry model the cast gives
    // null and a new one is created.
    auto* pins
        = models.isEmpty() ? nullptr : dynamic_cast<domainGeometry3D::Model*>(models.first());
    if (!pins)
        pins = domain->createModel(PinsModelName, true, QString(), QString());
    const QList<domainGeometry3D::GeometricContainer*> containers = pins->getContainers();
    if (containers.isEmpty())
        return nullptr;
    m_pinContainerId = containers.first()->getID();
    return containers.first();
}

void CreateObjectHandlerZenta::mouse_released(QMouseEvent*)
{
    // Tested before the touch check, so the flag is used up by the next release even while a touch
    // is active.
    if (m_skipNextRelease) {
        m_skipNextRelease = false;
        return;
    }
    if (isTouchActive())
        return;
    xqtgl::xQGLWidget* view = widget();
    const QPoint cursor = xqtgl::cursorPositionIn(view);
    // A finger's tap arrives as a left button; a left click places a pin as well.
    const bool placing = m_pressedButton == Qt::RightButton || m_pressedButton == Qt::LeftButton;
    if (placing && !isDragged() && m_project) {
        bool hit = false;
        const geometry3D::Point point = view->getWorldPointAt(cursor.x(), cursor.y(), &hit);
        if (hit) {
            // For a cursor at (100, 60) the square starts at (98, 58) and is 4 wide and high.
            const int half = PickSquare / 2;
            view->selectAt(
                cursor.x() - half, cursor.y() - half, PickSquare, PickSquare, 0, true, true);
            domainGeometry3D::GeometricContainer* container = findPinContainer();
            if (!container)
                return;
            basic::ErrorCode result;
            // The creation must stay the first operand: it then runs even when no flag was given,
            // and the flag is set only after a success.
            if (m_project->createPinOnSelection(
                    result, container, point, CreateObjectOptions::instance())
                && m_pinCreated)
                *m_pinCreated = true;
            view->setFastPaint(false);
            // The selection only served to tell the project what to pin on, so it does not outlast
            // the placement.
            view->unselectAll();
        }
    }
    // Drags and clicks that hit nothing come here too, so that the next press starts without
    // leftovers.
    m_pressedButton = 0;
    m_pressModifiers = 0;
    clearDrag();
    view->setFastPaint(false);
    view->setCursor(getCursor());
    view->repaint();
}

} // namespace velmarCore
