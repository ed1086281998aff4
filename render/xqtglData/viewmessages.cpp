/*
 * Returns one function-local message service that all callers share.
 */
#include "viewmessages.h"

#include <basic/messageservice.h>

namespace xqtgl {

basic::MessageService& viewMessages()
{
    static basic::MessageService service;
    return service;
}

} // namespace xqtgl
