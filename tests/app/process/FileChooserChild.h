#pragma once

namespace qn {

// The process test program started with this argument runs the file-chooser
// child of HomeFolderTest instead of the tests: it picks a PDF file through
// Printer setup's file chooser and reports the file the window's printer then
// prints to. Its further arguments: "program" (the program's own start-up) or
// "bare" (the window alone, as a control), then the PDF file to pick.
inline constexpr const char* FileChooserChildArgument = "--file-chooser-child";
int RunFileChooserChild(int argc, char** argv);

} // namespace qn
