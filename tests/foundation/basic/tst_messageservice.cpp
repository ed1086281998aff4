/*
 * Checks the message relay's signals, the nested trace lines, the user name limit, system error
 * texts and stored settings. Trace level and environment belong to the whole process, so each test
 * starts from a reset and leaves VELMAR_TRACE unset. Trace output is read by swapping Qt's message
 * handler for the life of a capture object.
 */
#include <basic/messageservice.h>
#include <basic/platform.h>

#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

namespace {

// Collects the debug lines written while it exists.
class DebugCapture
{
public:
    DebugCapture()
    {
        // The list is static and outlives each capture, so lines of an earlier one must be dropped
        // first.
        lines().clear();
        m_previous = qInstallMessageHandler(&DebugCapture::handle);
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }

    // Qt takes a plain function as handler, without an object to pass along, so the lines are kept
    // in a static that the handler can reach.
    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Messages of other types are swallowed while the capture exists; they are not passed on
        // to the previous handler.
        if (type == QtDebugMsg)
            lines().append(text);
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

class Receiver : public QObject
{
    Q_OBJECT

public:
    QStringList texts;
    QList<void*> pointers;

public slots:
    void onMessage(const QString& text) { texts.append(text); }
    void onPtr(void* pointer) { pointers.append(pointer); }
};

class TestMessageService : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        testSupport::resetSingletons();
        qunsetenv("VELMAR_TRACE");
    }

    void cleanup() { qunsetenv("VELMAR_TRACE"); }

    void signalsKeepTheirOrderAndNames()
    {
        basic::MessageService relay;
        const QMetaObject* meta = relay.metaObject();
        QCOMPARE(QString::fromLatin1(meta->className()), QStringLiteral("basic::MessageService"));
        QStringList signatures;
        // Starting at methodOffset() leaves out what QObject itself declares. The indexes follow
        // the declarations, so adding, renaming or reordering a signal changes this list.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
            signatures << QString::fromLatin1(meta->method(i).methodSignature());
        QCOMPARE(signatures,
            QStringList({"message(QString)", "warning(QString)", "error(QString)", "ping()",
                "ptr(void*)", "value(double)"}));
    }

    void receiversConnectByName()
    {
        basic::MessageService relay;
        Receiver receiver;
        // Connections by name are matched as text at run time, so a changed signature still
        // compiles and shows only in the returned connection being invalid.
        QVERIFY(QObject::connect(
            &relay, SIGNAL(message(QString)), &receiver, SLOT(onMessage(QString))));
        QVERIFY(QObject::connect(&relay, SIGNAL(ptr(void*)), &receiver, SLOT(onPtr(void*))));

        int item = 0;
        relay.emitMessage(QStringLiteral("visModeChanged"));
        relay.emitPtr(&item);
        QCOMPARE(receiver.texts, QStringList {QStringLiteral("visModeChanged")});
        QCOMPARE(receiver.pointers, QList<void*> {&item});
    }

    void traceLinesCarryTheLevel()
    {
        qputenv("VELMAR_TRACE", "1");
        DebugCapture capture;
        basic::traceEnter(QStringLiteral("open"));
        basic::traceEnter(QStringLiteral("check out"));
        basic::traceMessage(QStringLiteral("group"));
        basic::traceLeave(QStringLiteral("check out"));
        basic::traceLeave(QStringLiteral("open"));
        QCOMPARE(basic::traceLevel(), 0);
        // Entering raises the level before writing and leaving writes before lowering it, so both
        // lines of a pair carry the same dots. A plain message takes the current level, here two.
        QCOMPARE(DebugCapture::lines(),
            QStringList({". open", ".. check out", ".. group", ".. check out", ". open"}));
    }

    void traceLevelNeverDropsBelowZero()
    {
        DebugCapture capture;
        basic::traceLeave(QStringLiteral("unmatched"));
        QCOMPARE(basic::traceLevel(), 0);
        basic::traceEnter(QStringLiteral("again"));
        // The level is counted even without VELMAR_TRACE; the variable decides just whether lines
        // are written.
        QCOMPARE(basic::traceLevel(), 1);
        QVERIFY2(
            DebugCapture::lines().isEmpty(), "trace lines are written only under VELMAR_TRACE");
    }

    void traceLevelResets()
    {
        basic::traceEnter(QStringLiteral("left open"));
        testSupport::resetSingletons();
        QCOMPARE(basic::traceLevel(), 0);
    }

    void userNameKeepsTheStampLimit()
    {
        QVERIFY(!basic::currentUserName().isEmpty());
        const QString longest(255, QLatin1Char('u'));
        QCOMPARE(basic::userNameWithinLimit(longest), longest);
        // One character over 255 gives an empty name, not a shortened one.
        QVERIFY(basic::userNameWithinLimit(longest + QLatin1Char('u')).isEmpty());
    }

    void lastErrorTextFallsBackToTheFixedText()
    {
        // lastErrorText() works from errno, so it is set right before each call.
        errno = ENOENT;
        QCOMPARE(QString::fromStdString(basic::lastErrorText()), basic::systemErrorText(ENOENT));
        QVERIFY(!basic::systemErrorText(ENOENT).isEmpty());

        // No error (0) and a number unknown to the system both end in the same fixed text.
        errno = 0;
        QCOMPARE(basic::lastErrorText(), std::string("error with Win32_LastError"));
        errno = 98765;
        QCOMPARE(basic::lastErrorText(), std::string("error with Win32_LastError"));
        QVERIFY(basic::systemErrorText(98765).isEmpty());
    }

    void registryReadsGiveStoredOrDefaultValues()
    {
        const QString group = QStringLiteral("TestMessageService");
        QCOMPARE(basic::readRegistryValue(group, QStringLiteral("missing"), 7), QVariant(7));
        {
            // The block ends the writing QSettings before the value is read back.
            QSettings settings;
            settings.setValue(group + QStringLiteral("/stored"), QStringLiteral("value"));
        }
        QCOMPARE(basic::readRegistryValue(group, QStringLiteral("stored"), 7),
            QVariant(QStringLiteral("value")));
        // Settings outlive the test run, so the group is taken out again.
        QSettings().remove(group);
    }
};

VELMAR_TEST(TestMessageService)
#include "tst_messageservice.moc"
