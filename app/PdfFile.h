#pragma once

#include <QIODevice>
#include <QString>

#include <string>

namespace qn {

// A PDF file that holds private keys, written so that nothing broken is ever
// taken for a finished file. The page is written into a new file of mode 0600
// (whatever the umask) beside the target; Commit checks that every write
// succeeded, flushes and syncs the file, confirms that the file on disk holds
// every byte written and ends with the PDF end marker, and only then renames
// it over the target. A failed job thus never leaves a partial file, and
// never destroys a good file of the same name that was there before (except
// when the folder cannot be synced after the rename: the new file is then
// removed as well, for nothing may stand that was reported as not written).
//
// The device opens itself for writing on construction; it cannot be read,
// reopened or positioned (a PDF writer writes forward only). Every failure
// raises qn::Exception whose message is the cause in the system's words
// ("No space left on device"), for the caller to say what to do. The
// destructor removes the new file unless Commit has succeeded.
class TPdfFile : public QIODevice {
  public:
    // Raises when the new file cannot be created in the target's folder.
    explicit TPdfFile(const QString& target);
    ~TPdfFile() override;
    TPdfFile(const TPdfFile&) = delete;
    TPdfFile& operator=(const TPdfFile&) = delete;

    bool isSequential() const override { return true; }

    // Completes the file under the target's name; returns its size in bytes.
    // Raises, and leaves no new file behind, when the file is not whole.
    qint64 Commit();
    // Whether a write has failed; every later write fails too.
    bool Failed() const { return FError != 0; }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

  private:
    void CheckWritten();
    void Discard();

    QString FTarget;
    std::string FPath; // the new file until it is renamed
    int FFd = -1;
    int FError = 0; // errno of the first failed write
    qint64 FWritten = 0;
    bool FCommitted = false;
};

} // namespace qn
