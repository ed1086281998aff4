#pragma once

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace velmarCore {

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
    QString risk(const QUrl& url) const;

    // A file the desktop would run rather than show: by its suffix in any letter case
    // (".sh", ".exe", ".py", ".desktop", ...) or, for a file, by its executable bit.
    static bool isProgramFile(const QFileInfo& file);

private:
    // The folder itself or a path below it, links followed.
    bool isInProjectFolder(const QString& path) const;

    QString m_projectDirectory;
};

} // namespace velmarCore
