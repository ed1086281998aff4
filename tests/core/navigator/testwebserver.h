#pragma once

#include <navigator/navigatorproject.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>

namespace testSupport {

// The raw answer of a web server that closes the connection after it; the announced length
// is the body's unless given.
inline QByteArray httpAnswer(const QByteArray& status, const QByteArray& body,
    const QByteArray& headers = QByteArray(), int announcedLength = -1)
{
    const int length = announcedLength < 0 ? body.size() : announcedLength;
    return QByteArrayLiteral("HTTP/1.1 ") + status + QByteArrayLiteral("\r\nContent-Length: ")
        + QByteArray::number(length) + QByteArrayLiteral("\r\nConnection: close\r\n") + headers
        + QByteArrayLiteral("\r\n") + body;
}

// A web server on 127.0.0.1 that answers every request through a function of the request's
// head and records the heads. The answer can be held back from a given byte until release().
class TestWebServer : public QTcpServer
{
public:
    TestWebServer() { listen(QHostAddress::LocalHost); }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme()).arg(serverPort()).arg(path));
    }

    std::function<QByteArray(const QByteArray&)> respond;
    int holdFrom = -1;
    QList<QByteArray> requests;

    void release()
    {
        if (!m_held)
            return;
        m_held->write(m_rest);
        m_held->disconnectFromHost();
        m_held = nullptr;
    }

protected:
    virtual QString scheme() const { return QStringLiteral("http"); }

    // The socket of a new connection, null when it cannot be taken.
    virtual QTcpSocket* acceptSocket(qintptr handle)
    {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        return socket;
    }

    void incomingConnection(qintptr handle) override
    {
        QTcpSocket* socket = acceptSocket(handle);
        if (!socket)
            return;
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            requests << head;
            const QByteArray data = respond(head);
            if (holdFrom >= 0 && holdFrom < data.size()) {
                socket->write(data.left(holdFrom));
                m_rest = data.mid(holdFrom);
                m_held = socket;
                return;
            }
            socket->write(data);
            socket->disconnectFromHost();
        });
    }

private:
    QPointer<QTcpSocket> m_held;
    QByteArray m_rest;
};

// The same server speaking TLS with the self-signed certificate of the test data.
class TlsTestServer : public TestWebServer
{
public:
    TlsTestServer(const QString& certificateFile, const QString& keyFile)
    {
        QFile certificate(certificateFile);
        QFile key(keyFile);
        if (certificate.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly)) {
            m_certificate = QSslCertificate(certificate.readAll());
            m_key = QSslKey(key.readAll(), QSsl::Rsa);
        }
    }

    bool isReady() const { return !m_certificate.isNull() && !m_key.isNull() && isListening(); }

protected:
    QString scheme() const override { return QStringLiteral("https"); }

    QTcpSocket* acceptSocket(qintptr handle) override
    {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(handle)) {
            delete socket;
            return nullptr;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->startServerEncryption();
        return socket;
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// The navigator that records the files handed to the opening instead of opening them.
class DownloadNavigator : public velmarCore::NavigatorProject
{
public:
    basic::ErrorCode readProjectFile(
        const QString& fileName, model::OpenProjectOptions options) override
    {
        opened << fileName;
        openedOptions << options;
        return basic::ErrorCode(1, QString());
    }

    QStringList opened;
    QList<model::OpenProjectOptions> openedOptions;
};

} // namespace testSupport
