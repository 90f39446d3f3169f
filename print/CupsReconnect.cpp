#include "print/CupsReconnect.h"

#include <dlfcn.h>

#include <cerrno>

#include "print/ServerLink.h"

namespace qn {
namespace {

// The definition that the program's takes the place of: the next one after
// the executable's, libcups' own.
template <typename TFunction> TFunction* Libcups(const char* name) {
    return reinterpret_cast<TFunction*>(dlsym(RTLD_NEXT, name));
}

} // namespace

int LibcupsReconnect(http_t* http, int msec, int* cancel) {
    static auto* const own = Libcups<int(http_t*, int, int*)>("httpReconnect2");
    if (own == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return own(http, msec, cancel);
}

http_addrlist_t* LibcupsAddressConnect(http_addrlist_t* addresses, int* socket, int msec, int* cancel) {
    static auto* const own = Libcups<http_addrlist_t*(http_addrlist_t*, int*, int, int*)>("httpAddrConnect2");
    if (own == nullptr) {
        errno = ENOSYS;
        return nullptr;
    }
    return own(addresses, socket, msec, cancel);
}

} // namespace qn

// libcups' reconnect, for every caller in the process (libcups' own calls
// included).
extern "C" int httpReconnect2(http_t* http, int msec, int* cancel) {
    return qn::TServerLink::Reconnect(http, msec, cancel);
}

// libcups' connect to one of a list of addresses, which its reconnect uses:
// a link's new socket is watched as soon as it is there.
extern "C" http_addrlist_t* httpAddrConnect2(http_addrlist_t* addresses, int* socket, int msec, int* cancel) {
    http_addrlist_t* connected = qn::LibcupsAddressConnect(addresses, socket, msec, cancel);
    if (connected != nullptr && socket != nullptr)
        qn::TServerLink::Connected(*socket);
    return connected;
}
