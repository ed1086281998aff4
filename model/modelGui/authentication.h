#pragma once

#include <QString>

class QAuthenticator;
class QNetworkProxy;
class QNetworkReply;

namespace modelGui {

// Asks for the user name and password that a server or a proxy wants, showing the
// authenticator's realm. Given credentials were tried already: the fields start with them and
// the message says so. Only an accepted dialog hands the two to the authenticator; nothing
// else keeps, shows or logs the password.
void askAuthentication(const QString& title, const QString& user, const QString& password,
    QAuthenticator* authenticator);
// The same for a server, starting from the credentials of the reply's address.
void askHttpAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);
// The same for a proxy, starting from the proxy's credentials.
void askProxyAuthentication(const QNetworkProxy& proxy, QAuthenticator* authenticator);

} // namespace modelGui
