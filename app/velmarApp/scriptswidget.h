#pragma once

#include <QWidget>

class QListView;
class QPlainTextEdit;
class QPushButton;

namespace velmarCore {
class NavigatorProject;
}

// The project's scripts window: the script table of the open project, a button that runs the
// chosen script in the table's engine (where scripts see "velmarAPI"), and a console with what
// each run gave: its result, or "ERROR", the line of the uncaught exception and its message.
class ScriptsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptsWidget(velmarCore::NavigatorProject& navigator, QWidget* parent = nullptr,
        Qt::WindowFlags flags = Qt::Tool);
    ~ScriptsWidget() override;

    // Runs the chosen script, the first one when none is chosen; nothing without scripts.
    void runCurrentScript();

    QListView* scriptList = nullptr;
    QPushButton* runButton = nullptr;
    QPlainTextEdit* console = nullptr;

private:
    velmarCore::NavigatorProject& m_navigator;
};
