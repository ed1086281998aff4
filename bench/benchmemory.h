#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The process's memory as the kernel counts it, for the memory goals of the benchmarks.
namespace benchMemory {

// A value of /proc/self/status in bytes ("VmRSS:" now, "VmHWM:" the peak since the last
// reset); 0 when it cannot be read.
inline qint64 statusValue(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// Starts a new peak ("VmHWM:") from the memory the process holds now.
inline void resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace benchMemory
