#include "quorvel/viewer_core.h"

#include "quorvel/layout_part.h"

namespace quorvel {

namespace {

// Between begin and end of a list's or the grid's filling, however the reading stops: nothing is
// painted in between, and a million single notifications would cost more than the reading.
template <void (ViewerWindow::*Begin)(), void (ViewerWindow::*End)() noexcept>
class Filling {
public:
    explicit Filling(ViewerWindow& window) : window_(window) { (window_.*Begin)(); }
    ~Filling() { (window_.*End)(); }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

private:
    ViewerWindow& window_;
};

using TableListFilling =
    Filling<&ViewerWindow::beginTableListFill, &ViewerWindow::endTableListFill>;
using GridFilling = Filling<&ViewerWindow::beginGridFill, &ViewerWindow::endGridFill>;

}  // namespace

ViewerCore::ViewerCore(GxtState& state, ViewerWindow& window, FindBarView& findBar,
                       CompareView& comparePanel)
    : state_(state),
      window_(window),
      shown_(state),
      runner_(window),
      find_(state, shown_, window, findBar, runner_, [this] { showChosenTable(); }),
      copy_(shown_, window, runner_),
      compare_(
          state, window, comparePanel, runner_,
          [this](std::size_t table, std::optional<std::size_t> row) { find_.goTo(table, row); }),
      output_(shown_, window, &find_, &compare_) {
    find_.useNames(names_);
    copy_.useNames(names_);
    state_.useCharacters(characters_);
    copy_.useCharacters(characters_);
}

void ViewerCore::Output::clearTableList() {
    shown_.clearTables();
    window_.tableListCleared();
    window_.setLayoutText(layoutPartText(shown_.listedLayout()));
    if (find_ != nullptr) {
        find_->tablesReplaced();
    }
    if (compare_ != nullptr) {
        compare_->tablesReplaced();
    }
}

void ViewerCore::Output::appendTableName(std::string_view name) {
    shown_.tableListed();
    window_.tableNameAppended(name);
}

void ViewerCore::Output::appendRow(const TableRow& row) {
    shown_.appendRow(row);
    window_.gridRowAppended();
}

void ViewerCore::open() {
    runner_.run([this] {
        if (const std::optional<std::string> confirmed = window_.runOpenDialog(state_.fileName)) {
            confirmFileName(*confirmed);
        }
        readNamedFile();
    });
}

void ViewerCore::openFile(const std::string& name) {
    runner_.run([this, &name] {
        confirmFileName(name);
        readNamedFile();
    });
}

// The name confirmed becomes the file's name, as a full path, whether or not such a file exists.
void ViewerCore::confirmFileName(const std::string& name) {
    state_.fileName = window_.fullPath(name);
}

// Reads the file of the name confirmed last, when it names one, and lists its tables. The path
// shows in the status line whenever the reading returns, also after the reader's message; an
// error ends the command with "Loading, please wait..." still there.
void ViewerCore::readNamedFile() {
    if (!FileExists(state_.fileName)) {
        return;
    }
    window_.setStatusText(kLoading);
    window_.processWaitingMessages();
    state_.readGxtFile();
    {
        const TableListFilling filling(window_);
        state_.readDirectory(output_);
    }
    window_.setStatusPath(state_.fileName);
}

// The path shows in the status line only when the table was read to its end: a message or an
// error leaves "Loading values, please wait...".
void ViewerCore::showChosenTable() {
    runner_.run([this] {
        window_.setStatusText(kLoadingValues);
        window_.processWaitingMessages();
        clearGrid();
        const std::int64_t i = window_.chosenTable();
        find_.noteTableShown(i);
        bool finished = false;
        {
            const GridFilling filling(window_);
            finished = state_.readEntries(i, output_);
        }
        if (finished) {
            window_.setStatusPath(state_.fileName);
        }
    });
}

void ViewerCore::clearGrid() {
    shown_.clearRows();
    window_.gridCleared();
}

void ViewerCore::about() {
    runner_.run([this] { window_.showAboutBox(); });
}

void ViewerCore::chooseKeyNames() {
    runner_.run([this] {
        if (const std::optional<std::string> path = window_.runNamesDialog()) {
            loadKeyNames(*path);
        }
    });
}

void ViewerCore::loadKeyNames(const std::string& path) {
    runner_.run([this, &path] {
        try {
            names_.addFile(path);
        } catch (const NameListError& e) {
            window_.showMessage(e.what());
            return;
        }
        window_.showKeyNames(names_);
    });
}

void ViewerCore::chooseCharacters() {
    runner_.run([this] {
        if (const std::optional<CharactersChoice> choice =
                window_.runCharactersDialog(characters_)) {
            useCharacters(*choice);
        }
    });
}

void ViewerCore::useCharacters(const CharactersChoice& choice) {
    runner_.run([this, &choice] {
        try {
            characters_ = charactersOf(choice);
        } catch (const CharactersError& e) {
            window_.showMessage(e.what());
            return;
        }
        compare_.charactersChanged();
        window_.showCharacters(characters_);
        showAgain();
    });
}

// The same tables from the same bytes: Find's hits and a comparison's rows stay as they are (they
// are not told of a new list).
void ViewerCore::showAgain() {
    if (shown_.tableCount() == 0) {
        return;
    }
    const std::int64_t chosen = window_.chosenTable();
    {
        const TableListFilling filling(window_);
        Output sameTables(shown_, window_, nullptr, nullptr);
        state_.readDirectory(sameTables);
    }
    if (chosen >= 0 && static_cast<std::size_t>(chosen) < shown_.tableCount()) {
        window_.chooseTable(static_cast<std::size_t>(chosen));
        showChosenTable();
    }
}

void ViewerCore::exit() {
    window_.closeWindow();
}

}  // namespace quorvel
