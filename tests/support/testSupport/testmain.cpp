#include "testregistry.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every test process gets per-user folders of its own (home, configuration, data, cache,
// runtime), so test executables running side by side never share the files a program keeps for
// its user; the home also holds the folders of QStandardPaths' test mode.
void useOwnUserFolders(const QTemporaryDir& home)
{
    const struct
    {
        const char* variable;
        const char* folder;
    } folders[] = {{"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"},
        {"XDG_CACHE_HOME", "cache"}, {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& entry : folders) {
        const QString path = home.filePath(QString::fromLatin1(entry.folder));
        QDir().mkpath(path);
        qputenv(entry.variable, QFile::encodeName(path));
    }
    qputenv("HOME", QFile::encodeName(home.path()));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir home;
    if (home.isValid())
        useOwnUserFolders(home);
    QApplication application(argc, argv);
    testSupport::prepareApplication();
    return testSupport::runRegisteredTests(argc, argv);
}
