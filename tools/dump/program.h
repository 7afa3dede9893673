// quorvel-dump as a whole, behind each platform's entry point.
#pragma once

#include <string_view>
#include <vector>

namespace quorvel::dump {

// Runs the tool on its arguments (the program's name left out, each in UTF-8), printing to
// standard output and standard error. Returns the exit status.
int runProgram(const std::vector<std::string_view>& args);

}  // namespace quorvel::dump
