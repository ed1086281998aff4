#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

// A stand-in web service on 127.0.0.1 for the documents tests: it answers GET requests by
// path from fixture bodies, and can ask for Basic authentication, answer 404, 500, an empty
// body or late. Over TLS it shows a certificate of a throw-away authority made by openssl when
// the test starts (TestAuthority), which only the test's requests trust.
class FixtureServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };

    FixtureServer() = default;

    // Serves plain HTTP, or TLS with the certificate and key.
    bool startHttp();
    bool startHttps(const QSslCertificate& certificate, const QSslKey& key);
    // "http://127.0.0.1:port" or "https://127.0.0.1:port".
    QString baseUrl() const;

    // The answer of a path (with its query, as the client sends it); unknown paths get 404.
    void serve(const QString& path, const QByteArray& body, int status = 200, int delayMs = 0);
    // Every request must carry these Basic credentials; otherwise 401 with a challenge.
    void requireBasicAuth(const QString& user, const QString& password);

    // The paths requested so far, in order, and those that carried the right credentials.
    QStringList requests;
    int authorisedRequests = 0;
    int challenges = 0;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void answer(QTcpSocket* socket, const QByteArray& request);

    bool m_tls = false;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QString, Answer> m_answers;
    QByteArray m_expectedAuthorization;
};

// A certificate authority made with openssl in a temporary folder: its certificate, a server
// certificate for 127.0.0.1 signed by it, and a self-signed one that it did not sign.
class TestAuthority
{
public:
    // False (with the reason) when openssl is missing or fails.
    bool create(QString& error);

    QSslCertificate authority;
    QSslCertificate serverCertificate;
    QSslKey serverKey;
    QSslCertificate strangerCertificate;
    QSslKey strangerKey;

    // The default configuration with only the authority trusted.
    QSslConfiguration clientConfiguration() const;

private:
    QTemporaryDir m_folder;
};
