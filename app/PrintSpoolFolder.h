#pragma once

#include <QByteArray>
#include <QString>

namespace qn {

// A private folder in memory for the print system's copy of one job. Qt hands
// a job to the print server as a temporary file of the whole page (keys in
// text and QR codes) in the temporary folder ($TMPDIR, else /tmp), which is
// usually on disk, where the blocks of a deleted file stay readable. While a
// TPrintSpoolFolder lives, the temporary folder of the process is a new folder
// of mode 0700 inside the user's runtime folder ($XDG_RUNTIME_DIR), which must
// be the user's own, closed to others and on a memory file system (tmpfs or
// ramfs). The destructor deletes the folder with anything left in it and puts
// the temporary folder back as it was.
//
// Raises qn::Exception when there is no such runtime folder: the page is then
// not printed at all rather than written to disk.
class TPrintSpoolFolder {
  public:
    TPrintSpoolFolder();
    ~TPrintSpoolFolder();
    TPrintSpoolFolder(const TPrintSpoolFolder&) = delete;
    TPrintSpoolFolder& operator=(const TPrintSpoolFolder&) = delete;

    const QString& Path() const { return FPath; }

  private:
    QString FPath;
    bool FHadTmpDir = false;
    QByteArray FTmpDir; // the previous $TMPDIR, when there was one
};

} // namespace qn
