// The files the random runs open: a small pool of slots in one folder, each holding one of a few
// contents (good files of one and of several tables, and one of each kind of bad file), a name
// that does not exist at first, a folder, a file of texts for the find steps, a named file for
// the key names steps, a letters file for the characters steps, and a file of each other layout
// (and a damaged named one) for the layout steps; beside them the names lists and the character
// tables. Steps may rewrite or remove a slot's file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    Named,      // keys made from the names of the names lists, and keys no list names
    Letters,    // texts and a table name in bytes that the code pages and the letters table show
                // as letters of their own
    // The other layouts, each the content of a slot of its own that no step rewrites:
    Wide,      // two tables of hashed keys and 16-bit texts: a pair, a lone surrogate, Cyrillic
    Keyed,     // named keys, one block that starts with its table's name and one with "TKEY"
    Bare,      // one table of named keys at the start of the file
    Lettered,  // the same behind "GBL", a letter and 100
    KeyedBad,  // named keys: a good table, one past the end, one without "TDAT", one cut off
};
// The contents a rewrite draws from (Words, Named and Letters only ever are the words, the named
// and the letters file's, and the layouts' contents only the layout slots').
inline constexpr int kContentCount = 11;

const char* contentName(Content content);
std::vector<unsigned char> contentBytes(Content content);

// Slots 0 to kFileSlots - 1 are files, slot i holding Content(i) at first; slot kMissingSlot has
// no file at first; slot kFolderSlot is a folder and stays one. The steps drawn first name slots
// below kSlotCount; slot kWordsSlot, the words file, is named by the find steps' opens only, and
// slot kNamedSlot, the named file, by the key names steps' opens only, and slot kLettersSlot, the
// letters file, by the characters steps' opens only; no step rewrites, removes or locks these.
inline constexpr int kFileSlots = 12;
inline constexpr int kMissingSlot = 11;
inline constexpr int kFolderSlot = 12;
inline constexpr int kSlotCount = 13;
inline constexpr int kWordsSlot = 13;
inline constexpr int kNamedSlot = 14;
inline constexpr int kLettersSlot = 15;
// Slots kLayoutSlot to kLayoutSlot + kLayoutSlots - 1 hold the other layouts' files (Content::Wide
// onward), named by the layout steps' opens only; no step rewrites, removes or locks these.
inline constexpr int kLayoutSlot = 16;
inline constexpr int kLayoutSlots = 5;
inline constexpr int kAllSlots = 21;

// What slot holds when a run starts: nothing for the missing name and the folder.
std::optional<Content> firstContent(int slot);

std::string slotName(int slot);

// The key made from an entry's name: the CRC-32 (reflected polynomial EDB88320, start value
// FFFFFFFF) of the name with its ASCII letters in upper case, without the final inversion.
std::uint32_t nameKey(std::string_view name);

// The names lists that Key names... chooses, in the pool's folder: good ones, naming keys of the
// named file, and one of each kind of list that cannot be read.
enum class NamesList {
    Greetings,  // names of the named file's keys, a comment and a blank line, text after a name
    More,       // a second name of a key named by Greetings, a name in another case, UTF-8
    Comments,   // no names at all, only a comment and blank lines
    Binary,     // a zero byte on its second line
    NotUtf8,    // a Windows-1252 letter on its first line
    LongName,   // a name of 256 bytes on its third line
    Missing,    // no such file
    Folder,     // the pool's folder
};
inline constexpr int kNamesListCount = 8;

const char* namesListName(NamesList list);
// The list's file name in the pool's folder.
std::string namesListFile(NamesList list);
// The bytes of its file; none for the missing list and the folder, which no one writes.
std::optional<std::string> namesListText(NamesList list);

// The choices Characters... makes: the standard table, two code pages whose letters are not
// Latin ones, a good character table file in the pool's folder, and one of each kind of table
// that cannot be read.
enum class CharactersTable {
    Standard,     // Windows-1252
    Cyrillic,     // code page 1251
    Greek,        // code page 1253 (a final sigma, a micro sign beside the letter mu)
    Letters,      // a table file: two bytes for each case of one letter, a byte of two characters
    Twice,        // a byte listed on its first and its third line
    NotAByte,     // a line that starts with no hex byte
    TooLong,      // five characters for one byte
    NoCharacter,  // a byte and nothing after it
    TwoTexts,     // two texts for one byte
    NotUtf8,      // a Windows-1252 letter
    Missing,      // no such file
    Folder,       // the pool's folder
};
inline constexpr int kCharactersTableCount = 12;

const char* charactersTableName(CharactersTable table);
// The code page of a code page's choice; 0 for the others.
int codePageOf(CharactersTable table);
// Whether the choice is a table file (its path is the pool folder's charactersFile).
bool isTableFile(CharactersTable table);
std::string charactersFile(CharactersTable table);
// The bytes of a table file; none for the missing table and the folder, which no one writes.
std::optional<std::string> charactersText(CharactersTable table);

}  // namespace quorvel::model
