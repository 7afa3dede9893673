// What a user can see of the viewer after a step: the file name the program holds, which bytes
// are loaded, the list, the grid (its columns, its rows, their key names) and its current row,
// the status line and its layout part, the find bar, the clipboard, and every box and dialog the
// step showed. The model and the real window each produce one; a run compares them after every
// step.
#pragma once

#include <string>
#include <vector>

namespace quorvel::model {

struct Shown {
    enum class Kind {
        Dialog,
        Message,
        Error,
        About,
        Exit,
        StandardError,
        NamesDialog,
        CharactersDialog
    };
    Kind kind;
    std::string text;    // the box's text; for the open dialog the name offered; for Exit whether
                         // the window is still shown right after it; for StandardError the
                         // line written there
    std::string status;  // the status line at that moment
    bool operator==(const Shown&) const = default;
};

struct Observed {
    std::string fileName;
    std::vector<unsigned char> bytes;
    std::vector<std::string> names;
    int chosen = -1;
    std::vector<std::string> rows;      // "KEY=value"; the blank row of an empty grid is "="
    std::vector<std::string> columns;   // the grid's column headers, left to right
    std::vector<std::string> rowNames;  // the column Name's cells, row by row; none without it
    std::string status;
    std::string layout;  // the status line's layout part
    std::vector<Shown> shown;
    bool visible = true;
    int current = 0;        // the grid's current row; -1 for none
    std::string findBar;    // "hidden", or its field's text and its note
    std::string clipboard;  // the clipboard's text
};

// Where two observations differ, in words; empty when they are equal.
std::string difference(const Observed& expected, const Observed& actual);

}  // namespace quorvel::model
