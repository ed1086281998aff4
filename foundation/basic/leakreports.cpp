/*
 * Walks the libraries loaded in the process and pins the graphics drivers among them, so that a
 * later dlclose() cannot unmap them.
 */
#include "leakreports.h"

#ifdef __SANITIZE_ADDRESS__
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace basic {

void keepGraphicsDriversForLeakReports()
{
#ifdef __SANITIZE_ADDRESS__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // A missing or empty name counts as length 0 and fails the suffix test.
            const size_t length = name ? std::strlen(name) : 0;
            const char suffix[] = "_dri.so";
            const size_t suffixLength = sizeof(suffix) - 1;
            if (length > suffixLength && std::strcmp(name + length - suffixLength, suffix) == 0) {
                // Loaded already: the handle only marks the library as never to be unloaded.
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            // Any other value would end the walk at this library.
            return 0;
        },
        nullptr);
#endif
}

} // namespace basic
