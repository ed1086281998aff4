#include "modules.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QtDebug>

#include <dlfcn.h>

namespace basic {

QString modulePath(const QString& name)
{
    Dl_info info {};
    const QString file = QStringLiteral("lib") + name + QStringLiteral(".so");
    if (!dladdr(reinterpret_cast<void*>(&modulePath), &info) || !info.dli_fname)
        return file;
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/') + file;
}

QFunctionPointer moduleEntry(const QString& name, const char* entry)
{
    QLibrary library(modulePath(name));
    if (!library.load()) {
        qWarning().noquote() << "The module" << name << "could not be loaded:" << library.errorString();
        return nullptr;
    }
    const QFunctionPointer function = library.resolve(entry);
    if (!function)
        qWarning().noquote() << "The module" << name << "has no entry" << entry;
    return function;
}

bool isLibraryLoaded(const QString& fileNameStart)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = QFile::encodeName(fileNameStart);
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.lastIndexOf('/');
        if (slash >= 0 && line.mid(slash + 1).startsWith(start))
            return true;
    }
    return false;
}

} // namespace basic
