#pragma once

namespace velmarCore {

// The question a host (the main window) asks before the open project with unsaved changes is
// left, and the changes it keeps of its own (viewpoints, pins, notes). The navigator asks it
// for every route that leaves a project (NavigatorProject::confirmLeaveProject), so that the
// user meets the one question whether the window, a script or the remote channel leaves it.
class ILeaveProjectQuestion
{
public:
    enum class Answer { Save, DoNotSave, Stay };

    virtual ~ILeaveProjectQuestion() = default;

    // Whether the host holds changes of the project that a save would keep.
    virtual bool hasChangesToSave() const = 0;
    // Asks the user through the prompt service; a dismissed question is Stay.
    virtual Answer askLeaveProject() = 0;
};

} // namespace velmarCore
