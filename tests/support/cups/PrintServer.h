#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace qn::test {

// A print server of the test's own: cupsd on a socket in a temporary folder,
// with queues that print through the PDF printer driver (cups-pdf's PPD) into
// a file of the folder, one per queue; it keeps the documents it was handed.
// While it runs, this process's print system (libcups, and with it Qt's
// printer list) talks to it and to nothing else; a child process reaches it
// when its CUPS_SERVER names Socket(). So no job can reach a printer of the
// machine or its print server. The server runs its jobs as user lp, which
// needs root; Start skips the test otherwise (check IsSkipped() after it).
//
// The gtest assertions of Start, AddQueue and SetDefault end the calling
// helper only: call them under ASSERT_NO_FATAL_FAILURE.
class TPrintServer {
  public:
    TPrintServer() = default;
    // Stops the server and points this process back at the print server of
    // its environment.
    ~TPrintServer();
    TPrintServer(const TPrintServer&) = delete;
    TPrintServer& operator=(const TPrintServer&) = delete;

    void Start();
    // Adds an enabled queue; options are further lpadmin arguments, such as
    // {"-o", "PageSize=Letter"} for the queue's default paper.
    void AddQueue(const QString& name, const QStringList& options = {});
    void SetDefault(const QString& name);

    const QString& Socket() const { return FSocket; }
    // The job ids on queue, finished ones included unless which ("completed",
    // "all" and the other states lpstat -W names) says otherwise. A listing
    // that fails fails the test.
    QStringList Jobs(const QString& queue, const char* which = "all") const;
    // Waits until the job is completed, at most a minute.
    bool WaitForCompletion(const QString& queue, int jobId) const;
    // What the queue's last completed job wrote: the PostScript the driver makes.
    QString Output(const QString& queue) const;
    // The document of the job the server received last, as it was handed in;
    // empty when none.
    QString LastJobDocument() const;
    // What went wrong, for a failing test's message: the last tool's error
    // output and the server's log.
    std::string Log() const;

    // Runs a CUPS tool on this server; its exit code, and its standard output
    // in output when asked for.
    int Run(const char* tool, const QStringList& arguments, QString* output = nullptr) const;

  private:
    void WriteFile(const char* name, const QString& text);

    QTemporaryDir FFolder;
    QProcess FServer;
    QString FSocket;
    mutable QString FLastErrors; // of the last tool, for Log
    bool FPointed = false;
};

} // namespace qn::test
