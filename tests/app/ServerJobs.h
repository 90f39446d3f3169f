#pragma once

#include <cups/cups.h>

#include <map>
#include <string>

#include "tests/support/cups/PrintServer.h"

namespace qn::test {

// The integer attributes of a job, asked of the tests' print server directly
// on its own socket: job-state (3 pending, 4 held, 5 processing, 7 cancelled,
// 9 completed), number-of-documents, and job template values such as
// job-priority, number-up and copies; empty when the server does not answer.
inline std::map<std::string, int> JobState(const TPrintServer& server, int job) {
    std::map<std::string, int> attributes;
    http_t* http = httpConnect2(server.Socket().toUtf8().constData(), 0, nullptr, AF_UNSPEC,
                                HTTP_ENCRYPTION_IF_REQUESTED, 1, 10000, nullptr);
    if (http == nullptr)
        return attributes;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 ("ipp://localhost/jobs/" + std::to_string(job)).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    if (ipp_t* response = cupsDoRequest(http, request, "/jobs/")) {
        for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response))
            if (ippGetName(a) != nullptr &&
                (ippGetValueTag(a) == IPP_TAG_INTEGER || ippGetValueTag(a) == IPP_TAG_ENUM))
                attributes[ippGetName(a)] = ippGetInteger(a, 0);
        ippDelete(response);
    }
    httpClose(http);
    return attributes;
}

} // namespace qn::test
