/*
 * Prepares one clash result for its script and runs it. The result and its two clashing objects
 * are wrapped and published as script globals, runScript of the base class executes the code, and
 * its report goes to the progress object given for this call. The wrappers are locals of process,
 * so they outlive the script run but not the call.
 */
#include "postprocesscd.h"

#include <domainClashDetection/clashdetectionelements.h>
#include <domainGeometry3D/geometryboundedelement.h>
#include <model/projectservices.h>

#include <basic/errorcode.h>

#include <QCoreApplication>

namespace domainBim {

PostProcessCD::PostProcessCD(BimProject* project)
    : ScriptPostProcessor(project)
{
}

PostProcessCD::~PostProcessCD() = default;

void PostProcessCD::process(basic::ErrorCode& result,
    domainClashDetection::ClashDetectionResultItem* item, const QString& code,
    basic::IProgress* progress)
{
    // Tested before the item, so an empty script with a null item still gives 1, not -1.
    if (code.isEmpty()) {
        result.code = 1;
        return;
    }
    result.reset();
    if (!item) {
        result.code = -1;
        result.text
            = QCoreApplication::translate("PostProcessCD", "No result item to be processed.");
        return;
    }
    // Must stand before the report is sent: progressStatus and progressError below go to the
    // progress of this call.
    const ScopedProgress scope(this, progress);
    model::ObjectWrapper self(nullptr, item);
    const std::unique_ptr<model::ObjectWrapper> left = wrapIfPresent(item->getLeftObject());
    // Scripts find a missing left object as the number 0 but a missing right one as an object
    // with empty identifier and name.
    model::ObjectWrapper right(nullptr, item->getRightObject());
    setApiGlobal();
    setGlobal(QStringLiteral("velmarThis"), &self);
    setGlobal(QStringLiteral("velmarLeft"), left.get());
    setGlobal(QStringLiteral("velmarRight"), &right);
    const QString report = runScript(result, code, item->getID());
    if (result.succeeded())
        progressStatus(report);
    else
        progressError(report);
}

} // namespace domainBim
