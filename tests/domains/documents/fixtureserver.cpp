#include "fixtureserver.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

bool FixtureServer::startHttp()
{
    m_tls = false;
    return listen(QHostAddress::LocalHost, 0);
}

bool FixtureServer::startHttps(const QSslCertificate& certificate, const QSslKey& key)
{
    m_tls = true;
    m_certificate = certificate;
    m_key = key;
    return listen(QHostAddress::LocalHost, 0);
}

QString FixtureServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(serverPort());
}

void FixtureServer::serve(const QString& path, const QByteArray& body, int status, int delayMs)
{
    m_answers.insert(path, Answer {status, body, delayMs});
}

void FixtureServer::requireBasicAuth(const QString& user, const QString& password)
{
    m_expectedAuthorization = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

void FixtureServer::incomingConnection(qintptr descriptor)
{
    auto* socket = m_tls ? new QSslSocket(this) : new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() {
        buffer->append(socket->readAll());
        if (buffer->contains("\r\n\r\n")) {
            const QByteArray request = *buffer;
            buffer->clear();
            answer(socket, request);
        }
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        tls->setLocalCertificate(m_certificate);
        tls->setPrivateKey(m_key);
        tls->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(tls, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), tls,
            [tls](const QList<QSslError>&) { tls->abort(); });
        tls->startServerEncryption();
    }
}

void FixtureServer::answer(QTcpSocket* socket, const QByteArray& request)
{
    const QList<QByteArray> lines = request.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    const QString path = QString::fromUtf8(first.value(1));
    requests.append(path);
    QByteArray authorization;
    for (const QByteArray& line : lines) {
        if (line.toLower().startsWith("authorization:"))
            authorization = line.mid(int(qstrlen("authorization:"))).trimmed();
    }
    Answer reply;
    if (!m_expectedAuthorization.isEmpty() && authorization != m_expectedAuthorization) {
        ++challenges;
        reply.status = 401;
    } else {
        if (!m_expectedAuthorization.isEmpty())
            ++authorisedRequests;
        reply = m_answers.value(path, Answer {404, QByteArray("not found"), 0});
    }
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Fixture\r\n";
    if (reply.status == 401)
        text += "WWW-Authenticate: Basic realm=\"fixture\"\r\n";
    text += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(reply.body.size()) + "\r\n\r\n" + reply.body;
    QPointer<QTcpSocket> guarded(socket);
    const auto send = [guarded, text]() {
        if (!guarded)
            return;
        guarded->write(text);
        guarded->disconnectFromHost();
    };
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, send);
    else
        send();
}

namespace {

bool runOpenssl(const QString& folder, const QStringList& arguments, QString& error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        error = QStringLiteral("openssl %1: %2")
                    .arg(arguments.join(QLatin1Char(' ')),
                        QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool TestAuthority::create(QString& error)
{
    if (!m_folder.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString folder = m_folder.path();
    QFile extensions(folder + QStringLiteral("/san.ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    extensions.close();
    const QStringList steps[] = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
            "-days", "2", "-subj", "/CN=Velmar Test Authority"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "san.ext"},
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "stranger.key", "-out",
            "stranger.pem", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
            "subjectAltName=IP:127.0.0.1"},
    };
    for (const QStringList& step : steps) {
        if (!runOpenssl(folder, step, error))
            return false;
    }
    authority = QSslCertificate(readAll(folder + QStringLiteral("/ca.pem")));
    serverCertificate = QSslCertificate(readAll(folder + QStringLiteral("/server.pem")));
    serverKey = QSslKey(readAll(folder + QStringLiteral("/server.key")), QSsl::Rsa);
    strangerCertificate = QSslCertificate(readAll(folder + QStringLiteral("/stranger.pem")));
    strangerKey = QSslKey(readAll(folder + QStringLiteral("/stranger.key")), QSsl::Rsa);
    if (authority.isNull() || serverCertificate.isNull() || serverKey.isNull()
        || strangerCertificate.isNull() || strangerKey.isNull()) {
        error = QStringLiteral("the certificates could not be read");
        return false;
    }
    return true;
}

QSslConfiguration TestAuthority::clientConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({authority});
    return configuration;
}
