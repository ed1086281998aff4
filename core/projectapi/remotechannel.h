#pragma once

#include <QString>

#include <memory>

class QTcpServer;

namespace velmarCore {

class IRemoteHost;
class IRemoteListener;
class NavigatorProject;
class Remote;
struct AppConfigSettings;

// The remote-control channel as the program runs it when the configuration switches it on:
// a server on 127.0.0.1 only, the remote-control object with a new instance identifier, the
// project's script API and the notifications of opening and closing projects and of the
// selection and camera changes of the 3D view the project has when the channel starts; and a secret token that every received command must carry, written
// at start into the user's runtime folder, readable by the user alone. The global project
// holds the channel's remote-control object while the channel lives. Ending the channel
// closes the server, removes the token file and empties the global project's reference; a
// SIGTERM, SIGINT or SIGHUP that ends the process while the channel lives removes the token
// file as well.
class RemoteChannel
{
public:
    // Null while the configuration leaves the channel off, and (with an error line to the
    // project's progress) when the server cannot listen or the token file cannot be written.
    // The host and the listener (either may be none) must outlive the channel.
    static std::unique_ptr<RemoteChannel> start(NavigatorProject& project,
        const AppConfigSettings& settings, IRemoteHost* host, IRemoteListener* listener);
    ~RemoteChannel();

    Remote* remote() const { return m_remote.get(); }
    QTcpServer* server() const { return m_server.get(); }
    const QString& tokenFile() const { return m_tokenFile; }

    // The token file of the channel whose server listens on the port:
    // "<runtime folder>/velmar-remote-<port>.token"; empty when there is no runtime folder.
    static QString tokenFilePath(quint16 port);

private:
    explicit RemoteChannel(NavigatorProject& project);

    NavigatorProject& m_project;
    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<Remote> m_remote;
    QString m_tokenFile;
    bool m_watchesSignals = false;
};

} // namespace velmarCore
