// The open dialog's answers, given in advance by a test that drives a main window: each time
// the dialog runs it takes the next one, a name confirmed or nothing (cancelled).
//
//     DialogAnswers dialog(recordOffered, [] { ADD_FAILURE() << "no answer"; });
//     form.setOpenDialogRunner(dialog.runner());
//     dialog.add(path);
//     form.open();
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include <QString>

namespace quorvel::testing {

class DialogAnswers {
public:
    using Offered = std::function<void(const QString& offered)>;

    // offered is told the name the dialog offers, each time it runs; unexpected is called when
    // it runs with no answer waiting, and the dialog is cancelled then (unless unexpected
    // throws).
    DialogAnswers(Offered offered, std::function<void()> unexpected)
        : offered_(std::move(offered)), unexpected_(std::move(unexpected)) {}
    DialogAnswers(const DialogAnswers&) = delete;
    DialogAnswers& operator=(const DialogAnswers&) = delete;

    // The answer of a later run: the name confirmed, or nothing for a cancel.
    void add(std::optional<QString> answer) { answers_.push_back(std::move(answer)); }

    // The dialog's stand-in (a main window's open dialog runner); refers to this object.
    std::function<std::optional<QString>(const QString&)> runner() {
        return [this](const QString& offered) { return take(offered); };
    }

private:
    std::optional<QString> take(const QString& offered) {
        offered_(offered);
        if (answers_.empty()) {
            unexpected_();
            return std::nullopt;
        }
        // Taken apart and put together again: copying an optional QString out of the queue
        // trips a false "may be used uninitialized" of g++ 12 when optimising.
        const bool confirmed = answers_.front().has_value();
        const QString name = confirmed ? *answers_.front() : QString();
        answers_.pop_front();
        return confirmed ? std::optional<QString>(name) : std::optional<QString>();
    }

    Offered offered_;
    std::function<void()> unexpected_;
    std::deque<std::optional<QString>> answers_;
};

}  // namespace quorvel::testing
