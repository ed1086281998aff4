#pragma once

#include <xqtgl/xqglwidgethandlertouchselect.h>

#include <QPointer>
#include <QString>

namespace domainGeometry3D {
class GeometricContainer;
}

namespace model {
class IModel;
}

namespace velmarCore {

class NavigatorProject;

// The touch mode of the 3D view that places pins: it navigates as the touch-select mode does,
// and a right-button click on a surface puts a pin or box, by the process-wide creation
// options, into the first container of the geometry model "Pins" (made when the project has
// none). A click that became a drag navigates only. While the window runs a touch gesture
// (touch active) releases do nothing; after a gesture of several fingers the window sets the
// skip flag and the next release only clears it.
//
// The view owns the handler; the navigator is watched and may go first. The pin container is
// looked up again on every placement, so a "Pins" model that was removed meanwhile is made
// anew rather than used after it went.
class CreateObjectHandlerZenta : public xqtgl::xQGLWidgetHandlerTouchSelect
{
    Q_OBJECT

public:
    // pinCreated (may be null) is set to true whenever the handler has placed a pin.
    CreateObjectHandlerZenta(
        xqtgl::xQGLWidget* widget, int depthPickOnTap, NavigatorProject* project, bool* pinCreated);
    ~CreateObjectHandlerZenta() override;

    // The name of the geometry model that holds the pins, and whether a model is that one:
    // the pins are the user's marks, not a model of the project's.
    static QString pinsModelName();
    static bool isPinsModel(const model::IModel* model);

    // "pin".
    QString modeName() const override;
    // The box cursor when the process-wide options' type is 1, else the pin cursor.
    QCursor getCursor() const override;

    void setSkipNextRelease(bool skip) { m_skipNextRelease = skip; }
    bool skipsNextRelease() const { return m_skipNextRelease; }
    // The container the pins went into; null before the first pin or once it is gone.
    domainGeometry3D::GeometricContainer* getPinContainer() const;

public slots:
    void mouse_released(QMouseEvent* event) override;

private:
    // The container of the last pin, else the first container of a "Pins" model, made when
    // there is none; null when that gives no geometric container.
    domainGeometry3D::GeometricContainer* findPinContainer();

    QString m_pinContainerId;
    QPointer<NavigatorProject> m_project;
    bool m_skipNextRelease = false;
    bool* m_pinCreated;
};

} // namespace velmarCore
