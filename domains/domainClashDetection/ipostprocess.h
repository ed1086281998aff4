#pragma once

#include <QString>

namespace basic {
class ErrorCode;
class IProgress;
} // namespace basic

namespace domainClashDetection {

class ClashDetectionResultItem;

// Hands a clash result to the post-processing script of its run.
class IPostProcess
{
public:
    virtual ~IPostProcess() = default;
    // Runs the script `code` for the result; the outcome goes to `result`, the report to the
    // progress when one is given.
    virtual void process(basic::ErrorCode& result, ClashDetectionResultItem* item,
        const QString& code, basic::IProgress* progress)
        = 0;
};

} // namespace domainClashDetection
