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
// script objects: a file of the project folder, or the address of a web-form source (the
// local form, the global forms, the bookmarks) or one below that address's folder on the same
// scheme, host and port. How the page was reached (the URL bar, a link, a redirect, a script,
// loadUrl) does not matter: the address alone decides. Empty and "about:" addresses are not.
bool isProgramForm(
    const QUrl& url, const QString& projectDirectory, const velmarCore::WebFormsManager& forms);

// The local folders whose files the program's forms may read: the project folder and the
// folders of the local form sources.
QStringList formFolders(const QString& projectDirectory, const velmarCore::WebFormsManager& forms);

} // namespace velmarCoreGui
