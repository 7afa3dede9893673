// Copy: the grid's and the table list's Copy commands, and the texts each puts on the clipboard.
#pragma once

#include <string>

#include "quorvel/command_runner.h"
#include "quorvel/shown_table.h"
#include "quorvel/viewer_window.h"

namespace quorvel {

class CopyCommands {
public:
    CopyCommands(const ShownTable& shown, ViewerWindow& window, CommandRunner& runner)
        : shown_(shown), window_(window), runner_(runner) {}

    // The grid's current row: its value text, its key text, or both with a tab between, as its
    // cells show them (a named entry's key is its name, a 16-bit text what its units encode).
    void copyText();
    void copyKey();
    void copyRow();
    // Every row the grid holds, as the lines `quorvel-dump FILE INDEX` prints for its table.
    void copyTable();
    // The chosen table's name.
    void copyName();
    // The name of the grid's current row's key (names list), when it has one.
    void copyKeyName();

    void useNames(const KeyNameList& names) noexcept { names_ = &names; }
    // The texts' characters (the standard table until set); the table must outlive the commands.
    void useCharacters(const Characters& characters) noexcept { characters_ = &characters; }

private:
    const ShownTable& shown_;
    ViewerWindow& window_;
    CommandRunner& runner_;
    const KeyNameList* names_ = nullptr;
    const Characters* characters_ = &Characters::standard();
};

// Every row the grid holds, as the lines `quorvel-dump FILE INDEX` prints for its table (UTF-8,
// key, tab, escaped text, line feed), written by the dump tool's own row writer.
std::string tableLines(const ShownTable& shown,
                       const Characters& characters = Characters::standard());

}  // namespace quorvel
