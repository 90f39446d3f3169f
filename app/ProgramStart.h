#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "platform/ModuleSequence.h"

namespace qn {

// What stopped the program from starting: the start-up step that failed and
// the message of its error. randomSource marks a failure of the operating
// system's random source, which the person at the computer may be able to
// mend.
struct TStartupFailure {
    std::string step;
    std::string message;
    bool randomSource = false;

    bool operator==(const TStartupFailure&) const = default;
};

// Runs one start-up step; whatever it raises becomes its failure.
std::optional<TStartupFailure> RunStartupStep(const std::string& step, const std::function<void()>& run);

// Initialises the modules in their order; a failure names the module that
// failed. The modules before it stay initialised, for Finalize.
std::optional<TStartupFailure> StartModules(TModuleSequence& modules);

// What the person reads in the message box: that the program could not start
// and made no wallet, the error, and how to proceed.
QString StartupFailureText(const TStartupFailure& failure);
// The same in one line, for standard error.
std::string StartupFailureLine(const TStartupFailure& failure);

// Keeps Qt's own settings out of the person's home folder: its file chooser
// (reached from Printer setup) would store there the last folder it was used
// in, which tells where the wallet page went. Qt neither writes nor reads
// such settings after this, and its dialogs are its own, never the desktop's
// (whose file chooser keeps a history); the program keeps no settings between
// runs.
// Called before any settings are used.
void KeepNoSettings();

// The program once its process is protected (failure: what went wrong in
// that step, if anything). Starts the modules, then the application object,
// with Qt keeping no settings (KeepNoSettings). A start-up failure is written
// to standard error and shown in one message box, and the program returns 1
// without creating the window: no key is made or shown. Where no display can
// be opened, the line on standard error is all and the process exits with 1.
// Otherwise the window is shown and the event loop runs until it closes. The
// modules are finalised before returning.
int RunProgram(int& argc, char** argv, TModuleSequence modules, std::optional<TStartupFailure> failure);

} // namespace qn
