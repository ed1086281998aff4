#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace velmarCoreGui {

// What a link clicked in a web form does.
struct LinkDecision
{
    enum Action {
        LoadInPage,
        OpenOnDesktop,
        // A project link that leaves the project folder, or one without an open project.
        Refuse
    };
    Action action = LoadInPage;
    QUrl url;
};

// The scheme, in any case, of links into the project folder: "velmarproject://forms/a.html".
extern const QString ProjectLinkPrefix;

// A project link becomes the file below the project folder (its query and fragment kept) and
// is refused when it would leave the folder. Another link ending, case-sensitively, in one of
// the external suffixes, ".zip", ".pdf" or ".zra" goes to the desktop; any other loads in the
// page.
LinkDecision decideLink(
    const QUrl& link, const QString& projectDirectory, const QStringList& externalSuffixes);

// Whether the path, made absolute and cleaned, is the folder or lies below it.
bool isInsideFolder(const QString& path, const QString& folder);

} // namespace velmarCoreGui
