#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace qn::test {

// A print server of the test's own: cupsd on a socket in a temporary folder,
// with queues that print through the PDF printer driver (cups-pdf's PPD) into
// a file of the folder, one per queue. No job can reach a printer of the
// machine or its print server: a process reaches this server only when its
// CUPS_SERVER names Socket(). The server runs its jobs as user lp, which needs
// root; Start skips the test otherwise.
//
// The gtest assertions of Start and AddQueue end the calling helper only:
// call them under ASSERT_NO_FATAL_FAILURE.
class TPrintServer {
  public:
    TPrintServer() = default;
    ~TPrintServer();
    TPrintServer(const TPrintServer&) = delete;
    TPrintServer& operator=(const TPrintServer&) = delete;

    void Start();
    // Adds an enabled queue; options are further lpadmin arguments, such as
    // {"-o", "PageSize=Letter"} for the queue's default paper.
    void AddQueue(const QString& name, const QStringList& options = {});

    const QString& Socket() const { return FSocket; }
    // The job ids on queue, in the state lpstat -W names ("completed", "all").
    QStringList Jobs(const QString& queue, const char* which = "all") const;
    // Waits until the job is completed, at most a minute.
    bool WaitForCompletion(const QString& queue, int jobId) const;
    // What the queue's last completed job wrote: the PostScript the driver makes.
    QString Output(const QString& queue) const;
    std::string Log() const;

    // Runs a CUPS tool on this server; its exit code, and its standard output
    // in output when asked for.
    int Run(const char* tool, const QStringList& arguments, QString* output = nullptr) const;

  private:
    void WriteFile(const char* name, const QString& text);

    QTemporaryDir FFolder;
    QProcess FServer;
    QString FSocket;
};

} // namespace qn::test
