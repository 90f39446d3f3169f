/*
 * Cuts this process and its children off from the machine's print system. It points CUPS_SERVER,
 * CUPS_SERVERROOT and HOME into a static private folder on /dev/shm and unsets PRINTER and LPDEST.
 * A second call finds etc and home already made and throws.
 */
#include "tests/support/PrintSystem.h"

#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "tests/support/MemoryFolder.h"

namespace qn::test {

void KeepAwayFromThePrintSystem() {
    static const TMemoryFolder folder("quillnest-no-print-system");
    if (folder.Path().empty())
        throw std::runtime_error("no folder for the tests' print settings can be made in /dev/shm");
    for (const char* sub : {"etc", "home"})
        if (mkdir(folder.Sub(sub).c_str(), 0700) != 0)
            throw std::runtime_error("cannot make " + folder.Sub(sub));
    setenv("CUPS_SERVER", folder.Sub("no-print-server").c_str(), 1);
    setenv("CUPS_SERVERROOT", folder.Sub("etc").c_str(), 1);
    setenv("HOME", folder.Sub("home").c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
}

} // namespace qn::test
