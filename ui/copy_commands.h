// The main window's Copy commands: what goes to the clipboard.
#pragma once

#include <string>

namespace quorvel {

class GridModel;

// Every row the grid holds, as the lines `quorvel-dump FILE INDEX` prints for its table (UTF-8,
// key, tab, escaped text, line feed), written by the dump tool's own row writer.
std::string tableLines(const GridModel& grid);

}  // namespace quorvel
