/*
 * Decides whether an address needs the user's word before it goes to the desktop, and phrases the
 * reason. Local files from a download or the program's own output are judged by their type alone.
 * Other addresses pass a chain of tests, by scheme, file type and place, and the first that
 * objects supplies the text; an empty text means no question.
 */
#include "desktoplinkcheck.h"

#include <basic/fileutils.h>

#include <QStringList>

namespace basicGui {

namespace {

// The suffixes of files that the desktops of the platforms run, or hand to an interpreter.
const QStringList& programSuffixes()
{
    // Entries have no dot, as QFileInfo::suffix() returns what follows the last one:
    // "setup.tar.sh" gives "sh".
    static const QStringList suffixes = {QStringLiteral("sh"), QStringLiteral("bash"),
        QStringLiteral("csh"), QStringLiteral("ksh"), QStringLiteral("zsh"), QStringLiteral("fish"),
        QStringLiteral("command"), QStringLiteral("run"), QStringLiteral("bin"),
        QStringLiteral("appimage"), QStringLiteral("desktop"), QStringLiteral("exe"),
        QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("msi"),
        QStringLiteral("msp"), QStringLiteral("scr"), QStringLiteral("pif"), QStringLiteral("cpl"),
        QStringLiteral("lnk"), QStringLiteral("reg"), QStringLiteral("inf"), QStringLiteral("hta"),
        QStringLiteral("vbs"), QStringLiteral("vbe"), QStringLiteral("js"), QStringLiteral("jse"),
        QStringLiteral("mjs"), QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("ps1"),
        QStringLiteral("psm1"), QStringLiteral("py"), QStringLiteral("pyw"), QStringLiteral("pyc"),
        QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("php"), QStringLiteral("lua"),
        QStringLiteral("tcl"), QStringLiteral("jar"), QStringLiteral("jnlp"), QStringLiteral("deb"),
        QStringLiteral("rpm"), QStringLiteral("apk"), QStringLiteral("app"), QStringLiteral("so")};
    return suffixes;
}

// The suffixes of pages whose scripts a browser runs with the rights of a local file.
const QStringList& pageSuffixes()
{
    static const QStringList suffixes = {QStringLiteral("html"), QStringLiteral("htm"),
        QStringLiteral("xhtml"), QStringLiteral("xht"), QStringLiteral("shtml"),
        QStringLiteral("svg"), QStringLiteral("svgz"), QStringLiteral("mht"),
        QStringLiteral("mhtml"), QStringLiteral("xml"), QStringLiteral("xsl")};
    return suffixes;
}

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

} // namespace

DesktopLinkCheck::DesktopLinkCheck(const QString& projectDirectory)
    : m_projectDirectory(projectDirectory)
{
}

bool DesktopLinkCheck::isProgramFile(const QFileInfo& file)
{
    // The name alone decides here, so a file that does not exist still counts as a program when
    // its suffix is listed.
    if (programSuffixes().contains(file.suffix(), Qt::CaseInsensitive))
        return true;
    // Folders commonly carry the executable bit on Unix, so isFile() has to keep them out.
    return file.isFile() && file.isExecutable();
}

QString DesktopLinkCheck::risk(const QUrl& url, DesktopSource source) const
{
    // A download or own output that is no local file falls through to the tests for content.
    if (source != DesktopSource::Content && url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        if (isProgramFile(file))
            return tr("The file '%1' is a program or script: opening it may run it.")
                .arg(file.filePath());
        if (source == DesktopSource::Download
            && pageSuffixes().contains(file.suffix(), Qt::CaseInsensitive))
            return tr("The file '%1' is a page whose scripts the browser runs: it came from a "
                      "document library.")
                .arg(file.filePath());
        // Place is not tested for these files, so they may lie outside the project folder.
        return QString();
    }
    if (isWebAddress(url))
        return QString();
    if (!url.isLocalFile())
        return tr("The link '%1' is no file of the project and no web address: the desktop "
                  "hands it to whatever program it names.")
            .arg(url.toDisplayString());
    const QString path = url.toLocalFile();
    // This comes before the folder test, so a script inside the project folder is asked for too.
    if (isProgramFile(QFileInfo(path)))
        return tr("The link leads to the program or script '%1': opening it may run it.").arg(path);
    // A network path has a host and lies on another machine.
    if (!url.host().isEmpty() || !isInProjectFolder(path))
        return tr("The link leads out of the project folder to '%1'.").arg(path);
    return QString();
}

bool DesktopLinkCheck::isInProjectFolder(const QString& path) const
{
    const QString folder = m_projectDirectory.isEmpty()
        ? QString()
        : QFileInfo(m_projectDirectory).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist. Without this return, a missing
    // file would equal a missing folder in the comparison below and count as part of the project.
    if (folder.isEmpty())
        return false;
    return QFileInfo(path).canonicalFilePath() == folder
        || basic::isPathInsideFolder(path, m_projectDirectory);
}

} // namespace basicGui
