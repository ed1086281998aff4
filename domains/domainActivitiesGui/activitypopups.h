#pragma once

#include <QWidget>

class QToolButton;

namespace domainActivitiesGui {

// The common form of the schedule panel's tool pop-ups: a white frame of bold section labels
// and large tool buttons, each of which hides the pop-up when clicked. The panel connects the
// buttons to its commands.
class ActivityPopupForm : public QWidget
{
    Q_OBJECT

protected:
    ActivityPopupForm(const QString& name, const QString& styleSheet, const QSize& size);

    QWidget* frame() const { return m_frame; }
    QWidget* addLabel(const QString& name, const QString& text);
    QToolButton* addButton(
        const QString& name, const QString& text, const QString& toolTip, const QString& icon);

private:
    QWidget* m_frame;
};

// The create pop-up of the schedule panel: a new schedule or a new task.
class ActivityProjectCreateItemWidget : public ActivityPopupForm
{
    Q_OBJECT

public:
    ActivityProjectCreateItemWidget();

    QToolButton* createModelButton() const { return m_createModel; }
    QToolButton* createTaskButton() const { return m_createTask; }

private:
    QToolButton* m_createModel;
    QToolButton* m_createTask;
};

// The delete pop-up of the schedule panel: the selected schedules or the selected tasks.
class DeleteItemWidget : public ActivityPopupForm
{
    Q_OBJECT

public:
    DeleteItemWidget();

    QToolButton* deleteTaskModelButton() const { return m_deleteTaskModel; }
    QToolButton* deleteTaskButton() const { return m_deleteTask; }

private:
    QToolButton* m_deleteTaskModel;
    QToolButton* m_deleteTask;
};

// The tools pop-up of the schedule panel: the process-component updates, work and the copies
// of planned dates into actual and baseline dates.
class ActivityToolsWidget : public ActivityPopupForm
{
    Q_OBJECT

public:
    ActivityToolsWidget();

    // The ten command buttons, by object name.
    QToolButton* button(const QString& name) const;
};

} // namespace domainActivitiesGui
