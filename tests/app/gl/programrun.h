#pragma once

// The program itself run as a user starts it, on the X server of the calling process: its own
// home, configuration and runtime folders, the remote-control channel switched on with the
// caller as the companion that hears its notifications, and its main window found, grabbed
// and closed through the X server. For the smoke test and the start-up benchmark.

#include <navigator/appconfig.h>

#include <testSupport/testsupport.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtCore/qtestsupport_core.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace programRun {


// The notifications of the program's remote-control channel: one message per connection.
class CompanionServer
{
public:
    CompanionServer()
    {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                    messages << QString::fromLatin1(socket->readAll());
                    socket->deleteLater();
                });
            }
        });
    }

    bool received(const QString& begin) const
    {
        for (const QString& message : messages)
            if (message.startsWith(begin))
                return true;
        return false;
    }

    // The server goes first: its open sockets report their disconnection into the messages.
    QStringList messages;
    QTcpServer server;
};

// The top-level windows of the X server that the process of the id shows.
class XWindows
{
public:
    XWindows() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XWindows() { xcb_disconnect(m_connection); }

    bool isValid() const { return !xcb_connection_has_error(m_connection); }

    // The first viewable top-level window of the process with the protocol of closing
    // windows; 0 when there is none.
    xcb_window_t mainWindow(qint64 pid)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, screen->root), nullptr),
            &std::free);
        if (!tree)
            return 0;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index) {
            const xcb_window_t window = children[index];
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
                xcb_get_property_reply(m_connection,
                    xcb_get_property(m_connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                    nullptr),
                &std::free);
            if (property && xcb_get_property_value_length(property.get()) == 4
                && *static_cast<const quint32*>(xcb_get_property_value(property.get())) == quint32(pid)
                && geometry(window).width() > 400)
                return window;
        }
        return 0;
    }

    QRect geometry(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> reply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr),
            &std::free);
        return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
    }

    // What a window manager sends when the user closes the window.
    void requestClose(xcb_window_t window)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof(event));
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
            reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    xcb_connection_t* m_connection;
};

// The colours that each cover at least one in a hundred of the pixels of the image, counted
// on every fourth pixel of every fourth row.
inline int dominantColours(const QImage& image)
{
    QHash<QRgb, int> counts;
    int pixels = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            ++counts[image.pixel(x, y)];
            ++pixels;
        }
    }
    const int least = pixels / 100;
    int colours = 0;
    for (const int count : qAsConst(counts))
        colours += count >= least ? 1 : 0;
    return colours;
}

// The middle of the window, where the 3D view lies whatever the panels around it show.
inline QImage viewArea(const QRect& window)
{
    const QRect middle(window.x() + window.width() / 4, window.y() + window.height() / 4,
        window.width() / 2, window.height() / 2);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, middle.x(), middle.y(), middle.width(), middle.height())
        .toImage();
}

// How many dominant colours the middle of the window shows once the building is drawn: the
// view may take a few frames to show an opened project, so it is grabbed until at least four
// colours (walls, roof and what lies behind, not one flat colour) show or a minute has passed.
inline int buildingColours(XWindows& windows, xcb_window_t window, QImage* view)
{
    QElapsedTimer waited;
    waited.start();
    int colours = 0;
    while (colours < 4 && waited.elapsed() < 60000) {
        QTest::qWait(500);
        *view = viewArea(windows.geometry(window));
        colours = dominantColours(*view);
    }
    return colours;
}

// The program of this build with a home of its own whose configuration turns the
// remote-control channel on.
class ProgramRun
{
public:
    ProgramRun()
    {
        const QString configFolder = home.filePath(QStringLiteral("config"));
        runtimeFolder = home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtimeFolder);
        QFile::setPermissions(
            runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        velmarCore::AppConfig config;
        config.remoteControl = true;
        config.remoteControlPort = 0;
        config.remoteCompanionPort = companion.server.serverPort();
        velmarCore::setConfigurationFolderOverride(
            configFolder + QStringLiteral("/corvandelink/velmarZENTA"));
        configured = !config.save().isEmpty();
        velmarCore::setConfigurationFolderOverride(QString());

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(
            QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        program.setProcessEnvironment(environment);
    }

    // Starts the program from its own folder, where it finds its pages, with the window at
    // its normal size; false when it did not start or the configuration was not written.
    bool start(const QString& executable, const QStringList& arguments)
    {
        const QFileInfo info(executable);
        program.setWorkingDirectory(info.absolutePath());
        program.start(info.absoluteFilePath(), QStringList {QStringLiteral("-nofullscreen")} + arguments);
        return configured && program.waitForStarted();
    }

    // The channel's token file is written once the window stands.
    bool channelStarted() const
    {
        return !QDir(runtimeFolder).entryList({QStringLiteral("velmar-remote-*.token")}, QDir::Files).isEmpty();
    }

    // Sends a command with the channel's token, as the companion does when it reads the
    // token file: only then does the program send it its notifications. False when there is
    // no token file yet or the command could not be sent.
    bool showToken() const
    {
        const QStringList files = QDir(runtimeFolder).entryList(
            {QStringLiteral("velmar-remote-*.token")}, QDir::Files);
        if (files.isEmpty())
            return false;
        const QString name = files.first();
        const quint16 port = quint16(name.section(QLatin1Char('-'), 2).section(QLatin1Char('.'), 0, 0).toUInt());
        const QByteArray token = testSupport::readFile(QDir(runtimeFolder).filePath(name));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (port == 0 || token.isEmpty() || !socket.waitForConnected(5000))
            return false;
        socket.write("<cmdGetInstance cmdID=\"0\" token=\"" + token + "\"/>");
        const bool sent = socket.waitForBytesWritten(5000);
        socket.disconnectFromHost();
        return sent;
    }

    // The resident memory of the program in bytes; 0 when it cannot be read.
    qint64 residentMemory() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
        return 0;
    }

    // The file names of the libraries mapped into the program; empty when they cannot be read.
    QStringList mappedLibraries() const
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        for (const QByteArray& line : maps.readAll().split('\n')) {
            const int slash = line.lastIndexOf('/');
            const QString name = QString::fromLocal8Bit(line.mid(slash + 1));
            if (slash >= 0 && name.contains(QLatin1String(".so")) && !names.contains(name))
                names.append(name);
        }
        return names;
    }

    bool running() const { return program.state() == QProcess::Running; }

    testSupport::TempFolder home;
    QString runtimeFolder;
    CompanionServer companion;
    XWindows windows;
    QProcess program;
    bool configured = false;
};

} // namespace programRun
