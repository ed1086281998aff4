#pragma once

#include <basic/errorcode.h>
#include <basic/progress.h>

#include <domainBim/projectlifecycleinfo.h>

#include <model/propertytype.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
class QWidget;

namespace velmarCore {

class NavigatorProject;
class ProjectAPI;

// Hears what the remote-control channel receives: one log line per received message and
// per command that writes one, and every 15th received message.
class IRemoteListener
{
public:
    virtual ~IRemoteListener();
    virtual void logMessage(const QString& line) = 0;
    virtual void messageCountReached(int count) = 0;
};

// The window side of the remote-control channel: shows messages, goes to the home view and
// gives the window whose position and size the commands read and set (may be none).
class IRemoteHost
{
public:
    virtual ~IRemoteHost();
    virtual void showMessage(const QString& text) = 0;
    virtual void home() = 0;

    QWidget* window = nullptr;
};

// The remote-control channel between the running program and a companion program on the
// same machine. The companion sends one XML command per connection to the program's server;
// the command runs on the open project and its answers, like the notifications of the slots
// below, go to 127.0.0.1 on the companion's port, one connection per message, without length
// prefix or terminator. The project, the script API, the server, the host and the listener
// are owned elsewhere and must outlive the channel.
//
// With a token set, a received command runs only when its command element carries the
// attribute "token" with that text as written (a message that declares a document type, whose
// entities could stand for it, is refused); any other received command runs nothing and gets a
// reply with status RefusedStatus, sent without waiting for the companion (a port that does not
// answer loses the reply). Commands that need the window host fail with NoHostStatus without
// one. A command names in its reply's message what it did not find: an unknown command, the
// identifiers that name no object. Commands handed to executeCommand directly (the script
// operation "message" of a running script) need no token.
class Remote : public QObject, public basic::IProgressDelegate
{
    Q_OBJECT

public:
    // The reply status of a received command that was refused for its token.
    static constexpr int RefusedStatus = -401;
    // How long a connection may stay open before what arrived is taken as the command.
    static constexpr int ReadTimeout = 30000;
    // While the channel has a token: how long a connection whose start tag has not yet shown
    // the token may stay open, and how many such connections are read at once. A further one
    // closes the oldest of them, so that idle connections of other local processes never keep
    // the companion out.
    static constexpr int UnprovenTimeout = 2000;
    static constexpr int MaxUnprovenConnections = 8;
    // The most bytes one received command may have; a longer one is cut off unread, whatever
    // its token.
    static constexpr qint64 MaxCommandSize = 1024 * 1024;
    // The most received connections read at once; further ones are closed at once.
    static constexpr int MaxOpenConnections = 16;
    // The most refusals on their way to the companion at once; further ones are not sent.
    static constexpr int MaxPendingRefusals = 8;
    // The most notifications that wait for a peer to show the token; older ones give way.
    static constexpr int MaxHeldMessages = 64;
    // The status of a command the channel cannot run because it has no window host.
    static constexpr int NoHostStatus = -1;

    Remote(NavigatorProject* project, ProjectAPI* api, QTcpServer* server, IRemoteHost* host,
        quint16 port, const QString& instanceId, IRemoteListener* listener = nullptr,
        QObject* parent = nullptr);
    ~Remote() override;

    // Sends the text to the companion: connects (waiting at most 1000 ms), writes, and
    // disconnects (waiting at most 1000 ms). An empty text opens no connection; a companion
    // that does not listen loses the message, without a report. The text travels as Latin-1.
    // While the channel has a token, nothing is sent before a received command carried it:
    // whoever listens on the companion port first must not learn the project's paths. The
    // texts wait meanwhile (the latest MaxHeldMessages) and go out in order after that command.
    void sendMessage(const QString& text);
    // Runs one command text and sends its answers, then, when the command element carries a
    // "cmdID", the reply "<cmd cmdID=... status=... statusMsg=... />". The outcome's code is the
    // status (1 done, 0 nothing done or an unknown command, below 0 failed) and its text the
    // status message. A text without a start element gives -1 "XML Error" when it is no
    // well-formed XML, else 0, and no reply. The command runs as a basic::ScriptedCall: the
    // texts of the notices it meets follow the status message, one per line, and nothing waits
    // for them.
    basic::ErrorCode executeCommand(const QString& text);
    // The names of the commands the channel carries out, sorted.
    static QStringList commandNames();
    QString instanceId() const { return m_instanceId; }

    // The secret that received commands must carry; empty accepts every command.
    void setToken(const QByteArray& token) { m_token = token; }
    quint16 port() const { return m_port; }

public slots:
    // Takes the server's next pending connection and reads it without blocking: the command
    // is what arrived when the companion closed the connection, or after ReadTimeout ms. A
    // received command is an unattended basic::ScriptedCall: its questions and choosers are
    // answered at once and named in its reply, as its notices are.
    void remoteReadCommand();
    // "<selectionChanged/>" when selection notifications are on, unless nothing is selected
    // now and nothing was at the last announcement either.
    void sendSelectionChanged();
    void sendShow();
    void sendHide();
    void sendClearSelection();
    // "<visible>id;id</visible>" and "<selected>...</selected>" over the geometry objects, by
    // identifier; long lists arrive cut into several consecutive messages.
    void sendVisibleElements();
    void sendSelectedElements();
    // "<values prop=\"name\">v1; v2</values>": the distinct texts of the property's values
    // over the selected (or visible) objects, inherited values included, in the order first
    // met; a ";" inside a value becomes ".,". Cut like the identifier lists.
    void sendPropertyValueOfSelected(QString name, model::eDataType dataType);
    void sendPropertyValueOfVisible(QString name, model::eDataType dataType);
    // The view camera as its "camera" element.
    void sendCamera();
    // "winPosSize" with x, y, w and h of the host window.
    void sendWindowPosSize();
    // "pList" with the measured points while the measuring tool is active, else empty.
    void sendPointList();
    // "navigationMode" with the name of the view's active mode.
    void sendNavigationMode();
    void sendViewpointsSaved(QString path, QSet<QString> ids);
    // The project's name and file; nothing when both are empty.
    void sendProjectOpened(domainBim::ProjectOpenedInfo info);
    void sendProjectClosed(domainBim::ProjectClosedInfo info);
    // Shows the viewpoint of the name through the script API.
    void showViewPoint(QString name);

private:
    struct Command;
    using Handler = void (Remote::*)(Command& command);
    static const QHash<QString, Handler>& handlers();

    // A connection's command has arrived whole (or its time ran out).
    void commandReceived(QTcpSocket* socket, int count);
    // Checks the token of a received command; false, with the refusal sent, when it fails.
    bool acceptsReceived(const QString& text);
    // A received connection brought more than MaxCommandSize bytes.
    void commandTooLong(QTcpSocket* socket, int count);
    // Ends a received connection, read or not.
    void closeReceived(QTcpSocket* socket);
    // Connects, writes the text and disconnects, as sendMessage describes.
    void deliver(const QString& text);
    // Whether the start tag that arrived so far carries the channel's token.
    bool startTagCarriesToken(QTcpSocket* socket) const;
    void sendReply(const QString& cmdId, int status, const QString& message);
    // Sends a refusal without waiting: the GUI thread goes on while the connection is made,
    // and a companion port that does not answer costs nothing but the dropped refusal.
    void sendRefusal(const QString& cmdId, const QString& message);
    // The outcome of a command that needs the window host when there is none.
    void refuseWithoutHost(Command& command);
    // Adds to the reply's message the identifiers of the command that name no object.
    static void answerMissing(Command& command, const QStringList& missing);
    void logCommand(const QString& line) const;
    // The list's items with the separator between them, cut into messages a little longer
    // than 1500 characters, and sent in order.
    void sendChunked(const QString& opening, const QStringList& items, const QString& separator,
        const QString& closing);
    void sendPropertyValues(const QString& name, model::eDataType dataType, bool selected);

    void cmdMessage(Command& command);
    void cmdGetSelected(Command& command);
    void cmdGetVisible(Command& command);
    void cmdSelectAll(Command& command);
    void cmdShowAll(Command& command);
    void cmdHome(Command& command);
    void cmdGetPropertyValuesOfSelected(Command& command);
    void cmdGetPropertyValuesOfVisible(Command& command);
    void cmdZoomToSelected(Command& command);
    void cmdZoomToVisible(Command& command);
    void cmdGetCamera(Command& command);
    void cmdSetCamera(Command& command);
    void cmdGetWinPosSize(Command& command);
    void cmdSetWinPosSize(Command& command);
    void cmdShowViewPoint(Command& command);
    void cmdShowSelectedOnly(Command& command);
    void cmdHideSelected(Command& command);
    void cmdSelect(Command& command);
    void cmdSetNavigationMode(Command& command);
    void cmdGetNavigationMode(Command& command);
    void cmdGetPointList(Command& command);
    void cmdGetPropertyValue(Command& command);
    void cmdSetMaterial(Command& command);
    void cmdCreateMaterial(Command& command);
    void cmdHasMaterial(Command& command);
    void cmdOpenProject(Command& command);
    void cmdSaveProject(Command& command);
    void cmdSaveProjectAs(Command& command);
    void cmdGetProject(Command& command);
    void cmdGetInstance(Command& command);
    void cmdAddDocument(Command& command);
    void cmdRemoveDocument(Command& command);
    void cmdTransformObject(Command& command);
    void cmdCreateObject(Command& command);
    void cmdDeleteObjects(Command& command);
    void cmdRepaint(Command& command);
    void cmdCreateModel(Command& command);
    void cmdHasElement(Command& command);
    void cmdSetPropertyValue(Command& command);
    void cmdRunScript(Command& command);
    void cmdEnableSignalSelectionChanged(Command& command);
    void cmdOpenViewpoints(Command& command);
    void cmdSaveViewpoints(Command& command);
    void cmdGetViewpoints(Command& command);
    void cmdDeleteViewpoints(Command& command);

    NavigatorProject* m_project;
    ProjectAPI* m_api;
    QTcpServer* m_server;
    IRemoteListener* m_listener;
    IRemoteHost* m_host;
    quint16 m_port;
    bool m_selectionNotifications = true;
    QString m_instanceId;
    QByteArray m_token;
    // Whether a received command carried the token.
    bool m_peerProven = false;
    QStringList m_heldMessages;
    // The received connections that have not shown the token yet, oldest first.
    QList<QTcpSocket*> m_unproven;
    int m_openConnections = 0;
    int m_pendingRefusals = 0;
};

} // namespace velmarCore
