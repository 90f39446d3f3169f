#include "print/PrintServerProbe.h"

#include <cups/cups.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "print/ServerLink.h"

namespace qn {
namespace {

using Clock = TServerLink::Clock;

// A path no socket can have: /dev/null is a device, never a folder.
constexpr const char* NowhereServer = "/dev/null/no-print-server";

// The attributes the toolkit requests of every printer, when it lists them
// and when it looks one up.
constexpr const char* PrinterAttributes[] = {
    "device-uri",
    "job-sheets-default",
    "marker-change-time",
    "marker-colors",
    "marker-high-levels",
    "marker-levels",
    "marker-low-levels",
    "marker-message",
    "marker-names",
    "marker-types",
    "printer-commands",
    "printer-defaults",
    "printer-info",
    "printer-is-accepting-jobs",
    "printer-is-shared",
    "printer-is-temporary",
    "printer-location",
    "printer-make-and-model",
    "printer-mandatory-job-attributes",
    "printer-name",
    "printer-state",
    "printer-state-change-time",
    "printer-state-reasons",
    "printer-type",
    "printer-uri-supported",
};

// How one answer of the server came.
enum class TReply { Whole, Password, Broken };

// The HTTP status of the server's answer to the request sent, or
// HTTP_STATUS_ERROR without one.
http_status_t AnswerStatus(TServerLink& link) {
    http_status_t status = HTTP_STATUS_CONTINUE;
    while (status == HTTP_STATUS_CONTINUE && !link.Stopped())
        status = httpUpdate(link.Http());
    return status == HTTP_STATUS_CONTINUE ? HTTP_STATUS_ERROR : status;
}

// Reads the rest of the answer's body to its end, and passes over it.
TReply RestOfTheAnswer(TServerLink& link) {
    char piece[4096];
    ssize_t length = 0;
    while ((length = httpRead2(link.Http(), piece, sizeof(piece))) > 0 && !link.Stopped()) {
    }
    return length == 0 && httpError(link.Http()) == 0 && !link.Stopped() ? TReply::Whole : TReply::Broken;
}

// How the answer to a request sent begins: a demand for a password ends the
// asking, anything else is read on.
std::optional<TReply> AnswerBegins(TServerLink& link, http_status_t& status) {
    status = AnswerStatus(link);
    if (status == HTTP_STATUS_ERROR)
        return TReply::Broken;
    if (status == HTTP_STATUS_UNAUTHORIZED)
        return TReply::Password;
    return std::nullopt;
}

// Sends the IPP request (deleted here) to the resource and reads the whole
// answer; a refusal is an answer too. answer gets the IPP answer when the
// server gave one and answer is not null.
TReply AskIpp(TServerLink& link, ipp_t* request, const char* resource, ipp_t** answer = nullptr) {
    http_t* http = link.Http();
    link.Exchange();
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetLength(http, ippLength(request));
    bool sent = httpPost(http, resource) == 0;
    for (ipp_state_t state = IPP_STATE_IDLE; sent && state != IPP_STATE_DATA;) {
        state = ippWrite(http, request);
        sent = state != IPP_STATE_ERROR;
    }
    ippDelete(request);
    if (!sent)
        return TReply::Broken;
    http_status_t status;
    if (const std::optional<TReply> ended = AnswerBegins(link, status))
        return *ended;
    if (status != HTTP_STATUS_OK)
        return RestOfTheAnswer(link);
    ipp_t* response = ippNew();
    ipp_state_t state = IPP_STATE_IDLE;
    while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR && !link.Stopped())
        state = ippRead(http, response);
    const TReply reply = state == IPP_STATE_DATA ? RestOfTheAnswer(link) : TReply::Broken;
    if (answer != nullptr && reply == TReply::Whole)
        *answer = response;
    else
        ippDelete(response);
    return reply;
}

// Reads the resource whole, and passes over it; a refusal (no PPD) is an
// answer too.
TReply AskHttp(TServerLink& link, const std::string& resource) {
    link.Exchange();
    httpClearFields(link.Http());
    if (httpGet(link.Http(), resource.c_str()) != 0)
        return TReply::Broken;
    http_status_t status;
    if (const std::optional<TReply> ended = AnswerBegins(link, status))
        return *ended;
    return RestOfTheAnswer(link);
}

ipp_t* RequestFor(ipp_op_t operation, const TServerLink::TServer& server, bool attributes) {
    ipp_t* request = ippNewRequest(operation);
    if (attributes)
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                      int(std::size(PrinterAttributes)), nullptr, PrinterAttributes);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 server.user.c_str());
    return request;
}

// A printer name as the server gives it, fit for a path on it: not empty, and
// none of the characters that CUPS refuses in a name and that would lead
// elsewhere in a path.
bool FitForAPath(const std::string& name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '#' || c == '?' || c == '\\' ||
               c == 0x7f;
    });
}

// What the toolkit asks about one printer: its attributes, then its PPD.
TReply AskAboutPrinter(TServerLink& link, const TServerLink::TServer& server, const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", server.port,
                     "/printers/%s", name.c_str());
    ipp_t* request = RequestFor(IPP_OP_GET_PRINTER_ATTRIBUTES, server, true);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    const TReply reply = AskIpp(link, request, "/");
    return reply == TReply::Whole ? AskHttp(link, "/printers/" + name + ".ppd") : reply;
}

// The questions in the toolkit's order: the default printer, the printers,
// then the default one and each of named that it would look up.
TReply AskWhatTheToolkitAsks(TServerLink& link, const TServerLink::TServer& server,
                             const std::vector<std::string>& named) {
    ipp_t* defaultAnswer = nullptr;
    TReply reply = AskIpp(link, RequestFor(IPP_OP_CUPS_GET_DEFAULT, server, false), "/", &defaultAnswer);
    std::vector<std::string> printers;
    if (const char* name =
            ippGetString(ippFindAttribute(defaultAnswer, "printer-name", IPP_TAG_NAME), 0, nullptr))
        printers.emplace_back(name);
    ippDelete(defaultAnswer);
    if (reply == TReply::Whole)
        reply = AskIpp(link, RequestFor(IPP_OP_CUPS_GET_PRINTERS, server, true), "/");
    printers.insert(printers.end(), named.begin(), named.end());
    for (std::size_t i = 0; i < printers.size() && reply == TReply::Whole; ++i)
        if (FitForAPath(printers[i]) && std::find(printers.begin(), printers.begin() + long(i),
                                                  printers[i]) == printers.begin() + long(i))
            reply = AskAboutPrinter(link, server, printers[i]);
    return reply;
}

// The server at where asks for a password for user.
TPrintServerAnswer AsksForAPassword(const std::string& where, const std::string& user) {
    return {.password = true,
            .failure = "the print server " + where + " asks for a password for the user \"" + user + "\"",
            .advice = "This program does not send passwords: ask whoever runs the print server to let \"" +
                      user + "\" see its printers without one."};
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

TPrintServerAnswer AskPrintServer(std::chrono::milliseconds bound, const std::vector<std::string>& printers) {
    const TServerLink::TServer server = TServerLink::ThisThreadsServer();
    const Clock::time_point start = Clock::now();
    try {
        TServerLink link(
            server, [end = start + bound] { return end; },
            [bound] { return "within " + SecondsText(bound); });
        const TReply reply = AskWhatTheToolkitAsks(link, server, printers);
        if (reply == TReply::Whole)
            return {.answered = true, .failure = {}, .advice = {}};
        if (reply == TReply::Password)
            return AsksForAPassword(link.Where(), server.user);
        if (link.Stopped())
            return {.late = true, .failure = link.Failure({}), .advice = {}};
        return {.failure = "the print server " + link.Where() + " did not answer (the connection broke off)",
                .advice = {}};
    } catch (const ELinkNotMade& error) {
        return {.late = error.Late(), .failure = error.Message(), .advice = {}};
    }
}

TPrintServerAnswer PasswordAsked() {
    const TServerLink::TServer server = TServerLink::ThisThreadsServer();
    return AsksForAPassword(PrintServerPlace(server.host, server.port), server.user);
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
