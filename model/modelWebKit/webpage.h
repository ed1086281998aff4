#pragma once

#include <QNetworkAccessManager>
#include <QPointer>
#include <QStringList>
#include <QWebPage>

class QTextEdit;

namespace basic {
class IProgress;
}

namespace modelWebKit {

// The network access of a web page that keeps local files to a set of folders: a request for
// a file outside all of them fails like a missing file. Other schemes pass unchanged.
class FolderBoundNetworkAccess : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit FolderBoundNetworkAccess(QObject* parent = nullptr);

    // Folders whose files (and subfolders) may be read; empty folders are ignored.
    void setAllowedFolders(const QStringList& folders);
    bool isAllowed(const QUrl& url) const;

protected:
    QNetworkReply* createRequest(
        Operation operation, const QNetworkRequest& request, QIODevice* data) override;

private:
    QStringList m_folders;
};

// The page of the embedded web views: it keeps local storage, delegates every clicked link to
// its owner, forwards unsupported content instead of showing it and writes the script console
// into a text widget or a progress sink.
class WebPage : public QWebPage
{
    Q_OBJECT

public:
    explicit WebPage(QObject* parent = nullptr);

    // Setting one of the two console outputs clears the other; neither is owned.
    void setConsoleWidget(QTextEdit* console);
    void setConsoleProgress(basic::IProgress* progress);
    void setAskToInterruptScripts(bool ask) { m_askToInterrupt = ask; }
    FolderBoundNetworkAccess* folderBoundAccess() const { return m_access; }

public slots:
    // Asked by the engine for a script that runs long: true stops it.
    bool shouldInterruptJavaScript();

protected:
    void javaScriptConsoleMessage(
        const QString& message, int lineNumber, const QString& sourceID) override;

private:
    FolderBoundNetworkAccess* m_access;
    QPointer<QTextEdit> m_console;
    basic::IProgress* m_consoleProgress = nullptr;
    bool m_askToInterrupt = true;
};

} // namespace modelWebKit
