/*
 * Serves icons from a cache filled on demand and holds one shared row height, which a registered
 * reset returns to 0.
 */
#include "resourceicons.h"

#include <basic/singletons.h>

#include <QCoreApplication>
#include <QHash>

namespace model {

namespace {

QHash<QString, QIcon>& iconCache()
{
    static QHash<QString, QIcon> cache;
    return cache;
}

void clearIconCache()
{
    iconCache().clear();
}

int& rowHeight()
{
    static int height = 0;
    return height;
}

void resetRowHeight()
{
    rowHeight() = 0;
}

const basic::SingletonResetRegistrar resetRegistrar(&resetRowHeight);

} // namespace

QIcon resourceIcon(const QString& path)
{
    QHash<QString, QIcon>& cache = iconCache();
    auto it = cache.find(path);
    // The emptiness test must come before the insert: the first path registers the cleanup, later
    // paths find the cache filled, and a cleared cache registers it again.
    if (it == cache.end()) {
        // Icons hold pixmaps, which must go before the application object does.
        if (cache.isEmpty())
            qAddPostRoutine(&clearIconCache);
        it = cache.insert(path, QIcon(path));
    }
    // QIcon shares its data implicitly, so this copy is cheap.
    return it.value();
}

int itemRowHeight()
{
    return rowHeight();
}

void setItemRowHeight(int height)
{
    rowHeight() = height;
}

} // namespace model
