/*
 * Hands a PDF document, read from a file descriptor, to a named CUPS queue as one job through
 * libcups. The constructor only checks that the queue can be found on the server. PrintPdf turns
 * the options into a libcups option array owned by a scoped holder, creates the job, opens one PDF
 * document in it, streams the file in reads of up to 65536 bytes and finishes the document. Any
 * failure after the job exists cancels that job before Exception is raised.
 */
#include "app/CupsPrinter.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/Exceptions.h"
#include "platform/Wipe.h"

namespace qn {
namespace {

// The options as libcups holds them, freed with the holder.
class TCupsOptions {
  public:
    // cupsAddOption may reallocate the array and returns the new count, so the count is fed back
    // on every call; an empty vector leaves 0 and a null pointer.
    explicit TCupsOptions(const std::vector<TJobOption>& options) {
        for (const auto& [name, value] : options)
            FCount = cupsAddOption(name.c_str(), value.c_str(), FCount, &FOptions);
    }
    ~TCupsOptions() { cupsFreeOptions(FCount, FOptions); }
    // A copy would free the same libcups array a second time.
    TCupsOptions(const TCupsOptions&) = delete;
    TCupsOptions& operator=(const TCupsOptions&) = delete;

    int Count() const { return FCount; }
    cups_option_t* Options() const { return FOptions; }

  private:
    int FCount = 0;
    cups_option_t* FOptions = nullptr;
};

std::string LastCupsError() {
    return cupsLastErrorString();
}

} // namespace

TCupsPrinter::TCupsPrinter(std::string name) : FName(std::move(name)) {
    // Without a name libcups looks up the default printer: never for a job.
    cups_dest_t* dest = FName.empty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, FName.c_str(), nullptr);
    // A null result also covers a server that cannot be reached; the destination serves only as an
    // existence check and is freed at once.
    if (dest == nullptr)
        throw Exception("The printer \"" + FName +
                        "\" is no longer available: choose a printer in Printer setup.");
    cupsFreeDests(1, dest);
}

// Creates the job, sends the document in pieces and completes it; the buffer
// that held pieces of the page is wiped when done.
std::pair<int, long long> TCupsPrinter::PrintPdf(const std::string& title, int fd,
                                                 const std::vector<TJobOption>& options) const {
    const TCupsOptions cupsOptions(options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, FName.c_str(), title.c_str(), cupsOptions.Count(),
                                  cupsOptions.Options());
    // libcups reports a job that could not be created as id 0.
    if (job == 0)
        throw Exception("the printer refused the job: " + LastCupsError());
    std::vector<char> buffer(65536);
    const TWipeOnExit wipe(buffer);
    long long sent = 0;
    // Captures the job id by value; cancelling first means a partly sent document is not left
    // queued for printing.
    auto fail = [this, job](const std::string& reason) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, FName.c_str(), job, 0);
        throw Exception(reason);
    };
    // The final 1 marks this as the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, FName.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        fail("the printer did not accept the page: " + LastCupsError());
    for (;;) {
        const ssize_t length = read(fd, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0)
            fail(std::string("the page could not be read back from the print folder: ") +
                 std::strerror(errno));
        // End of file; an empty file sends no data but the document is still finished.
        if (length == 0)
            break;
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer.data(), size_t(length)) != HTTP_STATUS_CONTINUE)
            fail("the printer did not accept the page: " + LastCupsError());
        // For example, a 150000-byte file goes as 65536, 65536 and 18928 bytes, and 150000 is
        // returned.
        sent += length;
    }
    // Any IPP status above the successful range counts as refusal.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, FName.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        fail("the printer did not accept the page: " + LastCupsError());
    return {job, sent};
}

} // namespace qn
