#pragma once

#include <domainBim/automationapi.h>

#include <memory>

namespace velmarCore {

class NavigatorProject;

// The script API of the open project as the main window sees it: what a user can do in the
// window is a call here. Scripts of the project's script table reach it as "velmarAPI".
// Operations that need the 3D view do nothing (or answer an empty result) while the project
// has none.
class ProjectAPI : public domainBim::AutomationAPI
{
    Q_OBJECT

public:
    explicit ProjectAPI(domainBim::BimProject* project);
    ~ProjectAPI() override;

public slots:
    // --- User interaction ---
    // Runs the text as one remote-control command of the project's channel and answers its
    // status; 0 when the program has no remote-control channel. The command comes from a
    // script that already runs inside the program, so it needs no token.
    int message(const QString& text);
    // Sends the text to the companion program; false when the program has no remote-control
    // channel. True does not mean that the companion received it.
    bool sendRemoteMessage(const QString& message);

    // --- Viewpoints ---
    // Activates the first viewpoint of exactly that name in the 3D view: 1, or -1 when there
    // is none.
    int showViewpoint(const QString& name);
    // Removes the viewpoint of the identifier from the list; false when there is none.
    bool deleteViewpointByID(const QString& id);
    // Empties the viewpoint list; always true.
    bool deleteAllViewpoints();

    // --- Interaction modes ---
    // Deprecated: writes the deprecation lines, then switches the 3D view to the mode
    // "select", "orbit", "pan", "lookaround" or "zoom", or (navigator project only) to "pin",
    // placing pins of scale 0.2 into the container pinModeContainerID; every other mode
    // changes nothing.
    void setNavigationMode(const QString& mode, const QString& pinModeContainerID);
    void setNavigationMode(const QString& mode);
    // Switches the 3D view to the mode of the map's "type", compared exactly: "select",
    // "orbit", "pan", "lookaround", "zoom"; "redline" (navigator project only), a new
    // redlining handler drawing with the tool "mode" ("rect", "oval", "line", "text", "erase",
    // "arrow", else freehand; any case), a pen of "penWidth" in "penColor" and a solid brush in
    // "brushColor" (none when empty); or "pin" (navigator project only) placing boxes when
    // "mode" is "cube" in any case, else pins, scaled by "scaleX" (0.2 when absent), into the
    // container "containerID". Entering pin mode empties the created-pins list. False without
    // a 3D view, without "type" or for any other type, with nothing changed.
    bool setHandlerMode(const QVariantMap& handlerInfo);
};

// The script API of the project's script table, made and handed to the table on first use.
ProjectAPI* scriptApiOf(NavigatorProject& project);

} // namespace velmarCore
