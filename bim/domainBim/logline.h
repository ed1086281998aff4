#pragma once

#include <QString>
#include <QTextStream>

namespace domainBim {

// One line of an import log; nothing without a log.
inline void writeLogLine(QTextStream* log, const QString& line)
{
    if (log)
        *log << line << QLatin1Char('\n');
}

} // namespace domainBim
