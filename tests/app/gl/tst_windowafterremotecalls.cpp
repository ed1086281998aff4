#include "programrun.h"
#include "windowwalk.h"

#include <velmarApp/projectlistmodel.h>
#include <velmarApp/windowremotechannel.h>

#include <domainBim/domaingeometry.h>
#include <domainGeometry3D/geometrymodel.h>
#include <domainGeometry3D/geometryproject.h>

#include <projectapi/remotechannel.h>

#include <testSupport/testregistry.h>

#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QWindow>

#include <memory>

using namespace windowTests;

namespace {

// The companion's end of the real window's remote channel, started as the program starts it.
class Channel
{
public:
    explicit Channel(velmarZenta& window)
    {
        velmarCore::AppConfig config = testConfig();
        config.remoteControl = true;
        config.remoteControlPort = 0;
        config.remoteCompanionPort = m_companion.server.serverPort();
        m_started = WindowRemoteChannel::start(window, config);
        m_channel = m_started ? &m_started->channel() : nullptr;
    }

    bool isOpen() const { return m_channel != nullptr; }

    // Sends the command with the token and waits for its reply; the reply, empty when none came.
    QString call(QString command)
    {
        command.replace(QStringLiteral("%TOKEN"),
            QString::fromLatin1(testSupport::readFile(m_channel->tokenFile())));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_channel->server()->serverPort());
        if (!socket.waitForConnected(5000))
            return QString();
        socket.write(command.toUtf8());
        socket.waitForBytesWritten(5000);
        socket.disconnectFromHost();
        QString reply;
        const auto replied = [&] {
            for (const QString& message : m_companion.messages)
                if (message.startsWith(QLatin1String("<cmd cmdID=\"c\"")))
                    reply = message;
            return !reply.isEmpty();
        };
        if (!QTest::qWaitFor(replied, 120000))
            return QString();
        m_companion.messages.clear();
        return reply;
    }

private:
    programRun::CompanionServer m_companion;
    std::unique_ptr<WindowRemoteChannel> m_started;
    velmarCore::RemoteChannel* m_channel = nullptr;
};

// The progress and log boxes of long operations on the screen.
QList<QWidget*> shownLogBoxes()
{
    QList<QWidget*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("domainBimGui::ProgressLogDialog") && widget->isVisible())
            boxes << widget;
    return boxes;
}

int shownMessageBoxes()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QMessageBox*>(widget) && widget->isVisible() ? 1 : 0;
    return count;
}

// A click on the tool bar's menu button as the X server hands it to the window, through
// the window's own input path, which a window left blocked drops; whether the menu opened.
bool menuOpensOnAClick(velmarZenta& window)
{
    QToolButton* button = window.ui.toolButtonMainMenu;
    const QPoint centre = button->mapTo(&window, button->rect().center());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    const bool opened = QTest::qWaitFor([&] { return window.mainMenu->isVisible(); }, 3000);
    window.mainMenu->hide();
    return opened;
}

} // namespace

// The main window after a command of the remote channel that shows a progress or log box
// (the save's, the export's): the box goes, nothing modal is left, and the user's next click
// acts.
class TestWindowAfterRemoteCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theWindowTakesInputAfterTheCall_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("noticesLeft");
        QTest::newRow("save") << "<cmdSaveProject cmdID=\"c\" token=\"%TOKEN\"/>"
                              << "<cmd cmdID=\"c\" status=\"1\"" << 0;
        QTest::newRow("save as") << "<cmdSaveProjectAs cmdID=\"c\" "
                                    "token=\"%TOKEN\">%FOLDER/Renamed.pfs</cmdSaveProjectAs>"
                                 << "<cmd cmdID=\"c\" status=\"1\"" << 0;
        QTest::newRow("export")
            << "<cmdRunScript cmdID=\"c\" token=\"%TOKEN\">"
               "velmarAPI.exportModels([\"%MODEL\"], \"%FOLDER/house.obj\")</cmdRunScript>"
            << "<cmd cmdID=\"c\"" << 0;
        // The failed export leaves its log as one notice, which holds nothing.
        QTest::newRow("failed export")
            << "<cmdRunScript cmdID=\"c\" token=\"%TOKEN\">"
               "velmarAPI.exportModels([\"%MODEL\"], \"%FOLDER/no/such/folder/house.obj\")"
               "</cmdRunScript>"
            << "<cmd cmdID=\"c\"" << 1;
    }

    void theWindowTakesInputAfterTheCall()
    {
        QFETCH(QString, command);
        QFETCH(QString, reply);
        QFETCH(int, noticesLeft);
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        if (!openSampleFullScreen(fixture))
            return;
        const RealPrompts real;
        QVERIFY(menuOpensOnAClick(window));
        Channel channel(window);
        QVERIFY(channel.isOpen());
        const QList<domainGeometry3D::Model*> models
            = window.getNavigator().getDomainGeometry()->getProject()->getGeometricModels();
        QVERIFY(!models.isEmpty());
        command.replace(QStringLiteral("%FOLDER"), fixture.projects.path());
        command.replace(QStringLiteral("%MODEL"), models.first()->getID());

        const QString answered = channel.call(command);
        QVERIFY2(answered.startsWith(reply), qPrintable(answered));
        // The saving log closes by itself after its few seconds.
        QTRY_VERIFY_WITH_TIMEOUT(shownLogBoxes().isEmpty(), 20000);
        keepPicture(QStringLiteral("after-remote-%1").arg(QLatin1String(QTest::currentDataTag())));
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr));
        QVERIFY(window.isEnabled());
        QCOMPARE(shownMessageBoxes(), noticesLeft);
        QVERIFY2(menuOpensOnAClick(window), "the window took no click after the call");
        // And again once the user has seen the menu: the window goes on working.
        QVERIFY(menuOpensOnAClick(window));
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(widget))
                widget->close();
    }

    // The commands that need the window work in the program: HOME, a message shown over the
    // window, and the window's place and size.
    void theCommandsOfTheWindowWork()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        openSampleCopy(fixture);
        if (QTest::currentTestFailed())
            return;
        Channel channel(window);
        QVERIFY(channel.isOpen());
        domainGeometry3D::Project& geometry
            = *window.getNavigator().getDomainGeometry()->getProject();
        const auto selected = [&geometry] {
            QSet<model::Element*> elements;
            geometry.getSelectedObjects(elements);
            return elements.size();
        };
        window.getGLWidget()->selectAll();
        QVERIFY(selected() > 0);
        QCOMPARE(channel.call(QStringLiteral("<cmdHome cmdID=\"c\" token=\"%TOKEN\"/>")),
            QStringLiteral("<cmd cmdID=\"c\" status=\"1\" statusMsg=\"\" />"));
        QCOMPARE(selected(), 0);

        const QString message = channel.call(
            QStringLiteral("<cmdMessage cmdID=\"c\" token=\"%TOKEN\">Wall 4 checked</cmdMessage>"));
        QVERIFY2(message.startsWith(QLatin1String("<cmd cmdID=\"c\" status=\"1\"")),
            qPrintable(message));
        QVERIFY2(fixture.prompts.askedTexts().contains(QStringLiteral("Wall 4 checked")),
            qPrintable(fixture.prompts.askedTexts().join(QLatin1Char('\n'))));

        QCOMPARE(channel.call(QStringLiteral("<cmdSetWinPosSize cmdID=\"c\" token=\"%TOKEN\" "
                                             "x=\"40\" y=\"30\" w=\"1000\" h=\"760\"/>")),
            QStringLiteral("<cmd cmdID=\"c\" status=\"1\" statusMsg=\"\" />"));
        QTRY_COMPARE(window.size(), QSize(1000, 760));
        QTRY_COMPARE(window.pos(), QPoint(40, 30));
    }

    // The same save started from the window, as CLOSE > SAVE and the save dialog start it:
    // the window takes the next click once its log has gone.
    void aSaveFromTheWindowLeavesItTakingInput()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        if (!openSampleFullScreen(fixture))
            return;
        const RealPrompts real;
        QVERIFY(window.getNavigator().saveBeforeClose(fixture.fileName()));
        QTRY_VERIFY_WITH_TIMEOUT(shownLogBoxes().isEmpty(), 20000);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr));
        QVERIFY2(menuOpensOnAClick(window), "the window took no click after its save");
    }

    // Saved under another name, the project is listed on the start page as it was saved,
    // beside the name it was opened as; a save in place adds nothing.
    void aProjectSavedAsIsListedOnTheStartPage()
    {
        WindowFixture fixture;
        velmarZenta& window = fixture.window;
        if (!openSampleFullScreen(fixture))
            return;
        const QString opened = fixture.fileName();
        QCOMPARE(fixture.recentPaths(), QStringList {opened});
        const QString renamed = fixture.projects.filePath(QStringLiteral("Renamed.pfs"));
        QVERIFY(window.getNavigator().saveProjectWait(3000, true, false, renamed));
        QCOMPARE(fixture.fileName(), renamed);
        QCOMPARE(fixture.recentPaths(), QStringList({opened, renamed}));
        QVERIFY(window.getNavigator().saveProjectWait(3000, true, false, renamed));
        QCOMPARE(fixture.recentPaths(), QStringList({opened, renamed}));
        QCOMPARE(window.getProjectListModel().rowCount(), 2);
    }
};

VELMAR_TEST(TestWindowAfterRemoteCalls)
#include "tst_windowafterremotecalls.moc"
