#pragma once

#include <QWidget>

#include <functional>

class QDoubleSpinBox;

namespace velmarCoreGui {

// The popup in which the user picks the tool that places boxes or pins in the 3D view and the
// scale they are placed with. Both live in the process-wide create-object options; picking a
// tool hides the panel, then writes the object type and runs the tool action (none: nothing).
class ToolsProjectStructureWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ToolsProjectStructureWidget(std::function<void()> toolAction,
        QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~ToolsProjectStructureWidget() override;

protected:
    // Shows the scale that the options hold now, which a script or a project may have set.
    void showEvent(QShowEvent* event) override;

private slots:
    void onScaleChanged(double value);
    void onBoxClicked();
    void onPinClicked();

private:
    void pick(int type);

    std::function<void()> m_toolAction;
    QDoubleSpinBox* m_doubleSpinBoxScale = nullptr;
};

} // namespace velmarCoreGui
