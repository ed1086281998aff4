/*
 * Progress of an import is passed on here from two static meters, one for drawings and one for the
 * DGN conversion, to the reader that is their target. KitProgressScope sets that target on
 * construction and restores the former one on destruction, while advance() decides which steps of
 * the count reach the reader.
 */
#include "kitprogress.h"

#include "datadwg.h"

#include <basic/singletons.h>

namespace datamodelDWG {

namespace {

void resetMeter(KitProgressMeter& meter)
{
    meter.target = nullptr;
    meter.limit = 0;
    meter.current = 0;
    meter.lastReported = 0;
    meter.disabled = false;
}

void resetMeters()
{
    resetMeter(MyServices::instance());
    resetMeter(MyDgnHostAppServices::instance());
    drawing::setProgressMeter(nullptr);
}

const basic::SingletonResetRegistrar metersReset(&resetMeters);

} // namespace

void KitProgressMeter::advance()
{
    ++current;
    if (disabled || !target)
        return;
    const double moved
        = double(current) / double(limit) * 100.0 - double(lastReported) / double(limit) * 100.0;
    // Also false for a limit of 0, where the difference is no number.
    if (!(moved > 0.7))
        return;
    if (current % 5 == 0) {
        target->progressStatus(QStringLiteral("%1 / %2").arg(current).arg(limit));
        target->progressValue(double(current) / double(limit));
    }
    // The mark moves on even when the count is no multiple of 5: with a limit of 200 it moves at
    // 2, 4, 6 and 8, and the first report comes at 10.
    lastReported = current;
}

MyServices& MyServices::instance()
{
    static MyServices services;
    return services;
}

MyDgnHostAppServices& MyDgnHostAppServices::instance()
{
    static MyDgnHostAppServices services;
    return services;
}

// The initialisers save the present state before the body overwrites it, so nested scopes have to
// end in reverse order of their creation.
KitProgressScope::KitProgressScope(DataDWG* reader)
    : m_drawingTarget(MyServices::instance().target)
    , m_dgnTarget(MyDgnHostAppServices::instance().target)
    , m_meter(drawing::progressMeter())
{
    MyServices::instance().target = reader;
    MyDgnHostAppServices::instance().target = reader;
    drawing::setProgressMeter(&MyServices::instance());
}

KitProgressScope::~KitProgressScope()
{
    MyServices::instance().target = m_drawingTarget;
    MyDgnHostAppServices::instance().target = m_dgnTarget;
    drawing::setProgressMeter(m_meter);
}

} // namespace datamodelDWG
