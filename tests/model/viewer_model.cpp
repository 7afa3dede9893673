#include "viewer_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include <quorvel/gxt.h>

#include "recording_window.h"

namespace quorvel::model {

namespace {

const std::string kLoading = "Loading, please wait...";
const std::string kLoadingValues = "Loading values, please wait...";
const std::string kRangeError = "Range check error.";

struct DirectoryPastTheEnd {};

std::uint32_t u32At(const std::vector<unsigned char>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool startsWithIgnoringCase(const std::string& name, const std::string& prefix) {
    if (prefix.size() > name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

ViewerModel::ViewerModel(std::string folder, Coverage* coverage)
    : folder_(std::move(folder)), coverage_(coverage) {
    for (int slot = 0; slot < kFileSlots; ++slot) {
        if (slot != kMissingSlot) {
            files_[static_cast<std::size_t>(slot)] = static_cast<Content>(slot);
        }
    }
}

std::string ViewerModel::path(int slot) const {
    return folder_ + '/' + slotName(slot);
}

void ViewerModel::note(const std::string& outcome) {
    if (coverage_ != nullptr) {
        ++(*coverage_)[outcome];
    }
}

void ViewerModel::show(Shown::Kind kind, std::string text) {
    if (kind == Shown::Kind::Message || kind == Shown::Kind::Error) {
        note((kind == Shown::Kind::Message ? "message: " : "error: ") + text);
    }
    shown_.push_back({kind, std::move(text), status_});
}

bool ViewerModel::fileExists(const std::string& name) const {
    for (int slot = 0; slot < kFileSlots; ++slot) {
        if (name == path(slot)) {
            return files_[static_cast<std::size_t>(slot)].has_value();
        }
    }
    return false;  // the folder, or no name at all
}

// The I/O error of opening a name for reading, if it fails: "File not found." for a name that
// is no file, the system's "I/O error 21." (is a directory) for the folder, "File access
// denied." for an unreadable file.
std::optional<std::string> ViewerModel::openError(const std::string& name) const {
    if (name == path(kFolderSlot)) {
        return "I/O error 21.";
    }
    for (int slot = 0; slot < kFileSlots; ++slot) {
        if (name == path(slot)) {
            const auto s = static_cast<std::size_t>(slot);
            if (!files_[s]) {
                break;
            }
            if (unreadable_[s]) {
                return "File access denied.";
            }
            return std::nullopt;
        }
    }
    return "File not found.";
}

// ---------------------------------------------------------------------------------------------
// Steps

void ViewerModel::run(const Step& step) {
    shown_.clear();
    waiting_.assign(step.inner.begin(), step.inner.end());
    switch (step.kind) {
        case StepKind::OpenConfirm:
            note("step: open, confirm");
            open(step.slot);
            break;
        case StepKind::OpenCancel:
            note("step: open, cancel");
            open(std::nullopt);
            break;
        case StepKind::Click:
            note("step: click");
            click(step.row);
            break;
        case StepKind::Key:
            note(std::string("step: key ") + navKeyName(step.key));
            key(step.key);
            break;
        case StepKind::Type:
            note("step: type");
            type(step.ch, step.delayMs);
            break;
        case StepKind::Backspace:
            note("step: Backspace");
            backspace(step.delayMs);
            break;
        case StepKind::About:
            note("step: About");
            about();
            break;
        case StepKind::Rewrite:
            note("step: rewrite a file");
            files_[static_cast<std::size_t>(step.slot)] = step.content;
            unreadable_[static_cast<std::size_t>(step.slot)] = false;
            break;
        case StepKind::Remove:
            note("step: remove a file");
            files_[static_cast<std::size_t>(step.slot)].reset();
            unreadable_[static_cast<std::size_t>(step.slot)] = false;
            break;
        case StepKind::Lock:
            note("step: make a file unreadable");
            unreadable_[static_cast<std::size_t>(step.slot)] =
                files_[static_cast<std::size_t>(step.slot)].has_value();
            break;
        case StepKind::Exit:
            note("step: File > Exit");
            exit();
            break;
        case StepKind::Start:
            note("step: start with a name");
            start(step.slot);
            break;
    }
    // Input that no handling of waiting messages met is handled once the step is over; the
    // first such command meets the rest. Once the program has ended, nothing more runs.
    while (!waiting_.empty() && visible_) {
        const InnerStep inner = waiting_.front();
        waiting_.pop_front();
        note("meets: nothing, runs after the step");
        runInner(inner);
    }
    waiting_.clear();
}

void ViewerModel::runInner(const InnerStep& step) {
    ++innerRunning_;
    runInnerStep(step, *this);
    --innerRunning_;
}

// The one place inside a command where other input is handled: right after the status text is
// set. A second step waiting runs there, to its end, before the command goes on.
void ViewerModel::handleWaitingMessages() {
    while (!waiting_.empty()) {
        const InnerStep inner = waiting_.front();
        waiting_.pop_front();
        static const char* const kOuter[] = {"open", "table choice", "About"};
        note(std::string("meets: ") + innerKindName(inner.kind) + " in " +
             kOuter[static_cast<int>(commands_.back())]);
        if (innerRunning_ > 0) {
            note("meets: a second step inside the first one's command");
        }
        runInner(inner);
    }
}

void ViewerModel::beginCommand(Context context) {
    commands_.push_back(context);
}

// A command ends; when it was the outermost one, a File > Exit met inside it ends the program.
void ViewerModel::endCommand() {
    commands_.pop_back();
    if (commands_.empty() && exitRequested_) {
        exitRequested_ = false;
        visible_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// File > Open

void ViewerModel::open(std::optional<int> slot) {
    beginCommand(Context::Open);
    show(Shown::Kind::Dialog, fileName_);
    if (slot) {
        fileName_ = path(*slot);
    }
    if (!fileExists(fileName_)) {
        if (!slot) {
            note(fileName_.empty() ? "open: cancelled, no name yet"
                                   : "open: cancelled, the name is no file now");
        } else {
            note(*slot == kFolderSlot ? "open: a folder, ignored" : "open: no such file, ignored");
        }
        endCommand();
        return;
    }
    note(slot ? "open: a file" : "open: cancelled, the same file read again");
    readNamedFile();
    endCommand();
}

// The name on the command line: a file is opened as File > Open opens it once that name is
// confirmed; a name that is no file is only reported on standard error.
void ViewerModel::start(int slot) {
    const std::string name = path(slot);
    if (!fileExists(name)) {
        const bool folder = slot == kFolderSlot;
        note(folder ? "start: a folder, reported" : "start: no such file, reported");
        show(Shown::Kind::StandardError,
             "quorvel: " + name + ": " + (folder ? "Is a directory" : "No such file or directory") +
                 "\n");
        return;
    }
    beginCommand(Context::Open);
    fileName_ = name;
    readNamedFile();
    endCommand();
    note(shown_.empty() ? "start: a good file" : "start: a bad file, its box shown");
}

// Reads the file of the name confirmed last, which names a file, and lists its tables.
void ViewerModel::readNamedFile() {
    status_ = kLoading;
    const std::string checked = fileName_;
    handleWaitingMessages();
    if (fileName_ != checked) {
        note("open: reads the name an Open met inside it confirmed");
    }
    // The file read is the one named now: an Open met just above may have confirmed another
    // name, which need not be a file at all. When the open fails, the loaded bytes, the
    // directory and the list stay as they were.
    if (const std::optional<std::string> error = openError(fileName_)) {
        show(Shown::Kind::Error, *error);
        note("open: ended by the I/O error");
        return;
    }
    for (int s = 0; s < kFileSlots; ++s) {
        if (fileName_ == path(s)) {
            bytes_ = contentBytes(*files_[static_cast<std::size_t>(s)]);
        }
    }
    try {
        readCats();
    } catch (const DirectoryPastTheEnd&) {
        show(Shown::Kind::Error, kRangeError);
        note("open: ended by the range error");
        return;
    }
    if (rows_.size() > 0 && rowsBytes_ != bytes_) {
        note("open: the grid keeps an earlier file's rows");
    }
    status_ = fileName_;
}

void ViewerModel::readCats() {
    if (bytes_.size() < 12) {
        show(Shown::Kind::Message, "Bad GXT file");
        return;
    }
    const std::uint32_t s = u32At(bytes_, 8);
    if (bytes_.size() < std::uint64_t{s} + 8) {
        show(Shown::Kind::Message, "Bad Header of GXT file");
        return;
    }
    cats_.assign(s / 12, Cat{});
    catsBytes_ = bytes_;
    names_.clear();
    chosen_ = -1;
    note(cats_.empty() ? "open: no tables" : "open: tables listed");
    for (std::size_t i = 0; i < cats_.size(); ++i) {
        const std::size_t r = 12 + 12 * i;
        if (r + 8 > bytes_.size()) {
            throw DirectoryPastTheEnd{};
        }
        std::memcpy(cats_[i].name.data(), bytes_.data() + r, 8);
        if (r + 12 > bytes_.size()) {
            throw DirectoryPastTheEnd{};
        }
        cats_[i].offset = u32At(bytes_, r + 8);
        const char* name = cats_[i].name.data();
        names_.push_back(windows1252ToUtf8(std::string_view(name, strnlen(name, 8))));
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing a table

void ViewerModel::tableCommand() {
    beginCommand(Context::Choice);
    status_ = kLoadingValues;
    handleWaitingMessages();
    rows_.clear();
    const int i = chosen_;
    if (i < 0 || static_cast<std::size_t>(i) >= cats_.size()) {
        show(Shown::Kind::Message, "Bad index in List Box");
        endCommand();
        return;
    }
    if (bytes_ != catsBytes_) {
        note("choice: a table of an earlier file read from new bytes");
    }
    GxtState reader;
    auto buffer = std::make_shared<ByteBuffer>(bytes_.size());
    std::copy(bytes_.begin(), bytes_.end(), buffer->data());
    reader.GxtBytes = buffer;
    reader.Cats.resize(cats_.size());
    for (std::size_t c = 0; c < cats_.size(); ++c) {
        reader.Cats[c].Name = cats_[c].name;
        reader.Cats[c].Offset = cats_[c].offset;
    }
    testing::RecordingWindow window;
    bool finished = false;
    bool rangeError = false;
    try {
        finished = reader.ReadCatEntries(i, window);
    } catch (const RangeError&) {
        rangeError = true;
    }
    for (const std::string& event : window.events) {
        if (event.rfind("row:", 0) == 0) {
            rows_.push_back(event.substr(4));
            rowsBytes_ = bytes_;
        } else if (event.rfind("message:", 0) == 0) {
            show(Shown::Kind::Message, event.substr(8));
        }
    }
    if (rangeError) {
        show(Shown::Kind::Error, kRangeError);
        note(rows_.empty() ? "choice: range error, grid empty"
                           : "choice: range error, the rows before it kept");
    } else if (finished) {
        note(rows_.empty() ? "choice: a table without rows" : "choice: rows shown");
        status_ = fileName_;
    }
    endCommand();
}

void ViewerModel::click(int row) {
    if (static_cast<std::size_t>(row) >= names_.size()) {
        note("click: beside the items");
    } else if (row == chosen_) {
        note("click: the chosen item, nothing runs");
    } else {
        note("click: another item");
        chosen_ = row;
        tableCommand();
    }
}

void ViewerModel::key(NavKey key) {
    const int n = static_cast<int>(names_.size());
    const std::string name = navKeyName(key);
    if (n == 0) {
        note("key: empty list, nothing runs");
        return;
    }
    // With nothing chosen every navigation key chooses the first item. The list is shorter than
    // a page, so a page up or down goes to the first or last item.
    int target = 0;
    if (chosen_ >= 0) {
        switch (key) {
            case NavKey::Up:
                target = std::max(chosen_ - 1, 0);
                break;
            case NavKey::Down:
                target = std::min(chosen_ + 1, n - 1);
                break;
            case NavKey::Home:
            case NavKey::PageUp:
                target = 0;
                break;
            case NavKey::End:
            case NavKey::PageDown:
                target = n - 1;
                break;
        }
    }
    if (target == chosen_) {
        note("key: at its end, nothing runs");
        return;
    }
    note(chosen_ < 0 ? "key " + name + ": from nothing chosen" : "key " + name + ": moves");
    chosen_ = target;
    tableCommand();
}

// A key typed in the list: the prefix starts afresh when 500 ms or more have passed since the
// previous one. Backspace counts as a typed key for this.
bool ViewerModel::startTyping(int delayMs) {
    nowMs_ += delayMs;
    const bool afresh = !lastKeyMs_ || nowMs_ - *lastKeyMs_ >= 500;
    if (afresh) {
        prefix_.clear();
    }
    lastKeyMs_ = nowMs_;
    return afresh;
}

int ViewerModel::findPrefix() const {
    for (std::size_t row = 0; row < names_.size(); ++row) {
        if (startsWithIgnoringCase(names_[row], prefix_)) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void ViewerModel::type(char ch, int delayMs) {
    const bool afresh = startTyping(delayMs);
    note(afresh ? "type: a fresh prefix" : "type: added to the prefix");
    prefix_ += ch;
    const int row = findPrefix();
    if (row < 0) {
        note("type: no name matches, nothing runs");
        return;
    }
    note(row == chosen_ ? "type: the chosen item again, runs again" : "type: chooses an item");
    chosen_ = row;
    tableCommand();
}

void ViewerModel::backspace(int delayMs) {
    startTyping(delayMs);
    if (!prefix_.empty()) {
        prefix_.pop_back();
    }
    if (prefix_.empty()) {
        if (names_.empty()) {
            note("Backspace: empty list, runs with nothing chosen");
        } else {
            note("Backspace: nothing left, the first item");
            chosen_ = 0;
        }
        tableCommand();
        return;
    }
    const int row = findPrefix();
    if (row < 0) {
        note("Backspace: what is left matches nothing");
        return;
    }
    note("Backspace: what is left chooses an item");
    chosen_ = row;
    tableCommand();
}

// ---------------------------------------------------------------------------------------------
// About and File > Exit

void ViewerModel::about() {
    beginCommand(Context::About);
    show(Shown::Kind::About, "");
    endCommand();
}

// File > Exit ends the program at once, or, met inside a command, once that command is over.
void ViewerModel::exit() {
    if (commands_.empty()) {
        note("exit: at once");
        visible_ = false;
    } else {
        note("exit: after the command in progress");
        exitRequested_ = true;
    }
    show(Shown::Kind::Exit, visible_ ? "visible" : "hidden");
}

Observed ViewerModel::observed() const {
    Observed o;
    o.fileName = fileName_;
    o.bytes = bytes_;
    o.names = names_;
    o.chosen = chosen_;
    o.rows = rows_.empty() ? std::vector<std::string>{"="} : rows_;
    o.status = status_;
    o.shown = shown_;
    o.visible = visible_;
    return o;
}

}  // namespace quorvel::model
