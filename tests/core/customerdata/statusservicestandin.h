/*
 * Plays a small HTTP server for tests: a connection's bytes are collected until one request is
 * complete, the request is recorded, and the answer stored for its endpoint is written before the
 * connection is closed. Answers are looked up when the request arrives, so they must be set
 * beforehand, and setting one again replaces the earlier one. The work happens in socket signals,
 * so the event loop of the server's thread has to run while a client waits.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace testSupport {

// A stand-in of the customer's status service on 127.0.0.1: canned answers per endpoint (the
// last path segment), every request recorded with its method, path with query and body.
// Endpoints without an answer get 404; a held endpoint takes the request and never answers;
// stop() makes the port refuse connections.
class StatusServiceStandIn : public QTcpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QByteArray contentType;
        QByteArray body;
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QByteArray location;
        bool held = false;
    };

    // Without a port argument the system picks a free one. It is kept in a member because
    // serverPort() returns 0 once the server is closed, while baseUrl() must still name the
    // refused port after stop().
    StatusServiceStandIn()
    {
        listen(QHostAddress::LocalHost);
        m_port = serverPort();
    }

    // The base address of the service, ending with a slash.
    QString baseUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/statusDataExchangeService/").arg(m_port);
    }
    void answer(const QByteArray& endpoint, int status, const QByteArray& body = QByteArray(),
        const QByteArray& contentType = "application/json")
    {
        m_answers.insert(endpoint, Answer {status, body, contentType, QByteArray(), false});
    }
    void redirect(const QByteArray& endpoint, int status, const QByteArray& location)
    {
        m_answers.insert(endpoint, Answer {status, QByteArray(), "text/html", location, false});
    }
    void hold(const QByteArray& endpoint)
    {
        m_answers.insert(endpoint, Answer {200, QByteArray(), QByteArray(), QByteArray(), true});
    }
    void stop() { close(); }

    // Filled before the answer is looked up, so held requests and those answered with 404 are
    // listed too.
    QList<Request> requests;

protected:
    void incomingConnection(qintptr handle) override
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        // Shared with the lambda, so the bytes survive between signals: a request may arrive in
        // several pieces, and it is parsed again from the start each time.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            int length = 0;
            Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (const QByteArray& line : lines) {
                const int colon = line.indexOf(':');
                const QByteArray name = line.left(colon).trimmed().toLower();
                if (name == "content-length")
                    length = line.mid(colon + 1).trimmed().toInt();
                else if (name == "content-type")
                    request.contentType = line.mid(colon + 1).trimmed();
            }
            // The 4 covers the blank line after the headers. With headers ending at 80 and a
            // content length of 10, nothing happens before 94 bytes are there.
            if (buffer->size() < end + 4 + length)
                return;
            request.body = buffer->mid(end + 4, length);
            buffer->clear();
            requests.append(request);
            // The query is dropped first, so "/a/b?x=1/2" gives the endpoint "b" and not "2".
            const QByteArray path = QUrl(QString::fromLatin1(request.target)).path().toLatin1();
            const QByteArray endpoint = path.mid(path.lastIndexOf('/') + 1);
            const Answer reply = m_answers.value(endpoint, notFound());
            if (reply.held)
                return;
            const QByteArray location
                = reply.location.isEmpty() ? QByteArray() : "Location: " + reply.location + "\r\n";
            socket->write("HTTP/1.1 " + QByteArray::number(reply.status)
                + " Status\r\nContent-Length: " + QByteArray::number(reply.body.size())
                + "\r\nContent-Type: " + reply.contentType + "\r\n" + location
                + "Connection: close\r\n\r\n" + reply.body);
            // Closes only after the pending bytes are written, so the answer is not cut off.
            socket->disconnectFromHost();
        });
    }

private:
    static Answer notFound()
    {
        Answer answer;
        answer.status = 404;
        return answer;
    }

    QHash<QByteArray, Answer> m_answers;
    quint16 m_port = 0;
};

} // namespace testSupport
