/*
 * Fills a form generated by Qt Designer from the project's options and hands out its controls.
 * Values go one way here: setOptions writes them into the controls, and whoever needs the user's
 * choice reads it from the controls through the accessors.
 */
#include "simulationconfigwidget.h"

#include "ui_simulationconfigwidget.h"

#include <domainActivities/activityprojectoptions.h>
#include <xqtgl/xqglanimation.h>

namespace domainActivitiesGui {

SimulationConfigWidget::SimulationConfigWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_ui(new Ui::SimulationConfigWidget)
{
    m_ui->setupUi(this);
}

SimulationConfigWidget::~SimulationConfigWidget()
{
    // Frees only the struct of pointers; the controls are child widgets and are deleted by
    // QWidget.
    delete m_ui;
}

void SimulationConfigWidget::setOptions(const domainActivities::ActivityProjectOptions& options,
    const QList<const xqtgl::xQGLAnimation*>& animations)
{
    // Clearing first keeps a repeated call from listing the names twice. Signals are not blocked,
    // so a connected listener may run while later controls still show their old values.
    m_ui->comboBoxAnimation->clear();
    for (const xqtgl::xQGLAnimation* animation : animations)
        m_ui->comboBoxAnimation->addItem(animation->getName());
    // Adding to an empty combo box selects its first item, so the index is set explicitly;
    // findText gives -1 without a match, which selects none.
    m_ui->comboBoxAnimation->setCurrentIndex(
        m_ui->comboBoxAnimation->findText(options.getAnimationName(), Qt::MatchFixedString));
    m_ui->checkBoxDrawLegend->setChecked(options.getDrawLegend());
    // A spin box limits the value to its own range.
    m_ui->spinBoxMaxRows->setValue(options.getLegendMaxRows());
    m_ui->checkBoxDrawTasks->setChecked(options.getDrawTasks());
    m_ui->checkBoxShowAnimation->setChecked(options.getShowAnimation());
    m_ui->checkBoxShowTasksLinkedToObjects->setChecked(options.getShowOnlyTasksWithLinkedObjects());
    m_ui->checkBoxSimulateVisibleTasksOnly->setChecked(options.getSimulateVisibleTasks());
    // The numbering mode is used as the item index, so the items have to stay in the order of the
    // modes.
    m_ui->comboBoxWBS->setCurrentIndex(options.getTaskNumberingMode());
    m_ui->checkBoxHideUnscheduledObjects->setChecked(options.getHideUnscheduledObjects());
    m_ui->doubleSpinBoxStepsPerSecond->setValue(options.getStepsPerSecond());
}

// The accessors return the live controls, which stay owned by the form and must not be deleted or
// kept beyond it.
QCheckBox* SimulationConfigWidget::simulateVisibleTasksOnly() const
{
    return m_ui->checkBoxSimulateVisibleTasksOnly;
}

QCheckBox* SimulationConfigWidget::showAnimation() const
{
    return m_ui->checkBoxShowAnimation;
}

QComboBox* SimulationConfigWidget::animation() const
{
    return m_ui->comboBoxAnimation;
}

QCheckBox* SimulationConfigWidget::drawLegend() const
{
    return m_ui->checkBoxDrawLegend;
}

QCheckBox* SimulationConfigWidget::drawTasks() const
{
    return m_ui->checkBoxDrawTasks;
}

QSpinBox* SimulationConfigWidget::maxRows() const
{
    return m_ui->spinBoxMaxRows;
}

QCheckBox* SimulationConfigWidget::showTasksLinkedToObjects() const
{
    return m_ui->checkBoxShowTasksLinkedToObjects;
}

QComboBox* SimulationConfigWidget::wbs() const
{
    return m_ui->comboBoxWBS;
}

QCheckBox* SimulationConfigWidget::hideUnscheduledObjects() const
{
    return m_ui->checkBoxHideUnscheduledObjects;
}

QDoubleSpinBox* SimulationConfigWidget::stepsPerSecond() const
{
    return m_ui->doubleSpinBoxStepsPerSecond;
}

void SimulationConfigWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The numbering items are refilled in their order; the chosen one stays.
        const int numbering = m_ui->comboBoxWBS->currentIndex();
        m_ui->retranslateUi(this);
        m_ui->comboBoxWBS->setCurrentIndex(numbering);
    }
    // The base class gets every event, language changes included.
    QWidget::changeEvent(event);
}

} // namespace domainActivitiesGui
