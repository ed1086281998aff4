/*
 * Turns a switch, an axis choice, a slider and a flip box into one clip plane of the 3D view. Each
 * change of a control runs apply, which works out the plane from the current scene box and writes
 * it into the view's options. The widget stores no plane: position and plane derive it anew from
 * the controls at each call. The view is held by a guarded pointer, so once it is destroyed the
 * controls simply have no effect.
 */
#include "sectionwidget.h"

#include <xqtgl/xqglwidget.h>

#include <geometry/boundingbox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Slider ticks over the scene's extent: in a box 20 m long one tick moves the cut by 0.02 m.
constexpr int steps = 1000;
constexpr int sectionPlane = 0;

} // namespace

SectionWidget::SectionWidget(xqtgl::xQGLWidget* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_enabled(new QCheckBox(tr("Cut the model"), this))
    , m_axis(new QComboBox(this))
    , m_position(new QSlider(Qt::Horizontal, this))
    , m_flip(new QCheckBox(tr("Keep the other side"), this))
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("SectionWidget"));
    setWindowTitle(tr("Section"));
    m_enabled->setObjectName(QStringLiteral("checkBoxSection"));
    m_axis->setObjectName(QStringLiteral("comboBoxSectionAxis"));
    // The order must match the Axis enum and the tables in position and plane, which are indexed
    // by the chosen row.
    m_axis->addItems({tr("Horizontal (Z)"), tr("Vertical across X"), tr("Vertical across Y")});
    m_position->setObjectName(QStringLiteral("sliderSectionPosition"));
    m_position->setRange(0, steps);
    m_position->setValue(steps / 2);
    m_flip->setObjectName(QStringLiteral("checkBoxSectionFlip"));
    m_label->setObjectName(QStringLiteral("labelSectionPosition"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_enabled);
    auto* form = new QFormLayout;
    form->addRow(tr("Plane"), m_axis);
    form->addRow(tr("Place"), m_position);
    form->addRow(QString(), m_label);
    layout->addLayout(form);
    layout->addWidget(m_flip);

    connect(m_enabled, &QCheckBox::toggled, this, &SectionWidget::apply);
    connect(
        m_axis, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SectionWidget::apply);
    connect(m_position, &QSlider::valueChanged, this, &SectionWidget::apply);
    connect(m_flip, &QCheckBox::toggled, this, &SectionWidget::apply);
    // The start values were set before the connections, so this call is what first fills the label
    // and brings the view in line.
    apply();
}

double SectionWidget::position() const
{
    if (!m_view)
        return 0.0;
    const geometry3D::BoundingBox box = m_view->getBoundingBox();
    // Ordered Z, X, Y like the axis list, not X, Y, Z.
    const double low[3] = {box.minZ, box.minX, box.minY};
    const double high[3] = {box.maxZ, box.maxX, box.maxY};
    const int axis = qBound(0, m_axis->currentIndex(), 2);
    // A box from 2 to 12 with the slider at 250 gives 2 + 10 * 250 / 1000 = 4.5.
    return low[axis] + (high[axis] - low[axis]) * m_position->value() / double(steps);
}

geometry3D::Plane SectionWidget::plane() const
{
    const geometry3D::Point axes[3]
        = {geometry3D::Point(0, 0, 1), geometry3D::Point(1, 0, 0), geometry3D::Point(0, 1, 0)};
    const geometry3D::Point axis = axes[qBound(0, m_axis->currentIndex(), 2)];
    // The kept side is where the plane's signed distance is not negative: below the cut at
    // first, above it when flipped.
    const double sign = m_flip->isChecked() ? 1.0 : -1.0;
    // The sign goes on both the normal and the distance, so flipping changes the kept side and not
    // the place of the cut. A horizontal cut at 3 is normal (0, 0, -1) with -3, or flipped (0, 0,
    // 1) with 3.
    return geometry3D::Plane(axis * sign, position() * sign);
}

void SectionWidget::apply()
{
    m_label->setText(tr("at %L1 m").arg(position(), 0, 'f', 2));
    if (!m_view)
        return;
    xqtgl::xQGLWidgetOptions options(m_view->getOptions());
    // While the cut is off, the plane already in the options is left as it is and only its active
    // flag is cleared.
    if (m_enabled->isChecked())
        options.setClipPlane(plane(), sectionPlane);
    options.setClipPlaneActive(m_enabled->isChecked(), sectionPlane);
    m_view->getOptions() = options;
    m_view->update();
}
