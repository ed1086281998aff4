/*
 * Adds the measuring, cutting, section and transform tools to the header and runs them. Measuring
 * and cutting are handlers that the view holds one at a time, and their buttons follow the view's
 * navigation mode. Section and transform open tool windows that are created on first use and
 * afterwards only shown or hidden. The legend painter is bound to the project found at setup and
 * follows the signals of its colour scheme model. Cutting and transforming ask for the project on
 * each use and do nothing without one.
 */
#include "velmarzenta.h"

#include "sectionwidget.h"

#include <domainClashDetectionGui/clashdetectionwidget.h>
#include <domainGeometry3DGL/cuttingplanehandler.h>
#include <domainGeometry3DGL/legendpaintermms.h>
#include <domainGeometry3DGL/measurehandler.h>
#include <domainGeometry3DGL/scaletranslaterotatewidget.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <xqtgl/xqglwidget.h>

#include <QGridLayout>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// The tools' pictures, drawn as the header's other 32 by 32 pictures are sized: a ruler, a
// box cut by a plane, and four arrows.
QIcon toolIcon(const char* name)
{
    QPixmap picture(32, 32);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(60, 60, 60);
    painter.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Wrapped so that == compares the characters; two plain char pointers would compare addresses.
    const QByteArray tool(name);
    if (tool == "toolButtonMeasure") {
        painter.drawLine(QPointF(4, 24), QPointF(28, 24));
        // Seven marks from 4 to 28: those at 4, 12, 20 and 28 reach up to 16, the ones between
        // them stop at 19.
        for (int x = 4; x <= 28; x += 4)
            painter.drawLine(QPointF(x, 24), QPointF(x, x % 8 == 4 ? 16 : 19));
        painter.drawLine(QPointF(4, 8), QPointF(28, 8));
        painter.drawLine(QPointF(4, 5), QPointF(4, 11));
        painter.drawLine(QPointF(28, 5), QPointF(28, 11));
    } else if (tool == "toolButtonSection") {
        painter.drawRect(QRectF(6, 10, 20, 18));
        painter.setPen(QPen(QColor(40, 110, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2, 16), QPointF(30, 16));
        painter.setPen(QPen(QColor(40, 110, 200), 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16, 16), QPointF(16, 4));
        painter.drawLine(QPointF(16, 4), QPointF(12, 8));
        painter.drawLine(QPointF(16, 4), QPointF(20, 8));
    } else if (tool == "toolButtonCutting") {
        painter.drawRect(QRectF(6, 6, 20, 20));
        painter.setPen(QPen(QColor(200, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(2, 28), QPointF(30, 4));
    } else {
        // Every other name ends here, in this code the transform button's.
        const QPointF centre(16, 16);
        for (const QPointF& tip :
            {QPointF(16, 3), QPointF(29, 16), QPointF(16, 29), QPointF(3, 16)}) {
            painter.drawLine(centre, tip);
            // A quarter of the way back to the centre gives the size of the arrow head. For the
            // tip (16, 3) along is (0, 3.25) and across is (-3.25, 0), so the head's two strokes
            // end at (12.75, 6.25) and (19.25, 6.25).
            const QPointF along = (centre - tip) / 4.0;
            const QPointF across(-along.y(), along.x());
            painter.drawLine(tip, tip + along + across);
            painter.drawLine(tip, tip + along - across);
        }
    }
    // The painter has to let go of the picture before the icon takes it over.
    painter.end();
    return QIcon(picture);
}

// The name serves twice, as the object name and as the key that picks the drawing in toolIcon, so
// renaming a button here needs the same change there. The parent owns the button.
QToolButton* toolButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    // Sized as the header's other buttons: the picture alone, the name as the tool tip.
    button->setIcon(toolIcon(name));
    button->setIconSize(QSize(32, 32));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(48, 36);
    return button;
}

} // namespace

// The measuring, cutting and transforming tools sit in the header beside the pin mode; the
// legend of the applied colour scheme follows the scheme model.
void velmarZenta::setupInteractionTools()
{
    // The header is found through the pin button, so the tools land in whichever widget holds that
    // one.
    QWidget* header = ui.toolButtonPinHandler->parentWidget();
    m_measureButton = toolButton(header, "toolButtonMeasure", tr("Measure"));
    m_cuttingButton = toolButton(header, "toolButtonCutting", tr("Cutting Line"));
    m_transformButton = toolButton(header, "toolButtonTransform", tr("Scale/Translate/Rotate"));
    // This button and the section button open windows and start no mode. Nothing would take a
    // check mark off them again, since the mode signal below resets only the other two.
    m_transformButton->setCheckable(false);
    m_sectionButton = toolButton(header, "toolButtonSection", tr("Section"));
    m_sectionButton->setCheckable(false);
    // The header is one row of a grid: the tools follow its last column.
    if (auto* grid = qobject_cast<QGridLayout*>(header->layout())) {
        // Read once before the loop, because each added button makes the grid wider. A grid of
        // five columns gets the tools in columns 5 to 8 of row 0.
        int column = grid->columnCount();
        for (QToolButton* button :
            {m_measureButton, m_cuttingButton, m_sectionButton, m_transformButton})
            grid->addWidget(button, 0, column++);
    } else if (QLayout* layout = header->layout()) {
        for (QToolButton* button :
            {m_measureButton, m_cuttingButton, m_sectionButton, m_transformButton})
            layout->addWidget(button);
    }
    // Bound to clicked, which setChecked does not emit, so the mode signal can set the check mark
    // without starting or ending a measurement.
    connect(m_measureButton, &QToolButton::clicked, this, &velmarZenta::setMeasureMode);
    // Every kind of measuring from the tool's menu: points, lines, polylines, polygons, faces
    // and distances between objects.
    auto* kinds = new QMenu(m_measureButton);
    kinds->setObjectName(QStringLiteral("measureKinds"));
    // QT_TR_NOOP only marks the texts for the translation files; tr in the loop below translates
    // them.
    const std::pair<int, const char*> entries[] = {
        {domainGeometry3DGL::MeasureHandler::Points, QT_TR_NOOP("Points (coordinates)")},
        {domainGeometry3DGL::MeasureHandler::Lines, QT_TR_NOOP("Lines (two points)")},
        {domainGeometry3DGL::MeasureHandler::Polylines, QT_TR_NOOP("Polylines (lengths)")},
        {domainGeometry3DGL::MeasureHandler::Polygons, QT_TR_NOOP("Polygons (areas)")},
        {domainGeometry3DGL::MeasureHandler::Faces, QT_TR_NOOP("Faces (picked areas)")},
        {domainGeometry3DGL::MeasureHandler::Distance, QT_TR_NOOP("Distance between two objects")},
    };
    for (const auto& entry : entries) {
        QAction* action = kinds->addAction(tr(entry.second));
        action->setObjectName(QStringLiteral("measure_")
            + domainGeometry3DGL::MeasureHandler::wordOfMode(entry.first));
        // Copied into a local value because the lambda runs long after the array is gone.
        const int kind = entry.first;
        connect(action, &QAction::triggered, this, [this, kind] { startMeasuring(kind); });
    }
    m_measureButton->setMenu(kinds);
    // The button itself starts the kind used last, its arrow opens the menu. The extra width over
    // the other tools makes room for the arrow.
    m_measureButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_measureButton->setFixedSize(60, 36);
    connect(m_cuttingButton, &QToolButton::clicked, this, &velmarZenta::setCuttingMode);
    connect(m_transformButton, &QToolButton::clicked, this, &velmarZenta::showTransformPanel);
    connect(m_sectionButton, &QToolButton::clicked, this, &velmarZenta::showSectionPanel);
    // A click toggles a checkable button whatever its slot does. The view's mode has the last word
    // here, and it also clears the mark when another tool takes over.
    connect(glView, &xqtgl::xQGLWidget::navigationModeChanged, this, [this](const QString& mode) {
        m_measureButton->setChecked(mode == QLatin1String("measure3DGL"));
        m_cuttingButton->setChecked(mode == QLatin1String("cutting"));
    });

    domainGeometry3D::Project* project = geometryProject();
    // Without a project the buttons are ready but no legend is made or connected, so the project
    // has to exist before this setup runs.
    if (!project)
        return;
    m_legend = std::make_unique<domainGeometry3DGL::LegendPainterMMS>(project);
    domainGeometry3D::ColorSchemeModel* schemes = &project->getColorSchemeModel();
    const auto showLegend = [this, schemes](const QString& name) {
        m_legend->setColorScheme(schemes->getColorScheme(name));
        // Taken out first, so that repeated signals do not add the painter twice and a name
        // without a scheme leaves no legend behind.
        glView->removePostPainter(m_legend.get());
        if (m_legend->colorScheme())
            glView->addPostPainter(m_legend.get());
        glView->update();
    };
    connect(schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeApplied, this, showLegend);
    connect(schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeUpdated, this, showLegend);
    connect(schemes, &domainGeometry3D::ColorSchemeModel::colorSchemeDeleted, this,
        [showLegend]() { showLegend(QString()); });
    // After a reset the legend looks up the active scheme again by its name, as the one it held
    // may be gone.
    connect(schemes, &QAbstractItemModel::modelReset, this,
        [showLegend, schemes]() { showLegend(schemes->getActiveSchemeName()); });
}

void velmarZenta::setMeasureMode()
{
    // The button pressed again ends the measuring and its measurements with it.
    if (glView->navigationMode() == QLatin1String("measure3DGL")) {
        setSelectMode();
        return;
    }
    // Repeats the kind chosen last: after Polygons was picked in the menu, a plain click measures
    // polygons again.
    startMeasuring(m_measureKind);
}

void velmarZenta::startMeasuring(int kind)
{
    // The window drops its own touch state and handler before the view gets the new tool, so that
    // touches do not go on to the previous one.
    resetTouchState();
    touchHandler = nullptr;
    m_measureKind = kind;
    auto* tool = new domainGeometry3DGL::MeasureHandler(glView, geometryProject());
    tool->setMeasureMode(kind);
    // The kind is set before the tool is handed over. No pointer to it is kept here; the view has
    // it from now on.
    glView->setWidgetHandler(tool);
    // Choosing a kind in the menu does not toggle the button, so it is checked here.
    m_measureButton->setChecked(true);
}

void velmarZenta::setCuttingMode()
{
    domainGeometry3D::Project* project = geometryProject();
    if (!project)
        return;
    resetTouchState();
    touchHandler = nullptr;
    // The handler works directly on the project's own cutting objects, which is why no cutting
    // starts without a project.
    auto* tool = new domainGeometry3DGL::CuttingPlaneHandler(
        glView, project, &project->getCuttingObjectsModel());
    tool->setProgress(this);
    glView->setWidgetHandler(tool);
}

namespace {

// Climbs from the parent upwards, so a node does not count as below itself. The climb ends with
// false at a container that is not itself an object in another one, as the cast then gives null.
bool isBelow(const model::IContainerObject* node, const model::IContainer* container)
{
    for (model::IContainer* up = node->getParent(); up;) {
        if (up == container)
            return true;
        auto* upNode = dynamic_cast<model::IContainerObject*>(up);
        up = upNode ? upNode->getParent() : nullptr;
    }
    return false;
}

} // namespace

// Each container is listed once, however many selected objects it holds: two walls picked in the
// same part give one target. The pointers still belong to the project's models.
QList<domainGeometry3D::GeometricContainer*> transformTargets(
    domainGeometry3D::Project* project, const QSet<model::Element*>& selected)
{
    // The root containers (right below a geometric model's root) that are selected or hold a
    // selected object: a wall picked in the view moves with the part of the model it is in.
    QList<domainGeometry3D::GeometricContainer*> targets;
    if (!project)
        return targets;
    for (domainGeometry3D::Model* model : project->getGeometricModels()) {
        model::IContainer* root = model->getRootContainer();
        for (model::IContainerObject* child : root->getChildren()) {
            auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(child);
            // Children of other types are skipped and not searched for containers further down.
            if (!container)
                continue;
            // Tested apart from the climb, because isBelow starts at the parent and would miss a
            // container that is selected itself. The loop then stops at the first object found
            // inside.
            bool holds = selected.contains(container);
            for (auto it = selected.cbegin(); !holds && it != selected.cend(); ++it)
                holds = isBelow(*it, container);
            if (holds)
                targets.append(container);
        }
    }
    return targets;
}

void velmarZenta::showSectionPanel()
{
    // The button pressed again closes the window.
    if (m_sectionPanel && m_sectionPanel->isVisible()) {
        // Only hidden, not deleted: the next click brings back the same window where the user left
        // it.
        m_sectionPanel->hide();
        return;
    }
    if (!m_sectionPanel) {
        // A tool window of the main window: it stays above it, full screen or not.
        m_sectionPanel = std::make_unique<SectionWidget>(glView, this);
        // The Tool type is also what onProjectClosed looks for when it hides the windows over the
        // view. Changing the flags hides a widget, so show has to come later.
        m_sectionPanel->setWindowFlags(Qt::Tool);
        // Over the view's upper left corner, below the view's own labels there.
        m_sectionPanel->move(glView->mapToGlobal(QPoint(20, 60)));
    }
    m_sectionPanel->show();
    m_sectionPanel->raise();
}

void velmarZenta::showTransformPanel()
{
    if (m_transformPanel && m_transformPanel->isVisible()) {
        m_transformPanel->hide();
        return;
    }
    domainGeometry3D::Project* project = geometryProject();
    if (!project)
        return;
    if (!m_transformPanel) {
        // The window is both a Qt child and held by the unique pointer. This does not delete it
        // twice, because a deleted child removes itself from its parent.
        m_transformPanel = std::make_unique<domainGeometry3DGui::ScaleTranslateRotateWidget>(
            this, Qt::Tool);
        m_transformPanel->setGLWidget(glView);
        // The clash lines shown were found where the objects stood before: a moved model
        // leaves them behind, so they go, and the model gets its own display back.
        connect(m_transformPanel.get(),
            &domainGeometry3DGui::ScaleTranslateRotateWidget::coordinatesTransformed, this, [this] {
                // The clash panel may not have been created yet.
                if (clashPanel)
                    clashPanel->resetClashPainter();
            });
    }
    // The selection is read at each opening. Objects selected while the panel is already open
    // become its targets only when it is opened again.
    QSet<model::Element*> selected;
    project->getSelectedObjects(selected);
    // The targets are set before the window appears, so it does not show up with those of the last
    // opening.
    m_transformPanel->setTargets(project, transformTargets(project, selected));
    m_transformPanel->show();
    m_transformPanel->raise();
}
