#pragma once

#include <string>

namespace qn::test {

// A name service that takes every question and answers none, as one that
// hangs does, for a child process of the test: a UDP socket on port 53 of a
// loopback address of its own (127.x.y.z, none of the machine's), and the
// files that point a process at it, in a private folder in memory: a
// resolv.conf naming it alone (with the longest waits the system allows),
// and a hosts file that knows only localhost and the names given to it.
// Nothing leaves the loopback interface, and the machine's own files stay as
// they are: a child sees these files in place of /etc/resolv.conf and
// /etc/hosts only in a mount namespace of its own (EnterNameServiceOf).
// Closed with the object.
class TStallingNameService {
  public:
    TStallingNameService();
    ~TStallingNameService();
    TStallingNameService(const TStallingNameService&) = delete;
    TStallingNameService& operator=(const TStallingNameService&) = delete;

    // Adds a name to the hosts file, looked up there without the service.
    void AddHost(const std::string& name, const std::string& address);
    // The folder of the files, for the child's EnterNameServiceOf.
    const std::string& Folder() const { return FFolder; }
    // Whether a question reached the service (and was left unanswered).
    bool Asked() const;

  private:
    int FSocket = -1;
    std::string FAddress;
    std::string FFolder;
};

// In a child, before it starts a thread: enters a mount namespace of its own
// in which /etc/resolv.conf and /etc/hosts are the files of the service's
// folder (where the system has no such file, in an overlay on /etc of that
// namespace alone). Needs root (CAP_SYS_ADMIN); returns why it failed, or
// empty.
std::string EnterNameServiceOf(const std::string& folder);

} // namespace qn::test
