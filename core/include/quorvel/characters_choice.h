// The choices of the Characters… command: the standard table, a built-in code page or a
// character table file, and the table each gives.
#pragma once

#include <string>
#include <vector>

#include <quorvel/characters.h>

namespace quorvel {

struct CharactersChoice {
    enum class Kind { Standard, CodePage, File };
    Kind kind = Kind::Standard;
    int codePage = 0;  // Kind::CodePage
    std::string path;  // Kind::File
};

// The table a choice gives; throws CharactersError for a code page not built in and for a file
// that cannot be read or holds a bad line.
Characters charactersOf(const CharactersChoice& choice);

// The items a toolkit's dialog offers, in order, with the label each shows: the standard table,
// each built-in code page with its script, then a table file (the dialog then asks for its
// path).
struct CharactersItem {
    std::string label;  // UTF-8
    CharactersChoice choice;
};
std::vector<CharactersItem> charactersItems();

// The item of the list that the table `current` was chosen by (a file's table: the file item).
std::size_t currentCharactersItem(const Characters& current);

}  // namespace quorvel
