#include "testregistry.h"
#include "testsupport.h"

#include <basic/englishplurals.h>
#include <basic/leakreports.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <ctime>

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

// The fonts are those the set-up script installs and nothing else the machine has, so that a
// family that is not there falls back to the same font everywhere; the system's cache is used
// where it fits, the home's otherwise.
void useOwnFontConfiguration(const QTemporaryDir& home)
{
    const QString path = home.filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    const QString cache = home.filePath(QStringLiteral("cache/fontconfig"));
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              "<fontconfig>\n"
                              "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
                              "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                              "  <cachedir>%1</cachedir>\n"
                              "</fontconfig>\n")
                   .arg(cache.toHtmlEscaped())
                   .toUtf8());
    file.close();
    qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    qunsetenv("FONTCONFIG_PATH");
}

// One locale and one time zone, whatever the machine or the calling shell has.
void useFixedLocaleAndTimeZone()
{
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LANGUAGE");
    qputenv("TZ", "UTC");
    tzset();
}

} // namespace

int main(int argc, char** argv)
{
    useFixedLocaleAndTimeZone();
    const QTemporaryDir home;
    if (home.isValid()) {
        useOwnUserFolders(home);
        useOwnFontConfiguration(home);
    }
    QApplication application(argc, argv);
    basic::installEnglishPlurals();
    testSupport::prepareApplication();
    const int failures = testSupport::runRegisteredTests(argc, argv);
    basic::keepGraphicsDriversForLeakReports();
    return failures;
}
