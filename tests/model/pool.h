// The files the random runs open: a small pool of slots in one folder, each holding one of a few
// contents (good files of one and of several tables, and one of each kind of bad file), a name
// that does not exist at first, and a folder. Steps may rewrite or remove a slot's file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::model {

enum class Content {
    One,        // one table of two rows
    Many,       // four tables, both block forms, one of them empty
    Other,      // two tables, one of them named like a table of Many at another place
    Empty,      // no bytes
    Eleven,     // eleven bytes
    BadHeader,  // a directory larger than any file
    DirPast,    // the second directory record runs past the end
    TablePast,  // a good table, one far past the end, one whose key-block size is cut off
    KeyBlock,   // a good table and one whose key block runs past the end
    TextPast,   // a good table and one whose second text starts past the end
    NoTables,   // a header with an empty directory
};
inline constexpr int kContentCount = 11;

const char* contentName(Content content);
std::vector<unsigned char> contentBytes(Content content);

// Slots 0 to kFileSlots - 1 are files, slot i holding Content(i) at first; slot kMissingSlot has
// no file at first; slot kFolderSlot is a folder and stays one.
inline constexpr int kFileSlots = 12;
inline constexpr int kMissingSlot = 11;
inline constexpr int kFolderSlot = 12;
inline constexpr int kSlotCount = 13;

std::string slotName(int slot);

}  // namespace quorvel::model
