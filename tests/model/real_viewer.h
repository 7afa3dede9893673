// The real main window driven through the same steps as the model: the open dialog, the names
// and the characters dialogs and both boxes replaced by recorders, the list's clock injected,
// input sent as mouse and key events (menu and context-menu commands triggered as their items
// are), and a second step posted so that the first command's handling of waiting messages meets
// it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>

#include <quorvel/gxt.h>

#include <quorvel/characters_choice.h>
#include "about_box.h"
#include "dialog_answers.h"
#include "main_window.h"
#include "observed.h"
#include "steps.h"

namespace quorvel::model {

class RealViewer {
public:
    // Writes the pool's first state into folder and shows the window.
    explicit RealViewer(std::string folder);

    void run(const Step& step);
    Observed observed() const;

private:
    std::string path(int slot) const;
    void perform(const Step& step);
    void performInner(const InnerStep& step);
    template <typename Commands>
    friend void runInnerStep(const InnerStep& step, Commands& commands);
    void open(std::optional<int> slot);
    void click(int row);
    void about();
    void exit();
    void find(int query, bool backward);
    void copy(CopyKind kind);
    void closeAboutBoxWhenShown(int attemptsLeft);
    void record(Shown::Kind kind, const QString& text);

    std::string folder_;
    GxtState state_;
    MainWindow form_;
    AboutBox aboutBox_;
    std::vector<Shown> shown_;
    testing::DialogAnswers answers_{
        [this](const QString& offered) { record(Shown::Kind::Dialog, offered); },
        [] { throw std::logic_error("the open dialog ran without an answer"); }};
    std::int64_t nowMs_ = 1'000'000;
    // What the names dialog answers next: a list's path, or nothing (cancelled).
    std::optional<std::optional<QString>> namesAnswer_;
    // What the characters dialog answers next: a choice, or nothing (cancelled).
    std::optional<std::optional<CharactersChoice>> charactersAnswer_;
};

}  // namespace quorvel::model
