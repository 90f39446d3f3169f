#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qn {

// A job option of the print system, as name and value ("media", "A4").
using TJobOption = std::pair<std::string, std::string>;

// A print queue of the print server (CUPS) that the program hands its jobs to
// directly, through libcups, on the server the environment names
// ($CUPS_SERVER, else the system's). libcups keeps its connection per thread:
// use a TCupsPrinter on the thread that made it.
class TCupsPrinter {
  public:
    // Raises qn::Exception when the server has no queue of that name (it was
    // removed, or the server cannot be reached): the job is then refused, never
    // handed to another printer.
    explicit TCupsPrinter(std::string name);

    const std::string& Name() const { return FName; }

    // Hands the PDF document read from fd (from its current offset to its
    // end) to the queue as one job titled title, with options; returns the
    // print system's job id and the document's size in bytes. Raises
    // qn::Exception with the print system's reason when the job is refused or
    // not accepted whole; a job begun and then not completed is cancelled, so
    // that no truncated page is printed.
    std::pair<int, long long> PrintPdf(const std::string& title, int fd,
                                       const std::vector<TJobOption>& options) const;

  private:
    std::string FName;
};

} // namespace qn
