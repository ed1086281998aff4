/*
 * Takes XML commands from local TCP connections, one command to a connection, runs them on the
 * open project and answers through connections of its own to the companion's port on this machine.
 * remoteReadCommand() watches a connection until its peer closes it or its time runs out,
 * commandReceived() reads the text, acceptsReceived() checks the token, and executeCommand() finds
 * the handler by the root element's name. The handler fills the status and message of a Command,
 * which go back as the reply if the command had a cmdID. Notifications and replies share
 * sendMessage(), which holds them until a peer has shown the token. The outgoing socket, the
 * message counter and the last selection count belong to the process, not to one channel.
 */
#include "remote.h"

#include <utility>

#include "projectapi.h"

#include <navigator/navigatorproject.h>

#include <viewpoints/viewpointmodel.h>

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>
#include <domainBim/importoptions.h>

#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/scenegraph.h>

#include <xqtgl/xqglcamera.h>
#include <xqtgl/xqglview.h>
#include <xqtgl/xqglwidget.h>
#include <xqtgl/xqglwidgethandler.h>

#include <model/domainmask.h>
#include <model/element.h>
#include <model/project.h>

#include <basic/filenumbers.h>
#include <basic/scriptedcall.h>
#include <basic/serializable.h>
#include <basic/singletons.h>
#include <basic/textutils.h>

#include <geometry/sitelimits.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace velmarCore {

IRemoteListener::~IRemoteListener() = default;
IRemoteHost::~IRemoteHost() = default;

namespace {

// A list message is cut once its buffer grows beyond this many characters.
constexpr int ChunkLength = 1500;
// Milliseconds. deliver() blocks its caller for at most this long while connecting and again at
// most DisconnectWait while closing; sendRefusal() never blocks and gives the two together, 2000
// ms, to one timer.
constexpr int ConnectWait = 1000;
constexpr int DisconnectWait = 1000;
// The listener hears of every this many received messages.
constexpr int CountStep = 15;
constexpr int GeometryDomain = 1;
// The smallest window a peer may ask for: one that still shows its controls.
constexpr QSize MinimumWindowSize(200, 150);
// A model scaled by less than this would shrink any real site to a speck, as one scaled by more
// than the site limit would take it beyond any site.
constexpr double SmallestImportScale = 1.0 / geometry3D::maxSiteCoordinate;
// The status of an object the command could not make.
constexpr int InvalidObjectStatus = -3;

// Shared by every channel of the process.
struct SharedState
{
    // Made by deliver() at its first message, used again for later ones, and deleted by
    // deleteSharedSocket() when the application ends. resetCounters() leaves it alone.
    QTcpSocket* socket = nullptr;
    // Numbers the calls of remoteReadCommand(), so connections that are refused later have a
    // number too.
    int received = 0;
    // What sendSelectionChanged() found last; being shared, a second channel compares with the
    // count the first one stored.
    int lastSelectionCount = 0;
};

// A local static is built at the first call, so the state can be used whatever the order in which
// the static objects of the program are constructed.
SharedState& shared()
{
    static SharedState state;
    return state;
}

// Runs as a post routine of QCoreApplication, so the socket goes while Qt is being taken down and
// not after it. The pointer is set back to null so that a later deliver() would make a new socket
// instead of using the deleted one.
void deleteSharedSocket()
{
    delete shared().socket;
    shared().socket = nullptr;
}

void resetCounters()
{
    shared().received = 0;
    shared().lastSelectionCount = 0;
}

// Constructed with the other static objects, before anything calls into the channel; it hands
// resetCounters() to the common reset of the singletons.
const basic::SingletonResetRegistrar resetRegistrar(&resetCounters);

QString escaped(const QString& text)
{
    return basic::xmlEscape(text);
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Equal length and content, compared without stopping at the first difference.
bool sameSecret(const QByteArray& given, const QByteArray& expected)
{
    // Lengths that differ leave a bit set from the start, and the loop can only add bits: for 3
    // bytes against 5 the value begins as 3 ^ 5 = 6 and can no longer become 0.
    int difference = given.size() ^ expected.size();
    // The number of rounds follows the expected secret, not the given one. A given text that is
    // too short counts as zero bytes past its end; one that is too long has its extra bytes
    // unread, but the lengths have already made it differ.
    for (int i = 0; i < expected.size(); ++i)
        difference |= (i < given.size() ? given.at(i) : 0) ^ expected.at(i);
    return difference == 0;
}

// The attributes that hold coordinates, lengths, scales and angles of placement, by the element
// that carries them: the parts of a transformation and the points and text items of an object.
using SiteAttributes = QHash<QString, QStringList>;

// Keys are element names, values the attributes to check. An element or attribute missing from the
// table is not checked, so a new coordinate attribute has to be entered here to be held to the
// site limit.
const SiteAttributes& transformationAttributes()
{
    static const SiteAttributes parts {
        {QStringLiteral("scale"),
            {QStringLiteral("sx"), QStringLiteral("sy"), QStringLiteral("sz")}},
        {QStringLiteral("translate"),
            {QStringLiteral("dx"), QStringLiteral("dy"), QStringLiteral("dz")}},
        {QStringLiteral("rotate"),
            {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}}};
    return parts;
}

const SiteAttributes& objectAttributes()
{
    static const SiteAttributes parts {
        {QStringLiteral("p"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}},
        {QStringLiteral("textItem"),
            {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("h"),
                QStringLiteral("rx"), QStringLiteral("ry"), QStringLiteral("rz")}}};
    return parts;
}

// The first value at the reader's start element that is given but is no number within the site
// limit, as "name=value"; empty when there is none.
QString valueBeyondSite(const QXmlStreamReader& reader, const SiteAttributes& parts)
{
    const QString part = reader.name().toString();
    const QXmlStreamAttributes attributes = reader.attributes();
    double value = 0.0;
    // An element the table does not know gives an empty list and passes. Of several refused values
    // the first in the table's order is reported, not the first in the text.
    for (const QString& name : parts.value(part)) {
        const QStringRef text = attributes.value(name);
        // An absent attribute is no error, so presence is asked first; one that is present but
        // empty goes through the number check like any other.
        if (attributes.hasAttribute(name) && !geometry3D::readSiteNumber(text, value))
            return name + QLatin1Char('=') + text.toString();
    }
    return QString();
}

// The same for a transformation's part, whose rotation also holds a matrix.
QString transformationValueBeyondSite(const QXmlStreamReader& reader)
{
    const QString refused = valueBeyondSite(reader, transformationAttributes());
    if (!refused.isEmpty() || reader.name() != QLatin1String("rotate"))
        return refused;
    // The nine entries of the matrix; the transformation reads no more.
    const QString matrix = reader.attributes().value(QStringLiteral("m")).toString();
    // Skipping empty parts makes a run of blanks count as one separator, so the entries keep their
    // places however the matrix is spaced.
    const QStringList entries = matrix.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double value = 0.0;
    // With 12 entries the first nine are checked, with 4 all four. The whole matrix is returned on
    // a refusal, since a single entry would not tell the peer where it stood.
    for (int i = 0; i < std::min(int(entries.size()), 9); ++i)
        if (!geometry3D::readSiteNumber(entries.at(i), value))
            return QStringLiteral("m=") + matrix;
    return QString();
}

// The same for the whole text of a command.
QString valueBeyondSite(const QString& text, const SiteAttributes& parts)
{
    // A reader of its own leaves the command's reader where it stands. A parse error ends the loop
    // just as the end of the text does; it is not reported as a refused value.
    QXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString refused = valueBeyondSite(reader, parts);
        if (!refused.isEmpty())
            return refused;
    }
    return QString();
}

// The number of selected items of the scene that are drawn.
int selectedDrawableCount()
{
    const domainGeometry3D::SceneGraph* scene = domainGeometry3D::SceneGraph::instance();
    if (!scene)
        return 0;
    // Both bits have to be set, hence the comparison with the whole mask below; a mere test for
    // non-zero would also count items that are selected but not drawn. Auxiliary items are left
    // out.
    constexpr quint32 wanted
        = domainGeometry3D::SceneGraph::ItemSelected | domainGeometry3D::SceneGraph::ItemDrawable;
    int count = 0;
    // Items are numbered from 1, so the last index is the count itself.
    for (quint32 index = 1; index <= scene->count(); ++index) {
        const quint32 flags = scene->itemFlags(index);
        if ((flags & wanted) == wanted && !(flags & domainGeometry3D::SceneGraph::ItemAuxiliary))
            ++count;
    }
    return count;
}

// The length that [from, from + length) and [start, start + extent) share, in 64 bits so that a
// peer's corner near the integers' end cannot overflow.
qint64 sharedLength(int from, int length, int start, int extent)
{
    // A window from 100 with length 300 on an area from 0 with extent 250 shares min(400, 250) -
    // max(100, 0) = 150. Ranges that do not meet give zero or less: from 300 with length 100 it is
    // 250 - 300 = -50.
    return std::min(qint64(from) + length, qint64(start) + extent) - std::max<qint64>(from, start);
}

// The screen the window asked for belongs on: the one whose available area holds its corner,
// else the one whose area it covers most (a window pushed a little past a left or top edge, as
// window managers place them). None when the window would lie on no screen at all.
const QScreen* homeScreen(const QPoint& corner, const QSize& size)
{
    const QScreen* home = nullptr;
    qint64 most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.contains(corner))
            return screen;
        const qint64 width = sharedLength(corner.x(), size.width(), area.x(), area.width());
        const qint64 height = sharedLength(corner.y(), size.height(), area.y(), area.height());
        // Both lengths are tested by themselves because two negative ones would multiply to a
        // positive area: -50 by -20 would look like 1000 shared pixels. On equal areas the screen
        // listed first stays.
        if (width > 0 && height > 0 && width * height > most) {
            most = width * height;
            home = screen;
        }
    }
    return home;
}

// The placement of a window that a peer asks for, held to the screens: a size no screen area
// could hold, a negative one, or a window that would lie on no screen's available area is
// refused (a null rectangle). Otherwise the size is raised to `minimum` and cut to the available
// area of its screen, and the window is moved in until it lies on that area whole.
QRect placementOnScreens(const QPoint& corner, const QSize& asked, const QSize& minimum)
{
    // The rectangle around all screens. It gives only a coarse upper limit: beside a screen 1920
    // wide, one of 1280 lets 3200 pass here, and the cut to one screen's area follows below.
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens())
        all |= screen->availableGeometry();
    if (asked.width() < 0 || asked.height() < 0 || asked.width() > all.width()
        || asked.height() > all.height())
        return QRect();
    // The screen is looked up with the raised size. With the asked one, a request of 0 by 0 would
    // cover no area and could be placed only by its corner.
    const QScreen* home = homeScreen(corner, asked.expandedTo(minimum));
    if (!home)
        return QRect();
    const QRect area = home->availableGeometry();
    const QSize size = asked.expandedTo(minimum).boundedTo(area.size());
    // On an area from 0 to 1920, a window 400 wide asked at 1800 moves to min(1800, 1520) = 1520,
    // and one asked at -50 moves to max(0, -50) = 0. The size was cut to the area before, so the
    // right limit never lies left of the area's own edge.
    const int x = std::max(area.x(), std::min(corner.x(), area.x() + area.width() - size.width()));
    const int y
        = std::max(area.y(), std::min(corner.y(), area.y() + area.height() - size.height()));
    return QRect(QPoint(x, y), size);
}

} // namespace

// One command being run: the reader standing after the command's start tag, and the outcome.
struct Remote::Command
{
    // Only the text and the reader are set here. executeCommand() moves the reader to the start
    // tag and fills the attributes before a handler sees the command.
    explicit Command(const QString& commandText)
        : text(commandText)
        , reader(commandText)
    {
    }

    // A missing attribute and an empty one both read as an empty string; a handler that must tell
    // them apart asks the attributes themselves.
    QString attribute(const QString& name) const { return attributes.value(name).toString(); }
    // The attribute as a whole number, a point as decimal separator whatever the locale; false
    // when it is missing or reads as none.
    bool readInteger(const QString& name, int& value) const
    {
        bool read = false;
        value = basic::plainInteger(attribute(name), &read);
        return read;
    }
    // The text of the token after the start tag when it is character data, else empty.
    QString characterData()
    {
        // Moves the reader on by one token, as the two methods below do. A handler therefore uses
        // one of the three, once: a second call would look at the token after the content.
        reader.readNext();
        return reader.isCharacters() ? reader.text().toString() : QString();
    }
    bool nextIsCharacterData()
    {
        // Leaves the reader on the token it tested, so the caller can take the text from the
        // reader directly without another step.
        reader.readNext();
        return reader.isCharacters();
    }
    // The text of the token after the start tag, whatever it is (empty for tags).
    QString anyToken()
    {
        reader.readNext();
        return reader.text().toString();
    }

    // The whole command including its start tag. Handlers pass it on when the project's API does
    // its own parsing, as for materials, objects and transformations.
    const QString text;
    QXmlStreamReader reader;
    // A copy taken at the start tag; it stays valid after a handler has moved the reader on to the
    // content.
    QXmlStreamAttributes attributes;
    // Goes out as the reply's status. It stays 0 unless a handler or a reported failure changes
    // it, so an unknown command answers 0 and tells the rest in its message.
    int status = 0;
    QString message;
};

// Connects nothing itself: somebody has to call remoteReadCommand() when the server has a
// connection waiting. Server, host and listener may be null, which their uses check; project and
// API are used unchecked and must be there.
Remote::Remote(NavigatorProject* project, ProjectAPI* api, QTcpServer* server, IRemoteHost* host,
    quint16 port, const QString& instanceId, IRemoteListener* listener, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_api(api)
    , m_server(server)
    , m_listener(listener)
    , m_host(host)
    , m_port(port)
    , m_instanceId(instanceId)
{
}

Remote::~Remote() = default;

// --- Transport -------------------------------------------------------------------------------

void Remote::sendMessage(const QString& text)
{
    // Handlers rely on this when they pass on a result that may be empty, such as the id of a
    // material that was not created: the peer then gets the reply alone.
    if (text.isEmpty())
        return;
    // Until a peer has shown the token, whoever listens on the companion port may not be the
    // companion: the notifications wait (the latest ones, a bounded number) and go out in
    // order once it has.
    if (!m_token.isEmpty() && !m_peerProven) {
        if (m_heldMessages.size() >= MaxHeldMessages)
            m_heldMessages.removeFirst();
        m_heldMessages.append(text);
        return;
    }
    deliver(text);
}

// Opens one connection for one message, so the closing of the connection marks the message's end
// for the receiver. The call blocks until the message is out or the waiting times have passed.
void Remote::deliver(const QString& text)
{
    SharedState& state = shared();
    if (!state.socket) {
        state.socket = new QTcpSocket;
        // Registered together with the creation, so there is one deletion for one socket.
        qAddPostRoutine(&deleteSharedSocket);
    }
    QTcpSocket* socket = state.socket;
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), m_port, QIODevice::WriteOnly);
    // With nobody listening in time the message is dropped, not kept for later. The abort brings
    // the socket back to the unconnected state, which the next connectToHost() needs.
    if (!socket->waitForConnected(ConnectWait)) {
        socket->abort();
        return;
    }
    // The channel speaks Latin-1 in both directions; commandReceived() decodes incoming bytes the
    // same way.
    socket->write(text.toLatin1());
    socket->flush();
    socket->disconnectFromHost();
    // The socket may already be closed when everything was written at once, and waiting in the
    // unconnected state would only draw a warning from Qt.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->waitForDisconnected(DisconnectWait);
    // Discards what the peer did not take in time, so that nothing of this message is left over
    // for the next connection.
    socket->abort();
}

// Takes one waiting connection and sets up its possible ends: the peer closes it, its time runs
// out, or it brings too many bytes. There is no end mark in the text itself, so the command is
// taken as complete when one of the first two happens.
void Remote::remoteReadCommand()
{
    const int count = ++shared().received;
    if (!m_server) {
        progressError(tr("No TCP Server"));
        return;
    }
    QTcpSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    // Without a token set there is nothing to prove, and the connection gets the longer time from
    // the start.
    const bool proven = m_token.isEmpty();
    // The oldest connection that has not shown the token makes room for the new one. Its command
    // is neither read nor answered.
    if (!proven && m_unproven.size() >= MaxUnprovenConnections) {
        logCommand(tr("Command refused: too many connections without the token are open."));
        closeReceived(m_unproven.first());
    }
    // Checked after the step above, which may just have freed a place. This socket has not been
    // counted yet, so it is dropped here directly; closeReceived() would lower the count for a
    // connection that never raised it.
    if (m_openConnections >= MaxOpenConnections) {
        logCommand(tr("Command refused: too many connections are open."));
        socket->abort();
        socket->deleteLater();
        return;
    }
    // closeReceived() takes this back. An accepted socket has to end there exactly once, or the
    // limit drifts.
    ++m_openConnections;
    // Qt reads no further than one byte beyond the limit, so a longer command never lands in
    // memory whole.
    socket->setReadBufferSize(MaxCommandSize + 1);
    // As a child of the socket the timer is deleted with it, and closeReceived() finds it among
    // the socket's children.
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // Serves both the closing and the timeout, so after a timeout whatever has arrived so far is
    // handled as the command. The count is captured by value because the shared counter may have
    // moved on by then.
    const auto received = [this, socket, count]() { commandReceived(socket, count); };
    connect(socket, &QTcpSocket::disconnected, this, received);
    connect(timer, &QTimer::timeout, this, received);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, timer, count]() {
        if (socket->bytesAvailable() > MaxCommandSize) {
            commandTooLong(socket, count);
        } else if (m_unproven.contains(socket) && startTagCarriesToken(socket)) {
            // Once the start tag shows the token, the connection no longer takes one of the
            // unproven places, and its time starts anew with the longer limit. Being out of the
            // list, it is not parsed again at later bytes.
            m_unproven.removeOne(socket);
            timer->start(ReadTimeout);
        }
    });
    if (!proven)
        m_unproven.append(socket);
    timer->start(proven ? ReadTimeout : UnprovenTimeout);
    // The bytes or the closing may have come before the signals were connected above, and then no
    // signal would follow. Both cases are therefore looked at once by hand.
    if (socket->bytesAvailable() > MaxCommandSize)
        commandTooLong(socket, count);
    else if (socket->state() != QAbstractSocket::ConnectedState)
        received();
}

// Decides only how long a connection may stay open; whether the command runs is for
// acceptsReceived() to say. Peeking leaves the bytes in the socket for the later reading.
bool Remote::startTagCarriesToken(QTcpSocket* socket) const
{
    // The start tag comes first; a command whose tag is longer than this keeps the short time.
    QXmlStreamReader reader(socket->peek(64 * 1024));
    // A tag that has arrived in part ends the loop with a parse error and answers false; the next
    // bytes bring another try from the beginning.
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (!reader.isStartElement())
        return false;
    const QString token = reader.attributes().value(QStringLiteral("token")).toString();
    return !token.isEmpty() && sameSecret(token.toLatin1(), m_token);
}

// The common end of the connections that remoteReadCommand() has counted. What is still in the
// socket is lost, so a caller that wants the text reads it first.
void Remote::closeReceived(QTcpSocket* socket)
{
    m_unproven.removeOne(socket);
    --m_openConnections;
    // Cut before the abort, since aborting an open socket emits its disconnected signal, which
    // would bring the same connection to commandReceived() a second time.
    socket->disconnect(this);
    // The socket lives on until the event loop deletes it, and its timer could still fire in
    // between.
    for (QTimer* timer : socket->findChildren<QTimer*>())
        timer->disconnect(this);
    socket->abort();
    // Not deleted at once, because this may run inside a signal of the very same socket.
    socket->deleteLater();
}

// The refusal is only logged. The text is never parsed, so there is no cmdID a reply could go to.
void Remote::commandTooLong(QTcpSocket* socket, int count)
{
    closeReceived(socket);
    logCommand(
        tr("[%1] Command refused: it is longer than %2 bytes.").arg(count).arg(MaxCommandSize));
}

void Remote::commandReceived(QTcpSocket* socket, int count)
{
    // The buffer takes one byte more than the limit, and just that byte tells the two cases apart:
    // exactly MaxCommandSize bytes are read and handled, one more is refused.
    if (socket->bytesAvailable() > MaxCommandSize) {
        commandTooLong(socket, count);
        return;
    }
    // Read before closing, which throws the buffer away. Latin-1 gives one character for each
    // byte, so the size logged below is also the number of bytes.
    const QString text = QString::fromLatin1(socket->readAll());
    closeReceived(socket);

    // Done before the token is checked, so a command that is refused for its token can also be the
    // one reported.
    if (count % CountStep == 0 && m_listener)
        m_listener->messageCountReached(count);
    if (m_listener) {
        // The log shows the command, never the channel's secret.
        QString shown = text;
        // The check is needed because replacing an empty text would put the asterisks between all
        // characters of the command.
        if (!m_token.isEmpty())
            shown.replace(QString::fromLatin1(m_token), QStringLiteral("********"));
        m_listener->logMessage(
            QString::asprintf("[%d] Received %d bytes\n", count, int(text.size()))
            + QLatin1Char('[') + shown + QLatin1Char(']'));
    }
    if (acceptsReceived(text)) {
        // The companion may run without anybody at the window: the command asks nothing.
        const basic::ScriptedCall unattended(basic::ScriptedCall::Attendance::Unattended);
        executeCommand(text);
    }
}

// Whether a received command may run; without a token set each one may. It parses the text with a
// reader of its own up to the first start tag, and executeCommand() begins again from the text.
bool Remote::acceptsReceived(const QString& text)
{
    if (m_token.isEmpty())
        return true;
    QXmlStreamReader reader(text);
    bool declaresType = false;
    while (!reader.atEnd() && !reader.isStartElement()) {
        reader.readNext();
        // A document type stands before the root element, so the loop passes it on its way to the
        // start tag and cannot miss it.
        declaresType = declaresType || reader.tokenType() == QXmlStreamReader::DTD;
    }
    // Text without a start tag is dropped without a reply: there is no cmdID to answer to.
    if (!reader.isStartElement())
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    // Entities that the message declares could stand for the token: it counts only as written.
    if (declaresType) {
        const QString reason = tr("Command refused: it declares a document type.");
        logCommand(reason);
        sendRefusal(attributes.value(QStringLiteral("cmdID")).toString(), reason);
        return false;
    }
    const QString token = attributes.value(QStringLiteral("token")).toString();
    if (!token.isEmpty() && sameSecret(token.toLatin1(), m_token)) {
        // The exchange returns the old value, so the held messages go out at the first accepted
        // command and at no later one. They leave before that command runs and thus before its own
        // messages and reply.
        if (!std::exchange(m_peerProven, true)) {
            // The list is taken out before anything is delivered, so the loop runs over a local
            // copy that nothing else can change.
            const QStringList held = std::move(m_heldMessages);
            m_heldMessages.clear();
            for (const QString& message : held)
                deliver(message);
        }
        return true;
    }
    const QString reason = token.isEmpty() ? tr("Command refused: it carries no token.")
                                           : tr("Command refused: its token is wrong.");
    logCommand(reason);
    sendRefusal(attributes.value(QStringLiteral("cmdID")).toString(), reason);
    return false;
}

// Does not go through sendMessage(), which would hold the refusal back until a token is shown. It
// also works by signals instead of waiting, so refused commands do not block the program, and no
// more than MaxPendingRefusals sockets are open at once.
void Remote::sendRefusal(const QString& cmdId, const QString& message)
{
    if (cmdId.isEmpty() || m_pendingRefusals >= MaxPendingRefusals)
        return;
    ++m_pendingRefusals;
    const QByteArray text
        = QStringLiteral("<cmd cmdID=\"%1\" status=\"%2\" statusMsg=\"%3\" />")
              .arg(escaped(cmdId), QString::number(RefusedStatus), escaped(message))
              .toLatin1();
    auto* socket = new QTcpSocket(this);
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    // An error, the closing and the timer can each lead here, and more than one of them may for
    // the same socket. The property lets the first one through, so the number of pending refusals
    // goes down once.
    const auto finish = [this, socket]() {
        if (socket->property("finished").toBool())
            return;
        socket->setProperty("finished", true);
        --m_pendingRefusals;
        // As with received sockets, the signals are cut before the abort, which could otherwise
        // emit them again.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    };
    // Closing right after writing loses nothing: Qt sends the waiting bytes first and then reports
    // the disconnection, which ends in the function above.
    connect(socket, &QTcpSocket::connected, this, [socket, text]() {
        socket->write(text);
        socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, this, finish);
    connect(socket, &QTcpSocket::errorOccurred, this, finish);
    connect(timer, &QTimer::timeout, this, finish);
    timer->start(ConnectWait + DisconnectWait);
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), m_port, QIODevice::WriteOnly);
}

// Adds a line to the message and leaves the status as the handler set it, so a command that found
// only some of its objects still counts as done. For the ids a and b the line ends in "2 object(s)
// not found: a;b".
void Remote::answerMissing(Command& command, const QStringList& missing)
{
    if (missing.isEmpty())
        return;
    if (!command.message.isEmpty())
        command.message += QLatin1Char('\n');
    command.message += tr("%n object(s) not found: %1", nullptr, int(missing.size()))
                           .arg(missing.join(QLatin1Char(';')));
}

void Remote::refuseWithoutHost(Command& command)
{
    command.status = NoHostStatus;
    command.message = tr("The remote-control channel has no window.");
}

// The peer asks for a reply by giving a cmdID; without one the outcome stays with the caller of
// executeCommand(). As handlers send their results first, the reply also marks the end of a
// command's messages.
void Remote::sendReply(const QString& cmdId, int status, const QString& message)
{
    if (cmdId.isEmpty())
        return;
    sendMessage(QStringLiteral("<cmd cmdID=\"%1\" status=\"%2\" statusMsg=\"%3\" />")
                    .arg(escaped(cmdId), QString::number(status), escaped(message)));
}

void Remote::logCommand(const QString& line) const
{
    if (m_listener)
        m_listener->logMessage(line);
}

// --- Notifications ---------------------------------------------------------------------------

void Remote::sendChunked(const QString& opening, const QStringList& items, const QString& separator,
    const QString& closing)
{
    // The opening stands in the first message and the closing in the last, so the receiver has to
    // join the pieces before parsing. With no items, both go out in one message.
    QStringList messages;
    QString buffer = opening;
    for (int i = 0; i < items.size(); ++i) {
        buffer += items.at(i);
        if (i + 1 < items.size())
            buffer += separator;
        // Tested after an item and its separator are added, so items are never split and a message
        // may run over the limit: 1490 characters and an item of 30 go out as 1520. If that was
        // the last item, the closing forms a message by itself.
        if (buffer.size() > ChunkLength) {
            messages.append(buffer);
            buffer.clear();
        }
    }
    buffer += closing;
    messages.append(buffer);
    for (const QString& message : messages)
        sendMessage(message);
}

void Remote::sendSelectionChanged()
{
    if (!m_selectionNotifications)
        return;
    const int count = selectedDrawableCount();
    // A reference, so the assignment at the end of the method stores the new count in the shared
    // state.
    int& last = shared().lastSelectionCount;
    // Only a selection that was empty and still is stays silent. Going from 3 to 3 is sent, as
    // other items may be selected now, and so is going from 3 to 0.
    if (count == last && count <= 0)
        return;
    sendMessage(QStringLiteral("<selectionChanged/>"));
    last = count;
}

void Remote::sendShow()
{
    sendMessage(QStringLiteral("<show/>"));
}

void Remote::sendHide()
{
    sendMessage(QStringLiteral("<hide/>"));
}

void Remote::sendClearSelection()
{
    sendMessage(QStringLiteral("<clearSelection/>"));
}

// The ids are escaped before they are joined, so the length at which the list is cut counts the
// escaped text.
void Remote::sendVisibleElements()
{
    QList<model::Element*> elements;
    m_project->getVisibleElements(elements, GeometryDomain);
    QStringList ids;
    for (const model::Element* element : elements)
        ids.append(escaped(element->getID()));
    sendChunked(
        QStringLiteral("<visible>"), ids, QStringLiteral(";"), QStringLiteral("</visible>"));
}

void Remote::sendSelectedElements()
{
    QList<model::Element*> elements;
    m_project->getSelectedElements(elements, GeometryDomain);
    QStringList ids;
    for (const model::Element* element : elements)
        ids.append(escaped(element->getID()));
    sendChunked(
        QStringLiteral("<selected>"), ids, QStringLiteral(";"), QStringLiteral("</selected>"));
}

// Sends the distinct values of one property over the selected or the visible elements, in the
// order in which they first turn up. Elements for which the property gives no valid value are left
// out.
void Remote::sendPropertyValues(const QString& name, model::eDataType dataType, bool selected)
{
    QList<model::Element*> elements;
    if (selected)
        m_project->getSelectedElements(elements, GeometryDomain);
    else
        m_project->getVisibleElements(elements, GeometryDomain);
    domainGeometry3D::Project* geometry = m_project->getDomainGeometry()->getProject();
    const model::PropertyTypeKey key(name, dataType);
    QSet<QString> seen;
    QStringList values;
    for (model::Element* element : elements) {
        const QVariant value
            = geometry->getPropertyValue(element, key, true, true, nullptr, false, QSet<QString>());
        if (!value.isValid())
            continue;
        const QString text = value.toString();
        // Values are compared by their text, so a number and a string that print alike count as
        // one.
        if (seen.contains(text))
            continue;
        seen.insert(text);
        QString item = text;
        // The semicolon separates the values in the list, so one inside a value is written
        // differently: "a;b" goes out as "a.,b". The set above keeps the text unchanged, so the
        // comparison is not affected.
        item.replace(QLatin1Char(';'), QLatin1String(".,"));
        values.append(escaped(item));
    }
    sendChunked(QStringLiteral("<values prop=\"") + escaped(name) + QStringLiteral("\">"), values,
        QStringLiteral("; "), QStringLiteral("</values>"));
}

void Remote::sendPropertyValueOfSelected(QString name, model::eDataType dataType)
{
    sendPropertyValues(name, dataType, true);
}

void Remote::sendPropertyValueOfVisible(QString name, model::eDataType dataType)
{
    sendPropertyValues(name, dataType, false);
}

void Remote::sendCamera()
{
    xqtgl::xQGLWidget* view = m_project->getViewWidget();
    if (!view)
        return;
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    view->getCamera().writeXml(&writer);
    sendMessage(text);
}

// In Qt the position includes the window's frame while width and height do not. The move and
// resize in cmdSetWinPosSize() follow the same convention.
void Remote::sendWindowPosSize()
{
    QWidget* window = m_host ? m_host->window : nullptr;
    if (!window)
        return;
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("winPosSize"));
    writer.writeAttribute(QStringLiteral("x"), QString::number(window->x()));
    writer.writeAttribute(QStringLiteral("y"), QString::number(window->y()));
    writer.writeAttribute(QStringLiteral("w"), QString::number(window->width()));
    writer.writeAttribute(QStringLiteral("h"), QString::number(window->height()));
    writer.writeEndElement();
    sendMessage(text);
}

void Remote::sendPointList()
{
    // The measured points belong to the measuring tool ("measure3DGL"); without it the list
    // stays empty.
    QString text;
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(QStringLiteral("pList"));
    writer.writeEndElement();
    sendMessage(text);
}

// Answers without a view too, then with an empty name, whereas sendCamera() sends nothing in that
// case.
void Remote::sendNavigationMode()
{
    xqtgl::xQGLWidget* view = m_project->getViewWidget();
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("navigationMode"));
    writer.writeAttribute(QStringLiteral("name"), view ? view->navigationMode() : QString());
    writer.writeEndElement();
    sendMessage(text);
}

void Remote::sendViewpointsSaved(QString path, QSet<QString> ids)
{
    // A set has no fixed order; sorting makes the same ids give the same text each time.
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    sendMessage(QStringLiteral("<viewpointsSaved path=\"%1\" IDs=\"%2\" />")
                    .arg(escaped(native(path)), escaped(sorted.join(QLatin1Char(';')))));
}

void Remote::sendProjectOpened(domainBim::ProjectOpenedInfo info)
{
    // Name and path come from the project itself, which has to hold the new project's data when
    // this is called. If both are empty nothing is sent.
    Q_UNUSED(info)
    const domainBim::NavigatorProjectInfo& project = m_project->getProjectInfo();
    const QString name = native(project.getProjectName());
    const QString path = native(project.getFileName());
    if (name.isEmpty() && path.isEmpty())
        return;
    sendMessage(QStringLiteral("<projectOpened name=\"%1\" filepath=\"%2\" />")
                    .arg(escaped(name), escaped(path)));
}

// Takes name and path from the info handed over instead of asking the project, as the message is
// about the one that was closed.
void Remote::sendProjectClosed(domainBim::ProjectClosedInfo info)
{
    const QString name = native(info.projectName);
    const QString path = native(info.fileName);
    if (name.isEmpty() && path.isEmpty())
        return;
    sendMessage(QStringLiteral("<projectClosed name=\"%1\" filepath=\"%2\" />")
                    .arg(escaped(name), escaped(path)));
}

// Drops the result of the call. cmdShowViewPoint() asks the API itself, since it needs the result
// for its status.
void Remote::showViewPoint(QString name)
{
    m_api->showViewpoint(name);
}

// --- Commands --------------------------------------------------------------------------------

basic::ErrorCode Remote::executeCommand(const QString& text)
{
    // Runs one command from its text and answers it; the outcome is also returned, so a caller
    // inside the program needs no cmdID. The token is not looked at here but in acceptsReceived(),
    // which stands before this on the way from the network.
    Command command(text);
    QXmlStreamReader& reader = command.reader;
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    // With no start tag there is neither a command nor a cmdID, so the outcome goes to the caller
    // alone.
    if (!reader.isStartElement())
        return reader.hasError() ? basic::ErrorCode(-1, QStringLiteral("XML Error"))
                                 : basic::ErrorCode(0, QString());
    // Taken now because the reader holds the attributes only while it stands on the start tag, and
    // the handlers move it on.
    command.attributes = reader.attributes();
    const QString cmdId = command.attribute(QStringLiteral("cmdID"));
    const QString name = reader.qualifiedName().toString();
    // A name that is not in the table gives a null pointer to member. Names are compared with
    // their case and with a namespace prefix, if there is one.
    const Handler handler = handlers().value(name);
    if (!handler) {
        // Nothing was done: the reply says which command the program does not know.
        command.message = tr("Unknown command [%1].").arg(name);
    } else {
        // Nobody may be at the window: the command's notices go into its reply.
        const basic::ScriptedCall call;
        (this->*handler)(command);
        // Read while the ScriptedCall of this block still exists; it collects notices and failures
        // as long as the handler runs.
        QStringList lines = call.notices();
        // A command whose work failed (an export inside its script) answers the failure, with
        // its reason unless a notice told it already.
        if (!call.failures().isEmpty()) {
            // A handler that reported success is turned to failure, while a more exact code is
            // kept: 1 becomes -1 and -3 stays -3.
            command.status = qMin(command.status, -1);
            for (const QString& reason : call.failures()) {
                // The filter matches parts of lines, so a reason is left out when a longer notice
                // already contains it.
                if (lines.filter(reason).isEmpty())
                    lines.prepend(reason);
            }
        }
        // Put in last and at the front, the handler's own message comes first, then the reasons of
        // failures, then the notices.
        if (!command.message.isEmpty())
            lines.prepend(command.message);
        command.message = lines.join(QLatin1Char('\n'));
    }
    sendReply(cmdId, command.status, command.message);
    return basic::ErrorCode(command.status, command.message);
}

QStringList Remote::commandNames()
{
    // A hash gives its keys in no fixed order, hence the sorting.
    QStringList names = handlers().keys();
    names.sort();
    return names;
}

// Maps the name of a command's root element to its handler. A new command needs a method of this
// signature and an entry here; commandNames() then lists it by itself. The table is built at the
// first call and shared by all channels.
const QHash<QString, Remote::Handler>& Remote::handlers()
{
    static const QHash<QString, Handler> table {
        {QStringLiteral("cmdMessage"), &Remote::cmdMessage},
        {QStringLiteral("cmdGetSelected"), &Remote::cmdGetSelected},
        {QStringLiteral("cmdGetVisible"), &Remote::cmdGetVisible},
        {QStringLiteral("cmdSelectAll"), &Remote::cmdSelectAll},
        {QStringLiteral("cmdShowAll"), &Remote::cmdShowAll},
        {QStringLiteral("cmdHome"), &Remote::cmdHome},
        {QStringLiteral("cmdGetPropertyValuesOfSelected"), &Remote::cmdGetPropertyValuesOfSelected},
        {QStringLiteral("cmdGetPropertyValuesOfVisible"), &Remote::cmdGetPropertyValuesOfVisible},
        {QStringLiteral("cmdZoomToSelected"), &Remote::cmdZoomToSelected},
        {QStringLiteral("cmdZoomToVisible"), &Remote::cmdZoomToVisible},
        {QStringLiteral("cmdGetCamera"), &Remote::cmdGetCamera},
        {QStringLiteral("cmdSetCamera"), &Remote::cmdSetCamera},
        {QStringLiteral("cmdGetWinPosSize"), &Remote::cmdGetWinPosSize},
        {QStringLiteral("cmdSetWinPosSize"), &Remote::cmdSetWinPosSize},
        {QStringLiteral("cmdShowViewPoint"), &Remote::cmdShowViewPoint},
        {QStringLiteral("cmdShowSelectedOnly"), &Remote::cmdShowSelectedOnly},
        {QStringLiteral("cmdHideSelected"), &Remote::cmdHideSelected},
        {QStringLiteral("cmdSelect"), &Remote::cmdSelect},
        {QStringLiteral("cmdSetNavigationMode"), &Remote::cmdSetNavigationMode},
        {QStringLiteral("cmdGetNavigationMode"), &Remote::cmdGetNavigationMode},
        {QStringLiteral("cmdGetPointList"), &Remote::cmdGetPointList},
        {QStringLiteral("cmdGetPropertyValue"), &Remote::cmdGetPropertyValue},
        {QStringLiteral("cmdSetMaterial"), &Remote::cmdSetMaterial},
        {QStringLiteral("cmdCreateMaterial"), &Remote::cmdCreateMaterial},
        {QStringLiteral("cmdHasMaterial"), &Remote::cmdHasMaterial},
        {QStringLiteral("cmdOpenProject"), &Remote::cmdOpenProject},
        {QStringLiteral("cmdSaveProject"), &Remote::cmdSaveProject},
        {QStringLiteral("cmdSaveProjectAs"), &Remote::cmdSaveProjectAs},
        {QStringLiteral("cmdGetProject"), &Remote::cmdGetProject},
        {QStringLiteral("cmdGetInstance"), &Remote::cmdGetInstance},
        {QStringLiteral("cmdAddDocument"), &Remote::cmdAddDocument},
        {QStringLiteral("cmdRemoveDocument"), &Remote::cmdRemoveDocument},
        {QStringLiteral("cmdTransformObject"), &Remote::cmdTransformObject},
        {QStringLiteral("cmdCreateObject"), &Remote::cmdCreateObject},
        {QStringLiteral("cmdDeleteObjects"), &Remote::cmdDeleteObjects},
        {QStringLiteral("cmdRepaint"), &Remote::cmdRepaint},
        {QStringLiteral("cmdCreateModel"), &Remote::cmdCreateModel},
        {QStringLiteral("cmdHasElement"), &Remote::cmdHasElement},
        {QStringLiteral("cmdSetPropertyValue"), &Remote::cmdSetPropertyValue},
        {QStringLiteral("cmdRunScript"), &Remote::cmdRunScript},
        {QStringLiteral("cmdEnableSignalSelectionChanged"),
            &Remote::cmdEnableSignalSelectionChanged},
        {QStringLiteral("cmdOpenViewpoints"), &Remote::cmdOpenViewpoints},
        {QStringLiteral("cmdSaveViewpoints"), &Remote::cmdSaveViewpoints},
        {QStringLiteral("cmdGetViewpoints"), &Remote::cmdGetViewpoints},
        {QStringLiteral("cmdDeleteViewpoints"), &Remote::cmdDeleteViewpoints},
    };
    return table;
}

// Handlers report by the command's status: most set 1 for done and a negative number for a
// failure, though some answer 0 or a count instead, which peers depend on. Here the text is read
// before the host is looked at, and a channel without a host refuses the command.
void Remote::cmdMessage(Command& command)
{
    logCommand(QStringLiteral("cmd: 'showMessage'"));
    const QString text = command.characterData();
    if (!m_host) {
        refuseWithoutHost(command);
        return;
    }
    m_host->showMessage(text);
    command.status = 1;
}

// The list goes out as messages of its own while the handler runs, and the reply follows when it
// has returned. The other handlers that fetch something work in the same order.
void Remote::cmdGetSelected(Command& command)
{
    logCommand(QStringLiteral("cmd: 'getSelected'"));
    sendSelectedElements();
    command.status = 1;
}

void Remote::cmdGetVisible(Command& command)
{
    logCommand(QStringLiteral("cmd: 'getVisible'"));
    sendVisibleElements();
    command.status = 1;
}

// Only the exact text "true" selects. Anything else, a missing attribute included, clears the
// selection.
void Remote::cmdSelectAll(Command& command)
{
    logCommand(QStringLiteral("cmd: 'selectAll'"));
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget()) {
        if (command.attribute(QStringLiteral("v")) == QLatin1String("true"))
            view->selectAll();
        else
            view->unselectAll();
    }
    command.status = 1;
}

// As with selecting, whatever is not exactly "true" has the opposite effect and hides everything.
void Remote::cmdShowAll(Command& command)
{
    logCommand(QStringLiteral("cmd: 'showAll'"));
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget()) {
        if (command.attribute(QStringLiteral("v")) == QLatin1String("true"))
            view->showAll();
        else
            view->hideAll();
    }
    command.status = 1;
}

void Remote::cmdHome(Command& command)
{
    logCommand(QStringLiteral("cmd: 'home'"));
    if (!m_host) {
        refuseWithoutHost(command);
        return;
    }
    m_host->home();
    command.status = 1;
}

void Remote::cmdGetPropertyValuesOfSelected(Command& command)
{
    const QString name = command.attribute(QStringLiteral("pName"));
    const QString type = command.attribute(QStringLiteral("pType"));
    logCommand(QStringLiteral("cmd: 'getPropertyValue (selected) : %1,%2'").arg(name, type));
    sendPropertyValueOfSelected(name, model::eDataType(model::stringToDataType(type)));
    command.status = 1;
}

void Remote::cmdGetPropertyValuesOfVisible(Command& command)
{
    const QString name = command.attribute(QStringLiteral("pName"));
    const QString type = command.attribute(QStringLiteral("pType"));
    logCommand(QStringLiteral("cmd: 'getPropertyValue (visible) : %1,%2'").arg(name, type));
    sendPropertyValueOfVisible(name, model::eDataType(model::stringToDataType(type)));
    command.status = 1;
}

void Remote::cmdZoomToSelected(Command& command)
{
    logCommand(QStringLiteral("cmd: 'ZoomToSelected'"));
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget())
        view->zoomToSelected();
    command.status = 1;
}

void Remote::cmdZoomToVisible(Command& command)
{
    logCommand(QStringLiteral("cmd: 'ZoomToVisible'"));
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget())
        view->zoomToVisible();
    command.status = 1;
}

void Remote::cmdGetCamera(Command& command)
{
    logCommand(QStringLiteral("cmd: 'GetCamera'"));
    sendCamera();
    command.status = 1;
}

void Remote::cmdSetCamera(Command& command)
{
    logCommand(QStringLiteral("cmd: 'SetCamera'"));
    command.status = 1;
    xqtgl::xQGLWidget* view = m_project->getViewWidget();
    if (!view)
        return;
    // The command element carries the camera's attributes and its child elements directly;
    // they are handed to the camera's own reader as one "camera" element, so that the camera
    // changes once, or not at all when the element does not read.
    QString cameraText;
    QXmlStreamWriter writer(&cameraText);
    writer.writeStartElement(QStringLiteral("camera"));
    // Only these names are carried over, so the channel's own attributes, such as cmdID and token,
    // do not reach the camera's reader. An absent one is left out, not written as empty.
    for (const char* name : {"far", "near", "angle", "orthoH", "pro"}) {
        const QString key = QString::fromLatin1(name);
        if (command.attributes.hasAttribute(key))
            writer.writeAttribute(key, command.attribute(key));
    }
    QXmlStreamReader& reader = command.reader;
    while (!reader.atEnd()) {
        reader.readNext();
        // Stops at the end of a nested camera element if the command has one; otherwise the loop
        // runs to the end of the text.
        if (reader.isEndElement() && reader.qualifiedName() == QLatin1String("camera"))
            break;
        if (!reader.isStartElement())
            continue;
        const QString child = reader.qualifiedName().toString();
        if (child != QLatin1String("eye") && child != QLatin1String("poi")
            && child != QLatin1String("up"))
            continue;
        writer.writeStartElement(child);
        for (const char* axis : {"x", "y", "z"}) {
            const QString key = QString::fromLatin1(axis);
            if (reader.attributes().hasAttribute(key))
                writer.writeAttribute(key, reader.attributes().value(key).toString());
        }
        // Closed at once, so the points stand side by side under the camera element whatever
        // nesting the command used.
        writer.writeEndElement();
    }
    writer.writeEndElement();
    QXmlStreamReader cameraReader(cameraText);
    // Moves the new reader onto the camera element, where the camera's own reading starts.
    cameraReader.readNextStartElement();
    // The camera's reader holds every number against the site limit; a camera it refuses
    // leaves the view as it was.
    if (!view->getCamera().readXml(&cameraReader)) {
        command.status = -1;
        command.message = tr("Invalid camera: %1").arg(cameraReader.errorString());
    }
}

void Remote::cmdGetWinPosSize(Command& command)
{
    logCommand(QStringLiteral("cmd: 'GetWindowPosSize'"));
    sendWindowPosSize();
    command.status = 1;
}

void Remote::cmdSetWinPosSize(Command& command)
{
    logCommand(QStringLiteral("cmd: 'SetWindowPosSize'"));
    QWidget* window = m_host ? m_host->window : nullptr;
    if (!window) {
        refuseWithoutHost(command);
        return;
    }
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // The first value that does not read stops the chain. A request with a missing number then
    // ends in the same refusal as one that fits no screen.
    const bool read = command.readInteger(QStringLiteral("x"), x)
        && command.readInteger(QStringLiteral("y"), y)
        && command.readInteger(QStringLiteral("w"), w)
        && command.readInteger(QStringLiteral("h"), h);
    // The larger minimum counts for width and height separately: a window with its own minimum of
    // 320 by 100 is held to 320 by 150.
    const QRect placed = read ? placementOnScreens(QPoint(x, y), QSize(w, h),
                             MinimumWindowSize.expandedTo(window->minimumSize()))
                              : QRect();
    // A null rectangle stands for both kinds of refusal. The message repeats the attributes as
    // they were written, since the numbers may not have been read at all.
    if (placed.isNull()) {
        command.status = -1;
        command.message = tr("Invalid window position or size: x=%1 y=%2 w=%3 h=%4")
                              .arg(command.attribute(QStringLiteral("x")),
                                  command.attribute(QStringLiteral("y")),
                                  command.attribute(QStringLiteral("w")),
                                  command.attribute(QStringLiteral("h")));
        return;
    }
    window->move(placed.topLeft());
    window->resize(placed.size());
    command.status = 1;
}

void Remote::cmdShowViewPoint(Command& command)
{
    const QString name = command.attribute(QStringLiteral("v"));
    logCommand(QStringLiteral("cmd: 'Show Viewpoint' %1").arg(name));
    // A result below 1 means that no viewpoint of this name was shown.
    if (m_api->showViewpoint(name) < 1) {
        command.status = -1;
        command.message = tr("No viewpoint [%1].").arg(name);
        return;
    }
    command.status = 1;
}

void Remote::cmdShowSelectedOnly(Command& command)
{
    logCommand(QStringLiteral("cmd: 'Show Selected Only'"));
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget())
        view->showOnlySelected();
    command.status = 1;
}

void Remote::cmdHideSelected(Command& command)
{
    logCommand(QStringLiteral("cmd: 'Hide Selected'"));
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget())
        view->hideSelected();
    command.status = 1;
}

void Remote::cmdSelect(Command& command)
{
    const bool on = command.attribute(QStringLiteral("v")) == QLatin1String("true");
    QStringList ids;
    // If no text follows the start tag, the list stays empty, nothing is selected or cleared, and
    // the command still answers 1.
    if (command.nextIsCharacterData())
        ids = command.reader.text().toString().split(QLatin1Char(';'));
    logCommand(QStringLiteral("cmd: 'Select %1 objects. v=%2'").arg(ids.size()).arg(on ? 1 : 0));
    QStringList missing;
    for (const QString& part : ids) {
        const QString id = part.trimmed();
        // An unknown id is noted for the reply and does not stop the others. Empty parts, as after
        // a closing semicolon, are not reported as missing.
        if (!id.isEmpty() && !m_api->findElement(id, model::DomainGeometry))
            missing.append(id);
        m_project->setSelectedById(id, on);
    }
    // One repaint after the whole list, not one for each id.
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget())
        view->repaint();
    command.status = 1;
    answerMissing(command, missing);
}

void Remote::cmdSetNavigationMode(Command& command)
{
    m_api->setNavigationMode(command.attribute(QStringLiteral("mode")), QString());
    command.status = 1;
}

void Remote::cmdGetNavigationMode(Command& command)
{
    sendNavigationMode();
    command.status = 1;
}

void Remote::cmdGetPointList(Command& command)
{
    sendPointList();
    command.status = 1;
    // The list is the measuring tool's: an object named with the command is not looked at.
    QStringList unread;
    for (const QXmlStreamAttribute& attribute : qAsConst(command.attributes)) {
        const QString name = attribute.qualifiedName().toString();
        // These two belong to the channel and may come with any command. Other attributes are
        // named in the message, but the status stays 1 because the list was sent.
        if (name != QLatin1String("cmdID") && name != QLatin1String("token"))
            unread.append(name);
    }
    if (!unread.isEmpty())
        command.message = tr("The point list is that of the measuring tool; the command reads "
                             "no attribute [%1].")
                              .arg(unread.join(QStringLiteral(", ")));
}

void Remote::cmdGetPropertyValue(Command& command)
{
    const QVariant value = m_api->getPropertyValue(command.attribute(QStringLiteral("ID")),
        command.attribute(QStringLiteral("pName")), command.attribute(QStringLiteral("pType")),
        true);
    // The value goes out as bare text without an element around it. One that gives no text sends
    // no message, so the peer gets only the reply.
    sendMessage(value.toString());
    command.status = 1;
}

void Remote::cmdSetMaterial(Command& command)
{
    const QString material = command.attribute(QStringLiteral("matID"));
    // The objects are named in the command's content, which is passed to the API unsplit. A count
    // of 0 still answers 1; only a negative one is a failure.
    const int count = m_api->setMaterialToObjects(material, command.anyToken());
    // A material that is not there changes nothing: no success.
    command.status = count < 0 ? -1 : 1;
    command.message = QStringLiteral("%1 objects affected").arg(count);
}

void Remote::cmdCreateMaterial(Command& command)
{
    // The API gets the whole command, because the material is described inside it and not in the
    // attributes.
    const QString id
        = m_api->createMaterial(command.text, command.attribute(QStringLiteral("modelID")));
    sendMessage(id);
    command.status = id.isEmpty() ? -1 : 1;
    if (id.isEmpty())
        command.message = tr("No material was created: the command holds none, or the project "
                             "has no model to keep it.");
}

// Found or not is told by the message's ret attribute. The status is 1 either way, as the question
// was answered.
void Remote::cmdHasMaterial(Command& command)
{
    const QString name = command.attribute(QStringLiteral("name"));
    const domainGeometry3D::Material* material
        = m_project->getDomainGeometry()->getProject()->getMaterialModel().getMaterialByName(name);
    if (material)
        sendMessage(QStringLiteral("<hasMaterial ret=\"1\" matID=\"%1\" />")
                        .arg(escaped(material->getID())));
    else
        sendMessage(QStringLiteral("<hasMaterial ret=\"0\" />"));
    command.status = 1;
    command.message = QStringLiteral("requested name [%1]").arg(name);
}

void Remote::cmdOpenProject(Command& command)
{
    command.status = 0;
}

void Remote::cmdSaveProject(Command& command)
{
    // A project without a file asks for one, as the program's save does.
    m_project->saveProject();
    // Read after saving, since saving a project that had no file may have given it one. If it is
    // still empty, nothing was chosen.
    const QString file = m_project->getProjectInfo().getFileName();
    if (file.isEmpty()) {
        command.status = -1;
        command.message = tr("No project file given.");
    } else if (!m_project->lastSaveSucceeded()) {
        command.status = -1;
        command.message = tr("Error(s) saving Project %1 !").arg(file);
    } else {
        command.status = 1;
    }
}

void Remote::cmdSaveProjectAs(Command& command)
{
    QString file = command.characterData().trimmed();
    if (file.isEmpty()) {
        command.status = -1;
        command.message = tr("No project file given.");
        return;
    }
    // "plan" becomes "plan.pfs", and a name that has the ending keeps it.
    if (!file.endsWith(QLatin1String(".pfs")))
        file += QStringLiteral(".pfs");
    int status = 0;
    QString refusal;
    // An existing file may be replaced only if the peer says "true" for it; a missing attribute
    // counts as no.
    m_project->saveProjectAs(file, status,
        command.attribute(QStringLiteral("replace")) == QLatin1String("true"), &refusal);
    command.status = status;
    // A stated refusal is more exact than the general text and goes first; the general one is for
    // a negative status without a reason.
    if (!refusal.isEmpty())
        command.message = refusal;
    else if (status < 0)
        command.message = tr("Error(s) saving Project %1 !").arg(file);
}

void Remote::cmdGetProject(Command& command)
{
    const domainBim::NavigatorProjectInfo& info = m_project->getProjectInfo();
    const QString file = native(info.getFileName());
    sendMessage(QStringLiteral("<project ID=\"%1\" file=\"%2\"/>")
                    .arg(escaped(info.getProjectID()), escaped(file)));
    command.status = 1;
    command.message = QStringLiteral("Project File: [%1]").arg(file);
}

void Remote::cmdGetInstance(Command& command)
{
    sendMessage(QStringLiteral("<instance ID=\"%1\" />").arg(escaped(m_instanceId)));
    command.status = 1;
    command.message = QStringLiteral("Instance: [%1]").arg(m_instanceId);
}

void Remote::cmdAddDocument(Command& command)
{
    domainBim::ImportOptions options;
    const QString swap = command.attribute(QStringLiteral("swap"));
    if (!swap.isEmpty()) {
        const QStringList parts = swap.split(QLatin1Char(' '));
        // "0 2 1" sets the three entries to 0, 2 and 1. Fewer parts leave the remaining axes at
        // their defaults and parts after the third are ignored. Two blanks in a row give an empty
        // part, which reads as no number and is refused.
        for (int axis = 0; axis < 3 && axis < parts.size(); ++axis) {
            bool read = false;
            const int index = basic::plainInteger(parts.at(axis), &read);
            // An axis the importers cannot pick is refused before anything is read.
            if (!read || index < 0 || index > 2) {
                command.status = -1;
                command.message = tr("Invalid axis order: %1").arg(swap);
                return;
            }
            options.axisIndex[axis] = index;
        }
    }
    const QString scale = command.attribute(QStringLiteral("scale"));
    // Without the attribute the default of the import options stays.
    if (!scale.isEmpty()) {
        bool read = false;
        options.scale = basic::plainNumber(scale, &read);
        if (!read || !geometry3D::withinSiteScale(options.scale, SmallestImportScale)) {
            command.status = -1;
            command.message = tr("Invalid scale: %1").arg(scale);
            return;
        }
    }
    const QString file = command.anyToken().trimmed();
    const QFileInfo info(file);
    // Refuses folders as well as paths that do not exist, before the project is asked to import
    // anything.
    if (!info.isFile()) {
        command.status = -1;
        command.message = QStringLiteral("File does not exist.");
        return;
    }
    // The file's name without its path, blanks replaced: "Main Building.ifc" gives
    // "Main_Building.ifc".
    options.nameSpace = info.fileName().replace(QLatin1Char(' '), QLatin1Char('_'));
    const basic::ErrorCode added = m_project->addDocument(file, false, options);
    // A failed import passes on its own code. The message is handed over in both cases, so a
    // successful import can have one too.
    command.status = added.succeeded() ? 1 : added.code;
    command.message = added.message();
}

void Remote::cmdRemoveDocument(Command& command)
{
    const QString name = command.anyToken().trimmed();
    domainBim::DocumentModel* documents = m_project->getDocumentModel();
    // Removes the first document whose exported or source file has the name, then returns at once,
    // so the walk does not go on over a list that has just changed.
    for (domainBim::Document* document : documents->getDocuments()) {
        const model::MetaData& metaData = document->getMetaData();
        if (metaData.getExportFileName() != name && metaData.getSourceFileName() != name)
            continue;
        // The document found by its source file goes by its own imported file's name.
        documents->removeDocumentByExportFileName(metaData.getExportFileName());
        command.status = 1;
        return;
    }
    command.status = -1;
    command.message = QStringLiteral("Document not found");
}

void Remote::cmdTransformObject(Command& command)
{
    QXmlStreamReader& reader = command.reader;
    QString refused;
    // Reads the whole command before anything is moved, so a refused value late in the text cannot
    // leave an object half transformed. The first refused value is kept for the answer.
    while (!reader.atEnd()
        && !(reader.isEndElement()
            && reader.qualifiedName() == QLatin1String("cmdTransformObject"))) {
        reader.readNext();
        if (reader.isStartElement() && refused.isEmpty())
            refused = transformationValueBeyondSite(reader);
    }
    // A transformation with a value that is no number within the site limit moves nothing.
    if (!refused.isEmpty()) {
        command.status = -1;
        command.message = tr("Invalid transformation: %1").arg(refused);
        return;
    }
    const QString id = command.attribute(QStringLiteral("ID"));
    // The API parses the command's text again by itself; the reader here has only served the
    // check. Zero or more means done, negative codes are told apart below.
    const int transformed = m_api->transformObject(id, command.text);
    // The command's own answer is 0; an object that was not moved answers why.
    command.status = transformed < 0 ? transformed : 0;
    if (transformed == -1)
        command.message = tr("Object [%1] could not be found in project").arg(id);
    else if (transformed == -2)
        command.message = tr("Object [%1] is no geometric element").arg(id);
    else if (transformed < 0)
        command.message = tr("Invalid transformation of object [%1]").arg(id);
}

void Remote::cmdCreateObject(Command& command)
{
    const QString parent = command.attribute(QStringLiteral("parentID"));
    // An object with a point that is no number within the site limit is not made.
    const QString refused = valueBeyondSite(command.text, objectAttributes());
    if (!refused.isEmpty()) {
        // The result is sent as a message of its own in every case, here as the code the peer
        // would otherwise get from the API's result.
        sendMessage(QString::number(InvalidObjectStatus));
        command.status = InvalidObjectStatus;
        command.message = tr("Invalid object: %1").arg(refused);
        return;
    }
    // Either the id of the new object or a negative code written as text; the branches below sort
    // out which.
    const QString result = m_api->createObjectFromXml(parent, command.text);
    sendMessage(result);
    if (result == QLatin1String("-1")) {
        command.status = -1;
        command.message
            = QStringLiteral("Parent container [%1] could not be found in project").arg(parent);
    } else if (result == QLatin1String("-2")) {
        command.status = -2;
        command.message = QStringLiteral("Parent element [%1] is not a container").arg(parent);
    } else if (result.isEmpty()) {
        command.status = -3;
        command.message = QStringLiteral("ERROR");
    } else if (basic::plainInteger(result) < 0) {
        // The domain's own refusal is no new object: its code is the status.
        command.status = basic::plainInteger(result);
        command.message = QStringLiteral("ERROR");
    } else {
        command.status = 0;
    }
}

void Remote::cmdDeleteObjects(Command& command)
{
    const QString idList = command.anyToken().trimmed();
    QStringList missing;
    for (const QString& part : idList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Looked up before the deletion, because afterwards the deleted objects could not be told
        // from those that never existed.
        if (!m_api->findElement(part, model::DomainAll))
            missing.append(part);
    }
    const int count = m_api->deleteObjects(idList);
    sendMessage(QString::number(count));
    // The status is the number the API returns, not the usual 1, so 0 means that nothing was
    // deleted.
    command.status = count;
    answerMissing(command, missing);
}

void Remote::cmdRepaint(Command& command)
{
    if (xqtgl::xQGLWidget* view = m_project->getViewWidget())
        view->repaint();
    command.status = 1;
}

void Remote::cmdCreateModel(Command& command)
{
    const QString id = m_api->createModel(
        command.attribute(QStringLiteral("name")), true, QStringLiteral("geometry"));
    // The id of the first geometric container under the new model's root. It stays empty when
    // there is none or when no model of this kind was created, and the message goes out even so.
    QString rootContainerId;
    domainGeometry3D::Project* geometry = m_project->getDomainGeometry()->getProject();
    if (auto* created = dynamic_cast<domainGeometry3D::Model*>(geometry->getModel(id))) {
        for (model::IContainerObject* child : created->getRootContainer()->getChildren()) {
            if (auto* container = dynamic_cast<domainGeometry3D::GeometricContainer*>(child)) {
                rootContainerId = container->getID();
                break;
            }
        }
        command.status = 1;
    }
    sendMessage(QStringLiteral("<newModel ID=\"%1\" rcID=\"%2\" />")
                    .arg(escaped(id), escaped(rootContainerId)));
}

void Remote::cmdHasElement(Command& command)
{
    // Whether the element exists is the message's text, "true" or "false"; the status only says
    // that the question was answered.
    const bool found = m_api->hasElement(command.attribute(QStringLiteral("ID")));
    sendMessage(found ? QStringLiteral("true") : QStringLiteral("false"));
    command.status = 1;
}

void Remote::cmdSetPropertyValue(Command& command)
{
    const QString type = command.attribute(QStringLiteral("pType"));
    const QString text = command.attribute(QStringLiteral("pValue"));
    QVariant value;
    // A number that does not read, or is no finite number, writes nothing.
    bool read = true;
    // Only the number types can clear the flag. Here a value that did not read is still assigned,
    // but the check after the switch returns before it could be written.
    switch (model::stringToDataType(type)) {
    case model::DataTypeLong:
    case model::DataTypeInt:
        value = basic::plainLong(text, &read, 10);
        break;
    case model::DataTypeDouble:
    case model::DataTypeFloat: {
        const double number = basic::plainNumber(text, &read);
        read = read && std::isfinite(number);
        value = number;
        break;
    }
    case model::DataTypeBoolean:
        value = basic::toBool(text);
        break;
    case model::DataTypeDate:
    case model::DataTypeDateTime:
        value = QDateTime::fromString(text, Qt::ISODate);
        break;
    default:
        value = text;
        break;
    }
    if (!read) {
        command.status = -1;
        command.message = tr("Property value [%1] not written: [%2] is no %3 number")
                              .arg(command.attribute(QStringLiteral("pName")), text, type);
        return;
    }
    // The element's id is the command's content. Reading it moves the reader, not the copied
    // attributes, so the order in which the arguments are evaluated does not matter.
    const int written = m_api->setPropertyValueDB(command.anyToken().trimmed(),
        command.attribute(QStringLiteral("pName")), type,
        command.attribute(QStringLiteral("pDomain")), value, true);
    // The command's own answer is 0; a value that was not written answers why.
    command.status = written < 0 ? written : 0;
    if (written < 0)
        command.message = tr("Property value [%1] not written (%2)")
                              .arg(command.attribute(QStringLiteral("pName")))
                              .arg(written);
}

void Remote::cmdRunScript(Command& command)
{
    if (!command.nextIsCharacterData()) {
        command.status = -1;
        command.message = tr("No script given.");
        return;
    }
    const QString script = command.reader.text().toString();
    // Begins as a failure, so a run that sets no status does not pass for a success.
    int status = -1;
    const QVariant result = m_project->getScriptingModel().runScript(script, status);
    // The result goes out as a message whether the script succeeded or not; the reply repeats it
    // only on failure.
    sendMessage(result.toString());
    command.status = status;
    // A script that failed (an error, its time limit) answers why in the reply itself.
    if (status < 0)
        command.message = result.toString();
}

void Remote::cmdEnableSignalSelectionChanged(Command& command)
{
    // Switches only sendSelectionChanged(). The lists of selected elements can still be fetched by
    // command while it is off.
    m_selectionNotifications = basic::toBool(command.attribute(QStringLiteral("v")));
    command.status = 0;
}

void Remote::cmdOpenViewpoints(Command& command)
{
    basic::ErrorCode result;
    m_project->getViewPointModel()->importViewpoints(
        result, command.attribute(QStringLiteral("file")));
    if (result.code < 0) {
        command.status = -1;
        command.message = result.text;
        return;
    }
    command.status = 1;
}

void Remote::cmdSaveViewpoints(Command& command)
{
    ViewPointModel* viewpoints = m_project->getViewPointModel();
    QList<xqtgl::xQGLView*> found;
    const QStringList ids = command.attribute(QStringLiteral("vpList")).split(QLatin1Char(';'));
    // Ids that no viewpoint has are left out without a word; what is found is still exported.
    for (const QString& id : ids)
        if (xqtgl::xQGLView* viewpoint = viewpoints->getViewpointById(id))
            found.append(viewpoint);
    const QString file = command.attribute(QStringLiteral("file"));
    const QFileInfo target(file);
    QString answer = QStringLiteral("<fileList>");
    // Counts what was really written and decides the status. If two of three viewpoints reach the
    // folder, the command answers 1 and the list names those two.
    int files = 0;
    // An existing folder gets one export for each viewpoint, so one that fails does not keep the
    // others from being written. A file name with the ending vpxml, in any case, takes all of them
    // together, and any other target writes nothing.
    if (!file.isEmpty() && target.isDir()) {
        for (xqtgl::xQGLView* viewpoint : found) {
            basic::ErrorCode result;
            const QStringList written
                = viewpoints->exportBcf(result, {viewpoint}, file, 21, true, false);
            if (!written.isEmpty()) {
                answer += escaped(written.first()) + QLatin1Char(';');
                ++files;
            }
        }
    } else if (target.suffix().compare(QLatin1String("vpxml"), Qt::CaseInsensitive) == 0) {
        if (viewpoints->exportViewpoints(file, found)) {
            answer += escaped(file) + QLatin1Char(';');
            ++files;
        }
    }
    answer += QStringLiteral("</fileList>");
    sendMessage(answer);
    // Nothing written is no success: no folder or viewpoint file named, no viewpoint found,
    // or a write that failed.
    command.status = files > 0 ? 1 : -1;
    if (files == 0)
        command.message = tr("No viewpoint file was written to [%1].").arg(file);
}

void Remote::cmdGetViewpoints(Command& command)
{
    QString answer = QStringLiteral("<vpList>");
    // The semicolon follows the last id too, as in "a;b;", so a receiver that splits the list gets
    // an empty part at its end.
    for (const xqtgl::xQGLView* viewpoint : m_project->getViewPointModel()->getViewpoints())
        answer += escaped(viewpoint->id) + QLatin1Char(';');
    answer += QStringLiteral("</vpList>");
    sendMessage(answer);
    command.status = 1;
}

void Remote::cmdDeleteViewpoints(Command& command)
{
    const QString list = command.attribute(QStringLiteral("vplist"));
    // No list means all viewpoints, so a command without the attribute empties the model. A list
    // made of semicolons alone is not empty but names no id, and deletes nothing.
    if (list.isEmpty()) {
        m_api->deleteAllViewpoints();
    } else {
        for (const QString& id : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            m_api->deleteViewpointByID(id);
    }
    command.status = 0;
}

} // namespace velmarCore
