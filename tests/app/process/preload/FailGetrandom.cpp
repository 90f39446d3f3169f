// getrandom(2) as a sandbox or a security policy that refuses the system call
// leaves it: every call fails with EPERM. The start-up tests load this library
// into the built program with LD_PRELOAD, so that its random source fails for
// real; the program's own bytes are the only thing it changes.
#include <cerrno>
#include <cstddef>
#include <sys/types.h>

extern "C" ssize_t getrandom(void*, std::size_t, unsigned int) {
    errno = EPERM;
    return -1;
}
