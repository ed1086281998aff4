#include "remotechannel.h"

#include "projectapi.h"
#include "remote.h"

#include <navigator/appconfig.h>
#include <navigator/navigatorproject.h>

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglwidget.h>

#include <basic/identifiers.h>
#include <basic/wholefile.h>

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace velmarCore {

namespace {

constexpr int TokenBytes = 32;

QString translate(const char* text)
{
    return QCoreApplication::translate("RemoteChannel", text);
}

// Checked before the casts to quint16, which would turn 65536 into 0.
bool isPort(int value)
{
    return value >= 0 && value <= 0xffff;
}

// Hex keeps the token plain ASCII, so it stands in an XML attribute without escaping: 32 bytes
// give 64 characters.
QByteArray newToken()
{
    QByteArray bytes(TokenBytes, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (char& byte : bytes)
        byte = char(generator->bounded(256));
    return bytes.toHex();
}

// Written whole, readable and writable by the owner alone before the token goes in.
bool writeTokenFile(const QString& path, const QByteArray& token)
{
    basic::WholeFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    // A short write returns false before commitWhole() is reached.
    return file.write(token) == token.size() && file.commitWhole();
}

// The token file is removed when a signal ends the process, too. The handler uses only what
// is safe in a signal handler: the name is kept as bytes ahead of time, and the action the
// signal had before is put back and the signal raised again, so the process ends (or the
// earlier handler runs) as it would have without the channel.
constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int EndingSignalCount = int(sizeof(EndingSignals) / sizeof(EndingSignals[0]));
// A zero first byte means there is no file to remove.
char tokenFileForSignal[4096] = {};
struct sigaction previousActions[EndingSignalCount];
bool signalsWatched = false;

extern "C" void removeTokenFileOnSignal(int signal)
{
    if (tokenFileForSignal[0] != 0)
        ::unlink(tokenFileForSignal);
    // The signal stays blocked while its own handler runs, so the one raised below arrives after
    // the return, when the earlier action is already back.
    for (int i = 0; i < EndingSignalCount; ++i) {
        if (EndingSignals[i] == signal)
            ::sigaction(signal, &previousActions[i], nullptr);
    }
    ::raise(signal);
}

// False when a channel already watches or when the name and its ending zero do not fit: 4095 bytes
// fit, 4096 do not. The channel then runs without the signal clean-up.
bool watchEndingSignals(const QString& tokenFile)
{
    const QByteArray name = QFile::encodeName(tokenFile);
    if (signalsWatched || name.size() >= int(sizeof(tokenFileForSignal)))
        return false;
    // Copied before the handlers go in, since a signal may come right after the first sigaction().
    // The extra byte is the ending zero that unlink() needs.
    std::memcpy(tokenFileForSignal, name.constData(), size_t(name.size()) + 1);
    struct sigaction action {};
    action.sa_handler = &removeTokenFileOnSignal;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < EndingSignalCount; ++i)
        ::sigaction(EndingSignals[i], &action, &previousActions[i]);
    signalsWatched = true;
    return true;
}

void unwatchEndingSignals()
{
    if (!signalsWatched)
        return;
    for (int i = 0; i < EndingSignalCount; ++i)
        ::sigaction(EndingSignals[i], &previousActions[i], nullptr);
    tokenFileForSignal[0] = 0;
    signalsWatched = false;
}

} // namespace

RemoteChannel::RemoteChannel(NavigatorProject& project)
    : m_project(project)
{
}

RemoteChannel::~RemoteChannel()
{
    // A reference that meanwhile names another Remote is left alone.
    if (m_project.getRemote() == m_remote.get())
        m_project.setRemote(nullptr);
    // The Remote holds a plain pointer to the server, so it goes first; its signal connections end
    // with it.
    m_remote.reset();
    if (m_server)
        m_server->close();
    if (m_watchesSignals)
        unwatchEndingSignals();
    // The name is set only after a successful write, so a failed start removes no file here.
    if (!m_tokenFile.isEmpty())
        QFile::remove(m_tokenFile);
}

QString RemoteChannel::tokenFilePath(quint16 port)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/velmar-remote-%1.token").arg(port);
}

std::unique_ptr<RemoteChannel> RemoteChannel::start(NavigatorProject& project,
    const AppConfigSettings& settings, IRemoteHost* host, IRemoteListener* listener)
{
    if (!settings.remoteControl)
        return nullptr;
    if (!isPort(settings.remoteControlPort) || !isPort(settings.remoteCompanionPort)) {
        project.progressError(translate("The remote-control ports are not valid."));
        return nullptr;
    }
    std::unique_ptr<RemoteChannel> channel(new RemoteChannel(project));
    channel->m_server = std::make_unique<QTcpServer>();
    if (!channel->m_server->listen(
            QHostAddress(QHostAddress::LocalHost), quint16(settings.remoteControlPort))) {
        project.progressError(translate("The remote-control channel cannot listen: %1")
                                  .arg(channel->m_server->errorString()));
        return nullptr;
    }
    // The configured port may be 0, which lets the system choose one; serverPort() gives the real
    // number for the file name.
    const QString tokenFile = tokenFilePath(channel->m_server->serverPort());
    const QByteArray token = newToken();
    if (tokenFile.isEmpty() || !writeTokenFile(tokenFile, token)) {
        project.progressError(
            translate("The remote-control token cannot be written [%1].").arg(tokenFile));
        return nullptr;
    }
    channel->m_tokenFile = tokenFile;
    channel->m_watchesSignals = watchEndingSignals(tokenFile);

    channel->m_remote = std::make_unique<Remote>(&project, scriptApiOf(project),
        channel->m_server.get(), host, quint16(settings.remoteCompanionPort), basic::createId(),
        listener);
    Remote* remote = channel->m_remote.get();
    // Set before newConnection is connected, because an empty token would accept every command.
    remote->setToken(token);
    QObject::connect(channel->m_server.get(), &QTcpServer::newConnection, remote,
        &Remote::remoteReadCommand);
    QObject::connect(&project, &domainBim::BimProject::projectOpened, remote,
        &Remote::sendProjectOpened);
    QObject::connect(&project, &domainBim::BimProject::projectClosed, remote,
        &Remote::sendProjectClosed);
    if (xqtgl::xQGLWidget* view = project.getViewWidget()) {
        QObject::connect(view, &xqtgl::xQGLWidget::selectionFinished, remote,
            &Remote::sendSelectionChanged);
        QObject::connect(
            &view->getCamera(), &xqtgl::xQGLCamera::changed, remote, &Remote::sendCamera);
    }
    project.setRemote(remote);
    return channel;
}

} // namespace velmarCore
