#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmarCore {
class WebFormsManager;
}

namespace velmarCoreGui {

// The text as a URL; an absolute local path becomes a file URL.
QUrl urlFromText(const QString& text);

// Whether a page at the URL is one of the program's own forms, the only pages that get the
// script objects: a file of the project folder (the project's own form among them), or the
// address of a global form or of a source the user confirmed, or one below that address's
// folder on the same scheme, host and port. The bookmarks and the home form that a project's
// files name are not trusted by being named: whoever made the project wrote them. Only local
// files and https addresses are trusted, since over plain http anyone on the way can change
// the page. How the page was reached (the URL bar, a link, a redirect, a script, loadUrl) does
// not matter: the address alone decides. Empty and "about:" addresses are not.
bool isProgramForm(
    const QUrl& url, const QString& projectDirectory, const velmarCore::WebFormsManager& forms);

// The local folders whose files the program's forms may read: the project folder and the
// folders of the trusted local sources.
QStringList formFolders(const QString& projectDirectory, const velmarCore::WebFormsManager& forms);

// Whether a source at the address can be trusted at all: a local file or an https address.
bool canBeTrusted(const QUrl& url);
// The form sources the user confirmed in this program, kept in the user's settings under
// "WebForms/confirmedSources" and never in a project, in the order confirmed.
QStringList confirmedSources();
// Keeps the address among the confirmed sources (once); false, keeping nothing, for an
// address that cannot be trusted.
bool confirmSource(const QString& address);

} // namespace velmarCoreGui
