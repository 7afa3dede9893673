// An executable model of the viewer as its users are told it behaves: File > Open with a
// confirmed name or a cancel, the table choice by mouse, navigation keys, type-ahead and
// Backspace, About, File > Exit, Find, F3 and Shift+F3, the Copy commands, Key names...,
// Characters..., and input met while a command handles its waiting messages. Plain C++: it keeps
// its own file name, loaded bytes, table directory, list, grid, status line, boxes, find bar,
// clipboard, key names and characters, tells the layouts apart and reads the directory itself. A
// hashed table's keys and text bytes, and how reading them ends, come from the reader through a
// recording window (the reader is checked on its own elsewhere); the blocks of the other layouts,
// their names and their 16-bit texts the model reads itself. What the bytes show as the model has
// from the C library's iconv, and what a find finds it works out itself, with the C library's
// folding of letters; what each names list and the letters table hold, or why a list or a table
// cannot be read, the model is told.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "observed.h"
#include "pool.h"
#include "steps.h"

namespace quorvel::model {

// What each byte shows as under a choice of Characters..., as UTF-8, and the same with its
// letters folded to one case.
struct ByteTexts {
    std::array<std::string, 256> shown;
    std::array<std::u32string, 256> folded;
};

// How often each kind of step and each outcome was met.
using Coverage = std::map<std::string, int>;

class ViewerModel {
public:
    // folder holds the pool's slots as the run's first state has them.
    explicit ViewerModel(std::string folder, Coverage* coverage = nullptr);

    void run(const Step& step);

    Observed observed() const;
    // After File > Exit the program has ended; no further step runs.
    bool ended() const { return !visible_; }

    std::string path(int slot) const;

private:
    enum class FileLayout { Hashed, Wide, Named, Bare, Lettered };
    // A row as the file holds it: its key (for a named key, the name's key), its name's bytes if
    // the file keys its entries by names, and its text's bytes, 8-bit or 16-bit.
    struct Entry {
        std::uint32_t key = 0;
        std::optional<std::string> name;
        bool wide = false;
        std::string text;
    };
    struct Cat {
        std::array<char, 8> name{};
        std::uint32_t offset = 0;
    };
    enum class Context { Open, Choice, About, Find };
    // What reading a table shows: its rows ("KEY=text"), each row as the file holds it, its
    // messages, and how the read ended.
    struct TableRead {
        std::vector<std::string> rows;
        std::vector<Entry> entries;
        std::vector<std::string> messages;
        bool finished = false;
        bool rangeError = false;
    };
    struct Hit {
        std::size_t table;
        std::size_t row;
        bool wrapped;  // the search went past the end (backward: the start) to reach it
    };

    void open(std::optional<int> slot);
    void start(int slot);
    void readNamedFile();
    void tableCommand();
    TableRead readTable(int i) const;
    TableRead readOwnTable(int i) const;
    static FileLayout layoutOf(const std::vector<unsigned char>& bytes);
    std::string rowOf(const Entry& entry) const;
    void readCats();
    void click(int row);
    void key(NavKey key);
    void type(char ch, int delayMs);
    void backspace(int delayMs);
    void about();
    void exit();
    void find(int query, bool backward);
    void findNext(bool backward);
    void openFind();
    void closeFind();
    std::optional<Hit> search(const std::string& text, std::size_t table,
                              std::optional<std::size_t> row, bool backward);
    void goToHit(std::size_t table, std::size_t row);
    bool gridShows(std::size_t table, int load) const;
    void copy(CopyKind kind);
    void keyNames(std::optional<NamesList> list);
    std::string nameOf(std::uint32_t key) const;
    bool nameFinds(std::uint32_t key, const std::string& text) const;
    void chooseCharacters(std::optional<CharactersTable> table);
    std::string shownText(std::string_view bytes) const;
    bool holds(const std::string& query) const;
    std::optional<std::string> textHolds(std::string_view bytes, const std::u32string& query) const;
    void noteTextHit(const std::string& matched, const std::string& rowText,
                     const std::string& query);
    void handleWaitingMessages();
    void runInner(const InnerStep& step);
    template <typename Commands>
    friend void runInnerStep(const InnerStep& step, Commands& commands);
    void beginCommand(Context context);
    void endCommand();
    void show(Shown::Kind kind, std::string text);
    void note(const std::string& outcome);
    bool fileExists(const std::string& name) const;
    std::optional<std::string> openError(const std::string& name) const;
    int findPrefix() const;
    bool startTyping(int delayMs);

    std::string folder_;
    Coverage* coverage_;

    // The folder's files: a content for each slot that has a file.
    std::array<std::optional<Content>, kAllSlots> files_;
    std::array<bool, kAllSlots> unreadable_{};

    std::string fileName_;
    std::vector<unsigned char> bytes_;
    std::vector<Cat> cats_;
    std::vector<unsigned char> catsBytes_;        // the bytes the directory was read from
    FileLayout catsLayout_ = FileLayout::Hashed;  // the layout the directory was read in
    std::string layoutPart_;                      // the status line's layout part
    std::vector<std::string> names_;
    int chosen_ = -1;
    std::vector<std::string> rows_;
    std::vector<Entry> rowEntries_;         // each grid row as the file holds it
    std::vector<unsigned char> rowsBytes_;  // the bytes the grid's rows were read from
    std::size_t current_ = 0;               // the grid's current row
    // Each read of a file makes a new load; the table a choice read last, and from which load.
    int load_ = 0;
    int shownTable_ = -1;
    int shownLoad_ = 0;
    std::string status_ = "Ready";
    std::vector<Shown> shown_;
    bool visible_ = true;

    // The find bar: whether it is shown, its field's text and its note; the query searched last.
    bool barShown_ = false;
    std::string field_;
    std::string note_;
    std::optional<std::string> lastQuery_;
    std::string clipboard_;

    // Key names: each key's names in the order they were met, as first written, and every name
    // met, with its ASCII letters in upper case; whether the grid has the column Name.
    std::map<std::uint32_t, std::vector<std::string>> keyNames_;
    std::set<std::string> namesMet_;
    bool nameColumn_ = false;

    // The characters the names and texts show in: the table chosen last, and what each byte shows.
    CharactersTable table_ = CharactersTable::Standard;
    ByteTexts characters_;

    // Type-ahead: the prefix and the time of the previous key typed in the list.
    std::string prefix_;
    std::optional<std::int64_t> lastKeyMs_;
    std::int64_t nowMs_ = 1'000'000;

    // Commands in progress, the one met innermost last; steps waiting to be met, in order.
    std::vector<Context> commands_;
    std::deque<InnerStep> waiting_;
    int innerRunning_ = 0;  // waiting steps running now, one inside the other
    bool exitRequested_ = false;
};

}  // namespace quorvel::model
