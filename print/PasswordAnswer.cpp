#include "print/PasswordAnswer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdlib>

namespace qn {
namespace {

thread_local unsigned PasswordsRefused = 0;

// The program's answer: no password, so the request fails there and the
// server's demand is told as such.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    ++PasswordsRefused;
    return nullptr;
}

// libcups' own setter, the next definition after the program's. libcups is
// linked into the program, so it is always there.
void SetInLibcups(cups_password_cb2_t callback, void* data) {
    using TSetter = void (*)(cups_password_cb2_t, void*);
    static const auto setter = reinterpret_cast<TSetter>(dlsym(RTLD_NEXT, "cupsSetPasswordCB2"));
    if (setter == nullptr)
        std::abort();
    setter(callback, data);
}

// Whether code lies in the program itself (the executable, or whatever file
// holds this code), not in a library it loaded.
bool InThisProgram(const void* code) {
    Dl_info of{};
    Dl_info self{};
    return dladdr(code, &of) != 0 && dladdr(reinterpret_cast<const void*>(&NoPassword), &self) != 0 &&
           of.dli_fbase == self.dli_fbase;
}

} // namespace

void AskNoPasswordsOnThisThread() {
    SetInLibcups(NoPassword, nullptr);
}

unsigned PasswordsRefusedOnThisThread() {
    return PasswordsRefused;
}

} // namespace qn

// libcups' setters, provided by the program. The dynamic linker looks a
// symbol up in the executable before any library, and libcups and the
// toolkit's print support plugin call these through their procedure linkage
// tables (checked with objdump on Debian 12's libcups 2.4.2 and Qt 6.4, and
// Debian 13's libcups 2.4.10 and Qt 6.8): whoever sets a callback, on any
// thread, at any time, sets it here. The linker exports them from the
// executable because libcups, which it links, defines them too.
void cupsSetPasswordCB2(cups_password_cb2_t callback, void* data) {
    if (callback != nullptr && qn::InThisProgram(reinterpret_cast<const void*>(callback)))
        qn::SetInLibcups(callback, data);
    else
        qn::AskNoPasswordsOnThisThread();
}

// The program sets no callback of this older form: any is another's.
void cupsSetPasswordCB(cups_password_cb_t) {
    qn::AskNoPasswordsOnThisThread();
}
