#pragma once
// Runs one of the program's commands through the shell, its standard output and error caught in
// files of a scratch directory, for the tests of the command-line front ends.
#include "platform/files.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testtools {

struct CommandOutcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The argument as one word of the shell, whatever it holds.
inline std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (const char c : arg) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// `environment`: assignments put before the command, e.g. "LD_PRELOAD=…"; `input`: its standard
// input (none: an empty one).
inline CommandOutcome runCommand(const std::string& program, const std::vector<std::string>& args,
                                 const std::filesystem::path& scratch,
                                 const std::string& environment = {},
                                 const std::string& input = {}) {
    std::string command = environment + " " + shellQuoted(program);
    for (const std::string& arg : args) {
        command += " " + shellQuoted(arg);
    }
    const std::string out = (scratch / "stdout").string();
    const std::string err = (scratch / "stderr").string();
    const std::string in = (scratch / "stdin").string();
    platform::writeFile(in, input);
    command += " <" + shellQuoted(in) + " >" + shellQuoted(out) + " 2>" + shellQuoted(err);
    const int status = std::system(command.c_str());
    CommandOutcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = platform::readFile(out).value_or("");
    outcome.err = platform::readFile(err).value_or("");
    return outcome;
}

} // namespace testtools
