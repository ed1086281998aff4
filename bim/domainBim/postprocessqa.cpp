/*
 * Runs the two kinds of scripts of an object check, each for one check result. Both evaluators
 * refuse a missing result, publish wrappers of the result and of the checked element as globals,
 * and call runScript of the base class. They differ in the global names and in what follows: the
 * rule evaluator marks the check result and reports failures only, while the post-processor
 * reports success too.
 */
#include "postprocessqa.h"

#include <domainQA/checkelements.h>
#include <domainQA/checkresultwrapper.h>
#include <model/projectservices.h>

#include <basic/errorcode.h>

#include <QCoreApplication>

namespace domainBim {

RuleEvaluatorQA::RuleEvaluatorQA(BimProject* project)
    : ScriptPostProcessor(project)
{
}

RuleEvaluatorQA::~RuleEvaluatorQA() = default;

// Here "velmarThis" is the checked element and "velmarResult" the check result. PostProcessQA uses
// "velmarThis" for the result instead, so a script written for one does not fit the other.
void RuleEvaluatorQA::evaluate(basic::ErrorCode& result, domainQA::ObjectCheckResult* checkResult,
    const QString& script, basic::IProgress* progress)
{
    result.reset();
    // Refused before any global is set; the message is only in the result, since no progress is in
    // use yet.
    if (!checkResult) {
        result.code = -1;
        result.text
            = QCoreApplication::translate("RuleEvaluatorQA", "No result item to be evaluated.");
        return;
    }
    const ScopedProgress scope(this, progress);
    domainQA::CheckResultWrapper resultWrapper(nullptr, checkResult);
    // Owned by this call, so it has to live until runScript has returned. The script global holds
    // just the plain pointer.
    const std::unique_ptr<model::ObjectWrapper> checked
        = wrapIfPresent(checkResult->getCheckedElement());
    setGlobal(QStringLiteral("velmarResult"), &resultWrapper);
    setApiGlobal();
    setGlobal(QStringLiteral("velmarThis"), checked.get());
    const QString report = runScript(result, script, checkResult->getID());
    // Written after success as well, so a run that succeeds clears the mark left by an earlier
    // failure.
    checkResult->setScriptError(result.failed());
    if (result.failed()) {
        result.text = report;
        progressError(report);
    }
}

PostProcessQA::PostProcessQA(BimProject* project)
    : ScriptPostProcessor(project)
{
}

PostProcessQA::~PostProcessQA() = default;

void PostProcessQA::evaluate(basic::ErrorCode& result, domainQA::ObjectCheckResult* checkResult,
    const QString& script, basic::IProgress* progress)
{
    result.reset();
    if (!checkResult) {
        result.code = -1;
        result.text
            = QCoreApplication::translate("PostProcessQA", "No result item to be processed.");
        return;
    }
    const ScopedProgress scope(this, progress);
    domainQA::ObjectWrapperWithReference self(nullptr, checkResult);
    const std::unique_ptr<model::ObjectWrapper> checked
        = wrapIfPresent(checkResult->getCheckedElement());
    // The result itself is "velmarThis" in this script, and its element is "velmarChecked".
    setGlobal(QStringLiteral("velmarThis"), &self);
    setApiGlobal();
    setGlobal(QStringLiteral("velmarChecked"), checked.get());
    const QString report = runScript(result, script, checkResult->getID());
    if (result.succeeded()) {
        // On success the report goes to the progress alone and is not copied to the result's text.
        progressStatus(report);
    } else {
        result.text = report;
        progressError(report);
    }
}

} // namespace domainBim
