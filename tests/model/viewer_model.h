// An executable model of the viewer as its users are told it behaves: File > Open with a
// confirmed name or a cancel, the table choice by mouse, navigation keys, type-ahead and
// Backspace, About, File > Exit, and input met while a command handles its waiting messages.
// Plain C++: it keeps its own file name, loaded bytes, table directory, list, grid, status line
// and boxes, and reads the directory itself. A table's rows and how reading them ends come from
// the reader through a recording window; the reader is checked on its own elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "observed.h"
#include "pool.h"
#include "steps.h"

namespace quorvel::model {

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
    struct Cat {
        std::array<char, 8> name{};
        std::uint32_t offset = 0;
    };
    enum class Context { Open, Choice, About };

    void open(std::optional<int> slot);
    void start(int slot);
    void readNamedFile();
    void tableCommand();
    void readCats();
    void click(int row);
    void key(NavKey key);
    void type(char ch, int delayMs);
    void backspace(int delayMs);
    void about();
    void exit();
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

    // The folder's files: a content for each file slot that has a file.
    std::array<std::optional<Content>, kFileSlots> files_;
    std::array<bool, kFileSlots> unreadable_{};

    std::string fileName_;
    std::vector<unsigned char> bytes_;
    std::vector<Cat> cats_;
    std::vector<unsigned char> catsBytes_;  // the bytes the directory was read from
    std::vector<std::string> names_;
    int chosen_ = -1;
    std::vector<std::string> rows_;
    std::vector<unsigned char> rowsBytes_;  // the bytes the grid's rows were read from
    std::string status_ = "Ready";
    std::vector<Shown> shown_;
    bool visible_ = true;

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
