#pragma once

#include <projectapi/remote.h>

#include <memory>

class velmarZenta;

namespace velmarCore {
class RemoteChannel;
struct AppConfigSettings;
} // namespace velmarCore

// The main window as the host of the remote-control channel: a message of the companion shows
// over the window as a notice that waits for nobody, "home" is the window's HOME, and the
// window is the one whose place and size the companion reads and sets.
class WindowRemoteHost : public velmarCore::IRemoteHost
{
public:
    explicit WindowRemoteHost(velmarZenta& window);

    void showMessage(const QString& text) override;
    void home() override;

private:
    velmarZenta& m_window;
};

// The remote-control channel as the program starts it: the channel of the configuration
// (velmarCore::RemoteChannel) on the window's project, with the window as its host. It ends
// before the window whose project it drives.
class WindowRemoteChannel
{
public:
    // Null while the configuration leaves the channel off, or when it could not start.
    static std::unique_ptr<WindowRemoteChannel> start(
        velmarZenta& window, const velmarCore::AppConfigSettings& settings);
    ~WindowRemoteChannel();

    velmarCore::RemoteChannel& channel() const { return *m_channel; }

private:
    explicit WindowRemoteChannel(velmarZenta& window);

    WindowRemoteHost m_host;
    std::unique_ptr<velmarCore::RemoteChannel> m_channel;
};
