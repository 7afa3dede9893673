// How quorvel-dump loads FILE: a named file, or standard input for "-".
#pragma once

#include <string_view>

#include "quorvel/gxt.h"

namespace quorvel::dump {

inline bool readsStandardInput(std::string_view file) {
    return file == "-";
}

// Loads state.fileName: a regular file exactly as the viewer does; standard input, a pipe, a
// named pipe or a device, which have no size to ask for, to their end. The same bytes are then
// read the same way.
void readInput(GxtState& state);

}  // namespace quorvel::dump
