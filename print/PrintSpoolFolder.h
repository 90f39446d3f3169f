#pragma once

#include <QString>

#include <string>

namespace qn {

// A private folder in memory for the program's copy of one printer job: the
// page (keys in text and QR codes) is written there before the print system
// gets it, never to a disk, where the blocks of a deleted file stay readable.
//
// The folder is a new one of mode 0700 made inside the user's runtime folder
// ($XDG_RUNTIME_DIR), when that is a real folder (no link) of the user's own,
// closed to others and on a memory file system (tmpfs or ramfs). A root shell,
// sudo or su often have no runtime folder; then the folder is made in
// sharedMemory (/dev/shm), when that is a real folder on a memory file system
// where no other user can move or replace the folders of others: a folder of
// root or this user, sticky (as /dev/shm is) or writable by its owner alone.
//
// The parent folder and the new folder are opened once, checked through their
// descriptors (a real folder of mode 0700, the user's own, in memory), and
// used through Fd() from then on: whatever is renamed or put in place of
// their paths afterwards, the job stays in the folder that was checked. The
// destructor deletes the folder with anything left in it.
//
// Raises qn::Exception when neither place serves, saying why for each: the
// page is then not printed at all rather than written to disk.
class TPrintSpoolFolder {
  public:
    explicit TPrintSpoolFolder(const std::string& sharedMemory = "/dev/shm");
    ~TPrintSpoolFolder();
    TPrintSpoolFolder(const TPrintSpoolFolder&) = delete;
    TPrintSpoolFolder& operator=(const TPrintSpoolFolder&) = delete;

    // The folder's path when it was made, for messages; the work goes
    // through Fd().
    const QString& Path() const { return FPath; }
    // The checked folder, open for reading; owned by this object.
    int Fd() const { return FFd; }

  private:
    QString FPath;
    int FParent = -1; // the folder it was made in, to remove it from
    std::string FName;
    int FFd = -1;
};

} // namespace qn
