/*
 * Drives the REST provider over real HTTP against a small local server with canned replies. The
 * server collects a request until headers and body are complete, records it, answers and closes
 * the connection. Requests run asynchronously, so the tests keep the event loop turning until a
 * signal arrives or the provider reports no pending request. The last test needs no server and
 * checks how a created type reaches the provider's store and the type registry.
 */
#include "testbimproject.h"

#include <domainBim/dataproviderrest.h>

#include <basic/errorcode.h>
#include <model/propertyprovider.h>
#include <model/propertytype.h>

#include <testSupport/recordingprogress.h>
#include <testSupport/testregistry.h>
#include <testSupport/testsupport.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// Lets the error code travel in a QVariant, from which listReplies takes it out of the recorded
// signal.
Q_DECLARE_METATYPE(basic::ErrorCode)

namespace {

// A stand-in for the cloud service on 127.0.0.1: every connection gets the one canned reply
// once its request has arrived; the request lines are kept.
class CloudStandIn : public QObject
{
public:
    CloudStandIn(int status, const QByteArray& body)
        : m_status(status)
        , m_body(body)
    {
        // One signal may stand for several waiting connections, so the loop drains them all.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }

    // The system picks the port during listen, so the address is usable only afterwards.
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/cloud").arg(m_server.serverPort()));
    }

    // Two entries per request: the request line, then the body. For the first request these are
    // index 0 and index 1.
    QStringList requests;

private:
    // Runs once per readyRead, and a request may arrive in pieces. The bytes therefore gather per
    // socket, and the method returns early until the request is complete.
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        const int headerEnd = request.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Header names ignore case, so the search uses a lowered copy; lowering keeps the length,
        // so the position also fits the request itself. 15 is the length of "content-length:", so
        // "Content-Length: 17" yields 17. Without the header the body counts as empty.
        const int lengthAt = request.toLower().indexOf("content-length:");
        const int length = lengthAt < 0
            ? 0
            : request.mid(lengthAt + 15, request.indexOf("\r\n", lengthAt) - lengthAt - 15)
                  .trimmed()
                  .toInt();
        // The 4 covers the blank line's "\r\n\r\n" between headers and body.
        if (request.size() < headerEnd + 4 + length)
            return;
        requests << QString::fromUtf8(request.left(request.indexOf("\r\n")))
                 << QString::fromUtf8(request.mid(headerEnd + 4));
        socket->write("HTTP/1.1 " + QByteArray::number(m_status)
            + " Reply\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
            + QByteArray::number(m_body.size()) + "\r\n\r\n" + m_body);
        // Qt closes the socket only after the pending bytes are written, so the reply is not cut
        // off.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    int m_status;
    QByteArray m_body;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

// A port on 127.0.0.1 on which nothing listens.
QUrl closedUrl()
{
    // The local server goes out of scope on return and releases its port, so the address must be
    // built while it still listens.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1/cloud").arg(server.serverPort()));
}

} // namespace

class TestDataProviderRESTReplies : public QObject
{
    Q_OBJECT

private slots:
    // Registers the type at run time, so that the signal spy can store the argument.
    void initTestCase() { qRegisterMetaType<basic::ErrorCode>(); }
    void cleanup() { testSupport::resetSingletons(); }

    // Success keeps the HTTP status as the code, a refusal negates it (403 gives -403), and a
    // missing connection gives -1. Status 0 makes listReplies use the closed port. An empty
    // messageEnd demands an empty text; otherwise it is compared as the text's ending.
    void listReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("messageEnd");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("list") << 200 << QByteArray(R"({"groups": []})") << 200 << QString()
                              << QStringList {"groups"};
        // The service's text is shown escaped: it never becomes markup of the message.
        QTest::newRow("refused with text")
            << 403 << QByteArray(R"({"msg": "<b>no</b> access"})") << -403
            << "</font><br>&lt;b&gt;no&lt;/b&gt; access" << QStringList();
        // The body has no readable "msg", so nothing follows the line break.
        QTest::newRow("no JSON") << 500 << QByteArray("oops") << -500 << "</font><br>"
                                 << QStringList();
        // A failure without an HTTP status is a failure as well.
        QTest::newRow("no connection") << 0 << QByteArray() << -1 << "</font><br>" << QStringList();
    }

    void listReplies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, messageEnd);
        QFETCH(QStringList, keys);
        bimTestSupport::TestBimProject project;
        domainBim::DataProviderREST provider(&project);
        CloudStandIn service(status, body);
        QSignalSpy replies(&provider, &domainBim::DataProviderREST::propertyTypeBkmList);
        QVERIFY(provider.readPropertyTypeBkmList(status ? service.url() : closedUrl()));
        // A second read is turned down while the first is pending, whatever its address. Exactly
        // one request is therefore on its way when the test waits.
        QVERIFY(!provider.readPropertyTypeBkmList(service.url()));
        QVERIFY(replies.wait(10000));
        const auto result = replies.at(0).at(0).value<basic::ErrorCode>();
        QCOMPARE(result.code, code);
        QVERIFY2(messageEnd.isEmpty() ? result.text.isEmpty() : result.text.endsWith(messageEnd),
            qPrintable(result.text));
        QCOMPARE(replies.at(0).at(1).toMap().keys(), keys);
        QVERIFY(!provider.isRequestPending());
        // With status 0 the request went to the closed port, so the server has recorded nothing.
        if (status) {
            QCOMPARE(service.requests.value(0),
                QStringLiteral("GET /cloud/propertyTypeGroups.php HTTP/1.1"));
        }
    }

    void writeReplies()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DataProviderREST provider(&project);
        CloudStandIn accepted(201, R"({"id": 7})");
        testSupport::RecordingProgress progress;
        QVERIFY(provider.writePropertyTypeBkm(accepted.url(), R"({"name": "Walls"})", &progress));
        // The write announces its end through the pending flag here, so the test polls it while
        // events are processed.
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isRequestPending(), 10000);
        QCOMPARE(progress.messages,
            QStringList({"Received reply.", "Status Code: 201", R"(Response [{&quot;id&quot;: 7}])"}));
        // Index 1 is the body, which must arrive unchanged, although the reply shown in the
        // messages is escaped.
        QCOMPARE(accepted.requests.value(1), QStringLiteral(R"({"name": "Walls"})"));

        CloudStandIn refused(409, R"({"msg": "taken & <i>locked</i>"})");
        // Emptied so that the indexes below count the messages of the refused upload alone.
        progress.messages.clear();
        QVERIFY(provider.writePropertyTypeBkm(refused.url(), "{}", &progress));
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isRequestPending(), 10000);
        QCOMPARE(progress.messages.value(0), QStringLiteral("Received reply."));
        QVERIFY(progress.messages.value(1).startsWith("<font color:\"#f00\">Upload failed: 409:"));
        QCOMPARE(progress.messages.value(2), QStringLiteral("taken &amp; &lt;i&gt;locked&lt;/i&gt;"));

        // Without a progress nothing is written, and the reply is still released.
        QVERIFY(provider.writePropertyTypeBkm(accepted.url(), "{}", nullptr));
        QTRY_VERIFY_WITH_TIMEOUT(!provider.isRequestPending(), 10000);
    }

    void createdTypesJoinTheStore()
    {
        bimTestSupport::TestBimProject project;
        domainBim::DataProviderREST provider(&project);
        const int before = model::availablePropertiesChangeNumber();
        // Starts with a code and a text that success doesn't produce, so 1 and an empty text prove
        // that the call overwrote both.
        basic::ErrorCode result(5, QStringLiteral("old"));
        provider.createPropertyType(result, QStringLiteral("CloudWidth"), model::DataTypeDouble,
            QStringLiteral("m"), 1, true);
        QCOMPARE(result.code, 1);
        QVERIFY(result.text.isEmpty());
        // One created type raises the change number by exactly one. The type must then be found in
        // the provider's store, under "name##datatype", and in the registry.
        QCOMPARE(model::availablePropertiesChangeNumber(), before + 1);
        QVERIFY(provider.getRepository().hasPropertyType(QStringLiteral("CloudWidth##xs:double")));
        const model::PropertyType* type = model::PropertyType::lookupByName(
            QStringLiteral("CloudWidth"), model::DataTypeDouble);
        QVERIFY(type && type->isInheritable());
    }
};

VELMAR_TEST(TestDataProviderRESTReplies)

#include "tst_dataproviderrestreplies.moc"
