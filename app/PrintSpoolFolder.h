#pragma once

#include <QString>

#include <string>

namespace qn {

// A private folder in memory for the program's copy of one printer job: the
// page (keys in text and QR codes) is written there before the print system
// gets it, never to a disk, where the blocks of a deleted file stay readable.
//
// The folder is a new one of mode 0700 made with mkdtemp inside the user's
// runtime folder ($XDG_RUNTIME_DIR), when that is a real folder (no link) of
// the user's own, closed to others and on a memory file system (tmpfs or
// ramfs). A root shell, sudo or su often have no runtime folder; then the
// folder is made in sharedMemory (/dev/shm), when that is a real folder on a
// memory file system, and is itself checked to be a real folder of mode 0700,
// the user's own, in memory. The destructor deletes the folder with anything
// left in it.
//
// Raises qn::Exception when neither place serves, saying why for each: the
// page is then not printed at all rather than written to disk.
class TPrintSpoolFolder {
  public:
    explicit TPrintSpoolFolder(const std::string& sharedMemory = "/dev/shm");
    ~TPrintSpoolFolder();
    TPrintSpoolFolder(const TPrintSpoolFolder&) = delete;
    TPrintSpoolFolder& operator=(const TPrintSpoolFolder&) = delete;

    const QString& Path() const { return FPath; }

  private:
    QString FPath;
};

} // namespace qn
