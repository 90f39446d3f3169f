#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace qn::test {

// A CUPS print server of the test's own: cupsd on a socket in a temporary
// folder, whose queues write to /dev/null through the PDF printer's driver and
// keep the documents they were handed.
// While it lives, this process's print system (libcups, and with it Qt's
// printer list) talks to it and to nothing else, so no test reaches a printer
// of the machine or the queue that guards the test run. The server runs its
// jobs as user lp, which needs root: Start fails the test (and says so)
// without it.
class TPrivatePrintServer {
  public:
    TPrivatePrintServer() = default;
    ~TPrivatePrintServer();
    TPrivatePrintServer(const TPrivatePrintServer&) = delete;
    TPrivatePrintServer& operator=(const TPrivatePrintServer&) = delete;

    // Starts the server; true when it runs and this process prints through it.
    bool Start();
    // Adds a queue whose default paper is paper (a PPD name such as "Letter").
    bool AddQueue(const QString& name, const QString& paper);
    bool SetDefault(const QString& name);
    // The number of jobs the queue has seen, finished ones included.
    int JobCount(const QString& queue);
    // The document of the job the server received last, as it was handed in
    // (the server keeps the documents of finished jobs); empty when none.
    QString LastJobDocument() const;
    // What went wrong, for a failing test's message: the last tool's output and
    // the server's log.
    std::string Log() const;

  private:
    bool Run(const QString& program, const QStringList& arguments, QString* output = nullptr);

    QTemporaryDir FFolder;
    QProcess FServer;
    QString FSocket;
    QString FLastOutput;
    bool FPointed = false;
};

} // namespace qn::test
