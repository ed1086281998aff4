/*
 * Starts the remote control channel on a project fixture and watches it from both ends: commands
 * go to the channel's server port, and the answers are read from a companion that the fixture
 * provides. The runtime folder is replaced by a temporary one around each test, so that the token
 * file can be looked for at a known path. One test follows a channel from its start to its
 * destruction, another raises a signal while one runs, and a third shows that nothing starts with
 * default settings.
 */
#include "remotefixture.h"

#include <projectapi/remotechannel.h>

#include <testSupport/testregistry.h>

#include <QFile>
#include <QtTest>

#include <csignal>

using testSupport::RemoteProject;

namespace {

// Gives an empty array when the file cannot be opened, so a missing token file shows up as a
// failed length check.
QByteArray content(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRemoteChannel : public QObject
{
    Q_OBJECT

private slots:
    // The variable has to name the new folder before a test starts a channel, because the token
    // file is expected in there.
    void init()
    {
        testSupport::resetSingletons();
        m_runtime = std::make_unique<testSupport::TempFolder>();
        m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toLocal8Bit());
    }
    void cleanup()
    {
        // The variable is put back before the folder it names is deleted.
        qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
        m_runtime.reset();
        testSupport::resetSingletons();
    }

    void staysOffUnlessConfigured()
    {
        RemoteProject project;
        const velmarCore::AppConfigSettings settings;
        QVERIFY(!settings.remoteControl);
        QVERIFY(!velmarCore::RemoteChannel::start(project.navigator, settings, &project.host,
            &project.listener));
        QVERIFY(!project.navigator.getRemote());
    }

    // The channel listens on the loop-back address only, takes commands that carry the token
    // of its file, which only the user can read, and announces closing projects; its end
    // removes the file and the project's reference.
    void runsWithTheTokenOfItsFile()
    {
        RemoteProject project;
        velmarCore::AppConfigSettings settings;
        settings.remoteControl = true;
        // Port 0 lets the system choose a free port, which is why the real one is read from the
        // server below.
        settings.remoteControlPort = 0;
        settings.remoteCompanionPort = project.companion.port();
        auto channel = velmarCore::RemoteChannel::start(
            project.navigator, settings, &project.host, &project.listener);
        QVERIFY(channel);
        QCOMPARE(project.navigator.getRemote(), channel->remote());
        QCOMPARE(channel->server()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
        const quint16 port = channel->server()->serverPort();
        // Kept in a variable of its own, since the channel is gone by the time the removal of the
        // file is checked.
        const QString tokenFile = channel->tokenFile();
        QCOMPARE(tokenFile, m_runtime->filePath(QStringLiteral("velmar-remote-%1.token").arg(port)));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QCOMPARE(QFile::permissions(tokenFile) & others, QFileDevice::Permissions());
        const QByteArray token = content(tokenFile);
        QCOMPARE(token.size(), 64);

        testSupport::sendCommand(port, "<cmdGetInstance cmdID=\"1\"/>");
        QCOMPARE(project.companion.messages(1),
            QStringList {"<cmd cmdID=\"1\" status=\"-401\" "
                         "statusMsg=\"Command refused: it carries no token.\" />"});
        testSupport::sendCommand(port, "<cmdHome cmdID=\"2\" token=\"" + token + "\"/>");
        QCOMPARE(project.companion.messages(1),
            QStringList {"<cmd cmdID=\"2\" status=\"1\" statusMsg=\"\" />"});
        QCOMPARE(project.host.homes, 1);

        int status = 0;
        // The ampersand puts the escaping to the test: it must arrive as an entity in both the
        // name and the path of the announcement.
        const QString projectFile = project.root.filePath(QStringLiteral("A&B.pfs"));
        project.navigator.saveProjectAs(projectFile, status);
        QCOMPARE(status, 1);
        // Takes out what saving announced, so that the list read after closing starts afresh.
        project.companion.messages();
        QVERIFY(project.navigator.closeProject(false));
        QStringList closed = project.companion.messages();
        closed = closed.filter(QStringLiteral("<projectClosed"));
        QCOMPARE(closed,
            QStringList {QStringLiteral("<projectClosed name=\"A&amp;B\" filepath=\"%1\" />")
                             .arg(QString(projectFile).replace("&", "&amp;"))});

        channel.reset();
        QVERIFY(!QFile::exists(tokenFile));
        QVERIFY(!project.navigator.getRemote());
    }

    void signalsThatEndTheProgramRemoveTheTokenFile_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    // The signal still reaches what handled it before the channel started.
    void signalsThatEndTheProgramRemoveTheTokenFile()
    {
        QFETCH(int, signal);
        // This handler must be in place before the channel starts: it is the one the signal has to
        // be passed on to, and the default action would end the test program.
        struct sigaction recording {};
        recording.sa_handler = &recordSignal;
        sigemptyset(&recording.sa_mask);
        struct sigaction original {};
        QCOMPARE(::sigaction(signal, &recording, &original), 0);
        s_received = 0;
        {
            // The inner scope destroys the channel before the original handler is restored.
            RemoteProject project;
            velmarCore::AppConfigSettings settings;
            settings.remoteControl = true;
            settings.remoteControlPort = 0;
            settings.remoteCompanionPort = project.companion.port();
            auto channel = velmarCore::RemoteChannel::start(
                project.navigator, settings, &project.host, &project.listener);
            QVERIFY(channel);
            QVERIFY(QFile::exists(channel->tokenFile()));
            ::raise(signal);
            QVERIFY(!QFile::exists(channel->tokenFile()));
            QCOMPARE(int(s_received), signal);
        }
        ::sigaction(signal, &original, nullptr);
    }

private:
    static void recordSignal(int signal) { s_received = signal; }
    // Written inside a signal handler, which the language allows for this type.
    static volatile std::sig_atomic_t s_received;

    std::unique_ptr<testSupport::TempFolder> m_runtime;
    QByteArray m_previousRuntime;
};

volatile std::sig_atomic_t TestRemoteChannel::s_received = 0;

VELMAR_TEST(TestRemoteChannel)
#include "tst_remotechannel.moc"
