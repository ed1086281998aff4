#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace basicGui {

// Where an address handed to the desktop comes from.
enum class DesktopSource {
    // Named by a project, a script, a web page or a link.
    Content,
    // A file the program fetched into its own folder from a document library the user let it
    // contact: a document to show, unless it is a program, a script or a page that runs scripts.
    Download,
    // A file the program has just written at the user's word (a PDF, an export).
    OwnOutput
};

// Whether an address that a link hands to the desktop needs the user's word first. The desktop
// starts whatever program an address names, so a program or script file, a file out of the
// project folder and an address of any scheme but file, http and https are asked for; other
// files of the project folder and web addresses are not.
class DesktopLinkCheck
{
    Q_DECLARE_TR_FUNCTIONS(DesktopLinkCheck)

public:
    // An empty folder: no file counts as a file of the project.
    explicit DesktopLinkCheck(const QString& projectDirectory);

    // The reason to ask, for the user; empty when the address can go to the desktop as it is.
    // A download or the program's own output is asked for when it is a program or script file,
    // a download also when it is a page whose scripts the browser would run.
    QString risk(const QUrl& url, DesktopSource source = DesktopSource::Content) const;

    // A file the desktop would run rather than show: by its suffix in any letter case
    // (".sh", ".exe", ".py", ".desktop", ...) or, for a file, by its executable bit.
    static bool isProgramFile(const QFileInfo& file);

private:
    // The folder itself or a path below it, links followed.
    bool isInProjectFolder(const QString& path) const;

    QString m_projectDirectory;
};

} // namespace basicGui
