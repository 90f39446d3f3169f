#pragma once

#include <QString>

#include <string>

#include "platform/FileSystem.h"
#include "platform/OwnedFd.h"
#include "print/PdfFileError.h"

namespace qn {

// Where a page printed to a chosen name goes, found once: the folder it goes
// into (held open from then on), the name in it, and the file that stood
// there (its identity, which no file made later at that name shares) or that
// none did. The replace question names it, and the page is written there or
// nowhere (TPdfFile).
//
// Symbolic links on the way, at the name too, are followed, but only links of
// the person running the program (its effective user) or of root, in a folder
// of theirs or of root that neither its group nor all may write: any other
// link could be pointed elsewhere by someone else between the question and
// the write. A link at the name is written through, never replaced.
struct TPdfTarget {
    QString chosen;          // the name as chosen, made absolute
    QString file;            // the path that receives the page: where the links on the way lead
    bool exists = false;     // a file is there and will be replaced
    bool viaLink = false;    // a link was followed, at the name or on the way to it
    bool nameIsLink = false; // the name itself is a link to the file
    TOwnedFd folder;         // the file's folder, open as a path (O_PATH)
    std::string name;        // the file's name in it
    TFileIdentity identity;  // the file that is there, when one is
};

// Resolves the chosen name. Raises EPdfFileError, and touches nothing, when
// the name cannot take a page (TKind::Refused): a link that points to nothing
// (or round in a circle), a link not followed (above), a folder, a FIFO,
// device, socket or other file that is not a regular one, a place on a file
// system of the kernel (proc, sysfs, ...); or when the system refuses a
// folder on the way (missing, unreadable, a name too long: TKind::System).
TPdfTarget ResolvePdfTarget(const QString& chosen);

} // namespace qn
