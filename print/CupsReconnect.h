#pragma once

#include <cups/http.h>

namespace qn {

// libcups connects again by itself inside its calls: after an answer that
// says the server closes the connection, after a request that failed (a
// socket shut down under it), to retry with a password or with encryption.
// It does so through its exported httpReconnect2 (with its own 30 s and no
// cancel), which connects through its exported httpAddrConnect2, and it calls
// both through its procedure linkage table (libcups 2.4.2 of Debian 12 and
// 2.4.10 of Debian 13 alike), so that the program's own definitions, which
// the executable exports, take their place in the whole process.
//
// CupsReconnect.cpp defines those two: a connection that a TServerLink holds
// is connected again the link's way (TServerLink::Reconnect), any other one
// (the toolkit's own lookups) by libcups' function, as before. These give
// libcups' own functions.
int LibcupsReconnect(http_t* http, int msec, int* cancel);
http_addrlist_t* LibcupsAddressConnect(http_addrlist_t* addresses, int* socket, int msec, int* cancel);

} // namespace qn
