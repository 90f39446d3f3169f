#include <gtest/gtest.h>

#include <cups/cups.h>

#include <functional>
#include <thread>

#include "print/PasswordAnswer.h"

namespace qn {
namespace {

int OwnAsked = 0;
int OlderAsked = 0;

const char* OwnCallback(const char*, http_t*, const char*, const char*, void* asked) {
    ++*static_cast<int*>(asked);
    return "own";
}

const char* OlderCallback(const char*) {
    ++OlderAsked;
    return "older";
}

// A password callback set through libcups' own setters, as anyone in the
// process would set one, on a thread of its own (libcups keeps one per
// thread). libcups then asks the thread's callback (cupsGetPassword2, as it
// does when a server asks for a password): a callback of the program's own
// code is kept; none (libcups' own prompt on the terminal) and one of the
// older form give the program's answer, no password, counted.
TEST(PasswordAnswer, OnlyTheProgramsOwnCallbackIsKept) {
    const struct {
        const char* label;
        std::function<void()> set;
        const char* answer; // nullptr: none
        int ownAsked;
        int olderAsked;
        unsigned refused;
    } rows[] = {
        {"the program's own", [] { cupsSetPasswordCB2(OwnCallback, &OwnAsked); }, "own", 1, 0, 0},
        {"none", [] { cupsSetPasswordCB2(nullptr, nullptr); }, nullptr, 0, 0, 1},
        {"the older form", [] { cupsSetPasswordCB(OlderCallback); }, nullptr, 0, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        OwnAsked = 0;
        OlderAsked = 0;
        const char* answer = "(not asked)";
        unsigned refused = 0;
        std::thread([&] {
            row.set();
            // A connection that is never made: libcups names its host in
            // the prompt.
            http_t* http = httpConnect2("localhost", 631, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                        0, nullptr);
            answer = cupsGetPassword2("Password? ", http, "POST", "/");
            refused = PasswordsRefusedOnThisThread();
            httpClose(http);
        }).join();
        if (row.answer == nullptr)
            EXPECT_EQ(answer, nullptr);
        else
            EXPECT_STREQ(answer, row.answer);
        EXPECT_EQ(OwnAsked, row.ownAsked);
        EXPECT_EQ(OlderAsked, row.olderAsked);
        EXPECT_EQ(refused, row.refused);
    }
}

} // namespace
} // namespace qn
