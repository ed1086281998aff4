#pragma once

#include <geometry/plane.h>

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace xqtgl {
class xQGLWidget;
}

// The section tool: one clip plane of the 3D view across an axis, placed and moved with a
// slider over the scene's extent along that axis. The model is kept below (or, flipped,
// above) the plane for a horizontal cut, and before or behind it for the two vertical ones.
// The plane is the view's first clip plane, which viewpoints and BCF topics carry.
class SectionWidget : public QWidget
{
    Q_OBJECT

public:
    enum Axis { AxisZ = 0, AxisX = 1, AxisY = 2 };

    explicit SectionWidget(xqtgl::xQGLWidget* view, QWidget* parent = nullptr);

    QCheckBox* sectionSwitch() const { return m_enabled; }
    QComboBox* axisChoice() const { return m_axis; }
    QSlider* positionSlider() const { return m_position; }
    QCheckBox* flipSwitch() const { return m_flip; }
    // The plane the controls give, over the view's scene box.
    geometry3D::Plane plane() const;
    // The cut's place along the axis in the scene's coordinates.
    double position() const;

public slots:
    // The controls into the view's clip plane.
    void apply();

private:
    QPointer<xqtgl::xQGLWidget> m_view;
    QCheckBox* m_enabled;
    QComboBox* m_axis;
    QSlider* m_position;
    QCheckBox* m_flip;
    QLabel* m_label;
};
