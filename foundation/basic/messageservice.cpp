/*
 * Writes an indented developer trace; the level is counted even while output is off.
 */
#include "messageservice.h"

#include "singletons.h"

#include <QDebug>

namespace basic {
namespace {

int s_traceLevel = 0;

void resetTraceLevel()
{
    s_traceLevel = 0;
}

const SingletonResetRegistrar traceLevelReset(&resetTraceLevel);

void writeTraceLine(const QString& text)
{
    if (!qEnvironmentVariableIsSet("VELMAR_TRACE"))
        return;
    qDebug().noquote() << QString(s_traceLevel, QLatin1Char('.')) + QLatin1Char(' ') + text;
}

} // namespace

void traceEnter(const QString& text)
{
    // Raised before writing here and lowered after writing in traceLeave(), so matching lines
    // carry equally many dots.
    ++s_traceLevel;
    writeTraceLine(text);
}

void traceLeave(const QString& text)
{
    writeTraceLine(text);
    // A leave without its enter must not make the level negative.
    if (s_traceLevel > 0)
        --s_traceLevel;
}

void traceMessage(const QString& text)
{
    writeTraceLine(text);
}

int traceLevel()
{
    return s_traceLevel;
}

} // namespace basic
