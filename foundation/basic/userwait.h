#pragma once

#include <QtGlobal>

namespace basic {

// The time the program waits for the user's answer: a message box, a file chooser, a dialog of
// the program's own. Clocks that limit the program's own work (the time limit of scripts) stop
// while it waits, since the user's thinking is no part of that work. The prompt service opens a
// wait around every prompt.
//
// Waits nest: work started inside a wait (an event handled while a dialog is open) runs at that
// wait's depth, and only waits opened above that depth are its waiting time. Each thread counts
// its own waits.
class UserWait
{
public:
    UserWait();
    ~UserWait();
    UserWait(const UserWait&) = delete;
    UserWait& operator=(const UserWait&) = delete;

    // How many waits are open on this thread.
    static int depth();
    // The milliseconds this thread has spent in waits opened at the depth given (waits it holds
    // included) since the first wait of the thread: two readings at the same depth differ by the
    // time waited between them by work running at that depth.
    static qint64 waitedAt(int depth);
};

} // namespace basic
