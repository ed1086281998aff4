#pragma once

#include <QWidget>

class QListView;
class QPlainTextEdit;
class QPushButton;

namespace velmarCore {
class NavigatorProject;
}

// The project's scripts window: the script table of the open project, a button that adds a
// script file to it, a button that runs the chosen script in the table's engine (where scripts
// see "velmarAPI"), and a console with what each run gave: its result, or "ERROR", the line of
// the uncaught exception and its message, or why nothing could run; "Close" hides it.
class ScriptsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptsWidget(velmarCore::NavigatorProject& navigator, QWidget* parent = nullptr,
        Qt::WindowFlags flags = Qt::Tool);
    ~ScriptsWidget() override;

    // Runs the chosen script, the first one when none is chosen; without a project or scripts
    // the console says so.
    void runCurrentScript();
    // Asks for script files and appends each to the table under its base name; the last one
    // added becomes the chosen one. Files that cannot be read, or that are too long for a
    // script, are named in the console and left out.
    void addScriptFiles();
    // Hides the window and empties its console: what the runs gave belongs to the project
    // that closed.
    void clear();

    QListView* scriptList = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPlainTextEdit* console = nullptr;

signals:
    // The table got scripts that the project's next save writes.
    void scriptsAdded();

private:
    velmarCore::NavigatorProject& m_navigator;
};
