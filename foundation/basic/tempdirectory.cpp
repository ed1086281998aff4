#include "tempdirectory.h"

#include "fileutils.h"
#include "identifiers.h"

#include <QDir>

namespace basic {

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
    if (QDir().mkpath(path))
        m_path = path;
    return m_path;
}

} // namespace basic
