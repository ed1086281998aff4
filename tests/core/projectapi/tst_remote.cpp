#include "remotefixture.h"

#include <domainBim/document.h>
#include <domainBim/documentmodel.h>
#include <domainBim/domaingeometry.h>

#include <domainBim/factorygeometry.h>

#include <domainGeometry3D/colorschememodel.h>
#include <domainGeometry3D/genericelement.h>
#include <domainGeometry3D/geometriccontainer.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>
#include <domainGeometry3D/material.h>
#include <domainGeometry3D/materialmodel.h>
#include <domainGeometry3D/modelrootcontainer.h>
#include <domainGeometry3D/objectpoint.h>
#include <domainGeometry3D/scenegraph.h>
#include <domainGeometry3D/surface.h>

#include <navigator/meshformats.h>
#include <navigator/scriptingmodel.h>

#include <model/propertytype.h>
#include <model/repository.h>
#include <model/scripttimelimit.h>
#include <model/unreadfiles.h>

#include <xqtgl/xqglcamera.h>

#include <viewpoints/viewpointmodel.h>

#include <xqtgl/xqglview.h>

#include <domainBimGui/savingprogressdialog.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testSupport::RemoteProject;

namespace {

// No one at the window: a dialog run through the prompt service waits, as it would for a
// person who never comes, until the wait is given up after a few seconds. It records what
// it held.
class NobodyAtTheWindow : public testSupport::ScopedPrompts
{
public:
    // The title is recorded before the wait, so a dialog counts as held from the moment it is
    // opened. It is then rejected, and the caller gets the result of a cancelled dialog.
    int runDialog(QDialog* dialog) override
    {
        held << dialog->windowTitle();
        waitInVain();
        dialog->reject();
        return dialog->result();
    }
    // Handles message boxes the same way as dialogs, and answers NoButton, which is none of the
    // choices a caller offers.
    QMessageBox::StandardButton message(QWidget*, Icon, const QString& title, const QString&,
        QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        held << title;
        waitInVain();
        return QMessageBox::NoButton;
    }
    // Titles of what was put in front of the absent person. Tests compare it with an empty list to
    // prove that a command opened nothing that waits.
    QStringList held;

private:
    // Waits in an event loop of its own rather than sleeping, so sockets and timers go on working
    // for the three seconds. A command that did wait here would show up both in held and in its
    // delay.
    static void waitInVain()
    {
        QEventLoop wait;
        QTimer::singleShot(3000, &wait, &QEventLoop::quit);
        wait.exec();
    }
};

// The reply element of a command.
QString reply(const QString& cmdId, int status, const QString& message)
{
    // The message is put in as it stands. Callers therefore write it already escaped, for example
    // &quot; for a quote, just as it appears on the wire.
    return QStringLiteral("<cmd cmdID=\"%1\" status=\"%2\" statusMsg=\"%3\" />")
        .arg(cmdId)
        .arg(status)
        .arg(message);
}

// Gives an element a string property. The property is written through the repository of the model
// that owns the element, so the id must belong to an object of the geometry project.
void setText(RemoteProject& project, const QString& id, const QString& name, const QString& value)
{
    model::Element* element = project.element(id);
    model::IModel* owner
        = project.navigator.getDomainGeometry()->getProject()->findModelOfObject(element);
    owner->getRepository()->setProperty(id,
        model::PropertyType::createTypedProperty(
            name, model::DataTypeString, 1, QString(), true, value));
}

// A port on 127.0.0.1 whose listening socket takes no further connection: its queue is full
// and nothing accepts, so a connection attempt waits until it gives up.
class FullPort
{
public:
    // Builds the port in four dependent steps: open, bind, listen, and read back the number. If
    // one of them fails the constructor stops with m_port still 0, which isFull reports as not
    // full.
    FullPort()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port asked for is 0 and the system picks a free one. That keeps the test
        // clear of ports already in use.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname reads this length and writes it, so it has to hold the size of the buffer
        // beforehand.
        socklen_t length = sizeof(address);
        // The order within the condition matters, as || stops at the first failure. The last call
        // overwrites address with the port the system chose, and the connects below use that same
        // variable.
        if (m_listener < 0
            || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // A backlog of 0 may still let a connection through, so several clients are sent to take
        // up whatever room there is.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because a connect that finds the queue full would otherwise hold up
            // the constructor until the system gives up.
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            // Kept open until the destructor, since closing a client could free its place in the
            // queue.
            m_clients.append(client);
        }
    }
    // Closes the clients and then the listener, which is -1 if the socket could not be opened.
    ~FullPort()
    {
        for (int client : qAsConst(m_clients))
            ::close(client);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    // Port number in host byte order, or 0 when the setup failed.
    quint16 port() const { return m_port; }
    // Tries a connection of its own and gives it 300 ms. A free port on the loopback interface
    // answers almost at once, so running out of time means that the queue is full. A test checks
    // this first, as its timing would prove nothing on a port that accepts.
    bool isFull() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress(QHostAddress::LocalHost), m_port);
        return m_port != 0 && !probe.waitForConnected(300);
    }

private:
    // -1 marks that there is no socket to close.
    int m_listener = -1;
    quint16 m_port = 0;
    QList<int> m_clients;
};

// A command of the channel with an input it fails on, and how its reason begins.
struct FailingCommand
{
    // Must be the exact command name: it labels the data row and is also matched against the
    // channel's own list of names.
    QString name;
    // The complete XML as a peer would send it.
    QString command;
    // Compared with startsWith, so texts that go on with varying details can be cut short here.
    QString reason;
};

// Shared by two tests. One runs each row and expects a negative status; the other takes the names
// to see which commands are covered. A new row must therefore not name a command that is also
// listed there as unable to fail.
QList<FailingCommand> failingCommands()
{
    return {
        {"cmdSetCamera", "<cmdSetCamera><eye x=\"1e300\" y=\"0\" z=\"0\"/></cmdSetCamera>",
            "Invalid camera"},
        {"cmdShowViewPoint", "<cmdShowViewPoint v=\"Nowhere\"/>", "No viewpoint [Nowhere]."},
        {"cmdSetMaterial", "<cmdSetMaterial matID=\"none\">e1;</cmdSetMaterial>",
            "-1 objects affected"},
        {"cmdCreateMaterial", "<cmdCreateMaterial/>", "No material was created"},
        {"cmdSaveProject", "<cmdSaveProject/>", "No project file given."},
        {"cmdSaveProjectAs", "<cmdSaveProjectAs/>", "No project file given."},
        {"cmdAddDocument", "<cmdAddDocument>/no/such/file.obj</cmdAddDocument>",
            "File does not exist."},
        {"cmdRemoveDocument", "<cmdRemoveDocument>x.zrixml</cmdRemoveDocument>",
            "Document not found"},
        {"cmdTransformObject",
            "<cmdTransformObject ID=\"zz\"><scale sx=\"2\"/></cmdTransformObject>",
            "Object [zz] could not be found in project"},
        {"cmdCreateObject", "<cmdCreateObject parentID=\"zz\"/>",
            "Parent container [zz] could not be found"},
        {"cmdSetPropertyValue",
            "<cmdSetPropertyValue pName=\"P\" pType=\"xs:string\" pValue=\"v\">zz"
            "</cmdSetPropertyValue>",
            "Property value [P] not written"},
        {"cmdRunScript",
            "<cmdRunScript>velmarAPI.openProject('/no/such/P.pfs', false)</cmdRunScript>",
            "ERROR:uncaught exception at line 1: Error: Project [/no/such/P.pfs] not opened: "
            "Project"},
        {"cmdOpenViewpoints", "<cmdOpenViewpoints file=\"/no/such/topics.bcf\"/>", ""},
        {"cmdSaveViewpoints", "<cmdSaveViewpoints file=\"x.txt\" vpList=\"zz\"/>",
            "No viewpoint file was written to [x.txt]."},
        {"cmdSetWinPosSize", "<cmdSetWinPosSize x=\"0\" y=\"0\" w=\"-1\" h=\"100\"/>",
            "Invalid window position or size: x=0 y=0 w=-1 h=100"},
    };
}

} // namespace

// Most tests make a fresh RemoteProject as a local, so the server, the companion port and the
// listener's log start anew for each row.
class TestRemote : public QObject
{
    Q_OBJECT

private slots:
    void init() { testSupport::resetSingletons(); }
    void cleanup() { testSupport::resetSingletons(); }

    // The first column is a key into the table of calls in the test below, so a new row needs an
    // entry there too.
    void notifications_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("show") << "show" << QStringList {"<show/>"};
        QTest::newRow("hide") << "hide" << QStringList {"<hide/>"};
        QTest::newRow("clear selection") << "clear" << QStringList {"<clearSelection/>"};
        // An empty list means that nothing at all may arrive, which is different from one empty
        // message.
        QTest::newRow("empty text sends nothing") << "empty" << QStringList();
        QTest::newRow("select mode has no points") << "points" << QStringList {"<pList/>"};
        QTest::newRow("navigation mode")
            << "mode" << QStringList {"<navigationMode name=\"orbit\"/>"};
        QTest::newRow("window") << "window"
                                << QStringList {
                                       "<winPosSize x=\"12\" y=\"34\" w=\"320\" h=\"200\"/>"};
        // The quote in the name and path must come out as &quot;, or it would end the attribute
        // early and break the message.
        QTest::newRow("closed with a quote in its name")
            << "closed"
            << QStringList {"<projectClosed name=\"a&quot;b\" filepath=\"/p/a&quot;b.pfs\" />"};
        QTest::newRow("closed without texts") << "closed empty" << QStringList();
        // The ids are passed as b, a and expected as a;b, so the message lists them sorted. The
        // ampersand in the path shows that paths are escaped too.
        QTest::newRow("viewpoints saved")
            << "saved" << QStringList {"<viewpointsSaved path=\"/v&amp;w\" IDs=\"a;b\" />"};
    }
    void notifications()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, expected);
        RemoteProject project;
        // Sets the state that two of the rows report: the orbit mode and the window rectangle 12,
        // 34, 320, 200. The other rows do not depend on it.
        project.view->set_mode_orbit();
        project.window.setGeometry(12, 34, 320, 200);
        velmarCore::Remote& remote = *project.remote;
        // The lambdas hold references to locals of this function, which is fine as one of them is
        // called before the function ends.
        const QHash<QString, std::function<void()>> notify {
            {"show", [&] { remote.sendShow(); }},
            {"hide", [&] { remote.sendHide(); }},
            {"clear", [&] { remote.sendClearSelection(); }},
            {"empty", [&] { remote.sendMessage(QString()); }},
            {"points", [&] { remote.sendPointList(); }},
            {"mode", [&] { remote.sendNavigationMode(); }},
            {"window", [&] { remote.sendWindowPosSize(); }},
            {"closed",
                [&] {
                    remote.sendProjectClosed({"a\"b", "/p/a\"b.pfs"});
                }},
            {"closed empty", [&] { remote.sendProjectClosed({}); }},
            {"saved",
                [&] {
                    remote.sendViewpointsSaved("/v&w", {"b", "a"});
                }},
        };
        // A key that is missing from the table would give an empty function, and calling that
        // throws std::bad_function_call instead of failing a comparison.
        notify.value(slot)();
        // The indenting writers may end a message with a line break.
        QStringList arrived = project.companion.messages();
        for (QString& message : arrived)
            message = message.trimmed();
        QCOMPARE(arrived, expected);
    }

    // A long list comes as consecutive messages of a little over 1500 characters that join
    // into the whole list; an empty one as the two tags.
    void longListsArriveInPieces()
    {
        // Checks the empty list first, then a list long enough to be split, then a short one that
        // must not be split. Each read of the companion clears the way for the next step.
        RemoteProject project;
        domainGeometry3D::Project* geometry = project.navigator.getDomainGeometry()->getProject();
        // Everything has to be hidden, as the fixture's own elements would otherwise appear in the
        // list.
        geometry->setVisibleAll(false);
        project.remote->sendVisibleElements();
        QCOMPARE(project.companion.messages(), QStringList {"<visible></visible>"});

        domainBim::DomainGeometry* domain = project.navigator.getDomainGeometry();
        domainGeometry3D::Model* big = domain->createModel(QStringLiteral("Big"), true, {}, "big");
        auto* top = domain->findContainer(big->getID(), QStringLiteral("big"));
        QStringList ids;
        // An id is 31 characters plus three digits, so 34. With separators the 200 ids take 200 *
        // 35 - 1 = 6999 characters, and the two tags add 19, which makes 7018. At 1500 to 1600
        // characters a piece that needs five pieces, more than the 3 checked below.
        for (int i = 0; i < 200; ++i) {
            const QString id
                = QStringLiteral("element-with-a-long-identifier-%1").arg(i, 3, 10, QChar('0'));
            big->getRepository()->addObject(new domainGeometry3D::GenericElement(top, id, id));
            ids << id;
        }
        domain->getProject()->setSelectedList(
            {project.element(ids.first()), project.element(ids.last())}, true);
        // Hides the fixture's elements once more and then shows the new ones in the order they
        // were made, the order in which the sent list is expected to name them.
        domain->getProject()->setVisibleAll(false);
        for (const QString& id : ids)
            domain->getProject()->setVisible(project.element(id), true);
        project.remote->sendVisibleElements();
        const QStringList pieces = project.companion.messages();
        QVERIFY(pieces.size() > 3);
        QVERIFY(pieces.first().startsWith("<visible>"));
        QVERIFY(pieces.last().endsWith("</visible>"));
        // The last piece is left out of the loop because it holds just the rest. For the others
        // the overshoot past 1500 stays small, as one id with its separator adds 35 characters.
        for (int i = 0; i + 1 < pieces.size(); ++i)
            QVERIFY(pieces.at(i).size() > 1500 && pieces.at(i).size() < 1600);
        // Joining with nothing in between must give the list back exactly, so a cut may neither
        // drop nor double a semicolon.
        QVERIFY(pieces.join(QString()).contains(ids.join(';')));

        // The two ids selected earlier fit into one message. Hiding and showing elements in
        // between has not changed the selection.
        project.remote->sendSelectedElements();
        QCOMPARE(project.companion.messages(),
            QStringList {"<selected>" + ids.first() + ";" + ids.last() + "</selected>"});
    }

    // Two elements share one value and a third has another, so the list must hold two values and
    // not three.
    void propertyValuesAreDistinctAndEscaped()
    {
        RemoteProject project;
        setText(project, "e1", "P", "a;b");
        setText(project, "e2", "P", "a;b");
        setText(project, "e3", "P", "x<y");
        auto* geometry = project.navigator.getDomainGeometry()->getProject();
        geometry->setSelectedList({project.element("e1"), project.element("e2")}, true);
        // Neither selected element has this property, so the message comes with no values. The
        // ampersand in the name is escaped in the attribute.
        project.remote->sendPropertyValueOfSelected("P&Q", model::DataTypeString);
        QCOMPARE(project.companion.messages(), QStringList {"<values prop=\"P&amp;Q\"></values>"});
        // A semicolon separates values in the list, so one inside a value is written as .,
        // instead: a;b arrives as a.,b. It appears once although e1 and e2 both have it.
        project.remote->sendPropertyValueOfSelected("P", model::DataTypeString);
        QCOMPARE(project.companion.messages(), QStringList {"<values prop=\"P\">a.,b</values>"});
        // Adds e3 to the selection rather than replacing it, so both values are listed, with a
        // semicolon and a blank between them.
        geometry->setSelected(project.element("e3"), true);
        project.remote->sendPropertyValueOfSelected("P", model::DataTypeString);
        QCOMPARE(
            project.companion.messages(), QStringList {"<values prop=\"P\">a.,b; x&lt;y</values>"});
    }

    // status and message describe the outcome the caller gets, unescaped; messages is what the
    // companion receives, where the same text is escaped for an attribute. A reply element appears
    // there just for commands with a cmdID.
    void theOutcomeAndTheReply_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("messages");
        // Text that is not XML has no cmdID to answer to, so the failure shows in the outcome
        // alone and nothing is sent.
        QTest::newRow("empty text") << "" << -1 << "XML Error" << QStringList();
        // The command's own answer is sent even without a cmdID; it is the reply element that is
        // left out.
        QTest::newRow("no cmdID") << "<cmdGetInstance/>" << 1 << "Instance: [instance-1]"
                                  << QStringList {"<instance ID=\"instance-1\" />"};
        // What a command did not find, it names.
        QTest::newRow("unknown command")
            << "<cmdNothing cmdID=\"7\"/>" << 0 << "Unknown command [cmdNothing]."
            << QStringList {reply("7", 0, "Unknown command [cmdNothing].")};
        // The part holding a single blank is skipped and does not count as missing, which leaves
        // zz and yy. The status stays 1, since e1 was found.
        QTest::newRow("select of unknown objects")
            << "<cmdSelect v=\"true\">e1;zz; ;yy</cmdSelect>" << 1
            << "2 objects not found: zz;yy" << QStringList();
        // The attributes that have no effect are named in the message, with cmdID not among them.
        // The status is still a success.
        QTest::newRow("point list of an object")
            << "<cmdGetPointList cmdID=\"p\" ID=\"zz\" max=\"-1\"/>" << 1
            << "The point list is that of the measuring tool; the command reads no attribute "
               "[ID, max]."
            << QStringList {"<pList/>",
                   reply("p", 1,
                       "The point list is that of the measuring tool; the command reads no "
                       "attribute [ID, max].")};
        // The cmdID is decoded on reading and escaped again in the reply, so a peer gets back the
        // same spelling it sent.
        QTest::newRow("instance") << "<?xml version=\"1.0\"?><cmdGetInstance cmdID=\"a&amp;b\"/>"
                                  << 1 << "Instance: [instance-1]"
                                  << QStringList {"<instance ID=\"instance-1\" />",
                                         reply("a&amp;b", 1, "Instance: [instance-1]")};
        QTest::newRow("has element") << "<cmdHasElement cmdID=\"1\" ID=\"e2\"/>" << 1 << ""
                                     << QStringList {"true", reply("1", 1, "")};
        QTest::newRow("has no element")
            << "<cmdHasElement ID=\"zz\"/>" << 1 << "" << QStringList {"false"};
        // The missing material is told by ret="0". The status is 1 all the same, because the
        // question itself was answered.
        QTest::newRow("no material")
            << "<cmdHasMaterial cmdID=\"1\" name=\"x&quot;\"/>" << 1 << "requested name [x\"]"
            << QStringList {"<hasMaterial ret=\"0\" />", reply("1", 1, "requested name [x&quot;]")};
        QTest::newRow("unknown material set")
            << "<cmdSetMaterial matID=\"none\">e1;</cmdSetMaterial>" << -1 << "-1 objects affected"
            << QStringList();
        // The status is the number of objects deleted, and the same number is sent as a message.
        // The blanks around the list are ignored.
        QTest::newRow("delete objects")
            << "<cmdDeleteObjects> e1;e2;zz; </cmdDeleteObjects>" << 2 << "1 object not found: zz"
            << QStringList {"2"};
        QTest::newRow("no viewpoints")
            << "<cmdGetViewpoints/>" << 1 << "" << QStringList {"<vpList></vpList>"};
        QTest::newRow("script") << "<cmdRunScript>1+1</cmdRunScript>" << 1 << ""
                                << QStringList {"2"};
        QTest::newRow("script that throws")
            << "<cmdRunScript>\nthrow 'bad';</cmdRunScript>" << -1
            << "ERROR:uncaught exception at line 2: bad"
            << QStringList {"ERROR:uncaught exception at line 2: bad"};
        // An element in place of the text is no script at all and sends nothing, while the blank
        // text of the next row reaches the script run and its error goes to the companion as well.
        QTest::newRow("no script") << "<cmdRunScript><x/></cmdRunScript>" << -1
                                   << "No script given." << QStringList();
        QTest::newRow("blank script")
            << "<cmdRunScript> </cmdRunScript>" << -1 << "ERROR: script is empty"
            << QStringList {"ERROR: script is empty"};
        // The failed creation sends two messages: the bare code, in the place where a new object's
        // id would be, and then the reply.
        QTest::newRow("unknown parent")
            << "<cmdCreateObject cmdID=\"o\" parentID=\"zz\"/>" << -1
            << "Parent container [zz] could not be found in project"
            << QStringList {
                   "-1", reply("o", -1, "Parent container [zz] could not be found in project")};
        // The codes tell the causes apart: -10 for a kind of object that the domain will not make,
        // -2 for a parent that is no container, -1 for a parent that does not exist.
        QTest::newRow("object the domain refuses")
            << "<cmdCreateObject parentID=\"top\"><wall/></cmdCreateObject>" << -10 << "ERROR"
            << QStringList {"-10"};
        QTest::newRow("parent no container")
            << "<cmdCreateObject parentID=\"e1\"><genericObject name=\"G\"/></cmdCreateObject>"
            << -2 << "Parent element [e1] is not a container" << QStringList {"-2"};
        QTest::newRow("missing document")
            << "<cmdAddDocument swap=\"1 0\">/no/such/file.zrixml</cmdAddDocument>" << -1
            << "File does not exist." << QStringList();
        QTest::newRow("unknown document") << "<cmdRemoveDocument>x.zrixml</cmdRemoveDocument>" << -1
                                          << "Document not found" << QStringList();
        QTest::newRow("save as without a name")
            << "<cmdSaveProjectAs cmdID=\"s\"/>" << -1 << "No project file given."
            << QStringList {reply("s", -1, "No project file given.")};
        QTest::newRow("open project") << "<cmdOpenProject/>" << 0 << "" << QStringList();
        // Reads the value that the test function sets on e1 before it runs the command.
        QTest::newRow("property value")
            << "<cmdGetPropertyValue ID=\"e1\" pName=\"P\" pType=\"xs:string\"/>" << 1 << ""
            << QStringList {"v1"};
    }
    // Runs the command of a row and compares all three results: what was sent, the status and the
    // text.
    void theOutcomeAndTheReply()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QStringList, messages);
        RemoteProject project;
        setText(project, "e1", "P", "v1");
        basic::ErrorCode outcome;
        QCOMPARE(project.run(command, &outcome), messages);
        QCOMPARE(outcome.code, status);
        QCOMPARE(outcome.text, message);
    }

    // A script whose export fails fails its command: the reply's status says so, and the
    // export's reason comes once.
    void aFailedExportFailsTheCommand()
    {
        // Exports to a .skp file, which the expected text says this build cannot write. On a build
        // that has the library for it this expectation would not hold.
        RemoteProject project;
        velmarCore::connectMeshFormats(project.navigator);
        domainGeometry3D::Model* model
            = project.navigator.getDomainGeometry()->getProject()->getGeometricModels().first();
        auto* document = new domainBim::Document;
        document->kind = domainBim::Document::KindGeometry;
        document->model = model;
        project.navigator.getDocumentModel()->addDocument(document);
        basic::ErrorCode outcome;
        // Both texts are filled in by one arg call, so a percent sign in the path is not taken for
        // a marker.
        project.run(QStringLiteral("<cmdRunScript>velmarAPI.exportModels(['%1'], '%2')"
                                   "</cmdRunScript>")
                        .arg(model->getID(), project.root.filePath(QStringLiteral("m.skp"))),
            &outcome);
        QCOMPARE(outcome.code, -1);
        const QString reason = QStringLiteral(
            "This build writes no SketchUp files: the SketchUp library is not part of it.");
        // Counted rather than searched for, because the reason must not be told twice, once by the
        // export and once by the failing script.
        QVERIFY2(outcome.text.count(reason) == 1, qPrintable(outcome.text));
        // A script that asks the export for nothing it could write fails nothing.
        project.run(QStringLiteral("<cmdRunScript>velmarAPI.exportModels(['%1'], 'm.txt')"
                                   "</cmdRunScript>")
                        .arg(model->getID()),
            &outcome);
        // A suffix that no export handles gives status 1, in contrast to the known suffix above
        // that failed with -1.
        QCOMPARE(outcome.code, 1);
    }

    // A remote script that never ends is stopped at the scripts' time limit; the next one runs.
    void scriptThatNeverEndsIsStopped()
    {
        // A short limit keeps the endless loop from slowing down the test run.
        model::ScriptTimeLimit::setLimit(50);
        RemoteProject project;
        basic::ErrorCode outcome;
        QCOMPARE(project.run("<cmdRunScript>while(true){}</cmdRunScript>", &outcome),
            QStringList {"ERROR:timed out"});
        QCOMPARE(outcome.code, -1);
        // The reply itself says why.
        QCOMPARE(outcome.text, QStringLiteral("ERROR:timed out"));
        // Runs in the same project after the stopped script, so a timeout must not leave the
        // script engine in its interrupted state.
        QCOMPARE(project.run("<cmdRunScript>6 * 7</cmdRunScript>"), QStringList {"42"});
    }

    // Follows several commands through to what they change: the selection, the host's record, the
    // window and the camera.
    void commandsDriveTheViewAndTheWindow()
    {
        RemoteProject project;
        project.run("<cmdSelect v=\"true\">e1; ;e3</cmdSelect>");
        // The logged number counts the parts of the text, the blank one included: e1, a blank and
        // e3 make 3, although just two objects become selected.
        QCOMPARE(project.listener.lines.last(), QStringLiteral("cmd: 'Select 3 objects. v=1'"));
        auto* geometry = project.navigator.getDomainGeometry()->getProject();
        // isSelected answers 1 or -1. Both are true as a condition, so the value has to be
        // compared.
        QCOMPARE(geometry->isSelected(project.element("e1")), 1);
        QCOMPARE(geometry->isSelected(project.element("e2")), -1);
        QCOMPARE(geometry->isSelected(project.element("e3")), 1);

        // The text holds two elements one after the other, and just the first is carried out: the
        // message is shown and homes stays at 0. To run both, a peer has to send them separately.
        project.run("<cmdMessage>hello</cmdMessage><cmdHome/>");
        QCOMPARE(project.host.shown, QStringList {"hello"});
        QCOMPARE(project.host.homes, 0);
        project.run("<cmdHome/>");
        QCOMPARE(project.host.homes, 1);

        project.run("<cmdSetWinPosSize x=\"10\" y=\"20\" w=\"300\" h=\"250\"/>");
        QCOMPARE(project.window.size(), QSize(300, 250));
        project.run("<cmdSetNavigationMode mode=\"pan\"/>");
        QCOMPARE(project.view->navigationMode(), QStringLiteral("pan"));

        // The eye, the point of interest and the angle arrive in one command. The angle is checked
        // again below in what is sent back, where it is written with three decimals as 30.500.
        project.run("<cmdSetCamera cmdID=\"c\" angle=\"30.5\"><eye x=\"10\" y=\"0\" z=\"2\"/>"
                    "<poi x=\"0\" y=\"0\" z=\"2\"/></cmdSetCamera>");
        const xqtgl::xQGLCamera& camera = project.view->getCamera();
        QCOMPARE(camera.getAngle(), 30.5);
        QCOMPARE(camera.getEye().x, 10.0);
        const QStringList sent = project.run("<cmdGetCamera/>");
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().trimmed().startsWith("<camera "));
        QVERIFY(sent.first().contains("angle=\"30.500\""));
    }

    // A camera value that is no number or lies beyond any real site leaves the camera as it was
    // and fails the command; a good one is taken.
    void cameraBeyondAnySiteIsRefused_data()
    {
        // The column holds the rest of the opening tag and the children, which is why rows without
        // attributes begin with the closing bracket.
        QTest::addColumn<QString>("camera");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << "angle=\"30\"><eye x=\"12.5\" y=\"0\" z=\"2\"/>" << 1;
        QTest::newRow("eye no number") << "><eye x=\"nan\" y=\"0\" z=\"2\"/>" << -1;
        QTest::newRow("eye endless") << "><eye x=\"inf\" y=\"0\" z=\"2\"/>" << -1;
        // Within the range of a double, whose largest value is about 1.8e308, so it is read as a
        // number and must be refused for its size. The next row, 1e400, lies outside that range.
        QTest::newRow("eye beyond any site") << "><eye x=\"1e300\" y=\"0\" z=\"2\"/>" << -1;
        QTest::newRow("eye overflowing") << "><eye x=\"1e400\" y=\"0\" z=\"2\"/>" << -1;
        // The exponent lacks its digits. A reader that stops at the first odd character would take
        // it for 12.5, so the whole text has to be checked.
        QTest::newRow("eye cut") << "><eye x=\"12.5e\" y=\"0\" z=\"2\"/>" << -1;
        // The angle beside the bad value is fine, yet it must not be applied either: the command
        // is taken as a whole or not at all.
        QTest::newRow("far beyond any site") << "far=\"1e300\" angle=\"30\">" << -1;
        QTest::newRow("up no number") << "><up x=\"0\" y=\"nan\" z=\"1\"/>" << -1;
    }
    void cameraBeyondAnySiteIsRefused()
    {
        QFETCH(QString, camera);
        QFETCH(int, status);
        RemoteProject project;
        // A reference to the view's own camera, so it shows the new values after the command
        // without being fetched again.
        xqtgl::xQGLCamera& current = project.view->getCamera();
        current.setEye(geometry3D::Point(0, -10, 2));
        current.setPointOfInterest(geometry3D::Point(0, 0, 2));
        // The camera's own message is compared as text before and after, which covers all the
        // values it writes.
        const QString before = project.run("<cmdGetCamera/>").last();
        basic::ErrorCode outcome;
        project.run("<cmdSetCamera cmdID=\"c\" " + camera + "</cmdSetCamera>", &outcome);
        QCOMPARE(outcome.code, status);
        const QString after = project.run("<cmdGetCamera/>").last();
        // The good row is checked against the numbers it sent and ends here. What follows holds
        // for refused rows.
        if (status > 0) {
            QCOMPARE(current.getEye().x, 12.5);
            QCOMPARE(current.getAngle(), 30.0);
            return;
        }
        QVERIFY2(outcome.text.contains(QStringLiteral("site limit")), qPrintable(outcome.text));
        QCOMPARE(after, before);
        QVERIFY(!after.contains(QStringLiteral("nan")) && !after.contains(QStringLiteral("inf")));
    }

    // The saved column names the file that must exist afterwards. The second row shows that the
    // check for the suffix heeds upper and lower case: Q.PFS does not count as having it and
    // becomes Q.PFS.pfs.
    void savingAsAddsTheSuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "P"
                               << "P.pfs";
        QTest::newRow("upper-case suffix") << "Q.PFS"
                                           << "Q.PFS.pfs";
    }
    void savingAsAddsTheSuffix()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        RemoteProject project;
        basic::ErrorCode outcome;
        // Blanks stand on both sides of the path and must be trimmed, or the file would get
        // another name.
        project.run(
            "<cmdSaveProjectAs> " + project.root.filePath(name) + " </cmdSaveProjectAs>", &outcome);
        QCOMPARE(outcome.code, 1);
        QVERIFY(QFile::exists(project.root.filePath(saved)));
    }

    // A save answers what it did: a save that wrote nothing is a failure, not a success.
    void savesAnswerTheirOutcome()
    {
        // Goes through three saves in one project: without a file, with a file that can be
        // written, and with one that cannot.
        RemoteProject project;
        // Without a file the save asks for one; cancelled, nothing is saved.
        QStringList sent = project.run("<cmdSaveProject cmdID=\"s\"/>");
        QCOMPARE(sent, QStringList {reply("s", -1, "No project file given.")});
        // The save did ask for a file. The prompts of the project leave that unanswered, which
        // counts as cancelled.
        QCOMPARE(project.prompts.askedTitles(), QStringList {QStringLiteral("Save Project")});

        // getProjectInfo's result is changed here and then handed back with setProjectInfo, which
        // gives the project its file name.
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(project.root.filePath(QStringLiteral("P.pfs")));
        project.navigator.setProjectInfo(info);
        basic::ErrorCode outcome;
        project.run("<cmdSaveProject/>", &outcome);
        QCOMPARE(outcome.code, 1);
        QVERIFY(QFile::exists(project.root.filePath(QStringLiteral("P.pfs"))));

        // A file where the project's folder would be: nothing can be written.
        project.root.writeFile(QStringLiteral("blocked"), "in the way");
        // The path runs through a plain file as if it were a folder, so writing fails for anybody,
        // even for a user whom no permission stops.
        const QString blocked = project.root.filePath(QStringLiteral("blocked/P.pfs"));
        info.setFileName(blocked);
        project.navigator.setProjectInfo(info);
        sent = project.run("<cmdSaveProject cmdID=\"s\"/>", &outcome);
        QCOMPARE(outcome.code, -1);
        QCOMPARE(sent,
            QStringList {
                reply("s", -1, QStringLiteral("Error(s) saving Project %1 !").arg(blocked))});
        // Save As must fail the same way and name the file it was asked to write, not the one the
        // project had.
        const QString target = project.root.filePath(QStringLiteral("blocked/Q.pfs"));
        sent = project.run(
            "<cmdSaveProjectAs cmdID=\"a\">" + target + "</cmdSaveProjectAs>", &outcome);
        QCOMPARE(outcome.code, -1);
        QCOMPARE(sent,
            QStringList {
                reply("a", -1, QStringLiteral("Error(s) saving Project %1 !").arg(target))});
    }

    // A Save As onto another project's file is refused with the reason unless the command says
    // to replace it.
    void savingAsOntoAnotherProjectNeedsReplace()
    {
        // The file holds text that is not this project's, so overwriting it would show at once in
        // its bytes.
        RemoteProject project;
        const QByteArray other = "<project>someone else's</project>";
        const QString target = project.root.writeFile(QStringLiteral("Q.pfs"), other);
        basic::ErrorCode outcome;
        project.run("<cmdSaveProjectAs>" + target + "</cmdSaveProjectAs>", &outcome);
        // -2 sets this refusal apart from the -1 of a save that could not write. The message names
        // the file.
        QCOMPARE(outcome.code, -2);
        QVERIFY2(outcome.message().contains(target), qPrintable(outcome.message()));
        QCOMPARE(testSupport::readFile(target), other);
        // The refusal is given without asking anybody, since a peer on the channel could not
        // answer a question at the window.
        QVERIFY(project.prompts.askedTitles().isEmpty());

        project.run(
            "<cmdSaveProjectAs replace=\"true\">" + target + "</cmdSaveProjectAs>", &outcome);
        QCOMPARE(outcome.code, 1);
        // Just a difference is checked: with replace set to true the old content must be gone,
        // whatever the project writes in its place.
        QVERIFY(testSupport::readFile(target) != other);
    }

    // A Save As that fails leaves the project at its file: the channel answers the old name,
    // the target keeps only what it held, and the next save writes the project where it was.
    void aFailedSaveAsLeavesTheProjectWhereItWas()
    {
        // The failure comes from the textures folder and not from the project file itself, so the
        // copy breaks off part of the way through. That is where leftovers could remain.
        RemoteProject project;
        const QString saved = project.root.filePath(QStringLiteral("P.pfs"));
        basic::ErrorCode outcome;
        // Gives the project a file of its own, to which it has to return after the failed Save As.
        project.run("<cmdSaveProjectAs>" + saved + "</cmdSaveProjectAs>", &outcome);
        QCOMPARE(outcome.code, 1);
        project.root.writeFile(QStringLiteral("P.textures/wood.png"), "wood");
        // A plain file where the copy of the textures folder would go.
        project.root.writeFile(QStringLiteral("new/Q.textures"), "in the way");
        const QString target = project.root.filePath(QStringLiteral("new/Q.pfs"));
        QStringList sent = project.run(
            "<cmdSaveProjectAs cmdID=\"a\">" + target + "</cmdSaveProjectAs>", &outcome);
        QCOMPARE(outcome.code, -1);
        // Hidden entries are listed too, so a temporary file left behind by the failed copy would
        // be found. What remains is the plain file the test put there.
        QCOMPARE(QDir(project.root.filePath(QStringLiteral("new")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {QStringLiteral("Q.textures")});

        // Asks over the channel which file the project has, as a peer would to find out where it
        // stands.
        sent = project.run("<cmdGetProject cmdID=\"g\"/>");
        QVERIFY2(sent.first().contains(QStringLiteral("file=\"%1\"").arg(saved)),
            qPrintable(sent.first()));
        // With the old file removed, finding it again after the next save proves that this save
        // wrote to the old place.
        QFile::remove(saved);
        project.run("<cmdSaveProject/>", &outcome);
        QCOMPARE(outcome.code, 1);
        QVERIFY(QFile::exists(saved));
        // The folder is looked at a second time, since the later save could also have written to
        // the target that failed.
        QCOMPARE(QDir(project.root.filePath(QStringLiteral("new")))
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList {QStringLiteral("Q.textures")});
    }

    // Looks the new model up by its name and compares the ids in the answer with those found
    // there.
    void newModelsAnswerTheirContainer()
    {
        RemoteProject project;
        const QStringList sent = project.run("<cmdCreateModel cmdID=\"m\" name=\"New\"/>");
        QCOMPARE(sent.size(), 2);
        auto* geometry = project.navigator.getDomainGeometry()->getProject();
        const QList<model::IModel*> models = geometry->getModelsByName("New");
        QCOMPARE(models.size(), 1);
        // The rcID of the answer is the first child of the model's root container, not the root
        // itself. The value(0) guard gives null for an empty list, so childAt is not reached in
        // that case.
        const QString rootContainer = models.first()->getRootContainer()->getChildren().value(0)
            ? dynamic_cast<model::IObject*>(models.first()->getRootContainer()->childAt(0))->getID()
            : QString();
        QCOMPARE(sent.first(),
            QStringLiteral("<newModel ID=\"%1\" rcID=\"%2\" />")
                .arg(models.first()->getID(), rootContainer));
        QCOMPARE(sent.last(), reply("m", 1, ""));
    }

    // First makes an object through the channel, then transforms others through the script API
    // directly.
    void objectsAreMadeAndTransformed()
    {
        RemoteProject project;
        basic::ErrorCode outcome;
        const QStringList made = project.run(
            "<cmdCreateObject parentID=\"top\"><genericObject name=\"G\"/></cmdCreateObject>",
            &outcome);
        // A created object gives status 0, and the one message holds its new id, which is then
        // used to find it.
        QCOMPARE(outcome.code, 0);
        QCOMPARE(made.size(), 1);
        model::Element* created = project.element(made.first());
        QVERIFY(created);
        QCOMPARE(created->getName(), QStringLiteral("G"));

        velmarCore::ProjectAPI& api = *velmarCore::scriptApiOf(project.navigator);
        // An id that is not found gives -1. The container top exists but gives -2.
        QCOMPARE(api.transformObject("zz", "<scale sx=\"2\"/>"), -1);
        QCOMPARE(api.transformObject("top", "<scale sx=\"2\"/>"), -2);
        domainBim::DomainGeometry* domain = project.navigator.getDomainGeometry();
        // A surface of its own with the three unit points as corners, so the effect of a matrix
        // can be read straight off each corner.
        auto* surface = new domainGeometry3D::Surface(
            domain->findContainer(
                domain->getProject()->getModelsByName("M").first()->getID(), "top"),
            "s1", "S");
        domain->getProject()->getModelsByName("M").first()->getRepository()->addObject(surface);
        surface->setTriangles(
            {geometry3D::Point(1, 0, 0), geometry3D::Point(0, 1, 0), geometry3D::Point(0, 0, 1)},
            {0, 1, 2}, {}, 1e-5);
        // The nine numbers are the matrix's rows, and a point is multiplied from the left as a
        // row. The corner (1,0,0) picks the first row and becomes (0,1,0); (0,1,0) picks the
        // second and becomes (-1,0,0); (0,0,1) stays. Read as columns, the turn would go the other
        // way. The translation by 0 in front changes nothing.
        QCOMPARE(api.transformObject("s1",
                     "<t><translate dx=\"0\"/><rotate x=\"0\" m=\"0 1 0 -1 0 0 0 0 1\"/></t>"),
            1);
        QCOMPARE(*surface->getVertex(0), geometry3D::Point(0, 1, 0));
        QCOMPARE(*surface->getVertex(1), geometry3D::Point(-1, 0, 0));
        QCOMPARE(*surface->getVertex(2), geometry3D::Point(0, 0, 1));
    }

    // A transformation with a value that is no number or lies beyond any real site moves
    // nothing and fails the command; a good one moves the object.
    void transformationsBeyondAnySiteAreRefused_data()
    {
        // Each part is put inside a t element. The status is 0 for a transformation that is
        // carried out and -1 for one that is refused.
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << "<translate dx=\"5\" dy=\"0\" dz=\"0\"/>" << 0;
        QTest::newRow("no number") << "<translate dx=\"nan\" dy=\"0\" dz=\"0\"/>" << -1;
        QTest::newRow("endless") << "<translate dx=\"inf\" dy=\"0\" dz=\"0\"/>" << -1;
        QTest::newRow("beyond any site") << "<translate dx=\"1e300\" dy=\"0\" dz=\"0\"/>" << -1;
        QTest::newRow("overflowing") << "<translate dx=\"1e400\" dy=\"0\" dz=\"0\"/>" << -1;
        QTest::newRow("cut") << "<translate dx=\"5e\" dy=\"0\" dz=\"0\"/>" << -1;
        // Scale, rotation centre and rotation matrix are read from different attributes, so each
        // gets a row with one bad number among good ones.
        QTest::newRow("scale beyond any site") << "<scale sx=\"1e300\" sy=\"1\" sz=\"1\"/>" << -1;
        QTest::newRow("rotation centre") << "<rotate x=\"inf\" m=\"1 0 0 0 1 0 0 0 1\"/>" << -1;
        QTest::newRow("rotation matrix") << "<rotate x=\"0\" m=\"1 0 0 0 nan 0 0 0 1\"/>" << -1;
    }
    void transformationsBeyondAnySiteAreRefused()
    {
        QFETCH(QString, part);
        QFETCH(int, status);
        RemoteProject project;
        domainBim::DomainGeometry* domain = project.navigator.getDomainGeometry();
        // The surface is placed in model M under top and gets the id s1, the one the command
        // names.
        model::IModel* model = domain->getProject()->getModelsByName("M").first();
        auto* surface = new domainGeometry3D::Surface(
            domain->findContainer(model->getID(), "top"), "s1", "S");
        model->getRepository()->addObject(surface);
        surface->setTriangles(
            {geometry3D::Point(1, 0, 0), geometry3D::Point(0, 1, 0), geometry3D::Point(0, 0, 1)},
            {0, 1, 2}, {}, 1e-5);
        basic::ErrorCode outcome;
        project.run(
            "<cmdTransformObject ID=\"s1\"><t>" + part + "</t></cmdTransformObject>", &outcome);
        QCOMPARE(outcome.code, status);
        // The first corner starts at x = 1. The good row moves it by 5 to 6; in the other rows it
        // must still be at 1, which shows that nothing was applied before the refusal.
        QCOMPARE(*surface->getVertex(0), geometry3D::Point(status == 0 ? 6 : 1, 0, 0));
        if (status < 0)
            QVERIFY2(outcome.text.startsWith(QStringLiteral("Invalid transformation: ")),
                qPrintable(outcome.text));
    }

    // An object with a point that is no number or lies beyond any real site is not made and
    // fails the command; a good one is made where it says.
    void objectsBeyondAnySiteAreNotMade_data()
    {
        // The text goes into the x of a point object as it stands, so rows can hold what no number
        // type could.
        QTest::addColumn<QString>("x");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << "5" << 0;
        QTest::newRow("no number") << "nan" << -3;
        QTest::newRow("endless") << "-inf" << -3;
        QTest::newRow("beyond any site") << "1e300" << -3;
        QTest::newRow("overflowing") << "1e400" << -3;
        QTest::newRow("cut") << "5e" << -3;
    }
    void objectsBeyondAnySiteAreNotMade()
    {
        QFETCH(QString, x);
        QFETCH(int, status);
        RemoteProject project;
        basic::ErrorCode outcome;
        const QStringList sent = project.run("<cmdCreateObject parentID=\"top\"><objectPoint "
                                             "name=\"P\"><p x=\""
                + x + "\" y=\"0\" z=\"0\"/></objectPoint></cmdCreateObject>",
            &outcome);
        QCOMPARE(outcome.code, status);
        QCOMPARE(sent.size(), 1);
        // In a refused row the message is the code -3. No element has that as its id, so the
        // lookup gives null.
        model::Element* made = project.element(sent.first());
        QCOMPARE(made != nullptr, status == 0);
        if (status == 0) {
            // The cast makes sure that the object is of the kind that was asked for and not merely
            // some element with the new id.
            auto* point = dynamic_cast<domainGeometry3D::ObjectPoint*>(made);
            QVERIFY(point && point->getPoint());
            QCOMPARE(point->getPoint()->x, 5.0);
            return;
        }
        QCOMPARE(sent.first(), QStringLiteral("-3"));
        // The reason repeats the value as it was written, for example 1e400 and not the infinity
        // it might have been read as.
        QCOMPARE(outcome.text, QStringLiteral("Invalid object: x=") + x);
    }

    // An empty selection is announced once, a selection with a drawn object every time.
    void selectionChangesAreAnnounced()
    {
        // Follows the selection from empty to one object and back, calling the announcement twice
        // at each stage to see whether it is repeated.
        RemoteProject project;
        // Builds a model with real triangles, since it is the drawn objects in the selection that
        // count here, not just the selected ids.
        auto* model = new domainGeometry3D::Model(QStringLiteral("S"));
        auto* container = new domainGeometry3D::GeometricContainer(
            model->getRoot(), QStringLiteral("sc"), QStringLiteral("C"));
        model->getRepository()->addObject(container);
        auto* surface = new domainGeometry3D::Surface(container, "s1", "S1");
        model->getRepository()->addObject(surface);
        surface->setTriangles(
            {geometry3D::Point(0, 0, 0), geometry3D::Point(2, 0, 0), geometry3D::Point(2, 0, 3)},
            {0, 1, 2}, {}, 1e-5);
        domainBim::FactoryGeometry::finishSurface(surface);
        project.navigator.addModelToGeometryProject(model);
        // The scene graph is brought up to date by hand after each change, so the announcement
        // below does not depend on when the view would next be drawn.
        domainGeometry3D::SceneGraph::instance()->forceUpdate();

        // Nothing has been selected so far, so two calls with an empty selection give no message.
        project.remote->sendSelectionChanged();
        project.remote->sendSelectionChanged();
        QCOMPARE(project.companion.messages(), QStringList());

        project.navigator.getDomainGeometry()->getProject()->setSelected(surface, true);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        project.remote->sendSelectionChanged();
        project.remote->sendSelectionChanged();
        QCOMPARE(project.companion.messages(),
            QStringList({"<selectionChanged/>", "<selectionChanged/>"}));

        // Going from one object to none is news once: the first of the two calls sends a message
        // and the second does not.
        project.navigator.getDomainGeometry()->getProject()->setSelected(surface, false);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        project.remote->sendSelectionChanged();
        project.remote->sendSelectionChanged();
        QCOMPARE(project.companion.messages(), QStringList {"<selectionChanged/>"});

        // The value has blanks around it and a capital letter and is still taken as false.
        // Selecting the surface afterwards then stays silent.
        project.run("<cmdEnableSignalSelectionChanged v=\" False \"/>");
        project.navigator.getDomainGeometry()->getProject()->setSelected(surface, true);
        domainGeometry3D::SceneGraph::instance()->forceUpdate();
        project.remote->sendSelectionChanged();
        QCOMPARE(project.companion.messages(), QStringList());
    }

    void viewpointsAreListedSavedAndDeleted()
    {
        RemoteProject project;
        velmarCore::ViewPointModel& viewpoints = *project.navigator.getViewPointModel();
        // The names are the ids in capitals, so the lists below show that ids are sent and not
        // names.
        for (const char* id : {"v1", "v2", "v3"}) {
            auto* viewpoint = new xqtgl::xQGLView(
                QString::fromLatin1(id), QStringLiteral("me"), QDateTime::currentDateTime());
            viewpoint->setName(QString::fromLatin1(id).toUpper());
            viewpoints.addViewpoint(0, viewpoint);
        }
        QCOMPARE(project.run("<cmdGetViewpoints/>"), QStringList {"<vpList>v1;v2;v3;</vpList>"});
        const QString file = project.root.filePath("out.VPXML");
        // The empty part and the unknown zz are passed over. The suffix in capitals is accepted
        // and kept in the file name that is sent back.
        QCOMPARE(project.run("<cmdSaveViewpoints file=\"" + file + "\" vpList=\"v3;;zz;v1\"/>"),
            QStringList {"<fileList>" + file + ";</fileList>"});
        QVERIFY(QFile::exists(file));
        // A suffix that is not known for viewpoints gives an empty file list, and so does the
        // unwritable path below, where the outcome carries the reason as well.
        QCOMPARE(project.run("<cmdSaveViewpoints file=\"x.txt\" vpList=\"v1\"/>"),
            QStringList {"<fileList></fileList>"});
        const QString unwritable = project.root.filePath("no/such/folder/out.vpxml");
        basic::ErrorCode outcome;
        QCOMPARE(
            project.run("<cmdSaveViewpoints file=\"" + unwritable + "\" vpList=\"v1\"/>", &outcome),
            QStringList {"<fileList></fileList>"});
        QVERIFY(!QFile::exists(unwritable));
        QCOMPARE(outcome.code, -1);
        QCOMPARE(outcome.text,
            QStringLiteral("No viewpoint file was written to [%1].").arg(unwritable));

        // The attribute is spelled vplist here and vpList in the next deletion, and both are
        // understood.
        project.run("<cmdDeleteViewpoints vplist=\"v2;;zz\"/>");
        QCOMPARE(project.run("<cmdGetViewpoints/>"), QStringList {"<vpList>v1;v3;</vpList>"});
        project.run("<cmdDeleteViewpoints vpList=\"v1\"/>");
        QCOMPARE(viewpoints.rowCount(), 0);
    }

    // A document has two file names, and either must find it. The blanks around the first one have
    // to be trimmed.
    void documentsAreRemovedByEitherFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("model file") << " /p/b.zrixml ";
        QTest::newRow("source file") << "/src/b.ifc";
    }
    void documentsAreRemovedByEitherFileName()
    {
        QFETCH(QString, name);
        RemoteProject project;
        domainBim::DocumentModel* documents = project.navigator.getDocumentModel();
        // Two documents with the same pattern of names, so that the test can tell removing the
        // right one from removing just any.
        for (const char* base : {"a", "b"}) {
            auto* document = new domainBim::Document;
            document->metaData.setExportFileName(QStringLiteral("/p/%1.zrixml").arg(base));
            document->metaData.setSourceFileName(QStringLiteral("/src/%1.ifc").arg(base));
            documents->addDocument(document);
        }
        const int before = documents->getDocuments().size();
        basic::ErrorCode outcome;
        project.run("<cmdRemoveDocument>" + name + "</cmdRemoveDocument>", &outcome);
        QCOMPARE(outcome.code, 1);
        QCOMPARE(documents->getDocuments().size(), before - 1);
        // Looks for both by file name afterwards: b must be gone and a must still be there.
        QVERIFY(!documents->findDocumentByFileName(QStringLiteral("/p/b.zrixml"), true));
        QVERIFY(documents->findDocumentByFileName(QStringLiteral("/p/a.zrixml"), true));
    }

    // The command adds an existing model file through the project's add route, with the axis
    // order, scale and namespace it carries; options no importer can apply are refused first.
    void documentsAreAddedWithTheCommandsOptions_data()
    {
        // Each attribute text begins with a blank, because it is appended directly to the
        // command's name. In refused rows the last two columns are fillers that are not compared.
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QList<int>>("axes");
        QTest::addColumn<double>("scale");
        QTest::newRow("defaults") << "" << 1 << QList<int> {0, 1, 2} << 1.0;
        // Two numbers set the first two axes and the third keeps its own place: "1 0" becomes 1,
        // 0, 2.
        QTest::newRow("two axes") << " swap=\"1 0\" scale=\"0.5\"" << 1 << QList<int> {1, 0, 2}
                                  << 0.5;
        // The 7 is no index of one of the three axes. Used unchecked, it would reach past the end
        // of a point's coordinates.
        QTest::newRow("axis out of range") << " swap=\"0 7 1\"" << -1 << QList<int>() << 0.0;
        QTest::newRow("no number") << " swap=\"x\"" << -1 << QList<int>() << 0.0;
        QTest::newRow("infinite scale") << " scale=\"inf\"" << -1 << QList<int>() << 0.0;
        // A scale of 0 is a proper number but would collapse the model into a single point.
        QTest::newRow("zero scale") << " scale=\"0\"" << -1 << QList<int>() << 0.0;
        QTest::newRow("scale no number") << " scale=\"nan\"" << -1 << QList<int>() << 0.0;
        QTest::newRow("scale beyond any site") << " scale=\"1e300\"" << -1 << QList<int>() << 0.0;
        QTest::newRow("scale overflowing") << " scale=\"1e400\"" << -1 << QList<int>() << 0.0;
        QTest::newRow("scale cut") << " scale=\"2.5e\"" << -1 << QList<int>() << 0.0;
    }
    void documentsAreAddedWithTheCommandsOptions()
    {
        QFETCH(QString, attributes);
        QFETCH(int, status);
        QFETCH(QList<int>, axes);
        QFETCH(double, scale);
        RemoteProject project;
        // Filled by the importer below. If it stays empty, the importer was not called.
        QList<domainBim::ImportOptions> received;
        QList<bool> dialogs;
        // Registers an importer for obj files that reads nothing: it notes the options it was
        // given and returns an empty model with status 1. The test thus sees what the command
        // passes on, without depending on a real file format.
        project.navigator.getImporters().add(QStringLiteral("obj"),
            [&received, &dialogs](velmarCore::ProjectBase&, const QString&,
                const domainBim::ImportOptions& options, bool interactive, basic::IProgress*) {
                received << options;
                dialogs << interactive;
                velmarCore::ModelImport result;
                result.options = options;
                result.status = 1;
                result.model = std::make_unique<domainGeometry3D::Model>(QStringLiteral("added"));
                return result;
            });
        const QString path = project.root.writeFile(QStringLiteral("my mesh.obj"), "v 0 0 0\n");
        const int before = project.navigator.getDocumentModel()->getDocuments().size();
        basic::ErrorCode outcome;
        project.run("<cmdAddDocument" + attributes + ">" + path + "</cmdAddDocument>", &outcome);
        QCOMPARE(outcome.code, status);
        if (status < 0) {
            // The refusal has to come before the importer runs, so no options were noted and the
            // number of documents is unchanged.
            QVERIFY(received.isEmpty());
            QCOMPARE(project.navigator.getDocumentModel()->getDocuments().size(), before);
            return;
        }
        QCOMPARE(received.size(), 1);
        // False here means that the importer was told not to open dialogs, as nobody may be there
        // to answer them.
        QCOMPARE(dialogs, QList<bool> {false});
        const domainBim::ImportOptions& options = received.first();
        // The extra parentheses are needed because the preprocessor would take the commas between
        // the braces for further arguments of the macro.
        QCOMPARE((QList<int> {options.axisIndex[0], options.axisIndex[1], options.axisIndex[2]}),
            axes);
        QCOMPARE(options.scale, scale);
        // No namespace was given, so it comes from the file name, with the blank replaced: my
        // mesh.obj gives my_mesh.obj.
        QCOMPARE(options.nameSpace, QStringLiteral("my_mesh.obj"));
        QCOMPARE(project.navigator.getDocumentModel()->getDocuments().size(), before + 1);
    }

    // Builds a second remote with null in place of the server and calls its reading slot directly.
    // It must report an error line and return, with nothing logged as received.
    void withoutServerNothingIsRead()
    {
        RemoteProject project;
        testSupport::RecordingProgress progress;
        velmarCore::Remote remote(&project.navigator, velmarCore::scriptApiOf(project.navigator),
            nullptr, &project.host, project.companion.port(), "i", &project.listener);
        remote.setProgress(&progress);
        remote.remoteReadCommand();
        QCOMPARE(progress.errors, QStringList {"No TCP Server"});
        QVERIFY(project.listener.lines.isEmpty());
    }

    // rootChildren is the number of children below the new model's root: 1 where a first container
    // is made with the model, 0 for types. It does not matter in rows where made is false.
    void modelsOfEachDomain_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("made");
        QTest::addColumn<int>("rootChildren");
        QTest::newRow("geometry") << "geometry" << true << 1;
        QTest::newRow("documents") << "documents" << true << 1;
        QTest::newRow("resources") << "res" << true << 1;
        QTest::newRow("types") << "types" << true << 0;
        QTest::newRow("quality checks") << "qa" << false << 0;
        QTest::newRow("take-off") << "qto" << false << 0;
        QTest::newRow("all") << "all" << false << 0;
        // A list of two domains is refused as well, since a model belongs to one.
        QTest::newRow("two domains") << "geometry;activities" << false << 0;
    }
    void modelsOfEachDomain()
    {
        QFETCH(QString, domain);
        QFETCH(bool, made);
        QFETCH(int, rootChildren);
        RemoteProject project;
        velmarCore::ProjectAPI& api = *velmarCore::scriptApiOf(project.navigator);
        // An unknown domain name gives -2, while a known one in which no model can be made gives
        // -1. Both come as text, in the place of an id.
        QCOMPARE(api.createModel("X", true, "xyz"), QStringLiteral("-2"));
        const QString id = api.createModel("X", true, domain);
        if (!made) {
            QCOMPARE(id, QStringLiteral("-1"));
            return;
        }
        model::IModel* created = project.navigator.getModelById(id);
        QVERIFY(created);
        QCOMPARE(created->getRootContainer()->childCount(), rootChildren);
        // The container made along with the model carries the model's name.
        if (rootChildren)
            QCOMPARE(
                dynamic_cast<model::IObject*>(created->getRootContainer()->childAt(0))->getName(),
                QStringLiteral("X"));
    }

    // A save that fails is answered over the channel when it ends, while its log stays on
    // the screen for a person who is not there; once the folder can take the files again,
    // the next save command is carried out, not refused as one still in progress.
    void aFailedSaveIsAnsweredWithNobodyAtTheWindow()
    {
        RemoteProject project;
        NobodyAtTheWindow nobody;
        project.root.writeFile(QStringLiteral("blocked"), "in the way");
        const QString file = project.root.filePath(QStringLiteral("blocked/P.pfs"));
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(file);
        project.navigator.setProjectInfo(info);

        testSupport::sendCommand(project.server.serverPort(), "<cmdSaveProject cmdID=\"s\"/>");
        QCOMPARE(project.companion.messages(1),
            QStringList {reply("s", -1, QStringLiteral("Error(s) saving Project %1 !").arg(file))});
        // The answer has arrived and no prompt was held, so the reply did not wait for somebody to
        // close the log.
        QCOMPARE(nobody.held, QStringList());
        // The log is a window that stays open beside the running program. It must still be visible
        // with the error in it after the reply has gone out.
        const domainBimGui::SavingProgressDialog* box = project.navigator.getFinishedSavingDialog();
        QVERIFY(box && box->isVisible());
        QVERIFY(box->html().contains(QStringLiteral("Error(s) writing Project!")));

        // Turns the plain file into a folder of the same name, after which the same save can
        // succeed without a change to the project.
        QVERIFY(QFile::remove(project.root.filePath(QStringLiteral("blocked"))));
        QVERIFY(QDir().mkdir(project.root.filePath(QStringLiteral("blocked"))));
        // Sent while the log of the failed save is still open. Its status of 1 shows that the open
        // log does not count as a save in progress.
        testSupport::sendCommand(project.server.serverPort(), "<cmdSaveProject cmdID=\"t\"/>");
        QCOMPARE(project.companion.messages(1), QStringList {reply("t", 1, "")});
        QVERIFY(QFile::exists(file));
        QCOMPARE(nobody.held, QStringList());
    }

    // A save that keeps a damaged file answers at once with the message the window shows
    // beside, and a command after it is answered as usual.
    void damagedFilesOfASaveAreToldInTheReply()
    {
        // Prepares a project whose colour scheme file was cut off, then saves it and looks at the
        // reply, the notice and the command that follows.
        RemoteProject project;
        NobodyAtTheWindow nobody;
        const QString file = project.root.filePath(QStringLiteral("P.pfs"));
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(file);
        project.navigator.setProjectInfo(info);
        project.run(QStringLiteral("<cmdSaveProject/>"));
        // The colour schemes' file as an opening leaves one it could not read whole.
        const QString schemes = project.root.filePath(QStringLiteral("P.cs.xml"));
        project.root.writeFile(QStringLiteral("P.cs.xml"), "<?xml version=\"1.0\"?>\n<schemes");
        // Marks the file as one that was opened but could not be read whole. Without the mark the
        // save would have no cause to treat it differently from a file of its own.
        model::fileToRead(schemes);
        model::markUnreadFile(schemes);
        // Sets the schemes as changed, so the save has something to write for this very file.
        project.navigator.getDomainGeometry()->getProject()->getColorSchemeModel().setModified(
            true);

        // The second command is sent without waiting for the first. Three messages are due: the
        // reply to s, the instance and the reply to i.
        testSupport::sendCommand(project.server.serverPort(), "<cmdSaveProject cmdID=\"s\"/>");
        testSupport::sendCommand(project.server.serverPort(), "<cmdGetInstance cmdID=\"i\"/>");
        const QStringList sent = project.companion.messages(3);
        QCOMPARE(nobody.held, QStringList());
        QCOMPARE(sent.size(), 3);
        // Found by their beginning and not by position, so the test does not fix the order of the
        // two answers.
        const QStringList saved
            = sent.filter(QStringLiteral("<cmd cmdID=\"s\" status=\"1\" statusMsg=\""));
        QCOMPARE(saved.size(), 1);
        QVERIFY2(saved.first().contains(QStringLiteral("Damaged Project Files: ")),
            qPrintable(saved.first()));
        // The new content goes beside the damaged file under the added suffix .new, and the reply
        // has to name that path.
        QVERIFY2(
            saved.first().contains(schemes + QStringLiteral(".new")), qPrintable(saved.first()));
        QVERIFY(sent.contains(reply("i", 1, "Instance: [instance-1]")));
        // The window gets the message as a notice, which is counted apart from the prompts that
        // hold somebody up.
        QCOMPARE(nobody.notices().size(), 1);
        QVERIFY(nobody.notices().first().startsWith(QStringLiteral("Damaged Project Files: ")));
    }

    // No command holds its caller: every command of the channel, sent bare as a companion sends
    // it on a project without a file, meets its notices without waiting for them and its
    // questions and choosers without showing them (the save asks for a file).
    void noCommandWaitsForAnybody()
    {
        // Takes the commands from the channel itself, so one that is added later is tried here
        // without a change to the test.
        RemoteProject project;
        testSupport::ScopedPrompts prompts;
        const QStringList commands = velmarCore::Remote::commandNames();
        QVERIFY(commands.contains(QStringLiteral("cmdSaveProject")));
        QStringList replies;
        // The command's name is used as its cmdID too. Replies can then be told apart, as in
        // <cmdHome cmdID="cmdHome"/>.
        for (const QString& command : commands) {
            testSupport::sendCommand(project.server.serverPort(),
                QStringLiteral("<%1 cmdID=\"%1\"/>").arg(command).toLatin1());
            replies << project.companion.messages(1).filter(QStringLiteral("<cmd cmdID="));
        }
        // One reply for each command: a missing one would mean that a command got stuck or ended
        // without an answer.
        QCOMPARE(replies.size(), commands.size());
        // The titles asked and the notices agree in number, so what reached the window was notices
        // and no question among them.
        QCOMPARE(prompts.askedTitles().size(), prompts.notices().size());
        QCOMPARE(prompts.unexpectedPrompts(), 0);
        const QStringList saved = replies.filter(QStringLiteral("cmdID=\"cmdSaveProject\""));
        QCOMPARE(saved.size(), 1);
        // The reply says that a file was asked for and none was chosen, so a peer can see why
        // nothing was saved. The quotes are escaped because the text stands in an attribute.
        QVERIFY2(saved.first().contains(QStringLiteral(
                     "No file chosen with nobody at the window: &quot;Save Project&quot;")),
            qPrintable(saved.first()));
    }

    // A save whose work asks a question is answered at once, the question named in the reply
    // with the answer that changes nothing; a save without a file says which file it asked for.
    void aRemoteSaveThatAsksIsAnsweredAtOnce()
    {
        // Two saves: the first lacks a file, the second has one and runs into a question that
        // another part of the program asks.
        RemoteProject project;
        NobodyAtTheWindow nobody;
        QStringList answers;
        // Stands in for work attached to a save: the handler asks its question while the save
        // command is still being carried out.
        QObject::connect(&project.navigator, &domainBim::BimProject::projectSaved,
            [&answers](const domainBim::ProjectSavedInfo&) {
                answers << QString::number(basicGui::question(
                    nullptr, QStringLiteral("Check In"), QStringLiteral("Check the project in?")));
            });
        testSupport::sendCommand(project.server.serverPort(), "<cmdSaveProject cmdID=\"n\"/>");
        QStringList sent = project.companion.messages(1);
        QCOMPARE(sent.size(), 1);
        // The outcome and the explanation are two lines of one attribute, and the line break
        // between them is written as &#10;. A plain line break would be turned into a blank by an
        // XML reader.
        QVERIFY2(sent.first().startsWith(QStringLiteral(
                     "<cmd cmdID=\"n\" status=\"-1\" statusMsg=\"No project file given.&#10;"
                     "No file chosen with nobody at the window: &quot;Save Project&quot; (")),
            qPrintable(sent.first()));
        QVERIFY2(sent.first().contains(QStringLiteral("VELMAR Project (*.pfs)) was asked for.")),
            qPrintable(sent.first()));

        const QString file = project.root.filePath(QStringLiteral("P.pfs"));
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(file);
        project.navigator.setProjectInfo(info);
        testSupport::sendCommand(project.server.serverPort(), "<cmdSaveProject cmdID=\"s\"/>");
        sent = project.companion.messages(1);
        // Nothing was held for the person who is not there.
        QCOMPARE(nobody.held, QStringList());
        QVERIFY(QFile::exists(file));
        // The handler must have run, as the comparison below would also hold for an empty list.
        QVERIFY(!answers.isEmpty());
        // Filtering by the number for No leaves the list as it was, so each answer given was No.
        QCOMPARE(answers.filter(QString::number(QMessageBox::No)), answers);
        QCOMPARE(sent.size(), 1);
        QVERIFY2(
            sent.first().startsWith(QStringLiteral("<cmd cmdID=\"s\" status=\"1\" statusMsg=\""
                                                   "Not asked with nobody at the window: "
                                                   "&quot;Check In: Check the project in?&quot;, "
                                                   "answered &quot;No&quot;.")),
            qPrintable(sent.first()));
    }

    // A script that the user runs at the window (as the scripts window runs it) keeps its
    // question: it waits for the user's answer, beyond the scripts' time limit. Commands that
    // arrive meanwhile are carried out and answered, their own scripts with their own limit;
    // one that fails leaves the user's script to go on.
    void aUsersScriptAsksWhileCommandsAreAnswered()
    {
        // A person who answers late. While the question stands open this user sends the prepared
        // commands and collects their answers, which shows that the channel goes on working inside
        // an open question.
        struct ThinkingUser : testSupport::ScopedPrompts
        {
            QMessageBox::StandardButton message(QWidget*, Icon, const QString& title,
                const QString&, QMessageBox::StandardButtons buttons,
                QMessageBox::StandardButton) override
            {
                asked << title;
                for (const QByteArray& command : commands)
                    testSupport::sendCommand(project->server.serverPort(), command);
                // Six messages belong to the three commands: the instance and its reply, 42 and
                // its reply, the error text and its reply.
                arrived = project->companion.messages(6);
                // Waits 3.5 seconds against a limit of 3, so a limit that went on counting during
                // the question would stop the script.
                QTest::qWait(3500);
                // Says Yes if that is among the buttons offered, which sets this answer apart from
                // the No given for an absent person.
                return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::NoButton;
            }
            // Both are filled in after the object is made, and before the script runs: the
            // question cannot be answered without them.
            RemoteProject* project = nullptr;
            QList<QByteArray> commands;
            QStringList asked;
            QStringList arrived;
        };
        RemoteProject project;
        // The user thinks longer than the limit; the save itself stays well within it.
        model::ScriptTimeLimit::setLimit(3000);
        ThinkingUser user;
        user.project = &project;
        user.commands
            = {"<cmdGetInstance cmdID=\"i\"/>", "<cmdRunScript cmdID=\"r\">6 * 7</cmdRunScript>",
                "<cmdRunScript cmdID=\"t\">throw 'broken'</cmdRunScript>"};
        const QString file = project.root.filePath(QStringLiteral("P.pfs"));
        domainBim::NavigatorProjectInfo info = project.navigator.getProjectInfo();
        info.setFileName(file);
        project.navigator.setProjectInfo(info);
        QStringList answers;
        // Asks at most once, even if the signal comes again, because answers is no longer empty by
        // then. A second question would send the commands twice.
        QObject::connect(&project.navigator, &domainBim::BimProject::projectSaved,
            [&answers](const domainBim::ProjectSavedInfo&) {
                if (answers.isEmpty())
                    answers << QString::number(basicGui::question(nullptr,
                        QStringLiteral("Check In"), QStringLiteral("Check the project in?")));
            });
        velmarCore::ScriptingModel& scripts = project.navigator.getScriptingModel();
        // The last expression is the script's result. Getting 'went on' back proves that the
        // script continued after the save and its question.
        scripts.appendScript(
            QStringLiteral("velmarAPI.saveProject(); 'went on'"), QStringLiteral("Save"));
        testSupport::RecordingProgress console;
        // Called on the scripting model directly and not through the channel, which is what makes
        // it the user's script and lets its question be shown.
        const QVariant result
            = scripts.callScriptByName(scripts.getScripts().last(), QString(), &console);
        QCOMPARE(user.asked, QStringList {QStringLiteral("Check In")});
        QCOMPARE(answers, QStringList {QString::number(QMessageBox::Yes)});
        QCOMPARE(result.toString(), QStringLiteral("went on"));
        QStringList replies = user.arrived.filter(QStringLiteral("<cmd cmdID="));
        // Sorted, since the order in which the three commands finish is not what this test is
        // about.
        replies.sort();
        QCOMPARE(replies,
            QStringList(
                {reply("i", 1, "Instance: [instance-1]"), reply("r", 1, ""),
                    reply("t", -1, "ERROR:uncaught exception at line 1: broken")}));
        QVERIFY(user.arrived.contains(QStringLiteral("42")));
        // Neither the commands' scripts nor the user's long pause may have led to a timeout
        // message.
        QVERIFY(!user.arrived.join('\n').contains(QStringLiteral("timed out")));
    }

    void receivedCommandsAreCountedAndLogged()
    {
        RemoteProject project;
        // Drops what was logged while the project was set up, so the counts below start from an
        // empty list.
        project.listener.lines.clear();
        testSupport::sendCommand(project.server.serverPort(), "<cmdGetInstance cmdID=\"1\"/>");
        QCOMPARE(project.companion.messages(),
            QStringList(
                {"<instance ID=\"instance-1\" />", reply("1", 1, "Instance: [instance-1]")}));
        // The text <cmdGetInstance cmdID="1"/> has 27 characters, and the number in brackets is
        // the running count of commands.
        QCOMPARE(project.listener.lines,
            QStringList {"[1] Received 27 bytes\n[<cmdGetInstance cmdID=\"1\"/>]"});
        // Fourteen more commands of four bytes each. With the first one that makes 15 lines, and
        // the extra line "count 15" brings the log to 16.
        for (int i = 2; i <= 15; ++i)
            testSupport::sendCommand(project.server.serverPort(), "<x/>");
        project.companion.messages();
        QCOMPARE(project.listener.lines.size(), 16);
        const int reached = project.listener.lines.indexOf(QStringLiteral("count 15"));
        QVERIFY(reached > 0);
        // The line with the count comes directly before the entry of the command that reached it.
        QCOMPARE(project.listener.lines.value(reached + 1),
            QStringLiteral("[15] Received 4 bytes\n[<x/>]"));
    }

    // A command is taken only with the channel's token; the refusal says why.
    void theTokenIsChecked_data()
    {
        // Refused rows differ in the reason alone; the status is -401 in each of those that get a
        // reply.
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no token") << QByteArray("<cmdGetInstance cmdID=\"1\"/>")
                                  << QStringList {
                                         reply("1", -401, "Command refused: it carries no token.")};
        // Differs from the right token just in the case of its last letter, so a comparison that
        // ignores case would let it pass.
        QTest::newRow("wrong token")
            << QByteArray("<cmdGetInstance cmdID=\"1\" token=\"secreT\"/>")
            << QStringList {reply("1", -401, "Command refused: its token is wrong.")};
        // Begins with the whole right token and goes on, so comparing no more than the token's
        // length would accept it.
        QTest::newRow("longer token")
            << QByteArray("<cmdGetInstance cmdID=\"1\" token=\"secret1\"/>")
            << QStringList {reply("1", -401, "Command refused: its token is wrong.")};
        // Refused like the others, but without a cmdID there is nothing to reply to. That it was
        // not carried out shows in the count of homes.
        QTest::newRow("no cmdID") << QByteArray("<cmdHome/>") << QStringList();
        // The token counts only as written, never as an entity the message declares.
        QTest::newRow("token of a declared entity")
            << QByteArray("<!DOCTYPE c [<!ENTITY t \"secret\">]>"
                          "<cmdGetInstance cmdID=\"1\" token=\"&t;\"/>")
            << QStringList {reply("1", -401, "Command refused: it declares a document type.")};
        QTest::newRow("token") << QByteArray("<cmdGetInstance cmdID=\"1\" token=\"secret\"/>")
                               << QStringList {"<instance ID=\"instance-1\" />",
                                      reply("1", 1, "Instance: [instance-1]")};
    }
    // Sends the command over the socket, since the token is asked of commands that are received
    // and not of those the program runs itself.
    void theTokenIsChecked()
    {
        QFETCH(QByteArray, command);
        QFETCH(QStringList, expected);
        RemoteProject project;
        project.remote->setToken("secret");
        testSupport::sendCommand(project.server.serverPort(), command);
        QCOMPARE(project.companion.messages(), expected);
        // The log shows received text, so this checks that the token does not appear in it, quoted
        // as it would be in an attribute.
        QVERIFY(!project.listener.lines.join('\n').contains("\"secret\""));
        QCOMPARE(project.host.homes, 0);
        // A script of the program itself needs no token.
        QCOMPARE(project.remote->executeCommand("<cmdHome/>").code, 1);
        QCOMPARE(project.host.homes, 1);
    }

    // A connection that stays open and silent holds nothing up: later commands run while it
    // waits, and its own command is taken when its time runs out.
    void aSilentConnectionBlocksNothing()
    {
        // Opens a connection, sends half a command and leaves it. A second, complete command must
        // be answered in the meantime.
        RemoteProject project;
        QTcpSocket silent;
        silent.connectToHost(QHostAddress(QHostAddress::LocalHost), project.server.serverPort());
        QVERIFY(silent.waitForConnected(1000));
        silent.write("<cmdGetInstance cmdID=\"late\"");
        QVERIFY(silent.waitForBytesWritten(1000));
        QElapsedTimer clock;
        // A reader that waited for the rest of the command would hold up the event loop, and the
        // 50 ms would stretch to its waiting time.
        clock.start();
        QTest::qWait(50);
        QVERIFY(clock.elapsed() < 1000);
        testSupport::sendCommand(project.server.serverPort(), "<cmdGetInstance cmdID=\"now\"/>");
        QCOMPARE(project.companion.messages(),
            QStringList(
                {"<instance ID=\"instance-1\" />", reply("now", 1, "Instance: [instance-1]")}));
        // The first connection must still be open after the other command was answered; closing it
        // would have been another way of not being held up.
        QCOMPARE(silent.state(), QAbstractSocket::ConnectedState);
        // The missing end is sent and the connection closed. The two parts must have been put
        // together, since the reply carries the cmdID from the first part.
        silent.write("/>");
        QVERIFY(silent.waitForBytesWritten(1000));
        silent.disconnectFromHost();
        QCOMPARE(project.companion.messages(),
            QStringList(
                {"<instance ID=\"instance-1\" />", reply("late", 1, "Instance: [instance-1]")}));
    }

    // Idle connections of other local processes never keep the companion out: a command with
    // the token runs while 200 of them stand open.
    void idleConnectionsWithoutTheTokenKeepNobodyOut()
    {
        RemoteProject project;
        project.remote->setToken("secret");
        // Held by pointer, because a QTcpSocket can be neither copied nor moved when the vector
        // grows.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < 200; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(
                QHostAddress(QHostAddress::LocalHost), project.server.serverPort());
            // The window's loop takes each connection as it comes.
            QTRY_COMPARE(idle.back()->state(), QAbstractSocket::ConnectedState);
        }
        // Lets the server take in what is still pending before the command arrives behind the 200
        // open connections.
        QTest::qWait(50);
        testSupport::sendCommand(
            project.server.serverPort(), "<cmdGetInstance cmdID=\"1\" token=\"secret\"/>");
        QCOMPARE(project.companion.messages(),
            QStringList(
                {"<instance ID=\"instance-1\" />", reply("1", 1, "Instance: [instance-1]")}));
    }

    // While the channel has a token, whoever listens on the companion port hears nothing
    // before a command carried the token.
    void notificationsWaitForTheToken()
    {
        // Goes through the states of a channel with a token: silent before, still silent after a
        // wrong one, and open after the right one.
        RemoteProject project;
        project.remote->setToken("secret");
        project.remote->sendProjectClosed({"P", "/p/P.pfs"});
        project.remote->sendShow();
        QCOMPARE(project.companion.messages(), QStringList());
        // A command with the wrong token must not open the channel. The notification sent right
        // after it is kept back as well.
        testSupport::sendCommand(project.server.serverPort(), "<cmdHome token=\"wrong\"/>");
        project.remote->sendShow();
        QCOMPARE(project.companion.messages(), QStringList());
        testSupport::sendCommand(project.server.serverPort(), "<cmdHome token=\"secret\"/>");
        // Waits for the command to be carried out before looking for messages, as it comes in over
        // a socket and through the event loop.
        QTRY_COMPARE(project.host.homes, 1);
        // What waited goes out first, in order.
        QStringList got;
        // Each look takes away what has arrived, so the pieces are gathered in got until there are
        // enough. The macro repeats the whole expression until it holds or its time is up.
        QTRY_VERIFY((got += project.companion.messages()).size() >= 3);
        QCOMPARE(got.size(), 3);
        QVERIFY(got.at(0).startsWith(QStringLiteral("<projectClosed")));
        // One show was sent before the wrong token and one after it, so both follow the closed
        // project in the order of the calls.
        QCOMPARE(got.mid(1), (QStringList {"<show/>", "<show/>"}));
        // From now on a notification goes out directly and is not kept back any more.
        project.remote->sendShow();
        QCOMPARE(project.companion.messages(), QStringList {"<show/>"});
    }

    // A companion port that takes no connection (a local process holds it and accepts
    // nothing) does not hold up the window: refusals are sent without waiting for it.
    void refusalsNeverWaitForTheCompanion()
    {
        RemoteProject project;
        FullPort full;
        QVERIFY(full.isFull());
        // Replaces the project's remote by one that talks to the full port. The old one is deleted
        // by the assignment, and its signal connections go with it.
        project.remote = std::make_unique<velmarCore::Remote>(&project.navigator,
            velmarCore::scriptApiOf(project.navigator), &project.server, &project.host, full.port(),
            QStringLiteral("instance-1"), &project.listener);
        // The new remote has to be connected to the server again, or no command would reach it.
        // Naming it as the receiver ends the connection when it is deleted.
        QObject::connect(&project.server, &QTcpServer::newConnection, project.remote.get(),
            &velmarCore::Remote::remoteReadCommand);
        project.remote->setToken("secret");
        // Counts the refusals in the log, because replies cannot be read from a port that accepts
        // nothing.
        const auto refusals = [&project]() {
            return project.listener.lines.filter(QStringLiteral("Command refused")).size();
        };

        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 3; ++i)
            testSupport::sendCommand(project.server.serverPort(), "<cmdHome cmdID=\"x\"/>");
        // The generous ten seconds are just there to collect the refusals. The real demand is the
        // next line, less than 2.5 seconds for all three, which also tells the time it took.
        QTRY_COMPARE_WITH_TIMEOUT(refusals(), 3, 10000);
        QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(project.host.homes, 0);
    }

    // The first row is exactly as long as allowed and must be carried out. One byte more must not
    // be, so the limit itself still counts as allowed.
    void theLengthIsLimitedBeforeTheToken_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("homes");
        QTest::newRow("at the limit") << velmarCore::Remote::MaxCommandSize << 1;
        QTest::newRow("one byte more") << velmarCore::Remote::MaxCommandSize + 1 << 0;
        QTest::newRow("ten times the limit") << 10 * velmarCore::Remote::MaxCommandSize << 0;
    }
    // A received command longer than the limit is cut off unread, even with the right token.
    void theLengthIsLimitedBeforeTheToken()
    {
        QFETCH(qint64, size);
        QFETCH(int, homes);
        RemoteProject project;
        project.remote->setToken("secret");
        QByteArray command("<cmdHome token=\"secret\"");
        // Fills the tag with blanks so that the command has exactly the wanted size. For 100
        // bytes, the beginning takes 23 and the end 2, which leaves 75 blanks. The XML stays valid
        // whatever the length.
        command += QByteArray(int(size) - command.size() - 2, ' ');
        command += "/>";
        QTcpSocket sender;
        sender.connectToHost(QHostAddress(QHostAddress::LocalHost), project.server.serverPort());
        QVERIFY(sender.waitForConnected(1000));
        sender.write(command);
        // Closes once the written bytes have gone out, as disconnectFromHost waits for pending
        // data.
        sender.disconnectFromHost();
        const QString refused = QStringLiteral("Command refused: it is longer than %1 bytes.")
                                    .arg(velmarCore::Remote::MaxCommandSize);
        // Waits for either result, carried out or refused, so the test ends as soon as one is
        // known. The checks after it then say which one was right.
        QTRY_VERIFY_WITH_TIMEOUT(
            project.host.homes > 0 || project.listener.lines.join('\n').contains(refused), 20000);
        QCOMPARE(project.host.homes, homes);
        QCOMPARE(project.listener.lines.join('\n').contains(refused), homes == 0);
    }

    // A peer's window placement is held to the screens' available area: a size is raised to the
    // smallest one that shows the controls and cut to the screen, a window reaching past an
    // edge is moved in, and what is no whole number, a negative size, a size no screen holds or
    // a corner on no screen is refused and leaves the window where it was.
    void windowPlacementIsHeldToTheScreens_data()
    {
        // The rectangles are worked out from the real screen, so the rows hold for whatever screen
        // the test runs on.
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QRect>("placed");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Writes the four attributes of a placement made of whole numbers. Rows with other text
        // spell them out themselves.
        const auto at = [](int x, int y, int w, int h) {
            return QStringLiteral("x=\"%1\" y=\"%2\" w=\"%3\" h=\"%4\"")
                .arg(x)
                .arg(y)
                .arg(w)
                .arg(h);
        };
        const QPoint in = area.topLeft() + QPoint(10, 20);
        QTest::newRow("inside") << at(in.x(), in.y(), 300, 250) << QRect(in, QSize(300, 250));
        // The position is kept while the size is raised from 10 by 0 to 200 by 150. A size of 0 is
        // thus too small but not refused, unlike a negative one.
        QTest::newRow("below the smallest")
            << at(in.x(), in.y(), 10, 0) << QRect(in, QSize(200, 150));
        // QRect counts its last pixel in: an area from 0 with width 800 has right() = 799. So
        // right() + 1 - 300 gives 500, and a window 300 wide ends exactly at the edge.
        QTest::newRow("past the right and bottom edges")
            << at(area.right() - 50, area.bottom() - 40, 300, 250)
            << QRect(area.right() + 1 - 300, area.bottom() + 1 - 250, 300, 250);
        QTest::newRow("a pixel past the left and top edges")
            << at(area.x() - 1, area.y() - 1, 300, 250) << QRect(area.topLeft(), QSize(300, 250));
        // 250 of the 300 pixels lie past the edge. The window is moved in with its size unchanged
        // rather than cut.
        QTest::newRow("mostly past the left edge")
            << at(area.x() - 250, in.y(), 300, 250)
            << QRect(QPoint(area.x(), in.y()), QSize(300, 250));
        QTest::newRow("the whole screen")
            << at(area.x(), area.y(), area.width(), area.height()) << area;
        // A null rectangle marks the rows in which the command must fail.
        const QRect refused;
        QTest::newRow("wider than the screens")
            << at(in.x(), in.y(), area.width() + 1, 250) << refused;
        QTest::newRow("negative size") << at(in.x(), in.y(), 300, -1) << refused;
        // Adding a position to this size would overflow an int, so the size has to be refused
        // before any such sum.
        QTest::newRow("largest integer") << at(in.x(), in.y(), 2147483647, 2147483647) << refused;
        QTest::newRow("corner on no screen")
            << at(area.right() + 100000, in.y(), 300, 250) << refused;
        QTest::newRow("negative corner off the screens")
            << at(area.x() - 100000, area.y() - 100000, 300, 250) << refused;
        // The number does not fit into 32 bits. Cut down to an int it could pass for an ordinary
        // width.
        QTest::newRow("beyond an integer")
            << QStringLiteral("x=\"1\" y=\"1\" w=\"99999999999\" h=\"300\"") << refused;
        QTest::newRow("not a number")
            << QStringLiteral("x=\"1\" y=\"1\" w=\"nan\" h=\"300\"") << refused;
        QTest::newRow("fraction") << QStringLiteral("x=\"1\" y=\"1\" w=\"300.5\" h=\"300\"")
                                  << refused;
        // The height is left out altogether. A missing attribute is refused and not filled in from
        // the window's present size.
        QTest::newRow("missing") << QStringLiteral("x=\"1\" y=\"1\" w=\"300\"") << refused;
        QTest::newRow("not written")
            << QStringLiteral("x=\"1\" y=\"1\" w=\"x\" h=\"300\"") << refused;
    }
    void windowPlacementIsHeldToTheScreens()
    {
        QFETCH(QString, asked);
        QFETCH(QRect, placed);
        RemoteProject project;
        // A known placement to start from, which a refused command must leave exactly as it is.
        const QRect before(
            QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(5, 5),
            QSize(400, 300));
        project.window.setGeometry(before);
        basic::ErrorCode outcome;
        project.run(QStringLiteral("<cmdSetWinPosSize cmdID=\"p\" %1/>").arg(asked), &outcome);
        if (placed.isNull()) {
            QCOMPARE(outcome.code, -1);
            QVERIFY2(outcome.text.startsWith(QStringLiteral("Invalid window position or size")),
                qPrintable(outcome.text));
            QCOMPARE(project.window.geometry(), before);
            return;
        }
        QCOMPARE(outcome.code, 1);
        // Compares the position with pos() and the size with size(). For a window with a frame
        // these differ in kind: pos() includes the frame and size() does not.
        QCOMPARE(QRect(project.window.pos(), project.window.size()), placed);
    }

    // A number a peer writes as a property value must read as a finite number of its type:
    // one that does not is refused before anything is written, and the reply says why. One
    // that reads goes on to the property database (this project has none).
    void propertyNumbersThatDoNotReadAreNotWritten_data()
    {
        // The column read says whether the text is a number of the given type. It selects the
        // expected message, since the status is the same for both cases.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("read");
        QTest::newRow("double") << "xs:double"
                                << "2.5" << true;
        QTest::newRow("long") << "xs:long"
                              << "12" << true;
        QTest::newRow("not a number") << "xs:double"
                                      << "nan" << false;
        QTest::newRow("infinite") << "xs:double"
                                  << "-inf" << false;
        QTest::newRow("beyond a double") << "xs:double"
                                         << "1e400" << false;
        QTest::newRow("text as double") << "xs:float"
                                        << "abc" << false;
        // Proper as a double but not as a whole number, so the check has to follow the type and
        // not just look for digits.
        QTest::newRow("fraction as long") << "xs:long"
                                          << "1.5" << false;
        // Twenty digits, about 1e20, while a signed 64-bit number ends near 9.2e18.
        QTest::newRow("beyond a long") << "xs:int"
                                       << "99999999999999999999" << false;
    }
    void propertyNumbersThatDoNotReadAreNotWritten()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, read);
        RemoteProject project;
        basic::ErrorCode outcome;
        project.run(QStringLiteral("<cmdSetPropertyValue cmdID=\"w\" pName=\"P\" pType=\"%1\" "
                                   "pValue=\"%2\">e1</cmdSetPropertyValue>")
                        .arg(type, text),
            &outcome);
        // All rows fail, as there is no database to write to. Whether the number was accepted
        // shows in the text alone: with the code -1 it got as far as the writing, with "is no ...
        // number" it was stopped before.
        QCOMPARE(outcome.code, -1);
        QCOMPARE(outcome.text,
            read ? QStringLiteral("Property value [P] not written (-1)")
                 : QStringLiteral("Property value [P] not written: [%1] is no %2 number")
                       .arg(text, type));
    }

    void windowCommandsFailWithoutAHost_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("home") << "<cmdHome cmdID=\"1\"/>";
        QTest::newRow("message") << "<cmdMessage cmdID=\"1\">hello</cmdMessage>";
        // This placement also lacks two attributes, yet the missing window must be the reason
        // given, so the host is checked first.
        QTest::newRow("window placement") << "<cmdSetWinPosSize cmdID=\"1\" x=\"1\" w=\"9\"/>";
    }
    void windowCommandsFailWithoutAHost()
    {
        QFETCH(QString, command);
        RemoteProject project;
        // The same remote as before but with null for the host. It still has the server, the
        // companion port and the listener, so the failure can be answered.
        project.remote = std::make_unique<velmarCore::Remote>(&project.navigator,
            velmarCore::scriptApiOf(project.navigator), &project.server, nullptr,
            project.companion.port(), QStringLiteral("instance-1"), &project.listener);
        basic::ErrorCode outcome;
        const QStringList sent = project.run(command, &outcome);
        QCOMPARE(outcome.code, velmarCore::Remote::NoHostStatus);
        QCOMPARE(sent,
            QStringList {reply("1", velmarCore::Remote::NoHostStatus,
                "The remote-control channel has no window.")});
    }

    // Runs the same two script calls before and after the navigator gets its remote, which shows
    // what a script sees when there is no channel.
    void scriptsReachTheChannelThroughTheProject()
    {
        RemoteProject project;
        velmarCore::ScriptingModel& scripts = project.navigator.getScriptingModel();
        int status = 0;
        // Without a remote the calls do nothing and answer false and 0; they do not throw.
        QCOMPARE(scripts.runScript("velmarAPI.sendRemoteMessage('hi')", status).toBool(), false);
        QCOMPARE(scripts.runScript("velmarAPI.message('<cmdHome/>')", status).toInt(), 0);
        project.navigator.setRemote(project.remote.get());
        QCOMPARE(scripts.runScript("velmarAPI.sendRemoteMessage('hi')", status).toBool(), true);
        QCOMPARE(project.companion.messages(), QStringList {"hi"});
        QCOMPARE(scripts.runScript("velmarAPI.message('<cmdHome/>')", status).toInt(), 1);
        QCOMPARE(project.host.homes, 1);
        // Taken out again, so the navigator keeps no pointer to the remote while the project is
        // torn down.
        project.navigator.setRemote(nullptr);
    }

    // A command's script that opens a project while the open one holds unsaved changes leaves
    // them as the window's own opening does when nobody answers its save question: the
    // project stays open with its changes, and the reply says why nothing was opened.
    void aRemoteScriptOpensNoProjectOverUnsavedChanges()
    {
        RemoteProject project;
        const QString file = project.root.filePath(QStringLiteral("Saved.pfs"));
        int status = 0;
        // Saving first gives the project an existing file and no open changes. The file can then
        // serve as the one the script tries to open.
        project.navigator.saveProjectAs(file, status);
        QCOMPARE(status, 1);
        model::Element* changed = project.element(QStringLiteral("e1"));
        QVERIFY(changed);
        // Just notes a change in the model's metadata. That is enough for the project to count as
        // unsaved, without altering e1 itself.
        project.navigator.getDomainGeometry()
            ->getProject()
            ->findModelOfObject(changed)
            ->getMetaData()
            .addModification();
        QVERIFY(project.navigator.hasUnsavedChanges());

        testSupport::sendCommand(project.server.serverPort(),
            QStringLiteral("<cmdRunScript cmdID=\"o\">velmarAPI.openProject(\"%1\", false)"
                           "</cmdRunScript>")
                .arg(file)
                .toLatin1());
        const QStringList sent = project.companion.messages(1);
        // The messages are printed if this fails, as they would tell what the script did instead.
        // That e1 can still be found shows that the project was not replaced.
        QVERIFY2(project.navigator.hasUnsavedChanges(), qPrintable(sent.join(QLatin1Char('\n'))));
        QVERIFY(project.element(QStringLiteral("e1")));
        // The reply says why: the script stopped at the refused opening, and the question
        // nobody was asked.
        const QStringList replies = sent.filter(QStringLiteral("<cmd cmdID=\"o\""));
        QCOMPARE(replies.size(), 1);
        // The refused opening throws inside the script, so the reply carries the line number and
        // the API's reason together. The second check looks for the question that was not put to
        // anybody.
        QVERIFY2(replies.first().startsWith(QStringLiteral(
                     "<cmd cmdID=\"o\" status=\"-1\" statusMsg=\"ERROR:uncaught exception at "
                     "line 1: Error: Project [%1] not opened: User cancelled closing of current "
                     "project.")
                                                .arg(file)),
            qPrintable(replies.first()));
        QVERIFY2(replies.first().contains(QStringLiteral("Not asked with nobody at the window: ")),
            qPrintable(replies.first()));
        QCOMPARE(project.prompts.askedTitles(), QStringList());
    }

    // Every command of the channel answers a failing input as a failure: a status below 0 and
    // the reason.
    void commandsThatCanFailAnswerTheirFailure_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reason");
        // One row for each command of the shared table, labelled with its name, so a failure names
        // the command directly.
        for (const FailingCommand& row : failingCommands())
            QTest::newRow(qPrintable(row.name)) << row.command << row.reason;
    }
    void commandsThatCanFailAnswerTheirFailure()
    {
        QFETCH(QString, command);
        QFETCH(QString, reason);
        RemoteProject project;
        basic::ErrorCode outcome;
        project.run(command, &outcome);
        // Both halves of an answer are needed: a negative status for programs, and a text that is
        // not empty for people. The status is printed if it is not negative.
        QVERIFY2(outcome.code < 0, qPrintable(QString::number(outcome.code)));
        QVERIFY2(!outcome.text.isEmpty() && outcome.text.startsWith(reason),
            qPrintable(outcome.text));
    }

    // The commands come from the channel itself: each is either a failing row above or named
    // here among those that cannot fail with a host at the window, so that a command added
    // later is decided or fails this test.
    void everyCommandIsDecided()
    {
        // They only read, show or select, or answer a count (0: nothing done); the window's
        // commands fail without a host (windowCommandsFailWithoutAHost).
        QStringList decided {"cmdCreateModel", "cmdDeleteObjects", "cmdDeleteViewpoints",
            "cmdEnableSignalSelectionChanged", "cmdGetCamera", "cmdGetInstance",
            "cmdGetNavigationMode", "cmdGetPointList", "cmdGetProject", "cmdGetPropertyValue",
            "cmdGetPropertyValuesOfSelected", "cmdGetPropertyValuesOfVisible", "cmdGetSelected",
            "cmdGetViewpoints", "cmdGetVisible", "cmdGetWinPosSize", "cmdHasElement",
            "cmdHasMaterial", "cmdHideSelected", "cmdHome", "cmdMessage", "cmdOpenProject",
            "cmdRepaint", "cmdSelect", "cmdSelectAll", "cmdSetNavigationMode", "cmdShowAll",
            "cmdShowSelectedOnly", "cmdZoomToSelected", "cmdZoomToVisible"};
        // Adds the names of the failing table to the list above. A command in both places would
        // then stand twice and fail the comparison.
        for (const FailingCommand& row : failingCommands())
            decided << row.name;
        // The lists are compared entry by entry, so this one has to be in the order in which the
        // channel gives its names, which is sorted.
        decided.sort();
        QCOMPARE(decided, velmarCore::Remote::commandNames());
    }

    // An added file that is not added answers why: a file listed already, a SketchUp file this
    // build cannot read, an MS Project file that needs MS Project itself.
    void documentsNotAddedAnswerWhy_data()
    {
        // A reason may hold a marker for the file's path, which is known only when the test runs,
        // because the file is written into the project's folder then.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("listed already") << "crate.obj" << "Document [%1] already added.";
        // This reason and the next depend on what the build and the system offer. With the library
        // or the other program at hand the texts would be different.
        QTest::newRow("SketchUp") << "shop.skp"
                                  << "This build reads no SketchUp files: the SketchUp library "
                                     "is not part of it.";
        QTest::newRow("MS Project") << "plan.mpp"
                                    << "Could not connect to MS Project. COM Object is null.";
    }
    void documentsNotAddedAnswerWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        RemoteProject project;
        NobodyAtTheWindow nobody;
        velmarCore::connectMeshFormats(project.navigator);
        // The file has to exist, or the command would stop at the missing file before it reached
        // the reason tested here. Its content is the same for all three kinds.
        const QString path = project.root.writeFile(name, "v 0 0 0\n");
        // Lists the obj file as a document beforehand, so that adding it again meets the entry.
        // The other two files fail by their kind.
        if (name.endsWith(QLatin1String(".obj"))) {
            auto* document = new domainBim::Document;
            document->metaData.setExportFileName(path);
            project.navigator.getDocumentModel()->addDocument(document);
        }
        const int before = project.navigator.getDocumentModel()->getDocuments().size();
        testSupport::sendCommand(project.server.serverPort(),
            ("<cmdAddDocument cmdID=\"a\">" + path + "</cmdAddDocument>").toLatin1());
        const QStringList sent = project.companion.messages(1);
        QCOMPARE(sent.size(), 1);
        // The path is filled in just where the reason has a marker, since Qt warns when arg finds
        // none to replace.
        QVERIFY2(sent.first().startsWith(QStringLiteral("<cmd cmdID=\"a\" status=\"-1\" statusMsg=\"")
                                             + (reason.contains(QLatin1String("%1"))
                                                     ? reason.arg(path)
                                                     : reason)),
            qPrintable(sent.first()));
        // The count was taken after the prepared document was listed, so it must be the same in
        // all rows. No prompt may have been held either.
        QCOMPARE(project.navigator.getDocumentModel()->getDocuments().size(), before);
        QCOMPARE(nobody.held, QStringList());
    }
};

VELMAR_TEST(TestRemote)
#include "tst_remote.moc"
