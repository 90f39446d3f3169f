#include "print/PrintServerProbe.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include "print/ServerLink.h"

namespace qn {
namespace {

using Clock = TServerLink::Clock;

// A path no socket can have: /dev/null is a device, never a folder.
constexpr const char* NowhereServer = "/dev/null/no-print-server";

// The HTTP status of the server's answer to a CUPS-Get-Default request, or
// HTTP_STATUS_ERROR without one. Sent and read with libcups' plain HTTP calls:
// its request calls would answer a demand for a password by asking for one.
http_status_t AskForTheDefault(TServerLink& link) {
    http_t* http = link.Http();
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    link.Exchange();
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    bool sent = httpPost(http, "/") == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; sent && state != IPP_STATE_DATA;) {
        state = ippWrite(http, request);
        sent = state != IPP_STATE_ERROR;
    }
    ippDelete(request);
    if (!sent)
        return HTTP_STATUS_ERROR;
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && !link.Stopped())
        status = httpUpdate(http);
    return status == HTTP_STATUS_CONTINUE ? HTTP_STATUS_ERROR : status;
}

} // namespace

std::string PrintServerPlace(const std::string& host, int port) {
    if (!host.empty() && host.front() == '/')
        return "on this computer (" + host + ")";
    return host + ":" + std::to_string(port);
}

std::string SecondsText(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0)
        return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count() / 1000) + "." + std::to_string(time.count() % 1000 / 100) + " s";
}

TPrintServerAnswer AskPrintServer(std::chrono::milliseconds bound) {
    const TServerLink::TServer server = TServerLink::ThisThreadsServer();
    const Clock::time_point start = Clock::now();
    try {
        TServerLink link(server, start, [end = start + bound] { return end; });
        if (AskForTheDefault(link) != HTTP_STATUS_ERROR)
            return {true, false, {}};
        if (link.Stopped())
            return {false, true, link.Failure({})};
        return {false, false,
                "the print server " + link.Where() + " did not answer (the connection broke off)"};
    } catch (const ELinkNotMade& error) {
        return {false, error.Late(), error.Message()};
    }
}

// The server is put back as cupsServer gives it: a host, with the port apart;
// an IPv6 address without its brackets would be read with a port in it.
TNoPrintServer::TNoPrintServer() : FServer(cupsServer()), FPort(ippPort()) {
    cupsSetServer(NowhereServer);
}

TNoPrintServer::~TNoPrintServer() {
    const bool bareIpv6 =
        FServer.find(':') != std::string::npos && !FServer.starts_with('/') && !FServer.starts_with('[');
    cupsSetServer((bareIpv6 ? "[" + FServer + "]" : FServer).c_str());
    ippSetPort(FPort);
}

} // namespace qn
