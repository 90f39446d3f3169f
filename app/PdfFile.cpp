#include "app/PdfFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.h"

namespace qn {
namespace {

// Every PDF ends with this marker, at most a line end after it; a file
// without it was cut off.
constexpr std::string_view EndMarker = "%%EOF";
constexpr qint64 TailSize = 32;

[[noreturn]] void RaiseSystemError(int error) {
    throw Exception(std::strerror(error));
}

// Makes a rename in folder last: without it a crash may lose the new name.
// File systems that cannot sync a folder (EINVAL) keep names by themselves.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        RaiseSystemError(errno);
    const int result = fsync(fd);
    const int error = errno;
    close(fd);
    if (result != 0 && error != EINVAL)
        RaiseSystemError(error);
}

} // namespace

TPdfFile::TPdfFile(const QString& target) : FTarget(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(FTarget);
    FPath = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX").toStdString();
    FFd = mkostemp(FPath.data(), O_CLOEXEC);
    if (FFd < 0)
        RaiseSystemError(errno);
    // mkostemp asks for 0600, which a umask can only narrow: make it exact.
    if (fchmod(FFd, S_IRUSR | S_IWUSR) != 0) {
        const int error = errno;
        Discard();
        RaiseSystemError(error);
    }
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TPdfFile::~TPdfFile() {
    Discard();
}

qint64 TPdfFile::readData(char*, qint64) {
    return -1;
}

// Writes all of data or fails: a short write is continued, an interrupted one
// retried, and the first error is kept and fails every later write, so that
// the file never has a gap.
qint64 TPdfFile::writeData(const char* data, qint64 size) {
    for (qint64 done = 0; done < size && FError == 0;) {
        const ssize_t written = ::write(FFd, data + done, size_t(size - done));
        if (written > 0)
            done += written;
        else if (written == 0)
            FError = EIO;
        else if (errno != EINTR)
            FError = errno;
    }
    if (FError != 0)
        return -1;
    FWritten += size;
    return size;
}

// The checks in order: no write failed, the file reached the medium, it holds
// every byte written and its last ones are the PDF's end. Any failure leaves
// the target as it was.
void TPdfFile::CheckWritten() {
    if (FError != 0)
        RaiseSystemError(FError);
    if (fsync(FFd) != 0)
        RaiseSystemError(errno);
    struct stat status {};
    if (fstat(FFd, &status) != 0)
        RaiseSystemError(errno);
    if (status.st_size != FWritten)
        throw Exception("the file on the medium holds " + std::to_string(status.st_size) + " of the " +
                        std::to_string(FWritten) + " bytes written");
    char tail[TailSize] = {};
    const qint64 tailSize = std::min(FWritten, TailSize);
    if (pread(FFd, tail, size_t(tailSize), off_t(FWritten - tailSize)) != tailSize)
        RaiseSystemError(errno != 0 ? errno : EIO);
    if (std::string_view(tail, size_t(tailSize)).find(EndMarker) == std::string_view::npos)
        throw Exception("the page was not completed (the file does not end as a PDF file must)");
}

qint64 TPdfFile::Commit() {
    if (FCommitted || FFd < 0)
        throw Exception("the file was already completed");
    try {
        CheckWritten();
        const int fd = FFd;
        FFd = -1;
        if (::close(fd) != 0)
            RaiseSystemError(errno);
        const std::string target = QFile::encodeName(FTarget).toStdString();
        if (std::rename(FPath.c_str(), target.c_str()) != 0)
            RaiseSystemError(errno);
        FPath = target;
        SyncFolder(QFile::encodeName(QFileInfo(FTarget).absolutePath()).toStdString());
    } catch (...) {
        Discard();
        throw;
    }
    FCommitted = true;
    QIODevice::close();
    return FWritten;
}

void TPdfFile::Discard() {
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FCommitted && !FPath.empty())
        unlink(FPath.c_str());
    FPath.clear();
    if (isOpen())
        QIODevice::close();
}

} // namespace qn
