#include <navigator/appconfig.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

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

    QTcpServer server;
    QStringList messages;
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
                && *static_cast<const quint32*>(xcb_get_property_value(property.get())) == pid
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
        return reply ? reply->atom : XCB_ATOM_NONE;
    }

    xcb_connection_t* m_connection;
};

// The colours that each cover at least one in a hundred of the pixels of the image.
int dominantColours(const QImage& image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const int least = image.width() * image.height() / 100;
    int colours = 0;
    for (const int count : qAsConst(counts))
        colours += count >= least ? 1 : 0;
    return colours;
}

// The middle of the window, where the 3D view lies whatever the panels around it show.
QImage viewArea(const QRect& window)
{
    const QRect middle(window.x() + window.width() / 4, window.y() + window.height() / 4,
        window.width() / 2, window.height() / 2);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, middle.x(), middle.y(), middle.width(), middle.height())
        .toImage();
}

} // namespace

// The program itself, started on the bundled sample project: it opens the project, shows the
// building in its 3D view and ends cleanly when its window is closed.
class TestProgramSmoke : public QObject
{
    Q_OBJECT

private slots:
    void sampleProjectShowsTheBuildingAndTheProgramQuitsCleanly()
    {
        QVERIFY2(QFileInfo::exists(QStringLiteral(VELMAR_SAMPLE_PROJECT)), VELMAR_SAMPLE_PROJECT);
        XWindows windows;
        QVERIFY(windows.isValid());
        CompanionServer companion;
        QVERIFY(companion.server.isListening());

        // The program's own home, configuration and runtime folders; its configuration turns
        // the remote-control channel on and names this test as the companion.
        testSupport::TempFolder home;
        const QString configFolder = home.filePath(QStringLiteral("config"));
        const QString runtimeFolder = home.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(runtimeFolder));
        QVERIFY(QFile::setPermissions(
            runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        velmarCore::AppConfig config;
        config.remoteControl = true;
        config.remoteControlPort = 0;
        config.remoteCompanionPort = companion.server.serverPort();
        velmarCore::setConfigurationFolderOverride(
            configFolder + QStringLiteral("/corvandelink/velmarZENTA"));
        const QString written = config.save();
        velmarCore::setConfigurationFolderOverride(QString());
        QVERIFY(!written.isEmpty());

        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(
            QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        program.setProcessEnvironment(environment);
        const QFileInfo executable(QStringLiteral(VELMAR_PROGRAM));
        program.setWorkingDirectory(executable.absolutePath());
        program.start(executable.absoluteFilePath(),
            {QStringLiteral("-nofullscreen"), QStringLiteral(VELMAR_SAMPLE_PROJECT)});
        QVERIFY(program.waitForStarted());

        QTRY_VERIFY_WITH_TIMEOUT(companion.received(QStringLiteral("<projectOpened "))
                || program.state() == QProcess::NotRunning,
            180000);
        QVERIFY2(program.state() == QProcess::Running, program.readAllStandardError().constData());
        QVERIFY2(companion.received(QStringLiteral("<projectOpened name=\"IfcOpenHouse\"")),
            qPrintable(companion.messages.join(QLatin1Char('\n'))));
        xcb_window_t window = 0;
        QTRY_VERIFY_WITH_TIMEOUT((window = windows.mainWindow(program.processId())) != 0, 30000);

        // The building in the view: its walls, roof and the sky behind, not one flat colour.
        QTRY_VERIFY_WITH_TIMEOUT(dominantColours(viewArea(windows.geometry(window))) >= 4, 60000);

        windows.requestClose(window);
        QVERIFY(program.waitForFinished(120000));
        const QByteArray errors = program.readAllStandardError();
        QVERIFY2(!errors.contains("Sanitizer") && !errors.contains("runtime error"),
            errors.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // The channel's token file goes with the channel.
        QCOMPARE(QDir(runtimeFolder).entryList(QDir::Files), QStringList());
    }
};

VELMAR_TEST(TestProgramSmoke)
#include "tst_programsmoke.moc"
