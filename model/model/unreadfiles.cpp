#include "unreadfiles.h"

#include <basic/singletons.h>

#include <QDir>
#include <QFileInfo>

namespace model {

namespace {

QStringList& files()
{
    static QStringList paths;
    return paths;
}

QString normalised(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

const basic::SingletonResetRegistrar registrar(&resetUnreadFiles);

} // namespace

void markUnreadFile(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = normalised(path);
    if (!files().contains(file))
        files().append(file);
}

bool isUnreadFile(const QString& path)
{
    return !path.isEmpty() && files().contains(normalised(path));
}

QStringList unreadFiles()
{
    return files();
}

void resetUnreadFiles()
{
    files().clear();
}

} // namespace model
