/*
 * Fetches the browser engine from its module at the first call and keeps the answer, null
 * included, for later calls.
 */
#include "webengine.h"

#include <basic/modules.h>

namespace modelGui {

IWebEngine* webEngine()
{
    static IWebEngine* const loaded = []() -> IWebEngine* {
        const auto entry = reinterpret_cast<decltype(&velmarWebEngine)>(
            basic::moduleEntry(QStringLiteral("modelWebKit"), "velmarWebEngine"));
        return entry ? entry() : nullptr;
    }();
    return loaded;
}

} // namespace modelGui
