/*
 * Maps a system errno to one sentence of advice for a failed PDF write, raises such an errno as an
 * EPdfFileError of kind System that carries that advice, and spells a Qt path as the system's
 * bytes.
 */
#include "print/PdfFileError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace qn {

std::string PdfFileAdvice(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return "You may not write there: choose a folder of your own in Printer setup, then print again.";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return "Free space on the medium or choose another file in Printer setup, then print again.";
    case EROFS:
        return "The medium is read-only: make it writable or choose a file on another medium in Printer "
               "setup, then print again.";
    case ENOENT:
    case ENOTDIR:
        return "Its folder does not exist (was a medium removed?): choose an existing folder in Printer "
               "setup, "
               "then print again.";
    case EISDIR:
        return "A folder has that name: choose a file name in Printer setup, then print again.";
    case ENAMETOOLONG:
        return "Choose a shorter name in Printer setup, then print again.";
    // Any errno not listed above falls here, such as EIO, and so does 0 for a cause that is not
    // the system's.
    default:
        return "Choose another file in Printer setup, then print again.";
    }
}

void RaisePdfFileError(int error, const std::string& file) {
    // The cause is the system's own text for the errno, so Message(), Error() and Advice() all
    // describe the same errno.
    throw EPdfFileError(std::strerror(error), error, PdfFileAdvice(error), EPdfFileError::TKind::System,
                        file);
}

std::string EncodedPath(const QString& path) {
    // QFile::encodeName gives the local file-name encoding, the same bytes that the system calls
    // take.
    return QFile::encodeName(path).toStdString();
}

} // namespace qn
