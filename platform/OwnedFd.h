#pragma once

#include <utility>

namespace qn {

// A descriptor of its own: closed with the object, on every path out of the
// code that holds it, moved but never copied. -1 holds none.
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
    // Closes the descriptor held, if any, and holds fd instead.
    void Reset(int fd = -1);
    // Closes the descriptor held and returns what close returned (errno set
    // on failure), for a caller to whom a failed close means a failed write;
    // 0 when none was held.
    int Close();

  private:
    int FFd = -1;
};

} // namespace qn
