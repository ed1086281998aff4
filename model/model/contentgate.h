#pragma once

#include <QObject>

namespace model {

// The gate in front of what a project brings along and could run: its web forms, its automation
// rules, the scripts that run without the user starting them and those of its script table,
// which the user starts by name without seeing what they do. A project read from a file may
// come from anyone, so the navigator closes the gate whenever it starts to read one; only the
// user opens it again (the "UNLOCK" of a web page, or the unlock that the run of one of the
// project's scripts offers), or the navigator for a new project made in this program. Open at
// program start. One per process, GUI thread only.
class ContentGate : public QObject
{
    Q_OBJECT

public:
    static ContentGate& instance();

    static bool isLocked();
    // Closes the gate and emits locked(), also when it was closed already: whatever the
    // content of the project before had started must stop.
    static void lock();
    // Opens the gate; emits unlocked() only when it was closed.
    static void unlock();
    // Back to the state at program start, telling no one (between tests).
    static void reset();

signals:
    void locked();
    void unlocked();

private:
    ContentGate() = default;

    bool m_locked = false;
};

} // namespace model
