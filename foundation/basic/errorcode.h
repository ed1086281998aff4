#pragma once

#include <QString>

namespace basic {

// The outcome of a file, import, database, pack or remote operation: 1 success,
// 2 success with a remark, 0 nothing reported yet, below 0 a failure numbered by the
// operation that produced it. The message says why.
class ErrorCode
{
public:
    ErrorCode() = default;
    ErrorCode(int code, const QString& text);
    ErrorCode(const ErrorCode& other) = default;
    ErrorCode& operator=(const ErrorCode& other) = default;

    virtual void reset();
    virtual QString message() const;

    bool failed() const { return code < 0; }
    bool succeeded() const { return code >= 1; }

    int code = 0;
    QString text;
};

} // namespace basic
