#pragma once

#include <QDialog>

class QNetworkAccessManager;
class QUrl;

namespace velmarCoreGui {

// The page to which a server sent a download, typically its log-in form, shown in an embedded
// browser that shares the download's network access manager, so that a session made here
// serves the next download. The user ends it with "Login Successful" or "Cancel".
class WebLoginDialog : public QDialog
{
    Q_OBJECT

public:
    // The page loads at once; the manager is not owned.
    WebLoginDialog(QNetworkAccessManager* manager, const QUrl& page);
};

} // namespace velmarCoreGui
