#pragma once

#include <QIODevice>
#include <QString>

#include <string>

#include "platform/OwnedFd.h"
#include "print/PdfFileError.h"
#include "print/PdfTarget.h"

namespace qn {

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
// not remove, or that someone else moved the new file away where the program
// cannot remove it, emptied of the page (Left()); after it, the new file
// stays, whatever happens: a folder that cannot be synced, or permissions the
// medium does not keep, are said in Warnings().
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
    bool NamesNewFile(const std::string& name) const;
    [[noreturn]] void RaiseSwapped(const std::string& cause, const std::string& name);
    [[noreturn]] void RaiseNotPut(int error);
    [[noreturn]] void RaiseChanged(const std::string& cause) const;
    void SyncFolder();
    std::string NewFilePath(const std::string& name) const;
    std::string RemoveNewFile();
    std::string MovedAway(const std::string& name);
    std::string Discard();

    TPdfTarget FAsked; // what the name led to when it was resolved; no chosen name for a given folder
    // The absolute path the page goes to (a link's target when the chosen
    // name was a link); the name alone for a file in a given folder.
    QString FTarget;
    TOwnedFd FFolderSync;   // the folder open for reading, to sync it; none where it cannot be read
    std::string FTemporary; // the new file's hidden name until it is put in place; none while it has none
    TOwnedFd FFd;           // the new file
    int FError = 0;         // errno of the first failed write
    qint64 FWritten = 0;
    bool FCommitted = false;
    std::string FWarnings;
};

} // namespace qn
