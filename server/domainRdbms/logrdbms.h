#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>

namespace basic {
class ErrorCode;
} // namespace basic

namespace domainRdbms {

// The server database log: start and finish lines of every operation with code and duration,
// indented by nesting, and the query errors and informational lines of the server model. The
// file is "VelmarRDBMS.log" in a folder of the user's own below the temporary folder (made
// private, refused when someone else holds it), appended to by every run. Password values and
// digests never reach it.
class LogRDBMS
{
public:
    LogRDBMS() = default;
    LogRDBMS(const LogRDBMS&) = delete;
    LogRDBMS& operator=(const LogRDBMS&) = delete;
    virtual ~LogRDBMS();

    // The folder of the log: "velmar-<user>" below the temporary folder.
    static QString folderPath();
    static QString filePath();

    // True when the file is open afterwards; writes an empty line, "### START LOG ###", the
    // header when not empty, and "###".
    bool open(const QString& header);
    // Writes "### END LOG ###" and an empty line, then closes; nothing when not open.
    void close();
    bool isOpen() const { return m_open; }
    // Appends one line: local time to the second, indentation + 1 blanks, the text.
    void write(const QString& text);
    void start(const QString& functionName);
    // Outdents and writes the finish line; returns the code.
    int finish(const QString& functionName, int code, int milliseconds);
    void flush();
    int indentation() const { return m_indentation; }

private:
    bool m_open = false;
    QFile m_file;
    int m_indentation = 0;
};

// Brackets an operation with its start and finish lines; flushes at the end of a failed
// operation (code 0 or below) or when asked to always.
struct LogScope
{
    LogScope(const QString& functionName, basic::ErrorCode* result, LogRDBMS* log,
        bool flushAlways = false);
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;
    ~LogScope();

    QString functionName;
    basic::ErrorCode* result;
    LogRDBMS* log;
    bool flushAlways;
    QElapsedTimer timer;
};

} // namespace domainRdbms
