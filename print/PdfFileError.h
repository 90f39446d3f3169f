#pragma once

#include <QString>

#include <string>
#include <utility>

#include "platform/Exceptions.h"

namespace qn {

// Why a PDF file could not be written, and what the person can do about it.
// The message is the cause ("Permission denied", "the link ... points to
// nothing"); Error() is the system's errno behind it (0 when the cause is not
// the system's); Advice() is one sentence on what to do.
class EPdfFileError : public Exception {
  public:
    enum class TKind {
        System,  // the system refused (Error() says why)
        Refused, // the name cannot take a page: what stands there, or a link that is not followed
        Changed, // the name no longer leads where it led when it was chosen
    };
    EPdfFileError(std::string cause, int error, std::string advice, TKind kind = TKind::System,
                  std::string file = {})
        : Exception(std::move(cause)), FError(error), FAdvice(std::move(advice)), FKind(kind),
          FFile(std::move(file)) {}
    int Error() const { return FError; }
    const std::string& Advice() const { return FAdvice; }
    TKind Kind() const { return FKind; }
    // The path of the file that could not be written when it is not the
    // chosen name (where links on the way lead); empty otherwise.
    const std::string& File() const { return FFile; }
    // A sentence naming a file made for the page that could not be removed,
    // or saying that someone else moved it away; empty when none was left.
    const std::string& Left() const { return FLeft; }
    void SetLeft(std::string left) { FLeft = std::move(left); }

  private:
    int FError;
    std::string FAdvice;
    TKind FKind;
    std::string FFile;
    std::string FLeft;
};

// What the person can do when a file cannot be written for this errno (0:
// for a cause that is not the system's).
std::string PdfFileAdvice(int error);

// Raises the system's refusal error (an errno) as an EPdfFileError with its
// advice; file names the file that failed when it is not the chosen name.
[[noreturn]] void RaisePdfFileError(int error, const std::string& file = {});

// A path as the system spells it, for the system and for messages.
std::string EncodedPath(const QString& path);

} // namespace qn
