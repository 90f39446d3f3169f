#include "tests/support/cups/PrintServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <unistd.h>

namespace qn::test {
namespace {

// The print server's programs live in /usr/sbin, which a user's PATH may lack.
QString Tool(const char* name) {
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QString("/usr/sbin/") + name : found;
}

// The description of every queue (see the file): PDF in, nothing out.
constexpr const char* TestPrinter = QN_TEST_PRINTER_PPD;
// The server's banner page "standard": a blank PDF page, which the queues
// take as it is.
constexpr const char* BannerPage = QN_TEST_BLANK_PDF;
// Where the print server's own package keeps its data (MIME types, driver
// tools); its banner pages come with cups-filters, which brings printer
// drivers and so is not installed for the tests.
constexpr const char* SystemDataDir = "/usr/share/cups";

template <typename Condition> bool WaitFor(Condition condition) {
    for (int tries = 0; tries < 600; ++tries) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

} // namespace

TPrintServer::~TPrintServer() {
    if (FPointed)
        cupsSetServer(nullptr);
    if (FServer.state() != QProcess::NotRunning) {
        FServer.terminate();
        if (!FServer.waitForFinished(10000))
            FServer.kill();
    }
}

void TPrintServer::Start() {
    if (geteuid() != 0)
        GTEST_SKIP() << "the private print server runs its jobs as user lp, which needs root";
    ASSERT_TRUE(QFile::exists(TestPrinter)) << TestPrinter;
    ASSERT_TRUE(FFolder.isValid());
    for (const char* sub : {"spool/tmp", "cache", "state", "log", "data/banners"})
        ASSERT_TRUE(QDir(FFolder.path()).mkpath(sub));
    // The server's data is the system's, with banner pages of its own: links
    // to each entry of the system's data folder but its banners.
    const QDir systemData(SystemDataDir);
    for (const QString& entry : systemData.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != "banners") {
            ASSERT_TRUE(QFile::link(systemData.filePath(entry), FFolder.filePath("data/" + entry)))
                << entry.toStdString();
        }
    }
    ASSERT_TRUE(QFile::copy(BannerPage, FFolder.filePath("data/banners/standard"))) << BannerPage;
    FSocket = FFolder.filePath("cups.sock");
    // Anyone on the private socket may do anything: only this test reaches it.
    const QString history = FJobHistory ? "PreserveJobHistory Yes\nPreserveJobFiles Yes\n"
                                        : "PreserveJobHistory No\nPreserveJobFiles No\n";
    WriteFile("cupsd.conf", "Listen " + FSocket + "\nLogLevel warn\nBrowsing No\n" + history +
                                "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                                "<Policy default>\n" +
                                (FPasswordToList ? "<Limit CUPS-Get-Printers CUPS-Get-Default>\nAuthType "
                                                   "Basic\nRequire user quillnest-no-such-user\nOrder "
                                                   "deny,allow\n</Limit>\n"
                                                 : "") +
                                "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");

    // A queue of PasswordPolicy lets anyone look at it, and makes jobs only
    // for a user who gives a password (Basic, as a server reached over the
    // network asks for one); no user of the machine is allowed.
    AppendFile("cupsd.conf",
               QString("<Policy ") + PasswordPolicy +
                   ">\n<Limit Create-Job Print-Job Print-URI Validate-Job Send-Document Send-URI>\n"
                   "AuthType Basic\nRequire user quillnest-no-such-user\nOrder deny,allow\n</Limit>\n"
                   "<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    // Every path the server writes, the printcap included (its default is
    // the machine's /run/cups/printcap), lies in the folder.
    const QString root = FFolder.path();
    WriteFile("cups-files.conf", "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nTempDir " + root +
                                     "/spool/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                                     "/state\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                                     "/log/access_log\nPageLog " + root + "/log/page_log\nPrintcap " + root +
                                     "/printcap\nDataDir " + root +
                                     "/data\nFileDevice Yes\nUser lp\nGroup lp\n");
    // What the server and its helpers ask of "the print server" is asked of
    // this one, not of the machine's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CUPS_SERVER", FSocket);
    FServer.setProcessEnvironment(environment);
    FServer.start(Tool("cupsd"), {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
    ASSERT_TRUE(FServer.waitForStarted()) << "cupsd: " << FServer.errorString().toStdString();
    ASSERT_TRUE(WaitFor([this] { return QFile::exists(FSocket); })) << Log();
    cupsSetServer(FSocket.toLocal8Bit().constData());
    FPointed = true;
}

// The queue prints to /dev/null: the document stays in the spool only.
void TPrintServer::AddQueue(const QString& name, const QStringList& options) {
    ASSERT_EQ(
        Run("lpadmin", QStringList{"-p", name, "-E", "-v", "file:///dev/null", "-P", TestPrinter} + options),
        0)
        << Log();
}

void TPrintServer::SetDefault(const QString& name) {
    ASSERT_EQ(Run("lpadmin", {"-d", name}), 0) << Log();
}

QStringList TPrintServer::Jobs(const QString& queue, const char* which) const {
    QString listing;
    EXPECT_EQ(Run("lpstat", {"-W", which, "-o", queue}, &listing), 0) << Log();
    QStringList ids;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts))
        if (line.startsWith(queue + "-"))
            ids << line.section(' ', 0, 0).mid(queue.size() + 1);
    return ids;
}

bool TPrintServer::WaitForCompletion(const QString& queue, int jobId) const {
    return WaitFor([&] { return Jobs(queue, "completed").contains(QString::number(jobId)); });
}

std::map<std::string, std::string> TPrintServer::JobAttributes(int jobId) const {
    std::map<std::string, std::string> attributes;
    http_t* connection = httpConnect2(FSocket.toLocal8Bit().constData(), 0, nullptr, AF_UNSPEC,
                                      HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (connection == nullptr) {
        ADD_FAILURE() << "cannot reach the print server on " << FSocket.toStdString();
        return attributes;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string job = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, job.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(connection, request, "/");
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        ADD_FAILURE() << "job " << jobId << ": " << cupsLastErrorString() << "\n" << Log();
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute != nullptr;
         attribute = ippNextAttribute(response)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB || ippGetName(attribute) == nullptr)
            continue;
        const size_t length = ippAttributeString(attribute, nullptr, 0);
        std::string value(length, '\0');
        ippAttributeString(attribute, value.data(), length + 1);
        attributes[ippGetName(attribute)] = value;
    }
    ippDelete(response);
    httpClose(connection);
    return attributes;
}

QString TPrintServer::JobDocument(int jobId) const {
    // The spool names a job's documents d<job, five digits>-<document, three>.
    const QString path = FFolder.filePath(QString("spool/d%1-001").arg(jobId, 5, 10, QChar('0')));
    return QFile::exists(path) ? path : QString();
}

QString TPrintServer::LastJobDocument() const {
    // Documents are named d<job, five digits>-<document>, so the last in name
    // order is the newest.
    const QDir spool(FFolder.filePath("spool"));
    const QStringList documents = spool.entryList({"d*-001"}, QDir::Files, QDir::Name);
    return documents.isEmpty() ? QString() : spool.filePath(documents.last());
}

std::string TPrintServer::Log() const {
    QFile log(FFolder.filePath("log/error_log"));
    return FLastErrors.toStdString() + "\n" +
           (log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "(no server log)");
}

int TPrintServer::Run(const char* tool, const QStringList& arguments, QString* output) const {
    QProcess process;
    process.start(Tool(tool), QStringList{"-h", FSocket} + arguments);
    process.waitForFinished(60000);
    FLastErrors =
        QString(tool) + " " + arguments.join(' ') + ": " + QString::fromUtf8(process.readAllStandardError());
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TPrintServer::WriteFile(const char* name, const QString& text) {
    QFile file(FFolder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
}

void TPrintServer::AppendFile(const char* name, const QString& text) {
    QFile file(FFolder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_EQ(file.write(text.toUtf8()), text.toUtf8().size());
}

} // namespace qn::test
