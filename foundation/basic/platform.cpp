/*
 * Wraps calls to the C library, the kernel and Qt so that failures come back as empty texts,
 * false, zero or a default value. Most functions stand alone and ask the system anew each time.
 * The code page is the exception: it is process-wide state without a lock, shared by its getter,
 * its setter and the reset function.
 */
#include "platform.h"

#include "filenumbers.h"

#include "singletons.h"

#include <QFile>
#include <QSettings>
#include <QTextCodec>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_heap_size();
#endif
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace basic {
namespace {

constexpr int maximumUserNameLength = 255;

QByteArray& codePageName()
{
    // Built on first use, so code running during static initialization can already ask for it.
    static QByteArray name = QByteArrayLiteral("Windows-1252");
    return name;
}

void resetCodePage()
{
    codePageName() = QByteArrayLiteral("Windows-1252");
}

const SingletonResetRegistrar codePageReset(&resetCodePage);

QString passwordDatabaseUserName()
{
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system sets no limit, hence the fallback size.
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    passwd entry {};
    passwd* found = nullptr;
    // A missing entry is reported as success with found left null, so both are tested. The name
    // points into buffer and must be converted before that goes away.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found
        || !found->pw_name)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}

} // namespace

QString currentUserName()
{
    QString name = passwordDatabaseUserName();
    if (name.isEmpty())
        name = qEnvironmentVariable("USER");
    return userNameWithinLimit(name);
}

QString userNameWithinLimit(const QString& name)
{
    // The size counts UTF-16 units: 255 pass, 256 give an empty text rather than a shortened name.
    return name.size() > maximumUserNameLength ? QString() : name;
}

std::string lastErrorText()
{
    // Copied first, because later calls may overwrite errno.
    const int code = errno;
    const QString text = code == 0 ? QString() : systemErrorText(code);
    if (text.isEmpty())
        return "error with Win32_LastError";
    return text.toLocal8Bit().toStdString();
}

QString systemErrorText(int code)
{
    // strerror_r makes up "Unknown error N" for numbers it does not know; those have no name.
    if (!strerrorname_np(code))
        return QString();
    char buffer[256];
    // The returned pointer is what counts: the GNU strerror_r may answer with a static text and
    // leave buffer untouched.
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof buffer));
}

QString symLinkText(const QString& path)
{
    std::vector<char> buffer(PATH_MAX);
    const ssize_t length
        = readlink(QFile::encodeName(path).constData(), buffer.data(), buffer.size());
    // readlink cuts a long target silently and adds no terminator, so a completely filled buffer
    // counts as failure and the length is passed on explicitly.
    if (length <= 0 || static_cast<size_t>(length) >= buffer.size())
        return QString();
    return QFile::decodeName(QByteArray(buffer.data(), static_cast<int>(length)));
}

QVariant readRegistryValue(const QString& group, const QString& key, const QVariant& defaultValue)
{
    QSettings settings;
    settings.beginGroup(group);
    return settings.value(key, defaultValue);
}

bool writePrivateRegistryValue(const QString& group, const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
    // Writes the file out now, so that status() covers this write and the file exists when its
    // permissions are set.
    settings.sync();
    return settings.status() == QSettings::NoError
        && QFile::setPermissions(
            settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray systemCodePage()
{
    return codePageName();
}

bool setSystemCodePage(const QByteArray& name)
{
    if (!QTextCodec::codecForName(name))
        return false;
    codePageName() = name;
    return true;
}

bool pinLocalTimeZone()
{
    // The zone file the C library reads when TZ is unset, in the form that names a file.
    static const char zoneFile[] = ":/etc/localtime";
    // Adding 1 skips the colon, which belongs to the TZ syntax and not to the path.
    if (std::getenv("TZ") || access(zoneFile + 1, R_OK) != 0)
        return false;
    if (setenv("TZ", zoneFile, 0) != 0)
        return false;
    tzset();
    return true;
}

quint64 residentMemory()
{
    static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    static const long pageSize = sysconf(_SC_PAGESIZE);
    if (statm < 0 || pageSize <= 0)
        return 0;
    char text[128];
    // Reading at offset 0 gets fresh figures from the open descriptor without moving a shared file
    // position.
    const ssize_t length = pread(statm, text, sizeof text - 1, 0);
    if (length <= 0)
        return 0;
    // The total size in pages, then the resident pages.
    const char* const end = text + length;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    const std::from_chars_result first = plainFromChars(text, end, size);
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ')
        return 0;
    const std::from_chars_result second = plainFromChars(first.ptr + 1, end, resident);
    if (second.ec != std::errc())
        return 0;
    // With 4096-byte pages, a text starting "1200 300" gives 300 * 4096 = 1228800 bytes.
    return quint64(resident) * quint64(pageSize);
}

quint64 heapHeld()
{
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer's allocator stands in for the C library's.
    return quint64(__sanitizer_get_heap_size());
#else
    const struct mallinfo2 heap = mallinfo2();
    // Blocks that the allocator maps individually are not part of arena, so hblkhd is added.
    return quint64(heap.arena) + quint64(heap.hblkhd);
#endif
}

} // namespace basic
