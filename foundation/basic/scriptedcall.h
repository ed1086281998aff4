#pragma once

#include <QString>
#include <QStringList>

namespace basic {

// Marks the work done for a script or a command of the remote channel, whose caller waits for
// an answer and may have nobody at the window. While such a call runs, the prompt service shows
// its notices (a message to read, with nothing to choose) without waiting for them and keeps
// their texts in the call, for the caller to answer with them.
//
// A command that arrived over the remote channel is an unattended call: nobody may be at the
// window, so the prompt service asks no question in it (the answer that changes nothing is
// taken at once) and opens no chooser (no file is chosen), and keeps what it did not ask in the
// call. A script that the user runs at the window is attended: its questions and choosers wait
// for the user.
//
// Calls nest: a script run by a remote command is part of the command (unattended too), and the
// texts of the inner call reach the outer one when the inner ends. A prompt's wait ends the call's
// reach: work started while a dialog waits for the user (an event handled inside it) is the
// window's, unless it opens a call of its own. Each thread counts its own calls.
class ScriptedCall
{
public:
    enum class Attendance { Attended, Unattended };

    explicit ScriptedCall(Attendance attendance = Attendance::Attended);
    ~ScriptedCall();
    ScriptedCall(const ScriptedCall&) = delete;
    ScriptedCall& operator=(const ScriptedCall&) = delete;

    // Whether the work running now on this thread is done for a script or the remote channel.
    static bool active();
    // Whether that work is part of an unattended call.
    static bool unattended();
    // Keeps the text of a notice in the running call; nothing when none is active.
    static void note(const QString& text);

    // Keeps the reason of a failure that the work met and reported to the user (an export
    // that failed) in the running call, so that its caller answers failure whatever the script
    // went on to do; nothing when no call is active.
    static void fail(const QString& reason);

    // The texts of the notices shown for this call and the calls within it, in order.
    const QStringList& notices() const;
    // The reasons of the failures met in this call and the calls within it, in order.
    const QStringList& failures() const;

private:
    ScriptedCall* m_outer = nullptr;
    int m_waitDepth = 0;
    bool m_unattended = false;
    QStringList m_notices;
    QStringList m_failures;
};

} // namespace basic
