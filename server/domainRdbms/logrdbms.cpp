/*
 * Appends time-stamped, indented lines to one log file in a private folder below the temporary
 * folder. open must succeed first: until then write, start, finish and flush do nothing, though
 * finish still hands back its code. A LogScope on the stack calls start when built and finish when
 * destroyed, so nested scopes indent one another through the shared m_indentation.
 */
#include "logrdbms.h"

#include <basic/errorcode.h>
#include <basic/platform.h>
#include <basic/tempdirectory.h>

#include <QDateTime>
#include <QDir>

namespace domainRdbms {

namespace {

constexpr char LogFileName[] = "VelmarRDBMS.log";

// A user name that can stand in a folder name.
QString folderSafe(const QString& name)
{
    QString safe;
    // Each character outside ASCII letters, digits, '_' and '-' becomes '_', so "a.b c" gives
    // "a_b_c".
    for (const QChar c : name)
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_')
                || c == QLatin1Char('-')
            ? c
            : QLatin1Char('_');
    return safe.isEmpty() ? QStringLiteral("user") : safe;
}

} // namespace

LogRDBMS::~LogRDBMS()
{
    close();
}

QString LogRDBMS::folderPath()
{
    QString base = QDir::tempPath();
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    return base + QStringLiteral("velmar-") + folderSafe(basic::currentUserName());
}

QString LogRDBMS::filePath()
{
    return folderPath() + QLatin1Char('/') + QLatin1String(LogFileName);
}

bool LogRDBMS::open(const QString& header)
{
    if (m_open)
        return true;
    if (!basic::makePrivateFolder(folderPath()).succeeded())
        return false;
    const QString path = filePath();
    // Appending through a link would write to whatever file it points to, so a link in the log's
    // place fails the open.
    if (basic::isSymbolicLink(path))
        return false;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Set before the first line, because write drops its text while m_open is false.
    m_open = true;
    m_file.write("\n");
    write(QStringLiteral("### START LOG ###"));
    if (!header.isEmpty())
        write(header);
    write(QStringLiteral("###"));
    return true;
}

void LogRDBMS::close()
{
    if (!m_open)
        return;
    // Puts the end line at the margin even when scopes are still unfinished. m_open is cleared
    // last because write needs it.
    m_indentation = 0;
    write(QStringLiteral("### END LOG ###"));
    m_file.write("\n");
    m_file.close();
    m_open = false;
}

void LogRDBMS::write(const QString& text)
{
    if (!m_open)
        return;
    // left(19) keeps yyyy-MM-ddTHH:mm:ss; an indentation of 4 puts five blanks before the text.
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODate).left(19)
        + QString(m_indentation + 1, QLatin1Char(' ')) + text + QLatin1Char('\n');
    m_file.write(line.toUtf8());
}

void LogRDBMS::start(const QString& functionName)
{
    if (!m_open)
        return;
    write(QStringLiteral("Starting '") + functionName + QLatin1Char('\''));
    m_indentation += 4;
}

int LogRDBMS::finish(const QString& functionName, int code, int milliseconds)
{
    if (!m_open)
        return code;
    QString line = QStringLiteral("Finished '") + functionName + QStringLiteral("', Code ")
        + QString::number(code);
    if (milliseconds >= 0)
        line += QStringLiteral(", Time %1").arg(milliseconds);
    // Outdenting first aligns this line with its start line. The bound 0 covers a log opened
    // between the two, where start added no indent.
    m_indentation = qMax(0, m_indentation - 4);
    write(line);
    return code;
}

void LogRDBMS::flush()
{
    if (m_open)
        m_file.flush();
}

LogScope::LogScope(
    const QString& functionName, basic::ErrorCode* result, LogRDBMS* log, bool flushAlways)
    : functionName(functionName)
    , result(result)
    , log(log)
    , flushAlways(flushAlways)
{
    if (!log)
        return;
    log->start(functionName);
    timer.start();
}

LogScope::~LogScope()
{
    if (!log)
        return;
    // Read at the end of the scope, so result and log must outlive it. Without a result the code
    // is 0, which also flushes.
    const int code = result ? result->code : 0;
    log->finish(functionName, code, int(timer.elapsed()));
    if (code <= 0 || flushAlways)
        log->flush();
}

} // namespace domainRdbms
