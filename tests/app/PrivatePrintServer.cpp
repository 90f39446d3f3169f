#include "tests/app/PrivatePrintServer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <cups/cups.h>
#include <unistd.h>

namespace qn::test {
namespace {

// The print server's programs live in /usr/sbin, which a user's PATH may lack.
QString Tool(const char* name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QString("/usr/sbin/") + name : found;
}

bool WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size() &&
           file.flush();
}

} // namespace

TPrivatePrintServer::~TPrivatePrintServer() {
    if (FPointed)
        cupsSetServer(nullptr); // back to the server of the environment
    if (FServer.state() != QProcess::NotRunning) {
        FServer.terminate();
        if (!FServer.waitForFinished(10000))
            FServer.kill();
    }
}

bool TPrivatePrintServer::Start() {
    if (geteuid() != 0) {
        FLastOutput = "the private print server runs its jobs as user lp, which needs root";
        return false;
    }
    const QString root = FFolder.path();
    for (const char* sub : {"spool/tmp", "cache", "state", "log"})
        if (!QDir(root).mkpath(sub))
            return false;
    FSocket = FFolder.filePath("cups.sock");
    // Anyone on the private socket may do anything: only this test reaches it.
    const bool configured =
        WriteFile(FFolder.filePath("cupsd.conf"),
                  "Listen " + FSocket +
                      "\nLogLevel warn\nBrowsing No\nPreserveJobFiles Yes\n<Location />\nOrder "
                      "allow,deny\nAllow all\n</Location>\n"
                      "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n") &&
        WriteFile(FFolder.filePath("cups-files.conf"),
                  "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root +
                      "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root + "/state\nErrorLog " +
                      root + "/log/error_log\nAccessLog " + root + "/log/access_log\nPageLog " + root +
                      "/log/page_log\nFileDevice Yes\nUser lp\nGroup lp\n");
    if (!configured)
        return false;
    FServer.start(Tool("cupsd"),
                  {"-f", "-c", FFolder.filePath("cupsd.conf"), "-s", FFolder.filePath("cups-files.conf")});
    if (!FServer.waitForStarted() || !QTest::qWaitFor([this] { return QFile::exists(FSocket); }, 10000))
        return false;
    cupsSetServer(FSocket.toLocal8Bit().constData());
    FPointed = true;
    return true;
}

bool TPrivatePrintServer::AddQueue(const QString& name, const QString& paper) {
    QString models;
    if (!Run(Tool("lpinfo"), {"-h", FSocket, "-m"}, &models))
        return false;
    QString model;
    for (const QString& line : models.split('\n'))
        if (line.contains("CUPS-PDF_opt.ppd"))
            model = line.section(' ', 0, 0);
    if (model.isEmpty()) {
        FLastOutput = "no PDF printer driver among the models:\n" + models;
        return false;
    }
    return Run(Tool("lpadmin"), {"-h", FSocket, "-p", name, "-E", "-v", "file:/dev/null", "-m", model, "-o",
                                 "PageSize=" + paper});
}

bool TPrivatePrintServer::SetDefault(const QString& name) {
    return Run(Tool("lpadmin"), {"-h", FSocket, "-d", name});
}

int TPrivatePrintServer::JobCount(const QString& queue) {
    QString jobs;
    Run(Tool("lpstat"), {"-h", FSocket, "-W", "all", "-o", queue}, &jobs);
    return int(jobs.count(queue + "-"));
}

QString TPrivatePrintServer::LastJobDocument() const {
    // Documents are named d<job, five digits>-<document>, so the last in name
    // order is the newest.
    const QDir spool(FFolder.filePath("spool"));
    const QStringList documents = spool.entryList({"d*-001"}, QDir::Files, QDir::Name);
    return documents.isEmpty() ? QString() : spool.filePath(documents.last());
}

std::string TPrivatePrintServer::Log() const {
    QFile log(FFolder.filePath("log/error_log"));
    return FLastOutput.toStdString() + "\n" +
           (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "(no server log)");
}

bool TPrivatePrintServer::Run(const QString& program, const QStringList& arguments, QString* output) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    const QString printed = QString::fromUtf8(process.readAll());
    FLastOutput = program + " " + arguments.join(' ') + ": " + printed;
    if (output)
        *output = printed;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace qn::test
