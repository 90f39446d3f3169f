#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace qn::test {

// A print server of the test's own: cupsd on a socket in a temporary folder,
// every file it writes (configuration, printcap, spool, logs, cache, state)
// inside that folder, so the machine's print server, its queues and its
// /run/cups and /etc/cups stay as they are. Its queues need no printer driver
// package: each is described by a small PPD of the folder (the papers A4, A5,
// Letter and Legal, two-sided printing, colour or grey) that takes PDF as it
// is, and prints to /dev/null; the server keeps every document it is handed
// in its spool, where the test reads it (JobDocument), with the job's
// attributes as the server holds them (JobAttributes). Its banner page
// "standard" is its own too (the blank PDF page Blank.pdf of the folder, in
// the server's own data folder): the system's banners come with cups-filters,
// a package of printer drivers that the tests do not install.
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

    // Before Start: the server forgets each job as soon as it has ended
    // (PreserveJobHistory No), as some print servers are set up; by default
    // it keeps every job and its documents.
    void KeepNoJobHistory() { FJobHistory = false; }
    // Before Start: the server asks for a password (which no user has) before
    // it names its printers or its default one, as a server reached over the
    // network may; jobs and the rest are as on any queue.
    void AskPasswordToList() { FPasswordToList = true; }
    void Start();
    // The policy of a queue that asks for a password to print: a queue added
    // with {"-o", QString("printer-op-policy=") + PasswordPolicy} shows
    // itself to anyone, and its jobs are made only for a user who gives a
    // password, which no user has.
    static constexpr const char* PasswordPolicy = "password";
    // Adds an enabled queue; options are further lpadmin arguments, such as
    // {"-o", "PageSize=Letter"} for the queue's default paper (A4 otherwise).
    void AddQueue(const QString& name, const QStringList& options = {});
    void SetDefault(const QString& name);

    const QString& Socket() const { return FSocket; }
    // The job ids on queue, finished ones included unless which ("completed",
    // "all" and the other states lpstat -W names) says otherwise. A listing
    // that fails fails the test.
    QStringList Jobs(const QString& queue, const char* which = "all") const;
    // Waits until the job is completed, at most a minute.
    bool WaitForCompletion(const QString& queue, int jobId) const;
    // Every attribute the server holds for the job (Get-Job-Attributes with
    // "all"), as text: name -> value, the values of a multi-valued attribute
    // joined by ','. Empty when the server does not know the job (the failure
    // is added to the test).
    std::map<std::string, std::string> JobAttributes(int jobId) const;
    // The path of the job's first document in the spool, as it was handed in;
    // empty when none.
    QString JobDocument(int jobId) const;
    // The document of the job the server received last; empty when none.
    QString LastJobDocument() const;
    // What went wrong, for a failing test's message: the last tool's error
    // output and the server's log.
    std::string Log() const;

    // Runs a CUPS tool on this server; its exit code, and its standard output
    // in output when asked for.
    int Run(const char* tool, const QStringList& arguments, QString* output = nullptr) const;

  private:
    void WriteFile(const char* name, const QString& text);
    void AppendFile(const char* name, const QString& text);

    QTemporaryDir FFolder;
    QProcess FServer;
    QString FSocket;
    mutable QString FLastErrors; // of the last tool, for Log
    bool FPointed = false;
    bool FJobHistory = true;
    bool FPasswordToList = false;
};

} // namespace qn::test
