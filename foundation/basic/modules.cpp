#include "modules.h"

#include <QFile>
#include <QLibrary>
#include <QtDebug>

#include <algorithm>
#include <climits>

#include <dlfcn.h>
#include <link.h>

namespace basic {

namespace {

// A module's name is a plain part of a file name (letters, digits, '_' and '-'), so that its
// file lies in the program's library folder and nowhere else.
bool isModuleName(const QString& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_')
            || c == QLatin1Char('-');
    });
}

// The folder of this library as the loader took it, made absolute when it was loaded (not
// against the current folder of later calls); empty when the loader cannot tell.
// NOLINTNEXTLINE(misc-no-recursion): takes the address of modulePath to find its library, no call
QString libraryFolder()
{
    Dl_info info {};
    void* map = nullptr;
    if (!dladdr1(reinterpret_cast<void*>(&modulePath), &info, &map, RTLD_DL_LINKMAP) || !map)
        return QString();
    char origin[PATH_MAX + 1] = {};
    if (dlinfo(map, RTLD_DI_ORIGIN, origin) != 0 || origin[0] != '/')
        return QString();
    return QFile::decodeName(origin);
}

} // namespace

QString modulePath(const QString& name)
{
    const QString folder = isModuleName(name) ? libraryFolder() : QString();
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

QFunctionPointer moduleEntry(const QString& name, const char* entry)
{
    const QString path = modulePath(name);
    if (path.isEmpty()) {
        qWarning().noquote() << "The module" << name << "is not in the program's library folder";
        return nullptr;
    }
    QLibrary library(path);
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
