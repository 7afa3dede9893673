// The files the random runs open: a small pool of slots in one folder, each holding one of a few
// contents (good files of one and of several tables, and one of each kind of bad file), a name
// that does not exist at first, a folder, and a file of texts for the find steps. Steps may
// rewrite or remove a slot's file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::model {

enum class Content {
    One,        // one table of two rows
    Many,       // four tables, tagged and untagged blocks, one of them empty
    Other,      // two tables, one of them named like a table of Many at another place
    Empty,      // no bytes
    Eleven,     // eleven bytes
    BadHeader,  // a directory larger than any file
    DirPast,    // the second directory record runs past the end
    TablePast,  // a good table, one far past the end, one whose key-block size is cut off
    KeyBlock,   // a good table and one whose key block runs past the end
    TextPast,   // a good table and one whose second text starts past the end
    NoTables,   // a header with an empty directory
    Words,      // texts beyond ASCII in several tables, one with a bad block, the last one cut
};
// The contents a rewrite draws from (Words only ever is the words file's).
inline constexpr int kContentCount = 11;

const char* contentName(Content content);
std::vector<unsigned char> contentBytes(Content content);

// Slots 0 to kFileSlots - 1 are files, slot i holding Content(i) at first; slot kMissingSlot has
// no file at first; slot kFolderSlot is a folder and stays one. The steps drawn first name slots
// below kSlotCount; slot kWordsSlot, the words file, is named by the find steps' opens only,
// and no step rewrites, removes or locks it.
inline constexpr int kFileSlots = 12;
inline constexpr int kMissingSlot = 11;
inline constexpr int kFolderSlot = 12;
inline constexpr int kSlotCount = 13;
inline constexpr int kWordsSlot = 13;
inline constexpr int kAllSlots = 14;

// What slot holds when a run starts: nothing for the missing name and the folder.
std::optional<Content> firstContent(int slot);

std::string slotName(int slot);

}  // namespace quorvel::model
