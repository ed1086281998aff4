#pragma once

#include <domainBim/scriptpostprocessor.h>

#include <domainClashDetection/ipostprocess.h>

namespace domainBim {

// Runs the script of a clash run once for every clash result the run creates.
class PostProcessCD : public domainClashDetection::IPostProcess, public ScriptPostProcessor
{
public:
    explicit PostProcessCD(BimProject* project);
    ~PostProcessCD() override;

    // Code 1 at once for an empty script; otherwise 1, or -1 after an uncaught exception or
    // without a result. The report goes to the progress as status or as error.
    void process(basic::ErrorCode& result, domainClashDetection::ClashDetectionResultItem* item,
        const QString& code, basic::IProgress* progress) override;
};

} // namespace domainBim
