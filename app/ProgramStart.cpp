#include "app/ProgramStart.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "app/MainForm.h"
#include "app/PlainMessages.h"
#include "platform/Exceptions.h"
#include "platform/qt/TahomaFaces.h"

namespace qn {

namespace {

// The failure of a step, from inside the handler of what it raised.
TStartupFailure CaughtFailure(const std::string& step) {
    try {
        throw;
    } catch (const EAccessCryptoException& error) {
        return {step, error.what(), true};
    } catch (const std::exception& error) {
        return {step, error.what(), false};
    } catch (...) {
        return {step, "An unknown error occurred.", false};
    }
}

void WriteLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stderr);
    std::fflush(stderr);
}

// Finalises the modules that were initialised, however the program ends.
class TRunningModules {
  public:
    explicit TRunningModules(TModuleSequence& modules) : FModules(modules) {}
    ~TRunningModules() { FModules.Finalize(); }
    TRunningModules(const TRunningModules&) = delete;
    TRunningModules& operator=(const TRunningModules&) = delete;

  private:
    TModuleSequence& FModules;
};

// Holds back Qt's messages while the application object is made. Where no
// display can be opened Qt ends with a fatal message (which would abort);
// instead the person reads one line of ours and the process exits with 1.
// Once the object exists the held messages go to the previous handler.
class TApplicationStart {
  public:
    explicit TApplicationStart(const std::optional<TStartupFailure>& failure) {
        FFailure = &failure;
        FPrevious = qInstallMessageHandler(&Hold);
    }
    ~TApplicationStart() {
        qInstallMessageHandler(FPrevious);
        for (const THeld& held : FHeld)
            FPrevious(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category.constData()),
                      held.text);
        FHeld.clear();
    }
    TApplicationStart(const TApplicationStart&) = delete;
    TApplicationStart& operator=(const TApplicationStart&) = delete;

  private:
    struct THeld {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtFatalMsg) {
            FHeld.push_back({type, QByteArray(context.category), text});
            return;
        }
        WriteLine(*FFailure ? StartupFailureLine(**FFailure)
                            : "Quillnest could not start: no display could be opened (set DISPLAY or "
                              "WAYLAND_DISPLAY to the desktop's display). No wallet was made.");
        std::_Exit(1);
    }

    static inline const std::optional<TStartupFailure>* FFailure = nullptr;
    static inline QtMessageHandler FPrevious = nullptr;
    static inline std::vector<THeld> FHeld;
};

// One line on standard error and one message box; the status to exit with.
int ReportStartupFailure(const TStartupFailure& failure) {
    WriteLine(StartupFailureLine(failure));
    ShowErrorMessage(nullptr, QString::fromUtf8(TMainForm::Caption), StartupFailureText(failure));
    return 1;
}

} // namespace

// /dev/null is a device, never a folder: no folder beneath it can be made,
// not even by root, so a settings file there can neither be written nor read.
// The desktop's own file chooser, which a platform theme may put in place of
// Qt's, keeps a list of recent files in the home folder: Qt's dialogs are used.
void KeepNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null/no-settings");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, nowhere);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

std::optional<TStartupFailure> RunStartupStep(const std::string& step, const std::function<void()>& run) {
    try {
        run();
        return std::nullopt;
    } catch (...) {
        return CaughtFailure(step);
    }
}

std::optional<TStartupFailure> StartModules(TModuleSequence& modules) {
    try {
        modules.Initialize();
        return std::nullopt;
    } catch (...) {
        return CaughtFailure(modules.Modules()[modules.InitializedCount()].name);
    }
}

QString StartupFailureText(const TStartupFailure& failure) {
    const char* const advice =
        failure.randomSource
            ? "Quillnest makes keys only from the operating system's random source, never from a weaker "
              "one. Check that programs on this computer may use getrandom or /dev/urandom (a sandbox or "
              "a security policy can block them), then start Quillnest again."
            : "Start Quillnest again. If the same message comes back, install the program again.";
    return QString::fromUtf8(
               "Quillnest could not start, so no wallet was made.\n\n%1\n\n%2\n\n(Start-up step: %3)")
        .arg(QString::fromStdString(failure.message), QString::fromUtf8(advice),
             QString::fromStdString(failure.step));
}

std::string StartupFailureLine(const TStartupFailure& failure) {
    return "Quillnest could not start: " + failure.message + " (start-up step: " + failure.step +
           "). No wallet was made.";
}

int RunProgram(int& argc, char** argv, TModuleSequence modules, std::optional<TStartupFailure> failure) {
    const TRunningModules running(modules);
    if (!failure)
        failure = StartModules(modules);
    KeepNoSettings();
    std::optional<QApplication> application;
    {
        const TApplicationStart start(failure);
        application.emplace(argc, argv);
    }
    if (failure)
        return ReportStartupFailure(*failure);
    RegisterTahomaFaces();
    std::unique_ptr<TMainForm> window;
    if (const auto windowFailure = RunStartupStep("main window", [&window] {
            window = std::make_unique<TMainForm>();
            window->show();
        }))
        return ReportStartupFailure(*windowFailure);
    return application->exec();
}

} // namespace qn
