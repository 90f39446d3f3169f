/*
 * Runs a python3 script on given text and returns what it printed. The script and input are
 * written to temporary files, the interpreter runs through a shell pipe, and the files are removed
 * before any nonzero exit status is thrown with the output.
 */
#include "tests/support/Python.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace qn::test {

namespace {

std::string TempPath(const char* suffix) {
    char pattern[] = "/tmp/qn-test-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file");
    close(fd);
    // mkstemp leaves an empty unique file; renaming it keeps the unique stem while adding the
    // suffix.
    std::string path = std::string(pattern) + suffix;
    std::rename(pattern, path.c_str());
    return path;
}

} // namespace

std::string RunPython(const std::string& script, const std::string& input) {
    const std::string scriptPath = TempPath(".py");
    const std::string inputPath = TempPath(".in");
    std::ofstream(scriptPath) << script;
    std::ofstream(inputPath) << input;
    // The shell feeds the input file to standard input.
    const std::string command = std::string(QN_PYTHON3) + " " + scriptPath + " < " + inputPath;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot start python3");
    std::array<char, 65536> chunk{};
    std::size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    // Any nonzero wait status from pclose throws.
    const int status = pclose(pipe);
    std::remove(scriptPath.c_str());
    std::remove(inputPath.c_str());
    if (status != 0)
        throw std::runtime_error("python3 failed with status " + std::to_string(status) + ": " + output);
    return output;
}

} // namespace qn::test
