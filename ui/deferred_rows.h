// Rows that a model stores at once and announces to its views later, in one notification: a
// view's handling of a single inserted row costs far more than storing it, and a table or a
// directory may hold millions of rows.
#pragma once

#include <cstddef>
#include <limits>

namespace quorvel {

// A model row number is an int; rows beyond it cannot be shown by a Qt view.
inline constexpr std::size_t kMaxModelRows = std::numeric_limits<int>::max();

class DeferredRows {
public:
    // While one is alive, appended rows are stored but the views are told of them only when it
    // ends. Nothing may paint or ask for rows in between (the commands that fill a model process
    // no events while they do).
    class AppendSession {
    public:
        explicit AppendSession(DeferredRows& model) : model_(model) { ++model_.sessions_; }
        ~AppendSession() {
            if (--model_.sessions_ == 0) {
                model_.announceStoredRows();
            }
        }
        AppendSession(const AppendSession&) = delete;
        AppendSession& operator=(const AppendSession&) = delete;

    private:
        DeferredRows& model_;
    };

protected:
    DeferredRows() = default;
    ~DeferredRows() = default;

    // After a row was stored: the views are told at once unless a session is open.
    void rowStored() {
        if (sessions_ == 0) {
            announceStoredRows();
        }
    }
    // Tells the views of the rows stored since they were last told.
    virtual void announceStoredRows() = 0;

private:
    int sessions_ = 0;
};

}  // namespace quorvel
