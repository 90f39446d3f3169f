/*
 * Makes the process non-dumpable, then sets its core size limit to zero, and throws at the first
 * call that fails, with a message built from errno.
 */
#include "platform/ProcessHardening.h"

#include <cerrno>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <system_error>

#include "platform/Exceptions.h"

namespace qn {

namespace {

[[noreturn]] void RaiseSystemError(const char* call) {
    throw Exception(std::string("The program could not protect its memory: ") + call +
                    " failed: " + std::system_category().message(errno));
}

} // namespace

void HardenProcess() {
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        RaiseSystemError("prctl(PR_SET_DUMPABLE)");
    // Soft and hard limits are both zero, and an unprivileged process cannot raise a hard limit
    // again.
    const rlimit noCore{0, 0};
    if (setrlimit(RLIMIT_CORE, &noCore) != 0)
        RaiseSystemError("setrlimit(RLIMIT_CORE)");
}

} // namespace qn
