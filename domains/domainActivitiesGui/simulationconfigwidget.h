#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace Ui {
class SimulationConfigWidget;
}

namespace domainActivities {
class ActivityProjectOptions;
}

namespace xqtgl {
class xQGLAnimation;
}

namespace domainActivitiesGui {

// The pop-up form of the legend and simulation options. It only shows them: the schedule panel
// reads its controls into the activity project's options and fills it back from them.
class SimulationConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SimulationConfigWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~SimulationConfigWidget() override;

    // The animation list gets the animations' names, the current one matching animationName
    // (ignoring case; none when no name matches); the other controls the options' values.
    void setOptions(const domainActivities::ActivityProjectOptions& options,
        const QList<const xqtgl::xQGLAnimation*>& animations);

    QCheckBox* simulateVisibleTasksOnly() const;
    QCheckBox* showAnimation() const;
    QComboBox* animation() const;
    QCheckBox* drawLegend() const;
    QCheckBox* drawTasks() const;
    QSpinBox* maxRows() const;
    QCheckBox* showTasksLinkedToObjects() const;
    QComboBox* wbs() const;
    QCheckBox* hideUnscheduledObjects() const;
    QDoubleSpinBox* stepsPerSecond() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::SimulationConfigWidget* m_ui;
};

} // namespace domainActivitiesGui
