#pragma once

#include <domainBim/scriptpostprocessor.h>

#include <domainQA/objectcheckproject.h>

namespace domainBim {

// Evaluates the check rule of an object check, written as a script, for one check result. The
// script decides the outcome through "velmarResult"; the result is marked when the script
// fails.
class RuleEvaluatorQA : public domainQA::IPostProcess, public ScriptPostProcessor
{
public:
    explicit RuleEvaluatorQA(BimProject* project);
    ~RuleEvaluatorQA() override;

    // Code 1, or -1 with the report (or the refusal without a result) as message; only a
    // failure is reported to the progress.
    void evaluate(basic::ErrorCode& result, domainQA::ObjectCheckResult* checkResult,
        const QString& script, basic::IProgress* progress) override;
};

// Runs the post-processing script of an object check for one check result.
class PostProcessQA : public domainQA::IPostProcess, public ScriptPostProcessor
{
public:
    explicit PostProcessQA(BimProject* project);
    ~PostProcessQA() override;

    // Code 1, or -1 with the report (or the refusal without a result) as message; the report
    // goes to the progress as status or as error.
    void evaluate(basic::ErrorCode& result, domainQA::ObjectCheckResult* checkResult,
        const QString& script, basic::IProgress* progress) override;
};

} // namespace domainBim
