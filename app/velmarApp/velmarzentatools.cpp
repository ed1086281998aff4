#include "velmarzenta.h"

#include <domainGeometry3DGL/cuttingplanehandler.h>
#include <domainGeometry3DGL/legendpaintermms.h>
#include <domainGeometry3DGL/measurehandler.h>
#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglwidget.h>

#include <QLayout>
#include <QToolButton>

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setMinimumSize(48, 36);
    return button;
}

} // namespace

// The measuring, cutting and transforming tools sit in the header beside the pin mode; the
// legend of the applied colour scheme follows the scheme model.
void velmarZenta::setupInteractionTools()
{
    QWidget* header = ui.toolButtonPinHandler->parentWidget();
    m_measureButton = toolButton(header, "toolButtonMeasure", tr("Measure"));
    m_cuttingButton = toolButton(header, "toolButtonCutting", tr("Cutting Line"));
    m_transformButton = toolButton(header, "toolButtonTransform", tr("Scale/Translate/Rotate"));
    m_transformButton->setCheckable(false);
    if (QLayout* layout = header->layout()) {
        for (QToolButton* button : {m_measureButton, m_cuttingButton, m_transformButton})
            layout->addWidget(button);
    }
    connect(m_measureButton, &QToolButton::clicked, this, &velmarZenta::setMeasureMode);
    connect(m_cuttingButton, &QToolButton::clicked, this, &velmarZenta::setCuttingMode);
    connect(m_transformButton, &QToolButton::clicked, this, &velmarZenta::showTransformPanel);
    connect(glView, &xqtgl::xQGLWidget::navigationModeChanged, this, [this](const QString& mode) {
        m_measureButton->setChecked(mode == QLatin1String("measure3DGL"));
        m_cuttingButton->setChecked(mode == QLatin1String("cutting"));
    });

    domainGeometry3D::Project* project = geometryProject();
    if (!project)
        return;
    m_legend = std::make_unique<domainGeometry3DGL::LegendPainterMMS>(project);
    domainGeometry3D::ColorSchemeModel* schemes = &project->getColorSchemeModel();
    const auto showLegend = [this, schemes](const QString& name) {
        m_legend->setColorScheme(schemes->getColorScheme(name));
        glView->removePostPainter(m_legend.get());
        if (m_legend->colorScheme())
            glView->addPostPainter(m_legend.get());
        glView->update();
    };
    connect(schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeApplied, this, showLegend);
    connect(schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeUpdated, this, showLegend);
    connect(schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeDeleted, this,
        [showLegend]() { showLegend(QString()); });
    connect(schemes, &QAbstractItemModel::modelReset, this,
        [showLegend, schemes]() { showLegend(schemes->getActiveSchemeName()); });
}

void velmarZenta::setMeasureMode()
{
    resetTouchState();
    touchHandler = nullptr;
    glView->setWidgetHandler(new domainGeometry3DGL::MeasureHandler(glView, geometryProject()));
}

void velmarZenta::setCuttingMode()
{
    domainGeometry3D::Project* project = geometryProject();
    if (!project)
        return;
    resetTouchState();
    touchHandler = nullptr;
    auto* tool = new domainGeometry3DGL::CuttingPlaneHandler(
        glView, project, &project->getCuttingObjectsModel());
    tool->setProgress(this);
    glView->setWidgetHandler(tool);
}

void velmarZenta::showTransformPanel()
{
    domainGeometry3D::Project* project = geometryProject();
    if (!project)
        return;
    if (!m_transformPanel) {
        m_transformPanel = std::make_unique<domainGeometry3DGui::ScaleTranslateRotateWidget>(
            nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        m_transformPanel->setGLWidget(glView);
    }
    // The selected root containers: containers right below a geometric model's root.
    QSet<model::Element*> selected;
    project->getSelectedObjects(selected);
    QList<domainGeometry3D::GeometricContainer*> targets;
    for (domainGeometry3D::Model* model : project->getGeometricModels()) {
        for (model::IContainerObject* child : model->getRootContainer()->getChildren()) {
            auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(child);
            if (container && selected.contains(container))
                targets.append(container);
        }
    }
    m_transformPanel->setTargets(project, targets);
    m_transformPanel->show();
    m_transformPanel->raise();
}
