#pragma once

#include "../navigator/testnavigator.h"

#include <projectapi/projectapi.h>
#include <projectapi/remote.h>

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <xqtgl/xqglwidget.h>

#include <testSupport/scriptedprompts.h>
#include <testSupport/testsupport.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace testSupport {

// The companion program's end of the channel: a server on 127.0.0.1 that takes one message
// per connection, the whole of what arrived until the program closed it.
class Companion
{
public:
    Companion()
    {
        m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this]() { accept(); });
    }

    quint16 port() const { return m_server.serverPort(); }

    // The messages that arrived since the last call, in the order of their connections. The
    // program's sends end before they return, so their connections already wait here; a
    // command sent over the channel is answered once the program's event loop has taken it,
    // so a caller that waits for answers names how many. The wait ends as soon as they are
    // there; its bound is a minute, since a command that saves a project writes and syncs
    // every file of it, which takes a second alone and several on a loaded machine.
    QStringList messages(int atLeast = 0)
    {
        QElapsedTimer clock;
        clock.start();
        do
            QTest::qWait(10);
        while (clock.elapsed() < 60000
            && (m_server.hasPendingConnections() || m_open > 0 || clock.elapsed() < 60
                || m_done.size() < atLeast));
        const QStringList arrived = m_done.values();
        m_done.clear();
        return arrived;
    }

private:
    void accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            const int index = m_next++;
            ++m_open;
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::readyRead,
                [socket, buffer]() { buffer->append(socket->readAll()); });
            QObject::connect(socket, &QTcpSocket::disconnected, [this, socket, buffer, index]() {
                buffer->append(socket->readAll());
                m_done.insert(index, QString::fromLatin1(*buffer));
                delete buffer;
                --m_open;
                socket->deleteLater();
            });
        }
    }

    // The server goes first: its open sockets report their disconnection into these.
    QMap<int, QString> m_done;
    int m_next = 0;
    int m_open = 0;
    QTcpServer m_server;
};

// Sends one command to the program's server as a companion does: one connection, closed
// after the text.
inline void sendCommand(quint16 port, const QByteArray& text)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QVERIFY(socket.waitForConnected(1000));
    socket.write(text);
    QVERIFY(socket.waitForBytesWritten(1000));
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}

struct RecordingHost : velmarCore::IRemoteHost
{
    void showMessage(const QString& text) override { shown << text; }
    void home() override { ++homes; }
    QStringList shown;
    int homes = 0;
};

struct RecordingListener : velmarCore::IRemoteListener
{
    void logMessage(const QString& line) override { lines << line; }
    void messageCountReached(int count) override
    {
        lines << QStringLiteral("count %1").arg(count);
    }
    QStringList lines;
};

// A navigator with a 3D view and the model "M" holding e1 to e3, its channel listening on
// 127.0.0.1 and sending to the companion; the host's window is a plain widget.
struct RemoteProject
{
    testSupport::TempFolder root;
    testSupport::ScopedPrompts prompts;
    velmarCore::AppConfig config {QStringLiteral("velmarZENTA"), QStringLiteral("VELMAR zenta")};
    velmarCore::NavigatorProject navigator;
    std::unique_ptr<xqtgl::xQGLWidget> view = std::make_unique<xqtgl::xQGLWidget>(nullptr);
    QWidget window;
    Companion companion;
    RecordingHost host;
    RecordingListener listener;
    QTcpServer server;
    std::unique_ptr<velmarCore::Remote> remote;

    RemoteProject()
    {
        config.versionMajor = 3;
        navigator.setApplicationConfig(&config);
        navigator.setGLWidget(view.get());
        addTestElements(navigator);
        host.window = &window;
        server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        remote = std::make_unique<velmarCore::Remote>(&navigator,
            velmarCore::scriptApiOf(navigator), &server, &host, companion.port(),
            QStringLiteral("instance-1"), &listener);
        QObject::connect(&server, &QTcpServer::newConnection, remote.get(),
            &velmarCore::Remote::remoteReadCommand);
    }
    ~RemoteProject()
    {
        remote.reset();
        navigator.closeProject(false);
        navigator.setGLWidget(nullptr);
    }

    // Runs the command directly and answers the messages it sent.
    QStringList run(const QString& command, basic::ErrorCode* outcome = nullptr)
    {
        const basic::ErrorCode result = remote->executeCommand(command);
        if (outcome)
            *outcome = result;
        return companion.messages();
    }
    model::Element* element(const QString& id) const
    {
        return navigator.getDomainGeometry()->getProject()->findObject(id, nullptr);
    }
};

} // namespace testSupport
