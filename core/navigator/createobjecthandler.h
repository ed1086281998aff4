#pragma once

#include <navigator/createobjectoptions.h>

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidgethandler.h>

#include <QPointer>
#include <QString>

namespace velmarCoreGui {
class ProjectStructureWidget;
}

namespace velmarCore {

class NavigatorProject;

// The mouse mode of the 3D view that places pins and boxes: a click with the left button on a
// surface puts one, by the handler's shared creation options, into the geometric container of
// the handler's container identifier in the navigator's geometry project. Between placements
// the middle button navigates (pans; with Shift held orbits, with Control looks around), a
// right click on a surface makes it the centre of orbiting and the wheel zooms. Every drag is
// computed from the camera saved at the press, so it depends only on the total offset.
//
// The view owns the handler; the navigator is watched and may go first. Without a navigator or
// a container of the identifier a click places nothing.
class CreateObjectHandler : public xqtgl::xQGLWidgetHandler
{
    Q_OBJECT

public:
    explicit CreateObjectHandler(xqtgl::xQGLWidget* widget);
    ~CreateObjectHandler() override;

    // "pin", for boxes too.
    QString modeName() const override;
    // The box cursor when the shared options' type is not 0, else the pin cursor.
    QCursor getCursor() const override;

    void setContainerId(const QString& id) { m_containerId = id; }
    const QString& getContainerId() const { return m_containerId; }
    void setNavigator(NavigatorProject* navigator) { m_navigator = navigator; }
    NavigatorProject* getNavigator() const { return m_navigator; }
    // With a project structure panel a click places into the containers selected in its tree
    // (with the process-wide options) instead of the container of the identifier.
    void setPanel(velmarCoreGui::ProjectStructureWidget* panel);

public slots:
    void mouse_pressed(QMouseEvent* event) override;
    void mouse_released(QMouseEvent* event) override;
    void mouse_moved(QMouseEvent* event) override;
    void wheel_event(QWheelEvent* event) override;
    void onKeyPressed(QKeyEvent* event) override;
    void onKeyReleased(QKeyEvent* event) override;

private:
    // Pins on the surface under the cursor, the selection that picked it cleared again.
    void placeAt(const QPoint& cursor);

    xqtgl::xQGLCamera m_savedCamera;
    QString m_containerId;
    QPointer<NavigatorProject> m_navigator;
    QPointer<velmarCoreGui::ProjectStructureWidget> m_panel;
    // The distance from the saved eye to the point grabbed by a pan.
    double m_panScale = 0.0;
};

} // namespace velmarCore
