// The user's steps of a random run, as plain data: a sequence can be printed, replayed on a
// fresh window and shrunk by dropping steps. A step never depends on the state it meets (a
// click names a row, which may be beside the items), so any subsequence is a valid sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pool.h"

namespace quorvel::model {

enum class StepKind {
    OpenConfirm,  // File > Open, the dialog confirming the name of slot
    OpenCancel,   // File > Open, the dialog cancelled
    Click,        // a mouse click on the list at row (past the items: beside them)
    Key,          // a navigation key in the list
    Type,         // a typed character in the list, delayMs after the previous key
    Backspace,    // Backspace in the list, delayMs after the previous key
    About,        // About, then OK in the about box
    Rewrite,      // slot's file rewritten with content
    Remove,       // slot's file removed
    Lock,         // slot's file made unreadable (only where the run is not the superuser's)
    Exit,         // File > Exit
    Start,        // the program started with slot's name on its command line (only ever a run's
                  // first step)
    Find,         // with a query: Ctrl+F, the query typed over the field's text, then Enter (or
                  // Shift+Enter, backward); without one: F3 (or Shift+F3)
    FindClose,    // Escape in the find field
    Copy,         // a Copy command of the grid's or the list's context menu
    KeyNames,     // Key names... of the grid's context menu, the dialog choosing a names
                  // list (or cancelled, without one)
    Characters,   // Characters... of the grid's context menu, the dialog choosing a table (or
                  // cancelled, without one)
};

// Name: the list's Copy name, the chosen table's name; KeyName: the grid's Copy name, the
// current row's key's name, in the menu once a names list is loaded.
enum class CopyKind { Text, Key, Row, Table, Name, KeyName };

enum class NavKey { Up, Down, Home, End, PageUp, PageDown };

// Steps posted before a step, so that its command meets them in its handling of waiting messages
// (or, if it runs no command that handles them, right after it). The first one met runs its
// command there, and that command's own handling of waiting messages meets the next.
enum class InnerKind { Click, OpenConfirm, OpenCancel, About, Exit, Find };

struct InnerStep {
    InnerKind kind = InnerKind::Click;
    int slot = 0;           // OpenConfirm
    int row = 0;            // Click
    int query = -1;         // Find: an index into kFindQueries, or -1 for F3
    bool backward = false;  // Find
};

// The texts the find steps type, UTF-8.
inline constexpr const char* kFindQueries[] = {
    "",          // nothing: the find bar only opens
    "o",         // in several rows of one table, and in other tables
    "WORLD",     // another case
    "last",      // in the first and the last row of a table
    "abcd",      // a key's digits in small letters
    "FFFF",      // a key's digits
    "7e5d0012",  // a key's eight digits
    "0000000",   // in nearly every key
    "=",         // a text holding the grid's key-value separator
    "hi",        // in a table whose read ends in the range error
    "good",      // beside tables with bad blocks
    "é",         // both cases beyond ASCII
    "œUVRE",     // a letter only the code page's upper half folds
    "ÿ",         // Ÿ in one table, ÿ in another
    "šž",        // ŠŽ in one table, šž in another
    "€",         // a character of the code page beyond Latin-1
    "CRÈME",     // only in the cut-off table
    "zzz",       // nowhere
    "never",     // only in the bytes of a table whose place lies past the end
    "Ω",         // no byte in the code page: finds nothing, without an error
    // The key names steps' queries, after the find steps' own.
    "hello_1",  // a name: finds its key, with or without a list
    "twin_",    // a part of two names of one key
    "ning_h",   // a part of a name, in another case
    "brûl",     // a part of a name beyond ASCII
    "BRÛL",     // the same in capitals: names compare only ASCII letters without case
    // The characters steps' queries, after the key names steps' own.
    "ж",       // a small letter that code page 1251 and the letters table show, each from two bytes
    "ЖИВ",     // capitals over a capital and small letters (1251)
    "ΣΟΦΊΑΣ",  // capitals over small letters ending in a final sigma (1253)
    "σ",       // a sigma, a capital sigma, a final sigma (1253)
    "μ",       // a mu and a micro sign, which folds to it (1253); in Windows-1252 the micro sign
    "ΩΛ",      // the letters table's byte of two characters, in capitals
    "Ω",       // a part of that byte's text only: under the letters table no byte shows it alone
    "àá",      // Windows-1252's letters, shown as others under the code pages and the table
    // The layout steps' queries, after the characters steps' own.
    "salut",  // 16-bit texts in another case
    "ЖУК",    // 16-bit capitals over small letters that Windows-1252 cannot hold
    "intro",  // a part of a named key of all 8 bytes
    "kà",     // a named key through the chosen characters (the letters table shows it as kж)
    "ÉTÉ",    // a 16-bit letter beyond ASCII in both cases
    "!",      // a 16-bit text behind a lone surrogate
};
// The find steps draw from the first kFindQueryCount queries, the key names steps from those up to
// kNamesQueryEnd, the characters steps from those up to kCharactersQueryEnd, the layout steps
// from all.
inline constexpr int kFindQueryCount = 20;
inline constexpr int kNamesQueryEnd = 25;
inline constexpr int kCharactersQueryEnd = 33;
inline constexpr int kAllFindQueries = sizeof kFindQueries / sizeof kFindQueries[0];
static_assert(std::string_view(kFindQueries[kFindQueryCount - 1]) == "Ω",
              "the find steps' queries end where the key names steps' start");
static_assert(std::string_view(kFindQueries[kNamesQueryEnd - 1]) == "BRÛL",
              "the key names steps' queries end where the characters steps' start");
static_assert(std::string_view(kFindQueries[kCharactersQueryEnd - 1]) == "àá",
              "the characters steps' queries end where the layout steps' start");

struct Step {
    StepKind kind = StepKind::OpenCancel;
    int slot = 0;
    int row = 0;
    NavKey key = NavKey::Down;
    char ch = 'm';
    int delayMs = 0;
    Content content = Content::One;
    int query = -1;         // Find: an index into kFindQueries, or -1 for F3
    bool backward = false;  // Find
    CopyKind copy = CopyKind::Text;
    std::optional<NamesList> names;             // KeyNames: the list chosen, none when cancelled
    std::optional<CharactersTable> characters;  // Characters: the table chosen, none: cancelled
    std::vector<InnerStep> inner;               // at most two; About only as the last
};

using Sequence = std::vector<Step>;

// Whether a step runs a table choice (it may not, when the chosen item does not change).
bool isChoice(StepKind kind);
bool isOpen(StepKind kind);

const char* navKeyName(NavKey key);
const char* innerKindName(InnerKind kind);
const char* copyKindName(CopyKind kind);
// "F3", "Shift+F3", or the query typed and Enter or Shift+Enter.
std::string describeFind(int query, bool backward);

// Carries out a posted step on whatever runs the commands (the model or the real window): both
// take the same six commands.
template <typename Commands>
void runInnerStep(const InnerStep& step, Commands& commands) {
    switch (step.kind) {
        case InnerKind::Click:
            commands.click(step.row);
            break;
        case InnerKind::OpenConfirm:
            commands.open(step.slot);
            break;
        case InnerKind::OpenCancel:
            commands.open(std::nullopt);
            break;
        case InnerKind::About:
            commands.about();
            break;
        case InnerKind::Exit:
            commands.exit();
            break;
        case InnerKind::Find:
            commands.find(step.query, step.backward);
            break;
    }
}
std::string describe(const Step& step);
std::string describe(const Sequence& steps);

// A sequence of `length` steps drawn from the seed; with unreadableFiles, some steps take the
// read permission from a file (which only stops a user other than the superuser).
Sequence generate(std::uint64_t seed, int length, bool unreadableFiles = false);

}  // namespace quorvel::model
