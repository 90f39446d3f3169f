#pragma once

#include <QIODevice>
#include <QString>

#include <string>

#include "platform/Exceptions.h"

namespace qn {

// Why a PDF file could not be written, and what the person can do about it.
// The message is the cause ("Permission denied", "the link ... points to
// nothing"); Error() is the system's errno behind it (0 when the cause is not
// the system's); Advice() is one sentence on what to do.
class EPdfFileError : public Exception {
  public:
    EPdfFileError(std::string cause, int error, std::string advice)
        : Exception(std::move(cause)), FError(error), FAdvice(std::move(advice)) {}
    int Error() const { return FError; }
    const std::string& Advice() const { return FAdvice; }

  private:
    int FError;
    std::string FAdvice;
};

// Where a page printed to a chosen file name goes. A symbolic link at the
// name is followed once, on purpose: the page goes to the regular file it
// points to (in that file's folder), never in place of the link.
struct TPdfTarget {
    QString file;        // the absolute path that receives the page
    bool exists = false; // an earlier file is there and will be replaced
    bool viaLink = false;
};

// Resolves the chosen name. Raises EPdfFileError, and touches nothing, when
// the name cannot take a page: a link that points to nothing (or round in a
// circle), a folder, a FIFO, device, socket or other file that is not a
// regular one, or a name the system refuses (too long, an unreadable or
// missing folder on the way).
TPdfTarget ResolvePdfTarget(const QString& chosen);

// A PDF file that holds private keys, written so that nothing broken is ever
// taken for a finished file, and a finished file is never taken away.
//
// The target's folder is opened first and used through that descriptor from
// then on, so a folder the program cannot use is known before anything is
// written, and a folder renamed or replaced meanwhile cannot redirect the
// page. The page is written into a new file of mode 0600 (whatever the umask)
// beside the target, under a short name of fixed length (so every name the
// system allows works). Commit checks that every write succeeded, syncs the
// file, confirms that the file on disk holds every byte written and ends with
// the PDF end marker, checks that the new file is still the program's own,
// and only then renames it over the target. Until that rename a failure
// leaves the earlier file of that name as it was and no new file behind;
// after it, the new file stays, whatever happens: a folder that cannot be
// synced, or permissions the medium does not keep, are said in Warnings().
//
// The device opens itself for writing on construction; it cannot be read,
// reopened or positioned (a PDF writer writes forward only). Every failure
// raises EPdfFileError. The destructor removes the new file unless Commit has
// succeeded.
class TPdfFile : public QIODevice {
  public:
    // A file for the name the person chose, resolved by ResolvePdfTarget.
    explicit TPdfFile(const QString& target);
    // A file of this name in the folder open at folder (the descriptor is
    // duplicated; the caller keeps its own), such as a private spool folder.
    TPdfFile(int folder, const std::string& name);
    ~TPdfFile() override;
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    bool isSequential() const override { return true; }

    // Completes the file under the target's name; returns its size in bytes.
    // Raises, and leaves no new file behind, when the file is not whole.
    qint64 Commit();
    // Whether a write has failed; every later write fails too.
    bool Failed() const { return FError != 0; }
    // The absolute path the page goes to (a link's target when the chosen
    // name was a link); the name alone for a file in a given folder.
    const QString& Target() const { return FTarget; }
    // What the person must know about a committed file: sentences, empty when
    // all is well.
    const std::string& Warnings() const { return FWarnings; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    void OpenFolder(const std::string& folder);
    void CheckName() const;
    void CreateFile();
    void CheckWritten();
    void CheckPermissions();
    void PutInPlace();
    [[noreturn]] void RaiseSwapped(const std::string& cause);
    void SyncFolder();
    void Discard();

    QString FTarget;
    int FFolder = -1;       // the target's folder (O_PATH: searching it is enough)
    int FFolderSync = -1;   // the folder open for reading, to sync it; -1 where it cannot be read
    std::string FName;      // the target's name in the folder
    std::string FTemporary; // the new file's name until it is renamed
    int FFd = -1;
    int FError = 0; // errno of the first failed write
    qint64 FWritten = 0;
    bool FCommitted = false;
    std::string FWarnings;
};

} // namespace qn
