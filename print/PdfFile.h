#pragma once

#include <QIODevice>
#include <QString>

#include <string>
#include <sys/types.h>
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
    // A sentence naming a file made for the page that could not be removed;
    // empty when none was left.
    const std::string& Left() const { return FLeft; }
    void SetLeft(std::string left) { FLeft = std::move(left); }

  private:
    int FError;
    std::string FAdvice;
    TKind FKind;
    std::string FFile;
    std::string FLeft;
};

// A descriptor of its own: closed with the object, moved but never copied.
class TOwnedFd {
  public:
    TOwnedFd() = default;
    explicit TOwnedFd(int fd) : FFd(fd) {}
    TOwnedFd(TOwnedFd&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    TOwnedFd& operator=(TOwnedFd&& other) noexcept;
    ~TOwnedFd() { Reset(); }
    TOwnedFd(const TOwnedFd&) = delete;
    TOwnedFd& operator=(const TOwnedFd&) = delete;

    int Get() const { return FFd; }
    int Release() { return std::exchange(FFd, -1); }
    void Reset(int fd = -1);

  private:
    int FFd = -1;
};

// Where a page printed to a chosen name goes, found once: the folder it goes
// into (held open from then on), the name in it, and the file that stood
// there (its device and inode) or that none did. The replace question names
// it, and the page is written there or nowhere (TPdfFile).
//
// Symbolic links on the way, at the name too, are followed, but only links of
// the person running the program (its effective user) or of root, in a folder
// of theirs or of root that neither its group nor all may write: any other
// link could be pointed elsewhere by someone else between the question and
// the write. A link at the name is written through, never replaced.
struct TPdfTarget {
    QString chosen;       // the name as chosen, made absolute
    QString file;         // the path that receives the page: where the links on the way lead
    bool exists = false;  // a file is there and will be replaced
    bool viaLink = false; // a link was followed
    TOwnedFd folder;      // the file's folder, open as a path (O_PATH)
    std::string name;     // the file's name in it
    dev_t device = 0;     // the file that is there, when one is
    ino_t inode = 0;
};

// Resolves the chosen name. Raises EPdfFileError, and touches nothing, when
// the name cannot take a page (TKind::Refused): a link that points to nothing
// (or round in a circle), a link not followed (above), a folder, a FIFO,
// device, socket or other file that is not a regular one, a place on a file
// system of the kernel (proc, sysfs, ...); or when the system refuses a
// folder on the way (missing, unreadable, a name too long: TKind::System).
TPdfTarget ResolvePdfTarget(const QString& chosen);

// A PDF file that holds private keys, written so that nothing broken is ever
// taken for a finished file, a finished file is never taken away, and no copy
// of the page stays under another name.
//
// The page is written into a new file of mode 0600 (whatever the umask) in
// the target's folder, through the descriptor resolved for it, and without a
// name (O_TMPFILE): a crash or a kill leaves nothing. Where the file system
// offers no such file, it is made beside the target under a short hidden name
// of fixed length (so every name the system allows works) instead. Commit
// checks that every write succeeded, syncs the file, confirms that the file
// on disk holds every byte written and ends with the PDF end marker, checks
// that the new file is still the program's own and that the chosen name
// still leads where it led when it was resolved, and only then gives the
// file its name: linked under it where no file was (which fails if one has
// appeared), or renamed over the file that was there, once it is confirmed
// to be that file still (for a file without a name, a hidden name is linked
// first: the moment between that link and the rename is the only one in which
// a crash leaves the page under another name). Until then a failure leaves
// every file as it was and no new file behind, or says which file it could
// not remove (Left()); after it, the new file stays, whatever happens: a
// folder that cannot be synced, or permissions the medium does not keep, are
// said in Warnings().
//
// The device opens itself for writing on construction; it cannot be read,
// reopened or positioned (a PDF writer writes forward only). Every failure
// raises EPdfFileError. The destructor removes the new file unless Commit has
// succeeded.
class TPdfFile : public QIODevice {
  public:
    // A file for the name the person chose, resolved now by ResolvePdfTarget.
    explicit TPdfFile(const QString& chosen);
    // A file for a name resolved before (and asked about).
    explicit TPdfFile(TPdfTarget target);
    // A file of this name in the folder open at folder (the descriptor is
    // duplicated; the caller keeps its own), such as a private spool folder;
    // no file may be there.
    TPdfFile(int folder, const std::string& name);
    ~TPdfFile() override;
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    bool isSequential() const override { return true; }

    // Completes the file under the target's name; returns its size in bytes.
    // Raises, and leaves no new file behind (or says which in Left()), when
    // the file is not whole or the name leads elsewhere now.
    qint64 Commit();
    // Ends the file without completing it: the new file goes. Returns a
    // sentence naming a file made for the page that could not be removed,
    // empty when none was left.
    std::string Abandon();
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
    void CreateFile();
    void CreateNamedFile();
    int LinkNewFile(const std::string& name) const;
    void CheckWritten();
    void CheckPermissions();
    void CheckChosenNameLeadsHere() const;
    void CheckAskedFileIsThere() const;
    void PutInPlace();
    void PutWhereNoFileIs();
    [[noreturn]] void RaiseSwapped(const std::string& cause);
    [[noreturn]] void RaiseChanged(const std::string& cause) const;
    void SyncFolder();
    std::string NewFilePath(const std::string& name) const;
    std::string Discard();

    TPdfTarget FAsked; // what the name led to when it was resolved; no chosen name for a given folder
    QString FTarget;
    int FFolderSync = -1;   // the folder open for reading, to sync it; -1 where it cannot be read
    std::string FTemporary; // the new file's hidden name until it is put in place; none while it has none
    int FFd = -1;
    int FError = 0; // errno of the first failed write
    qint64 FWritten = 0;
    bool FCommitted = false;
    std::string FWarnings;
};

} // namespace qn
