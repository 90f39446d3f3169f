/*
 * Move, replace and close for the owning descriptor; Close releases first, so the destructor's
 * Reset later finds -1 and closes nothing.
 */
#include "platform/OwnedFd.h"

#include <unistd.h>

namespace qn {

TOwnedFd& TOwnedFd::operator=(TOwnedFd&& other) noexcept {
    if (this != &other)
        Reset(other.Release());
    return *this;
}

void TOwnedFd::Reset(int fd) {
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
}

int TOwnedFd::Close() {
    return FFd >= 0 ? ::close(Release()) : 0;
}

} // namespace qn
