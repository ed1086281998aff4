#include "tempdirectory.h"

#include "fileutils.h"
#include "identifiers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace basic {

namespace {

QString translate(const char* text)
{
    return QCoreApplication::translate("basic::TempDirectory", text);
}

// Makes the folder with mode 0700 (code 1), or checks the one there: a folder of its own,
// owned by this user, with none of the refused mode bits.
ErrorCode makeFolderOfOurOwn(const QString& path, mode_t refusedModeBits)
{
    if (path.isEmpty())
        return ErrorCode(-1, translate("No folder given."));
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    if (::mkdir(name.constData(), S_IRWXU) == 0) {
        // The mode given to mkdir passes the umask; the folder must be the user's alone even
        // under an unusual one.
        if (::chmod(name.constData(), S_IRWXU) != 0)
            return ErrorCode(-1, translate("The folder [%1] could not be made private.").arg(path));
        return ErrorCode(1, QStringLiteral("OK"));
    }
    if (errno != EEXIST)
        return ErrorCode(-1, translate("The folder [%1] could not be created.").arg(path));
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return ErrorCode(-1, translate("The folder [%1] could not be created.").arg(path));
    if (S_ISLNK(status.st_mode) || !S_ISDIR(status.st_mode))
        return ErrorCode(-1, translate("[%1] is not a folder of its own.").arg(path));
    if (status.st_uid != ::geteuid())
        return ErrorCode(-1, translate("The folder [%1] belongs to another user.").arg(path));
    if ((status.st_mode & refusedModeBits) != 0)
        return ErrorCode(-1, translate("The folder [%1] is open to other users.").arg(path));
    return ErrorCode(1, QStringLiteral("OK"));
}

} // namespace

ErrorCode makePrivateFolder(const QString& path)
{
    return makeFolderOfOurOwn(path, S_IRWXG | S_IRWXO);
}

ErrorCode makeOwnFolder(const QString& path)
{
    return makeFolderOfOurOwn(path, S_IWGRP | S_IWOTH);
}

bool isSymbolicLink(const QString& path)
{
    struct stat status {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0
        && S_ISLNK(status.st_mode);
}

TempDirectory::~TempDirectory()
{
    if (!m_path.isEmpty())
        removeDirectoryCompletely(m_path);
}

QString TempDirectory::create()
{
    if (!m_path.isEmpty())
        return m_path;
    // Qt answers an empty text when the configured temporary folder does not exist; the folder
    // must then not land in the file system's root.
    QString base = QDir::tempPath();
    if (base.isEmpty())
        return QString();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString path = base + QStringLiteral("zr_") + createGuid() + QLatin1Char('/');
    if (makePrivateFolder(path).succeeded())
        m_path = path;
    return m_path;
}

} // namespace basic
